// The consistent start of steady species in the company chemists give
// them: two radicals that end each other and differ in size, a source into
// a task whose integrated species all start at zero, and a radical started
// at a later time under a temperature program beside an algebraic species
// made from it. Every start is left to the program (nothing typed for the
// steady species), and the rows are checked against closed forms or a
// Runge-Kutta reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "direct_fixture.h"
#include "expect_rows.h"
#include "inverse_fixture.h"
#include "solver/fitting.h"

namespace {

// I = R + S (kd), R + S = P (kt), R + R = Q (kr), S + S = Q (ks) with R and
// S steady. The difference of their balances gives kr R^2 = ks S^2, so
// S = c R with c = sqrt(kr / ks), and their sum kd I = (kt c + 2 kr) R^2.
// Integrating over I = I0 exp(-kd t): P = kt c (I0 - I) / loss and
// Q = 2 kr (I0 - I) / loss, loss = kt c + 2 kr. Molar units.
struct CrossTermination
{
    double kd, kt, kr, ks, i0;

    double c() const { return std::sqrt(kr / ks); }
    double loss() const { return kt * c() + 2 * kr; }
    double I(double t) const { return i0 * std::exp(-kd * t); }
    double R(double t) const { return std::sqrt(kd * I(t) / loss()); }
    std::vector<MechLine> Lines(double kdTyped) const
    {
        return {{"I = R + S", kdTyped}, {"R + S = P", kt}, {"R + R = Q", kr}, {"S + S = Q", ks}};
    }
    std::vector<Truth> Truths() const
    {
        const CrossTermination k = *this;
        return {{"I", [k](double t) { return k.I(t); }},
                {"R", [k](double t) { return k.R(t); }},
                {"S", [k](double t) { return k.c() * k.R(t); }},
                {"P", [k](double t) { return k.kt * k.c() * (k.i0 - k.I(t)) / k.loss(); }},
                {"Q", [k](double t) { return 2 * k.kr * (k.i0 - k.I(t)) / k.loss(); }}};
    }
};

// Radicals whose self-terminations differ by two to four decades, the
// cross-termination near the diffusion limit: R and S differ by one to two
// decades.
const CrossTermination CrossCases[] = {
    {0.1, 1e9, 1e5, 1e9, 1e-6},  // R 9.9e-8, S 9.9e-10
    {1e-3, 1e10, 1e7, 1e9, 1e-3}, // R 3.1e-8, S 3.1e-9
    {0.1, 1e10, 1e9, 1e5, 1e-3},  // R 1.0e-8, S 1.0e-6
    {1e-3, 1e8, 1e5, 1e9, 1e-9},  // R 9.1e-10, S 9.1e-12
};

}  // namespace

// Both radicals start from nothing typed: the run must find their
// consistent values, as it does when they are typed on the right scale.
TEST(SteadyNeighbours, CrossTerminatingRadicalsOfDifferentSizes)
{
    for (const CrossTermination& k : CrossCases) {
        SCOPED_TRACE(testing::Message() << "kd " << k.kd << ", kt " << k.kt << ", kr " << k.kr
                                        << ", ks " << k.ks << ", [I]0 " << k.i0);
        DirectRun run;
        ASSERT_TRUE(run.km.Build(k.Lines(k.kd)));
        run.km.SetInitial("I", k.i0);
        run.km.SetSteady("R");
        run.km.SetSteady("S");
        ExpectRows(run, Steps(0, 3 / k.kd, 0.3 / k.kd), k.Truths(), 1e-6, 1e-12 * k.i0);
    }
}

// The initiation constant fitted to the initiator and the cross product,
// from a start off the truth. An evaluation whose consistent start is not
// found fails: the fit must neither stop at the first evaluation nor report
// a constant away from the truth as optimised.
TEST(SteadyNeighbours, FitThroughCrossTerminatingRadicals)
{
    const struct
    {
        const CrossTermination& k;
        double from; // times the truth
    } cases[] = {{CrossCases[0], 2}, {CrossCases[3], 1.5}};
    for (const auto& c : cases) {
        const CrossTermination& k = c.k;
        SCOPED_TRACE(testing::Message() << "kd " << k.kd << " from " << c.from << " times, kt "
                                        << k.kt << ", kr " << k.kr << ", ks " << k.ks);
        InverseRun run;
        ASSERT_TRUE(run.Build(k.Lines(c.from * k.kd), {0}));
        run.km.SetInitial("I", k.i0);
        run.km.SetSteady("R");
        run.km.SetSteady("S");
        run.Column("I");
        run.Column("P");
        const std::vector<Truth> truths = k.Truths();
        for (int p = 1; p <= 10; ++p) {
            const double t = 0.3 * p / k.kd;
            run.Row(t, {truths[0].at(t), truths[3].at(t)});
        }
        ASSERT_TRUE(run.Run());
        EXPECT_EQ(run.flags, InverseOptimised) << run.Text();
        EXPECT_NEAR(run.varied->consts[0].result / k.kd, 1.0, 1e-6);
    }
}

// A zero-order source feeds X (k0), which recombines, X + X = P (k2), with
// X steady: X = sqrt(k0 / (2 k2)) and P = k0 t / 2. The only integrated
// species besides X, P, starts at zero, so the search's own starts have no
// concentration to scale with; from molar to picomolar and to kilomolar
// units, the constants scaled with them.
TEST(SteadyNeighbours, SourceIntoATaskThatStartsEmpty)
{
    for (double unit : {1.0, 1e-6, 1e-12, 1e3})
        for (double k2 : {1e3, 1e9}) {
            SCOPED_TRACE(testing::Message() << "unit " << unit << ", k2 " << k2);
            const double k0 = 0.5 * unit, k2u = k2 / unit, x = std::sqrt(k0 / (2 * k2u));
            DirectRun run;
            ASSERT_TRUE(run.km.Build({{"* = X", k0}, {"X + X = P", k2u}}));
            run.km.SetSteady("X");
            ExpectRows(run, Steps(0, 10, 1),
                       {{"X", [x](double) { return x; }},
                        {"P", [k0](double t) { return k0 * t / 2; }}},
                       1e-6, 1e-12 * unit);
        }
}

// A = X with k1 = A1 exp(-Ea / RT) under T = 300 + 2 t + 0.01 t^2, X + X = B
// (k3), X steady, Y = 2 [X] + [A] algebraic; the grid starts at t = 5. Then
// X = sqrt(k1(T) A / (2 k3)), B = (A0 - A) / 2, and A follows
// dA/dt = -k1(T(t)) A, integrated here by classical Runge-Kutta. In molar,
// micromolar and kilomolar units.
TEST(SteadyNeighbours, RadicalStartedLaterUnderATemperatureProgram)
{
    const double A1 = 1e3, Ea = 20, k3 = 1.5, t0 = 5, end = 15;
    const double gasConstant = 0.0083144621; // kJ/(mol K)
    auto T = [](double t) { return 300 + 2 * t + 0.01 * t * t; };
    auto k1 = [&](double t) { return A1 * std::exp(-Ea / (gasConstant * T(t))); };
    // ln A - ln A0 at t = t0, t0 + 1, ... end: classical Runge-Kutta with
    // step 1e-3, which for a right side of t alone is Simpson's rule.
    std::vector<double> logA{0};
    const int perOutput = 1000;
    const double h = 1.0 / perOutput;
    double y = 0;
    for (int i = 0; i < int(end - t0) * perOutput; ++i) {
        const double t = t0 + i * h;
        y -= h / 6 * (k1(t) + 4 * k1(t + h / 2) + k1(t + h));
        if ((i + 1) % perOutput == 0)
            logA.push_back(y);
    }
    for (double unit : {1.0, 1e-6, 1e3}) {
        SCOPED_TRACE(testing::Message() << "unit " << unit);
        const double a0 = 0.01 * unit, k3u = k3 / unit;
        auto A = [&](double t) { return a0 * std::exp(logA[size_t(std::lround(t - t0))]); };
        auto X = [&](double t) { return std::sqrt(k1(t) * A(t) / (2 * k3u)); };
        DirectRun run;
        // Y is only named by the last line, whose rate is zero.
        ASSERT_TRUE(run.km.Build({{"A = X", A1, false, Ea}, {"X + X = B", k3u}, {"Y = *", 0}}));
        run.km.SetInitial("A", a0);
        run.km.SetSteady("X");
        run.km.SetAlgebraic("Y", "2*[X] + [A]");
        run.km.conditions.a0 = 300;
        run.km.conditions.a1 = 2;
        run.km.conditions.a2 = 0.01;
        ExpectRows(run, Steps(t0, end, 1),
                   {{"A", A},
                    {"X", X},
                    {"B", [&](double t) { return (a0 - A(t)) / 2; }},
                    {"Y", [&](double t) { return 2 * X(t) + A(t); }}},
                   1e-6, 1e-12 * unit);
        if (run.solution) {
            EXPECT_EQ(run.solution->rows[0].T, T(t0));
        }
    }
}
