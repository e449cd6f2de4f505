// The application's task-file and export commands: the task objects it owns
// handed to the readers and writers of model/taskfile.
#include "app/vamorapp.h"

#include "model/taskfile.h"

namespace {

// The table export code is passed straight on as the solution table layout.
static_assert(int(ExportTxt) == int(TableTxt) && int(ExportCsvEn) == int(TableCsvEn) &&
                  int(ExportCsvRu) == int(TableCsvRu),
              "table export codes are the solution table layouts");

// Dereferences each task object, which is why every caller that uses it first checks mechanism.
TaskData TaskOf(VamorApp& app)
{
    return TaskData{*app.mechanism,  *app.model, *app.experiment, *app.conditions,
                    app.description, app.flags,  &app.loadStream};
}

}  // namespace

void VamorApp::ResetTaskData()
{
    if (!mechanism)
        return;
    TaskData task = TaskOf(*this);
    ResetTask(task);
}

bool VamorApp::LoadTask(const wxString& fileName)
{
    if (!mechanism)
        return false;
    TaskLoadHooks hooks;
    // The reset runs resetTaskHook (NewTask, as OnInit sets it) when one is set, and otherwise
    // only empties the task data.
    hooks.resetTask = [this] {
        if (resetTaskHook)
            resetTaskHook(*this);
        else
            ResetTaskData();
    };
    if (afterLoadHook)
        hooks.afterLoad = [this] { afterLoadHook(*this); };
    TaskData task = TaskOf(*this);
    // Any data type other than TaskFileDos is read as a Vamor task file.
    return LoadTaskFile(fileName, dataType == TaskFileDos ? TaskFileDos : TaskFileVamor, task,
                        hooks);
}

void VamorApp::ReadHeaderComment(wxString& line, wxTextInputStream& in)
{
    ::ReadHeaderComment(description, line, in);
}

bool VamorApp::LoadDosData(wxTextInputStream& in)
{
    if (!mechanism)
        return false;
    TaskData task = TaskOf(*this);
    return ReadDosData(in, task);
}

bool VamorApp::SaveTask(const wxString& fileName)
{
    if (!mechanism)
        return false;
    TaskData task = TaskOf(*this);
    return SaveTaskFile(fileName, task);
}

bool VamorApp::ExportModel(const wxString& fileName)
{
    if (!mechanism)
        return false;
    TaskData task = TaskOf(*this);
    return ExportModelFile(fileName, task);
}

bool VamorApp::ExportSolution(const wxString& fileName, Solution* solution)
{
    if (!solution)
        return false;
    return ExportSolutionFile(fileName, *solution, tableExportFormat);
}

void VamorApp::SetExportFormat(int kind, int filterIndex)
{
    // Table filters 0 to 2 and plot filters 0 to 1 are stored as codes counted from ExportTxt and
    // ExportTiff; any other pair leaves both formats as they were.
    if (kind == 0 && filterIndex >= 0 && filterIndex <= 2)
        tableExportFormat = static_cast<signed char>(ExportTxt + filterIndex);
    else if (kind == 1 && filterIndex >= 0 && filterIndex <= 1)
        plotExportFormat = static_cast<signed char>(ExportTiff + filterIndex);
}

int VamorApp::GetExportFormat(int kind) const
{
    if (kind == 0)
        return tableExportFormat;
    // The plot code is returned as its filter index: ExportTiff gives 0, the next code 1.
    if (kind == 1)
        return plotExportFormat - ExportTiff;
    return 0;
}
