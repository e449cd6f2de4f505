// Tick description of one plot axis: where the major ticks fall, how their
// labels read (mantissas and a common power of ten), and how many minor
// intervals lie between them, for linear and logarithmic axes. Chosen
// automatically from a value range or from a step the user gave.
#pragma once

#include <climits>
#include <cmath>

#include "model/range.h"

// Flag bits of an AxisScale.
enum
{
    AxisVertical = 0x1,
    AxisLog = 0x2,
    AxisMainGrid = 0x4,
    AxisMinorGrid = 0x8
};

class AxisScale
{
public:
    explicit AxisScale(int flags = 0) : flags(flags) {}

    bool IsLog() const { return (flags & AxisLog) != 0; }
    bool IsVertical() const { return (flags & AxisVertical) != 0; }

    // Automatic linear ticks aiming at `limit` minor intervals over the
    // whole axis (16 across, 12 up). A range of width 0 changes nothing.
    void ComputeLinear(const Range& range, int limit);
    // Ticks every `step` with `minor` intervals between them; a step that
    // does not fit the range falls back to the automatic choice.
    void SetLinear(const Range& range, double step, int minor);
    // Automatic logarithmic ticks; unless 0 < minimum < maximum nothing
    // changes. Too narrow a range gets linear ticks.
    void ComputeLog(const Range& range, int limit);
    // Logarithmic ticks `factor` apart (a power of ten of at least 10).
    void SetLog(const Range& range, double factor, int minor);

    // Minor intervals per decade (9, 5, 3 or 2; 0 for none) closest to
    // `target` for a range of `x` whole-mantissa steps.
    static int LogMinorCount(double x, int target);
    // Reduces `count` to 9, 5, 3 or 2 and writes that many minus one minor
    // mantissas into `values` when given. Returns the count, or 0.
    static int LogMinorValues(int count, double* values);

    int flags = 0;
    double first = 0.0;       // linear: first major tick; log: its mantissa
    double last = 0.0;        // linear: last major tick; log: its mantissa
    double step = 0.0;        // linear: distance; log: 1 within a decade, else the factor
    double labelStart = 0.0;  // label of the first tick, in units of 10^exponent
    double labelStep = 0.0;   // label increment per tick (linear)
    int firstDecade = 0;
    int lastDecade = 0;
    int exponent = 0;         // common power of ten of the labels
    int intervals = 0;        // major intervals: intervals + 1 ticks
    int minor = 0;            // minor intervals (see the log cases in ComputeLog)
};

// Most major intervals a manual step may give; a finer step is not usable
// (it would only draw an unreadable smear of labels).
constexpr int MaxLinearIntervals = 100;

// For x > 0: the decade k and whole mantissa m (returned through `mantissa`)
// of the smallest whole-mantissa value m * 10^k at or above x (ceiling) or
// the largest at or below it (floor); `whole` moves to a power of ten. A
// value within a few ulps of a whole mantissa counts as that mantissa.
int DecadeCeil(double x, bool whole, double* mantissa = nullptr);
int DecadeFloor(double x, bool whole, double* mantissa = nullptr);

bool IsPowerOfTen(double x);

// Relative distance within which a quotient counts as the whole number next
// to it: a decimal value divided by its decade or its step is rarely whole
// in binary (0.3 / 0.1 = 2.9999999999999996).
constexpr double WholeTolerance = 1e-12;
// floor and ceil that treat a value within WholeTolerance of a whole number
// as that number.
double FloorNear(double x);
double CeilNear(double x);

inline double Sqr(double x)
{
    return x * x;
}

// Truncation toward zero that stays defined for any double: NaN gives 0,
// values beyond int saturate.
inline int TruncToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// Nearest whole number, halves away from zero, saturated as above.
inline int RoundToInt(double v)
{
    return TruncToInt(v < 0.0 ? v - 0.5 : v + 0.5);
}
