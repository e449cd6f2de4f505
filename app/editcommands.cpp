// The Edit menu's grid commands, passed on to the Mechanism or Experiment page.
#include "app/mainframe.h"

void MainFrame::OnEditRows(wxCommandEvent&) {}
void MainFrame::OnExcludeInclude(wxCommandEvent&) {}
