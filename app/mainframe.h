// The program's only top-level window: six menus, the tool bar, a two-field
// status bar and the page notebook.
#pragma once

#include <wx/aboutdlg.h>
#include <wx/frame.h>

class PageManager;
class TimeGrid;

class MainFrame : public wxFrame
{
public:
    MainFrame(const wxString& title, const wxPoint& pos, const wxSize& size);
    ~MainFrame() override;

    // Shows a notebook page (after a task was loaded at start-up).
    void SelectPage(int page);
    // "Vamor", or "<task file name.ext> - Vamor".
    void UpdateTitle();

    // Ends the typing in the page grids and the Experiment page's weight
    // field (a value still being typed is stored), so that a command reads
    // the task as the user sees it.
    void CommitPageEdits();
    // The question whether to save a modified task: wxYES (and saved),
    // wxNO, wxCANCEL (also when the save did not happen), or wxOK when
    // nothing was modified.
    int AskSaveChanges();
    // Loads a file as the task file (type 0) or as DOS-edition data (1);
    // the title names it whatever the outcome.
    bool OpenTask(const wxString& path, int type);
    // Saves to the task file, through the Save dialog when the task has no
    // file of its own yet; true when the task was written.
    bool SaveTask();
    // The Save and Save As dialogs and the save; true when it was written.
    bool SaveTaskAs(const wxString& message, const wxString& defaultName);
    void ExportModel();
    void ExportResults(int page);
    void ExportInverseResults();

    // After a load of the task file: whether a plain Save may write the
    // task back to it without asking.
    void NoteTaskLoaded(bool loaded);

    PageManager* notebook = nullptr;
    // The task file cannot be written back as it is (it was read as
    // DOS-edition data, its load failed, or the load left data of the file
    // unread): Save asks for a name.
    bool saveNeedsName = false;

private:
    void CreateMenus();
    void CreateTools();
    // The two roads of Start once the model is up to date.
    void StartDirectTask(TimeGrid& grid);
    void StartInverseTask();

    // File and Help menus.
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    // Calculation menu.
    void OnStart(wxCommandEvent& event);
    void OnConditions(wxCommandEvent& event);
    // Edit, Window and Plot menus.
    void OnEditRows(wxCommandEvent& event);
    void OnExcludeInclude(wxCommandEvent& event);
    void OnWindowMenu(wxCommandEvent& event);
    void OnCloseTab(wxCommandEvent& event);
    void OnCloseAllTabs(wxCommandEvent& event);
    void OnShowLegend(wxCommandEvent& event);
    void OnNewPlot(wxCommandEvent& event);
    void OnPlotFormat(wxCommandEvent& event);
    // Which commands are enabled.
    void OnUpdateStart(wxUpdateUIEvent& event);
    void OnUpdateCloseTab(wxUpdateUIEvent& event);
    void OnUpdateCloseAll(wxUpdateUIEvent& event);
    void OnUpdateShowLegend(wxUpdateUIEvent& event);
    void OnUpdateNewPlot(wxUpdateUIEvent& event);
    void OnUpdatePlotFormat(wxUpdateUIEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// What the About box shows.
wxAboutDialogInfo MakeAboutInfo();

// Window size of a first start, and the size recorded for a maximised or
// iconised window.
constexpr long DefaultFrameWidth = 734;
constexpr long DefaultFrameHeight = 558;
