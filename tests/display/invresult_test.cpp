// The inverse road in the window: Start with Inverse Task on a small fit,
// the report in the viewer, Show details, Accept and Restore.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/ffile.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "app/invresultwindow.h"
#include "app/textwindow.h"
#include "command_fixture.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "screenshot.h"
#include "solver/inverse.h"
#include "support/recorder.h"

namespace {

class InverseRoadTest : public CommandTest
{
protected:
    void StartInverse()
    {
        Frame()->GetMenuBar()->Check(IdInverseTask, true);
        Command(IdStart);
    }
    InvResultWindow* Page() { return dynamic_cast<InvResultWindow*>(Book()->inversePage); }

    // A click as the user makes it, at the control's centre.
    void Click(wxWindow* control)
    {
        Frame()->Raise();
        for (int i = 0; i < 10; ++i)
            wxYield();
        wxUIActionSimulator sim;
        sim.MouseMove(control->GetScreenRect().GetPosition() + control->GetSize() / 2);
        wxYield();
        sim.MouseClick();
        for (int i = 0; i < 30; ++i) {
            wxMilliSleep(5);
            wxYield();
        }
    }

    bool ReportHas(const wxString& text)
    {
        for (size_t i = 0; i < Page()->chunks.GetCount(); ++i)
            if (Page()->chunks[i].text == text)
                return true;
        return false;
    }

    // Whether the window shows a pixel of exactly that colour.
    static bool ShowsColour(wxWindow* window, const wxColour& colour)
    {
        window->Update();
        const wxSize size = window->GetClientSize();
        wxBitmap shot(size);
        {
            wxMemoryDC mem(shot);
            wxClientDC source(window);
            mem.Blit(0, 0, size.x, size.y, &source, 0, 0);
        }
        const wxImage image = shot.ConvertToImage();
        const unsigned char* p = image.GetData();
        for (int i = 0; i < size.x * size.y; ++i, p += 3)
            if (p[0] == colour.Red() && p[1] == colour.Green() && p[2] == colour.Blue())
                return true;
        return false;
    }

    // The two constants in the mechanism and in the model's rates.
    void ExpectConstants(double k1, double k2, double tolerance)
    {
        const ReactTable& m = *App().mechanism;
        EXPECT_NEAR(m.GetRow(0).A, k1, tolerance);
        EXPECT_NEAR(m.GetRow(1).A, k2, tolerance);
        EXPECT_EQ(App().model->rates[0].A, m.GetRow(0).A);
        EXPECT_EQ(App().model->rates[1].A, m.GetRow(1).A);
    }
};

}  // namespace

// fit.vam holds A and C of A -> B -> C with k1 = 0.6, k2 = 0.3, rounded to
// four digits; the fit starts from 0.8 and 0.2.
TEST_F(InverseRoadTest, FitAcceptRestore)
{
    Open(Example(wxT("fit.vam")));
    StartInverse();
    InvResultWindow* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Book()->GetSelection(), Book()->FindPageById(IdInversePage));
    EXPECT_EQ(Book()->GetPageText(3), wxT("Inverse task"));
    ASSERT_EQ(page->list->count, 2);
    EXPECT_NEAR(page->list->consts[0].result, 0.6, 2e-3);
    EXPECT_NEAR(page->list->consts[1].result, 0.3, 2e-3);
    EXPECT_TRUE(ReportHas(wxT("Initial approximation")));
    EXPECT_TRUE(ReportHas(wxT("Optimized constants")));
    EXPECT_FALSE(ReportHas(wxT("Experim.")));  // details are off
    EXPECT_EQ(page->accept->GetLabel(), wxT("Accept"));
    ASSERT_TRUE(page->accept->IsEnabled());

    // Show details adds each curve's table; the scroll range follows.
    const size_t brief = page->chunks.GetCount();
    const int briefHeight = page->viewer->GetVirtualSize().y;
    Click(page->details);
    ASSERT_TRUE(page->details->IsChecked());
    EXPECT_TRUE(ReportHas(wxT("Experim.")));
    EXPECT_GT(page->chunks.GetCount(), brief);
    EXPECT_GT(page->viewer->GetVirtualSize().y, briefHeight);
    EXPECT_TRUE(SaveScreenshot(Frame(), wxT("inverse_page.png")));

    // Accept, Restore, Accept: fitted, previous, fitted; each an edit.
    const double fit1 = page->list->consts[0].result, fit2 = page->list->consts[1].result;
    ClearTaskChanged();
    Click(page->accept);
    EXPECT_EQ(page->accept->GetLabel(), wxT("Restore"));
    ExpectConstants(fit1, fit2, 0);
    EXPECT_TRUE(IsTaskChanged());
    ClearTaskChanged();
    Click(page->accept);
    EXPECT_EQ(page->accept->GetLabel(), wxT("Accept"));
    ExpectConstants(0.8, 0.2, 0);
    EXPECT_TRUE(IsTaskChanged());
    Click(page->accept);
    EXPECT_EQ(page->accept->GetLabel(), wxT("Restore"));
    ExpectConstants(fit1, fit2, 0);

    // A reaction moved down by an inserted row: the constants would land
    // in the wrong reactions, so the button goes off.
    ASSERT_TRUE(App().mechanism->InsertRows(0, 1));
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(page->accept->IsEnabled());
    wxCommandEvent press(wxEVT_BUTTON, IdAcceptButton);
    press.SetEventObject(page->accept);
    page->accept->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(page->accept->GetLabel(), wxT("Restore"));
    EXPECT_EQ(App().mechanism->GetRow(1).A, fit1);
    EXPECT_EQ(App().mechanism->GetRow(2).A, fit2);

    // Export on this page writes the plain report.
    wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(Path("results.txt")));
    wxString text;
    wxFFile(Path("results.txt"), wxT("rb")).ReadAll(&text);
    EXPECT_TRUE(text.Contains(wxT("Optimized constants"))) << text;

    // A second run replaces the page; its button works again.
    StartInverse();
    ASSERT_NE(Page(), nullptr);
    EXPECT_NE(Page(), page);
    EXPECT_EQ(Book()->GetPageCount(), 4u);
    Page()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(Page()->accept->IsEnabled());
}

// Nothing to accept: no varied constants (a comparison only), or a
// constant the curves do not depend on (no convergence).
TEST_F(InverseRoadTest, NothingToAccept)
{
    struct Case
    {
        const char* change;
        const char* notice;
    };
    const Case cases[] = {{"none varied", "Comparison with experiment"},
                          {"independent", "SSD does not depend on"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Open(Example(wxT("fit.vam")));
        ReactTable& m = *App().mechanism;
        if (c.change == cases[0].change) {
            m.SetValueAsBool(0, ReactColVaried, false);
            m.SetValueAsBool(1, ReactColVaried, false);
        } else {
            m.SetValue(2, ReactColText, wxT("D = E"));
            m.SetValueAsDouble(2, ReactColA, 1);
            m.SetValueAsBool(2, ReactColVaried, true);
        }
        StartInverse();
        ASSERT_NE(Page(), nullptr);
        EXPECT_TRUE(ReportHas(c.notice));
        if (c.change == cases[1].change) {
            // The notice in colour 4, the rest in colour 0, black.
            Frame()->Raise();
            for (int i = 0; i < 20; ++i)
                wxYield();
            EXPECT_TRUE(ShowsColour(Page()->viewer, wxColour(192, 0, 0)));
            EXPECT_TRUE(ShowsColour(Page()->viewer, *wxBLACK));
        }
        Page()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_FALSE(Page()->accept->IsEnabled());
        ClearTaskChanged();
    }
}

// A report cut short by a file-size limit: the user is told, the page says
// the report is incomplete, and the fitted constants may still be accepted.
// The next whole report has no such notice.
TEST_F(InverseRoadTest, IncompleteReportIsToldOnThePage)
{
    Open(Example(wxT("fit.vam")));
    StartInverse();  // makes the report file while nothing is capped
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->incomplete, nullptr);

    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit capped = saved;
    capped.rlim_cur = 300;
    void (*const previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    {
        MessageRecorder rec;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
        StartInverse();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("Cannot write file!"));
    }
    InvResultWindow* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(App().flags & InverseReportIncomplete);
    ASSERT_NE(page->incomplete, nullptr);
    EXPECT_TRUE(page->incomplete->IsShown());
    EXPECT_EQ(page->incomplete->GetLabel(),
              wxT("The report is incomplete: it could not be written whole."));
    EXPECT_TRUE(ReportHas(wxT("Initial approximation")));
    EXPECT_FALSE(ReportHas(wxT("Optimized constants")));
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_TRUE(page->accept->IsEnabled());
    EXPECT_TRUE(SaveScreenshot(Frame(), wxT("inverse_page_incomplete.png")));
    const double fit1 = page->list->consts[0].result, fit2 = page->list->consts[1].result;
    Click(page->accept);
    ExpectConstants(fit1, fit2, 0);
    EXPECT_NEAR(fit1, 0.6, 2e-3);

    StartInverse();
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->incomplete, nullptr);
    EXPECT_FALSE(App().flags & InverseReportIncomplete);
    ClearTaskChanged();
}

// A picture of the Plot page a direct Start shows.
TEST_F(InverseRoadTest, PlotPageScreenshot)
{
    Open(Example(wxT("abc.vam")));
    Command(IdStart);
    ASSERT_EQ(Book()->GetPageType(Book()->GetSelection()), PagePlot);
    EXPECT_TRUE(SaveScreenshot(Frame(), wxT("start_plot.png")));
}
