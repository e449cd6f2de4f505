/*
 * Routes every message box and bell through one replaceable Notifier, by default a file-local
 * object that calls wxMessageBox and wxBell.
 */
#include "model/notify.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

class DialogNotifier : public Notifier
{
public:
    int MessageBox(const wxString& message, const wxString& caption, long style) override
    {
        return wxMessageBox(message, caption, style);
    }
    void Bell() override { wxBell(); }
};

DialogNotifier g_dialogs;
Notifier* g_notifier = &g_dialogs;

}  // namespace

int ShowMessage(const wxString& message, const wxString& caption, long style)
{
    return g_notifier->MessageBox(message, caption, style);
}

void RingBell()
{
    g_notifier->Bell();
}

Notifier* SetNotifier(Notifier* notifier)
{
    Notifier* old = g_notifier;
    g_notifier = notifier ? notifier : &g_dialogs;
    // The default is reported as null, so passing the returned value back to SetNotifier restores
    // whatever was installed before.
    return old == &g_dialogs ? nullptr : old;
}
