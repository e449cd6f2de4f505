// Times the inverse task on a fit of 5 rate constants to 5 curves of 8
// points each. The data come from the direct task at the true constants;
// the fit starts away from them. Prints the objective evaluations and
// integrator steps of the whole fit, the time per evaluation, the ratio of
// an evaluation to one direct-task solve of the same problem (also per
// integrator step, since evaluations away from the truth take more steps),
// the memory allocations per evaluation and how close the fit came to the
// truth. The same fit runs again with every concentration a million times
// smaller (mmol -> kmol), to show the units cost no evaluations.
// Then a model with a steady-state species, solved with IDA: evaluations
// whose consistent start is found at once, only from other starting
// guesses, or not at all (the cost of a failing evaluation), and a whole
// fit through it; the same for the H2 + Br2 chain started from a typed
// radical far from its consistent value.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/file.h>

#include "model/conditions.h"
#include "model/expdata.h"
#include "model/fitdata.h"
#include "model/modeldescr.h"
#include "model/notify.h"
#include "model/reacttable.h"
#include "model/solution.h"
#include "model/solvermodel.h"
#include "model/timegrid.h"
#include "solver/direct.h"
#include "solver/fitting.h"
#include "solver/integrator.h"
#include "solver/inverse.h"

// Every allocation of the process is counted, SUNDIALS' included (glibc;
// not under AddressSanitizer, which has its own allocator).
static long g_allocations = 0;
#if !defined(__SANITIZE_ADDRESS__)
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* malloc(size_t n)
{
    ++g_allocations;
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size)
{
    ++g_allocations;
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n)
{
    ++g_allocations;
    return __libc_realloc(p, n);
}
#endif

namespace {

struct Line
{
    const char* text;
    double k;      // the truth, for concentrations in the unit of [A]0 = 1
    double start;  // where the fit begins
    int order;     // of the rate law
};

// A branched network: consecutive, parallel and second-order steps.
const Line Lines[] = {
    {"A = B", 1.0, 1.6, 1},
    {"B = C", 0.5, 0.3, 1},
    {"C = D", 0.3, 0.45, 1},
    {"A + C = E", 0.8, 0.56, 2},
    {"D = E", 0.2, 0.28, 1},
};
const char* const Species[] = {"A", "B", "C", "D", "E"};
const double Times[] = {0.25, 0.5, 1.0, 2.0, 3.0, 5.0, 7.0, 10.0};

// Quiet: a benchmark has nobody to answer a message box.
class PrintingNotifier : public Notifier
{
public:
    int MessageBox(const wxString& message, const wxString&, long) override
    {
        std::fprintf(stderr, "message: %s\n", static_cast<const char*>(message.utf8_str()));
        return wxOK;
    }
    void Bell() override {}
};

struct Problem
{
    // Concentrations in a unit `scale` times the natural one: [A]0 = scale,
    // and a second-order constant 1 / scale times larger, so that the
    // curves are the natural ones times scale.
    explicit Problem(double scale) : scale(scale) {}
    double Truth(size_t i) const { return Lines[i].k / std::pow(scale, Lines[i].order - 1); }
    double Start(size_t i) const
    {
        return Lines[i].start / std::pow(scale, Lines[i].order - 1);
    }

    double scale;
    ReactTable mechanism;
    ModelDescr model;
    Conditions conditions;
    ExpDataTable experiment;
    TimeGrid grid{0.0, 16};

    void SetConstants(bool truth)
    {
        for (size_t i = 0; i < std::size(Lines); ++i)
            mechanism.SetValueAsDouble(int(i), ReactColA, truth ? Truth(i) : Start(i));
        model.UpdateConstants(mechanism);
    }

    bool Build()
    {
        for (size_t i = 0; i < std::size(Lines); ++i) {
            mechanism.SetValue(int(i), ReactColText, Lines[i].text);
            mechanism.SetValueAsDouble(int(i), ReactColA, Truth(i));
            mechanism.SetValueAsBool(int(i), ReactColVaried, true);
        }
        if (!mechanism.IsValid() || !model.Build(mechanism))
            return false;
        model.equations[size_t(model.species.IndexOf("A"))].initConc = scale;
        for (double t : Times)
            grid.AddSegment(t, 0.0);

        // The data: the direct task at the true constants.
        SolverModel* record = model.MakeSolverModel(conditions);
        if (!record)
            return false;
        std::unique_ptr<Solution> truth(SolveDirect(record, grid, model.species));
        FreeSolverModel(record);
        if (!truth || truth->GetRowCount() != 1 + std::size(Times))
            return false;
        for (const char* name : Species) {
            experiment.AddColumnName(name);
            experiment.AppendCols(1);
        }
        for (size_t p = 0; p < std::size(Times); ++p) {
            const SolutionRow& r = truth->rows[p + 1];
            ExpDataRec& rec = experiment.rows[p];
            rec.time = ExpValue{r.t, ExpPresent};
            for (size_t c = 0; c < std::size(Species); ++c)
                rec.values[c] =
                    ExpValue{r.values[model.species.IndexOf(Species[c])], ExpPresent};
        }
        experiment.SetAutoWeighting(true);
        return true;
    }
};

Problem* g_problem = nullptr;

struct FitFigures
{
    long evaluations = 0;
    long steps = 0;
    long failures = 0;
    double worstError = 0;  // relative, of the fitted constants
    bool converged = false;
};

void RunFit(benchmark::State& state, Problem* problem, FitFigures* figures)
{
    Problem& p = *problem;
    FitFigures& fit = *figures;
    wxString name;
    wxFile file;
    FILE* stream = nullptr;
    p.SetConstants(false);
    VariedList* varied = p.mechanism.GetVariedList();
    int flags = 0;
    for (auto _ : state) {
        if (!SolveInverse(p.model, p.experiment, p.conditions, *varied,
                          ReportFile{name, file, stream}, flags)) {
            state.SkipWithError("the inverse task did not run");
            break;
        }
    }
    const FitStats& st = FitContext::Stats();
    fit.evaluations = st.evaluations;
    fit.steps = st.steps;
    fit.failures = st.failures;
    fit.converged = (flags & InverseOptimised) != 0;
    fit.worstError = 0;
    for (int i = 0; i < varied->count; ++i)
        fit.worstError = std::max(fit.worstError,
                                  std::fabs(varied->consts[i].result / p.Truth(size_t(i)) - 1));
    state.counters["evaluations"] = double(st.evaluations);
    state.counters["steps"] = double(st.steps);
    FreeVariedList(varied);
    CloseReportFile(ReportFile{name, file, stream});
}

// One objective evaluation at the true constants, the context made once.
long g_evaluationSteps = 0;
double g_allocationsPerEvaluation = -1;

void RunEvaluation(benchmark::State& state)
{
    Problem& p = *g_problem;
    p.SetConstants(true);
    VariedList* varied = p.mechanism.GetVariedList();
    FitData* data = p.experiment.MakeFitData(p.model);
    SolverModel* record = p.model.MakeSolverModel(p.conditions);
    if (!data || !record || !FitContext::Init(0, record, data, varied, nullptr)) {
        state.SkipWithError("no fitting context");
        return;
    }
    std::vector<double> x(size_t(varied->count), 1.0);
    FitObjective(x.data()); // the verbose one, with no report to write to
    const long before = g_allocations;
    long evaluations = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FitObjective(x.data()));
        ++evaluations;
    }
    g_allocationsPerEvaluation = double(g_allocations - before) / double(evaluations);
    g_evaluationSteps = FitContext::Stats().steps / FitContext::Stats().evaluations;
    state.counters["steps"] = double(g_evaluationSteps);
    FitContext::Reset();
    FreeSolverModel(record);
    FreeFitData(data);
    FreeVariedList(varied);
}

// The direct task on the same problem: the CVODE driver over the
// experimental times at the true constants, on a record built once.
long g_directSteps = 0;
double g_allocationsPerDirect = -1;

void RunDirect(benchmark::State& state)
{
    Problem& p = *g_problem;
    p.SetConstants(true);
    SolverModel* record = p.model.MakeSolverModel(p.conditions);
    IntegratorStats st;
    std::vector<double> initial(record->variables, record->variables + 3 + record->speciesCount);
    const long before = g_allocations;
    long solves = 0;
    for (auto _ : state) {
        ++solves;
        std::copy(initial.begin(), initial.end(), record->variables);
        std::unique_ptr<Solution> s(SolveDirectCVode(record, p.grid, p.model.species, &st));
        benchmark::DoNotOptimize(s.get());
    }
    g_allocationsPerDirect = double(g_allocations - before) / double(solves);
    g_directSteps = st.steps;
    state.counters["steps"] = double(st.steps);
    FreeSolverModel(record);
}

// A = X (k), X + X = B (1.5) with X steady and [A] = 1: k A = 3 X^2, so
// A = exp(-k t) and B = (1 - A) / 2. The data: A and B at t = 0.5 .. 5 for
// the true k = 1. A negative k leaves X no real value, and so the
// integration no consistent start.
struct SteadyProblem
{
    ReactTable mechanism;
    ModelDescr model;
    Conditions conditions;
    ExpDataTable experiment;

    // k: the varied constant's value in the table; xStart: the starting
    // guess of [X] (0: none typed).
    bool Build(double k, double xStart)
    {
        mechanism.SetValue(0, ReactColText, "A = X");
        mechanism.SetValueAsDouble(0, ReactColA, k);
        mechanism.SetValueAsBool(0, ReactColVaried, true);
        mechanism.SetValue(1, ReactColText, "X + X = B");
        mechanism.SetValueAsDouble(1, ReactColA, 1.5);
        if (!mechanism.IsValid() || !model.Build(mechanism))
            return false;
        // The model grid's columns: 1 the initial concentration, 3 the
        // equation kind ("0": steady).
        const int x = model.species.IndexOf("X");
        model.SetValueAsDouble(model.species.IndexOf("A"), 1, 1.0);
        if (xStart != 0)
            model.SetValueAsDouble(x, 1, xStart);
        model.SetValue(x, 3, "0");
        for (const char* name : {"A", "B"}) {
            experiment.AddColumnName(name);
            experiment.AppendCols(1);
        }
        for (size_t i = 0; i < 10; ++i) {
            const double t = 0.5 * double(i + 1), a = std::exp(-t);
            ExpDataRec& rec = experiment.rows[i];
            rec.time = ExpValue{t, ExpPresent};
            rec.values[0] = ExpValue{a, ExpPresent};
            rec.values[1] = ExpValue{(1 - a) / 2, ExpPresent};
        }
        return true;
    }
};

// H2 + Br2 with Br and H steady, k2 varied: Br = sqrt(k1 x / k4) and
// H = k2 Br / k3, where H2 = Br2 = x and x^(-1/2) = 10 + c t / 2,
// c = k2 sqrt(k1 / k4). The data: H2 at t = 1, 3, 10, 30, 100. A typed [H]
// far above its consistent value makes the start search loosen the
// tolerances.
struct ChainProblem
{
    static constexpr double K1 = 0.01, K2 = 897437.83, K3 = 6.9374986e10, K4 = 2.2504379e9;
    ReactTable mechanism;
    ModelDescr model;
    Conditions conditions;
    ExpDataTable experiment;

    // k2: the varied constant's value in the table; hStart: the starting
    // guess of [H] (0: none typed).
    bool Build(double k2, double hStart)
    {
        const char* const lines[] = {"Br2 = Br + Br", "Br + H2 = HBr + H", "H + Br2 = HBr + Br",
                                     "Br + Br = Br2"};
        const double k[] = {K1, k2, K3, K4};
        for (int i = 0; i < 4; ++i) {
            mechanism.SetValue(i, ReactColText, lines[i]);
            mechanism.SetValueAsDouble(i, ReactColA, k[i]);
        }
        mechanism.SetValueAsBool(1, ReactColVaried, true);
        if (!mechanism.IsValid() || !model.Build(mechanism))
            return false;
        for (const char* name : {"H2", "Br2"})
            model.SetValueAsDouble(model.species.IndexOf(name), 1, 0.01);
        if (hStart != 0)
            model.SetValueAsDouble(model.species.IndexOf("H"), 1, hStart);
        for (const char* name : {"H", "Br"})
            model.SetValue(model.species.IndexOf(name), 3, "0");
        experiment.AddColumnName("H2");
        experiment.AppendCols(1);
        const double times[] = {1, 3, 10, 30, 100};
        for (size_t i = 0; i < 5; ++i) {
            const double t = times[i];
            ExpDataRec& rec = experiment.rows[i];
            rec.time = ExpValue{t, ExpPresent};
            rec.values[0] = ExpValue{std::pow(10 + K2 * std::sqrt(K1 / K4) * t / 2, -2),
                                     ExpPresent};
        }
        return true;
    }
};

struct SteadyEvaluation
{
    const char* name;
    double xStart;  // the starting guess of the steady species
    double k;       // the constant evaluated
    double tableValue = 1.0; // the varied constant's value in the table
    bool failed = false;
    long evaluations = 0;
    long failures = 0;
    double allocations = -1;  // per evaluation
};

// Repeated objective evaluations at one constant through the IDA context,
// made once.
template <class SteadyTask>
void RunSteadyEvaluation(benchmark::State& state, SteadyEvaluation* e)
{
    SteadyTask p;
    if (!p.Build(e->tableValue, e->xStart)) {
        state.SkipWithError("cannot build the problem");
        return;
    }
    VariedList* varied = p.mechanism.GetVariedList();
    FitData* data = p.experiment.MakeFitData(p.model);
    SolverModel* record = p.model.MakeSolverModel(p.conditions);
    if (data && record && FitContext::Init(1, record, data, varied, nullptr)) {
        const double x = e->k * varied->consts[0].scale;
        double value = FitObjective(&x); // the verbose one, with no report to write to
        const long before = g_allocations;
        long evaluations = 0;
        for (auto _ : state) {
            value = FitObjective(&x);
            benchmark::DoNotOptimize(value);
            ++evaluations;
        }
        e->allocations = double(g_allocations - before) / double(evaluations);
        e->failed = value == HUGE_VAL;
        e->evaluations = FitContext::Stats().evaluations;
        e->failures = FitContext::Stats().failures;
        FitContext::Reset();
    } else {
        state.SkipWithError("no fitting context");
    }
    FreeSolverModel(record);
    FreeFitData(data);
    FreeVariedList(varied);
}

// The whole inverse task of the steady problem.
struct SteadyFitFigures
{
    long evaluations = 0;
    long failures = 0;
    double k = 0;
    bool converged = false;
};

template <class SteadyTask>
void RunSteadyFit(benchmark::State& state, SteadyTask* p, SteadyFitFigures* fit)
{
    wxString name;
    wxFile file;
    FILE* stream = nullptr;
    VariedList* varied = p->mechanism.GetVariedList();
    int flags = 0;
    for (auto _ : state) {
        if (!SolveInverse(p->model, p->experiment, p->conditions, *varied,
                          ReportFile{name, file, stream}, flags)) {
            state.SkipWithError("the inverse task did not run");
            break;
        }
    }
    fit->evaluations = FitContext::Stats().evaluations;
    fit->failures = FitContext::Stats().failures;
    fit->converged = (flags & InverseOptimised) != 0;
    fit->k = varied->consts[0].result;
    state.counters["evaluations"] = double(fit->evaluations);
    FreeVariedList(varied);
    CloseReportFile(ReportFile{name, file, stream});
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PrintingNotifier quiet;
    SetNotifier(&quiet);
    Problem problem(1.0), small(1e-6);
    if (!problem.Build() || !small.Build()) {
        std::fprintf(stderr, "cannot build the problem\n");
        return 1;
    }
    g_problem = &problem;
    FitFigures fitFigures, smallFigures;
    benchmark::RegisterBenchmark("Fit/5 constants, 5 curves x 8 points", RunFit, &problem,
                                 &fitFigures)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Fit/the same, concentrations x 1e-6", RunFit, &small,
                                 &smallFigures)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Evaluation/at the true constants", RunEvaluation)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Direct/at the true constants", RunDirect)
        ->Unit(benchmark::kMicrosecond);
    SteadyEvaluation steady[] = {{"Steady evaluation/at the truth, [X] from 1e-3", 1e-3, 1.0},
                                 {"Steady evaluation/at the truth, [X] from 0", 0.0, 1.0},
                                 {"Steady evaluation/no consistent start (k = -1)", 1e-3, -1.0}};
    for (SteadyEvaluation& e : steady)
        benchmark::RegisterBenchmark(e.name, RunSteadyEvaluation<SteadyProblem>, &e)
            ->Unit(benchmark::kMicrosecond);
    const double k2 = ChainProblem::K2;
    SteadyEvaluation chain[] = {{"Chain evaluation/at the truth, [H] from 1e-7", 1e-7, k2, k2},
                                {"Chain evaluation/at the truth, no [H] typed", 0.0, k2, k2}};
    for (SteadyEvaluation& e : chain)
        benchmark::RegisterBenchmark(e.name, RunSteadyEvaluation<ChainProblem>, &e)
            ->Unit(benchmark::kMicrosecond);
    SteadyProblem steadyFit;
    SteadyFitFigures steadyFigures;
    if (!steadyFit.Build(2.0, 1e-3)) {
        std::fprintf(stderr, "cannot build the steady problem\n");
        return 1;
    }
    const char* const steadyFitName = "Fit/steady X, k from 2, [X] from 1e-3";
    benchmark::RegisterBenchmark(steadyFitName, RunSteadyFit<SteadyProblem>, &steadyFit,
                                 &steadyFigures)
        ->Unit(benchmark::kMillisecond);
    ChainProblem chainFit;
    SteadyFitFigures chainFigures;
    if (!chainFit.Build(1.5 * k2, 1e-7)) {
        std::fprintf(stderr, "cannot build the chain problem\n");
        return 1;
    }
    const char* const chainFitName = "Fit/H2 + Br2, k2 from 1.5x, [H] from 1e-7";
    benchmark::RegisterBenchmark(chainFitName, RunSteadyFit<ChainProblem>, &chainFit,
                                 &chainFigures)
        ->Unit(benchmark::kMillisecond);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const FitFigures& figures = fitFigures;
    const double fit = reporter.seconds["Fit/5 constants, 5 curves x 8 points"];
    const double fitSmall = reporter.seconds["Fit/the same, concentrations x 1e-6"];
    const double evaluation = reporter.seconds["Evaluation/at the true constants"];
    const double direct = reporter.seconds["Direct/at the true constants"];
    const double perEvaluation = figures.evaluations > 0 ? fit / double(figures.evaluations) : 0;
    std::printf("\nfit: %s, %ld objective evaluations (%ld failed), %ld integrator steps "
                "(%.1f per evaluation)\n",
                figures.converged ? "converged" : "NOT converged", figures.evaluations,
                figures.failures, figures.steps,
                figures.evaluations ? double(figures.steps) / double(figures.evaluations) : 0.0);
    std::printf("largest relative error of the fitted constants: %.2e\n", figures.worstError);
    std::printf("the same x 1e-6: %s, %ld objective evaluations (%ld failed), %.1f ms "
                "against %.1f ms; largest relative error %.2e\n",
                smallFigures.converged ? "converged" : "NOT converged", smallFigures.evaluations,
                smallFigures.failures, fitSmall * 1e3, fit * 1e3, smallFigures.worstError);
    std::printf("time per evaluation within the fit: %.1f us\n", perEvaluation * 1e6);
    std::printf("one evaluation at the truth: %.1f us, %ld steps, %.1f allocations\n",
                evaluation * 1e6, g_evaluationSteps, g_allocationsPerEvaluation);
    std::printf("one direct-task solve at the truth: %.1f us, %ld steps, %.1f allocations\n",
                direct * 1e6, g_directSteps, g_allocationsPerDirect);
    if (direct > 0 && g_directSteps > 0 && figures.steps > 0)
        std::printf("ratio evaluation / direct solve: %.2f (at the truth), %.2f (fit average), "
                    "%.2f (per integrator step over the fit)\n",
                    evaluation / direct, perEvaluation / direct,
                    (fit / double(figures.steps)) / (direct / double(g_directSteps)));

    std::printf("\nsteady X (IDA), A = X, X + X = B, data at k = 1:\n");
    for (const SteadyEvaluation& e : steady)
        std::printf("%-50s %9.1f us  %-6s (%ld of %ld evaluations failed)  %.1f allocations\n",
                    e.name, reporter.seconds[e.name] * 1e6, e.failed ? "FAILS" : "ok",
                    e.failures, e.evaluations, e.allocations);
    auto printFit = [&](const char* name, const SteadyFitFigures& f, double truth) {
        const double seconds = reporter.seconds[name];
        std::printf("%-50s %9.1f ms  %s, %ld objective evaluations (%ld failed, %.1f us "
                    "each), k = %.10g (%.1e from the truth)\n",
                    name, seconds * 1e3, f.converged ? "converged" : "NOT converged",
                    f.evaluations, f.failures,
                    f.evaluations > 0 ? seconds * 1e6 / double(f.evaluations) : 0.0, f.k,
                    f.k / truth - 1);
    };
    printFit(steadyFitName, steadyFigures, 1.0);
    std::printf("\nH2 + Br2 chain (IDA), Br and H steady, k2 fitted to H2:\n");
    for (const SteadyEvaluation& e : chain)
        std::printf("%-50s %9.1f us  %-6s (%ld of %ld evaluations failed)  %.1f allocations\n",
                    e.name, reporter.seconds[e.name] * 1e6, e.failed ? "FAILS" : "ok",
                    e.failures, e.evaluations, e.allocations);
    printFit(chainFitName, chainFigures, k2);
    SetNotifier(nullptr);
    benchmark::Shutdown();
    return 0;
}
