// Plot layout, value windows, value <-> pixel mapping, segment clipping and
// the tick lists the axes draw, all without a display.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "plot/axisticks.h"
#include "plot/plotlayout.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

std::vector<double> Values(const std::vector<MajorTick>& ticks)
{
    std::vector<double> v;
    for (const MajorTick& t : ticks)
        v.push_back(t.value);
    return v;
}

void ExpectValues(const std::vector<double>& got, const std::vector<double>& want, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-12 * std::fabs(want[i])) << what << " #" << i;
}

}  // namespace

TEST(PlotLayout, FrameKeepsItsAspect)
{
    struct Case
    {
        int w, h;
        wxRect frame;
    };
    const Case cases[] = {
        {1000, 500, wxRect(0, 0, 741, 500)},   // r = 1.348: full height
        {1000, 800, wxRect(0, 0, 1000, 673)},  // r = 0.84249997f: 673, not 674
        {1000, 674, wxRect(0, 0, 1000, 674)},  // r = 1 exactly
        {0, 300, wxRect(0, 0, 0, 0)},
        {300, 0, wxRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlotFrameRect(c.w, c.h), c.frame) << c.w << "x" << c.h;
}

TEST(PlotLayout, PlotAreaFromTheTextCell)
{
    // dx = 45, dy = 40, then 10 right and 8 up.
    EXPECT_EQ(PlotAreaRect(wxRect(0, 0, 1000, 673), 14, 16), wxRect(55, 32, 910, 593));
    // Deflating more than half a side leaves it empty, centred.
    EXPECT_EQ(PlotAreaRect(wxRect(0, 0, 50, 30), 14, 16), wxRect(35, 7, 0, 0));
}

TEST(PlotLayout, PixelRoundingIsDefinedEverywhere)
{
    EXPECT_EQ(PixelRound(2.5), 3);
    EXPECT_EQ(PixelRound(-2.5), -3);
    EXPECT_EQ(PixelRound(2.49), 2);
    EXPECT_EQ(PixelRound(NaN), -PixelLimit);
    EXPECT_EQ(PixelRound(Inf), PixelLimit);
    EXPECT_EQ(PixelRound(-1e300), -PixelLimit);
    EXPECT_EQ(PixelRound(1e300), PixelLimit);
}

TEST(PlotLayout, MappingRoundTripsEveryPixel)
{
    // The plot area of the layout example after its border: (56, 33, 908, 591).
    const int width = 908, height = 591;
    AxisWindow lin;
    lin.minimum = -0.5;
    lin.span = 10.25;
    AxisWindow log;
    log.minimum = 1e-9;
    log.span = 2.03;
    log.SetDecades();
    ASSERT_TRUE(lin.IsUsable(false));
    ASSERT_TRUE(log.IsUsable(true));

    // The window's ends fall on the area's edges; larger values are higher.
    EXPECT_EQ(PixelRound(AxisOffset(lin, false, false, width, lin.minimum)), 0);
    EXPECT_EQ(PixelRound(AxisOffset(lin, false, false, width, lin.Maximum())), width);
    EXPECT_EQ(PixelRound(AxisOffset(lin, false, true, height, lin.minimum)), height);
    EXPECT_EQ(PixelRound(AxisOffset(lin, false, true, height, lin.Maximum())), 0);
    EXPECT_EQ(PixelRound(AxisOffset(log, true, true, height, 1e-9)), height);
    EXPECT_EQ(PixelRound(AxisOffset(log, true, false, width, log.Maximum())), width);
    // Halfway in decades on a log axis.
    EXPECT_EQ(PixelRound(AxisOffset(log, true, false, width, std::sqrt(1e-9 * log.Maximum()))), width / 2);
    // Values <= 0 on a log axis stand at the floor.
    log.logFloor = 1e-9;
    EXPECT_EQ(AxisOffset(log, true, false, width, 0.0), AxisOffset(log, true, false, width, 1e-9));

    for (bool isLog : {false, true}) {
        const AxisWindow& w = isLog ? log : lin;
        for (bool vertical : {false, true}) {
            const int length = vertical ? height : width;
            for (int p = 0; p <= length; ++p) {
                const double v = AxisValue(w, isLog, vertical, length, p);
                ASSERT_EQ(PixelRound(AxisOffset(w, isLog, vertical, length, v)), p)
                    << (isLog ? "log " : "linear ") << (vertical ? "Y " : "X ") << p;
            }
        }
    }
}

TEST(PlotLayout, DegenerateWindowsMapNowhere)
{
    AxisWindow zero;  // span 0
    EXPECT_TRUE(std::isnan(AxisOffset(zero, false, false, 100, 1.0)));
    EXPECT_EQ(PixelRound(AxisOffset(zero, false, false, 100, 1.0)), -PixelLimit);
    EXPECT_FALSE(zero.IsUsable(false));
    // A log window without a positive minimum.
    AxisWindow w;
    w.minimum = 0;
    w.span = 1;
    w.SetDecades();
    EXPECT_TRUE(w.IsUsable(false));
    EXPECT_FALSE(w.IsUsable(true));
    // An empty plot area returns the minimum instead of dividing by zero.
    EXPECT_EQ(AxisValue(w, false, false, 0, 5), 0.0);
    AxisWindow wide;
    wide.minimum = -DBL_MAX;
    wide.span = Inf;
    EXPECT_FALSE(wide.IsUsable(false));
}

TEST(PlotLayout, ValueRangeRules)
{
    struct Case
    {
        Range in, out;
    };
    const Case cases[] = {
        {Range(0.5, 0.502), Range(0, 0.502)},  // varies by less than 1 %
        {Range(-3, -1), Range(0, 1)},          // only negative values
        {Range(), Range(0, 1)},                // no value at all
        {Range(0, 0), Range(0, 0)},            // all zero
        {Range(-1, 2), Range(0, 2)},           // no negative part shown
        {Range(1, 2), Range(1, 2)},
        {Range(0.5, 0.5), Range(0, 0.5)},
    };
    for (const Case& c : cases) {
        const Range r = ValueRange(c.in);
        EXPECT_EQ(r.minimum, c.out.minimum) << c.in.minimum << ".." << c.in.maximum;
        EXPECT_EQ(r.maximum, c.out.maximum) << c.in.minimum << ".." << c.in.maximum;
    }
}

TEST(PlotLayout, AutomaticWindows)
{
    AxisWindow w;
    // A time axis has no headroom; another abscissa gets 1.5 %.
    ASSERT_TRUE(AutoAxisWindow(Range(0, 10), 0.1, false, false, w));
    EXPECT_EQ(w.minimum, 0);
    EXPECT_EQ(w.span, 10);
    EXPECT_EQ(w.logFloor, 0.1);
    ASSERT_TRUE(AutoAxisWindow(Range(0, 4), 0.1, true, false, w));
    EXPECT_EQ(w.span, 4 * 1.015);

    // Log axis over 0 .. 2 whose least positive value is 1e-9.
    ASSERT_TRUE(AutoAxisWindow(Range(0, 2), 1e-9, true, true, w));
    EXPECT_EQ(w.logFloor, 1e-9);
    EXPECT_EQ(w.minimum, 1e-9);
    EXPECT_EQ(w.Maximum(), 1e-9 + 2.03);

    // A least positive value below 5e-20 of the top: the floor is 5e-20 of it.
    ASSERT_TRUE(AutoAxisWindow(Range(0, 1000), 1e-30, false, true, w));
    EXPECT_DOUBLE_EQ(w.logFloor, 1000 * 5e-20);
    EXPECT_EQ(w.minimum, w.logFloor);

    // Zero spans are widened so that the mapping has something to divide.
    ASSERT_TRUE(AutoAxisWindow(Range(0, 0), DBL_MAX, true, false, w));
    EXPECT_EQ(w.minimum, 0);
    EXPECT_EQ(w.span, 1.015);
    ASSERT_TRUE(AutoAxisWindow(Range(5, 5), 5, false, false, w));  // a single time
    EXPECT_EQ(w.minimum, 0);
    EXPECT_EQ(w.span, 10);
    ASSERT_TRUE(AutoAxisWindow(Range(-2, -2), DBL_MAX, false, false, w));
    EXPECT_EQ(w.minimum, -4);
    EXPECT_EQ(w.span, 4);

    // Nothing to show: no value, non-finite values, a log axis with no
    // positive value. The window is left as it was.
    w.minimum = 7;
    w.span = 3;
    EXPECT_FALSE(AutoAxisWindow(Range(), DBL_MAX, false, false, w));
    EXPECT_FALSE(AutoAxisWindow(Range(0, Inf), 1, true, false, w));
    EXPECT_FALSE(AutoAxisWindow(Range(0, 0), DBL_MAX, true, true, w));
    EXPECT_EQ(w.minimum, 7);
    EXPECT_EQ(w.span, 3);
}

TEST(PlotLayout, ClipperKeepsTheVisibleRuns)
{
    PolylineClipper c;
    c.SetBounds(0, 0, 100, 50);

    // Inside, out through the right edge, back in: two runs.
    c.MoveTo(10, 10);
    c.LineTo(50, 20);
    c.LineTo(150, 20);
    c.LineTo(300, 30);  // wholly outside
    c.LineTo(60, 40);
    c.LineTo(70, 45);
    ASSERT_EQ(c.GetRunCount(), 2u);
    ASSERT_EQ(c.RunLength(0), 3);
    EXPECT_EQ(c.RunPoints(0)[0], wxPoint(10, 10));
    EXPECT_EQ(c.RunPoints(0)[1], wxPoint(50, 20));
    EXPECT_EQ(c.RunPoints(0)[2], wxPoint(100, 20));
    ASSERT_EQ(c.RunLength(1), 3);
    // (300, 30) -> (60, 40) enters at x = 100, y = 30 + 200/240 * 10.
    EXPECT_EQ(c.RunPoints(1)[0], wxPoint(100, 38));
    EXPECT_EQ(c.RunPoints(1)[2], wxPoint(70, 45));

    // Far-away and non-finite points never become pixels; a horizontal line
    // across the whole axis is cut to the bounds.
    c.Clear();
    c.MoveTo(-1e300, 25);
    c.LineTo(1e300, 25);
    c.LineTo(50, NaN);
    c.LineTo(60, 10);  // starts a new line after the gap
    c.LineTo(70, 10);
    ASSERT_EQ(c.GetRunCount(), 2u);
    EXPECT_EQ(c.RunPoints(0)[0], wxPoint(0, 25));
    EXPECT_EQ(c.RunPoints(0)[1], wxPoint(100, 25));
    ASSERT_EQ(c.RunLength(1), 2);
    EXPECT_EQ(c.RunPoints(1)[0], wxPoint(60, 10));

    // A segment that only touches a corner region outside gives nothing.
    c.Clear();
    c.MoveTo(-10, 60);
    c.LineTo(-5, 200);
    c.LineTo(Inf, 5);
    EXPECT_EQ(c.GetRunCount(), 0u);
}

TEST(AxisTicks, LinearTicksLabelsAndGrid)
{
    AxisScale s;
    s.ComputeLinear(Range(0, 1), 16);  // 0 .. 1 by 0.2, 4 minor intervals
    const std::vector<MajorTick> major = MajorTicks(s);
    ExpectValues(Values(major), {0, 0.2, 0.4, 0.6, 0.8, 1.0}, "major");
    const wxString format = LinearLabelFormat(s.labelStep);
    EXPECT_EQ(format, "%.1f");
    const char* labels[] = {"0", "0.2", "0.4", "0.6", "0.8", "1.0"};
    for (size_t i = 0; i < major.size(); ++i)
        EXPECT_EQ(LinearLabelText(major[i].label, format), labels[i]);
    // Minor ticks between the ends (not on them); grid lines only inside.
    std::vector<double> minor;
    for (int k = 1; k <= 19; ++k)
        minor.push_back(0.05 * k);
    ExpectValues(MinorTicks(s, 0, 1), minor, "minor");
    ExpectValues(MainGridValues(s, 0, 1), {0.2, 0.4, 0.6, 0.8}, "grid");

    // A window that does not start on a tick: minor ticks run to its ends.
    s.SetLinear(Range(0.03, 0.97), 0.2, 2);
    ExpectValues(MinorTicks(s, 0.03, 0.97), {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}, "offset minor");
    ExpectValues(MainGridValues(s, 0.03, 0.97), {0.2, 0.4, 0.6, 0.8}, "offset grid");
}

TEST(AxisTicks, LabelTexts)
{
    EXPECT_EQ(LinearLabelFormat(0.25), "%.2f");
    EXPECT_EQ(LinearLabelFormat(2), "%g");
    EXPECT_EQ(LinearLabelFormat(15), "%g");
    EXPECT_EQ(LinearLabelText(0.0, "%.2f"), "0");
    EXPECT_EQ(LinearLabelText(-0.0, "%.2f"), "0");
    EXPECT_EQ(LinearLabelText(1e-17, "%.2f"), "0.00");  // not exactly zero
    EXPECT_EQ(LinearLabelText(0.5, "%.2f"), "0.50");
    EXPECT_EQ(LinearLabelText(4, "%g"), "4");
    EXPECT_EQ(ExponentText(-3), wxString(wxUniChar(0x2212)) + "3");
    EXPECT_EQ(ExponentText(12), "12");
    EXPECT_EQ(PowerLabelBase(0), "10");
    EXPECT_EQ(PowerLabelBase(2), wxString("2") + wxUniChar(0x00B7) + "10");
    EXPECT_EQ(TimesTenText(), wxString(wxUniChar(0x00D7)) + "10");
}

TEST(AxisTicks, LogTicks)
{
    // Eight whole decades: a major tick every second decade, each a bare
    // power of ten, and a minor tick at each skipped decade.
    AxisScale s;
    s.ComputeLog(Range(1, 1e8), 16);
    const std::vector<MajorTick> major = MajorTicks(s);
    ExpectValues(Values(major), {1, 1e2, 1e4, 1e6, 1e8}, "8 decades");
    for (size_t i = 0; i < major.size(); ++i) {
        EXPECT_EQ(major[i].label, 0);
        EXPECT_EQ(major[i].exponent, int(2 * i));
    }
    ExpectValues(MinorTicks(s, 1, 1e8), {10, 1e3, 1e5, 1e7}, "8 decades minor");
    ExpectValues(MainGridValues(s, 1, 1e8), {1, 1e2, 1e4, 1e6, 1e8}, "8 decades grid");

    // One decade: whole mantissas 2 .. 8, no minor ticks.
    s.ComputeLog(Range(2, 8), 16);
    ExpectValues(Values(MajorTicks(s)), {2, 3, 4, 5, 6, 7, 8}, "2..8");
    EXPECT_EQ(MajorTicks(s)[0].label, 2);
    EXPECT_EQ(MajorTicks(s)[0].exponent, 0);
    EXPECT_TRUE(MinorTicks(s, 2, 8).empty());

    // Two neighbouring decades: 2, the power of ten 10, and 50.
    s.ComputeLog(Range(2, 50), 16);
    const std::vector<MajorTick> two = MajorTicks(s);
    ExpectValues(Values(two), {2, 10, 50}, "2..50");
    EXPECT_EQ(two[1].label, 1);
    EXPECT_EQ(two[1].exponent, 1);
    EXPECT_EQ(two[2].label, 5);
    ExpectValues(MinorTicks(s, 2, 50), {3, 4, 5, 6, 7, 8, 9, 20, 30, 40}, "2..50 minor");

    // Whole decades with partial ones on both sides, five minor intervals a
    // decade (mantissas 2.8, 4.6, 6.4, 8.2).
    s.ComputeLog(Range(0.02, 300), 16);
    ExpectValues(Values(MajorTicks(s)), {0.1, 1, 10, 100}, "0.02..300");
    ExpectValues(MinorTicks(s, 0.02, 300),
                 {0.028, 0.046, 0.064, 0.082, 0.28, 0.46, 0.64, 0.82, 2.8, 4.6, 6.4, 8.2, 28, 46, 64, 82, 280},
                 "0.02..300 minor");

    // Starting on a power of ten: the first decade is not ticked twice.
    s.ComputeLog(Range(1, 50), 16);
    ExpectValues(MinorTicks(s, 1, 50), {2, 3, 4, 5, 6, 7, 8, 9, 20, 30, 40, 50}, "1..50 minor");
}

TEST(AxisTicks, ListsStayBounded)
{
    // A stale scale against a vast window cannot run away.
    AxisScale s;
    s.SetLinear(Range(0, 1), 0.01, 20);
    EXPECT_LE(MinorTicks(s, -1e12, 1e12).size(), MaxTickCount);
    s.intervals = 1 << 30;
    EXPECT_EQ(MajorTicks(s).size(), MaxTickCount);
}
