// The table behind the curves grid of the plot-format dialog: one row per
// curve of one data set, with its name, whether it is drawn, its colour, its
// width (marker size for the experiment) and its pen style. Edits change the
// data set's curve attribute words in place; the dialog shows its own copy.
#pragma once

#include <wx/grid.h>

class PlotData;

class CurvesTable : public wxGridTableBase
{
public:
    enum
    {
        Rows = 256,
        Cols = 5,
        ColName = 0,
        ColShown = 1,
        ColColour = 2,
        ColWidth = 3,
        ColStyle = 4
    };

    CurvesTable();
    ~CurvesTable() override;

    // Shows a data set (null: none) and clears the modified flag; the caller
    // refreshes the grid.
    void SetData(PlotData* data);
    PlotData* GetData() const { return data; }
    // Whether `row` stands for a curve of the data set shown.
    bool IsCurveRow(int row) const;

    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    wxString GetTypeName(int row, int col) override;
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    bool CanSetValueAs(int row, int col, const wxString& typeName) override;
    bool GetValueAsBool(int row, int col) override;
    void SetValueAsBool(int row, int col, bool value) override;
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

    bool modified = false;  // an edit changed an attribute since SetData

private:
    PlotData* data = nullptr;  // not owned
    wxGridCellAttr* attrTemplate;
};
