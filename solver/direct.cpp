#include "solver/direct.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "model/notify.h"
#include "model/solution.h"
#include "model/solvermodel.h"
#include "model/timegrid.h"
#include "solver/daestart.h"
#include "solver/integrator.h"
#include "solver/rhs.h"

namespace {

// Tolerances and step limit of the direct task (IntegratorSettings' defaults).
const IntegratorSettings DirectSettings;

// The most output times a run accepts. Every row is reserved before the
// integration starts, so a step typed far too small (1e-9 over 0 .. 1) would
// otherwise ask for tens of gigabytes.
const int MaxOutputTimes = 1000000;

void Report(const wxString& text)
{
    ShowMessage(text, wxT("Message"), wxOK | wxICON_INFORMATION);
}

// IDACalcIC failures that looser tolerances may cure.
bool IsConvergenceFailure(int r)
{
    return r == IDA_CONV_FAIL || r == IDA_FIRST_RES_FAIL || r == IDA_LINESEARCH_FAIL ||
           r == IDA_NO_RECOVERY;
}

// The largest finite magnitude among the n values.
double LargestFinite(const double* y, int n)
{
    double largest = 0;
    for (int u = 0; u < n; ++u)
        if (std::isfinite(y[u]))
            largest = std::max(largest, std::fabs(y[u]));
    return largest;
}

void ReportNoMemory()
{
    Report(wxT("Not enough memory for the solution!"));
}

// A model whose species are all algebraic or constant has nothing to hand
// to an integrator (a zero-sized system is not a valid SUNDIALS problem).
bool HasIntegratedSpecies(const SolverModel* m)
{
    if (m->integratedCount > 0)
        return true;
    Report(wxT("The model has no species to integrate!"));
    return false;
}

// A model with something to integrate over a grid of acceptable size;
// otherwise a message and false, before anything is allocated.
bool CanRun(const SolverModel* m, const TimeGrid& grid)
{
    if (!HasIntegratedSpecies(m))
        return false;
    const int count = grid.GetCount();
    if (count <= MaxOutputTimes)
        return true;
    Report(wxString::Format(wxT("The output grid has %d times, more than the limit of %d!"), count,
                            MaxOutputTimes));
    return false;
}

// The new solution with room for every output time, or null after a message.
Solution* NewSolution(const SolverModel* m, const TimeGrid& grid, const NameList& species)
{
    int flags = 0;
    if (m->tempCoef[1] != 0.0 || m->tempCoef[2] != 0.0)
        flags |= Solution::FlagTemperature;
    if (m->intensity != 0.0 && m->intensityProgram[0] != -1)
        flags |= Solution::FlagIntensity;
    Solution* solution = new (std::nothrow) Solution(species, flags);
    if (solution && !solution->rows.Alloc(size_t(std::max(1, grid.GetCount())))) {
        ReturnSolutionSerial(*solution);
        delete solution;
        solution = nullptr;
    }
    if (!solution)
        ReportNoMemory();
    return solution;
}

// A solution being filled: a run that fails deletes it and gives its number
// back, so that a Start that shows nothing uses up no solution number.
struct DiscardSolution
{
    void operator()(Solution* solution) const
    {
        ReturnSolutionSerial(*solution);
        delete solution;
    }
};
using SolutionDraft = std::unique_ptr<Solution, DiscardSolution>;

// The integrated species' current values from the variable vector.
void GatherState(const SolverModel* m, double* y)
{
    for (int u = 0; u < m->integratedCount; ++u)
        y[u] = m->variables[3 + m->speciesOfSlot[u]];
}

// Appends the row of state (t, y): algebraic species are evaluated at this
// time and state, not left from the integrator's last internal evaluation.
// The row's temperature is the program written out, a0 + a1 t + a2 t^2.
bool AddStateRow(Solution* solution, SolverModel* m, double t, const double* y)
{
    ModelSetState(t, y, m);
    const double* a = m->tempCoef;
    m->variables[1] = a[0] + a[1] * t + a[2] * t * t;
    if (solution->AddRow(m->variables))
        return true;
    ReportNoMemory();
    return false;
}

// Walks the rest of the grid with `integrator` from the start time t; the
// rows go to `solution`. False when a row cannot be stored.
template <class Integrator>
bool Integrate(Integrator& integrator, const char* name, SolverModel* m, TimeGrid& grid,
               double t, Solution* solution)
{
    while (grid.HasMore()) {
        const double tout = grid.Next(false);
        // A repeated output time needs no step (and the integrators refuse
        // a first step of length zero).
        if (tout != t) {
            const int r = integrator.Advance(tout, &t);
            if (r != 0) {
                Report(wxString::Format(wxT("*** %s error %d at t = %e ***"), name, r, t));
                return true;
            }
        }
        if (!AddStateRow(solution, m, t, integrator.State()))
            return false;
    }
    return true;
}

} // namespace

Solution* SolveDirectCVode(SolverModel* m, TimeGrid& grid, const NameList& species,
                           IntegratorStats* stats)
{
    if (!CanRun(m, grid))
        return nullptr;
    const int K = m->integratedCount;
    std::unique_ptr<double[]> y0(new (std::nothrow) double[K]);
    if (!y0) {
        ReportNoMemory();
        return nullptr;
    }
    SolutionDraft solution(NewSolution(m, grid, species));
    if (!solution)
        return nullptr;

    const double t0 = grid.Next(true);
    GatherState(m, y0.get());
    if (!AddStateRow(solution.get(), m, t0, y0.get()))
        return nullptr;

    OdeIntegrator cvode;
    if (cvode.Init(OdeRhsAdapter, OdeJacobianAdapter, m, K, t0, y0.get(), DirectSettings) != 0) {
        Report(wxT("CVODE initialization failed!"));
        return nullptr;
    }
    const bool stored = Integrate(cvode, "CVODE", m, grid, t0, solution.get());
    if (stats)
        *stats = cvode.Stats();
    if (!stored)
        return nullptr;
    return solution.release();
}

Solution* SolveDirectIDA(SolverModel* m, TimeGrid& grid, const NameList& species,
                         IntegratorStats* stats)
{
    if (!CanRun(m, grid))
        return nullptr;
    const int K = m->integratedCount;
    // The initial values, derivatives and component types, kept unchanged
    // for the restarts of the initial-condition search.
    std::unique_ptr<double[]> work(new (std::nothrow) double[3 * size_t(K)]);
    if (!work) {
        ReportNoMemory();
        return nullptr;
    }
    double* yy0 = work.get();
    double* yp0 = yy0 + K;
    double* id = yp0 + K;
    SolutionDraft solution(NewSolution(m, grid, species));
    if (!solution)
        return nullptr;

    const double t0 = grid.Next(true);
    // The search for consistent values needs a direction: the first output
    // time after t0, or a short step when the grid has none.
    double t1 = grid.HasMore() ? grid.Next(false) : t0;
    if (t1 == t0)
        t1 = t0 + 0.01;
    GatherState(m, yy0);
    DaeStartDerivatives(m, t0, yy0, yp0);
    for (int u = 0; u < K; ++u)
        id[u] = m->steadyFlags[u] ? 0.0 : 1.0;

    DaeIntegrator ida;
    if (ida.Init(DaeResidual, DaeJacobian, m, K, t0, yy0, yp0, id, DirectSettings) != 0) {
        Report(wxT("IDA initialization failed!"));
        return nullptr;
    }
    // The scale of the concentrations the task starts from, before any
    // retry rewrites the steady starts.
    const double scaled = ConcentrationAbsTolerance(LargestFinite(yy0, K));
    const int r = SteadyConsistentStart(
        ida, m, t0, yy0, yp0, [&](const double* yy, const double* yp, bool) {
            int code = ida.ConsistentStart(t0, yy, yp, DirectSettings.atol, t1);
            // A steady component that starts at zero (the complex of an
            // enzyme reaction) is weighted by 1/atol alone, and with atol =
            // 1.66e-22 rounding in its first Newton correction reads as
            // divergence. One more search with a tolerance on the scale of
            // the concentrations finds such starts; a start that has no
            // consistent values keeps the first failure's code.
            if (IsConvergenceFailure(code) && scaled != DirectSettings.atol &&
                ida.ConsistentStart(t0, yy, yp, scaled, t1, DirectSettings.atol) == IDA_SUCCESS)
                code = IDA_SUCCESS;
            return code;
        });
    if (r != 0) {
        Report(wxString::Format(wxT("*** IDA error %d during IC calculation ***"), r));
        return nullptr;
    }

    grid.Next(true);
    if (!AddStateRow(solution.get(), m, t0, ida.State()))
        return nullptr;
    const bool stored = Integrate(ida, "IDA", m, grid, t0, solution.get());
    if (stats)
        *stats = ida.Stats();
    if (!stored)
        return nullptr;
    return solution.release();
}

Solution* SolveDirect(SolverModel* m, TimeGrid& grid, const NameList& species,
                      IntegratorStats* stats)
{
    for (int u = 0; u < m->integratedCount; ++u)
        if (m->steadyFlags[u])
            return SolveDirectIDA(m, grid, species, stats);
    return SolveDirectCVode(m, grid, species, stats);
}
