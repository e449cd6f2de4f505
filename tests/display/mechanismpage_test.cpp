// The Mechanism page: its grid over the mechanism, the row commands on the
// selected rows or the cursor's row, and the formula label.
#include <gtest/gtest.h>

#include <vector>

#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include "app/gridrows.h"
#include "app/ids.h"
#include "app/mathtext.h"
#include "app/reactionwindow.h"
#include "app_session.h"
#include "model/reacttable.h"
#include "model/taskmark.h"
#include "screenshot.h"

namespace {

// The number of reactions Fill writes; Layout searches only these rows' texts.
constexpr int Rows = 10;

class MechanismPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Start());
        // Page 0 of the notebook is the Mechanism page; the cast gives null for any other window
        // type, which the assertion stops on.
        page = dynamic_cast<ReactionWindow*>(session.Notebook()->GetPage(0));
        ASSERT_NE(page, nullptr);
        table = session.app->mechanism;
        Fill();
    }

    // Reactions A0 = B0 .. A9 = B9 in rows 0-9, no change marked.
    void Fill()
    {
        // Cleared first because each table case calls Fill again after a new task; the texts are
        // read back from the table, so Layout compares against the form the table stores.
        texts.clear();
        for (int r = 0; r < Rows; ++r) {
            table->SetValue(r, ReactColText, wxString::Format(wxT("A%d = B%d"), r, r));
            texts.push_back(table->GetValue(r, ReactColText));
        }
        // Filling counts as a task change; clearing it lets tests check that only the command
        // under test marks the task changed.
        ClearTaskChanged();
    }

    // Sends the command straight to the page's handler, as a menu or tool click would reach it.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        page->GetEventHandler()->ProcessEvent(event);
    }

    // The old row each row now holds, -1 for a blank row, up to the last
    // used row.
    std::vector<int> Layout()
    {
        // Maps each row to the old row whose text it now holds. For example, after a blank row is
        // inserted at 3, row 3 gives -1 and row 4 gives 3.
        std::vector<int> layout;
        for (int r = 0; r <= table->lastUsedRow; ++r) {
            int old = -1;
            for (int i = 0; i < Rows; ++i)
                if (table->GetValue(r, ReactColText) == texts[static_cast<size_t>(i)])
                    old = i;
            layout.push_back(old);
        }
        return layout;
    }

    std::vector<int> DisabledOldRows()
    {
        std::vector<int> rows;
        // Reports disabled rows by their old index, in the current row order.
        for (int r = 0; r <= table->lastUsedRow; ++r)
            if (table->GetRow(r).IsDisabled())
                rows.push_back(Layout()[static_cast<size_t>(r)]);
        return rows;
    }

    AppSession session;
    ReactionWindow* page = nullptr;
    ReactTable* table = nullptr;
    std::vector<wxString> texts;
};

}  // namespace

// Selected rows come in any order. For {9, 2, 3, 5}, sorted to 2, 3, 5, 9, adjacent rows 2 and 3
// form the run {2, 2}. Row 5 moves down by those two blanks, giving {7, 1}, and row 9 moves down
// by three, giving {12, 1}.
TEST(GridRowPlans, RunsGetTheirBlankRowsInFront)
{
    struct Case
    {
        std::vector<int> rows;
        std::vector<RowRun> runs;
        std::vector<int> deletions;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{7, 8, 3}, {{3, 1}, {8, 2}}, {8, 7, 3}},
        {{0, 1, 2}, {{0, 3}}, {2, 1, 0}},
        {{9, 2, 3, 5}, {{2, 2}, {7, 1}, {12, 1}}, {9, 5, 3, 2}},
    };
    for (const Case& c : cases) {
        wxArrayInt rows;
        for (int r : c.rows)
            rows.push_back(r);
        const std::vector<RowRun> runs = PlanRowInsertion(rows);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].pos, c.runs[i].pos) << i;
            EXPECT_EQ(runs[i].count, c.runs[i].count) << i;
        }
        // Deletions run from the highest row down, so removing one row never shifts a row still to
        // be deleted.
        EXPECT_EQ(PlanRowDeletion(rows), c.deletions);
    }
}

TEST_F(MechanismPageTest, BuiltOverTheMechanism)
{
    wxGrid* grid = page->GetGrid();
    EXPECT_EQ(page->GetId(), IdMechanismPage);
    EXPECT_EQ(grid->GetId(), IdReactionGrid);
    EXPECT_EQ(grid->GetTable(), table);
    EXPECT_EQ(table->GetView(), grid);
    EXPECT_EQ(grid->GetRowLabelSize(), 28);
    EXPECT_EQ(grid->GetColLabelSize(), 24);
    // One width per column, in column order.
    const int widths[] = {320, 80, 80, 80, 19, 80};
    for (int c = 0; c < ReactColCount; ++c)
        EXPECT_EQ(grid->GetColSize(c), widths[c]) << c;
    EXPECT_FALSE(grid->CanDragColMove());
    EXPECT_FALSE(grid->CanDragColSize(0));
    EXPECT_FALSE(grid->CanDragRowSize(0));
    EXPECT_TRUE(SaveScreenshot(session.Frame(), wxT("page-mechanism.png")));
}

// Each case starts from a fresh task with the ten reactions, disables some rows, places the cursor
// and selects rows, then runs one command and compares the outcome.
TEST_F(MechanismPageTest, RowCommandsOnSelectedRowsOrTheCursor)
{
    struct Case
    {
        const char* what;
        int command;
        std::vector<int> selected;  // whole rows, in the order picked
        int cursor;
        std::vector<int> disabledBefore;
        std::vector<int> layout;    // old row per row, -1 blank
        std::vector<int> disabled;  // old rows disabled afterwards
    };
    const std::vector<int> same = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Insert and delete act only on selected rows: with none selected they leave the table alone,
    // whatever the cursor row. Exclude and Include fall back to the cursor's row.
    const Case cases[] = {
        {"insert 7, 8, 3", IdInsertRow, {7, 8, 3}, 0, {}, {0, 1, 2, -1, 3, 4, 5, 6, -1, -1, 7, 8, 9}, {}},
        {"insert none", IdInsertRow, {}, 4, {}, same, {}},
        {"delete 9, 2, 3", wxID_DELETE, {9, 2, 3}, 0, {}, {0, 1, 4, 5, 6, 7, 8}, {}},
        {"delete none", wxID_DELETE, {}, 4, {}, same, {}},
        {"exclude 6, 1", IdExclude, {6, 1}, 0, {}, same, {1, 6}},
        {"exclude cursor", IdExclude, {}, 5, {}, same, {5}},
        {"include 2", IdInclude, {2}, 0, {1, 2}, same, {1}},
        {"include cursor", IdInclude, {}, 1, {1, 2}, same, {2}},
        {"include all", IdIncludeAll, {}, 0, {0, 4, 9}, same, {}},
    };
    wxGrid* grid = page->GetGrid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.app->NewTask();
        Fill();
        for (int r : c.disabledBefore)
            table->DisableReaction(r, true);
        grid->SetGridCursor(c.cursor, 0);
        for (int r : c.selected)
            grid->SelectRow(r, true);
        // Disabling rows above marks the task changed; cleared so the check below sees only the
        // command's effect.
        ClearTaskChanged();
        Command(c.command);
        EXPECT_EQ(Layout(), c.layout);
        EXPECT_EQ(DisabledOldRows(), c.disabled);
        EXPECT_TRUE(grid->GetSelectedRows().empty());
        // The task must be marked changed exactly when rows moved or the disabled set differs.
        // "include cursor" turns {1, 2} into {2}, so it counts as a change.
        const bool changes = c.layout != same || c.disabled != c.disabledBefore;
        EXPECT_EQ(IsTaskChanged(), changes);
    }
}

// The text in the open editor is stored before the rows move. Inserting a blank row above row 2
// carries row 5's edit down to row 6.
TEST_F(MechanismPageTest, TextBeingTypedStaysInItsRow)
{
    wxGrid* grid = page->GetGrid();
    grid->SetGridCursor(5, 0);
    grid->EnableCellEditControl();
    ASSERT_TRUE(grid->IsCellEditControlEnabled());
    wxGridCellEditor* cellEditor = grid->GetCellEditor(5, 0);
    wxTextCtrl* editor = wxDynamicCast(cellEditor->GetControl(), wxTextCtrl);
    // GetCellEditor hands back a counted reference that must be released; the text control itself
    // belongs to the grid.
    cellEditor->DecRef();
    ASSERT_NE(editor, nullptr);
    editor->SetValue(wxT("X = Y"));
    grid->SelectRow(2, true);
    Command(IdInsertRow);
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ(table->GetValue(6, ReactColText), wxT("X = Y"));
    EXPECT_EQ(table->GetValue(5, ReactColText), texts[4]);
}

// A comment line and row 12, past the last used row, both count as nothing to exclude: no row is
// disabled and the task stays unchanged.
TEST_F(MechanismPageTest, ExcludingLeavesCommentsAndBlankRows)
{
    table->SetValue(3, ReactColText, wxT("# a comment"));
    page->GetGrid()->SelectRow(3, true);
    page->GetGrid()->SelectRow(12, true);
    ClearTaskChanged();
    Command(IdExclude);
    EXPECT_EQ(table->disabledCount, 0);
    EXPECT_FALSE(IsTaskChanged());
}

TEST_F(MechanismPageTest, FormulaLabelRaisesTheMarkedCharacter)
{
    StaticMathText* label = nullptr;
    for (wxWindow* child : page->GetChildren())
        if ((label = dynamic_cast<StaticMathText*>(child)))
            break;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetName(), wxT("staticMathText"));
    EXPECT_TRUE(label->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);
    const int p = label->GetFont().GetPointSize();
    // The small font is three quarters of the main size, rounded to nearest; for example, p = 10
    // gives 8.
    EXPECT_EQ(label->GetSmallFont().GetPointSize(), (p * 3 + 2) / 4);

    wxBitmap bitmap(300, 40);
    wxMemoryDC dc(bitmap);
    const wxSize client(300, 40);
    struct Case
    {
        const char* label;
        std::vector<const char*> texts;
        std::vector<int> level;  // 0 on the line, 1 raised, -1 lowered
    };
    // A marker applies to one character: "_" lowers it, "^" raises it, and the text after it
    // returns to the line. A marker with nothing after it is dropped, so "^" alone yields no runs.
    const Case cases[] = {
        {"(T/298)^n", {"(T/298)", "n"}, {0, 1}},
        {"C_2^+ x", {"C", "2", "+", " x"}, {0, -1, 1, 0}},
        {"ends^", {"ends"}, {0}},
        {"^", {}, {}},
        {"plain", {"plain"}, {0}},
    };
    // For example, p = 10 gives shift 3: raised runs sit 3 above the line, lowered runs 7 below
    // it.
    const int shift = (p + 2) / 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        label->SetLabel(c.label);
        const std::vector<MathTextRun> runs = label->Layout(dc, client);
        ASSERT_EQ(runs.size(), c.texts.size());
        // Runs sit end to end: each run starts where the previous one's measured width ends.
        int x = runs.empty() ? 0 : runs[0].x;
        const int y0 = runs.empty() ? 0 : runs[0].y;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, wxString(c.texts[i]));
            EXPECT_EQ(runs[i].small, c.level[i] != 0);
            const int y = c.level[i] == 0 ? y0 : c.level[i] > 0 ? y0 - shift : y0 - shift + p;
            EXPECT_EQ(runs[i].y, y) << i;
            EXPECT_EQ(runs[i].x, x) << i;
            wxCoord w = 0;
            // Small runs are measured with the small font passed to GetTextExtent; other runs with
            // the label's font set on the DC.
            if (runs[i].small) {
                const wxFont small = label->GetSmallFont();
                dc.GetTextExtent(runs[i].text, &w, nullptr, nullptr, nullptr, &small);
            } else {
                dc.SetFont(label->GetFont());
                dc.GetTextExtent(runs[i].text, &w, nullptr);
            }
            x += w;
        }
    }
    // Without markers the text is centred like a plain centred label.
    label->SetLabel(wxT("plain"));
    dc.SetFont(label->GetFont());
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(wxT("plain"), &w, &h);
    const std::vector<MathTextRun> runs = label->Layout(dc, client);
    // Centred in the 300 by 40 client area on both axes.
    EXPECT_EQ(runs[0].x, (300 - w) / 2);
    EXPECT_EQ(runs[0].y, (40 - h) / 2);
}
