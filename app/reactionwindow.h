// The Mechanism page: the reaction grid over the application's ReactTable,
// below the label with the temperature law of the rate constants. It also
// carries out the Edit menu's grid commands that the frame passes on.
#pragma once

#include <wx/panel.h>

class wxGrid;

class ReactionWindow : public wxPanel
{
public:
    ReactionWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);
    ~ReactionWindow() override;

    wxGrid* GetGrid() const { return m_grid; }

private:
    void OnInsertRows(wxCommandEvent& event);
    void OnDeleteRows(wxCommandEvent& event);
    void OnExclude(wxCommandEvent& event);
    void OnInclude(wxCommandEvent& event);
    void OnIncludeAll(wxCommandEvent& event);
    // Exclude or include the selected whole rows, else the cursor's row.
    void SetDisabled(bool disabled);

    wxGrid* m_grid = nullptr;

    wxDECLARE_EVENT_TABLE();
};
