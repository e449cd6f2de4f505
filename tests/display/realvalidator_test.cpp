// The real-number validator on a text field: checks, transfers, key filter.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/realvalidator.h"
#include "support/recorder.h"

namespace {

// A fresh dialog with one text field is built for each test. Destroying the dialog in TearDown
// also destroys the field and its validator.
class ValidatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog = new wxDialog(nullptr, wxID_ANY, wxT("test"));
        text = new wxTextCtrl(dialog, wxID_ANY);
    }
    void TearDown() override { dialog->Destroy(); }

    // Attaches a validator (the control keeps its own copy) and returns it.
    wxRealValidator* Attach(int style, double* target, int precision = -1)
    {
        // SetValidator stores a copy and deletes any earlier one. Only the pointer from the latest
        // Attach may be used.
        wxRealValidator v(style, target);
        v.SetPrecision(precision);
        text->SetValidator(v);
        return static_cast<wxRealValidator*>(text->GetValidator());
    }

    wxDialog* dialog;
    wxTextCtrl* text;
};

}  // namespace

TEST_F(ValidatorTest, ShowsTheValueInItsFormat)
{
    // A precision of -1 means the default. With style 0 the precision counts significant digits,
    // like printf's %g: 12.3456 at precision 3 shows "12.3", and 1/3 at the default shows six
    // digits. With RealBlankZero, negative zero is blank as well.
    struct
    {
        double value;
        int style, precision;
        const char* shown;
    } const cases[] = {
        {12.3456, 0, 3, "12.3"},
        {0.5, 0, 3, "0.5"},
        {1.0 / 3.0, 0, -1, "0.333333"},
        {1.0, 0, -1, "1"},
        {0.0, 0, -1, "0"},
        {0.0, RealBlankZero, -1, ""},
        {-0.0, RealBlankZero, 3, ""},
        {3.14159, RealFixed, 2, "3.14"},
        {12345.678, RealExponent, 4, "1.2346e+04"},
        {2.0, RealAlternate, -1, "2.00000"},
        {2.0, RealFixed | RealAlternate, 0, "2."},
        {1e300, 0, -1, "1e+300"},
    };
    for (const auto& c : cases) {
        // A fresh local target for each case. The next Attach replaces the validator, so the old
        // pointer is never touched again.
        double value = c.value;
        wxRealValidator* v = Attach(c.style, &value, c.precision);
        EXPECT_TRUE(v->TransferToWindow());
        EXPECT_EQ(text->GetValue(), wxString::FromAscii(c.shown)) << c.value;
    }
    // No target: an empty field. A disabled field is still written.
    Attach(0, nullptr)->TransferToWindow();
    EXPECT_TRUE(text->GetValue().empty());
    double value = 4.0;
    text->Disable();
    // Disabling the field does not stop TransferToWindow from writing to it.
    Attach(0, &value)->TransferToWindow();
    EXPECT_EQ(text->GetValue(), wxT("4"));
}

TEST_F(ValidatorTest, ReadsTheFieldBack)
{
    double value = 9.0;
    wxRealValidator* v = Attach(0, &value);
    struct
    {
        const char* text;
        bool ok;
        double value;
    } const cases[] = {
        {"7.5   ", true, 7.5}, {"  -2e-3", true, -0.002}, {"", true, 0.0},
        {"abc", false, 0.0},   {"inf", false, 0.0},       {"1,5", false, 0.0},
    };
    for (const auto& c : cases) {
        // The target is reset to 9 so a refused read can be seen to leave it unchanged. Spaces on
        // either side are accepted, and an empty field reads as zero.
        value = 9.0;
        text->ChangeValue(wxString::FromAscii(c.text));
        EXPECT_EQ(v->TransferFromWindow(), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 9.0) << c.text;
    }
    // A disabled field is never read; neither is one without a target.
    text->ChangeValue(wxT("5"));
    text->Disable();
    // A disabled field reports success without being read, so the target keeps 9.
    EXPECT_TRUE(v->TransferFromWindow());
    EXPECT_EQ(value, 9.0);
    text->Enable();
    EXPECT_TRUE(Attach(0, nullptr)->TransferFromWindow());
}

TEST_F(ValidatorTest, RefusesWithTheFirstFailingCheck)
{
    double value = 1.0;
    // The cases show the order of the checks: emptiness first, then the number format, then sign,
    // then zero. "1e999" overflows and counts as a bad format. "-0" passes the non-negative check
    // but fails the non-zero one.
    wxRealValidator* v = Attach(RealNonNegative | RealNonZero | RealNotEmpty, &value);
    struct
    {
        const char* text;
        const char* message;
    } const cases[] = {
        {"", "Value should not be empty"},
        {"x", "Invalid format of the number"},
        {"1e999", "Invalid format of the number"},
        {"-1", "Value should be non-negative"},
        {"-0", "Value should not be zero"},
        {"0.5", nullptr},
    };
    for (const auto& c : cases) {
        // A new recorder per case, so exactly one message is expected for each refused text.
        MessageRecorder rec;
        text->ChangeValue(wxString::FromAscii(c.text));
        EXPECT_EQ(v->Validate(dialog), c.message == nullptr) << c.text;
        if (!c.message) {
            EXPECT_TRUE(rec.messages.empty());
            continue;
        }
        ASSERT_EQ(rec.messages.size(), 1u) << c.text;
        EXPECT_EQ(rec.messages[0].message, wxString::FromAscii(c.message));
        EXPECT_EQ(rec.messages[0].caption, wxT("Validation conflict"));
        EXPECT_EQ(rec.messages[0].style & wxICON_EXCLAMATION, wxICON_EXCLAMATION);
    }
    // Refused input never reaches the target; a disabled field validates.
    EXPECT_EQ(value, 1.0);
    text->ChangeValue(wxT("x"));
    text->Disable();
    // Validate accepts a disabled field even when its text is not a number.
    EXPECT_TRUE(v->Validate(dialog));
}

// The dialog's own validation and transfers drive the validator.
TEST_F(ValidatorTest, DialogTransfers)
{
    double value = 0.25;
    Attach(RealNonZero, &value, 3);
    // With style 0, precision 3 still shows 0.25 as "0.25", since trailing zeros are not kept.
    ASSERT_TRUE(dialog->TransferDataToWindow());
    EXPECT_EQ(text->GetValue(), wxT("0.25"));
    text->ChangeValue(wxT("2.5e1"));
    ASSERT_TRUE(dialog->Validate());
    ASSERT_TRUE(dialog->TransferDataFromWindow());
    EXPECT_EQ(value, 25.0);

    MessageRecorder rec;
    text->ChangeValue(wxT("0"));
    // RealNonZero refuses "0". The failed validation leaves the earlier transferred value of 25 in
    // place.
    EXPECT_FALSE(dialog->Validate());
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(value, 25.0);
}

TEST_F(ValidatorTest, NeedsATextField)
{
    double value = 1.0;
    // A validator with no window, or one attached to a control that is not a text field, fails
    // every check and transfer.
    wxRealValidator loose(0, &value);
    EXPECT_FALSE(loose.Validate(nullptr));
    EXPECT_FALSE(loose.TransferToWindow());
    EXPECT_FALSE(loose.TransferFromWindow());
    wxButton* button = new wxButton(dialog, wxID_ANY, wxT("b"));
    button->SetValidator(loose);
    EXPECT_FALSE(button->GetValidator()->Validate(dialog));
    EXPECT_FALSE(button->GetValidator()->TransferToWindow());

    // Copies share the target.
    wxRealValidator* copy = static_cast<wxRealValidator*>(loose.Clone());
    // The precision survives both Clone and the copy constructor.
    copy->SetPrecision(2);
    wxRealValidator again(*copy);
    EXPECT_EQ(again.GetPrecision(), 2);
    delete copy;
    EXPECT_TRUE(wxRealValidator::ms_classInfo.IsKindOf(wxCLASSINFO(wxValidator)));
    // wxRealValidator is registered as a wxValidator subclass but cannot be created by name.
    EXPECT_EQ(wxCreateDynamicObject(wxT("wxRealValidator")), nullptr);
}

// Typed keys: numbers pass, anything else rings the bell and is dropped.
TEST_F(ValidatorTest, KeyFilter)
{
    double value = 0.0;
    wxRealValidator* v = Attach(0, &value);
    dialog->Show();
    text->SetFocus();
    wxUIActionSimulator sim;
    sim.MouseMove(text->GetScreenRect().GetPosition() + wxPoint(5, 5));
    wxYield();
    MessageRecorder rec;
    // The comma and the 'a' are each refused with a bell, leaving "15e-3" and two bells.
    sim.Text("1,a5e-3");
    for (int i = 0; i < 20; ++i) {
        wxMilliSleep(5);
        wxYield();
    }
    EXPECT_EQ(text->GetValue(), wxT("15e-3"));
    EXPECT_EQ(rec.bells, 2);

    // A letter outside Latin-1 carries no key code but is still refused.
    wxKeyEvent cyrillic(wxEVT_CHAR);
    cyrillic.m_keyCode = WXK_NONE;
    // Such a key has no key code, only a Unicode character. It must still be consumed (not
    // skipped) and ring the bell.
    cyrillic.m_uniChar = 0x0436;
    cyrillic.SetEventObject(text);
    v->ProcessEvent(cyrillic);
    EXPECT_FALSE(cyrillic.GetSkipped());
    EXPECT_EQ(rec.bells, 3);

    wxKeyEvent left(wxEVT_CHAR);
    // A navigation key is skipped so the text field can handle it, and it rings no bell.
    left.m_keyCode = WXK_LEFT;
    left.m_uniChar = WXK_NONE;
    v->ProcessEvent(left);
    EXPECT_TRUE(left.GetSkipped());
    EXPECT_EQ(rec.bells, 3);
}
