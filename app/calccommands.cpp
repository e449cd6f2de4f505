// The Calculation menu: Start (direct or inverse task) and Conditions.
#include "app/mainframe.h"

void MainFrame::OnStart(wxCommandEvent&) {}
void MainFrame::OnConditions(wxCommandEvent&) {}
