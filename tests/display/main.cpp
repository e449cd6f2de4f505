// Test program for code that needs GTK: starts wx like the application does,
// then runs the tests. Runs under a virtual X server (scripts/with-display).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

#include "app/vamorapp.h"

namespace {

// The application object the program's code reaches through wxGetApp, with
// its task objects and palette but no window.
class TestApp : public VamorApp
{
public:
    bool OnInit() override
    {
        CreateTaskObjects();
        InitPlotPalette();
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        fprintf(stderr, "cannot start wx (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    // wx asserts become test failures instead of dialogs.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
        ADD_FAILURE_AT(file.utf8_str().data(), line)
            << "wx assert " << cond.utf8_str() << " in " << func.utf8_str() << ": " << msg.utf8_str();
    });
    const int rc = RUN_ALL_TESTS();
    wxEntryCleanup();
    return rc;
}
