// The task's mechanism: a fixed array of reaction lines with the species
// they name and the reference temperature of the shown rate constants. It is
// also the grid table of the Mechanism page; it works without a grid.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/grid.h>

#include "model/namelist.h"
#include "model/reactrec.h"

class wxTextInputStream;
class wxTextOutputStream;

// Rows of the mechanism the application creates.
constexpr int MechanismRows = 150;

// One rate constant the inverse task varies.
struct VariedConst
{
    int32_t reaction;  // reaction number - 1
    int32_t kind;      // 0 A (or k), 1 Ea, 2 n
    double scale;      // 1 / value, 1.0 when the value is 0
    double value;      // initial value
    double result;     // fitted value
};

struct VariedList
{
    int32_t count;
    VariedConst* consts;  // owned; null when count is 0
};

// Frees the records and the list; null is accepted.
void FreeVariedList(VariedList* list);

// Cell colours of disabled rows and of fields with errors: made at program
// start, released at exit. GetAttr makes them on first use otherwise.
void ReactModuleInit();
void ReactModuleCleanup();

// Grid columns.
enum
{
    ReactColText = 0,
    ReactColA = 1,
    ReactColEa = 2,
    ReactColN = 3,
    ReactColVaried = 4,
    ReactColK = 5,
    ReactColCount = 6
};

class ReactTable : public wxGridTableBase
{
public:
    explicit ReactTable(int rowCount = MechanismRows);
    ~ReactTable() override;

    // Grid table.
    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    wxString GetTypeName(int row, int col) override;
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    bool CanSetValueAs(int row, int col, const wxString& typeName) override;
    double GetValueAsDouble(int row, int col) override;
    bool GetValueAsBool(int row, int col) override;
    void SetValueAsDouble(int row, int col, double value) override;
    void SetValueAsBool(int row, int col, bool value) override;
    void Clear() override;
    // The row count never changes: rows move within the fixed array.
    bool InsertRows(size_t pos = 0, size_t numRows = 1) override;
    bool DeleteRows(size_t pos = 0, size_t numRows = 1) override;
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

    // Empties every row and the reagents; flags false, T0 = 298.15.
    void Reset();
    // Numbers the reaction rows, counts them and finds the last used row.
    void Renumber();
    void DisableReaction(int row, bool refresh);
    void EnableReaction(int row, bool refresh);
    void EnableAll();
    // No row up to the last used row has an error bit.
    bool IsValid() const;
    // Recomputes k at a new T0 (T1, T2 of the temperature program unused).
    void SetTemperature(double T0, double T1, double T2);
    // Sets A (kind 0), Ea (1) or n (2) of the reaction with that index.
    // A value that is not a finite number is refused with a message (false).
    bool SetParameter(double value, int reaction, int kind);
    // The varied constants in row order; null when memory runs out.
    VariedList* GetVariedList() const;

    // Task-file "Reactions" section; the writer clears valuesChanged.
    void WriteSection(wxTextOutputStream& out);
    // Reads the section; `line` returns the header that ended it, "<EOF>"
    // at the end of the file, or "<Error>" when the section has more lines
    // than the table has rows (after telling the user).
    void ReadSection(wxString& line, wxTextInputStream& in);
    // Reactions block of a DOS-edition data file; false when a k field
    // did not convert or the block has more lines than the table has rows.
    bool ReadDosBlock(const wxArrayString& lines);
    // "Reactions and rate constants" report; tells whether an enabled
    // reaction's rate constant depends on temperature.
    void WriteReport(wxTextOutputStream& out, bool showVaried, bool& dependsOnT);

    ReactRec& GetRow(int row) { return rows[static_cast<size_t>(row)]; }
    const ReactRec& GetRow(int row) const { return rows[static_cast<size_t>(row)]; }
    int GetRowCount() const { return static_cast<int>(rows.size()); }

    bool valuesChanged;     // a value or row changed since the last save or model update
    bool structureChanged;  // the model must be rebuilt
    // Counts the structure changes, never cleared: what was computed for a
    // mechanism (the fitted constants of an inverse run, say) stays valid
    // while the count is the same.
    unsigned structureRevision = 0;
    int32_t lastUsedRow;    // last reaction or comment row, -1 when none
    int32_t reactionCount;  // disabled ones included
    int32_t disabledCount;
    double T0;
    std::vector<ReactRec> rows;
    NameList reagents;

private:
    void MarkStructureChanged()
    {
        structureChanged = true;
        ++structureRevision;
    }
    bool IsRowIndex(int row) const { return row >= 0 && row < GetRowCount(); }
    bool HasUsedRow() const;
    void RefreshView();
    void SetChangeFlags(bool structure);
    void ChangeDisabled(int row, bool disabled, bool refresh);
    bool ReadLine(int row, const wxString& line, bool dos);
    void FinishRead(int filledRows);

    wxGridCellAttr* m_defaultAttr;
    wxGridCellAttr* m_readOnlyAttr;
};
