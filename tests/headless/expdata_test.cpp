#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "model/expdata.h"
#include "model/taskmark.h"
#include "support/recorder.h"

namespace {

// A table with data columns named as given.
void AddColumns(ExpDataTable& t, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        t.AddColumnName(name);
        ASSERT_TRUE(t.AppendCols(1));
    }
}

void Put(ExpDataTable& t, int row, int col, double v)
{
    ExpValue& cell = col == 0 ? t.rows[row].time : t.rows[row].values[col - 1];
    cell.value = v;
    cell.flags |= ExpPresent;
}

// Times of rows 0 .. n-1, -1 for a row without a time.
std::vector<double> Times(const ExpDataTable& t, int n)
{
    std::vector<double> out;
    for (int r = 0; r < n; ++r)
        out.push_back(t.rows[r].time.IsPresent() ? t.rows[r].time.value : -1);
    return out;
}

}  // namespace

TEST(ExpDataTable, StartsEmpty)
{
    ExpDataTable t;
    EXPECT_EQ(t.GetNumberRows(), 250);
    EXPECT_EQ(t.GetNumberCols(), 1);
    EXPECT_FALSE(t.modified);
    EXPECT_FALSE(t.autoWeighting);
    EXPECT_EQ(t.CountRows(), 0);
    EXPECT_TRUE(t.IsEmptyCell(0, 0));
    EXPECT_EQ(t.GetValue(0, 0), "");
    EXPECT_EQ(t.GetColLabelValue(0), "Time");
    EXPECT_EQ(t.GetColLabelValue(1), "");
    EXPECT_EQ(t.GetRowLabelValue(3), "");
    EXPECT_EQ(t.GetTypeName(0, 0), "string");
    EXPECT_TRUE(t.CanGetValueAs(0, 0, "string"));
    EXPECT_FALSE(t.CanSetValueAs(0, 0, "double"));
    EXPECT_EQ(t.columns[19].weight, 1.0);
}

TEST(ExpDataTable, SetValueParsesStrictlyAndTracksChanges)
{
    ExpDataTable t;
    AddColumns(t, {"A"});
    t.modified = false;
    ClearTaskChanged();

    t.SetValue(0, 1, "1.5e-3  ");
    EXPECT_EQ(t.rows[0].values[0].value, 1.5e-3);
    EXPECT_EQ(t.rows[0].values[0].flags, ExpPresent);
    EXPECT_EQ(t.GetValue(0, 1), "1.500e-03");
    EXPECT_FALSE(t.IsEmptyCell(0, 1));
    EXPECT_TRUE(t.modified);
    EXPECT_TRUE(IsTaskChanged());

    // The same number again is no change.
    t.modified = false;
    t.SetValue(0, 1, "0.0015");
    EXPECT_FALSE(t.modified);

    // Values that a task file could not hold are refused.
    const char* bad[] = {"inf", "nan", "-INF", "0x10", "1e999", "1,5", "2 3", "abc"};
    for (const char* text : bad) {
        MessageRecorder rec;
        t.SetValue(0, 1, text);
        ASSERT_EQ(rec.messages.size(), 1u) << text;
        EXPECT_EQ(rec.messages[0].message, "Erroneous number format!");
        EXPECT_EQ(rec.messages[0].caption, "Message");
        EXPECT_EQ(t.rows[0].values[0].value, 1.5e-3) << text;
    }
    EXPECT_FALSE(t.modified);

    // An excluded cell keeps its mark through a change and a clear.
    t.rows[0].values[0].flags |= ExpExcluded;
    t.SetValue(0, 1, "2");
    EXPECT_EQ(t.rows[0].values[0].flags, ExpPresent | ExpExcluded);
    t.SetValue(0, 1, "   ");
    EXPECT_EQ(t.rows[0].values[0].flags, ExpExcluded);
    EXPECT_EQ(t.rows[0].values[0].value, 0.0);
    EXPECT_TRUE(t.modified);

    // Outside the table nothing happens.
    t.SetValue(0, 2, "1");
    t.SetValue(250, 0, "1");
    t.SetValue(-1, 0, "1");
    EXPECT_EQ(t.GetValue(250, 0), "");
    EXPECT_TRUE(t.IsEmptyCell(0, 2));
}

TEST(ExpDataTable, CountRowsNeedsATimeAndNoExclusion)
{
    ExpDataTable t(10);
    AddColumns(t, {"A"});
    Put(t, 0, 0, 1.0);
    Put(t, 1, 1, 2.0);          // a value without a time
    Put(t, 2, 0, 3.0);
    t.SetRowExcluded(2, true);
    Put(t, 3, 0, 4.0);
    EXPECT_EQ(t.CountRows(), 2);
}

TEST(ExpDataTable, DeleteRowsWithinTheUsedRows)
{
    ExpDataTable t(6);
    AddColumns(t, {"A"});
    Put(t, 0, 0, 0.0);
    Put(t, 1, 0, 1.0);
    t.SetRowExcluded(1, true);
    Put(t, 2, 1, 5.0);          // values only: still a used row
    t.modified = false;

    EXPECT_FALSE(t.DeleteRows(3, 1));   // below the data
    EXPECT_FALSE(t.modified);

    EXPECT_TRUE(t.DeleteRows(0, 1));
    EXPECT_TRUE(t.modified);
    EXPECT_EQ(Times(t, 3), (std::vector<double>{1.0, -1, -1}));
    EXPECT_EQ(t.rows[0].time.flags, ExpPresent | ExpExcluded);   // flags travel
    EXPECT_EQ(t.rows[1].values[0].value, 5.0);
    EXPECT_EQ(t.rows[2].values[0].flags, 0u);

    // A count past the used rows, or 0, deletes to the end of the data.
    EXPECT_TRUE(t.DeleteRows(1, 99));
    EXPECT_FALSE(t.rows[1].values[0].IsPresent());
    EXPECT_TRUE(t.DeleteRows(0, 0));
    EXPECT_FALSE(t.rows[0].time.IsPresent());
    EXPECT_FALSE(t.DeleteRows(0, 1));
}

TEST(ExpDataTable, InsertRowsOnlyIntoTheBlankRowsBelow)
{
    ExpDataTable t(6);
    AddColumns(t, {"A"});
    for (int r = 0; r < 4; ++r) {
        Put(t, r, 0, r + 1.0);
        Put(t, r, 1, 10.0 * (r + 1));
    }
    t.modified = false;

    EXPECT_FALSE(t.InsertRows(6, 1));
    EXPECT_TRUE(t.InsertRows(4, 3));   // below the data: nothing to do
    EXPECT_FALSE(t.modified);

    // Five asked, two blank rows left: two inserted and no data row lost.
    EXPECT_TRUE(t.InsertRows(1, 5));
    EXPECT_TRUE(t.modified);
    EXPECT_EQ(Times(t, 6), (std::vector<double>{1, -1, -1, 2, 3, 4}));
    EXPECT_EQ(t.rows[5].values[0].value, 40.0);
    EXPECT_EQ(t.rows[1].values[0].flags, 0u);

    // Full: no room, nothing changes.
    t.modified = false;
    EXPECT_TRUE(t.InsertRows(0, 1));
    EXPECT_FALSE(t.modified);
    EXPECT_EQ(Times(t, 6), (std::vector<double>{1, -1, -1, 2, 3, 4}));
}

TEST(ExpDataTable, ColumnsAreNamedThenAppended)
{
    ExpDataTable t(4);
    EXPECT_FALSE(t.AppendCols(1));      // nothing named
    t.AddColumnName("A");
    t.AddColumnName("B");
    EXPECT_EQ(t.pendingColumns, 2);
    EXPECT_EQ(t.GetNumberCols(), 1);
    EXPECT_EQ(t.GetColLabelValue(1), "");   // pending: no label yet
    EXPECT_FALSE(t.AppendCols(3));
    EXPECT_TRUE(t.AppendCols(2));
    EXPECT_EQ(t.GetNumberCols(), 3);
    EXPECT_EQ(t.GetColLabelValue(2), "B");
    EXPECT_TRUE(t.modified);

    // Room for 20 data columns and no more.
    for (int i = 3; i <= 22; ++i) {
        t.AddColumnName(wxString::Format("S%d", i));
        t.AppendCols(1);
    }
    EXPECT_EQ(t.GetNumberCols(), 21);
    EXPECT_EQ(t.pendingColumns, 0);
    EXPECT_EQ(t.GetColLabelValue(20), "S20");
    EXPECT_FALSE(t.AppendCols(1));
}

TEST(ExpDataTable, DeleteColsMovesInfosAndCells)
{
    ExpDataTable t(3);
    AddColumns(t, {"A", "B", "C"});
    t.columns[1].hidden = true;
    t.columns[2].weight = 3.0;
    for (int c = 0; c <= 3; ++c)
        Put(t, 0, c, c);
    t.rows[0].values[2].flags |= ExpExcluded;
    t.autoWeighting = true;

    EXPECT_FALSE(t.DeleteCols(4, 1));
    EXPECT_TRUE(t.DeleteCols(2, 1));
    EXPECT_EQ(t.GetNumberCols(), 3);
    EXPECT_EQ(t.columns[1].name, "C");
    EXPECT_FALSE(t.columns[1].hidden);
    EXPECT_EQ(t.columns[1].weight, 3.0);
    EXPECT_EQ(t.rows[0].values[1].value, 3.0);
    EXPECT_EQ(t.rows[0].values[1].flags, ExpPresent | ExpExcluded);
    // The vacated column is back to its defaults.
    EXPECT_EQ(t.columns[2].name, "");
    EXPECT_EQ(t.columns[2].weight, 1.0);
    EXPECT_EQ(t.rows[0].values[2].flags, 0u);
    EXPECT_TRUE(t.autoWeighting);

    // Deleting the last data columns switches automatic weighting off.
    EXPECT_TRUE(t.DeleteCols(1, 0));
    EXPECT_EQ(t.GetNumberCols(), 1);
    EXPECT_FALSE(t.autoWeighting);
    EXPECT_EQ(t.rows[0].time.value, 0.0);   // the time column stays

    // Position 0 clears the times, even with only the time column.
    t.SetRowExcluded(0, true);
    t.modified = false;
    EXPECT_TRUE(t.DeleteCols(0, 0));
    EXPECT_EQ(t.rows[0].time.flags, 0u);
    EXPECT_TRUE(t.modified);
}

// What shows the columns hears of every removal once the table is whole
// again, and of nothing else.
TEST(ExpDataTable, TellsWhenColumnsGo)
{
    ExpDataTable t(3);
    AddColumns(t, {"A", "B", "C"});
    t.AddColumnName("pending");
    // {columns, pending names} as the hook sees the table.
    typedef std::vector<std::pair<int, int>> Heard;
    Heard heard;
    t.columnsRemoved = [&] { heard.emplace_back(t.GetNumberCols(), t.pendingColumns); };

    EXPECT_FALSE(t.DeleteCols(4, 1));
    EXPECT_TRUE(t.DeleteCols(2, 1));
    EXPECT_EQ(heard, (Heard{{3, 1}}));
    t.Reset();
    EXPECT_EQ(heard, (Heard{{3, 1}, {1, 0}}));
    // Nothing left to remove: silence.
    EXPECT_TRUE(t.DeleteCols(0, 0));
    t.Reset();
    EXPECT_EQ(heard.size(), 2u);
}

TEST(ExpDataTable, ExclusionHidingAndSavedSettings)
{
    ExpDataTable t(3);
    AddColumns(t, {"A", "B"});
    Put(t, 0, 0, 1.0);
    Put(t, 0, 1, 2.0);
    t.rows[0].values[0].flags |= ExpExcluded;
    t.rows[1].values[1].flags |= ExpExcluded;
    t.modified = false;
    ClearTaskChanged();

    // Excluded marks are not saved: no change of the task.
    t.SetRowExcluded(0, true);
    EXPECT_EQ(t.rows[0].time.flags, ExpPresent | ExpExcluded);
    EXPECT_EQ(t.rows[0].values[0].flags, ExpPresent);
    t.SetRowExcluded(3, true);
    t.SetRowExcluded(-1, true);
    EXPECT_FALSE(t.modified);
    EXPECT_FALSE(IsTaskChanged());

    // Hiding, weights and the weighting mode are saved: each is a change.
    struct Edit { const char* what; std::function<void()> apply; };
    const Edit edits[] = {
        {"hide", [&] { t.SetColumnHidden(2, true); }},
        {"weight", [&] { t.SetWeight(1, 0.25); }},
        {"auto", [&] { t.SetAutoWeighting(true); }},
    };
    for (const Edit& e : edits) {
        t.modified = false;
        ClearTaskChanged();
        e.apply();
        EXPECT_TRUE(t.modified) << e.what;
        EXPECT_TRUE(IsTaskChanged()) << e.what;
        // The same setting again is no change.
        t.modified = false;
        ClearTaskChanged();
        e.apply();
        EXPECT_FALSE(t.modified) << e.what;
        EXPECT_FALSE(IsTaskChanged()) << e.what;
    }
    EXPECT_TRUE(t.columns[1].hidden);
    EXPECT_EQ(t.rows[1].values[1].flags, 0u);   // hiding clears the cells' marks
    EXPECT_EQ(t.columns[0].weight, 0.25);
    EXPECT_TRUE(t.autoWeighting);

    // Not a data column: ignored.
    t.modified = false;
    t.SetColumnHidden(0, true);
    t.SetColumnHidden(3, true);
    t.SetWeight(3, 2.0);
    EXPECT_FALSE(t.modified);
}

TEST(ExpDataTable, ResetEmptiesEverything)
{
    ExpDataTable t(3);
    AddColumns(t, {"A", "B"});
    t.AddColumnName("pending");
    Put(t, 1, 0, 1.0);
    Put(t, 1, 2, 2.0);
    Put(t, 2, 7, 3.0);  // a column not in use
    t.autoWeighting = true;
    ClearTaskChanged();
    t.Clear();
    EXPECT_FALSE(IsTaskChanged());
    EXPECT_EQ(t.GetNumberCols(), 1);
    EXPECT_EQ(t.pendingColumns, 0);
    EXPECT_FALSE(t.modified);
    EXPECT_FALSE(t.autoWeighting);
    EXPECT_EQ(t.columns[2].name, "");
    for (const ExpDataRec& rec : t.rows) {
        EXPECT_EQ(rec.time.flags, 0u);
        for (const ExpValue& v : rec.values) {
            EXPECT_EQ(v.flags, 0u);
            EXPECT_EQ(v.value, 0.0);
        }
    }
}
