/*
 * Builds the Model page. A row with the reagent field and the Add and Delete buttons comes first,
 * then the species grid over the application's model and, indented under it, the rate grid over
 * the rate table; the two grids share the remaining height equally. OnSize gives each grid's last
 * column the width the page leaves. Add and Delete pass the trimmed field text to the model and,
 * when the model accepts it, go through SpeciesChanged before moving the grid cursor. Choosing a
 * name cell of a hand-added species copies its name into the field.
 */
#include "app/modelwindow.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/ids.h"
#include "app/pagemanager.h"
#include "app/realcells.h"
#include "app/vamorapp.h"
#include "model/modeldescr.h"
#include "model/ratetable.h"
#include "model/taskmark.h"

namespace {

// These are pixel widths of the species grid's six columns and the rate grid's three; OnSize
// overwrites the last of each.
const int SpeciesColumnWidths[] = {80, 72, 24, 56, 24, 120};
const int RateColumnWidths[] = {56, 24, 120};
constexpr int SpeciesRowLabelWidth = 36;
// The species grid's row labels and first three columns: the rate grid
// starts under the species grid's fourth column.
constexpr int RateIndent = SpeciesRowLabelWidth + 80 + 72 + 24;
// Everything of a page's width but the last columns.
constexpr int FixedWidth = 336;

void DisableDragging(wxGrid* grid)
{
    // The column widths stay fixed so the two grids stay lined up. The rate grid's 56, 24 and 120
    // repeat the species grid's last three columns.
    grid->EnableDragColMove(false);
    grid->EnableDragColSize(false);
    grid->EnableDragRowSize(false);
}

}  // namespace

wxBEGIN_EVENT_TABLE(ModelWindow, wxPanel)
    EVT_SIZE(ModelWindow::OnSize)
    EVT_BUTTON(IdAddReagent, ModelWindow::OnAddReagent)
    EVT_BUTTON(IdDeleteReagent, ModelWindow::OnDeleteReagent)
    EVT_GRID_CMD_SELECT_CELL(IdSpeciesGrid, ModelWindow::OnSelectCell)
wxEND_EVENT_TABLE()

ModelWindow::ModelWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxCLIP_CHILDREN, wxT("panel"))
{
    VamorApp& app = wxGetApp();
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* controls = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* speciesRow = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* rateRow = new wxBoxSizer(wxHORIZONTAL);

    const int centred = wxALL | wxALIGN_CENTER_VERTICAL;
    controls->Add(new wxStaticText(this, wxID_ANY, _("Additional reagent"), wxDefaultPosition,
                                   wxDefaultSize, 0, wxT("staticText")),
                  0, centred, 5);
    m_reagent = new wxTextCtrl(this, IdReagentText, wxEmptyString, wxDefaultPosition,
                               wxSize(116, -1), 0, wxDefaultValidator, wxT("text"));
    controls->Add(m_reagent, 0, centred, 5);
    controls->Add(80, 0, 0);
    m_add = new wxButton(this, IdAddReagent, _("Add"), wxDefaultPosition, wxDefaultSize, 0,
                         wxDefaultValidator, wxT("button"));
    m_add->SetDefault();
    controls->Add(m_add, 0, centred, 5);
    m_delete = new wxButton(this, IdDeleteReagent, _("Delete"), wxDefaultPosition, wxDefaultSize,
                            0, wxDefaultValidator, wxT("button"));
    controls->Add(m_delete, 0, centred, 5);
    page->Add(controls, 0, wxEXPAND, 0);

    m_species = new wxGrid(this, IdSpeciesGrid, wxDefaultPosition, wxDefaultSize,
                           wxSUNKEN_BORDER | wxVSCROLL, wxT("grid"));
    // false leaves ownership of the table with the application, so destroying the grid does not
    // delete the model.
    m_species->SetTable(app.model, false, wxGrid::wxGridSelectCells);
    RegisterRealCellTypes(m_species);
    m_species->SetMargins(0, 0);
    m_species->SetRowLabelSize(SpeciesRowLabelWidth);
    m_species->SetColLabelSize(24);
    for (int c = 0; c < 6; ++c)
        m_species->SetColSize(c, SpeciesColumnWidths[c]);
    DisableDragging(m_species);
    // The grids' best sizes hold every row: they would share the page
    // unevenly and push their scroll bars off it.
    m_species->SetMinSize(wxSize(0, 0));
    speciesRow->Add(m_species, 1, wxEXPAND | wxALL, 5);
    page->Add(speciesRow, 1, wxEXPAND, 0);

    // The spacer is 212 pixels (36 + 80 + 72 + 24), which puts the rate grid's first column under
    // the species grid's fourth.
    rateRow->Add(RateIndent, 0, 0);
    m_rates = new wxGrid(this, IdRateGrid, wxDefaultPosition, wxDefaultSize,
                         wxSUNKEN_BORDER | wxVSCROLL, wxT("grid"));
    m_rates->SetTable(app.rateTable, false, wxGrid::wxGridSelectCells);
    m_rates->SetMargins(0, 0);
    // With no label column the spacer alone places the rate columns; a row label would push them
    // out of line with the species columns.
    m_rates->SetRowLabelSize(0);
    m_rates->SetColLabelSize(0);
    for (int c = 0; c < 3; ++c)
        m_rates->SetColSize(c, RateColumnWidths[c]);
    DisableDragging(m_rates);
    m_rates->SetMinSize(wxSize(0, 0));
    rateRow->Add(m_rates, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    page->Add(rateRow, 1, wxEXPAND, 0);

    SetSizer(page, true);
    Layout();
}

ModelWindow::~ModelWindow() = default;

int ModelWindow::LastColumnWidth(int clientWidth)
{
    // The grid takes -1 for the width of the column's label; other
    // negative widths are not allowed.
    const int width = clientWidth - FixedWidth;
    // A client 500 wide gives the last columns 164. A client 300 wide gives -1, since 300 - 336 is
    // negative.
    return width < 0 ? -1 : width;
}

void ModelWindow::OnSize(wxSizeEvent& event)
{
    // Skipping lets the default size handling still lay out the page's sizer.
    event.Skip();
    // m_rates is set last in the constructor, so once it exists m_species does too.
    if (!m_rates)
        return;  // still being built
    const int width = LastColumnWidth(GetClientSize().x);
    m_species->SetColSize(5, width);
    m_rates->SetColSize(2, width);
    m_species->ForceRefresh();
    m_rates->ForceRefresh();
}

wxString ModelWindow::ReagentName() const
{
    wxString name = m_reagent->GetValue();
    name.Trim(true);
    name.Trim(false);
    return name;
}

void ModelWindow::SpeciesChanged()
{
    ModelDescr* const model = wxGetApp().model;
    model->modified = true;
    MarkTaskChanged();
    model->CompileAll();
    // The refill happens only when the page sits in a PageManager; under any other parent it is
    // left out.
    if (PageManager* book = dynamic_cast<PageManager*>(GetParent()))
        book->FillExperimentChoice();
}

void ModelWindow::OnAddReagent(wxCommandEvent&)
{
    const wxString name = ReagentName();
    if (name.empty())
        return;
    // A negative row means the model refused the name, and then nothing is marked changed.
    const int row = wxGetApp().model->AddReagent(name);
    if (row < 0)
        return;
    SpeciesChanged();
    m_species->SetFocus();
    // The cursor goes to the new species' name column, at the row AddReagent returned.
    m_species->SetGridCursor(row, 0);
    m_species->ForceRefresh();
}

void ModelWindow::OnDeleteReagent(wxCommandEvent&)
{
    const wxString name = ReagentName();
    if (name.empty())
        return;
    ModelDescr* const model = wxGetApp().model;
    // A negative result means no species of that name was removed, and then the page is left as it
    // was.
    if (model->RemoveReagent(name) < 0)
        return;
    SpeciesChanged();
    // Only a deletion empties the field; Add leaves the name in it.
    m_reagent->SetValue(wxEmptyString);
    m_species->SetFocus();
    int row = m_species->GetGridCursorRow();
    const int col = m_species->GetGridCursorCol();
    // A cursor row at or past the new species count moves up one row; row 0 stays where it is.
    if (row >= model->GetSpeciesCount() && row > 0)
        --row;
    // A grid without a cursor reports -1, and then no cursor is set.
    if (row >= 0 && col >= 0)
        m_species->SetGridCursor(row, col);
    m_species->ForceRefresh();
}

void ModelWindow::OnSelectCell(wxGridEvent& event)
{
    // The event is skipped so that the grid still moves its cursor.
    event.Skip();
    // Only the name column fills the field.
    if (event.GetCol() != 0)
        return;
    ModelDescr* const model = wxGetApp().model;
    const int row = event.GetRow();
    // Only species flagged SpeciesAdded are copied into the field; other species, and rows that
    // are not species, empty it.
    if (model->IsSpecies(row) && (model->species.GetAttr(row) & SpeciesAdded))
        m_reagent->SetValue(model->GetValue(row, 0));
    else
        m_reagent->SetValue(wxEmptyString);
}
