// The Calculation menu: Start (direct or inverse task) and Conditions.
#include "app/calccommands.h"

#include <cmath>
#include <string>
#include <utility>

#include "app/conddialog.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include "app/ids.h"
#include "app/invresultwindow.h"
#include "app/mainframe.h"
#include "app/pagemanager.h"
#include "app/solutionwindow.h"
#include "app/vamorapp.h"
#include "model/conditions.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/notify.h"
#include "model/reacttable.h"
#include "model/solvermodel.h"
#include "model/taskfile.h"
#include "plot/plotwindow.h"
#include "solver/direct.h"

double NiceNumber(double x)
{
    if (x == 0.0 || !std::isfinite(x))
        return x;
    static const double mantissas[] = {1, 1.5, 2, 2.5, 3, 4, 5, 7.5, 10};
    const double a = std::fabs(x);
    const double p = std::pow(10.0, std::floor(std::log10(a)));
    const double m = a / p;
    double best = mantissas[0];
    for (double c : mantissas) {
        // Strictly nearer: on a tie the smaller mantissa stays.
        if (std::fabs(m - c) < std::fabs(m - best))
            best = c;
    }
    return std::copysign(best * p, x);
}

bool MakeOutputGrid(const Conditions& conditions, TimeGrid& grid)
{
    if (!conditions.autoStep) {
        grid.Assign(conditions.grid);
        return true;
    }
    const double end = conditions.tmax;
    const double step = NiceNumber(end / 250);
    // A zero end time has no step; a negative one would run backwards.
    if (!(end > 0) || !std::isfinite(end) || !(step > 0))
        return false;
    grid.Clear();
    grid.AddSegment(end, step);
    return true;
}

namespace {

void ShowError(const wxString& message)
{
    ShowMessage(message, _("Error"), wxOK | wxICON_ERROR);
}

}  // namespace

void MainFrame::OnStart(wxCommandEvent&)
{
    VamorApp& app = wxGetApp();
    ReactTable& mechanism = *app.mechanism;
    ModelDescr& model = *app.model;
    // A value still being typed takes part: a rate constant, an initial
    // concentration or a measured point.
    CommitPageEdits();

    TimeGrid grid(0.0, Conditions::GridCapacity);
    if (!MakeOutputGrid(*app.conditions, grid)) {
        ShowError(_("The end time of the automatic time grid\nmust be greater than 0!"));
        return;
    }
    if (!mechanism.IsValid()) {
        ShowError(_("There are errors\nin reaction data!"));
        return;
    }
    if (mechanism.structureChanged) {
        if (!notebook->RebuildModel()) {
            ShowError(_("Cannot create model!"));
            return;
        }
    } else if (mechanism.valuesChanged) {
        model.UpdateConstants(mechanism);
    }
    // The command may have been enabled for the model before this rebuild.
    if (!app.CanStartCalculation()) {
        ShowError(_("The model has no species to integrate!"));
        return;
    }
    if (!model.valid && notebook->GetSelection() != 1) {
        ShowError(_("Some of model equations are invalid!"));
        notebook->SetSelection(1);
        return;
    }
    if (GetMenuBar()->IsChecked(IdDirectTask))
        StartDirectTask(grid);
    else
        StartInverseTask();
}

void MainFrame::StartDirectTask(TimeGrid& grid)
{
    VamorApp& app = wxGetApp();
    // A solution must not be made for pages that cannot be added: it would
    // use up its number for nothing.
    const bool overlapping = app.conditions->plotOverlapping && notebook->lastPlotPage;
    if (!notebook->HasRoomFor(overlapping ? 1 : 2))
        return;
    SolverModel* record = app.model->MakeSolverModel(*app.conditions);
    if (!record) {
        ShowError(_("Cannot create ODE solver data"));
        return;
    }
    bool steady = false;
    for (int flag : record->steadyFlags)
        steady = steady || flag != 0;
    // The task as this run finds it: the solution's export describes it,
    // whatever is changed before the export.
    std::string taskReport = TaskReport(*app.mechanism, *app.model, *app.conditions, false);
    Solution* solution = steady ? SolveDirectIDA(record, grid, app.model->species)
                                : SolveDirectCVode(record, grid, app.model->species);
    FreeSolverModel(record);
    if (!solution)
        return;
    solution->taskReport = std::move(taskReport);
    // Without interpolation data the solution is still shown.
    solution->PrepareInterpolation();
    app.AddSolution(solution);

    // A page the notebook refused took the solution's only reference with
    // it: there is nothing left to plot.
    if (!notebook->AddPage(new SolutionWindow(notebook, wxID_ANY, solution, wxDefaultPosition,
                                              wxDefaultSize),
                           PageSolution, false))
        return;
    PlotData* data = new PlotData(solution, 1, 0, 255);
    PlotWindow* last = dynamic_cast<PlotWindow*>(notebook->lastPlotPage);
    if (app.conditions->plotOverlapping && last) {
        // Each solution one line width thicker than the one before it.
        if (const PlotData* previous = last->GetPlotData(-1))
            data->SetWidthAll(previous->defaultWidth + 1);
        last->AddPlotData(data);
    } else {
        PlotWindow* plot = new PlotWindow(notebook, wxID_ANY, data);
        if (app.experiment->columnCount > 1 && app.experiment->CountRows() > 0)
            plot->AddPlotData(new PlotData(app.experiment, 1, 0, 255));
        notebook->AddPage(plot, PagePlot, false);
    }
    for (size_t i = 3; i < notebook->GetPageCount(); ++i) {
        if (notebook->GetPage(i) == notebook->lastPlotPage) {
            notebook->SetSelection(i);
            break;
        }
    }
}

void MainFrame::StartInverseTask()
{
    VamorApp& app = wxGetApp();
    VariedList* list = app.mechanism->GetVariedList();
    if (!list)
        return;
    if (!app.SolveInverseTask(list)) {
        FreeVariedList(list);
        return;
    }
    notebook->AddPage(new InvResultWindow(notebook, wxID_ANY, list, app.reportStream,
                                          wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL),
                      PageInverse, true);
}

void MainFrame::OnConditions(wxCommandEvent&)
{
    VamorApp& app = wxGetApp();
    Conditions& conditions = *app.conditions;
    CondDialog* dialog = new CondDialog(this, IdConditionsDialog, _("Conditions"), &conditions);
    if (dialog->ShowModal() == wxID_OK) {
        dialog->GetConditions(conditions);
        // The mechanism shows its rate constants at the new T0.
        app.mechanism->SetTemperature(conditions.a0, conditions.a1, conditions.a2);
    }
    dialog->Destroy();
}
