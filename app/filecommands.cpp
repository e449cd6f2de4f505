// The File menu: new, open, save, save as and export, and the question
// whether to save a modified task.
#include "app/mainframe.h"

#include <wx/arrstr.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/intl.h>

#include "app/pagemanager.h"
#include "app/solutionwindow.h"
#include "app/vamorapp.h"
#include "model/notify.h"
#include "model/section.h"
#include "model/taskmark.h"

namespace {

wxString FolderOf(const wxFileName& file)
{
    return file.GetPath(wxPATH_GET_VOLUME);
}

// The file dialogs of the File menu, all on the main frame.
class TaskFileDialog : public wxFileDialog
{
public:
    TaskFileDialog(wxWindow* parent, const wxString& message, const wxString& folder,
                   const wxString& name, const wxString& wildcard, long style)
        : wxFileDialog(parent, message, folder, name, wildcard, style, wxDefaultPosition,
                       wxDefaultSize, wxT("filedlg"))
    {
        SetName(wxT("filedlg"));  // GTK's dialog takes a name of its own
    }

    // The chosen file. GTK's chooser tells a path set by the program (an
    // accessibility tool, a test) only once it was shown; its folder and
    // name are known at once.
    wxString GetChosenPath() const
    {
        const wxString path = GetPath();
        return path.empty() ? wxFileName(GetDirectory(), GetFilename()).GetFullPath() : path;
    }
};

// An export file is remembered once it has any folder, name or extension.
bool IsInUse(const wxFileName& file)
{
    return !file.GetPath().empty() || file.HasName() || file.HasExt() || file.IsAbsolute();
}

// The extension that filter `index` of a wildcard names ("*.csv": "csv");
// empty for a pattern of no single extension ("*.*").
wxString FilterExtension(const wxString& wildcard, int index)
{
    wxArrayString descriptions, patterns;
    wxParseCommonDialogsFilter(wildcard, descriptions, patterns);
    if (index < 0 || static_cast<size_t>(index) >= patterns.size())
        return wxString();
    const wxString& pattern = patterns[static_cast<size_t>(index)];
    if (!pattern.StartsWith(wxT("*.")))
        return wxString();
    const wxString ext = pattern.Mid(2);
    return ext.find_first_of(wxT("*?;[")) == wxString::npos ? ext : wxString();
}

// The Save dialog of an export: in the folder of the last file of its kind
// (else the data folder), proposing that file's name without extension.
// A name typed without extension gets the chosen filter's; only then is the
// user asked whether an existing file may be replaced (No shows the dialog
// again). On OK the chosen file is remembered and `filter` tells the
// chosen filter.
bool ChooseExportFile(wxWindow* parent, const wxString& message, const wxString& wildcard,
                      wxFileName& remembered, int& filter)
{
    wxString folder = IsInUse(remembered) ? FolderOf(remembered) : FolderOf(wxGetApp().dataFolder);
    wxString name = remembered.GetName();
    for (;;) {
        TaskFileDialog dialog(parent, message, folder, name, wildcard, wxFD_SAVE);
        dialog.SetFilterIndex(filter);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        wxFileName chosen(dialog.GetChosenPath());
        filter = dialog.GetFilterIndex();
        const wxString ext = FilterExtension(wildcard, filter);
        if (!chosen.HasExt() && !ext.empty())
            chosen.SetExt(ext);
        if (chosen.FileExists() &&
            ShowMessage(wxString::Format(
                            _("File '%s' already exists, do you really want to overwrite it?"),
                            chosen.GetFullPath()),
                        _("Confirm"), wxYES_NO | wxICON_QUESTION) != wxYES) {
            folder = FolderOf(chosen);
            name = chosen.GetFullName();
            continue;
        }
        remembered = chosen;
        return true;
    }
}

}  // namespace

int MainFrame::AskSaveChanges()
{
    CommitPageEdits();
    if (!IsTaskChanged())
        return wxOK;
    const int answer = ShowMessage(_("Do you want to save the changes\nin the data?"), wxT("Vamor"),
                                   wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxYES) {
        wxCommandEvent save(wxEVT_MENU, wxID_SAVE);
        ProcessWindowEvent(save);
        // A cancelled Save dialog or a failed write must not lose the task.
        if (IsTaskChanged())
            return wxCANCEL;
    }
    return answer;
}

void MainFrame::OnNew(wxCommandEvent&)
{
    if (AskSaveChanges() == wxCANCEL)
        return;
    VamorApp& app = wxGetApp();
    app.NewTask();
    for (wxFileName* file :
         {&app.taskFile, &app.modelExportFile, &app.resultsExportFile, &app.reportExportFile})
        file->SetFullName(wxEmptyString);
    saveNeedsName = false;
    notebook->SetSelection(0);
    UpdateTitle();
}

void MainFrame::OnOpen(wxCommandEvent&)
{
    if (AskSaveChanges() == wxCANCEL)
        return;
    VamorApp& app = wxGetApp();
    TaskFileDialog dialog(this, _("Open"), FolderOf(app.dataFolder), wxEmptyString,
                          _("Vamor data files (*.vam)|*.vam|Vamor for DOS data (*.*)|*.*"),
                          wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    dialog.SetFilterIndex(app.dataType);
    if (dialog.ShowModal() == wxID_OK)
        OpenTask(dialog.GetChosenPath(), dialog.GetFilterIndex());
}

bool MainFrame::OpenTask(const wxString& path, int type)
{
    VamorApp& app = wxGetApp();
    app.taskFile = wxFileName(path);
    app.dataFolder = wxFileName::DirName(FolderOf(app.taskFile));
    app.dataType = type == 1 ? 1 : 0;
    const bool loaded = app.LoadTask(path);
    if (loaded)
        notebook->SetSelection(0);
    NoteTaskLoaded(loaded);
    UpdateTitle();
    return loaded;
}

void MainFrame::NoteTaskLoaded(bool loaded)
{
    // Neither a half-read file, nor DOS-edition data, nor a file whose rows
    // or values the reader left out (and said so) may be overwritten by a
    // plain Save: the user chooses in the Save dialog.
    saveNeedsName = !loaded || wxGetApp().dataType == 1 || TaskFileLeftDataUnread();
}

void MainFrame::OnSave(wxCommandEvent&)
{
    SaveTask();
}

bool MainFrame::SaveTask()
{
    CommitPageEdits();
    VamorApp& app = wxGetApp();
    if (!app.taskFile.HasName())
        return SaveTaskAs(_("Save"), wxEmptyString);
    if (saveNeedsName) {
        wxFileName proposed(app.taskFile);
        proposed.SetExt(wxT("vam"));
        return SaveTaskAs(_("Save"), proposed.GetFullName());
    }
    return app.SaveTask(app.taskFile.GetFullPath());
}

void MainFrame::OnSaveAs(wxCommandEvent&)
{
    const wxFileName& file = wxGetApp().taskFile;
    SaveTaskAs(_("Save As"), file.HasName() ? file.GetFullName() : wxString());
}

bool MainFrame::SaveTaskAs(const wxString& message, const wxString& defaultName)
{
    CommitPageEdits();
    VamorApp& app = wxGetApp();
    TaskFileDialog dialog(this, message, FolderOf(app.dataFolder), defaultName,
                          _("Vamor data files (*.vam)|*.vam|All files (*.*)|*.*"),
                          wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    app.taskFile = wxFileName(dialog.GetChosenPath());
    app.dataFolder = wxFileName::DirName(FolderOf(app.taskFile));
    saveNeedsName = false;  // the user chose this file
    const bool saved = app.SaveTask(app.taskFile.GetFullPath());
    UpdateTitle();
    return saved;
}

void MainFrame::OnExport(wxCommandEvent&)
{
    CommitPageEdits();
    const int page = notebook->GetSelection();
    switch (notebook->GetPageType(page)) {
    case PageMechanism:
    case PageModel:
    case PageExperiment:
        ExportModel();
        break;
    case PageSolution:
        ExportResults(page);
        break;
    case PagePlot:
        ShowMessage(_("You cannot export plots\nin this version of Vamor"), _("Export plot"),
                    wxOK | wxICON_EXCLAMATION);
        break;
    case PageInverse:
        ExportInverseResults();
        break;
    default:
        break;
    }
}

void MainFrame::ExportModel()
{
    VamorApp& app = wxGetApp();
    int filter = 0;
    if (ChooseExportFile(this, _("Export model"), _("All files (*.*)|*.*"), app.modelExportFile,
                         filter))
        app.ExportModel(app.modelExportFile.GetFullPath());
}

void MainFrame::ExportResults(int page)
{
    VamorApp& app = wxGetApp();
    const SolutionWindow* window =
        dynamic_cast<SolutionWindow*>(notebook->GetPage(static_cast<size_t>(page)));
    if (!window)
        return;
    int filter = app.GetExportFormat(0);
    if (!ChooseExportFile(this, _("Export numerical results"),
                          _("All files (*.*)|*.*|CSV(en) files (*.csv)|*.csv|"
                            "CSV(ru) files (*.csv)|*.csv"),
                          app.resultsExportFile, filter))
        return;
    app.SetExportFormat(0, filter);
    app.ExportSolution(app.resultsExportFile.GetFullPath(), window->GetSolution());
}

void MainFrame::ExportInverseResults()
{
    VamorApp& app = wxGetApp();
    int filter = 0;
    if (ChooseExportFile(this, _("Export inverse task results"), _("All files (*.*)|*.*"),
                         app.reportExportFile, filter))
        app.ExportInverseReport(app.reportExportFile.GetFullPath());
}
