/*
 * Builds the main window and carries the frame's general commands. The menus and the tool bar are
 * made from constant entry tables in which id 0 stands for a separator, and one list of inactive
 * commands is disabled in both. CommitPageEdits writes any open grid edit and a typed weight back
 * into the task before a command uses it. The frame also sets the title, stores the window size on
 * close, shows the About box, switches pages from the Window menu and decides when the tab and
 * plot commands are enabled.
 */
#include "app/mainframe.h"

#include <wx/config.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "app/artwork.h"
#include "app/expdatawindow.h"
#include "app/ids.h"
#include "app/pagemanager.h"
#include "app/vamorapp.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"

namespace {

const wxString ProductName = wxT("Vamor");

// One menu entry; id 0 is a separator.
struct MenuEntry
{
    // The label and the help are untranslated keys marked by wxTRANSLATE and translated only when
    // the menu is built, so the tables can stay constant.
    int id;
    const char* label;
    const char* help;
    wxItemKind kind;
};

constexpr wxItemKind Normal = wxITEM_NORMAL;

// Close is bound to OnNew in the event table below, so it clears the task after the save question,
// just as New does.
const MenuEntry FileMenu[] = {
    {wxID_NEW, wxTRANSLATE("&New\tCtrl+N"), wxTRANSLATE("New task"), Normal},
    {wxID_OPEN, wxTRANSLATE("&Open...\tCtrl+O"), wxTRANSLATE("File open"), Normal},
    {wxID_SAVE, wxTRANSLATE("&Save\tCtrl+S"), wxTRANSLATE("File save"), Normal},
    {wxID_SAVEAS, wxTRANSLATE("Save &As..."), wxTRANSLATE("File save as..."), Normal},
    {wxID_CLOSE, wxTRANSLATE("&Close"), wxTRANSLATE("File close"), Normal},
    {0, nullptr, nullptr, Normal},
    {IdExport, wxTRANSLATE("&Export..."), wxTRANSLATE("Export results"), Normal},
    {0, nullptr, nullptr, Normal},
    {wxID_PRINT_SETUP, wxTRANSLATE("Print Set&up..."), wxTRANSLATE("Setup printer options"), Normal},
    {wxID_PRINT, wxTRANSLATE("&Print...\tCtrl+P"), wxTRANSLATE("Print"), Normal},
    {0, nullptr, nullptr, Normal},
    {wxID_EXIT, wxTRANSLATE("E&xit\tAlt+X"), wxTRANSLATE("Quit this program"), Normal}};

const MenuEntry EditMenu[] = {
    {wxID_CUT, wxTRANSLATE("Cut\tCtrl+X"), wxTRANSLATE("Cut to the buffer"), Normal},
    {wxID_COPY, wxTRANSLATE("Copy\tCtrl+C"), wxTRANSLATE("Copy to the buffer"), Normal},
    {wxID_PASTE, wxTRANSLATE("Paste\tCtrl+V"), wxTRANSLATE("Paste from the buffer"), Normal},
    {0, nullptr, nullptr, Normal},
    {IdInsertRow, wxTRANSLATE("Insert row"), wxTRANSLATE("Insert row(s)"), Normal},
    {wxID_DELETE, wxTRANSLATE("Delete row/col"),
     wxTRANSLATE("Delete selected row(s) or column(s)"), Normal},
    {0, nullptr, nullptr, Normal},
    {IdExclude, wxTRANSLATE("E&xclude"), wxTRANSLATE("Exclude data"), Normal},
    {IdInclude, wxTRANSLATE("Incl&ude"), wxTRANSLATE("Include data"), Normal},
    {IdIncludeAll, wxTRANSLATE("Include All"), wxTRANSLATE("Include all excluded data"), Normal}};

const MenuEntry CalculationMenu[] = {
    {IdStart, wxTRANSLATE("&Start\tF5"), wxTRANSLATE("Start calculation"), Normal},
    {IdConditions, wxTRANSLATE("&Conditions..."), wxTRANSLATE("Set conditions"), Normal},
    {0, nullptr, nullptr, Normal},
    {IdDirectTask, wxTRANSLATE("&Direct Task"), wxTRANSLATE("Solve direct task"), wxITEM_RADIO},
    {IdInverseTask, wxTRANSLATE("&Inverse Task"), wxTRANSLATE("Solve inverse task"),
     wxITEM_RADIO}};

const MenuEntry PlotMenu[] = {
    {IdShowLegend, wxTRANSLATE("&Show Legend"), wxTRANSLATE("Show legend for the plot"), Normal},
    {0, nullptr, nullptr, Normal},
    {IdNewPlot, wxTRANSLATE("&New Plot"), wxTRANSLATE("Create new plot"), Normal},
    {IdPlotFormat, wxTRANSLATE("&Format"), wxTRANSLATE("Set plotting options"), Normal}};

const MenuEntry WindowMenu[] = {
    {wxID_REFRESH, wxTRANSLATE("&Refresh"), wxTRANSLATE("Refresh window"), Normal},
    {IdCloseTab, wxTRANSLATE("Close Tab"), wxTRANSLATE("Close tab"), Normal},
    {IdCloseAll, wxTRANSLATE("Close A&ll"), wxTRANSLATE("Close all tabs"), Normal},
    {0, nullptr, nullptr, Normal}};

const MenuEntry HelpMenu[] = {
    {wxID_HELP, wxTRANSLATE("Help Contents\tF1"), wxTRANSLATE("Show about dialog"), Normal},
    {wxID_ABOUT, wxTRANSLATE("&About..."), wxTRANSLATE("Show about dialog"), Normal}};

// Commands without behaviour: shown, disabled once, never enabled.
const int InactiveCommands[] = {wxID_PRINT_SETUP, wxID_PRINT, wxID_CUT, wxID_COPY,
                                wxID_PASTE,       wxID_REFRESH, wxID_HELP};

// Builds one menu from an entry table. FindChildItem finds the inactive commands this menu holds,
// and only those are disabled, so every table can share the one list.
template <size_t N>
wxMenu* MakeMenu(const MenuEntry (&entries)[N])
{
    wxMenu* menu = new wxMenu;
    for (const MenuEntry& e : entries) {
        if (e.id == 0)
            menu->AppendSeparator();
        else
            menu->Append(e.id, wxGetTranslation(e.label), wxGetTranslation(e.help), e.kind);
    }
    for (int id : InactiveCommands) {
        if (menu->FindChildItem(id))
            menu->Enable(id, false);
    }
    return menu;
}

// Tool bar: id 0 is a separator.
struct ToolEntry
{
    int id;
    const char* shortHelp;
};

// The tool ids are the menu ids, and a tool click is a menu event in wxWidgets, so the same
// EVT_MENU and update-UI handlers serve both. ToolBitmap picks each tool's bitmap by its id.
const ToolEntry Tools[] = {
    {wxID_NEW, wxTRANSLATE("New")},
    {wxID_OPEN, wxTRANSLATE("Open")},
    {wxID_SAVE, wxTRANSLATE("Save")},
    {wxID_PRINT, wxTRANSLATE("Print")},
    {0, nullptr},
    {wxID_COPY, wxTRANSLATE("Copy")},
    {wxID_CUT, wxTRANSLATE("Cut")},
    {wxID_PASTE, wxTRANSLATE("Paste")},
    {wxID_DELETE, wxTRANSLATE("Delete row/col")},
    {IdExclude, wxTRANSLATE("Exclude data")},
    {IdInclude, wxTRANSLATE("Include data")},
    {0, nullptr},
    {IdConditions, wxTRANSLATE("Conditions")},
    {IdStart, wxTRANSLATE("Start")},
    {0, nullptr},
    {IdCloseTab, wxTRANSLATE("Close tab")},
    {IdCloseAll, wxTRANSLATE("Close all tabs")},
    {0, nullptr},
    {wxID_EXIT, wxTRANSLATE("Quit")},
    {wxID_HELP, wxTRANSLATE("Help")}};

}  // namespace

// The range from IdMechanismPage to IdLastDynamicPage sends every page item of the Window menu,
// fixed or dynamic, to OnWindowMenu. The range from IdExclude to IdIncludeAll sends all three
// exclusion commands to one handler.
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_MENU(wxID_NEW, MainFrame::OnNew)
    EVT_MENU(wxID_OPEN, MainFrame::OnOpen)
    EVT_MENU(wxID_SAVE, MainFrame::OnSave)
    EVT_MENU(wxID_SAVEAS, MainFrame::OnSaveAs)
    EVT_MENU(wxID_CLOSE, MainFrame::OnNew)
    EVT_MENU(IdExport, MainFrame::OnExport)
    EVT_MENU(wxID_EXIT, MainFrame::OnQuit)
    EVT_MENU(IdInsertRow, MainFrame::OnEditRows)
    EVT_MENU(wxID_DELETE, MainFrame::OnEditRows)
    EVT_MENU_RANGE(IdExclude, IdIncludeAll, MainFrame::OnExcludeInclude)
    EVT_MENU(IdConditions, MainFrame::OnConditions)
    EVT_MENU(IdShowLegend, MainFrame::OnShowLegend)
    EVT_MENU(IdNewPlot, MainFrame::OnNewPlot)
    EVT_MENU(IdPlotFormat, MainFrame::OnPlotFormat)
    EVT_MENU(IdStart, MainFrame::OnStart)
    EVT_MENU_RANGE(IdMechanismPage, IdLastDynamicPage, MainFrame::OnWindowMenu)
    EVT_MENU(IdCloseTab, MainFrame::OnCloseTab)
    EVT_MENU(IdCloseAll, MainFrame::OnCloseAllTabs)
    EVT_MENU(wxID_ABOUT, MainFrame::OnAbout)
    EVT_UPDATE_UI(IdStart, MainFrame::OnUpdateStart)
    EVT_UPDATE_UI(IdCloseTab, MainFrame::OnUpdateCloseTab)
    EVT_UPDATE_UI(IdCloseAll, MainFrame::OnUpdateCloseAll)
    EVT_UPDATE_UI(IdShowLegend, MainFrame::OnUpdateShowLegend)
    EVT_UPDATE_UI(IdNewPlot, MainFrame::OnUpdateNewPlot)
    EVT_UPDATE_UI(IdPlotFormat, MainFrame::OnUpdatePlotFormat)
    EVT_CLOSE(MainFrame::OnClose)
wxEND_EVENT_TABLE()

MainFrame::MainFrame(const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, wxT("VamFrame"))
{
    SetIcon(AppIcon());
    CreateMenus();
    CreateTools();
    CreateStatusBar(2, wxSTB_DEFAULT_STYLE, wxID_ANY, wxT("status_line"));
    SetStatusText(_("Welcome to Vamor!"), 0);
    // The PageManager gets menu index 4, which is Window in CreateMenus' order, to hold its page
    // items. Reordering the menus in CreateMenus changes which menu this picks.
    notebook = new PageManager(this, IdNotebook, GetMenuBar()->GetMenu(4));
}

MainFrame::~MainFrame()
{
    // Nothing may reach the task's window once it is gone (a load's hooks
    // look for it).
    VamorApp* app = dynamic_cast<VamorApp*>(wxApp::GetInstance());
    // The pointer is cleared only while it still points to this frame, so another frame's pointer
    // stays as it is.
    if (app && app->mainFrame == this)
        app->mainFrame = nullptr;
}

void MainFrame::CreateMenus()
{
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(MakeMenu(FileMenu), _("&File"));
    bar->Append(MakeMenu(EditMenu), _("&Edit"));
    bar->Append(MakeMenu(CalculationMenu), _("&Calculation"));
    bar->Append(MakeMenu(PlotMenu), _("&Plot"));
    bar->Append(MakeMenu(WindowMenu), _("&Window"));
    bar->Append(MakeMenu(HelpMenu), _("&Help"));
    SetMenuBar(bar);
    // Direct Task and Inverse Task form one radio group, and Direct Task starts checked.
    bar->Check(IdDirectTask, true);
}

void MainFrame::CreateTools()
{
    wxToolBar* tools = CreateToolBar(wxTB_DEFAULT_STYLE, wxID_ANY, wxT("toolbar"));
    for (const ToolEntry& t : Tools) {
        if (t.id == 0)
            tools->AddSeparator();
        else
            tools->AddTool(t.id, wxEmptyString, ToolBitmap(t.id), wxNullBitmap, wxITEM_NORMAL,
                           wxGetTranslation(t.shortHelp), wxEmptyString);
    }
    tools->Realize();
    for (int id : InactiveCommands) {
        if (tools->FindById(id))
            tools->EnableTool(id, false);
    }
}

void MainFrame::CommitPageEdits()
{
    // F5, Ctrl+S and the like do not end an edit: the value typed last
    // would be left out, and an unsaved change could go unnoticed.
    VamorApp& app = wxGetApp();
    // Each table's grid, when it has one, writes the value in its open editor back to the table. A
    // null table or a table without a view is skipped.
    for (wxGridTableBase* table : {static_cast<wxGridTableBase*>(app.mechanism),
                                   static_cast<wxGridTableBase*>(app.model),
                                   static_cast<wxGridTableBase*>(app.experiment)})
        if (wxGrid* grid = table ? table->GetView() : nullptr)
            grid->SaveEditControlValue();
    // A weight typed into the Experiment page's field, as leaving it does.
    ExpDataWindow* experiment = notebook ? notebook->GetExperimentPage() : nullptr;
    // Only a weight field marked modified is committed, so a command does not rewrite a weight
    // that was never changed.
    if (experiment && experiment->GetWeightField()->IsModified())
        experiment->CommitWeight();
}

void MainFrame::SelectPage(int page)
{
    // A negative page, such as a lookup that found nothing, selects nothing.
    if (notebook && page >= 0)
        notebook->SetSelection(static_cast<size_t>(page));
}

void MainFrame::UpdateTitle()
{
    const wxFileName& file = wxGetApp().taskFile;
    // Without a task name the title is the product name alone; otherwise it reads, for example,
    // "run1.vam - Vamor".
    if (file.GetName().empty())
        SetTitle(ProductName);
    else
        SetTitle(file.GetFullName() + wxT(" - ") + ProductName);
}

// The file, calculation, grid and plot commands have files of their own:
// filecommands.cpp, calccommands.cpp, editcommands.cpp, plotcommands.cpp.

void MainFrame::OnQuit(wxCommandEvent&)
{
    // Close(false) lets OnClose veto the close, so Exit asks about unsaved changes just as the
    // window's close box does.
    Close(false);
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    // A close that cannot be refused (the system ending) asks nothing.
    if (event.CanVeto() && AskSaveChanges() == wxCANCEL) {
        // Veto keeps the frame open and leaves its size unsaved when the user cancels.
        event.Veto();
        return;
    }
    wxConfigBase* config = wxConfigBase::Get();
    const bool maximized = IsMaximized();
    config->Write(wxT("Window/Maximize"), maximized);
    // A maximized or iconized frame's size is not its normal size, so the default size is stored
    // for the next start instead.
    if (IsIconized() || maximized) {
        config->Write(wxT("Window/Width"), DefaultFrameWidth);
        config->Write(wxT("Window/Height"), DefaultFrameHeight);
    } else {
        const wxSize size = GetSize();
        config->Write(wxT("Window/Width"), static_cast<long>(size.x));
        config->Write(wxT("Window/Height"), static_cast<long>(size.y));
    }
    Destroy();
}

wxAboutDialogInfo MakeAboutInfo()
{
    wxAboutDialogInfo info;
    info.SetName(_("Vamor for Windows"));
    // GTK shows the version on its own line below the name.
    info.SetVersion(_("version 0.8"));
    info.SetDescription(_("Numerical modelling of the kinetics\nof complicated chemical reactions"));
    // GTK's About box has no free credits text; the credits go to its
    // list of authors.
    info.AddDeveloper(_("The Vamor developers"));
    info.SetIcon(AppIcon());
    return info;
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    wxAboutBox(MakeAboutInfo(), this);
}

void MainFrame::OnWindowMenu(wxCommandEvent& event)
{
    const int current = notebook->GetSelection();
    // Nothing happens when the id matches no page (a negative index) or when the chosen page is
    // already shown.
    const int target = notebook->FindPageById(event.GetId());
    if (target < 0 || target == current)
        return;
    // Page 0 is the Mechanism page here. LeaveMechanismPage may refuse the switch, and then the
    // menu's check is put back on the Mechanism item.
    if (current == 0 && !notebook->LeaveMechanismPage(true)) {
        // The click checked the chosen item; the Mechanism page stays.
        notebook->windowMenu->Check(IdMechanismPage, true);
        return;
    }
    notebook->SetSelection(static_cast<size_t>(target));
}

void MainFrame::OnCloseTab(wxCommandEvent&)
{
    notebook->CloseCurrentPage();
}

void MainFrame::OnCloseAllTabs(wxCommandEvent&)
{
    notebook->DeleteAllPages();
}

void MainFrame::OnUpdateStart(wxUpdateUIEvent& event)
{
    event.Enable(wxGetApp().CanStartCalculation());
}

void MainFrame::OnUpdateCloseTab(wxUpdateUIEvent& event)
{
    // Only a page at index 3 or later can be closed. With one of the first three pages selected,
    // or no selection at all (-1), Close Tab stays off.
    event.Enable(notebook->GetSelection() >= 3);
}

void MainFrame::OnUpdateCloseAll(wxUpdateUIEvent& event)
{
    // Close All is on only while there are pages beyond the first three.
    event.Enable(notebook->GetPageCount() > 3);
}

void MainFrame::OnUpdateShowLegend(wxUpdateUIEvent& event)
{
    const int sel = notebook->GetSelection();
    // The selection is -1 when no page is shown, so it is checked before asking for the page type.
    event.Enable(sel >= 0 && notebook->GetPageType(sel) == PagePlot);
}

void MainFrame::OnUpdateNewPlot(wxUpdateUIEvent& event)
{
    // For example, an experiment table with two columns, the time column and one data column, and
    // at least one row enables New Plot even when there is no solution.
    VamorApp& app = wxGetApp();
    // A plot can show a solution, or experimental data with a valid time.
    event.Enable(!app.solutions.IsEmpty() ||
                 (app.experiment && app.experiment->GetNumberCols() > 1 &&
                  app.experiment->CountRows() > 0));
}

void MainFrame::OnUpdatePlotFormat(wxUpdateUIEvent& event)
{
    // Format is on only while the notebook holds a last plot page.
    event.Enable(notebook->lastPlotPage != nullptr);
}
