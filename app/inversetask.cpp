// The application's inverse-task commands: the run with its report file and
// the export of its results. The work itself is GUI-free (solver/).
#include "app/vamorapp.h"

#include <string>
#include <utility>

#include "model/reacttable.h"
#include "model/taskfile.h"
#include "solver/inverse.h"
#include "solver/reportexport.h"

bool VamorApp::SolveInverseTask(VariedList* varied)
{
    if (!varied)
        return false;
    // The task as the fit starts from it. It replaces the last fit's only
    // with the report: a run refused by a check leaves both as they were.
    std::string taskReport = TaskReport(*mechanism, *model, *conditions, true);
    if (!SolveInverse(*model, *experiment, *conditions, *varied,
                      ReportFile{reportFileName, reportFile, reportStream}, flags))
        return false;
    fitTaskReport = std::move(taskReport);
    return true;
}

bool VamorApp::ExportInverseReport(const wxString& fileName)
{
    return ExportInverseResults(fileName, fitTaskReport, reportStream);
}

void VamorApp::CloseInverseReport()
{
    CloseReportFile(ReportFile{reportFileName, reportFile, reportStream});
}
