// Plots of known solutions drawn into bitmaps, with pixels probed where a
// hand-computed layout puts curves, markers, axes and grid lines. The
// pictures are saved next to the test program as PNG files.
#include <cmath>

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "plot_fixture.h"

namespace {

const wxColour Black(0, 0, 0);
const wxColour White(255, 255, 255);
const wxColour Background(247, 247, 247);
const wxColour Grid(212, 212, 255);

double Decay(int species, double t)
{
    return species == 0 ? std::exp(-t) : 1.0 - std::exp(-t);
}

void Save(const wxImage& image, const char* name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxFileName file(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(), name);
    EXPECT_TRUE(image.SaveFile(file.GetFullPath(), wxBITMAP_TYPE_PNG)) << file.GetFullPath();
}

class PlotPaintTest : public PlotTest
{
protected:
    // A over 0 .. 1 and B over 0 .. 0.9933 on 0 <= t <= 5: the Y window is
    // {0, 1} plus 1.5 %, the X window the times themselves.
    PlotWindow* DecayPlot()
    {
        Solution* s = AddSolution({"A", "B"}, Times(0, 5, 50), Decay);
        return NewPlot(new PlotData(s));
    }

    // Pixel positions worked out from the plot area alone.
    int X(const PlotWindow* p, double t, double tmax = 5.0) const
    {
        return p->plotArea.x + int(std::floor(t * p->plotArea.width / tmax + 0.5));
    }
    int Y(const PlotWindow* p, double v, double vmax = 1.015) const
    {
        return p->plotArea.y + int(std::floor((1.0 - v / vmax) * p->plotArea.height + 0.5));
    }
};

}  // namespace

TEST_F(PlotPaintTest, KnownSolutionLandsWhereTheLayoutPutsIt)
{
    PlotWindow* plot = DecayPlot();
    const wxImage image = Render(plot);
    Save(image, "plot-decay.png");

    // Frame 1000 x 674; the plot area follows the text cell of the font.
    EXPECT_EQ(plot->frame, wxRect(0, 0, 1000, 674));
    const wxSize cell = plot->textCell;
    const wxRect area = PlotAreaRect(plot->frame, cell.x, cell.y).Deflate(1, 1);
    EXPECT_EQ(plot->plotArea, area);
    EXPECT_EQ(plot->xWindow.minimum, 0.0);
    EXPECT_EQ(plot->xWindow.span, 5.0);
    EXPECT_EQ(plot->yWindow.minimum, 0.0);
    EXPECT_EQ(plot->yWindow.span, 1.015);
    // 0 .. 5 across: steps of 1.5 with 5 minor intervals; 0 .. 1 up by 0.2.
    EXPECT_EQ(plot->xScale.step, 1.5);
    EXPECT_EQ(plot->xScale.minor, 5);
    EXPECT_NEAR(plot->yScale.step, 0.2, 1e-15);
    EXPECT_EQ(plot->yScale.minor, 2);

    // Curve points at stored rows: A in palette colour 0, B in colour 1.
    for (double t : {0.5, 1.0, 2.5, 4.0}) {
        EXPECT_TRUE(Near(image, X(plot, t), Y(plot, Decay(0, t)), app().GetPlotColour(0))) << "A at " << t;
        EXPECT_TRUE(Near(image, X(plot, t), Y(plot, Decay(1, t)), app().GetPlotColour(1))) << "B at " << t;
    }
    EXPECT_EQ(plot->XToPixel(2.5), X(plot, 2.5));
    EXPECT_EQ(plot->YToPixel(0.3), Y(plot, 0.3));

    const int left = area.x, top = area.y, bottom = area.y + area.height;
    const int midY = top + area.height / 2;
    EXPECT_TRUE(Is(image, left - 1, midY, Black)) << "left border";
    EXPECT_TRUE(Is(image, X(plot, 2.25), bottom, Black)) << "bottom border";
    EXPECT_TRUE(Is(image, X(plot, 3.0), bottom + 4, Black)) << "major tick at 3";
    EXPECT_TRUE(Is(image, left - 5, Y(plot, 0.6), Black)) << "major tick at 0.6";
    EXPECT_TRUE(Is(image, 2, 2, White)) << "margin band";
    EXPECT_TRUE(Is(image, X(plot, 3.15), Y(plot, 0.45), Background)) << "plot background";
    // Main grid line at 0.4 where no curve passes; none on the border.
    EXPECT_TRUE(Is(image, X(plot, 4.0), Y(plot, 0.4), Grid)) << "grid at 0.4";
    EXPECT_TRUE(Is(image, X(plot, 3.0), Y(plot, 0.45), Grid)) << "grid at t = 3";
}

TEST_F(PlotPaintTest, EmptyPlotShowsOnlyTheFramedArea)
{
    PlotWindow* plot = NewPlot();
    const wxImage image = Render(plot, wxSize(1000, 800));
    Save(image, "plot-empty.png");
    EXPECT_EQ(plot->frame, wxRect(0, 0, 1000, 673));
    const wxRect& a = plot->plotArea;
    EXPECT_TRUE(Is(image, a.x + a.width / 2, a.y + a.height / 2, Background));
    EXPECT_TRUE(Is(image, a.x - 1, a.y + a.height / 2, Black));
    // No ticks, labels or title below the area; the window's own colour
    // below the frame.
    for (int y = a.y + a.height + 2; y < 673; ++y)
        ASSERT_TRUE(Is(image, a.x + a.width / 2, y, White)) << y;
    EXPECT_FALSE(Is(image, 500, 700, White));
}

TEST_F(PlotPaintTest, GridLinesFollowTheMode)
{
    PlotWindow* plot = DecayPlot();
    PlotFormat format;
    plot->GetFullFormat(format);
    struct Case
    {
        int mode;
        bool main, minor;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        format.gridLines = c.mode;
        plot->SetFormat(format);
        const wxImage image = Render(plot);
        EXPECT_EQ(Is(image, X(plot, 4.0), Y(plot, 0.4), Grid), c.main) << c.mode;
        // A dotted minor line at 0.5 has grid-coloured pixels along it.
        bool minor = false;
        for (int x = X(plot, 3.1); x < X(plot, 3.25); ++x)
            minor = minor || Is(image, x, Y(plot, 0.5), Grid);
        EXPECT_EQ(minor, c.minor) << c.mode;
    }
}

TEST_F(PlotPaintTest, ExperimentMarkers)
{
    Solution* s = AddSolution({"A", "B"}, Times(0, 5, 50), Decay);
    // Points off the curves; the third row is excluded, the fourth value too.
    AddExperimentColumn("A", {{1.0, 0.8}, {3.0, 0.8}, {2.0, 0.8}, {4.0, 0.8}});
    app().experiment->SetRowExcluded(2, true);
    app().experiment->rows[3].values[0].flags |= ExpExcluded;
    PlotWindow* plot = NewPlot(new PlotData(s));
    PlotData* exp = new PlotData(app().experiment);
    plot->AddPlotData(exp);
    const wxColour a = app().GetPlotColour(0);  // the experiment's A takes A's colour
    EXPECT_EQ(exp->GetColour(0), a);

    exp->SetWidth(0, 0);  // radius 2
    wxImage image = Render(plot);
    const int x1 = X(plot, 1.0), y = Y(plot, 0.8);
    EXPECT_TRUE(Near(image, x1, y, a, 0));
    EXPECT_TRUE(Near(image, x1 + 1, y, a, 0));
    EXPECT_FALSE(Near(image, x1 + 5, y, a, 0));
    EXPECT_FALSE(Near(image, X(plot, 2.0), y, a, 1)) << "excluded row";
    EXPECT_FALSE(Near(image, X(plot, 4.0), y, a, 1)) << "excluded value";

    exp->SetWidth(7, 0);  // radius 9: filled
    image = Render(plot);
    Save(image, "plot-markers.png");
    EXPECT_TRUE(Near(image, x1 + 7, y, a, 0));
    EXPECT_TRUE(Near(image, x1, y - 7, a, 0));
    EXPECT_FALSE(Near(image, x1 + 13, y, a, 0));

    app().experiment->SetColumnHidden(1, true);
    image = Render(plot);
    EXPECT_FALSE(Near(image, x1, y, a, 2)) << "hidden column";
}

TEST_F(PlotPaintTest, InterpolatedCurveRunsFromFirstToLastTime)
{
    // Rows only from t = 1 to t = 4 on a manual axis 0 .. 5.
    Solution* s = AddSolution({"A"}, Times(1, 4, 6), [](int, double t) { return 0.1 * t; });
    PlotWindow* plot = NewPlot(new PlotData(s));
    PlotFormat f = ManualFormat(plot, 0, 5, 1, 0, 1, 0.2);
    f.lineMode = PlotFormat::Interpolation;
    f.gridLines = PlotFormat::GridNone;
    plot->SetFormat(f);
    const wxImage image = Render(plot);
    const wxColour a = app().GetPlotColour(0);
    const int x0 = X(plot, 1.0), x1 = X(plot, 4.0);
    EXPECT_TRUE(Near(image, x0, Y(plot, 0.1, 1.0), a, 1));
    EXPECT_TRUE(Near(image, x1, Y(plot, 0.4, 1.0), a, 1));
    EXPECT_TRUE(Near(image, (x0 + x1) / 2, Y(plot, 0.25, 1.0), a, 1));
    EXPECT_FALSE(Near(image, x0 - 4, Y(plot, 0.1, 1.0), a, 2)) << "before the first time";
    EXPECT_FALSE(Near(image, x1 + 4, Y(plot, 0.4, 1.0), a, 2)) << "after the last time";
}

TEST_F(PlotPaintTest, LogarithmicAxesAndXYPlot)
{
    // Eight decades on a log Y axis: labelled every second decade.
    Solution* s = AddSolution({"A", "B"}, Times(0, 8, 80), [](int j, double t) {
        return j == 0 ? std::pow(10.0, -t) : 1.0 - std::pow(10.0, -t) + 1e-8;
    });
    PlotWindow* plot = NewPlot(new PlotData(s));
    PlotFormat f;
    plot->GetFullFormat(f);
    f.yLog = 1;
    plot->SetFormat(f);
    wxImage image = Render(plot);
    Save(image, "plot-log.png");
    ASSERT_TRUE(plot->yUsable);
    EXPECT_TRUE(plot->yScale.IsLog());
    EXPECT_EQ(plot->yScale.step, 100);
    // A = 10^-t is a straight line: at t = 4 it is 1e-4, halfway in decades.
    const int py = plot->YToPixel(1e-4);
    EXPECT_TRUE(Near(image, plot->XToPixel(4.0), py, app().GetPlotColour(0)));

    // Against A: B = 1 - A is a straight line; a second solution without A
    // (another model) is left out instead of read at a missing column.
    Solution* other = AddSolution({"C", "D"}, Times(0, 8, 8), [](int, double) { return 0.5; });
    plot->AddPlotData(new PlotData(other));
    f.yLog = 0;
    f.abscissa = plot->curveList.FindVisible("A");
    plot->SetFormat(f);
    image = Render(plot);
    Save(image, "plot-xy.png");
    ASSERT_TRUE(plot->xUsable && plot->yUsable);
    EXPECT_TRUE(Near(image, plot->XToPixel(0.5), plot->YToPixel(0.5), app().GetPlotColour(1)));
    // C would lie along 0.5 across the whole plot.
    EXPECT_FALSE(Near(image, plot->XToPixel(0.1), plot->YToPixel(0.5), plot->curveList.GetVisibleColour(2), 1));
}

TEST_F(PlotPaintTest, DegenerateRangesDrawWithoutDividingByZero)
{
    // One row (a single time), a species that stays 0, nothing positive on
    // a log axis, a range data set that does not exist: each plot draws.
    Solution* single = AddSolution({"A"}, {2.0}, [](int, double) { return 0.5; }, false);
    PlotWindow* plot = NewPlot(new PlotData(single));
    Render(plot);
    EXPECT_TRUE(plot->xUsable);
    EXPECT_EQ(plot->xWindow.minimum, 0.0);
    EXPECT_EQ(plot->xWindow.span, 4.0);
    EXPECT_EQ(plot->XToPixel(2.0), plot->plotArea.x + plot->plotArea.width / 2);

    Solution* zero = AddSolution({"Z"}, Times(0, 1, 4), [](int, double) { return 0.0; });
    PlotWindow* flat = NewPlot(new PlotData(zero));
    Render(flat);
    EXPECT_TRUE(flat->yUsable);
    EXPECT_EQ(flat->yWindow.span, 1.015);
    EXPECT_EQ(flat->YToPixel(0.0), flat->plotArea.GetBottom() + 1);

    PlotFormat f;
    flat->GetFullFormat(f);
    f.yLog = 1;
    flat->SetFormat(f);
    const wxImage image = Render(flat);
    EXPECT_FALSE(flat->yUsable);  // no positive value: no Y axis, no curves
    EXPECT_TRUE(flat->xUsable);
    wxArrayString names;
    RealPointArray points;
    EXPECT_FALSE(flat->HitTest(flat->plotArea.x + 10, flat->plotArea.y + 10, 2, names, points));

    f.yLog = 0;
    f.xRangeSet = 5;  // names no data set: no time at all
    flat->SetFormat(f);
    Render(flat);
    EXPECT_FALSE(flat->xUsable);
    EXPECT_TRUE(flat->yUsable);

    // A window too small for a plot area.
    for (const wxSize& size : {wxSize(30, 20), wxSize(1, 1)}) {
        Render(plot, size);
        EXPECT_EQ(plot->plotArea.width, 0);
        EXPECT_EQ(plot->PixelToX(5), plot->xWindow.minimum);
    }
}

TEST_F(PlotPaintTest, PowersOfTenInLabels)
{
    // Time 0 .. 100 (labels 0 .. 1 times 10^2), values up to 2e-5
    // (labels times 10^-5), and a log X axis over 2 .. 8 on a second plot.
    Solution* s = AddSolution({"A"}, Times(0, 100, 50), [](int, double t) { return 2e-7 * t; });
    PlotWindow* plot = NewPlot(new PlotData(s));
    const wxImage image = Render(plot);
    Save(image, "plot-exponents.png");
    EXPECT_EQ(plot->xScale.exponent, 2);
    EXPECT_EQ(plot->yScale.exponent, -5);

    Solution* narrow = AddSolution({"B"}, Times(2, 8, 12), [](int, double t) { return t; });
    PlotWindow* logPlot = NewPlot(new PlotData(narrow));
    PlotFormat f;
    logPlot->GetFullFormat(f);
    f.xLog = 1;
    logPlot->SetFormat(f);
    Save(Render(logPlot), "plot-logx.png");
    EXPECT_TRUE(logPlot->xScale.IsLog());
    EXPECT_EQ(logPlot->xScale.intervals, 6);
}
