/*
 * Lays out and paints a plot's legend. Every size comes from LegendMeasures, built from the extent
 * of "0" in one fixed 10-point font. LegendHeight and Render walk the data sets in the same order,
 * skip sets with no shown curve and add the same amounts. As a result, the virtual height set by
 * OnSize matches what Render draws. OnPaint renders only the visible part. UpdateLegend sends a
 * size event, so a format change recomputes the height before the repaint.
 */
#include "plot/legend.h"

#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/ids.h"
#include "model/solution.h"
#include "plot/plotwindow.h"

namespace {

wxFont LegendFont()
{
    return wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

LegendMeasures Measure(wxDC& dc)
{
    wxCoord w = 0, h = 0;
    dc.GetTextExtent("0", &w, &h);
    return LegendMeasures(w, h);
}

int ShownCount(const PlotData& d)
{
    int s = 0;
    for (int i = 0; i < d.GetCurveCount(); ++i)
        if (d.IsShown(i))
            ++s;
    return s;
}

}  // namespace

// Example: w 8 and h 16 give row int(20.5) = 20, gap 4, heading 5, half 8, left 16 and box 64.
LegendMeasures::LegendMeasures(int w_, int h_)
    : w(w_), h(h_), row(int(1.25 * h_ + 0.5)), gap(row - h_), heading(h_ / 3), half(h_ / 2), left(2 * w_),
      box(8 * w_)
{
}

int LegendHeight(const LegendMeasures& m, const std::vector<int>& shownCounts)
{
    // Example with those measures and data sets showing 3 and 0 curves: 20 + 5 + 20 + 4 + 3·20 =
    // 109.
    int total = m.row;
    for (int s : shownCounts)
        if (s >= 1)
            total += m.heading + m.row + m.gap + s * m.row;
    return total;
}

// ---------------------------------------------------------------- window

wxBEGIN_EVENT_TABLE(LegendWindow, wxScrolledWindow)
    EVT_SIZE(LegendWindow::OnSize)
    EVT_PAINT(LegendWindow::OnPaint)
    EVT_ERASE_BACKGROUND(LegendWindow::OnEraseBackground)
wxEND_EVENT_TABLE()

LegendWindow::LegendWindow(wxWindow* parent, wxWindowID id, PlotWindow* plot_, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxScrolledWindow(parent, id, pos, size, style, "LegendWindow"), plot(plot_)
{
    SetScrollRate(0, 5);
}

LegendWindow::~LegendWindow() = default;

std::vector<int> LegendWindow::ShownCounts() const
{
    std::vector<int> counts;
    for (const PlotData* d : plot->dataSets)
        counts.push_back(ShownCount(*d));
    return counts;
}

void LegendWindow::OnSize(wxSizeEvent& event)
{
    wxClientDC dc(this);
    dc.SetFont(LegendFont());
    const int total = LegendHeight(Measure(dc), ShownCounts());
    // The total is in logical units, but the virtual size needs device units.
    SetVirtualSize(event.GetSize().x, dc.LogicalToDeviceYRel(total));
    // No erase is requested, because Render fills the whole area itself.
    Refresh(false);
}

void LegendWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PrepareDC(dc);
    // The logical position of the visible area's top-left corner, so the fill covers exactly what
    // shows.
    Render(dc, CalcUnscrolledPosition(wxPoint(0, 0)), GetClientSize());
}

void LegendWindow::Render(wxDC& dc, const wxPoint& origin, const wxSize& size)
{
    const wxBrush windowBrush(GetBackgroundColour());
    const wxBrush plotBrush(plot->background);
    dc.SetFont(LegendFont());
    const LegendMeasures m = Measure(dc);

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(windowBrush);
    dc.DrawRectangle(origin, size);

    int y = 0;
    for (const PlotData* d : plot->dataSets) {
        const int s = ShownCount(*d);
        if (s < 1)
            continue;
        y += m.heading;
        dc.DrawText(DataSetLabel(*d), m.left, y);
        y += m.row;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(plotBrush);
        // The box starts one gap above the first curve row and ends at the last row's bottom.
        dc.DrawRectangle(m.left, y, m.box, s * m.row + m.gap);
        y += m.gap;
        for (int i = 0; i < d->GetCurveCount(); ++i) {
            if (!d->IsShown(i))
                continue;
            const wxPen pen = d->GetPen(i);
            dc.SetPen(pen);
            // c is the vertical middle of the row's text.
            const int c = y + m.half;
            if (d->isSolution) {
                // The line sample is inset by one character width from each side of the box.
                dc.DrawLine(m.left + m.w, c, m.left + m.box - 1 - m.w, c);
            } else {
                // The radius is the curve width plus 2, the same radius DrawExperiment uses for
                // markers on the plot.
                const int r = CurveWidth(d->GetAttr(i)) + 2;
                dc.SetBrush(wxBrush(pen.GetColour()));
                dc.DrawEllipse(m.left + m.box / 2 - r, c - r, 2 * r, 2 * r);
            }
            dc.DrawText(d->curves.GetName(i), m.left + m.box - 1 + m.w, y);
            y += m.row;
        }
    }
    // Deselects the pen and brush, so the device context does not keep using the temporaries from
    // this function.
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

void LegendWindow::OnEraseBackground(wxEraseEvent&)
{
    // The paint fills the background itself.
}

// ---------------------------------------------------------------- dialog

LegendDialog::LegendDialog(PlotWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    legend = new LegendWindow(this, wxID_ANY, parent, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    sizer->Add(legend, 1, wxEXPAND);
    legend->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetSizer(sizer);
    Layout();
    Centre();
}

LegendDialog::~LegendDialog() = default;

LegendDialog* FindLegend(PlotWindow* plot)
{
    // A dialog is a child of the plot, but FindWindow passes dialogs over.
    if (plot)
        for (wxWindow* child : plot->GetChildren())
            if (child->GetId() == IdLegend)
                if (LegendDialog* legend = dynamic_cast<LegendDialog*>(child))
                    return legend;
    return nullptr;
}

void ShowLegend(PlotWindow* plot)
{
    if (!plot || plot->GetDataCount() == 0)
        return;
    LegendDialog* legend = FindLegend(plot);
    if (!legend)
        legend = new LegendDialog(plot, IdLegend, wxString::Format(_("Legend - Plot %d"), plot->GetPlotNumber()),
                                  wxDefaultPosition, wxSize(200, 280), wxDEFAULT_DIALOG_STYLE);
    legend->Show();
}

void UpdateLegend(PlotWindow* plot)
{
    LegendDialog* legend = FindLegend(plot);
    if (!legend)
        return;
    LegendWindow* window = legend->GetLegendWindow();
    // A synthetic size event at the current size makes OnSize recompute the virtual height.
    wxSizeEvent size(window->GetSize(), window->GetId());
    size.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(size);
    window->Refresh();
}
