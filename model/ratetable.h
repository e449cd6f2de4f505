// The Model page's rate list: a read-only grid table over the rates of a
// ModelDescr (not owned).
#pragma once

#include <wx/grid.h>

class ModelDescr;

// Rows past the model's rates read as empty, and SetValue discards whatever the grid sends.
class RateTable : public wxGridTableBase
{
public:
    explicit RateTable(ModelDescr* model);
    ~RateTable() override;

    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetTypeName(int row, int col) override;
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    bool CanSetValueAs(int row, int col, const wxString& typeName) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

    // May be null; every row then reads as empty.
    ModelDescr* model;
    // Holds one reference, dropped in the destructor, and is cloned for each cell.
    wxGridCellAttr* cellAttr;

private:
    // Guards each access to rates: false for a null model or a row outside rateCount or the
    // vector.
    bool IsRate(int row) const;
};
