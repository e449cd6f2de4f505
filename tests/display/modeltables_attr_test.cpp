#include <gtest/gtest.h>
#include <wx/frame.h>

#include "model/modeldescr.h"
#include "model/ratetable.h"
#include "model/reacttable.h"
#include "support/recorder.h"

namespace {

// Made after the toolkit has started, not at static initialisation.
wxColour Red() { return wxColour(255, 128, 128); }
wxColour Grey() { return wxColour(212, 212, 212); }
wxColour LightGrey() { return wxColour(224, 224, 224); }

struct Attr
{
    bool readOnly;
    int hAlign, vAlign;
    wxColour background, text;
};

Attr Read(wxGridTableBase& table, int row, int col)
{
    wxGridCellAttr* attr = table.GetAttr(row, col, wxGridCellAttr::Any);
    Attr out{attr->IsReadOnly(), 0, 0, wxNullColour, wxNullColour};
    attr->GetNonDefaultAlignment(&out.hAlign, &out.vAlign);
    if (attr->HasBackgroundColour())
        out.background = attr->GetBackgroundColour();
    if (attr->HasTextColour())
        out.text = attr->GetTextColour();
    attr->DecRef();
    return out;
}

class ModelAttrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mech.SetValue(0, ReactColText, "A + B = C");
        mech.SetValue(1, ReactColText, "C = D");
        mech.DisableReaction(1, false);
        ASSERT_TRUE(model.Build(mech));
        model.SetValue(1, 3, "C2");  // B algebraic
        model.SetValue(2, 3, "0");   // C steady
    }

    ReactTable mech;
    ModelDescr model;
};

}  // namespace

TEST_F(ModelAttrTest, SpeciesGridAttributes)
{
    // A: differential. Editable initial concentration and kind only.
    const bool readOnly[] = {true, false, true, false, true, true};
    const int align[] = {wxALIGN_LEFT, wxALIGN_LEFT, wxALIGN_LEFT, wxALIGN_RIGHT, wxALIGN_CENTRE, wxALIGN_LEFT};
    for (int c = 0; c < 6; ++c) {
        const Attr a = Read(model, 0, c);
        EXPECT_EQ(a.readOnly, readOnly[c]) << c;
        EXPECT_EQ(a.hAlign, align[c]) << c;
        EXPECT_EQ(a.vAlign, wxALIGN_CENTRE) << c;
        EXPECT_FALSE(a.background.IsOk()) << c;
    }

    // B: algebraic, empty expression. Hidden initial concentration, the
    // expression editable.
    Attr a = Read(model, 1, 1);
    EXPECT_TRUE(a.readOnly);
    EXPECT_EQ(a.background, LightGrey());
    EXPECT_EQ(a.text, LightGrey());
    EXPECT_FALSE(Read(model, 1, 5).readOnly);
    EXPECT_FALSE(Read(model, 1, 3).readOnly);

    // An expression that does not compile paints the cell red.
    MessageRecorder recorder;
    model.SetValue(1, 5, "C1 +");
    EXPECT_EQ(recorder.bells, 1);
    a = Read(model, 1, 5);
    EXPECT_EQ(a.background, Red());
    EXPECT_FALSE(a.readOnly);

    // C: steady. Hidden, read-only initial concentration; equation read-only.
    a = Read(model, 2, 1);
    EXPECT_EQ(a.background, LightGrey());
    EXPECT_EQ(a.text, LightGrey());
    EXPECT_TRUE(a.readOnly);
    EXPECT_TRUE(Read(model, 2, 5).readOnly);

    // D: excluded. Grey and read-only everywhere.
    for (int c : {0, 1, 3, 5}) {
        a = Read(model, 3, c);
        EXPECT_TRUE(a.readOnly) << c;
        EXPECT_EQ(a.background, Grey()) << c;
    }

    // Past the species: read-only.
    for (int c : {1, 3, 5})
        EXPECT_TRUE(Read(model, 4, c).readOnly) << c;
    EXPECT_TRUE(Read(model, -1, 1).readOnly);
}

// Shown in a grid: the divider column takes the label colour, and kind
// edits and a reset reach the grid without trouble.
TEST_F(ModelAttrTest, InAGrid)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "test");
    wxGrid* grid = new wxGrid(frame, wxID_ANY);
    grid->SetTable(&model, false);
    grid->SetLabelBackgroundColour(wxColour(10, 20, 30));
    EXPECT_EQ(Read(model, 0, 2).background, wxColour(10, 20, 30));
    EXPECT_EQ(Read(model, 7, 2).background, wxColour(10, 20, 30));
    EXPECT_TRUE(Read(model, 0, 2).readOnly);

    model.SetValue(0, 3, "0");
    EXPECT_EQ(grid->GetCellValue(0, 3), "0");
    grid->SelectRow(1);
    EXPECT_TRUE(grid->IsSelection());
    model.Reset();
    EXPECT_FALSE(grid->IsSelection());
    EXPECT_EQ(grid->GetCellValue(0, 0), "");
    grid->SetTable(nullptr, false);
    frame->Destroy();
}

TEST_F(ModelAttrTest, RateListAttributes)
{
    RateTable rates(&model);
    const int align[] = {wxALIGN_RIGHT, wxALIGN_CENTRE, wxALIGN_LEFT};
    for (int c = 0; c < 3; ++c) {
        const Attr enabled = Read(rates, 0, c);
        EXPECT_TRUE(enabled.readOnly);
        EXPECT_EQ(enabled.hAlign, align[c]);
        EXPECT_EQ(enabled.vAlign, wxALIGN_CENTRE);
        EXPECT_FALSE(enabled.background.IsOk());
        const Attr disabled = Read(rates, 1, c);
        EXPECT_TRUE(disabled.readOnly);
        EXPECT_EQ(disabled.background, Grey());
    }
    EXPECT_TRUE(Read(rates, 2, 0).readOnly);
    EXPECT_FALSE(Read(rates, 2, 0).background.IsOk());
}
