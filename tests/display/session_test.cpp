// Whole user sessions on the real main frame: the example tasks opened and
// run, plots formatted with their legends open, pages closed and tasks
// replaced underneath them, edits typed on the pages carried through to the
// results, the inverse road, files of the DOS edition and damaged files,
// keys. After each step that changes pages the window is checked as a
// whole: Window menu, last plot, solution references, legends.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "command_fixture.h"
#include "plotdialog_driver.h"
#include "screenshot.h"
#include "app/expdatawindow.h"
#include "app/invresultwindow.h"
#include "app/modelwindow.h"
#include "app/solutionwindow.h"
#include "model/conditions.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "plot/legend.h"
#include "plot/plotwindow.h"
#include "support/kinetics_reference.h"
#include "support/recorder.h"

namespace {

class SessionTest : public CommandTest, protected PlotDialogDriver
{
protected:
    PlotWindow* ShownPlot()
    {
        const int page = Book()->GetSelection();
        if (Book()->GetPageType(page) != PagePlot)
            return nullptr;
        return dynamic_cast<PlotWindow*>(Book()->GetPage(size_t(page)));
    }
    Solution* Last()
    {
        return App().solutions.IsEmpty() ? nullptr : App().solutions.GetLast()->GetData();
    }
    static double Value(const Solution& s, size_t row, const char* name)
    {
        return s.rows[row].values[s.species.IndexOf(name)];
    }
    // The solution against the closed form of A -> B -> C.
    static void ExpectConsecutive(const Solution& s, double k1, double k2)
    {
        ExpectConsecutiveReactions(
            s.GetRowCount(), [&s](size_t r) { return s.rows[r].t; },
            [&s](size_t r, const char* name) { return Value(s, r, name); }, k1, k2, 1e-4);
    }

    // The Format (or New Plot) command with the dialog worked by `act`.
    void Format(const std::function<int(PlotDialog&)>& act, int command = IdPlotFormat)
    {
        wxTEST_DIALOG(Command(command), ExpectPlotDialog(act));
        wxTheApp->ProcessIdle();  // the dialog is destroyed
    }
    void Task(int id) { Frame()->GetMenuBar()->Check(id, true); }

    // Types into a grid cell with the keyboard; Enter ends the edit.
    void TypeInCell(wxGrid* grid, int row, int col, const char* text, bool enter = true)
    {
        Frame()->Raise();
        Settle();  // a page just shown takes the focus first
        if (grid->IsCellEditControlShown())
            grid->DisableCellEditControl();
        grid->SetFocus();
        grid->SetGridCursor(row, col);
        Settle();
        wxUIActionSimulator sim;
        sim.Text(text);
        if (enter)
            sim.Char(WXK_RETURN);
        Settle();
    }

    static wxString ReadFile(const wxString& path)
    {
        wxString text;
        wxFFile f(path, wxT("rb"));
        if (f.IsOpened())
            f.ReadAll(&text, wxConvISO8859_1);
        return text;
    }
    static void WriteFile(const wxString& path, const char* text)
    {
        wxFFile f(path, wxT("wb"));
        f.Write(wxString(text));
    }

    static int CountLegends()
    {
        int n = 0;
        for (wxWindow* w : wxTopLevelWindows)
            if (w->GetId() == IdLegend && !w->IsBeingDeleted())
                ++n;
        return n;
    }
    // The legend's measures, as its paint takes them.
    static LegendMeasures Measures(wxWindow* legend)
    {
        wxClientDC dc(legend);
        dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        wxCoord w = 0, h = 0;
        dc.GetTextExtent("0", &w, &h);
        return LegendMeasures(w, h);
    }

    // What every page change must leave: one Window-menu item per page, in
    // order, the shown one checked; the last plot a Plot page; every
    // solution referenced exactly by its pages and plot data sets; every
    // legend over a plot of the notebook.
    void ExpectConsistent()
    {
        PageManager* book = Book();
        std::vector<wxMenuItem*> items;
        for (wxMenuItem* item : book->windowMenu->GetMenuItems())
            if (item->IsRadio())
                items.push_back(item);
        ASSERT_EQ(items.size(), book->GetPageCount());
        std::map<const Solution*, int> refs;
        bool plots = false;
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* page = book->GetPage(i);
            EXPECT_EQ(items[i]->GetId(), page->GetId()) << i;
            EXPECT_EQ(items[i]->GetItemLabelText(), book->GetPageText(i)) << i;
            EXPECT_EQ(items[i]->IsChecked(), int(i) == book->GetSelection()) << i;
            if (const SolutionWindow* s = dynamic_cast<SolutionWindow*>(page))
                ++refs[s->GetSolution()];
            if (const PlotWindow* p = dynamic_cast<PlotWindow*>(page)) {
                plots = true;
                for (const PlotData* d : p->dataSets)
                    if (d->isSolution)
                        ++refs[d->GetSolution()];
            }
        }
        EXPECT_EQ(book->lastPlotPage != nullptr, plots);
        if (book->lastPlotPage) {
            EXPECT_EQ(book->GetPageType(book->FindPageById(book->lastPlotPage->GetId())), PagePlot);
        }
        EXPECT_EQ(refs.size(), App().solutions.GetCount());
        for (const Solution* s : App().solutions)
            EXPECT_EQ(s->refCount, refs[s]) << "solution " << s->serial;
        for (wxWindow* w : wxTopLevelWindows) {
            if (w->GetId() == IdLegend && !w->IsBeingDeleted()) {
                EXPECT_GE(book->FindPage(w->GetParent()), 3) << w->GetLabel();
            }
        }
    }
};

}  // namespace

// Each example opened over the plots and legends of the one before, run,
// its plot put on logarithmic axes with manual ranges, run again onto the
// same plot; then tabs closed, an empty plot made and the task replaced.
TEST_F(SessionTest, ExamplesRunWithLegendAndFormat)
{
    const char* examples[] = {"abc.vam", "robertson.vam", "steady.vam", "fit.vam"};
    for (const char* name : examples) {
        SCOPED_TRACE(name);
        Open(Example(name));
        EXPECT_EQ(CountLegends(), 0);  // closed with the pages of the last task
        Command(IdStart);
        PlotWindow* plot = ShownPlot();
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->GetPlotNumber(), 1);
        Command(IdShowLegend);
        ASSERT_NE(FindLegend(plot), nullptr);
        Settle();
        Format([](PlotDialog& d) {
            Choose(d, IdYScaling, 1);
            Choose(d, IdYLog, 1);
            Type(d, IdYMin, wxT("1e-8"));
            Type(d, IdYMax, wxT("2"));
            return TryOK(d);
        });
        Settle();
        EXPECT_FALSE(plot->yAuto);
        EXPECT_TRUE(plot->yScale.IsLog());
        EXPECT_DOUBLE_EQ(plot->yWindow.minimum, 1e-8);
        EXPECT_DOUBLE_EQ(plot->yWindow.Maximum(), 2);

        App().conditions->plotOverlapping = true;
        Command(IdStart);
        App().conditions->plotOverlapping = false;
        EXPECT_EQ(ShownPlot(), plot);
        const bool experiment = name == examples[3];
        ASSERT_EQ(plot->GetDataCount(), experiment ? 3 : 2);
        EXPECT_EQ(plot->GetPlotData(-1)->defaultWidth, 2);
        // The format stays, and the legend lists the new solution.
        EXPECT_FALSE(plot->yAuto);
        const int species = Last()->GetSpeciesCount();
        std::vector<int> shown;
        for (const PlotData* d : plot->dataSets)
            shown.push_back(d->isSolution ? species : d->GetCurveCount());
        EXPECT_EQ(FindLegend(plot)->GetLegendWindow()->ShownCounts(), shown);
        Settle();
        if (name == examples[1]) {
            EXPECT_TRUE(SaveScreenshot(Frame(), wxT("session-robertson-log.png")));
            EXPECT_TRUE(SaveScreenshot(FindLegend(plot), wxT("session-legend.png")));
        }
        ExpectConsistent();
    }

    // The plot with its legend closed; an empty plot made and left empty.
    Command(IdCloseTab);
    EXPECT_EQ(CountLegends(), 0);
    EXPECT_EQ(Book()->lastPlotPage, nullptr);
    ExpectConsistent();
    Format([](PlotDialog& d) { return EndWithCancel(d); }, IdNewPlot);
    ASSERT_NE(ShownPlot(), nullptr);
    EXPECT_EQ(ShownPlot()->GetPlotNumber(), 2);
    ExpectConsistent();

    // A new task over all of it; numbering starts again.
    Book()->SetSelection(3);
    Command(IdShowLegend);  // not a plot: nothing
    EXPECT_EQ(CountLegends(), 0);
    Command(wxID_NEW);
    EXPECT_EQ(Book()->GetPageCount(), 3u);
    EXPECT_TRUE(App().solutions.IsEmpty());
    ExpectConsistent();
    Open(Example(wxT("abc.vam")));
    Command(IdStart);
    EXPECT_EQ(Last()->serial, 1);
    EXPECT_EQ(ShownPlot()->GetPlotNumber(), 1);
}

// A legend left open follows what reaches its plot later: overlapping
// Starts and solutions removed from the plot's popup menu.
TEST_F(SessionTest, LegendFollowsTheDataSetsOfItsPlot)
{
    Open(Example(wxT("abc.vam")));
    Command(IdStart);
    PlotWindow* plot = ShownPlot();
    ASSERT_NE(plot, nullptr);
    Command(IdShowLegend);
    Settle();
    LegendWindow* legend = FindLegend(plot)->GetLegendWindow();
    const LegendMeasures m = Measures(legend);
    // Four solutions need more room than the legend's window has.
    App().conditions->plotOverlapping = true;
    for (int i = 0; i < 3; ++i)
        Command(IdStart);
    ASSERT_EQ(plot->GetDataCount(), 4);
    ASSERT_GT(LegendHeight(m, {3, 3, 3, 3}), legend->GetClientSize().y);
    EXPECT_EQ(legend->GetVirtualSize().y, LegendHeight(m, {3, 3, 3, 3}));

    wxArrayString offered;
    wxCommandEvent remove(wxEVT_MENU, PlotMenuRemoveSolution);
    wxTEST_DIALOG(plot->GetEventHandler()->ProcessEvent(remove), ExpectDataChoice(0, &offered));
    EXPECT_EQ(Joined(offered), wxT("Solution 1|Solution 2|Solution 3|Solution 4"));
    ASSERT_EQ(plot->GetDataCount(), 3);
    EXPECT_EQ(legend->GetVirtualSize().y, std::max(LegendHeight(m, {3, 3, 3}), legend->GetClientSize().y));
    ExpectConsistent();
}

// Starts until the dynamic page ids run out: one message per refused
// Start, no half-made pages, no solution number used up, and closing tabs
// makes room again.
TEST_F(SessionTest, StartsUntilThePageIdsRunOut)
{
    Open(Example(wxT("abc.vam")));
    for (int i = 0; i < DynamicPageIds / 2; ++i)
        Command(IdStart);
    ASSERT_EQ(Book()->GetPageCount(), 3u + DynamicPageIds);
    for (int i = 0; i < 2; ++i) {
        MessageRecorder rec;
        Command(IdStart);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("Too many pages are open.\nClose some pages and try again."));
    }
    EXPECT_EQ(Book()->GetPageCount(), 3u + DynamicPageIds);
    EXPECT_EQ(App().solutions.GetCount(), size_t(DynamicPageIds / 2));
    EXPECT_EQ(Book()->GetPageText(size_t(Book()->GetSelection())), wxT("Plot 38"));
    ExpectConsistent();

    // The refused Starts used up no number.
    Command(IdCloseTab);
    Command(IdCloseTab);
    Command(IdStart);
    EXPECT_EQ(Book()->GetPageCount(), 3u + DynamicPageIds);
    EXPECT_EQ(Book()->GetPageText(size_t(Book()->GetSelection())), wxT("Plot 39"));
    EXPECT_EQ(Book()->GetPageText(size_t(Book()->GetSelection() - 1)), wxT("Solution 39"));
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->serial, 39);
    ExpectConsecutive(*Last(), 1.0, 0.3);
    ExpectConsistent();

    // One free id: a Start would need two pages and adds neither; the page
    // shown stays and the numbering goes on where it was.
    Command(IdCloseTab);
    const int shown = Book()->GetSelection();
    const wxString shownTitle = Book()->GetPageText(size_t(shown));
    {
        MessageRecorder rec;
        Command(IdStart);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("Too many pages are open.\nClose some pages and try again."));
    }
    EXPECT_EQ(Book()->GetPageCount(), 3u + DynamicPageIds - 1);
    EXPECT_EQ(Book()->GetSelection(), shown);
    EXPECT_EQ(Book()->GetPageText(size_t(shown)), shownTitle);
    EXPECT_EQ(App().solutions.GetCount(), size_t(DynamicPageIds / 2));
    ExpectConsistent();

    // Overlapping onto the last plot needs only the Solution page.
    wxWindow* const lastPlot = Book()->lastPlotPage;
    ASSERT_NE(lastPlot, nullptr);
    App().conditions->plotOverlapping = true;
    Command(IdStart);
    App().conditions->plotOverlapping = false;
    EXPECT_EQ(Book()->GetPageCount(), 3u + DynamicPageIds);
    EXPECT_EQ(Book()->GetPageText(Book()->GetPageCount() - 1), wxT("Solution 40"));
    ASSERT_EQ(ShownPlot(), lastPlot);
    EXPECT_EQ(ShownPlot()->GetPlotData(-1)->GetSolution(), Last());
    EXPECT_EQ(Last()->serial, 40);
    ExpectConsistent();
}

// A mechanism typed on its page, carried through the model to a Start, the
// conditions changed, saved and read back into the same numbers.
TEST_F(SessionTest, MechanismTypedRunSavedAndReopened)
{
    VamorApp& app = App();
    ReactTable& mechanism = *app.mechanism;
    wxGrid* grid = mechanism.GetView();
    ASSERT_NE(grid, nullptr);
    {
        // A line with an error keeps the user on the page.
        MessageRecorder rec;
        TypeInCell(grid, 0, ReactColText, "A + = B");
        EXPECT_EQ(rec.bells, 1);
        Command(IdModelPage);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("There are errors\nin reaction data!"));
        EXPECT_EQ(Book()->GetSelection(), 0);
        ExpectConsistent();
    }
    TypeInCell(grid, 0, ReactColText, "A = B");
    TypeInCell(grid, 0, ReactColA, "1");
    TypeInCell(grid, 1, ReactColText, "B = C");
    TypeInCell(grid, 1, ReactColA, "0.3");
    TypeInCell(grid, 1, ReactColEa, "5");
    TypeInCell(grid, 2, ReactColText, "C = D");
    // A comment line inserted in front, the stray line deleted; the frame
    // queues the commands to the page.
    grid->SelectRow(0);
    Command(IdInsertRow);
    wxTheApp->ProcessPendingEvents();
    grid->SelectRow(3);
    Command(wxID_DELETE);
    wxTheApp->ProcessPendingEvents();
    TypeInCell(grid, 0, ReactColText, "# consecutive");
    EXPECT_EQ(mechanism.GetValue(0, ReactColText), wxT("# consecutive"));
    EXPECT_EQ(mechanism.GetValue(1, ReactColText), wxT("A = B"));
    EXPECT_EQ(mechanism.GetValue(2, ReactColText), wxT("B = C"));
    EXPECT_EQ(mechanism.GetValue(3, ReactColText), wxT(""));

    // Leaving the page builds the model; the initial concentration is
    // typed on the Model page.
    Command(IdModelPage);
    ASSERT_EQ(Book()->GetSelection(), 1);
    ASSERT_EQ(app.model->GetSpeciesCount(), 3);
    ModelWindow* modelPage = dynamic_cast<ModelWindow*>(Book()->GetPage(1));
    ASSERT_NE(modelPage, nullptr);
    const int a = app.model->species.IndexOf(wxT("A"));
    TypeInCell(modelPage->GetSpeciesGrid(), a, 1, "1");
    EXPECT_EQ(app.model->equations[size_t(a)].initConc, 1.0);

    // The conditions: 350 K, the automatic step up to 10.
    wxTEST_DIALOG(Command(IdConditions), ExpectConditions(
                                             [](CondDialog* d) {
                                                 d->GetTemperatureField(0)->SetValue(wxT("350"));
                                                 d->GetTmaxField()->SetValue(wxT("10"));
                                             },
                                             wxID_OK));
    const double R = 0.0083144621;
    const double k2 = 0.3 * std::exp(-5 / (R * 350));
    EXPECT_NEAR(mechanism.GetRow(2).k, k2, 1e-12);

    Command(IdStart);
    Solution* s = Last();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetRowCount(), 251u);  // 0 (0.04) 10
    EXPECT_EQ(s->rows[100].T, 350.0);
    ExpectConsecutive(*s, 1.0, k2);
    ExpectConsistent();

    // Saved, the task replaced, and read back: the same task, the same
    // numbers.
    const wxString path = Path(wxT("typed.vam"));
    wxTEST_DIALOG(Command(wxID_SAVEAS), ExpectFileDialog(path));
    EXPECT_FALSE(IsTaskChanged());
    EXPECT_EQ(Frame()->GetTitle(), wxT("typed.vam - Vamor"));
    std::vector<double> before;
    for (size_t r = 0; r < s->GetRowCount(); ++r)
        before.push_back(Value(*s, r, "B"));
    Command(wxID_NEW);
    EXPECT_EQ(mechanism.GetValue(1, ReactColText), wxT(""));
    Open(path);
    EXPECT_FALSE(IsTaskChanged());
    EXPECT_EQ(mechanism.GetValue(0, ReactColText), wxT("# consecutive"));
    EXPECT_EQ(mechanism.GetRow(2).Ea, 5.0);
    EXPECT_EQ(app.conditions->a0, 350.0);
    EXPECT_EQ(app.conditions->tmax, 10.0);
    Command(IdStart);
    s = Last();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->serial, 1);
    ASSERT_EQ(s->GetRowCount(), before.size());
    for (size_t r = 0; r < before.size(); ++r)
        EXPECT_EQ(Value(*s, r, "B"), before[r]) << r;
}

// The inverse task on fit.vam: the fit accepted, a direct Start with the
// accepted constants, every export from its page, the save, and the
// question on quitting the changed task.
TEST_F(SessionTest, FitAcceptedRunExportedAndSaved)
{
    VamorApp& app = App();
    const wxString task = Path(wxT("fit.vam"));
    ASSERT_TRUE(wxCopyFile(Example(wxT("fit.vam")), task));
    Open(task);
    Task(IdInverseTask);
    Command(IdStart);
    InvResultWindow* page = dynamic_cast<InvResultWindow*>(Book()->inversePage);
    ASSERT_NE(page, nullptr);
    const double k1 = page->list->consts[0].result, k2 = page->list->consts[1].result;
    EXPECT_NEAR(k1, 0.6, 2e-3);
    EXPECT_NEAR(k2, 0.3, 2e-3);
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_TRUE(page->accept->IsEnabled());
    wxCommandEvent press(wxEVT_BUTTON, IdAcceptButton);
    press.SetEventObject(page->accept);
    page->accept->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(page->accept->GetLabel(), wxT("Restore"));
    EXPECT_TRUE(IsTaskChanged());
    wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(Path(wxT("report.txt"))));
    const wxString report = ReadFile(Path(wxT("report.txt")));
    EXPECT_TRUE(report.Contains(wxT("\nOptimized constants\n"))) << report;

    // The direct task runs with the accepted constants, the experiment on
    // its plot.
    Task(IdDirectTask);
    Command(IdStart);
    ASSERT_NE(Last(), nullptr);
    ExpectConsecutive(*Last(), k1, k2);
    ASSERT_NE(ShownPlot(), nullptr);
    EXPECT_EQ(ShownPlot()->GetDataCount(), 2);
    ExpectConsistent();

    // Exports: the model from the Mechanism page, the solution in each
    // table format from its page.
    Book()->SetSelection(0);
    wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(Path(wxT("model.txt"))));
    EXPECT_TRUE(ReadFile(Path(wxT("model.txt"))).Contains(wxString::Format(wxT("1. A = B, k = %.4g\n"), k1)));
    const int solutionPage = Book()->FindPageById(IdFirstDynamicPage);
    ASSERT_EQ(Book()->GetPageType(solutionPage), PageSolution);
    const struct
    {
        const char* name;
        const char* head;
    } tables[] = {{"solution.txt", "   t                  A             B             C\n0.000e+00  1.000000e+00  "},
                  {"solution-en.csv", "t,A,B,C\n0.000e+00,1.000000e+00,0.000000e+00,0.000000e+00\n5.000e-01,"},
                  {"solution-ru.csv", "t;A;B;C\n0,000e+00;1,000000e+00;0,000000e+00;0,000000e+00\n5,000e-01;"}};
    for (int filter = 0; filter < 3; ++filter) {
        Book()->SetSelection(size_t(solutionPage));
        wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(Path(tables[filter].name), filter));
        EXPECT_TRUE(ReadFile(Path(tables[filter].name)).Contains(tables[filter].head)) << tables[filter].name;
    }

    // Saved to its file without a dialog, then reopened: the accepted
    // constants are the task's.
    Command(wxID_SAVE);
    EXPECT_FALSE(IsTaskChanged());
    Command(wxID_CLOSE);
    EXPECT_EQ(Frame()->GetTitle(), wxT("Vamor"));
    ExpectConsistent();
    Open(task);
    EXPECT_EQ(app.mechanism->GetRow(0).A, k1);
    EXPECT_EQ(app.mechanism->GetRow(1).A, k2);

    // Quitting a changed task asks; Cancel keeps the window, Yes saves and
    // closes it.
    app.mechanism->SetValueAsDouble(1, ReactColA, 0.25);
    {
        MessageRecorder rec(wxCANCEL);
        Command(wxID_EXIT);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("Do you want to save the changes\nin the data?"));
        EXPECT_TRUE(Frame()->IsShown());
    }
    {
        MessageRecorder rec(wxYES);
        Command(wxID_EXIT);
        EXPECT_EQ(rec.messages.size(), 1u);
        wxTheApp->ProcessIdle();  // the frame goes
    }
    EXPECT_EQ(app.mainFrame, nullptr);
    EXPECT_TRUE(ReadFile(task).Contains(wxT("B = C, k = 0.25")));
}

// Data of the DOS edition with experiment blocks: read, shown, run,
// fitted, then saved as a task file and read back; then a damaged file
// opened over a plot and its legend.
TEST_F(SessionTest, DosDataThenADamagedFile)
{
    VamorApp& app = App();
    const wxString old = Path(wxT("old.dat"));
    WriteFile(old, "; First order decay\n; Reactions and rate constants\n"
                   "A = B, k = 0.4\n"
                   "[A] = 1\n"
                   "time [A]\n0 1\n1 0.6065\n2 0.3679 ; a comment\n4 0.1353\n"
                   "time [B]\n1 0.3935\n2 0.6321\n4 0.8647\n");
    Open(old, 1);
    EXPECT_EQ(Frame()->GetTitle(), wxT("old.dat - Vamor"));
    EXPECT_EQ(app.description, wxT("# First order decay\n"));
    ASSERT_EQ(app.experiment->columnCount, 3);
    EXPECT_EQ(app.experiment->CountRows(), 4);
    // The Experiment page shows the columns under their species.
    ExpDataWindow* expPage = dynamic_cast<ExpDataWindow*>(Book()->GetPage(2));
    ASSERT_NE(expPage, nullptr);
    EXPECT_EQ(Joined(expPage->GetChoice()->GetStrings()), wxT("A|B"));
    wxGrid* expGrid = expPage->GetGrid();
    EXPECT_EQ(expGrid->GetColLabelValue(1), wxT("A"));
    EXPECT_EQ(expGrid->GetColLabelValue(2), wxT("B"));
    EXPECT_EQ(expGrid->GetCellValue(2, 1), wxT("3.679e-01"));

    Command(IdStart);
    ASSERT_NE(ShownPlot(), nullptr);
    EXPECT_EQ(ShownPlot()->GetDataCount(), 2);
    app.mechanism->SetValueAsBool(0, ReactColVaried, true);
    Task(IdInverseTask);
    Command(IdStart);
    Task(IdDirectTask);
    InvResultWindow* page = dynamic_cast<InvResultWindow*>(Book()->inversePage);
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(page->list->consts[0].result, 0.5, 1e-3);
    ExpectConsistent();

    // Saved as a task file through the dialog, and read back.
    const wxString saved = Path(wxT("old.vam"));
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectFileDialog(saved));
    Open(saved, 0);
    EXPECT_EQ(app.description, wxT("# First order decay\n"));
    EXPECT_EQ(app.experiment->columnCount, 3);
    EXPECT_EQ(app.experiment->CountRows(), 4);
    EXPECT_TRUE(app.mechanism->GetRow(0).IsVaried());

    // A damaged file over a plot with its legend: the pages go, the
    // message comes once, what was read stays and runs.
    Command(IdStart);
    Command(IdShowLegend);
    Settle();
    const wxString bad = Path(wxT("bad.vam"));
    WriteFile(bad, "<Reactions>\nA = B, k = 2\nB = C, k = 1\n<Initial concentrations>\n[A] = 1\n"
                   "<Time grid>\n0 (0.5) 5\n");
    {
        MessageRecorder rec;
        Open(bad, 0);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("Data error or EOF is detected"));
    }
    EXPECT_EQ(Book()->GetPageCount(), 3u);
    EXPECT_EQ(CountLegends(), 0);
    EXPECT_EQ(Frame()->GetTitle(), wxT("bad.vam - Vamor"));
    Command(IdStart);
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->GetRowCount(), 11u);
    ExpectConsecutive(*Last(), 2.0, 1.0);
    ExpectConsistent();
}

// Keys as the user presses them: F5 on the Mechanism page and again on
// the plot, Ctrl+N on a changed task; pages chosen in the Window menu.
TEST_F(SessionTest, KeysAndTheWindowMenu)
{
    Open(Example(wxT("abc.vam")));
    Frame()->Raise();
    App().mechanism->GetView()->SetFocus();
    Settle();
    wxUIActionSimulator sim;
    sim.Char(WXK_F5);
    Settle();
    ASSERT_EQ(App().solutions.GetCount(), 1u);
    ASSERT_NE(ShownPlot(), nullptr);
    ShownPlot()->SetFocus();
    sim.Char(WXK_F5);
    Settle();
    ASSERT_EQ(App().solutions.GetCount(), 2u);
    EXPECT_EQ(Book()->GetPageText(size_t(Book()->GetSelection())), wxT("Plot 2"));
    ExpectConsistent();

    // The Window menu: a page chosen, the shown one chosen again.
    Command(Book()->GetPage(3)->GetId());
    EXPECT_EQ(Book()->GetPageText(size_t(Book()->GetSelection())), wxT("Solution 1"));
    Command(Book()->GetPage(3)->GetId());
    EXPECT_EQ(Book()->GetSelection(), 3);
    Command(IdCloseTab);
    ExpectConsistent();
    Command(IdCloseAll);
    EXPECT_EQ(Book()->GetSelection(), 0);
    ExpectConsistent();

    App().mechanism->SetValueAsDouble(1, ReactColA, 2);
    {
        MessageRecorder rec(wxNO);
        Book()->GetPage(0)->SetFocus();
        sim.Char('n', wxMOD_CONTROL);
        Settle();
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("Do you want to save the changes\nin the data?"));
    }
    EXPECT_EQ(App().mechanism->GetValue(1, ReactColText), wxT(""));
    EXPECT_FALSE(IsTaskChanged());
}

// F5 pressed while a value is still being typed in a page's grid: the
// value takes part in the Start, whichever of the three grids holds it.
TEST_F(SessionTest, ValuesBeingTypedTakePartInTheStart)
{
    VamorApp& app = App();
    const struct
    {
        const char* task;
        int page, row, col;
        const char* text;
    } cases[] = {
        {"abc.vam", 0, 1, ReactColA, "2"},  // k1 of A = B
        {"abc.vam", 1, 0, 1, "2"},          // [A] at t = 0
        {"fit.vam", 2, 1, 1, "0.9"},        // [A] measured at t = 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        Open(Example(c.task));
        Book()->SetSelection(size_t(c.page));
        wxGrid* grid = c.page == 0   ? app.mechanism->GetView()
                       : c.page == 1 ? app.model->GetView()
                                     : app.experiment->GetView();
        ASSERT_NE(grid, nullptr);
        TypeInCell(grid, c.row, c.col, c.text, false);
        ASSERT_TRUE(grid->IsCellEditControlShown());
        Task(c.page == 2 ? IdInverseTask : IdDirectTask);
        wxUIActionSimulator sim;
        sim.Char(WXK_F5);
        Settle();
        Task(IdDirectTask);
        if (c.page == 0) {
            ExpectConsecutive(*Last(), 2.0, 0.3);
        } else if (c.page == 1) {
            for (size_t r = 0; r < Last()->GetRowCount(); r += 10)
                EXPECT_NEAR(Value(*Last(), r, "A"), 2 * std::exp(-Last()->rows[r].t), 1e-4);
        } else {
            // The fit moved off the generating constant, and a second run
            // on the stored table finds what the first one found.
            InvResultWindow* page = dynamic_cast<InvResultWindow*>(Book()->inversePage);
            ASSERT_NE(page, nullptr);
            const double k1 = page->list->consts[0].result;
            EXPECT_GT(std::fabs(k1 - 0.6), 0.05);
            EXPECT_EQ(app.experiment->rows[1].values[0].value, 0.9);
            Task(IdInverseTask);
            Command(IdStart);
            Task(IdDirectTask);
            page = dynamic_cast<InvResultWindow*>(Book()->inversePage);
            ASSERT_NE(page, nullptr);
            EXPECT_NEAR(page->list->consts[0].result, k1, 1e-9);
        }
        ClearTaskChanged();
    }
}

// A value still being typed when a file command comes: Save writes it,
// and the question whether to save knows of it.
TEST_F(SessionTest, TypingNotFinishedCountsForTheFileCommands)
{
    const wxString path = Path(wxT("abc.vam"));
    ASSERT_TRUE(wxCopyFile(Example(wxT("abc.vam")), path));
    wxUIActionSimulator sim;
    enum { SaveKey, Quit, NewKey };
    for (int command : {SaveKey, Quit, NewKey}) {
        SCOPED_TRACE(command);
        Open(path);
        wxGrid* grid = App().mechanism->GetView();
        // A value the file does not hold yet.
        const char* typed[] = {"7", "8", "9"};
        TypeInCell(grid, 1, ReactColA, typed[command], false);
        ASSERT_TRUE(grid->IsCellEditControlShown());
        MessageRecorder rec(command == Quit ? wxCANCEL : wxNO);
        if (command == Quit)
            Command(wxID_EXIT);
        else
            sim.Char(command == SaveKey ? 's' : 'n', wxMOD_CONTROL);
        Settle();
        if (command == SaveKey) {
            EXPECT_TRUE(rec.messages.empty());
            EXPECT_TRUE(ReadFile(path).Contains(wxT("A = B, k = 7\n")));
            EXPECT_FALSE(IsTaskChanged());
            continue;
        }
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("Do you want to save the changes\nin the data?"));
        if (command == Quit) {
            EXPECT_TRUE(Frame()->IsShown());
            EXPECT_EQ(App().mechanism->GetRow(1).A, 8.0);
        } else {
            // The discarded text does not come back into the new task.
            sim.Char(WXK_RETURN);
            Settle();
            EXPECT_EQ(App().mechanism->GetValue(1, ReactColText), wxT(""));
            EXPECT_FALSE(IsTaskChanged());
        }
        ClearTaskChanged();
    }

    // A weight typed into the Experiment page's field, the field not left.
    Open(Example(wxT("fit.vam")));
    Book()->SetSelection(2);
    ExpDataWindow* page = dynamic_cast<ExpDataWindow*>(Book()->GetPage(2));
    ASSERT_NE(page, nullptr);
    Frame()->Raise();
    Settle();
    page->GetWeightField()->SetFocus();
    page->GetWeightField()->SelectAll();
    Settle();
    sim.Text("5");
    Settle();
    ASSERT_EQ(App().experiment->columns[0].weight, 1.0);
    MessageRecorder rec(wxCANCEL);
    Command(wxID_EXIT);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(App().experiment->columns[0].weight, 5.0);
    ClearTaskChanged();
}

// Plots of the experiment alone, changes to the experiment under an open
// plot, and what is not a change of the task.
TEST_F(SessionTest, ExperimentPlotsAndCloseAll)
{
    VamorApp& app = App();
    Open(Example(wxT("fit.vam")));
    // New Plot offers the experiment before any Start.
    Format(
        [](PlotDialog& d) {
            wxArrayString offered;
            wxTEST_DIALOG(Click(d, IdAddData), ExpectDataChoice(0, &offered));
            EXPECT_EQ(Joined(offered), wxT("Experiment"));
            return TryOK(d);
        },
        IdNewPlot);
    PlotWindow* plot = ShownPlot();
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->GetDataCount(), 1);
    // Plot overlapping, set in the dialog, is no change of the task.
    wxTEST_DIALOG(Command(IdConditions),
                  ExpectConditions([](CondDialog* d) { d->GetOverlappingBox()->SetValue(true); }, wxID_OK));
    EXPECT_FALSE(IsTaskChanged());
    Command(IdStart);
    EXPECT_EQ(ShownPlot(), plot);
    ASSERT_EQ(plot->GetDataCount(), 2);
    EXPECT_EQ(plot->GetPlotData(-1)->defaultWidth, 2);
    Command(IdShowLegend);
    Settle();
    EXPECT_TRUE(SaveScreenshot(Frame(), wxT("session-fit-plot.png")));

    // A data column deleted on the Experiment page while the plot shows it.
    Book()->SetSelection(2);
    app.experiment->GetView()->SelectCol(2);
    Command(wxID_DELETE);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(app.experiment->columnCount, 2);
    Book()->SetSelection(size_t(Book()->FindPageById(plot->GetId())));
    Settle();
    wxBitmap bitmap(600, 400);
    {
        wxMemoryDC dc(bitmap);
        plot->Render(dc, bitmap.GetSize());
    }
    ExpectConsistent();

    // Close All with the legend open.
    Command(IdCloseAll);
    EXPECT_EQ(CountLegends(), 0);
    EXPECT_TRUE(app.solutions.IsEmpty());
    ExpectConsistent();

    // Without experimental data there is nothing to fit.
    MessageRecorder rec(wxNO);
    Open(Example(wxT("abc.vam")));
    app.mechanism->SetValueAsBool(1, ReactColVaried, true);
    Task(IdInverseTask);
    Command(IdStart);
    Task(IdDirectTask);
    ASSERT_EQ(rec.messages.size(), 2u);  // the save question, then this
    EXPECT_EQ(rec.messages[1].message, wxT("There are no experimental data"));
    EXPECT_EQ(Book()->GetPageCount(), 3u);
}
