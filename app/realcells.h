// Grid cells of real numbers. A grid registers the pair under the type
// "double"; a table asks for a look per cell with a type name such as
// "double:gz,-1,4", and the grid's type registry clones the pair for each
// such name and hands the text after the colon to SetParameters.
#pragma once

#include <wx/grid.h>

#include "app/realformat.h"

class wxGridCellRealRenderer : public wxGridCellStringRenderer
{
public:
    wxGridCellRealRenderer(int style = 0, int width = -1, int precision = -1);
    wxGridCellRealRenderer(const wxGridCellRealRenderer& other);

    void SetParameters(const wxString& params) override;
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override;

    // The text the cell shows.
    wxString GetString(wxGrid& grid, int row, int col);

    const RealFormat& GetFormat() const { return m_format; }
    // The printf format, built on first need.
    const wxString& MakeFormat();

private:
    RealFormat m_format;
    wxString m_printf;
};

class wxGridCellRealEditor : public wxGridCellTextEditor
{
public:
    wxGridCellRealEditor(int style = 0, int width = -1, int precision = -1);
    wxGridCellRealEditor(const wxGridCellRealEditor& other);

    void SetParameters(const wxString& params) override;
    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    void BeginEdit(int row, int col, wxGrid* grid) override;
    // Decides whether the cell changes; ApplyEdit then stores the number.
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    void Reset() override;
    bool IsAcceptedKey(wxKeyEvent& event) override;
    void StartingKey(wxKeyEvent& event) override;
    wxGridCellEditor* Clone() const override;

    // The start value as the editor shows it.
    wxString GetString() const;

    const RealFormat& GetFormat() const { return m_format; }

    // The decision of EndEdit on the control's text: true when the cell
    // changes, with the new value in `value`.
    bool JudgeText(const wxString& text, double& value) const;

private:
    RealFormat m_format;
    double m_startValue = 0.0;
    bool m_loaded = false;    // the control holds this cell's value
    double m_newValue = 0.0;  // decided by EndEdit, stored by ApplyEdit
    wxString m_newText;
};

// Registers a new renderer and editor (style 0, width -1, precision -1)
// for the grid type "double".
void RegisterRealCellTypes(wxGrid* grid);
