// The conditions dialog: what OK takes back into the conditions and what
// counts as a change of the task, the checks of its fields, its layout.
#include <gtest/gtest.h>

#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/conddialog.h"
#include "app/ids.h"
#include "app_session.h"
#include "model/conditions.h"
#include "model/taskmark.h"
#include "screenshot.h"
#include "support/recorder.h"

namespace {

class CondDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Start());
        conditions.grid.AddSegment(1.0, 0.1);
        ClearTaskChanged();
    }

    // Opens the dialog on `conditions` as the Conditions command does; the
    // fields show the values as when the dialog is shown.
    CondDialog* Open()
    {
        CondDialog* dialog =
            new CondDialog(session.Frame(), IdConditionsDialog, _("Conditions"), &conditions);
        dialog->InitDialog();
        return dialog;
    }

    static void UpdateUI(CondDialog* dialog) { dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE); }

    // Everything the toolkit has to do, the calls put off for later too.
    static void Settle()
    {
        for (int i = 0; i < 30; ++i) {
            wxMilliSleep(5);
            wxYield();
        }
    }

    // Handles the pending input and window events, nothing else.
    static void InputOnly()
    {
        wxEventLoopBase* active = wxEventLoopBase::GetActive();
        wxGUIEventLoop own;
        (active ? active : &own)->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    }

    // A click on OK with the mouse whose press and release are handled back
    // to back: only input and window events are taken while it lasts, none
    // of the calls put off for later (the grid ends an edit that lost the
    // focus through such a call). Returns whether OK was handled, and in
    // `editOpen` whether the cell's edit was still open when it was.
    static bool ClickOk(CondDialog* dialog, bool& editOpen)
    {
        wxWindow* ok = dialog->FindWindow(wxID_OK);
        if (!ok)
            return false;
        bool handled = false;
        auto seen = [&](wxCommandEvent& event) {
            handled = true;
            editOpen = dialog->GetGrid()->IsCellEditControlEnabled();
            event.Skip();
        };
        dialog->Bind(wxEVT_BUTTON, seen, wxID_OK);
        wxUIActionSimulator sim;
        const wxRect r = ok->GetScreenRect();
        sim.MouseMove(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
        Settle();
        sim.MouseDown();
        sim.MouseUp();
        for (int i = 0; i < 400 && !handled; ++i) {
            wxMilliSleep(5);
            InputOnly();
        }
        dialog->Unbind(wxEVT_BUTTON, seen, wxID_OK);
        return handled;
    }

    // The text of the grid's open editor.
    static wxString EditorText(wxGrid* grid)
    {
        wxGridCellEditor* editor =
            grid->GetCellEditor(grid->GetGridCursorRow(), grid->GetGridCursorCol());
        const wxString text = static_cast<wxTextCtrl*>(editor->GetControl())->GetValue();
        editor->DecRef();
        return text;
    }

    AppSession session;
    Conditions conditions;
};

}  // namespace

TEST_F(CondDialogTest, ShowsTheConditions)
{
    conditions.a1 = 0.5;
    conditions.tmax = 20;
    CondDialog* dialog = Open();
    EXPECT_EQ(dialog->GetId(), IdConditionsDialog);
    EXPECT_EQ(dialog->GetTitle(), wxT("Conditions"));
    EXPECT_EQ(dialog->GetSize(), wxSize(500, 426));
    EXPECT_EQ(dialog->GetTemperatureField(0)->GetValue(), wxT("298.15"));
    EXPECT_EQ(dialog->GetTemperatureField(1)->GetValue(), wxT("0.5"));
    EXPECT_EQ(dialog->GetTemperatureField(2)->GetValue(), wxT("0"));
    EXPECT_EQ(dialog->GetTmaxField()->GetValue(), wxT("20"));
    EXPECT_TRUE(dialog->GetAutoStepBox()->GetValue());
    EXPECT_FALSE(dialog->GetOverlappingBox()->GetValue());
    wxGrid* grid = dialog->GetGrid();
    EXPECT_EQ(grid->GetNumberRows(), Conditions::GridCapacity);
    EXPECT_EQ(grid->GetColLabelValue(0), wxT("Step"));
    EXPECT_EQ(grid->GetColLabelValue(1), wxT("to t="));
    EXPECT_EQ(grid->GetRowLabelSize(), 0);
    EXPECT_EQ(grid->GetColLabelSize(), 20);

    // "Auto step" enables tmax and greys the grid out, and the reverse.
    UpdateUI(dialog);
    EXPECT_TRUE(dialog->GetTmaxField()->IsEnabled());
    EXPECT_FALSE(grid->IsEnabled());
    dialog->GetAutoStepBox()->SetValue(false);
    UpdateUI(dialog);
    EXPECT_FALSE(dialog->GetTmaxField()->IsEnabled());
    EXPECT_TRUE(grid->IsEnabled());

    dialog->Show();
    EXPECT_TRUE(SaveScreenshot(dialog, wxT("dialog-conditions.png")));
    dialog->Destroy();
}

TEST_F(CondDialogTest, OkTakesTheValuesBack)
{
    struct Case
    {
        const char* what;
        std::function<void(CondDialog*)> edit;
        bool modified;
        std::function<void(const Conditions&)> check;
    };
    auto text = [](wxTextCtrl* field, const char* value) { field->ChangeValue(value); };
    const Case cases[] = {
        {"nothing", [](CondDialog*) {}, false,
         [](const Conditions& c) {
             EXPECT_EQ(c.grid.GetSegmentCount(), 1);
             EXPECT_EQ(c.grid.GetCount(), 11);
         }},
        {"plot overlapping only", [](CondDialog* d) { d->GetOverlappingBox()->SetValue(true); },
         false, [](const Conditions& c) { EXPECT_TRUE(c.plotOverlapping); }},
        {"T1", [&](CondDialog* d) { text(d->GetTemperatureField(1), "0.5"); }, true,
         [](const Conditions& c) {
             EXPECT_EQ(c.a0, 298.15);
             EXPECT_EQ(c.a1, 0.5);
         }},
        {"empty T2 is 0", [&](CondDialog* d) { text(d->GetTemperatureField(2), ""); }, false,
         [](const Conditions& c) { EXPECT_EQ(c.a2, 0.0); }},
        {"automatic step off", [](CondDialog* d) { d->GetAutoStepBox()->SetValue(false); }, true,
         [](const Conditions& c) { EXPECT_FALSE(c.autoStep); }},
        {"tmax", [&](CondDialog* d) { text(d->GetTmaxField(), "1e3"); }, true,
         [](const Conditions& c) { EXPECT_EQ(c.tmax, 1000.0); }},
        {"a grid cell, also while the automatic step is on",
         [](CondDialog* d) { d->GetTable()->SetValueAsDouble(1, 1, 2.0); }, true,
         [](const Conditions& c) {
             ASSERT_EQ(c.grid.GetSegmentCount(), 2);
             EXPECT_EQ(c.grid.GetSegment(1).count, 1);  // a single time
             EXPECT_EQ(c.grid.GetSegment(1).end, 2.0);
             EXPECT_TRUE(c.autoStep);
         }},
        {"a cleared row closes up",
         [](CondDialog* d) {
             TimeTable* t = d->GetTable();
             t->SetValueAsDouble(1, 0, 0.5);
             t->SetValueAsDouble(1, 1, 3.0);
             t->SetValueAsDouble(0, 0, 0.0);
             t->SetValueAsDouble(0, 1, 0.0);
         },
         true,
         [](const Conditions& c) {
             ASSERT_EQ(c.grid.GetSegmentCount(), 1);
             EXPECT_EQ(c.grid.GetSegment(0).step, 0.5);
             EXPECT_EQ(c.grid.GetCount(), 7);  // 0, 0.5 .. 3
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conditions.Reset();
        conditions.grid.AddSegment(1.0, 0.1);
        ClearTaskChanged();
        CondDialog* dialog = Open();
        c.edit(dialog);
        UpdateUI(dialog);
        ASSERT_TRUE(dialog->Validate());
        ASSERT_TRUE(dialog->TransferDataFromWindow());
        dialog->GetConditions(conditions);
        dialog->Destroy();
        EXPECT_EQ(conditions.modified, c.modified);
        EXPECT_EQ(IsTaskChanged(), c.modified);
        c.check(conditions);
    }
}

TEST_F(CondDialogTest, FieldsAreChecked)
{
    struct Case
    {
        int field;  // 0-2 temperatures, 3 tmax
        const char* text;
        bool autoStep;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {0, "abc", true, "Invalid format of the number"},
        {3, "0", true, "Value should not be zero"},
        {3, "", true, "Value should not be zero"},
        {3, "-5", true, "Value should be non-negative"},
        {3, "0", false, ""},  // the user's grid is used: tmax is not
        {3, "2.5", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CondDialog* dialog = Open();
        dialog->GetAutoStepBox()->SetValue(c.autoStep);
        wxTextCtrl* field = c.field < 3 ? dialog->GetTemperatureField(c.field) : dialog->GetTmaxField();
        field->ChangeValue(c.text);
        UpdateUI(dialog);
        MessageRecorder recorder;
        EXPECT_EQ(dialog->Validate(), *c.message == '\0');
        if (*c.message) {
            ASSERT_EQ(recorder.messages.size(), 1u);
            EXPECT_EQ(recorder.messages[0].message, wxString(c.message));
            EXPECT_EQ(recorder.messages[0].caption, wxT("Validation conflict"));
        } else {
            EXPECT_TRUE(recorder.messages.empty());
        }
        dialog->Destroy();
    }
}

// The user's grid 0 (1) 10; T0 and the "to t=" cell of row 0 typed, then OK
// clicked at once. The click is over before the grid would end the edit of
// its own accord, and the 20 counts all the same. A cell that is not a
// number keeps the dialog open with the validator's message and its text
// for correction.
TEST_F(CondDialogTest, OkClickedWhileACellIsBeingEdited)
{
    conditions.grid.Clear();
    conditions.grid.AddSegment(10.0, 1.0);
    conditions.autoStep = false;
    CondDialog* dialog = Open();
    dialog->Show();
    dialog->Raise();
    Settle();
    dialog->GetTemperatureField(0)->ChangeValue(wxT("300"));
    wxGrid* grid = dialog->GetGrid();
    grid->SetFocus();
    grid->SetGridCursor(0, 1);
    Settle();
    wxUIActionSimulator sim;
    sim.Text("2e");
    Settle();
    ASSERT_TRUE(grid->IsCellEditControlShown());
    ASSERT_EQ(EditorText(grid), wxT("2e"));

    MessageRecorder recorder;
    bool editOpen = false;
    ASSERT_TRUE(ClickOk(dialog, editOpen));
    EXPECT_TRUE(editOpen);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].message, wxT("Invalid format of the number"));
    EXPECT_EQ(recorder.messages[0].caption, wxT("Validation conflict"));
    Settle();
    EXPECT_TRUE(dialog->IsShown());
    ASSERT_TRUE(grid->IsCellEditControlShown());
    EXPECT_EQ(EditorText(grid), wxT("2e"));
    EXPECT_EQ(dialog->GetTable()->GetValueAsDouble(0, 1), 10.0);
    EXPECT_TRUE(SaveScreenshot(dialog, wxT("dialog-conditions-invalid-cell.png")));

    // Corrected to 20 and clicked again.
    sim.Char(WXK_END);
    sim.Char(WXK_BACK);
    sim.Text("0");
    Settle();
    ASSERT_EQ(EditorText(grid), wxT("20"));
    ASSERT_TRUE(ClickOk(dialog, editOpen));
    EXPECT_TRUE(editOpen);
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTable()->GetValueAsDouble(0, 1), 20.0);
    dialog->GetConditions(conditions);
    dialog->Destroy();
    Settle();

    EXPECT_EQ(conditions.a0, 300.0);
    ASSERT_EQ(conditions.grid.GetSegmentCount(), 1);
    EXPECT_EQ(conditions.grid.GetSegment(0).end, 20.0);
    EXPECT_EQ(conditions.grid.GetCount(), 21);  // 0, 1 .. 20
    EXPECT_TRUE(conditions.modified);
    EXPECT_TRUE(IsTaskChanged());
}
