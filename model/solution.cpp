/*
 * Stores the rows of one run and interpolates them. Rows are appended into an array that doubles
 * its size when full. PrepareInterpolation sorts the row times, keeps one row per cluster of
 * near-equal times and fills sigma through SplineSecondDerivs. LinearValue and SplineValue then
 * find the interval with FindInterval, each keeping its own cached interval. A file-wide counter
 * hands out serial numbers, and the list functions count the users of each solution in refCount.
 */
#include "model/solution.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <new>
#include <utility>

#include <wx/listimpl.cpp>

WX_DEFINE_LIST(SolutionList);

namespace {

// Raised by each Solution constructor, set to 0 by ResetSolutionCounter, and lowered by
// ReturnSolutionSerial only when the returned serial is the newest one.
int solutionCounter = 0;

// Relative distance below which two times count as one.
constexpr double SameTime = 2.220446049250313e-10;
// Relative spacing below which the spline refuses two abscissae.
constexpr double MinSpacing = 2.220446049250313e-14;

double* NewValues(int n)
{
    // Null on a failed allocation and also for n <= 0; SolutionRow::IsOk tells these apart through
    // n == 0.
    return n > 0 ? new (std::nothrow) double[n] : nullptr;
}

}  // namespace

// --- rows -------------------------------------------------------------------

SolutionRow::SolutionRow(int count, const double* state)
    : SolutionRow(count, state[0], state[1], state[2], state + 3)
{
}

// For count <= 0, n is 0 and v is never read. If the allocation fails, n keeps count, so IsOk
// reports false.
SolutionRow::SolutionRow(int count, double time, double temperature, double intensity,
                         const double* v)
    : t(time), T(temperature), I(intensity), values(NewValues(count)), n(count > 0 ? count : 0)
{
    if (values)
        std::copy(v, v + n, values);
}

SolutionRow::SolutionRow(SolutionRow&& other) noexcept
    : t(other.t), T(other.T), I(other.I), values(other.values), n(other.n)
{
    // The source is left empty, so its destructor frees nothing.
    other.values = nullptr;
    other.n = 0;
}

SolutionRow& SolutionRow::operator=(SolutionRow&& other) noexcept
{
    // Without this guard, a self-move would free the array it is about to keep.
    if (this != &other) {
        delete[] values;
        t = other.t;
        T = other.T;
        I = other.I;
        values = other.values;
        n = other.n;
        other.values = nullptr;
        other.n = 0;
    }
    return *this;
}

bool SolutionRowArray::Alloc(size_t wanted)
{
    if (wanted <= capacity)
        return true;
    // On failure the old array and its rows stay as they were.
    std::unique_ptr<SolutionRow[]> grown(new (std::nothrow) SolutionRow[wanted]);
    if (!grown)
        return false;
    for (size_t i = 0; i < count; ++i)
        grown[i] = std::move(items[i]);
    items = std::move(grown);
    capacity = wanted;
    return true;
}

bool SolutionRowArray::Add(SolutionRow&& row)
{
    // Growth runs 0, 16, 32, 64; the 17th row grows the array from 16 to 32. On failure the row is
    // not moved from.
    if (count == capacity && !Alloc(capacity < 16 ? 16 : capacity * 2))
        return false;
    items[count++] = std::move(row);
    return true;
}

void SolutionRowArray::Clear()
{
    items.reset();
    count = capacity = 0;
}

// --- solution ---------------------------------------------------------------

Solution::Solution(const NameList& names, int solutionFlags)
    : serial(++solutionCounter), flags(solutionFlags), species(names),
      speciesCount(names.GetCount())
{
}

void ResetSolutionCounter()
{
    solutionCounter = 0;
}

void ReturnSolutionSerial(const Solution& solution)
{
    // With serials 1, 2 and 3 handed out, returning 3 makes the next run get 3 again. Returning 2
    // changes nothing.
    if (solution.serial == solutionCounter)
        --solutionCounter;
}

bool Solution::AddRow(const double* state)
{
    SolutionRow row(GetSpeciesCount(), state);
    return row.IsOk() && rows.Add(std::move(row));
}

bool Solution::AddFirstRow(double t, double T, double I, const double* values)
{
    SolutionRow row(GetSpeciesCount(), t, T, I, values);
    return row.IsOk() && rows.Add(std::move(row));
}

Range Solution::GetTimeRange() const
{
    Range r;
    for (const SolutionRow& row : rows)
        r.Include(row.t);
    return r;
}

Range Solution::GetRange(int j) const
{
    Range r;
    // An unknown species gives the empty range.
    if (j < 0 || j >= GetSpeciesCount())
        return r;
    for (const SolutionRow& row : rows)
        r.Include(row.values[j]);
    return r;
}

Range Solution::GetValueRange() const
{
    Range r;
    for (int j = 0; j < GetSpeciesCount(); ++j)
        r.Include(GetRange(j));
    return r;
}

double Solution::MinPositiveTime() const
{
    double m = DBL_MAX;
    // NaN times fail both comparisons and are skipped.
    for (const SolutionRow& row : rows)
        if (row.t > 0.0 && row.t < m)
            m = row.t;
    return m;
}

double Solution::MinPositive(int j) const
{
    double m = DBL_MAX;
    if (j < 0 || j >= GetSpeciesCount())
        return m;
    for (const SolutionRow& row : rows)
        if (row.values[j] > 0.0 && row.values[j] < m)
            m = row.values[j];
    return m;
}

double Solution::MinPositiveValue() const
{
    double m = DBL_MAX;
    // MinPositive gives DBL_MAX for a species with no positive value, so it drops out of the
    // minimum.
    for (int j = 0; j < GetSpeciesCount(); ++j)
        m = std::min(m, MinPositive(j));
    return m;
}

void Solution::ClearInterpolation()
{
    keptRows.reset();
    keptTimes.reset();
    sigma.reset();
    keptCount = 0;
    linearCache = splineCache = 0;
}

bool Solution::PrepareInterpolation()
{
    // Cleared first, so every failure below leaves no interpolation data, including data from an
    // earlier call.
    ClearInterpolation();
    const size_t n = rows.GetCount();
    const int species = GetSpeciesCount();
    // Kept row indices are stored as int, hence the INT_MAX cap.
    if (n < 2 || n > size_t(INT_MAX))
        return false;

    // Row indices in increasing time order; equal times keep their row
    // order, and NaN times go last, where the duplicate test drops them.
    std::unique_ptr<int[]> order(new (std::nothrow) int[n]);
    // The first n doubles hold one species' values; the other 2n are the scratch for
    // SplineSecondDerivs.
    std::unique_ptr<double[]> work(new (std::nothrow) double[3 * n]);
    if (!order || !work)
        return false;
    for (size_t i = 0; i < n; ++i)
        order[i] = int(i);
    auto earlier = [this](int a, int b) {
        const double ta = rows[a].t, tb = rows[b].t;
        return ta < tb || (!std::isnan(ta) && std::isnan(tb));
    };
    // The sort is skipped when the rows are already in time order, which is the usual case.
    if (!std::is_sorted(order.get(), order.get() + n, earlier))
        std::stable_sort(order.get(), order.get() + n, earlier);

    // Keep the first row of every cluster of (nearly) equal times.
    std::unique_ptr<int[]> kept(new (std::nothrow) int[n]);
    std::unique_ptr<double[]> times(new (std::nothrow) double[n]);
    if (!kept || !times)
        return false;
    int k = 0;
    for (size_t i = 0; i < n; ++i) {
        const double c = rows[order[i]].t;
        if (i == 0) {
            // NaN times sort last, so a NaN in first place means every time is NaN.
            if (std::isnan(c))
                return false;
        } else {
            const double a = times[k - 1];
            // Compared with the last kept time. For a = 1 and c = 1 + 1e-12, the gap is below 2 *
            // SameTime, so the row is dropped. A NaN c also fails the test and is dropped.
            if (!(c - a > (std::fabs(a) + std::fabs(c)) * SameTime))
                continue;
        }
        kept[k] = order[i];
        times[k] = c;
        ++k;
    }
    if (k < 2)
        return false;

    std::unique_ptr<double[]> coef(
        species > 0 ? new (std::nothrow) double[size_t(species) * k] : nullptr);
    if (species > 0 && !coef)
        return false;
    double* y = work.get();
    double* scratch = work.get() + n;
    for (int j = 0; j < species; ++j) {
        for (int i = 0; i < k; ++i)
            y[i] = rows[kept[i]].values[j];
        double* s = coef.get() + size_t(j) * k;
        if (!SplineSecondDerivs(k, times.get(), y, s, scratch))
            return false;
    }
    // Installed only after every species' spline succeeded.
    keptRows = std::move(kept);
    keptTimes = std::move(times);
    sigma = std::move(coef);
    keptCount = k;
    return true;
}

int Solution::FindInterval(double t, int& cache) const
{
    const double* tk = keptTimes.get();
    // A cache left over from a preparation with more kept times is reset here.
    if (cache < 0 || cache >= keptCount - 1)
        cache = 0;
    // Fast path when t lies within the cached interval. A NaN t falls through to the search.
    if (t < tk[cache] || !(t <= tk[cache + 1])) {
        int lo = 0, hi = keptCount - 1;
        // Times below the first give lo = 0 and times above the last give lo = keptCount - 2, so
        // the end intervals extrapolate. Example: times 0, 1, 2, 3 and t = 2.5 give lo = 2.
        while (lo + 1 < hi) {
            const int mid = (lo + hi) / 2;
            if (t < tk[mid])
                hi = mid;
            else
                lo = mid;
        }
        cache = lo;
    }
    return cache;
}

double Solution::LinearValue(double t, int j) const
{
    if (keptCount == 0 || j < 0 || j >= GetSpeciesCount())
        return 0.0;
    const int i = FindInterval(t, linearCache);
    const double t0 = keptTimes[i], t1 = keptTimes[i + 1];
    const double y0 = rows[keptRows[i]].values[j], y1 = rows[keptRows[i + 1]].values[j];
    const double v = (t - t0) / (t1 - t0);
    return y0 * (1.0 - v) + v * y1;
}

double Solution::SplineValue(double t, int j) const
{
    if (keptCount == 0 || j < 0 || j >= GetSpeciesCount())
        return 0.0;
    const int i = FindInterval(t, splineCache);
    const double t0 = keptTimes[i], t1 = keptTimes[i + 1];
    const double y0 = rows[keptRows[i]].values[j], y1 = rows[keptRows[i + 1]].values[j];
    const double* s = sigma.get() + size_t(j) * keptCount;
    const double h = t1 - t0;
    const double v = (t - t0) / h;
    const double w = 1.0 - v;
    // With sigma = y''/6, the correction term is zero at v = 0 and at v = 1, so the curve passes
    // through y0 and y1.
    return w * y0 + v * y1 + h * h * (v * (v * v - 1.0) * s[i + 1] + w * (w * w - 1.0) * s[i]);
}

bool SplineSecondDerivs(int n, const double* x, const double* y, double* sigma, double* scratch)
{
    if (n < 2)
        return false;
    if (n == 2) {
        // Two points: a straight line, whose second derivatives are zero.
        sigma[0] = sigma[1] = 0.0;
        return true;
    }
    // The scratch is split in two: step widths h in the first n doubles, the diagonal d in the
    // second n.
    double* h = scratch;
    double* d = scratch + n;
    for (int i = 0; i < n - 1; ++i) {
        h[i] = x[i + 1] - x[i];
        // A non-positive step, or one too small relative to the abscissae, fails.
        if ((std::fabs(x[i + 1]) + std::fabs(x[i])) * MinSpacing >= h[i])
            return false;
        // sigma[i + 1] holds the slope of interval i for now; sigma[i] then becomes the difference
        // of two consecutive slopes.
        sigma[i + 1] = (y[i + 1] - y[i]) / h[i];
        if (i >= 1) {
            sigma[i] = sigma[i + 1] - sigma[i];
            d[i] = 2.0 * (h[i - 1] + h[i]);
        }
    }
    d[0] = -h[0];
    d[n - 1] = -h[n - 2];
    if (n == 3) {
        // With zero right-hand sides, the end rows (diagonal -h) force sigma[0] = sigma[1] and
        // sigma[2] = sigma[1].
        sigma[0] = sigma[n - 1] = 0.0;
    } else {
        // Third differences at both ends: the end conditions that a cubic
        // through the first (last) four points satisfies.
        double s0 = sigma[2] / (x[3] - x[1]) - sigma[1] / (x[2] - x[0]);
        double sn = sigma[n - 2] / (x[n - 1] - x[n - 3]) - sigma[n - 3] / (x[n - 2] - x[n - 4]);
        sigma[0] = s0 * h[0] * h[0] / (x[3] - x[0]);
        sigma[n - 1] = -sn * h[n - 2] * h[n - 2] / (x[n - 1] - x[n - 4]);
    }
    // Forward elimination of the tridiagonal system, without pivoting; back substitution follows.
    for (int i = 0; i < n - 1; ++i) {
        const double t = h[i] / d[i];
        d[i + 1] -= t * h[i];
        sigma[i + 1] -= t * sigma[i];
    }
    sigma[n - 1] /= d[n - 1];
    for (int i = n - 2; i >= 0; --i)
        sigma[i] = (sigma[i] - h[i] * sigma[i + 1]) / d[i];
    return true;
}

// --- solution list ----------------------------------------------------------

void AddSolution(SolutionList& list, Solution* solution)
{
    // Null and duplicates are ignored.
    if (solution && !list.Find(solution))
        list.Append(solution);
}

Solution* AcquireSolution(SolutionList& list, Solution* solution)
{
    // A reference is taken only on a solution the list holds.
    if (!solution || !list.Find(solution))
        return nullptr;
    ++solution->refCount;
    return solution;
}

void ReleaseSolution(SolutionList& list, Solution* solution)
{
    SolutionList::compatibility_iterator node = solution ? list.Find(solution) : nullptr;
    // Returns when the solution is not in the list or other users remain.
    if (!node || --solution->refCount > 0)
        return;
    // Read before DeleteNode, which deletes the solution when the list owns its contents.
    const bool owns = list.GetDeleteContents();
    list.DeleteNode(node);
    // The list normally deletes its solutions itself; make sure the last
    // release never leaks one.
    if (!owns)
        delete solution;
}
