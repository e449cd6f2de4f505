// The legend's row measures and the height it needs.
#include <gtest/gtest.h>

#include "plot/legend.h"

TEST(LegendLayout, MeasuresFromTheDigitExtent)
{
    struct
    {
        int w, h;
        int row, gap, heading, half, left, box;
    } const cases[] = {
        {8, 16, 20, 4, 5, 8, 16, 64},
        {7, 14, 18, 4, 4, 7, 14, 56},  // 17.5 rounds up
        {6, 13, 16, 3, 4, 6, 12, 48},  // 16.25 rounds down
    };
    // The expected values fit row = 1.25·h rounded, left = 2·w, half = w and box = 8·w; with h =
    // 14 the row is 17.5 and becomes 18.
    for (const auto& c : cases) {
        const LegendMeasures m(c.w, c.h);
        EXPECT_EQ(m.row, c.row) << c.h;
        EXPECT_EQ(m.gap, c.gap) << c.h;
        EXPECT_EQ(m.heading, c.heading) << c.h;
        EXPECT_EQ(m.half, c.half) << c.h;
        EXPECT_EQ(m.left, c.left) << c.h;
        EXPECT_EQ(m.box, c.box) << c.h;
    }
}

TEST(LegendLayout, HeightCountsOnlyDataSetsWithShownCurves)
{
    const LegendMeasures m(8, 16);
    // A data set with no shown curve adds nothing; one with n curves adds heading, a row, gap and
    // n rows, so {2} gives 20 + 5 + 20 + 4 + 2·20.
    EXPECT_EQ(LegendHeight(m, {}), 20);
    EXPECT_EQ(LegendHeight(m, {0, 0}), 20);
    EXPECT_EQ(LegendHeight(m, {2}), 89);  // 20 + 5 + 20 + 4 + 40
    EXPECT_EQ(LegendHeight(m, {0, 2, 0, 3}), 89 + 5 + 20 + 4 + 60);
}
