/*
 * Keeps a plot's data sets, its shared curve list and its axis ordinals in step, and answers mouse
 * clicks and menu commands. The curve list holds every curve name of every data set. Names that no
 * data set has are hidden, not removed. abscissa and yColumn count visible names, so each change
 * that can hide or reveal names first saves the names they point at and then calls RemapOrdinals.
 * A left click runs HitTest and shows a tip. A right click shows the popup menu, whose Add and
 * Remove commands lead to AddChosenData and RemovePlotData.
 */
#include "plot/plotwindow.h"

#include <cmath>

#include <wx/choicdlg.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/tipwin.h>

#include "app/vamorapp.h"
#include "model/cnumber.h"
#include "model/expdata.h"
#include "model/notify.h"
#include "model/solution.h"
#include "plot/legend.h"

namespace {

// Shared by all plot windows; each constructor takes the next number.
int plotCounter = 0;

// The single-choice dialog of the Add and Remove solution commands.
int ChooseData(wxWindow* parent, const wxArrayString& texts)
{
    // Returns the chosen index, or -1 when the dialog is cancelled; the dialog is centred over
    // parent at 200 by 150 pixels.
    return wxGetSingleChoiceIndex(wxString(), _("Data selection"), texts, parent, wxDefaultCoord,
                                  wxDefaultCoord, true, 200, 150);
}

}  // namespace

void ResetPlotCounter()
{
    plotCounter = 0;
}

// ---------------------------------------------------------------- points

bool RealPoint::IsEqual(const RealPoint& p) const
{
    // The double machine epsilon, used as a relative bound on the sum of magnitudes. 1.0 and 1.0 +
    // 2.2e-16 count as equal; 0 and 1e-300 do not, since their bound is only about 2.2e-316.
    const double eps = 2.220446049250313e-16;
    return std::fabs(x - p.x) <= eps * (std::fabs(x) + std::fabs(p.x)) &&
           std::fabs(y - p.y) <= eps * (std::fabs(y) + std::fabs(p.y));
}

double RealPoint::Distance(const RealPoint& p) const
{
    return std::sqrt(Sqr(p.x - x) + Sqr(p.y - y));
}

RealRect::RealRect(const Range& xRange, const Range& yRange)
    : x(xRange.minimum),
      y(yRange.minimum),
      width(xRange.maximum - xRange.minimum),
      height(yRange.maximum - yRange.minimum)
{
}

// The points are not reordered: b left of or below a gives a negative width or height.
RealRect::RealRect(const RealPoint& a, const RealPoint& b) : x(a.x), y(a.y), width(b.x - a.x), height(b.y - a.y) {}

// ---------------------------------------------------------------- window

wxBEGIN_EVENT_TABLE(PlotWindow, wxWindow)
    EVT_SIZE(PlotWindow::OnSize)
    EVT_PAINT(PlotWindow::OnPaint)
    EVT_ERASE_BACKGROUND(PlotWindow::OnEraseBackground)
    EVT_LEFT_DOWN(PlotWindow::OnLeftDown)
    EVT_RIGHT_DOWN(PlotWindow::OnRightDown)
    EVT_MENU(PlotMenuAddSolution, PlotWindow::OnAddSolution)
    EVT_MENU(PlotMenuRemoveSolution, PlotWindow::OnRemoveSolution)
wxEND_EVENT_TABLE()

PlotWindow::PlotWindow(wxWindow* parent, wxWindowID id, PlotData* first, const wxPoint& pos,
                       const wxSize& size)
    : wxWindow(parent, id, pos, size, 0, "panel"),
      plotNumber(++plotCounter),
      xScale(0),
      yScale(AxisVertical),
      xShown(0),
      yShown(AxisVertical),
      background(247, 247, 247, 255),
      axisColour(0, 0, 0, 255),
      gridColour(212, 212, 255, 255),
      curveList(50)
{
    xWindow.logFloor = 1e-6;
    yWindow.logFloor = 1e-18;
    // The list deletes each PlotData when its node is deleted or the list is cleared; this is how
    // the window owns its data sets.
    dataSets.DeleteContents(true);
    // The first data set gives the curve list its names and their order, then takes its colours
    // from it.
    if (first) {
        curveList.Assign(first->curves);
        AssignCurveColours(first);
        dataSets.Append(first);
    }
}

PlotWindow::~PlotWindow()
{
    if (!dataSets.IsEmpty())
        dataSets.Clear();
    curveList.Clear();
}

// Each curve takes the colour of the visible curve-list entry with the same name, adding an entry
// when none is visible. Same-named curves in different data sets therefore share a colour.
void PlotWindow::AssignCurveColours(PlotData* data)
{
    for (int i = 0; i < data->GetCurveCount(); ++i) {
        const wxString name = data->curves.GetName(i);
        int v = curveList.FindVisible(name);
        if (v < 0)
            v = curveList.AddCurve(name);
        data->SetColour(curveList.GetVisibleColour(v), i);
    }
}

void PlotWindow::RemapOrdinals(const wxString& abscissaName, const wxString& yColumnName)
{
    // Only ordinals at or above 0 follow their names; -1 stays. For example, abscissa 2 on name
    // "B" becomes 3 when a hidden name before "B" turns visible.
    if (abscissa >= 0)
        abscissa = curveList.FindVisible(abscissaName);
    if (yColumn >= 0)
        yColumn = curveList.FindVisible(yColumnName);
}

void PlotWindow::AddPlotData(PlotData* data)
{
    if (!data)
        return;
    // A rejected data set is not appended, so the window does not take it over. AddChosenData
    // detects this by comparing with the last data set.
    if (IndexOfPlotData(data) >= 0) {
        ShowMessage(_("This solution is already present on the plot"));
        return;
    }
    // A hidden name that becomes visible again moves the ordinals after it.
    const wxString abscissaName = curveList.GetVisibleName(abscissa);
    const wxString yColumnName = curveList.GetVisibleName(yColumn);
    // An empty curve list, as left once every data set is gone, takes the new data set's names in
    // its order.
    if (curveList.GetCount() == 0)
        curveList.Assign(data->curves);
    AssignCurveColours(data);
    RemapOrdinals(abscissaName, yColumnName);
    dataSets.Append(data);
    Refresh(true);
    // An open legend lists the data sets: it needs the room and the paint.
    UpdateLegend(this);
}

void PlotWindow::RemovePlotData(PlotData* data)
{
    const int index = IndexOfPlotData(data);
    if (index < 0) {
        ShowMessage(_("Cannot remove: this solution is not present on the plot"));
        return;
    }
    const wxString abscissaName = curveList.GetVisibleName(abscissa);
    const wxString yColumnName = curveList.GetVisibleName(yColumn);
    // The list deletes the PlotData here, so data must not be used after this line.
    dataSets.DeleteNode(dataSets.Item(size_t(index)));
    // Range data sets after the removed one move up; the removed one's
    // range comes from all data sets again.
    for (int* set : {&xRangeSet, &yRangeSet}) {
        // For example, removing index 1 turns a range set of 3 into 2, and a range set of 1 into
        // -1.
        if (*set == index)
            *set = -1;
        else if (*set > index)
            --*set;
    }
    // Names that only the removed data set had become hidden.
    UpdateCurveList();
    RemapOrdinals(abscissaName, yColumnName);
    Refresh(true);
    UpdateLegend(this);
}

void PlotWindow::UpdateCurveList()
{
    if (dataSets.IsEmpty()) {
        curveList.Clear();
        return;
    }
    // A name stays visible while at least one data set has a curve of that name.
    for (int i = 0; i < curveList.GetCount(); ++i) {
        const wxString name = curveList.names.GetName(i);
        bool present = false;
        for (const PlotData* d : dataSets)
            if (d->curves.IndexOf(name) >= 0) {
                present = true;
                break;
            }
        curveList.SetHidden(!present, i);
    }
}

namespace {

// Uses the same 1-based column scheme and limits as ComputeRange.
bool IsDataColumn(const ExpDataTable& table, const wxString& name)
{
    for (int c = 1; c < table.columnCount && c <= ExpMaxDataColumns; ++c)
        if (table.columns[c - 1].name == name)
            return true;
    return false;
}

}  // namespace

bool PlotWindow::ForgetDeletedColumns()
{
    bool dropped = false;
    for (PlotData* d : dataSets) {
        // Only data sets backed by an experiment table are checked.
        if (d->isSolution || !d->experiment)
            continue;
        // Counts down, so Delete never shifts the indices still to visit.
        for (int i = d->GetCurveCount(); i-- > 0;)
            if (!IsDataColumn(*d->experiment, d->curves.GetName(i))) {
                d->curves.Delete(i);
                dropped = true;
            }
    }
    if (!dropped)
        return false;
    // The curve list still holds the names the ordinals point at.
    const wxString abscissaName = curveList.GetVisibleName(abscissa);
    const wxString yColumnName = curveList.GetVisibleName(yColumn);
    UpdateCurveList();
    RemapOrdinals(abscissaName, yColumnName);
    Refresh(false);
    UpdateLegend(this);
    return true;
}

void ForgetDeletedExperimentColumns(wxWindow* pages)
{
    // Only direct children are checked; a null pages does nothing.
    if (pages)
        for (wxWindow* child : pages->GetChildren())
            if (PlotWindow* plot = dynamic_cast<PlotWindow*>(child))
                plot->ForgetDeletedColumns();
}

// ---------------------------------------------------------------- events

void PlotWindow::OnSize(wxSizeEvent& event)
{
    // The layout follows the client size at every paint.
    Refresh(false);
    // Lets the default size handling go on.
    event.Skip();
}

void PlotWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // Render takes the size as an argument, so the same drawing also works on a bitmap.
    Render(dc, GetClientSize());
}

void PlotWindow::OnEraseBackground(wxEraseEvent&)
{
    // The paint covers every pixel of the client area.
}

wxString PlotWindow::TipText(const wxArrayString& names, const RealPointArray& points)
{
    if (points.empty())
        return wxString();
    // The time of the first hit, then at most three names with their values, then " . . ." when
    // there are more names. For example, five hits give the time, three value lines and the
    // ellipsis.
    wxString text = FormatC("t = %.3g", points[0].x);
    for (size_t i = 0; i < names.GetCount() && i < 3 && i < points.size(); ++i)
        text += "\n" + names[i] + FormatC(" : %.3g", points[i].y);
    if (names.GetCount() > 3)
        text += "\n . . .";
    return text;
}

void PlotWindow::OnLeftDown(wxMouseEvent& event)
{
    // Events with no real position are passed on.
    if (event.GetPosition() == wxDefaultPosition) {
        event.Skip();
        return;
    }
    wxClientDC dc(this);
    const wxPoint p = event.GetLogicalPosition(dc);
    // plotArea is the one left by the last paint; clicks outside it are passed on.
    if (!plotArea.Contains(p)) {
        event.Skip();
        return;
    }
    wxArrayString names;
    RealPointArray points;
    // A two-pixel tolerance; with no hit, no tip is shown and the event is not passed on.
    if (!HitTest(p.x, p.y, 2, names, points))
        return;
    // The tip closes when the mouse leaves a 10 x 10 square around the click.
    wxRect bounds(ClientToScreen(p) - wxPoint(1, 1), wxSize(2, 2));
    // The 2 x 2 square at p - (1, 1) grows by 4 on each side into 10 x 10 from p - (5, 5).
    bounds.Inflate(4, 4);
    new wxTipWindow(this, TipText(names, points), 120, nullptr, &bounds);
}

wxMenu* PlotWindow::CreatePopupMenu() const
{
    wxMenu* menu = new wxMenu;
    menu->Append(PlotMenuShowLegend, _("Show legend"), _("Show legend for the plot"));
    menu->Append(PlotMenuAddSolution, _("Add solution"), _("Add another solution to the plot"));
    menu->Append(PlotMenuRemoveSolution, _("Remove solution"), _("Remove solution from the plot"));
    menu->Append(PlotMenuFormat, _("Format"), _("Set plotting options"));
    // Legend and Remove need at least one data set.
    const bool any = !dataSets.IsEmpty();
    menu->Enable(PlotMenuShowLegend, any);
    menu->Enable(PlotMenuAddSolution, CanAddData());
    menu->Enable(PlotMenuRemoveSolution, any);
    return menu;
}

void PlotWindow::OnRightDown(wxMouseEvent&)
{
    wxMenu* menu = CreatePopupMenu();
    // PopupMenu returns only after the menu closes, so the menu can be deleted right after.
    PopupMenu(menu);
    delete menu;
}

PlotData* PlotWindow::AddChosenData(wxWindow* parent)
{
    wxArrayString texts;
    SolutionArray sources;
    // Fills texts and sources in parallel; when it returns false there is nothing to offer.
    if (!ListAvailableData(texts, sources))
        return nullptr;
    const int choice = ChooseData(parent, texts);
    // A cancel (-1) or an index past sources adds nothing.
    if (choice < 0 || size_t(choice) >= sources.size())
        return nullptr;
    Solution* const source = sources[size_t(choice)];
    PlotData* const data = source ? new PlotData(source, 1, 0, 255) : new PlotData(wxGetApp().experiment, 1, 0, 255);
    AddPlotData(data);
    // AddPlotData can refuse the data set; it counts as added only if it became the last data set.
    return GetPlotData(-1) == data ? data : nullptr;
}

void PlotWindow::OnAddSolution(wxCommandEvent&)
{
    AddChosenData(this);
}

void PlotWindow::OnRemoveSolution(wxCommandEvent&)
{
    if (dataSets.IsEmpty())
        return;
    wxArrayString texts;
    for (const PlotData* d : dataSets)
        texts.Add(DataSetLabel(*d));
    const int choice = ChooseData(this, texts);
    if (choice >= 0)
        RemovePlotData(GetPlotData(choice));
}
