// Experimental data: a fixed number of rows, each a time and up to 20 values,
// with per-cell present/excluded flags and per-column name, weight and hidden
// flag. The table is also the grid table behind the Experiment page's grid
// and works the same with no grid attached.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/grid.h>
#include <wx/string.h>

#include "model/range.h"

class ModelDescr;
class NameList;
class wxTextInputStream;
class wxTextOutputStream;
struct FitData;

enum
{
    ExpMaxDataColumns = 20,                  // data columns, time column not counted
    ExpMaxColumns = ExpMaxDataColumns + 1,   // grid columns, time column included
    ExpTableRows = 250                       // rows of the application's table
};

// Flag bits of an ExpValue. For a row's time cell, ExpExcluded excludes the row.
enum : uint32_t
{
    ExpPresent = 0x1,
    ExpExcluded = 0x2
};

struct ExpValue
{
    double value = 0.0;
    uint32_t flags = 0;

    bool IsPresent() const { return (flags & ExpPresent) != 0; }
    bool IsExcluded() const { return (flags & ExpExcluded) != 0; }
    // Present and not excluded.
    bool IsValid() const { return (flags & (ExpPresent | ExpExcluded)) == ExpPresent; }
};

struct ExpDataRec
{
    ExpValue time;                          // its flags are the row's flags
    ExpValue values[ExpMaxDataColumns];     // grid column c is values[c - 1]

    // The time is present and the row is not excluded.
    bool IsValid() const { return time.IsValid(); }
};

struct ExpDataColInfo
{
    bool hidden = false;
    wxString name;          // species name without brackets
    double weight = 1.0;
};

class ExpDataTable : public wxGridTableBase
{
public:
    explicit ExpDataTable(int rowCount = ExpTableRows);
    ~ExpDataTable() override;

    // wxGridTableBase
    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& text) override;
    wxString GetTypeName(int row, int col) override;
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    bool CanSetValueAs(int row, int col, const wxString& typeName) override;
    void Clear() override;
    bool InsertRows(size_t pos = 0, size_t numRows = 1) override;
    bool DeleteRows(size_t pos = 0, size_t numRows = 1) override;
    bool AppendCols(size_t numCols = 1) override;
    bool DeleteCols(size_t pos = 0, size_t numCols = 1) override;
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

    // Empties the table: no data columns, no times, not modified.
    void Reset();
    // Rows whose time is present and not excluded.
    int CountRows() const;

    // Experiment page operations.
    void AddColumnName(const wxString& name);
    void SetRowExcluded(int row, bool excluded);
    void SetColumnHidden(int column, bool hidden);
    void SetWeight(int column, double weight);
    void SetAutoWeighting(bool on);

    // Extents of the valid data, for plot scaling.
    Range GetTimeRange() const;
    Range GetColumnRange(int column) const;
    Range GetDataRange() const;
    double MinPositiveTime() const;
    double MinPositive(int column) const;
    double MinPositiveAll() const;

    // Task-file section. ReadSection returns through `line` the header line
    // that ends the section, EndOfFileHeader() at the end of the file, or
    // "<Error>" when the section holds data the table has no room for.
    void WriteSection(wxTextOutputStream& out);
    void ReadSection(wxString& line, wxTextInputStream& in);
    // One experiment block of a DOS-edition data file into data column
    // `column` (1-based); lines[0] is the block's "time [name]" line.
    bool ReadDosBlock(int column, const wxArrayString& lines);
    void WriteReport(wxTextOutputStream& out) const;
    // Sorts the leading rows that have a time by ascending time.
    void SortRows();

    // Fitting data over the curves whose columns name a species of the model
    // (or of the list); null when there is nothing to fit.
    FitData* MakeFitData(const ModelDescr& model) const;
    FitData* MakeFitData(const NameList& species) const;

    bool modified = false;
    int columnCount = 1;          // grid columns, time column included
    int pendingColumns = 0;       // named but not yet appended
    bool autoWeighting = false;
    ExpDataColInfo columns[ExpMaxDataColumns];  // grid column c uses columns[c - 1]
    std::vector<ExpDataRec> rows;               // fixed length
    wxGridCellAttr* cellAttr = nullptr;
    // Called after data columns were removed (deleted, or the table reset),
    // so that what shows them, the plots, can let them go at once.
    std::function<void()> columnsRemoved;

private:
    int RowCount() const { return static_cast<int>(rows.size()); }
    bool InTable(int row, int col) const;
    ExpValue& Cell(int row, int col);
    // Rows 0 .. last row holding a time or a value of a column in use.
    int UsedRows() const;
    void ClearRow(int row);
    void MarkModified();
    // Raises the column count to `count` (from a file), telling the view.
    void GrowColumns(int count);
    void SendColsAppended(int count);
    // DeleteCols; `edit` false for a reset, which is no change of the task
    // and tells columnsRemoved itself once it is done.
    bool RemoveColumns(size_t pos, size_t numCols, bool edit);

    // Readers of the task-file section. Each returns -1 when the section has
    // data that cannot be placed, else the number of lines consumed; `line`
    // is left holding the first line not consumed.
    int ReadColumnHeader(wxString& line, wxTextInputStream& in);
    int ReadTable(wxString& line, wxTextInputStream& in);
};
