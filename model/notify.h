// The one way the program shows a message box or rings the bell.
// Tests install a recorder in place of the real dialogs.
#pragma once

#include <wx/defs.h>
#include <wx/string.h>

class Notifier
{
public:
    virtual ~Notifier() = default;
    // Same contract as wxMessageBox: returns wxOK, wxYES, wxNO or wxCANCEL.
    virtual int MessageBox(const wxString& message, const wxString& caption, long style) = 0;
    virtual void Bell() = 0;
};

// Shows a message through the installed notifier (wxMessageBox by default).
int ShowMessage(const wxString& message, const wxString& caption = wxT("Message"),
                long style = wxOK | wxCENTRE);
void RingBell();

// Installs a notifier (not owned); null restores the real dialogs.
// Returns the previous one.
Notifier* SetNotifier(Notifier* notifier);
