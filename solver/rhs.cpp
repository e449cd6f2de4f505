#include "solver/rhs.h"

#include <cmath>

#include <nvector/nvector_serial.h>
#include <sunmatrix/sunmatrix_dense.h>

#include "model/codegradient.h"
#include "model/evaluate.h"
#include "model/solvermodel.h"

namespace {

const double GasConstant = 0.0083144621;   // kJ/(mol K)
const double ReferenceTemperature = 298.15; // K, of the power factor

// The temperature factors exp(-Ea/RT) and (T/298.15)^n of each rate, kept
// with the T, Ea and n they were computed for. With a constant temperature
// program this saves an exp and a pow per rate on every evaluation; an entry
// is reused only on exact equality of all three, so a new record or
// parameters changed between runs never meet a stale factor. The two factors
// are kept apart so that k = A * exp(...) * (...)^n rounds exactly as the
// mechanism's own rate constant does. Room for more rates than a mechanism
// can have (150); a larger record would simply go without.
struct FactorEntry
{
    double T;
    double Ea;
    double n;
    double arrhenius; // exp(-Ea/RT), 1 when Ea is 0
    double power;     // (T/298.15)^n, 1 when n is 0
};

const int FactorMemoSize = 256;
FactorEntry factorMemo[FactorMemoSize] = {};

FactorEntry TemperatureFactors(double T, double Ea, double n)
{
    FactorEntry e{T, Ea, n, 1.0, 1.0};
    if (Ea != 0.0)
        e.arrhenius = std::exp(-Ea / (GasConstant * T));
    if (n != 0.0)
        e.power = std::pow(T / ReferenceTemperature, n);
    return e;
}

// A, times the Arrhenius factor when Ea is not 0, times the power factor
// when n is not 0, in that order.
inline double RateConstant(double A, const FactorEntry& e)
{
    double k = A;
    if (e.Ea != 0.0)
        k *= e.arrhenius;
    if (e.n != 0.0)
        k *= e.power;
    return k;
}

void ComputeRateConstants(SolverModel* m, double T)
{
    RateParam* p = m->rateParams.data();
    const int M = m->rateCount;
    const bool memo = M <= FactorMemoSize;
    for (int j = 0; j < M; ++j) {
        RateParam& r = p[j];
        if (!(T > 0.0) || (r.Ea == 0.0 && r.n == 0.0)) {
            r.k = r.A;
            continue;
        }
        if (!memo) {
            r.k = RateConstant(r.A, TemperatureFactors(T, r.Ea, r.n));
            continue;
        }
        FactorEntry& e = factorMemo[j];
        if (e.T != T || e.Ea != r.Ea || e.n != r.n)
            e = TemperatureFactors(T, r.Ea, r.n);
        r.k = RateConstant(r.A, e);
    }
}

// Scatter the state, set t, T and I and the rate constants.
void SetState(double t, const double* y, SolverModel* m)
{
    double* v = m->variables;
    const int K = m->integratedCount;
    const int* slot = m->speciesOfSlot.data();
    for (int u = 0; u < K; ++u)
        v[ExprVarSpecies + slot[u]] = y[u];
    const double T = ModelTemperature(m, t);
    v[ExprVarTime] = t;
    v[ExprVarTemperature] = T;
    ComputeRateConstants(m, T);
    v[ExprVarIntensity] = m->intensity;
}

// The state as above, then the algebraic species, each seeing those
// evaluated before it in the record's order.
void Prelude(double t, const double* y, SolverModel* m)
{
    SetState(t, y, m);
    double* v = m->variables;
    const int A = m->algebraicCount;
    if (A > 0) {
        const int32_t* code = m->algebraicCode.data();
        const double* constants = m->constValues.data();
        const int* order = m->algebraicOrder.data();
        for (int j = 0; j < A; ++j)
            v[ExprVarSpecies + order[j]] = EvaluateCode(code + code[j], constants, v);
    }
}

// k (times I for the photochemical arrows) times the concentrations of the
// descriptor's factors, times its multiplier; 0 for a void descriptor.
inline double DescriptorValue(const RateDescr& d, double k, double I, const double* conc)
{
    if (d.factorCount < 0)
        return 0.0;
    double r = d.multiplier * k;
    if (d.kind >= 2)
        r *= I;
    for (int f = 0; f < d.factorCount; ++f)
        r *= conc[d.factors[f]];
    return r;
}

// out[i] = sum of coefficient x values[rate] over the terms of variable i.
inline void SumTerms(const SolverModel* m, const double* values, double* out)
{
    const int K = m->integratedCount;
    const int32_t* counts = m->speciesTerms.data();
    const int32_t* term = counts + K;
    for (int i = 0; i < K; ++i) {
        double sum = 0.0;
        for (int n = counts[i]; n > 0; --n, term += 2)
            sum += term[0] * values[term[1]];
        out[i] = sum;
    }
}

// out = df/dc for the quantity whose rate derivatives are `descr` (M of
// them): each rate's derivative into the rates array, then the term sums.
inline void DerivativeColumn(SolverModel* m, const RateDescr* descr, double* out)
{
    const int M = m->rateCount;
    const double* conc = m->variables + ExprVarSpecies;
    const double I = m->intensity;
    const RateParam* p = m->rateParams.data();
    double* d = m->rates;
    for (int j = 0; j < M; ++j)
        d[j] = DescriptorValue(descr[j], p[j].k, I, conc);
    SumTerms(m, d, out);
}

// The prelude of the Jacobian when algebraic species depend on the state:
// each algebraic species with its derivatives, or its value alone when it
// depends on no integrated variable.
void PreludeWithDerivatives(double t, const double* y, SolverModel* m)
{
    SetState(t, y, m);
    double* v = m->variables;
    const int32_t* code = m->algebraicCode.data();
    const double* constants = m->constValues.data();
    const int* order = m->algebraicOrder.data();
    const int* start = m->algebraicDerivs.start.data();
    for (int j = 0; j < m->algebraicCount; ++j)
        v[ExprVarSpecies + order[j]] = start[j + 1] > start[j]
                                           ? EvaluateAlgebraicGradient(*m, j)
                                           : EvaluateCode(code + code[j], constants, v);
}

// The chain rule through the algebraic species: for each algebraic species
// a that some rate depends on, J[., u] += df/da * da/dy_u over the
// integrated variables u it depends on. df/da comes from a's own rate
// derivative descriptors, as the mass-action columns do. An infinite
// slope (da/dy_u of sqrt at 0) meets a zero df/da as 0, never NaN.
void AddAlgebraicChain(SolverModel* m, double* J, long ldim)
{
    AlgebraicDerivatives& g = m->algebraicDerivs;
    const int K = m->integratedCount;
    double* dfda = g.column.data();
    for (int j = 0; j < m->algebraicCount; ++j) {
        if (!g.chain[j])
            continue;
        DerivativeColumn(m, g.Descriptors(j, m->rateCount), dfda);
        for (int q = g.start[j]; q < g.start[j + 1]; ++q) {
            const double dady = g.values[q];
            if (dady == 0.0)
                continue;
            double* col = J + g.slots[q] * ldim;
            for (int i = 0; i < K; ++i)
                if (dfda[i] != 0.0) {
                    const double sum = col[i] + dfda[i] * dady;
                    col[i] = std::isnan(sum) ? 0.0 : sum; // inf - inf: no slope known
                }
        }
    }
}

inline double* Data(N_Vector v) { return N_VGetArrayPointer(v); }

} // namespace

double ModelTemperature(const SolverModel* record, double t)
{
    const double* a = record->tempCoef;
    return (a[2] * t + a[1]) * t + a[0];
}

void ModelSetState(double t, const double* y, SolverModel* record) noexcept
{
    Prelude(t, y, record);
}

void ModelRhs(double t, const double* y, double* ydot, SolverModel* m) noexcept
{
    Prelude(t, y, m);
    const int M = m->rateCount;
    const double* conc = m->variables + ExprVarSpecies;
    const double I = m->intensity;
    const RateParam* p = m->rateParams.data();
    const RateDescr* d = m->Descriptors(-1);
    double* rates = m->rates;
    for (int j = 0; j < M; ++j)
        rates[j] = DescriptorValue(d[j], p[j].k, I, conc);
    SumTerms(m, rates, ydot);
}

void ModelJacobian(double t, const double* y, double* J, long ldim, SolverModel* m) noexcept
{
    // Without algebraic species that depend on the state, exactly the
    // mass-action Jacobian.
    const bool chain = m->algebraicDerivs.width > 0;
    if (chain)
        PreludeWithDerivatives(t, y, m);
    else
        Prelude(t, y, m);
    for (int c = 0; c < m->integratedCount; ++c)
        DerivativeColumn(m, m->Descriptors(c), J + c * ldim);
    if (chain)
        AddAlgebraicChain(m, J, ldim);
}

int DaeResidual(double t, N_Vector yy, N_Vector yp, N_Vector rr, void* record) noexcept
{
    SolverModel* m = static_cast<SolverModel*>(record);
    double* r = Data(rr);
    const double* dy = Data(yp);
    ModelRhs(t, Data(yy), r, m);
    const int* steady = m->steadyFlags.data();
    for (int u = 0; u < m->integratedCount; ++u)
        if (!steady[u])
            r[u] -= dy[u];
    return 0;
}

int DaeJacobian(double t, double cj, N_Vector yy, N_Vector, N_Vector, SUNMatrix J, void* record,
                N_Vector, N_Vector, N_Vector) noexcept
{
    SolverModel* m = static_cast<SolverModel*>(record);
    const long ldim = SUNDenseMatrix_Rows(J);
    double* data = SUNDenseMatrix_Data(J);
    ModelJacobian(t, Data(yy), data, ldim, m);
    const int* steady = m->steadyFlags.data();
    for (int u = 0; u < m->integratedCount; ++u)
        if (!steady[u])
            data[u * ldim + u] -= cj;
    return 0;
}

int OdeRhsAdapter(double t, N_Vector y, N_Vector ydot, void* record) noexcept
{
    ModelRhs(t, Data(y), Data(ydot), static_cast<SolverModel*>(record));
    return 0;
}

int OdeJacobianAdapter(double t, N_Vector y, N_Vector, SUNMatrix J, void* record, N_Vector,
                       N_Vector, N_Vector) noexcept
{
    const long ldim = SUNDenseMatrix_Rows(J);
    ModelJacobian(t, Data(y), SUNDenseMatrix_Data(J), ldim, static_cast<SolverModel*>(record));
    return 0;
}
