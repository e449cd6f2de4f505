// A direct-task run as the Start command makes it, with its messages
// recorded, and the output grids and comparisons the direct tests share.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kinetics_fixture.h"
#include "model/solution.h"
#include "model/timegrid.h"
#include "solver/direct.h"
#include "solver/integrator.h"
#include "support/recorder.h"

// Relative agreement, with an absolute floor for values near zero.
inline void ExpectClose(double value, double expected, double rel, double floor, const char* what,
                        double t)
{
    EXPECT_NEAR(value, expected, rel * std::fabs(expected) + floor) << what << " at t = " << t;
}

struct DirectRun
{
    KineticsModel km;
    MessageRecorder messages;
    std::unique_ptr<Solution> solution;

    // Builds the record and runs the driver the Start command would choose.
    void Run(TimeGrid& grid, IntegratorStats* stats = nullptr)
    {
        SolverModel* m = km.MakeRecord();
        ASSERT_NE(m, nullptr);
        solution.reset(SolveDirect(m, grid, km.model.species, stats));
    }
    double Value(size_t row, const char* name) const
    {
        return solution->rows[row].values[km.Index(name)];
    }
};

inline TimeGrid Steps(double t0, double end, double step)
{
    TimeGrid grid(t0, 250);
    grid.AddSegment(end, step);
    return grid;
}
