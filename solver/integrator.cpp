#include "solver/integrator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

namespace {

void Silent(int, const char*, const char*, char*, void*) {}

// The looser absolute tolerances tried when IDA finds no consistent initial
// values: 10, 100, ... 1e7 times the normal one.
const double IcRetryFirstFactor = 10.0;
const double IcRetryLastFactor = 1e7;

// What a retry's tolerance setter returns, without calling IDA, when it
// would set the tolerances already in force: no IDA code, which are all
// zero or negative. NothingLooser: a higher level may still raise some
// tolerance; NothingCanRise: every tolerance is at its ceiling.
const int NothingLooser = 1;
const int NothingCanRise = 2;

} // namespace

double ConcentrationAbsTolerance(double largest)
{
    const double scaled = 1e-14 * largest;
    // A scale that is not finite, or so small that the product underflows,
    // must not give a zero or invalid tolerance.
    return scaled > 0 && std::isfinite(scaled) ? scaled : 1e-14;
}

// ---- shared objects ----

bool IntegratorObjects::Create(int n)
{
    if (SUNContext_Create(nullptr, &context) != 0) {
        context = nullptr;
        return false;
    }
    matrix = SUNDenseMatrix(n, n, context);
    N_Vector model = AddVector(n, nullptr);
    if (matrix && model)
        solver = SUNLinSol_Dense(model, matrix, context);
    return solver != nullptr;
}

N_Vector IntegratorObjects::AddVector(int n, const double* values)
{
    if (!context || vectorCount == MaxVectors)
        return nullptr;
    N_Vector v = N_VNew_Serial(n, context);
    if (!v)
        return nullptr;
    if (values)
        std::memcpy(N_VGetArrayPointer(v), values, sizeof(double) * n);
    vectors[vectorCount++] = v;
    return v;
}

void IntegratorObjects::Release()
{
    if (solver)
        SUNLinSolFree(solver);
    solver = nullptr;
    if (matrix)
        SUNMatDestroy(matrix);
    matrix = nullptr;
    while (vectorCount > 0)
        N_VDestroy(vectors[--vectorCount]);
    if (context)
        SUNContext_Free(&context);
    context = nullptr;
}

// ---- CVODE ----

int OdeIntegrator::Init(CVRhsFn rhs, CVLsJacFn jac, void* userData, int n, double t0,
                        const double* y0, const IntegratorSettings& s)
{
    Free();
    N_Vector atol = nullptr;
    if (Create(n)) {
        y = AddVector(n, y0);
        if (s.atolVector)
            atol = AddVector(n, s.atolVector);
        memory = CVodeCreate(CV_BDF, context);
    }
    if (!y || (s.atolVector && !atol) || !memory) {
        Free();
        return CV_MEM_FAIL;
    }
    size = n;
    CVodeSetErrHandlerFn(memory, Silent, nullptr);
    int r = CVodeInit(memory, rhs, t0, y);
    if (r == CV_SUCCESS)
        r = CVodeSetUserData(memory, userData);
    if (r == CV_SUCCESS)
        r = CVodeSetMaxNumSteps(memory, s.maxSteps);
    if (r == CV_SUCCESS)
        r = atol ? CVodeSVtolerances(memory, s.rtol, atol)
                 : CVodeSStolerances(memory, s.rtol, s.atol);
    if (r == CV_SUCCESS)
        r = CVodeSetLinearSolver(memory, solver, matrix);
    if (r == CV_SUCCESS)
        r = CVodeSetJacFn(memory, jac);
    if (r != CV_SUCCESS)
        Free();
    return r;
}

int OdeIntegrator::ReInit(double t0, const double* y0)
{
    if (!memory)
        return CV_MEM_NULL;
    std::memcpy(N_VGetArrayPointer(y), y0, sizeof(double) * size);
    return CVodeReInit(memory, t0, y);
}

int OdeIntegrator::Advance(double tout, double* reached)
{
    return CVode(memory, tout, y, reached, CV_NORMAL);
}

IntegratorStats OdeIntegrator::Stats() const
{
    IntegratorStats st;
    if (memory) {
        CVodeGetNumSteps(memory, &st.steps);
        CVodeGetNumRhsEvals(memory, &st.rhsEvals);
        CVodeGetNumJacEvals(memory, &st.jacEvals);
        CVodeGetNumLinSolvSetups(memory, &st.setups);
    }
    return st;
}

void OdeIntegrator::Free()
{
    if (memory)
        CVodeFree(&memory);
    memory = nullptr;
    y = nullptr;
    size = 0;
    Release();
}

// ---- IDA ----

int DaeIntegrator::Init(IDAResFn residual, IDALsJacFn jac, void* userData, int n, double t0,
                        const double* yy0, const double* yp0, const double* idValues,
                        const IntegratorSettings& s)
{
    Free();
    if (Create(n)) {
        yy = AddVector(n, yy0);
        yp = AddVector(n, yp0);
        id = AddVector(n, idValues);
        if (s.atolVector)
            atol = AddVector(n, s.atolVector);
        memory = IDACreate(context);
    }
    if (!yy || !yp || !id || (s.atolVector && !atol) || !memory) {
        Free();
        return IDA_MEM_FAIL;
    }
    size = n;
    rtol = s.rtol;
    scalarAtol = s.atol;
    IDASetErrHandlerFn(memory, Silent, nullptr);
    int r = IDAInit(memory, residual, t0, yy, yp);
    if (r == IDA_SUCCESS)
        r = IDASetUserData(memory, userData);
    if (r == IDA_SUCCESS)
        r = IDASetMaxNumSteps(memory, s.maxSteps);
    if (r == IDA_SUCCESS)
        r = atol ? IDASVtolerances(memory, s.rtol, atol)
                 : IDASStolerances(memory, s.rtol, s.atol);
    if (r == IDA_SUCCESS)
        r = IDASetLinearSolver(memory, solver, matrix);
    if (r == IDA_SUCCESS)
        r = IDASetJacFn(memory, jac);
    if (r == IDA_SUCCESS)
        r = IDASetId(memory, id);
    if (r != IDA_SUCCESS)
        Free();
    return r;
}

int DaeIntegrator::ReInit(double t0, const double* yy0, const double* yp0)
{
    if (!memory)
        return IDA_MEM_NULL;
    std::memcpy(N_VGetArrayPointer(yy), yy0, sizeof(double) * size);
    std::memcpy(N_VGetArrayPointer(yp), yp0, sizeof(double) * size);
    return IDAReInit(memory, t0, yy, yp);
}

int DaeIntegrator::CalcIC(double t1)
{
    return IDACalcIC(memory, IDA_YA_YDP_INIT, t1);
}

template <class SetTolerance>
int DaeIntegrator::SearchConsistentStart(double t0, const double* yy0, const double* yp0,
                                         double t1, bool retryConvFail, double lastFactor,
                                         SetTolerance setTolerance)
{
    // The tolerances first: a level that changes none of them costs no call
    // to IDA. (IDAReInit keeps the tolerances it finds.)
    auto attempt = [&](double factor) {
        int r = setTolerance(factor);
        if (r == IDA_SUCCESS)
            r = ReInit(t0, yy0, yp0);
        if (r == IDA_SUCCESS)
            r = CalcIC(t1);
        return r;
    };
    int r = attempt(1.0);
    if (r != IDA_FIRST_RES_FAIL && r != IDA_LINESEARCH_FAIL && r != IDA_NO_RECOVERY &&
        !(retryConvFail && r == IDA_CONV_FAIL))
        return r;
    // Gaps between the tolerances are passed over: the component whose
    // start needs loosening may lie decades above one that has reached its
    // ceiling.
    for (double factor = IcRetryFirstFactor; r != IDA_SUCCESS && factor <= lastFactor;
         factor *= 10.0) {
        const int next = attempt(factor);
        if (next == NothingCanRise)
            break;
        if (next != NothingLooser)
            r = next;
    }
    return r;
}

int DaeIntegrator::ConsistentStart(double t0, const double* yy0, const double* yp0,
                                   double absTol, double t1)
{
    return SearchConsistentStart(t0, yy0, yp0, t1, false, IcRetryLastFactor, [&](double factor) {
        scalarAtol = absTol * factor;
        return IDASStolerances(memory, rtol, scalarAtol);
    });
}

int DaeIntegrator::ConsistentStart(double t0, const double* yy0, const double* yp0,
                                   const double* absTol, const double* ceiling, double t1)
{
    if (!atol)
        return IDA_ILL_INPUT;
    double smallest = HUGE_VAL, largest = 0;
    for (int u = 0; u < size; ++u) {
        smallest = std::min(smallest, absTol[u]);
        largest = std::max(largest, absTol[u]);
    }
    if (!(smallest > 0) || !std::isfinite(largest))
        return IDA_ILL_INPUT;
    double* tol = N_VGetArrayPointer(atol);
    const double lastFactor = IcRetryLastFactor * (largest / smallest);
    return SearchConsistentStart(t0, yy0, yp0, t1, true, lastFactor, [&](double factor) {
        const double level = smallest * factor;
        bool changed = factor == 1.0, canRise = !ceiling;
        for (int u = 0; u < size; ++u) {
            double v = std::max(absTol[u], level);
            if (ceiling) {
                v = std::min(v, ceiling[u]);
                canRise = canRise || v < ceiling[u];
            }
            changed = changed || v != tol[u];
            tol[u] = v;
        }
        if (!changed)
            return canRise ? NothingLooser : NothingCanRise;
        // IDA copies the values into a vector of its own, made by the first
        // call (at Init): nothing is allocated here.
        return IDASVtolerances(memory, rtol, atol);
    });
}

int DaeIntegrator::SetStartIterations(int n)
{
    // IDA's own default, which IDASetMaxNumItersIC takes only as a number.
    const int IdaDefaultIterations = 10;
    return IDASetMaxNumItersIC(memory, n > 0 ? n : IdaDefaultIterations);
}

int DaeIntegrator::FetchConsistentIC()
{
    return IDAGetConsistentIC(memory, yy, nullptr);
}

bool DaeIntegrator::AlgebraicBelowZero() const
{
    if (!memory)
        return false;
    const double* y = N_VGetArrayPointer(yy);
    const double* kind = N_VGetArrayPointer(id);
    for (int u = 0; u < size; ++u)
        if (kind[u] == 0.0 && y[u] < 0)
            return true;
    return false;
}

int DaeIntegrator::Advance(double tout, double* reached)
{
    return IDASolve(memory, tout, reached, yy, yp, IDA_NORMAL);
}

IntegratorStats DaeIntegrator::Stats() const
{
    IntegratorStats st;
    if (memory) {
        IDAGetNumSteps(memory, &st.steps);
        IDAGetNumResEvals(memory, &st.rhsEvals);
        IDAGetNumJacEvals(memory, &st.jacEvals);
        IDAGetNumLinSolvSetups(memory, &st.setups);
    }
    return st;
}

void DaeIntegrator::Free()
{
    if (memory)
        IDAFree(&memory);
    memory = nullptr;
    yy = yp = id = atol = nullptr;
    size = 0;
    rtol = scalarAtol = 0;
    Release();
}
