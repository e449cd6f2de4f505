// The curves table: cells, labels, types and attributes of the curves of
// one data set, and edits of their attribute words.
#include <wx/grid.h>

#include "plot/curvestable.h"
#include "plot_fixture.h"

namespace {

// Every test gets its own CurvesTable with no data set. `plot` holds the plot window that releases
// the current data set, so the old plot must be deleted before a new data set is built, as Edits
// does.
class CurvesTableTest : public PlotTest
{
protected:
    // A data set of three curves; curve 1 is not drawn.
    PlotData* ThreeCurves()
    {
        // Species A, B and C, with every value 1.0. Only the curves' names and attributes are
        // checked in these tests.
        Solution* s = AddSolution({"A", "B", "C"}, {0.0, 1.0}, [](int, double) { return 1.0; });
        PlotData* d = new PlotData(s, 2, 1);
        // Curve 1 is hidden, so rows 0 and 2 read as ticked and row 1 does not. CellsOfACurve and
        // Edits depend on this.
        d->SetShown(false, 1);
        plot = NewPlot(d);  // the plot gives the colours and releases the data set
        // The colour is set after NewPlot because, as the comment above says, the plot gives the
        // curves their colours. The Attributes test expects curve 2's swatch to be this colour.
        d->SetColour(wxColour(10, 20, 30), 2);
        return d;
    }

    PlotWindow* plot = nullptr;
    CurvesTable table;
};

}  // namespace

// The table keeps 256 rows and 5 columns even with no data set, so the grid's size never depends
// on the data.
TEST_F(CurvesTableTest, WithoutDataSetEveryCellIsEmpty)
{
    EXPECT_EQ(table.GetNumberRows(), 256);
    EXPECT_EQ(table.GetNumberCols(), 5);
    for (int col = 0; col < 5; ++col) {
        EXPECT_TRUE(table.IsEmptyCell(0, col));
        EXPECT_EQ(table.GetValue(0, col), "");
    }
    EXPECT_EQ(table.GetRowLabelValue(0), "");
    // Six labels are checked against five columns: the check-box column and the column one past
    // the last both have a blank label.
    const char* const labels[] = {"Reagent", "", "Color", "Width", "Style", ""};
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(table.GetColLabelValue(col), labels[col]) << col;
    // Edits reach nothing.
    table.SetValue(0, 3, "4");
    // With no data set, neither a text edit nor a tick reaches anything, so `modified` stays
    // false.
    table.SetValueAsBool(0, 1, true);
    EXPECT_FALSE(table.modified);
}

TEST_F(CurvesTableTest, CellsOfACurve)
{
    PlotData* d = ThreeCurves();
    // `modified` is set to true beforehand to show that SetData clears it.
    table.modified = true;
    table.SetData(d);
    EXPECT_FALSE(table.modified);
    // Row 2 is curve C. Its colour cell shows a swatch of four full-block characters, width is a
    // choice from 1 to 7, and style is a choice from 0 to 5.
    struct
    {
        int col;
        const char* type;
        const char* text;
    } const cells[] = {
        {0, "string", "C"},
        {1, "bool", ""},
        {2, "string", "\u2588\u2588\u2588\u2588"},
        {3, "choice:1,2,3,4,5,6,7", "2"},
        {4, "choice:0,1,2,3,4,5", "1"},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(table.GetTypeName(2, c.col), c.type) << c.col;
        EXPECT_EQ(table.GetValue(2, c.col), wxString::FromUTF8(c.text)) << c.col;
        // Only column 1 can be read as bool, and every column except column 1 accepts a string.
        const bool isBool = c.col == 1;
        EXPECT_EQ(table.CanGetValueAs(2, c.col, "bool"), isBool) << c.col;
        EXPECT_EQ(table.CanSetValueAs(2, c.col, "string"), !isBool) << c.col;
        EXPECT_FALSE(table.IsEmptyCell(2, c.col));
    }
    // Row 0's curve is drawn and row 1's is not. Reading a non-bool cell such as (0, 2) as bool
    // gives false.
    EXPECT_TRUE(table.GetValueAsBool(0, 1));
    EXPECT_FALSE(table.GetValueAsBool(1, 1));
    EXPECT_FALSE(table.GetValueAsBool(0, 2));
    // Row labels number the curves from 1 and are blank past the third curve. Row 255, the last
    // row, is empty as well.
    EXPECT_EQ(table.GetRowLabelValue(0), "1");
    EXPECT_EQ(table.GetRowLabelValue(2), "3");
    EXPECT_EQ(table.GetRowLabelValue(3), "");
    EXPECT_TRUE(table.IsEmptyCell(3, 0));
    EXPECT_EQ(table.GetValue(255, 0), "");
    EXPECT_EQ(table.GetColLabelValue(3), "Width");
}

TEST_F(CurvesTableTest, ExperimentMarkersHaveASize)
{
    // For experiment data, column 3 is labelled Size instead of Width, and the row's name is the
    // experiment column's name.
    AddExperimentColumn("A", {{1, 2}});
    PlotData* d = new PlotData(app().experiment);
    plot = NewPlot(d);
    table.SetData(d);
    EXPECT_EQ(table.GetColLabelValue(3), "Size");
    EXPECT_EQ(table.GetValue(0, 0), "A");
}

TEST_F(CurvesTableTest, Edits)
{
    struct
    {
        const char* what;
        int row, col;
        // Each edit is applied to a fresh data set. A width of -1 marks a row past the curves,
        // where only `modified` is checked. The cases show that a width that is not a number
        // becomes 1 and a style that is not a number becomes 0.
        const char* text;  // null: the check box is ticked
        int width, style;  // of the row's curve afterwards
        bool shown;
        bool modified;
    } const edits[] = {
        {"the width it has", 0, 3, "2", 2, 1, true, false},
        {"a new width", 0, 3, "5", 5, 1, true, true},
        {"a width that is no number", 0, 3, "x7", 1, 1, true, true},
        {"a new style", 0, 4, "4", 2, 4, true, true},
        {"a style that is no number", 0, 4, "", 2, 0, true, true},
        {"the style it has", 0, 4, "1", 2, 1, true, false},
        {"the name cannot change", 0, 0, "Z", 2, 1, true, false},
        {"nor the colour", 0, 2, "3", 2, 1, true, false},
        {"a curve not drawn is ticked", 1, 1, nullptr, 2, 1, true, true},
        {"a drawn curve ticked again", 0, 1, nullptr, 2, 1, true, false},
        {"rows past the curves", 3, 3, "4", -1, -1, false, false},
    };
    for (const auto& e : edits) {
        // Each edit on a fresh data set.
        delete plot;
        PlotData* d = ThreeCurves();
        table.SetData(d);
        if (e.text)
            table.SetValue(e.row, e.col, e.text);
        else
            table.SetValueAsBool(e.row, e.col, true);
        EXPECT_EQ(table.modified, e.modified) << e.what;
        if (e.width < 0)
            continue;
        const CurveAttr a = d->GetAttr(e.row);
        EXPECT_EQ(CurveWidth(a), e.width) << e.what;
        EXPECT_EQ(CurveStyle(a), e.style) << e.what;
        // The attribute word holds the width, the style and the CurveShown bit, which is tested on
        // its own here.
        EXPECT_EQ((a & CurveShown) != 0, e.shown) << e.what;
        // Neither row's name may change, including after the attempted "Z" edit of column 0.
        EXPECT_EQ(d->curves.GetName(e.row), e.row == 0 ? "A" : "B") << e.what;
    }
}

TEST_F(CurvesTableTest, Attributes)
{
    PlotData* d = ThreeCurves();
    table.SetData(d);
    int h = 0, v = 0;
    for (int col = 0; col < 5; ++col) {
        // GetAttr hands out a reference that the caller releases with DecRef below.
        wxGridCellAttr* attr = table.GetAttr(2, col, wxGridCellAttr::Any);
        attr->GetAlignment(&h, &v);
        EXPECT_EQ(h, col == 0 ? wxALIGN_LEFT : wxALIGN_CENTRE) << col;
        EXPECT_EQ(v, wxALIGN_CENTRE) << col;
        // The name and colour columns are read-only; the width, style and check-box columns can be
        // edited.
        EXPECT_EQ(attr->IsReadOnly(), col == 0 || col == 2) << col;
        if (col == 2) {
            EXPECT_EQ(attr->GetTextColour(), wxColour(10, 20, 30));
            EXPECT_EQ(attr->GetFont().GetPointSize(), 6);
            EXPECT_EQ(attr->GetFont().GetFamily(), wxFONTFAMILY_SWISS);
        }
        attr->DecRef();
    }
    // Past the curves the swatch cell takes no colour.
    wxGridCellAttr* empty = table.GetAttr(3, 2, wxGridCellAttr::Any);
    EXPECT_FALSE(empty->HasTextColour());
    empty->DecRef();
}

TEST_F(CurvesTableTest, GridEditorsAndRenderers)
{
    wxGrid* grid = new wxGrid(frame, wxID_ANY);
    CurvesTable* owned = new CurvesTable;
    // `true` hands the table to the grid, which deletes it, so the test never deletes `owned`.
    grid->SetTable(owned, true);
    owned->SetData(ThreeCurves());
    // The grid picks editors from the table's type names: a "choice:" type gets a choice editor
    // and "bool" gets a check-box editor.
    wxGridCellEditor* editor = grid->GetCellEditor(0, 3);
    EXPECT_NE(dynamic_cast<wxGridCellChoiceEditor*>(editor), nullptr);
    editor->DecRef();
    editor = grid->GetCellEditor(0, 1);
    EXPECT_NE(dynamic_cast<wxGridCellBoolEditor*>(editor), nullptr);
    editor->DecRef();
    EXPECT_TRUE(grid->IsReadOnly(0, 2));
    EXPECT_FALSE(grid->IsReadOnly(0, 4));
    // A check box only on the curves' rows: empty rows stay empty, with
    // nothing to edit.
    wxGridCellRenderer* renderer = grid->GetCellRenderer(2, 1);
    EXPECT_NE(dynamic_cast<wxGridCellBoolRenderer*>(renderer), nullptr);
    renderer->DecRef();
    // Rows past the curves report "string" in column 1, so the grid draws no check box there, and
    // every cell in those rows is read-only.
    for (int row : {3, 255}) {
        EXPECT_EQ(owned->GetTypeName(row, 1), "string") << row;
        renderer = grid->GetCellRenderer(row, 1);
        EXPECT_EQ(dynamic_cast<wxGridCellBoolRenderer*>(renderer), nullptr) << row;
        renderer->DecRef();
        for (int col = 0; col < 5; ++col)
            EXPECT_TRUE(grid->IsReadOnly(row, col)) << row << " " << col;
    }
    // The grid edits through the table.
    grid->SetCellValue(0, 4, "3");
    EXPECT_EQ(CurveStyle(owned->GetData()->GetAttr(0)), 3);
    EXPECT_TRUE(owned->modified);
}
