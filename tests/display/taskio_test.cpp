// The application object's file commands over the task objects it owns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "app/vamorapp.h"
#include "model/conditions.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "model/taskmark.h"
#include "support/recorder.h"

namespace {

// Records the hooks' calls in order. The hook lambdas capture nothing, so they write here; SetUp
// clears it.
std::vector<std::string> g_calls;

// Installs a fresh application object for one test and restores the old one.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current application instance is kept so TearDown can put it back.
        m_previous = wxApp::GetInstance();
        app = new VamorApp;
        app->CreateTaskObjects();
        // CreateTempFileName makes a file with a unique name; it is removed and remade as a
        // folder, giving each test its own folder.
        dir = wxFileName::CreateTempFileName(wxT("vamapp"));
        wxRemoveFile(dir);
        ASSERT_TRUE(wxMkdir(dir));
        g_calls.clear();
    }
    void TearDown() override
    {
        // Removes the folder with its contents and clears the global changed mark, so neither
        // carries over to other tests.
        wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
        delete app;
        wxApp::SetInstance(m_previous);
        ClearTaskChanged();
    }
    wxString Path(const char* name) const { return dir + wxT("/") + name; }

    VamorApp* app = nullptr;
    wxString dir;

private:
    wxAppConsole* m_previous = nullptr;
};

}  // namespace

// Save and load through the application: the shell's hooks run around the
// read, and the task file's description lands in the application.
TEST_F(AppTest, SavesAndLoadsItsTask)
{
    app->description = wxT("#A test task\n");
    app->mechanism->SetValue(0, ReactColText, wxT("A = B"));
    app->mechanism->SetValueAsDouble(0, ReactColA, 2);
    ASSERT_TRUE(app->model->Build(*app->mechanism));
    // Marking before saving lets the check below show that a successful save clears the mark.
    MarkTaskChanged();
    ASSERT_TRUE(app->SaveTask(Path("task.vam")));
    EXPECT_FALSE(IsTaskChanged());

    // The hook calls ResetTaskData itself, so the load still starts from emptied objects, and it
    // records whether it ran during the load.
    app->resetTaskHook = [](VamorApp& a) {
        g_calls.push_back(a.loadStream ? "reset while loading" : "reset");
        a.ResetTaskData();
    };
    app->afterLoadHook = [](VamorApp& a) {
        g_calls.push_back("after " + std::to_string(a.model->speciesCount));
    };
    // Set to 1 to show that the load puts flags back to 0.
    app->flags = 1;
    ASSERT_TRUE(app->LoadTask(Path("task.vam")));
    // The reset runs while loadStream is set, then the after-load hook sees two species, A and B.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"reset while loading", "after 2"}));
    EXPECT_EQ(app->loadStream, nullptr);
    EXPECT_EQ(app->flags, 0);
    EXPECT_EQ(app->description, wxT("#A test task\n"));
    EXPECT_EQ(app->mechanism->GetRow(0).A, 2.0);

    // The load helpers read from any text stream.
    wxStringInputStream raw(wxT("#more\n\n#lines\n<Reactions>\n"));
    wxTextInputStream in(raw);
    wxString line;
    app->description = wxT("#first");
    // Comment lines are appended to the description, each ending in a newline, with blank lines
    // skipped. The first other line is returned in line: "#first" becomes
    // "#first\n#more\n#lines\n".
    app->ReadHeaderComment(line, in);
    EXPECT_EQ(app->description, wxT("#first\n#more\n#lines\n"));
    EXPECT_EQ(line, wxT("<Reactions>"));
}

// The data type chooses the reader; without hooks the task objects are reset.
TEST_F(AppTest, ReadsDosEditionDataByTheDataType)
{
    {
        wxFile f(Path("old.dat"), wxFile::write);
        f.Write(wxString(wxT("; old data\nA = B, k = 3\n[A] = 1\n")));
    }
    // Set to 400 so that reading 298.15 after the load shows the objects were reset; the file
    // holds no such value.
    app->conditions->a0 = 400;
    app->dataType = 1;
    ASSERT_TRUE(app->LoadTask(Path("old.dat")));
    EXPECT_EQ(app->description, wxT("# old data\n"));
    EXPECT_EQ(app->mechanism->GetRow(0).A, 3.0);
    EXPECT_EQ(app->conditions->a0, 298.15);

    // With data type 0, the same file is read as a task file and rejected with one message.
    app->dataType = 0;
    MessageRecorder recorder;
    EXPECT_FALSE(app->LoadTask(Path("old.dat")));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].message, wxT("Illegal input file structure"));
}

TEST_F(AppTest, ExportsAndTheirFormats)
{
    // Kind 0 sets the table format and kind 1 the plot format. An index out of range, such as 3 or
    // -1 for tables or 2 for plots, and kind 2 each leave both formats unchanged.
    // GetExportFormat(5) gives 0.
    struct Case { int kind, index, table, plot, tableIndex, plotIndex; };
    const Case cases[] = {
        {0, 2, ExportCsvRu, ExportTiff, 2, 0}, {0, 1, ExportCsvEn, ExportTiff, 1, 0},
        {0, 3, ExportCsvEn, ExportTiff, 1, 0}, {0, -1, ExportCsvEn, ExportTiff, 1, 0},
        {1, 1, ExportCsvEn, ExportPng, 1, 1},  {1, 2, ExportCsvEn, ExportPng, 1, 1},
        {2, 0, ExportCsvEn, ExportPng, 1, 1},  {1, 0, ExportCsvEn, ExportTiff, 1, 0},
        {0, 0, ExportTxt, ExportTiff, 0, 0},
    };
    for (const Case& c : cases) {
        app->SetExportFormat(c.kind, c.index);
        EXPECT_EQ(app->tableExportFormat, c.table) << c.kind << " " << c.index;
        EXPECT_EQ(app->plotExportFormat, c.plot) << c.kind << " " << c.index;
        EXPECT_EQ(app->GetExportFormat(0), c.tableIndex);
        EXPECT_EQ(app->GetExportFormat(1), c.plotIndex);
        EXPECT_EQ(app->GetExportFormat(5), 0);
    }

    app->mechanism->SetValue(0, ReactColText, wxT("A = B"));
    app->mechanism->SetValueAsDouble(0, ReactColA, 2);
    ASSERT_TRUE(app->model->Build(*app->mechanism));
    EXPECT_TRUE(app->ExportModel(Path("model.txt")));
    EXPECT_TRUE(wxFileExists(Path("model.txt")));

    // The row holds time, temperature, intensity and the two species. With flags 0 the export
    // writes only t, A and B.
    Solution s(app->model->species, 0);
    const double row[] = {0, 298.15, 0, 1, 0};
    s.AddRow(row);
    // Index 1 selects csv(en), so the export is comma-separated.
    app->SetExportFormat(0, 1);
    ASSERT_TRUE(app->ExportSolution(Path("solution.csv"), &s));
    wxFile f(Path("solution.csv"));
    wxString text;
    ASSERT_TRUE(f.ReadAll(&text));
    EXPECT_EQ(text, wxT("t,A,B\n0.000e+00,1.000000e+00,0.000000e+00\n"));
    // A null solution exports nothing and returns false.
    EXPECT_FALSE(app->ExportSolution(Path("none.csv"), nullptr));
}
