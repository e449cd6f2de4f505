// Whole tasks in files: the task file (read and written), the data files of
// the DOS edition (read only), and the plain-text exports of the model and of
// one solution. The application object forwards to these; they need no window.
#pragma once

#include <functional>
#include <string>

#include <wx/string.h>

class Conditions;
class ExpDataTable;
class ModelDescr;
class ReactTable;
class Solution;
class wxInputStream;
class wxOutputStream;
class wxTextInputStream;
class wxTextOutputStream;

// The task a file is read into or written from.
struct TaskData
{
    ReactTable& mechanism;
    ModelDescr& model;
    ExpDataTable& experiment;
    Conditions& conditions;
    wxString& description;  // the '#' lines at the head of a task file
    int& flags;             // the application's flags, 0 after a reset
    // Points at the stream being read while a load runs, else null (optional).
    wxInputStream** loadStream = nullptr;
};

// What a load asks of the application around reading a file.
struct TaskLoadHooks
{
    // Empties the task before the file is read; unset: ResetTask.
    std::function<void()> resetTask;
    // Runs after every load that opened its file, failed or not (the
    // Experiment page refills its species choice); unset: nothing.
    std::function<void()> afterLoad;
};

// The reader a load uses.
enum TaskFileKind
{
    TaskFileVamor = 0,  // sectioned task file (.vam)
    TaskFileDos = 1     // data file of the DOS edition
};

// Solution table layouts, numbered as the application's export formats.
enum TableFormat
{
    TableTxt = 0,
    TableCsvEn = 1,
    TableCsvRu = 2
};

// Empties every task object, the description and the flags and clears the
// unsaved-changes mark: all of a new task that involves no window.
void ResetTask(TaskData& task);

// Reads a task file or a DOS-edition data file after resetting the task.
// False after a message when the file cannot be read or holds an error;
// the task then keeps what was read before the error. A successful load
// clears the unsaved-changes mark, a failed one leaves it as it was.
bool LoadTaskFile(const wxString& fileName, TaskFileKind kind, TaskData& task,
                  const TaskLoadHooks& hooks = TaskLoadHooks());

// The section loop of a task file over an already reset task. A model that
// no "Reactions" section built is built at the end from the empty mechanism.
bool ReadTaskSections(wxTextInputStream& in, TaskData& task);
// Appends the rest of the description ('#' lines, empty lines skipped) to
// `description`, then "\n". `line` returns the line that ended it, or the
// empty text at the end of the stream.
void ReadHeaderComment(wxString& description, wxString& line, wxTextInputStream& in);
// The blocks of a DOS-edition data file over an already reset task.
bool ReadDosData(wxTextInputStream& in, TaskData& task);

// The task file's text: description, sections, "End of data".
void WriteTask(wxTextOutputStream& out, TaskData& task);
// Writes the task file; the previous file survives any failure. Success
// clears the unsaved-changes mark.
bool SaveTaskFile(const wxString& fileName, TaskData& task);

// The model description export.
void WriteModelExport(wxTextOutputStream& out, TaskData& task);
bool ExportModelFile(const wxString& fileName, TaskData& task);

// The description of the task that heads a solution's txt table and the
// inverse task's results: the mechanism's report (the varied constants
// marked when asked), the conditions when a rate constant depends on the
// temperature, the initial concentrations and an empty line. These are the
// bytes the exports write (UTF-8, the platform's line ends): a run keeps
// them, so that its export describes the task it was computed from.
std::string TaskReport(ReactTable& mechanism, const ModelDescr& model,
                       const Conditions& conditions, bool markVaried);

// One solution as a table; the txt layout is preceded by the solution's
// task report. A format other than csv(en) and csv(ru) gives txt. The times
// are written so that distinct neighbouring times never share a text.
// Writing stops at the first error of the stream.
void WriteSolutionExport(wxOutputStream& out, const Solution& solution, int format);
bool ExportSolutionFile(const wxString& fileName, const Solution& solution, int format);

// Writes a file through SafeFileWriter: "Cannot open file!" when it cannot
// be opened (a write-protected target among others), "Cannot write file!"
// when a write, the flush to disk or the close fails and the previous file
// is kept, a message naming the file when a failure in place cost its
// previous content; false after any of them.
// Used by the task file and every export.
bool WriteFileBytes(const wxString& fileName, const std::function<void(wxOutputStream&)>& write);
// The same for text in UTF-8.
bool WriteTextFile(const wxString& fileName, const std::function<void(wxTextOutputStream&)>& write);
