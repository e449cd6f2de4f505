// The Experiment page: the grid of measured time series over the
// application's ExpDataTable, with the controls that add a data column for a
// species, edit a column's weight and switch automatic weighting. It also
// carries out the Edit menu's grid commands that the frame passes on.
#pragma once

#include <wx/panel.h>

class NameList;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGrid;
class wxGridEvent;
class wxTextCtrl;

class ExpDataWindow : public wxPanel
{
public:
    ExpDataWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    ~ExpDataWindow() override;

    // The species choice holds the list's names; the first is selected.
    void FillChoice(const NameList& species);
    // FillChoice after the model's species changed: the chosen name stays
    // chosen while the list still holds it; the weight field follows.
    void UpdateChoice(const NameList& species);
    // FillChoice, then the names of data columns the list lacks; the weight
    // and the auto-weighting box follow the table.
    void RefillChoice(const NameList& species);
    // Grid column (1 or more) of the first shown data column with that
    // exact name, -1 when none; `weight` receives its weight (0 when none).
    int FindColumn(const wxString& name, double* weight = nullptr) const;
    // The weight field shows the weight of the chosen species' column, or
    // nothing when it has no shown column.
    void ShowWeight();

    // The column that a weight typed into the field goes to: the first
    // selected data column, else the first column (hidden ones too) named
    // like the chosen species; -1 when none.
    int WeightTarget() const;
    // The field's text checked and read into the weight value, then stored
    // as the target column's weight; what leaving the field does.
    void CommitWeight();

    wxGrid* GetGrid() const { return m_grid; }
    wxChoice* GetChoice() const { return m_choice; }
    wxTextCtrl* GetWeightField() const { return m_weightField; }
    wxCheckBox* GetAutoWeighting() const { return m_auto; }
    double GetWeight() const { return m_weight; }

private:
    void ShowWeightOf(const wxString& name);
    // Marks (exclude) or clears (include) the selected rows, columns or
    // cells, else the cursor's cell.
    void SetExcluded(bool excluded);
    // A cell picked alone: the time cell marks its row, a data cell itself.
    void SetCellExcluded(int row, int col, bool excluded);

    void OnChoice(wxCommandEvent& event);
    void OnAddColumn(wxCommandEvent& event);
    void OnAutoWeighting(wxCommandEvent& event);
    void OnInsertRows(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnExclude(wxCommandEvent& event);
    void OnInclude(wxCommandEvent& event);
    void OnIncludeAll(wxCommandEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLabelLeftClick(wxGridEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void OnUpdateChoice(wxUpdateUIEvent& event);
    void OnUpdateWeight(wxUpdateUIEvent& event);
    void OnUpdateGrid(wxUpdateUIEvent& event);

    wxChoice* m_choice = nullptr;
    wxButton* m_add = nullptr;
    wxTextCtrl* m_weightField = nullptr;
    wxCheckBox* m_auto = nullptr;
    wxGrid* m_grid = nullptr;
    double m_weight = 1.0;

    wxDECLARE_EVENT_TABLE();
};

// Sits first in the weight field's handler chain: leaving the field stores
// the weight typed into it.
class WeightEditorEvtHandler : public wxEvtHandler
{
public:
    WeightEditorEvtHandler() = default;

private:
    void OnKillFocus(wxFocusEvent& event);

    wxDECLARE_EVENT_TABLE();
};
