// The consistent start of steady-state radicals that recombine: the
// balance of such a species is quadratic in it, with a negative root beside
// the chemical one, and a Jacobian that vanishes at a zero start. Whatever
// the starting guess, the run must take the positive root and go to the end
// of the grid without a message; a fit through such a model must find its
// constant.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <utility>
#include <vector>

#include "direct_fixture.h"
#include "inverse_fixture.h"
#include "solver/fitting.h"

namespace {

// What a species must hold at time t, and how closely.
struct Expected
{
    const char* name;
    std::function<double(double t)> value;
    double rel, floor;
};

// Runs the direct task; false when there is no solution to compare. Every
// message is a failure, and so is a grid that is not run to its end.
bool RanToEnd(DirectRun& run, TimeGrid grid)
{
    const size_t count = size_t(grid.GetCount());
    run.Run(grid);
    for (const RecordedMessage& m : run.messages.messages)
        ADD_FAILURE() << "message: " << m.message;
    if (!run.solution) {
        ADD_FAILURE() << "no solution";
        return false;
    }
    EXPECT_EQ(run.solution->GetRowCount(), count);
    return true;
}

// Each species against its truth over all rows; one failure for each species,
// at its worst row.
void ExpectAlongRows(const DirectRun& run, const std::vector<Expected>& species)
{
    for (const Expected& e : species) {
        double worst = 0, at = 0, value = 0, truth = 0;
        for (size_t i = 0; i < run.solution->GetRowCount(); ++i) {
            const double t = run.solution->rows[i].t, v = run.Value(i, e.name), x = e.value(t);
            double miss = std::fabs(v - x) / (e.rel * std::fabs(x) + e.floor);
            if (std::isnan(miss))
                miss = HUGE_VAL;
            if (miss > worst) {
                worst = miss;
                at = t;
                value = v;
                truth = x;
            }
        }
        EXPECT_LE(worst, 1.0) << std::setprecision(10) << e.name << " at t = " << at << ": "
                              << value << ", expected " << truth;
    }
}

// The hydrogen-bromine chain:
//   Br2 = Br + Br (k1), Br + H2 = HBr + H (k2), H + Br2 = HBr + Br (k3),
//   H + HBr = H2 + Br (k4, 0: left out), Br + Br = Br2 (k5)
// with Br and H steady. The sum of the two radical balances gives
// k1 [Br2] = k5 [Br]^2, the balance of H then [H] = k2 [Br][H2] /
// (k3 [Br2] + k4 [HBr]); H2, Br2 and HBr follow their mass-action rates.
struct ChainConstants
{
    double k1, k2, k3, k4, k5;
};

struct ChainState
{
    double h2, br2, hbr;
};

double ChainBr(const ChainConstants& k, const ChainState& y)
{
    return std::sqrt(k.k1 * y.br2 / k.k5);
}

double ChainH(const ChainConstants& k, const ChainState& y)
{
    return k.k2 * ChainBr(k, y) * y.h2 / (k.k3 * y.br2 + k.k4 * y.hbr);
}

ChainState ChainRates(const ChainConstants& k, const ChainState& y)
{
    const double br = ChainBr(k, y), h = ChainH(k, y);
    const double r1 = k.k1 * y.br2, r2 = k.k2 * br * y.h2, r3 = k.k3 * h * y.br2,
                 r4 = k.k4 * h * y.hbr, r5 = k.k5 * br * br;
    return {-r2 + r4, -r1 - r3 + r5, r2 + r3 - r4};
}

// The reduced system from [H2] = [Br2] = 0.01 by classical Runge-Kutta with
// step h: the states at t = 0, 10, ..., 100.
std::vector<ChainState> ChainReference(const ChainConstants& k, double h)
{
    auto axpy = [](const ChainState& y, double a, const ChainState& d) {
        return ChainState{y.h2 + a * d.h2, y.br2 + a * d.br2, y.hbr + a * d.hbr};
    };
    ChainState y{0.01, 0.01, 0};
    std::vector<ChainState> states{y};
    const long perOutput = std::lround(10 / h);
    for (int out = 1; out <= 10; ++out) {
        for (long i = 0; i < perOutput; ++i) {
            const ChainState d1 = ChainRates(k, y), d2 = ChainRates(k, axpy(y, h / 2, d1)),
                             d3 = ChainRates(k, axpy(y, h / 2, d2)),
                             d4 = ChainRates(k, axpy(y, h, d3));
            y.h2 += h / 6 * (d1.h2 + 2 * d2.h2 + 2 * d3.h2 + d4.h2);
            y.br2 += h / 6 * (d1.br2 + 2 * d2.br2 + 2 * d3.br2 + d4.br2);
            y.hbr += h / 6 * (d1.hbr + 2 * d2.hbr + 2 * d3.hbr + d4.hbr);
        }
        states.push_back(y);
    }
    return states;
}

}  // namespace

// The radicals of the chain have consistent values of about 1e-7 (Br) and
// 1e-12 (H); the run must find them, with and without the inhibition by
// HBr, from no starting guess as from guesses far below or far above.
TEST(SteadyStart, HydrogenBromineChain)
{
    const struct
    {
        double br, h;  // starting guesses (0: none typed)
    } starts[] = {{0, 0}, {1e-9, 1e-14}, {1e-3, 1e-3}};
    for (double k4 : {1e9, 0.0}) {
        const char* mechanism = k4 > 0 ? "with H + HBr = H2 + Br" : "without H + HBr = H2 + Br";
        SCOPED_TRACE(mechanism);
        const ChainConstants k{0.01, 1e5, 1e10, k4, 1e9};
        const std::vector<ChainState> ref = ChainReference(k, 0.01);
        // The reference has converged: half the step changes nothing that counts.
        const std::vector<ChainState> fine = ChainReference(k, 0.005);
        for (size_t i = 0; i < ref.size(); ++i) {
            EXPECT_NEAR(fine[i].h2, ref[i].h2, 1e-14);
            EXPECT_NEAR(fine[i].br2, ref[i].br2, 1e-14);
            EXPECT_NEAR(fine[i].hbr, ref[i].hbr, 1e-14);
        }
        // The reduced system at t = 10, as worked out beforehand: guards the
        // reference itself against a slip in its rates.
        if (k4 > 0) {
            EXPECT_NEAR(ref[1].h2, 7.5198e-3, 1e-7);
            EXPECT_NEAR(ref[1].hbr, 4.9605e-3, 1e-7);
            EXPECT_NEAR(ChainBr(k, ref[1]), 2.742e-7, 1e-10);
        }
        auto at = [&](double t) { return ref[size_t(std::lround(t / 10))]; };
        const std::vector<Expected> expected = {
            {"H2", [&](double t) { return at(t).h2; }, 1e-6, 1e-12},
            {"Br2", [&](double t) { return at(t).br2; }, 1e-6, 1e-12},
            {"HBr", [&](double t) { return at(t).hbr; }, 1e-6, 1e-12},
            {"Br", [&](double t) { return ChainBr(k, at(t)); }, 1e-6, 0},
            {"H", [&](double t) { return ChainH(k, at(t)); }, 1e-6, 0}};

        std::vector<MechLine> lines = {{"Br2 = Br + Br", k.k1},
                                       {"Br + H2 = HBr + H", k.k2},
                                       {"H + Br2 = HBr + Br", k.k3},
                                       {"Br + Br = Br2", k.k5}};
        if (k4 > 0)
            lines.push_back({"H + HBr = H2 + Br", k4});
        for (const auto& start : starts) {
            SCOPED_TRACE(testing::Message() << "[Br] " << start.br << ", [H] " << start.h);
            DirectRun run;
            ASSERT_TRUE(run.km.Build(lines));
            run.km.SetInitial("H2", 0.01);
            run.km.SetInitial("Br2", 0.01);
            if (start.br != 0)
                run.km.SetInitial("Br", start.br);
            if (start.h != 0)
                run.km.SetInitial("H", start.h);
            run.km.SetSteady("Br");
            run.km.SetSteady("H");
            if (RanToEnd(run, Steps(0, 100, 10)))
                ExpectAlongRows(run, expected);
        }
    }
}

namespace {

// Free-radical polymerization I = R + R (kd), R + M = R (kp), R + R = D (kt)
// with R steady: I = I0 exp(-kd t), R = sqrt(kd I / kt),
// M = M0 exp(-kp sqrt(kd I0 / kt) (2 / kd) (1 - exp(-kd t / 2))) and
// D = I0 - I (kt R^2 = kd I). Concentrations are times `unit`, the
// second-order constants over it, so the chemistry is the same.
struct Polymerization
{
    double kd = 0.01, kp = 10, kt = 1000, i0 = 0.01, m0 = 1, unit = 1;

    double I(double t) const { return unit * i0 * std::exp(-kd * t); }
    double R(double t) const { return unit * std::sqrt(kd * i0 * std::exp(-kd * t) / kt); }
    double M(double t) const
    {
        return unit * m0 *
               std::exp(-kp * std::sqrt(kd * i0 / kt) * (2 / kd) * (1 - std::exp(-kd * t / 2)));
    }
    double D(double t) const { return unit * i0 - I(t); }

    std::vector<MechLine> Lines() const
    {
        return {{"I = R + R", kd}, {"R + M = R", kp / unit}, {"R + R = D", kt / unit}};
    }
};

}  // namespace

// The radical from no start, from starts far below its consistent value
// (2.2e-4 at t = 0) and far above it; also in micromolar units.
TEST(SteadyStart, PolymerizationFromAnyStartOfTheRadical)
{
    const Polymerization reference;
    // The closed forms against the figures at t = 100.
    EXPECT_NEAR(reference.I(100), 3.678794e-3, 1e-9);
    EXPECT_NEAR(reference.R(100), 1.918018e-4, 1e-10);
    EXPECT_NEAR(reference.M(100), 0.7796955, 1e-7);

    const struct
    {
        double start;  // of R, in the unit (0: none typed)
        double unit;
    } cases[] = {{0, 1}, {1e-12, 1}, {1e-9, 1}, {1e-6, 1}, {1e-3, 1}, {1, 1},
                 {0, 1e-6}, {1e-9, 1e-6}, {1, 1e-6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[R] " << c.start << ", unit " << c.unit);
        Polymerization p;
        p.unit = c.unit;
        DirectRun run;
        ASSERT_TRUE(run.km.Build(p.Lines()));
        run.km.SetInitial("I", p.i0 * c.unit);
        run.km.SetInitial("M", p.m0 * c.unit);
        if (c.start != 0)
            run.km.SetInitial("R", c.start * c.unit);
        run.km.SetSteady("R");
        if (!RanToEnd(run, Steps(0, 100, 10)))
            continue;
        const double floor = 1e-12 * c.unit;
        ExpectAlongRows(run, {{"I", [&](double t) { return p.I(t); }, 1e-6, floor},
                              {"R", [&](double t) { return p.R(t); }, 1e-6, 0},
                              {"M", [&](double t) { return p.M(t); }, 1e-6, floor},
                              {"D", [&](double t) { return p.D(t); }, 1e-6, floor}});
    }
}

// The smallest recombining intermediate: A = X (k), X + X = B (1.5), X
// steady, [A] = 1. Then A = exp(-k t), k A = 3 X^2 and B = (1 - A) / 2. The
// starting guess of X ranges from none over far below and far above its
// consistent value to a negative one, for rate constants over two and a
// half decades.
TEST(SteadyStart, RecombiningIntermediateFromAnyStart)
{
    const double starts[] = {0, 1e-12, 1e-9, 1e-6, 1e-3, 1, -1e-3};
    for (double k : {0.01, 0.1, 0.5, 1.0, 1.17, 1.5, 2.0, 4.7})
        for (double start : starts) {
            SCOPED_TRACE(testing::Message() << "k " << k << ", [X] " << start);
            DirectRun run;
            ASSERT_TRUE(run.km.Build({{"A = X", k}, {"X + X = B", 1.5}}));
            run.km.SetInitial("A", 1.0);
            if (start != 0)
                run.km.SetInitial("X", start);
            run.km.SetSteady("X");
            if (!RanToEnd(run, Steps(0, 5, 0.5)))
                continue;
            auto a = [k](double t) { return std::exp(-k * t); };
            ExpectAlongRows(run, {{"A", a, 1e-6, 1e-12},
                                  {"X", [&](double t) { return std::sqrt(k * a(t) / 3); }, 1e-6, 0},
                                  {"B", [&](double t) { return (1 - a(t)) / 2; }, 1e-6, 1e-12}});
        }
}

namespace {

// A direct task with its closed forms.
struct Neighbour
{
    const char* what;
    std::vector<MechLine> lines;
    std::vector<const char*> steady;
    std::vector<std::pair<const char*, double>> initial;
    double end, step;
    std::vector<Expected> expected;
};

// Two radicals from I = R + S (kd) that end each other, R + S = P (kt), and
// themselves, R + R = Q (kr), S + S = Q (ks). The difference of their
// balances gives kr R^2 = ks S^2, so S = c R with c = sqrt(kr / ks), and
// then kd I = (kt c + 2 kr) R^2. With 2 kr > kt c there is a consistent
// start with S < 0 < R besides the one with both negative.
Neighbour TwoRadicals(double rStart, double sStart)
{
    const double kd = 0.01, kt = 1e9, kr = 1e9, ks = 4e9, i0 = 0.01;
    const double c = std::sqrt(kr / ks), loss = kt * c + 2 * kr;
    auto I = [=](double t) { return i0 * std::exp(-kd * t); };
    auto R = [=](double t) { return std::sqrt(kd * I(t) / loss); };
    Neighbour n{"two radicals", {{"I = R + S", kd}, {"R + S = P", kt}, {"R + R = Q", kr},
                                 {"S + S = Q", ks}},
                {"R", "S"}, {{"I", i0}}, 100, 10,
                {{"I", I, 1e-6, 1e-12},
                 {"R", R, 1e-6, 0},
                 {"S", [=](double t) { return c * R(t); }, 1e-6, 0},
                 {"P", [=](double t) { return kt * c * (i0 - I(t)) / loss; }, 1e-6, 1e-12}}};
    if (rStart != 0)
        n.initial.push_back({"R", rStart});
    if (sStart != 0)
        n.initial.push_back({"S", sStart});
    return n;
}

// A = X (k1), X = C (k2), X + X = B (k3) with X steady: its balance
// k1 A = k2 X + 2 k3 X^2 has the root X = (u - k2) / (4 k3),
// u = sqrt(k2^2 + 8 k1 k3 A), A = exp(-k1 t). The integral of k2 X dt,
// taken over u, gives C = k2 / (2 k1 k3) ((u0 - u) - k2 ln((u0 + k2) / (u + k2)))
// and, since dC/dt + 2 dB/dt = k1 A, B = (1 - A - C) / 2.
Neighbour PartlyLinearLoss(double xStart)
{
    const double k1 = 1, k2 = 0.5, k3 = 1.5;
    auto A = [=](double t) { return std::exp(-k1 * t); };
    auto u = [=](double t) { return std::sqrt(k2 * k2 + 8 * k1 * k3 * A(t)); };
    const double u0 = u(0);
    auto C = [=](double t) {
        return k2 / (2 * k1 * k3) * ((u0 - u(t)) - k2 * std::log((u0 + k2) / (u(t) + k2)));
    };
    Neighbour n{"partly linear loss", {{"A = X", k1}, {"X = C", k2}, {"X + X = B", k3}},
                {"X"}, {{"A", 1}}, 5, 0.5,
                {{"A", A, 1e-6, 1e-12},
                 {"X", [=](double t) { return (u(t) - k2) / (4 * k3); }, 1e-6, 0},
                 {"C", C, 1e-6, 1e-12},
                 {"B", [=](double t) { return (1 - A(t) - C(t)) / 2; }, 1e-6, 1e-12}}};
    if (xStart != 0)
        n.initial.push_back({"X", xStart});
    return n;
}

}  // namespace

// Mechanisms beside the plain recombination: two steady radicals whose
// balances couple them, and a steady species lost both linearly and by
// recombination; from no start and from guesses of either sign.
TEST(SteadyStart, NeighbouringMechanisms)
{
    Neighbour cases[] = {TwoRadicals(0, 0),       TwoRadicals(1e-9, 1e-9),
                         TwoRadicals(1e-3, 1e-3), TwoRadicals(1e-6, -1e-6),
                         PartlyLinearLoss(0),     PartlyLinearLoss(1e-9),
                         PartlyLinearLoss(1),     PartlyLinearLoss(-1e-3)};
    for (const Neighbour& c : cases) {
        testing::Message trace;
        trace << c.what;
        for (const auto& s : c.initial)
            trace << ", [" << s.first << "] " << s.second;
        SCOPED_TRACE(trace);
        DirectRun run;
        ASSERT_TRUE(run.km.Build(c.lines));
        for (const auto& s : c.initial)
            run.km.SetInitial(s.first, s.second);
        for (const char* name : c.steady)
            run.km.SetSteady(name);
        if (!RanToEnd(run, Steps(0, c.end, c.step)))
            continue;
        ExpectAlongRows(run, c.expected);
    }
}

namespace {

struct SteadyFit
{
    bool ran = false;
    int flags = 0;
    double k = 0;
    long failures = 0;
};

// Fits the constant of mechanism row `varied` to noise-free data of two
// closed forms `curves` at `times`, with `steady` steady from `start` (0:
// none typed).
typedef std::vector<std::pair<const char*, std::function<double(double t)>>> Curves;

SteadyFit FitSteady(const std::vector<MechLine>& lines, int varied,
                    const std::vector<std::pair<const char*, double>>& initial,
                    const char* steady, double start, const Curves& curves,
                    const std::vector<double>& times)
{
    InverseRun run;
    EXPECT_TRUE(run.Build(lines, {varied}));
    for (const auto& s : initial)
        run.km.SetInitial(s.first, s.second);
    if (start != 0)
        run.km.SetInitial(steady, start);
    run.km.SetSteady(steady);
    for (const auto& curve : curves)
        run.Column(curve.first);
    for (double t : times)
        run.Row(t, {curves[0].second(t), curves[1].second(t)});
    SteadyFit fit;
    fit.ran = run.Run();
    fit.flags = run.flags;
    if (fit.ran)
        fit.k = run.varied->consts[0].result;
    fit.failures = FitContext::Stats().failures;
    EXPECT_EQ(fit.flags, InverseOptimised) << run.Text();
    return fit;
}

}  // namespace

// Fits through the recombining radical, started away from the truth, from
// a zero and from a small starting guess of the steady species: the true
// constant, with the report marking the fit as optimised and no evaluation
// failed.
TEST(SteadyStart, FitsThroughARecombiningRadical)
{
    Polymerization p;
    std::vector<double> polymerTimes, smallTimes;
    for (int i = 1; i <= 10; ++i) {
        polymerTimes.push_back(10.0 * i);
        smallTimes.push_back(0.5 * i);
    }
    for (double start : {0.0, 1e-9}) {
        SCOPED_TRACE(testing::Message() << "polymerization, kp from 20, [R] " << start);
        std::vector<MechLine> lines = p.Lines();
        lines[1].A = 20;
        const SteadyFit fit = FitSteady(
            lines, 1, {{"I", p.i0}, {"M", p.m0}}, "R", start,
            {{"M", [&](double t) { return p.M(t); }}, {"I", [&](double t) { return p.I(t); }}},
            polymerTimes);
        EXPECT_TRUE(fit.ran);
        EXPECT_NEAR(fit.k, p.kp, 1e-6);
        EXPECT_EQ(fit.failures, 0);
    }
    for (double start : {0.0, 1e-3}) {
        SCOPED_TRACE(testing::Message() << "A = X, X + X = B, k from 2, [X] " << start);
        const SteadyFit fit = FitSteady(
            {{"A = X", 2}, {"X + X = B", 1.5}}, 0, {{"A", 1}}, "X", start,
            {{"A", [](double t) { return std::exp(-t); }},
             {"B", [](double t) { return (1 - std::exp(-t)) / 2; }}},
            smallTimes);
        EXPECT_TRUE(fit.ran);
        EXPECT_NEAR(fit.k, 1.0, 1e-6);
        EXPECT_EQ(fit.failures, 0);
    }
}
