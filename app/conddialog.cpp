/*
 * Implements a modal dialog that edits a copy of the task conditions. The constructor copies the
 * conditions into member variables and binds the fields to them through validators. After OK, the
 * caller copies the members back with GetConditions, which also rebuilds the user's grid from the
 * time table. The state of the auto-step check box decides, through update-UI events, whether the
 * tmax field or the grid is enabled. OK runs Validate and then TransferDataFromWindow; both are
 * overridden so that a still-open cell editor is checked and closed before the validators copy the
 * values.
 */
#include "app/conddialog.h"

#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include "app/ids.h"
#include "app/realcells.h"
#include "app/realformat.h"
#include "app/realvalidator.h"
#include "model/conditions.h"
#include "model/notify.h"

namespace {

// Ids used only inside this dialog; the event table below routes the update-UI events of tmax and
// the grid by them.
enum
{
    IdAutoStep = 6113,
    IdTmax = 6114,
    IdTimeGrid = 6115
};

}  // namespace

wxBEGIN_EVENT_TABLE(CondDialog, wxDialog)
    EVT_UPDATE_UI(IdTmax, CondDialog::OnUpdateTmax)
    EVT_UPDATE_UI(IdTimeGrid, CondDialog::OnUpdateTimeGrid)
wxEND_EVENT_TABLE()

CondDialog::CondDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                       Conditions* conditions)
    : wxDialog(parent, id, title, wxDefaultPosition, wxSize(500, 426), wxDEFAULT_DIALOG_STYLE,
               wxT("dialog")),
      m_table(new TimeTable)
{
    // Fills the members before any control exists: the validators made below only hold pointers to
    // them and copy them into the fields when the data are transferred to the window. m_table was
    // already made in the initialiser list. A null pointer leaves the members at their defaults.
    SetConditions(conditions);
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);

    wxStaticBoxSizer* temperature = new wxStaticBoxSizer(wxVERTICAL, this, _("Temperature"));
    // The coefficients' symbols are the same in every language.
    const wxChar* const names[] = {wxT("T0"), wxT("T1"), wxT("T2")};
    // One row for each coefficient T0, T1 and T2; only the last row has proportion 1, so it takes
    // the box's spare height.
    for (int i = 0; i < 3; ++i) {
        wxBoxSizer* line = new wxBoxSizer(wxHORIZONTAL);
        m_tLabel[i] = new wxStaticText(temperature->GetStaticBox(), wxID_ANY, names[i]);
        // Flag 0 sets no range limit, so the validator accepts any real number for the
        // coefficient.
        m_tField[i] = new wxTextCtrl(temperature->GetStaticBox(), wxID_ANY, wxEmptyString,
                                     wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                                     wxRealValidator(0, &m_t[i]));
        line->Add(m_tLabel[i], 0, wxALL, 5);
        line->Add(m_tField[i], 0, wxALL, 5);
        temperature->Add(line, i == 2 ? 1 : 0, wxEXPAND | wxALL, 5);
    }
    row->Add(temperature, 1, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* output = new wxStaticBoxSizer(wxVERTICAL, this, _("Output"));
    m_overlapping = new wxCheckBox(output->GetStaticBox(), wxID_ANY, _("Plot overlapping"),
                                   wxDefaultPosition, wxDefaultSize, 0,
                                   wxGenericValidator(&m_plotOverlapping));
    output->Add(m_overlapping, 1, wxALL, 5);

    // This box sits inside the Output box, so its parent is that box's static box and not the
    // dialog.
    wxStaticBoxSizer* timeGrid =
        new wxStaticBoxSizer(wxVERTICAL, output->GetStaticBox(), _("Time grid"));
    wxWindow* const gridBox = timeGrid->GetStaticBox();
    wxBoxSizer* autoRow = new wxBoxSizer(wxHORIZONTAL);
    m_autoStepBox = new wxCheckBox(gridBox, IdAutoStep, _("Auto step"), wxDefaultPosition,
                                   wxDefaultSize, 0, wxGenericValidator(&m_autoStep));
    autoRow->Add(m_autoStepBox, 1, wxALL, 5);
    // The automatic grid steps by tmax / 250 from 0: an end time of 0 or
    // less gives no grid, so the field must hold a positive number.
    m_tmaxField = new wxTextCtrl(gridBox, IdTmax, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxTE_RIGHT,
                                 wxRealValidator(RealNonNegative | RealNonZero, &m_tmax));
    autoRow->Add(m_tmaxField, 0, wxALL, 5);
    m_tmaxLabel = new wxStaticText(gridBox, wxID_ANY, wxT("tmax"));
    autoRow->Add(m_tmaxLabel, 0, wxALL, 5);
    timeGrid->Add(autoRow, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* gridSizer = new wxBoxSizer(wxVERTICAL);
    m_grid = new wxGrid(gridBox, IdTimeGrid, wxDefaultPosition, wxSize(182, -1), wxVSCROLL,
                        wxT("grid"));
    // The grid takes ownership of the table and deletes it, so the dialog never deletes m_table.
    m_grid->SetTable(m_table, true, wxGrid::wxGridSelectCells);
    RegisterRealCellTypes(m_grid);
    m_grid->EnableEditing(true);
    m_grid->EnableGridLines(true);
    m_grid->EnableDragGridSize(false);
    m_grid->EnableDragColMove(false);
    m_grid->EnableDragColSize(false);
    m_grid->EnableDragRowSize(false);
    m_grid->SetMargins(0, 0);
    m_grid->SetColLabelSize(20);
    m_grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_grid->SetRowLabelSize(0);
    m_grid->SetDefaultCellAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    gridSizer->Add(m_grid, 1, wxALL | wxALIGN_RIGHT, 5);
    timeGrid->Add(gridSizer, 1, wxEXPAND | wxALL, 5);
    output->Add(timeGrid, 10, wxEXPAND | wxALL, 5);
    row->Add(output, 2, wxEXPAND | wxALL, 5);

    top->Add(row, 1, wxEXPAND | wxALL, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxALL | wxALIGN_RIGHT, 5);
    SetSizer(top);
    Layout();
    Centre(wxBOTH);
}

// Nothing to free: every control belongs to the dialog, and the table belongs to the grid.
CondDialog::~CondDialog() = default;

void CondDialog::SetConditions(const Conditions& conditions)
{
    m_t[0] = conditions.a0;
    m_t[1] = conditions.a1;
    m_t[2] = conditions.a2;
    m_plotOverlapping = conditions.plotOverlapping;
    m_autoStep = conditions.autoStep;
    m_tmax = conditions.tmax;
    m_table->LoadGrid(conditions.grid);
}

// Only values that differ are written back and counted as a change. For example, an OK after only
// "Plot overlapping" was toggled stores it but leaves the conditions unmarked.
void CondDialog::GetConditions(Conditions& conditions)
{
    bool changed = false;
    if (m_t[0] != conditions.a0 || m_t[1] != conditions.a1 || m_t[2] != conditions.a2) {
        conditions.a0 = m_t[0];
        conditions.a1 = m_t[1];
        conditions.a2 = m_t[2];
        changed = true;
    }
    // A display option: neither saved nor a change of the task.
    conditions.plotOverlapping = m_plotOverlapping;
    if (m_autoStep != conditions.autoStep) {
        conditions.autoStep = m_autoStep;
        changed = true;
    }
    if (m_tmax != conditions.tmax) {
        conditions.tmax = m_tmax;
        changed = true;
    }
    // An edit in the grid counts as a change even when every scalar value is the same as before.
    if (changed || m_table->IsModified())
        conditions.MarkModified();

    // The user's grid is rebuilt from the table on every OK; a table that
    // could not be loaded, or a grid that cannot be made, changes nothing.
    const int rows = m_table->GetNumberRows();
    if (rows <= 0)
        return;
    // The grid starts at the table's T0 and has room for one segment per row; if it comes back
    // with a smaller capacity, nothing is stored and the old grid stays.
    TimeGrid grid(m_table->GetT0(), static_cast<unsigned>(rows));
    if (grid.GetCapacity() < rows)
        return;
    m_table->StoreGrid(&grid);
    conditions.grid.Assign(grid);
}

// GetCellEditor returns a reference-counted editor, so each path that gets one ends with DecRef.
// An open editor whose control is not a text control gives false, just as no editor does.
bool CondDialog::GetOpenCellText(wxString& text) const
{
    if (!m_grid->IsCellEditControlEnabled())
        return false;
    wxGridCellEditor* editor =
        m_grid->GetCellEditor(m_grid->GetGridCursorRow(), m_grid->GetGridCursorCol());
    if (!editor)
        return false;
    const wxTextCtrl* control = wxDynamicCast(editor->GetControl(), wxTextCtrl);
    if (control)
        text = control->GetValue();
    editor->DecRef();
    return control != nullptr;
}

// Empty text passes the check, as do cells of a disabled grid. Text that ParseRealText rejects
// stops OK before any validator copies a value.
bool CondDialog::Validate()
{
    // A disabled grid is not checked, as a disabled field is not; what the
    // cell editor cannot read it drops when the edit ends.
    wxString text;
    double value;
    if (m_grid->IsEnabled() && GetOpenCellText(text) && !text.empty() &&
        !ParseRealText(text, value)) {
        const int row = m_grid->GetGridCursorRow();
        const int col = m_grid->GetGridCursorCol();
        ShowMessage(wxT("Invalid format of the number"), wxT("Validation conflict"),
                    wxOK | wxICON_EXCLAMATION);
        // A click on OK has taken the focus from the editor, and the grid
        // closes an editor that lost the focus a moment later, dropping
        // the text: it comes back after that.
        CallAfter([this, row, col, text] { ReopenCell(row, col, text); });
        return false;
    }
    return wxDialog::Validate();
}

// The queued call may run after the dialog has closed or started to be destroyed; in that case
// there is nothing to reopen. ChangeValue puts the text back without sending a text-changed event.
void CondDialog::ReopenCell(int row, int col, const wxString& text)
{
    if (IsBeingDeleted() || !IsShown())
        return;
    if (!m_grid->IsCellEditControlEnabled()) {
        m_grid->SetGridCursor(row, col);
        m_grid->EnableCellEditControl();
    }
    wxGridCellEditor* editor = m_grid->GetCellEditor(row, col);
    if (!editor)
        return;
    if (wxTextCtrl* control = wxDynamicCast(editor->GetControl(), wxTextCtrl)) {
        control->ChangeValue(text);
        control->SetFocus();
    }
    editor->DecRef();
}

// Closing the editor here stores its value in the table before the fields' validators run, so
// GetConditions, called after OK, reads the last edit as well.
bool CondDialog::TransferDataFromWindow()
{
    // Ends the edit now, as Enter would; the grid's own end comes later.
    m_grid->DisableCellEditControl();
    return wxDialog::TransferDataFromWindow();
}

// Reads the check box itself, not m_autoStep, so ticking it enables the field at once, before OK
// has copied anything.
void CondDialog::OnUpdateTmax(wxUpdateUIEvent& event)
{
    event.Enable(m_autoStepBox->GetValue());
}

// The exact opposite of the tmax field: the grid is editable only when the step is not automatic.
void CondDialog::OnUpdateTimeGrid(wxUpdateUIEvent& event)
{
    event.Enable(!m_autoStepBox->GetValue());
}
