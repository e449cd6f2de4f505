// The program's entry point. wxGetApp is defined with the application
// object (app/vamorapp.cpp), so the factory is written out here instead of
// taken from the macro that would define it a second time.
#include <wx/app.h>

#include "app/vamorapp.h"

namespace {

wxAppConsole* CreateVamorApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "vamor");
    return new VamorApp;
}

const wxAppInitializer g_appInitializer(CreateVamorApp);

}  // namespace

wxIMPLEMENT_WXWIN_MAIN
