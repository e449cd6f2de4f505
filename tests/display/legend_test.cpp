// The legend: what it draws for solutions and the experiment, the height
// it scrolls over, one legend per plot, and how it follows the plot-format
// dialog.
#include <wx/clrpicker.h>
#include <wx/dcmemory.h>

#include "app/expdatawindow.h"
#include "app/pagemanager.h"
#include "plot/curvestable.h"
#include "plot/legend.h"
#include "plotdialog_driver.h"
#include "screenshot.h"

namespace {

// Plot fixture for the legend tests. Its helpers build plots and compute the pixel measures that
// the expected positions come from.
class LegendTest : public PlotTest
{
protected:
    // Five species of which the second and fourth are not drawn, and the
    // experiment drawn with marker size 3.
    PlotWindow* SolutionAndExperiment()
    {
        // Five species at times 0 and 1. The lambda ignores the time, so species j has the value j
        // throughout.
        Solution* s = AddSolution({"A", "B", "C", "D", "E"}, {0.0, 1.0}, [](int j, double) { return j; });
        AddExperimentColumn("A", {{0.5, 1.0}});
        PlotData* d = new PlotData(s);
        // Hiding curves 1 and 3 (B and D) leaves A, C and E, which become three legend rows with
        // no gaps between them.
        d->SetShown(false, 1);
        d->SetShown(false, 3);
        PlotWindow* plot = NewPlot(d);
        // The experiment is the second data set. Its 3 is the marker size that the drawing test
        // measures the circle against.
        plot->AddPlotData(new PlotData(app().experiment, 3));
        // Legend boxes are filled with the plot background, chosen here to differ from the
        // legend's own background so the box edges can be found.
        plot->background = wxColour(255, 255, 200);
        frame->Show();  // the legend is centred over its plot
        return plot;
    }

    // Builds the measures from the extent of "0" in a 10-point Swiss font. The expected positions
    // agree with the drawing only if this is the font the legend draws with.
    static LegendMeasures Measures(wxDC& dc)
    {
        dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        wxCoord w = 0, h = 0;
        dc.GetTextExtent("0", &w, &h);
        return LegendMeasures(w, h);
    }

    static LegendDialog* MakeLegend(PlotWindow* plot)
    {
        // The Screenshot test expects the shown dialog to be at least this 200 by 280 size.
        return new LegendDialog(plot, IdLegend, "Legend", wxDefaultPosition, wxSize(200, 280));
    }
};

}  // namespace

// Renders the legend into a 24-bit bitmap and probes single pixels at offsets derived from the
// measures.
TEST_F(LegendTest, DrawsShownCurvesInBoxes)
{
    PlotWindow* plot = SolutionAndExperiment();
    LegendWindow* legend = MakeLegend(plot)->GetLegendWindow();
    const wxSize size(200, 300);
    wxBitmap bitmap(size.x, size.y, 24);
    // A placeholder value, replaced inside the block once a DC exists to measure with.
    LegendMeasures m(0, 0);
    {
        wxMemoryDC dc(bitmap);
        m = Measures(dc);
        legend->Render(dc, wxPoint(0, 0), size);
    }
    const wxImage image = bitmap.ConvertToImage();
    const int R = m.row, G = m.gap, X = m.left, B = m.box;
    const int centre = X + B / 2;

    EXPECT_TRUE(Is(image, 1, 1, legend->GetBackgroundColour()));
    // The solution: heading, box of 3 rows, curves A, C, E without gaps.
    int box = m.heading + R;
    EXPECT_TRUE(Is(image, X + 1, box + 1, plot->background));
    // The box spans the gap plus one row per shown curve. Its inner bottom-right pixel is plot
    // background, and one pixel further right is legend background.
    EXPECT_TRUE(Is(image, X + B - 1, box + G + 3 * R - 1, plot->background));
    EXPECT_TRUE(Is(image, X + B + 1, box + G + 3 * R - 1, legend->GetBackgroundColour()));
    const PlotData* s = plot->GetPlotData(0);
    int row = 0;
    for (int curve : {0, 2, 4}) {
        // Each row's centre is the box top + gap + row × R + half. For example, E is the third
        // shown curve, at row 2.
        const int c = box + G + row++ * R + m.half;
        EXPECT_TRUE(Near(image, centre, c, s->GetColour(curve), 0)) << curve;
        // The curve sample stops short of the box's right edge, so that spot keeps the plot
        // background.
        EXPECT_TRUE(Is(image, X + m.w - 2, c, plot->background)) << curve;
    }
    // The experiment: a filled circle of radius 3 + 2 in the middle of its box.
    box += G + 3 * R + m.heading + R;
    const int c = box + G + m.half;
    const wxColour marker = plot->GetPlotData(1)->GetColour(0);
    EXPECT_TRUE(Is(image, X + 1, box + 1, plot->background));
    EXPECT_TRUE(Near(image, centre, c, marker, 0));
    // The circle has radius 3 + 2 = 5, so 3 pixels from the centre is still marker colour and 7
    // pixels is outside it (next check).
    EXPECT_TRUE(Near(image, centre + 3, c, marker, 0));
    EXPECT_TRUE(Is(image, centre + 7, c, plot->background));
    // The experiment box is one row tall, so one row below its top lies outside it.
    EXPECT_TRUE(Is(image, X + 1, box + G + R + 1, legend->GetBackgroundColour()));
}

TEST_F(LegendTest, ScrollHeightFollowsTheShownCurves)
{
    PlotWindow* plot = SolutionAndExperiment();
    LegendDialog* dialog = MakeLegend(plot);
    EXPECT_EQ(dialog->GetName(), "dialog");
    LegendWindow* legend = dialog->GetLegendWindow();
    EXPECT_EQ(legend->GetName(), "LegendWindow");
    EXPECT_EQ(legend->GetParent(), dialog);
    wxClientDC dc(legend);
    const LegendMeasures m = Measures(dc);

    // Lower than any content, so that the virtual height is the legend's.
    legend->SetSize(200, 10);
    UpdateLegend(plot);
    // Counts {3, 1} are the shown curves per data set: three solution species and the one
    // experiment column.
    EXPECT_EQ(legend->GetVirtualSize().y, LegendHeight(m, {3, 1}));
    // Nothing shown: one row.
    for (PlotData* d : plot->dataSets)
        for (int i = 0; i < d->GetCurveCount(); ++i)
            d->SetShown(false, i);
    UpdateLegend(plot);
    // With every curve hidden, the virtual height is still one row, not zero.
    EXPECT_EQ(legend->GetVirtualSize().y, m.row);
    int xRate = -1, yRate = -1;
    legend->GetScrollPixelsPerUnit(&xRate, &yRate);
    EXPECT_EQ(xRate, 0);
    // The legend scrolls only vertically, 5 pixels per unit.
    EXPECT_EQ(yRate, 5);
}

TEST_F(LegendTest, Screenshot)
{
    PlotWindow* plot = SolutionAndExperiment();
    // ShowLegend creates and shows the dialog, and FindLegend retrieves it for the checks.
    ShowLegend(plot);
    LegendDialog* legend = FindLegend(plot);
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->IsShown());
    EXPECT_GE(legend->GetSize().x, 200);
    EXPECT_GE(legend->GetSize().y, 280);
    EXPECT_TRUE(SaveScreenshot(legend, "legend.png"));
}

// ------------------------------------------------------------ Plot menu

namespace {

class PlotMenuTest : public PlotDialogTest
{
protected:
    static Solution* TwoSpecies()
    {
        return AddSolution({"A", "B"}, Times(0, 4, 8), [](int j, double t) { return j + t; });
    }

    // Legend dialogs are created as children of their plot (see MakeLegend), so counting the
    // plot's children with IdLegend counts its legends.
    int CountLegends(PlotWindow* plot)
    {
        int n = 0;
        for (wxWindow* child : plot->GetChildren())
            if (child->GetId() == IdLegend)
                ++n;
        return n;
    }
};

}  // namespace

TEST_F(PlotMenuTest, OneLegendPerPlot)
{
    // A page with no data sets gets no legend from the command.
    PlotWindow* empty = AddPlotPage({});
    Command(IdShowLegend);
    EXPECT_EQ(CountLegends(empty), 0);  // nothing to show

    PlotWindow* first = AddPlotPage({new PlotData(TwoSpecies())});
    Command(IdShowLegend);
    // Repeating the command must not add a second legend; the count below stays 1.
    Command(IdShowLegend);
    // The plot's popup command travels up to the frame.
    wxCommandEvent popup(wxEVT_MENU, PlotMenuShowLegend);
    first->GetEventHandler()->ProcessEvent(popup);
    EXPECT_EQ(CountLegends(first), 1);
    LegendDialog* legend = FindLegend(first);
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->IsShown());
    // The empty page is Plot 1, so this legend belongs to Plot 2.
    EXPECT_EQ(legend->GetTitle(), "Legend - Plot 2");

    PlotWindow* second = AddPlotPage({new PlotData(TwoSpecies())});
    Command(IdShowLegend);
    // A legend for the second plot does not replace the first one.
    EXPECT_EQ(CountLegends(first), 1);
    EXPECT_EQ(CountLegends(second), 1);

    // Not on other pages.
    Book()->SetSelection(1);
    // The legend is hidden first so that a wrong show would be visible. Page 1 is not a plot page,
    // so the command must leave it hidden.
    legend->Hide();
    Command(IdShowLegend);
    EXPECT_FALSE(legend->IsShown());

    // Closing the page takes its legend with it.
    auto legends = [] {
        int n = 0;
        for (wxWindow* w : wxTopLevelWindows)
            if (w->GetId() == IdLegend)
                ++n;
        return n;
    };
    EXPECT_EQ(legends(), 2);
    Book()->SetSelection(size_t(Book()->FindPageById(second->GetId())));
    Command(IdCloseTab);
    // Idle processing lets the pending destruction of the closed page's windows finish before
    // counting.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(legends(), 1);
}

TEST_F(PlotMenuTest, NewPlotOpensTheDialogOnTheNewPage)
{
    Solution* s = TwoSpecies();
    AddPlotPage({new PlotData(s)});
    Book()->SetSelection(0);
    const size_t pages = Book()->GetPageCount();
    PlotWindow* edited = nullptr;
    Format(
        [&](PlotDialog& d) {
            edited = d.GetPlot();
            EXPECT_EQ(Book()->GetPageCount(), pages + 1);
            EXPECT_EQ(Book()->GetPage(size_t(Book()->GetSelection())), edited);
            EXPECT_EQ(Book()->lastPlotPage, edited);
            EXPECT_EQ(Joined(Entries(d, IdPlotChoice)), "Plot 1|Plot 2");
            EXPECT_EQ(Chosen(d, IdPlotChoice), "Plot 2");
            EXPECT_TRUE(Entries(d, IdDataSource).empty());
            EXPECT_TRUE(Entries(d, IdAbscissa).empty());
            EXPECT_FALSE(IsEnabled(d, IdCurvesGrid));
            EXPECT_TRUE(IsEnabled(d, IdAddData));
            Settle();  // the modal loop would let the new page take its size
            wxArrayString offered;
            // Add Data offers the data sources and the expectation picks entry 0. After that, the
            // source list and abscissa choices fill in.
            wxTEST_DIALOG(Click(d, IdAddData), ExpectDataChoice(0, &offered));
            EXPECT_EQ(Joined(offered), "Solution 1");
            EXPECT_EQ(Joined(Entries(d, IdDataSource)), "Solution 1");
            EXPECT_EQ(Joined(Entries(d, IdAbscissa)), "Time|A|B");
            return TryOK(d);
        },
        IdNewPlot);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->GetDataCount(), 1);
    // A reference count of 2 reflects the first page's plot data plus the data set added to the
    // new plot.
    EXPECT_EQ(s->refCount, 2);
}

TEST_F(PlotMenuTest, FormatFromThePlotsPopupMenu)
{
    PlotWindow* first = AddPlotPage({new PlotData(TwoSpecies())});
    AddPlotPage({new PlotData(TwoSpecies())});
    Book()->SetSelection(size_t(Book()->FindPageById(first->GetId())));
    wxCommandEvent popup(wxEVT_MENU, PlotMenuFormat);
    // The popup sent to the first plot must open the format dialog for that plot, not for the
    // later page.
    wxTEST_DIALOG(first->GetEventHandler()->ProcessEvent(popup), ExpectPlotDialog([&](PlotDialog& d) {
                      EXPECT_EQ(d.GetPlot(), first);
                      return EndWithCancel(d);
                  }));
    wxTheApp->ProcessIdle();
}

TEST_F(PlotMenuTest, LegendFollowsTheAppliedFormat)
{
    // More curves than the legend shows at once, so that it scrolls.
    std::vector<const char*> names = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N"};
    // Fourteen species, all with the value 1. This is more rows than the legend shows at once.
    PlotWindow* plot = AddPlotPage({new PlotData(AddSolution(names, {0.0, 1.0}, [](int, double) { return 1.0; }))});
    Command(IdShowLegend);
    Settle();
    LegendWindow* legend = FindLegend(plot)->GetLegendWindow();
    wxClientDC dc(legend);
    dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent("0", &w, &h);
    const LegendMeasures m(w, h);
    // One data set with 14 shown curves, before any format change.
    EXPECT_EQ(legend->GetVirtualSize().y, LegendHeight(m, {14}));

    const wxColour yellow(255, 255, 0);
    Format([&](PlotDialog& d) {
        // Hiding curve 1 in the curves table should leave 13 rows after OK.
        d.GetCurvesTable()->SetValueAsBool(1, CurvesTable::ColShown, false);
        wxColourPickerCtrl* background = Control<wxColourPickerCtrl>(d, IdBackground);
        background->SetColour(yellow);
        // Setting the colour from code sends no change event, so one is processed here for the
        // dialog to take up the new background.
        wxColourPickerEvent event(background, IdBackground, yellow);
        background->GetEventHandler()->ProcessEvent(event);
        return TryOK(d);
    });
    // After OK, the legend's height already reflects the hidden curve.
    EXPECT_EQ(legend->GetVirtualSize().y, LegendHeight(m, {13}));
    wxBitmap bitmap(100, 100, 24);
    {
        wxMemoryDC mem(bitmap);
        legend->Render(mem, wxPoint(0, 0), wxSize(100, 100));
    }
    // The first box's inner corner must show the applied yellow background.
    EXPECT_TRUE(Is(bitmap.ConvertToImage(), m.left + 1, m.heading + m.row + 1, yellow));
}

TEST_F(PlotMenuTest, DeletedExperimentColumnsLeaveLegendAndCurvesTable)
{
    AddExperimentColumn("A", {{1.0, 1.0}});
    AddExperimentColumn("P", {{1.0, 2.0}});
    AddExperimentColumn("Q", {{1.0, 3.0}});
    PlotWindow* plot = AddPlotPage({new PlotData(TwoSpecies()), new PlotData(app().experiment)});
    PlotData* experiment = plot->GetPlotData(1);
    // Selects Q as the plot's single y column, so the test can follow how that index changes when
    // columns go.
    plot->yColumn = plot->curveList.FindVisible("Q");
    Command(IdShowLegend);
    Settle();
    LegendDialog* dialog = FindLegend(plot);
    ASSERT_NE(dialog, nullptr);
    LegendWindow* legend = dialog->GetLegendWindow();
    // Two solution species and three experiment columns (A, P, Q).
    EXPECT_EQ(legend->ShownCounts(), (std::vector<int>{2, 3}));

    // Column P deleted on the Experiment page.
    ExpDataWindow* page = Book()->GetExperimentPage();
    Book()->SetSelection(2);
    // Deleting the selected grid column removes P, as the remaining names A and Q show.
    page->GetGrid()->SelectCol(2);
    wxCommandEvent remove(wxEVT_MENU, wxID_DELETE);
    page->GetEventHandler()->ProcessEvent(remove);
    ASSERT_EQ(app().experiment->columnCount, 3);
    ASSERT_EQ(experiment->GetCurveCount(), 2);
    EXPECT_EQ(experiment->curves.GetName(0), "A");
    EXPECT_EQ(experiment->curves.GetName(1), "Q");
    // The legend loses P at once, without waiting for a repaint.
    EXPECT_EQ(legend->ShownCounts(), (std::vector<int>{2, 2}));
    EXPECT_EQ(plot->curveList.FindVisible("P"), -1);
    // yColumn now points at Q's new index rather than at its old one.
    EXPECT_EQ(plot->curveList.GetVisibleName(plot->yColumn), "Q");
    CurvesTable table;
    table.SetData(experiment);
    EXPECT_EQ(table.GetValue(0, 0), "A");
    EXPECT_EQ(table.GetValue(1, 0), "Q");
    // The curves table shows only A and Q, and its third row has neither a value nor a label.
    EXPECT_TRUE(table.IsEmptyCell(2, 0));
    EXPECT_EQ(table.GetRowLabelValue(2), "");
    EXPECT_TRUE(SaveScreenshot(dialog, "legend-deleted-column.png"));

    // Deleted by any other way, the column leaves at once, before a paint.
    app().experiment->DeleteCols(2, 1);
    ASSERT_EQ(experiment->GetCurveCount(), 1);
    EXPECT_EQ(legend->ShownCounts(), (std::vector<int>{2, 1}));
    EXPECT_EQ(plot->yColumn, -1);  // every column again
    // Returns false because the deletion has already been taken up and nothing is left to forget.
    EXPECT_FALSE(plot->ForgetDeletedColumns());

    // A reset of the table takes the last one.
    app().experiment->Reset();
    EXPECT_EQ(experiment->GetCurveCount(), 0);
    EXPECT_EQ(legend->ShownCounts(), (std::vector<int>{2, 0}));
}
