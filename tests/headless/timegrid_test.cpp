#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "support/textio.h"
#include "model/timegrid.h"

namespace {

// Every time the grid yields, walked the way the integration drivers do.
std::vector<double> Times(TimeGrid& g)
{
    std::vector<double> out{g.Next(true)};
    while (g.HasMore())
        out.push_back(g.Next(false));
    return out;
}

wxString Written(const TimeGrid& g, int width)
{
    return WrittenText([&](wxTextOutputStream& out) { g.WriteText(out, width); });
}

}  // namespace

TEST(TimeGrid, WithoutSegmentsYieldsT0Alone)
{
    TimeGrid g(2.5, 10);
    EXPECT_EQ(g.GetCount(), 1);
    EXPECT_EQ(Times(g), std::vector<double>{2.5});
    EXPECT_FALSE(g.HasMore());
    EXPECT_EQ(g.Next(false), 2.5);

    TimeGrid fresh(2.5, 10);  // walked without a restart: t0 once
    EXPECT_TRUE(fresh.HasMore());
    EXPECT_EQ(fresh.Next(false), 2.5);
    EXPECT_FALSE(fresh.HasMore());

    TimeGrid none(1.0, 0);  // no slots at all
    EXPECT_EQ(none.GetCount(), 1);
    none.AddSegment(2.0, 0.5);
    EXPECT_EQ(none.GetSegmentCount(), 0);
    EXPECT_EQ(none.Next(true), 1.0);
    EXPECT_FALSE(none.HasMore());
}

TEST(TimeGrid, CountsStepsSoThatEachSegmentEndsExactly)
{
    // From 0 to 1: the last step is shorter when the step does not divide.
    struct Case { double step; std::vector<double> times; };
    const Case cases[] = {
        {0.25, {0, 0.25, 0.5, 0.75, 1}},
        {0.35, {0, 0.35, 0.7, 1}},
        {0.3, {0, 0.3, 0.6, 0.8999999999999999, 1}},  // 3 * 0.3 in doubles
        {0.45, {0, 0.45, 0.9, 1}},
        {2.0, {0, 1}},
    };
    for (const Case& c : cases) {
        TimeGrid g(0.0, 4);
        g.AddSegment(1.0, c.step);
        EXPECT_EQ(g.GetCount(), int(c.times.size())) << c.step;
        EXPECT_EQ(Times(g), c.times) << c.step;
    }
    // A negative step walks backwards.
    TimeGrid down(1.0, 4);
    down.AddSegment(0.0, -0.25);
    EXPECT_EQ(Times(down), (std::vector<double>{1, 0.75, 0.5, 0.25, 0}));
}

TEST(TimeGrid, SegmentsStartAtThePreviousEnd)
{
    TimeGrid g(0.0, 250);
    g.AddSegment(1.0, 0.1);
    g.AddSegment(2.0, 0.0);   // a single time
    g.AddSegment(3.0, 0.5);
    g.AddSegment(3.5, -0.0);  // negative zero is a single time too
    std::vector<double> expected{0};
    for (int i = 1; i < 10; ++i)
        expected.push_back(i * 0.1);
    for (double t : {1.0, 2.0, 2.5, 3.0, 3.5})
        expected.push_back(t);
    EXPECT_EQ(g.GetCount(), 15);
    EXPECT_EQ(Times(g), expected);
    EXPECT_EQ(g.GetSegment(1).count, 1);
    EXPECT_EQ(g.GetSegment(3).count, 1);
    // A restart yields the same again.
    EXPECT_EQ(Times(g), expected);
}

TEST(TimeGrid, CountIsWhatTheIterationYieldsWhenASegmentRunsBackwards)
{
    // The second segment ends behind the first in the direction of its step:
    // the iteration stops there, and the count must not go below that.
    TimeGrid g(0.0, 10);
    g.AddSegment(1.0, 0.25);
    g.AddSegment(0.0, 0.25);
    g.AddSegment(5.0, 1.0);
    EXPECT_LT(g.GetSegment(1).count, 1);
    const std::vector<double> times = Times(g);
    EXPECT_EQ(times, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(g.GetCount(), int(times.size()));

    // A segment to the end it starts from contributes nothing either.
    TimeGrid same(0.0, 10);
    same.AddSegment(1.0, 0.5);
    same.AddSegment(1.0, 0.5);
    same.AddSegment(2.0, 0.5);
    EXPECT_EQ(same.GetSegment(1).count, 0);
    EXPECT_EQ(same.GetCount(), int(Times(same).size()));
    EXPECT_EQ(same.GetCount(), 3);
}

TEST(TimeGrid, RefusesWhatCannotBeCounted)
{
    TimeGrid g(0.0, 3);
    g.AddSegment(NAN, 0.1);
    g.AddSegment(1.0, INFINITY);
    g.AddSegment(INFINITY, 0.0);
    EXPECT_EQ(g.GetSegmentCount(), 0);

    // A span of far more steps than an int holds saturates the count.
    g.AddSegment(1e300, 1e-300);
    g.AddSegment(2e300, 1e-300);
    EXPECT_EQ(g.GetSegment(0).count, INT_MAX);
    EXPECT_EQ(g.GetCount(), INT_MAX);

    // A full grid takes nothing more.
    g.AddSegment(3e300, 0.0);
    EXPECT_EQ(g.GetSegmentCount(), 3);
    g.AddSegment(4e300, 0.0);
    EXPECT_EQ(g.GetSegmentCount(), 3);
    EXPECT_EQ(g.GetSegment(2).end, 3e300);
}

TEST(TimeGrid, CopiesGrowButNeverShrinkTheSlots)
{
    TimeGrid small(0.5, 2);
    small.AddSegment(1.0, 0.25);
    small.AddSegment(2.0, 0.0);

    TimeGrid big(0.0, 5);
    for (double end : {1.0, 2.0, 3.0, 4.0})
        big.AddSegment(end, 0.0);
    big = small;
    EXPECT_EQ(big.GetCapacity(), 5);
    EXPECT_EQ(big.GetSegmentCount(), 2);
    EXPECT_EQ(big.GetT0(), 0.5);
    EXPECT_EQ(big.GetSegment(3).end, 4.0);  // slot beyond the source's capacity kept
    EXPECT_EQ(Times(big), (std::vector<double>{0.5, 0.75, 1, 2}));

    TimeGrid grown(0.0, 1);
    grown.Assign(big);
    EXPECT_EQ(grown.GetCapacity(), 5);
    EXPECT_EQ(Times(grown), Times(big));

    const TimeGrid copy(small);
    EXPECT_EQ(copy.GetCapacity(), 2);
    EXPECT_EQ(copy.GetCount(), 4);

    big.Clear();
    EXPECT_EQ(big.GetCapacity(), 5);
    EXPECT_EQ(big.GetSegmentCount(), 0);
    EXPECT_EQ(big.GetSegment(3).end, 0.0);
    big.Reserve(7);
    EXPECT_EQ(big.GetCapacity(), 7);
    big.Free();
    EXPECT_EQ(big.GetCapacity(), 0);
    EXPECT_EQ(big.GetCount(), 1);
}

TEST(TimeGrid, WritesItsTextWrappedAfterCommasAndBrackets)
{
    TimeGrid g(0.0, 10);
    g.AddSegment(1.0, 0.1);
    g.AddSegment(2.0, 0.0);
    g.AddSegment(5.0, 0.5);
    EXPECT_EQ(g.GetText(), "0 (0.1) 1, 2 (0.5) 5");
    EXPECT_EQ(Written(g, 72), "0 (0.1) 1, 2 (0.5) 5\n");

    g.AddSegment(7.0, 0.0);
    g.AddSegment(10.0, 1.0);
    struct Case { int width; const char* text; };
    const Case cases[] = {
        {72, "0 (0.1) 1, 2 (0.5) 5, 7 (1) 10\n"},
        {12, "0 (0.1) 1,\n2 (0.5) 5,\n7 (1) 10\n"},
        {8, "0 (0.1)\n1,\n2 (0.5)\n5, 7 (1)\n10\n"},
        {1, "0 (0.1) 1, 2 (0.5) 5, 7 (1) 10\n"},  // nowhere to break
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(g, c.width), c.text) << c.width;

    TimeGrid exact(1e-5, 2);
    exact.AddSegment(1234567.0, 2.5e-7);
    // %g as long as it reads back exactly, else the fewest digits that do.
    EXPECT_EQ(exact.GetText(), "1e-05 (2.5e-07) 1234567");

    // A step longer than its segment gives one time, and is kept.
    TimeGrid wide(0.0, 2);
    wide.AddSegment(5.0, 10.0);
    ASSERT_EQ(wide.GetSegment(0).count, 1);
    EXPECT_EQ(wide.GetText(), "0 (10) 5");
}
