#include "plot_fixture.h"

namespace {

class PlotDataTest : public PlotTest
{
};

}  // namespace

TEST_F(PlotDataTest, SolutionDataSetHoldsAReferenceAndOneCurvePerSpecies)
{
    NameList species;
    species.Add("A", 2);  // varies in time: shown
    species.Add("B", 0);  // constant: not shown
    species.Add("C", 3);
    Solution* s = new Solution(species, 0);
    const double row[3] = {1, 2, 3};
    ASSERT_TRUE(s->AddFirstRow(0, 298, 0, row));
    app().AddSolution(s);
    {
        PlotData d(s, 3, 2, 128);
        EXPECT_TRUE(d.isSolution);
        EXPECT_TRUE(d.holdsReference);
        EXPECT_EQ(s->refCount, 1);
        ASSERT_EQ(d.GetCurveCount(), 3);
        // Species bits 0-1, width 3 in bits 2-4, style 2 in bits 5-7, black.
        EXPECT_EQ(d.GetAttr(0), 2u | 3u << 2 | 2u << 5);
        EXPECT_EQ(d.GetAttr(1), 0u | 3u << 2 | 2u << 5);
        EXPECT_EQ(d.GetAttr(2), 3u | 3u << 2 | 2u << 5);
        EXPECT_EQ(d.curves.GetName(2), "C");
        EXPECT_EQ(d.GetColour(0), wxColour(0, 0, 0, 128));

        {
            PlotData plain(d);  // the dialog's copies take no reference
            EXPECT_FALSE(plain.holdsReference);
            PlotData owning(d, true);
            EXPECT_TRUE(owning.holdsReference);
            EXPECT_EQ(s->refCount, 2);
            EXPECT_EQ(plain.curves.GetCount(), 3);
        }
        EXPECT_EQ(s->refCount, 1);  // the plain copy released nothing

        d.ReleaseSource();
        d.ReleaseSource();  // at most once
        EXPECT_TRUE(app().solutions.IsEmpty());  // that was the last reference
    }
}

TEST_F(PlotDataTest, ExperimentDataSetNamesItsColumns)
{
    AddExperimentColumn("A", {{0, 1}});
    AddExperimentColumn("B", {{0, 2}});
    AddExperimentColumn("A", {{0, 3}});  // same name: one curve
    app().experiment->SetColumnHidden(2, true);
    PlotData d(app().experiment, 1, 0);
    EXPECT_FALSE(d.isSolution);
    EXPECT_FALSE(d.holdsReference);
    ASSERT_EQ(d.GetCurveCount(), 2);
    EXPECT_EQ(d.curves.GetName(0), "A");
    EXPECT_EQ(d.curves.GetName(1), "B");  // hidden column included
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(d.GetAttr(i), 2u | 1u << 2);
}

TEST_F(PlotDataTest, CurveSettersKeepTheirFields)
{
    AddExperimentColumn("A", {{0, 1}});
    AddExperimentColumn("B", {{0, 1}});
    PlotData d(app().experiment);
    d.curves.SetAttr(d.GetAttr(0) | 1, 0);  // bit 0 must survive the setters

    d.SetWidthAll(9);
    EXPECT_EQ(d.defaultWidth, 9);
    EXPECT_EQ(CurveWidth(d.GetAttr(0)), 1);  // three bits
    d.SetStyleAll(4);
    EXPECT_EQ(CurveStyle(d.GetAttr(1)), 4);
    d.SetColour(wxColour(10, 20, 30), 0);
    d.SetShown(false, 0);
    d.SetWidth(5, 0);
    EXPECT_EQ(d.GetAttr(0), 1u | 5u << 2 | 4u << 5 | 0x0a141e00u);
    d.SetShown(true, 0);
    EXPECT_TRUE(d.IsShown(0));

    // Past the end (or before the start) nothing changes; colours are black.
    const CurveAttr a0 = d.GetAttr(0), a1 = d.GetAttr(1);
    for (int i : {-1, 2, 100}) {
        d.SetShown(false, i);
        d.SetWidth(7, i);
        d.SetStyle(7, i);
        d.SetColour(*wxRED, i);
        EXPECT_EQ(d.GetColour(i), wxColour(0, 0, 0));
    }
    EXPECT_EQ(d.GetAttr(0), a0);
    EXPECT_EQ(d.GetAttr(1), a1);
}

TEST_F(PlotDataTest, PensAreDrawableOnThisToolkit)
{
    AddExperimentColumn("A", {{0, 1}});
    PlotData d(app().experiment, 1, 0, 200);
    d.SetColour(wxColour(1, 2, 3), 0);
    struct Case
    {
        int width, style;
        int penWidth;
        wxPenStyle penStyle;
    };
    const Case cases[] = {
        {0, 0, 1, wxPENSTYLE_SOLID},  // width 0 is the thinnest visible line
        {7, 1, 7, wxPENSTYLE_DOT},
        {2, 2, 2, wxPENSTYLE_LONG_DASH},
        {2, 3, 2, wxPENSTYLE_SHORT_DASH},
        {2, 4, 2, wxPENSTYLE_DOT_DASH},
        {2, 5, 2, wxPENSTYLE_USER_DASH},  // with its own dashes
        {2, 6, 2, wxPENSTYLE_SOLID},      // transparent would hide the curve
        {2, 7, 2, wxPENSTYLE_SOLID},      // a stipple without a bitmap
    };
    for (const Case& c : cases) {
        d.SetWidth(c.width, 0);
        d.SetStyle(c.style, 0);
        const wxPen pen = d.GetPen(0);
        EXPECT_EQ(pen.GetWidth(), c.penWidth) << c.style;
        EXPECT_EQ(pen.GetStyle(), c.penStyle) << c.style;
        EXPECT_EQ(pen.GetColour(), wxColour(1, 2, 3, 200)) << c.style;
        wxDash* dashes = nullptr;
        EXPECT_EQ(pen.GetDashes(&dashes) > 0, c.style == 5) << c.style;
    }
}

TEST_F(PlotDataTest, CurveListColoursAndVisibleOrdinals)
{
    NameList names;
    for (const char* n : {"A", "B", "C"})
        names.Add(n, 0xffffffff);
    CurveList list;
    list.Assign(names);
    ASSERT_EQ(list.GetVisibleCount(), 3);
    EXPECT_EQ(list.names.GetAttr(1), PackCurveColour(app().GetPlotColour(1)));  // only the colour
    EXPECT_EQ(list.GetVisibleColour(2), app().GetPlotColour(2));

    list.SetHidden(true, 1);
    list.SetHidden(true, 1);  // already hidden: the count stays right
    list.SetHidden(true, 5);  // past the end: nothing
    EXPECT_EQ(list.GetVisibleCount(), 2);
    EXPECT_EQ(list.GetVisibleName(1), "C");
    EXPECT_EQ(list.GetVisibleName(2), "");  // ordinal == visible count
    EXPECT_EQ(list.GetVisibleName(-1), "");
    EXPECT_EQ(list.FindVisible("C"), 1);
    EXPECT_EQ(list.FindVisible("B"), -1);  // hidden
    EXPECT_EQ(list.FindVisible("c"), -1);  // exact case
    EXPECT_EQ(list.GetVisibleColour(7), wxColour(0, 0, 0));

    // A hidden name comes back in its old colour; a new one takes the
    // palette colour of its place in the list; a visible one stays.
    list.SetVisibleColour(wxColour(9, 9, 9), 1);  // C
    EXPECT_EQ(list.AddCurve("B"), 1);
    EXPECT_EQ(list.GetVisibleColour(1), app().GetPlotColour(1));
    EXPECT_EQ(list.AddCurve("D"), 3);
    EXPECT_EQ(list.GetVisibleColour(3), app().GetPlotColour(3));
    EXPECT_EQ(list.AddCurve("C"), 2);
    EXPECT_EQ(list.GetVisibleColour(2), wxColour(9, 9, 9));
    EXPECT_EQ(list.GetVisibleCount(), 4);

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetVisibleCount(), 0);
}
