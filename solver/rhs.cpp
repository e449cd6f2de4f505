#include "solver/rhs.h"

#include <cmath>

#include <nvector/nvector_serial.h>
#include <sunmatrix/sunmatrix_dense.h>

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

// Scatter the state, set t, T and I, the rate constants and the algebraic
// species (each seeing those evaluated before it in the record's order).
void Prelude(double t, const double* y, SolverModel* m)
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
    Prelude(t, y, m);
    const int K = m->integratedCount;
    const int M = m->rateCount;
    const double* conc = m->variables + ExprVarSpecies;
    const double I = m->intensity;
    const RateParam* p = m->rateParams.data();
    double* d = m->rates;
    for (int c = 0; c < K; ++c) {
        const RateDescr* dc = m->Descriptors(c);
        for (int j = 0; j < M; ++j)
            d[j] = DescriptorValue(dc[j], p[j].k, I, conc);
        SumTerms(m, d, J + c * ldim);
    }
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
