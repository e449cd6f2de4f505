// The Plot menu: legend, new plot and the plot-format dialog.
#include "app/mainframe.h"

void MainFrame::OnShowLegend(wxCommandEvent&) {}
void MainFrame::OnNewPlot(wxCommandEvent&) {}
void MainFrame::OnPlotFormat(wxCommandEvent&) {}
