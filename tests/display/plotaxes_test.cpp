// Axes drawn as a user sees them: a log axis over a nearly constant column
// still carries labelled ticks, and a manual label step too fine for the
// plot gives way to readable labels. The pictures are saved under build/.
#include <algorithm>

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "plot/axisticks.h"
#include "plot_fixture.h"

namespace {

const wxColour Black(0, 0, 0);

void SaveUnderBuild(const wxImage& image, const char* name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxFileName file(wxStandardPaths::Get().GetExecutablePath());
    file.RemoveLastDir();  // build/tests -> build
    file.SetFullName(name);
    EXPECT_TRUE(image.SaveFile(file.GetFullPath(), wxBITMAP_TYPE_PNG)) << file.GetFullPath();
}

class PlotAxesTest : public PlotTest
{
protected:
    // Dark pixels of label text in the band of rows [y0, y1) between
    // x = 0 and the Y labels' right edge (10 pixels left of the area).
    static int YLabelInk(const PlotWindow* plot, const wxImage& image, int y0, int y1)
    {
        int ink = 0;
        for (int y = std::max(y0, 0); y < y1 && y < image.GetHeight(); ++y)
            for (int x = 0; x < plot->plotArea.x - 10; ++x)
                if (Near(image, x, y, Black, 0, 200))
                    ++ink;
        return ink;
    }

    // Dark pixels of label text below the X axis, within `reach` of column x.
    static int XLabelInk(const PlotWindow* plot, const wxImage& image, int x, int reach)
    {
        const int y0 = plot->plotArea.GetBottom() + 1 + 9;
        int ink = 0;
        for (int y = y0; y < y0 + plot->textCell.y && y < image.GetHeight(); ++y)
            for (int px = std::max(x - reach, 0); px <= x + reach && px < image.GetWidth(); ++px)
                if (Near(image, px, y, Black, 0, 200))
                    ++ink;
        return ink;
    }

    // Every major tick of the Y axis has label text beside it.
    static void ExpectYLabels(const PlotWindow* plot, const wxImage& image, const char* what)
    {
        const std::vector<MajorTick> ticks = MajorTicks(plot->yShown);
        EXPECT_GE(ticks.size(), 2u) << what;
        const int half = plot->textCell.y / 2;
        for (const MajorTick& t : ticks) {
            const int py = plot->YToPixel(t.value);
            EXPECT_GE(py, plot->plotArea.y - 1) << what << " tick " << t.value;
            EXPECT_LE(py, plot->plotArea.GetBottom() + 1) << what << " tick " << t.value;
            EXPECT_GT(YLabelInk(plot, image, py - half, py + half), 10) << what << " label at " << t.value;
        }
    }
};

}  // namespace

TEST_F(PlotAxesTest, LogAxisOverANearlyConstantColumnKeepsItsLabels)
{
    // 9.51 .. 9.8 rises by 3 %: the Y window stays below 10, with no whole
    // mantissa inside, so the axis is drawn with linear ticks.
    Solution* s = AddSolution({"A"}, Times(0, 10, 20), [](int, double t) { return 9.51 + 0.029 * t; });
    PlotWindow* plot = NewPlot(new PlotData(s));
    PlotFormat f;
    plot->GetFullFormat(f);
    wxImage image;
    // Log Y asked for, automatic (lo = hi = 0) or over lo .. hi.
    auto logY = [&](double lo, double hi, const char* picture) {
        f.yLog = 1;
        f.yManual = lo < hi ? 1 : 0;
        f.yMin = lo;
        f.yMax = hi;
        f.yLabelStep = 1;
        plot->SetFormat(f);
        image = Render(plot);
        SaveUnderBuild(image, picture);
    };
    logY(0, 0, "plot-log-nearly-constant.png");
    ASSERT_TRUE(plot->yUsable);
    EXPECT_EQ(plot->yWindow.minimum, 9.51);
    EXPECT_FALSE(plot->yScale.IsLog());
    ExpectYLabels(plot, image, "automatic");
    // The curve runs inside the plot area, from bottom left to top right.
    EXPECT_TRUE(Near(image, plot->XToPixel(5), plot->YToPixel(9.51 + 0.145), app().GetPlotColour(0)));

    // Manual log limits just below one: linear ticks and labels too.
    logY(0.95, 0.99, "plot-log-below-one.png");
    EXPECT_FALSE(plot->yScale.IsLog());
    ExpectYLabels(plot, image, "manual");

    // Manual log limits 0.12 .. 0.3 hold the whole mantissas 2 and 3: the
    // axis stays logarithmic, labelled 2·10^-1 and 3·10^-1.
    logY(0.12, 0.3, "plot-log-decimal-bounds.png");
    EXPECT_TRUE(plot->yScale.IsLog());
    ExpectYLabels(plot, image, "decimal bounds");
    PlotFormat back;
    plot->GetFullFormat(back);
    EXPECT_EQ(back.yLog, 1);
}

TEST_F(PlotAxesTest, TooFineAManualStepFallsBackToReadableLabels)
{
    Solution* s = AddSolution({"A"}, Times(0, 10, 20), [](int, double t) { return t; });
    PlotWindow* plot = NewPlot(new PlotData(s));
    const wxSize size(653, 440);

    // Steps of 1 leave room enough: 11 labels up, 11 across.
    plot->SetFormat(ManualFormat(plot, 0, 10, 1, 0, 10, 1));
    Render(plot, size);
    EXPECT_EQ(plot->xShown.step, 1);
    EXPECT_EQ(plot->yShown.step, 1);

    // Steps of 0.1 would print 101 labels on top of each other: both axes
    // are drawn with the automatic step of 0 .. 10, 2 (hand-scored: 1.25
    // up with two minor intervals, 1.875 across with four), keeping the
    // minor count.
    PlotFormat f = ManualFormat(plot, 0, 10, 0.1, 0, 10, 0.1);
    f.yMinorTicks = 1;
    plot->SetFormat(f);
    EXPECT_EQ(plot->yScale.intervals, 100);  // still within the cap
    const wxImage image = Render(plot, size);
    SaveUnderBuild(image, "plot-fine-step.png");
    EXPECT_EQ(plot->yShown.step, 2);
    EXPECT_EQ(plot->yShown.intervals, 5);
    EXPECT_EQ(plot->yShown.minor, 2);
    EXPECT_EQ(plot->xShown.step, 2);
    EXPECT_EQ(plot->xShown.intervals, 5);
    // Labels stand at least a text height apart, each beside its tick.
    EXPECT_GE(plot->YToPixel(0) - plot->YToPixel(2), plot->textCell.y);
    const std::vector<MajorTick> ticks = MajorTicks(plot->yShown);
    const int half = plot->textCell.y / 2;
    for (const MajorTick& t : ticks) {
        const int py = plot->YToPixel(t.value);
        EXPECT_GT(YLabelInk(plot, image, py - half, py + half), 10) << t.value;
    }
    // The dialog reads the user's step, not the one drawn: the format is
    // unchanged by the paint.
    PlotFormat back;
    plot->GetFormat(back);
    EXPECT_EQ(back.yLabelStep, 0.1);
    EXPECT_EQ(back.xLabelStep, 0.1);
    EXPECT_EQ(back.yMinorTicks, 1);
    EXPECT_TRUE(plot->IsSameFormat(f));
}

TEST_F(PlotAxesTest, AManualStepOutlivesASmallWindow)
{
    Solution* s = AddSolution({"A"}, Times(0, 10, 20), [](int, double t) { return t; });
    PlotWindow* plot = NewPlot(new PlotData(s));
    const PlotFormat manual = ManualFormat(plot, 0, 10, 1, 0, 10, 1);
    plot->SetFormat(manual);
    auto expectUserSteps = [&](const char* when) {
        PlotFormat back;
        plot->GetFormat(back);
        EXPECT_EQ(back.xLabelStep, 1) << when;
        EXPECT_EQ(back.yLabelStep, 1) << when;
        EXPECT_EQ(back.xMin, 0) << when;
        EXPECT_EQ(back.xMax, 10) << when;
        EXPECT_TRUE(plot->IsSameFormat(manual)) << when;
    };

    // A small window draws coarser labels...
    SaveUnderBuild(Render(plot, wxSize(250, 150)), "plot-manual-step-small.png");
    EXPECT_EQ(plot->xShown.step, 2);
    EXPECT_GT(plot->yShown.step, 1);
    expectUserSteps("after the small paint");

    // ... and a large one the user's labels 0, 1, ..., 10 again.
    const wxImage image = Render(plot);
    SaveUnderBuild(image, "plot-manual-step-large.png");
    expectUserSteps("after the large paint");
    for (const AxisScale* scale : {&plot->xShown, &plot->yShown}) {
        const wxString format = LinearLabelFormat(*scale);
        wxArrayString labels;
        for (const MajorTick& t : MajorTicks(*scale))
            labels.Add(LinearLabelText(t.label, format));
        ASSERT_EQ(labels.GetCount(), 11u);
        for (int i = 0; i <= 10; ++i)
            EXPECT_EQ(labels[size_t(i)], wxString::Format("%d", i));
    }
    for (int v = 0; v <= 10; ++v)
        EXPECT_GT(XLabelInk(plot, image, plot->XToPixel(v), plot->textCell.x / 2), 5) << "X label " << v;
    ExpectYLabels(plot, image, "large");
}

TEST_F(PlotAxesTest, LargeValuesWithASmallStepReadDifferently)
{
    Solution* s = AddSolution({"A"}, Times(1e6, 1e6 + 10, 10), [](int, double t) { return t - 1e6; });
    PlotWindow* plot = NewPlot(new PlotData(s));
    plot->SetFormat(ManualFormat(plot, 1e6, 1e6 + 10, 2, 0, 10, 2));
    const wxImage image = Render(plot, wxSize(653, 440));
    SaveUnderBuild(image, "plot-large-values.png");
    EXPECT_EQ(plot->xShown.step, 2);
    const wxString format = LinearLabelFormat(plot->xShown);
    wxArrayString labels;
    for (const MajorTick& t : MajorTicks(plot->xShown))
        labels.Add(LinearLabelText(t.label, format));
    ASSERT_EQ(labels.GetCount(), 6u);
    EXPECT_EQ(labels[0], "1000000");
    EXPECT_EQ(labels[5], "1000010");
    // The last label ends inside the frame.
    wxClientDC dc(plot);
    dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    const int last = plot->XToPixel(1e6 + 10) + dc.GetTextExtent(labels[5]).x / 2;
    EXPECT_LT(last, plot->frame.GetRight());
}
