/*
 * Exercises the plot window itself: plot numbering, colours shared by species name across data
 * sets, how the abscissa, Y column and range-set indices follow data sets as they come and go,
 * refused adds and removes, the popup menu with its Add and Remove commands, and the value tip.
 * Commands arrive as menu events sent through the window's handler. Modal choice dialogs are
 * answered by ChooseEntry inside wxTEST_DIALOG, so no user input is needed.
 */
#include <wx/choicdlg.h>
#include <wx/menu.h>
#include <wx/testing.h>
#include <wx/tipwin.h>

#include "plot_fixture.h"
#include "support/recorder.h"

namespace {

class PlotWindowTest : public PlotTest
{
protected:
    // A one-row solution of the named species, all with value 1.
    static Solution* Species(const std::vector<const char*>& names)
    {
        // Times 0 and 1 with every value 1. Only the species names matter to the tests that use
        // this.
        return AddSolution(names, {0.0, 1.0}, [](int, double) { return 1.0; });
    }

    // The application palette entry i, against which curve colours are checked.
    static wxColour Palette(int i) { return wxGetApp().GetPlotColour(unsigned(i)); }
};

// Answers the single-choice dialog of the Add and Remove commands with an
// entry (or Cancel for -1), noting the dialog's caption.
class ChooseEntry : public wxExpectModalBase<wxSingleChoiceDialog, ChooseEntry>
{
public:
    // The caption pointer is written when the dialog appears, so it must outlive the wxTEST_DIALOG
    // call.
    ChooseEntry(int entry, wxString* caption) : m_entry(entry), m_caption(caption) {}

protected:
    // The title is recorded before the entry is checked, so a Cancel still reports the caption.
    int OnInvoked(wxSingleChoiceDialog* dialog) const override
    {
        *m_caption = dialog->GetTitle();
        if (m_entry < 0)
            return wxID_CANCEL;
        // The entry indexes the dialog's list in display order, and wxID_OK makes the command act
        // on it.
        dialog->SetSelection(m_entry);
        return wxID_OK;
    }

private:
    int m_entry;
    wxString* m_caption;
};

// The command event goes through the window's own handler as a menu click would. Events the plot
// leaves unhandled can travel up to its parents, which PopupMenuFollowsThePlot relies on.
void Command(wxWindow* w, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

TEST_F(PlotWindowTest, PlotsAreNumberedFromOneAfterAReset)
{
    EXPECT_EQ(NewPlot()->GetPlotNumber(), 1);
    EXPECT_EQ(NewPlot()->GetPlotNumber(), 2);
    // Numbering restarts at 1 only after the counter is reset.
    ResetPlotCounter();
    PlotWindow* p = NewPlot();
    EXPECT_EQ(p->GetPlotNumber(), 1);
    EXPECT_EQ(p->GetName(), "panel");
    // The initial format.
    EXPECT_EQ(p->lineMode, 0);
    EXPECT_EQ(p->abscissa, -1);
    EXPECT_TRUE(p->xAuto && p->yAuto);
    EXPECT_EQ(p->xRangeSet, -1);
    EXPECT_EQ(p->yColumn, -1);
    EXPECT_EQ(p->xScale.flags, 0);
    EXPECT_EQ(p->yScale.flags, AxisVertical);
    // The log floors start at 1e-6 for X and 1e-18 for Y until a range replaces them.
    EXPECT_EQ(p->xWindow.logFloor, 1e-6);
    EXPECT_EQ(p->yWindow.logFloor, 1e-18);
    EXPECT_EQ(p->background, wxColour(247, 247, 247));
}

TEST_F(PlotWindowTest, SameNameSameColourAcrossDataSets)
{
    PlotData* first = new PlotData(Species({"A", "B", "C"}));
    PlotWindow* plot = NewPlot(first);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(first->GetColour(i), Palette(i));
    // C keeps its colour wherever it stands; D takes the next palette entry.
    PlotData* second = new PlotData(Species({"D", "C"}));
    plot->AddPlotData(second);
    // D is new and takes palette 3, while C keeps palette 2 from the first data set even though it
    // now stands second.
    EXPECT_EQ(second->GetColour(0), Palette(3));
    EXPECT_EQ(second->GetColour(1), Palette(2));
    // The four names across both data sets are A, B, C and D.
    EXPECT_EQ(plot->curveList.GetVisibleCount(), 4);

    // Removing the last data set empties the names: colours start again.
    plot->RemovePlotData(first);
    plot->RemovePlotData(second);
    EXPECT_EQ(plot->curveList.GetCount(), 0);
    PlotData* again = new PlotData(Species({"C", "A"}));
    plot->AddPlotData(again);
    // With the name list emptied, C is now first and takes palette 0.
    EXPECT_EQ(again->GetColour(0), Palette(0));
    EXPECT_EQ(again->GetColour(1), Palette(1));
}

TEST_F(PlotWindowTest, RemovedNamesHideAndComeBackInTheirColours)
{
    Solution* s1 = Species({"A", "B"});
    Solution* s2 = Species({"B", "E"});
    PlotData* d1 = new PlotData(s1);
    PlotWindow* plot = NewPlot(d1);
    PlotData* d2 = new PlotData(s2);
    plot->AddPlotData(d2);
    plot->RemovePlotData(d1);
    // A is hidden rather than dropped, so it keeps its slot and colour; B becomes visible ordinal
    // 0.
    EXPECT_TRUE(plot->curveList.IsHidden(0));  // A
    EXPECT_EQ(plot->curveList.GetVisibleName(0), "B");
    EXPECT_EQ(d2->GetColour(0), Palette(1));   // B kept its colour
    EXPECT_EQ(app().solutions.Find(s1), nullptr);  // its last reference went

    Solution* s3 = Species({"A"});
    PlotData* d3 = new PlotData(s3);
    plot->AddPlotData(d3);
    // A is found in its hidden slot and returns with palette 0.
    EXPECT_EQ(d3->GetColour(0), Palette(0));   // A's old colour
    EXPECT_EQ(plot->curveList.FindVisible("A"), 0);
}

TEST_F(PlotWindowTest, OrdinalsAndRangeSetsFollowTheirData)
{
    PlotData* d0 = new PlotData(Species({"A", "B"}));
    PlotWindow* plot = NewPlot(d0);
    PlotData* d1 = new PlotData(Species({"C"}));
    PlotData* d2 = new PlotData(Species({"D"}));
    plot->AddPlotData(d1);
    plot->AddPlotData(d2);
    plot->abscissa = plot->curveList.FindVisible("C");  // 2
    plot->yColumn = plot->curveList.FindVisible("D");   // 3
    plot->xRangeSet = 2;
    plot->yRangeSet = 1;

    // A and B go: C and D move up two places, and so do the range sets.
    plot->RemovePlotData(d0);
    EXPECT_EQ(plot->curveList.GetVisibleName(plot->abscissa), "C");
    EXPECT_EQ(plot->curveList.GetVisibleName(plot->yColumn), "D");
    EXPECT_EQ(plot->xRangeSet, 1);
    EXPECT_EQ(plot->yRangeSet, 0);

    // A comes back in front of them.
    plot->AddPlotData(new PlotData(Species({"A"})));
    EXPECT_EQ(plot->curveList.GetVisibleName(plot->abscissa), "C");
    EXPECT_EQ(plot->curveList.GetVisibleName(plot->yColumn), "D");

    // The range data set itself goes: all data sets; its names go: time
    // along X and every column up.
    plot->RemovePlotData(d1);
    // The order is now d1, d2 and the new A set. Removing d1 sends yRangeSet from 0 to -1, moves
    // xRangeSet from 1 to 0, and drops the abscissa C to time.
    EXPECT_EQ(plot->yRangeSet, -1);
    EXPECT_EQ(plot->xRangeSet, 0);
    EXPECT_EQ(plot->abscissa, -1);
    plot->RemovePlotData(d2);
    EXPECT_EQ(plot->yColumn, -1);
    // With D and d2 both gone, yColumn and xRangeSet also fall back to -1.
    EXPECT_EQ(plot->xRangeSet, -1);
}

TEST_F(PlotWindowTest, RefusedAddAndRemoveSayWhy)
{
    PlotData* d = new PlotData(Species({"A"}));
    PlotWindow* plot = NewPlot(d);
    MessageRecorder recorder;
    // d is already on the plot, which is the first refusal message.
    plot->AddPlotData(d);
    plot->AddPlotData(nullptr);  // silently nothing
    // A stack object never added to the plot, which is the second refusal.
    PlotData stranger(Species({"B"}));
    plot->RemovePlotData(&stranger);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].message, "This solution is already present on the plot");
    EXPECT_EQ(recorder.messages[0].caption, "Message");
    EXPECT_EQ(recorder.messages[1].message, "Cannot remove: this solution is not present on the plot");
    // Neither refusal changed the plot.
    EXPECT_EQ(plot->GetDataCount(), 1);
}

TEST_F(PlotWindowTest, PopupMenuFollowsThePlot)
{
    PlotWindow* plot = NewPlot();
    struct Expect
    {
        bool legend, add, remove;
    };
    auto check = [plot](const Expect& e, const char* what) {
        // A fresh menu is made each time, and the caller deletes it.
        wxMenu* menu = plot->CreatePopupMenu();
        ASSERT_EQ(menu->GetMenuItemCount(), 4u) << what;
        EXPECT_EQ(menu->IsEnabled(PlotMenuShowLegend), e.legend) << what;
        EXPECT_EQ(menu->IsEnabled(PlotMenuAddSolution), e.add) << what;
        EXPECT_EQ(menu->IsEnabled(PlotMenuRemoveSolution), e.remove) << what;
        EXPECT_TRUE(menu->IsEnabled(PlotMenuFormat)) << what;
        EXPECT_EQ(menu->GetHelpString(PlotMenuAddSolution), "Add another solution to the plot");
        delete menu;
    };
    check({false, false, false}, "empty, nothing to add");
    Solution* s = Species({"A"});
    // An unplotted solution is enough to enable Add.
    check({false, true, false}, "empty, a solution to add");
    plot->AddPlotData(new PlotData(s));
    // Once the only solution is shown, nothing is left to add, and Legend and Remove become
    // available.
    check({true, false, true}, "everything shown");

    // Legend and Format are the main frame's: they travel up to it.
    int reached = 0;
    frame->Bind(wxEVT_MENU, [&reached](wxCommandEvent&) { ++reached; }, PlotMenuShowLegend);
    frame->Bind(wxEVT_MENU, [&reached](wxCommandEvent&) { ++reached; }, PlotMenuFormat);
    Command(plot, PlotMenuShowLegend);
    Command(plot, PlotMenuFormat);
    // Both handlers on the frame fired, so the plot passed these commands on.
    EXPECT_EQ(reached, 2);
}

TEST_F(PlotWindowTest, AddAndRemoveSolutionCommands)
{
    Solution* s1 = Species({"A"});
    Solution* s2 = Species({"B"});
    Species({"C"});
    AddExperimentColumn("A", {{0.5, 1.0}});
    PlotWindow* plot = NewPlot(new PlotData(s1));

    // Offered: solution 2, solution 3, experiment. Choose the experiment.
    wxString caption;
    // Index 2 of solution 2, solution 3 and the experiment picks the experiment.
    wxTEST_DIALOG(Command(plot, PlotMenuAddSolution), ChooseEntry(2, &caption));
    EXPECT_EQ(caption, "Data selection");
    ASSERT_EQ(plot->GetDataCount(), 2);
    EXPECT_FALSE(plot->GetPlotData(1)->isSolution);
    EXPECT_EQ(plot->GetPlotData(1)->experiment, app().experiment);
    // With the experiment present, index 0 is s2. Adding takes exactly one reference and gives a
    // default width of 1.
    wxTEST_DIALOG(Command(plot, PlotMenuAddSolution), ChooseEntry(0, &caption));
    ASSERT_EQ(plot->GetDataCount(), 3);
    EXPECT_EQ(plot->GetPlotData(2)->solution, s2);
    EXPECT_EQ(plot->GetPlotData(2)->defaultWidth, 1);
    EXPECT_EQ(s2->refCount, 1);
    // Cancel leaves the plot unchanged.
    wxTEST_DIALOG(Command(plot, PlotMenuAddSolution), ChooseEntry(-1, &caption));
    EXPECT_EQ(plot->GetDataCount(), 3);

    // Remove lists the data sets in order: remove the first solution.
    wxTEST_DIALOG(Command(plot, PlotMenuRemoveSolution), ChooseEntry(0, &caption));
    ASSERT_EQ(plot->GetDataCount(), 2);
    EXPECT_EQ(plot->GetPlotData(1)->solution, s2);
    wxTEST_DIALOG(Command(plot, PlotMenuRemoveSolution), ChooseEntry(-1, &caption));
    EXPECT_EQ(plot->GetDataCount(), 2);
}

TEST_F(PlotWindowTest, ValueTip)
{
    wxArrayString names;
    RealPointArray points;
    for (const char* n : {"A (1)", "B (1)", "A (exp)", "C (2)"})
        names.Add(n);
    for (double v : {0.5, 0.25, 0.125, 2.0})
        points.push_back(RealPoint(1.5, v));
    // The tip shows the time of the points, then at most three name : value lines, with " . . ."
    // standing for the rest.
    EXPECT_EQ(PlotWindow::TipText(names, points),
              "t = 1.5\nA (1) : 0.5\nB (1) : 0.25\nA (exp) : 0.125\n . . .");
    names.RemoveAt(3);
    points.pop_back();
    EXPECT_EQ(PlotWindow::TipText(names, points), "t = 1.5\nA (1) : 0.5\nB (1) : 0.25\nA (exp) : 0.125");

    // A click on the curve opens a tip; off the curves or outside the
    // plot area nothing happens.
    Solution* s = AddSolution({"A"}, Times(0, 1, 10), [](int, double t) { return t; });
    PlotWindow* plot = NewPlot(new PlotData(s));
    // The frame is shown because the tip's bounds are in screen coordinates.
    frame->Show();  // the tip's bounds are in screen coordinates
    Render(plot);
    // Counts tip windows among the plot's children, so a click can be judged by whether a new one
    // appeared.
    auto tips = [plot]() {
        size_t n = 0;
        for (wxWindow* child : plot->GetChildren())
            n += wxDynamicCast(child, wxTipWindow) ? 1 : 0;
        return n;
    };
    auto click = [plot, &tips](int x, int y) {
        const size_t before = tips();
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(plot);
        plot->GetEventHandler()->ProcessEvent(event);
        return tips() > before;
    };
    const int x = plot->XToPixel(0.5);
    // A = t passes through 0.5 at t = 0.5, so this click lies on the curve.
    EXPECT_TRUE(click(x, plot->YToPixel(0.5)));
    EXPECT_FALSE(click(x, plot->YToPixel(0.9)));
    // A click 20 pixels left of the plot area opens no tip, even at a value the curve takes.
    EXPECT_FALSE(click(plot->plotArea.x - 20, plot->YToPixel(0.0)));
}
