// The experiment as the fitting reads it: the valid times and, per curve (a
// visible data column naming a species of the model), the cells' flags and
// values at those times and the curve's weight. A flat copy, so edits of the
// table during a run do not reach the fitting.
#pragma once

#include <cstdint>

#include "model/expdata.h"

enum
{
    FitNameSize = 32   // bytes per curve name, terminating zero included
};

struct FitData
{
    int curveCount = 0;                    // curves in use, 1 .. 20
    int pointCount = 0;                    // valid rows of the table
    int speciesIndex[ExpMaxDataColumns];   // index in the model's species list
    char* names[ExpMaxDataColumns];        // 8-bit, at most 31 characters
    double* times = nullptr;               // pointCount times, shared by all curves
    uint32_t* flags[ExpMaxDataColumns];    // pointCount words: ExpPresent, ExpExcluded
    double weights[ExpMaxDataColumns];
    double* values[ExpMaxDataColumns];     // pointCount values, 0 where absent
};

// Whether a point's flags make it part of the fit: present, not excluded.
inline bool IsFitPoint(uint32_t flags)
{
    return (flags & (ExpPresent | ExpExcluded)) == ExpPresent;
}

// Releases fitting data made by ExpDataTable::MakeFitData; nothing for null.
void FreeFitData(FitData* data);

// The weighted mean square of the experimental values over the points a fit
// uses (present, not excluded): the size of the data in the units of the
// sum of squares. 0 when there is no such point or every value is 0.
double FitMeanSquare(const FitData& data);

inline double Square(double x)
{
    return x * x;
}
