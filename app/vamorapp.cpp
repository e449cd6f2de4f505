#include "app/vamorapp.h"

#include <clocale>
#include <csignal>
#include <cstdio>

#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "app/ids.h"
#include "app/mainframe.h"
#include "app/pagemanager.h"
#include "app/realformat.h"
#include "model/conditions.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/notify.h"
#include "model/ratetable.h"
#include "model/reacttable.h"
#include "model/safefile.h"
#include "model/taskmark.h"
#include "plot/plotwindow.h"

// The accessor only; the start-up file registers the application factory.
VamorApp& wxGetApp()
{
    return *static_cast<VamorApp*>(wxApp::GetInstance());
}

VamorApp::VamorApp()
{
    solutions.DeleteContents(true);
}

VamorApp::~VamorApp()
{
    DeleteTaskObjects();
}

void VamorApp::CreateTaskObjects()
{
    if (mechanism)
        return;
    mechanism = new ReactTable(MechanismRows);
    model = new ModelDescr;
    rateTable = new RateTable(model);
    experiment = new ExpDataTable(ExpTableRows);
    conditions = new Conditions(Conditions::DefaultT0, false, true, Conditions::DefaultTmax, 0.0,
                                Conditions::GridCapacity);
}

void VamorApp::DeleteTaskObjects()
{
    // The grids show these tables without owning them.
    delete conditions;
    delete experiment;
    delete rateTable;
    delete model;
    delete mechanism;
    conditions = nullptr;
    experiment = nullptr;
    rateTable = nullptr;
    model = nullptr;
    mechanism = nullptr;
}

bool VamorApp::CanStartCalculation() const
{
    return model && model->speciesCount > 0 && model->rateCount > 0;
}

namespace {

int PackRGB(int r, int g, int b)
{
    return r << 16 | g << 8 | b;
}

}  // namespace

void VamorApp::InitPlotPalette()
{
    static const unsigned char colours[22][3] = {
        {0, 0, 255},     {0, 224, 0},     {255, 0, 0},     {255, 0, 255},   {0, 255, 255},
        {255, 128, 0},   {255, 196, 0},   {172, 64, 255},  {196, 196, 0},   {0, 128, 255},
        {0, 196, 196},   {96, 255, 64},   {172, 128, 255}, {212, 0, 92},    {196, 88, 0},
        {255, 128, 196}, {96, 192, 255},  {184, 255, 0},   {128, 64, 212},  {0, 96, 212},
        {0, 224, 184},   {196, 32, 224}};
    if (palette.GetCount() < 50)
        palette.Alloc(50);
    for (const auto& c : colours)
        palette.Add(PackRGB(c[0], c[1], c[2]));
}

wxColour VamorApp::GetPlotColour(unsigned index) const
{
    if (index >= palette.GetCount())
        return wxColour(0, 0, 0, 255);
    const int c = palette[index];
    return wxColour((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff, 255);
}

void VamorApp::AddSolution(Solution* solution)
{
    ::AddSolution(solutions, solution);
}

Solution* VamorApp::AcquireSolution(Solution* solution)
{
    return ::AcquireSolution(solutions, solution);
}

void VamorApp::ReleaseSolution(Solution* solution)
{
    ::ReleaseSolution(solutions, solution);
}

namespace {

// The export formats' names in 8-character cells, by format code.
const wxString FormatCells = wxT("txt     csv(en) csv(ru) tiff    png     ");
const wxString TableFormatCells = FormatCells.Left(24);
const wxString PlotFormatCells = FormatCells.Mid(24);

wxString FormatName(int code)
{
    if (code < ExportTxt || code > ExportPng)
        code = ExportTxt;
    return FormatCells.Mid(static_cast<size_t>(code) * 8, 8).Trim(true);
}

// The cell that holds `name` (a case-sensitive search in the cells; not
// found counts as the first cell).
int FormatCell(const wxString& cells, const wxString& name)
{
    const int pos = cells.Find(name);
    return pos == wxNOT_FOUND ? 0 : pos / 8;
}

// A table that is shown in a grid is redrawn after it was emptied.
void RefreshView(wxGridTableBase* table)
{
    if (wxGrid* grid = table->GetView())
        grid->ForceRefresh();
}

}  // namespace

bool VamorApp::OnInit()
{
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG,
    // which every writer reports, instead of the signal ending the program
    // and every unsaved change with it.
    std::signal(SIGXFSZ, SIG_IGN);
    // The base class would parse the command line and refuse the task file.
    executablePath = wxFileName(wxStandardPaths::Get().GetExecutablePath());
    InstallSettingsFile();
    reportStream = nullptr;
    SetUpLocale();

    bool maximize;
    long width, height;
    ReadSettings(maximize, width, height);
    InitPlotPalette();
    flags = 0;
    loadStream = nullptr;

    ReactModuleInit();
    ModelModuleInit();
    CreateTaskObjects();
    solutions.DeleteContents(true);

    mainFrame = new MainFrame(wxT("Vamor"), wxDefaultPosition, wxSize(width, height));
    if (maximize)
        mainFrame->Maximize();
    mainFrame->Show();

    // A load empties the task as New does and refills the Experiment
    // page's species choice from the model it read.
    resetTaskHook = [](VamorApp& app) { app.NewTask(); };
    afterLoadHook = [](VamorApp& app) {
        if (app.mainFrame && app.mainFrame->notebook)
            app.mainFrame->notebook->RefillExperimentChoice();
    };

    OpenCommandLineTask();
    return true;
}

void VamorApp::InstallSettingsFile()
{
    wxLogNull quiet;  // without a settings file the toolkit's store serves
    wxStandardPaths& paths = wxStandardPaths::Get();
    // ~/.config (or $XDG_CONFIG_HOME) rather than the home folder itself.
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
#ifdef __WINDOWS__
    configFolder = wxFileName::DirName(paths.GetUserConfigDir() + wxT("\\Vamor\\"));
#else
    configFolder = wxFileName::DirName(paths.GetUserConfigDir() + wxT("/vamor/"));
#endif
    bool ready = configFolder.DirExists();
    if (!ready) {
        // A fresh account may not have the configuration folder itself yet.
        wxFileName parent = configFolder;
        parent.RemoveLastDir();
        if (!parent.DirExists())
            parent.Mkdir(0700, wxPATH_MKDIR_FULL);
        ready = configFolder.Mkdir(0777);
    }

    settingsFileName = wxFileName(configFolder.GetPath(), wxT("vamor.ini"));
    settingsStream = nullptr;
    if (!ready)
        return;
    const wxString path = settingsFileName.GetFullPath();
    if (!settingsFileName.FileExists()) {
        wxFile created;
        created.Create(path, false, wxS_DEFAULT);
    }
    if (!settingsFile.Open(path, wxFile::read, wxS_DEFAULT))
        return;
    // Read by name: the whole file is decoded at once (a byte-order mark
    // selects UTF-8, UTF-16 or UTF-32). The toolkit's stream reader decodes
    // block by block, which breaks characters across block borders and
    // cannot read UTF-16. The file is saved only at exit, explicitly.
    m_fileConfig = new wxFileConfig(wxT("vamor"), wxEmptyString, path, wxEmptyString,
                                    wxCONFIG_USE_LOCAL_FILE, wxConvAuto());
    m_fileConfig->DisableAutoSave();
    delete wxConfigBase::Set(m_fileConfig);
}

void VamorApp::SetUpLocale()
{
    locale = new wxLocale;
    {
        wxLogNull quiet;  // an unknown language leaves the texts in English
        locale->Init(wxLANGUAGE_DEFAULT, wxLOCALE_DONT_LOAD_DEFAULT);
    }
    // The grid editor lets the user type the locale's decimal separator;
    // everything the program prints or reads keeps '.', so the C number
    // format is put back once the separator is known.
    SetLocaleDecimalSeparator(wxLocale::GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER));
    std::setlocale(LC_NUMERIC, "C");

    wxLocale::AddCatalogLookupPathPrefix(
        executablePath.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) + wxT("locale"));
    wxLogNull quiet;
    locale->AddCatalog(wxT("vamor"));
}

void VamorApp::ReadSettings(bool& maximize, long& width, long& height)
{
    wxConfigBase* config = wxConfigBase::Get();
    maximize = config->ReadBool(wxT("Window/Maximize"), false);
    width = config->ReadLong(wxT("Window/Width"), DefaultFrameWidth);
    height = config->ReadLong(wxT("Window/Height"), DefaultFrameHeight);
    // A damaged settings file must not give a window without size.
    if (width <= 0)
        width = DefaultFrameWidth;
    if (height <= 0)
        height = DefaultFrameHeight;

    dataFolder = wxFileName::DirName(
        config->Read(wxT("File/DataDir"), wxStandardPaths::Get().GetDocumentsDir()));
    dataType = config->ReadLong(wxT("File/DataType"), 0) == 1 ? 1 : 0;
    tableExportFormat = static_cast<signed char>(
        FormatCell(TableFormatCells, config->Read(wxT("File/ExportTableFormat"), wxT("txt"))));
    plotExportFormat = static_cast<signed char>(
        FormatCell(PlotFormatCells, config->Read(wxT("File/ExportPlotFormat"), wxT("tiff"))) +
        ExportTiff);
}

void VamorApp::OpenCommandLineTask()
{
    if (argc <= 1)
        return;
    const wxFileName file(argv[1]);
    if (!file.FileExists())
        return;
    taskFile = file;
    taskFile.MakeAbsolute();
    dataFolder = wxFileName::DirName(taskFile.GetPath(wxPATH_GET_VOLUME));
    dataType = 0;  // a command-line file is always a task file
    const bool loaded = LoadTask(taskFile.GetFullPath());
    if (loaded) {
        mainFrame->SelectPage(0);
        mainFrame->UpdateTitle();
    }
    mainFrame->NoteTaskLoaded(loaded);
}

int VamorApp::OnExit()
{
    WriteSettings();
    SaveSettingsFile();

    ClearSolutions();
    palette.Clear();

    DeleteTaskObjects();
    ModelModuleExit();
    ReactModuleCleanup();
    delete locale;
    locale = nullptr;

    CloseInverseReport();
    // The toolkit deletes the global configuration.
    wxApp::OnExit();
    m_fileConfig = nullptr;
    return 0;
}

void VamorApp::WriteSettings()
{
    wxConfigBase* config = wxConfigBase::Get();
    config->Write(wxT("File/DataDir"), dataFolder.GetPath(wxPATH_GET_VOLUME));
    config->Write(wxT("File/DataType"), static_cast<long>(dataType));
    config->Write(wxT("File/ExportTableFormat"), FormatName(tableExportFormat));
    config->Write(wxT("File/ExportPlotFormat"), FormatName(plotExportFormat));
}

void VamorApp::SaveSettingsFile()
{
    if (settingsFile.IsOpened())
        settingsFile.Close();
    if (!m_fileConfig || wxConfigBase::Get(false) != m_fileConfig)
        return;
    // A failed write leaves the previous settings in place, silently.
    wxLogNull quiet;
    SafeFileWriter writer(settingsFileName.GetFullPath());
    if (writer.IsOk() && m_fileConfig->Save(writer.Stream(), wxConvUTF8))
        writer.Commit();
}

void VamorApp::ClearSolutions()
{
    if (solutions.IsEmpty())
        return;
    solutions.Clear();
    ShowMessage(wxT("Warning: ODE solutions were not cleared"), wxT("Message"), wxOK | wxCENTRE);
}

void VamorApp::NewTask()
{
    if (mainFrame) {
        // Closes the Solution, Plot and Inverse task pages; they release
        // their solutions on the way.
        wxCommandEvent closeAll(wxEVT_MENU, IdCloseAll);
        mainFrame->ProcessWindowEvent(closeAll);
    }
    // The task objects, description and flags emptied, the mark cleared.
    ResetTaskData();
    RefreshView(mechanism);
    RefreshView(model);
    if (mainFrame && mainFrame->notebook)
        mainFrame->notebook->RefillExperimentChoice();

    ClearSolutions();
    ResetSolutionCounter();
    ResetPlotCounter();
}
