// Axes that must always carry readable ticks and labels: ranges just below
// a power of ten, decimal bounds that are whole mantissas only in decimal,
// and large linear values with a small step. Every expected tick and label
// below was worked out by hand from the tick rules, not taken from the code.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot/axisticks.h"

namespace {

// A log label as its base, '^' and its exponent text: "2·10^−1".
wxString LabelText(const AxisScale& s, const MajorTick& t, const wxString& format)
{
    if (!s.IsLog())
        return LinearLabelText(t.label, format);
    return PowerLabelBase(t.label) + "^" + ExponentText(t.exponent);
}

wxString Log(const char* base, int exponent)
{
    return wxString::FromUTF8(base) + wxUniChar(0x00B7) + "10^" + ExponentText(exponent);
}

struct AxisCase
{
    const char* what;
    double lo, hi;
    double step;  // 0: automatic log ticks (limit 12); else a manual linear step
    bool log;     // logarithmic ticks in the end
    std::vector<double> ticks;
    std::vector<wxString> labels;
};

}  // namespace

TEST(AxisCases, EveryAxisHasTicksAndDistinctLabels)
{
    const AxisCase cases[] = {
        // Just below a power of ten: no whole mantissa inside, linear ticks.
        // Of the five raw steps, 0.05 (from 5 intervals) scores best: 0.69
        // for 9.51 .. 9.55 left out, 0.625 for 11 minor intervals against 12.
        {"9.51..9.8", 9.51, 9.8, 0, false, {9.55, 9.60, 9.65, 9.70, 9.75, 9.80},
         {"9.55", "9.60", "9.65", "9.70", "9.75", "9.80"}},
        // Steps of 0.006 from 0.954: 0.4 + 0.5 + 0.625, the best of five.
        {"0.95..0.99", 0.95, 0.99, 0, false, {0.954, 0.960, 0.966, 0.972, 0.978, 0.984, 0.990},
         {"0.954", "0.960", "0.966", "0.972", "0.978", "0.984", "0.990"}},
        // 0.3 is the whole mantissa 3 (0.3 / 0.1 is 2.9999999999999996).
        {"0.12..0.3", 0.12, 0.3, 0, true, {0.2, 0.3}, {Log("2", -1), Log("3", -1)}},
        {"0.2..0.7", 0.2, 0.7, 0, true, {0.2, 0.3, 0.4, 0.5, 0.6, 0.7},
         {Log("2", -1), Log("3", -1), Log("4", -1), Log("5", -1), Log("6", -1), Log("7", -1)}},
        {"3e-5..7e-5", 3e-5, 7e-5, 0, true, {3e-5, 4e-5, 5e-5, 6e-5, 7e-5},
         {Log("3", -5), Log("4", -5), Log("5", -5), Log("6", -5), Log("7", -5)}},
        // Steps of 0.06 hit 12 minor intervals exactly (score 0.9).
        {"2.5..2.9", 2.5, 2.9, 0, false, {2.52, 2.58, 2.64, 2.70, 2.76, 2.82, 2.88},
         {"2.52", "2.58", "2.64", "2.70", "2.76", "2.82", "2.88"}},
        // Every digit of large labels, so that neighbours differ.
        {"1e6..1e6+10 by 2", 1e6, 1e6 + 10, 2, false, {1e6, 1e6 + 2, 1e6 + 4, 1e6 + 6, 1e6 + 8, 1e6 + 10},
         {"1000000", "1000002", "1000004", "1000006", "1000008", "1000010"}},
        // 1.1 / 0.1 is 11.000000000000002: the first tick is still 1.1.
        {"1.1..1.5 by 0.1", 1.1, 1.5, 0.1, false, {1.1, 1.2, 1.3, 1.4, 1.5}, {"1.1", "1.2", "1.3", "1.4", "1.5"}},
    };
    for (const AxisCase& c : cases) {
        AxisScale s(AxisVertical);
        if (c.step > 0)
            s.SetLinear(Range(c.lo, c.hi), c.step, 0);
        else
            s.ComputeLog(Range(c.lo, c.hi), 12);
        EXPECT_EQ(s.IsLog(), c.log) << c.what;
        const std::vector<MajorTick> ticks = MajorTicks(s);
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.what;
        const wxString format = LinearLabelFormat(s);
        for (size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_NEAR(ticks[i].value, c.ticks[i], 1e-12 * c.ticks[i]) << c.what << " #" << i;
            EXPECT_EQ(LabelText(s, ticks[i], format), c.labels[i]) << c.what << " #" << i;
        }
        // Minor ticks stay on the axis.
        for (double v : MinorTicks(s, c.lo, c.hi)) {
            EXPECT_GE(v, c.lo * (1 - 1e-12)) << c.what;
            EXPECT_LE(v, c.hi * (1 + 1e-12)) << c.what;
        }
    }
}

TEST(AxisCases, ManualLogChoiceSurvivesDecimalBounds)
{
    // A factor wider than the range falls back to the automatic choice,
    // which keeps the axis logarithmic over 0.12 .. 0.3.
    AxisScale s(AxisLog);
    s.SetLog(Range(0.12, 0.3), 10, 0);
    EXPECT_TRUE(s.IsLog());
    EXPECT_EQ(s.first, 2);
    EXPECT_EQ(s.last, 3);
    // Just below one: linear, as when no whole mantissa lies inside; with
    // the fall-back's limit 16, steps of 0.01 with 4 minor intervals each
    // hit it exactly.
    s.SetLog(Range(0.95, 0.99), 10, 0);
    EXPECT_FALSE(s.IsLog());
    EXPECT_NEAR(s.step, 0.01, 1e-15);
    EXPECT_EQ(s.intervals, 4);
    EXPECT_EQ(s.minor, 4);
}

TEST(AxisCases, WholeMantissasWithinAFewUlps)
{
    struct Case
    {
        double x;
        int ceilK;
        double ceilM;
        int floorK;
        double floorM;
    };
    const double belowTenth = std::nextafter(0.1, 0.0);
    const Case cases[] = {
        {0.3, -1, 3, -1, 3},
        {0.7, -1, 7, -1, 7},
        {7e-5, -5, 7, -5, 7},
        {std::nextafter(4.0, 5.0), 0, 4, 0, 4},
        {belowTenth, -1, 1, -1, 1},
        {0.31, -1, 4, -1, 3},  // far from whole: the plain ceiling and floor
    };
    for (const Case& c : cases) {
        double m = 0;
        EXPECT_EQ(DecadeCeil(c.x, false, &m), c.ceilK) << c.x;
        EXPECT_EQ(m, c.ceilM) << c.x;
        EXPECT_EQ(DecadeFloor(c.x, false, &m), c.floorK) << c.x;
        EXPECT_EQ(m, c.floorM) << c.x;
    }
    EXPECT_EQ(FloorNear(2.9999999999999996), 3);
    EXPECT_EQ(FloorNear(2.9999), 2);
    EXPECT_EQ(CeilNear(11.000000000000002), 11);
    EXPECT_EQ(CeilNear(11.0001), 12);
    EXPECT_EQ(CeilNear(-0.5), -0.0);
}

TEST(AxisCases, LabelFormatsShowEnoughDigits)
{
    EXPECT_EQ(LinearLabelFormat(2, 999999), "%g");
    EXPECT_EQ(LinearLabelFormat(2, 1000000), "%.0f");
    EXPECT_EQ(LinearLabelFormat(2, -1000000), "%.0f");
    // Steps that "%g" writes with an exponent.
    EXPECT_EQ(LinearLabelFormat(2e-16, 1), "%.16f");
    EXPECT_EQ(LinearLabelFormat(1.5e-7, 1), "%.8f");
    EXPECT_EQ(LinearLabelFormat(1e7, 1e8), "%.0f");
}
