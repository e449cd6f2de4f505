// The "Inverse task" page: the report of the last inverse run in the report
// viewer, a "Show details" check box for the curves' tables, and the button
// that takes the fitted constants into the task ("Accept") and puts the
// previous ones back ("Restore").
#pragma once

#include <cstdio>

#include <wx/panel.h>

#include "model/reportmarkup.h"

class TextWindow;
class wxButton;
class wxCheckBox;
class wxStaticText;
struct VariedList;

enum
{
    IdAcceptButton = 6160,
    IdDetailsBox = 6161
};

class InvResultWindow : public wxPanel
{
public:
    // Takes over the list of varied constants; reads the report stream.
    InvResultWindow(wxWindow* parent, wxWindowID id, VariedList* list, FILE* report,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxTAB_TRAVERSAL);
    ~InvResultWindow() override;

    // The runs of the report, detail lines only while "Show details" is on.
    void FillText();
    // Accept and Restore write by reaction number: they stay off once the
    // mechanism's reactions were renumbered, edited, inserted or deleted.
    bool CanAccept() const;

    wxCheckBox* details;
    wxButton* accept;
    // Says so when the run could not write its report whole; null otherwise.
    wxStaticText* incomplete = nullptr;
    TextWindow* viewer;
    bool acceptState = true;  // the button reads "Accept"
    VariedList* list;
    FILE* report;  // the application's, not owned
    TextChunkArray chunks;

private:
    void OnAccept(wxCommandEvent& event);
    void OnShowDetails(wxCommandEvent& event);
    void OnUpdateAccept(wxUpdateUIEvent& event);

    bool m_optimised;        // the run converged with constants to take
    unsigned m_structure;    // the mechanism's structure revision at the run

    wxDECLARE_EVENT_TABLE();
};
