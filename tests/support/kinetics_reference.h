// Independent truth for the example tasks: the closed form of A -> B -> C
// and the published values of Robertson's problem. The checks read a table
// of rows (a Solution, or the grid of a Solution page) through accessors.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>

// The time of a row, and the value of a species in it.
typedef std::function<double(size_t row)> RowTime;
typedef std::function<double(size_t row, const char* species)> RowValue;

// A -> B -> C with first-order constants k1, k2 from [A] = 1.
inline void ExpectConsecutiveReactions(size_t rows, const RowTime& time, const RowValue& value,
                                       double k1, double k2, double tolerance)
{
    for (size_t i = 0; i < rows; ++i) {
        const double t = time(i);
        const double a = std::exp(-k1 * t);
        const double b = k1 / (k2 - k1) * (std::exp(-k1 * t) - std::exp(-k2 * t));
        EXPECT_NEAR(value(i, "A"), a, tolerance) << t;
        EXPECT_NEAR(value(i, "B"), b, tolerance) << t;
        EXPECT_NEAR(value(i, "C"), 1 - a - b, tolerance) << t;
    }
}

// Robertson's problem at t = 40 and 1e11 (published reference solution).
inline void ExpectRobertsonPublished(size_t rows, const RowTime& time, const RowValue& value,
                                     double relative)
{
    const struct
    {
        double t, a, b, c;
    } published[] = {{40, 0.7158270687193941, 9.185534764557338e-06, 0.2841637457458413},
                     {1e11, 2.083340149701255e-08, 8.333360770334713e-14, 0.9999999791665050}};
    for (const auto& p : published) {
        size_t row = 0;
        while (row < rows && time(row) != p.t)
            ++row;
        ASSERT_LT(row, rows) << "no row at t = " << p.t;
        EXPECT_NEAR(value(row, "A"), p.a, relative * p.a) << p.t;
        EXPECT_NEAR(value(row, "B"), p.b, relative * p.b) << p.t;
        EXPECT_NEAR(value(row, "C"), p.c, relative * p.c) << p.t;
    }
}
