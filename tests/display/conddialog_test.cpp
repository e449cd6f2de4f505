// The conditions dialog: what OK takes back into the conditions and what
// counts as a change of the task, the checks of its fields, its layout.
#include <gtest/gtest.h>

#include <functional>

#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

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
