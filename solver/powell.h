// Minimisation without derivatives: Powell's method of conjugate directions
// with a line search that brackets a minimum and refines it by parabolic
// interpolation. Knows nothing of the model; works on n doubles and an
// objective. The work arrays are static: one minimisation at a time, on one
// thread, and nothing is allocated.
#pragma once

// The objective maps n doubles to a value. A value that is not finite (a
// failed evaluation) counts as +infinity: it is never taken as an improvement.
typedef double (*PowellObjective)(const double* x);

enum
{
    PowellMaxParameters = 30,
    // Objective evaluations one minimisation may spend per parameter before
    // it gives up as not converged.
    PowellEvaluationsPerParameter = 500
};

// Results of PowellMinimize other than 0 (converged) and j + 1 (the
// objective does not depend on parameter j).
enum
{
    PowellNotConverged = -1,       // the evaluation limit was reached
    PowellStartFailed = -2,        // the objective is not finite at the start
    PowellTooManyParameters = -3   // n outside 1 .. PowellMaxParameters
};

// Minimises the objective from x. On return x is the best point found and
// f its value. Returns 0 when converged, j + 1 when in the first sweep the
// line search along parameter j found no change, or one of the codes above.
int PowellMinimize(int n, double* x, double& f, PowellObjective objective);

// True when f and every x_i changed by at most eps, relative to the old
// value when its magnitude exceeds eps, else absolutely.
bool PowellConverged(int n, double fOld, double fNew, const double* xOld, const double* xNew,
                     double eps);

// Searches along x + alpha * s for a lower value than f (the objective at x)
// and moves x and f there. 1, or 0 when no change of the objective was found.
// On its own it may spend the evaluations of one parameter.
int LineSearch(int n, double* x, const double* s, double& f, PowellObjective objective);

// Objective evaluations of the last PowellMinimize or LineSearch.
long PowellEvaluations();

// Tests: the evaluations allowed per parameter from now on; 0 restores
// PowellEvaluationsPerParameter.
void PowellLimitEvaluations(long perParameter);
