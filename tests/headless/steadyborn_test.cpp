// Steady species born at the initial time: their source is absent at t0,
// so their consistent start is zero. Lost by recombination, such a species
// has two branches, plus and minus the square root of production over
// loss, that meet at zero; a start on the negative one makes negative
// radicals and a monomer that grows. Whatever the starting guess, runs and
// fits must follow the positive branch, and where the loss is linear the
// single root.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "direct_fixture.h"
#include "expect_rows.h"
#include "inverse_fixture.h"
#include "solver/fitting.h"

namespace {

// The integral of f over [0, t] by Simpson's rule in s = sqrt(t): the
// species born at t0 grow like t, their square roots like sqrt(t), and in s
// both integrands are smooth.
double IntegralFromZero(const std::function<double(double t)>& f, double t)
{
    const int n = 4000;
    const double h = std::sqrt(t) / n;
    double sum = 0;
    for (int i = 0; i <= n; ++i) {
        const double s = i * h, g = f(s * s) * 2 * s;
        sum += (i == 0 || i == n ? 1 : i % 2 ? 4 : 2) * g;
    }
    return sum * h / 3;
}

// Free-radical polymerization whose initiator comes from a precursor:
// G = I (kg), I = R + R (kd), R + M = R (kp), R + R = D (kt), R steady.
// G = G0 exp(-kg t), I = G0 kg / (kd - kg) (exp(-kg t) - exp(-kd t)),
// R = sqrt(kd I / kt), M = M0 exp(-kp integral of R) and, as kt R^2 = kd I,
// D = G0 - G - I. Concentrations are times `unit`, the second-order
// constants over it, so the chemistry is the same.
struct PrecursorPolymerization
{
    double kg = 0.01, kd = 5e-5, kp = 1e14, kt = 1e18, g0 = 1e-11, m0 = 5e-11, unit = 1;

    double G(double t) const { return unit * g0 * std::exp(-kg * t); }
    double I(double t) const
    {
        return unit * g0 * kg / (kd - kg) * (std::exp(-kg * t) - std::exp(-kd * t));
    }
    double R(double t) const { return std::sqrt(kd * I(t) / (kt / unit)); }
    double M(double t) const
    {
        return unit * m0 *
               std::exp(-kp / unit * IntegralFromZero([this](double s) { return R(s); }, t));
    }
    double D(double t) const { return unit * g0 - G(t) - I(t); }

    std::vector<MechLine> Lines(double kpStart = 0) const
    {
        return {{"G = I", kg},
                {"I = R + R", kd},
                {"R + M = R", (kpStart ? kpStart : kp) / unit},
                {"R + R = D", kt / unit}};
    }
    void SetInitial(KineticsModel& km) const
    {
        km.SetInitial("G", g0 * unit);
        km.SetInitial("M", m0 * unit);
    }
};

// A steady species born at t0 and lost both linearly and, unless k3 is 0,
// by recombination: G = A (kg), A = X (k1), X = C (k2), X + X = B (k3).
// A = G0 kg / (k1 - kg) (exp(-kg t) - exp(-k1 t)) and k1 A = k2 X + 2 k3 X^2,
// so X = (u - k2) / (4 k3) with u = sqrt(k2^2 + 8 k1 k3 A) (X = k1 A / k2
// without recombination), C = k2 times the integral of X, and by the mass
// balance B = (G0 - G - A - C) / 2.
struct LinearLoss
{
    double kg = 0.5, k1 = 1, k2, k3;

    double G(double t) const { return std::exp(-kg * t); }
    double A(double t) const { return kg / (k1 - kg) * (std::exp(-kg * t) - std::exp(-k1 * t)); }
    double X(double t) const
    {
        const double a = A(t);
        if (k3 == 0)
            return k1 * a / k2;
        // The root in the form that keeps its digits where 8 k1 k3 A << k2^2.
        return 2 * k1 * a / (std::sqrt(k2 * k2 + 8 * k1 * k3 * a) + k2);
    }
    double C(double t) const
    {
        return k2 * IntegralFromZero([this](double s) { return X(s); }, t);
    }
    double B(double t) const { return (1 - G(t) - A(t) - C(t)) / 2; }

    std::vector<MechLine> Lines() const
    {
        std::vector<MechLine> lines = {{"G = A", kg}, {"A = X", k1}, {"X = C", k2}};
        if (k3 > 0)
            lines.push_back({"X + X = B", k3});
        return lines;
    }
};

// The absolute tolerance of the direct task: where a truth is exactly zero
// (a species born at t0, at t0) the run may hold anything of that size, and
// a value not far above it (the radical in the smaller units) is resolved
// to a small part of it.
const double ZeroTolerance = IntegratorSettings().atol;

// Starting guesses of the steady species, in the unit of the task; NaN
// types none.
const double NoStart = NAN;

}  // namespace

// The closed forms against figures worked out beforehand, so that a slip
// in them cannot pass for the program's error.
TEST(SteadyBorn, ClosedForms)
{
    const PrecursorPolymerization p;
    EXPECT_NEAR(p.I(200), 8.590096e-12, 1e-18);
    EXPECT_NEAR(p.R(200), 2.072450e-17, 1e-23);
    EXPECT_NEAR(p.M(200), 3.6132992e-11, 1e-18);
    // The quadrature against a closed integral: the integral of sqrt(t)
    // exp(-t) from 0 to 2 is the lower incomplete gamma(3/2, 2).
    const double gamma = std::sqrt(M_PI) / 2 * std::erf(std::sqrt(2.0)) -
                         std::sqrt(2.0) * std::exp(-2.0);
    EXPECT_NEAR(IntegralFromZero([](double t) { return std::sqrt(t) * std::exp(-t); }, 2), gamma,
                1e-12);
}

// The polymerization from no guess, from zero and from guesses above and
// below zero for the radical, in the units of the task and a thousandfold
// larger and smaller ones: every species on the positive branch. In the
// smaller units the radical stays below the absolute tolerance of the run
// for its first hundredth of a second.
TEST(SteadyBorn, PolymerizationFromAPrecursor)
{
    const double starts[] = {NoStart, 0, 1e-15, -1e-20, -1e-15, -1e-9, -1e-3};
    for (double unit : {1.0, 1e-3, 1e3})
        for (double start : starts) {
            SCOPED_TRACE(testing::Message() << "unit " << unit << ", [R] " << start);
            PrecursorPolymerization p;
            p.unit = unit;
            DirectRun run;
            ASSERT_TRUE(run.km.Build(p.Lines()));
            p.SetInitial(run.km);
            if (!std::isnan(start))
                run.km.SetInitial("R", start * unit);
            run.km.SetSteady("R");
            const double floor = 1e-12 * p.g0 * unit + 0.01 * ZeroTolerance;
            ExpectRows(run, Steps(0, 200, 20),
                       {{"G", [&](double t) { return p.G(t); }},
                        {"I", [&](double t) { return p.I(t); }},
                        {"R", [&](double t) { return p.R(t); }},
                        {"M", [&](double t) { return p.M(t); }},
                        {"D", [&](double t) { return p.D(t); }}},
                       1e-6, floor, ZeroTolerance);
            if (run.solution) {
                for (size_t i = 0; i < run.solution->GetRowCount(); ++i)
                    EXPECT_GE(run.Value(i, "R"), 0) << "t = " << run.solution->rows[i].t;
            }
        }
}

// In the smaller units the radical's first values lie below the absolute
// tolerance, where nothing holds their sign, and which branch a run takes
// used to hang on the output times. Grids that look closely at the start
// and grids that do not, from no guess: the positive branch wherever the
// radical is resolved.
TEST(SteadyBorn, BranchDoesNotHangOnTheOutputTimes)
{
    PrecursorPolymerization p;
    p.unit = 1e-3;
    const double firstSteps[] = {1e-7, 1e-6, 1e-5, 1e-3};
    for (double first : firstSteps) {
        SCOPED_TRACE(testing::Message() << "first step " << first);
        TimeGrid grid(0, 250);
        for (double end = 10 * first; end < 200; end *= 10)
            grid.AddSegment(end, end / 10);
        grid.AddSegment(200, 20);
        DirectRun run;
        ASSERT_TRUE(run.km.Build(p.Lines()));
        p.SetInitial(run.km);
        run.km.SetSteady("R");
        // Values not far above the tolerance hold to a part of it.
        const double floor = 1e-12 * p.g0 * p.unit + 0.1 * ZeroTolerance;
        ExpectRows(run, grid,
                   {{"G", [&](double t) { return p.G(t); }},
                    {"I", [&](double t) { return p.I(t); }},
                    {"M", [&](double t) { return p.M(t); }},
                    {"D", [&](double t) { return p.D(t); }}},
                   1e-6, floor);
        if (!run.solution)
            continue;
        const size_t rows = run.solution->GetRowCount();
        // Below the tolerance a value is zero to the run, of either sign.
        for (size_t i = 0; i < rows; ++i) {
            const double t = run.solution->rows[i].t, r = run.Value(i, "R");
            EXPECT_GE(r, -ZeroTolerance) << "t = " << t;
            if (p.R(t) > ZeroTolerance) {
                EXPECT_NEAR(r, p.R(t), 1e-6 * p.R(t) + floor) << "t = " << t;
            }
        }
    }
}

namespace {

// The polymerization beside a side chain A = X (ka), X = C (1), X steady,
// in closed form: A = A0 exp(-ka t), X = ka A, C = A0 - A.
struct BesideAChain
{
    PrecursorPolymerization p;
    double ka;

    double A(double t) const { return p.g0 * p.unit * std::exp(-ka * t); }
    void Build(DirectRun& run) const
    {
        std::vector<MechLine> lines = p.Lines();
        lines.push_back({"A = X", ka});
        lines.push_back({"X = C", 1});
        ASSERT_TRUE(run.km.Build(lines));
        p.SetInitial(run.km);
        run.km.SetInitial("A", p.g0 * p.unit);
        run.km.SetSteady("R");
        run.km.SetSteady("X");
    }
    std::vector<Truth> Truths() const
    {
        const double a0 = p.g0 * p.unit;
        return {{"G", [this](double t) { return p.G(t); }},
                {"I", [this](double t) { return p.I(t); }},
                {"R", [this](double t) { return p.R(t); }},
                {"M", [this](double t) { return p.M(t); }},
                {"D", [this](double t) { return p.D(t); }},
                {"A", [this](double t) { return A(t); }},
                {"X", [this](double t) { return ka * A(t); }},
                {"C", [this, a0](double t) { return a0 - A(t); }}};
    }
};

}  // namespace

// Beside a fast side chain the chain's small steps let the radical leave
// its positive branch in a single step long after it is resolved, far
// below minus its tolerance: the run must start it again from its
// positive root, not fail.
TEST(SteadyBorn, RadicalThatLeavesItsBranchBesideAFastChain)
{
    const struct
    {
        double unit, kt;
    } cases[] = {{1e-2, 1e18}, {1e-2, 1e19}, {1e-3, 1e17}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << k.unit << ", kt " << k.kt);
        BesideAChain c;
        c.p.unit = k.unit;
        c.p.kt = k.kt;
        c.ka = 100;
        DirectRun run;
        c.Build(run);
        const double floor = 1e-12 * c.p.g0 * c.p.unit + 0.01 * ZeroTolerance;
        ExpectRows(run, Steps(0, 200, 20), c.Truths(), 1e-6, floor, ZeroTolerance);
    }
}

// With a still faster chain and a radical whose root stays below the
// tolerance for its first tenth of a second, rounding pushes the radical
// over the floor hundreds of times. It must come back every time, and the
// run may stop with a message where a restart so close to zero finds no
// step; what it has shown by then holds, and it never ends on the
// negative branch.
TEST(SteadyBorn, RadicalPushedOverTheFloorAgainAndAgain)
{
    BesideAChain c;
    c.p.unit = 1e-3;
    c.p.kt = 1e20;
    c.ka = 1e5;
    DirectRun run;
    c.Build(run);
    TimeGrid grid(0, 250);
    grid.AddSegment(0.01, 0.001);
    grid.AddSegment(0.3, 0.02);
    grid.AddSegment(200, 20);
    run.Run(grid);
    ASSERT_TRUE(run.solution);
    const size_t rows = run.solution->GetRowCount();
    if (rows < size_t(grid.GetCount())) {
        ASSERT_EQ(run.messages.messages.size(), 1u);
        EXPECT_TRUE(run.messages.messages[0].message.StartsWith("*** IDA error"))
            << run.messages.messages[0].message;
    } else {
        EXPECT_TRUE(run.messages.messages.empty());
    }
    // Below the tolerance a value is zero to the run, of either sign.
    const double floor = 1e-12 * c.p.g0 * c.p.unit + ZeroTolerance;
    for (const Truth& truth : c.Truths())
        for (size_t i = 0; i < rows; ++i) {
            const double t = run.solution->rows[i].t, want = truth.at(t);
            EXPECT_NEAR(run.Value(i, truth.name), want, 1e-6 * std::fabs(want) + floor)
                << truth.name << " at t = " << t;
        }
}

// A steady species born at t0 with a linear loss, with and without
// recombination beside it: from guesses of either sign the single
// non-negative root.
TEST(SteadyBorn, LinearLossFromAnyStart)
{
    const double starts[] = {NoStart, 0, 1e-9, 1, -1e-20, -1e-9, -1e-3, -1};
    for (double k3 : {0.0, 1.5, 1e3})
        for (double start : starts) {
            SCOPED_TRACE(testing::Message() << "k3 " << k3 << ", [X] " << start);
            LinearLoss n;
            n.k2 = 0.5;
            n.k3 = k3;
            DirectRun run;
            ASSERT_TRUE(run.km.Build(n.Lines()));
            run.km.SetInitial("G", 1);
            if (!std::isnan(start))
                run.km.SetInitial("X", start);
            run.km.SetSteady("X");
            std::vector<Truth> truths = {{"G", [&](double t) { return n.G(t); }},
                                         {"A", [&](double t) { return n.A(t); }},
                                         {"X", [&](double t) { return n.X(t); }},
                                         {"C", [&](double t) { return n.C(t); }}};
            if (k3 > 0)
                truths.push_back({"B", [&](double t) { return n.B(t); }});
            ExpectRows(run, Steps(0, 5, 0.5), truths, 1e-6, 1e-12, ZeroTolerance);
        }
}

namespace {

struct FitOutcome
{
    bool ran = false;
    int flags = 0;
    double kp = 0;
    long failures = 0;
    std::string report;
};

// Fits kp of `p`, started at twice its value, to the first `columns` of M,
// G, I and D at t = 20, 40, ... 200, with `start` for the radical.
FitOutcome FitKp(const PrecursorPolymerization& p, size_t columns, double start)
{
    const std::vector<std::pair<const char*, std::function<double(double)>>> all = {
        {"M", [&](double t) { return p.M(t); }}, {"G", [&](double t) { return p.G(t); }},
        {"I", [&](double t) { return p.I(t); }}, {"D", [&](double t) { return p.D(t); }}};
    InverseRun run;
    EXPECT_TRUE(run.Build(p.Lines(2 * p.kp), {2}));
    p.SetInitial(run.km);
    if (!std::isnan(start))
        run.km.SetInitial("R", start * p.unit);
    run.km.SetSteady("R");
    for (size_t c = 0; c < columns; ++c)
        run.Column(all[c].first);
    for (int i = 1; i <= 10; ++i) {
        std::vector<double> row;
        for (size_t c = 0; c < columns; ++c)
            row.push_back(all[c].second(20.0 * i));
        run.RowOf(20.0 * i, row);
    }
    FitOutcome fit;
    fit.ran = run.Run();
    fit.flags = run.flags;
    fit.kp = run.varied->consts[0].result * p.unit;
    fit.failures = FitContext::Stats().failures;
    fit.report = run.Text();
    return fit;
}

}  // namespace

// Fits of kp to M alone and to M, G and I, from no guess and from guesses
// of either sign for the radical, in the units of the task and a thousand
// times smaller ones: the true constant, no evaluation failed.
TEST(SteadyBorn, FitThroughTheRadicalBornAtT0)
{
    for (double unit : {1.0, 1e-3})
        for (size_t columns : {size_t(1), size_t(3)})
            for (double start : {NoStart, -1e-15, 1e-15, -1e-9}) {
                SCOPED_TRACE(testing::Message()
                             << "unit " << unit << ", " << columns << " columns, [R] " << start);
                PrecursorPolymerization p;
                p.unit = unit;
                const FitOutcome fit = FitKp(p, columns, start);
                EXPECT_TRUE(fit.ran) << fit.report;
                EXPECT_EQ(fit.flags, InverseOptimised) << fit.report;
                EXPECT_NEAR(fit.kp, p.kp, 1e-6 * p.kp) << fit.report;
                EXPECT_EQ(fit.failures, 0);
            }
}

// With D measured too, its small size tightens the tolerance of the radical
// until the start where it is born cannot be resolved, and the first
// evaluation fails from any guess. A guess below zero must end the same
// way, not on the negative branch.
TEST(SteadyBorn, FitWithEverySpeciesEndsAsFromNoGuess)
{
    const PrecursorPolymerization p;
    const FitOutcome none = FitKp(p, 4, NoStart);
    for (double start : {-1e-20, -1e-15, -1e-9}) {
        SCOPED_TRACE(testing::Message() << "[R] " << start);
        const FitOutcome fit = FitKp(p, 4, start);
        EXPECT_EQ(fit.ran, none.ran);
        EXPECT_EQ(fit.flags, none.flags);
        EXPECT_EQ(fit.kp, none.kp) << fit.report;
        EXPECT_GT(fit.kp, 0);
    }
}
