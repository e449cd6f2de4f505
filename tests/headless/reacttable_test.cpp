/*
 * Checks ReactTable as the grid sees it: cell values and type names per column, row labels and
 * reaction numbering, row insertion and deletion, disabling, temperature and the varied-constant
 * list. The fixture owns one table. Type and Settle put it into a known state, then clear
 * valuesChanged, structureChanged and the task mark, so each check sees only the flags its own
 * call set. valuesChanged marks data that changed. structureChanged marks a change in which
 * reactions exist or where they sit, which the model must be rebuilt for.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "model/reacttable.h"
#include "model/taskmark.h"
#include "support/recorder.h"

namespace {

class ReactTableTest : public ::testing::Test
{
protected:
    // Fills rows from 0 on as a user would, then forgets the edits.
    void Type(std::initializer_list<const char*> lines)
    {
        // Lines go into rows from 0 with no gaps, so line i lands in row i.
        int row = 0;
        for (const char* line : lines)
            table.SetValue(row++, ReactColText, line);
        Settle();
    }
    void Settle()
    {
        // Both flags and the task mark are cleared together, so an earlier edit cannot leak into
        // the next expectation.
        table.valuesChanged = table.structureChanged = false;
        ClearTaskChanged();
    }
    std::vector<wxString> Texts(int count)
    {
        // GetValue gives the normalised equation, so expected strings use the spaced form.
        std::vector<wxString> texts;
        for (int i = 0; i < count; ++i)
            texts.push_back(table.GetValue(i, ReactColText));
        return texts;
    }
    std::vector<int> Numbers(int count)
    {
        // number is 0 for comments and blank rows and counts reactions from 1 in row order.
        std::vector<int> numbers;
        for (int i = 0; i < count; ++i)
            numbers.push_back(table.GetRow(i).number);
        return numbers;
    }

    // StartsEmpty expects MechanismRows to give 150 rows.
    ReactTable table{MechanismRows};
};

using Strings = std::vector<wxString>;
using Ints = std::vector<int>;

}  // namespace

// A new table reports lastUsedRow 0, while emptying the only used line later gives -1. The K
// column label carries T0 as 'k(298.15)'.
TEST_F(ReactTableTest, StartsEmpty)
{
    EXPECT_EQ(table.GetNumberRows(), 150);
    EXPECT_EQ(table.GetNumberCols(), 6);
    EXPECT_EQ(table.T0, 298.15);
    EXPECT_EQ(table.lastUsedRow, 0);
    EXPECT_TRUE(table.IsValid());
    EXPECT_TRUE(table.IsEmptyCell(0, ReactColText));
    EXPECT_EQ(table.GetColLabelValue(ReactColText), "Reaction");
    EXPECT_EQ(table.GetColLabelValue(ReactColA), "k or A");
    EXPECT_EQ(table.GetColLabelValue(ReactColEa), "Ea");
    EXPECT_EQ(table.GetColLabelValue(ReactColN), "n");
    EXPECT_EQ(table.GetColLabelValue(ReactColVaried), "");
    EXPECT_EQ(table.GetColLabelValue(ReactColK), "k(298.15)");
}

TEST_F(ReactTableTest, TypingAReactionNumbersIt)
{
    ClearTaskChanged();
    // Typing in row 5 makes it the last used row with number 1. The rows above stay unnumbered,
    // with empty labels.
    table.SetValue(5, ReactColText, "A=B");
    EXPECT_EQ(table.lastUsedRow, 5);
    EXPECT_EQ(Numbers(6), (Ints{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(table.GetRowLabelValue(5), "1");
    EXPECT_EQ(table.GetRowLabelValue(4), "");
    EXPECT_EQ(table.GetValue(5, ReactColText), "A = B");
    EXPECT_TRUE(table.valuesChanged);
    EXPECT_TRUE(table.structureChanged);
    EXPECT_TRUE(IsTaskChanged());
    EXPECT_EQ(table.reagents.GetCount(), 2);

    // The same reaction with other spacing changes nothing.
    Settle();
    table.SetValue(5, ReactColText, "A  =  B");
    EXPECT_FALSE(table.valuesChanged);
    EXPECT_FALSE(table.structureChanged);
    EXPECT_FALSE(IsTaskChanged());

    // Emptying the only line leaves no used row.
    table.SetValue(5, ReactColText, "");
    // -1 means no used row, unlike the 0 a new or cleared table reports.
    EXPECT_EQ(table.lastUsedRow, -1);
    EXPECT_EQ(table.reactionCount, 0);
    EXPECT_TRUE(table.structureChanged);
}

// A faulty equation rings the bell once, still gets a reaction number, and keeps the table invalid
// until it is retyped. The correct retype rings nothing.
TEST_F(ReactTableTest, BadEquationRingsAndInvalidates)
{
    MessageRecorder recorder;
    table.SetValue(0, ReactColText, "A = B +");
    EXPECT_EQ(recorder.bells, 1);
    EXPECT_FALSE(table.IsValid());
    EXPECT_EQ(table.GetRow(0).number, 1);
    table.SetValue(0, ReactColText, "A = B");
    EXPECT_TRUE(table.IsValid());
    EXPECT_EQ(recorder.bells, 1);
}

TEST_F(ReactTableTest, NumberCells)
{
    Type({"A = B", "# note"});
    // The varied column is 'string' while A is 0 and 'bool' once A is nonzero, so the checkbox
    // appears only for a constant that can be varied.
    EXPECT_EQ(table.GetTypeName(0, ReactColVaried), "string");  // A is 0
    table.SetValueAsDouble(0, ReactColA, 1e10);
    table.SetValueAsDouble(0, ReactColEa, 50.0);
    EXPECT_TRUE(table.valuesChanged);
    EXPECT_FALSE(table.structureChanged);
    EXPECT_TRUE(IsTaskChanged());
    // k comes from A and Ea at T0: 1e10 * exp(-50 / (0.0083144621 * 298.15)) ≈ 17.39.
    EXPECT_DOUBLE_EQ(table.GetValueAsDouble(0, ReactColK), 17.393157824663305);
    EXPECT_EQ(table.GetValueAsDouble(0, ReactColA), 1e10);
    EXPECT_EQ(table.GetValueAsDouble(0, ReactColEa), 50.0);
    EXPECT_EQ(table.GetTypeName(0, ReactColVaried), "bool");
    EXPECT_EQ(table.GetTypeName(0, ReactColA), "double:gz,-1,4");
    EXPECT_EQ(table.GetTypeName(0, ReactColN), "double:gz,-1,3");
    // Column 6 is past the last column and has no type name.
    EXPECT_EQ(table.GetTypeName(0, 6), "");
    EXPECT_TRUE(table.CanGetValueAs(0, ReactColText, "string"));
    EXPECT_FALSE(table.CanGetValueAs(0, ReactColText, "double"));
    EXPECT_TRUE(table.CanSetValueAs(0, ReactColVaried, "long"));
    EXPECT_TRUE(table.CanGetValueAs(0, ReactColK, "double"));
    EXPECT_FALSE(table.IsEmptyCell(0, ReactColEa));
    // A constant still at zero reads as an empty cell.
    EXPECT_TRUE(table.IsEmptyCell(0, ReactColN));
    EXPECT_TRUE(table.IsEmptyCell(0, ReactColVaried));
    EXPECT_FALSE(table.IsEmptyCell(1, ReactColText));
    EXPECT_TRUE(table.IsEmptyCell(1, ReactColA));
    EXPECT_TRUE(table.IsEmptyCell(2, ReactColText));

    // The same value again is no change.
    Settle();
    table.SetValueAsDouble(0, ReactColEa, 50.0);
    EXPECT_FALSE(table.valuesChanged);
    EXPECT_FALSE(IsTaskChanged());

    table.SetValueAsBool(0, ReactColVaried, true);
    EXPECT_TRUE(table.GetValueAsBool(0, ReactColVaried));
    EXPECT_TRUE(table.valuesChanged);
    EXPECT_FALSE(table.IsEmptyCell(0, ReactColVaried));

    // A marked constant set to 0 stays varied, and its mark stays in
    // sight and can be cleared; then the cell is closed again.
    table.SetValueAsDouble(0, ReactColA, 0.0);
    EXPECT_TRUE(table.GetValueAsBool(0, ReactColVaried));
    EXPECT_EQ(table.GetTypeName(0, ReactColVaried), "bool");
    {
        // GetAttr hands back a reference that the caller releases with DecRef. The varied cell
        // stays writable while the mark shows, even with A at 0.
        wxGridCellAttr* attr = table.GetAttr(0, ReactColVaried, wxGridCellAttr::Any);
        EXPECT_FALSE(attr->IsReadOnly());
        attr->DecRef();
    }
    table.SetValueAsBool(0, ReactColVaried, false);
    EXPECT_EQ(table.GetTypeName(0, ReactColVaried), "string");
    {
        wxGridCellAttr* attr = table.GetAttr(0, ReactColVaried, wxGridCellAttr::Any);
        EXPECT_TRUE(attr->IsReadOnly());
        attr->DecRef();
    }
    // A and the mark are restored so the non-finite checks below start from a valid varied row.
    table.SetValueAsDouble(0, ReactColA, 1e10);
    table.SetValueAsBool(0, ReactColVaried, true);

    // Non-finite values are field errors and are not stored.
    table.SetValueAsDouble(0, ReactColN, std::numeric_limits<double>::infinity());
    table.SetValueAsDouble(0, ReactColA, std::nan(""));
    // Each non-finite value sets only its own field's error bit, and A keeps the 1e10 it held.
    EXPECT_EQ(table.GetRow(0).flags & ReactErrors, ReactNError | ReactKError);
    EXPECT_EQ(table.GetRow(0).A, 1e10);
    EXPECT_FALSE(table.IsValid());
}

TEST_F(ReactTableTest, DeleteRowsMovesAndRenumbers)
{
    Type({"A = B", "# c", "B = C", "C = D", "D = E"});
    // Rows below the deleted one move up and a blank row enters at the end. Numbers are reassigned
    // in row order, skipping the comment.
    EXPECT_TRUE(table.DeleteRows(2, 1));
    EXPECT_EQ(Texts(5), (Strings{"A = B", "# c", "C = D", "D = E", ""}));
    EXPECT_EQ(Numbers(5), (Ints{1, 0, 2, 3, 0}));
    EXPECT_EQ(table.lastUsedRow, 3);
    EXPECT_EQ(table.reactionCount, 3);
    EXPECT_TRUE(table.valuesChanged);
    EXPECT_TRUE(IsTaskChanged());

    // A count of 0, or one past the last used row, deletes up to it.
    EXPECT_TRUE(table.DeleteRows(2, 0));
    EXPECT_EQ(Texts(3), (Strings{"A = B", "# c", ""}));
    // A count past the used rows deletes through the last used row, leaving -1. With nothing used,
    // DeleteRows returns false.
    EXPECT_TRUE(table.DeleteRows(0, 10));
    EXPECT_EQ(table.lastUsedRow, -1);
    EXPECT_FALSE(table.DeleteRows(0, 1));
}

TEST_F(ReactTableTest, InsertRowsMovesAndRenumbers)
{
    // No used row: nothing happens.
    EXPECT_TRUE(table.InsertRows(0, 2));
    EXPECT_FALSE(table.valuesChanged);
    EXPECT_FALSE(table.InsertRows(150, 1));

    Type({"A = B", "# c", "B = C"});
    // Rows 1 and 2 move down by two, and blank rows fill the gap.
    EXPECT_TRUE(table.InsertRows(1, 2));
    EXPECT_EQ(Texts(6), (Strings{"A = B", "", "", "# c", "B = C", ""}));
    EXPECT_EQ(Numbers(5), (Ints{1, 0, 0, 0, 2}));
    EXPECT_EQ(table.lastUsedRow, 4);
    EXPECT_TRUE(table.valuesChanged);
    EXPECT_TRUE(IsTaskChanged());
    // After the last used row: nothing to move.
    Settle();
    EXPECT_TRUE(table.InsertRows(5, 1));
    EXPECT_FALSE(table.valuesChanged);
}

TEST_F(ReactTableTest, InsertRowsStopsAtTheEnd)
{
    table.SetValue(148, ReactColText, "A = B");
    table.SetValue(2, ReactColText, "X = Y");
    // Insertion moves rows only as far as the free rows below the last used row allow. With row
    // 148 used, the shift is 1 instead of 3.
    EXPECT_TRUE(table.InsertRows(1, 3));  // only row 149 is free
    EXPECT_EQ(table.GetValue(3, ReactColText), "X = Y");
    EXPECT_EQ(table.GetValue(149, ReactColText), "A = B");
    EXPECT_EQ(table.lastUsedRow, 149);
    EXPECT_EQ(table.GetRow(149).number, 2);
    // Full: nothing more can come in.
    EXPECT_TRUE(table.InsertRows(0, 1));
    EXPECT_EQ(table.GetValue(3, ReactColText), "X = Y");

    // A count that would wrap around (a negative int from a caller) still
    // inserts only the free rows.
    ReactTable other(10);
    other.SetValue(0, ReactColText, "A = B");
    other.SetValue(1, ReactColText, "B = C");
    // size_t(-1) is SIZE_MAX. Capped by the eight free rows, the shift is 8, so row 1 goes to 9.
    EXPECT_TRUE(other.InsertRows(1, static_cast<size_t>(-1)));
    EXPECT_EQ(other.lastUsedRow, 9);
    EXPECT_EQ(other.GetValue(9, ReactColText), "B = C");
    EXPECT_EQ(other.GetRow(9).number, 2);
}

// The model refers to reactions by row and number: moving or removing one
// must rebuild it, not just copy constants into the wrong rates.
TEST_F(ReactTableTest, MovingReactionsChangesTheStructure)
{
    Type({"A = B", "# c", "# d"});
    // Only comments move, so only valuesChanged is set. Deleting the last comment below every
    // reaction moves nothing.
    table.InsertRows(1, 1);  // only comments move
    EXPECT_TRUE(table.valuesChanged);
    EXPECT_FALSE(table.structureChanged);
    table.DeleteRows(3, 1);  // deletes a comment, nothing after it
    EXPECT_FALSE(table.structureChanged);

    Settle();
    // Inserting above the reaction moves it to another row, which is a structure change.
    table.InsertRows(0, 1);
    EXPECT_TRUE(table.structureChanged);

    Settle();
    table.DeleteRows(0, 1);  // a blank row, the reaction moves up
    EXPECT_TRUE(table.structureChanged);
    EXPECT_EQ(table.GetValue(0, ReactColText), "A = B");

    Type({"A = B", "B = C"});
    table.DeleteRows(1, 1);  // deletes the last reaction
    EXPECT_TRUE(table.structureChanged);
    EXPECT_EQ(table.reactionCount, 1);
}

// Retyping a disabled reaction enables it: the model must follow.
TEST_F(ReactTableTest, RetypingADisabledReactionChangesTheStructure)
{
    Type({"A = B"});
    table.DisableReaction(0, false);
    Settle();
    // Retyping the same text clears the disabled bit and lowers disabledCount.
    table.SetValue(0, ReactColText, "A = B");
    EXPECT_FALSE(table.GetRow(0).IsDisabled());
    EXPECT_EQ(table.disabledCount, 0);
    EXPECT_TRUE(table.structureChanged);
    EXPECT_TRUE(IsTaskChanged());
}

TEST_F(ReactTableTest, DisableAndEnable)
{
    Type({"A = B", "# c", "B = C"});
    // Disabling a comment sets no flag and no task mark.
    table.DisableReaction(1, true);  // a comment
    EXPECT_FALSE(table.structureChanged);
    EXPECT_FALSE(IsTaskChanged());
    table.DisableReaction(0, true);
    table.DisableReaction(2, false);
    EXPECT_TRUE(table.structureChanged);
    EXPECT_TRUE(IsTaskChanged());
    EXPECT_EQ(table.disabledCount, 2);
    Settle();
    table.DisableReaction(0, true);  // already disabled
    EXPECT_FALSE(table.structureChanged);
    EXPECT_EQ(table.disabledCount, 2);
    table.EnableReaction(0, true);
    EXPECT_TRUE(table.structureChanged);
    EXPECT_EQ(table.disabledCount, 1);
    EXPECT_EQ(Numbers(3), (Ints{1, 0, 2}));  // disabled reactions keep their numbers
    Settle();
    // EnableAll marks a structure change only when some row was disabled, as the second call
    // shows.
    table.EnableAll();
    EXPECT_TRUE(table.structureChanged);
    EXPECT_EQ(table.disabledCount, 0);
    EXPECT_FALSE(table.GetRow(2).IsDisabled());
    Settle();
    table.EnableAll();
    EXPECT_FALSE(table.structureChanged);
}

TEST_F(ReactTableTest, Temperature)
{
    Type({"A = B", "B = C"});
    table.SetValueAsDouble(0, ReactColA, 1e10);
    table.SetValueAsDouble(0, ReactColEa, 50.0);
    table.SetValueAsDouble(1, ReactColA, 2.0);
    table.GetRow(0).k = 42.0;
    // k is recomputed only when T0 changes: at the same 298.15, the k set by hand stays 42.
    table.SetTemperature(298.15, 1.0, 1.0);  // unchanged T0: no recomputation
    EXPECT_EQ(table.GetRow(0).k, 42.0);
    table.SetTemperature(350.0, 0.0, 0.0);
    // At 350 K: 1e10 * exp(-50 / (0.0083144621 * 350)) ≈ 345.19. Row 1 has Ea 0 and n 0, so its k
    // stays equal to A.
    EXPECT_DOUBLE_EQ(table.GetRow(0).k, 345.18650082725918);
    EXPECT_EQ(table.GetRow(1).k, 2.0);
    EXPECT_EQ(table.GetColLabelValue(ReactColK), "k(350)");
}

TEST_F(ReactTableTest, SetParameterFindsTheReaction)
{
    Type({"# c", "A = B", "B = C"});
    table.SetValueAsDouble(2, ReactColA, 1e10);
    Settle();
    // The second argument is the reaction's 0-based index among reactions, so index 1 skips the
    // comment and lands on row 2. The third picks the constant: 1 gave Ea and 0 gave A. k is
    // recomputed at once.
    table.SetParameter(50.0, 1, 1);  // Ea of reaction 2
    EXPECT_EQ(table.GetRow(2).Ea, 50.0);
    EXPECT_DOUBLE_EQ(table.GetRow(2).k, 17.393157824663305);
    table.SetParameter(3.0, 0, 0);
    EXPECT_EQ(table.GetRow(1).A, 3.0);
    EXPECT_EQ(table.GetRow(1).k, 3.0);
    // Accepted constants must be saved, but the model keeps its structure.
    EXPECT_TRUE(IsTaskChanged());
    Settle();
    // An index past the last reaction changes nothing and sets no mark.
    table.SetParameter(7.0, 5, 0);  // no such reaction
    EXPECT_FALSE(table.valuesChanged);
    EXPECT_FALSE(table.structureChanged);
    EXPECT_FALSE(IsTaskChanged());
}

TEST_F(ReactTableTest, VariedList)
{
    Type({"A = B", "# c", "B = C", "C = D", "D = E"});
    const double A[] = {2.0, 0.0, 4.0, 8.0, 0.0};
    for (int row : {0, 2, 3, 4}) {
        table.SetValueAsDouble(row, ReactColA, A[row]);
        table.SetValueAsBool(row, ReactColVaried, true);
    }
    table.DisableReaction(2, false);

    // Only varied constants of enabled reactions are listed, in row order, including an A of 0.
    // reaction counts disabled rows but not comments, so row 3 is reaction 2. scale is 1/value, or
    // 1 for zero. value and result start equal.
    VariedList* list = table.GetVariedList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 3);
    const int reactions[] = {0, 2, 3};
    const double values[] = {2.0, 8.0, 0.0};
    const double scales[] = {0.5, 0.125, 1.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->consts[i].reaction, reactions[i]);
        EXPECT_EQ(list->consts[i].kind, 0);
        EXPECT_EQ(list->consts[i].value, values[i]);
        EXPECT_EQ(list->consts[i].result, values[i]);
        EXPECT_EQ(list->consts[i].scale, scales[i]);
    }
    FreeVariedList(list);
    // FreeVariedList accepts null.
    FreeVariedList(nullptr);

    ReactTable empty(10);
    // An empty table still returns a list, with count 0 and null consts.
    list = empty.GetVariedList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->consts, nullptr);
    FreeVariedList(list);
}

TEST_F(ReactTableTest, ResetEmptiesEverything)
{
    Type({"A = B"});
    table.SetTemperature(400.0, 0, 0);
    table.valuesChanged = table.structureChanged = true;
    // Clear restores a new table's state: T0 returns to 298.15 from 400, lastUsedRow is 0, and no
    // reactions or reagents remain.
    table.Clear();
    EXPECT_FALSE(table.valuesChanged);
    EXPECT_FALSE(table.structureChanged);
    EXPECT_EQ(table.T0, 298.15);
    EXPECT_EQ(table.lastUsedRow, 0);
    EXPECT_EQ(table.reactionCount, 0);
    EXPECT_EQ(table.reagents.GetCount(), 0);
    EXPECT_TRUE(table.GetRow(0).IsEmpty());
}
