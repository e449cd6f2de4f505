/*
 * Checks how ExpDataTable greys cells in the attribute it hands out for each cell: whole rows
 * whose time is excluded, single excluded values, and hidden data columns, with grey and read-only
 * always going together. It also checks that a wxGrid attached to the table follows column changes
 * made through the grid, through the table, by reading a file block, and by Reset.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/grid.h>

#include "model/expdata.h"

namespace {

const wxColour Grey(212, 212, 212);

// True when the cell's attribute greys it out (grey background, read-only).
bool Greyed(ExpDataTable& t, int row, int col)
{
    wxGridCellAttr* attr = t.GetAttr(row, col, wxGridCellAttr::Any);
    // Grey and read-only are checked together, so a cell that is grey but editable, or read-only
    // but not grey, fails.
    const bool grey = attr->HasBackgroundColour() && attr->GetBackgroundColour() == Grey;
    EXPECT_EQ(grey, attr->IsReadOnly()) << row << "," << col;
    attr->DecRef();
    return grey;
}

}  // namespace

TEST(ExpDataAttr, GreysExcludedRowsCellsAndHiddenColumns)
{
    ExpDataTable t(4);
    for (const char* name : {"A", "B"}) {
        t.AddColumnName(name);
        t.AppendCols(1);
    }
    // Grid column 0 is the time, and grid column c holds values[c-1] and columns[c-1]. So hiding
    // columns[1] greys grid column 2 (B), and excluding row 1's time greys all of row 1.
    t.rows[1].time.flags = ExpPresent | ExpExcluded;
    t.rows[2].values[0].flags = ExpPresent | ExpExcluded;
    t.columns[1].hidden = true;

    struct Case { int row, col; bool greyed; };
    const Case cases[] = {
        {0, 0, false}, {0, 1, false}, {0, 2, true},    // B hidden
        {1, 0, true},  {1, 1, true},  {1, 2, true},    // row 1 excluded
        {2, 0, false}, {2, 1, true},                   // one excluded cell
        {4, 0, false}, {0, 3, false}, {-1, 0, false},  // outside: plain
    };
    for (const Case& c : cases)
        EXPECT_EQ(Greyed(t, c.row, c.col), c.greyed) << c.row << "," << c.col;

    // Each call hands out a fresh attribute; the table's own stays plain.
    wxGridCellAttr* a = t.GetAttr(1, 0, wxGridCellAttr::Any);
    wxGridCellAttr* b = t.GetAttr(1, 0, wxGridCellAttr::Any);
    EXPECT_NE(a, b);
    // The greyed attribute is a new object on every call, so the shared `cellAttr` never takes the
    // grey colour.
    EXPECT_NE(a, t.cellAttr);
    EXPECT_FALSE(t.cellAttr->HasBackgroundColour());
    a->DecRef();
    b->DecRef();
}

TEST(ExpDataAttr, AttachedGridFollowsTheColumns)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "test");
    wxGrid* grid = new wxGrid(frame, wxID_ANY);
    ExpDataTable t(5);
    // `false` leaves ownership with the test, because `t` lives on the stack. The table is
    // detached before the frame is destroyed.
    grid->SetTable(&t, false);
    EXPECT_EQ(grid->GetNumberCols(), 1);

    t.AddColumnName("A");
    t.AddColumnName("B");
    // AddColumnName only records names; the columns appear when the grid appends them, which gives
    // time, A and B.
    EXPECT_TRUE(grid->AppendCols(2));
    EXPECT_EQ(grid->GetNumberCols(), 3);
    EXPECT_EQ(grid->GetColLabelValue(2), "B");

    t.SetValue(0, 0, "1");
    t.SetValue(0, 1, "2");
    EXPECT_TRUE(t.InsertRows(0, 1));
    // Deleting grid column 1 removes A, so B moves to column 1.
    EXPECT_TRUE(grid->DeleteCols(1, 1));
    EXPECT_EQ(grid->GetNumberCols(), 2);
    EXPECT_EQ(grid->GetColLabelValue(1), "B");

    // Column lines of a file widen the grid too.
    wxArrayString block;
    block.Add("time [C]");
    block.Add("1 2");
    EXPECT_TRUE(t.ReadDosBlock(4, block));
    EXPECT_EQ(grid->GetNumberCols(), 5);

    t.Reset();
    EXPECT_EQ(grid->GetNumberCols(), 1);
    // Reset leaves only the time column and keeps the five rows.
    EXPECT_EQ(grid->GetNumberRows(), 5);

    grid->SetTable(nullptr, false);
    frame->Destroy();
}
