// The application object: owns the one open task, the computed solutions,
// the plot palette, the settings and the inverse task's report file. Every
// part of the program reaches the task through wxGetApp().
#pragma once

#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "model/solution.h"

class Conditions;
class ExpDataTable;
class MainFrame;
class ModelDescr;
class RateTable;
class ReactTable;
class wxFileConfig;
class wxFileInputStream;
class wxInputStream;
class wxLocale;
class wxTextInputStream;
struct VariedList;

// Export format codes; names are the 8-character cells of ExportFormatNames.
enum ExportFormat
{
    ExportTxt = 0,
    ExportCsvEn = 1,
    ExportCsvRu = 2,
    ExportTiff = 3,
    ExportPng = 4
};

class VamorApp : public wxApp
{
public:
    VamorApp();
    ~VamorApp() override;

    // Start-up: settings file, locale, settings, palette, task objects, main
    // window and the task file named on the command line.
    bool OnInit() override;
    // Shut-down: settings written and saved, task objects deleted, report
    // file removed.
    int OnExit() override;

    // The task objects live from start-up to exit; a new task empties them,
    // never replaces them.
    void CreateTaskObjects();
    void DeleteTaskObjects();

    // A calculation needs at least one species and one rate.
    bool CanStartCalculation() const;

    // Plot palette: 22 packed colours r << 16 | g << 8 | b.
    void InitPlotPalette();
    // Black past the palette's entries.
    wxColour GetPlotColour(unsigned index) const;

    // Solutions: the list holds no reference of its own; pages and plot
    // data sets acquire and release them.
    void AddSolution(Solution* solution);
    Solution* AcquireSolution(Solution* solution);
    void ReleaseSolution(Solution* solution);

    // Resets the whole task (pages closed, objects cleared, numbering from 1).
    void NewTask();

    // Task files, DOS-edition data and exports (app/taskio.cpp). Each
    // shows its own message on failure; a load reads a DOS-edition file
    // when the data type is 1.
    bool LoadTask(const wxString& fileName);
    // Appends the rest of the head comment to the description; `line`
    // returns the line after it (empty at the end of the file).
    void ReadHeaderComment(wxString& line, wxTextInputStream& in);
    bool LoadDosData(wxTextInputStream& in);
    bool SaveTask(const wxString& fileName);
    bool ExportModel(const wxString& fileName);
    bool ExportSolution(const wxString& fileName, Solution* solution);
    // Kind 0: table formats (filter 0-2), kind 1: plot formats (filter 0-1).
    void SetExportFormat(int kind, int filterIndex);
    int GetExportFormat(int kind) const;
    // The part of a new task that involves no window: the task objects,
    // description and flags emptied, the unsaved-changes mark cleared.
    void ResetTaskData();
    // What a load calls around reading the file. resetTaskHook empties the
    // task first (null: ResetTaskData); afterLoadHook runs after every load
    // that opened its file (null: nothing). Installed by start-up.
    void (*resetTaskHook)(VamorApp& app) = nullptr;
    void (*afterLoadHook)(VamorApp& app) = nullptr;

    // Inverse task: fits the varied constants and writes the report file
    // (the list stays the caller's); true when the report was written.
    bool SolveInverseTask(VariedList* varied);
    // The task the last fit started from and its report as plain text;
    // false after a message when the file cannot be opened or written.
    bool ExportInverseReport(const wxString& fileName);
    // Closes the report stream and removes the report file (OnExit).
    void CloseInverseReport();

    MainFrame* mainFrame = nullptr;  // destroyed by the toolkit
    wxLocale* locale = nullptr;
    int flags = 0;            // bit 0: the last inverse run optimised the constants
    wxString description;     // comment lines at the head of the task file
    ReactTable* mechanism = nullptr;
    ModelDescr* model = nullptr;
    RateTable* rateTable = nullptr;  // views the model
    ExpDataTable* experiment = nullptr;
    Conditions* conditions = nullptr;
    SolutionList solutions;

    // The inverse task's report, in the report markup: made by the first
    // run; the stream owns the handle's descriptor.
    wxString reportFileName;
    wxFile reportFile;
    FILE* reportStream = nullptr;
    // The task as the run that wrote the report started from it (TaskReport
    // with the varied constants marked); the results export writes it.
    std::string fitTaskReport;

    wxInputStream* loadStream = nullptr;  // the task file being read, else null

    wxFileName executablePath;
    wxFileName configFolder;
    wxFileName settingsFileName;
    wxFile settingsFile;
    wxFileInputStream* settingsStream = nullptr;

    wxFileName dataFolder;
    wxFileName taskFile;
    wxFileName modelExportFile;
    wxFileName resultsExportFile;
    wxFileName reportExportFile;
    int dataType = 0;                 // 0 task file, 1 DOS-edition data
    signed char tableExportFormat = ExportTxt;
    signed char plotExportFormat = ExportTiff;
    wxArrayInt palette;

private:
    void InstallSettingsFile();
    void SetUpLocale();
    void ReadSettings(bool& maximize, long& width, long& height);
    void WriteSettings();
    void SaveSettingsFile();
    void OpenCommandLineTask();
    // Deletes solutions that are still listed, with a warning.
    void ClearSolutions();

    wxFileConfig* m_fileConfig = nullptr;  // the settings file's configuration, when installed
};

wxDECLARE_APP(VamorApp);
