/*
 * Tests of the cell attributes ReactTable builds. The Look helper fetches the merged attribute for
 * a cell, records its horizontal alignment, read-only flag and background, and releases it. The
 * tests check alignment and read-only state per column, grey backgrounds for a disabled row and
 * red ones for error flags, that attributes from a provider are copied rather than changed, and
 * that row insertion, deletion and Reset behave with a real wxGrid attached. Each test ends with
 * ReactModuleCleanup.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include "model/reacttable.h"
#include "support/recorder.h"

namespace {

const wxColour Grey(212, 212, 212);
const wxColour Red(255, 128, 128);

struct CellLook
{
    int hAlign = 0;
    bool readOnly = false;
    wxColour background;
};

// GetAttr hands back a reference the caller owns, so it is released with DecRef before returning.
// Every cell is also expected to be centred vertically. background stays invalid when the
// attribute has no colour, so IsOk() tells "no colour" apart from a set one.
CellLook Look(ReactTable& table, int row, int col)
{
    wxGridCellAttr* attr = table.GetAttr(row, col, wxGridCellAttr::Any);
    CellLook look;
    int v = 0;
    attr->GetAlignment(&look.hAlign, &v);
    EXPECT_EQ(v, wxALIGN_CENTRE_VERTICAL);
    look.readOnly = attr->IsReadOnly();
    if (attr->HasBackgroundColour())
        look.background = attr->GetBackgroundColour();
    attr->DecRef();
    return look;
}

}  // namespace

TEST(ReactTableAttr, AlignmentAndReadOnlyCells)
{
    ReactModuleInit();
    ReactTable table;
    table.SetValue(0, ReactColText, "A = B");
    // One expected horizontal alignment per column, in column order.
    const int aligns[] = {wxALIGN_LEFT, wxALIGN_RIGHT, wxALIGN_RIGHT, wxALIGN_RIGHT, wxALIGN_CENTRE,
                          wxALIGN_RIGHT};
    for (int col = 0; col < ReactColCount; ++col) {
        const CellLook look = Look(table, 0, col);
        EXPECT_EQ(look.hAlign, aligns[col]) << col;
        // Without A nothing can be varied; k is always computed.
        EXPECT_EQ(look.readOnly, col == ReactColVaried || col == ReactColK) << col;
        EXPECT_FALSE(look.background.IsOk()) << col;
    }
    table.SetValueAsDouble(0, ReactColA, 2.0);
    EXPECT_FALSE(Look(table, 0, ReactColVaried).readOnly);
    ReactModuleCleanup();
}

TEST(ReactTableAttr, DisabledRowsAndErrors)
{
    ReactTable table;  // colours made on first use
    table.SetValue(0, ReactColText, "A = B");
    table.DisableReaction(0, true);
    // The row is disabled and flagged with an Ea error. Every cell should be grey except the Ea
    // column, which should be red.
    table.GetRow(0).flags |= ReactEaError;
    for (int col = 0; col < ReactColCount; ++col)
        EXPECT_EQ(Look(table, 0, col).background, col == ReactColEa ? Red : Grey) << col;

    {
        MessageRecorder recorder;  // the bell of a bad equation
        table.SetValue(1, ReactColText, "A = ");
    }
    table.GetRow(1).flags |= ReactKError | ReactNError;
    // Row 1 has a rejected equation text and K and N error flags. This table lists, per column,
    // whether any background is set; column 0's colour is then checked to be Red.
    const bool red[] = {true, true, false, true, false, false};
    for (int col = 0; col < ReactColCount; ++col)
        EXPECT_EQ(Look(table, 1, col).background.IsOk(), red[col]) << col;
    EXPECT_EQ(Look(table, 1, 0).background, Red);
    ReactModuleCleanup();
}

TEST(ReactTableAttr, ProviderAttributesAreCloned)
{
    ReactTable table;
    // The provider's attribute must be cloned before the K column is made read-only. Otherwise the
    // caller's attribute would change too, as the last two checks show.
    table.SetAttrProvider(new wxGridCellAttrProvider);  // as a grid gives it
    table.SetValue(0, ReactColText, "A = B");
    wxGridCellAttr* given = new wxGridCellAttr;
    given->SetTextColour(*wxBLUE);
    table.SetAttr(given, 0, ReactColK);
    wxGridCellAttr* attr = table.GetAttr(0, ReactColK, wxGridCellAttr::Any);
    EXPECT_NE(attr, given);
    EXPECT_EQ(attr->GetTextColour(), *wxBLUE);
    EXPECT_TRUE(attr->IsReadOnly());
    attr->DecRef();
    EXPECT_FALSE(given->IsReadOnly());
    ReactModuleCleanup();
}

TEST(ReactTableAttr, WorksInAGrid)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "test");
    wxGrid* grid = new wxGrid(frame, wxID_ANY);
    ReactTable table;
    // Passing false leaves ownership with the caller. The table lives on the stack, so it is
    // detached again before it goes out of scope.
    grid->SetTable(&table, false);
    table.SetValue(0, ReactColText, "A = B");
    table.SetValue(1, ReactColText, "B = C");
    grid->SetGridCursor(1, 2);
    EXPECT_TRUE(table.InsertRows(0, 1));
    EXPECT_EQ(grid->GetNumberRows(), 150);
    EXPECT_EQ(grid->GetRowLabelValue(2), "2");
    EXPECT_TRUE(table.DeleteRows(0, 1));
    // The cursor was at (1, 2) before the row changes; Reset must bring it back to (0, 0).
    table.Reset();
    EXPECT_EQ(grid->GetGridCursorRow(), 0);
    EXPECT_EQ(grid->GetGridCursorCol(), 0);
    grid->SetTable(nullptr, false);
    frame->Destroy();
    ReactModuleCleanup();
}
