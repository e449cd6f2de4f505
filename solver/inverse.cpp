#include "solver/inverse.h"

#include <cmath>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "model/expdata.h"
#include "model/exprcompiler.h"
#include "model/fitdata.h"
#include "model/modeldescr.h"
#include "model/notify.h"
#include "model/reacttable.h"
#include "model/solvermodel.h"
#include "solver/fitting.h"
#include "solver/powell.h"

namespace {

// The parameter vector: x_i = parameter_i * scale_i.
double g_x[PowellMaxParameters];

// The minimiser sees the sum of squares in units of the data's own size, so
// that its step lengths and thresholds, and with them the fitted constants,
// do not depend on the units of concentration. The report shows the sum
// itself.
double g_dataSize = 1.0;

double ScaledObjective(const double* x)
{
    return FitObjective(x) / g_dataSize;
}

void Tell(const wxString& text)
{
    ShowMessage(text, wxT("Message"), wxOK | wxICON_INFORMATION);
}

// What one run holds; freed on every way out.
struct RunObjects
{
    FitData* data = nullptr;
    SolverModel* record = nullptr;
    ~RunObjects()
    {
        FitContext::Reset();
        FreeFitData(data);
        FreeSolverModel(record);
    }
};

// The first run makes the file; the stream then owns its descriptor.
bool CreateReportFile(ReportFile& report)
{
    if (report.stream)
        return true;
    wxLogNull quiet; // the failure is told below, once
    report.name = wxFileName::CreateTempFileName(wxT("~wk"), &report.file);
    if (!report.name.empty() && report.file.IsOpened())
        report.stream = fdopen(report.file.fd(), "w+b");
    if (report.stream)
        return true;
    if (report.file.IsOpened())
        report.file.Close();
    if (!report.name.empty())
        wxRemoveFile(report.name);
    report.name.clear();
    Tell(_("Cannot create temporary file"));
    return false;
}

double& Parameter(SolverModel& record, const VariedConst& v)
{
    RateParam& p = record.rateParams[size_t(v.reaction)];
    return v.kind == 0 ? p.A : v.kind == 1 ? p.Ea : p.n;
}

// Minimises from the record's current parameters and writes the outcome.
void Fit(SolverModel& record, const FitData& data, VariedList& varied, FILE* out, int& flags)
{
    const int n = varied.count;
    if (n == 0) {
        std::fputs("&A2BL<Comparison with experiment>\n", out);
        FitObjective(g_x);
        return;
    }
    std::fputs("&A2BL<Initial approximation>\n", out);
    for (int i = 0; i < n; ++i)
        g_x[i] = Parameter(record, varied.consts[i]) * varied.consts[i].scale;
    const double size = FitMeanSquare(data);
    g_dataSize = size > 0 && std::isfinite(size) ? size : 1.0;
    double f = 0;
    const int r = PowellMinimize(n, g_x, f, ScaledObjective);
    const FitStats& stats = FitContext::Stats();
    if (stats.failures > 0 && r != PowellStartFailed)
        ReportPrintf(out,
                     "&S3IC04L<Evaluations in which the integration failed:>"
                     "&IC04< %ld of %ld>\n",
                     stats.failures, stats.evaluations);
    if (r > 0) {
        const VariedConst& v = varied.consts[r - 1];
        ReportPrintf(out, "&S3IC04L<SSD does not depend on>&IC04< %s%d!>\n",
                     FitParameterName(record, v), v.reaction + 1);
        return;
    }
    if (r == PowellNotConverged) {
        ReportPrintf(out, "&S3IC04L<Not converged within the evaluation limit>&IC04< (%ld)>\n",
                     PowellEvaluations());
        std::fputs("&A2BS6L<Last approximation>\n", out);
        FitContext::SetVerbose();
        FitObjective(g_x);
        return;
    }
    if (r != 0)
        return; // the start point failed: its evaluation wrote so
    for (int i = 0; i < n; ++i) {
        const VariedConst& v = varied.consts[i];
        if (!std::isfinite(g_x[i] / v.scale)) {
            ReportPrintf(out, "&S3IC04L<The fitted value is not a finite number:>&IC04< %s%d>\n",
                         FitParameterName(record, v), v.reaction + 1);
            return;
        }
    }
    std::fputs("&A2BS6L<Optimized constants>\n", out);
    FitContext::SetVerbose();
    // A failed evaluation has written its notice: nothing to accept.
    if (!std::isfinite(FitObjective(g_x)))
        return;
    flags |= InverseOptimised;
    for (int i = 0; i < n; ++i)
        varied.consts[i].result = g_x[i] / varied.consts[i].scale;
}

}  // namespace

bool SolveInverse(ModelDescr& model, const ExpDataTable& experiment,
                  const Conditions& conditions, VariedList& varied, ReportFile report,
                  int& flags)
{
    flags &= ~(InverseOptimised | InverseReportIncomplete);
    if (varied.count > PowellMaxParameters) {
        Tell(wxString::Format(_("%d rate constants are marked as varied;\n"
                                "at most %d can be fitted at a time."),
                              int(varied.count), int(PowellMaxParameters)));
        return false;
    }
    RunObjects run;
    run.data = experiment.MakeFitData(model);
    if (!run.data) {
        Tell(_("There are no experimental data"));
        return false;
    }
    run.record = model.MakeSolverModel(conditions);
    if (!run.record) {
        Tell(_("Cannot create ODE solver data"));
        return false;
    }
    SolverModel& record = *run.record;
    // Integration runs forward only: the points go in time order, and none
    // may lie before the start.
    if (!SortFitPoints(*run.data)) {
        Tell(_("Cannot initialize ODE integrator"));
        return false;
    }
    const double t0 = record.variables[ExprVarTime];
    if (const double* early = FitPointsBeforeStart(*run.data, t0)) {
        Tell(wxString::Format(_("The experimental time %g lies before the start time %g;\n"
                                "the inverse task cannot be solved."),
                              *early, t0));
        return false;
    }
    int useIDA = 0;
    for (int u = 0; u < record.integratedCount; ++u)
        if (record.steadyFlags[size_t(u)])
            useIDA = 1;

    if (!CreateReportFile(report))
        return false;
    if (!FitContext::Init(useIDA, &record, run.data, &varied, report.stream)) {
        Tell(_("Cannot initialize ODE integrator"));
        return false;
    }
    // Every check has passed: this run's report replaces the last one.
    std::rewind(report.stream);
    if (ftruncate(fileno(report.stream), 0) != 0) {
        Tell(_("Cannot create temporary file"));
        return false;
    }
    Fit(record, *run.data, varied, report.stream, flags);
    // A full disk or a file-size limit cuts the report short; the fitted
    // constants come from the list and stay acceptable.
    if (std::fflush(report.stream) != 0 || std::ferror(report.stream)) {
        flags |= InverseReportIncomplete;
        Tell(_("Cannot write file!"));
    }
    return true;
}

void CloseReportFile(ReportFile report)
{
    // The stream owns the descriptor the toolkit's handle was made with.
    report.file.Detach();
    if (report.stream)
        std::fclose(report.stream);
    report.stream = nullptr;
    if (!report.name.empty() && wxFileExists(report.name))
        wxRemoveFile(report.name);
    report.name.clear();
}

bool ApplyVariedConstants(const VariedList& varied, bool fitted, ReactTable& mechanism,
                          ModelDescr& model)
{
    for (int i = 0; i < varied.count; ++i) {
        const VariedConst& v = varied.consts[i];
        const double value = fitted ? v.result : v.value;
        // The mechanism refuses the value with its own message.
        if (!std::isfinite(value))
            return mechanism.SetParameter(value, v.reaction, v.kind);
    }
    for (int i = 0; i < varied.count; ++i) {
        const VariedConst& v = varied.consts[i];
        const double value = fitted ? v.result : v.value;
        mechanism.SetParameter(value, v.reaction, v.kind);
        if (v.reaction < 0 || size_t(v.reaction) >= model.rates.size())
            continue;
        RateRec& rate = model.rates[size_t(v.reaction)];
        if (v.kind == 0)
            rate.A = value;
        else if (v.kind == 1)
            rate.Ea = value;
        else if (v.kind == 2)
            rate.n = value;
    }
    return true;
}
