// The plot-format dialog: which plot it edits, what reaches the plot and
// when (OK, Apply, Cancel, switching plots), the range-source and variable
// choices, the logarithmic check, Add and Remove, and the curve colours.
#include <cmath>

#include <wx/choicdlg.h>
#include <wx/clrpicker.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include "plot/curvestable.h"
#include "plotdialog_driver.h"
#include "screenshot.h"
#include "support/recorder.h"

namespace {

// Fixture for the plot-format tests: it adds a decay solution builder and a reader of one curve's
// width on a plot.
class PlotFormatDialogTest : public PlotDialogTest
{
protected:
    // Species A decays into B over 0..10.
    static Solution* Decay()
    {
        // Each call adds a new solution, so tests that call it twice get two distinct solutions. A
        // starts at 1 and falls as exp(-t/3) while B rises as 1 - exp(-t/3), so A + B is 1 at
        // every time. For example, at t = 3, A is about 0.368 and B is about 0.632.
        return AddSolution({"A", "B"}, Times(0, 10, 20),
                           [](int j, double t) { return j == 0 ? std::exp(-t / 3) : 1 - std::exp(-t / 3); });
    }

    static int Width(const PlotWindow* plot, int set, int curve)
    {
        // Reads the plot's own data set, not the dialog's copy, so it shows only what was applied.
        // The width comes from bits 2-4 of the packed curve attribute.
        return CurveWidth(plot->GetPlotData(set)->GetAttr(curve));
    }
};

}  // namespace

TEST_F(PlotFormatDialogTest, OpensOnTheShownPlotElseTheLastOne)
{
    Solution* s = Decay();
    PlotWindow* first = AddPlotPage({new PlotData(s)});
    // Both pages show the same solution, so each of their data sets holds one reference to it.
    PlotWindow* second = AddPlotPage({new PlotData(s)});
    const int firstPage = Book()->FindPageById(first->GetId());

    struct
    {
        int page;
        PlotWindow* edited;
        const char* shown;
    } const cases[] = {{firstPage, first, "Plot 1"}, {0, second, "Plot 2"}};
    for (const auto& c : cases) {
        Book()->SetSelection(size_t(c.page));
        Format([&](PlotDialog& d) {
            EXPECT_EQ(d.GetPlot(), c.edited) << c.shown;
            EXPECT_EQ(Joined(Entries(d, IdPlotChoice)), "Plot 1|Plot 2");
            EXPECT_EQ(Chosen(d, IdPlotChoice), c.shown);
            EXPECT_EQ(d.GetId(), IdPlotDialog);
            EXPECT_EQ(d.GetTitle(), "Plot Format");
            EXPECT_FALSE(d.IsModified());
            // The copies hold no reference of their own.
            EXPECT_EQ(d.GetDataCopies().GetCount(), 1u);
            // Two references, one per page. The dialog's copy adds none, so cancelling cannot
            // leave a reference behind.
            EXPECT_EQ(s->refCount, 2);
            return EndWithCancel(d);
        });
    }
}

// Line mode and a curve width are edited on plot 1 (two solutions); then
// the steps run. Plot 2 shows a third solution.
TEST_F(PlotFormatDialogTest, WhatReachesThePlotAndWhen)
{
    // Each step stands for one user action on the open dialog. Switch chooses the second entry of
    // the plot choice.
    enum Step { OK, Cancel, Apply, Switch };
    struct Flow
    {
        const char* name;
        bool edit;
        // Used by the recorder as the answer to every message box shown during the flow.
        int answer;  // to "Save changes in the current plot?"
        std::vector<Step> steps;
        // True when plot 1 ends with spline line mode and curve 0 of its first set at width 3.
        // False leaves Straight and width 1.
        bool applied;
        // Number of confirmation boxes expected to be recorded.
        int asked;
        int endsOn;  // plot edited at the end
    } const flows[] = {
        {"OK applies", true, wxYES, {OK}, true, 0, 1},
        {"Cancel drops", true, wxYES, {Cancel}, false, 0, 1},
        {"Apply, then Cancel keeps", true, wxYES, {Apply, Cancel}, true, 0, 1},
        {"switching, Yes applies", true, wxYES, {Switch, Cancel}, true, 1, 2},
        {"switching, No drops", true, wxNO, {Switch, Cancel}, false, 1, 2},
        {"switching, Cancel stays on the plot", true, wxCANCEL, {Switch, OK}, true, 1, 1},
        {"switching without changes asks nothing", false, wxYES, {Switch, Cancel}, false, 0, 2},
        {"edited curves still ask after Apply", true, wxNO, {Apply, Switch, Cancel}, true, 1, 2},
    };
    // Every flow starts from fresh pages, so earlier applied edits cannot leak into later flows.
    for (const Flow& f : flows) {
        // Closing the pages deletes their solutions.
        Book()->DeleteAllPages();
        // Plot names restart, so the new pages are "Plot 1" and "Plot 2" again.
        ResetPlotCounter();
        PlotWindow* plot1 = AddPlotPage({new PlotData(Decay()), new PlotData(Decay())});
        PlotWindow* plot2 = AddPlotPage({new PlotData(Decay())});
        // The dialog opens on the shown plot, so plot 1 is selected before Format.
        Book()->SetSelection(size_t(Book()->FindPageById(plot1->GetId())));
        MessageRecorder rec(f.answer);
        Format([&](PlotDialog& d) {
            if (f.edit) {
                // Entry 2 of the line-mode choice is the one expected to become Spline on the
                // plot. The width edit goes to row 0 of the first data set's copy, which the curve
                // table shows first.
                Choose(d, IdLineMode, 2);
                EditCell(d, 0, CurvesTable::ColWidth, "3");
            }
            // Stays 0 unless the steps end with OK or Cancel. Every flow in the table ends with
            // one of them.
            int code = 0;
            for (Step step : f.steps) {
                switch (step) {
                case OK:
                    Click(d, wxID_OK);
                    code = wxID_OK;
                    break;
                case Cancel:
                    Click(d, wxID_CANCEL);
                    code = wxID_CANCEL;
                    break;
                case Apply:
                    Click(d, wxID_APPLY);
                    break;
                case Switch:
                    // With changes pending this asks "Save changes in the current plot?". Yes
                    // applies to plot 1 and moves on, No drops the changes and moves on, and
                    // Cancel keeps the dialog on plot 1.
                    Choose(d, IdPlotChoice, 1);
                    break;
                }
            }
            // The dialog's plot, its choice text and the notebook's shown page must all agree.
            // Switching plots also changes the notebook's selection.
            PlotWindow* last = f.endsOn == 1 ? plot1 : plot2;
            EXPECT_EQ(d.GetPlot(), last) << f.name;
            EXPECT_EQ(Chosen(d, IdPlotChoice), wxString::Format("Plot %d", f.endsOn)) << f.name;
            EXPECT_EQ(Book()->GetPage(size_t(Book()->GetSelection())), last) << f.name;
            return code;
        });
        // Edits are made on plot 1's copies only, so plot 2 must keep Straight in every flow.
        // After Apply, a later No does not undo what Apply already sent.
        EXPECT_EQ(plot1->lineMode, f.applied ? PlotFormat::Spline : PlotFormat::Straight) << f.name;
        EXPECT_EQ(Width(plot1, 0, 0), f.applied ? 3 : 1) << f.name;
        EXPECT_EQ(plot2->lineMode, PlotFormat::Straight) << f.name;
        ASSERT_EQ(int(rec.messages.size()), f.asked) << f.name;
        if (f.asked) {
            EXPECT_EQ(rec.messages[0].message, "Save changes in the current plot?");
            EXPECT_EQ(rec.messages[0].caption, "Confirm");
            EXPECT_EQ(rec.messages[0].style, wxYES_NO | wxCANCEL | wxICON_QUESTION);
        }
    }
}

// A malformed bound must stop the switch. The dialog stays on plot 1 and the user sees two
// messages.
TEST_F(PlotFormatDialogTest, InvalidFieldKeepsThePlotWhenSwitching)
{
    Solution* s = Decay();
    PlotWindow* plot1 = AddPlotPage({new PlotData(s)});
    AddPlotPage({new PlotData(s)});
    Book()->SetSelection(size_t(Book()->FindPageById(plot1->GetId())));
    MessageRecorder rec;
    Format([&](PlotDialog& d) {
        // Entry 1 of the scaling choice enables the bound fields; "1..5" is not a number.
        Choose(d, IdXScaling, 1);
        Type(d, IdXMax, "1..5");
        Choose(d, IdPlotChoice, 1);
        EXPECT_EQ(d.GetPlot(), plot1);
        EXPECT_EQ(Chosen(d, IdPlotChoice), "Plot 1");
        return EndWithCancel(d);
    });
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[0].caption, "Validation conflict");
    EXPECT_EQ(rec.messages[1].message, "Invalid data!");
    EXPECT_EQ(rec.messages[1].caption, "Error");
}

TEST_F(PlotFormatDialogTest, RangeSourcesFollowTheChosenVariable)
{
    // Two solutions of different models and the experiment.
    Solution* pq = AddSolution({"P", "Q"}, Times(0, 4, 4), [](int j, double t) { return j + t; });
    Solution* r = AddSolution({"R"}, Times(0, 4, 4), [](int, double t) { return 2 * t; });
    AddExperimentColumn("R", {{1, 2.5}, {2, 4.5}});
    PlotWindow* plot = AddPlotPage({new PlotData(pq), new PlotData(r), new PlotData(app().experiment)});
    Format([&](PlotDialog& d) {
        // Variable choices list the union of names across the data sets, each once. R appears once
        // although two sets have it.
        EXPECT_EQ(Joined(Entries(d, IdAbscissa)), "Time|P|Q|R");
        EXPECT_EQ(Joined(Entries(d, IdOrdinate)), "All reagents|P|Q|R");
        EXPECT_EQ(Joined(Entries(d, IdXRangeSource)), "All solutions|Solution 1|Solution 2|Experiment");
        EXPECT_EQ(Joined(Entries(d, IdDataSource)), "Solution 1|Solution 2|Experiment");
        EXPECT_TRUE(IsEnabled(d, IdDataSource));

        Choose(d, IdOrdinate, "R");
        // Only sets holding the chosen ordinate remain as range sources. "All solutions" stays
        // because two sets hold R.
        EXPECT_EQ(Joined(Entries(d, IdYRangeSource)), "All solutions|Solution 2|Experiment");
        Choose(d, IdYRangeSource, "Experiment");
        // Choosing a single range source narrows the ordinate list to that set's names. Going back
        // to "All solutions" restores the union.
        EXPECT_EQ(Joined(Entries(d, IdOrdinate)), "All reagents|R");
        EXPECT_EQ(Chosen(d, IdOrdinate), "R");
        Choose(d, IdYRangeSource, "All solutions");
        EXPECT_EQ(Joined(Entries(d, IdOrdinate)), "All reagents|P|Q|R");
        // Only one data set has P: "All solutions" goes.
        Choose(d, IdOrdinate, "P");
        // With only one set holding P, the range source list has just that set.
        EXPECT_EQ(Joined(Entries(d, IdYRangeSource)), "Solution 1");

        Choose(d, IdAbscissa, "Q");
        EXPECT_EQ(Joined(Entries(d, IdAbscissaDisplay)), "Q");
        EXPECT_EQ(Chosen(d, IdAbscissaDisplay), "Q");
        // An abscissa other than Time leaves a single disabled display entry.
        EXPECT_FALSE(IsEnabled(d, IdAbscissaDisplay));
        EXPECT_EQ(Joined(Entries(d, IdXRangeSource)), "Solution 1");
        return TryOK(d);
    });
    // Stored values are column indexes, not entry positions. Q is entry 2 in "Time|P|Q|R" but is
    // stored as 1, and P is stored as 0.
    EXPECT_EQ(plot->abscissa, 1);   // Q
    EXPECT_EQ(plot->xRangeSet, 0);  // solution 1
    EXPECT_EQ(plot->yColumn, 0);    // P
    EXPECT_EQ(plot->yRangeSet, 0);
}

TEST_F(PlotFormatDialogTest, OneDataSetOffersNoAllSolutions)
{
    PlotWindow* plot = AddPlotPage({new PlotData(Decay())});
    Format([&](PlotDialog& d) {
        EXPECT_EQ(Joined(Entries(d, IdXRangeSource)), "Solution 1");
        EXPECT_EQ(Joined(Entries(d, IdYRangeSource)), "Solution 1");
        // With one set, the data source and X range choices are disabled. Add is disabled because
        // no solution or experiment column remains to offer.
        EXPECT_FALSE(IsEnabled(d, IdDataSource));
        EXPECT_FALSE(IsEnabled(d, IdXRangeSource));
        EXPECT_TRUE(IsEnabled(d, IdRemoveData));
        EXPECT_FALSE(IsEnabled(d, IdAddData));  // nothing else to show
        return TryOK(d);
    });
    // The single source is kept as "all": a solution added afterwards,
    // as overlapping plots do, widens the automatic range.
    EXPECT_EQ(plot->xRangeSet, -1);
    EXPECT_EQ(plot->yRangeSet, -1);
    // The new solution runs to time 20 with a constant value of 5. Render recomputes the automatic
    // windows, so both maxima must grow to cover it.
    plot->AddPlotData(new PlotData(AddSolution({"A", "B"}, Times(0, 20, 20),
                                               [](int, double) { return 5.0; })));
    Render(plot);
    EXPECT_GE(plot->xWindow.Maximum(), 20.0);
    EXPECT_GE(plot->yWindow.Maximum(), 5.0);
}

// A selection that names no entry stands for no particular choice; its
// text is never read.
TEST_F(PlotFormatDialogTest, ChoicesWithoutSelection)
{
    Solution* pq = AddSolution({"P", "Q"}, Times(0, 4, 4), [](int j, double t) { return j + t; });
    Solution* r = AddSolution({"R"}, Times(0, 4, 4), [](int, double t) { return 2 * t; });
    PlotWindow* plot = AddPlotPage({new PlotData(pq), new PlotData(r)});
    // Y from P while the Y range comes from the data set without P.
    plot->yColumn = 0;
    plot->yRangeSet = 1;
    // 7 is beyond any column, so the abscissa choice shows no selection and the display list stays
    // empty.
    plot->abscissa = 7;  // names no column
    Format([&](PlotDialog& d) {
        EXPECT_EQ(Joined(Entries(d, IdOrdinate)), "All reagents|R");
        EXPECT_EQ(Control<wxChoice>(d, IdOrdinate)->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(Control<wxChoice>(d, IdAbscissa)->GetSelection(), wxNOT_FOUND);
        EXPECT_TRUE(Entries(d, IdAbscissaDisplay).empty());
        // Refilling remembers no text of a missing selection.
        Choose(d, IdYRangeSource, "Solution 2");
        // Refilling falls to the first entry because there was no selected text to match.
        EXPECT_EQ(Chosen(d, IdOrdinate), "All reagents");
        Control<wxChoice>(d, IdOrdinate)->SetSelection(wxNOT_FOUND);
        return TryOK(d);
    });
    // OK with no selection stores -1 for the abscissa and the ordinate. The range set is kept as
    // given.
    EXPECT_EQ(plot->abscissa, -1);
    EXPECT_EQ(plot->yColumn, -1);
    EXPECT_EQ(plot->yRangeSet, 1);
}

TEST_F(PlotFormatDialogTest, LogarithmicBoundsComeFromTheData)
{
    // Time 0..10 by 0.5; A from 0.25 to 4, or N never positive.
    struct
    {
        const char* name;
        bool positive;
        bool x;
        const char *lo, *hi;
        bool ok;
        double min, max;
    } const cases[] = {
        {"Xmin 0: the least positive time", true, true, "0", "100", true, 0.5, 100},
        {"only Xmax replaced", true, true, "2", "0", true, 2, 10},
        {"both X bounds replaced", true, true, "-1", "-3", true, 0.5, 10},
        {"Ymin 0: the least positive value", true, false, "0", "5", true, 0.25, 5},
        {"no positive value for Ymin", false, false, "0", "1", false, 0, 0},
        {"no positive value at all", false, false, "0", "0", false, 0, 0},
        {"positive bounds are kept", false, false, "0.1", "2", true, 0.1, 2},
    };
    for (const auto& c : cases) {
        Book()->DeleteAllPages();
        Solution* data = c.positive
                             ? AddSolution({"A"}, Times(0, 10, 20), [](int, double t) { return 0.25 + 0.375 * t; })
                             : AddSolution({"N"}, Times(0, 10, 20), [](int, double t) { return -t; });
        PlotWindow* plot = AddPlotPage({new PlotData(data)});
        MessageRecorder rec;
        int code = 0;
        Format([&](PlotDialog& d) {
            // Entry 1 of scaling enables the bound fields, and entry 1 of the log choice is the
            // one expected to make the scale logarithmic.
            Choose(d, c.x ? IdXScaling : IdYScaling, 1);
            Choose(d, c.x ? IdXLog : IdYLog, 1);
            Type(d, c.x ? IdXMin : IdYMin, c.lo);
            Type(d, c.x ? IdXMax : IdYMax, c.hi);
            // A failed check keeps the dialog open, so TryOK then cancels and returns wxID_CANCEL.
            code = TryOK(d);
            if (!c.ok) {
                // The fields keep what the user typed.
                EXPECT_EQ(Text(d, c.x ? IdXMin : IdYMin), c.lo) << c.name;
            }
            return code;
        });
        EXPECT_EQ(code, c.ok ? wxID_OK : wxID_CANCEL) << c.name;
        const AxisWindow& w = c.x ? plot->xWindow : plot->yWindow;
        if (c.ok) {
            EXPECT_TRUE(rec.messages.empty()) << c.name;
            EXPECT_DOUBLE_EQ(w.minimum, c.min) << c.name;
            EXPECT_DOUBLE_EQ(w.Maximum(), c.max) << c.name;
            EXPECT_TRUE((c.x ? plot->xScale : plot->yScale).IsLog()) << c.name;
        } else {
            ASSERT_EQ(rec.messages.size(), 1u) << c.name;
            EXPECT_EQ(rec.messages[0].message, "You cannot use negative or zero values\nin logarithmical coordinates");
            EXPECT_EQ(rec.messages[0].caption, "Error");
            EXPECT_EQ(rec.messages[0].style, wxOK | wxICON_ERROR);
            // All failing cases are on Y; automatic Y scaling is still on because nothing was
            // applied.
            EXPECT_TRUE(plot->yAuto) << c.name;  // nothing applied
        }
    }
}

TEST_F(PlotFormatDialogTest, ApplyShowsTheValuesInUse)
{
    PlotWindow* plot = AddPlotPage({new PlotData(Decay())});
    Settle();  // the page is shown
    Format([&](PlotDialog& d) {
        // Scaling stays automatic here, so after Apply the fields are rewritten from the format
        // the plot actually uses. For example, X runs from 0 to 10, the time span of the data.
        Type(d, IdXMin, "");
        Click(d, wxID_APPLY);
        PlotFormat used;
        plot->GetFormat(used);
        EXPECT_EQ(used.xMax, 10.0);
        EXPECT_EQ(Text(d, IdXMin), "0");
        EXPECT_EQ(Text(d, IdXMax), "10");
        // Steps and Y bounds are shown with three significant digits, the same format as the
        // dialog's fields.
        EXPECT_EQ(Text(d, IdXLabelStep), wxString::Format("%.3g", used.xLabelStep));
        EXPECT_EQ(Control<wxSpinCtrl>(d, IdXMinorTicks)->GetValue(), used.xMinorTicks);
        EXPECT_EQ(Text(d, IdYMax), wxString::Format("%.3g", used.yMax));
        return EndWithCancel(d);
    });
}

// Un-maximising the window once must not lose the user's step: the small
// plot draws coarser labels, and the large one the user's again.
TEST_F(PlotFormatDialogTest, AManualStepSurvivesASmallWindow)
{
    PlotWindow* plot = AddPlotPage({new PlotData(Decay())});
    Settle();
    Format([&](PlotDialog& d) {
        Choose(d, IdXScaling, 1);
        Type(d, IdXMin, "0");
        Type(d, IdXMax, "10");
        // A manual range of 0 to 10 with step 1 gives 10 intervals.
        Type(d, IdXLabelStep, "1");
        return TryOK(d);
    });
    const wxSize large = Frame()->GetSize();
    Frame()->SetSize(wxSize(360, 300));
    Settle();
    // The frame must really be small, or the coarser step would not be forced.
    ASSERT_LT(plot->GetClientSize().x, 400);
    EXPECT_GT(plot->xShown.step, 1);
    Frame()->SetSize(large);
    Settle();
    // Restoring the size brings back the user's step rather than keeping the coarse one.
    EXPECT_EQ(plot->xShown.step, 1);
    EXPECT_EQ(plot->xShown.intervals, 10);
    EXPECT_TRUE(SaveScreenshot(Frame(), "plot-manual-step-window.png"));
    Format([&](PlotDialog& d) {
        // The dialog shows the stored step, not the one drawn while the window was small.
        EXPECT_EQ(Text(d, IdXLabelStep), "1");
        return EndWithCancel(d);
    });
}

TEST_F(PlotFormatDialogTest, ScalingEnablesItsControls)
{
    AddPlotPage({new PlotData(Decay())});
    Format([&](PlotDialog& d) {
        const int xFields[] = {IdXMin, IdXMax, IdXLabelStep, IdXMinorTicks};
        const int yFields[] = {IdYMin, IdYMax, IdYLabelStep, IdYMinorTicks};
        // With automatic scaling, the X bound, step and tick fields are disabled.
        for (int id : xFields)
            EXPECT_FALSE(IsEnabled(d, id)) << id;
        EXPECT_TRUE(IsEnabled(d, IdOrdinate));
        Choose(d, IdXScaling, 1);
        Choose(d, IdYScaling, 1);
        for (int id : xFields)
            EXPECT_TRUE(IsEnabled(d, id)) << id;
        for (int id : yFields)
            EXPECT_TRUE(IsEnabled(d, id)) << id;
        // With both axes manual, the ordinate and Y range source choices are disabled.
        EXPECT_FALSE(IsEnabled(d, IdOrdinate));
        EXPECT_FALSE(IsEnabled(d, IdYRangeSource));
        wxSpinCtrl* ticks = Control<wxSpinCtrl>(d, IdXMinorTicks);
        EXPECT_EQ(ticks->GetMin(), 0);
        EXPECT_EQ(ticks->GetMax(), 19);
        ticks->SetValue(25);
        // The minor tick spin control is limited to 0..19, so 25 is clamped to 19.
        EXPECT_EQ(ticks->GetValue(), 19);
        // Text fields show three significant digits, right-aligned.
        EXPECT_TRUE(Control<wxTextCtrl>(d, IdYMax)->HasFlag(wxTE_RIGHT));
        return EndWithCancel(d);
    });
}

TEST_F(PlotFormatDialogTest, CurveEditsBeforeAnotherDataSetMarkTheDialog)
{
    Solution* s1 = Decay();
    Solution* s2 = Decay();
    AddPlotPage({new PlotData(s1), new PlotData(s2)});
    Format([&](PlotDialog& d) {
        CurvesTable* table = d.GetCurvesTable();
        EXPECT_EQ(table->GetData(), d.GetDataCopies()[0]);
        // The edit marks only the curve table. The dialog counts it as modified only once the
        // table leaves that data set.
        EditCell(d, 1, CurvesTable::ColStyle, "2");
        EXPECT_TRUE(table->modified);
        EXPECT_FALSE(d.IsModified());
        // Switching the data source moves the table to copy 1 and clears the table's flag. The
        // pending edit is carried into the dialog's flag.
        Choose(d, IdDataSource, 1);
        EXPECT_EQ(table->GetData(), d.GetDataCopies()[1]);
        EXPECT_FALSE(table->modified);
        EXPECT_TRUE(d.IsModified());
        // The edit stays with the first copy.
        EXPECT_EQ(CurveStyle(d.GetDataCopies()[0]->GetAttr(1)), 2);
        return EndWithCancel(d);
    });
}

TEST_F(PlotFormatDialogTest, RemovingTheOnlyDataSet)
{
    AddExperimentColumn("A", {{1, 0.7}});
    PlotWindow* plot = AddPlotPage({new PlotData(Decay())});
    Format([&](PlotDialog& d) {
        // Remove acts on the plot at once, not on OK.
        Click(d, IdRemoveData);
        EXPECT_EQ(plot->GetDataCount(), 0);
        EXPECT_TRUE(d.GetDataCopies().IsEmpty());
        EXPECT_TRUE(Entries(d, IdDataSource).empty());
        EXPECT_FALSE(IsEnabled(d, IdRemoveData));
        EXPECT_FALSE(IsEnabled(d, IdCurvesGrid));
        EXPECT_EQ(d.GetCurvesTable()->GetData(), nullptr);
        // Nothing shows the solution any more: it is gone; the
        // experiment can still be added.
        EXPECT_TRUE(app().solutions.IsEmpty());
        // Add stays enabled because the experiment's column A can still be added.
        EXPECT_TRUE(IsEnabled(d, IdAddData));
        return EndWithCancel(d);
    });
    EXPECT_EQ(plot->GetDataCount(), 0);  // Cancel does not undo it
}

TEST_F(PlotFormatDialogTest, AddActsAtOnceAndCancelKeepsIt)
{
    Solution* s1 = Decay();
    Solution* s2 = Decay();
    AddExperimentColumn("A", {{1, 0.7}, {2, 0.5}});
    PlotWindow* plot = AddPlotPage({new PlotData(s1)});
    Format([&](PlotDialog& d) {
        wxArrayString offered;
        // The offered list excludes solution 1, which the plot already shows. Entry 1 picks the
        // experiment, which is appended as the plot's last set.
        wxTEST_DIALOG(Click(d, IdAddData), ExpectDataChoice(1, &offered));
        EXPECT_EQ(Joined(offered), "Solution 2|Experiment");
        EXPECT_EQ(plot->GetDataCount(), 2);
        EXPECT_FALSE(plot->GetPlotData(-1)->isSolution);
        // Entries name sets by kind and order on the plot: the experiment follows solution 1, and
        // solution 2 is not shown yet.
        EXPECT_EQ(Joined(Entries(d, IdDataSource)), "Solution 1|Experiment");
        EXPECT_EQ(Joined(Entries(d, IdYRangeSource)), "All solutions|Solution 1|Experiment");
        EXPECT_TRUE(d.GetFormatCopy().several);
        wxTEST_DIALOG(Click(d, IdAddData), ExpectDataChoice(0, &offered));
        EXPECT_EQ(Joined(offered), "Solution 2");
        EXPECT_EQ(plot->GetPlotData(2)->solution, s2);
        // Only the plot's data set counts here, because the dialog copy takes no reference.
        EXPECT_EQ(s2->refCount, 1);
        EXPECT_FALSE(IsEnabled(d, IdAddData));
        // Removing the experiment finds the plot's own data set.
        Choose(d, IdDataSource, "Experiment");
        // The experiment is removed from the plot itself, so solution 2 moves from index 2 to
        // index 1.
        Click(d, IdRemoveData);
        EXPECT_EQ(Joined(Entries(d, IdDataSource)), "Solution 1|Solution 2");
        return EndWithCancel(d);
    });
    // Cancel undoes neither the Adds nor the Remove.
    ASSERT_EQ(plot->GetDataCount(), 2);
    EXPECT_EQ(plot->GetPlotData(1)->solution, s2);
}

TEST_F(PlotFormatDialogTest, CurveColourFromTheColourDialog)
{
    PlotWindow* plot = AddPlotPage({new PlotData(Decay())});
    const wxColour before = plot->GetPlotData(0)->GetColour(1);
    const wxColour red(255, 0, 0);
    Format([&](PlotDialog& d) {
        // Name cells and empty rows open nothing.
        DoubleClickCell(d, 1, CurvesTable::ColName);
        DoubleClickCell(d, 5, CurvesTable::ColColour);
        wxColour offered;
        // An invalid colour cancels the colour dialog. It is offered the curve's current colour,
        // and cancelling leaves the dialog unmodified.
        wxTEST_DIALOG(DoubleClickCell(d, 1, CurvesTable::ColColour), ExpectColour(wxNullColour, &offered));
        EXPECT_EQ(offered, before);
        EXPECT_FALSE(d.IsModified());
        wxTEST_DIALOG(DoubleClickCell(d, 1, CurvesTable::ColColour), ExpectColour(red, &offered));
        EXPECT_TRUE(d.IsModified());
        EXPECT_EQ(d.GetDataCopies()[0]->GetColour(1), red);
        // The chosen colour lives in the copy until OK applies it.
        EXPECT_EQ(plot->GetPlotData(0)->GetColour(1), before);  // not yet
        return TryOK(d);
    });
    EXPECT_EQ(plot->GetPlotData(0)->GetColour(1), red);
}

TEST_F(PlotFormatDialogTest, DoubleClickOnASwatchWithTheMouse)
{
    PlotWindow* plot = AddPlotPage({new PlotData(Decay())});
    const wxColour navy(0, 0, 128);
    Format([&](PlotDialog& d) {
        // The dialog must be shown and settled so the grid has real cell geometry for the
        // simulated mouse.
        d.Show();
        Settle();
        wxGrid* grid = Control<wxGrid>(d, IdCurvesGrid);
        const wxRect cell = grid->CellToRect(0, CurvesTable::ColColour);
        wxUIActionSimulator sim;
        // Grid coordinates are converted through the grid window, so the pointer lands at the
        // centre of row 0's colour cell.
        sim.MouseMove(grid->GetGridWindow()->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2));
        Settle();
        wxColour offered;
        wxTEST_DIALOG({ sim.MouseDblClick(); Settle(); }, ExpectColour(navy, &offered));
        EXPECT_EQ(offered, plot->GetPlotData(0)->GetColour(0));
        // Moves the pointer away so it cannot land on windows opened later.
        sim.MouseMove(1200, 1000);  // out of the way of later windows
        d.Hide();
        return TryOK(d);
    });
    EXPECT_EQ(plot->GetPlotData(0)->GetColour(0), navy);
}

TEST_F(PlotFormatDialogTest, PlotRegionColours)
{
    PlotWindow* plot = AddPlotPage({new PlotData(Decay())});
    const wxColour grey(200, 200, 200);
    Format([&](PlotDialog& d) {
        wxColourPickerCtrl* background = Control<wxColourPickerCtrl>(d, IdBackground);
        EXPECT_EQ(background->GetColour(), plot->background);
        EXPECT_EQ(Control<wxColourPickerCtrl>(d, IdGridColour)->GetColour(), plot->gridColour);
        background->SetColour(grey);
        // SetColour sends no event, so the change event is sent as the picker would send it when
        // the user picks a colour.
        wxColourPickerEvent event(background, IdBackground, grey);
        background->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(d.IsModified());
        // Entry 0 of the grid-lines choice is expected to mean no grid lines.
        Choose(d, IdGridLines, 0);
        return TryOK(d);
    });
    EXPECT_EQ(plot->background, grey);
    EXPECT_EQ(plot->gridLines, PlotFormat::GridNone);
}

TEST_F(PlotFormatDialogTest, Screenshots)
{
    AddExperimentColumn("A", {{1, 0.7}, {2, 0.5}, {4, 0.27}});
    AddPlotPage({new PlotData(Decay()), new PlotData(app().experiment)});
    Settle();
    Format([&](PlotDialog& d) {
        d.Show();
        // Both notebook pages must fit within a dialog of at least 452 by 416.
        EXPECT_GE(d.GetSize().x, 452);
        EXPECT_GE(d.GetSize().y, 416);
        wxNotebook* book = Control<wxNotebook>(d, IdPlotNotebook);
        EXPECT_EQ(book->GetPageText(0), "Curves");
        EXPECT_EQ(book->GetPageText(1), "Scale");
        EXPECT_TRUE(SaveScreenshot(&d, "plotdialog_curves.png"));
        // The second screenshot shows the Scale page.
        book->SetSelection(1);
        EXPECT_TRUE(SaveScreenshot(&d, "plotdialog_scale.png"));
        d.Hide();
        return EndWithCancel(d);
    });
}
