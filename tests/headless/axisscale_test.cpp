// Tick choice against hand-worked scores: each expected record below was
// computed on paper from the step table (mantissa, preference, minor
// candidates) and the scoring rules, not taken from the code.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "plot/axisscale.h"

namespace {

struct LinearCase
{
    const char* what;
    double lo, hi;
    int limit;
    double first, step, last;
    int intervals, minor;
    double labelStart, labelStep;
    int exponent;
};

void ExpectScale(const AxisScale& s, const LinearCase& c)
{
    const double tol = 1e-12 * std::max(std::fabs(c.hi), std::fabs(c.lo));
    EXPECT_NEAR(s.first, c.first, tol) << c.what;
    EXPECT_NEAR(s.step, c.step, tol) << c.what;
    EXPECT_NEAR(s.last, c.last, tol) << c.what;
    EXPECT_EQ(s.intervals, c.intervals) << c.what;
    EXPECT_EQ(s.minor, c.minor) << c.what;
    EXPECT_NEAR(s.labelStart, c.labelStart, 1e-12) << c.what;
    EXPECT_NEAR(s.labelStep, c.labelStep, 1e-12) << c.what;
    EXPECT_EQ(s.exponent, c.exponent) << c.what;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(AxisScale, AutomaticLinearTicks)
{
    const LinearCase cases[] = {
        // Scores 2.375, 2.025, 1.875, 2.625, 2.625: five steps of 0.2.
        {"0..1 across", 0, 1, 16, 0, 0.2, 1, 5, 4, 0, 0.2, 0},
        {"0..1 up", 0, 1, 12, 0, 0.2, 1, 5, 2, 0, 0.2, 0},
        // The last label 10 exceeds 9.999: labels 0 .. 1 times 10^2.
        {"0..100", 0, 100, 16, 0, 20, 100, 5, 4, 0, 0.2, 2},
        // Steps of 1.5 score 0.75 across (0, 15, 30, 45, labels folded from
        // 1.5 x 10); up, 1.0 with two minor intervals wins.
        {"0..50 across", 0, 50, 16, 0, 15, 45, 3, 5, 0, 15, 0},
        {"0..50 up", 0, 50, 12, 0, 10, 50, 5, 2, 0, 10, 0},
        // Steps of 3 with two minor intervals hit the limit exactly.
        {"-1..1", -1, 1, 12, -0.9, 0.3, 0.9, 6, 2, -0.9, 0.3, 0},
        {"huge", 0, 1e300, 16, 0, 2e299, 1e300, 5, 4, 0, 0.2, 300},
        {"tiny", 0, 1e-300, 16, 0, 2e-301, 1e-300, 5, 4, 0, 0.2, -300},
    };
    for (const LinearCase& c : cases) {
        AxisScale s(AxisLog);  // the choice clears the log flag
        s.ComputeLinear(Range(c.lo, c.hi), c.limit);
        EXPECT_FALSE(s.IsLog()) << c.what;
        ExpectScale(s, c);
    }
}

TEST(AxisScale, UnusableRangesLeaveTheTicks)
{
    AxisScale s;
    s.ComputeLinear(Range(0, 1), 16);
    const AxisScale before = s;
    for (const Range& r : {Range(3, 3), Range(0, Inf), Range(NaN, 1), Range(-Inf, Inf)}) {
        s.ComputeLinear(r, 16);
        s.ComputeLog(r, 16);
        s.SetLog(r, 10, 0);
        EXPECT_EQ(s.step, before.step);
        EXPECT_EQ(s.intervals, before.intervals);
        EXPECT_EQ(s.flags, before.flags);
    }
    s.SetLinear(Range(2, 2), 0.5, 1);  // no width
    s.ComputeLog(Range(0, 10), 16);    // not positive
    s.ComputeLog(Range(-1, 10), 16);
    EXPECT_EQ(s.step, before.step);
    EXPECT_EQ(s.minor, before.minor);
}

TEST(AxisScale, ManualLinearTicks)
{
    // 0.25: label step 2.5 in tenths, then 0.25 when 4 x 2.5 exceeds 9.999.
    AxisScale s;
    s.SetLinear(Range(0, 1), 0.25, 5);
    ExpectScale(s, {"quarter", 0, 1, 0, 0, 0.25, 1, 4, 5, 0, 0.25, 0});

    // A range that does not start on a tick: first tick 0.2, last 0.8.
    s.SetLinear(Range(0.03, 0.97), 0.2, 2);
    // Labels 2, 4, 6, 8 in tenths fold into 0.2 .. 0.8.
    ExpectScale(s, {"offset", 0.03, 0.97, 0, 0.2, 0.2, 0.8, 3, 2, 0.2, 0.2, 0});
}

TEST(AxisScale, ManualLinearFallsBackOnUnusableSteps)
{
    struct Case
    {
        const char* what;
        double step;
    };
    // Wider than the range, not positive, not a number, and so fine that
    // the axis would carry a billion labels.
    const Case cases[] = {{"wide", 2}, {"zero", 0}, {"negative", -0.1}, {"nan", NaN},
                          {"infinite", Inf}, {"tiny", 1e-9}};
    for (const Case& c : cases) {
        AxisScale across(0), up(AxisVertical);
        across.SetLinear(Range(0, 1), c.step, 7);
        up.SetLinear(Range(0, 1), c.step, 7);
        // Automatic ticks (16 across, 12 up), then the given minor count.
        EXPECT_EQ(across.step, 0.2) << c.what;
        EXPECT_EQ(across.intervals, 5) << c.what;
        EXPECT_EQ(across.minor, 7) << c.what;
        EXPECT_EQ(up.step, 0.2) << c.what;
        EXPECT_EQ(up.minor, 7) << c.what;
    }
    // The finest usable step still gives its ticks.
    AxisScale s;
    s.SetLinear(Range(0, 1), 0.01, 0);
    EXPECT_EQ(s.intervals, MaxLinearIntervals);
}

TEST(AxisScale, AutomaticLogTicks)
{
    struct Case
    {
        const char* what;
        double lo, hi;
        int limit;
        bool log;
        double step;
        int intervals, minor;
        double first, last, labelStart;
        int exponent, firstDecade, lastDecade;
    };
    const Case cases[] = {
        {"one decade", 2, 8, 16, true, 1, 6, 0, 2, 8, 2, 0, 0, 0},
        // Two decades starting on a power of ten: 13 whole-mantissa steps.
        {"1..50", 1, 50, 16, true, 10, 1, 9, 1, 5, 1, 0, 0, 1},
        {"2..50", 2, 50, 16, true, 1, 0, 9, 2, 5, 1, 1, 0, 1},
        // 12 steps aiming at 5: 9 gives 12, 5 gives 6, 3 gives 4 (no closer).
        {"2..50 few", 2, 50, 5, true, 1, 0, 5, 2, 5, 1, 1, 0, 1},
        // Three whole decades 0.1 .. 100 plus partial ones: 37 steps, 5 per
        // decade gives 20 and 3 gives 12 (no closer to 16).
        {"0.02..300", 0.02, 300, 16, true, 10, 3, 5, 2, 3, 1, -1, -2, 2},
        {"8 decades", 1, 1e8, 16, true, 100, 4, 2, 1, 1, 1, 0, 0, 8},
        {"15 decades", 1, 1e15, 16, true, 1000, 5, 3, 1, 1, 1, 0, 0, 15},
        {"30 decades", 1, 1e30, 16, true, 10000, 7, 4, 1, 1, 1, 0, 0, 30},
    };
    for (const Case& c : cases) {
        AxisScale s;
        s.ComputeLog(Range(c.lo, c.hi), c.limit);
        EXPECT_EQ(s.IsLog(), c.log) << c.what;
        EXPECT_EQ(s.step, c.step) << c.what;
        EXPECT_EQ(s.intervals, c.intervals) << c.what;
        EXPECT_EQ(s.minor, c.minor) << c.what;
        EXPECT_EQ(s.first, c.first) << c.what;
        EXPECT_EQ(s.last, c.last) << c.what;
        EXPECT_EQ(s.labelStart, c.labelStart) << c.what;
        EXPECT_EQ(s.exponent, c.exponent) << c.what;
        EXPECT_EQ(s.firstDecade, c.firstDecade) << c.what;
        EXPECT_EQ(s.lastDecade, c.lastDecade) << c.what;
    }

    // No whole mantissa inside: linear ticks, and the log flag goes.
    AxisScale s(AxisLog);
    s.ComputeLog(Range(2.5, 2.9), 16);
    EXPECT_FALSE(s.IsLog());
    EXPECT_EQ(s.firstDecade, 0);
    EXPECT_NEAR(s.step, 0.1, 1e-15);
}

TEST(AxisScale, ManualLogTicks)
{
    AxisScale s(AxisVertical | AxisLog);
    s.SetLog(Range(1, 1e6), 100, 7);
    EXPECT_EQ(s.step, 100);
    EXPECT_EQ(s.intervals, 3);
    EXPECT_EQ(s.minor, 2);  // a minor tick at each skipped decade
    EXPECT_EQ(s.exponent, 0);
    EXPECT_TRUE(s.IsLog());

    s.SetLog(Range(1, 1e6), 10, 7);  // one decade per step: 7 reduces to 5
    EXPECT_EQ(s.step, 10);
    EXPECT_EQ(s.intervals, 6);
    EXPECT_EQ(s.minor, 5);

    // Unusable factors fall back to the automatic choice with limit 16,
    // on a vertical axis too: 1..50 then gets 9 minor intervals a decade.
    for (double factor : {50.0, 1.0, 0.01, 1e5, NaN, Inf}) {
        AxisScale up(AxisVertical);
        up.SetLog(Range(1, 50), factor, 3);
        EXPECT_EQ(up.step, 10) << factor;
        EXPECT_EQ(up.intervals, 1) << factor;
        EXPECT_EQ(up.minor, 9) << factor;
    }
}

TEST(AxisScale, DecadesAndPowersOfTen)
{
    struct Case
    {
        double x;
        bool whole;
        int ceilK;
        double ceilM;
        int floorK;
        double floorM;
    };
    const Case cases[] = {
        {250, false, 2, 3, 2, 2}, {250, true, 3, 1, 2, 1}, {950, false, 3, 1, 2, 9},
        {1000, false, 3, 1, 3, 1}, {0.5, false, -1, 5, -1, 5}, {7, true, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        double m = 0;
        EXPECT_EQ(DecadeCeil(c.x, c.whole, &m), c.ceilK) << c.x;
        EXPECT_EQ(m, c.ceilM) << c.x;
        EXPECT_EQ(DecadeFloor(c.x, c.whole, &m), c.floorK) << c.x;
        EXPECT_EQ(m, c.floorM) << c.x;
    }
    for (double x : {1.0, 10.0, 1e-5, 1e300})
        EXPECT_TRUE(IsPowerOfTen(x)) << x;
    for (double x : {0.0, 20.0, -10.0, 1e-308, Inf, NaN})
        EXPECT_FALSE(IsPowerOfTen(x)) << x;
}

TEST(AxisScale, LogMinorCountsAndMantissas)
{
    struct Case
    {
        double x;
        int target, count;
    };
    // 100 steps aiming at 2: every smaller count is closer, down to none.
    const Case cases[] = {{13, 16, 9}, {12, 5, 5}, {37, 16, 5}, {9, 9, 9}, {100, 2, 0}, {27, 8, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(AxisScale::LogMinorCount(c.x, c.target), c.count) << c.x << " " << c.target;

    double v[8];
    EXPECT_EQ(AxisScale::LogMinorValues(12, v), 9);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[7], 9);
    EXPECT_EQ(AxisScale::LogMinorValues(7, v), 5);
    EXPECT_DOUBLE_EQ(v[0], 2.8);
    EXPECT_DOUBLE_EQ(v[3], 8.2);
    EXPECT_EQ(AxisScale::LogMinorValues(4, v), 3);
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(v[1], 7);
    EXPECT_EQ(AxisScale::LogMinorValues(2, v), 2);
    EXPECT_EQ(v[0], 5.5);
    EXPECT_EQ(AxisScale::LogMinorValues(1, nullptr), 0);
    EXPECT_EQ(AxisScale::LogMinorValues(0, nullptr), 0);
}

TEST(AxisScale, SafeConversions)
{
    EXPECT_EQ(TruncToInt(NaN), 0);
    EXPECT_EQ(TruncToInt(1e300), INT_MAX);
    EXPECT_EQ(TruncToInt(-1e300), INT_MIN);
    EXPECT_EQ(TruncToInt(-2.7), -2);
    EXPECT_EQ(RoundToInt(2.5), 3);
    EXPECT_EQ(RoundToInt(-2.5), -3);
    EXPECT_EQ(RoundToInt(-2.4), -2);
}
