// The output grid of Start: the automatic step and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/calccommands.h"
#include "model/conditions.h"

TEST(NiceNumber, RoundsToTheNearestMantissa)
{
    struct Case
    {
        double x, nice;
    };
    const Case cases[] = {
        {0.004, 0.004}, {0.0043, 0.004}, {0.0046, 0.005}, {1.25, 1}, {8.75, 7.5},
        {9, 10},        {-0.012, -0.01}, {0.0088, 0.01},  {0.012, 0.01},
        // Ties go to the smaller mantissa.
        {1.75, 1.5}, {3.5, 3}, {6.25, 5}, {2.25, 2}, {4.5, 4},
        // Powers of ten and their neighbours, far from 1 either way.
        {1000, 1000}, {1e-12, 1e-12}, {3.1e17, 3e17}, {-7e-8, -7.5e-8}, {0.96, 1},
        {0, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NiceNumber(c.x), c.nice) << c.x;
}

namespace {

// The grid's times as the drivers walk them.
std::vector<double> Times(TimeGrid& grid)
{
    std::vector<double> times(size_t(grid.GetCount()));
    for (size_t i = 0; i < times.size(); ++i)
        times[i] = grid.Next(i == 0);
    EXPECT_FALSE(grid.HasMore());
    return times;
}

}  // namespace

TEST(MakeOutputGrid, AutomaticStepFromZeroToTheEndTime)
{
    struct Case
    {
        double end, step;
        size_t count;
    };
    const Case cases[] = {{1.0, 0.004, 251}, {3.0, 0.01, 301}, {2.2, 0.01, 221},
                          {200, 0.75, 268},  {1e-6, 4e-9, 251}};
    for (const Case& c : cases) {
        Conditions conditions;
        conditions.tmax = c.end;
        conditions.grid.SetT0(5);  // the user's grid plays no part
        conditions.grid.AddSegment(10, 1);
        TimeGrid grid(0.0, Conditions::GridCapacity);
        ASSERT_TRUE(MakeOutputGrid(conditions, grid)) << c.end;
        const std::vector<double> times = Times(grid);
        ASSERT_EQ(times.size(), c.count) << c.end;
        EXPECT_EQ(times.front(), 0.0);
        EXPECT_DOUBLE_EQ(times[1], c.step) << c.end;
        EXPECT_EQ(times.back(), c.end);  // exactly, even after a shorter last step
    }
}

// Without a positive end time the automatic step is undefined (0) or
// would run backwards.
TEST(MakeOutputGrid, RefusesAnEndTimeThatIsNotPositive)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (double end : {0.0, -0.0, -1.0, inf, std::nan("")}) {
        Conditions conditions;
        conditions.tmax = end;
        TimeGrid grid(0.0, Conditions::GridCapacity);
        EXPECT_FALSE(MakeOutputGrid(conditions, grid)) << end;
    }
}

TEST(MakeOutputGrid, UserGridIsCopied)
{
    Conditions conditions;
    conditions.autoStep = false;
    conditions.tmax = -3;  // unused without the automatic step
    conditions.grid.SetT0(1);
    conditions.grid.AddSegment(2, 0.5);
    conditions.grid.AddSegment(7, 0);
    TimeGrid grid(0.0, Conditions::GridCapacity);
    ASSERT_TRUE(MakeOutputGrid(conditions, grid));
    EXPECT_EQ(Times(grid), (std::vector<double>{1, 1.5, 2, 7}));
}
