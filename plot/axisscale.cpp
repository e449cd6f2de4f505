/*
 * Chooses the ticks of a plot axis, either linear or logarithmic, picking them to suit a wanted
 * number of minor ticks or building them from a step or decade factor the caller gives. Linear
 * ticks run from first by step to last in data units, while labelStart, labelStep and exponent
 * give the printed labels as numbers times a power of ten. Logarithmic ticks keep first and last
 * as whole mantissas of the decades firstDecade and lastDecade, keep step as the factor between
 * major ticks, and set the AxisLog flag. The Set functions fall back to the Compute ones when the
 * given step or factor does not fit the range. An empty or non-finite range leaves the scale as it
 * was.
 */
#include "plot/axisscale.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

// Preferred step mantissas: how much each is liked and which numbers of
// minor intervals suit it.
struct StepRow
{
    double mantissa;
    // A row with preference 10 adds nothing to a candidate's penalty; lower values cost more.
    double preference;
    int minorCount;
    int minors[4];
};

// Row 9 (10.0) only catches mantissas near 10, and ComputeLinear turns it into 1.0 of the next
// decade.
const StepRow StepTable[10] = {
    {1.0, 10.0, 4, {2, 4, 5, 10}}, {1.5, 7.5, 2, {3, 5}},        {2.0, 10.0, 4, {2, 4, 8, 10}},
    {2.5, 8.5, 2, {5, 10}},        {3.0, 10.0, 4, {2, 3, 6, 10}}, {4.0, 6.0, 4, {2, 4, 8, 10}},
    {5.0, 10.0, 3, {2, 5, 10}},    {6.0, 6.0, 3, {2, 3, 6}},      {7.5, 5.0, 2, {3, 5}},
    {10.0, 10.0, 4, {2, 4, 5, 10}}};

// Minor divisions per decade, tried from densest down; 1 means none.
const int LogMinorCounts[5] = {9, 5, 3, 2, 1};

double Pow10(double k)
{
    return std::pow(10.0, k);
}

// The label exponent of a tick scale, with labels kept below 10 and a power
// of ten of +-1 written into the labels themselves.
void SetLabelExponent(AxisScale& s, double scale)
{
    // The factor 1.001 moves the logarithm away from zero, so a power of ten whose log10 comes out
    // a hair short of its whole value still truncates to that value.
    s.exponent = TruncToInt(1.001 * std::log10(scale));
    if (s.exponent != 0) {
        // Divides the labels by ten until the last one (intervals steps past the start) is at most
        // 9.999; the guard bounds the loop.
        for (int guard = 0; guard < 700 && std::fabs(s.intervals * s.labelStep + s.labelStart) > 9.999;
             ++guard) {
            s.labelStep /= 10.0;
            s.labelStart /= 10.0;
            ++s.exponent;
        }
    }
    // An exponent of +1 or -1 is folded back into the labels: with scale 10 and labels 0 to 8, the
    // labels become 0 to 80 with exponent 0.
    if (s.exponent == 1) {
        s.labelStart *= 10.0;
        s.labelStep *= 10.0;
        s.exponent = 0;
    } else if (s.exponent == -1) {
        s.labelStart /= 10.0;
        s.labelStep /= 10.0;
        s.exponent = 0;
    }
}

bool Finite(const Range& r)
{
    return std::isfinite(r.minimum) && std::isfinite(r.maximum);
}

}  // namespace

// ---------------------------------------------------------------- linear

void AxisScale::ComputeLinear(const Range& range, int limit)
{
    // The fabs lets a reversed range through here, unlike SetLinear.
    const double span = std::fabs(range.maximum - range.minimum);
    if (span == 0.0 || !std::isfinite(span) || !Finite(range))
        return;
    flags &= ~AxisLog;

    struct Candidate
    {
        double score, scale, start, step;
        int n, minor;
    };
    Candidate best{};
    bool haveBest = false;
    // Tries 3 to 7 intervals, snaps each raw step to the nearest table mantissa and scores it by
    // the row's dislike, five times the uncovered share of the range, and 7.5 times how far the
    // best minor count misses limit relative to limit. For 0..10 with limit 16, steps of 3 score
    // 2.375, steps of 2.5 score 2.025, and five steps of 2 with 4 minors score 1.875 and win.
    for (int i = 0; i < 5; ++i) {
        const double raw = span / (i + 3);
        double scale = Pow10(std::floor(std::log10(raw)));
        const double m = raw / scale;
        int row = 0;
        for (int r = 1; r < 10; ++r)
            if (std::fabs(m - StepTable[r].mantissa) < std::fabs(m - StepTable[row].mantissa))
                row = r;
        if (row == 9) {
            scale *= 10.0;
            row = 0;
        }
        const StepRow& sr = StepTable[row];
        double score = (10.0 - sr.preference) / 10.0;
        const double step = sr.mantissa;

        const double lo = range.minimum / scale, hi = range.maximum / scale;
        // Start is the first multiple of step at or above lo, and n counts the whole steps that
        // fit below hi, so the ticks stay inside the range; the 1e-14 keeps a quotient that lands
        // a rounding error short of whole from losing its last interval.
        const double start = CeilNear(lo / step) * step;
        const int n = TruncToInt(FloorNear((hi - start) / step + 1e-14));
        const double end = start + n * step;
        const double below = std::fabs(start - lo), above = std::fabs(hi - end);
        score += 5.0 * (below + above) / std::fabs(hi - lo);

        int error = 1000, minor = sr.minors[0];
        for (int k = 0; k < sr.minorCount; ++k) {
            const int d = sr.minors[k];
            // Approximates the minor ticks over the whole range, counting those in the uncovered
            // ends.
            const double total = double(d) * n + TruncToInt(below / (step / d)) +
                                 TruncToInt(above / (step / d));
            const int e = TruncToInt(std::fabs(total - limit));
            if (e < error) {
                error = e;
                minor = d;
            }
        }
        score += 7.5 * error / limit;

        // A tie goes to the candidate with fewer intervals.
        if (!haveBest || score < best.score || (score == best.score && n < best.n)) {
            best = Candidate{score, scale, start, step, n, minor};
            haveBest = true;
        }
    }

    intervals = best.n;
    minor = best.minor;
    labelStart = best.start;
    labelStep = best.step;
    // First, step and last are in data units, while the labels stay in units of scale.
    first = best.start * best.scale;
    step = best.step * best.scale;
    last = intervals * step + first;
    SetLabelExponent(*this, best.scale);
}

void AxisScale::SetLinear(const Range& range, double givenStep, int givenMinor)
{
    // Only an increasing range is accepted.
    if (!(range.maximum > range.minimum))
        return;
    const double width = range.maximum - range.minimum;
    // A step too fine to label (or not a number) is as unusable as one
    // wider than the range.
    if (!(givenStep > 0.0) || givenStep > width || !(width / givenStep <= MaxLinearIntervals) ||
        !Finite(range)) {
        // The automatic choice wants 12 minor ticks on a vertical axis and 16 otherwise; the
        // caller's minor count still replaces the chosen one.
        ComputeLinear(range, IsVertical() ? 12 : 16);
        minor = givenMinor;
        return;
    }
    step = givenStep;
    flags &= ~AxisLog;
    // A step of 0.25 gives scale 0.1 and labelStep 2.5; the check that follows catches a log10
    // rounding that leaves labelStep at 10.
    double scale = Pow10(std::floor(std::log10(step)));
    labelStep = step / scale;
    if (labelStep >= 10.0) {
        labelStep /= 10.0;
        scale *= 10.0;
    }
    const double lo = range.minimum / scale, hi = range.maximum / scale;
    minor = givenMinor;
    labelStart = CeilNear(lo / labelStep) * labelStep;
    intervals = TruncToInt(FloorNear((hi - labelStart) / labelStep + 1e-14));
    first = labelStart * scale;
    last = intervals * step + first;
    SetLabelExponent(*this, scale);
}

// ---------------------------------------------------------------- logarithmic

namespace {

// The whole number next to x when x lies within WholeTolerance of it.
bool NearWhole(double x, double& whole)
{
    whole = std::round(x);
    return std::fabs(x - whole) <= WholeTolerance * std::fabs(x);
}

// The decade scale of x and its whole mantissa (1-9) at or below x, a value
// within WholeTolerance of a whole mantissa counting as it; `exact` tells
// whether x is that whole mantissa.
double WholeMantissa(double x, double& scale, bool& exact)
{
    scale = Pow10(std::floor(std::log10(x)));
    double q = x / scale;
    // log10 may round up to the next whole decade just below a power of ten.
    if (q < 1.0 && std::fabs(q - 1.0) > WholeTolerance) {
        scale /= 10.0;
        q = x / scale;
    }
    double m;
    exact = NearWhole(q, m);
    if (!exact)
        m = std::trunc(q);
    // A q just under 10 rounds to 10 and becomes mantissa 1 of the next decade.
    if (m >= 10.0) {
        m = 1.0;
        scale *= 10.0;
    }
    return m;
}

}  // namespace

double FloorNear(double x)
{
    double whole;
    return NearWhole(x, whole) ? whole : std::floor(x);
}

double CeilNear(double x)
{
    double whole;
    return NearWhole(x, whole) ? whole : std::ceil(x);
}

// For 350 it gives mantissa 4 and exponent 2 (400); with whole set it gives 1 and 3 (1000).
int DecadeCeil(double x, bool whole, double* mantissa)
{
    double scale;
    bool exact;
    double m = WholeMantissa(x, scale, exact);
    if (!exact) {
        m += 1.0;
        if (m >= 10.0) {
            m = 1.0;
            scale *= 10.0;
        }
    }
    if (whole && m > 1.0) {
        scale *= 10.0;
        m = 1.0;
    }
    if (mantissa)
        *mantissa = m;
    return RoundToInt(std::log10(scale));
}

// For 350 it gives mantissa 3 and exponent 2 (300); with whole set it gives 1 and 2 (100).
int DecadeFloor(double x, bool whole, double* mantissa)
{
    double scale;
    bool exact;
    double m = WholeMantissa(x, scale, exact);
    if (whole && m > 1.0)
        m = 1.0;
    if (mantissa)
        *mantissa = m;
    return RoundToInt(std::log10(scale));
}

bool IsPowerOfTen(double x)
{
    // Refuses NaN, infinity, zero, negatives and values below the bound, then requires the
    // fractional part of log10 to lie within a tolerance relative to the logarithm.
    if (!(x >= 1.1125369292536007e-307) || !std::isfinite(x))
        return false;
    const double l = std::log10(x);
    double whole;
    const double fraction = std::modf(l, &whole);
    return std::fabs(fraction) <= 2.220446049250313e-15 * std::fabs(l);
}

int AxisScale::LogMinorCount(double x, int target)
{
    // Here x is a span in mantissa units, 9 per decade, so count(c) is about the number of minor
    // ticks at c per decade.
    auto count = [x](int c) { return TruncToInt(c * x / 9.0); };
    if (count(9) <= target)
        return 9;
    // Moves to sparser divisions while the current one overshoots target and the next lands
    // closer. For x 42 and target 16: 9 gives 42, 5 gives 23, and 3 gives 14, which does not
    // overshoot, so the result is 3.
    int i = 0;
    while (i + 1 < 5 && count(LogMinorCounts[i]) > target &&
           std::abs(count(LogMinorCounts[i + 1]) - target) < std::abs(count(LogMinorCounts[i]) - target))
        ++i;
    return LogMinorCounts[i] == 1 ? 0 : LogMinorCounts[i];
}

int AxisScale::LogMinorValues(int count, double* values)
{
    // Rounds the count down to 9, 5 or 3, so 4 becomes 3 and 2 stays; the values are minor-tick
    // mantissas, and 3 gives 4 and 7.
    const int c = count >= 9 ? 9 : count >= 5 ? 5 : count >= 3 ? 3 : count;
    if (values)
        for (int k = 1; k < c; ++k)
            values[k - 1] = 1.0 + k * 9.0 / c;
    return c > 1 ? c : 0;
}

void AxisScale::ComputeLog(const Range& range, int limit)
{
    if (!(0.0 < range.minimum && range.minimum < range.maximum) || !std::isfinite(range.maximum))
        return;
    double lowMantissa, highMantissa;
    // k1 and first give the lowest whole mantissa times a power of ten at or above the minimum; k2
    // and last give the highest at or below the maximum.
    const int k1 = DecadeCeil(range.minimum, false, &lowMantissa);
    const int k2 = DecadeFloor(range.maximum, false, &highMantissa);
    first = lowMantissa;
    last = highMantissa;
    firstDecade = k1;
    lastDecade = k2;
    if (k1 > k2 || (k1 == k2 && last <= first)) {
        // At most one whole mantissa inside (none when the range lies just
        // below a power of ten): linear ticks read better.
        firstDecade = lastDecade = 0;
        ComputeLinear(range, limit);
        return;
    }
    flags |= AxisLog;
    const int d = k2 - k1;
    // Within one decade there is a major tick at each whole mantissa from first to last.
    if (d == 0) {
        step = 1.0;
        minor = 0;
        labelStart = first;
        exponent = k1;
        intervals = TruncToInt(last - first);
    } else if (d == 1 && first == 1.0) {
        step = 10.0;
        labelStart = 1.0;
        intervals = 1;
        exponent = k1;
        minor = LogMinorCount(last - first + 9.0, limit);
    } else if (d == 1) {
        step = 1.0;
        intervals = 0;
        exponent = DecadeCeil(range.minimum, true, &labelStart);
        minor = LogMinorCount((10.0 - first) + (last - 1.0), limit);
    } else {
        // The exponent comes from the lowest power of ten inside the range and n counts decades up
        // to the highest. Past 7 decades, each label skips 2, 3 or 4 decades with that many minors
        // between them. For 0.05..2000, labels run from 0.1 to 1000 with n 4 and minor 3.
        exponent = DecadeCeil(range.minimum, true, &labelStart);
        const int n = DecadeFloor(range.maximum, true) - exponent;
        if (n <= 7) {
            step = 10.0;
            intervals = n;
            double x = 9.0 * n + (last - 1.0);
            if (first > 1.0)
                x += 10.0 - first;
            minor = LogMinorCount(x, limit);
        } else if (n <= 14) {
            step = 100.0;
            intervals = n / 2;
            minor = 2;
        } else if (n <= 21) {
            step = 1000.0;
            intervals = n / 3;
            minor = 3;
        } else {
            step = 10000.0;
            intervals = n / 4;
            minor = 4;
        }
    }
}

void AxisScale::SetLog(const Range& range, double factor, int givenMinor)
{
    if (!(0.0 < range.minimum && range.minimum < range.maximum) || !std::isfinite(range.maximum))
        return;
    if (!(factor >= 10.0) || !std::isfinite(factor) || !IsPowerOfTen(factor)) {
        ComputeLog(range, 16);
        return;
    }
    double lowMantissa, highMantissa;
    const int k1 = DecadeCeil(range.minimum, false, &lowMantissa);
    const int k2 = DecadeFloor(range.maximum, false, &highMantissa);
    double start;
    // The factor must fit at least one label interval between the powers of ten inside the range
    // (n >= p), otherwise ComputeLog decides.
    const int e = DecadeCeil(range.minimum, true, &start);
    const int n = DecadeFloor(range.maximum, true) - e;
    const int p = RoundToInt(std::log10(factor));
    if (n < p) {
        ComputeLog(range, 16);
        return;
    }
    firstDecade = k1;
    first = lowMantissa;
    lastDecade = k2;
    last = highMantissa;
    exponent = e;
    labelStart = start;
    step = factor;
    intervals = n / p;
    // As in ComputeLog, a factor of 100 or more uses its decade count as the minor count; for
    // factor 10, the caller's count goes through LogMinorValues.
    minor = p > 1 ? p : LogMinorValues(givenMinor, nullptr);
}
