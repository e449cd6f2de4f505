// The Start command on the direct task: the example tasks opened and run
// as a user runs them, checked against closed-form and published values;
// overlapping plots; the checks that stop a Start.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "command_fixture.h"
#include "app/conddialog.h"
#include "app/solutionwindow.h"
#include "model/cnumber.h"
#include "model/conditions.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "plot/plotwindow.h"
#include "support/kinetics_reference.h"
#include "support/recorder.h"

namespace {

class StartTest : public CommandTest
{
protected:
    // The newest solution of the task.
    Solution* Last()
    {
        return App().solutions.IsEmpty() ? nullptr : App().solutions.GetLast()->GetData();
    }
    // Opens an example through the Open dialog and starts it.
    Solution* OpenAndStart(const wxString& name)
    {
        Open(Example(name));
        Command(IdStart);
        return Last();
    }
    static double Value(const Solution& s, size_t row, const char* name)
    {
        return s.rows[row].values[s.species.IndexOf(name)];
    }
    // The Solution page of the newest solution: the page before the shown
    // Plot page.
    SolutionWindow* SolutionPage()
    {
        const int plot = Book()->GetSelection();
        if (plot < 4 || Book()->GetPageType(plot - 1) != PageSolution)
            return nullptr;
        return dynamic_cast<SolutionWindow*>(Book()->GetPage(static_cast<size_t>(plot - 1)));
    }
    // The page's table as the user reads it: times from the row labels,
    // values from the cells' text, columns found by their labels.
    static double Number(const wxString& text)
    {
        double value = std::nan("");
        EXPECT_TRUE(ParseCDouble(text, value)) << text;
        return value;
    }
    static RowTime PageTimes(SolutionWindow* page)
    {
        return [page](size_t row) { return Number(page->GetGrid()->GetRowLabelValue(int(row))); };
    }
    static RowValue PageValues(SolutionWindow* page)
    {
        return [page](size_t row, const char* name) {
            wxGrid* grid = page->GetGrid();
            for (int col = 0; col < grid->GetNumberCols(); ++col)
                if (grid->GetColLabelValue(col) == name)
                    return Number(grid->GetCellValue(int(row), col));
            ADD_FAILURE() << "no column " << name;
            return 0.0;
        };
    }
    PlotWindow* ShownPlot()
    {
        const int page = Book()->GetSelection();
        if (Book()->GetPageType(page) != PagePlot)
            return nullptr;
        return dynamic_cast<PlotWindow*>(Book()->GetPage(static_cast<size_t>(page)));
    }
    // Checks the message boxes a Start showed.
    void ExpectMessages(const MessageRecorder& rec, std::initializer_list<const char*> texts)
    {
        ASSERT_EQ(rec.messages.size(), texts.size());
        size_t i = 0;
        for (const char* text : texts) {
            EXPECT_EQ(rec.messages[i].message, wxString(text)) << i;
            ++i;
        }
    }
};

}  // namespace

// A -> B -> C against the closed form, on the file's own grid.
TEST_F(StartTest, ConsecutiveReactions)
{
    Solution* s = OpenAndStart(wxT("abc.vam"));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->HasInterpolation());
    // The Solution page shows five digits of every value.
    SolutionWindow* page = SolutionPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetSolution(), s);
    EXPECT_EQ(Book()->GetPageText(3), wxT("Solution 1"));
    ASSERT_EQ(page->GetGrid()->GetNumberRows(), 101);
    ExpectConsecutiveReactions(101, PageTimes(page), PageValues(page), 1.0, 0.3, 1e-4);
    // The new Plot page is shown, with the solution alone.
    PlotWindow* plot = ShownPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot, Book()->lastPlotPage);
    EXPECT_EQ(Book()->GetPageText(static_cast<size_t>(Book()->GetSelection())), wxT("Plot 1"));
    ASSERT_EQ(plot->GetDataCount(), 1);
    EXPECT_EQ(plot->GetPlotData(0)->GetSolution(), s);
    EXPECT_EQ(plot->GetPlotData(0)->defaultWidth, 1);
}

// Robertson's stiff problem with C algebraic reaches the published values.
TEST_F(StartTest, Robertson)
{
    Solution* s = OpenAndStart(wxT("robertson.vam"));
    ASSERT_NE(s, nullptr);
    SolutionWindow* page = SolutionPage();
    ASSERT_NE(page, nullptr);
    ExpectRobertsonPublished(size_t(page->GetGrid()->GetNumberRows()), PageTimes(page),
                             PageValues(page), 1e-4);
    // The algebraic total stays 1 on every row.
    for (size_t i = 0; i < s->GetRowCount(); ++i)
        EXPECT_NEAR(PageValues(page)(i, "Total"), 1.0, 1e-4) << s->rows[i].t;
}

// A steady intermediate: IDA on the automatic grid, 0 to 200 in steps of
// NiceNumber(0.8) = 0.75 with a last step of 0.5; the balance
// k1 [A] = k2 [I] + 2 k3 [I]^2 holds on every row.
TEST_F(StartTest, SteadyStateOnTheAutomaticGrid)
{
    Solution* s = OpenAndStart(wxT("steady.vam"));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetRowCount(), 268u);
    EXPECT_DOUBLE_EQ(s->rows[1].t, 0.75);
    EXPECT_EQ(s->rows[267].t, 200.0);
    const double R = 0.0083144621;
    for (size_t r = 0; r < s->GetRowCount(); r += 19) {
        const double T = s->rows[r].T;
        const double k1 = 5e6 * std::exp(-50 / (R * T));
        const double k3 = 5e9 * std::pow(T / 298.15, 0.5);
        const double a = Value(*s, r, "A"), i = Value(*s, r, "I");
        EXPECT_NEAR(k1 * a, 1e6 * i + 2 * k3 * i * i, 1e-5 * k1 * a) << s->rows[r].t;
    }
}

// With experimental data the new plot shows them too, unless every row is
// excluded.
TEST_F(StartTest, PlotShowsTheExperiment)
{
    Open(Example(wxT("fit.vam")));
    Command(IdStart);
    PlotWindow* plot = ShownPlot();
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->GetDataCount(), 2);
    EXPECT_EQ(plot->GetPlotData(1)->GetExperiment(), App().experiment);

    for (int row = 0; row < 7; ++row)
        App().experiment->SetRowExcluded(row, true);
    ASSERT_EQ(App().experiment->CountRows(), 0);
    Command(IdStart);
    plot = ShownPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->GetPlotNumber(), 2);
    EXPECT_EQ(plot->GetDataCount(), 1);
}

// Overlapping plots: each solution one pen width thicker; the curves keep
// three bits of it, the data sets the whole count.
TEST_F(StartTest, OverlappingSolutionsWiden)
{
    Open(Example(wxT("abc.vam")));
    App().conditions->plotOverlapping = true;
    for (int i = 0; i < 9; ++i)
        Command(IdStart);
    EXPECT_EQ(App().solutions.GetCount(), 9u);
    // Each Start adds its own Solution page; the one plot follows them.
    ASSERT_EQ(Book()->GetPageCount(), 3u + 9u + 1u);
    for (size_t i = 3; i < 13; ++i)
        EXPECT_EQ(Book()->GetPageType(int(i)), i == 4 ? PagePlot : PageSolution) << i;
    PlotWindow* plot = ShownPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->GetPlotNumber(), 1);
    ASSERT_EQ(plot->GetDataCount(), 9);
    for (int i = 0; i < 9; ++i) {
        const PlotData* d = plot->GetPlotData(i);
        EXPECT_EQ(d->defaultWidth, i + 1) << i;
        EXPECT_EQ(d->GetSolution()->serial, i + 1);
        for (int c = 0; c < d->GetCurveCount(); ++c)
            EXPECT_EQ(CurveWidth(d->GetAttr(c)), (i + 1) & 7) << i << " " << c;
    }

    // With every plot closed, the next Start opens a new one.
    Book()->SetSelection(Book()->FindPageById(plot->GetId()));
    ASSERT_TRUE(Book()->CloseCurrentPage());
    ASSERT_EQ(Book()->lastPlotPage, nullptr);
    Command(IdStart);
    plot = ShownPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->GetPlotNumber(), 2);
    EXPECT_EQ(plot->GetPlotData(0)->defaultWidth, 1);
    // And the next overlaps it, whichever page is shown.
    Book()->SetSelection(1);
    Command(IdStart);
    EXPECT_EQ(ShownPlot(), plot);
    EXPECT_EQ(plot->GetPlotData(-1)->defaultWidth, 2);
}

// What stops a Start, with its message; nothing is computed.
TEST_F(StartTest, ChecksBeforeTheRun)
{
    VamorApp& app = App();
    {
        // A reaction line with an error.
        MessageRecorder rec;
        app.mechanism->SetValue(0, ReactColText, wxT("A + = B"));
        rec.messages.clear();
        Command(IdStart);
        ExpectMessages(rec, {"There are errors\nin reaction data!"});
        EXPECT_EQ(rec.messages[0].caption, wxT("Error"));
        EXPECT_EQ(rec.messages[0].style, wxOK | wxICON_ERROR);
    }
    app.mechanism->SetValue(0, ReactColText, wxT("A = B"));
    app.mechanism->SetValueAsDouble(0, ReactColA, 1);
    {
        // The automatic step of an end time of 0 is undefined.
        MessageRecorder rec;
        app.conditions->tmax = 0;
        Command(IdStart);
        ExpectMessages(rec, {"The end time of the automatic time grid\nmust be greater than 0!"});
        app.conditions->tmax = -2;
        Command(IdStart);
        EXPECT_EQ(rec.messages.size(), 2u);
        app.conditions->tmax = 1;
    }
    // The Start that runs builds the model on the way.
    Command(IdStart);
    ASSERT_EQ(app.solutions.GetCount(), 1u);
    EXPECT_EQ(app.model->GetSpeciesCount(), 2);
    {
        // Once the only reaction is gone the rebuilt model has nothing to
        // integrate, though Start was enabled for the model before.
        MessageRecorder rec;
        app.mechanism->DeleteRows(0, 1);
        ASSERT_TRUE(app.CanStartCalculation());
        Command(IdStart);
        ExpectMessages(rec, {"The model has no species to integrate!"});
        EXPECT_EQ(app.model->GetSpeciesCount(), 0);
    }
    {
        // Only a disabled reaction: species, but nothing that changes.
        MessageRecorder rec;
        app.mechanism->SetValue(0, ReactColText, wxT("A = B"));
        app.mechanism->SetValueAsDouble(0, ReactColA, 1);
        app.mechanism->DisableReaction(0, true);
        Command(IdStart);
        ExpectMessages(rec, {"The model has no species to integrate!",
                             "Cannot create ODE solver data"});
    }
    EXPECT_EQ(app.solutions.GetCount(), 1u);
    EXPECT_EQ(Book()->GetPageCount(), 5u);
}

// A rate constant still being typed in the Mechanism page's grid takes
// part in the Start.
TEST_F(StartTest, CommitsTheEditInProgress)
{
    Open(Example(wxT("abc.vam")));
    wxGrid* grid = App().mechanism->GetView();
    ASSERT_NE(grid, nullptr);
    grid->SetGridCursor(1, ReactColA);
    grid->EnableCellEditControl();
    wxGridCellEditor* cellEditor = grid->GetCellEditor(1, ReactColA);
    wxTextCtrl* editor = wxDynamicCast(cellEditor->GetControl(), wxTextCtrl);
    cellEditor->DecRef();
    ASSERT_NE(editor, nullptr);
    editor->SetValue(wxT("2"));
    Command(IdStart);
    EXPECT_EQ(App().mechanism->GetRow(1).A, 2.0);
    Solution* s = Last();
    ASSERT_NE(s, nullptr);
    // A = exp(-2 t) now.
    EXPECT_NEAR(Value(*s, 10, "A"), std::exp(-2.0 * s->rows[10].t), 1e-6);
}

// An algebraic equation that does not compile: on another page Start shows
// the Model page; on the Model page the solver record tells.
TEST_F(StartTest, InvalidEquation)
{
    VamorApp& app = App();
    Open(Example(wxT("abc.vam")));
    {
        MessageRecorder rec;  // the typing error rings the bell
        const int c = app.model->species.IndexOf(wxT("C"));
        app.model->SetValue(c, 3, wxString::Format(wxT("C%d"), c + 1));  // algebraic
        app.model->SetValue(c, 5, wxT("1 - [A] -"));
        ASSERT_FALSE(app.model->valid);
    }
    Book()->SetSelection(2);
    {
        MessageRecorder rec;
        Command(IdStart);
        ExpectMessages(rec, {"Some of model equations are invalid!"});
        EXPECT_EQ(Book()->GetSelection(), 1);
    }
    {
        MessageRecorder rec;
        Command(IdStart);
        ExpectMessages(rec, {"Some of model equations are invalid!",
                             "Cannot create ODE solver data"});
    }
    EXPECT_TRUE(app.solutions.IsEmpty());
}

// OK takes the dialog's values; the mechanism shows its rate constants at
// the new T0. Cancel changes nothing.
TEST_F(StartTest, Conditions)
{
    VamorApp& app = App();
    ReactTable& m = *app.mechanism;
    m.SetValue(0, ReactColText, wxT("A = B"));
    m.SetValueAsDouble(0, ReactColA, 1000);
    m.SetValueAsDouble(0, ReactColEa, 10);
    ClearTaskChanged();
    auto edit = [](CondDialog* d) {
        d->GetTemperatureField(0)->SetValue(wxT("350"));
        d->GetOverlappingBox()->SetValue(true);
    };

    wxTEST_DIALOG(Command(IdConditions), ExpectConditions(edit, wxID_CANCEL));
    EXPECT_EQ(app.conditions->a0, 298.15);
    EXPECT_FALSE(app.conditions->plotOverlapping);
    EXPECT_FALSE(IsTaskChanged());

    wxTEST_DIALOG(Command(IdConditions), ExpectConditions(edit, wxID_OK));
    EXPECT_EQ(app.conditions->a0, 350);
    EXPECT_TRUE(app.conditions->plotOverlapping);
    EXPECT_TRUE(IsTaskChanged());
    EXPECT_EQ(m.T0, 350);
    const double R = 0.0083144621;
    EXPECT_NEAR(m.GetRow(0).k, 1000 * std::exp(-10 / (R * 350)), 1e-9 * m.GetRow(0).k);
}
