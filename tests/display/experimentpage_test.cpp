// The Experiment page: data columns for species, the weight field and its
// target column, automatic weighting, and the row, column and cell commands.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/expdatawindow.h"
#include "app/ids.h"
#include "app_session.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "model/taskmark.h"
#include "screenshot.h"
#include "support/recorder.h"

namespace {

// Each test starts a session and takes the app's experiment table, the Experiment page at notebook
// index 2, and that page's grid.
class ExperimentPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Start());
        table = session.app->experiment;
        // The cast is checked so that a different page at index 2 fails the test instead of
        // crashing it.
        page = dynamic_cast<ExpDataWindow*>(session.Notebook()->GetPage(2));
        ASSERT_NE(page, nullptr);
        grid = page->GetGrid();
    }

    // Species A, B, C; the Experiment page shown.
    void BuildModel()
    {
        // One reaction line is enough to give the model the species A, B and C, which the page's
        // choice then lists.
        session.app->mechanism->SetValue(0, ReactColText, wxT("A + B = C"));
        session.Notebook()->SetSelection(2);
    }

    void Choose(const wxString& name)
    {
        // SetStringSelection sends no choice event, so the page is not told about the change.
        // Tests that need the weight shown call ShowWeight themselves.
        page->GetChoice()->SetStringSelection(name);
    }

    void AddColumn(const wxString& name)
    {
        Choose(name);
        // The page's update-UI handlers run before the click, as they would for a user.
        page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        wxCommandEvent event(wxEVT_BUTTON, IdAddColumn);
        page->GetEventHandler()->ProcessEvent(event);
    }

    // Columns named as given; rows 0..rows-1 hold the time r and the values
    // 10 r + c; row `noTime` has values but no time.
    void Fill(const std::vector<const char*>& names, int rows, int noTime = -1)
    {
        // Example: with columns A and B, row 2 gets time 2 and values 21 and 22. The task mark is
        // then cleared so that each test sees only its own changes.
        for (const char* name : names)
            AddColumn(name);
        for (int r = 0; r < rows; ++r) {
            if (r != noTime)
                table->SetValue(r, 0, wxString::Format(wxT("%d"), r));
            // `columnCount` includes the time column, so the data columns start at 1.
            for (int c = 1; c < table->columnCount; ++c)
                table->SetValue(r, c, wxString::Format(wxT("%d"), 10 * r + c));
        }
        ClearTaskChanged();
    }

    void Command(int id)
    {
        // The menu command goes straight to the page's handler, not through the frame.
        wxCommandEvent event(wxEVT_MENU, id);
        page->GetEventHandler()->ProcessEvent(event);
    }

    bool Enabled(int id)
    {
        // Enabled states are set only by the update-UI handlers, so these run before the state is
        // read.
        page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return page->FindWindow(id)->IsEnabled();
    }

    std::vector<int> Times()
    {
        std::vector<int> times;
        // Rows with no time are skipped, and times are truncated to int.
        for (const ExpDataRec& rec : table->rows)
            if (rec.time.IsPresent())
                times.push_back(static_cast<int>(rec.time.value));
        return times;
    }

    void LeaveWeightField()
    {
        // This is the focus loss the weight field gets when the user leaves it.
        wxFocusEvent event(wxEVT_KILL_FOCUS, IdWeightText);
        event.SetEventObject(page->GetWeightField());
        page->GetWeightField()->GetEventHandler()->ProcessEvent(event);
    }

    AppSession session;
    ExpDataTable* table = nullptr;
    ExpDataWindow* page = nullptr;
    wxGrid* grid = nullptr;
};

}  // namespace

TEST_F(ExperimentPageTest, EmptyTaskDisablesTheControls)
{
    EXPECT_EQ(page->GetId(), IdExperimentPage);
    EXPECT_EQ(grid->GetId(), IdExpGrid);
    EXPECT_EQ(grid->GetTable(), table);
    EXPECT_EQ(page->GetWeightField()->GetValue(), wxT("1"));
    EXPECT_EQ(page->GetWeight(), 1.0);
    // Before any model exists, the grid, the choice, the Add button and the weight field are all
    // disabled.
    for (int id : {IdExpGrid, IdExpChoice, IdAddColumn, IdWeightText})
        EXPECT_FALSE(Enabled(id)) << id;
    BuildModel();
    EXPECT_EQ(page->GetChoice()->GetCount(), 3u);
    EXPECT_EQ(page->GetChoice()->GetSelection(), 0);
    for (int id : {IdExpGrid, IdExpChoice, IdAddColumn})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(ExperimentPageTest, ColumnsForChosenSpecies)
{
    BuildModel();
    ClearTaskChanged();
    AddColumn(wxT("B"));
    AddColumn(wxT("A"));
    AddColumn(wxT("A"));
    ASSERT_EQ(table->columnCount, 4);
    EXPECT_EQ(grid->GetNumberCols(), 4);
    EXPECT_EQ(grid->GetColLabelValue(2), wxT("A"));
    EXPECT_EQ(grid->GetColLabelValue(3), wxT("A"));
    EXPECT_TRUE(IsTaskChanged());
    // Starting at -1 shows that FindColumn writes the weight, including the 0 it writes when no
    // column matches.
    double weight = -1;
    EXPECT_EQ(page->FindColumn(wxT("A"), &weight), 2);
    EXPECT_EQ(weight, 1.0);
    // The name match is case-sensitive, so "a" finds no column.
    EXPECT_EQ(page->FindColumn(wxT("a"), &weight), -1);
    EXPECT_EQ(weight, 0.0);
    // columns[1] is the first A (grid column 2); once it is hidden, FindColumn returns the second
    // A at column 3.
    table->columns[1].hidden = true;
    EXPECT_EQ(page->FindColumn(wxT("A")), 3);

    // A full table takes no more columns.
    for (int i = table->columnCount; i <= ExpMaxDataColumns + 2; ++i)
        AddColumn(wxT("C"));
    EXPECT_EQ(table->columnCount, ExpMaxColumns);
    EXPECT_EQ(grid->GetNumberCols(), ExpMaxColumns);
}

TEST_F(ExperimentPageTest, RefillAddsTheNamesOfDataColumns)
{
    BuildModel();
    table->AddColumnName(wxT("Q"));
    table->AppendCols(1);
    table->AddColumnName(wxT("B"));
    table->AppendCols(1);
    table->columns[0].weight = 4;
    table->autoWeighting = true;
    // The choice lists the model's species first, then the names of data columns that are not
    // among them: Q is added and B is not repeated. The auto-weighting box follows the table's
    // flag.
    page->RefillChoice(session.app->model->species);
    const wxArrayString names = page->GetChoice()->GetStrings();
    EXPECT_EQ(std::vector<wxString>(names.begin(), names.end()),
              std::vector<wxString>({"A", "B", "C", "Q"}));
    EXPECT_EQ(page->GetChoice()->GetSelection(), 0);
    EXPECT_TRUE(page->GetAutoWeighting()->GetValue());
    EXPECT_EQ(page->GetWeightField()->GetValue(), wxT(""));  // A has no column

    // Choosing a species with a column shows its weight.
    page->GetChoice()->SetSelection(3);
    // The choice event is built by hand because SetSelection sends none. It carries the string and
    // index the toolkit would send.
    wxCommandEvent choice(wxEVT_CHOICE, IdExpChoice);
    choice.SetString(wxT("Q"));
    choice.SetInt(3);
    page->GetEventHandler()->ProcessEvent(choice);
    EXPECT_EQ(page->GetWeightField()->GetValue(), wxT("4"));

    // Clicking a column's label chooses its name and shows its weight.
    table->columns[1].weight = 0.5;
    // Grid column 2 is B (columns[1]), so clicking its label chooses B and shows its weight, 0.5.
    wxGridEvent label(IdExpGrid, wxEVT_GRID_LABEL_LEFT_CLICK, grid, -1, 2);
    grid->GetEventHandler()->ProcessEvent(label);
    EXPECT_EQ(page->GetChoice()->GetStringSelection(), wxT("B"));
    EXPECT_EQ(page->GetWeightField()->GetValue(), wxT("0.5"));
}

TEST_F(ExperimentPageTest, WeightFieldEnabledForAShownColumnOfTheChosenName)
{
    BuildModel();
    Fill({"A", "B"}, 3);
    struct Case
    {
        const char* chosen;
        bool autoWeighting;
        bool hideB;
        int dataColumns;
        bool enabled;
    };
    // Cases run in order against the same table, so columns deleted in one case stay gone. The
    // last case shows the field disabled when only A is left, even though A is chosen.
    const Case cases[] = {
        {"B", false, false, 2, true},  {"C", false, false, 2, false},
        {"B", true, false, 2, false},  {"B", false, true, 2, false},
        {"A", false, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Trailing data columns are deleted until only `dataColumns` remain.
        while (table->columnCount - 1 > c.dataColumns)
            table->DeleteCols(static_cast<size_t>(table->columnCount - 1), 1);
        table->columns[1].hidden = c.hideB;
        page->GetAutoWeighting()->SetValue(c.autoWeighting);
        Choose(c.chosen);
        EXPECT_EQ(Enabled(IdWeightText), c.enabled);
    }
}

TEST_F(ExperimentPageTest, LeavingTheWeightFieldStoresTheWeight)
{
    BuildModel();
    Fill({"A", "B", "A"}, 3);
    struct Case
    {
        std::vector<int> selectedColumns;
        const char* chosen;
        bool hideB;
        int target;
    };
    // With two columns named A, the first is the target unless a column is selected. A selected
    // time column is skipped in favour of the next selected column.
    const Case cases[] = {
        {{2}, "A", false, 2},     // a selected data column
        {{0, 3}, "B", false, 3},  // the time column first: the next one
        {{0}, "B", false, 2},     // the time column alone: the chosen name
        {{}, "A", false, 1},      // the first of two columns named A
        {{}, "B", true, 2},       // hidden columns count here
        {{}, "C", false, -1},     // no column of that name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        grid->ClearSelection();
        for (int col : c.selectedColumns)
            grid->SelectCol(col, true);
        Choose(c.chosen);
        table->columns[1].hidden = c.hideB;
        page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_EQ(page->WeightTarget(), c.target);

        // Weights and the task mark are reset every round, so 2.5 must land only on the target. A
        // target of -1 stores nothing and leaves the task unchanged.
        for (ExpDataColInfo& info : table->columns)
            info.weight = 1.0;
        ClearTaskChanged();
        page->GetWeightField()->Enable();
        page->GetWeightField()->ChangeValue(wxT("2.5"));
        LeaveWeightField();
        for (int col = 1; col < table->columnCount; ++col)
            EXPECT_EQ(table->columns[col - 1].weight, col == c.target ? 2.5 : 1.0) << col;
        EXPECT_EQ(IsTaskChanged(), c.target > 0);
    }

    // Text that is no number: the validator's message, then the page's;
    // nothing is stored.
    grid->ClearSelection();
    Choose(wxT("B"));
    ClearTaskChanged();
    // The test expects "2,5" to be rejected as a number, first by the field's validator and then
    // by the page.
    page->GetWeightField()->ChangeValue(wxT("2,5"));
    MessageRecorder recorder;
    LeaveWeightField();
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].message, wxT("Invalid format of the number"));
    EXPECT_EQ(recorder.messages[1].message, wxT("Validation failed!"));
    EXPECT_EQ(recorder.messages[1].caption, wxT("Message"));
    EXPECT_EQ(table->columns[1].weight, 1.0);
    EXPECT_FALSE(IsTaskChanged());
}

TEST_F(ExperimentPageTest, TypingAWeightAndClickingTheGridStoresIt)
{
    BuildModel();
    Fill({"A", "B"}, 3);
    Choose(wxT("B"));
    // ShowWeight is called because Choose sends no event that would fill and enable the field.
    page->ShowWeight();
    ASSERT_TRUE(Enabled(IdWeightText));
    wxTextCtrl* field = page->GetWeightField();
    field->SetFocus();
    field->SelectAll();
    wxYield();
    wxUIActionSimulator sim;
    sim.Text("3");
    wxYield();
    const wxRect cell = grid->CellToRect(1, 0);
    // CellToRect gives coordinates inside the grid window, so they are converted to screen
    // coordinates from that window.
    sim.MouseMove(grid->GetGridWindow()->ClientToScreen(cell.GetPosition() + wxPoint(5, 5)));
    sim.MouseClick();
    // The weight is stored only when the focus-loss events arrive, so the loop waits for them for
    // up to 50 rounds of 10 ms.
    for (int i = 0; i < 50 && table->columns[1].weight != 3.0; ++i) {
        wxMilliSleep(10);
        wxYield();
    }
    EXPECT_EQ(table->columns[1].weight, 3.0);
    EXPECT_EQ(table->columns[0].weight, 1.0);
    EXPECT_TRUE(IsTaskChanged());
}

TEST_F(ExperimentPageTest, AutoWeightingIsAChangeOfTheTask)
{
    BuildModel();
    Fill({"A", "B"}, 2);
    wxCheckBox* box = page->GetAutoWeighting();
    // The box is ticked before the event, so the handler sees it checked whether it reads the
    // event's int or the box.
    box->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, IdAutoWeighting);
    click.SetInt(1);
    page->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(table->autoWeighting);
    EXPECT_TRUE(IsTaskChanged());
}

TEST_F(ExperimentPageTest, DeletingRowsAndColumns)
{
    BuildModel();
    Fill({"A", "B", "C"}, 10);
    for (int r : {9, 2, 3})
        grid->SelectRow(r, true);
    Command(wxID_DELETE);
    // The selected rows 2, 3 and 9 are removed and the remaining rows close up.
    EXPECT_EQ(Times(), std::vector<int>({0, 1, 4, 5, 6, 7, 8}));
    // Row 2 now holds old row 4, whose value in column A is 10 × 4 + 1 = 41.
    EXPECT_EQ(table->rows[2].values[0].value, 41);
    EXPECT_TRUE(IsTaskChanged());

    // Columns 3 and 0, answered Cancel: column 3 is gone, nothing else.
    {
        MessageRecorder recorder(wxCANCEL);
        grid->SelectCol(3, true);
        grid->SelectCol(0, true);
        Command(wxID_DELETE);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].message, wxT("All data will be deleted"));
        EXPECT_EQ(recorder.messages[0].caption, wxT("Attention"));
        // The warning comes as an exclamation box with OK and Cancel, which the recorder answers.
        EXPECT_EQ(recorder.messages[0].style, wxOK | wxCANCEL | wxICON_EXCLAMATION);
    }
    EXPECT_EQ(table->columnCount, 3);
    EXPECT_EQ(grid->GetNumberCols(), 3);
    EXPECT_EQ(Times().size(), 7u);

    // The time column, answered OK: everything goes; the choice keeps only
    // the model's species.
    table->AddColumnName(wxT("Q"));
    table->AppendCols(1);
    table->autoWeighting = true;
    page->RefillChoice(session.app->model->species);
    ClearTaskChanged();
    {
        MessageRecorder recorder(wxOK);
        grid->SelectCol(0, true);
        Command(wxID_DELETE);
        EXPECT_EQ(recorder.messages.size(), 1u);
    }
    EXPECT_EQ(table->columnCount, 1);
    EXPECT_EQ(grid->GetNumberCols(), 1);
    EXPECT_TRUE(Times().empty());
    EXPECT_EQ(page->GetChoice()->GetCount(), 3u);
    EXPECT_FALSE(page->GetAutoWeighting()->GetValue());
    EXPECT_TRUE(IsTaskChanged());

    // With only the time column nobody is asked.
    Fill({}, 3);
    grid->SelectCol(0, true);
    Command(wxID_DELETE);
    EXPECT_TRUE(Times().empty());
}

TEST_F(ExperimentPageTest, ExcludeAndIncludeBySelection)
{
    BuildModel();
    using Cell = std::pair<int, int>;
    struct Case
    {
        const char* what;
        int command;
        std::vector<int> rows, cols;
        std::vector<Cell> cells;
        Cell cursor;
        // Row 3 has values but no time. So excluding the time column excludes rows 0, 1, 2 and 4,
        // and a selected time cell excludes its whole row.
        bool markedBefore;  // every row excluded, column 2 hidden, cell (4, 1) excluded
        std::vector<int> excludedRows;
        std::vector<int> hiddenCols;
        std::vector<Cell> excludedCells;
    };
    const Case cases[] = {
        {"rows", IdExclude, {3, 1}, {}, {}, {0, 0}, false, {1, 3}, {}, {}},
        {"time column", IdExclude, {}, {0}, {}, {0, 0}, false, {0, 1, 2, 4}, {}, {}},
        {"data column", IdExclude, {}, {2}, {}, {0, 0}, false, {}, {2}, {}},
        {"cells", IdExclude, {}, {}, {{1, 1}, {2, 0}}, {0, 0}, false, {2}, {}, {{1, 1}}},
        {"cursor cell", IdExclude, {}, {}, {}, {4, 2}, false, {}, {}, {{4, 2}}},
        {"cursor time", IdExclude, {}, {}, {}, {1, 0}, false, {1}, {}, {}},
        {"include rows", IdInclude, {0, 2}, {}, {}, {0, 0}, true, {1, 3, 4}, {2}, {{4, 1}}},
        {"include column", IdInclude, {}, {2}, {}, {0, 0}, true, {0, 1, 2, 3, 4}, {}, {{4, 1}}},
        {"include cell", IdInclude, {}, {}, {}, {4, 1}, true, {0, 1, 2, 3, 4}, {2}, {}},
        {"include all", IdIncludeAll, {}, {}, {}, {0, 0}, true, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table->Reset();
        Fill({"A", "B"}, 5, 3);
        if (c.markedBefore) {
            for (int r = 0; r < 5; ++r)
                table->rows[static_cast<size_t>(r)].time.flags |= ExpExcluded;
            table->columns[1].hidden = true;
            table->rows[4].values[0].flags |= ExpExcluded;
        }
        grid->ClearSelection();
        // The cursor cell is acted on when nothing is selected, as the "cursor" cases show.
        grid->SetGridCursor(c.cursor.first, c.cursor.second);
        for (int r : c.rows)
            grid->SelectRow(r, true);
        for (int col : c.cols)
            grid->SelectCol(col, true);
        for (const Cell& cell : c.cells)
            grid->SelectBlock(cell.first, cell.second, cell.first, cell.second, true);
        Command(c.command);

        std::vector<int> rows, hidden;
        std::vector<Cell> cells;
        // Excluded rows are read from the time flags and excluded cells from the value flags;
        // hidden columns are read separately. All three use grid column numbers.
        for (int r = 0; r < 5; ++r) {
            if (table->rows[static_cast<size_t>(r)].time.IsExcluded())
                rows.push_back(r);
            for (int col = 1; col < 3; ++col)
                if (table->rows[static_cast<size_t>(r)].values[col - 1].IsExcluded())
                    cells.push_back({r, col});
        }
        for (int col = 1; col < 3; ++col)
            if (table->columns[col - 1].hidden)
                hidden.push_back(col);
        EXPECT_EQ(rows, c.excludedRows);
        EXPECT_EQ(hidden, c.hiddenCols);
        EXPECT_EQ(cells, c.excludedCells);
        // Each command leaves no selected cells behind.
        EXPECT_TRUE(grid->GetSelectedCells().empty());
        // Only the hidden columns are saved with the task.
        EXPECT_EQ(IsTaskChanged(), c.hiddenCols.empty() == c.markedBefore);
    }
}

TEST_F(ExperimentPageTest, LoadedTaskFillsThePage)
{
    // The example task is found from this source file's path: two directories up, then into
    // examples.
    wxFileName file(wxString::FromUTF8(__FILE__));
    file.RemoveLastDir();
    file.RemoveLastDir();
    file.AppendDir(wxT("examples"));
    file.SetFullName(wxT("fit.vam"));
    ASSERT_TRUE(session.app->LoadTask(file.GetFullPath()));
    EXPECT_FALSE(IsTaskChanged());  // loads are no edits
    const wxArrayString names = page->GetChoice()->GetStrings();
    EXPECT_EQ(std::vector<wxString>(names.begin(), names.end()),
              std::vector<wxString>({"A", "B", "C"}));
    EXPECT_EQ(grid->GetNumberCols(), 3);
    EXPECT_FALSE(page->GetAutoWeighting()->GetValue());
    EXPECT_EQ(page->GetWeightField()->GetValue(), wxT("1"));
    Choose(wxT("C"));
    page->ShowWeight();
    // In the loaded task, C's column has weight 2, and showing it is not an edit of the task.
    EXPECT_EQ(page->GetWeightField()->GetValue(), wxT("2"));
    EXPECT_TRUE(Enabled(IdWeightText));
    EXPECT_FALSE(IsTaskChanged());

    // Exclusions are marked after loading so that the screenshot shows greyed cells.
    table->rows[2].time.flags |= ExpExcluded;
    table->rows[4].values[1].flags |= ExpExcluded;
    session.Notebook()->SetSelection(2);
    EXPECT_TRUE(SaveScreenshot(session.Frame(), wxT("page-experiment.png")));
}

// Start rebuilds the model from a mechanism changed on the Mechanism page
// before that page is left: the species choice lists the new species at
// once, with the chosen name kept; when the chosen species went, the first
// is chosen and the weight field shows its column's weight.
TEST_F(ExperimentPageTest, StartRefillsTheSpeciesChoice)
{
    ReactTable& mechanism = *session.app->mechanism;
    MainFrame* frame = session.Frame();
    auto names = [&] {
        const wxArrayString all = page->GetChoice()->GetStrings();
        return std::vector<wxString>(all.begin(), all.end());
    };
    // With `chosen` chosen, row 1 of the mechanism typed on the Mechanism
    // page, then Start from there.
    auto typeAndStart = [&](const wxString& chosen, const wxString& line) {
        // Typing while the Mechanism page is shown, then sending Start through the frame, tests
        // that Start rebuilds the model before the page is ever left.
        Choose(chosen);
        session.Notebook()->SetSelection(0);
        mechanism.SetValue(1, ReactColText, line);
        mechanism.SetValueAsDouble(1, ReactColA, 0.1);
        MessageRecorder recorder;
        // The solution count taken first shows that Start computed exactly one new solution
        // without any message.
        const size_t solutions = session.app->solutions.GetCount();
        wxCommandEvent event(wxEVT_MENU, IdStart);
        frame->ProcessWindowEvent(event);
        EXPECT_TRUE(recorder.messages.empty());
        EXPECT_EQ(session.app->solutions.GetCount(), solutions + 1);
    };
    mechanism.SetValue(0, ReactColText, wxT("A + B = C"));
    mechanism.SetValueAsDouble(0, ReactColA, 1.0);
    session.Notebook()->SetSelection(2);
    AddColumn(wxT("A"));
    // A's column weight is set to 3 so that, when the choice falls back to A, the weight field can
    // be checked.
    table->columns[0].weight = 3;

    typeAndStart(wxT("C"), wxT("C = D"));
    EXPECT_EQ(names(), std::vector<wxString>({"A", "B", "C", "D"}));
    EXPECT_EQ(page->GetChoice()->GetStringSelection(), wxT("C"));
    // Leaving the Mechanism page afterwards changes nothing more.
    session.Notebook()->SetSelection(2);
    EXPECT_EQ(names(), std::vector<wxString>({"A", "B", "C", "D"}));
    EXPECT_TRUE(SaveScreenshot(frame, wxT("page-experiment-after-start.png")));

    // D is chosen and then removed from the mechanism, so the choice falls back to the first
    // species, A, and shows A's weight of 3.
    typeAndStart(wxT("D"), wxT("C = E"));
    EXPECT_EQ(names(), std::vector<wxString>({"A", "B", "C", "E"}));
    EXPECT_EQ(page->GetChoice()->GetStringSelection(), wxT("A"));
    EXPECT_EQ(page->GetWeightField()->GetValue(), wxT("3"));
}
