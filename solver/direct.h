// The direct task: integrate the solver record over the output grid and
// return the rows as a new Solution (owned by the caller), or null after a
// message when the integration cannot start (also for a grid of more than
// 1,000,000 output times, refused before anything is allocated). A failed step is reported and
// the rows computed before it are returned. The grid's iterator is left at
// its end; the record's variable vector holds the last state reached.
#pragma once

class NameList;
class Solution;
class TimeGrid;
struct IntegratorStats;
struct SolverModel;

// `species` is the model's species list, copied into the solution; `stats`,
// when given, receives the integrator's counts of a run that started.

// Ordinary differential equations with CVODE.
Solution* SolveDirectCVode(SolverModel* record, TimeGrid& grid, const NameList& species,
                           IntegratorStats* stats = nullptr);
// With steady-state species: the differential-algebraic system with IDA.
Solution* SolveDirectIDA(SolverModel* record, TimeGrid& grid, const NameList& species,
                         IntegratorStats* stats = nullptr);
// IDA when the record has a steady-state species, else CVODE.
Solution* SolveDirect(SolverModel* record, TimeGrid& grid, const NameList& species,
                      IntegratorStats* stats = nullptr);
