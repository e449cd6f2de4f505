// Real-number grid cells: parameter texts through the grid's type registry,
// cell texts, and editing through a grid as the user does it.
#include <gtest/gtest.h>

#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/realcells.h"
#include "model/cnumber.h"
#include "screenshot.h"

namespace {

// A small table: one row, numbers with a type name per column; optionally
// only text (no double access).
class NumberTable : public wxGridTableBase
{
public:
    NumberTable(std::vector<wxString> types, std::vector<double> values, bool doubles = true)
        : types(std::move(types)), values(std::move(values)), doubles(doubles),
          texts(this->values.size())
    {
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i] = FormatC("%.17g", this->values[i]);
    }
    int GetNumberRows() override { return 1; }
    int GetNumberCols() override { return static_cast<int>(values.size()); }
    wxString GetValue(int, int col) override { return texts[static_cast<size_t>(col)]; }
    void SetValue(int, int col, const wxString& text) override
    {
        texts[static_cast<size_t>(col)] = text;
        ++textWrites;
    }
    wxString GetTypeName(int, int col) override { return types[static_cast<size_t>(col)]; }
    bool CanGetValueAs(int, int, const wxString& type) override
    {
        return doubles && type == wxGRID_VALUE_FLOAT;
    }
    bool CanSetValueAs(int r, int c, const wxString& type) override
    {
        return CanGetValueAs(r, c, type);
    }
    double GetValueAsDouble(int, int col) override { return values[static_cast<size_t>(col)]; }
    void SetValueAsDouble(int, int col, double v) override
    {
        values[static_cast<size_t>(col)] = v;
        ++doubleWrites;
    }

    std::vector<wxString> types;
    std::vector<double> values;
    bool doubles;
    std::vector<wxString> texts;
    int doubleWrites = 0, textWrites = 0;
};

class LogRecorder : public wxLog
{
public:
    LogRecorder() : m_old(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(m_old); }
    std::vector<wxString> lines;

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override
    {
        lines.push_back(msg);
    }

private:
    wxLog* m_old;
};

class CellsTest : public ::testing::Test
{
protected:
    void Make(NumberTable* t)
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("cells"), wxDefaultPosition, wxSize(500, 200));
        grid = new wxGrid(frame, wxID_ANY);
        table = t;
        grid->SetTable(table, true);
        RegisterRealCellTypes(grid);
        grid->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
            ++changes;
            e.Skip();
        });
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Opens the editor on a cell, puts `typed` in it (or leaves it), ends it.
    void Edit(int col, const wxString* typed)
    {
        grid->SetGridCursor(0, col);
        grid->EnableCellEditControl();
        ASSERT_TRUE(grid->IsCellEditControlShown());
        if (typed) {
            wxGridCellEditor* editor = grid->GetCellEditor(0, col);
            static_cast<wxTextCtrl*>(editor->GetControl())->SetValue(*typed);
            editor->DecRef();
        }
        grid->DisableCellEditControl();
    }

    wxString EditorText(int col)
    {
        wxGridCellEditor* editor = grid->GetCellEditor(0, col);
        const wxString text = static_cast<wxTextCtrl*>(editor->GetControl())->GetValue();
        editor->DecRef();
        return text;
    }

    wxFrame* frame = nullptr;
    wxGrid* grid = nullptr;
    NumberTable* table = nullptr;
    int changes = 0;
};

}  // namespace

// The registry clones the registered pair per type name and hands each
// clone the parameter text.
TEST_F(CellsTest, TypeNamesGiveTheirFormats)
{
    Make(new NumberTable({wxT("double")}, {0.0}));
    struct
    {
        const char* type;
        int style, width, precision;
    } const cases[] = {
        {"double", 0, -1, -1},
        {"double:gz,-1,4", RealBlankZero, -1, 4},
        {"double:gz,-1,3", RealBlankZero, -1, 3},
        {"double:g", 0, -1, -1},
        {"double:gz", RealBlankZero, -1, -1},
        {"double:f,-1,2", RealFixed, -1, 2},
        {"double:e,-1,4", RealExponent, -1, 4},
        {"double:zz,5", 0, 5, -1},
    };
    LogRecorder log;
    for (const auto& c : cases) {
        const wxString type = wxString::FromAscii(c.type);
        wxGridCellRenderer* r = grid->GetDefaultRendererForType(type);
        wxGridCellEditor* e = grid->GetDefaultEditorForType(type);
        auto* real = dynamic_cast<wxGridCellRealRenderer*>(r);
        auto* realEditor = dynamic_cast<wxGridCellRealEditor*>(e);
        ASSERT_NE(real, nullptr) << c.type;
        ASSERT_NE(realEditor, nullptr) << c.type;
        for (const RealFormat* f : {&real->GetFormat(), &realEditor->GetFormat()}) {
            EXPECT_EQ(f->style, c.style) << c.type;
            EXPECT_EQ(f->width, c.width) << c.type;
            EXPECT_EQ(f->precision, c.precision) << c.type;
        }
        r->DecRef();
        e->DecRef();
    }
    // Refused fields go to the debug log only, once per clone.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], wxT("Invalid wxGridCellRealRenderer style parameter string zz,5 is ignored"));
    EXPECT_EQ(log.lines[1], wxT("Invalid wxGridCellRealEditor style parameter string zz,5 is ignored"));
}

TEST_F(CellsTest, CellTexts)
{
    Make(new NumberTable({wxT("double:gz,-1,4"), wxT("double:gz,-1,4"), wxT("double:f,-1,2"),
                          wxT("double:f,-1,2"), wxT("double:e,-1,4"), wxT("double:g")},
                         {0.0, 1.23456789, 0.0, 298.15, 0.0, -0.0}));
    const char* const shown[] = {"", "1.235", "0.00", "298.15", "0.0000e+00", "-0"};
    for (int col = 0; col < 6; ++col) {
        wxGridCellRenderer* r = grid->GetCellRenderer(0, col);
        EXPECT_EQ(static_cast<wxGridCellRealRenderer*>(r)->GetString(*grid, 0, col),
                  wxString::FromAscii(shown[col]))
            << col;
        r->DecRef();
    }
}

// How the cells look: right-aligned, blank zeros, the table's formats.
TEST_F(CellsTest, Screenshot)
{
    Make(new NumberTable({wxT("double:gz,-1,4"), wxT("double:gz,-1,4"), wxT("double:f,-1,2"),
                          wxT("double:e,-1,4"), wxT("double:g")},
                         {0.0, 1.23456789, 298.15, 6.02214076e23, -0.5}));
    grid->SetColSize(3, 110);
    frame->Show();
    EXPECT_TRUE(SaveScreenshot(frame, wxT("realcells.png")));
}

// A table that gives only text: numbers are converted, anything else shown
// as it is.
TEST_F(CellsTest, TextCells)
{
    NumberTable* t = new NumberTable({wxT("double:f,-1,2"), wxT("double:gz"), wxT("double:g")},
                                     {0.0, 0.0, 0.0}, false);
    t->texts = {wxT("2.5"), wxT("0"), wxT("n/a")};
    Make(t);
    const char* const shown[] = {"2.50", "", "n/a"};
    for (int col = 0; col < 3; ++col) {
        wxGridCellRenderer* r = grid->GetCellRenderer(0, col);
        EXPECT_EQ(static_cast<wxGridCellRealRenderer*>(r)->GetString(*grid, 0, col),
                  wxString::FromAscii(shown[col]));
        r->DecRef();
    }
}

TEST_F(CellsTest, EditingStoresOnlyRealChanges)
{
    Make(new NumberTable({wxT("double:gz,-1,4"), wxT("double:gz,-1,4")}, {1.23456789, 0.0}));
    // The editor starts with the shown text; confirming it keeps the exact
    // value instead of the rounded one.
    grid->SetGridCursor(0, 0);
    grid->EnableCellEditControl();
    EXPECT_EQ(EditorText(0), wxT("1.235"));
    grid->DisableCellEditControl();
    EXPECT_EQ(table->values[0], 1.23456789);
    EXPECT_EQ(changes, 0);

    struct
    {
        int col;
        const char* typed;
        double expected;
        bool changed;
    } const cases[] = {
        {0, "2.5", 2.5, true},
        {0, "2.5", 2.5, false},      // equal value
        {0, "abc", 2.5, false},      // not a number: dropped
        {0, "1,5", 2.5, false},
        {0, "inf", 2.5, false},
        {0, "0x1p3", 2.5, false},
        {0, "", 0.0, true},          // empty is zero
        {1, "", 0.0, false},         // a blank zero stays
        {1, "0", 0.0, false},
        {1, "-4e-3", -0.004, true},
    };
    for (const auto& c : cases) {
        const int before = changes;
        const wxString typed = wxString::FromAscii(c.typed);
        Edit(c.col, &typed);
        EXPECT_EQ(table->values[static_cast<size_t>(c.col)], c.expected) << c.typed;
        EXPECT_EQ(changes - before, c.changed ? 1 : 0) << c.typed;
    }
    EXPECT_EQ(table->textWrites, 0);
}

TEST_F(CellsTest, EditingATextTable)
{
    NumberTable* t = new NumberTable({wxT("double:g"), wxT("double:g")}, {0.0, 0.0}, false);
    t->texts = {wxT("1.5"), wxT("n/a")};
    Make(t);
    const wxString typed = wxT("3.25");
    Edit(0, &typed);
    EXPECT_EQ(t->texts[0], wxT("3.25"));
    EXPECT_EQ(t->textWrites, 1);
    // A cell whose text is no number leaves the editor unloaded: whatever
    // the control held before is not stored there.
    grid->SetGridCursor(0, 1);
    grid->EnableCellEditControl();
    grid->DisableCellEditControl();
    EXPECT_EQ(t->texts[1], wxT("n/a"));
    EXPECT_EQ(t->textWrites, 1);
}

TEST_F(CellsTest, ResetPutsTheStartTextBack)
{
    Make(new NumberTable({wxT("double:f,-1,2")}, {3.14159}));
    grid->SetGridCursor(0, 0);
    grid->EnableCellEditControl();
    wxGridCellEditor* editor = grid->GetCellEditor(0, 0);
    static_cast<wxTextCtrl*>(editor->GetControl())->SetValue(wxT("9"));
    editor->Reset();
    EXPECT_EQ(EditorText(0), wxT("3.14"));
    editor->DecRef();
    grid->DisableCellEditControl();
    EXPECT_EQ(table->values[0], 3.14159);
}

// Keys typed on a cell, as the user types them.
TEST_F(CellsTest, KeysThatStartEditing)
{
    Make(new NumberTable({wxT("double:g")}, {1.5}));
    frame->Show();
    frame->Raise();
    wxUIActionSimulator sim;
    auto settle = [] {
        for (int i = 0; i < 30; ++i) {
            wxMilliSleep(5);
            wxYield();
        }
    };
    sim.MouseMove(grid->GetGridWindow()->GetScreenRect().GetPosition() + wxPoint(150, 40));
    settle();
    // A key typed on the cell of the grid cursor.
    auto typeOnCell = [&](int key, int modifiers = wxMOD_NONE) {
        if (grid->IsCellEditControlShown())
            grid->DisableCellEditControl();
        grid->SetFocus();
        grid->SetGridCursor(0, 0);
        settle();
        sim.Char(key, modifiers);
        settle();
    };

    // Ctrl with a digit and plain letters do not open the editor.
    typeOnCell('5', wxMOD_CONTROL);
    EXPECT_FALSE(grid->IsCellEditControlShown());
    typeOnCell('a');
    EXPECT_FALSE(grid->IsCellEditControlShown());

    // 'e' opens it with the old value; the letter itself is not typed.
    typeOnCell('e');
    ASSERT_TRUE(grid->IsCellEditControlShown());
    EXPECT_EQ(EditorText(0), wxT("1.5"));

    // A digit opens it and is typed; Enter stores the number.
    typeOnCell('7');
    ASSERT_TRUE(grid->IsCellEditControlShown());
    EXPECT_EQ(EditorText(0), wxT("7"));
    sim.Char(WXK_RETURN);
    settle();
    EXPECT_FALSE(grid->IsCellEditControlShown());
    EXPECT_EQ(table->values[0], 7.0);

    // The locale's comma opens the editor and is typed, but text with a
    // comma is dropped when editing ends: numbers are read with '.'.
    SetLocaleDecimalSeparator(wxT(","));
    typeOnCell(',');
    EXPECT_TRUE(grid->IsCellEditControlShown());
    EXPECT_EQ(EditorText(0), wxT(","));
    sim.Char('5');
    sim.Char(WXK_RETURN);
    settle();
    SetLocaleDecimalSeparator(wxT("."));
    EXPECT_EQ(table->values[0], 7.0);
    EXPECT_EQ(changes, 1);
}
