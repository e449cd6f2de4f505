// The Solution page: a computed solution shown as a read-only table, one
// row per output time. The page holds a reference on its solution for as
// long as it lives and owns the table its grid shows.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/grid.h>
#include <wx/window.h>

#include "app/pagemanager.h"

class Solution;

// The solution's rows as grid cells: columns for the temperature (when it
// varies), the intensity (when present) and each species of the model.
class SolutionTable : public wxGridTableBase
{
public:
    enum
    {
        ColumnTemperature = -2,
        ColumnIntensity = -1
    };

    explicit SolutionTable(Solution* solution);
    ~SolutionTable() override;

    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    wxString GetTypeName(int row, int col) override;
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    bool CanSetValueAs(int row, int col, const wxString& typeName) override;
    double GetValueAsDouble(int row, int col) override;
    void SetValueAsDouble(int row, int col, double value) override;
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

    // What column `col` shows: ColumnTemperature, ColumnIntensity or a
    // species index.
    int GetColumnSource(int col) const { return m_columns[static_cast<size_t>(col)]; }
    // Digits after the point of the time labels ("%.<n>e"): 3, or as many
    // as neighbouring rows need to show different times.
    int GetLabelDigits() const { return m_labelDigits; }
    // The widest texts that the cells of each column and the row labels
    // show, as shapes with every digit written '0' (a digit's width is the
    // font's business): the sign, the integer part and the exponents that
    // occur. One pass over the rows.
    void GetWidestTexts(std::vector<wxArrayString>& columns, wxArrayString& rowLabels) const;

private:
    bool IsInside(int row, int col) const;
    const char* CellFormat(int col) const;

    std::vector<int> m_columns;
    int m_labelDigits = 3;
    Solution* m_solution;  // not owned: the page holds the reference
    wxGridCellAttr* m_readOnly;
};

class SolutionWindow : public wxWindow, public NumberedPage
{
public:
    SolutionWindow(wxWindow* parent, wxWindowID id, Solution* solution,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~SolutionWindow() override;

    // The solution's serial number, shown in the tab title.
    int GetPageNumber() const override;

    wxGrid* GetGrid() const { return m_grid; }
    SolutionTable& GetTable() { return m_table; }
    Solution* GetSolution() const { return m_solution; }

private:
    void OnSize(wxSizeEvent& event);

    Solution* m_solution;
    bool m_holdsReference;
    SolutionTable m_table;
    wxGrid* m_grid = nullptr;

    wxDECLARE_EVENT_TABLE();
};
