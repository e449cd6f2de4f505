// A direct run checked row by row against closed forms or a reference.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "direct_fixture.h"

// A species' truth as a function of time.
struct Truth
{
    const char* name;
    std::function<double(double t)> at;
};

// The run must reach the end of `grid` without a message; then every row
// of every species agrees with its truth to `rel`, with `floor` added for
// values near zero; where the truth is exactly zero (a species born at t0,
// at t0) `zero` holds instead, when it is given. One failure for each
// species, at its worst row.
inline void ExpectRows(DirectRun& run, TimeGrid grid, const std::vector<Truth>& truths,
                       double rel, double floor, double zero = 0)
{
    const size_t count = size_t(grid.GetCount());
    run.Run(grid);
    for (const RecordedMessage& m : run.messages.messages)
        ADD_FAILURE() << "message: " << m.message;
    ASSERT_TRUE(run.solution);
    ASSERT_EQ(run.solution->GetRowCount(), count);
    for (const Truth& truth : truths) {
        double worst = 0;
        std::string where;
        for (size_t i = 0; i < count; ++i) {
            const double t = run.solution->rows[i].t, got = run.Value(i, truth.name);
            const double want = truth.at(t);
            const double allowed =
                want == 0 && zero > 0 ? zero : rel * std::fabs(want) + floor;
            const double miss = std::fabs(got - want) / allowed;
            if (!(miss <= worst)) {
                worst = std::isnan(miss) ? HUGE_VAL : miss;
                char text[120];
                std::snprintf(text, sizeof text, "t = %g: %.10g, expected %.10g", t, got, want);
                where = text;
            }
        }
        EXPECT_LE(worst, 1.0) << truth.name << " at " << where;
    }
}
