// Times the direct task (mechanism -> solver record -> CVODE driver) against
// CVODE running a hand-written right-hand side and Jacobian of the same
// problem with the same settings, on Robertson's problem, on Robertson's
// problem with C written as the algebraic species C = 1 - A - B, and on a
// generated stiff mechanism of 150 reactions. Prints per case the time,
// steps, right-hand-side and Jacobian evaluations, then the ratio of each
// direct task to its baseline and the largest difference between their
// results, and the algebraic form's counts against the plain problem's;
// also the time a Start spends on the description of the task that the
// solution keeps, against the direct task. Then, without a baseline, tasks
// with steady-state species (IDA) from several starting guesses: the time
// per Start, whether the run reached the end of its grid, a species' final
// value and the messages shown.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <sunmatrix/sunmatrix_dense.h>

#include "model/conditions.h"
#include "model/modeldescr.h"
#include "model/notify.h"
#include "model/reacttable.h"
#include "model/solution.h"
#include "model/solvermodel.h"
#include "model/taskfile.h"
#include "model/timegrid.h"
#include "solver/direct.h"
#include "solver/integrator.h"

namespace {

// ---- problems ----

struct Reaction
{
    int reactants;
    int r[2];
    int products;
    int p[2];
    double k;
};

struct Problem
{
    std::string name;
    std::vector<std::string> species;
    std::vector<Reaction> reactions;
    std::vector<double> y0;
    double tEnd;
    // Species written as algebraic equations in the model: {name, expression}.
    std::vector<std::pair<std::string, std::string>> algebraic;
};

Problem Robertson()
{
    Problem p;
    p.name = "Robertson";
    p.species = {"A", "B", "C"};
    p.reactions = {{1, {0, 0}, 1, {1, 0}, 0.04},
                   {2, {1, 2}, 2, {0, 2}, 1e4},
                   {2, {1, 1}, 2, {1, 2}, 3e7}};
    p.y0 = {1.0, 0.0, 0.0};
    p.tEnd = 1e11;
    return p;
}

// The same with C by its conservation law: the integrator advances A and B.
Problem RobertsonAlgebraic()
{
    Problem p = Robertson();
    p.name = "RobertsonAlgebraicC";
    p.algebraic = {{"C", "1 - [A] - [B]"}};
    return p;
}

// A small deterministic generator, the same on every platform.
struct Random
{
    uint64_t state;
    double Uniform()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) * (1.0 / 9007199254740992.0);
    }
    int Below(int n) { return int(Uniform() * n); }
};

// 150 reactions among 60 species of masses 1, 2 and 3 that conserve mass
// (so every solution stays bounded): isomerisations, dissociations,
// associations and exchanges, first-order rate constants from 1e-2 to 1e4
// and second-order ones from 1 to 1e6.
Problem Generated()
{
    const int N = 60;
    Problem p;
    p.name = "Generated150";
    Random rnd{12345};
    auto mass = [](int s) { return 1 + s % 3; };
    auto pick = [&](int m, int other) {
        for (;;) {
            const int s = 3 * rnd.Below(N / 3) + (m - 1);
            if (s != other)
                return s;
        }
    };
    for (int i = 0; i < 150; ++i) {
        // The first 60 reactions each start from a different species, so
        // that every species takes part.
        const int x = i < N ? i : rnd.Below(N);
        const int mx = mass(x);
        Reaction r{};
        const int type = rnd.Below(4);
        if (type == 0 || (type == 1 && mx == 1)) {
            r = {1, {x, 0}, 1, {pick(mx, x), 0}, 0};
        } else if (type == 1) {
            r = {1, {x, 0}, 2, {pick(1, x), pick(mx - 1, x)}, 0};
        } else if (mx < 3 && type == 2) {
            const int y = pick(1, x);
            r = {2, {x, y}, 1, {pick(mx + 1, x), 0}, 0};
        } else {
            // Exchange: x + y -> z + w with the same total mass.
            const int y = pick(1, x);
            const int total = mx + 1;
            const int mz = total == 2 ? 1 : (total == 3 ? 2 : 1);
            const int z = pick(mz, x);
            const int w = pick(total - mz, z);
            r = {2, {x, y}, 2, {z, w}, 0};
        }
        const bool first = r.reactants == 1;
        r.k = std::pow(10.0, first ? -2.0 + 6.0 * rnd.Uniform() : 6.0 * rnd.Uniform());
        p.reactions.push_back(r);
    }
    for (int s = 0; s < N; ++s) {
        p.species.push_back("S" + std::to_string(s + 1));
        p.y0.push_back(s < 12 ? 1.0 : 0.0);
    }
    p.tEnd = 100.0;
    return p;
}

std::string EquationText(const Problem& p, const Reaction& r)
{
    std::string text = p.species[r.r[0]];
    if (r.reactants == 2)
        text += " + " + p.species[r.r[1]];
    text += " = " + p.species[r.p[0]];
    if (r.products == 2)
        text += " + " + p.species[r.p[1]];
    return text;
}

// The direct task's automatic grid: 250 equal steps to the end time.
void FillGrid(TimeGrid& grid, double tEnd)
{
    grid.Clear();
    grid.AddSegment(tEnd, tEnd / 250.0);
}

// ---- hand-written baseline ----

// Robertson's equations written out.
int RobertsonRhs(double, N_Vector yv, N_Vector fv, void*)
{
    const double* y = N_VGetArrayPointer(yv);
    double* f = N_VGetArrayPointer(fv);
    const double r1 = 0.04 * y[0], r2 = 1e4 * y[1] * y[2], r3 = 3e7 * y[1] * y[1];
    f[0] = -r1 + r2;
    f[1] = r1 - r2 - r3;
    f[2] = r3;
    return 0;
}

int RobertsonJac(double, N_Vector yv, N_Vector, SUNMatrix J, void*, N_Vector, N_Vector, N_Vector)
{
    const double* y = N_VGetArrayPointer(yv);
    double** c = SUNDenseMatrix_Cols(J);
    c[0][0] = -0.04;
    c[1][0] = 1e4 * y[2];
    c[2][0] = 1e4 * y[1];
    c[0][1] = 0.04;
    c[1][1] = -1e4 * y[2] - 6e7 * y[1];
    c[2][1] = -1e4 * y[1];
    c[0][2] = 0.0;
    c[1][2] = 6e7 * y[1];
    c[2][2] = 0.0;
    return 0;
}

// Mass action over a reaction table with the rate constants fixed.
int TableRhs(double, N_Vector yv, N_Vector fv, void* data)
{
    const Problem& p = *static_cast<const Problem*>(data);
    const double* y = N_VGetArrayPointer(yv);
    double* f = N_VGetArrayPointer(fv);
    std::memset(f, 0, sizeof(double) * p.species.size());
    for (const Reaction& r : p.reactions) {
        double rate = r.k * y[r.r[0]];
        if (r.reactants == 2)
            rate *= y[r.r[1]];
        for (int i = 0; i < r.reactants; ++i)
            f[r.r[i]] -= rate;
        for (int i = 0; i < r.products; ++i)
            f[r.p[i]] += rate;
    }
    return 0;
}

int TableJac(double, N_Vector yv, N_Vector, SUNMatrix J, void* data, N_Vector, N_Vector, N_Vector)
{
    const Problem& p = *static_cast<const Problem*>(data);
    const double* y = N_VGetArrayPointer(yv);
    SUNMatZero(J);
    double** c = SUNDenseMatrix_Cols(J);
    for (const Reaction& r : p.reactions) {
        for (int a = 0; a < r.reactants; ++a) {
            // d rate / d y[r.r[a]]
            const double d = r.reactants == 2 ? r.k * y[r.r[1 - a]] : r.k;
            double* col = c[r.r[a]];
            for (int i = 0; i < r.reactants; ++i)
                col[r.r[i]] -= d;
            for (int i = 0; i < r.products; ++i)
                col[r.p[i]] += d;
        }
    }
    return 0;
}

// ---- cases ----

struct Case
{
    Problem problem;
    CVRhsFn rhs;
    CVLsJacFn jac;
    ReactTable mechanism;
    ModelDescr model;
    Conditions conditions;
    std::vector<double> directLast;   // last row of each run, species order
    std::vector<double> baselineLast;
};

bool Prepare(Case& c)
{
    // The mechanism as the user would type it into the mechanism table.
    for (size_t i = 0; i < c.problem.reactions.size(); ++i) {
        const Reaction& r = c.problem.reactions[i];
        c.mechanism.SetValue(int(i), ReactColText, EquationText(c.problem, r));
        c.mechanism.SetValueAsDouble(int(i), ReactColA, r.k);
    }
    if (!c.mechanism.IsValid() || !c.model.Build(c.mechanism))
        return false;
    for (size_t s = 0; s < c.problem.species.size(); ++s) {
        const int i = c.model.species.IndexOf(wxString::FromUTF8(c.problem.species[s].c_str()));
        if (i < 0)
            return false;
        c.model.equations[i].initConc = c.problem.y0[s];
    }
    for (const auto& a : c.problem.algebraic) {
        // The Model page's columns: 3 the equation kind, 5 the expression.
        const int i = c.model.species.IndexOf(wxString::FromUTF8(a.first.c_str()));
        if (i < 0)
            return false;
        c.model.SetValue(i, 3, wxString::Format("C%d", i + 1));
        c.model.SetValue(i, 5, wxString::FromUTF8(a.second.c_str()));
    }
    SolverModel* record = c.model.MakeSolverModel(c.conditions);
    FreeSolverModel(record);
    return record != nullptr;
}

void SetCounters(benchmark::State& state, const IntegratorStats& st)
{
    state.counters["steps"] = double(st.steps);
    state.counters["rhs"] = double(st.rhsEvals);
    state.counters["jac"] = double(st.jacEvals);
    state.counters["setups"] = double(st.setups);
}

void RunDirect(benchmark::State& state, Case* c)
{
    TimeGrid grid(0.0, 1);
    IntegratorStats st;
    for (auto _ : state) {
        // What a Start does from the model on: the solver record, the grid
        // and the integration.
        SolverModel* record = c->model.MakeSolverModel(c->conditions);
        if (!record) {
            state.SkipWithError("no solver record");
            return;
        }
        FillGrid(grid, c->problem.tEnd);
        std::unique_ptr<Solution> solution(
            SolveDirectCVode(record, grid, c->model.species, &st));
        FreeSolverModel(record);
        if (!solution || solution->GetRowCount() != 251) {
            state.SkipWithError("direct task failed");
            return;
        }
        const SolutionRow& last = solution->rows.Last();
        c->directLast.clear();
        for (const std::string& name : c->problem.species)
            c->directLast.push_back(
                last.values[c->model.species.IndexOf(wxString::FromUTF8(name.c_str()))]);
    }
    SetCounters(state, st);
}

void RunBaseline(benchmark::State& state, Case* c)
{
    const Problem& p = c->problem;
    const int n = int(p.species.size());
    TimeGrid grid(0.0, 1);
    std::vector<double> rows;
    IntegratorStats st;
    for (auto _ : state) {
        FillGrid(grid, p.tEnd);
        rows.assign(size_t(grid.GetCount()) * n, 0.0);
        OdeIntegrator cvode;
        double t = grid.Next(true);
        if (cvode.Init(c->rhs, c->jac, &c->problem, n, t, p.y0.data(), IntegratorSettings()) != 0) {
            state.SkipWithError("CVODE set-up failed");
            return;
        }
        std::copy(p.y0.begin(), p.y0.end(), rows.begin());
        for (size_t row = 1; grid.HasMore(); ++row) {
            if (cvode.Advance(grid.Next(false), &t) != 0) {
                state.SkipWithError("CVODE step failed");
                return;
            }
            std::copy(cvode.State(), cvode.State() + n, rows.begin() + row * n);
        }
        st = cvode.Stats();
        c->baselineLast.assign(rows.end() - n, rows.end());
    }
    SetCounters(state, st);
}

// What a Start adds to the run: the description of the task that the new
// solution keeps for its export.
void RunTaskReport(benchmark::State& state, Case* c)
{
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string report = TaskReport(c->mechanism, c->model, c->conditions, false);
        benchmark::DoNotOptimize(report.data());
        bytes = report.size();
    }
    state.counters["bytes"] = double(bytes);
}

// ---- steady-state species ----

// Counts the messages instead of showing them: a benchmark has nobody to
// answer a message box.
class CountingNotifier : public Notifier
{
public:
    int MessageBox(const wxString& message, const wxString&, long) override
    {
        ++count;
        last = message.utf8_str();
        return wxOK;
    }
    void Bell() override {}
    long count = 0;
    std::string last;
};

CountingNotifier g_messages;

struct SteadyTask
{
    const char* name;
    std::vector<std::pair<const char*, double>> lines;  // equation, rate constant
    std::vector<std::pair<const char*, double>> initial;
    std::vector<const char*> steady;
    const char* check;  // the species whose final value is shown
    double expected;    // its closed form, NaN when there is none
};

struct SteadyCase : SteadyTask
{
    explicit SteadyCase(const SteadyTask& task) : SteadyTask(task) {}
    ReactTable mechanism;
    ModelDescr model;
    Conditions conditions;
    size_t rows = 0;
    double t = 0, value = 0;  // the last row's time and check value
    double messages = 0;      // per solve
    std::string message;      // the last one shown
};

bool PrepareSteady(SteadyCase& c)
{
    for (size_t i = 0; i < c.lines.size(); ++i) {
        c.mechanism.SetValue(int(i), ReactColText, c.lines[i].first);
        c.mechanism.SetValueAsDouble(int(i), ReactColA, c.lines[i].second);
    }
    if (!c.mechanism.IsValid() || !c.model.Build(c.mechanism))
        return false;
    // The Model page's columns: 1 the initial concentration, 3 the
    // equation kind ("0": steady).
    for (const auto& s : c.initial)
        c.model.SetValueAsDouble(c.model.species.IndexOf(s.first), 1, s.second);
    for (const char* name : c.steady)
        c.model.SetValue(c.model.species.IndexOf(name), 3, "0");
    return c.model.species.IndexOf(c.check) >= 0;
}

// Start to the end of the grid 0 (10) 100.
void RunSteady(benchmark::State& state, SteadyCase* c)
{
    TimeGrid grid(0.0, 1);
    const long before = g_messages.count;
    long solves = 0;
    for (auto _ : state) {
        ++solves;
        SolverModel* record = c->model.MakeSolverModel(c->conditions);
        if (!record) {
            state.SkipWithError("no solver record");
            return;
        }
        grid.Clear();
        grid.AddSegment(100.0, 10.0);
        std::unique_ptr<Solution> solution(SolveDirect(record, grid, c->model.species));
        FreeSolverModel(record);
        c->rows = solution ? solution->GetRowCount() : 0;
        if (c->rows > 0) {
            const SolutionRow& last = solution->rows.Last();
            c->t = last.t;
            c->value = last.values[c->model.species.IndexOf(c->check)];
        }
    }
    c->messages = double(g_messages.count - before) / double(solves);
    if (g_messages.count > before)
        c->message = g_messages.last;
}

// Keeps each run's time per iteration and its counts for the summary.
struct Figures
{
    double seconds;
    double steps, rhs, jac, setups;
};

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            auto count = [&](const char* name) {
                const auto it = run.counters.find(name);
                return it == run.counters.end() ? 0.0 : double(it->second);
            };
            figures[run.benchmark_name()] = {
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
                count("steps"), count("rhs"), count("jac"), count("setups")};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Figures> figures;
};

double MaxRelativeDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double worst = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double scale = std::max(std::fabs(a[i]), std::fabs(b[i]));
        if (scale > 1e-12)
            worst = std::max(worst, std::fabs(a[i] - b[i]) / scale);
    }
    return worst;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<std::unique_ptr<Case>> cases;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Case> c(new Case);
        c->problem = i == 0 ? Robertson() : i == 1 ? RobertsonAlgebraic() : Generated();
        c->rhs = i < 2 ? RobertsonRhs : TableRhs;
        c->jac = i < 2 ? RobertsonJac : TableJac;
        if (!Prepare(*c)) {
            std::fprintf(stderr, "cannot build the model of %s\n", c->problem.name.c_str());
            return 1;
        }
        Case* raw = c.get();
        benchmark::RegisterBenchmark(("Direct/" + c->problem.name).c_str(), RunDirect, raw)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Baseline/" + c->problem.name).c_str(), RunBaseline, raw)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("TaskReport/" + c->problem.name).c_str(), RunTaskReport,
                                     raw)
            ->Unit(benchmark::kMicrosecond);
        cases.push_back(std::move(c));
    }
    SetNotifier(&g_messages);
    const double nan = std::nan("");
    const std::vector<std::pair<const char*, double>> chain = {{"Br2 = Br + Br", 0.01},
                                                               {"Br + H2 = HBr + H", 1e5},
                                                               {"H + Br2 = HBr + Br", 1e10},
                                                               {"H + HBr = H2 + Br", 1e9},
                                                               {"Br + Br = Br2", 1e9}};
    const std::vector<std::pair<const char*, double>> polymer = {
        {"I = R + R", 0.01}, {"R + M = R", 10}, {"R + R = D", 1000}};
    // The radical born at t0, its initiator made from a precursor G; the
    // same in micromolar numbers (concentrations / 1000, the second-order
    // constants x 1000), where the radical starts below the tolerance.
    const std::vector<std::pair<const char*, double>> born = {
        {"G = I", 0.01}, {"I = R + R", 5e-5}, {"R + M = R", 1e14}, {"R + R = D", 1e18}};
    const std::vector<std::pair<const char*, double>> bornMicro = {
        {"G = I", 0.01}, {"I = R + R", 5e-5}, {"R + M = R", 1e17}, {"R + R = D", 1e21}};
    // H2 + Br2 with H and Br steady: Br = sqrt(k1 x / k4), H = k2 Br / k3 where
    // H2 = Br2 = x, x^(-1/2) = 10 + c t / 2, c = k2 sqrt(k1 / k4). A typed
    // [H] far above its consistent value makes the start search loosen
    // the tolerance.
    const double k1 = 0.01, k2 = 897437.83, k3 = 6.9374986e10, k4 = 2.2504379e9;
    const std::vector<std::pair<const char*, double>> hbr = {{"Br2 = Br + Br", k1},
                                                             {"Br + H2 = HBr + H", k2},
                                                             {"H + Br2 = HBr + Br", k3},
                                                             {"Br + Br = Br2", k4}};
    const double x100 = std::pow(10 + k2 * std::sqrt(k1 / k4) * 50, -2);
    const double h100 = k2 * std::sqrt(k1 * x100 / k4) / k3;
    // A steady radical whose consistent value at t0 is zero and whose loss
    // is linear.
    const std::vector<std::pair<const char*, double>> zeroStart = {{"I = R", 2.76e-5},
                                                                   {"R + M = P + S", 2.554e12},
                                                                   {"S + N = Q + R", 2.646e9},
                                                                   {"S + S = D3", 1.654e11}};
    // M = exp(-kp sqrt(kd I0 / kt) (2 / kd) (1 - exp(-kd t / 2))) at t = 100.
    const double m100 = std::exp(-10 * std::sqrt(0.01 * 0.01 / 1000) * 200 * (1 - std::exp(-0.5)));
    const SteadyTask tasks[] = {
        {"Steady/H2 + Br2 chain, default start", chain, {{"H2", 0.01}, {"Br2", 0.01}},
         {"Br", "H"}, "HBr", nan},
        {"Steady/H2 + Br2 chain, Br 1e-9, H 1e-14", chain,
         {{"H2", 0.01}, {"Br2", 0.01}, {"Br", 1e-9}, {"H", 1e-14}}, {"Br", "H"}, "HBr", nan},
        {"Steady/polymerization, [R] from 0", polymer, {{"I", 0.01}, {"M", 1}}, {"R"}, "M", m100},
        {"Steady/polymerization, [R] from 1e-3", polymer, {{"I", 0.01}, {"M", 1}, {"R", 1e-3}},
         {"R"}, "M", m100},
        {"Steady/radical born at t0, [R] from -1e-15", born,
         {{"G", 1e-11}, {"M", 5e-11}, {"R", -1e-15}}, {"R"}, "M", nan},
        {"Steady/the same, micromolar, [R] from 1e-18", bornMicro,
         {{"G", 1e-14}, {"M", 5e-14}, {"R", 1e-18}}, {"R"}, "M", nan},
        {"Steady/H2 + Br2, [H] from 1e-7", hbr, {{"H2", 0.01}, {"Br2", 0.01}, {"H", 1e-7}},
         {"Br", "H"}, "H", h100},
        {"Steady/H2 + Br2, no start typed", hbr, {{"H2", 0.01}, {"Br2", 0.01}}, {"Br", "H"}, "H",
         h100},
        {"Steady/radical S from 0 at t0, [S] from 7.8e-13", zeroStart,
         {{"M", 6.864e-7}, {"N", 7.8e-7}, {"I", 2.08e-7}, {"S", 7.8e-13}}, {"S"}, "M", nan}};
    std::vector<std::unique_ptr<SteadyCase>> steady;
    for (const SteadyTask& task : tasks)
        steady.emplace_back(new SteadyCase(task));
    for (const auto& c : steady) {
        if (!PrepareSteady(*c)) {
            std::fprintf(stderr, "cannot build the model of %s\n", c->name);
            return 1;
        }
        benchmark::RegisterBenchmark(c->name, RunSteady, c.get())->Unit(benchmark::kMillisecond);
    }

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-28s %10s %8s %8s %6s %7s %7s %13s\n", "case", "ms", "steps", "rhs", "jac",
                "setups", "ratio", "max rel diff");
    for (const auto& c : cases) {
        const std::string& name = c->problem.name;
        const auto d = reporter.figures.find("Direct/" + name);
        const auto b = reporter.figures.find("Baseline/" + name);
        if (d == reporter.figures.end() || b == reporter.figures.end())
            continue;
        for (const auto* f : {&*d, &*b})
            std::printf("%-28s %10.3f %8.0f %8.0f %6.0f %7.0f %7.2f %13.2e\n",
                        f->first.c_str(), f->second.seconds * 1e3, f->second.steps,
                        f->second.rhs, f->second.jac, f->second.setups,
                        f->second.seconds / b->second.seconds,
                        MaxRelativeDifference(c->directLast, c->baselineLast));
        const auto r = reporter.figures.find("TaskReport/" + name);
        if (r != reporter.figures.end())
            std::printf("%-28s %10.3f   (%.2e of the direct task)\n", r->first.c_str(),
                        r->second.seconds * 1e3, r->second.seconds / d->second.seconds);
    }

    // The algebraic form against the plain problem: the Newton matrix
    // follows C through its expression, so the work should be the same.
    const auto plain = reporter.figures.find("Direct/Robertson");
    const auto algebraic = reporter.figures.find("Direct/RobertsonAlgebraicC");
    if (plain != reporter.figures.end() && algebraic != reporter.figures.end()) {
        const Figures& p = plain->second;
        const Figures& a = algebraic->second;
        std::printf("\nRobertson, C algebraic / all integrated: steps %.3f, rhs %.3f, jac %.3f, "
                    "setups %.3f, time %.3f\n",
                    a.steps / p.steps, a.rhs / p.rhs, a.jac / p.jac, a.setups / p.setups,
                    a.seconds / p.seconds);
    }

    std::printf("\n%-42s %10s %8s %9s %14s %14s %9s\n", "steady-state case", "ms", "rows",
                "last t", "check value", "closed form", "messages");
    for (const auto& c : steady) {
        const auto f = reporter.figures.find(c->name);
        if (f == reporter.figures.end())
            continue;
        char last[16] = "-", value[32] = "-", expected[32] = "-";
        if (c->rows > 0) {
            std::snprintf(last, sizeof last, "%.4g", c->t);
            std::snprintf(value, sizeof value, "%.7g", c->value);
        }
        if (!std::isnan(c->expected))
            std::snprintf(expected, sizeof expected, "%.7g", c->expected);
        std::printf("%-42s %10.3f %5zu/11 %9s %4s %9s %14s %9.1f\n", c->name,
                    f->second.seconds * 1e3, c->rows, last, c->check, value, expected,
                    c->messages);
        if (!c->message.empty())
            std::printf("    message: %s\n", c->message.c_str());
    }
    SetNotifier(nullptr);
    benchmark::Shutdown();
    return 0;
}
