// The Edit menu's grid commands, passed on to the Mechanism or Experiment page.
#include "app/mainframe.h"

#include "app/ids.h"
#include "app/pagemanager.h"

namespace {

// Queues a copy of the command to the shown page when that page edits a
// table; on other pages the command does nothing. The copy runs after the
// frame's handler has returned. It stops at the page: were it to travel
// back up to the frame unhandled, it would be queued again, forever.
void ForwardGridCommand(PageManager* notebook, const wxCommandEvent& event)
{
    if (!notebook)
        return;
    const int sel = notebook->GetSelection();
    if (sel < 0)
        return;
    wxWindow* const page = notebook->GetPage(static_cast<size_t>(sel));
    const int id = page->GetId();
    if (id != IdMechanismPage && id != IdExperimentPage)
        return;
    wxEvent* const copy = event.Clone();
    copy->SetEventObject(page);
    copy->StopPropagation();
    wxQueueEvent(page, copy);
}

}  // namespace

void MainFrame::OnEditRows(wxCommandEvent& event)
{
    ForwardGridCommand(notebook, event);
}

void MainFrame::OnExcludeInclude(wxCommandEvent& event)
{
    ForwardGridCommand(notebook, event);
}
