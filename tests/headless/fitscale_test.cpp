// Fits whose outcome must not depend on the units the chemist types, and
// fits through IDA with steady-state species.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "inverse_fixture.h"
#include "model/fitdata.h"
#include "model/solvermodel.h"
#include "model/solution.h"
#include "model/timegrid.h"
#include "solver/direct.h"
#include "solver/fitting.h"
#include "support/recorder.h"

namespace {

// A first-order network of five constants over species A..E, all rate laws
// first order, so the optimal constants do not depend on the unit of
// concentration.
struct Step
{
    int from, to;
    double k;
};
const Step Network[] = {{0, 1, 1.0}, {1, 2, 0.5}, {0, 2, 0.3}, {2, 3, 0.2}, {1, 4, 0.15}};
const char* const NetworkLines[] = {"A = B", "B = C", "A = C", "C = D", "B = E"};
const char* const Names[] = {"A", "B", "C", "D", "E"};
const double Times[] = {0.25, 0.5, 1.0, 2.0, 3.0, 5.0, 8.0, 12.0};

// The network's concentrations from [A] = 1 at the given times: classical
// Runge-Kutta with a step far below every time constant.
std::vector<std::array<double, 5>> NetworkTruth()
{
    auto rates = [](const std::array<double, 5>& y) {
        std::array<double, 5> d{};
        for (const Step& s : Network) {
            d[size_t(s.from)] -= s.k * y[size_t(s.from)];
            d[size_t(s.to)] += s.k * y[size_t(s.from)];
        }
        return d;
    };
    std::vector<std::array<double, 5>> rows;
    std::array<double, 5> y{1, 0, 0, 0, 0};
    const double h = 1e-3;
    double t = 0;
    for (double tout : Times) {
        while (t < tout - h / 2) {
            std::array<double, 5> k1 = rates(y), k2, k3, k4, tmp;
            for (size_t i = 0; i < 5; ++i)
                tmp[i] = y[i] + h / 2 * k1[i];
            k2 = rates(tmp);
            for (size_t i = 0; i < 5; ++i)
                tmp[i] = y[i] + h / 2 * k2[i];
            k3 = rates(tmp);
            for (size_t i = 0; i < 5; ++i)
                tmp[i] = y[i] + h * k3[i];
            k4 = rates(tmp);
            for (size_t i = 0; i < 5; ++i)
                y[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
            t += h;
        }
        rows.push_back(y);
    }
    return rows;
}

// Relative noise of about 2 %, the same for every scale.
double Noise(size_t point, size_t curve)
{
    return 0.02 * std::sin(double(7 * point + 13 * curve + 1));
}

// Fits the network with its data (and [A]0) multiplied by `scale`, from
// the true constants multiplied by start[i]; the fitted constants.
std::vector<double> FitNetwork(double scale, const double* start, bool noisy)
{
    static const std::vector<std::array<double, 5>> truth = NetworkTruth();
    InverseRun run;
    std::vector<MechLine> lines;
    for (size_t i = 0; i < std::size(Network); ++i)
        lines.push_back({NetworkLines[i], Network[i].k * start[i]});
    EXPECT_TRUE(run.Build(lines, {0, 1, 2, 3, 4}));
    run.km.SetInitial("A", scale);
    for (const char* name : Names)
        run.Column(name);
    for (size_t p = 0; p < std::size(Times); ++p) {
        const std::array<double, 5>& y = truth[p];
        auto value = [&](size_t c) { return scale * y[c] * (1 + (noisy ? Noise(p, c) : 0)); };
        run.Row(Times[p], {value(0), value(1), value(2), value(3), value(4)});
    }
    std::vector<double> fitted;
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(run.flags, InverseOptimised) << run.Text();
    for (int i = 0; i < run.varied->count; ++i)
        fitted.push_back(run.varied->consts[i].result);
    return fitted;
}

void ExpectSame(const std::vector<double>& fitted, const std::vector<double>& reference,
                double relative)
{
    ASSERT_EQ(fitted.size(), reference.size());
    for (size_t i = 0; i < fitted.size(); ++i)
        EXPECT_NEAR(fitted[i] / reference[i], 1.0, relative) << "k" << i + 1;
}

}  // namespace

// The same task in mol, mmol or kmol units, from starts 10 times off (and
// 5 times, alternately up and down): the same constants. Noise-free data
// give the true constants; noisy data the optimum found from the truth.
TEST(FitUnits, ConstantsDoNotDependOnTheUnitOfConcentration)
{
    const double atTruth[] = {1, 1, 1, 1, 1};
    const double tenOff[] = {10, 10, 10, 10, 10};
    const double alternate[] = {0.2, 5, 0.2, 5, 0.2};
    for (bool noisy : {false, true}) {
        SCOPED_TRACE(noisy ? "noisy" : "noise-free");
        std::vector<double> reference;
        if (noisy) {
            reference = FitNetwork(1.0, atTruth, true);
            // 2 % noise moves the optimum a little from the truth.
            for (size_t i = 0; i < reference.size(); ++i)
                EXPECT_NEAR(reference[i] / Network[i].k, 1.0, 0.05);
        } else {
            for (const Step& s : Network)
                reference.push_back(s.k);
        }
        for (double scale : {1e-6, 1.0, 1e3})
            for (const double* start : {tenOff, alternate}) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << ", start x" << start[1]);
                ExpectSame(FitNetwork(scale, start, noisy), reference, 1e-4);
            }
    }
}

namespace {

// A + A -> B with a rate proportional to [A]^2, B -> C and A + C -> D
// from [A]0 = 0.1, with 4 % noise: a sum of squares far below 1e-2 at the
// optimum.
struct SecondOrder
{
    std::vector<double> Fit(const double* start)
    {
        InverseRun run;
        EXPECT_TRUE(run.Build({{"A + A = B", 20 * start[0]},
                               {"B = C", 0.4 * start[1]},
                               {"A + C = D", 5 * start[2]}},
                              {0, 1, 2}));
        run.km.SetInitial("A", 0.1);
        for (const char* name : {"A", "B", "C"})
            run.Column(name);
        for (const auto& row : data)
            run.Row(row[0], {row[1], row[2], row[3]});
        EXPECT_TRUE(run.Run());
        EXPECT_EQ(run.flags, InverseOptimised) << run.Text();
        // The weighted sum of squares at the optimum: the report's last total.
        const std::string text = run.Text();
        const std::string total = "Total sum of weighted SSD:> ";
        const size_t at = text.rfind(total);
        EXPECT_NE(at, std::string::npos);
        ssq = std::strtod(text.c_str() + at + total.size(), nullptr);
        std::vector<double> fitted;
        for (int i = 0; i < run.varied->count; ++i)
            fitted.push_back(run.varied->consts[i].result);
        return fitted;
    }

    // The data: the direct task at the true constants, with noise.
    void MakeData()
    {
        KineticsModel km;
        ASSERT_TRUE(km.Build({{"A + A = B", 20}, {"B = C", 0.4}, {"A + C = D", 5}}));
        km.SetInitial("A", 0.1);
        TimeGrid grid(0.0, 16);
        for (double t : {0.5, 1.0, 2.0, 4.0, 6.0, 10.0, 15.0})
            grid.AddSegment(t, 0.0);
        std::unique_ptr<Solution> s(SolveDirect(km.MakeRecord(), grid, km.model.species));
        ASSERT_TRUE(s);
        for (size_t r = 1; r < s->GetRowCount(); ++r) {
            std::array<double, 4> row{s->rows[r].t, 0, 0, 0};
            for (size_t c = 0; c < 3; ++c)
                row[c + 1] = s->rows[r].values[km.Index(Names[c])] *
                             (1 + 2 * Noise(r, c));
            data.push_back(row);
        }
    }

    std::vector<std::array<double, 4>> data;
    double ssq = 0;
};

}  // namespace

// A small sum of squares must not stop the fit early: from 10 times off
// (and 5 times, alternately) it reaches the optimum found from the truth.
TEST(FitUnits, SecondOrderFitWithASmallSumOfSquares)
{
    SecondOrder problem;
    problem.MakeData();
    const double atTruth[] = {1, 1, 1};
    const std::vector<double> optimum = problem.Fit(atTruth);
    EXPECT_LT(problem.ssq, 1e-2);
    EXPECT_GT(problem.ssq, 0);
    const double low[] = {0.1, 0.1, 0.1}, high[] = {10, 10, 10}, alternate[] = {0.2, 5, 0.2};
    for (const double* start : {low, high, alternate}) {
        SCOPED_TRACE(start[0]);
        ExpectSame(problem.Fit(start), optimum, 1e-4);
    }
}


namespace {

// A + M -> B + M with the bath gas M far above A: A = A0 exp(-k [M] t) and
// B = A0 - A. A0 = 1e-6 (times `unit`), the true k = 1 (in the unit's
// second-order constant), data at 10 times over five lifetimes, the
// varied k started 2 times off. With `steady`, B is made through X in a
// steady state (A + M -> X + M, X -> B), which gives the same A and B
// through IDA, X starting at zero and unmeasured. With `bathIntegrated` M
// takes part (A + M -> X, X -> B + M): the steady X gives it back as fast
// as it goes, so it stays constant, but it is integrated and the largest
// size of the task.
struct Spectator
{
    double ratio;   // [M] / A0
    bool measureB;
    double unit;
    bool steady;
    bool bathIntegrated = false;
};

struct SpectatorFit
{
    double k = 0;   // in the natural unit
    long failures = 0;
};

SpectatorFit FitSpectator(const Spectator& c)
{
    const double a0 = 1e-6, m = c.ratio * a0;
    InverseRun run;
    if (c.bathIntegrated)
        EXPECT_TRUE(run.Build({{"A + M = X", 2.0 / c.unit}, {"X = B + M", 3.0 * m}}, {0}));
    else if (c.steady)
        EXPECT_TRUE(run.Build({{"A + M = X + M", 2.0 / c.unit}, {"X = B", 3.0 * m}}, {0}));
    else
        EXPECT_TRUE(run.Build({{"A + M = B + M", 2.0 / c.unit}}, {0}));
    if (c.steady)
        run.km.SetSteady("X");
    run.km.SetInitial("A", a0 * c.unit);
    run.km.SetInitial("M", m * c.unit);
    run.Column("A");
    if (c.measureB)
        run.Column("B");
    for (int p = 1; p <= 10; ++p) {
        const double t = 0.5 * p / m;
        const double a = a0 * std::exp(-m * t);
        if (c.measureB)
            run.Row(t, {a * c.unit, (a0 - a) * c.unit});
        else
            run.Row(t, {a * c.unit});
    }
    SpectatorFit fit;
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(run.flags, InverseOptimised) << run.Text();
    fit.k = run.varied->consts[0].result * c.unit;
    fit.failures = FitContext::Stats().failures;
    return fit;
}

}  // namespace

// A trace species beside a bath gas a million to a million million times
// its size is integrated to its own precision: the fitted k is the truth,
// also in units a million times smaller and through IDA, where a steady
// intermediate makes B (beside a bath gas that is integrated, too).
TEST(FitUnits, TraceSpeciesBesideABathGas)
{
    const Spectator cases[] = {
        {1e6, true, 1, false},     {1e8, true, 1, false},  {1e10, false, 1, false},
        {1e12, true, 1, false},    {1e12, true, 1e-6, false}, {1e10, false, 1e-6, false},
        {1e8, true, 1, true},      {1e12, true, 1, true},  {1e12, true, 1e-6, true},
        {1e12, false, 1, true},    {1e12, true, 1, true, true}, {1e12, true, 1e-6, true, true}};
    for (const Spectator& c : cases) {
        SCOPED_TRACE(testing::Message() << "[M]/A0 " << c.ratio << (c.measureB ? "" : ", A only")
                                        << ", unit " << c.unit << (c.steady ? ", X steady" : "")
                                        << (c.bathIntegrated ? ", M integrated" : ""));
        const SpectatorFit fit = FitSpectator(c);
        EXPECT_NEAR(fit.k, 1.0, 1e-6);
        EXPECT_EQ(fit.failures, 0);
    }
}

namespace {

// What FitAbsTolerances gives a species: its tolerance, and the ceiling of
// the retries (1e-8 of the species' size when it has one, else of the
// largest size).
struct SpeciesTolerance
{
    const char* name;
    double atol, ceiling;
};

struct ToleranceCase
{
    const char* what;
    double a0, m;                   // initial A and M
    std::vector<double> a, b;       // data of A and B at t = 1, 2, ... (NaN: none)
    bool excludeLastB;
    double steadyB;                 // B steady from this guess (NaN: B differential)
    std::vector<SpeciesTolerance> expected;
};

}  // namespace

// Each integrated component on its own scale: the largest finite magnitude
// of its fitted values and, unless it is steady, of its initial value. A
// species with no size of its own (an unmeasured product, or a steady one
// whatever its starting guess) gets the smallest such scale and may loosen
// up to 1e-8 of the largest; 1e-14 when nothing has a size. No tolerance
// lies below 1e-30 of the largest size.
TEST(FitUnits, AbsoluteToleranceFollowsEachSpeciesOwnSize)
{
    const double inf = HUGE_VAL, absent = std::nan("");
    const ToleranceCase cases[] = {
        {"trace beside a bath gas", 1e-6, 1, {8e-7, 2e-7}, {2e-7, 7e-7}, false, absent,
         {{"A", 1e-20, 1e-14}, {"B", 7e-21, 7e-15}, {"C", 7e-21, 1e-14}}},
        {"non-finite and negative values", 1e-6, 1, {inf, 5e-7}, {-3e-7, absent}, false, absent,
         {{"A", 1e-20, 1e-14}, {"B", 3e-21, 3e-15}, {"C", 3e-21, 1e-14}}},
        {"an excluded point does not count", 1e-6, 1, {8e-7, 2e-7}, {2e-7, 5.0}, true, absent,
         {{"A", 1e-20, 1e-14}, {"B", 2e-21, 2e-15}, {"C", 2e-21, 1e-14}}},
        // M, whose rate terms cancel, is not integrated and sets no scale.
        {"measured B above the start of A, a tiny M", 1e-6, 1e-30, {5e-7, 1e-7}, {4e-6, 9e-7},
         false, absent, {{"A", 1e-20, 1e-14}, {"B", 4e-20, 4e-14}, {"C", 1e-20, 4e-14}}},
        {"a steady species' guess is not its size", 1e-6, 1, {8e-7, 2e-7}, {2e-7, 7e-7}, false,
         1e-3, {{"A", 1e-20, 1e-14}, {"B", 7e-21, 7e-15}, {"C", 7e-21, 1e-14}}},
        {"an unmeasured steady species has no size", 1e-6, 1, {8e-7, 2e-7}, {absent, absent},
         false, 1e-3, {{"A", 1e-20, 1e-14}, {"B", 1e-20, 1e-14}, {"C", 1e-20, 1e-14}}},
        {"sizes wider apart than 1e16", 1, 1, {0.8, 0.2}, {1e-40, 1e-41}, false, absent,
         {{"A", 1e-14, 1e-8}, {"B", 1e-30, 1e-30}, {"C", 1e-30, 1e-8}}},
        {"nothing but zeros", 0, 0, {0, 0}, {0, 0}, false, absent,
         {{"A", 1e-14, 1e-8}, {"B", 1e-14, 1e-8}, {"C", 1e-14, 1e-8}}},
        // A size whose tolerance would underflow to zero falls back as a
        // zero size does.
        {"a start below the doubles' normal range", 1e-320, 0, {0, 0}, {0, 0}, false, absent,
         {{"A", 1e-14, 1e-8}, {"B", 1e-14, 1e-8}, {"C", 1e-14, 1e-8}}},
    };
    for (const ToleranceCase& c : cases) {
        SCOPED_TRACE(c.what);
        InverseRun run;
        ASSERT_TRUE(run.Build({{"A + M = B + M", 1.0}, {"B = C", 1.0}}, {}));
        run.km.SetInitial("A", c.a0);
        run.km.SetInitial("M", c.m);
        if (!std::isnan(c.steadyB)) {
            run.km.SetSteady("B");
            run.km.SetInitial("B", c.steadyB);
        }
        run.Column("A");
        run.Column("B");
        for (size_t p = 0; p < c.a.size(); ++p)
            run.Row(double(p + 1), {c.a[p], c.b[p]});
        if (c.excludeLastB)
            run.experiment.rows[c.b.size() - 1].values[1].flags |= ExpExcluded;
        std::unique_ptr<FitData, void (*)(FitData*)> data(
            run.experiment.MakeFitData(run.km.model), FreeFitData);
        ASSERT_TRUE(data);
        const SolverModel* record = run.km.MakeRecord();
        ASSERT_TRUE(record);
        const size_t K = size_t(record->integratedCount);
        std::vector<double> atol(K), ceiling(K);
        FitAbsTolerances(*record, *data, atol.data(), ceiling.data());
        for (size_t u = 0; u < K; ++u) {
            const wxString name = run.km.model.species.GetName(record->speciesOfSlot[u]);
            SCOPED_TRACE(name);
            const auto e = std::find_if(c.expected.begin(), c.expected.end(),
                                        [&](const SpeciesTolerance& x) { return name == x.name; });
            ASSERT_NE(e, c.expected.end());
            EXPECT_NEAR(atol[u], e->atol, 1e-12 * e->atol);
            EXPECT_NEAR(ceiling[u], e->ceiling, 1e-12 * e->ceiling);
        }
    }
}

namespace {

// A = X (k1 varied, true 1, started at 2), X = B with X steady, so that
// dA/dt = -k1 A; [A]0 = 1 (times `unit`), data of A at 10 times. Each case
// adds a species of another size beside the steady X.
struct SteadyNeighbour
{
    const char* what;
    double minorK;      // A = P with this k, data of P too (0: none)
    double z0;          // an unrelated Z = Y from this [Z] (0: none)
    double xGuess;      // the starting guess of the steady X (0: none)
    double unit = 1;
    double k2 = 3;      // of X = B: X = k1 [A] / k2
    bool steady = true; // false: X integrated as any species, through CVODE
    double start = 2;   // where the fit starts k1
    bool measureAll = false; // data of every species, not only of A and P
};

struct SteadyFit
{
    double k = 0;
    long failures = 0;
};

SteadyFit FitBesideSteady(const SteadyNeighbour& c)
{
    std::vector<MechLine> lines = {{"A = X", c.start}, {"X = B", c.k2}};
    if (c.minorK > 0)
        lines.push_back({"A = P", c.minorK});
    if (c.z0 > 0)
        lines.push_back({"Z = W", 1.0});
    InverseRun run;
    EXPECT_TRUE(run.Build(lines, {0}));
    if (c.steady)
        run.km.SetSteady("X");
    run.km.SetInitial("A", c.unit);
    if (c.xGuess > 0)
        run.km.SetInitial("X", c.xGuess * c.unit);
    if (c.z0 > 0)
        run.km.SetInitial("Z", c.z0 * c.unit);
    // A decays with k1 + kp, whatever becomes of X; P takes the share
    // kp / (k1 + kp), B the rest through X = k1 [A] / k2. Z decays alone
    // into W.
    const double kA = 1.0 + c.minorK;
    std::vector<const char*> names = {"A"};
    if (c.measureAll)
        names.insert(names.end(), {"X", "B"});
    if (c.minorK > 0)
        names.push_back("P");
    if (c.measureAll && c.z0 > 0)
        names.push_back("W");
    for (const char* name : names)
        run.Column(name);
    for (int p = 1; p <= 10; ++p) {
        const double t = 0.5 * p, a = std::exp(-kA * t);
        std::vector<double> row;
        for (const std::string name : names) {
            const double value = name == "A"   ? a
                                 : name == "X" ? a / c.k2
                                 : name == "B" ? (1 - a) / kA
                                 : name == "P" ? c.minorK / kA * (1 - a)
                                               : c.z0 * (1 - std::exp(-t));
            row.push_back(value * c.unit);
        }
        run.RowOf(t, row);
    }
    SteadyFit fit;
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(run.flags, InverseOptimised) << run.Text();
    fit.k = run.varied->consts[0].result;
    fit.failures = FitContext::Stats().failures;
    return fit;
}

}  // namespace

// A steady intermediate beside species of quite other sizes: a minor
// product, an unrelated trace or a tiny starting guess of the steady
// species itself. Its start (zero or the guess) is far below its consistent
// value, which the search must reach without an evaluation failing; the
// fit finds k1 in any units.
TEST(FitUnits, SteadySpeciesBesideSpeciesOfOtherSizes)
{
    const SteadyNeighbour cases[] = {
        {"nothing else", 0, 0, 0},
        {"a minor product, k 1e-6", 1e-6, 0, 0},
        {"a minor product, k 1e-10", 1e-10, 0, 0},
        {"an unrelated [Z] 1e-10", 0, 1e-10, 0},
        {"an unrelated [Z] 1e-150", 0, 1e-150, 0},
        {"a guess [X] 1e-6", 0, 0, 1e-6},
        {"a guess [X] 1e-12", 0, 0, 1e-12},
        {"a guess [X] 1e-160", 0, 0, 1e-160},
        {"a minor product, k 1e-10, units x 1e-6", 1e-10, 0, 0, 1e-6},
        {"an unrelated [Z] 1e-150, units x 1e-6", 0, 1e-150, 0, 1e-6},
        {"X far above A (k2 0.003), units x 1e6", 0, 1e-10, 0, 1e6, 0.003},
        {"X integrated, an unrelated [Z] 1e-300", 0, 1e-300, 0, 1, 3, false},
    };
    for (const SteadyNeighbour& c : cases) {
        SCOPED_TRACE(c.what);
        const SteadyFit fit = FitBesideSteady(c);
        EXPECT_NEAR(fit.k, 1.0, 1e-6);
        EXPECT_EQ(fit.failures, 0);
    }
}

// Every species measured and each with a size of its own, one far below
// the rest (a minor product P or an unrelated trace Z): its tolerance
// reaches its ceiling decades below the steady X's, and the retries of the
// search must go on past that gap to loosen X. From several starts of k1;
// from 4 and 9 the line search also tries negative constants, which make X
// negative and so fail by design.
TEST(FitUnits, SteadyFitWhereEverySpeciesHasASize)
{
    std::vector<SteadyNeighbour> cases;
    for (double start : {2.0, 0.5, 1.74, 0.25, 4.0, 9.0}) {
        SteadyNeighbour minor{"a minor product, k 1e-10", 1e-10, 0, 0};
        SteadyNeighbour trace{"an unrelated [Z] 1e-12", 0, 1e-12, 0};
        for (SteadyNeighbour* c : {&minor, &trace}) {
            c->start = start;
            c->measureAll = true;
            cases.push_back(*c);
        }
    }
    for (const SteadyNeighbour& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ", k1 from " << c.start);
        const SteadyFit fit = FitBesideSteady(c);
        EXPECT_NEAR(fit.k, 1.0, 1e-6);
        if (c.start < 3) {
            EXPECT_EQ(fit.failures, 0);
        }
    }
}
