/*
 * Builds, measures and releases the flat FitData copy of an experiment table. MakeFitData
 * allocates one block each for times, names, flags and values, and points every curve's slot into
 * the shared blocks, so FreeFitData only has to free the first slot of each. It then fills the
 * curves column by column over the table's valid rows, packing the kept columns to the front.
 * FitMeanSquare uses IsFitPoint to count only present, non-excluded points.
 */
#include "model/fitdata.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include <wx/strconv.h>

#include "model/modeldescr.h"
#include "model/namelist.h"

void FreeFitData(FitData* data)
{
    if (!data)
        return;
    // Each block starts at the slice of the first data column.
    std::free(data->times);
    // MakeFitData sets slot 0 of each array before it checks its allocations, so a partly made
    // FitData is released here too; std::free of a null pointer does nothing.
    std::free(data->names[0]);
    std::free(data->flags[0]);
    std::free(data->values[0]);
    // Matches the new (std::nothrow) in MakeFitData.
    delete data;
}

// The points of a curve are summed, scaled by the square of that curve's weight, and the total is
// divided by the number of used points over all curves. Example: one curve with weight 2 and used
// values 1 and 3 gives curve = 10, sum = 40, used = 2, result 20.
double FitMeanSquare(const FitData& data)
{
    double sum = 0.0;
    long used = 0;
    for (int j = 0; j < data.curveCount; ++j) {
        double curve = 0.0;
        for (int k = 0; k < data.pointCount; ++k)
            if (IsFitPoint(data.flags[j][k])) {
                curve += Square(data.values[j][k]);
                ++used;
            }
        sum += Square(data.weights[j]) * curve;
    }
    return used > 0 ? sum / double(used) : 0.0;
}

FitData* ExpDataTable::MakeFitData(const ModelDescr& model) const
{
    return MakeFitData(model.species);
}

FitData* ExpDataTable::MakeFitData(const NameList& species) const
{
    const int points = CountRows();
    // One column of columnCount is the time column, because times come from rec.time and columns[k
    // - 1] is data column k.
    const int dataColumns = columnCount - 1;
    if (dataColumns < 1 || points == 0)
        return nullptr;

    // Value-initialised: every pointer is null until its block is made.
    FitData* fit = new (std::nothrow) FitData();
    if (!fit)
        return nullptr;
    fit->curveCount = dataColumns;
    fit->pointCount = points;
    const size_t n = static_cast<size_t>(points);
    const size_t cols = static_cast<size_t>(dataColumns);
    fit->times = static_cast<double*>(std::malloc(n * sizeof(double)));
    // calloc zeroes every 32-byte name slot, so a name shorter than the slot ends with a zero
    // without any further writing.
    char* nameBlock = static_cast<char*>(std::calloc(cols, FitNameSize));
    uint32_t* flagBlock = static_cast<uint32_t*>(std::malloc(cols * n * sizeof(uint32_t)));
    double* valueBlock = static_cast<double*>(std::malloc(cols * n * sizeof(double)));
    fit->names[0] = nameBlock;
    fit->flags[0] = flagBlock;
    fit->values[0] = valueBlock;
    // Any failed allocation releases what was made.
    if (!fit->times || !nameBlock || !flagBlock || !valueBlock) {
        FreeFitData(fit);
        return nullptr;
    }
    // Curve c gets its name at c * 32 bytes and its flags and values at c * n entries. Example:
    // with n = 10, curve 2 starts at valueBlock + 20.
    for (size_t c = 0; c < cols; ++c) {
        fit->names[c] = nameBlock + c * FitNameSize;
        fit->flags[c] = flagBlock + c * n;
        fit->values[c] = valueBlock + c * n;
    }
    // Only valid rows are stored, in the same order as the per-curve loop below, so index p means
    // the same row in times, flags and values.
    size_t p = 0;
    for (const ExpDataRec& rec : rows)
        if (rec.IsValid())
            fit->times[p++] = rec.time.value;

    // curve advances only for kept columns, so skipped columns leave no gap and the next kept
    // column reuses the slot.
    int curve = 0;
    for (int k = 1; k <= dataColumns; ++k) {
        const ExpDataColInfo& info = columns[k - 1];
        const int index = species.IndexOf(info.name);
        // This is written before the skip test. A skipped column's entry is overwritten by the
        // next kept column, or lies past the final curveCount.
        fit->speciesIndex[curve] = index;
        if (index < 0 || info.hidden)
            continue;

        char* name = fit->names[curve];
        // If the conversion to the local 8-bit encoding fails, the name stays empty.
        const wxCharBuffer local = info.name.mb_str(wxConvLocal);
        if (local.data()) {
            // The slot is zeroed: at most 31 bytes keep the terminating zero.
            const size_t len = std::min(std::strlen(local.data()), size_t(FitNameSize - 1));
            std::memcpy(name, local.data(), len);
        }

        double sum = 0.0;
        int counted = 0;
        p = 0;
        for (const ExpDataRec& rec : rows) {
            if (!rec.IsValid())
                continue;
            // Flags and values are copied for every valid row, absent cells included. Only cells
            // that pass IsValid enter the sum used for automatic weighting.
            const ExpValue& cell = rec.values[k - 1];
            fit->flags[curve][p] = cell.flags;
            fit->values[curve][p] = cell.value;
            if (cell.IsValid()) {
                sum += Square(cell.value);
                ++counted;
            }
            ++p;
        }
        // With automatic weighting the weight is the reciprocal root mean square of the curve's
        // valid cells. Example: values 3 and 4 give sum 25, counted 2, sqrt(12.5) ≈ 3.54, weight ≈
        // 0.283. When the sum is 0 the weight is 1, which avoids dividing by zero.
        if (!autoWeighting)
            fit->weights[curve] = info.weight;
        else if (counted == 0 || sum == 0.0)
            fit->weights[curve] = 1.0;
        else
            fit->weights[curve] = 1.0 / std::sqrt(sum / counted);
        ++curve;
    }
    // A table whose columns are all hidden or name no species gives no fitting data.
    if (curve == 0) {
        FreeFitData(fit);
        return nullptr;
    }
    // Lowered to the kept curves, while the blocks stay sized for all the data columns.
    fit->curveCount = curve;
    return fit;
}
