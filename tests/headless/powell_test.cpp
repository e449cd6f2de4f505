#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "solver/powell.h"

namespace {

// Every evaluated point, for the tests that look at where the search went.
std::vector<std::vector<double>> g_points;
int g_dimension = 0;

void Record(const double* x)
{
    g_points.emplace_back(x, x + g_dimension);
}

double Quadratic1(const double* x)
{
    return (x[0] - 3) * (x[0] - 3) + 2;
}

// An elongated, rotated valley: the directions must turn to follow it.
double Correlated2(const double* x)
{
    const double u = x[0] - 1, v = x[1] + 2;
    return u * u + 10 * v * v + 6 * u * v;
}

double Scaled3(const double* x)
{
    return (x[0] - 0.5) * (x[0] - 0.5) + 100 * (x[1] - 2) * (x[1] - 2) +
           0.01 * (x[2] + 4) * (x[2] + 4);
}

double Rosenbrock(const double* x)
{
    return 100 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]) + (1 - x[0]) * (1 - x[0]);
}

struct MinimumCase
{
    const char* name;
    PowellObjective f;
    std::vector<double> start;
    std::vector<double> minimum;
    double fMin;
    double tolerance;  // on each coordinate
};

}  // namespace

// Known minima of analytic functions.
TEST(PowellMinimize, FindsKnownMinima)
{
    const MinimumCase cases[] = {
        {"parabola", Quadratic1, {0.5}, {3}, 2, 1e-6},
        {"rotated valley", Correlated2, {4, 4}, {1, -2}, 0, 1e-6},
        {"scaled axes", Scaled3, {1, 1, 1}, {0.5, 2, -4}, 0, 1e-6},
        {"Rosenbrock", Rosenbrock, {-1.2, 1}, {1, 1}, 0, 1e-6},
    };
    for (const MinimumCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> x = c.start;
        double f = -1;
        const int n = int(x.size());
        EXPECT_EQ(PowellMinimize(n, x.data(), f, c.f), 0);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(x[i], c.minimum[i], c.tolerance) << "x" << i;
        EXPECT_NEAR(f, c.fMin, 1e-10);
        EXPECT_EQ(f, c.f(x.data())) << "f is the value at the returned point";
        EXPECT_LT(PowellEvaluations(), n * long(PowellEvaluationsPerParameter));
    }
}

namespace {

double IgnoresY(const double* x)
{
    return (x[0] - 1) * (x[0] - 1) + (x[2] - 2) * (x[2] - 2) + 1;
}

// Falls until x = 1.05, then stays flat.
double FallsThenFlat(const double* x)
{
    return std::max(0.0, 1.05 - x[0]);
}

}  // namespace

// The first sweep meets no change along a parameter: its number is returned,
// with the best point found so far.
TEST(PowellMinimize, NamesTheParameterTheObjectiveIgnores)
{
    double x[3] = {0.5, 7, 1};
    double f = 0;
    EXPECT_EQ(PowellMinimize(3, x, f, IgnoresY), 2);
    EXPECT_LT(f, IgnoresY((const double[]){0.5, 7, 1}));
    EXPECT_EQ(x[1], 7);
    EXPECT_EQ(f, IgnoresY(x));

    // Also after the search along it has lowered the value.
    double y[1] = {1};
    EXPECT_EQ(PowellMinimize(1, y, f, FallsThenFlat), 1);
    EXPECT_EQ(f, 0);
    EXPECT_GE(y[0], 1.05);
}

namespace {

double g_failValue = 0;

// Minimum at x = 2, but every evaluation beyond 1.5 fails.
double FailsBeyond(const double* x)
{
    Record(x);
    if (x[0] > 1.5)
        return g_failValue;
    return (x[0] - 2) * (x[0] - 2);
}

}  // namespace

// A failed evaluation (NaN, infinity, or any value that is not finite) is
// never taken as an improvement: the search stops at the edge of the region
// where the objective can be evaluated.
TEST(PowellMinimize, NeverAcceptsAFailedEvaluation)
{
    const double failures[] = {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL};
    for (double failure : failures) {
        SCOPED_TRACE(failure);
        g_failValue = failure;
        g_dimension = 1;
        g_points.clear();
        double x[1] = {0.2};
        double f = 0;
        const int r = PowellMinimize(1, x, f, FailsBeyond);
        EXPECT_EQ(r, 0);
        EXPECT_LE(x[0], 1.5);
        EXPECT_NEAR(x[0], 1.5, 0.05);
        EXPECT_TRUE(std::isfinite(f));
        EXPECT_EQ(f, (x[0] - 2) * (x[0] - 2));
        bool probedFailure = false;
        for (const auto& p : g_points)
            probedFailure = probedFailure || p[0] > 1.5;
        EXPECT_TRUE(probedFailure);
    }
}

namespace {

double AlwaysFails(const double*)
{
    return std::numeric_limits<double>::quiet_NaN();
}

// Falls for ever: no line search ends by itself.
double Unbounded(const double* x)
{
    return -x[0] - x[1];
}

}  // namespace

TEST(PowellMinimize, RefusesWhatItCannotMinimise)
{
    double x[31] = {1};
    double f = 5;
    EXPECT_EQ(PowellMinimize(1, x, f, AlwaysFails), PowellStartFailed);
    EXPECT_EQ(PowellEvaluations(), 1);
    EXPECT_EQ(x[0], 1);

    EXPECT_EQ(PowellMinimize(31, x, f, Quadratic1), PowellTooManyParameters);
    EXPECT_EQ(PowellMinimize(0, x, f, Quadratic1), PowellTooManyParameters);
}

// The evaluations are capped: an objective that falls for ever ends as not
// converged, at the best point met.
TEST(PowellMinimize, GivesUpAfterItsEvaluationLimit)
{
    double x[2] = {0, 0};
    double f = 0;
    EXPECT_EQ(PowellMinimize(2, x, f, Unbounded), PowellNotConverged);
    EXPECT_EQ(PowellEvaluations(), 2 * long(PowellEvaluationsPerParameter));
    EXPECT_EQ(f, Unbounded(x));
    EXPECT_LT(f, -1);

    PowellLimitEvaluations(10);
    x[0] = x[1] = 0;
    EXPECT_EQ(PowellMinimize(2, x, f, Unbounded), PowellNotConverged);
    EXPECT_EQ(PowellEvaluations(), 20);
    PowellLimitEvaluations(0);
}

namespace {

double FirstTrialRecorder(const double* x)
{
    Record(x);
    return 1;  // flat: the search only probes
}

double ShiftedParabola(const double* x)
{
    return (x[0] - 0.01) * (x[0] - 0.01);
}

}  // namespace

// The first trial step is 0.25 times the smallest nonzero |x_i|, at most 1.
TEST(LineSearch, SizesTheFirstStepByTheSmallestNonzeroComponent)
{
    struct Case
    {
        double x[2];
        double alpha;
    };
    const Case cases[] = {{{0, 2}, 0.25}, {{0.5, 3}, 0.125}, {{0, 0}, 0.25}, {{-0.2, 5}, 0.05}};
    const double s[2] = {1, 1};
    for (const Case& c : cases) {
        g_dimension = 2;
        g_points.clear();
        double x[2] = {c.x[0], c.x[1]};
        double f = 1;
        // A flat objective: halved once, then no change.
        EXPECT_EQ(LineSearch(2, x, s, f, FirstTrialRecorder), 0);
        ASSERT_EQ(g_points.size(), 2u);
        EXPECT_DOUBLE_EQ(g_points[0][0] - c.x[0], c.alpha) << c.x[0] << ", " << c.x[1];
        EXPECT_DOUBLE_EQ(g_points[1][0] - c.x[0], c.alpha / 2);
        EXPECT_EQ(x[0], c.x[0]);
        EXPECT_EQ(x[1], c.x[1]);
    }
}

// Rising both ways: the second trial brackets the minimum around the start
// and the parabola through three points of a parabola is exact.
TEST(LineSearch, BracketsAMinimumBehindTheStart)
{
    double x[1] = {0};
    const double s[1] = {1};
    double f = ShiftedParabola(x);
    EXPECT_EQ(LineSearch(1, x, s, f, ShiftedParabola), 1);
    EXPECT_NEAR(x[0], 0.01, 1e-15);
    EXPECT_EQ(f, ShiftedParabola(x));
}

TEST(PowellConverged, ComparesRelativelyAboveEpsAndAbsolutelyBelow)
{
    struct Case
    {
        double fOld, fNew, xOld, xNew;
        bool converged;
    };
    const Case cases[] = {
        {1.0, 1.0 - 0.9e-6, 2.0, 2.0, true},
        {1.0, 1.0 - 3e-6, 2.0, 2.0, false},
        {0.0, 1e-6, 2.0, 2.0, true},          // f from 0: absolute
        {0.0, 2e-6, 2.0, 2.0, false},
        {1e-7, 1.05e-6, 2.0, 2.0, true},      // |f_old| <= eps: absolute
        {5.0, 5.0, 1000.0, 1000.001, true},   // relative to the old x
        {5.0, 5.0, 1000.0, 1000.01, false},
        {5.0, 5.0, 0.0, 1e-6, true},
        {5.0, 5.0, 0.0, -2e-6, false},
    };
    for (const Case& c : cases) {
        const double xOld[2] = {1.0, c.xOld}, xNew[2] = {1.0, c.xNew};
        EXPECT_EQ(PowellConverged(2, c.fOld, c.fNew, xOld, xNew, 1e-6), c.converged)
            << c.fOld << " -> " << c.fNew << ", " << c.xOld << " -> " << c.xNew;
    }
}
