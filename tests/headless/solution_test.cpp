/*
 * Tests Solution, a table of rows that each hold a time, a temperature, an intensity and one value
 * per species. It covers the range queries, linear and cubic-spline interpolation over the rows
 * sorted by time, and reference counting in SolutionList. Rows are appended with AddRow or
 * AddFirstRow. PrepareInterpolation must succeed before LinearValue, SplineValue, GetKeptRow or
 * GetSigma give interpolated results, and ClearInterpolation takes them away again. The helpers
 * build two-species solutions from sampled functions, so the interpolants can be checked against
 * known curves.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "model/solution.h"

namespace {

// Names are S1..Sn. The first name gets attribute 2 and the rest get 0, which the row test reads
// back through GetAttr.
NameList Species(int n)
{
    NameList names;
    for (int i = 0; i < n; ++i)
        names.Add(wxString::Format("S%d", i + 1), i == 0 ? 2u : 0u);
    return names;
}

// A two-species solution with one row per time: values f(t) and g(t).
template <typename F, typename G>
Solution* Make(const std::vector<double>& times, F f, G g)
{
    // Each state array holds time, temperature 300 and intensity 0, then one value per species,
    // which is the layout AddRow copies from.
    Solution* s = new Solution(Species(2), 0);
    for (double t : times) {
        const double state[5] = {t, 300.0, 0.0, f(t), g(t)};
        // EXPECT is used here because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(s->AddRow(state));
    }
    return s;
}

// CubicSigma is the second derivative of Cubic, 1 - 1.5t, divided by 6, which GetSigma is expected
// to return at each kept time. Other is a second cubic for species 1.
double Cubic(double t) { return 2.0 - t + 0.5 * t * t - 0.25 * t * t * t; }
double CubicSigma(double t) { return (1.0 - 1.5 * t) / 6.0; }  // y''/6
double Other(double t) { return 1e-3 * t * t * t + 4.0; }

}  // namespace

TEST(Solution, RowsCopyTheStateAfterTimeTemperatureAndIntensity)
{
    // Restarts the serial numbering so the first Solution built here gets serial 1 whatever
    // earlier tests created.
    ResetSolutionCounter();
    Solution s(Species(3), Solution::FlagTemperature);
    EXPECT_EQ(s.serial, 1);
    EXPECT_EQ(s.flags, 1);
    EXPECT_EQ(s.refCount, 0);
    EXPECT_EQ(s.species.GetName(0), "S1");
    EXPECT_EQ(s.species.GetAttr(0), 2u);

    // AddFirstRow takes time, temperature and intensity as separate arguments before the species
    // values. AddRow takes one array with those three in front.
    const double first[3] = {1.0, 2.0, 3.0};
    const double state[6] = {0.5, 310.0, 7.0, 4.0, 5.0, 6.0};
    // Alloc(2) reserves room for two rows. The loop then appends 100 more, so the storage must
    // grow and the earlier rows must survive the move.
    EXPECT_TRUE(s.rows.Alloc(2));
    EXPECT_TRUE(s.AddFirstRow(0.0, 300.0, 0.0, first));
    EXPECT_TRUE(s.AddRow(state));
    for (int i = 0; i < 100; ++i)  // growth beyond the reservation moves rows intact
        EXPECT_TRUE(s.AddRow(state));
    // One first row plus 101 AddRow calls makes 102 rows.
    ASSERT_EQ(s.GetRowCount(), 102u);
    EXPECT_EQ(s.rows[0].T, 300.0);
    EXPECT_EQ(s.rows[0].values[2], 3.0);
    const SolutionRow& r = s.rows[1];
    EXPECT_EQ(r.t, 0.5);
    EXPECT_EQ(r.T, 310.0);
    EXPECT_EQ(r.I, 7.0);
    EXPECT_EQ(r.GetCount(), 3);
    EXPECT_EQ(r.values[0], 4.0);
    EXPECT_EQ(r.values[2], 6.0);
    EXPECT_EQ(s.rows[101].values[1], 5.0);

    Solution next(Species(1), 0);
    EXPECT_EQ(next.serial, 2);
    ResetSolutionCounter();
    EXPECT_EQ(Solution(Species(1), 0).serial, 1);
}

TEST(Solution, RangesAndLeastPositiveValues)
{
    Solution empty(Species(2), 0);
    for (const Range& r : {empty.GetTimeRange(), empty.GetRange(0), empty.GetValueRange()}) {
        // An empty solution reports an inverted range, with minimum DBL_MAX and maximum -DBL_MAX;
        // the literal is DBL_MAX written out.
        EXPECT_EQ(r.minimum, 1.7976931348623157e308);
        EXPECT_EQ(r.maximum, -1.7976931348623157e308);
    }
    EXPECT_EQ(empty.MinPositiveTime(), DBL_MAX);
    EXPECT_EQ(empty.MinPositiveValue(), DBL_MAX);

    Solution s(Species(2), 0);
    // The times are out of order and one value is NaN, so the ranges must skip NaN and must not
    // assume sorted rows. Without the NaN, species 0 spans 0.25 to 4.
    const double rows[][5] = {
        {0.0, 300, 0, 1.0, -2.0},
        {2.0, 300, 0, NAN, -1.0},  // NaN is no value
        {0.5, 300, 0, 0.25, 0.0},
        {-1.0, 300, 0, 4.0, -3.0},
    };
    for (const auto& row : rows)
        s.AddRow(row);
    EXPECT_EQ(s.GetTimeRange().minimum, -1.0);
    EXPECT_EQ(s.GetTimeRange().maximum, 2.0);
    EXPECT_EQ(s.GetRange(0).minimum, 0.25);
    EXPECT_EQ(s.GetRange(0).maximum, 4.0);
    EXPECT_EQ(s.GetRange(1).minimum, -3.0);
    EXPECT_EQ(s.GetRange(1).maximum, 0.0);
    EXPECT_EQ(s.GetValueRange().minimum, -3.0);
    EXPECT_EQ(s.GetValueRange().maximum, 4.0);
    // Species 2 and -1 are out of range and give empty ranges rather than failing.
    EXPECT_TRUE(s.GetRange(2).IsEmpty());
    EXPECT_TRUE(s.GetRange(-1).IsEmpty());
    // Zero and -1 are skipped, so the least positive time is 0.5. Species 1 is never above zero
    // and stays at DBL_MAX, while the least positive value over all species is 0.25.
    EXPECT_EQ(s.MinPositiveTime(), 0.5);
    EXPECT_EQ(s.MinPositive(0), 0.25);
    EXPECT_EQ(s.MinPositive(1), DBL_MAX);  // never positive
    EXPECT_EQ(s.MinPositiveValue(), 0.25);
}

TEST(Solution, SplineReproducesACubic)
{
    // Unevenly spaced times, appended out of order.
    const std::vector<double> times{1.0, 0.0, 0.3, 4.5, 1.7, 3.0, 2.2};
    // Make appends the times unsorted, so PrepareInterpolation must sort them, and the loop checks
    // that every kept time rises. For example, at t = 1 CubicSigma gives (1 - 1.5)/6 = -1/12.
    Solution* s = Make(times, Cubic, Other);
    ASSERT_TRUE(s->PrepareInterpolation());
    ASSERT_EQ(s->GetKeptCount(), 7);
    double previous = -1.0;
    for (int k = 0; k < 7; ++k) {
        const double t = s->rows[s->GetKeptRow(k)].t;
        EXPECT_GT(t, previous);
        previous = t;
        EXPECT_NEAR(s->GetSigma(0, k), CubicSigma(t), 1e-12) << t;
    }
    // Increasing times (the plots' walk), then backwards, then beyond both ends.
    for (double t = -0.5; t <= 5.0; t += 0.01) {
        EXPECT_NEAR(s->SplineValue(t, 0), Cubic(t), 1e-11 * (1 + std::fabs(Cubic(t)))) << t;
        EXPECT_NEAR(s->SplineValue(t, 1), Other(t), 1e-12 * (1 + std::fabs(Other(t)))) << t;
    }
    for (double t = 5.0; t >= -0.5; t -= 0.37)
        EXPECT_NEAR(s->SplineValue(t, 0), Cubic(t), 1e-11 * (1 + std::fabs(Cubic(t)))) << t;
    // A species index past the last gives 0.
    EXPECT_EQ(s->SplineValue(1.0, 2), 0.0);  // no such species
    delete s;
}

TEST(Solution, SplineOfThreeIsAParabolaAndOfTwoAStraightLine)
{
    Solution* three = Make({0.0, 1.0, 2.0}, [](double t) { return t * t; },
                           [](double t) { return 1.0 - t; });
    ASSERT_TRUE(three->PrepareInterpolation());
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(three->GetSigma(0, k), 1.0 / 3.0, 1e-15);
        EXPECT_NEAR(three->GetSigma(1, k), 0.0, 1e-15);
    }
    EXPECT_NEAR(three->SplineValue(0.5, 0), 0.25, 1e-15);
    EXPECT_NEAR(three->SplineValue(3.0, 0), 9.0, 1e-13);   // after the last time
    EXPECT_NEAR(three->SplineValue(-1.0, 0), 1.0, 1e-13);  // before the first
    EXPECT_NEAR(three->SplineValue(1.5, 1), -0.5, 1e-15);
    delete three;

    // With only two rows the spline is the line through them. For 2t it gives 5 at 2.5 and 0 at 0,
    // and LinearValue extends the line to 8 at 4.
    Solution* two = Make({1.0, 3.0}, [](double t) { return 2 * t; }, [](double) { return 5.0; });
    ASSERT_TRUE(two->PrepareInterpolation());
    EXPECT_DOUBLE_EQ(two->SplineValue(2.5, 0), 5.0);
    EXPECT_DOUBLE_EQ(two->SplineValue(0.0, 0), 0.0);
    EXPECT_DOUBLE_EQ(two->LinearValue(4.0, 0), 8.0);
    EXPECT_DOUBLE_EQ(two->SplineValue(7.0, 1), 5.0);
    delete two;
}

TEST(Solution, LinearValueJoinsTheKeptPoints)
{
    // |t - 2| sampled at 0..4: piecewise linear, so exact between the rows.
    Solution* s = Make({4.0, 3.0, 2.0, 1.0, 0.0}, [](double t) { return std::fabs(t - 2.0); },
                       [](double t) { return t * t; });
    // The rows are appended in falling time. The t² species is joined by chords: at 1.5 the chord
    // from 1 to 4 gives 2.5, and past 4 the last chord, of slope 7, gives 16 + 7 = 23 at 5.
    ASSERT_TRUE(s->PrepareInterpolation());
    struct Case { double t, abs, square; };
    const Case cases[] = {
        {0.0, 2.0, 0.0}, {0.25, 1.75, 0.25}, {1.5, 0.5, 2.5}, {2.0, 0.0, 4.0},
        {3.75, 1.75, 14.25}, {4.0, 2.0, 16.0},
        {-1.0, 3.0, -1.0},  // the first interval extended
        {5.0, 3.0, 23.0},   // the last interval extended
        {2.5, 0.5, 6.5},    // back again: the cached interval does not fit
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(s->LinearValue(c.t, 0), c.abs) << c.t;
        EXPECT_DOUBLE_EQ(s->LinearValue(c.t, 1), c.square) << c.t;
    }
    delete s;
}

TEST(Solution, RepeatedTimesKeepTheirFirstRow)
{
    Solution s(Species(1), 0);
    // Each row holds time, temperature, intensity and one species value. A time within the
    // relative tolerance of an earlier one counts as a repeat, and the first row appended for that
    // time wins. So rows 0, 1 and 4 are kept, 99 and 98 are ignored, and 1.5 gives 15, halfway
    // between 10 and 20.
    const double rows[][4] = {
        {0.0, 0, 0, 0.0},
        {1.0, 0, 0, 10.0},
        {1.0 + 1e-12, 0, 0, 99.0},  // within the relative tolerance of 1
        {1.0, 0, 0, 98.0},          // an exact repeat appended later
        {2.0, 0, 0, 20.0},
    };
    for (const auto& row : rows)
        s.AddRow(row);
    ASSERT_TRUE(s.PrepareInterpolation());
    ASSERT_EQ(s.GetKeptCount(), 3);
    EXPECT_EQ(s.GetKeptRow(0), 0);
    EXPECT_EQ(s.GetKeptRow(1), 1);
    EXPECT_EQ(s.GetKeptRow(2), 4);
    EXPECT_DOUBLE_EQ(s.LinearValue(1.5, 0), 15.0);
    EXPECT_NEAR(s.SplineValue(0.5, 0), 5.0, 1e-12);

    // Preparing again gives the same result.
    ASSERT_TRUE(s.PrepareInterpolation());
    EXPECT_EQ(s.GetKeptCount(), 3);
}

TEST(Solution, TooFewDistinctTimesGiveNoInterpolation)
{
    const double a[4] = {1.0, 300, 0, 5.0};
    // b differs from a by a relative 1e-13, so it counts as the same time. None of the four
    // solutions below has two distinct times that are not NaN, so preparing fails and both
    // interpolators return 0.
    const double b[4] = {1.0 + 1e-13, 300, 0, 6.0};
    const double nan[4] = {NAN, 300, 0, 7.0};

    Solution none(Species(1), 0);
    Solution one(Species(1), 0);
    one.AddRow(a);
    Solution same(Species(1), 0);
    same.AddRow(a);
    same.AddRow(b);
    same.AddRow(a);
    Solution undefined(Species(1), 0);
    undefined.AddRow(nan);
    undefined.AddRow(a);
    undefined.AddRow(nan);
    for (Solution* s : {&none, &one, &same, &undefined}) {
        EXPECT_FALSE(s->PrepareInterpolation());
        EXPECT_FALSE(s->HasInterpolation());
        EXPECT_EQ(s->LinearValue(1.0, 0), 0.0);
        EXPECT_EQ(s->SplineValue(1.0, 0), 0.0);
    }

    // A NaN time among good ones is dropped.
    Solution mixed(Species(1), 0);
    // The NaN row is dropped and times 1 and 3 remain, so the value at 2 is the mean of 5 and 9,
    // which is 7.
    const double c[4] = {3.0, 300, 0, 9.0};
    mixed.AddRow(nan);
    mixed.AddRow(c);
    mixed.AddRow(a);
    ASSERT_TRUE(mixed.PrepareInterpolation());
    EXPECT_EQ(mixed.GetKeptCount(), 2);
    EXPECT_DOUBLE_EQ(mixed.LinearValue(2.0, 0), 7.0);

    // After ClearInterpolation, LinearValue returns 0 again.
    mixed.ClearInterpolation();
    EXPECT_EQ(mixed.LinearValue(2.0, 0), 0.0);
}

TEST(Solution, SplineSolverRefusesBadAbscissae)
{
    // The arguments are count, abscissae, ordinates, output and scratch, and the scratch here is
    // twice the count. One point, a repeated abscissa and falling abscissae are all refused.
    double sigma[4], scratch[8];
    const double y[4] = {1, 2, 3, 4};
    const double rising[4] = {0, 1, 2, 3};
    const double repeated[4] = {0, 1, 1, 3};
    const double falling[4] = {3, 2, 1, 0};
    EXPECT_FALSE(SplineSecondDerivs(1, rising, y, sigma, scratch));
    EXPECT_FALSE(SplineSecondDerivs(4, repeated, y, sigma, scratch));
    EXPECT_FALSE(SplineSecondDerivs(4, falling, y, sigma, scratch));
    ASSERT_TRUE(SplineSecondDerivs(4, rising, y, sigma, scratch));
    // The data lie on y = x + 1, so every second derivative comes out as zero.
    for (double v : sigma)
        EXPECT_NEAR(v, 0.0, 1e-15);  // a straight line has no curvature
}

TEST(SolutionList, ReferencesDecideTheLifetime)
{
    SolutionList list;
    // DeleteContents(true) makes the wxList delete each item when its node is removed or cleared.
    // Adding a solution that is already in the list does not add it twice.
    list.DeleteContents(true);
    Solution* s = new Solution(Species(1), 0);
    Solution* stranger = new Solution(Species(1), 0);

    AddSolution(list, s);
    AddSolution(list, s);
    EXPECT_EQ(list.GetCount(), 1u);
    // Only list members are counted: AcquireSolution returns null for other solutions, and
    // ReleaseSolution leaves their refCount alone.
    EXPECT_EQ(AcquireSolution(list, stranger), nullptr);
    EXPECT_EQ(stranger->refCount, 0);
    ReleaseSolution(list, stranger);  // not in the list: ignored
    EXPECT_EQ(stranger->refCount, 0);
    delete stranger;

    EXPECT_EQ(AcquireSolution(list, s), s);  // the page
    EXPECT_EQ(AcquireSolution(list, s), s);  // a plot
    EXPECT_EQ(s->refCount, 2);
    // Each acquire adds one to refCount and each release takes one away. At zero the solution
    // leaves the list and is deleted, so s must not be used after the second release.
    ReleaseSolution(list, s);
    EXPECT_EQ(list.GetCount(), 1u);
    ReleaseSolution(list, s);  // the last reference deletes it
    EXPECT_TRUE(list.IsEmpty());

    // Clearing the list deletes what is left.
    AddSolution(list, new Solution(Species(1), 0));
    // Clear deletes a solution whose refCount is still 0.
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}
