// Exchange of a plot's settings and data sets with the plot-format dialog
// and the legend: the format record, copies of the data sets, and what can
// still be added to the plot.
#include <algorithm>
#include <cmath>

#include <wx/intl.h>

#include "app/vamorapp.h"
#include "model/expdata.h"
#include "model/solution.h"
#include "plot/plotwindow.h"

namespace {

// Minor intervals for a number of minor ticks between two labels.
int MinorIntervals(int ticks)
{
    // Turns a number of minor ticks into the interval count a scale stores: n ticks give n + 1
    // intervals, capped at MaxMinorTicks + 1. For example, 4 ticks give 5 intervals, 25 ticks give
    // 20, and 0 or a negative count gives 0, meaning no minor division.
    return ticks > 0 ? std::min(ticks, MaxMinorTicks) + 1 : 0;
}

int MinorTickCount(const AxisScale& scale)
{
    // Inverse of MinorIntervals for the dialog: 5 intervals read back as 4 ticks, and 0 or 1
    // interval reads back as 0 ticks.
    return scale.minor >= 2 ? scale.minor - 1 : 0;
}

bool Differ(double a, double b)
{
    // Relative comparison: two values count as equal while their difference stays within a tiny
    // fraction of their summed magnitudes. A maximum recomputed as minimum + span therefore still
    // matches the one that was entered. Two zeros compare equal.
    return std::fabs(a - b) > 2.220446049250313e-16 * (std::fabs(a) + std::fabs(b));
}

bool SameColour(const wxColour& a, const wxColour& b)
{
    // Two invalid colours match and a valid one never matches an invalid one; alpha counts as well
    // as red, green and blue.
    return a.IsOk() == b.IsOk() &&
           (!a.IsOk() || (a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue() &&
                          a.Alpha() == b.Alpha()));
}

// Applies a manual range and label step to one axis. A range with an end
// that is not a finite number (or too wide to measure) is refused: the axis
// keeps its window and ticks.
void SetManualAxis(AxisScale& scale, AxisWindow& window, bool log, double a, double b, double labelStep,
                   int minorTicks)
{
    // The check on b - a refuses ends that are each finite but whose difference overflows, such as
    // -1e308 and 1e308.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(b - a))
        return;
    // The ends may come in either order: 5 and 1 give minimum 1 and span 4.
    const double lo = std::min(a, b), hi = std::max(a, b);
    window.minimum = lo;
    window.span = hi - lo;
    // On a log axis the lower end also becomes the floor that AxisOffset uses for values <= 0.
    if (log)
        window.logFloor = lo;
    const Range range(lo, hi);
    // The scale is read after SetLogBit has already set it, so the new log state picks SetLog or
    // SetLinear. A negative label step is taken by its magnitude.
    if (scale.IsLog())
        scale.SetLog(range, std::fabs(labelStep), MinorIntervals(minorTicks));
    else
        scale.SetLinear(range, std::fabs(labelStep), MinorIntervals(minorTicks));
}

void SetLogBit(AxisScale& scale, bool log)
{
    // Only the AxisLog bit changes; the grid and other flag bits stay as they are.
    scale.flags = log ? scale.flags | AxisLog : scale.flags & ~AxisLog;
}

}  // namespace

void PlotWindow::GetFormat(PlotFormat& f) const
{
    // The dialog reads `several`; abscissaItem is reset to 0.
    f.several = dataSets.GetCount() > 1;
    f.abscissaItem = 0;
    f.abscissa = abscissa;
    f.xRangeSet = xRangeSet;
    f.yColumn = yColumn;
    f.yRangeSet = yRangeSet;
    f.xMin = xWindow.minimum;
    // This is read back as minimum + span, so it can differ from the entered maximum by rounding;
    // IsSameFormat allows for that.
    f.xMax = xWindow.Maximum();
    f.xLabelStep = xScale.step;
    f.xMinorTicks = MinorTickCount(xScale);
    f.yMin = yWindow.minimum;
    f.yMax = yWindow.Maximum();
    f.yLabelStep = yScale.step;
    f.yMinorTicks = MinorTickCount(yScale);
}

void PlotWindow::GetFullFormat(PlotFormat& f) const
{
    GetFormat(f);
    // Adds to GetFormat's fields the axis modes, log flags, line mode, grid and colours.
    f.xManual = xAuto ? 0 : 1;
    f.yManual = yAuto ? 0 : 1;
    f.xLog = xScale.IsLog() ? 1 : 0;
    f.yLog = yScale.IsLog() ? 1 : 0;
    f.lineMode = lineMode;
    f.gridLines = gridLines;
    f.gridColour = gridColour;
    f.background = background;
}

void PlotWindow::SetFormat(const PlotFormat& f)
{
    lineMode = f.lineMode;
    abscissa = f.abscissa;
    xAuto = f.xManual == 0;
    xRangeSet = f.xRangeSet;
    yAuto = f.yManual == 0;
    yColumn = f.yColumn;
    yRangeSet = f.yRangeSet;
    // The log bits must be set before SetManualAxis, which picks the log or linear tick layout
    // from the scale's current flag.
    SetLogBit(xScale, f.xLog != 0);
    SetLogBit(yScale, f.yLog != 0);
    // An automatic axis keeps its window here; ComputeRanges recomputes it at the next paint.
    if (!xAuto)
        SetManualAxis(xScale, xWindow, f.xLog == 1, f.xMin, f.xMax, f.xLabelStep, f.xMinorTicks);
    if (!yAuto)
        SetManualAxis(yScale, yWindow, f.yLog == 1, f.yMin, f.yMax, f.yLabelStep, f.yMinorTicks);
    gridLines = f.gridLines;
    // GridMain sets only the main-grid bit, GridAll sets both bits, and GridNone clears both; both
    // axes get the same bits.
    const int bits = (gridLines == PlotFormat::GridMain || gridLines == PlotFormat::GridAll ? AxisMainGrid : 0) |
                     (gridLines == PlotFormat::GridAll ? AxisMinorGrid : 0);
    for (AxisScale* s : {&xScale, &yScale})
        s->flags = (s->flags & ~(AxisMainGrid | AxisMinorGrid)) | bits;
    background = f.background;
    gridColour = f.gridColour;
}

bool PlotWindow::IsSameFormat(const PlotFormat& f) const
{
    if (f.lineMode != lineMode || f.abscissa != abscissa)
        return false;
    // The manual flag disagrees with the plot when "manual" equals xAuto.
    if ((f.xManual != 0) == xAuto || f.xRangeSet != xRangeSet)
        return false;
    if ((f.yManual != 0) == yAuto || f.yColumn != yColumn || f.yRangeSet != yRangeSet)
        return false;
    if ((f.xLog != 0) != xScale.IsLog() || (f.yLog != 0) != yScale.IsLog())
        return false;
    // The range, step and ticks are compared only on a manual axis. An automatic axis's window
    // follows the data and is not part of what the dialog edits. Minor ticks are compared as
    // intervals, the form the scale stores.
    if (!xAuto && (Differ(f.xMin, xWindow.minimum) || Differ(f.xMax, xWindow.Maximum()) ||
                   Differ(f.xLabelStep, xScale.step) || MinorIntervals(f.xMinorTicks) != xScale.minor))
        return false;
    if (!yAuto && (Differ(f.yMin, yWindow.minimum) || Differ(f.yMax, yWindow.Maximum()) ||
                   Differ(f.yLabelStep, yScale.step) || MinorIntervals(f.yMinorTicks) != yScale.minor))
        return false;
    if (f.gridLines != gridLines)
        return false;
    return SameColour(f.gridColour, gridColour) && SameColour(f.background, background);
}

// ---------------------------------------------------------------- data sets

PlotData* PlotWindow::FindPlotData(bool solution, int serial) const
{
    // For a solution, returns the first data set whose solution has that serial. Otherwise returns
    // the first experiment data set, and the serial is ignored. Returns nullptr when nothing
    // matches.
    for (PlotData* d : dataSets)
        if (solution ? d->isSolution && d->solution->serial == serial : !d->isSolution)
            return d;
    return nullptr;
}

PlotData* PlotWindow::GetPlotData(int index) const
{
    if (dataSets.IsEmpty())
        return nullptr;
    // Any out-of-range index, -1 included, falls back to the last data set: with 3 sets, index 7
    // gives the third.
    if (index < 0 || size_t(index) >= dataSets.GetCount())
        return dataSets.GetLast()->GetData();
    return dataSets.Item(size_t(index))->GetData();
}

int PlotWindow::IndexOfPlotData(const PlotData* data) const
{
    // Position by pointer identity; -1 when the data set is not in this plot's list.
    int i = 0;
    for (const PlotData* d : dataSets) {
        if (d == data)
            return i;
        ++i;
    }
    return -1;
}

void PlotWindow::CopyPlotDataList(PlotDataList& target) const
{
    if (!target.IsEmpty())
        target.Clear();
    for (const PlotData* d : dataSets)
        target.Append(new PlotData(*d, false));
}

void PlotWindow::SetCurveAttrs(const PlotDataList& source)
{
    PlotDataList::compatibility_iterator own = dataSets.GetFirst();
    // Pairs data sets by position and stops at the end of the shorter list. Each curve's attribute
    // is unpacked and applied field by field through the setters.
    for (PlotDataList::compatibility_iterator node = source.GetFirst(); node && own;
         node = node->GetNext(), own = own->GetNext()) {
        const PlotData& from = *node->GetData();
        PlotData& to = *own->GetData();
        for (int i = 0; i < from.GetCurveCount(); ++i) {
            const CurveAttr a = from.GetAttr(i);
            to.SetShown((a & CurveShown) != 0, i);
            to.SetWidth(CurveWidth(a), i);
            to.SetStyle(CurveStyle(a), i);
            to.SetColour(CurveColour(a), i);
        }
    }
}

namespace {

bool ShowsSolution(const PlotDataList& list, const Solution* s)
{
    for (const PlotData* d : list)
        if (d->isSolution && d->solution == s)
            return true;
    return false;
}

bool ExperimentHasData(const ExpDataTable* e)
{
    // An experiment counts as data only with more than one column and at least one row.
    return e && e->columnCount > 1 && e->CountRows() > 0;
}

bool ShowsExperiment(const PlotDataList& list)
{
    for (const PlotData* d : list)
        if (!d->isSolution)
            return true;
    return false;
}

}  // namespace

bool PlotWindow::CanAddData() const
{
    const VamorApp& app = wxGetApp();
    // Any solution not yet on the plot is enough. Failing that, only an experiment that has data
    // and is not yet shown can be added.
    for (const Solution* s : app.solutions)
        if (!ShowsSolution(dataSets, s))
            return true;
    return ExperimentHasData(app.experiment) && !ShowsExperiment(dataSets);
}

bool PlotWindow::ListAvailableData(wxArrayString& texts, SolutionArray& sources) const
{
    // Both outputs are cleared first and stay parallel: texts[k] describes sources[k], where
    // nullptr stands for the experiment. The result is false when nothing exists or when
    // everything is already shown.
    texts.Clear();
    sources.clear();
    VamorApp& app = wxGetApp();
    const bool experiment = ExperimentHasData(app.experiment);
    if (app.solutions.IsEmpty() && !experiment)
        return false;
    for (Solution* s : app.solutions)
        if (!ShowsSolution(dataSets, s)) {
            texts.Add(wxString::Format(_("Solution %d"), s->serial));
            sources.push_back(s);
        }
    if (experiment && !ShowsExperiment(dataSets)) {
        texts.Add(_("Experiment"));
        sources.push_back(nullptr);
    }
    return !texts.IsEmpty();
}
