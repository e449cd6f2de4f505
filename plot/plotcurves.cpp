// Curves of solutions (through the stored rows, or sampled once per pixel
// from the linear or spline interpolation) and markers of the experiment.
#include <algorithm>

#include <wx/dc.h>

#include "model/expdata.h"
#include "model/solution.h"
#include "plot/plotwindow.h"

namespace {

// Segments are clipped this far outside the plot area, beyond the widest
// pen, so that the device context's own clipping cuts them cleanly.
const double ClipMargin = 16.0;

typedef double (Solution::*Interpolator)(double, int) const;

}  // namespace

void PlotWindow::StrokeClipped(wxDC& dc)
{
    for (size_t k = 0; k < clipper.GetRunCount(); ++k)
        dc.DrawLines(clipper.RunLength(k), clipper.RunPoints(k), plotArea.x, plotArea.y);
}

void PlotWindow::DrawTimeCurves(wxDC& dc, const PlotData& data)
{
    if (data.isSolution)
        DrawSolutionCurves(dc, *data.solution, data, -1);
    else
        DrawExperiment(dc, data);
}

void PlotWindow::DrawSolutionCurves(wxDC& dc, const Solution& s, const PlotData& data, int a)
{
    const bool sampled = lineMode != PlotFormat::Straight && s.HasInterpolation();
    const Interpolator f = lineMode == PlotFormat::Spline ? &Solution::SplineValue : &Solution::LinearValue;
    const Range times = s.GetTimeRange();
    const int left = plotArea.x, W = plotArea.width;
    clipper.SetBounds(-ClipMargin, -ClipMargin, W + ClipMargin, plotArea.height + ClipMargin);
    const int curves = std::min(data.GetCurveCount(), s.GetSpeciesCount());
    for (int i = 0; i < curves; ++i) {
        if (i == a || !data.IsShown(i))
            continue;
        dc.SetPen(data.GetPen(i));
        clipper.Clear();
        if (!sampled) {
            // The stored rows, each joined to the next.
            bool first = true;
            for (const SolutionRow& row : s.rows) {
                const double x = XOffset(a < 0 ? row.t : row.values[a]), y = YOffset(row.values[i]);
                if (first)
                    clipper.MoveTo(x, y);
                else
                    clipper.LineTo(x, y);
                first = false;
            }
        } else if (a < 0) {
            // One segment per pixel column from the first to the last stored
            // time, walking only the columns that can show.
            const int x0 = XToPixel(times.minimum), x1 = XToPixel(times.maximum);
            const int from = std::max(x0 + 1, left), to = std::min(x1, left + W);
            if (from > to)
                continue;
            if (from == x0 + 1)
                clipper.MoveTo(x0 - left, YOffset((s.*f)(times.minimum, i)));
            else
                clipper.MoveTo(from - 1 - left, YOffset((s.*f)(PixelToX(from - 1), i)));
            for (int px = from; px <= to; ++px)
                clipper.LineTo(px - left, YOffset((s.*f)(PixelToX(px), i)));
        } else if (W > 0) {
            // W + 1 samples equally spaced in time, whatever the shape.
            const double dt = (times.maximum - times.minimum) / W;
            clipper.MoveTo(XOffset((s.*f)(times.minimum, a)), YOffset((s.*f)(times.minimum, i)));
            for (int k = 1; k <= W; ++k) {
                const double t = times.minimum + k * dt;
                clipper.LineTo(XOffset((s.*f)(t, a)), YOffset((s.*f)(t, i)));
            }
        }
        StrokeClipped(dc);
    }
    dc.SetPen(wxNullPen);
}

void PlotWindow::DrawExperiment(wxDC& dc, const PlotData& data)
{
    const ExpDataTable& table = *data.experiment;
    const wxRect area = plotArea;
    for (int j = 1; j < table.columnCount && j <= ExpMaxDataColumns; ++j) {
        const ExpDataColInfo& column = table.columns[j - 1];
        const int c = data.curves.IndexOf(column.name);
        if (column.hidden || c < 0 || !data.IsShown(c))
            continue;
        const int r = CurveWidth(data.GetAttr(c)) + 2;
        const wxPen pen = data.GetPen(c);
        dc.SetPen(pen);
        dc.SetBrush(wxBrush(pen.GetColour(), wxBRUSHSTYLE_SOLID));
        for (const ExpDataRec& row : table.rows) {
            const ExpValue& v = row.values[j - 1];
            if (!row.IsValid() || !v.IsValid())
                continue;
            const int px = XToPixel(row.time.value), py = YToPixel(v.value);
            // Markers wholly outside would be clipped away.
            if (px + r < area.x || px - r > area.GetRight() || py + r < area.y || py - r > area.GetBottom())
                continue;
            dc.DrawEllipse(px - r, py - r, 2 * r, 2 * r);
        }
        dc.SetBrush(wxNullBrush);
    }
    dc.SetPen(wxNullPen);
}

void PlotWindow::DrawXYCurves(wxDC& dc, const PlotData& data)
{
    if (!data.isSolution)
        return;
    // A solution without the abscissa column (another model) has nothing
    // to draw against it.
    const int a = data.curves.IndexOf(curveList.GetVisibleName(abscissa));
    if (a >= 0 && a < data.solution->GetSpeciesCount())
        DrawSolutionCurves(dc, *data.solution, data, a);
}
