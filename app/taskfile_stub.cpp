// Temporary: lets the program link until the task-file code is merged.
#include "app/vamorapp.h"

bool VamorApp::LoadTask(const wxString&)
{
    return false;
}
