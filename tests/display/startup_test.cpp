// Start-up and shut-down of the application object: the settings file, the
// locale, the window, the command-line task file, the warnings at exit.
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/stdpaths.h>

#include "app/realformat.h"
#include "app_session.h"
#include "command_fixture.h"
#include "model/reacttable.h"
#include "model/safefile.h"
#include "model/solution.h"
#include "model/taskmark.h"
#include "support/recorder.h"

namespace {

// Reads the whole file as UTF-8 text. A file that cannot be opened gives an empty string, the same
// as an empty file.
wxString ReadFile(const wxString& path)
{
    wxFFile f(path, wxT("rb"));
    wxString text;
    if (f.IsOpened())
        f.ReadAll(&text, wxConvUTF8);
    return text;
}

// Creates the missing parent folders first, so a settings file can be placed under a config folder
// that Start has not made yet. The bytes go to disk unchanged, so byte-order marks and UTF-16 text
// arrive exactly as the test builds them.
void WriteFile(const wxString& path, const std::string& bytes)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0777, wxPATH_MKDIR_FULL);
    wxFFile f(path, wxT("wb"));
    f.Write(bytes.data(), bytes.size());
}

}  // namespace

TEST(Startup, FirstStartCreatesTheSettingsAndExitWritesThem)
{
    AppSession s;
    // The config folder must not exist before Start, so whatever is found there afterwards was
    // created by the start-up itself.
    ASSERT_FALSE(wxFileName::DirExists(s.ConfigHome()));
    ASSERT_TRUE(s.Start());
    // The folder and an empty settings file exist from the start on.
    ASSERT_TRUE(wxFileName::FileExists(s.SettingsPath()));
    EXPECT_TRUE(ReadFile(s.SettingsPath()).empty());

    MainFrame* frame = s.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetName(), wxT("VamFrame"));
    EXPECT_EQ(frame->GetTitle(), wxT("Vamor"));
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(frame->IsMaximized());
    // 734 by 558 is the size the frame gets without a stored size; the settings cases below expect
    // the same pair whenever Width or Height falls back.
    EXPECT_EQ(frame->GetSize(), wxSize(734, 558));
    EXPECT_EQ(s.app->dataFolder.GetPath(), wxStandardPaths::Get().GetDocumentsDir());
    EXPECT_EQ(s.app->dataType, 0);
    EXPECT_EQ(s.app->tableExportFormat, ExportTxt);
    EXPECT_EQ(s.app->plotExportFormat, ExportTiff);
    EXPECT_EQ(s.app->palette.GetCount(), 22u);
    ASSERT_NE(s.app->mechanism, nullptr);
    EXPECT_EQ(s.app->mechanism->GetNumberRows(), 150);
    EXPECT_EQ(s.app->flags, 0);
    EXPECT_EQ(s.app->loadStream, nullptr);
    EXPECT_EQ(s.app->reportStream, nullptr);
    // Files and reports always print numbers with '.'.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");

    // Stop is where the settings are written, and it also releases the mechanism and the palette,
    // as the checks after it show.
    EXPECT_EQ(s.Stop(), 0);
    EXPECT_EQ(s.app->mechanism, nullptr);
    EXPECT_TRUE(s.app->palette.IsEmpty());
    const wxString text = ReadFile(s.SettingsPath());
    // Each key is searched for as a substring anywhere in the text, so the order of keys and any
    // extra keys do not matter.
    for (const char* line : {"[Window]", "Maximize=0", "Width=734", "Height=558", "[File]",
                             "DataType=0", "ExportTableFormat=txt", "ExportPlotFormat=tiff"})
        EXPECT_NE(text.Find(wxString::FromAscii(line)), wxNOT_FOUND) << line << "\n" << text;
    EXPECT_NE(text.Find(wxT("DataDir=") + wxStandardPaths::Get().GetDocumentsDir()), wxNOT_FOUND)
        << text;
}

// What a settings file gives at start-up and what the exit writes back.
TEST(Startup, SettingsFileValues)
{
    // One case per settings text: the export format indices expected after start-up, the format
    // names expected after exit, the frame size and the data type. For example,
    // "ExportTableFormat=ru)" starts as 2 and is written back as csv(ru), while "CSV(RU)" falls
    // back to 0 and is written as txt.
    struct
    {
        const char* ini;
        int table, plot;
        const char* tableName;
        const char* plotName;
        wxSize size;
        int dataType;
    } const cases[] = {
        {"[File]\nExportTableFormat=csv(ru)\nExportPlotFormat=png\n", 2, 4, "csv(ru)", "png",
         wxSize(734, 558), 0},
        {"[File]\nExportTableFormat=CSV(RU)\n", 0, 3, "txt", "tiff", wxSize(734, 558), 0},
        {"[File]\nExportTableFormat=ru)\nDataType=1\n", 2, 3, "csv(ru)", "tiff", wxSize(734, 558),
         1},
        {"[File]\nExportTableFormat=csv(en)\nExportPlotFormat=bmp\n", 1, 3, "csv(en)", "tiff",
         wxSize(734, 558), 0},
        {"[File]\nExportTableFormat=\nDataType=7\n", 0, 3, "txt", "tiff", wxSize(734, 558), 0},
        // Sizes that are not positive fall back to the defaults.
        {"[Window]\nWidth=-5\nHeight=0\n", 0, 3, "txt", "tiff", wxSize(734, 558), 0},
        {"[Window]\nWidth=640\nHeight=480\n", 0, 3, "txt", "tiff", wxSize(640, 480), 0},
        // A byte-order mark selects the encoding (UTF-8 here).
        {"\xef\xbb\xbf[Window]\nWidth=700\n", 0, 3, "txt", "tiff", wxSize(700, 558), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        // A fresh session per case, so each start reads only that case's file.
        AppSession s;
        WriteFile(s.SettingsPath(), c.ini);
        ASSERT_TRUE(s.Start());
        EXPECT_EQ(s.app->tableExportFormat, c.table);
        EXPECT_EQ(s.app->plotExportFormat, c.plot);
        EXPECT_EQ(s.app->dataType, c.dataType);
        EXPECT_EQ(s.Frame()->GetSize(), c.size);
        s.Stop();
        const wxString text = ReadFile(s.SettingsPath());
        // The trailing "\n" makes the check match the whole value, so "txt" could not pass as the
        // start of a longer name.
        EXPECT_NE(text.Find(wxT("ExportTableFormat=") + wxString::FromAscii(c.tableName) + "\n"),
                  wxNOT_FOUND)
            << text;
        EXPECT_NE(text.Find(wxT("ExportPlotFormat=") + wxString::FromAscii(c.plotName) + "\n"),
                  wxNOT_FOUND)
            << text;
        // Even the case whose file began with the UTF-8 mark gets no mark written back at exit.
        EXPECT_EQ(text.Find(wxT("\xef\xbb\xbf")), wxNOT_FOUND);
    }
}

// UTF-16 with its byte-order mark is read, and written back as UTF-8.
TEST(Startup, SettingsInUtf16)
{
    AppSession s;
    // Non-ASCII letters in the folder name make any error in decoding UTF-16 or encoding UTF-8
    // show up in the compared path.
    const wxString folder = s.Home() + wxT("/Daten \u00e4\u00f6");
    const wxString ini = wxT("[File]\nDataDir=") + folder + wxT("\n");
    // After the byte-order mark, each character is written low byte first. For example, U+00E4
    // becomes the bytes 0xE4 then 0x00, and '[' becomes 0x5B then 0x00.
    std::string bytes = "\xff\xfe";
    for (wxUniChar c : ini) {
        const unsigned v = c.GetValue();
        bytes += static_cast<char>(v & 0xff);
        bytes += static_cast<char>(v >> 8);
    }
    WriteFile(s.SettingsPath(), bytes);
    ASSERT_TRUE(s.Start());
    EXPECT_EQ(s.app->dataFolder.GetPath(), folder);
    s.Stop();
    // ReadFile decodes the file as UTF-8, so finding the folder with its umlauts shows that the
    // exit rewrote the file in UTF-8.
    EXPECT_NE(ReadFile(s.SettingsPath()).Find(wxT("DataDir=") + folder), wxNOT_FOUND);
}

TEST(Startup, MaximisedWindowRecordsTheDefaultSize)
{
    AppSession s;
    // A stored size of 640 by 480 keeps the old values apart from the 734 by 558 that a maximised
    // window must record.
    WriteFile(s.SettingsPath(), "[Window]\nWidth=640\nHeight=480\n");
    ASSERT_TRUE(s.Start());
    s.Frame()->Maximize();
    // Maximising may only take effect after events are handled, so the loop yields between checks,
    // for at most 50 checks of 10 ms each.
    for (int i = 0; i < 50 && !s.Frame()->IsMaximized(); ++i) {
        wxMilliSleep(10);
        wxYield();
    }
    if (!s.Frame()->IsMaximized())
        GTEST_SKIP() << "the display has no window manager to maximise windows";
    s.Stop();
    const wxString text = ReadFile(s.SettingsPath());
    EXPECT_NE(text.Find(wxT("Maximize=1")), wxNOT_FOUND) << text;
    // The recorded width is the default one, neither the stored 640 nor the maximised size.
    EXPECT_NE(text.Find(wxT("Width=734")), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find(wxT("Height=558")), wxNOT_FOUND) << text;
}

// A settings file that cannot be written at exit stays as it was.
TEST(Startup, FailedSettingsWriteKeepsTheOldFile)
{
    AppSession s;
    const std::string old = "[Window]\nWidth=640\nHeight=480\n";
    WriteFile(s.SettingsPath(), old);
    ASSERT_TRUE(s.Start());
    // Turned on only just before Stop, so only the exit's settings write meets it. It is set back
    // to -1 right after Stop, before any check that could end the test early.
    SafeFileWriter::FailWritesAfter(10);
    s.Stop();
    SafeFileWriter::FailWritesAfter(-1);
    // The exact old bytes compared as text: the failed write left the file untouched.
    EXPECT_EQ(ReadFile(s.SettingsPath()), wxString::FromUTF8(old.c_str()));
}

// Start-up ignores the signal of a file-size limit (ulimit -f), so that a
// save past the limit fails and is told instead of ending the program.
// The test process may ignore the signal already: it is reset first.
TEST(Startup, FileSizeLimitFailsASaveInsteadOfEndingTheProgram)
{
    struct sigaction dfl = {}, previous, now;
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    // The signal's handler is first set back to the default, and the earlier handler is kept for
    // the restore at the end; only then does the SIG_IGN seen after Start prove that Start
    // installed it.
    ASSERT_EQ(sigaction(SIGXFSZ, &dfl, &previous), 0);
    {
        AppSession s;
        ASSERT_TRUE(s.Start());
        ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &now), 0);
        ASSERT_EQ(now.sa_handler, SIG_IGN);

        const wxString path = s.Home() + wxT("/task.vam");
        // The existing content lets the test show that the failed save keeps the old file.
        WriteFile(path, "old\n");
        rlimit before;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit capped = before;
        // Only the soft limit is lowered, to 8 bytes; the save is expected to write past it and
        // fail.
        capped.rlim_cur = 8;
        MessageRecorder rec;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
        const bool ok = s.app->SaveTask(path);
        // The limit is restored before any check, so a failing assertion cannot leave the process
        // capped for the rest of the run.
        setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_FALSE(ok);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("Cannot write file!"));
        EXPECT_EQ(ReadFile(path), wxT("old\n"));
        s.Stop();
    }
    // Puts back whatever handler the test process had before.
    sigaction(SIGXFSZ, &previous, nullptr);
}

// The separator the user types in grids comes from the locale; the C
// number format stays for everything the program prints and reads.
TEST(Startup, LocaleDecimalSeparatorIsCapturedAndNumbersStayC)
{
    // LANG and LC_ALL are saved so they can be restored after the test.
    wxString oldLang, oldAll;
    const bool hadLang = wxGetEnv(wxT("LANG"), &oldLang);
    const bool hadAll = wxGetEnv(wxT("LC_ALL"), &oldAll);
    // de_DE uses ',' as its decimal separator, which is what LocaleDecimalSeparator must capture.
    wxSetEnv(wxT("LANG"), wxT("de_DE.UTF-8"));
    // LC_ALL overrides LANG, so it is unset for LANG to take effect.
    wxUnsetEnv(wxT("LC_ALL"));
    {
        AppSession s;
        ASSERT_TRUE(s.Start());
        EXPECT_EQ(LocaleDecimalSeparator(), wxT(","));
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        char buf[32];
        // snprintf follows LC_NUMERIC, so "1.5" shows that printing still uses '.' after start-up.
        std::snprintf(buf, sizeof buf, "%g", 1.5);
        EXPECT_STREQ(buf, "1.5");
        s.Stop();
    }
    // The captured separator is global; resetting it keeps later tests from seeing ','.
    SetLocaleDecimalSeparator(wxT("."));
    if (hadLang)
        wxSetEnv(wxT("LANG"), oldLang);
    else
        wxUnsetEnv(wxT("LANG"));
    // LC_ALL is restored only if it existed; otherwise it stays unset, as the test left it.
    if (hadAll)
        wxSetEnv(wxT("LC_ALL"), oldAll);
}

// A command-line file is always read as a task file; a load with errors
// leaves the title but keeps the file as the task file.
TEST(Startup, CommandLineTaskFile)
{
    AppSession s;
    const wxString dir = s.Home() + wxT("/tasks");
    const wxString path = dir + wxT("/broken.vam");
    // An incomplete task file, so the load reports errors.
    WriteFile(path, "<Reactions>\nA = B\n");
    // The settings ask for data type 1, yet the command-line file is read as a task file and the
    // type ends up 0.
    WriteFile(s.SettingsPath(), "[File]\nDataType=1\n");
    const char* args[] = {"vamor", nullptr, "ignored", nullptr};
    // The UTF-8 buffer must outlive the argv set up from it, since args[1] points into it.
    const wxScopedCharBuffer utf8 = path.utf8_str();
    args[1] = utf8.data();
    s.app->argc = 3;
    // Three arguments: the program name, the task path and an extra argument that start-up
    // ignores.
    s.app->argv.Init(3, const_cast<char**>(args));
    MessageRecorder rec;  // the reader reports what it could not read
    ASSERT_TRUE(s.Start());
    // The task file is kept despite the errors, and the data folder becomes the file's folder.
    EXPECT_EQ(s.app->taskFile.GetFullPath(), path);
    EXPECT_EQ(s.app->dataFolder.GetPath(), dir);
    EXPECT_EQ(s.app->dataType, 0);
    EXPECT_EQ(s.Frame()->GetTitle(), wxT("Vamor"));
    s.Stop();
}

// A command-line file whose load left rows of its table unread is not
// rewritten by a plain Save; one read whole is.
TEST(Startup, CommandLineFileThatLeftDataUnreadIsSavedThroughTheDialog)
{
    // A reaction and one block of experimental data. The lossy case adds a row after a blank line,
    // and that start reports exactly one message.
    const std::string table = "<Reactions>\nA = B, k = 1\n\n<Experimental data>\n1. [A]\n"
                              "t 1\n0, 1\n1, 0.37\n";
    for (bool lossy : {true, false}) {
        SCOPED_TRACE(lossy ? "lossy" : "clean");
        NoUnexpectedDialogs guard;
        AppSession s;
        const wxString path = s.Home() + wxT("/task.vam");
        const std::string bytes = table + (lossy ? "\n2, 0.14\n" : "") + "<End of data>\n";
        WriteFile(path, bytes);
        const wxScopedCharBuffer utf8 = path.utf8_str();
        const char* args[] = {"vamor", utf8.data(), nullptr};
        s.app->argc = 2;
        s.app->argv.Init(2, const_cast<char**>(args));
        {
            MessageRecorder rec;
            ASSERT_TRUE(s.Start());
            ASSERT_EQ(rec.messages.size(), lossy ? 1u : 0u);
        }
        EXPECT_EQ(s.Frame()->GetTitle(), wxT("task.vam - Vamor"));
        // Changing k marks the task as changed and gives Save something new to write.
        s.app->mechanism->SetValueAsDouble(0, ReactColA, 2);
        wxCommandEvent save(wxEVT_MENU, wxID_SAVE);
        if (lossy) {
            FileDialogSeen seen;
            // In the lossy case, Save opens the file dialog instead of writing; cancelling it
            // leaves the file byte-for-byte the same and the task still marked as changed.
            wxTEST_DIALOG(s.Frame()->ProcessWindowEvent(save), ExpectFileDialog::Cancel(&seen));
            EXPECT_EQ(seen.name, wxT("task.vam"));
            EXPECT_EQ(ReadFile(path), wxString::FromUTF8(bytes.c_str()));
            EXPECT_TRUE(IsTaskChanged());
        } else {
            s.Frame()->ProcessWindowEvent(save);
            // In the clean case, a plain Save rewrote the file in place with the new k and cleared
            // the changed mark.
            EXPECT_TRUE(ReadFile(path).Contains(wxT("A = B, k = 2")));
            EXPECT_FALSE(IsTaskChanged());
        }
        // The changed mark is global; it is cleared so the next case and later tests start clean.
        ClearTaskChanged();
        s.Stop();
    }
}

TEST(Startup, MissingCommandLineFileIsIgnored)
{
    AppSession s;
    const char* args[] = {"vamor", "/nonexistent/task.vam", nullptr};
    s.app->argc = 2;
    s.app->argv.Init(2, const_cast<char**>(args));
    ASSERT_TRUE(s.Start());
    // A missing file leaves no task file and a plain title.
    EXPECT_TRUE(s.app->taskFile.GetFullPath().empty());
    EXPECT_EQ(s.Frame()->GetTitle(), wxT("Vamor"));
}

// Solutions nobody released are deleted with a warning; the report file
// of the inverse task goes.
TEST(Startup, ExitWarnsAboutSolutionsAndRemovesTheReport)
{
    AppSession s;
    ASSERT_TRUE(s.Start());
    NameList species;
    species.Add(wxT("A"), 0);
    s.app->AddSolution(new Solution(species, 0));
    // A temporary file made under the session's home, standing as the inverse task's report file.
    s.app->reportFileName = wxFileName::CreateTempFileName(s.Home() + wxT("/~wk"));
    s.app->reportStream = std::fopen(s.app->reportFileName.utf8_str(), "w+");
    ASSERT_NE(s.app->reportStream, nullptr);
    // Gives the report file some content before exit.
    std::fputs("&A2BL<Initial approximation>\n", s.app->reportStream);

    MessageRecorder rec;
    s.Stop();
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].message, wxT("Warning: ODE solutions were not cleared"));
    EXPECT_EQ(rec.messages[0].caption, wxT("Message"));
    EXPECT_TRUE(s.app->solutions.IsEmpty());
    EXPECT_EQ(s.app->reportStream, nullptr);
    // Stop closed the stream and deleted the file.
    EXPECT_FALSE(wxFileName::FileExists(s.app->reportFileName));
}

// The task reset: dynamic pages closed, objects emptied, numbering from 1,
// the unsaved-changes mark cleared.
TEST(Startup, NewTaskResetsTheTask)
{
    AppSession s;
    ASSERT_TRUE(s.Start());
    PageManager* book = s.Notebook();
    // An extra plot page; the three pages left after the reset show that it was closed.
    ASSERT_TRUE(book->AddPage(new wxPanel(book), PagePlot, true));
    s.app->mechanism->SetValue(0, ReactColText, wxT("A + B = C"));
    s.app->description = wxT("# a task");
    s.app->flags = 1;
    NameList species;
    species.Add(wxT("A"), 0);
    Solution* first = new Solution(species, 0);
    s.app->AddSolution(first);
    MarkTaskChanged();

    MessageRecorder rec;
    // The solution that was never released makes NewTask warn once.
    s.app->NewTask();
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].message, wxT("Warning: ODE solutions were not cleared"));
    EXPECT_EQ(book->GetPageCount(), 3u);
    EXPECT_EQ(book->GetSelection(), 0);
    EXPECT_EQ(book->lastPlotPage, nullptr);
    EXPECT_TRUE(s.app->mechanism->GetValue(0, ReactColText).empty());
    EXPECT_EQ(s.app->mechanism->reactionCount, 0);
    EXPECT_TRUE(s.app->description.empty());
    EXPECT_EQ(s.app->flags, 0);
    EXPECT_TRUE(s.app->solutions.IsEmpty());
    EXPECT_FALSE(IsTaskChanged());
    // Serial numbering restarts, so the next new solution gets serial 1.
    Solution next(species, 0);
    EXPECT_EQ(next.serial, 1);
}
