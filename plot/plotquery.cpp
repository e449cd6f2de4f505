// Questions a plot answers about its data: the value range of a column over
// its data sets, and which curves pass near a pixel.
#include <algorithm>
#include <cfloat>

#include <wx/intl.h>

#include "model/expdata.h"
#include "model/solution.h"
#include "plot/plotwindow.h"

namespace {

// Widens the running range by r and lowers the running least positive value, so the caller ends
// with the union of every included range and the smallest positive value over all of them.
void Include(Range& result, double& least, const Range& r, double positive)
{
    result.Include(r);
    if (positive < least)
        least = positive;
}

}  // namespace

// column -2 asks for the time range, a column at or above 0 for that one curve-list column, and -1
// for every shown curve except the abscissa. dataSet -1 takes every data set; any other value
// takes only the data set at that index.
Range PlotWindow::ComputeRange(int column, int dataSet, double* leastPositive) const
{
    Range result;
    // Starts at DBL_MAX, so when nothing is included *leastPositive receives DBL_MAX.
    double least = DBL_MAX;
    // Ordinals count the plot's visible curve list, but each data set has its own curve order, so
    // the names are looked up again in every data set.
    const wxString columnName = column >= 0 ? curveList.GetVisibleName(column) : wxString();
    const wxString abscissaName = abscissa >= 0 ? curveList.GetVisibleName(abscissa) : wxString();
    int index = -1;
    for (const PlotData* d : dataSets) {
        ++index;
        if (dataSet != -1 && dataSet != index)
            continue;
        // The abscissa's index in this data set; it is kept out of ordinate ranges so the X column
        // does not widen Y. It stays -1 when the plot is against time.
        const int a = abscissa == -1 ? -1 : d->curves.IndexOf(abscissaName);
        const Solution* s = d->GetSolution();
        const ExpDataTable* e = d->GetExperiment();
        if (column == -2) {
            // A data set with a solution takes its times from it; otherwise the experiment table
            // gives them.
            if (s)
                Include(result, least, s->GetTimeRange(), s->MinPositiveTime());
            else
                Include(result, least, e->GetTimeRange(), e->MinPositiveTime());
            continue;
        }
        const int c = column >= 0 ? d->curves.IndexOf(columnName) : -1;
        // A data set that lacks the asked column adds nothing.
        if (column >= 0 && c < 0)
            continue;
        if (s) {
            for (int i = 0; i < d->GetCurveCount(); ++i)
                if (column >= 0 ? i == c : d->IsShown(i) && i != a)
                    Include(result, least, s->GetRange(i), s->MinPositive(i));
        } else {
            // j is 1-based for GetColumnRange and MinPositive, while its description sits at
            // columns[j - 1]. The loop stops at columnCount or ExpMaxDataColumns, whichever comes
            // first.
            for (int j = 1; j < e->columnCount && j <= ExpMaxDataColumns; ++j) {
                if (e->columns[j - 1].hidden)
                    continue;
                // Experiment columns meet curves by name; a hidden column, or one with no curve,
                // adds nothing.
                const int k = d->curves.IndexOf(e->columns[j - 1].name);
                if (column >= 0 ? k == c : k >= 0 && d->IsShown(k) && k != a)
                    Include(result, least, e->GetColumnRange(j), e->MinPositive(j));
            }
        }
    }
    if (leastPositive)
        *leastPositive = least;
    return column == -2 ? result : ValueRange(result);
}

// Answers only for plots against time whose last paint could map both axes. It builds a data-unit
// box of tolerance pixels around (x, y). Pixel y grows downwards, so y + tolerance gives the lower
// value. For example, with tolerance 2 at (100, 50): t0 = PixelToX(98), t1 = PixelToX(102), ylo =
// PixelToY(52), yhi = PixelToY(48), each clamped to the axis window.
bool PlotWindow::HitTest(int x, int y, int tolerance, wxArrayString& names, RealPointArray& points) const
{
    names.Clear();
    points.clear();
    if (dataSets.IsEmpty() || abscissa != -1 || !xUsable || !yUsable)
        return false;
    // With more than one data set, names get a suffix that tells the data sets apart.
    const bool several = dataSets.GetCount() > 1;
    const double t = PixelToX(x);
    const double t0 = std::max(PixelToX(x - tolerance), xWindow.minimum);
    const double t1 = std::min(PixelToX(x + tolerance), xWindow.Maximum());
    const double ylo = std::max(PixelToY(y + tolerance), yWindow.minimum);
    const double yhi = std::min(PixelToY(y - tolerance), yWindow.Maximum());

    for (const PlotData* d : dataSets) {
        if (const Solution* s = d->GetSolution()) {
            if (!s->HasInterpolation())
                continue;
            const bool spline = lineMode == PlotFormat::Spline;
            // Curves past the solution's species count are never evaluated.
            for (int i = 0; i < d->GetCurveCount() && i < s->GetSpeciesCount(); ++i) {
                if (!d->IsShown(i))
                    continue;
                // Samples at the box's left edge, at the cursor time and at the right edge: spline
                // when lineMode is Spline, linear otherwise.
                const double a = spline ? s->SplineValue(t0, i) : s->LinearValue(t0, i);
                const double b = spline ? s->SplineValue(t, i) : s->LinearValue(t, i);
                const double c = spline ? s->SplineValue(t1, i) : s->LinearValue(t1, i);
                auto in = [&](double v) { return ylo <= v && v <= yhi; };
                // A sample in the box, or the curve crossing the box between
                // two neighbouring samples.
                const bool hit = in(a) || in(b) || in(c) || (a < ylo && b > yhi) || (b < ylo && a > yhi) ||
                                 (b < ylo && c > yhi) || (c < ylo && b > yhi);
                // For example, a below ylo and b above yhi means a steep stretch that crosses the
                // box, and it counts as a hit.
                if (!hit)
                    continue;
                wxString name = d->curves.GetName(i);
                if (several)
                    name += wxString::Format(" (%d)", s->serial);
                names.Add(name);
                // Reported at the cursor time with the middle sample, even when the hit came from
                // a or c.
                points.push_back(RealPoint(t, b));
            }
        } else {
            const ExpDataTable& e = *d->GetExperiment();
            // Each valid experimental point inside the box is its own hit, so one column can
            // report several points.
            for (int j = 1; j < e.columnCount && j <= ExpMaxDataColumns; ++j) {
                const ExpDataColInfo& col = e.columns[j - 1];
                const int k = d->curves.IndexOf(col.name);
                if (col.hidden || k < 0 || !d->IsShown(k))
                    continue;
                for (const ExpDataRec& row : e.rows) {
                    const ExpValue& v = row.values[j - 1];
                    if (!row.IsValid() || !v.IsValid())
                        continue;
                    if (t0 <= row.time.value && row.time.value <= t1 && ylo <= v.value && v.value <= yhi) {
                        names.Add(several ? col.name + _(" (exp)") : col.name);
                        points.push_back(RealPoint(row.time.value, v.value));
                    }
                }
            }
        }
    }
    // names and points grow together, one entry each per hit.
    return !points.empty();
}
