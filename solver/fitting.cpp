#include "solver/fitting.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <locale.h>
#include <memory>
#include <new>
#include <numeric>

#include "model/exprcompiler.h"
#include "model/fitdata.h"
#include "model/reacttable.h"
#include "model/solvermodel.h"
#include "solver/daestart.h"
#include "solver/integrator.h"
#include "solver/rhs.h"

namespace {

const double RelativeTolerance = 1e-9;
IntegratorSettings FitSettings(const double* absTol)
{
    IntegratorSettings s;
    s.rtol = RelativeTolerance;
    s.atolVector = absTol;
    s.maxSteps = FitMaxSteps;
    return s;
}

// How far the retries for consistent initial values may loosen the
// tolerance of a species the chemist gave a value or a measurement for:
// to 1e-8 of its size, still far below anything a fit resolves. A species
// with neither may loosen to 1e-8 of the largest size: a steady
// intermediate that starts at zero can reach many times the sizes the task
// names, and the search must then resolve it against the rounding of the
// large values it is made from.
const double MaxLoosening = 1e6;

// No tolerance lies below 1e-30 of the largest size (1e-16 of its
// tolerance): no chemical task spans a wider ratio of concentrations, and a
// tinier one would only cost retries or underflow the error weights.
const double ToleranceSpan = 1e-16;

// The larger of size and the finite magnitude of v.
double LargerFinite(double size, double v)
{
    return std::isfinite(v) ? std::max(size, std::fabs(v)) : size;
}

// The largest finite magnitude of species s's fitted values and, unless
// `steady`, of its initial value; 0 when it has none. A steady species'
// initial value is only where the search for consistent values starts.
double SpeciesSize(const SolverModel& m, const FitData& d, int s, bool steady)
{
    double size = steady ? 0 : LargerFinite(0, m.variables[ExprVarSpecies + s]);
    for (int j = 0; j < d.curveCount; ++j)
        if (d.speciesIndex[j] == s)
            for (int k = 0; k < d.pointCount; ++k)
                if (IsFitPoint(d.flags[j][k]))
                    size = LargerFinite(size, d.values[j][k]);
    return size;
}

// Towards this time after the start IDA looks for consistent initial
// values when no experimental time lies after the start.
const double IcLookAhead = 0.01;

struct Context
{
    int useIDA = -1;
    SolverModel* record = nullptr;
    const FitData* data = nullptr;
    const VariedList* varied = nullptr;
    FILE* report = nullptr;
    int verbose = 0;
    double initialTime = 0;
    bool firstAtStart = false; // the first experimental time is the start time
    double icTime = 0;         // where IDA aims its initial-condition search

    // One block: the N initial species values, the calculated values of
    // every curve, then the integrator's start vectors and its absolute
    // tolerances with their ceilings (K values each).
    double* buffer = nullptr;
    double* initial = nullptr;
    double* calculated[ExpMaxDataColumns] = {};
    double* y0 = nullptr;
    double* yp0 = nullptr;
    double* id = nullptr;
    double* absTol = nullptr;
    double* absTolCeiling = nullptr;

    FitStats stats;
};

Context g;
OdeIntegrator g_cvode;
DaeIntegrator g_ida;
long g_failAfter = -1;

bool AtStart(double tau, double t0)
{
    return std::fabs(tau - t0) <= 1e-15 * std::fabs(tau);
}

locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// The calculated values of every curve at point k, from the variable vector.
void StoreValues(int k)
{
    const double* v = g.record->variables;
    for (int j = 0; j < g.data->curveCount; ++j)
        g.calculated[j][k] = v[ExprVarSpecies + g.data->speciesIndex[j]];
}

void GatherInitialState()
{
    const SolverModel* m = g.record;
    for (int u = 0; u < m->integratedCount; ++u)
        g.y0[u] = m->variables[ExprVarSpecies + m->speciesOfSlot[u]];
}

// Walks the experimental times from the initial state, which the
// integrator has just been started on; the first point takes that state
// when it lies at the start time.
template <class Integrator>
bool Integrate(Integrator& integrator)
{
    double t = g.initialTime;
    int k = 0;
    if (g.firstAtStart)
        StoreValues(k++);
    bool ok = true;
    for (; k < g.data->pointCount; ++k) {
        const double tau = g.data->times[k];
        // A repeated time needs no step (and the integrators refuse a step
        // of length zero).
        if (tau != t) {
            ok = integrator.Advance(tau, &t) == 0;
            if (!ok)
                break;
            ModelSetState(t, integrator.State(), g.record);
        }
        StoreValues(k);
    }
    g.stats.steps += integrator.Stats().steps;
    return ok;
}

void FreeContext()
{
    g_cvode.Free();
    g_ida.Free();
    std::free(g.buffer);
    const int verbose = g.verbose;
    const FitStats stats = g.stats;
    g = Context();
    g.verbose = verbose;
    g.stats = stats;
}

// Start values for IDA from the initial state.
void DaeStart()
{
    DaeStartDerivatives(g.record, g.initialTime, g.y0, g.yp0);
}

// The weighted sum of squared deviations of the calculated values; with a
// report stream also the comparison table of every curve.
double Deviations(FILE* out)
{
    const FitData& d = *g.data;
    if (out)
        std::fputs("&T<00.000e+00|  00.000e+00|  00.000e+00|  00.000e+00|>\n", out);
    double total = 0;
    for (int j = 0; j < d.curveCount; ++j) {
        if (out) {
            std::fprintf(out, "&S3L<Curve> %s\n", d.names[j]);
            std::fputs("@&HS2L<t\tExperim.\tCalc.\tDiff.>\n", out);
        }
        double ssd = 0;
        for (int k = 0; k < d.pointCount; ++k) {
            if (!IsFitPoint(d.flags[j][k]))
                continue;
            const double tau = d.times[k];
            const double diff = g.calculated[j][k] - d.values[j][k];
            if (out) {
                const bool fixed = tau == 0 || (tau >= 0.1 && tau < 10);
                ReportPrintf(out,
                             fixed ? "@&R<%9.3f\t%10.3e\t%10.3e\t%10.3e>\n"
                                   : "@&R<%9.3e\t%10.3e\t%10.3e\t%10.3e>\n",
                             tau, d.values[j][k], g.calculated[j][k], diff);
            }
            ssd += diff * diff;
        }
        const double w2 = Square(d.weights[j]);
        if (out) {
            ReportPrintf(out, "&S2<SSD: %.4e>", ssd);
            if (d.curveCount > 1)
                ReportPrintf(out, " (&L<weight:> %.4e)\n", w2);
            else
                std::fputs("\n", out);
        }
        total += ssd * w2;
    }
    if (out && d.curveCount > 1)
        ReportPrintf(out, "&S3L<Total sum of weighted SSD:> %.4e\n", total);
    return total;
}

}  // namespace

void ReportPrintf(FILE* report, const char* format, ...)
{
    const locale_t old = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    std::vfprintf(report, format, args);
    va_end(args);
    uselocale(old);
}

void FitAbsTolerances(const SolverModel& record, const FitData& data, double* atol,
                      double* ceiling)
{
    const int K = record.integratedCount;
    auto slotSize = [&](int u) {
        return SpeciesSize(record, data, record.speciesOfSlot[u], record.steadyFlags[u] != 0);
    };
    // The smallest and the largest size among the integrated and the
    // measured species (a measured species that is not integrated counts
    // with its initial value).
    double smallest = 0, largest = 0;
    auto consider = [&](double size) {
        if (size > 0 && (smallest == 0 || size < smallest))
            smallest = size;
        largest = std::max(largest, size);
    };
    for (int u = 0; u < K; ++u)
        consider(slotSize(u));
    for (int j = 0; j < data.curveCount; ++j) {
        const int s = data.speciesIndex[j];
        bool integrated = false;
        for (int u = 0; u < K && !integrated; ++u)
            integrated = record.speciesOfSlot[u] == s;
        if (!integrated)
            consider(SpeciesSize(record, data, s, false));
    }
    // Relative to the largest size: how tight any tolerance may be, and how
    // far the retries may loosen a species that has no size of its own.
    const double largestTolerance = ConcentrationAbsTolerance(largest);
    const double lowest = largestTolerance * ToleranceSpan;
    for (int u = 0; u < K; ++u) {
        const double size = slotSize(u);
        atol[u] = std::max(ConcentrationAbsTolerance(size > 0 ? size : smallest), lowest);
        const double base = size > 0 ? ConcentrationAbsTolerance(size) : largestTolerance;
        ceiling[u] = std::max(atol[u], base * MaxLoosening);
    }
}

const char* FitParameterName(const SolverModel& record, const VariedConst& varied)
{
    const RateParam& p = record.rateParams[size_t(varied.reaction)];
    if (p.Ea == 0 && p.n == 0)
        return "k";
    static const char* const names[] = {"A", "Ea", "n"};
    return names[varied.kind];
}

bool SortFitPoints(FitData& data)
{
    const int n = data.pointCount;
    if (std::is_sorted(data.times, data.times + n))
        return true;
    std::unique_ptr<int[]> order(new (std::nothrow) int[size_t(n)]);
    std::unique_ptr<double[]> doubles(new (std::nothrow) double[size_t(n)]);
    std::unique_ptr<uint32_t[]> words(new (std::nothrow) uint32_t[size_t(n)]);
    if (!order || !doubles || !words)
        return false;
    std::iota(order.get(), order.get() + n, 0);
    std::stable_sort(order.get(), order.get() + n,
                     [&](int a, int b) { return data.times[a] < data.times[b]; });
    auto permute = [&](auto* values, auto* scratch) {
        for (int k = 0; k < n; ++k)
            scratch[k] = values[order[size_t(k)]];
        std::copy(scratch, scratch + n, values);
    };
    permute(data.times, doubles.get());
    for (int c = 0; c < data.curveCount; ++c) {
        permute(data.values[c], doubles.get());
        permute(data.flags[c], words.get());
    }
    return true;
}

const double* FitPointsBeforeStart(const FitData& data, double t0)
{
    for (int k = 0; k < data.pointCount; ++k)
        if (data.times[k] < t0 && !AtStart(data.times[k], t0))
            return &data.times[k];
    return nullptr;
}

bool FitContext::Init(int useIDA, SolverModel* record, const FitData* data,
                      const VariedList* varied, FILE* report)
{
    FreeContext();
    g.stats = FitStats();
    for (int i = 0; i < varied->count; ++i) {
        const VariedConst& v = varied->consts[i];
        if (v.reaction < 0 || v.reaction >= record->rateCount || v.kind < 0 || v.kind > 2)
            return false;
    }
    const size_t N = size_t(record->speciesCount);
    const size_t K = size_t(record->integratedCount);
    const size_t points = size_t(data->pointCount);
    g.buffer = static_cast<double*>(
        std::malloc(sizeof(double) * (N + size_t(data->curveCount) * points + 5 * K)));
    if (!g.buffer)
        return false;
    g.useIDA = useIDA;
    g.record = record;
    g.data = data;
    g.varied = varied;
    g.report = report;
    g.verbose = 1;
    g.initialTime = record->variables[0];
    g.initial = g.buffer;
    std::copy(record->variables + ExprVarSpecies, record->variables + ExprVarSpecies + N,
              g.initial);
    double* next = g.initial + N;
    for (int j = 0; j < data->curveCount; ++j, next += points)
        g.calculated[j] = next;
    g.y0 = next;
    g.yp0 = g.y0 + K;
    g.id = g.yp0 + K;
    g.absTol = g.id + K;
    g.absTolCeiling = g.absTol + K;

    const double t0 = g.initialTime;
    g.firstAtStart = points > 0 && AtStart(data->times[0], t0);
    g.icTime = t0 + IcLookAhead;
    for (size_t k = 0; k < points; ++k)
        if (data->times[k] > t0 && !AtStart(data->times[k], t0)) {
            g.icTime = data->times[k];
            break;
        }

    GatherInitialState();
    for (size_t u = 0; u < K; ++u)
        g.id[u] = record->steadyFlags[u] ? 0.0 : 1.0;
    // Each component on its own scale: a trace species beside a bath gas
    // 1e12 times its size must not be integrated to the bath gas's
    // precision. Every tolerance follows the unit of concentration.
    FitAbsTolerances(*record, *data, g.absTol, g.absTolCeiling);
    const IntegratorSettings settings = FitSettings(g.absTol);
    int r;
    if (useIDA) {
        DaeStart();
        r = g_ida.Init(DaeResidual, DaeJacobian, record, int(K), t0, g.y0, g.yp0, g.id, settings);
    } else {
        r = g_cvode.Init(OdeRhsAdapter, OdeJacobianAdapter, record, int(K), t0, g.y0, settings);
    }
    if (r != 0) {
        FreeContext();
        return false;
    }
    return true;
}

void FitContext::Reset()
{
    FreeContext();
}

void FitContext::SetVerbose()
{
    g.verbose = 1;
}

const FitStats& FitContext::Stats()
{
    return g.stats;
}

void FitContext::FailSolvesAfter(long count)
{
    g_failAfter = count;
}

bool FitSolveCVode()
{
    GatherInitialState();
    const double t0 = g.initialTime;
    return g_cvode.ReInit(t0, g.y0) == 0 && Integrate(g_cvode);
}

bool FitSolveIDA()
{
    GatherInitialState();
    DaeStart();
    const double t0 = g.initialTime;
    // Every evaluation starts from the normal tolerance and the given
    // values, so that it does not depend on the evaluations before it.
    // Constants that admit no consistent start with every steady species
    // non-negative fail the evaluation. The retry starts get one search
    // each at the normal tolerances (their own vector as the ceiling), which
    // bounds what such an evaluation costs.
    const int r = SteadyConsistentStart(
        g_ida, g.record, t0, g.y0, g.yp0, [&](const double* yy, const double* yp, bool retry) {
            return g_ida.ConsistentStart(t0, yy, yp, g.absTol,
                                         retry ? g.absTol : g.absTolCeiling, g.icTime);
        });
    if (r != 0)
        return false;
    ModelSetState(t0, g_ida.State(), g.record);
    return Integrate(g_ida);
}

double FitObjective(const double* x)
{
    SolverModel* m = g.record;
    ++g.stats.evaluations;
    // One-shot: a failed verbose evaluation must not make the next one write.
    const bool verbose = g.verbose != 0;
    g.verbose = 0;
    FILE* out = verbose ? g.report : nullptr;

    for (int i = 0; i < g.varied->count; ++i) {
        const VariedConst& v = g.varied->consts[i];
        RateParam& p = m->rateParams[size_t(v.reaction)];
        const double value = x[i] / v.scale;
        (v.kind == 0 ? p.A : v.kind == 1 ? p.Ea : p.n) = value;
        if (out)
            ReportPrintf(out, "%s%s%d = %.5g>\n", i == 0 ? "&S3<" : "&S0<",
                         FitParameterName(*m, v), v.reaction + 1, value);
    }

    m->variables[ExprVarTime] = g.initialTime;
    std::copy(g.initial, g.initial + m->speciesCount, m->variables + ExprVarSpecies);
    const bool injected = g_failAfter >= 0 && g.stats.evaluations > g_failAfter;
    const bool solved = !injected && (g.useIDA ? FitSolveIDA() : FitSolveCVode());
    if (!solved) {
        ++g.stats.failures;
        if (out)
            std::fputs("&S3IC04L<The integration fails with these constants!>\n", out);
        return HUGE_VAL;
    }
    const double total = Deviations(out);
    return std::isfinite(total) ? total : HUGE_VAL;
}
