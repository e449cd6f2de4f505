// The Model page: species added and removed by hand, where the cursor and
// the name field go, and the width of the last columns.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/expdatawindow.h"
#include "app/ids.h"
#include "app/modelwindow.h"
#include "app_session.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "model/taskmark.h"
#include "screenshot.h"
#include "support/recorder.h"

namespace {

// Fixture that starts a session and enters the single reaction A + B = C. Each test therefore
// starts with species A, B and C, the model unmodified and the task-changed flag cleared.
class ModelPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An assertion failing in SetUp ends the test before its body runs, so no test runs
        // against a session that did not start.
        ASSERT_TRUE(session.Start());
        model = session.app->model;
        session.app->mechanism->SetValue(0, ReactColText, wxT("A + B = C"));
        // Switching to page 1 is what builds the model from the mechanism, so the species count is
        // checked only after it.
        session.Notebook()->SetSelection(1);  // builds the model
        ASSERT_EQ(model->GetSpeciesCount(), 3);
        page = dynamic_cast<ModelWindow*>(session.Notebook()->GetPage(1));
        ASSERT_NE(page, nullptr);
        grid = page->GetSpeciesGrid();
        // Both flags are cleared after the build, so a test sees only the changes its own clicks
        // make.
        ClearTaskChanged();
        model->modified = false;
    }

    // The name is set with ChangeValue so that no text event fires. The button event is sent
    // straight to the page's handler, so the add or delete has finished when Click returns.
    void Click(int id, const wxString& field)
    {
        page->GetReagentField()->ChangeValue(field);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(page->FindWindow(id));
        page->GetEventHandler()->ProcessEvent(event);
    }

    // Page 2's choice lists the species, which shows whether an add or delete reached the
    // experiment page.
    wxArrayString ExperimentChoice()
    {
        auto* exp = dynamic_cast<ExpDataWindow*>(session.Notebook()->GetPage(2));
        return exp->GetChoice()->GetStrings();
    }

    AppSession session;
    ModelDescr* model = nullptr;
    ModelWindow* page = nullptr;
    wxGrid* grid = nullptr;
};

}  // namespace

TEST_F(ModelPageTest, BuiltOverTheModelAndItsRates)
{
    EXPECT_EQ(page->GetId(), IdModelPage);
    EXPECT_EQ(grid->GetId(), IdSpeciesGrid);
    EXPECT_EQ(grid->GetTable(), model);
    EXPECT_EQ(page->GetRateGrid()->GetTable(), reinterpret_cast<wxGridTableBase*>(session.app->rateTable));
    EXPECT_EQ(grid->GetRowLabelSize(), 36);
    EXPECT_EQ(page->GetRateGrid()->GetRowLabelSize(), 0);
    EXPECT_EQ(page->GetRateGrid()->GetColLabelSize(), 0);
    const int widths[] = {80, 72, 24, 56, 24};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(grid->GetColSize(c), widths[c]) << c;
    // The rate grid's columns stand under the species grid's last three.
    const int speciesX = grid->GetScreenPosition().x + grid->GetRowLabelSize() + 80 + 72 + 24;
    EXPECT_EQ(page->GetRateGrid()->GetScreenPosition().x, speciesX);
    // Rate columns 0 and 1 must match species columns 3 and 4, so widths 56 and 24.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(page->GetRateGrid()->GetColSize(c), widths[c + 3]) << c;
    auto* top = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(page));
    EXPECT_EQ(top->GetDefaultItem(), page->FindWindow(IdAddReagent));

    Click(IdAddReagent, wxT("Hv"));
    EXPECT_TRUE(SaveScreenshot(session.Frame(), wxT("page-model.png")));
}

TEST_F(ModelPageTest, LastColumnsTakeTheRestOfTheWidth)
{
    // At 336 and above the result is the width minus 336, so 500 gives 164. Below 336 it is -1.
    EXPECT_EQ(ModelWindow::LastColumnWidth(500), 164);
    EXPECT_EQ(ModelWindow::LastColumnWidth(336), 0);
    EXPECT_EQ(ModelWindow::LastColumnWidth(335), -1);
    EXPECT_EQ(ModelWindow::LastColumnWidth(0), -1);

    // The page as the notebook sizes it, then narrower than the fixed
    // columns: the grid takes -1 (its label's width) without complaint.
    for (int width : {page->GetClientSize().x, 500, 200}) {
        page->SetSize(wxSize(width, 300));
        // The expected widths come from the client width the page reports after resizing, not from
        // the width that was asked for.
        const int client = page->GetClientSize().x;
        if (client >= 336) {
            EXPECT_EQ(grid->GetColSize(5), client - 336) << width;
            EXPECT_EQ(page->GetRateGrid()->GetColSize(2), client - 336) << width;
        } else {
            EXPECT_GT(grid->GetColSize(5), 0) << width;
        }
    }
}

TEST_F(ModelPageTest, TypingANameAndClickingAddAddsTheSpecies)
{
    // The cursor starts in column 2, so the check that the add moves it to column 0 means
    // something.
    grid->SetGridCursor(0, 2);
    page->GetReagentField()->SetFocus();
    wxYield();
    // Simulated keys and clicks go through the event queue, so each step yields to let them be
    // handled.
    wxUIActionSimulator sim;
    sim.Text("hv");
    wxYield();
    wxButton* add = static_cast<wxButton*>(page->FindWindow(IdAddReagent));
    sim.MouseMove(add->GetScreenPosition() + wxPoint(add->GetSize().x / 2, add->GetSize().y / 2));
    sim.MouseClick();
    // The simulated click arrives asynchronously. The loop polls for the fourth species about 20
    // times, 10 ms apart.
    for (int i = 0; i < 20 && model->GetSpeciesCount() == 3; ++i) {
        wxMilliSleep(10);
        wxYield();
    }
    ASSERT_EQ(model->GetSpeciesCount(), 4);
    EXPECT_EQ(model->species.GetName(3), wxT("hv"));
    EXPECT_EQ(grid->GetGridCursorRow(), 3);
    EXPECT_EQ(grid->GetGridCursorCol(), 0);
    EXPECT_EQ(page->GetReagentField()->GetValue(), wxT("hv"));
    EXPECT_TRUE(model->modified);
    EXPECT_TRUE(IsTaskChanged());
    EXPECT_EQ(ExperimentChoice().Last(), wxT("hv"));
}

TEST_F(ModelPageTest, AddAndDeleteMoveTheCursor)
{
    struct Case
    {
        const char* what;
        int button;
        const char* name;
        int cursorRow, cursorCol;  // before
        int species;               // count after
        int row, col;              // cursor after
        const char* field;         // name field after
        size_t messages;
    };
    // Species A, B, C from the mechanism, then X, Y, Z added by hand.
    const Case cases[] = {
        {"add a new name", IdAddReagent, " W ", 0, 2, 7, 6, 0, "W", 0},
        {"add an existing species", IdAddReagent, "B", 0, 2, 6, 1, 0, "", 0},
        {"add an illegal name", IdAddReagent, "2x", 0, 2, 6, 0, 2, "2x", 1},
        {"add nothing", IdAddReagent, "  ", 0, 2, 6, 0, 2, "  ", 0},
        {"delete the last row under the cursor", IdDeleteReagent, "Z", 5, 1, 5, 4, 1, "", 0},
        {"delete a row above the cursor", IdDeleteReagent, "X", 4, 1, 5, 4, 1, "", 0},
        {"delete a species of the mechanism", IdDeleteReagent, "A", 4, 1, 6, 4, 1, "A", 1},
        {"delete an unknown name", IdDeleteReagent, "Q", 4, 1, 6, 4, 1, "Q", 1},
    };
    // Each case first adds X, Y and Z again, as rows 3 to 5 of six species. For example, " W " is
    // trimmed to "W" and added as row 6, giving 7 species, the cursor at (6, 0) and the field "W".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"X", "Y", "Z"})
            model->AddReagent(name);
        grid->SetGridCursor(c.cursorRow, c.cursorCol);
        model->modified = false;
        ClearTaskChanged();
        MessageRecorder recorder;
        Click(c.button, c.name);
        EXPECT_EQ(recorder.messages.size(), c.messages);
        EXPECT_EQ(model->GetSpeciesCount(), c.species);
        EXPECT_EQ(grid->GetGridCursorRow(), c.row);
        EXPECT_EQ(grid->GetGridCursorCol(), c.col);
        EXPECT_EQ(page->GetReagentField()->GetValue(), wxString(c.field));
        // A case is expected to change the model only if it showed no message and its name is not
        // blank. Adding the existing B counts as acting, though the count stays at 6.
        const bool acted = c.messages == 0 && !wxString(c.name).Trim().empty();
        EXPECT_EQ(model->modified, acted);
        EXPECT_EQ(IsTaskChanged(), acted);
        if (acted) {
            EXPECT_EQ(static_cast<int>(ExperimentChoice().size()), c.species);
        }
        // Back to A, B, C, X, Y, Z.
        for (const char* name : {"W", "X", "Y", "Z"})
            if (model->species.IndexOf(name) >= 0)
                model->RemoveReagent(name);
    }
}

TEST_F(ModelPageTest, SelectingANameCellFillsTheField)
{
    // X becomes row 3, the only species added by hand.
    model->AddReagent(wxT("X"));
    grid->ForceRefresh();
    struct Case
    {
        int row, col;
        const char* field;
    };
    const Case cases[] = {
        {3, 0, "X"},     // added by hand: its name
        {3, 1, "X"},     // other columns leave the field
        {0, 0, ""},      // a species of the mechanism
        {1, 3, ""},
        {3, 0, "X"},
        {10, 0, ""},     // below the species
    };
    // The cases run in order and the field is never reset between them. So (3, 1) expects "X" only
    // because (3, 0) has just filled it in.
    for (const Case& c : cases) {
        grid->SetGridCursor(c.row, c.col);
        EXPECT_EQ(page->GetReagentField()->GetValue(), wxString(c.field)) << c.row << "," << c.col;
    }
}
