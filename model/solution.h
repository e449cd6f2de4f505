// The result of one direct-task integration: the model's species at the time
// of the run, one row per output time (t, T, I, concentrations) and, once
// prepared, the data for linear and cubic-spline interpolation of each
// species between the output times.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <wx/list.h>

#include "model/namelist.h"
#include "model/range.h"

// One output time. Owns its array of species values (one allocation per
// row); movable, not copyable.
class SolutionRow
{
public:
    SolutionRow() = default;
    // From the solver record's variable vector: t, T, I, then n values.
    SolutionRow(int n, const double* state);
    SolutionRow(int n, double t, double T, double I, const double* values);
    SolutionRow(SolutionRow&& other) noexcept;
    SolutionRow& operator=(SolutionRow&& other) noexcept;
    SolutionRow(const SolutionRow&) = delete;
    SolutionRow& operator=(const SolutionRow&) = delete;
    ~SolutionRow() { delete[] values; }

    // False when the value array could not be allocated.
    bool IsOk() const { return values != nullptr || n == 0; }
    int GetCount() const { return n; }

    double t = 0.0;
    double T = 0.0;
    double I = 0.0;
    double* values = nullptr;  // n concentrations, species order

private:
    int n = 0;
};

// Owning array of rows in the order they were appended.
class SolutionRowArray
{
public:
    SolutionRowArray() = default;
    SolutionRowArray(const SolutionRowArray&) = delete;
    SolutionRowArray& operator=(const SolutionRowArray&) = delete;

    // Reserves room for `count` rows; false when that cannot be allocated.
    bool Alloc(size_t count);
    // False (nothing appended) when room cannot be made.
    bool Add(SolutionRow&& row);
    void Clear();

    size_t GetCount() const { return count; }
    bool IsEmpty() const { return count == 0; }
    SolutionRow& operator[](size_t i) { return items[i]; }
    const SolutionRow& operator[](size_t i) const { return items[i]; }
    SolutionRow& Item(size_t i) { return items[i]; }
    const SolutionRow& Item(size_t i) const { return items[i]; }
    SolutionRow& Last() { return items[count - 1]; }
    const SolutionRow* begin() const { return items.get(); }
    const SolutionRow* end() const { return items.get() + count; }

private:
    std::unique_ptr<SolutionRow[]> items;
    size_t count = 0;
    size_t capacity = 0;
};

class Solution
{
public:
    enum
    {
        FlagTemperature = 1,  // the temperature varies in time
        FlagIntensity = 2     // rows carry a light intensity
    };

    // Copies the species list and takes the next serial number.
    Solution(const NameList& species, int flags);
    Solution(const Solution&) = delete;
    Solution& operator=(const Solution&) = delete;
    ~Solution() = default;

    // Fixed at creation: every row holds this many values.
    int GetSpeciesCount() const { return speciesCount; }
    size_t GetRowCount() const { return rows.GetCount(); }

    // Append a row; false (nothing appended) when memory runs out.
    bool AddRow(const double* state);
    bool AddFirstRow(double t, double T, double I, const double* values);

    // Empty range when there is no value; NaN counts as no value.
    Range GetTimeRange() const;
    Range GetRange(int species) const;
    Range GetValueRange() const;
    // Least positive time / value; DBL_MAX when there is none.
    double MinPositiveTime() const;
    double MinPositive(int species) const;
    double MinPositiveValue() const;

    // Sorts the rows' times, drops repeated times and computes the spline
    // coefficients of every species. False: no interpolation data.
    bool PrepareInterpolation();
    void ClearInterpolation();
    bool HasInterpolation() const { return keptCount != 0; }
    int GetKeptCount() const { return keptCount; }
    // Row index of the k-th kept time (increasing time order).
    int GetKeptRow(int k) const { return keptRows[k]; }
    // One sixth of the second derivative of `species` at the k-th kept time.
    double GetSigma(int species, int k) const { return sigma[size_t(species) * keptCount + k]; }

    // Interpolated values; 0 without interpolation data or for an unknown
    // species. Times outside the kept range extrapolate from the end intervals.
    double LinearValue(double t, int species) const;
    double SplineValue(double t, int species) const;

    int serial = 0;
    int flags = 0;
    NameList species;
    SolutionRowArray rows;
    // The task as the run that made the solution found it (TaskReport),
    // written above the txt table; empty when no run described it.
    std::string taskReport;
    int refCount = 0;  // pages and plot data sets holding the solution

private:
    int FindInterval(double t, int& cache) const;

    int speciesCount = 0;
    int keptCount = 0;
    std::unique_ptr<int[]> keptRows;
    std::unique_ptr<double[]> keptTimes;  // time of each kept row
    std::unique_ptr<double[]> sigma;      // species-major, keptCount values for each species
    // Last interval found, one per interpolation kind: consecutive calls on
    // one interval (a plot walking increasing times) need no search.
    mutable int linearCache = 0;
    mutable int splineCache = 0;
};

// Cubic spline with end conditions matching the third derivative of the
// cubic through the first four and through the last four points. Writes
// sigma = y''/6 at the n strictly increasing x. `scratch` holds 2n doubles.
bool SplineSecondDerivs(int n, const double* x, const double* y, double* sigma, double* scratch);

// Next serial number restarts at 1 (new task).
void ResetSolutionCounter();
// A solution that is deleted unused (its run failed) gives its serial
// number back when no later solution took one, so the next run gets it.
void ReturnSolutionSerial(const Solution& solution);

// The application's list of solutions, in the order they were added. With
// DeleteContents(true) removing a node deletes its solution. The list holds
// no reference of its own: a solution's refCount counts its users.
WX_DECLARE_LIST(Solution, SolutionList);

// Appends unless the list already holds it.
void AddSolution(SolutionList& list, Solution* solution);
// Takes a reference; null (nothing changes) when the list lacks it.
Solution* AcquireSolution(SolutionList& list, Solution* solution);
// Drops a reference; the last one removes and deletes the solution.
void ReleaseSolution(SolutionList& list, Solution* solution);
