// The one place that talks to SUNDIALS: a CVODE run (BDF, Newton) and an
// IDA run, each with a dense direct linear solver and the caller's analytic
// Jacobian. Each object owns its context, integrator memory, vectors, matrix
// and linear solver and frees all of them in Free or its destructor, however
// far the set-up got. SUNDIALS' own error printing is switched off: callers
// report the return codes themselves.
#pragma once

#include <cvode/cvode.h>
#include <cvode/cvode_ls.h>
#include <ida/ida.h>
#include <ida/ida_ls.h>
#include <sundials/sundials_context.h>
#include <sundials/sundials_linearsolver.h>
#include <sundials/sundials_matrix.h>
#include <sundials/sundials_nvector.h>
#include <nvector/nvector_serial.h>

#include <vector>

struct IntegratorSettings
{
    double rtol = 1e-9;
    double atol = 1.66e-22;            // scalar absolute tolerance ...
    const double* atolVector = nullptr; // ... unless per component values are given
    long maxSteps = 100000;             // internal steps per output interval
};

// An absolute tolerance on the scale of the task's concentrations, 1e-14
// times the largest of them (1 when that is 0, not finite or so small that
// the product underflows): far below any concentration the task can
// resolve, far above the rounding of a Newton correction. A component that
// starts at zero or passes near it (a product, a steady intermediate) needs
// one that follows the units of concentration.
double ConcentrationAbsTolerance(double largest);

struct IntegratorStats
{
    long steps = 0;
    long rhsEvals = 0; // right-hand side (CVODE) or residual (IDA) evaluations
    long jacEvals = 0;
    long setups = 0;   // factorisations of the Newton matrix
};

// What every run owns besides the integrator memory: the context, the
// vectors, the dense matrix and its linear solver.
class IntegratorObjects
{
public:
    IntegratorObjects() = default;
    IntegratorObjects(const IntegratorObjects&) = delete;
    IntegratorObjects& operator=(const IntegratorObjects&) = delete;

protected:
    ~IntegratorObjects() { Release(); }
    // The context, the n x n matrix and a dense solver for it; false when
    // one cannot be made.
    bool Create(int n);
    // A new vector of n values (copied when given); null on failure.
    N_Vector AddVector(int n, const double* values);
    // Everything made by Create and AddVector.
    void Release();

    SUNContext context = nullptr;
    SUNMatrix matrix = nullptr;
    SUNLinearSolver solver = nullptr;

private:
    enum { MaxVectors = 8 };
    N_Vector vectors[MaxVectors] = {};
    int vectorCount = 0;
};

class OdeIntegrator : private IntegratorObjects
{
public:
    ~OdeIntegrator() { Free(); }

    // Sets up CVODE on n components from (t0, y0). 0 on success; otherwise a
    // CVODE code (CV_MEM_FAIL when an object cannot be allocated) and nothing
    // stays allocated.
    int Init(CVRhsFn rhs, CVLsJacFn jac, void* userData, int n, double t0, const double* y0,
             const IntegratorSettings& settings);
    // Starts again from (t0, y0) with the memory, tolerances and linear
    // solver of Init: nothing is allocated. The counts restart from 0.
    int ReInit(double t0, const double* y0);
    // CVode in normal mode to tout; the time reached goes to *reached.
    int Advance(double tout, double* reached);
    const double* State() const { return N_VGetArrayPointer(y); }
    IntegratorStats Stats() const;
    void Free();

private:
    void* memory = nullptr;
    int size = 0;
    N_Vector y = nullptr;
};

class DaeIntegrator : private IntegratorObjects
{
public:
    ~DaeIntegrator() { Free(); }

    // Sets up IDA on n components from (t0, yy0, yp0); id marks differential
    // components 1.0 and algebraic ones 0.0. Results as OdeIntegrator::Init.
    int Init(IDAResFn residualFn, IDALsJacFn jacobianFn, void* user, int n, double t0,
             const double* yy0, const double* yp0, const double* id,
             const IntegratorSettings& settings);
    // Starts again from (t0, yy0, yp0) with the memory, tolerances and
    // linear solver of Init: nothing is allocated. The counts restart from 0.
    int ReInit(double t0, const double* yy0, const double* yp0);
    // Consistent algebraic components and derivatives (IDA_YA_YDP_INIT),
    // aiming at the first output time t1.
    int CalcIC(double t1);
    // Restarts from (t0, yy0, yp0) with the scalar absolute tolerance atol
    // and searches for consistent values towards t1. A tight tolerance on
    // values near zero can defeat the search: when it fails so (a failed
    // line search, a first residual or a recovery that fails), it is tried
    // again from the same start with atol times 10, 100, ... 1e7. A Newton
    // iteration that does not converge is left to the caller. A looser
    // tolerance serves the search, not the run: values found at a tolerance
    // above runTol (atol when 0) are searched once more at runTol, 10
    // runTol, ... (see TightenStart), and the tightest that succeeds stays
    // in force.
    int ConsistentStart(double t0, const double* yy0, const double* yp0, double atol, double t1,
                        double runTol = 0);
    // The same with per component tolerances, for an integrator set up with
    // them; a Newton iteration that does not converge is retried too. A
    // retry raises every tolerance below a level to that level, but no
    // component beyond its ceiling (none when ceiling is null): the level
    // starts at 10 times the smallest tolerance and rises tenfold until the
    // search succeeds, no tolerance can rise any further, or the level is
    // 1e7 times the largest tolerance; a level that raises no tolerance
    // (all those below it are at their ceilings) is passed over without a
    // search. A component whose value the start puts far below its
    // consistent one thus loosens first, the others only as far as the
    // level passes them. Values found at a raised level are searched once
    // more from the levels below it, the given tolerances first (see
    // TightenStart), and the tightest vector that succeeds stays in force.
    // The vector is set in place: no allocation of its own.
    int ConsistentStart(double t0, const double* yy0, const double* yp0, const double* atol,
                        const double* ceiling, double t1);
    // The per component absolute tolerances last set (by Init or the vector
    // ConsistentStart), or null when Init was given a scalar.
    const double* AbsTolerances() const { return atol ? N_VGetArrayPointer(atol) : nullptr; }
    // Newton iterations per Jacobian that the consistent-value search may
    // spend, until the next call; 0 restores IDA's default.
    int SetStartIterations(int n);
    // The corrected initial values and derivatives into State().
    int FetchConsistentIC();
    // Whether some algebraic component of State() lies below zero, however
    // little: a consistent start that no concentration can have. A
    // radical born at t0 and lost by recombination has two branches, of
    // either sign, that meet at zero; a start a hair below zero, inside any
    // tolerance, puts the run on the negative one.
    bool AlgebraicBelowZero() const;
    // Whether one lies below minus its absolute tolerance: a root no
    // concentration can have, as against a zero found within the tolerance.
    bool AlgebraicBelowFloor() const;
    // The consistent start at t0 in State() again, with the algebraic
    // components within their tolerance below zero at their mirror images:
    // zero within the tolerance, on the non-negative side, where
    // WatchBranches keeps them. IDA_SUCCESS or IDAReInit's code.
    int MirrorAlgebraicRoundings(double t0);
    // Watches, from the consistent start in State() until the next ReInit,
    // the algebraic components that start within their absolute tolerance
    // of zero: a radical born at t0 and lost by recombination sits below
    // any tolerance at first, where nothing holds its sign, and grows into
    // its negative root as readily as into its positive one. Components
    // that start above their tolerance are held on their branch by the
    // error test, and a run with none to watch has no root function.
    int WatchBranches();
    // IDASolve in normal mode to tout. A watched component that falls below
    // minus its absolute tolerance while it is net produced at zero has
    // left for a negative branch: the run starts again at that time from
    // the component's mirror image (its size at the end of the step when
    // that is larger), which puts it back on its non-negative root. A root
    // that stays below the tolerance for a while is pushed over the floor by
    // rounding again and again, and must come back each time or grow on the
    // wrong branch once it rises above the tolerance: MaxBranchReturns
    // between two ReInits only stops a run that would spend itself on
    // returns. A return that finds no new start ends the run with IDA's
    // code. A component made negative by what it is made from (a precursor
    // that overshoots zero) is left alone.
    int Advance(double tout, double* reached);
    enum { MaxBranchReturns = 1000 };
    // Returns to the non-negative branch since the watch was set.
    int BranchReturns() const { return branchReturns; }
    const double* State() const { return N_VGetArrayPointer(yy); }
    // Counts since the last Init or ReInit, the returns' restarts included.
    IntegratorStats Stats() const;
    void Free();

private:
    // IDA sees this object as its user data and reaches the caller's
    // residual and Jacobian through these, so that the root function can
    // read the tolerances in force.
    static int Residual(double t, N_Vector yy, N_Vector yp, N_Vector rr, void* self);
    static int Jacobian(double t, double cj, N_Vector yy, N_Vector yp, N_Vector rr, SUNMatrix J,
                        void* self, N_Vector tmp1, N_Vector tmp2, N_Vector tmp3);
    // g_j = y_u + atol_u for the j-th algebraic component u.
    static int BelowTolerance(double t, N_Vector yy, N_Vector yp, double* g, void* self);
    // After a root at t: the start again from the mirror image of the
    // components that have left their non-negative branch. IDA_SUCCESS when
    // there were none or the new start was found; otherwise an IDA code.
    int ReturnToNonNegativeBranch(double t, double tout);
    // IDA's own counts, since its last IDAReInit.
    IntegratorStats Counts() const;

    // ReInit, setTolerance(1) and the search; when the search fails in a
    // way that a looser tolerance may cure (IDA_CONV_FAIL only when
    // retryConvFail), the same with setTolerance(10), (100), ... up to
    // lastFactor, until it succeeds or setTolerance has nothing looser to
    // set.
    // The factor that succeeded goes to *found, unless found is null.
    template <class SetTolerance>
    int SearchConsistentStart(double t0, const double* yy0, const double* yp0, double t1,
                              bool retryConvFail, double lastFactor, SetTolerance setTolerance,
                              double* found);
    // After a search from (yy0, yp0) that succeeded only at a loosened
    // tolerance: the search again from the values it found, which are
    // consistent to that tolerance, at setLevel(1), (10), ... until one
    // succeeds with no algebraic component below minus its tolerance, or
    // setLevel returns LevelsExhausted. With none, restore() sets the
    // loosened tolerance again and the start found there is made again. A
    // start below minus the loosened tolerance is left as it is, for the
    // caller to refuse.
    // setLevel may return NothingLooser for a level that changes nothing.
    template <class SetLevel, class Restore>
    int TightenStart(double t0, const double* yy0, const double* yp0, double t1,
                     SetLevel setLevel, Restore restore);

    void* memory = nullptr;
    int size = 0;
    double rtol = 0;
    N_Vector yy = nullptr;
    N_Vector yp = nullptr;
    N_Vector id = nullptr;
    N_Vector atol = nullptr; // per component tolerances, when Init had them
    double scalarAtol = 0;   // the scalar tolerance in force, when Init had one

    IDAResFn residual = nullptr;
    IDALsJacFn jacobian = nullptr;
    void* userData = nullptr;
    std::vector<int> algebraic;  // the algebraic components
    std::vector<int> rootsFound; // one for each of them
    std::vector<char> watched;   // one for each of them
    // The state probed for production at zero, or the consistent values a
    // loosened search found.
    N_Vector scratchY = nullptr;
    // The probe's residual, then the state at the step's end; or the
    // derivatives a loosened search found.
    N_Vector scratchR = nullptr;
    int branchReturns = 0;
    bool watching = false;       // root returns lead to ReturnToNonNegativeBranch
    bool rootsActive = false;    // IDA has the root function
    IntegratorStats earlier;     // counts before the returns' restarts
};
