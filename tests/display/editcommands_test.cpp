// The Edit menu's grid commands: queued by the frame to the Mechanism or
// Experiment page, which carries them out once pending events run.
#include <gtest/gtest.h>

#include <wx/grid.h>

#include "app/expdatawindow.h"
#include "app/ids.h"
#include "app/reactionwindow.h"
#include "app_session.h"
#include "model/expdata.h"
#include "model/reacttable.h"

namespace {

class ForwardingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Start());
        mechanism = session.app->mechanism;
        experiment = session.app->experiment;
        // The frame counts the commands that reach it, then handles them;
        // a command bouncing between page and frame is cut off after a few
        // rounds, so that the test fails instead of hanging.
        session.Frame()->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            if (++frameReceived < 5)
                event.Skip();
        });
    }

    // Three reactions and three rows of data; row 1 selected on both pages,
    // the cursors on row 2.
    void Prepare()
    {
        session.app->NewTask();
        for (int r = 0; r < 3; ++r) {
            mechanism->SetValue(r, ReactColText, wxString::Format(wxT("A%d = B%d"), r, r));
            experiment->SetValue(r, 0, wxString::Format(wxT("%d"), r));
        }
        for (int page = 0; page < 3; page += 2) {
            wxGrid* grid = page == 0 ? Mechanism()->GetGrid() : Experiment()->GetGrid();
            grid->SetGridCursor(2, 0);
            grid->SelectRow(1);
        }
    }

    ReactionWindow* Mechanism() { return static_cast<ReactionWindow*>(session.Notebook()->GetPage(0)); }
    ExpDataWindow* Experiment() { return static_cast<ExpDataWindow*>(session.Notebook()->GetPage(2)); }

    // What the commands did to both tables.
    wxString State()
    {
        wxString s;
        for (int r = 0; r < 4; ++r) {
            const ReactRec& rec = mechanism->GetRow(r);
            s << (rec.IsReaction() ? (rec.IsDisabled() ? wxT("x") : wxT("r")) : wxT("."));
        }
        s << wxT("|");
        for (int r = 0; r < 4; ++r) {
            const ExpValue& t = experiment->rows[static_cast<size_t>(r)].time;
            s << (t.IsPresent() ? (t.IsExcluded() ? wxT("x") : wxT("t")) : wxT("."));
        }
        return s;
    }

    void Send(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(session.Frame());
        session.Frame()->ProcessWindowEvent(event);
    }

    AppSession session;
    ReactTable* mechanism = nullptr;
    ExpDataTable* experiment = nullptr;
    int frameReceived = 0;
};

}  // namespace

TEST_F(ForwardingTest, ShownPageCarriesOutTheCommandLater)
{
    struct Case
    {
        int page;
        int command;
        const char* after;
    };
    const wxString before = wxT("rrr.|ttt.");
    const Case cases[] = {
        {0, IdInsertRow, "r.rr|ttt."},  {0, wxID_DELETE, "rr..|ttt."},
        {0, IdExclude, "rxr.|ttt."},    {0, IdInclude, "rrr.|ttt."},
        {0, IdIncludeAll, "rrr.|ttt."},
        {1, IdInsertRow, "rrr.|ttt."},  {1, wxID_DELETE, "rrr.|ttt."},
        {1, IdExclude, "rrr.|ttt."},
        {2, IdInsertRow, "rrr.|t.tt"},  {2, wxID_DELETE, "rrr.|tt.."},
        {2, IdExclude, "rrr.|txt."},    {2, IdIncludeAll, "rrr.|ttt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format(wxT("page %d, command %d"), c.page, c.command).utf8_str().data());
        Prepare();
        session.Notebook()->SetSelection(static_cast<size_t>(c.page));
        ASSERT_EQ(session.Notebook()->GetSelection(), c.page);
        frameReceived = 0;
        Send(c.command);
        EXPECT_EQ(State(), before);  // queued, not yet done
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(State(), wxString(c.after));
        EXPECT_EQ(frameReceived, 1);
    }
}

TEST_F(ForwardingTest, UnhandledCopyDoesNotComeBack)
{
    Prepare();
    session.Notebook()->SetSelection(0);
    // A page that does not handle the command lets it travel on: the copy
    // must not reach the frame and be queued again.
    Mechanism()->SetEvtHandlerEnabled(false);
    frameReceived = 0;
    Send(IdExclude);
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessPendingEvents();
    Mechanism()->SetEvtHandlerEnabled(true);
    EXPECT_EQ(frameReceived, 1);
    EXPECT_FALSE(wxTheApp->HasPendingEvents());
    EXPECT_EQ(State(), wxT("rrr.|ttt."));
}
