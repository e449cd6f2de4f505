/*
 * Implements the Experiment page over the application's shared experimental-data table. Grid
 * column 0 is time, and a data column c is described by the table's columns[c - 1]. The choice
 * lists the model's species names plus the names of columns that are not species. Add appends a
 * column for the chosen name, and the weight field shows and edits the weight of the chosen or
 * selected column. A handler pushed onto the weight field commits the weight when the field loses
 * focus. Menu commands that reach the page insert or delete rows, delete columns, and exclude or
 * include rows, columns or cells.
 */
#include "app/expdatawindow.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/gridrows.h"
#include "app/ids.h"
#include "app/realcells.h"
#include "app/realvalidator.h"
#include "app/vamorapp.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/namelist.h"
#include "model/notify.h"
#include "model/taskmark.h"
#include "plot/plotwindow.h"

namespace {

// Reads the application's experiment pointer anew on each call and dereferences it without a
// check; only the destructor tests the pointer first.
ExpDataTable& Table()
{
    return *wxGetApp().experiment;
}

// The table's hook for removed columns: the plots among the page's
// siblings forget the curves of those columns.
struct ForgetColumnsHook
{
    // The page's parent is the notebook, so the hook reaches the plots that sit beside this page.
    wxWindow* page;
    void operator()() const { ForgetDeletedExperimentColumns(page->GetParent()); }
};

// The chosen name; empty when nothing is chosen.
wxString ChosenName(const wxChoice* choice)
{
    return choice->GetSelection() == wxNOT_FOUND ? wxString() : choice->GetStringSelection();
}

}  // namespace

wxBEGIN_EVENT_TABLE(ExpDataWindow, wxPanel)
    EVT_CHOICE(IdExpChoice, ExpDataWindow::OnChoice)
    EVT_BUTTON(IdAddColumn, ExpDataWindow::OnAddColumn)
    EVT_CHECKBOX(IdAutoWeighting, ExpDataWindow::OnAutoWeighting)
    EVT_MENU(IdInsertRow, ExpDataWindow::OnInsertRows)
    EVT_MENU(wxID_DELETE, ExpDataWindow::OnDelete)
    EVT_MENU(IdExclude, ExpDataWindow::OnExclude)
    EVT_MENU(IdInclude, ExpDataWindow::OnInclude)
    EVT_MENU(IdIncludeAll, ExpDataWindow::OnIncludeAll)
    EVT_LEFT_DOWN(ExpDataWindow::OnLeftDown)
    EVT_GRID_CMD_LABEL_LEFT_CLICK(IdExpGrid, ExpDataWindow::OnLabelLeftClick)
    EVT_GRID_CMD_CELL_RIGHT_CLICK(IdExpGrid, ExpDataWindow::OnCellRightClick)
    EVT_UPDATE_UI_RANGE(IdExpChoice, IdAddColumn, ExpDataWindow::OnUpdateChoice)
    EVT_UPDATE_UI(IdWeightText, ExpDataWindow::OnUpdateWeight)
    EVT_UPDATE_UI(IdExpGrid, ExpDataWindow::OnUpdateGrid)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(WeightEditorEvtHandler, wxEvtHandler)
    EVT_KILL_FOCUS(WeightEditorEvtHandler::OnKillFocus)
wxEND_EVENT_TABLE()

ExpDataWindow::ExpDataWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxCLIP_CHILDREN, wxT("panel"))
{
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* controls = new wxBoxSizer(wxHORIZONTAL);
    const int centred = wxALL | wxALIGN_CENTER_VERTICAL;

    // Created empty; FillChoice and RefillChoice give it its names.
    m_choice = new wxChoice(this, IdExpChoice, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                            wxDefaultValidator, wxT("choice"));
    controls->Add(m_choice, 0, centred, 5);
    m_add = new wxButton(this, IdAddColumn, _("Add"), wxDefaultPosition, wxDefaultSize, 0,
                         wxDefaultValidator, wxT("button"));
    controls->Add(m_add, 0, centred, 5);
    // A fixed 24-pixel gap that separates the column controls from the weight controls.
    controls->Add(24, 0, 0);
    controls->Add(new wxStaticText(this, wxID_ANY, _("Weight factor"), wxDefaultPosition,
                                   wxDefaultSize, 0, wxT("staticText")),
                  0, centred, 5);
    m_weightField = new wxTextCtrl(this, IdWeightText, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxTE_RIGHT, wxRealValidator(0, &m_weight),
                                   wxT("text"));
    // Popped again by the destructor: a window must not be destroyed with
    // a pushed handler.
    m_weightField->PushEventHandler(new WeightEditorEvtHandler);
    controls->Add(m_weightField, 0, centred, 5);
    m_auto = new wxCheckBox(this, IdAutoWeighting, _("Auto weighting"), wxDefaultPosition,
                            wxDefaultSize, 0, wxDefaultValidator, wxT("check"));
    // The check box starts from the table's own setting, which may come from a loaded task.
    m_auto->SetValue(Table().autoWeighting);
    controls->Add(m_auto, 0, centred, 5);
    page->Add(controls, 0, wxEXPAND, 0);

    m_grid = new wxGrid(this, IdExpGrid, wxDefaultPosition, wxDefaultSize,
                        wxHSCROLL | wxVSCROLL | wxSUNKEN_BORDER | wxWANTS_CHARS, wxT("grid"));
    // Not owned by the grid: the table belongs to the application and outlives the page.
    m_grid->SetTable(&Table(), false, wxGrid::wxGridSelectCells);
    RegisterRealCellTypes(m_grid);
    m_grid->EnableEditing(true);
    m_grid->EnableGridLines(true);
    m_grid->EnableDragGridSize(false);
    m_grid->SetMargins(0, 0);
    m_grid->EnableDragColMove(false);
    m_grid->EnableDragColSize(false);
    m_grid->SetColLabelSize(24);
    m_grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_grid->EnableDragRowSize(false);
    m_grid->SetRowLabelSize(16);
    m_grid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_grid->SetDefaultCellAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    wxBoxSizer* gridBox = new wxBoxSizer(wxVERTICAL);
    // The grid's best size holds every row: it would push its scroll bars
    // off the page.
    m_grid->SetMinSize(wxSize(0, 0));
    gridBox->Add(m_grid, 1, wxEXPAND | wxALL, 5);
    page->Add(gridBox, 1, wxEXPAND, 0);

    SetSizer(page, true);
    Layout();
    // Set after the field exists and before InitDialog, which copies it into the weight field
    // through the field's validator, so the field starts out showing 1.
    m_weight = 1.0;
    InitDialog();
    // However a column goes (Delete here, a reset, a deletion by code), the
    // plots beside this page let go of its curves at once.
    Table().columnsRemoved = ForgetColumnsHook{this};
}

ExpDataWindow::~ExpDataWindow()
{
    // Only this page's own hook: a newer page may have put its own.
    if (wxGetApp().experiment) {
        // target gives null when the hook is empty or holds some other callable, so a hook
        // installed elsewhere is left untouched.
        const ForgetColumnsHook* hook = Table().columnsRemoved.target<ForgetColumnsHook>();
        if (hook && hook->page == this)
            Table().columnsRemoved = nullptr;
    }
    // Passing true also deletes the popped WeightEditorEvtHandler.
    m_weightField->PopEventHandler(true);
}

// Replaces all names and selects the first; an empty species list leaves the choice with no
// selection.
void ExpDataWindow::FillChoice(const NameList& species)
{
    m_choice->Clear();
    for (int i = 0; i < species.GetCount(); ++i)
        m_choice->Append(species.GetName(i));
    if (m_choice->GetCount() > 0)
        m_choice->SetSelection(0);
}

// Keeps the previous name selected when it is still in the list, and otherwise falls back to the
// first name. The weight is shown again only when the chosen name actually changed; for example,
// "B" with a new list of "A" and "C" moves to "A" and shows A's weight.
void ExpDataWindow::UpdateChoice(const NameList& species)
{
    const wxString chosen = ChosenName(m_choice);
    FillChoice(species);
    const int kept = m_choice->FindString(chosen, true);
    if (kept != wxNOT_FOUND)
        m_choice->SetSelection(kept);
    if (ChosenName(m_choice) != chosen)
        ShowWeight();
}

// Names of data columns that are not species are appended so their columns can still be chosen.
// The first name is selected and its weight shown only when the table has at least one data
// column.
void ExpDataWindow::RefillChoice(const NameList& species)
{
    FillChoice(species);
    ExpDataTable& table = Table();
    for (int c = 1; c < table.columnCount; ++c) {
        const wxString& name = table.columns[c - 1].name;
        if (species.IndexOf(name) < 0)
            m_choice->Append(name);
    }
    if (table.columnCount > 1) {
        m_choice->SetSelection(0);
        ShowWeight();
    }
    m_auto->SetValue(table.autoWeighting);
    m_grid->ForceRefresh();
}

// Only shown columns match, and the first of several columns with the same name wins. The result
// is the grid column index, 1 or more. When no column matches, the result is -1 and the weight is
// 0.
int ExpDataWindow::FindColumn(const wxString& name, double* weight) const
{
    const ExpDataTable& table = Table();
    for (int c = 1; c < table.columnCount; ++c) {
        const ExpDataColInfo& info = table.columns[c - 1];
        if (!info.hidden && info.name == name) {
            if (weight)
                *weight = info.weight;
            return c;
        }
    }
    if (weight)
        *weight = 0.0;
    return -1;
}

void ExpDataWindow::ShowWeight()
{
    ShowWeightOf(ChosenName(m_choice));
}

// TransferDataToWindow copies m_weight into the weight field through its validator. A name with no
// shown column leaves the field empty instead of showing a weight of 0.
void ExpDataWindow::ShowWeightOf(const wxString& name)
{
    if (FindColumn(name, &m_weight) > 0)
        TransferDataToWindow();
    else
        m_weightField->ChangeValue(wxEmptyString);
}

// A selected data column comes first; if the first selected column is time and another one is
// selected too, the second is used, so a selection of {0, 3} targets 3. Without such a selection
// the target comes from the chosen name, or is -1 when the choice is disabled or the name has no
// column.
int ExpDataWindow::WeightTarget() const
{
    const wxArrayInt cols = m_grid->GetSelectedCols();
    int target = -1;
    if (!cols.empty()) {
        target = cols[0];
        if (target == 0 && cols.size() > 1)
            target = cols[1];
    }
    if (target > 0)
        return target;
    if (!m_choice->IsEnabled())
        return -1;
    const wxString name = ChosenName(m_choice);
    const ExpDataTable& table = Table();
    // Hidden columns too: a weight can be given before the column is shown.
    for (int c = 1; c < table.columnCount; ++c) {
        if (table.columns[c - 1].name == name)
            return c;
    }
    return -1;
}

// Text that fails validation is reported and left in the field, and no weight changes. When there
// is no target, the text is still taken but is not stored anywhere.
void ExpDataWindow::CommitWeight()
{
    wxValidator* const validator = m_weightField->GetValidator();
    if (!validator || !validator->Validate(this) || !validator->TransferFromWindow()) {
        ShowMessage(wxT("Validation failed!"), wxT("Message"), wxOK | wxCENTRE);
        return;
    }
    const int target = WeightTarget();
    if (target > 0)
        Table().SetWeight(target, m_weight);
    // Taken: a later commit (a Save, say) has nothing new to store.
    m_weightField->DiscardEdits();
}

void ExpDataWindow::OnChoice(wxCommandEvent& event)
{
    ShowWeightOf(event.GetString());
}

// A disabled or empty choice adds nothing. The name is recorded in the table before the grid
// appends its column.
void ExpDataWindow::OnAddColumn(wxCommandEvent&)
{
    if (!m_choice->IsEnabled() || m_choice->GetSelection() == wxNOT_FOUND)
        return;
    Table().AddColumnName(m_choice->GetStringSelection());
    m_grid->AppendCols(1);
}

void ExpDataWindow::OnAutoWeighting(wxCommandEvent&)
{
    Table().SetAutoWeighting(m_auto->GetValue());
}

// Skipped first so that the grid still selects the clicked column. The time column and the row
// labels (column below 1) change nothing. Hidden columns also show their weight here.
void ExpDataWindow::OnLabelLeftClick(wxGridEvent& event)
{
    event.Skip();
    const int col = event.GetCol();
    const ExpDataTable& table = Table();
    if (col < 1 || col >= table.columnCount)
        return;
    const ExpDataColInfo& info = table.columns[col - 1];
    const int item = m_choice->FindString(info.name, true);
    if (item != wxNOT_FOUND)
        m_choice->SetSelection(item);
    m_weight = info.weight;
    TransferDataToWindow();
}

void ExpDataWindow::OnInsertRows(wxCommandEvent&)
{
    InsertSelectedRows(m_grid);
}

// Selected rows take precedence over selected columns. The columns are sorted and deleted from the
// highest down. For example, {0, 2, 5} deletes 5, then 2, and last the time column, which asks for
// confirmation while data columns remain and then resets the whole table. Cancel stops the loop.
void ExpDataWindow::OnDelete(wxCommandEvent&)
{
    if (!m_grid->GetSelectedRows().empty()) {
        DeleteSelectedRows(m_grid);
        return;
    }
    wxArrayInt cols = m_grid->GetSelectedCols();
    if (cols.empty())
        return;
    m_grid->ClearSelection();
    std::sort(cols.begin(), cols.end());
    // Highest first, so that no deletion moves a column still to go; the
    // time column, which takes everything, comes last.
    for (size_t i = cols.size(); i-- > 0;) {
        const int col = cols[i];
        if (col > 0) {
            m_grid->DeleteCols(col, 1);
            continue;
        }
        if (m_grid->GetNumberCols() > 1 &&
            ShowMessage(_("All data will be deleted"), _("Attention"),
                        wxOK | wxCANCEL | wxICON_EXCLAMATION) != wxOK)
            break;
        // After the reset, the choice is rebuilt from the model's species alone, since no data
        // column is left.
        Table().Reset();
        MarkTaskChanged();
        RefillChoice(wxGetApp().model->species);
    }
}

// Column 0 excludes or includes the whole row through the table. For data cells, row and column
// are checked against the table first, and only the cell's ExpExcluded flag is changed.
void ExpDataWindow::SetCellExcluded(int row, int col, bool excluded)
{
    ExpDataTable& table = Table();
    if (col == 0) {
        table.SetRowExcluded(row, excluded);
        return;
    }
    if (row < 0 || row >= table.GetNumberRows() || col < 1 || col >= table.columnCount)
        return;
    // Excluded cells are not saved with the task: no change to mark.
    ExpValue& cell = table.rows[static_cast<size_t>(row)].values[col - 1];
    if (excluded)
        cell.flags |= ExpExcluded;
    else
        cell.flags &= ~ExpExcluded;
}

// Acts on the first kind of selection found, in this order: rows, columns, cells, then the cursor
// cell alone. A selected time column excludes or includes every row that has a time value. Data
// columns are hidden or shown instead of being marked cell by cell.
void ExpDataWindow::SetExcluded(bool excluded)
{
    ExpDataTable& table = Table();
    const wxArrayInt rows = m_grid->GetSelectedRows();
    const wxArrayInt cols = m_grid->GetSelectedCols();
    const wxGridCellCoordsArray cells = m_grid->GetSelectedCells();
    if (!rows.empty()) {
        for (int row : rows)
            table.SetRowExcluded(row, excluded);
    } else if (!cols.empty()) {
        for (int col : cols) {
            if (col > 0) {
                table.SetColumnHidden(col, excluded);
                continue;
            }
            for (int row = 0; row < table.GetNumberRows(); ++row) {
                if (table.rows[static_cast<size_t>(row)].time.IsPresent())
                    table.SetRowExcluded(row, excluded);
            }
        }
    } else if (!cells.empty()) {
        for (size_t i = 0; i < cells.GetCount(); ++i)
            SetCellExcluded(cells[i].GetRow(), cells[i].GetCol(), excluded);
    } else {
        // A negative row or column means there is no cursor cell, so there is nothing to change.
        const int row = m_grid->GetGridCursorRow();
        const int col = m_grid->GetGridCursorCol();
        if (row < 0 || col < 0)
            return;
        SetCellExcluded(row, col, excluded);
        m_grid->ForceRefresh();
        return;
    }
    m_grid->ClearSelection();
    m_grid->ForceRefresh();
}

void ExpDataWindow::OnExclude(wxCommandEvent&)
{
    SetExcluded(true);
}

void ExpDataWindow::OnInclude(wxCommandEvent&)
{
    SetExcluded(false);
}

// Three passes: hidden columns are shown, rows whose time is excluded are included through the
// table, and the flag is cleared from every data cell directly.
void ExpDataWindow::OnIncludeAll(wxCommandEvent&)
{
    ExpDataTable& table = Table();
    for (int c = 1; c < table.columnCount; ++c) {
        if (table.columns[c - 1].hidden)
            table.SetColumnHidden(c, false);
    }
    for (int row = 0; row < table.GetNumberRows(); ++row) {
        if (table.rows[static_cast<size_t>(row)].time.IsExcluded())
            table.SetRowExcluded(row, false);
    }
    for (ExpDataRec& rec : table.rows) {
        for (int c = 1; c < table.columnCount; ++c)
            rec.values[c - 1].flags &= ~ExpExcluded;
    }
    m_grid->ClearSelection();
    m_grid->ForceRefresh();
}

// A click on the panel outside the grid clears the grid's selection. Skip keeps the default
// handling, such as taking the focus.
void ExpDataWindow::OnLeftDown(wxMouseEvent& event)
{
    m_grid->ClearSelection();
    event.Skip();
}

// Skipped so the click still gets the grid's default handling.
void ExpDataWindow::OnCellRightClick(wxGridEvent& event)
{
    event.Skip();
}

// Enables every id from IdExpChoice to IdAddColumn, the choice and the Add button among them, only
// while the choice has names.
void ExpDataWindow::OnUpdateChoice(wxUpdateUIEvent& event)
{
    event.Enable(m_choice->GetCount() > 0);
}

void ExpDataWindow::OnUpdateWeight(wxUpdateUIEvent& event)
{
    // Needs time plus at least two data columns, manual weighting, and a shown column for the
    // chosen name. The FindColumn call also loads that column's weight into m_weight.
    event.Enable(Table().columnCount >= 3 && !m_auto->GetValue() &&
                 FindColumn(ChosenName(m_choice), &m_weight) > 0);
}

void ExpDataWindow::OnUpdateGrid(wxUpdateUIEvent& event)
{
    // The grid stays usable while there are names to add or data columns to edit.
    event.Enable(m_choice->GetCount() > 0 || Table().columnCount > 1);
}

// The handler sits on the weight field, so the next handler is the field itself, and the field's
// parent is the page. Skip lets the field finish losing the focus normally.
void WeightEditorEvtHandler::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    wxWindow* const field = wxDynamicCast(GetNextHandler(), wxWindow);
    if (!field)
        return;
    if (ExpDataWindow* page = dynamic_cast<ExpDataWindow*>(field->GetParent()))
        page->CommitWeight();
}
