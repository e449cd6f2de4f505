#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>

#include "direct_fixture.h"

namespace {

// Published values of Robertson's problem (test set for IVP solvers) at
// t = 40 and t = 1e11.
const double Robertson40[3] = {0.7158270687193941, 9.185534764557338e-06, 0.2841637457458413};
const double Robertson1e11[3] = {2.083340149701255e-08, 8.333360770334713e-14,
                                 0.9999999791665050};

const std::vector<MechLine> RobertsonLines = {
    {"A = B", 0.04}, {"B + C = A + C", 1e4}, {"B + B = B + C", 3e7}};

} // namespace

TEST(SolveDirect, FirstOrderDecayAlongTheWholeGrid)
{
    DirectRun run;
    ASSERT_TRUE(run.km.Build({{"A = B", 0.5}}));
    run.km.SetInitial("A", 2.0);
    TimeGrid grid = Steps(0, 10, 0.1);
    run.Run(grid);
    ASSERT_TRUE(run.solution);
    EXPECT_TRUE(run.messages.messages.empty());
    ASSERT_EQ(run.solution->GetRowCount(), 101u);
    EXPECT_EQ(run.solution->flags, 0);
    for (size_t i = 0; i < run.solution->GetRowCount(); ++i) {
        const SolutionRow& row = run.solution->rows[i];
        EXPECT_NEAR(row.t, 0.1 * i, 1e-12);
        EXPECT_EQ(row.T, 298.15);
        EXPECT_EQ(row.I, 0.0);
        const double a = 2.0 * std::exp(-0.5 * row.t);
        ExpectClose(run.Value(i, "A"), a, 1e-6, 1e-15, "A", row.t);
        ExpectClose(run.Value(i, "B"), 2.0 - a, 1e-6, 1e-15, "B", row.t);
    }
}

TEST(SolveDirect, ConsecutiveReactionsAgainstTheAnalyticSolution)
{
    const double k1 = 1.0, k2 = 0.3;
    DirectRun run;
    ASSERT_TRUE(run.km.Build({{"A = B", k1}, {"B = C", k2}}));
    run.km.SetInitial("A", 1.0);
    TimeGrid grid = Steps(0, 20, 0.25);
    run.Run(grid);
    ASSERT_TRUE(run.solution);
    ASSERT_EQ(run.solution->GetRowCount(), 81u);
    for (size_t i = 0; i < run.solution->GetRowCount(); ++i) {
        const double t = run.solution->rows[i].t;
        const double a = std::exp(-k1 * t);
        const double b = k1 / (k2 - k1) * (std::exp(-k1 * t) - std::exp(-k2 * t));
        // Global errors scale with the initial concentration 1.
        ExpectClose(run.Value(i, "A"), a, 1e-6, 1e-12, "A", t);
        ExpectClose(run.Value(i, "B"), b, 1e-6, 1e-12, "B", t);
        ExpectClose(run.Value(i, "C"), 1 - a - b, 1e-6, 1e-12, "C", t);
    }
}

// Robertson's stiff problem to t = 1e11 with the direct task's tolerances,
// against the published values; A + B + C stays 1 on every row. Once with
// every species integrated and once with C written as the algebraic species
// C = 1 - A - B: the Newton matrix follows C through its expression, so the
// second run does about the work of the first.
TEST(SolveDirect, RobertsonMatchesPublishedValues)
{
    IntegratorStats stats[2];
    for (int algebraic = 0; algebraic < 2; ++algebraic) {
        SCOPED_TRACE(algebraic ? "C algebraic" : "all integrated");
        DirectRun run;
        ASSERT_TRUE(run.km.Build(RobertsonLines));
        run.km.SetInitial("A", 1.0);
        if (algebraic)
            run.km.SetAlgebraic("C", "1 - [A] - [B]");
        TimeGrid grid(0, 250);
        grid.AddSegment(40, 0);
        grid.AddSegment(1e3, 1e2);
        grid.AddSegment(1e11, 1e10);
        run.Run(grid, &stats[algebraic]);
        ASSERT_TRUE(run.solution);
        EXPECT_TRUE(run.messages.messages.empty());
        ASSERT_EQ(run.solution->GetRowCount(), 22u);
        const char* names[3] = {"A", "B", "C"};
        for (int s = 0; s < 3; ++s) {
            ExpectClose(run.Value(1, names[s]), Robertson40[s], 1e-6, 0, names[s], 40);
            ExpectClose(run.Value(21, names[s]), Robertson1e11[s], 1e-6, 0, names[s], 1e11);
        }
        for (size_t i = 0; i < run.solution->GetRowCount(); ++i)
            EXPECT_NEAR(run.Value(i, "A") + run.Value(i, "B") + run.Value(i, "C"), 1.0, 1e-9)
                << "row " << i;
    }
    EXPECT_NEAR(stats[1].steps, stats[0].steps, 0.1 * stats[0].steps);
    EXPECT_NEAR(stats[1].rhsEvals, stats[0].rhsEvals, 0.1 * stats[0].rhsEvals);
    EXPECT_NEAR(stats[1].jacEvals, stats[0].jacEvals, 0.1 * stats[0].jacEvals);
}

// Michaelis-Menten kinetics, E + S = ES, ES = E + S, ES = E + P, with the
// complex by its quasi-steady-state formula ES = E0 S / (Km + S) and the
// free enzyme E = E0 - ES (an algebraic species that uses another). Then
// dS/dt = -Vmax S / (Km + S) with Vmax = k2 E0, Km = (k-1 + k2) / k1, whose
// solution satisfies Km ln(S0/S) + S0 - S = Vmax t. Fast binding makes the
// mass-action part of the Newton matrix (-k1 E) far from the true one.
TEST(SolveDirect, QuasiSteadyStateFormulaRunsToTheEnd)
{
    const double k1 = 1e9, km1 = 1e6, k2 = 10, E0 = 1e-3, S0 = 1;
    const double Km = (km1 + k2) / k1, Vmax = k2 * E0;
    DirectRun run;
    ASSERT_TRUE(run.km.Build({{"E + S = ES", k1}, {"ES = E + S", km1}, {"ES = E + P", k2}}));
    run.km.SetInitial("S", S0);
    run.km.SetAlgebraic("ES", "1e-3*[S]/(1.00001e-3 + [S])");
    run.km.SetAlgebraic("E", "1e-3 - [ES]");
    TimeGrid grid = Steps(0, 100, 0.5);
    IntegratorStats stats;
    run.Run(grid, &stats);
    ASSERT_TRUE(run.solution);
    EXPECT_TRUE(run.messages.messages.empty());
    ASSERT_EQ(run.solution->GetRowCount(), 201u);
    for (size_t i = 0; i < run.solution->GetRowCount(); ++i) {
        const double t = run.solution->rows[i].t;
        const double S = run.Value(i, "S");
        EXPECT_NEAR(Km * std::log(S0 / S) + S0 - S, Vmax * t, 1e-6) << "t = " << t;
        EXPECT_NEAR(run.Value(i, "P"), S0 - S, 1e-8) << "t = " << t; // dP/dt = -dS/dt
    }
    // About 150 steps; a Newton matrix without the chain rule takes 82,000
    // and misses the values above.
    EXPECT_LT(stats.steps, 1000);
}

// With C algebraic (C = 1 - A - B) the rows must carry C at the row's own
// time and state, not at the integrator's last internal evaluation.
TEST(SolveDirect, AlgebraicSpeciesAreEvaluatedAtTheOutputTime)
{
    DirectRun run;
    ASSERT_TRUE(run.km.Build(RobertsonLines));
    run.km.SetInitial("A", 1.0);
    run.km.SetAlgebraic("C", "1 - [A] - [B]");
    TimeGrid grid = Steps(0, 40, 0.5);
    run.Run(grid);
    ASSERT_TRUE(run.solution);
    ASSERT_EQ(run.solution->GetRowCount(), 81u);
    for (size_t i = 0; i < run.solution->GetRowCount(); ++i)
        EXPECT_DOUBLE_EQ(run.Value(i, "C"), 1.0 - run.Value(i, "A") - run.Value(i, "B"))
            << "row " << i;
    for (int s = 0; s < 3; ++s) {
        const char* names[3] = {"A", "B", "C"};
        ExpectClose(run.Value(80, names[s]), Robertson40[s], 1e-6, 0, names[s], 40);
    }
}

// T(t) = 298.15 + 10 t with k = k0 (T/298.15): A = exp(-k0 (t + 5 t^2/298.15)).
// The grid starts at t0 = 1 from the initial values.
TEST(SolveDirect, TemperatureProgramChangesTheRateConstant)
{
    const double k0 = 0.2;
    DirectRun run;
    ASSERT_TRUE(run.km.Build({{"A = B", k0, false, 0, 1.0}}));
    run.km.SetInitial("A", 1.0);
    run.km.conditions.a1 = 10;
    TimeGrid grid = Steps(1, 6, 0.5);
    run.Run(grid);
    ASSERT_TRUE(run.solution);
    EXPECT_EQ(run.solution->flags, Solution::FlagTemperature);
    ASSERT_EQ(run.solution->GetRowCount(), 11u);
    auto integral = [&](double t) { return k0 * (t + 5 * t * t / 298.15); };
    for (size_t i = 0; i < run.solution->GetRowCount(); ++i) {
        const SolutionRow& row = run.solution->rows[i];
        EXPECT_DOUBLE_EQ(row.T, 298.15 + 10 * row.t);
        ExpectClose(run.Value(i, "A"), std::exp(-(integral(row.t) - integral(1.0))), 1e-7,
                    1e-15, "A", row.t);
    }
    EXPECT_EQ(run.solution->rows[0].t, 1.0);
    EXPECT_EQ(run.Value(0, "A"), 1.0);
}

// Each row's T is a0 + a1 t + a2 t^2 written out; the solution is marked as
// having a varying temperature when a1 or a2 is not zero (-0 is zero).
TEST(SolveDirect, RowsCarryTheTemperatureProgram)
{
    const struct
    {
        double a1, a2;
        int flags;
    } cases[] = {
        {0.0, 0.0, 0},
        {-0.0, -0.0, 0},
        {0.0, 0.5, Solution::FlagTemperature},
        {4.0, 0.5, Solution::FlagTemperature},
        {-3.0, 0.0, Solution::FlagTemperature},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a1 = " << c.a1 << ", a2 = " << c.a2);
        DirectRun run;
        ASSERT_TRUE(run.km.Build({{"A = B", 0.5, false, 0, 1.0}}));
        run.km.SetInitial("A", 1.0);
        run.km.conditions.a1 = c.a1;
        run.km.conditions.a2 = c.a2;
        TimeGrid grid = Steps(0.3, 9.3, 0.1);
        run.Run(grid);
        ASSERT_TRUE(run.solution);
        EXPECT_TRUE(run.messages.messages.empty());
        EXPECT_EQ(run.solution->flags, c.flags);
        ASSERT_EQ(run.solution->GetRowCount(), 91u);
        for (const SolutionRow& row : run.solution->rows)
            EXPECT_EQ(row.T, 298.15 + c.a1 * row.t + c.a2 * row.t * row.t) << "t = " << row.t;
    }
}

// A -> B -> C with B steady: B = k1 A / k2 from the first row on (which the
// initial value 0 is not), A = exp(-k1 t), C = 1 - A. A grid of one time
// gives that consistent first row alone.
TEST(SolveDirect, SteadyStateSpeciesThroughIDA)
{
    const double k1 = 0.5, k2 = 50.0;
    DirectRun run;
    ASSERT_TRUE(run.km.Build({{"A = B", k1}, {"B = C", k2}}));
    run.km.SetInitial("A", 1.0);
    run.km.SetSteady("B");
    TimeGrid grid = Steps(0, 8, 0.2);
    run.Run(grid);
    ASSERT_TRUE(run.solution);
    EXPECT_TRUE(run.messages.messages.empty());
    ASSERT_EQ(run.solution->GetRowCount(), 41u);
    for (size_t i = 0; i < run.solution->GetRowCount(); ++i) {
        const double t = run.solution->rows[i].t;
        const double a = std::exp(-k1 * t);
        ExpectClose(run.Value(i, "A"), a, 1e-6, 1e-15, "A", t);
        ExpectClose(run.Value(i, "B"), k1 * a / k2, 1e-6, 1e-15, "B", t);
        ExpectClose(run.Value(i, "C"), 1 - a, 1e-6, 1e-15, "C", t);
    }

    TimeGrid single(0, 250);
    run.Run(single);
    ASSERT_TRUE(run.solution);
    ASSERT_EQ(run.solution->GetRowCount(), 1u);
    EXPECT_EQ(run.Value(0, "A"), 1.0);
    ExpectClose(run.Value(0, "B"), k1 / k2, 1e-9, 0, "B", 0);
}

// E + S = ES, ES = E + S, ES = E + P with the complex steady, starting at 0
// as a chemist types it. Then E stays E0, ES = k1 E0 S / (k-1 + k2) and
// S = S0 exp(-kappa t), kappa = k1 E0 k2 / (k-1 + k2), P = S0 - S (the
// complex, not integrated, holds no substrate of its own).
// The zero complex defeats the consistent-value search at the normal
// tolerance, and with it the whole Start, unless the search is tried on the
// scale of the concentrations; also in units a million times smaller.
TEST(SolveDirect, EnzymeWithSteadyComplexStartingAtZero)
{
    const double k1 = 100, km1 = 50, k2 = 0.5;
    struct Case
    {
        double e0, s0, unit;
    };
    const Case cases[] = {{0.01, 1, 1}, {1, 1, 1}, {0.1, 10, 1}, {1, 10, 1}, {1, 1, 1e-6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "E0 " << c.e0 << ", S0 " << c.s0 << ", unit " << c.unit);
        const double e0 = c.e0 * c.unit, s0 = c.s0 * c.unit, k1u = k1 / c.unit;
        const double kappa = k1u * e0 * k2 / (km1 + k2);
        DirectRun run;
        ASSERT_TRUE(run.km.Build({{"E + S = ES", k1u}, {"ES = E + S", km1}, {"ES = E + P", k2}}));
        run.km.SetInitial("E", e0);
        run.km.SetInitial("S", s0);
        run.km.SetSteady("ES");
        TimeGrid grid = Steps(0, 4 / kappa, 0.1 / kappa);
        run.Run(grid);
        ASSERT_TRUE(run.solution);
        EXPECT_TRUE(run.messages.messages.empty());
        ASSERT_EQ(run.solution->GetRowCount(), 41u);
        for (size_t i = 0; i < run.solution->GetRowCount(); ++i) {
            const double t = run.solution->rows[i].t;
            const double S = s0 * std::exp(-kappa * t), ES = k1u * e0 * S / (km1 + k2);
            ExpectClose(run.Value(i, "E"), e0, 1e-6, 0, "E", t);
            ExpectClose(run.Value(i, "S"), S, 1e-6, 0, "S", t);
            ExpectClose(run.Value(i, "ES"), ES, 1e-6, 0, "ES", t);
            ExpectClose(run.Value(i, "P"), s0 - S, 1e-6, 1e-12 * s0, "P", t);
        }
    }
}

// Robertson with B steady: from B = 0 the Jacobian of the algebraic
// condition is singular, and the search finds B = sqrt(0.04 / 3e7) from the
// positive starts tried after it fails; from B = 1e-12 the search fails
// with the normal tolerance and succeeds on a looser one.
TEST(SolveDirect, ConsistentInitialValues)
{
    for (double b0 : {0.0, 1e-12}) {
        SCOPED_TRACE(b0);
        DirectRun run;
        ASSERT_TRUE(run.km.Build(RobertsonLines));
        run.km.SetInitial("A", 1.0);
        if (b0 > 0)
            run.km.SetInitial("B", b0);
        run.km.SetSteady("B");
        TimeGrid grid = Steps(0, 1, 0.1);
        run.Run(grid);
        ASSERT_TRUE(run.solution);
        EXPECT_TRUE(run.messages.messages.empty());
        ASSERT_EQ(run.solution->GetRowCount(), 11u);
        // 0.04 A = 3e7 B^2 at t = 0, where C = 0.
        ExpectClose(run.Value(0, "B"), std::sqrt(0.04 / 3e7), 1e-6, 0, "B", 0);
        EXPECT_EQ(run.Value(0, "A"), 1.0);
    }
}

// A steady X that is made and never consumed has no consistent value from
// any start; one made at a negative rate has only a negative one. After
// every start is tried, the run gives the first search's failure (or, when
// every search ended below zero, the failed constraint) and no solution,
// and uses up no solution number.
TEST(SolveDirect, NoConsistentStartFromAnyStart)
{
    const struct
    {
        std::vector<MechLine> lines;
        int code;
    } cases[] = {{{{"A = X", 1.0}, {"A = B", 1.0}}, IDA_NO_RECOVERY},
                 {{{"A = X", -1.0}, {"X = B", 3.0}}, IDA_CONSTR_FAIL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        DirectRun run;
        ASSERT_TRUE(run.km.Build(c.lines));
        run.km.SetInitial("A", 1.0);
        run.km.SetSteady("X");
        TimeGrid grid = Steps(0, 1, 0.1);
        run.Run(grid);
        EXPECT_FALSE(run.solution);
        ASSERT_EQ(run.messages.messages.size(), 1u);
        EXPECT_EQ(run.messages.messages[0].message,
                  wxString::Format("*** IDA error %d during IC calculation ***", c.code));
        EXPECT_EQ(run.messages.messages[0].caption, "Message");
        const int before = Solution(run.km.model.species, 0).serial;
        run.Run(grid);
        EXPECT_FALSE(run.solution);
        EXPECT_EQ(Solution(run.km.model.species, 0).serial, before + 1);
    }
}

// A + A -> 3A: dA/dt = A^2, A = 1/(1 - t) blows up at t = 1. The failed step
// is reported and the rows before it stay; the same through IDA with a
// steady species S = 1e-3 A alongside.
TEST(SolveDirect, FailedStepKeepsEarlierRows)
{
    for (const char* solver : {"CVODE", "IDA"}) {
        SCOPED_TRACE(solver);
        const bool ida = solver[0] == 'I';
        DirectRun run;
        ASSERT_TRUE(
            run.km.Build({{"A + A = A + A + A", 1.0}, {"A = A + S", 1e-3}, {"S = *", 1.0}}));
        run.km.SetInitial("A", 1.0);
        if (ida)
            run.km.SetSteady("S");
        TimeGrid grid = Steps(0, 2, 0.125);
        run.Run(grid);
        ASSERT_TRUE(run.solution);
        ASSERT_EQ(run.messages.messages.size(), 1u);
        const std::string text = run.messages.messages[0].message.ToStdString();
        std::smatch match;
        const std::regex format(std::string(R"(\*\*\* )") + solver +
                                R"( error (-\d+) at t = (\S+) \*\*\*)");
        ASSERT_TRUE(std::regex_match(text, match, format)) << text;
        const double failedAt = std::stod(match[2].str());
        EXPECT_GT(failedAt, 0.875);
        EXPECT_LE(failedAt, 1.0);
        EXPECT_EQ(run.solution->GetRowCount(), 8u); // t = 0 .. 0.875
        for (size_t i = 0; i < run.solution->GetRowCount(); ++i) {
            const double t = run.solution->rows[i].t;
            ExpectClose(run.Value(i, "A"), 1 / (1 - t), 1e-6, 0, "A", t);
            if (ida)
                ExpectClose(run.Value(i, "S"), 1e-3 / (1 - t), 1e-6, 0, "S", t);
        }
    }
}

// A fast predator-prey oscillation (period about 2 pi / 1000) over one long
// output interval needs more than the 100000 internal steps allowed per
// interval: the step fails with the too-much-work code after exactly that
// many steps there, and the rows before it stay.
TEST(SolveDirect, StepLimitPerOutputInterval)
{
    for (const bool ida : {false, true}) {
        SCOPED_TRACE(ida ? "IDA" : "CVODE");
        DirectRun run;
        ASSERT_TRUE(run.km.Build({{"A = A + A", 1e3},
                                  {"A + B = B + B", 1e3},
                                  {"B = *", 1e3},
                                  {"A = A + S", 1e-3},
                                  {"S = *", 1.0}}));
        run.km.SetInitial("A", 2.0);
        run.km.SetInitial("B", 1.0);
        if (ida)
            run.km.SetSteady("S");
        SolverModel* m = run.km.MakeRecord();
        ASSERT_NE(m, nullptr);
        TimeGrid grid(0, 250);
        grid.AddSegment(1e-3, 0);
        grid.AddSegment(1e3, 0);
        IntegratorStats full, first;
        run.solution.reset((ida ? SolveDirectIDA : SolveDirectCVode)(m, grid,
                                                                      run.km.model.species,
                                                                      &full));
        ASSERT_TRUE(run.solution);
        ASSERT_EQ(run.messages.messages.size(), 1u);
        EXPECT_EQ(run.messages.messages[0].caption, "Message");
        EXPECT_EQ(run.messages.messages[0].style, wxOK | wxICON_INFORMATION);
        const std::string text = run.messages.messages[0].message.ToStdString();
        std::smatch match;
        const std::regex format(std::string(R"(\*\*\* )") + (ida ? "IDA" : "CVODE") +
                                R"( error (-?\d+) at t = (\S+) \*\*\*)");
        ASSERT_TRUE(std::regex_match(text, match, format)) << text;
        EXPECT_EQ(std::stoi(match[1].str()), ida ? IDA_TOO_MUCH_WORK : CV_TOO_MUCH_WORK);
        const double failedAt = std::stod(match[2].str());
        EXPECT_GT(failedAt, 1e-3);
        EXPECT_LT(failedAt, 1e3);
        ASSERT_EQ(run.solution->GetRowCount(), 2u);
        EXPECT_EQ(run.solution->rows[1].t, 1e-3);

        // The steps of the first interval alone, from a grid that ends there.
        SolverModel* again = run.km.MakeRecord();
        ASSERT_NE(again, nullptr);
        TimeGrid head(0, 250);
        head.AddSegment(1e-3, 0);
        std::unique_ptr<Solution> headRun((ida ? SolveDirectIDA : SolveDirectCVode)(
            again, head, run.km.model.species, &first));
        ASSERT_TRUE(headRun);
        EXPECT_EQ(full.steps - first.steps, 100000);
    }
}

// Grid edges: a single time gives the first row alone; a repeated time
// repeats the row.
TEST(SolveDirect, SingleAndRepeatedTimes)
{
    DirectRun run;
    ASSERT_TRUE(run.km.Build({{"A = B", 1.0}}));
    run.km.SetInitial("A", 1.0);
    TimeGrid single(0, 250);
    run.Run(single);
    ASSERT_TRUE(run.solution);
    EXPECT_EQ(run.solution->GetRowCount(), 1u);

    TimeGrid repeated(0, 250);
    repeated.AddSegment(0, 0);
    repeated.AddSegment(1, 0);
    repeated.AddSegment(1, 0);
    run.Run(repeated);
    ASSERT_TRUE(run.solution);
    EXPECT_TRUE(run.messages.messages.empty());
    ASSERT_EQ(run.solution->GetRowCount(), 4u);
    EXPECT_EQ(run.Value(1, "A"), 1.0);
    ExpectClose(run.Value(3, "A"), std::exp(-1.0), 1e-6, 0, "A", 1);
    EXPECT_EQ(run.Value(3, "A"), run.Value(2, "A"));
}

// A model without integrated species is refused before any integrator
// call; so is a grid of more than 1,000,000 output times, before its rows
// are reserved; a grid within the limit whose rows cannot be allocated
// gives a message and no solution.
TEST(SolveDirect, RefusalsGiveAMessageAndNoSolution)
{
    MessageRecorder messages;
    SolverModel empty;
    TimeGrid grid = Steps(0, 1, 0.1);
    NameList species;
    EXPECT_EQ(SolveDirectCVode(&empty, grid, species), nullptr);
    EXPECT_EQ(SolveDirectIDA(&empty, grid, species), nullptr);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].message, "The model has no species to integrate!");
    EXPECT_EQ(messages.messages[1].message, "The model has no species to integrate!");
    EXPECT_EQ(messages.messages[0].caption, "Message");
    messages.messages.clear();

    KineticsModel km;
    ASSERT_TRUE(km.Build({{"A = B", 1.0}}));
    SolverModel* m = km.MakeRecord();
    ASSERT_NE(m, nullptr);

    // One time too many, and a step typed 1e-9 over 0 .. 2 (2e9 rows, tens
    // of gigabytes): refused at once, by both drivers.
    const struct
    {
        double end, step;
        const char* message;
    } tooMany[] = {
        {1e6, 1.0, "The output grid has 1000001 times, more than the limit of 1000000!"},
        {2.0, 1e-9, "The output grid has 2000000001 times, more than the limit of 1000000!"},
    };
    for (const auto& c : tooMany) {
        TimeGrid huge = Steps(0, c.end, c.step);
        EXPECT_EQ(SolveDirectCVode(m, huge, km.model.species), nullptr);
        EXPECT_EQ(SolveDirectIDA(m, huge, km.model.species), nullptr);
        ASSERT_EQ(messages.messages.size(), 2u);
        for (const RecordedMessage& r : messages.messages) {
            EXPECT_EQ(r.message, c.message);
            EXPECT_EQ(r.caption, "Message");
            EXPECT_EQ(r.style, wxOK | wxICON_INFORMATION);
        }
        messages.messages.clear();
    }

    // A million output times are accepted, but their row array cannot be
    // had within the address space left to the process.
    TimeGrid limit = Steps(0, 999999, 1.0);
    ASSERT_EQ(limit.GetCount(), 1000000);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    ASSERT_GT(pages, 0);
    rlimit limited = saved;
    limited.rlim_cur = rlim_t(pages) * sysconf(_SC_PAGESIZE) + (rlim_t(16) << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    Solution* cvode = SolveDirectCVode(m, limit, km.model.species);
    Solution* ida = SolveDirectIDA(m, limit, km.model.species);
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(cvode, nullptr);
    EXPECT_EQ(ida, nullptr);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].message, "Not enough memory for the solution!");
    EXPECT_EQ(messages.messages[1].message, "Not enough memory for the solution!");
}
