/*
 * Builds the inverse-task result page and ties its report view and Accept/Restore button to the
 * application's task. The constructor notes whether the run left constants to take and what the
 * mechanism's structure revision was. CanAccept compares that revision with the current one, so
 * the button works only while the reactions are numbered as they were at the run. FillText rereads
 * the report stream into chunks that the viewer draws, and the details box runs it again. Accept
 * applies the varied constants and then toggles between taking them and restoring the previous
 * ones.
 */
#include "app/invresultwindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/textwindow.h"
#include "app/vamorapp.h"
#include "model/ratetable.h"
#include "model/reacttable.h"
#include "solver/inverse.h"

wxBEGIN_EVENT_TABLE(InvResultWindow, wxPanel)
    EVT_BUTTON(IdAcceptButton, InvResultWindow::OnAccept)
    EVT_CHECKBOX(IdDetailsBox, InvResultWindow::OnShowDetails)
    EVT_UPDATE_UI(IdAcceptButton, InvResultWindow::OnUpdateAccept)
wxEND_EVENT_TABLE()

InvResultWindow::InvResultWindow(wxWindow* parent, wxWindowID id, VariedList* varied, FILE* stream,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, wxT("panel")), list(varied), report(stream)
{
    VamorApp& app = wxGetApp();
    // Only an optimised run with at least one varied constant can be accepted; a null list counts
    // as nothing to take.
    m_optimised = list && list->count > 0 && (app.flags & InverseOptimised);
    m_structure = app.mechanism ? app.mechanism->structureRevision : 0;

    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* controls = new wxBoxSizer(wxHORIZONTAL);
    details = new wxCheckBox(this, IdDetailsBox, _("Show details"));
    controls->Add(details, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    controls->Add(10, 0, 0, wxALL, 5);
    accept = new wxButton(this, IdAcceptButton, _("Accept"));
    controls->Add(accept, 0, wxALL, 5);
    if (app.flags & InverseReportIncomplete) {
        // The constants come from the run's list, not from the report, so
        // they may still be accepted.
        incomplete = new wxStaticText(
            this, wxID_ANY, _("The report is incomplete: it could not be written whole."));
        incomplete->SetForegroundColour(wxColour(192, 0, 0));
        controls->Add(incomplete, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    }
    page->Add(controls, 0, wxEXPAND);

    FillText();
    viewer = new TextWindow(this, wxID_ANY, &chunks, wxDefaultPosition, wxDefaultSize,
                            wxVSCROLL | wxHSCROLL | wxSUNKEN_BORDER);
    viewer->SetScrollRate(5, 5);
    viewer->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    viewer->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    wxBoxSizer* view = new wxBoxSizer(wxHORIZONTAL);
    view->Add(viewer, 1, wxEXPAND | wxALL, 5);
    page->Add(view, 1, wxEXPAND | wxALL, 5);
    SetSizer(page);
    wxPanel::Layout();
    // The virtual size is taken after the layout, from the chunks filled above, so scrolling
    // covers the whole report.
    viewer->UpdateVirtualSize();
    accept->Enable(CanAccept());
}

InvResultWindow::~InvResultWindow()
{
    FreeVariedList(list);
}

void InvResultWindow::FillText()
{
    ReadReportChunks(report, details->IsChecked(), chunks);
}

bool InvResultWindow::CanAccept() const
{
    const ReactTable* mechanism = wxGetApp().mechanism;
    return m_optimised && mechanism && mechanism->structureRevision == m_structure;
}

void InvResultWindow::OnUpdateAccept(wxUpdateUIEvent& event)
{
    event.Enable(CanAccept());
}

void InvResultWindow::OnAccept(wxCommandEvent&)
{
    // The button may still look enabled until the next idle time.
    if (!CanAccept()) {
        accept->Disable();
        return;
    }
    VamorApp& app = wxGetApp();
    // acceptState tells ApplyVariedConstants which way to go: true takes the fitted constants and
    // false puts the previous ones back. On failure the state and the label stay as they were.
    if (!ApplyVariedConstants(*list, acceptState, *app.mechanism, *app.model))
        return;
    // The rate grid shows the constants, so it is repainted when the table has a view.
    if (wxGridTableBase* rates = app.rateTable; rates && rates->GetView())
        rates->GetView()->ForceRefresh();
    acceptState = !acceptState;
    accept->SetLabel(acceptState ? _("Accept") : _("Restore"));
}

void InvResultWindow::OnShowDetails(wxCommandEvent&)
{
    FillText();
    viewer->Layout();
    viewer->UpdateVirtualSize();
    viewer->Refresh(false);
    viewer->Update();
}
