// Range queries over a plot's data sets and the hit test behind the value
// tip.
#include <cfloat>

#include "plot_fixture.h"

namespace {

class PlotRangeTest : public PlotTest
{
protected:
    // Solution 1 over t = 0 .. 10: A from 0.5 to 0.502, B from -1 to -0.5,
    // C constant 5 and not shown (its species does not vary in time).
    // Experiment: A at 0.3 and 0.7, D at 2 and 3, a hidden column B at 100.
    void SetUp() override
    {
        PlotTest::SetUp();
        solution = AddSolution({"A", "B", "C"}, Times(0, 10, 10), [](int j, double t) {
            return j == 0 ? 0.5 + 0.0002 * t : j == 1 ? -1 + 0.05 * t : 5.0;
        });
        solution->species.SetAttr(0, 2);
        AddExperimentColumn("A", {{1, 0.3}, {2, 0.7}});
        AddExperimentColumn("D", {{1, 2}, {2, 3}});
        AddExperimentColumn("B", {{1, 100}, {2, 100}});
        app().experiment->SetColumnHidden(3, true);
        plot = NewPlot(new PlotData(solution));
        experiment = new PlotData(app().experiment);
        plot->AddPlotData(experiment);
    }

    int Ordinal(const char* name) const { return plot->curveList.FindVisible(name); }

    Solution* solution = nullptr;
    PlotData* experiment = nullptr;
    PlotWindow* plot = nullptr;
};

}  // namespace

TEST_F(PlotRangeTest, ColumnRangesOverDataSets)
{
    ASSERT_FALSE(plot->GetPlotData(0)->IsShown(2));  // C
    struct Case
    {
        const char* what;
        int column, dataSet;
        double lo, hi, least;
    };
    const Case cases[] = {
        {"time, all", -2, -1, 0, 10, 1},
        {"time, experiment", -2, 1, 1, 2, 1},
        {"A, all", Ordinal("A"), -1, 0.3, 0.7, 0.3},
        {"A, solution: within 1 %", Ordinal("A"), 0, 0, 0.502, 0.5},
        {"B, only negative", Ordinal("B"), 0, 0, 1, DBL_MAX},
        {"C, not shown but asked for", Ordinal("C"), 0, 0, 5, 5},
        {"D, not in the solution", Ordinal("D"), 0, 0, 1, DBL_MAX},
        // Shown columns: A and B of the solution, A and D of the experiment
        // (its B is hidden).
        {"every shown column", -1, -1, 0, 3, 0.3},
        {"no such data set", -1, 7, 0, 1, DBL_MAX},
    };
    for (const Case& c : cases) {
        double least = 0;
        const Range r = plot->ComputeRange(c.column, c.dataSet, &least);
        EXPECT_DOUBLE_EQ(r.minimum, c.lo) << c.what;
        EXPECT_DOUBLE_EQ(r.maximum, c.hi) << c.what;
        EXPECT_DOUBLE_EQ(least, c.least) << c.what;
    }
    // Time over no time at all comes back empty.
    EXPECT_TRUE(plot->ComputeRange(-2, 7).IsEmpty());

    // The abscissa column is not a value column; neither is a curve the
    // user switched off.
    plot->abscissa = Ordinal("D");
    EXPECT_DOUBLE_EQ(plot->ComputeRange(-1, -1).maximum, 0.7);
    plot->abscissa = -1;
    experiment->SetShown(false, experiment->curves.IndexOf("D"));
    EXPECT_DOUBLE_EQ(plot->ComputeRange(-1, -1).maximum, 0.7);
}

TEST_F(PlotRangeTest, PaintSetsTheWindows)
{
    Render(plot);
    EXPECT_EQ(plot->xWindow.minimum, 0);  // time: no headroom
    EXPECT_EQ(plot->xWindow.span, 10);
    EXPECT_EQ(plot->yWindow.minimum, 0);
    EXPECT_EQ(plot->yWindow.span, 3 * 1.015);
    EXPECT_EQ(plot->xWindow.logFloor, 1);  // the least positive time

    // Another column along X gets headroom too; Y then leaves it out.
    plot->abscissa = Ordinal("A");
    Render(plot);
    EXPECT_DOUBLE_EQ(plot->xWindow.minimum, 0.3);
    EXPECT_DOUBLE_EQ(plot->xWindow.span, 0.4 * 1.015);
    EXPECT_DOUBLE_EQ(plot->yWindow.span, 3 * 1.015);

    // The Y range from one column of one data set.
    plot->abscissa = -1;
    plot->yColumn = Ordinal("A");
    plot->yRangeSet = 0;
    Render(plot);
    EXPECT_DOUBLE_EQ(plot->yWindow.minimum, 0);
    EXPECT_DOUBLE_EQ(plot->yWindow.span, 0.502 * 1.015);
}

TEST_F(PlotRangeTest, HitTestNamesWhatPassesNearAClick)
{
    Render(plot);
    wxArrayString names;
    RealPointArray points;

    // The experiment's D at t = 2 and the solution's A at its own value.
    ASSERT_TRUE(plot->HitTest(plot->XToPixel(2), plot->YToPixel(3), 2, names, points));
    ASSERT_EQ(names.GetCount(), 1u);
    EXPECT_EQ(names[0], "D (exp)");
    EXPECT_EQ(points[0].x, 2);
    EXPECT_EQ(points[0].y, 3);

    const int x = plot->XToPixel(5);
    ASSERT_TRUE(plot->HitTest(x, plot->YToPixel(0.501), 2, names, points));
    ASSERT_EQ(names.GetCount(), 1u);
    EXPECT_EQ(names[0], "A (1)");
    EXPECT_DOUBLE_EQ(points[0].x, plot->PixelToX(x));
    EXPECT_NEAR(points[0].y, 0.501, 1e-4);

    EXPECT_FALSE(plot->HitTest(x, plot->YToPixel(2.5), 2, names, points));
    EXPECT_TRUE(names.IsEmpty() && points.empty());

    // One data set: bare names. An X-Y plot has no tip.
    plot->RemovePlotData(experiment);
    Render(plot);
    ASSERT_TRUE(plot->HitTest(x, plot->YToPixel(0.501), 2, names, points));
    EXPECT_EQ(names[0], "A");
    plot->abscissa = 0;
    EXPECT_FALSE(plot->HitTest(x, plot->YToPixel(0.501), 2, names, points));
}

TEST_F(PlotRangeTest, HitTestFindsASteepCurveBetweenSamples)
{
    // From 0 to 1000 within t = 0 .. 0.01 on an axis to t = 1: dozens of
    // pixels up for each pixel across.
    Solution* steep = AddSolution({"S"}, {0.0, 0.01, 1.0}, [](int, double t) { return t > 0 ? 1000.0 : 0.0; });
    PlotWindow* p = NewPlot(new PlotData(steep));
    Render(p);
    const int x = p->XToPixel(0.005);
    const double t = p->PixelToX(x);
    const int onCurve = p->YToPixel(steep->LinearValue(t, 0));
    const int rise = onCurve - p->YToPixel(steep->LinearValue(p->PixelToX(x + 2), 0));
    ASSERT_GT(rise, 30);

    wxArrayString names;
    RealPointArray points;
    // Above the value at the click's time, below the value two pixels on.
    ASSERT_TRUE(p->HitTest(x, onCurve - rise / 2, 2, names, points));
    EXPECT_EQ(names[0], "S");
    EXPECT_DOUBLE_EQ(points[0].y, steep->LinearValue(t, 0));  // the click's own time
    // Beyond the curve's reach within the tolerance.
    EXPECT_FALSE(p->HitTest(x, onCurve - 2 * rise, 2, names, points));
}
