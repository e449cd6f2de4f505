// The application's inverse-task commands: the run with its report file and
// the export of its results. The work itself is GUI-free (solver/).
#include "app/vamorapp.h"

#include "model/reacttable.h"
#include "solver/inverse.h"
#include "solver/reportexport.h"

bool VamorApp::SolveInverseTask(VariedList* varied)
{
    if (!varied)
        return false;
    return SolveInverse(*model, *experiment, *conditions, *varied,
                        ReportFile{reportFileName, reportFile, reportStream}, flags);
}

bool VamorApp::ExportInverseReport(const wxString& fileName)
{
    return ExportInverseResults(fileName, *mechanism, *model, *conditions, reportStream);
}

void VamorApp::CloseInverseReport()
{
    CloseReportFile(ReportFile{reportFileName, reportFile, reportStream});
}
