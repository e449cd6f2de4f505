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
// What a tightening level setter returns once the levels reach the
// loosened tolerance.
const int LevelsExhausted = 3;

// Tolerances closer than this factor are one level: a product of powers of
// ten carries rounding.
const double SameLevel = 1.5;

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

int DaeIntegrator::Init(IDAResFn residualFn, IDALsJacFn jacobianFn, void* user, int n, double t0,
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
        scratchY = AddVector(n, nullptr);
        scratchR = AddVector(n, nullptr);
        memory = IDACreate(context);
    }
    if (!yy || !yp || !id || (s.atolVector && !atol) || !scratchY || !scratchR || !memory) {
        Free();
        return IDA_MEM_FAIL;
    }
    size = n;
    rtol = s.rtol;
    scalarAtol = s.atol;
    this->residual = residualFn;
    this->jacobian = jacobianFn;
    this->userData = user;
    algebraic.clear();
    for (int u = 0; u < n; ++u)
        if (idValues[u] == 0.0)
            algebraic.push_back(u);
    rootsFound.assign(algebraic.size(), 0);
    watched.assign(algebraic.size(), 0);
    IDASetErrHandlerFn(memory, Silent, nullptr);
    int r = IDAInit(memory, Residual, t0, yy, yp);
    if (r == IDA_SUCCESS)
        r = IDASetUserData(memory, this);
    if (r == IDA_SUCCESS)
        r = IDASetMaxNumSteps(memory, s.maxSteps);
    if (r == IDA_SUCCESS)
        r = atol ? IDASVtolerances(memory, s.rtol, atol)
                 : IDASStolerances(memory, s.rtol, s.atol);
    if (r == IDA_SUCCESS)
        r = IDASetLinearSolver(memory, solver, matrix);
    if (r == IDA_SUCCESS)
        r = IDASetJacFn(memory, Jacobian);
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
    branchReturns = 0;
    watching = false;
    // A root function left from the last run must not see the old watch.
    std::fill(watched.begin(), watched.end(), 0);
    earlier = IntegratorStats();
    return IDAReInit(memory, t0, yy, yp);
}

int DaeIntegrator::CalcIC(double t1)
{
    return IDACalcIC(memory, IDA_YA_YDP_INIT, t1);
}

template <class SetTolerance>
int DaeIntegrator::SearchConsistentStart(double t0, const double* yy0, const double* yp0,
                                         double t1, bool retryConvFail, double lastFactor,
                                         SetTolerance setTolerance, double* found)
{
    if (found)
        *found = 1.0;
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
        if (next != NothingLooser) {
            r = next;
            if (found)
                *found = factor;
        }
    }
    return r;
}

template <class SetLevel, class Restore>
int DaeIntegrator::TightenStart(double t0, const double* yy0, const double* yp0, double t1,
                                SetLevel setLevel, Restore restore)
{
    // A tolerance loosened for the search would stay in force for the run
    // and leave every species below it unresolved, of either sign: a
    // radical typed far from its consistent value would be lost. From the
    // values found, Newton has little left to do at the tighter tolerance.
    if (IDAGetConsistentIC(memory, scratchY, scratchR) != IDA_SUCCESS)
        return IDA_SUCCESS;
    // A start below zero beyond the loosened tolerance is refused by the
    // caller however tightly it is searched again.
    if (IDAGetConsistentIC(memory, yy, nullptr) == IDA_SUCCESS && AlgebraicBelowFloor())
        return IDA_SUCCESS;
    const double* foundY = N_VGetArrayPointer(scratchY);
    const double* foundP = N_VGetArrayPointer(scratchR);
    auto searchFrom = [&](const double* y, const double* p) {
        int r = ReInit(t0, y, p);
        if (r == IDA_SUCCESS)
            r = CalcIC(t1);
        return r;
    };
    for (double factor = 1.0;; factor *= 10.0) {
        int r = setLevel(factor);
        if (r == LevelsExhausted)
            break;
        if (r == NothingLooser)
            continue;
        if (r == IDA_SUCCESS)
            r = searchFrom(foundY, foundP);
        if (r == IDA_SUCCESS)
            r = IDAGetConsistentIC(memory, yy, nullptr);
        if (r == IDA_SUCCESS && !AlgebraicBelowFloor())
            return IDA_SUCCESS;
    }
    int r = restore();
    if (r == NothingLooser || r == NothingCanRise)
        r = IDA_SUCCESS;
    if (r != IDA_SUCCESS)
        return r;
    // The found values are consistent to the loosened tolerance; should
    // the search from them fail there, the first search is made again.
    r = searchFrom(foundY, foundP);
    return r == IDA_SUCCESS ? r : searchFrom(yy0, yp0);
}

int DaeIntegrator::ConsistentStart(double t0, const double* yy0, const double* yp0,
                                   double absTol, double t1, double runTol)
{
    if (!(runTol > 0))
        runTol = absTol;
    const int r = SearchConsistentStart(
        t0, yy0, yp0, t1, false, IcRetryLastFactor,
        [&](double f) {
            scalarAtol = absTol * f;
            return IDASStolerances(memory, rtol, scalarAtol);
        },
        nullptr);
    // The level the search succeeded at is the tolerance it left in force.
    const double loosened = scalarAtol;
    if (r != IDA_SUCCESS || !(loosened > runTol * SameLevel))
        return r;
    return TightenStart(
        t0, yy0, yp0, t1,
        [&](double f) {
            if (!(runTol * f * SameLevel < loosened))
                return LevelsExhausted;
            scalarAtol = runTol * f;
            return IDASStolerances(memory, rtol, scalarAtol);
        },
        [&] {
            scalarAtol = loosened;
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
    auto setLevel = [&](double factor) {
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
    };
    double found = 1.0;
    const int r = SearchConsistentStart(t0, yy0, yp0, t1, true, lastFactor, setLevel, &found);
    if (r != IDA_SUCCESS || found == 1.0)
        return r;
    return TightenStart(
        t0, yy0, yp0, t1,
        [&](double factor) { return factor < found ? setLevel(factor) : LevelsExhausted; },
        [&] { return setLevel(found); });
}

int DaeIntegrator::SetStartIterations(int n)
{
    // IDA's own default, which IDASetMaxNumItersIC takes only as a number.
    const int IdaDefaultIterations = 10;
    return IDASetMaxNumItersIC(memory, n > 0 ? n : IdaDefaultIterations);
}

int DaeIntegrator::FetchConsistentIC()
{
    return IDAGetConsistentIC(memory, yy, yp);
}

bool DaeIntegrator::AlgebraicBelowFloor() const
{
    if (!memory)
        return false;
    const double* y = N_VGetArrayPointer(yy);
    const double* tol = atol ? N_VGetArrayPointer(atol) : nullptr;
    for (int u : algebraic)
        if (y[u] < -(tol ? tol[u] : scalarAtol))
            return true;
    return false;
}

bool DaeIntegrator::AlgebraicBelowZero() const
{
    if (!memory)
        return false;
    const double* y = N_VGetArrayPointer(yy);
    for (int u : algebraic)
        if (y[u] < 0)
            return true;
    return false;
}

int DaeIntegrator::MirrorAlgebraicRoundings(double t0)
{
    if (!memory)
        return IDA_MEM_NULL;
    double* y = N_VGetArrayPointer(yy);
    for (int u : algebraic)
        y[u] = std::fabs(y[u]);
    // Mirrored within the tolerance, the start stays consistent to it.
    return IDAReInit(memory, t0, yy, yp);
}

int DaeIntegrator::Residual(double t, N_Vector yy, N_Vector yp, N_Vector rr, void* self)
{
    const DaeIntegrator* d = static_cast<const DaeIntegrator*>(self);
    return d->residual(t, yy, yp, rr, d->userData);
}

int DaeIntegrator::Jacobian(double t, double cj, N_Vector yy, N_Vector yp, N_Vector rr,
                            SUNMatrix J, void* self, N_Vector tmp1, N_Vector tmp2, N_Vector tmp3)
{
    const DaeIntegrator* d = static_cast<const DaeIntegrator*>(self);
    return d->jacobian(t, cj, yy, yp, rr, J, d->userData, tmp1, tmp2, tmp3);
}

int DaeIntegrator::BelowTolerance(double, N_Vector yy, N_Vector, double* g, void* self)
{
    const DaeIntegrator* d = static_cast<const DaeIntegrator*>(self);
    const double* y = N_VGetArrayPointer(yy);
    const double* tol = d->atol ? N_VGetArrayPointer(d->atol) : nullptr;
    const size_t count = d->algebraic.size();
    for (size_t j = 0; j < count; ++j) {
        const int u = d->algebraic[j];
        g[j] = d->watched[j] ? y[u] + (tol ? tol[u] : d->scalarAtol) : 1.0;
    }
    return 0;
}

int DaeIntegrator::WatchBranches()
{
    if (!memory)
        return IDA_MEM_NULL;
    const double* y = N_VGetArrayPointer(yy);
    const double* tol = atol ? N_VGetArrayPointer(atol) : nullptr;
    bool any = false;
    for (size_t j = 0; j < algebraic.size(); ++j) {
        const int u = algebraic[j];
        watched[j] = std::fabs(y[u]) <= (tol ? tol[u] : scalarAtol);
        any = any || watched[j];
    }
    branchReturns = 0;
    watching = any;
    if (any == rootsActive)
        return IDA_SUCCESS;
    // Switched only when needed: IDA allocates its root arrays anew each time.
    int r = IDARootInit(memory, any ? int(algebraic.size()) : 0, any ? BelowTolerance : nullptr);
    if (r == IDA_SUCCESS && any) {
        // Every root is a fall below the floor: rising through it is no event.
        std::fill(rootsFound.begin(), rootsFound.end(), -1);
        r = IDASetRootDirection(memory, rootsFound.data());
    }
    rootsActive = any && r == IDA_SUCCESS;
    watching = rootsActive;
    return r;
}

int DaeIntegrator::ReturnToNonNegativeBranch(double t, double tout)
{
    if (!watching || IDAGetRootInfo(memory, rootsFound.data()) != IDA_SUCCESS)
        return IDA_SUCCESS;
    double* y = N_VGetArrayPointer(yy);
    double* dy = N_VGetArrayPointer(yp);
    double* probe = N_VGetArrayPointer(scratchY);
    double* atZero = N_VGetArrayPointer(scratchR);
    // The net production of each fallen component at zero, the others as
    // they are: positive where a non-negative root exists.
    std::memcpy(probe, y, sizeof(double) * size);
    bool fallen = false;
    for (size_t j = 0; j < algebraic.size(); ++j)
        if (rootsFound[j] != 0) {
            probe[algebraic[j]] = 0;
            fallen = true;
        }
    if (!fallen || residual(t, scratchY, yp, scratchR, userData) != 0)
        return IDA_SUCCESS;
    bool mirrored = false;
    for (size_t j = 0; j < algebraic.size(); ++j) {
        const int u = algebraic[j];
        if (rootsFound[j] != 0 && !(atZero[u] > 0 && y[u] < 0))
            rootsFound[j] = 0;
        mirrored = mirrored || rootsFound[j] != 0;
    }
    if (!mirrored)
        return IDA_SUCCESS;
    if (branchReturns == MaxBranchReturns) {
        watching = false;
        return IDA_SUCCESS;
    }
    ++branchReturns;
    const IntegratorStats before = Counts();
    // The root lies on the floor, -atol, however far below it the branch
    // has gone by the end of the step: a component that leaves a resolved
    // positive branch in one step would be mirrored from the floor far
    // below its root, where the search may fail. From the size it had at
    // the end of the step, when larger, Newton comes down to the root.
    double stepEnd = t;
    IDAGetCurrentTime(memory, &stepEnd);
    if (IDAGetDky(memory, stepEnd, 0, scratchR) != IDA_SUCCESS)
        N_VConst(0.0, scratchR);
    const double* atStepEnd = atZero;
    for (size_t j = 0; j < algebraic.size(); ++j)
        if (rootsFound[j] != 0) {
            const int u = algebraic[j];
            y[u] = std::max(-y[u], std::fabs(atStepEnd[u]));
            dy[u] = 0;
        }
    // IDACalcIC aims at a later time; a root on the output time itself
    // aims a little past it.
    const double aim = tout > t ? tout : t + 1e-6 * std::max(1.0, std::fabs(t));
    int r = IDAReInit(memory, t, yy, yp);
    if (r == IDA_SUCCESS)
        r = IDACalcIC(memory, IDA_YA_YDP_INIT, aim);
    if (r == IDA_SUCCESS)
        r = IDAGetConsistentIC(memory, yy, yp);
    // Only the returned components must have come back; another steady
    // species may sit a rounding error below zero.
    for (size_t j = 0; j < algebraic.size() && r == IDA_SUCCESS; ++j)
        if (rootsFound[j] != 0 && y[algebraic[j]] < 0)
            r = IDA_CONSTR_FAIL;
    earlier.steps += before.steps;
    earlier.rhsEvals += before.rhsEvals;
    earlier.jacEvals += before.jacEvals;
    earlier.setups += before.setups;
    // A return that fails ends the run: what IDA had is gone with the
    // restart, and going on from the root's state would go on from values
    // that are not consistent.
    return r;
}

int DaeIntegrator::Advance(double tout, double* reached)
{
    for (;;) {
        int r = IDASolve(memory, tout, reached, yy, yp, IDA_NORMAL);
        if (r != IDA_ROOT_RETURN)
            return r;
        r = ReturnToNonNegativeBranch(*reached, tout);
        if (r != IDA_SUCCESS || *reached == tout)
            return r;
    }
}

IntegratorStats DaeIntegrator::Counts() const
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

IntegratorStats DaeIntegrator::Stats() const
{
    IntegratorStats st = Counts();
    st.steps += earlier.steps;
    st.rhsEvals += earlier.rhsEvals;
    st.jacEvals += earlier.jacEvals;
    st.setups += earlier.setups;
    return st;
}

void DaeIntegrator::Free()
{
    if (memory)
        IDAFree(&memory);
    memory = nullptr;
    yy = yp = id = atol = scratchY = scratchR = nullptr;
    size = 0;
    rtol = scalarAtol = 0;
    residual = nullptr;
    jacobian = nullptr;
    userData = nullptr;
    algebraic.clear();
    rootsFound.clear();
    watched.clear();
    branchReturns = 0;
    watching = false;
    rootsActive = false;
    earlier = IntegratorStats();
    Release();
}
