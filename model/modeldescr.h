// The reaction model of the task: the species, one equation for each species and
// one rate per reaction line of the mechanism. Built from the mechanism by
// the law of mass action; keeps what the user adds on top of it (equation
// kinds, initial concentrations, algebraic expressions, species added by
// hand). It is also the grid table of the Model page's species grid.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/grid.h>
#include <wx/string.h>

#include "model/constpool.h"
#include "model/exprcompiler.h"
#include "model/namelist.h"

class Conditions;
class ReactTable;
class wxTextInputStream;
class wxTextOutputStream;
struct SolverModel;

// Equation kinds (EquatRec::mode).
enum
{
    EquatDifferential = 0, // shown "dC%d/dt"
    EquatAlgebraic = 1,    // shown "C%d"
    EquatSteady = 2        // shown "0"
};

// Attribute bits of the model's species list.
enum : uint32_t
{
    SpeciesDisabledOnly = 1, // named only by disabled reactions
    SpeciesVaries = 2,       // varies in time (set by MakeSolverModel)
    SpeciesAdded = 4         // added by hand
};

// Limits of the model (the reaction records' own limits).
enum
{
    RateMaxFactors = 3,
    RateMaxProducts = 4,
    ModelTableRows = 256
};

// The equation of one species.
struct EquatRec
{
    bool valid = true;     // false only for an algebraic expression that does not compile
    bool excluded = false; // named only by disabled reactions: no equation, not integrated
    int slot = 0;          // index among the integrator's variables, -1 when not integrated
    int mode = EquatDifferential;
    double initConc = 0;   // initial concentration
    wxString equation;     // text of the "Equation" column
    wxString expression;   // algebraic: normalised text with species as [name]
    // Differential and steady: terms {coefficient, rate index}; algebraic:
    // the compiled cells left by the last OrderAlgebraic.
    Code code;
};

// The rate of one reaction line.
struct RateRec
{
    bool disabled = false;
    int row = 0;      // index of the line among the mechanism's rows
    int kind = 0;     // arrow kind: 1 thermal, 2 "=p>", 3 "=r>"
    int order = 0;    // concentration factors in the rate law, 0..3
    int factors[RateMaxFactors] = {0, 0, 0}; // species indices of the factors
    double A = 0;
    double Ea = 0;
    double n = 0;
    wxString text;    // "k%d*I*C%d..."; empty when disabled
    // The reaction's molecules in the model's species numbering, so that an
    // equation can be rebuilt without re-parsing the mechanism line (whose
    // indices belong to the mechanism's own reagent list).
    int reactantCount = 0;
    int reactants[RateMaxFactors] = {0, 0, 0};
    int productCount = 0;
    int products[RateMaxProducts] = {0, 0, 0, 0};
};

// The settings of one species carried across a rebuild.
struct EquatInfo
{
    wxString name;
    wxString expression;
    int mode = EquatDifferential;
    bool added = false;
    double initConc = 0;
};
typedef std::vector<EquatInfo> EqinfoArray;
typedef std::vector<EquatRec> EquatRecArray;
typedef std::vector<RateRec> RateRecArray;

// The data lines of the model's task-file sections, gathered while a file is
// read and applied once every section is read: a task then reads the same
// whatever the order of its sections.
struct ModelSectionLines
{
    wxArrayString additional;
    wxArrayString nonstandard;
    wxArrayString initial;
};

class ModelDescr : public wxGridTableBase
{
public:
    ModelDescr();
    ~ModelDescr() override;

    // Empties the model (new task).
    void Reset();
    void AddBuiltinConstants();

    // Rebuilds the whole model from the mechanism; false (model empty) when
    // a reaction line does not parse. Clears the mechanism's change flags.
    // Applies the section lines kept while the model was not built.
    bool Build(ReactTable& mechanism);
    // Rewrites the equation text and term code of species s from the
    // enabled rates.
    void BuildEquation(int s);
    // Copies A, Ea and n of every rate from its mechanism line.
    bool UpdateConstants(ReactTable& mechanism);
    // Rebuild keeping the user's per-species settings.
    bool UpdateFromMechanism(ReactTable& mechanism);
    // Compiles and orders the algebraic equations; order receives their
    // species indices (room for the species count). Returns their number,
    // -1 when one does not compile, -2 on a cycle.
    int OrderAlgebraic(int* order);
    void CompileAll();
    bool AllValid() const;
    // Adds a species by hand; its index, or -1 after a message.
    int AddReagent(const wxString& name);
    // Removes a species added by hand; the index it had, or -1 after a message.
    int RemoveReagent(const wxString& name);

    // The flat record for the integrators (model/solvermodel.h); null on
    // failure. Writes the species' slots and their "varies" bits.
    SolverModel* MakeSolverModel(const Conditions& conditions);

    // Task-file sections and plain-text reports (modelsections.cpp).
    void WriteAdditionalSection(wxTextOutputStream& out) const;
    void WriteNonstandardSection(wxTextOutputStream& out) const;
    void WriteInitialSection(wxTextOutputStream& out) const;
    void ReadAdditionalSection(wxString& line, wxTextInputStream& in);
    void ReadNonstandardSection(wxString& line, wxTextInputStream& in);
    void ReadInitialSection(wxString& line, wxTextInputStream& in);
    // Adds the data lines of one section (empty and '#' lines skipped, blanks
    // before them dropped) to `lines`; `line` returns the header that ended
    // the section, or "<EOF>".
    static void ReadSectionLines(wxString& line, wxTextInputStream& in, wxArrayString& lines);
    // Applies lines gathered from the three sections in the writer's order:
    // the added species, then the equations, then the concentrations.
    void ApplySections(const ModelSectionLines& lines);
    bool ReadDosBlock(const wxArrayString& lines);
    void WriteReport(wxTextOutputStream& out) const;
    void WriteInitialReport(wxTextOutputStream& out) const;

    // Grid table of the Model page (modeltables.cpp).
    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetTypeName(int row, int col) override;
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    bool CanSetValueAs(int row, int col, const wxString& typeName) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    double GetValueAsDouble(int row, int col) override;
    void SetValueAsDouble(int row, int col, double value) override;
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;
    void Clear() override;

    int GetSpeciesCount() const { return speciesCount; }
    int GetRateCount() const { return rateCount; }
    bool IsSpecies(int s) const { return s >= 0 && s < speciesCount; }

    bool modified = false;
    bool valid = true;
    bool built = false;       // built from the mechanism since the last reset
    // "Nonstandard equations" and "Initial concentrations" lines read while
    // the model was not built (a task saved with an error in a reaction
    // line): written back as they are and applied by the next build.
    wxArrayString pendingNonstandard;
    wxArrayString pendingInitial;
    int speciesCount = 0;     // N
    int integratedCount = 0;  // written by MakeSolverModel
    int rateCount = 0;        // M, one per reaction line, disabled ones included
    int mechSpeciesCount = 0; // species from the mechanism; hand-added ones follow
    NameList species;
    ConstPool constants;
    ExprCompiler compiler;
    EquatRecArray equations;
    RateRecArray rates;
    wxGridCellAttr* cellAttr = nullptr;

private:
    // One data line of the "Nonstandard equations" or "Initial
    // concentrations" section; lines of another form are skipped.
    void ApplyNonstandardLine(const wxString& text);
    void ApplyInitialLine(const wxString& text);
    void AddAdditionalLines(const wxArrayString& lines);
    void ApplyNonstandardLines(const wxArrayString& lines);
    void ApplyInitialLines(const wxArrayString& lines);
    // Keeps a line for later; the first kept line of a load tells the user.
    void KeepPending(wxArrayString& lines, const wxString& text);
    void ApplyPending();
    // Compiles species s's stored expression with "C%d" names and sets its
    // equation text and valid flag from the result.
    bool RestoreExpression(int s);
    void RefreshView();

    bool m_pendingShown = false;  // the user was told about kept lines
};

// Colours of the model's grid cells, created at program start.
void ModelModuleInit();
void ModelModuleExit();
enum ModelColourId
{
    ModelColourRed = 0,       // an invalid equation
    ModelColourGrey = 1,      // an excluded species
    ModelColourLightGrey = 2, // hidden initial concentration
    ModelColourGrey2 = 3      // a disabled rate
};
const wxColour& ModelColour(int id);
