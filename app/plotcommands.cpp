// The Plot menu: the legend of the shown plot, a new plot, and the
// plot-format dialog.
#include "app/mainframe.h"

#include <wx/intl.h>

#include "app/ids.h"
#include "app/pagemanager.h"
#include "app/plotdialog.h"
#include "plot/legend.h"
#include "plot/plotwindow.h"

namespace {

// The plot-format dialog over the frame, on the shown or the last plot.
void ShowPlotDialog(wxWindow* frame, PageManager* notebook)
{
    PlotDialog* dialog = new PlotDialog(frame, IdPlotDialog, _("Plot Format"), notebook);
    dialog->ShowModal();
    dialog->Destroy();
}

}  // namespace

void MainFrame::OnShowLegend(wxCommandEvent&)
{
    const int sel = notebook->GetSelection();
    if (sel < 0 || notebook->GetPageType(sel) != PagePlot)
        return;
    ShowLegend(dynamic_cast<PlotWindow*>(notebook->GetPage(size_t(sel))));
}

void MainFrame::OnNewPlot(wxCommandEvent&)
{
    // The user adds data sets to the empty plot in the dialog.
    if (!notebook->AddPage(new PlotWindow(notebook, wxID_ANY), PagePlot, true))
        return;
    ShowPlotDialog(this, notebook);
}

void MainFrame::OnPlotFormat(wxCommandEvent&)
{
    ShowPlotDialog(this, notebook);
}
