// One line of the mechanism: a reaction with its rate-constant parameters,
// a comment or a blank line, with the parser of the reaction grammar and the
// normalised text the Mechanism page shows.
#pragma once

#include <cstdint>

#include <wx/string.h>

class NameList;

// Bits of ReactRec::flags. A record whose whole flag word is 0 is an empty row.
enum : uint32_t
{
    ReactDisabled = 0x0001,       // excluded from the model
    ReactComment = 0x0002,
    ReactReaction = 0x0010,
    ReactKGiven = 0x0020,         // k or A not zero
    ReactEaGiven = 0x0040,
    ReactNGiven = 0x0080,
    ReactEquationError = 0x0100,  // the equation does not parse
    ReactKError = 0x0200,         // the k-or-A field is not a number
    ReactEaError = 0x0400,
    ReactNError = 0x0800,
    ReactErrors = 0x0f00,
    ReactVaried = 0x1000          // k or A is varied by the inverse task
};

// Kinds of ReactRec::arrow.
enum : uint8_t
{
    ArrowNone = 0,
    ArrowForward = 1,  // "=", "=>" or "=0>"
    ArrowP = 2,        // "=p>"
    ArrowR = 3         // "=r>"
};

// Masks of ReactRec::SetFieldErrors.
enum : uint32_t
{
    FieldEquation = 1,
    FieldK = 2,
    FieldEa = 4,
    FieldN = 8
};

constexpr int MaxReactants = 3;
constexpr int MaxProducts = 4;
// kJ/(mol K), and the reference temperature of the power factor.
constexpr double GasConstant = 0.0083144621;
constexpr double ReferenceTemperature = 298.15;

class ReactRec
{
public:
    ReactRec();
    ReactRec(const ReactRec&) = default;
    ReactRec& operator=(const ReactRec&) = default;

    // Zeroes everything but the text (the typed fields go too).
    void Clear();
    // Empties the text, then Clear.
    void Reset();
    // New text: drops the disabled, comment and equation-error bits and the
    // parse results; parameters stay. Parse comes next.
    void SetText(const wxString& text);

    void SetA(double value);
    void SetEa(double value);
    void SetN(double value);
    void SetParams(double A, double Ea, double n);  // also k := 0
    void Set(const wxString& text, double A, double Ea, double n);
    void GetParams(double* A, double* Ea, double* n) const;

    void SetDisabled(bool disabled);  // a comment never changes
    // Sets the number-error bits from mask bits 1-3 (FieldK, FieldEa, FieldN);
    // mask bit 0 adds the equation error. The parser's equation error is
    // never cleared here.
    void SetFieldErrors(uint32_t mask);
    void SetVaried(bool varied);

    // k = A exp(-Ea / (R T)) (T / 298.15)^n, each factor only when T > 0 and
    // its parameter is not 0. Stored in k and returned.
    double ComputeK(double T);

    // Parses the text against the reagent list, adding the species it names.
    // Returns false when the equation does not parse (ReactEquationError).
    bool Parse(NameList* reagentList);

    // The text shown in the grid: the normalised reaction, or the stored
    // text (trimmed for comments and lines that do not parse).
    wxString GetText() const;

    bool IsReaction() const { return (flags & ReactReaction) != 0; }
    bool IsComment() const { return (flags & ReactComment) != 0; }
    bool IsDisabled() const { return (flags & ReactDisabled) != 0; }
    bool IsVaried() const { return (flags & ReactVaried) != 0; }
    // Only a reaction line can be in error: a comment or an emptied line
    // keeps the values (and their errors) of the reaction it replaced for
    // one typed later, but has no number fields of its own, and a file
    // does not keep them.
    bool HasErrors() const { return IsReaction() && (flags & ReactErrors) != 0; }
    bool IsEmpty() const { return flags == 0; }

    uint32_t flags;
    int32_t number;  // 1-based over the reaction lines; 0 for other lines
    wxString text;
    uint8_t arrow;
    int32_t order;   // reactant molecules, 0 for "=0>"
    int32_t reactantCount;
    int32_t productCount;
    int32_t reactants[MaxReactants];  // species indices, one per molecule
    int32_t products[MaxProducts];
    double k;   // rate constant at the mechanism's T0
    double A;
    double Ea;  // kJ/mol
    double n;
    NameList* reagents;  // list of the last parse, not owned
    // The k, Ea and n fields of a file line that did not convert, as the
    // line held them: the section writer puts each back while its error bit
    // stands, so that the row reads back with the same error.
    wxString typedFields[3];
};
