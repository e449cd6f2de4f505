/*
 * Checks that MessageRecorder catches ShowMessage with its text and caption, answers with the
 * reply it was built with, and counts RingBell calls, and that a colour looks up by name under the
 * test application.
 */
#include <gtest/gtest.h>
#include <wx/colour.h>

#include "model/notify.h"
#include "support/recorder.h"

TEST(Notify, RecorderTakesMessagesAndBells)
{
    MessageRecorder rec(wxNO);
    EXPECT_EQ(ShowMessage("Do you want to save the changes\nin the data?", "Vamor",
                          wxYES_NO | wxCANCEL | wxICON_QUESTION),
              wxNO);
    RingBell();
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].message, "Do you want to save the changes\nin the data?");
    EXPECT_EQ(rec.messages[0].caption, "Vamor");
    EXPECT_EQ(rec.bells, 1);
}

TEST(Notify, DisplayIsUsable)
{
    // A GTK colour lookup fails without an initialised application.
    wxColour c("RED");
    EXPECT_TRUE(c.IsOk());
    EXPECT_EQ(c.Red(), 255);
}
