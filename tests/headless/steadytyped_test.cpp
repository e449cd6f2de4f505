// Starting guesses typed for steady species. A guess far from the
// consistent value may make the search for the start loosen its
// tolerance, and the run must still resolve radicals many decades below
// the reactants afterwards; a radical whose consistent start is exactly
// zero must start there from any guess. Checked against closed forms and
// against the same mechanism with the radical written as an algebraic
// species from its explicit root, which the program integrates without
// steady species, by another integrator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "direct_fixture.h"
#include "expect_rows.h"
#include "inverse_fixture.h"
#include "model/exprcompiler.h"
#include "solver/fitting.h"
#include "solver/rhs.h"

namespace {

// A value typed as the start of the named steady species, in molar units;
// no names, no guess.
struct Guess
{
    std::vector<const char*> names;
    double value;
};
const Guess NoGuess = {{}, 0};

void SetSteady(KineticsModel& km, const std::vector<const char*>& steady, const Guess& guess,
               double unit)
{
    for (const char* name : guess.names)
        km.SetInitial(name, guess.value * unit);
    for (const char* name : steady)
        km.SetSteady(name);
}

std::string Describe(const Guess& guess, double unit)
{
    std::string text;
    for (const char* name : guess.names)
        text += std::string("[") + name + "] = ";
    char numbers[40];
    std::snprintf(numbers, sizeof numbers, "%g, unit %g", guess.value, unit);
    return guess.names.empty() ? "no guess" + std::string(std::strchr(numbers, ','))
                               : text + numbers;
}

// Hydrogen and bromine: Br2 = Br + Br (k1), Br + H2 = HBr + H (k2),
// H + Br2 = HBr + Br (k3), Br + Br = Br2 (k4), Br and H steady. The sum of
// their balances gives k1 Br2 = k4 Br^2, the balance of H k2 Br H2 =
// k3 H Br2; then H2 and Br2 both fall at k2 Br H2, and from equal starts
// x = H2 = Br2 obeys dx/dt = -c x^(3/2), c = k2 sqrt(k1 / k4), so
// x^(-1/2) = x0^(-1/2) + c t / 2, Br = sqrt(k1 x / k4), H = k2 Br / k3 and
// HBr = 2 (x0 - x). Concentrations are times `unit`, the second-order
// constants over it.
struct HydrogenBromine
{
    double k1 = 0.01, k2 = 897437.83, k3 = 6.9374986e10, k4 = 2.2504379e9, x0 = 0.01;
    double unit = 1;

    double X(double t) const
    {
        const double c = k2 * std::sqrt(k1 / k4);
        return unit * std::pow(1 / std::sqrt(x0) + c * t / 2, -2);
    }
    double Br(double t) const { return std::sqrt(k1 * X(t) / (k4 / unit)); }
    double H(double t) const { return k2 / k3 * Br(t); }

    std::vector<MechLine> Lines(double k2Typed) const
    {
        return {{"Br2 = Br + Br", k1},
                {"Br + H2 = HBr + H", k2Typed / unit},
                {"H + Br2 = HBr + Br", k3 / unit},
                {"Br + Br = Br2", k4 / unit}};
    }
    void Set(KineticsModel& km, const Guess& guess) const
    {
        km.SetInitial("H2", x0 * unit);
        km.SetInitial("Br2", x0 * unit);
        SetSteady(km, {"Br", "H"}, guess, unit);
    }
    std::vector<Truth> Truths() const
    {
        const HydrogenBromine k = *this;
        return {{"H2", [k](double t) { return k.X(t); }},
                {"Br2", [k](double t) { return k.X(t); }},
                {"Br", [k](double t) { return k.Br(t); }},
                {"H", [k](double t) { return k.H(t); }},
                {"HBr", [k](double t) { return 2 * (k.x0 * k.unit - k.X(t)); }}};
    }
};

TimeGrid HydrogenBromineGrid()
{
    TimeGrid grid(0, 250);
    grid.AddSegment(10, 1);
    grid.AddSegment(100, 10);
    return grid;
}

std::string Number(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// The non-negative root of a q^2 + b q = p, a > 0, in the form that keeps
// its digits while p is small: 2 p / (b + sqrt(b^2 + 4 a p)), as an
// expression of the model.
std::string QuadraticRoot(const std::string& a, const std::string& b, const std::string& p)
{
    return "2*" + p + "/(" + b + " + sqrt((" + b + ")^2 + 4*" + a + "*" + p + "))";
}

// A chain of radicals from an initiator I = ... (kd), in closed form
// I = I0 exp(-kd t). Its reduced system writes each steady radical as an
// algebraic species from its explicit root; with nothing steady left the
// program integrates it by the other integrator.
struct RadicalChain
{
    double kd, i0;
    std::vector<MechLine> lines;                         // the second-order constants in the unit
    std::vector<std::pair<const char*, double>> initial; // in the unit
    std::vector<const char*> steady;
    std::vector<std::pair<const char*, std::string>> roots; // the reduced system's
    std::vector<const char*> others;                        // species besides I to compare

    double I(double t) const { return i0 * std::exp(-kd * t); }
    void SetInitial(KineticsModel& km) const
    {
        for (const auto& v : initial)
            km.SetInitial(v.first, v.second);
    }
    void Build(DirectRun& run) const
    {
        ASSERT_TRUE(run.km.Build(lines));
        SetInitial(run.km);
    }
};

// A chain whose steady radical is born at t0 from a radical born there:
// I = R (k1), R + M = P + S (k2), S + N = Q + R (k3), S + S = D3 (k4), S
// steady. Its balance 2 k4 S^2 + k3 N S = k2 R M has one non-negative root;
// R starts at zero, and so does S, where its balance is not singular (its
// derivative there is -k3 N). Molar units.
RadicalChain BornChain(double k3Typed = 2.646e9)
{
    const double k1 = 2.76e-5, k2 = 2.554e12, k3 = 2.646e9, k4 = 1.654e11, i0 = 2.08e-7;
    return {k1,
            i0,
            {{"I = R", k1}, {"R + M = P + S", k2}, {"S + N = Q + R", k3Typed}, {"S + S = D3", k4}},
            {{"M", 6.864e-7}, {"N", 7.8e-7}, {"I", i0}},
            {"S"},
            {{"S", QuadraticRoot("2*" + Number(k4), Number(k3) + "*[N]", Number(k2) + "*[R]*[M]")}},
            {"R", "M", "P", "S", "N", "Q", "D3"}};
}

// Three radicals that hand the chain on: I = R + R (kd), R + M = P + S
// (k2), S + N = Q + T (k3), T + L = U + R (k4), T + T = D (k5), S and T
// steady. Their balances give S = k2 R M / (k3 N) and
// 2 k5 T^2 + k4 L T = k2 R M. R is born at t0 and the radicals stay seven
// to eight decades below the reactants. Concentrations are times `unit`,
// the second-order constants over it.
RadicalChain ThreeRadicalChain(double unit)
{
    const double kd = 1e-5, k2 = 1e4 / unit, k3 = 1e5 / unit, k4 = 1e4 / unit, k5 = 1e10 / unit,
                 c0 = 1e-3 * unit, i0 = 1e-5 * unit;
    const std::string p = Number(k2) + "*[R]*[M]";
    return {kd,
            i0,
            {{"I = R + R", kd},
             {"R + M = P + S", k2},
             {"S + N = Q + T", k3},
             {"T + L = U + R", k4},
             {"T + T = D", k5}},
            {{"I", i0}, {"M", c0}, {"N", c0}, {"L", c0}},
            {"S", "T"},
            {{"S", p + "/(" + Number(k3) + "*[N])"},
             {"T", QuadraticRoot("2*" + Number(k5), Number(k4) + "*[L]", p)}},
            {"R", "M", "P", "S", "N", "Q", "T", "L", "U", "D"}};
}

// The reduced system integrated by CVODE at relative 1e-13, four decades
// tighter than the program integrates: its own error lies far below the
// checks. Its values at the times of a grid.
class Reference
{
public:
    Reference(const RadicalChain& chain, const TimeGrid& grid) { Integrate(chain, grid); }

    // The value at time t, which the grid holds.
    double At(const char* name, double t) const
    {
        const size_t i = size_t(std::lower_bound(times.begin(), times.end(), t) - times.begin());
        EXPECT_TRUE(i < times.size() && times[i] == t) << name << " at " << t;
        return i < times.size() ? rows[i][size_t(run.km.Index(name))] : NAN;
    }

private:
    void Integrate(const RadicalChain& chain, TimeGrid grid)
    {
        chain.Build(run);
        for (const auto& root : chain.roots)
            run.km.SetAlgebraic(root.first, root.second.c_str());
        SolverModel* m = run.km.MakeRecord();
        ASSERT_TRUE(m);
        std::vector<double> y(size_t(m->integratedCount));
        for (int u = 0; u < m->integratedCount; ++u)
            y[size_t(u)] = m->variables[ExprVarSpecies + m->speciesOfSlot[u]];
        IntegratorSettings s;
        s.rtol = 1e-13;
        s.atol = 1e-35;
        s.maxSteps = 10000000;
        OdeIntegrator cvode;
        const double t0 = grid.Next(true);
        ASSERT_EQ(cvode.Init(OdeRhsAdapter, OdeJacobianAdapter, m, m->integratedCount, t0,
                             y.data(), s),
                  0);
        Store(t0, m);
        while (grid.HasMore()) {
            const double tout = grid.Next(false);
            double t = t0;
            ASSERT_EQ(cvode.Advance(tout, &t), 0) << tout;
            ModelSetState(t, cvode.State(), m);
            Store(t, m);
        }
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(At("I", times[i]), chain.I(times[i]), 1e-11 * chain.i0);
    }

    void Store(double t, const SolverModel* m)
    {
        times.push_back(t);
        rows.emplace_back(m->variables + ExprVarSpecies,
                          m->variables + ExprVarSpecies + m->speciesCount);
    }

    DirectRun run;
    std::vector<double> times;
    std::vector<std::vector<double>> rows;
};

// The steady run with `guess` typed (in molar units, times `unit`) against
// the reference row by row and I in closed form, to `rel` with `floor`.
void ExpectLikeReference(const RadicalChain& chain, const Reference& ref, const TimeGrid& grid,
                         const Guess& guess, double unit, double rel, double floor)
{
    DirectRun run;
    chain.Build(run);
    SetSteady(run.km, chain.steady, guess, unit);
    std::vector<Truth> truths = {{"I", [&chain](double t) { return chain.I(t); }}};
    for (const char* name : chain.others)
        truths.push_back({name, [&ref, name](double t) { return ref.At(name, t); }});
    ExpectRows(run, grid, truths, rel, floor);
}

} // namespace

// The closed form against figures worked out beforehand.
TEST(SteadyTyped, HydrogenBromineClosedForm)
{
    const HydrogenBromine k;
    EXPECT_NEAR(k.H(0), 2.7269e-12, 1e-16);
    EXPECT_NEAR(k.H(100), 2.607244e-13, 1e-19);
    EXPECT_NEAR(k.Br(100), 2.015488e-8, 1e-14);
}

// From guesses for H and Br many decades on either side of their
// consistent values every species holds its closed form at every output
// time, H at 1e-12 among reactants at 1e-2 included: in molar units to a
// millionth, with a floor of a millionth of H's smallest value. In
// micromolar units H lies only 1600 to 16000 times above the absolute
// tolerance of the run (1.66e-22), and the run holds it to about that
// tolerance: the floor there is a thousandth of H's start.
TEST(SteadyTyped, HydrogenBromineFromTypedGuesses)
{
    const struct
    {
        double unit, floor;
        Guess guess;
    } cases[] = {
        {1, 2.6e-19, NoGuess},
        {1, 2.6e-19, {{"H"}, 1e-14}},
        {1, 2.6e-19, {{"H"}, 1e-9}},
        {1, 2.6e-19, {{"H"}, 1e-7}},
        {1, 2.6e-19, {{"H"}, 1.19458e-5}},
        {1, 2.6e-19, {{"H"}, 1e-3}},
        {1, 2.6e-19, {{"Br"}, 1e-3}},
        {1, 2.6e-19, {{"Br"}, 1e-2}},
        {1e-6, 2.7e-21, NoGuess},
        {1e-6, 2.7e-21, {{"H"}, 1.19458e-5}},
        {1e-6, 2.7e-21, {{"H"}, 1e-7}},
        {1e-6, 2.7e-21, {{"Br"}, 1e-3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.guess, c.unit));
        HydrogenBromine k;
        k.unit = c.unit;
        DirectRun run;
        ASSERT_TRUE(run.km.Build(k.Lines(k.k2)));
        k.Set(run.km, c.guess);
        ExpectRows(run, HydrogenBromineGrid(), k.Truths(), 1e-6, c.floor);
    }
}

// The radical S starts at exactly zero: from guesses near its later size
// and far above it the run must start it there, on its positive root, and
// follow the reduced system. S peaks at 4.2e-12; the floor is a millionth
// of that, and once M is used up the run holds S within 1e-18 of zero.
TEST(SteadyTyped, RadicalBornAtZeroFromTypedGuesses)
{
    const RadicalChain chain = BornChain();
    const TimeGrid grid = Steps(0, 109000, 5);
    const Reference ref(chain, grid);
    // 1e-6 and 1e-3 of the largest concentration, and a thousand times S's peak.
    const Guess guesses[] = {NoGuess, {{"S"}, 7.8e-13}, {{"S"}, 7.8e-10}, {{"S"}, 4e-9}};
    for (const Guess& guess : guesses) {
        SCOPED_TRACE(Describe(guess, 1));
        ExpectLikeReference(chain, ref, grid, guess, 1, 1e-6, 4e-18);
    }
}

// The three radicals from guesses typed for both steady ones: 1e-6 and
// 1e-3 of the largest concentration and a thousand times T's size, in
// molar and nanomolar units. In molar units the floor is 1e-8 of the
// smallest radical, S. In nanomolar units S, at 1.2e-20, and the products
// at the first output times lie within some tens of the absolute tolerance
// of the run, which bounds them: ten times that tolerance.
TEST(SteadyTyped, ThreeRadicalsFromTypedGuesses)
{
    TimeGrid grid(0, 250);
    grid.AddSegment(1, 0.1);
    grid.AddSegment(100, 10);
    grid.AddSegment(100000, 10000);
    const struct
    {
        double unit, floor;
    } units[] = {{1, 1e-19}, {1e-9, 10 * IntegratorSettings().atol}};
    const Guess guesses[] = {NoGuess, {{"S", "T"}, 1e-9}, {{"S", "T"}, 1e-6}, {{"S", "T"}, 1e-7}};
    for (const auto& u : units) {
        const RadicalChain chain = ThreeRadicalChain(u.unit);
        const Reference ref(chain, grid);
        for (const Guess& guess : guesses) {
            SCOPED_TRACE(Describe(guess, u.unit));
            ExpectLikeReference(chain, ref, grid, guess, u.unit, 1e-6, u.floor);
        }
    }
}

namespace {

struct FitOutcome
{
    bool ran = false;
    int flags = 0;
    double k = 0;
    FitStats stats;
    std::string report;
};

// Fits the constant of mechanism row `row` (typed in `lines` off its truth)
// to `column` at the data's times; `set` gives the model its initial and
// steady species.
FitOutcome FitConstant(const std::vector<MechLine>& lines, int row,
                       const std::function<void(KineticsModel&)>& set, const char* column,
                       const std::vector<std::pair<double, double>>& data)
{
    InverseRun run;
    EXPECT_TRUE(run.Build(lines, {row}));
    set(run.km);
    run.Column(column);
    for (const auto& point : data)
        run.Row(point.first, {point.second});
    FitOutcome fit;
    fit.ran = run.Run();
    fit.flags = run.flags;
    fit.k = run.varied->consts[0].result;
    fit.stats = FitContext::Stats();
    fit.report = run.Text();
    return fit;
}

void ExpectFitted(const FitOutcome& fit, double truth, double rel)
{
    EXPECT_TRUE(fit.ran) << fit.report;
    EXPECT_EQ(fit.flags, InverseOptimised) << fit.report;
    EXPECT_NEAR(fit.k / truth, 1.0, rel) << fit.report;
    EXPECT_EQ(fit.stats.failures, 0);
}

} // namespace

// k2 of hydrogen and bromine fitted to H2 in closed form, from half again
// its value, with guesses for H far above its size: the true constant, no
// evaluation failed.
TEST(SteadyTyped, FitThroughHydrogenBromine)
{
    const HydrogenBromine k;
    std::vector<std::pair<double, double>> data;
    for (double t : {1, 3, 10, 30, 100})
        data.push_back({t, k.X(t)});
    const Guess guesses[] = {NoGuess, {{"H"}, 1e-7}, {{"H"}, 1e-3}};
    for (const Guess& guess : guesses) {
        SCOPED_TRACE(Describe(guess, 1));
        const FitOutcome fit = FitConstant(
            k.Lines(1.5 * k.k2), 1, [&](KineticsModel& km) { k.Set(km, guess); }, "H2", data);
        ExpectFitted(fit, k.k2, 1e-5);
    }
}

// k3 of the chain whose radical is born at zero fitted to M from the
// reduced run while M is consumed, from half again its value. R hands the
// chain on to S at once (k2 M is 1.8e6 per second), so that M hangs on k3
// and hardly on k2.
TEST(SteadyTyped, FitThroughTheRadicalBornAtZero)
{
    const RadicalChain chain = BornChain();
    const Reference ref(chain, Steps(0, 150, 5));
    std::vector<std::pair<double, double>> data;
    for (double t : {10, 25, 50, 100, 150})
        data.push_back({t, ref.At("M", t)});
    const double k3 = chain.lines[2].A;
    for (const Guess& guess : {NoGuess, Guess{{"S"}, 7.8e-13}, Guess{{"S"}, 4e-9}}) {
        SCOPED_TRACE(Describe(guess, 1));
        const FitOutcome fit = FitConstant(
            BornChain(1.5 * k3).lines, 2,
            [&](KineticsModel& km) {
                chain.SetInitial(km);
                SetSteady(km, chain.steady, guess, 1);
            },
            "M", data);
        ExpectFitted(fit, k3, 1e-5);
    }
}

// A radical born from a species that is itself born at t0, in nanomolar
// numbers: A = B (k1), B = R (k2), R + R = D (k3), R steady, B0 = 0. Its
// balance k2 B = 2 k3 R^2 gives R = sqrt(k2 B / (2 k3)) with
// B = A0 k1 / (k2 - k1) (exp(-k1 t) - exp(-k2 t)), and D = (A0 - A - B) / 2.
// R's balance is singular at its start, zero: a guess a hair below zero
// must not be taken on the positive side, where the first step fails, while
// a retry start finds the start the run goes on from.
TEST(SteadyTyped, HairBelowZeroOfASingularStartIsSearchedAgain)
{
    const double k1 = 1e-3, k2 = 1e-2, k3 = 1e9 / 1e-9, a0 = 1e-3 * 1e-9;
    auto A = [=](double t) { return a0 * std::exp(-k1 * t); };
    auto B = [=](double t) {
        return a0 * k1 / (k2 - k1) * (std::exp(-k1 * t) - std::exp(-k2 * t));
    };
    auto R = [=](double t) { return std::sqrt(k2 * B(t) / (2 * k3)); };
    for (double guess : {0.0, -1e-25}) {
        SCOPED_TRACE(guess);
        DirectRun run;
        ASSERT_TRUE(run.km.Build({{"A = B", k1}, {"B = R", k2}, {"R + R = D", k3}}));
        run.km.SetInitial("A", a0);
        run.km.SetInitial("R", guess);
        run.km.SetSteady("R");
        ExpectRows(run, Steps(0, 3000, 100),
                   {{"A", A}, {"B", B}, {"R", R}, {"D", [=](double t) {
                         return (a0 - A(t) - B(t)) / 2;
                     }}},
                   1e-5, 1e-3 * R(3000));
    }
}
