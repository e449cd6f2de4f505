// The plot format record, applying and comparing it, and the data-set
// operations the plot-format dialog and the legend use.
#include <cmath>
#include <limits>

#include "plot_fixture.h"

namespace {

// Extends the shared plot fixture with a plot built on known data and a way to read back its whole
// format, which every test below uses.
class PlotFormatTest : public PlotTest
{
protected:
    // A starts at 1 and falls as e^-t, and B rises from 0 as 1 - e^-t. Over t = 0 .. 5 both stay
    // within 0 .. 1, so automatic axes give X 0 .. 5 and a Y top just above 1.
    PlotWindow* DecayPlot()
    {
        Solution* s = AddSolution({"A", "B"}, Times(0, 5, 50),
                                  [](int j, double t) { return j == 0 ? std::exp(-t) : 1 - std::exp(-t); });
        return NewPlot(new PlotData(s));
    }

    // f is a local returned by value, so a test can edit the result without touching the plot;
    // each call reflects the plot as it stands at that moment.
    static PlotFormat Full(const PlotWindow* p)
    {
        PlotFormat f;
        p->GetFullFormat(f);
        return f;
    }
};

// Used to feed a limit that is not a finite number.
const double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST_F(PlotFormatTest, Defaults)
{
    const PlotFormat f;
    EXPECT_FALSE(f.several);
    EXPECT_EQ(f.lineMode, 0);
    EXPECT_EQ(f.abscissa, 0);
    EXPECT_EQ(f.gridLines, 2);
    EXPECT_EQ(f.xMin, 0.0);
    EXPECT_EQ(f.xMax, 1.0);
    EXPECT_EQ(f.yMax, 1.0);
    EXPECT_EQ(f.xLabelStep, 0.2);
    EXPECT_EQ(f.yLabelStep, 0.2);
    EXPECT_EQ(f.xMinorTicks, 0);
    EXPECT_EQ(f.gridColour, wxColour(212, 212, 255, 255));
    EXPECT_EQ(f.background, wxColour(247, 247, 247, 255));
}

// After a paint on automatic axes, the filled format reports the computed windows: X runs 0 .. 5
// with labels every 1.5, and abscissa -1 stands for time along X.
TEST_F(PlotFormatTest, FillReportsWhatIsOnTheScreen)
{
    PlotWindow* plot = DecayPlot();
    Render(plot);
    PlotFormat f = Full(plot);
    EXPECT_FALSE(f.several);
    EXPECT_EQ(f.xManual, 0);
    EXPECT_EQ(f.abscissa, -1);
    EXPECT_EQ(f.xMin, 0.0);
    EXPECT_EQ(f.xMax, 5.0);
    EXPECT_EQ(f.xLabelStep, 1.5);
    EXPECT_EQ(f.xMinorTicks, 4);  // 5 intervals
    // The Y data reach 1, and 1.5 % headroom gives 1.015.
    EXPECT_EQ(f.yMax, 1.015);
    EXPECT_EQ(f.yMinorTicks, 1);
    EXPECT_EQ(f.gridLines, 2);
    // A format filled from the plot must always compare equal to that plot.
    EXPECT_TRUE(plot->IsSameFormat(f));
}

TEST_F(PlotFormatTest, ApplyManualAxes)
{
    PlotWindow* plot = DecayPlot();
    // X given the wrong way round, with a negative step: its size counts.
    PlotFormat f = ManualFormat(plot, 5, 2, -0.5, 0, 1, 0.25);
    // The tick count maps to intervals: 4 ticks between labels become xScale.minor 5 below, while
    // 0 ticks become minor 0.
    f.xMinorTicks = 4;
    f.yMinorTicks = 0;
    // Mode 1 turns on the main grid lines only, as the flag check below shows.
    f.gridLines = 1;
    f.background = wxColour(1, 2, 3);
    plot->SetFormat(f);
    EXPECT_FALSE(plot->xAuto);
    // Swapped limits 5 and 2 give minimum 2 and span 5 - 2 = 3, and the step -0.5 is stored as
    // 0.5.
    EXPECT_EQ(plot->xWindow.minimum, 2);
    EXPECT_EQ(plot->xWindow.span, 3);
    EXPECT_EQ(plot->xScale.step, 0.5);
    EXPECT_EQ(plot->xScale.minor, 5);
    EXPECT_EQ(plot->yScale.minor, 0);
    EXPECT_EQ(plot->yScale.step, 0.25);
    EXPECT_EQ(plot->xScale.flags & (AxisMainGrid | AxisMinorGrid), AxisMainGrid);
    EXPECT_EQ(plot->background, wxColour(1, 2, 3));

    // A paint keeps manual ranges; filling reads them back.
    Render(plot);
    PlotFormat back = Full(plot);
    EXPECT_EQ(back.xMin, 2);
    EXPECT_EQ(back.xMax, 5);
    EXPECT_EQ(back.xMinorTicks, 4);
    EXPECT_EQ(back.yMinorTicks, 0);
    EXPECT_TRUE(plot->IsSameFormat(back));
    // Comparisons of manual values use a relative tolerance.
    back.xMax = 5 * (1 + 1e-17);
    EXPECT_TRUE(plot->IsSameFormat(back));
    // A relative difference of about 2e-7 is beyond the tolerance, while the 1e-17 above is within
    // it.
    back.xMax = 5.000001;
    EXPECT_FALSE(plot->IsSameFormat(back));

    // One minor interval reads back as no minor ticks, and so differs.
    f.xMinorTicks = 0;
    plot->SetFormat(f);
    plot->xScale.minor = 1;
    // A minor value of 1 is not what SetFormat makes from 0 ticks, so even the plot's own filled
    // format does not match it.
    EXPECT_FALSE(plot->IsSameFormat(Full(plot)));

    // A manual log axis: the floor is the range's minimum.
    f.yLog = 1;
    f.yMin = 1e-3;
    f.yMax = 10;
    f.yLabelStep = 10;
    plot->SetFormat(f);
    EXPECT_TRUE(plot->yScale.IsLog());
    EXPECT_EQ(plot->yWindow.logFloor, 1e-3);
    // Label step 10 means one label per decade: log10(10 / 1e-3) = 4 intervals.
    EXPECT_EQ(plot->yScale.intervals, 4);
}

// On automatic axes the limits, steps, minor ticks, several and abscissaItem are recomputed, so
// changing them still compares equal. The loop then changes one field that is compared.
TEST_F(PlotFormatTest, CompareIgnoresWhatAutomaticAxesRecompute)
{
    PlotWindow* plot = DecayPlot();
    Render(plot);
    PlotFormat f = Full(plot);
    f.xMin = 123;
    f.yLabelStep = 7;
    f.xMinorTicks = 9;
    f.several = true;
    f.abscissaItem = 3;
    EXPECT_TRUE(plot->IsSameFormat(f));
    // Each case starts from a fresh full format, so exactly one field differs; streaming field
    // names the failing case.
    for (int field = 0; field < 6; ++field) {
        PlotFormat g = Full(plot);
        switch (field) {
            case 0: g.lineMode = 2; break;
            case 1: g.yColumn = 0; break;
            case 2: g.xLog = 1; break;
            case 3: g.gridLines = 0; break;
            // Only the alpha differs from the default grid colour, so the colour comparison
            // includes alpha.
            case 4: g.gridColour = wxColour(212, 212, 255, 254); break;
            // Switching Y to manual counts as a change even when the values are unchanged.
            case 5: g.yManual = 1; break;
        }
        EXPECT_FALSE(plot->IsSameFormat(g)) << field;
    }
}

TEST_F(PlotFormatTest, UnusableManualValuesAreBounded)
{
    PlotWindow* plot = DecayPlot();
    // X starts as the manual range 1 .. 4, that is minimum 1 and span 3, which every bad input
    // below must leave as it is.
    PlotFormat f = ManualFormat(plot, 1, 4, 1, 0, 1, 0.2);
    plot->SetFormat(f);

    // Limits that are not finite numbers leave the axis as it was.
    for (double bad : {NaN, std::numeric_limits<double>::infinity()}) {
        f.xMax = bad;
        plot->SetFormat(f);
        EXPECT_EQ(plot->xWindow.minimum, 1);
        EXPECT_EQ(plot->xWindow.span, 3);
    }
    f.xMin = -1e308;
    // Each limit is finite, but their difference of 2e308 overflows to infinity, so the span stays
    // 3.
    f.xMax = 1e308;  // a span beyond double
    plot->SetFormat(f);
    EXPECT_EQ(plot->xWindow.span, 3);

    // A label step that would give a million labels, and an absurd number
    // of minor ticks, are kept to what an axis can show.
    f.xMin = 0;
    f.xMax = 1;
    // Over 0 .. 1 a step of 1e-6 would mean a million intervals; the count is capped at
    // MaxLinearIntervals.
    f.xLabelStep = 1e-6;
    f.xMinorTicks = 100000;
    plot->SetFormat(f);
    EXPECT_LE(plot->xScale.intervals, MaxLinearIntervals);
    // The tick count is clamped first, and then the ticks-plus-one rule turns it into intervals.
    EXPECT_EQ(plot->xScale.minor, MaxMinorTicks + 1);
    Render(plot);  // and draws promptly
}

TEST_F(PlotFormatTest, DataSetLookups)
{
    PlotWindow* plot = NewPlot();
    // An empty plot returns null even for -1.
    EXPECT_EQ(plot->GetPlotData(-1), nullptr);
    Solution* s1 = AddSolution({"A"}, Times(0, 1, 2), [](int, double) { return 1.0; });
    Solution* s2 = AddSolution({"A"}, Times(0, 1, 2), [](int, double) { return 2.0; });
    AddExperimentColumn("A", {{0, 1}});
    PlotData* d1 = new PlotData(s1);
    PlotData* e = new PlotData(app().experiment);
    plot->AddPlotData(d1);
    plot->AddPlotData(e);
    EXPECT_EQ(plot->GetPlotData(0), d1);
    EXPECT_EQ(plot->GetPlotData(-1), e);
    // Both -1 and the index 2, which is past the end, return the last data set.
    EXPECT_EQ(plot->GetPlotData(2), e);
    EXPECT_EQ(plot->IndexOfPlotData(e), 1);
    EXPECT_EQ(plot->IndexOfPlotData(nullptr), -1);
    EXPECT_EQ(plot->FindPlotData(true, s1->serial), d1);
    // s2 exists but is not on this plot.
    EXPECT_EQ(plot->FindPlotData(true, s2->serial), nullptr);
    EXPECT_EQ(plot->FindPlotData(false, 0), e);
    PlotFormat f;
    plot->GetFormat(f);
    // With a solution and the experiment both on the plot, GetFormat sets several.
    EXPECT_TRUE(f.several);
}

TEST_F(PlotFormatTest, AvailableData)
{
    PlotWindow* plot = NewPlot();
    wxArrayString texts;
    SolutionArray sources;
    // With no solutions and no experiment there is nothing to list or add.
    EXPECT_FALSE(plot->ListAvailableData(texts, sources));
    EXPECT_FALSE(plot->CanAddData());

    // An experiment with a data column but every row excluded is not offered.
    AddExperimentColumn("A", {{0, 1}, {1, 2}});
    app().experiment->SetRowExcluded(0, true);
    app().experiment->SetRowExcluded(1, true);
    EXPECT_FALSE(plot->CanAddData());
    // Including row 1 again makes the experiment available for the rest of the test.
    app().experiment->SetRowExcluded(1, false);

    Solution* s1 = AddSolution({"A"}, Times(0, 1, 2), [](int, double) { return 1.0; });
    Solution* s2 = AddSolution({"A"}, Times(0, 1, 2), [](int, double) { return 1.0; });
    plot->AddPlotData(new PlotData(s1));
    // s1 is already plotted, so s2 and the experiment remain; the experiment's entry pairs with a
    // null source.
    ASSERT_TRUE(plot->ListAvailableData(texts, sources));
    ASSERT_EQ(texts.GetCount(), 2u);
    EXPECT_EQ(texts[0], "Solution 2");
    EXPECT_EQ(sources[0], s2);
    EXPECT_EQ(texts[1], "Experiment");
    EXPECT_EQ(sources[1], nullptr);

    plot->AddPlotData(new PlotData(app().experiment));
    ASSERT_TRUE(plot->ListAvailableData(texts, sources));
    EXPECT_EQ(texts.GetCount(), 1u);
    plot->AddPlotData(new PlotData(s2));
    EXPECT_FALSE(plot->ListAvailableData(texts, sources));
    // When nothing is left to list, both arrays are emptied rather than left with the previous
    // call's entries.
    EXPECT_TRUE(texts.IsEmpty() && sources.empty());
    EXPECT_FALSE(plot->CanAddData());

    // A table of the time column alone is never offered.
    PlotWindow* other = NewPlot();
    // After the reset, only the two solutions are offered to the fresh plot.
    app().experiment->Reset();
    EXPECT_TRUE(other->ListAvailableData(texts, sources));
    EXPECT_EQ(texts.GetCount(), 2u);
}

TEST_F(PlotFormatTest, CopiesAndCurveAttributes)
{
    Solution* s = AddSolution({"A", "B"}, Times(0, 1, 2), [](int, double) { return 1.0; });
    PlotData* own = new PlotData(s);
    PlotWindow* plot = NewPlot(own);
    // Sets bit 0 of curve 1 on the original; the assertions at the end check that the copy's
    // change to this bit does not come back.
    own->curves.SetAttr(own->GetAttr(1) | 1, 1);

    PlotDataList copies;
    // The list owns its entries, so Clear deletes the copies.
    copies.DeleteContents(true);
    copies.Append(new PlotData(*own));  // stale contents are replaced
    copies.Append(new PlotData(*own));
    // The two stale entries are replaced by one copy per data set on the plot.
    plot->CopyPlotDataList(copies);
    ASSERT_EQ(copies.GetCount(), 1u);
    EXPECT_EQ(s->refCount, 1);  // copies hold no reference
    PlotData* copy = copies.GetFirst()->GetData();
    EXPECT_NE(copy, own);

    copy->SetShown(false, 0);
    copy->SetWidth(4, 0);
    copy->SetStyle(3, 1);
    copy->SetColour(wxColour(5, 6, 7), 1);
    copy->curves.SetAttr(copy->GetAttr(1) & ~1u, 1);  // bit 0 is not copied back
    copy->SetWidthAll(6);                            // nor the default
    copy->SetWidth(4, 0);
    // Shown, width, style and colour are written back to the original. Curve 0's width is set
    // again after SetWidthAll, so 4 is what arrives.
    plot->SetCurveAttrs(copies);
    EXPECT_FALSE(own->IsShown(0));
    EXPECT_EQ(CurveWidth(own->GetAttr(0)), 4);
    EXPECT_EQ(CurveStyle(own->GetAttr(1)), 3);
    EXPECT_EQ(own->GetColour(1), wxColour(5, 6, 7));
    EXPECT_EQ(own->GetAttr(1) & 1, 1u);
    EXPECT_EQ(own->defaultWidth, 1);
    copies.Clear();
    // Deleting the copies leaves the solution's single reference in place.
    EXPECT_EQ(s->refCount, 1);
}
