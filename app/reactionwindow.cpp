/*
 * Builds the Mechanism page: a row holding the bold rate-law label above a grid bound to the
 * application's shared mechanism table, whose "double" cells use the real-number renderer and
 * editor from realcells. The event table routes menu commands here, where they insert or delete
 * the selected rows, or exclude and include reactions through the ReactTable behind the grid. The
 * grid is given the table without ownership, so destroying the page leaves the table in place.
 */
#include "app/reactionwindow.h"

#include <wx/grid.h>
#include <wx/sizer.h>

#include "app/gridrows.h"
#include "app/ids.h"
#include "app/mathtext.h"
#include "app/realcells.h"
#include "app/vamorapp.h"
#include "model/reacttable.h"

namespace {

// Pixel widths of the grid's columns in column order, one per ReactColCount column; the
// constructor applies them and then locks them against dragging.
const int ColumnWidths[ReactColCount] = {320, 80, 80, 80, 19, 80};

}  // namespace

wxBEGIN_EVENT_TABLE(ReactionWindow, wxPanel)
    EVT_MENU(IdInsertRow, ReactionWindow::OnInsertRows)
    EVT_MENU(wxID_DELETE, ReactionWindow::OnDeleteRows)
    EVT_MENU(IdExclude, ReactionWindow::OnExclude)
    EVT_MENU(IdInclude, ReactionWindow::OnInclude)
    EVT_MENU(IdIncludeAll, ReactionWindow::OnIncludeAll)
wxEND_EVENT_TABLE()

ReactionWindow::ReactionWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"))
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* labelRow = new wxBoxSizer(wxHORIZONTAL);

    // The law is the same in every language: not translated.
    StaticMathText* formula = new StaticMathText(
        this, wxID_ANY, wxString::FromUTF8("k(T) = A \xC2\xB7 exp(-Ea/RT) \xC2\xB7 (T/298)^n"),
        wxDefaultPosition, wxSize(241, 24), wxSUNKEN_BORDER | wxALIGN_CENTRE_HORIZONTAL);
    formula->SetFont(formula->GetFont().Bold());
    // Wider where the system's bold font does not fit the usual width.
    const wxSize best = formula->GetBestSize();
    // Example: a bold label that measures 260 pixels is widened to 268 and kept 24 high; at 241 or
    // less the fixed size stays.
    if (best.x > 241)
        formula->SetInitialSize(wxSize(best.x + 8, 24));
    // A fixed 352-pixel spacer sets how far right the label sits above the grid.
    labelRow->Add(352, 0, 0);
    labelRow->Add(formula, 0, wxALL, 2);
    page->Add(labelRow, 0, 0, 0);

    m_grid = new wxGrid(this, IdReactionGrid, wxDefaultPosition, wxDefaultSize,
                        wxSUNKEN_BORDER | wxVSCROLL, wxT("grid"));
    // false means the grid does not take ownership, so the application's mechanism table is never
    // deleted with the page.
    m_grid->SetTable(wxGetApp().mechanism, false, wxGrid::wxGridSelectCells);
    // Registered right after the table is set, so the table's "double" type names resolve to the
    // real-number renderer and editor.
    RegisterRealCellTypes(m_grid);
    m_grid->SetRowLabelSize(28);
    m_grid->SetColLabelSize(24);
    for (int c = 0; c < ReactColCount; ++c)
        m_grid->SetColSize(c, ColumnWidths[c]);
    m_grid->EnableDragColMove(false);
    m_grid->EnableDragColSize(false);
    m_grid->EnableDragRowSize(false);
    // The grid's best size holds every row: it would push its scroll bars
    // off the page.
    m_grid->SetMinSize(wxSize(0, 0));
    page->Add(m_grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    SetSizer(page, true);
    Layout();
    Centre(wxBOTH);
}

ReactionWindow::~ReactionWindow() = default;

void ReactionWindow::OnInsertRows(wxCommandEvent&)
{
    InsertSelectedRows(m_grid);
}

void ReactionWindow::OnDeleteRows(wxCommandEvent&)
{
    DeleteSelectedRows(m_grid);
}

void ReactionWindow::SetDisabled(bool disabled)
{
    ReactTable* const table = static_cast<ReactTable*>(m_grid->GetTable());
    // Only rows selected as whole rows are collected; with none, just the cursor's row changes and
    // the selection is left untouched.
    const wxArrayInt rows = m_grid->GetSelectedRows();
    if (rows.empty()) {
        const int row = m_grid->GetGridCursorRow();
        // The single-row path passes true to the table, while the loop over selected rows passes
        // false.
        if (disabled)
            table->DisableReaction(row, true);
        else
            table->EnableReaction(row, true);
        return;
    }
    for (int row : rows) {
        if (disabled)
            table->DisableReaction(row, false);
        else
            table->EnableReaction(row, false);
    }
    // After a multi-row change the selection is dropped and the grid redrawn, so each changed row
    // shows its new state.
    m_grid->ClearSelection();
    m_grid->ForceRefresh();
}

void ReactionWindow::OnExclude(wxCommandEvent&)
{
    SetDisabled(true);
}

void ReactionWindow::OnInclude(wxCommandEvent&)
{
    SetDisabled(false);
}

void ReactionWindow::OnIncludeAll(wxCommandEvent&)
{
    // Acts on every reaction through the table, whatever the selection or cursor.
    static_cast<ReactTable*>(m_grid->GetTable())->EnableAll();
}
