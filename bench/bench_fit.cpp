// Times the inverse task on a fit of 5 rate constants to 5 curves of 8
// points each. The data come from the direct task at the true constants;
// the fit starts away from them. Prints the objective evaluations and
// integrator steps of the whole fit, the time per evaluation, the ratio of
// an evaluation to one direct-task solve of the same problem (also per
// integrator step, since evaluations away from the truth take more steps),
// the memory allocations per evaluation and how close the fit came to the
// truth.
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
    double k;      // the truth
    double start;  // where the fit begins
};

// A branched network: consecutive, parallel and second-order steps.
const Line Lines[] = {
    {"A = B", 1.0, 1.6},
    {"B = C", 0.5, 0.3},
    {"C = D", 0.3, 0.45},
    {"A + C = E", 0.8, 0.56},
    {"D = E", 0.2, 0.28},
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
    ReactTable mechanism;
    ModelDescr model;
    Conditions conditions;
    ExpDataTable experiment;
    TimeGrid grid{0.0, 16};

    void SetConstants(bool truth)
    {
        int row = 0;
        for (const Line& l : Lines)
            mechanism.SetValueAsDouble(row++, ReactColA, truth ? l.k : l.start);
        model.UpdateConstants(mechanism);
    }

    bool Build()
    {
        int row = 0;
        for (const Line& l : Lines) {
            mechanism.SetValue(row, ReactColText, l.text);
            mechanism.SetValueAsDouble(row, ReactColA, l.k);
            mechanism.SetValueAsBool(row++, ReactColVaried, true);
        }
        if (!mechanism.IsValid() || !model.Build(mechanism))
            return false;
        model.equations[size_t(model.species.IndexOf("A"))].initConc = 1.0;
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
FitFigures g_fit;

void RunFit(benchmark::State& state)
{
    Problem& p = *g_problem;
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
    g_fit.evaluations = st.evaluations;
    g_fit.steps = st.steps;
    g_fit.failures = st.failures;
    g_fit.converged = (flags & InverseOptimised) != 0;
    for (int i = 0; i < varied->count; ++i)
        g_fit.worstError = std::max(g_fit.worstError,
                                    std::fabs(varied->consts[i].result / Lines[i].k - 1));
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
    Problem problem;
    if (!problem.Build()) {
        std::fprintf(stderr, "cannot build the problem\n");
        return 1;
    }
    g_problem = &problem;
    benchmark::RegisterBenchmark("Fit/5 constants, 5 curves x 8 points", RunFit)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Evaluation/at the true constants", RunEvaluation)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Direct/at the true constants", RunDirect)
        ->Unit(benchmark::kMicrosecond);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double fit = reporter.seconds["Fit/5 constants, 5 curves x 8 points"];
    const double evaluation = reporter.seconds["Evaluation/at the true constants"];
    const double direct = reporter.seconds["Direct/at the true constants"];
    const double perEvaluation = g_fit.evaluations > 0 ? fit / double(g_fit.evaluations) : 0;
    std::printf("\nfit: %s, %ld objective evaluations (%ld failed), %ld integrator steps "
                "(%.1f per evaluation)\n",
                g_fit.converged ? "converged" : "NOT converged", g_fit.evaluations,
                g_fit.failures, g_fit.steps,
                g_fit.evaluations ? double(g_fit.steps) / double(g_fit.evaluations) : 0.0);
    std::printf("largest relative error of the fitted constants: %.2e\n", g_fit.worstError);
    std::printf("time per evaluation within the fit: %.1f us\n", perEvaluation * 1e6);
    std::printf("one evaluation at the truth: %.1f us, %ld steps, %.1f allocations\n",
                evaluation * 1e6, g_evaluationSteps, g_allocationsPerEvaluation);
    std::printf("one direct-task solve at the truth: %.1f us, %ld steps, %.1f allocations\n",
                direct * 1e6, g_directSteps, g_allocationsPerDirect);
    if (direct > 0 && g_directSteps > 0 && g_fit.steps > 0)
        std::printf("ratio evaluation / direct solve: %.2f (at the truth), %.2f (fit average), "
                    "%.2f (per integrator step over the fit)\n",
                    evaluation / direct, perEvaluation / direct,
                    (fit / double(g_fit.steps)) / (direct / double(g_directSteps)));
    SetNotifier(nullptr);
    benchmark::Shutdown();
    return 0;
}
