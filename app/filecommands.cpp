// The File menu: new, open, save, save as and export.
#include "app/mainframe.h"

void MainFrame::OnNew(wxCommandEvent&) {}
void MainFrame::OnOpen(wxCommandEvent&) {}
void MainFrame::OnSave(wxCommandEvent&) {}
void MainFrame::OnSaveAs(wxCommandEvent&) {}
void MainFrame::OnExport(wxCommandEvent&) {}
