/*
 * A modal dialog that edits one plot page of the notebook: its format on the Scale page, and its
 * data sets, curve colours and abscissa on the Curves page. The constructor lists the plot pages
 * in the top choice and loads the shown plot, or else the last one. LoadFromPlot copies the plot's
 * format and data sets into the dialog, and FillChoices turns them into choice entries whose
 * selections the validators bind to int members. OK and Apply validate and transfer the controls,
 * check the log bounds, turn the selections back into format indexes with StoreChoices, and write
 * everything to the plot. Add, Remove and a change of plot act on the plot at once and then reload
 * the choices.
 */
#include "app/plotdialog.h"

#include <algorithm>
#include <cfloat>
#include <initializer_list>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/colordlg.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include "app/pagemanager.h"
#include "app/realvalidator.h"
#include "model/notify.h"
#include "model/solution.h"
#include "plot/curvestable.h"
#include "plot/legend.h"
#include "plot/plotwindow.h"

namespace {

// A choice at least `width` wide, wider when its entries need it.
class WideChoice : public wxChoice
{
public:
    WideChoice(wxWindow* parent, int id, int width, const wxValidator& validator)
        : wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, validator), m_width(width)
    {
    }

protected:
    // Keeps the toolkit's best height and raises only the width. For example, a best width of 70
    // with m_width 96 gives 96, and a best width of 130 stays 130.
    wxSize DoGetBestSize() const override
    {
        wxSize size = wxChoice::DoGetBestSize();
        // The -1 leaves the height as reported, since IncTo only raises a component that is below
        // the given one.
        size.IncTo(wxSize(m_width, -1));
        return size;
    }

private:
    int m_width;
};

// A choice with its items translated.
wxChoice* MakeChoice(wxWindow* parent, int id, int width, std::initializer_list<const char*> items,
                     const wxValidator& validator = wxDefaultValidator)
{
    wxChoice* choice = new WideChoice(parent, id, width, validator);
    // The items are untranslated literals marked with wxTRANSLATE and are translated as they are
    // appended, so a validator's int keeps meaning the entry's position in this list.
    for (const char* item : items)
        choice->Append(wxGetTranslation(item));
    return choice;
}

// A right-aligned field of a real number shown with three significant digits.
wxTextCtrl* MakeRealField(wxWindow* parent, int id, int width, double* value)
{
    // The validator moves the double between the field and *value on each transfer, so the field
    // edits the format member directly.
    wxRealValidator validator(0, value);
    validator.SetPrecision(3);
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), wxTE_RIGHT, validator);
}

// A spin of minor ticks from 0 to MaxMinorTicks, bound through a generic validator to an int of
// the format.
wxSpinCtrl* MakeMinorTicks(wxWindow* parent, int id, int* value)
{
    // GTK draws a spin control no narrower than its own minimum.
    wxSpinCtrl* spin = new wxSpinCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                      MaxMinorTicks, 0);
    // The minimum is 52 pixels, or the spin's own best width when that is wider.
    spin->SetMinSize(wxSize(std::max(52, spin->GetBestSize().x), -1));
    spin->SetValidator(wxGenericValidator(value));
    return spin;
}

// Gives the text of the selected entry, or an empty string when nothing is selected (-1) or the
// selection is beyond the entries.
wxString SelectedText(const wxChoice* choice)
{
    const int sel = choice->GetSelection();
    return sel >= 0 && unsigned(sel) < choice->GetCount() ? choice->GetString(unsigned(sel)) : wxString();
}

// Guards every GetString and GetClientData call in this file against -1 and against out-of-range
// positions.
bool IsEntry(const wxChoice* choice, int entry)
{
    return entry >= 0 && unsigned(entry) < choice->GetCount();
}

// Selects the entry with the given text (ASCII case ignored), else entry 0.
void SelectByText(wxChoice* choice, const wxString& text)
{
    // An empty choice has no entry 0, so nothing is selected.
    if (choice->IsEmpty())
        return;
    // A name that is no longer listed falls back to the first entry, such as "All reagents" or
    // "All solutions".
    int found = 0;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        if (!text.empty() && choice->GetString(i).IsSameAs(text, false)) {
            found = int(i);
            break;
        }
    choice->SetSelection(found);
}

}  // namespace

// The range handlers reach every id from IdXMin through IdXMinorTicks (and from IdYMin through
// IdYMinorTicks), which are the ids given to the four parameter fields of each axis.
wxBEGIN_EVENT_TABLE(PlotDialog, wxDialog)
    EVT_BUTTON(wxID_OK, PlotDialog::OnOK)
    EVT_BUTTON(wxID_APPLY, PlotDialog::OnApply)
    EVT_BUTTON(IdAddData, PlotDialog::OnAdd)
    EVT_BUTTON(IdRemoveData, PlotDialog::OnRemove)
    EVT_CHOICE(IdDataSource, PlotDialog::OnDataSource)
    EVT_GRID_CMD_CELL_LEFT_DCLICK(IdCurvesGrid, PlotDialog::OnCurvesGridDClick)
    EVT_CHOICE(IdPlotChoice, PlotDialog::OnPlotChoice)
    EVT_CHOICE(IdAbscissa, PlotDialog::OnAbscissaChoice)
    EVT_CHOICE(IdOrdinate, PlotDialog::OnOrdinateChoice)
    EVT_CHOICE(IdYRangeSource, PlotDialog::OnOrdinateSource)
    EVT_COLOURPICKER_CHANGED(IdGridColour, PlotDialog::OnGridColour)
    EVT_COLOURPICKER_CHANGED(IdBackground, PlotDialog::OnBackgroundColour)
    EVT_UPDATE_UI(IdCurvesGrid, PlotDialog::OnUpdateCurvesGrid)
    EVT_UPDATE_UI(IdDataSource, PlotDialog::OnUpdateDataSource)
    EVT_UPDATE_UI(IdAddData, PlotDialog::OnUpdateAdd)
    EVT_UPDATE_UI(IdRemoveData, PlotDialog::OnUpdateRemove)
    EVT_UPDATE_UI(IdAbscissa, PlotDialog::OnUpdateAbscissa)
    EVT_UPDATE_UI(IdXRangeSource, PlotDialog::OnUpdateXRangeSource)
    EVT_UPDATE_UI(IdOrdinate, PlotDialog::OnUpdateOrdinate)
    EVT_UPDATE_UI(IdYRangeSource, PlotDialog::OnUpdateYRangeSource)
    EVT_UPDATE_UI_RANGE(IdXMin, IdXMinorTicks, PlotDialog::OnUpdateXManual)
    EVT_UPDATE_UI_RANGE(IdYMin, IdYMinorTicks, PlotDialog::OnUpdateYManual)
wxEND_EVENT_TABLE()

PlotDialog::PlotDialog(wxWindow* parent, wxWindowID id, const wxString& title, PageManager* pageManager)
    : wxDialog(parent, id, title, wxDefaultPosition, wxSize(452, 416), wxDEFAULT_DIALOG_STYLE, "dialog"),
      pages(pageManager)
{
    // The list owns its PlotData copies and deletes them when they are removed, when the list is
    // cleared and when the dialog goes.
    dataSets.DeleteContents(true);
    // Validation and transfer reach the controls on the notebook pages.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    // Filled in below with one entry per plot page, each carrying its PlotWindow pointer as client
    // data.
    plotChoice = MakeChoice(this, IdPlotChoice, 96, {});
    top->Add(plotChoice, 0, wxALL, 5);
    top->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND);

    book = new wxNotebook(this, IdPlotNotebook, wxDefaultPosition, wxDefaultSize, wxNB_FIXEDWIDTH);
    wxPanel* curves = new wxPanel(book, IdCurvesPage);
    wxPanel* scale = new wxPanel(book, IdScalePage);
    BuildCurvesPage(curves);
    BuildScalePage(scale);
    book->AddPage(curves, _("Curves"), true);
    book->AddPage(scale, _("Scale"), false);
    top->Add(book, 1, wxEXPAND);

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    // OK has its own handler in the table. Cancel has none, so the dialog's default handling ends
    // the dialog without applying anything.
    okButton = new wxButton(this, wxID_OK);
    applyButton = new wxButton(this, wxID_APPLY, _("Apply"));
    cancelButton = new wxButton(this, wxID_CANCEL, _("Cancel"));
    helpButton = new wxButton(this, wxID_HELP, _("Help"));
    for (wxButton* b : {okButton, applyButton, cancelButton, helpButton})
        buttons->AddButton(b);
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);

    SetSizer(top);

    // The plot to edit: the shown page when it is a plot, else the last plot.
    const int shown = pages->GetSelection();
    // The first three pages are the fixed ones, and GetSelection gives -1 when no page is shown.
    wxWindow* target = shown > 2 && pages->GetPageType(shown) == PagePlot
                           ? pages->GetPage(size_t(shown))
                           : pages->lastPlotPage;
    plotSelection = -1;
    // Every page after the fixed three that is both a PlotWindow and typed PagePlot gets an entry.
    // When no page matches the target, neither plot nor plotSelection is set here.
    for (size_t i = 3; i < pages->GetPageCount(); ++i) {
        PlotWindow* page = dynamic_cast<PlotWindow*>(pages->GetPage(i));
        if (!page || pages->GetPageType(int(i)) != PagePlot)
            continue;
        const int entry = plotChoice->Append(pages->GetPageText(i), page);
        if (page == target) {
            plotSelection = entry;
            plot = page;
        }
    }
    // An index of -1 leaves no entry selected.
    plotChoice->SetSelection(plotSelection);
    // LoadFromPlot fits the dialog through FillChoices; without a plot the dialog is fitted
    // directly.
    if (plot)
        LoadFromPlot(plot);
    else
        FitToContents();
    // Centring comes after sizing, so the position is worked out from the final size.
    modified = false;
    Centre();
}

// The dialog grows to fit its contents and is never smaller than 452x416.
void PlotDialog::FitToContents()
{
    // The sizes given to the controls are the least they need; the
    // toolkit's larger widgets and longer entries make the dialog larger,
    // never smaller.
    wxSize size = GetSize();
    // For example, if the sizer needs 470x400, SetSizeHints makes the window 470x400 and also sets
    // that as its minimum. Raising the saved size to that gives 470x416.
    size.IncTo(wxSize(452, 416));
    GetSizer()->SetSizeHints(this);
    size.IncTo(GetSize());
    SetSize(size);
    Layout();
}

PlotDialog::~PlotDialog()
{
    // The copies go with the list; the grid, which goes later, keeps no
    // pointer to them.
    if (table)
        table->SetData(nullptr);
}

// Builds the left column (the data source with Add and Remove, above the curves grid) and the
// right column (abscissa, line mode, grid lines and colours).
void PlotDialog::BuildCurvesPage(wxPanel* page)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);

    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    left->SetMinSize(285, -1);
    wxStaticBoxSizer* source = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Data source"));
    wxWindow* box = source->GetStaticBox();
    // Controls placed in a wxStaticBoxSizer are made children of its static box.
    sourceChoice = MakeChoice(box, IdDataSource, 96, {});
    source->Add(sourceChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    source->Add(new wxButton(box, IdAddData, _("Add")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    source->Add(new wxButton(box, IdRemoveData, _("Remove")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    left->Add(source, 0, wxEXPAND | wxALL, 3);

    grid = new wxGrid(page, IdCurvesGrid, wxDefaultPosition, wxSize(-1, 227), wxVSCROLL | wxSUNKEN_BORDER);
    table = new CurvesTable;
    // The grid takes ownership of the table and deletes it, so `table` is valid only while the
    // grid exists.
    grid->SetTable(table, true, wxGrid::wxGridSelectCells);
    grid->EnableEditing(true);
    grid->EnableGridLines(true);
    grid->DisableDragGridSize();
    grid->DisableDragColMove();
    grid->DisableDragColSize();
    grid->DisableDragRowSize();
    grid->SetMargins(0, 0);
    // Columns at least as wide as their labels ("Width" is the wider of
    // "Width" and "Size").
    const int widths[CurvesTable::Cols] = {96, 19, 40, 40, 40};
    const wxFont labelFont = grid->GetLabelFont();
    for (int c = 0; c < CurvesTable::Cols; ++c) {
        int label = 0;
        grid->GetTextExtent(table->GetColLabelValue(c), &label, nullptr, nullptr, nullptr, &labelFont);
        // Adds 8 pixels of padding to the label. For example, a label 34 pixels wide in a column
        // given 40 gets 42.
        grid->SetColSize(c, std::max(widths[c], label == 0 ? 0 : label + 8));
    }
    // The label row is at least 18 pixels high, or the character height plus 4 when that is
    // larger.
    grid->SetColLabelSize(std::max(18, grid->GetCharHeight() + 4));
    grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    grid->SetRowLabelSize(24);
    grid->SetRowLabelAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    left->Add(grid, 1, wxEXPAND | wxALL, 3);
    row->Add(left, 0, wxEXPAND);

    row->Add(new wxStaticLine(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
             wxEXPAND | wxTOP | wxBOTTOM, 5);

    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* abscissa = new wxStaticBoxSizer(wxVERTICAL, page, _("Axis of abscissas"));
    // Bound to abscissaSelection, which is a position in this choice; StoreChoices turns that
    // position into format.abscissa.
    abscissaChoice = MakeChoice(abscissa->GetStaticBox(), IdAbscissa, 96, {},
                                wxGenericValidator(&abscissaSelection));
    abscissa->Add(abscissaChoice, 0, wxALL, 3);
    right->Add(abscissa, 0, wxEXPAND | wxALL, 3);

    wxStaticBoxSizer* mode = new wxStaticBoxSizer(wxVERTICAL, page, _("Line drawing mode"));
    // The validator stores the entry's position, so the order Straight, Interpolation, Spline
    // gives the lineMode values 0, 1 and 2.
    mode->Add(MakeChoice(mode->GetStaticBox(), IdLineMode, 96,
                         {wxTRANSLATE("Straight"), wxTRANSLATE("Interpolation"), wxTRANSLATE("Spline")},
                         wxGenericValidator(&format.lineMode)),
              0, wxALL, 3);
    right->Add(mode, 0, wxEXPAND | wxALL, 3);

    wxStaticBoxSizer* region = new wxStaticBoxSizer(wxVERTICAL, page, _("Plot region format"));
    wxWindow* regionBox = region->GetStaticBox();
    wxStaticBoxSizer* lines = new wxStaticBoxSizer(wxVERTICAL, regionBox, _("Grid lines"));
    // The same holds here: None, Main and All are stored as gridLines 0, 1 and 2.
    lines->Add(MakeChoice(lines->GetStaticBox(), IdGridLines, 96,
                          {wxTRANSLATE("None"), wxTRANSLATE("Main"), wxTRANSLATE("All")},
                          wxGenericValidator(&format.gridLines)),
               0, wxALL, 3);
    region->Add(lines, 0, wxEXPAND | wxALL, 3);
    wxFlexGridSizer* colours = new wxFlexGridSizer(2, 3, 3);
    // Both pickers start black and take the plot's colours in LoadFromPlot. They have no
    // validator, and their change events write the format directly.
    gridPicker = new wxColourPickerCtrl(regionBox, IdGridColour, *wxBLACK);
    backgroundPicker = new wxColourPickerCtrl(regionBox, IdBackground, *wxBLACK);
    colours->Add(new wxStaticText(regionBox, wxID_ANY, _("Grid color")), 0, wxALIGN_CENTER_VERTICAL);
    colours->Add(gridPicker);
    colours->Add(new wxStaticText(regionBox, wxID_ANY, _("Background")), 0, wxALIGN_CENTER_VERTICAL);
    colours->Add(backgroundPicker);
    region->Add(colours, 0, wxALL, 3);
    right->Add(region, 0, wxEXPAND | wxALL, 3);
    row->Add(right, 1, wxEXPAND);

    page->SetSizer(row);
}

// Builds the Scale group of one axis, with `x` choosing between the abscissa and ordinate ids and
// format fields.
wxStaticBoxSizer* PlotDialog::BuildAxisGroup(wxWindow* parent, const wxString& title, bool x)
{
    wxStaticBoxSizer* axis = new wxStaticBoxSizer(wxHORIZONTAL, parent, title);
    wxWindow* axisBox = axis->GetStaticBox();

    wxStaticBoxSizer* scaling = new wxStaticBoxSizer(wxVERTICAL, axisBox, _("Scaling"));
    wxWindow* box = scaling->GetStaticBox();
    // Two columns: the scaling and variable choices form the first row, and the log and
    // range-source choices the second.
    wxFlexGridSizer* choices = new wxFlexGridSizer(2, 3, 3);
    // Auto is entry 0 and Manual entry 1, which the update-UI handlers test in order to enable the
    // range choices or the manual fields.
    wxChoice* manual = MakeChoice(box, x ? IdXScaling : IdYScaling, 64, {wxTRANSLATE("Auto"), wxTRANSLATE("Manual")},
                                  wxGenericValidator(x ? &format.xManual : &format.yManual));
    // On the x side the variable choice is only a display of the abscissa chosen on the Curves
    // page, bound to abscissaItem. On the y side it is the real ordinate choice, bound to
    // ordinateSelection.
    wxChoice* variable = x ? MakeChoice(box, IdAbscissaDisplay, 96, {}, wxGenericValidator(&format.abscissaItem))
                           : MakeChoice(box, IdOrdinate, 96, {}, wxGenericValidator(&ordinateSelection));
    wxChoice* log = MakeChoice(box, x ? IdXLog : IdYLog, 64, {wxTRANSLATE("Linear"), wxTRANSLATE("Log")},
                               wxGenericValidator(x ? &format.xLog : &format.yLog));
    wxChoice* source = MakeChoice(box, x ? IdXRangeSource : IdYRangeSource, 96, {},
                                  wxGenericValidator(x ? &xSourceSelection : &ySourceSelection));
    for (wxWindow* w : {static_cast<wxWindow*>(manual), static_cast<wxWindow*>(variable),
                        static_cast<wxWindow*>(log), static_cast<wxWindow*>(source)})
        choices->Add(w);
    scaling->Add(choices, 0, wxALL, 3);
    axis->Add(scaling, 0, wxALL, 3);
    if (x) {
        xScalingChoice = manual;
        abscissaDisplay = variable;
        // No update-UI handler covers IdAbscissaDisplay, so the display stays disabled.
        abscissaDisplay->Disable();
        xSourceChoice = source;
    } else {
        yScalingChoice = manual;
        ordinateChoice = variable;
        ySourceChoice = source;
    }

    wxStaticBoxSizer* parameters = new wxStaticBoxSizer(wxVERTICAL, axisBox, _("Parameters"));
    box = parameters->GetStaticBox();
    // Four columns (label, field, label, field) give the rows Min and Label step, then Max and
    // Minor ticks.
    wxFlexGridSizer* fields = new wxFlexGridSizer(4, 3, 3);
    auto label = [&](const wxString& text) {
        fields->Add(new wxStaticText(box, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(x ? wxString("Xmin") : wxString("Ymin"));
    fields->Add(MakeRealField(box, x ? IdXMin : IdYMin, 60, x ? &format.xMin : &format.yMin));
    label(_("Label step"));
    fields->Add(MakeRealField(box, x ? IdXLabelStep : IdYLabelStep, 52, x ? &format.xLabelStep : &format.yLabelStep));
    label(x ? wxString("Xmax") : wxString("Ymax"));
    fields->Add(MakeRealField(box, x ? IdXMax : IdYMax, 60, x ? &format.xMax : &format.yMax));
    label(_("Minor ticks"));
    fields->Add(MakeMinorTicks(box, x ? IdXMinorTicks : IdYMinorTicks, x ? &format.xMinorTicks : &format.yMinorTicks));
    parameters->Add(fields, 0, wxALL, 3);
    axis->Add(parameters, 1, wxALL, 3);
    return axis;
}

void PlotDialog::BuildScalePage(wxPanel* page)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(BuildAxisGroup(page, _("Axis of abscissas"), true), 0, wxEXPAND | wxALL, 3);
    column->Add(BuildAxisGroup(page, _("Axis of ordinates"), false), 0, wxEXPAND | wxALL, 3);
    page->SetSizer(column);
}

// ---------------------------------------------------------------- loading

void PlotDialog::LoadFromPlot(PlotWindow* p)
{
    // The table lets go of the copies before they are replaced.
    ShowDataSet(nullptr);
    p->GetFullFormat(format);
    p->CopyPlotDataList(dataSets);
    // The copies are fresh, so any grid edit that ShowDataSet folded into `modified` is dropped.
    modified = false;
    FillChoices();
    gridPicker->SetColour(format.gridColour);
    backgroundPicker->SetColour(format.background);
}

// The order matters. Each choice is filled before its selection is looked up, and each
// range-source choice is filled from the variable chosen just before it.
void PlotDialog::FillChoices()
{
    if (!dataSets.IsEmpty()) {
        FillAbscissaChoice();
        abscissaSelection = SelectVariable(abscissaChoice, format.abscissa);
        FillRangeSourceChoice(xSourceChoice, abscissaChoice, abscissaSelection);
        xSourceSelection = SelectSource(xSourceChoice, format.xRangeSet);
        // The ordinate names follow the y range set. A yRangeSet of -1 gives k = 0, so every
        // visible name is listed; a yRangeSet of 2 gives k = 3, so the names of data set 2 are
        // listed.
        FillOrdinateChoice(ordinateChoice, format.yRangeSet + 1);
        ordinateSelection = SelectVariable(ordinateChoice, format.yColumn);
        FillRangeSourceChoice(ySourceChoice, ordinateChoice, ordinateSelection);
        ySourceSelection = SelectSource(ySourceChoice, format.yRangeSet);
        abscissaDisplay->Clear();
        if (IsEntry(abscissaChoice, abscissaSelection))
            abscissaDisplay->Append(abscissaChoice->GetString(unsigned(abscissaSelection)));
    } else {
        // A plot without data: nothing to choose from.
        for (wxChoice* c : {abscissaChoice, xSourceChoice, ordinateChoice, ySourceChoice, abscissaDisplay})
            c->Clear();
        abscissaSelection = xSourceSelection = ordinateSelection = ySourceSelection = -1;
    }
    // Index 0 when the display holds the one abscissa name, and -1 when it is empty.
    format.abscissaItem = abscissaDisplay->IsEmpty() ? -1 : 0;
    FillSourceChoice();
    // The grid starts on the first data set, which is also the one selected in sourceChoice.
    ShowDataSet(sourceChoice->IsEmpty() ? nullptr : static_cast<PlotData*>(sourceChoice->GetClientData(0)));
    FitToContents();
}

// Switches the grid to another data set copy, or to none when given null.
void PlotDialog::ShowDataSet(PlotData* data)
{
    // An edit still open in the grid belongs to the data set shown so far.
    if (grid->IsCellEditControlEnabled())
        grid->DisableCellEditControl();
    // The grid table's own flag is kept in `modified` before the table moves on, so later checks
    // still see the edit.
    if (table->modified)
        modified = true;
    table->SetData(data);
    grid->ForceRefresh();
}

void PlotDialog::FillSourceChoice()
{
    sourceChoice->Clear();
    // Each entry carries the dialog's copy and keeps the order of dataSets.
    for (PlotData* d : dataSets)
        sourceChoice->Append(DataSetLabel(*d), d);
    if (!sourceChoice->IsEmpty())
        sourceChoice->SetSelection(0);
}

// Entry 0 is "Time", followed by every visible curve name of the plot, in order.
void PlotDialog::FillAbscissaChoice()
{
    abscissaChoice->Clear();
    if (!plot)
        return;
    abscissaChoice->Append(_("Time"));
    for (int n = 0; n < plot->curveList.GetVisibleCount(); ++n)
        abscissaChoice->Append(plot->curveList.GetVisibleName(n));
}

// With k = 0, or without several data sets, the plot's visible names are listed. Otherwise the
// curves of the plot's data set k - 1 are listed. The name chosen before is selected again, or
// else "All reagents".
void PlotDialog::FillOrdinateChoice(wxChoice* choice, int k)
{
    const wxString previous = SelectedText(choice);
    choice->Clear();
    if (!plot)
        return;
    choice->Append(_("All reagents"));
    const PlotData* d = format.several && k != 0 ? plot->GetPlotData(k - 1) : nullptr;
    if (d) {
        for (int i = 0; i < d->GetCurveCount(); ++i)
            choice->Append(d->curves.GetName(i));
    } else {
        for (int n = 0; n < plot->curveList.GetVisibleCount(); ++n)
            choice->Append(plot->curveList.GetVisibleName(n));
    }
    SelectByText(choice, previous);
}

// Lists the data sets whose curves include the chosen variable, or every data set for entry 0 or
// no entry.
void PlotDialog::FillRangeSourceChoice(wxChoice* choice, wxChoice* variables, int entry)
{
    const wxString previous = SelectedText(choice);
    choice->Clear();
    if (!plot)
        return;
    if (!dataSets.IsEmpty()) {
        if (format.several)
            choice->Append(_("All solutions"));
        // Entry 0 ("Time", "All reagents") or none: every data set.
        const bool every = entry <= 0 || !IsEntry(variables, entry);
        const wxString name = every ? wxString() : variables->GetString(unsigned(entry));
        for (PlotData* d : dataSets)
            if (every || d->curves.IndexOf(name) >= 0)
                choice->Append(DataSetLabel(*d), d);
        // With several data sets, a list left with "All solutions" and a single set drops the
        // redundant first entry. For example, three sets of which only one has "H2" leave just
        // that set.
        if (format.several && choice->GetCount() == 2)
            choice->Delete(0);
    }
    SelectByText(choice, previous);
}

// A variable of -1 selects entry 0 ("Time" or "All reagents"). Any other variable is found by its
// visible name, and the result is -1 when that name is not listed.
int PlotDialog::SelectVariable(wxChoice* choice, int variable) const
{
    if (choice->IsEmpty())
        return -1;
    if (variable == -1)
        return 0;
    const wxString name = plot ? plot->curveList.GetVisibleName(variable) : wxString();
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        if (choice->GetString(i) == name)
            return int(i);
    return -1;
}

// A data set of -1 selects entry 0. Any other index is matched by the label of that copy, and the
// result is -1 when the index is out of range or the label is not listed.
int PlotDialog::SelectSource(wxChoice* choice, int dataSet) const
{
    if (choice->IsEmpty())
        return -1;
    if (dataSet == -1)
        return 0;
    if (dataSet < 0 || size_t(dataSet) >= dataSets.GetCount())
        return -1;
    const wxString label = DataSetLabel(*dataSets.Item(size_t(dataSet))->GetData());
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        if (choice->GetString(i) == label)
            return int(i);
    return -1;
}

// Turns a chosen entry back into a visible-curve index by its text. "Time" and "All reagents" give
// -1.
int PlotDialog::VariableFromChoice(wxChoice* choice, int entry) const
{
    // No entry chosen stands for no particular variable.
    if (!IsEntry(choice, entry) || !plot)
        return -1;
    const wxString text = choice->GetString(unsigned(entry));
    if (text == _("Time") || text == _("All reagents"))
        return -1;
    return plot->curveList.FindVisible(text);
}

// Gives the position in dataSets of the data set whose label matches the entry. When two data sets
// share a label, the first one is taken.
int PlotDialog::SourceFromChoice(wxChoice* choice, int entry) const
{
    if (!IsEntry(choice, entry))
        return -1;
    const wxString text = choice->GetString(unsigned(entry));
    if (text == _("All solutions"))
        return -1;
    int index = 0;
    for (const PlotData* d : dataSets) {
        if (DataSetLabel(*d) == text)
            // The only data set stands for all of them, so that a solution
            // added later (overlapping plots) still sets the automatic range.
            return dataSets.size() == 1 ? -1 : index;
        ++index;
    }
    return -1;
}

// Must run after TransferDataFromWindow, since it reads the four selection ints that the
// validators set.
void PlotDialog::StoreChoices()
{
    format.abscissa = VariableFromChoice(abscissaChoice, abscissaSelection);
    format.xRangeSet = SourceFromChoice(xSourceChoice, xSourceSelection);
    format.yColumn = VariableFromChoice(ordinateChoice, ordinateSelection);
    format.yRangeSet = SourceFromChoice(ySourceChoice, ySourceSelection);
}

// ---------------------------------------------------------------- applying

bool PlotDialog::FixLogBounds(int log, double& lo, double& hi, int column, int rangeSet) const
{
    if (log != 1 || (lo > 0 && hi > 0))
        return true;
    double least = DBL_MAX;
    const Range r = plot->ComputeRange(column, rangeSet, &least);
    // Only a positive value of the data can stand in for a bound.
    if (!(least < DBL_MAX))
        return false;
    if (lo <= 0)
        lo = least;
    if (hi <= 0)
        hi = r.maximum;
    // The upper bound can still be zero or less when the data's maximum is, and the check then
    // fails.
    return lo > 0 && hi > 0;
}

// Works on a copy, so a failed check leaves `format` untouched. An abscissa of -1 is passed as
// column -2.
bool PlotDialog::CheckLogScale()
{
    PlotFormat f = format;
    const bool ok = FixLogBounds(f.xLog, f.xMin, f.xMax, f.abscissa == -1 ? -2 : f.abscissa, f.xRangeSet) &&
                    FixLogBounds(f.yLog, f.yMin, f.yMax, f.yColumn, f.yRangeSet);
    if (!ok) {
        ShowMessage(_("You cannot use negative or zero values\nin logarithmical coordinates"), _("Error"),
                    wxOK | wxICON_ERROR);
        return false;
    }
    format = f;
    return true;
}

// The format is written first, then the curve attributes from the copies. After that the plot is
// redrawn and its legend updated.
void PlotDialog::ApplyToPlot(PlotWindow* p)
{
    p->SetFormat(format);
    p->SetCurveAttrs(dataSets);
    modified = false;
    p->Refresh(true);
    UpdateLegend(p);
}

// Closing the cell editor first moves a pending grid edit into the table. Because of the recursive
// validation style set in the constructor, Validate and the transfer reach both notebook pages; a
// refused validator stops with false.
bool PlotDialog::TakeControls()
{
    if (grid->IsCellEditControlEnabled())
        grid->DisableCellEditControl();
    return Validate() && TransferDataFromWindow();
}

void PlotDialog::EndWith(int code)
{
    SetReturnCode(code);
    EndDialog(code);
}

// Without a plot, the dialog closes once the controls are valid and nothing is applied.
void PlotDialog::OnOK(wxCommandEvent&)
{
    if (!TakeControls())
        return;
    if (plot) {
        if (!CheckLogScale())
            return;
        StoreChoices();
        ApplyToPlot(plot);
    }
    EndWith(wxID_OK);
}

// Unlike OK, Apply keeps the dialog open and shows in the fields the values the plot settled on.
void PlotDialog::OnApply(wxCommandEvent&)
{
    if (!TakeControls() || !plot || !CheckLogScale())
        return;
    StoreChoices();
    ApplyToPlot(plot);
    // The paint settles automatic ranges and ticks; the fields show them.
    plot->Update();
    plot->GetFormat(format);
    TransferDataToWindow();
}

// Changing the plot asks whether to save when the dialog was modified, when the grid table was
// modified, or when the format differs from the plot's. Cancel, or a failed check, puts the old
// entry back. Yes applies before switching, and No drops the changes.
void PlotDialog::OnPlotChoice(wxCommandEvent& event)
{
    const int entry = event.GetSelection();
    PlotWindow* chosen =
        IsEntry(plotChoice, entry) ? static_cast<PlotWindow*>(plotChoice->GetClientData(unsigned(entry))) : nullptr;
    if (!chosen || chosen == plot)
        return;
    if (!TakeControls()) {
        ShowMessage(_("Invalid data!"), _("Error"), wxOK | wxICON_ERROR);
        plotChoice->SetSelection(plotSelection);
        return;
    }
    StoreChoices();
    if (plot && (modified || table->modified || !plot->IsSameFormat(format))) {
        const int answer =
            ShowMessage(_("Save changes in the current plot?"), _("Confirm"), wxYES_NO | wxCANCEL | wxICON_QUESTION);
        if (answer == wxCANCEL) {
            plotChoice->SetSelection(plotSelection);
            return;
        }
        if (answer == wxYES) {
            if (!CheckLogScale()) {
                plotChoice->SetSelection(plotSelection);
                return;
            }
            ApplyToPlot(plot);
        }
    }
    plotSelection = entry;
    plot = chosen;
    // Shows the chosen plot's page as well. SetSelection of the page manager runs the page-change
    // events.
    const int page = pages->FindPageById(plot->GetId());
    if (page >= 0)
        pages->SetSelection(size_t(page));
    LoadFromPlot(plot);
    modified = false;
    TransferDataToWindow();
}

void PlotDialog::OnDataSource(wxCommandEvent& event)
{
    const int entry = event.GetSelection();
    ShowDataSet(IsEntry(sourceChoice, entry) ? static_cast<PlotData*>(sourceChoice->GetClientData(unsigned(entry)))
                                             : nullptr);
}

// Adds data to the plot itself, then mirrors it with a new copy. Update lets the plot settle its
// format before the format is read back.
void PlotDialog::OnAdd(wxCommandEvent&)
{
    if (!plot)
        return;
    PlotData* added = plot->AddChosenData(this);
    if (!added)
        return;
    plot->Update();
    dataSets.Append(new PlotData(*added, false));
    plot->GetFormat(format);
    // FillChoices also moves the grid back to the first data set.
    FillChoices();
    TransferDataToWindow();
}

// Removes from the plot the data set that matches the chosen copy by its solution flag and, for a
// solution, its serial.
void PlotDialog::OnRemove(wxCommandEvent&)
{
    const int entry = sourceChoice->GetSelection();
    if (!plot || !IsEntry(sourceChoice, entry))
        return;
    PlotData* copy = static_cast<PlotData*>(sourceChoice->GetClientData(unsigned(entry)));
    if (!copy)
        return;
    PlotData* own = plot->FindPlotData(copy->isSolution, copy->isSolution ? copy->solution->serial : 0);
    if (!own)
        return;
    plot->RemovePlotData(own);
    plot->Update();
    // The table lets go of the copy before DeleteObject deletes it through the owning list.
    if (table->GetData() == copy)
        ShowDataSet(nullptr);
    dataSets.DeleteObject(copy);
    plot->GetFormat(format);
    FillChoices();
    TransferDataToWindow();
}

// Only a double-click on the colour cell of a curve row opens the colour dialog. Any other cell is
// skipped so the grid handles it as usual.
void PlotDialog::OnCurvesGridDClick(wxGridEvent& event)
{
    const int row = event.GetRow();
    if (event.GetCol() != CurvesTable::ColColour || !table->IsCurveRow(row)) {
        event.Skip();
        return;
    }
    PlotData* data = table->GetData();
    const wxColour old = data->GetColour(row);
    const wxColour chosen = wxGetColourFromUser(this, old, wxString());
    // A cancelled colour dialog gives an invalid colour, which changes nothing.
    if (!chosen.IsOk() || chosen == old)
        return;
    data->SetColour(chosen, row);
    grid->ForceRefresh();
    modified = true;
}

// Copies the chosen name into the display on the Scale page and refills the x range sources for
// the new variable.
void PlotDialog::OnAbscissaChoice(wxCommandEvent& event)
{
    const int entry = event.GetSelection();
    if (!IsEntry(abscissaChoice, entry))
        return;
    const wxString text = abscissaChoice->GetString(unsigned(entry));
    if (IsEntry(abscissaDisplay, format.abscissaItem)) {
        abscissaDisplay->SetString(unsigned(format.abscissaItem), text);
    } else {
        abscissaDisplay->Clear();
        abscissaDisplay->Append(text);
        format.abscissaItem = 0;
    }
    abscissaDisplay->SetSelection(format.abscissaItem);
    FillRangeSourceChoice(xSourceChoice, abscissaChoice, entry);
}

void PlotDialog::OnOrdinateChoice(wxCommandEvent& event)
{
    FillRangeSourceChoice(ySourceChoice, ordinateChoice, event.GetSelection());
}

// Picking a y range source narrows the ordinate names to those of the chosen data set.
void PlotDialog::OnOrdinateSource(wxCommandEvent& event)
{
    // "All solutions" (-1) lists every visible name, a data set its own.
    FillOrdinateChoice(ordinateChoice, SourceFromChoice(ySourceChoice, event.GetSelection()) + 1);
}

// The pickers write the format at once, and only a real change marks the dialog modified.
void PlotDialog::OnGridColour(wxColourPickerEvent& event)
{
    if (event.GetColour() != format.gridColour) {
        format.gridColour = event.GetColour();
        modified = true;
    }
}

void PlotDialog::OnBackgroundColour(wxColourPickerEvent& event)
{
    if (event.GetColour() != format.background) {
        format.background = event.GetColour();
        modified = true;
    }
}

// ---------------------------------------------------------------- update UI

void PlotDialog::OnUpdateCurvesGrid(wxUpdateUIEvent& event)
{
    // The grid is usable only while a data set is shown.
    event.Enable(table->GetData() != nullptr);
}

void PlotDialog::OnUpdateDataSource(wxUpdateUIEvent& event)
{
    // With a single data set, that set is always the one shown, so the choice is enabled only when
    // there are more.
    event.Enable(sourceChoice->GetCount() > 1);
}

void PlotDialog::OnUpdateAdd(wxUpdateUIEvent& event)
{
    event.Enable(plot && plot->CanAddData());
}

void PlotDialog::OnUpdateRemove(wxUpdateUIEvent& event)
{
    event.Enable(!sourceChoice->IsEmpty());
}

void PlotDialog::OnUpdateAbscissa(wxUpdateUIEvent& event)
{
    // Enabled only when there is a curve to choose besides "Time".
    event.Enable(abscissaChoice->GetCount() > 1);
}

void PlotDialog::OnUpdateXRangeSource(wxUpdateUIEvent& event)
{
    // The range source matters only for automatic scaling, which is entry 0 of the scaling choice.
    event.Enable(xSourceChoice->GetCount() > 1 && xScalingChoice->GetSelection() == 0);
}

void PlotDialog::OnUpdateOrdinate(wxUpdateUIEvent& event)
{
    event.Enable(ordinateChoice->GetCount() > 1 && yScalingChoice->GetSelection() == 0);
}

void PlotDialog::OnUpdateYRangeSource(wxUpdateUIEvent& event)
{
    event.Enable(ySourceChoice->GetCount() > 1 && yScalingChoice->GetSelection() == 0);
}

void PlotDialog::OnUpdateXManual(wxUpdateUIEvent& event)
{
    // The min, max, label step and minor-tick fields are enabled only for manual scaling, which is
    // entry 1.
    event.Enable(xScalingChoice->GetSelection() == 1);
}

void PlotDialog::OnUpdateYManual(wxUpdateUIEvent& event)
{
    event.Enable(yScalingChoice->GetSelection() == 1);
}
