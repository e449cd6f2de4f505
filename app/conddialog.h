// The modal dialog in which the user edits the task's conditions: the
// temperature program, "Plot overlapping" and the output time grid, either
// automatic up to an end time or the user's own segments in a small grid.
#pragma once

#include <wx/dialog.h>

class Conditions;
class TimeTable;
class wxCheckBox;
class wxGrid;
class wxStaticText;
class wxTextCtrl;

class CondDialog : public wxDialog
{
public:
    CondDialog(wxWindow* parent, wxWindowID id, const wxString& title, Conditions* conditions);
    ~CondDialog() override;

    // The dialog's values from the conditions.
    void SetConditions(const Conditions& conditions);
    // After OK: the edited values back into the conditions; a change of
    // anything the task file stores marks the conditions modified.
    void GetConditions(Conditions& conditions);
    void SetConditions(const Conditions* conditions)
    {
        if (conditions)
            SetConditions(*conditions);
    }
    void GetConditions(Conditions* conditions)
    {
        if (conditions)
            GetConditions(*conditions);
    }

    // OK may come before the grid has ended an edit on its own (a quick
    // click ends it only a moment later): the open cell is checked like the
    // fields, and its value taken with theirs.
    bool Validate() override;
    bool TransferDataFromWindow() override;

    wxTextCtrl* GetTemperatureField(int i) const { return m_tField[i]; }
    wxCheckBox* GetOverlappingBox() const { return m_overlapping; }
    wxCheckBox* GetAutoStepBox() const { return m_autoStepBox; }
    wxTextCtrl* GetTmaxField() const { return m_tmaxField; }
    wxGrid* GetGrid() const { return m_grid; }
    TimeTable* GetTable() const { return m_table; }

private:
    // The text of the grid's open cell editor; false when none is open.
    bool GetOpenCellText(wxString& text) const;
    // Opens the cell's editor again (when the grid has closed it) with the
    // text refused, for the user to correct.
    void ReopenCell(int row, int col, const wxString& text);

    void OnUpdateTmax(wxUpdateUIEvent& event);
    void OnUpdateTimeGrid(wxUpdateUIEvent& event);

    wxStaticText* m_tLabel[3] = {nullptr, nullptr, nullptr};
    wxTextCtrl* m_tField[3] = {nullptr, nullptr, nullptr};
    wxCheckBox* m_overlapping = nullptr;
    wxCheckBox* m_autoStepBox = nullptr;
    wxTextCtrl* m_tmaxField = nullptr;
    wxStaticText* m_tmaxLabel = nullptr;
    wxGrid* m_grid = nullptr;

    double m_t[3] = {0.0, 0.0, 0.0};  // T0, T1, T2
    bool m_plotOverlapping = false;
    bool m_autoStep = true;
    double m_tmax = 1.0;
    TimeTable* m_table;  // owned by the grid

    wxDECLARE_EVENT_TABLE();
};
