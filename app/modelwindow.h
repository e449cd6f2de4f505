// The Model page: the species grid over the application's ModelDescr and,
// under its last three columns, the rate grid over the RateTable, so that
// each rate reads like one more equation; above them the field and buttons
// that add and remove species by hand.
#pragma once

#include <wx/panel.h>

class wxButton;
class wxGrid;
class wxGridEvent;
class wxTextCtrl;

class ModelWindow : public wxPanel
{
public:
    ModelWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    ~ModelWindow() override;

    wxGrid* GetSpeciesGrid() const { return m_species; }
    wxGrid* GetRateGrid() const { return m_rates; }
    wxTextCtrl* GetReagentField() const { return m_reagent; }

    // Width of the last columns for a page of that client width: what the
    // other columns and the row labels leave; -1 (the label's width) when
    // nothing is left.
    static int LastColumnWidth(int clientWidth);

private:
    void OnSize(wxSizeEvent& event);
    void OnAddReagent(wxCommandEvent& event);
    void OnDeleteReagent(wxCommandEvent& event);
    void OnSelectCell(wxGridEvent& event);

    // The field's name with the blanks at both ends removed; empty when
    // nothing else is there.
    wxString ReagentName() const;
    // After a species was added or removed by hand: the model marked and
    // recompiled, the Experiment page's species choice refilled.
    void SpeciesChanged();

    wxGrid* m_species = nullptr;
    wxGrid* m_rates = nullptr;
    wxTextCtrl* m_reagent = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_delete = nullptr;

    wxDECLARE_EVENT_TABLE();
};
