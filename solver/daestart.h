// The start of an IDA run on a model with steady species: the first guess
// of the derivatives, and a search for consistent values that accepts no
// negative concentration. Shared by the direct task and the fitting solves.
#pragma once

#include "solver/integrator.h"

struct SolverModel;

// yp0 for the state yy0 at t0: the right-hand side for differential
// components, zero for steady ones.
void DaeStartDerivatives(SolverModel* m, double t0, const double* yy0, double* yp0);

// Where the steady species start again when the search from the given
// values fails or ends below zero: these multiples of the largest initial
// concentration of the other integrated species (of 1 when they are all
// zero), smallest first.
enum { SteadyRetryCount = 3 };
extern const double SteadyRetryStarts[SteadyRetryCount];

// Sets every steady component of yy0 to SteadyRetryStarts[retry] times
// `scale` and yp0 to match.
void SetSteadyRetryStart(SolverModel* m, double t0, int retry, double scale, double* yy0,
                         double* yp0);

// The scale of the retry starts: the largest finite initial magnitude of a
// differential component of yy0, 1 when there is none.
double SteadyRetryScale(const SolverModel* m, const double* yy0);

// Newton iterations per Jacobian of a search from a retry start (IDA's
// default is 10): equal starts for steady species of quite different sizes
// (two radicals that end each other) converge slowly at first.
const int SteadyRetryIterations = 20;

// Consistent initial values into ida.State(). search(yy0, yp0, retry) is
// the caller's search; it returns an IDA code. A search that fails, or
// succeeds with a steady species below zero (radicals that recombine have a
// negative root, and from zero Newton's matrix may be singular), is made
// again from the retry starts, yy0 and yp0 rewritten in place, with `retry`
// true and SteadyRetryIterations. Returns IDA_SUCCESS, with the steady
// species that start at zero watched (DaeIntegrator::WatchBranches), or
// else the code of the first search that failed (IDA_CONSTR_FAIL when every
// search succeeded below zero).
//
// A steady species whose consistent value at t0 is zero, and whose loss is
// not singular there, may end every search a rounding error below zero:
// when none ends at zero or above, a search that ended within the
// tolerances below zero has found zero, and the run starts from its mirror
// image (DaeIntegrator::MirrorAlgebraicRoundings). Only then: where a
// retry finds a start on the non-negative side, that start is the one the
// run is known to go on from.
template <class Search>
int SteadyConsistentStart(DaeIntegrator& ida, SolverModel* m, double t0, double* yy0,
                          double* yp0, Search search)
{
    double scale = 0;
    int first = IDA_CONSTR_FAIL;
    int rounded = -2;         // the last retry that ended within the tolerances below zero
    bool lastRounded = false; // the last search did, and its start is in State()
    // A search that succeeded with a steady species below zero: refused,
    // noted when it lies within the tolerances.
    auto accepted = [&](int r, int retry) {
        lastRounded = false;
        if (r != IDA_SUCCESS || !ida.AlgebraicBelowZero())
            return r;
        if (!ida.AlgebraicBelowFloor()) {
            rounded = retry;
            lastRounded = true;
        }
        return int(IDA_CONSTR_FAIL);
    };
    for (int retry = -1; retry < SteadyRetryCount; ++retry) {
        if (retry == 0) {
            scale = SteadyRetryScale(m, yy0);
            ida.SetStartIterations(SteadyRetryIterations);
        }
        if (retry >= 0)
            SetSteadyRetryStart(m, t0, retry, scale, yy0, yp0);
        int r = search(static_cast<const double*>(yy0), static_cast<const double*>(yp0),
                       retry >= 0);
        if (r == IDA_SUCCESS)
            r = ida.FetchConsistentIC();
        r = accepted(r, retry);
        if (retry >= 0 && (r == IDA_SUCCESS || retry == SteadyRetryCount - 1))
            ida.SetStartIterations(0);
        if (r == IDA_SUCCESS)
            return ida.WatchBranches();
        if (first == IDA_CONSTR_FAIL)
            first = r;
    }
    // The typed start cannot be searched again: yy0 holds the retry starts.
    if (!lastRounded && rounded >= 0) {
        ida.SetStartIterations(SteadyRetryIterations);
        SetSteadyRetryStart(m, t0, rounded, scale, yy0, yp0);
        int r = search(static_cast<const double*>(yy0), static_cast<const double*>(yp0), true);
        if (r == IDA_SUCCESS)
            r = ida.FetchConsistentIC();
        accepted(r, rounded);
        ida.SetStartIterations(0);
    }
    if (lastRounded && ida.MirrorAlgebraicRoundings(t0) == IDA_SUCCESS)
        return ida.WatchBranches();
    return first;
}
