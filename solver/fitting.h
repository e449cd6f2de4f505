// The objective side of the inverse task: set the varied rate parameters,
// integrate the model to the experimental times and sum the weighted squared
// deviations; on request write the constants and the comparison with the
// experiment into the report. The context is module-level, one fit at a time.
// The integrator is made once by FitContext::Init and restarted for every
// evaluation: an evaluation allocates nothing.
#pragma once

#include <cstdio>

struct FitData;
struct SolverModel;
struct VariedConst;
struct VariedList;

enum
{
    FitMaxSteps = 10000   // internal integrator steps per experimental interval
};

// What the running fit has spent, for the benchmark and the tests.
struct FitStats
{
    long evaluations = 0;  // objective evaluations
    long failures = 0;     // of them, integrations that failed
    long steps = 0;        // integrator steps over all evaluations
};

class FitContext
{
public:
    // Keeps the run's objects (not owned), saves the record's time and
    // species values as the initial state, makes the value buffer and the
    // integrator (IDA when useIDA is nonzero) and makes the next evaluation
    // verbose. The data's points must be in increasing time, none before
    // the record's time (SortFitPoints, FitPointsBeforeStart). False when
    // memory or the integrator cannot be had, or a varied constant names no
    // rate of the record; nothing stays allocated then.
    static bool Init(int useIDA, SolverModel* record, const FitData* data,
                     const VariedList* varied, FILE* report);
    // Frees the buffer and the integrator. The verbose flag stays.
    static void Reset();
    // The next evaluation writes its constants and comparison.
    static void SetVerbose();
    // Counts of the last run (kept after Reset until the next Init).
    static const FitStats& Stats();
    // Tests: every evaluation past the first `count` of a run fails as a
    // failed integration would (-1 turns it off).
    static void FailSolvesAfter(long count);
};

// The weighted sum of squared deviations at x (one value per varied
// constant: parameter = x_i / scale_i), +infinity when the integration
// fails. A verbose evaluation writes the report block, and a notice instead
// of the comparison when the integration fails; either way the verbose flag
// is then spent.
double FitObjective(const double* x);

// Integrate from the initial state to every experimental time and store the
// calculated values; false when a step (or, for IDA, the search for
// consistent initial values) fails.
bool FitSolveCVode();
bool FitSolveIDA();

// Puts the points of the fitting data in increasing time, each curve's
// values and flags moving with their times; equal times keep their order.
// False when memory runs out (the data are unchanged then).
bool SortFitPoints(FitData& data);
// The first experimental time that lies before the start time t0, or null.
const double* FitPointsBeforeStart(const FitData& data, double t0);

// The absolute tolerances of the fitting solves, one per integrated
// component in slot order, from the record's current species values (the
// initial state) and the fitted points of the data. A species' size is the
// largest finite magnitude of its fitted values and, unless it is steady,
// of its initial value: a steady species' initial value is only the guess
// the search for consistent values starts from. A species with a size gets
// 1e-14 times it; one without (a product, an intermediate, a steady species
// that is not measured) gets 1e-14 times the smallest size among the
// integrated and the measured species, or 1e-14 when none has one. No
// tolerance lies below 1e-30 times the largest size. ceiling[u] is what the
// IDA retries may loosen component u to: 1e-8 of its size, or of the
// largest size for a species without one (never below its tolerance).
void FitAbsTolerances(const SolverModel& record, const FitData& data, double* atol,
                      double* ceiling);

// The name of a varied parameter in the report: "k" when its reaction's Ea
// and n are both zero in the record, else "A", "Ea" or "n" by kind.
const char* FitParameterName(const SolverModel& record, const VariedConst& varied);

// printf into the report with '.' as the decimal point, whatever the
// user's locale.
void ReportPrintf(FILE* report, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
