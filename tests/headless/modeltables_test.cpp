/*
 * Tests the grid tables built over a model without a display. A three-reaction mechanism is built
 * in SetUp. ModelDescr's own cells show one species per row: name, initial concentration, equation
 * kind and equation text. RateTable reads each reaction's rate through a pointer to the same
 * model. The tests check cell texts, types and labels, and that edits at bad positions are
 * ignored. They also check that real edits set model.modified and the task-changed mark, while
 * edits that change nothing set neither.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/modeldescr.h"
#include "model/ratetable.h"
#include "model/reacttable.h"
#include "model/taskmark.h"
#include "support/recorder.h"

namespace {

class ModelTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected texts follow from this mechanism: A (C1) is used twice by R1 and made by
        // R3, giving -2*R1 + R3. The second reaction gives an empty rate R2, and C appears only
        // there, so its equation is empty.
        mech.SetValue(0, ReactColText, "2A = B");
        mech.SetValueAsDouble(0, ReactColA, 1);
        mech.SetValue(1, ReactColText, "B = C");
        mech.SetValueAsDouble(1, ReactColA, 1);
        mech.DisableReaction(1, false);
        mech.SetValue(2, ReactColText, "B =p> A");
        // ASSERT here ends the test when the build fails, so no test runs against a half-built
        // model.
        ASSERT_TRUE(model.Build(mech));
        // The build itself sets the mark; clearing it lets each test see only its own changes.
        ClearTaskChanged();
    }

    ReactTable mech;
    ModelDescr model;
};

}  // namespace

TEST_F(ModelTableTest, CellsOfSpeciesRows)
{
    // The row count stays at 256 whatever the species count; rows past the last species read as
    // empty.
    EXPECT_EQ(model.GetNumberRows(), 256);
    EXPECT_EQ(model.GetNumberCols(), 6);
    model.SetValueAsDouble(0, 1, 0.123456);
    model.modified = false;
    ClearTaskChanged();
    // The cell shows 0.123456 as "0.1235", while GetValueAsDouble below still returns the full
    // value.
    const char* row0[] = {"A", "0.1235", "", "dC1/dt", "=", "-2*R1 + R3"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(model.GetValue(0, c), row0[c]) << c;
    EXPECT_EQ(model.GetValue(2, 0), "C");
    EXPECT_EQ(model.GetValue(2, 5), "");  // excluded
    EXPECT_EQ(model.GetValueAsDouble(0, 1), 0.123456);
    EXPECT_EQ(model.GetValueAsDouble(0, 0), 0);

    EXPECT_EQ(model.GetTypeName(0, 1), "double:g");
    EXPECT_EQ(model.GetTypeName(3, 1), "double:gz");
    // The choice lists the three equation kinds for the row's species: differential, algebraic
    // (the species' own name) and steady ("0").
    EXPECT_EQ(model.GetTypeName(1, 3), "choice:dC2/dt,C2,0");
    EXPECT_EQ(model.GetTypeName(3, 3), "string");
    EXPECT_EQ(model.GetTypeName(0, 5), "string");
    EXPECT_TRUE(model.CanGetValueAs(0, 1, "double"));
    EXPECT_FALSE(model.CanGetValueAs(0, 1, "string"));
    EXPECT_TRUE(model.CanSetValueAs(0, 5, "string"));
    EXPECT_FALSE(model.CanSetValueAs(0, 3, "double"));

    EXPECT_EQ(model.GetRowLabelValue(1), "C2");
    EXPECT_EQ(model.GetRowLabelValue(3), "");
    const char* labels[] = {"Reagent", "Init. conc.", "", "", "", "Equation"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(model.GetColLabelValue(c), labels[c]);

    EXPECT_FALSE(model.IsEmptyCell(0, 0));
    EXPECT_TRUE(model.IsEmptyCell(0, 2));
    EXPECT_TRUE(model.IsEmptyCell(3, 0));
    // Rows past the species, and bad indices, are empty and ignore edits.
    for (int r : {3, 255, 256, -1}) {
        EXPECT_EQ(model.GetValue(r, 0), "");
        model.SetValue(r, 1, "5");
        model.SetValueAsDouble(r, 1, 5);
        EXPECT_EQ(model.GetValueAsDouble(r, 1), 0);
    }
    EXPECT_EQ(model.GetValue(0, 6), "");
    EXPECT_FALSE(model.modified);
    EXPECT_FALSE(IsTaskChanged());
}

TEST_F(ModelTableTest, InitialConcentrationEdits)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // A comma is read as the decimal point and surrounding spaces are ignored; text that does not
    // parse, empty text and "inf" all give 0.
    const Case cases[] = {{"0.25", 0.25}, {"1e-3", 1e-3}, {" 2 ", 2}, {"1,5", 1.5}, {"abc", 0}, {"", 0}, {"inf", 0}};
    for (const Case& c : cases) {
        // Starting from 7 makes every case a real change, so modified must be set even when the
        // result is 0.
        model.SetValueAsDouble(0, 1, 7);
        model.modified = false;
        model.SetValue(0, 1, c.text);
        EXPECT_EQ(model.equations[0].initConc, c.value) << c.text;
        EXPECT_TRUE(model.modified) << c.text;
    }
    model.modified = false;
    ClearTaskChanged();
    // The last case left 0, so writing 0 again is no change.
    model.SetValueAsDouble(0, 1, 0);  // unchanged
    EXPECT_FALSE(model.modified);
    EXPECT_FALSE(IsTaskChanged());
    model.SetValueAsDouble(0, 1, 0.5);
    EXPECT_TRUE(model.modified);
    EXPECT_TRUE(IsTaskChanged());
}

TEST_F(ModelTableTest, NonFiniteConcentrationsAreRefused)
{
    model.SetValueAsDouble(0, 1, 0.5);
    model.modified = false;
    ClearTaskChanged();
    for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        model.SetValueAsDouble(0, 1, v);
        EXPECT_EQ(model.equations[0].initConc, 0.5) << v;
    }
    EXPECT_FALSE(model.modified);
    EXPECT_FALSE(IsTaskChanged());
}

TEST_F(ModelTableTest, EquationKindEdits)
{
    // "C1" selects algebraic; the equation cell stays empty until an expression is typed.
    model.SetValue(0, 3, "C1");
    EXPECT_EQ(model.equations[0].mode, EquatAlgebraic);
    EXPECT_EQ(model.GetValue(0, 3), "C1");
    EXPECT_EQ(model.GetValue(0, 5), "");
    EXPECT_TRUE(model.modified);
    EXPECT_TRUE(IsTaskChanged());

    model.SetValue(0, 3, "0");
    EXPECT_EQ(model.equations[0].mode, EquatSteady);
    EXPECT_EQ(model.GetValue(0, 5), "-2*R1 + R3");

    // Other texts, another row's texts, and the excluded species change nothing.
    for (const char* text : {"dC2/dt", "C2", "x", ""}) {
        model.SetValue(0, 3, text);
        EXPECT_EQ(model.equations[0].mode, EquatSteady) << text;
    }
    model.modified = false;
    // Row 2 is the excluded species C; its kind cannot be changed.
    model.SetValue(2, 3, "C3");
    EXPECT_EQ(model.equations[2].mode, EquatDifferential);
    EXPECT_FALSE(model.modified);

    model.SetValue(0, 3, "dC1/dt");
    EXPECT_EQ(model.equations[0].mode, EquatDifferential);
    EXPECT_EQ(model.GetValue(0, 3), "dC1/dt");
}

TEST_F(ModelTableTest, AlgebraicExpressionEdits)
{
    MessageRecorder recorder;
    // Only an algebraic row has an editable equation cell.
    model.SetValue(1, 3, "C2");
    // Not algebraic: column 5 is not editable.
    model.SetValue(0, 5, "C2");
    EXPECT_EQ(model.equations[0].equation, "-2*R1 + R3");

    model.SetValue(1, 5, "C1 * 2");
    EXPECT_TRUE(model.equations[1].valid);
    EXPECT_EQ(model.equations[1].equation, "C1 * 2");
    // The compiled form refers to species by name in brackets and drops the spaces.
    EXPECT_EQ(model.equations[1].expression, "[A]*2");
    EXPECT_TRUE(model.valid);
    EXPECT_EQ(recorder.bells, 0);

    // A failing compile keeps the typed text, marks the row and the model invalid, rings once, and
    // keeps the last good compiled form.
    model.SetValue(1, 5, "C1 * ");
    EXPECT_FALSE(model.equations[1].valid);
    EXPECT_FALSE(model.valid);
    EXPECT_EQ(recorder.bells, 1);
    EXPECT_EQ(model.equations[1].equation, "C1 * ");
    EXPECT_EQ(model.equations[1].expression, "[A]*2");

    // The same text again: no compilation, no bell, no change mark.
    model.modified = false;
    ClearTaskChanged();
    model.SetValue(1, 5, "C1 * ");
    EXPECT_EQ(recorder.bells, 1);
    EXPECT_FALSE(model.modified);
    EXPECT_FALSE(IsTaskChanged());

    // A valid expression makes the whole model valid again; no message was recorded at any point.
    model.SetValue(1, 5, "$pi");
    EXPECT_TRUE(model.valid);
    EXPECT_TRUE(model.modified);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ModelTableTest, RateTableCells)
{
    RateTable rates(&model);
    EXPECT_EQ(rates.GetNumberRows(), 256);
    EXPECT_EQ(rates.GetNumberCols(), 3);
    const char* expected[3][3] = {{"R1", "=", "k1*C1*C1"}, {"R2", "=", ""}, {"R3", "=", "k3*I*C2"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rates.GetValue(r, c), expected[r][c]) << r << c;
    for (int r : {3, 255, -1, 1000}) {
        EXPECT_EQ(rates.GetValue(r, 0), "");
        EXPECT_TRUE(rates.IsEmptyCell(r, 0));
    }
    // Emptiness is decided by the row, not the text: R2's empty rate cell is not an empty cell.
    EXPECT_FALSE(rates.IsEmptyCell(1, 2));
    // Rate cells are read-only.
    rates.SetValue(0, 2, "x");
    EXPECT_EQ(rates.GetValue(0, 2), "k1*C1*C1");
    EXPECT_EQ(rates.GetTypeName(0, 0), "string");
    EXPECT_TRUE(rates.CanGetValueAs(0, 0, "string"));
    EXPECT_FALSE(rates.CanSetValueAs(0, 0, "double"));
    EXPECT_EQ(rates.GetRowLabelValue(0), "");
    EXPECT_EQ(rates.GetColLabelValue(0), "");

    // RateTable holds no copy, so clearing the model empties both tables.
    model.Clear();
    EXPECT_EQ(rates.GetValue(0, 0), "");
    EXPECT_EQ(model.GetValue(0, 0), "");
}
