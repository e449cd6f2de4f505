// The main frame: menus, tools, titles, the update-UI rules, and the page
// notebook with its ids, Window menu and Mechanism guard.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "app/ids.h"
#include "app_session.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "screenshot.h"
#include "support/recorder.h"

namespace {

// A Solution or Plot page that tells its number; records its destruction.
class NumberedPanel : public wxPanel, public NumberedPage
{
public:
    NumberedPanel(wxWindow* parent, int number, bool* destroyed = nullptr)
        : wxPanel(parent), m_number(number), m_destroyed(destroyed)
    {
    }
    ~NumberedPanel() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    int GetPageNumber() const override { return m_number; }

private:
    int m_number;
    bool* m_destroyed;
};

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.Start()); }

    MainFrame* Frame() { return session.Frame(); }
    PageManager* Book() { return session.Notebook(); }
    wxMenu* WindowMenu() { return Frame()->GetMenuBar()->GetMenu(4); }

    // The enabled state after the update-UI handlers ran, the same in the
    // menus and on the tool bar.
    bool Enabled(int id)
    {
        Frame()->UpdateWindowUI();
        const bool menu = Frame()->GetMenuBar()->IsEnabled(id);
        wxToolBar* tools = Frame()->GetToolBar();
        if (tools->FindById(id)) {
            EXPECT_EQ(tools->GetToolEnabled(id), menu) << id;
        }
        return menu;
    }

    wxString CheckedPageItem()
    {
        for (wxMenuItem* item : WindowMenu()->GetMenuItems()) {
            if (item->IsRadio() && item->IsChecked())
                return item->GetItemLabelText();
        }
        return wxString();
    }

    int AddNumbered(PageType type, int number, bool select)
    {
        Book()->AddPage(new NumberedPanel(Book(), number), type, select);
        return Book()->GetPage(Book()->GetPageCount() - 1)->GetId();
    }

    AppSession session;
};

}  // namespace

TEST_F(FrameTest, MenusAndTools)
{
    wxMenuBar* bar = Frame()->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 6u);
    const char* const titles[] = {"&File", "&Edit", "&Calculation", "&Plot", "&Window", "&Help"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), wxString::FromAscii(titles[i]));

    struct
    {
        int id;
        const char* label;
        const char* help;
    } const items[] = {
        {wxID_NEW, "&New\tCtrl+N", "New task"},
        {wxID_SAVEAS, "Save &As...", "File save as..."},
        {wxID_EXIT, "E&xit\tAlt+X", "Quit this program"},
        {wxID_DELETE, "Delete row/col", "Delete selected row(s) or column(s)"},
        {IdIncludeAll, "Include All", "Include all excluded data"},
        {IdStart, "&Start\tF5", "Start calculation"},
        {IdInverseTask, "&Inverse Task", "Solve inverse task"},
        {IdPlotFormat, "&Format", "Set plotting options"},
        {IdCloseAll, "Close A&ll", "Close all tabs"},
        {wxID_HELP, "Help Contents\tF1", "Show about dialog"},
    };
    for (const auto& it : items) {
        wxMenuItem* item = bar->FindItem(it.id);
        ASSERT_NE(item, nullptr) << it.id;
        EXPECT_EQ(item->GetItemLabel(), wxString::FromAscii(it.label));
        EXPECT_EQ(item->GetHelp(), wxString::FromAscii(it.help));
    }
    EXPECT_TRUE(bar->IsChecked(IdDirectTask));
    EXPECT_FALSE(bar->IsChecked(IdInverseTask));
    // The radio group: choosing Inverse Task unchecks Direct Task.
    bar->Check(IdInverseTask, true);
    EXPECT_FALSE(bar->IsChecked(IdDirectTask));

    // The Window menu: three commands, a separator, then one item per page.
    wxMenu* window = WindowMenu();
    ASSERT_EQ(window->GetMenuItemCount(), 7u);
    EXPECT_TRUE(window->FindItemByPosition(3)->IsSeparator());
    EXPECT_EQ(window->FindItemByPosition(4)->GetId(), IdMechanismPage);
    EXPECT_EQ(window->FindItemByPosition(6)->GetItemLabelText(), wxT("Experiment"));

    wxToolBar* tools = Frame()->GetToolBar();
    EXPECT_EQ(tools->GetName(), wxT("toolbar"));
    EXPECT_EQ(tools->GetToolsCount(), 20u);  // 16 tools and 4 separators
    const int toolIds[] = {wxID_NEW,  wxID_OPEN,  wxID_SAVE,  wxID_PRINT, -1,         wxID_COPY,
                           wxID_CUT,  wxID_PASTE, wxID_DELETE, IdExclude, IdInclude, -1,
                           IdConditions, IdStart, -1,         IdCloseTab, IdCloseAll, -1,
                           wxID_EXIT, wxID_HELP};
    for (size_t i = 0; i < 20; ++i) {
        const wxToolBarToolBase* tool = tools->GetToolByPos(static_cast<int>(i));
        if (toolIds[i] < 0) {
            EXPECT_TRUE(tool->IsSeparator()) << i;
            continue;
        }
        EXPECT_EQ(tool->GetId(), toolIds[i]) << i;
        EXPECT_EQ(tool->GetNormalBitmap().GetWidth(), 16) << i;
        EXPECT_TRUE(tool->GetLabel().empty());
    }
    EXPECT_EQ(tools->GetToolShortHelp(IdCloseAll), wxT("Close all tabs"));
    EXPECT_EQ(Frame()->GetStatusBar()->GetFieldsCount(), 2);
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(0), wxT("Welcome to Vamor!"));
    EXPECT_EQ(Frame()->GetIcon().GetWidth(), 32);

    // Commands without behaviour stay disabled; Save, Save As, Close stay on.
    for (int id : {wxID_PRINT_SETUP, wxID_PRINT, wxID_CUT, wxID_COPY, wxID_PASTE, wxID_REFRESH,
                   wxID_HELP})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {int(wxID_SAVE), int(wxID_SAVEAS), int(wxID_CLOSE), int(wxID_NEW), int(wxID_OPEN),
                   int(IdConditions)})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(FrameTest, Titles)
{
    EXPECT_EQ(Frame()->GetTitle(), wxT("Vamor"));
    session.app->taskFile = wxFileName(session.Home(), wxT("task1.vam"));
    Frame()->UpdateTitle();
    EXPECT_EQ(Frame()->GetTitle(), wxT("task1.vam - Vamor"));
    session.app->taskFile = wxFileName(session.Home(), wxT("kinetics"));
    Frame()->UpdateTitle();
    EXPECT_EQ(Frame()->GetTitle(), wxT("kinetics - Vamor"));
    session.app->taskFile.SetName(wxString());
    session.app->taskFile.SetExt(wxString());
    Frame()->UpdateTitle();
    EXPECT_EQ(Frame()->GetTitle(), wxT("Vamor"));
}

TEST_F(FrameTest, UpdateRulesOnAnEmptyTask)
{
    for (int id : {IdStart, IdCloseTab, IdCloseAll, IdShowLegend, IdNewPlot, IdPlotFormat})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(FrameTest, UpdateRulesFollowTheTask)
{
    VamorApp& app = *session.app;
    // Start needs a species and a rate: a first reaction, then leaving the
    // Mechanism page builds the model.
    app.mechanism->SetValue(0, ReactColText, wxT("A = B"));
    EXPECT_FALSE(Enabled(IdStart));
    Book()->SetSelection(1);
    EXPECT_EQ(Book()->GetSelection(), 1);
    EXPECT_EQ(app.model->GetSpeciesCount(), 2);
    EXPECT_TRUE(Enabled(IdStart));

    // New Plot: a time column, one data column and one row with a valid time.
    app.experiment->AddColumnName(wxT("A"));
    ASSERT_TRUE(app.experiment->AppendCols(1));
    EXPECT_FALSE(Enabled(IdNewPlot));
    app.experiment->SetValue(0, 1, wxT("0.5"));
    EXPECT_FALSE(Enabled(IdNewPlot));  // a value without a time
    app.experiment->SetValue(0, 0, wxT("1"));
    EXPECT_TRUE(Enabled(IdNewPlot));
    app.experiment->SetRowExcluded(0, true);
    EXPECT_FALSE(Enabled(IdNewPlot));

    // A Plot page: Show Legend and Close Tab on it, Format while it exists.
    AddNumbered(PagePlot, 1, true);
    for (int id : {IdShowLegend, IdCloseTab, IdCloseAll, IdPlotFormat})
        EXPECT_TRUE(Enabled(id)) << id;
    Book()->SetSelection(2);
    EXPECT_FALSE(Enabled(IdShowLegend));
    EXPECT_FALSE(Enabled(IdCloseTab));
    EXPECT_TRUE(Enabled(IdPlotFormat));
    EXPECT_TRUE(Enabled(IdCloseAll));
    Book()->SetSelection(3);
    ASSERT_TRUE(Book()->CloseCurrentPage());
    EXPECT_FALSE(Enabled(IdPlotFormat));
    EXPECT_FALSE(Enabled(IdCloseAll));
}

TEST_F(FrameTest, FixedPages)
{
    ASSERT_EQ(Book()->GetPageCount(), 3u);
    EXPECT_EQ(Book()->GetName(), wxT("notebook"));
    EXPECT_EQ(Book()->GetId(), IdNotebook);
    const int ids[] = {IdMechanismPage, IdModelPage, IdExperimentPage};
    const PageType types[] = {PageMechanism, PageModel, PageExperiment};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Book()->GetPage(static_cast<size_t>(i))->GetId(), ids[i]);
        EXPECT_EQ(Book()->GetPageType(i), types[i]);
        EXPECT_EQ(Book()->FindPageById(ids[i]), i);
    }
    EXPECT_EQ(Book()->GetSelection(), 0);
    EXPECT_EQ(CheckedPageItem(), wxT("Mechanism"));
    EXPECT_EQ(Book()->FindPageById(IdInversePage), -1);
    // Nothing to close among the fixed pages.
    EXPECT_FALSE(Book()->CloseCurrentPage());
    EXPECT_EQ(Book()->GetPageCount(), 3u);
}

TEST_F(FrameTest, PageTypesFromTitles)
{
    AddNumbered(PageSolution, 12, false);
    AddNumbered(PagePlot, 3, false);
    Book()->AddPage(new wxPanel(Book()), PageInverse, false);
    struct
    {
        size_t page;
        const char* title;
        PageType type;
    } const cases[] = {{3, "Solution 12", PageSolution},
                       {4, "Plot 3", PagePlot},
                       {5, "Inverse task", PageInverse}};
    for (const auto& c : cases) {
        EXPECT_EQ(Book()->GetPageText(c.page), wxString::FromAscii(c.title));
        EXPECT_EQ(Book()->GetPageType(static_cast<int>(c.page)), c.type);
    }
    // Anything else is "other"; the comparison is exact and case-sensitive.
    Book()->SetPageText(4, wxT("plot 3"));
    EXPECT_EQ(Book()->GetPageType(4), PageOther);
    Book()->SetPageText(4, wxT("Plotter"));
    EXPECT_EQ(Book()->GetPageType(4), PagePlot);
    Book()->SetPageText(0, wxT("Mechanisms"));
    EXPECT_EQ(Book()->GetPageType(0), PageOther);
    EXPECT_EQ(Book()->GetPageType(99), PageOther);
}

TEST_F(FrameTest, PageIdsAreReusedAfterClosing)
{
    EXPECT_EQ(AddNumbered(PageSolution, 1, false), 6023);
    EXPECT_EQ(AddNumbered(PagePlot, 1, true), 6024);
    EXPECT_EQ(CheckedPageItem(), wxT("Plot 1"));
    EXPECT_NE(WindowMenu()->FindChildItem(6023), nullptr);

    Book()->SetSelection(3);
    EXPECT_EQ(CheckedPageItem(), wxT("Solution 1"));
    ASSERT_TRUE(Book()->CloseCurrentPage());
    EXPECT_EQ(WindowMenu()->FindChildItem(6023), nullptr);
    // The plot is shown and checked; the freed id goes to the next page.
    EXPECT_EQ(Book()->GetPageText(static_cast<size_t>(Book()->GetSelection())), wxT("Plot 1"));
    EXPECT_EQ(CheckedPageItem(), wxT("Plot 1"));
    EXPECT_EQ(AddNumbered(PageSolution, 2, false), 6023);
    EXPECT_EQ(AddNumbered(PagePlot, 2, false), 6025);

    // Close All frees every id.
    ASSERT_TRUE(Book()->DeleteAllPages());
    EXPECT_EQ(Book()->GetPageCount(), 3u);
    EXPECT_EQ(WindowMenu()->GetMenuItemCount(), 7u);
    EXPECT_EQ(CheckedPageItem(), wxT("Mechanism"));
    EXPECT_EQ(AddNumbered(PagePlot, 3, false), 6023);
}

TEST_F(FrameTest, ClosingTheOnlyDynamicPageShowsTheMechanism)
{
    AddNumbered(PageSolution, 1, true);
    ASSERT_EQ(Book()->GetSelection(), 3);
    wxCommandEvent closeTab(wxEVT_MENU, IdCloseTab);
    Frame()->ProcessWindowEvent(closeTab);
    EXPECT_EQ(Book()->GetPageCount(), 3u);
    EXPECT_EQ(Book()->GetSelection(), 0);
    EXPECT_EQ(CheckedPageItem(), wxT("Mechanism"));
}

TEST_F(FrameTest, LastPlotPage)
{
    AddNumbered(PagePlot, 1, false);
    wxWindow* older = Book()->GetPage(3);
    AddNumbered(PageSolution, 2, false);
    AddNumbered(PagePlot, 2, false);
    wxWindow* newer = Book()->GetPage(5);
    EXPECT_EQ(Book()->lastPlotPage, newer);

    Book()->SetSelection(4);  // the Solution page
    Book()->CloseCurrentPage();
    EXPECT_EQ(Book()->lastPlotPage, newer);
    Book()->SetSelection(4);  // the newer plot
    Book()->CloseCurrentPage();
    EXPECT_EQ(Book()->lastPlotPage, older);
    Book()->SetSelection(3);
    Book()->CloseCurrentPage();
    EXPECT_EQ(Book()->lastPlotPage, nullptr);
}

TEST_F(FrameTest, SecondInversePageReplacesTheFirst)
{
    bool firstGone = false;
    ASSERT_TRUE(Book()->AddPage(new NumberedPanel(Book(), 0, &firstGone), PageInverse, true));
    wxWindow* second = new wxPanel(Book());
    ASSERT_TRUE(Book()->AddPage(second, PageInverse, true));
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(Book()->GetPageCount(), 4u);
    EXPECT_EQ(Book()->inversePage, second);
    EXPECT_EQ(second->GetId(), IdInversePage);
    EXPECT_EQ(Book()->GetSelection(), 3);
    int items = 0;
    for (wxMenuItem* item : WindowMenu()->GetMenuItems())
        items += item->GetId() == IdInversePage;
    EXPECT_EQ(items, 1);
    EXPECT_EQ(CheckedPageItem(), wxT("Inverse task"));
    ASSERT_TRUE(Book()->CloseCurrentPage());
    EXPECT_EQ(Book()->inversePage, nullptr);
}

// Pages the notebook cannot add go with a message, never as stray windows.
TEST_F(FrameTest, RefusedPagesAreDestroyed)
{
    for (int i = 0; i < DynamicPageIds; ++i)
        ASSERT_EQ(AddNumbered(i % 2 ? PagePlot : PageSolution, i / 2 + 1, false),
                  IdFirstDynamicPage + i);
    EXPECT_EQ(Book()->GetPage(Book()->GetPageCount() - 1)->GetId(), IdLastDynamicPage);

    MessageRecorder rec;
    bool destroyed = false;
    EXPECT_FALSE(Book()->AddPage(new NumberedPanel(Book(), 39, &destroyed), PageSolution, false));
    EXPECT_TRUE(destroyed);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].caption, wxT("Message"));
    EXPECT_EQ(Book()->GetPageCount(), 3u + DynamicPageIds);

    destroyed = false;
    EXPECT_FALSE(Book()->AddPage(new NumberedPanel(Book(), 1, &destroyed), PageOther, false));
    EXPECT_TRUE(destroyed);
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[1].message, wxT("Unknown page type!"));

    // One closed page makes room again.
    Book()->SetSelection(3);
    ASSERT_TRUE(Book()->CloseCurrentPage());
    EXPECT_EQ(AddNumbered(PagePlot, 40, false), IdFirstDynamicPage);
}

TEST_F(FrameTest, PageIdSlots)
{
    EXPECT_EQ(Book()->AllocPageId(), 6023);
    EXPECT_EQ(Book()->AllocPageId(), 6024);
    Book()->ReleasePageId(6023);
    Book()->ReleasePageId(IdInversePage);  // outside the range: ignored
    Book()->ReleasePageId(6099);
    EXPECT_EQ(Book()->AllocPageId(), 6023);
    EXPECT_EQ(Book()->AllocPageId(), 6025);
    Book()->ClearPageIds();
    EXPECT_EQ(Book()->AllocPageId(), 6023);
}

// Leaving the Mechanism page with a line in error keeps it shown, whether by
// the notebook or by the Window menu.
TEST_F(FrameTest, MechanismGuardKeepsAnErroneousMechanism)
{
    VamorApp& app = *session.app;
    MessageRecorder rec;  // the typing error rings the bell
    app.mechanism->SetValue(0, ReactColText, wxT("A + = B"));
    ASSERT_FALSE(app.mechanism->IsValid());
    Book()->SetSelection(1);
    EXPECT_EQ(Book()->GetSelection(), 0);
    EXPECT_EQ(CheckedPageItem(), wxT("Mechanism"));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].message, wxT("There are errors\nin reaction data!"));
    EXPECT_EQ(rec.messages[0].caption, wxT("Error"));
    EXPECT_EQ(rec.messages[0].style & wxICON_ERROR, wxICON_ERROR);

    // The Window menu: the click checked the Model item; Mechanism again.
    WindowMenu()->Check(IdModelPage, true);
    wxCommandEvent choose(wxEVT_MENU, IdModelPage);
    Frame()->ProcessWindowEvent(choose);
    EXPECT_EQ(Book()->GetSelection(), 0);
    EXPECT_EQ(CheckedPageItem(), wxT("Mechanism"));
    EXPECT_EQ(rec.messages.size(), 2u);

    // Fixed, the page may be left; the model is built on the way.
    app.mechanism->SetValue(0, ReactColText, wxT("A + B = C"));
    Frame()->ProcessWindowEvent(choose);
    EXPECT_EQ(Book()->GetSelection(), 1);
    EXPECT_EQ(CheckedPageItem(), wxT("Model"));
    EXPECT_EQ(app.model->GetSpeciesCount(), 3);
    EXPECT_FALSE(app.mechanism->structureChanged);
    EXPECT_EQ(rec.messages.size(), 2u);
    // Choosing the shown page does nothing.
    Frame()->ProcessWindowEvent(choose);
    EXPECT_EQ(Book()->GetSelection(), 1);
}

// Only changed values: the model keeps its structure and takes the new
// constants.
TEST_F(FrameTest, MechanismGuardUpdatesConstants)
{
    VamorApp& app = *session.app;
    app.mechanism->SetValue(0, ReactColText, wxT("A = B"));
    Book()->SetSelection(2);
    ASSERT_EQ(app.model->GetRateCount(), 1);
    Book()->SetSelection(0);
    app.mechanism->SetValueAsDouble(0, ReactColA, 2.5);
    ASSERT_TRUE(app.mechanism->valuesChanged);
    ASSERT_FALSE(app.mechanism->structureChanged);
    Book()->SetSelection(1);
    EXPECT_EQ(app.model->rates[0].A, 2.5);
    EXPECT_FALSE(app.mechanism->valuesChanged);
}

// A tab click runs the same guard as the program's own page changes.
TEST_F(FrameTest, TabClickOnAnErroneousMechanism)
{
    {
        MessageRecorder typing;  // the typing error rings the bell
        session.app->mechanism->SetValue(0, ReactColText, wxT("A + = B"));
    }
    Frame()->Raise();
    for (int i = 0; i < 20; ++i)
        wxYield();
    // Find the Model tab on the screen.
    wxPoint tab = wxDefaultPosition;
    const wxSize size = Book()->GetSize();
    for (int y = 2; y < 60 && tab == wxDefaultPosition; y += 2)
        for (int x = 2; x < size.x; x += 4)
            if (Book()->HitTest(wxPoint(x, y)) == 1) {
                tab = wxPoint(x, y);
                break;
            }
    ASSERT_NE(tab, wxDefaultPosition) << "no Model tab found";
    MessageRecorder rec;
    wxUIActionSimulator sim;
    sim.MouseMove(Book()->ClientToScreen(tab));
    wxYield();
    sim.MouseClick();
    // Press and release both reach the notebook before it goes.
    for (int i = 0; i < 30; ++i) {
        wxMilliSleep(10);
        wxYield();
    }
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].message, wxT("There are errors\nin reaction data!"));
    EXPECT_EQ(Book()->GetSelection(), 0);
    EXPECT_EQ(CheckedPageItem(), wxT("Mechanism"));
    sim.MouseMove(1200, 1000);  // out of the way of later windows
    wxYield();
}

TEST_F(FrameTest, AboutBoxContents)
{
    const wxAboutDialogInfo info = MakeAboutInfo();
    EXPECT_EQ(info.GetName(), wxT("Vamor for Windows"));
    EXPECT_EQ(info.GetVersion(), wxT("version 0.8"));
    EXPECT_FALSE(info.GetDescription().empty());
    EXPECT_TRUE(info.HasDevelopers());
    EXPECT_TRUE(info.GetIcon().IsOk());
}

// A picture of the main window for a person to look at.
TEST_F(FrameTest, Screenshot)
{
    Frame()->Raise();
    Frame()->UpdateWindowUI();
    EXPECT_FALSE(Frame()->GetToolBar()->GetToolEnabled(IdStart));
    EXPECT_TRUE(SaveScreenshot(Frame(), wxT("mainframe.png")));
}
