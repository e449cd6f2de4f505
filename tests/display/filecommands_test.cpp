// The File menu and the frame's close: the question whether to save, the
// file dialogs, open, save, save as and export.
#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include "command_fixture.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "model/safefile.h"
#include "support/recorder.h"

namespace {

wxString ReadText(const wxString& path)
{
    wxString text;
    wxFFile f(path, wxT("rb"));
    if (f.IsOpened())
        f.ReadAll(&text, wxConvUTF8);
    return text;
}

class FileCommandTest : public CommandTest
{
protected:
    // A user edit: the task has unsaved changes.
    void Edit()
    {
        App().mechanism->SetValue(0, ReactColText, wxT("A = B"));
        ASSERT_TRUE(IsTaskChanged());
    }
    bool Kept() { return App().mechanism->GetValue(0, ReactColText) == wxT("A = B"); }

    void ExpectQuestion(const MessageRecorder& rec)
    {
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("Do you want to save the changes\nin the data?"));
        EXPECT_EQ(rec.messages[0].caption, wxT("Vamor"));
        EXPECT_EQ(rec.messages[0].style, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    }

    // A copy of an example in the session's folder, safe to overwrite.
    wxString CopyExample(const wxString& name)
    {
        const wxString path = Path(name);
        EXPECT_TRUE(wxCopyFile(Example(name), path));
        return path;
    }
};

}  // namespace

// New (and Close, the same command) on an unchanged task asks nothing.
TEST_F(FileCommandTest, NewWithoutChangesAsksNothing)
{
    App().mechanism->SetValue(0, ReactColText, wxT("A = B"));
    ClearTaskChanged();  // as after a save
    App().taskFile = wxFileName(Path("task.vam"));
    App().modelExportFile = wxFileName(Path("model.txt"));
    Frame()->UpdateTitle();
    Command(wxID_CLOSE);
    EXPECT_FALSE(Kept());
    // The names go, the folders stay.
    EXPECT_FALSE(App().taskFile.HasName());
    EXPECT_EQ(App().modelExportFile.GetFullName(), wxString());
    EXPECT_EQ(App().modelExportFile.GetPath(), session.Home());
    EXPECT_EQ(Frame()->GetTitle(), wxT("Vamor"));
    EXPECT_EQ(Book()->GetSelection(), 0);
}

// The edit is still unsaved after the model rebuild and a Start took the
// mechanism's own change flags.
TEST_F(FileCommandTest, SaveQuestionCancelKeepsTheTask)
{
    Edit();
    App().mechanism->SetValueAsDouble(0, ReactColA, 1);
    Book()->SetSelection(1);
    App().model->equations[0].initConc = 1;
    Command(IdStart);
    ASSERT_FALSE(App().mechanism->valuesChanged);
    ASSERT_EQ(App().solutions.GetCount(), 1u);
    MessageRecorder rec(wxCANCEL);
    Command(wxID_NEW);
    ExpectQuestion(rec);
    EXPECT_TRUE(Kept());
    EXPECT_TRUE(IsTaskChanged());
}

TEST_F(FileCommandTest, SaveQuestionNoDiscardsTheChanges)
{
    Edit();
    MessageRecorder rec(wxNO);
    Command(wxID_NEW);
    ExpectQuestion(rec);
    EXPECT_FALSE(Kept());
    EXPECT_FALSE(IsTaskChanged());
}

// "Yes" then Cancel in the Save dialog: nothing was saved, so nothing may
// be discarded.
TEST_F(FileCommandTest, SaveQuestionYesWithACancelledDialogKeepsTheTask)
{
    Edit();
    MessageRecorder rec(wxYES);
    FileDialogSeen seen;
    wxTEST_DIALOG(Command(wxID_NEW), ExpectFileDialog::Cancel(&seen));
    ExpectQuestion(rec);
    EXPECT_EQ(seen.message, wxT("Save"));
    EXPECT_EQ(seen.name, wxString());
    EXPECT_EQ(seen.wildcard, wxT("Vamor data files (*.vam)|*.vam|All files (*.*)|*.*"));
    EXPECT_EQ(seen.filter, 0);
    EXPECT_TRUE(seen.style & wxFD_SAVE);
    EXPECT_TRUE(seen.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_TRUE(Kept());
    EXPECT_TRUE(IsTaskChanged());
    EXPECT_FALSE(App().taskFile.HasName());
}

TEST_F(FileCommandTest, SaveQuestionYesSavesThenGoesOn)
{
    Edit();
    MessageRecorder rec(wxYES);
    wxTEST_DIALOG(Command(wxID_NEW), ExpectFileDialog(Path("saved.vam")));
    ExpectQuestion(rec);
    EXPECT_TRUE(ReadText(Path("saved.vam")).Contains(wxT("A = B")));
    EXPECT_FALSE(Kept());
    EXPECT_EQ(Frame()->GetTitle(), wxT("Vamor"));  // New cleared the name again
}

// "Yes" on a task with a file whose write fails: the previous file and
// the task both stay.
TEST_F(FileCommandTest, SaveQuestionYesWithAFailedWriteKeepsTheTask)
{
    const wxString path = CopyExample(wxT("abc.vam"));
    Open(path);
    const wxString before = ReadText(path);
    Edit();
    MessageRecorder rec(wxYES);
    SafeFileWriter::FailWritesAfter(10);
    Command(wxID_NEW);
    SafeFileWriter::FailWritesAfter(-1);
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[1].message, wxT("Cannot write file!"));
    EXPECT_TRUE(Kept());
    EXPECT_EQ(ReadText(path), before);
    EXPECT_EQ(Frame()->GetTitle(), wxT("abc.vam - Vamor"));
}

TEST_F(FileCommandTest, CloseAsksAndMayBeRefused)
{
    Edit();
    {
        MessageRecorder rec(wxCANCEL);
        EXPECT_FALSE(Frame()->Close(false));
        ExpectQuestion(rec);
    }
    {
        // Exit asks the same way.
        MessageRecorder rec(wxCANCEL);
        Command(wxID_EXIT);
        ExpectQuestion(rec);
    }
    {
        MessageRecorder rec(wxYES);
        wxTEST_DIALOG(EXPECT_FALSE(Frame()->Close(false)), ExpectFileDialog::Cancel());
    }
    EXPECT_FALSE(Frame()->IsBeingDeleted());
    EXPECT_TRUE(Kept());

    // No: the frame records its size and goes.
    const wxSize size = Frame()->GetSize();
    MessageRecorder rec(wxNO);
    EXPECT_TRUE(Frame()->Close(false));
    ExpectQuestion(rec);
    App().ProcessIdle();
    App().mainFrame = nullptr;
    wxConfigBase* config = wxConfigBase::Get();
    EXPECT_FALSE(config->ReadBool(wxT("Window/Maximize"), true));
    EXPECT_EQ(config->ReadLong(wxT("Window/Width"), 0), size.x);
    EXPECT_EQ(config->ReadLong(wxT("Window/Height"), 0), size.y);
}

TEST_F(FileCommandTest, OpenSaveAndSaveAs)
{
    const wxString path = CopyExample(wxT("abc.vam"));
    App().dataFolder = wxFileName::DirName(session.Home());
    Book()->SetSelection(2);
    FileDialogSeen seen;
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileDialog(path, 0, &seen));
    EXPECT_EQ(seen.message, wxT("Open"));
    EXPECT_EQ(seen.wildcard, wxT("Vamor data files (*.vam)|*.vam|Vamor for DOS data (*.*)|*.*"));
    EXPECT_EQ(seen.filter, 0);
    EXPECT_TRUE(seen.style & wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(seen.directory, session.Home());
    EXPECT_EQ(Frame()->GetTitle(), wxT("abc.vam - Vamor"));
    EXPECT_EQ(Book()->GetSelection(), 0);
    EXPECT_EQ(App().model->GetSpeciesCount(), 3);
    EXPECT_FALSE(IsTaskChanged());

    // Save writes back to the file without a dialog.
    App().mechanism->SetValueAsDouble(1, ReactColA, 2.5);
    Command(wxID_SAVE);
    EXPECT_FALSE(IsTaskChanged());
    EXPECT_TRUE(ReadText(path).Contains(wxT("A = B, k = 2.5")));

    // Save As proposes the current name and makes the new file the task's.
    wxMkdir(Path("other"));
    wxTEST_DIALOG(Command(wxID_SAVEAS), ExpectFileDialog(Path("other/copy.vam"), -1, &seen));
    EXPECT_EQ(seen.message, wxT("Save As"));
    EXPECT_EQ(seen.name, wxT("abc.vam"));
    EXPECT_EQ(Frame()->GetTitle(), wxT("copy.vam - Vamor"));
    EXPECT_EQ(App().dataFolder.GetPath(), Path("other"));
    EXPECT_EQ(ReadText(Path("other/copy.vam")), ReadText(path));
    EXPECT_EQ(App().dataType, 0);

    // Cancel in the Open dialog changes nothing.
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileDialog::Cancel());
    EXPECT_EQ(Frame()->GetTitle(), wxT("copy.vam - Vamor"));
    EXPECT_EQ(App().model->GetSpeciesCount(), 3);
}

// DOS-edition data: read by the DOS filter, which the next Open offers;
// a plain Save must not overwrite the old file with a task file.
TEST_F(FileCommandTest, DosDataIsSavedThroughTheDialog)
{
    const wxString old = Path("old.dat");
    {
        wxFFile f(old, wxT("wb"));
        f.Write(wxString(wxT("; old data\nA = B, k = 3\n[A] = 1\n")));
    }
    Open(old, 1);
    EXPECT_EQ(App().dataType, 1);
    EXPECT_EQ(App().mechanism->GetRow(0).A, 3.0);
    EXPECT_EQ(Frame()->GetTitle(), wxT("old.dat - Vamor"));
    const wxString before = ReadText(old);

    FileDialogSeen seen;
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectFileDialog::Cancel(&seen));
    EXPECT_EQ(seen.message, wxT("Save"));
    EXPECT_EQ(seen.name, wxT("old.vam"));
    EXPECT_EQ(ReadText(old), before);

    wxTEST_DIALOG(Command(wxID_SAVE), ExpectFileDialog(Path("new.vam")));
    EXPECT_EQ(Frame()->GetTitle(), wxT("new.vam - Vamor"));
    EXPECT_EQ(ReadText(old), before);
    EXPECT_TRUE(ReadText(Path("new.vam")).Contains(wxT("A = B, k = 3")));
    // Now the task has a file of its own.
    App().mechanism->SetValueAsDouble(0, ReactColA, 4);
    Command(wxID_SAVE);
    EXPECT_TRUE(ReadText(Path("new.vam")).Contains(wxT("A = B, k = 4")));
    EXPECT_EQ(App().dataType, 1);  // saving keeps the filter of the next Open

    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileDialog::Cancel(&seen));
    EXPECT_EQ(seen.filter, 1);
}

// A file that fails to load stays named in the title, but Save asks.
TEST_F(FileCommandTest, FailedLoadIsSavedThroughTheDialog)
{
    const wxString bad = Path("bad.vam");
    {
        wxFFile f(bad, wxT("wb"));
        f.Write(wxString(wxT("<Reactions>\nA = B, k = 1\n")));  // no end of data
    }
    {
        MessageRecorder rec;
        Open(bad);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("Data error or EOF is detected"));
    }
    EXPECT_EQ(Frame()->GetTitle(), wxT("bad.vam - Vamor"));
    const wxString before = ReadText(bad);
    App().mechanism->SetValueAsDouble(0, ReactColA, 2);
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectFileDialog::Cancel());
    EXPECT_EQ(ReadText(bad), before);
    // Chosen in the dialog, the same file may be overwritten.
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectFileDialog(bad));
    EXPECT_TRUE(ReadText(bad).Contains(wxT("<End of data>")));
}

TEST_F(FileCommandTest, ExportsByPageType)
{
    Open(CopyExample(wxT("abc.vam")));
    App().dataFolder = wxFileName::DirName(session.Home());

    // Model page: the model, in the data folder the first time.
    Book()->SetSelection(1);
    FileDialogSeen seen;
    {
        // The writer tells of the missing folder itself.
        MessageRecorder rec;
        wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(Path("exports/model.txt"), -1, &seen));
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("Cannot open file!"));
    }
    EXPECT_EQ(seen.message, wxT("Export model"));
    EXPECT_EQ(seen.wildcard, wxT("All files (*.*)|*.*"));
    EXPECT_EQ(seen.directory, session.Home());
    EXPECT_EQ(seen.name, wxString());
    wxMkdir(Path("exports"));
    wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(Path("exports/model.txt")));
    EXPECT_TRUE(ReadText(Path("exports/model.txt")).Contains(wxT("A = B")));
    // The next export starts where the last one went, with its name.
    Book()->SetSelection(0);
    wxTEST_DIALOG(Command(IdExport), ExpectFileDialog::Cancel(&seen));
    EXPECT_EQ(seen.directory, Path("exports"));
    EXPECT_EQ(seen.name, wxT("model"));
    EXPECT_EQ(App().dataFolder.GetPath(), session.Home());

    // Plot page: refused, nothing written.
    Command(IdStart);
    ASSERT_EQ(Book()->GetPageType(Book()->GetSelection()), PagePlot);
    {
        MessageRecorder rec;
        Command(IdExport);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("You cannot export plots\nin this version of Vamor"));
        EXPECT_EQ(rec.messages[0].caption, wxT("Export plot"));
        EXPECT_EQ(rec.messages[0].style, wxOK | wxICON_EXCLAMATION);
    }

    // Solution page: the solution in the chosen filter's format, which the
    // next results export offers.
    Book()->SetSelection(3);
    ASSERT_EQ(Book()->GetPageType(3), PageSolution);
    wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(Path("exports/abc.csv"), 1, &seen));
    EXPECT_EQ(seen.message, wxT("Export numerical results"));
    EXPECT_EQ(seen.wildcard, wxT("All files (*.*)|*.*|CSV(en) files (*.csv)|*.csv|"
                                 "CSV(ru) files (*.csv)|*.csv"));
    EXPECT_EQ(seen.filter, 0);
    EXPECT_EQ(seen.directory, session.Home());
    EXPECT_TRUE(ReadText(Path("exports/abc.csv")).StartsWith(wxT("t,A,B,C\n0.000e+00,1.000000e+00,")));
    EXPECT_EQ(App().GetExportFormat(0), 1);
    wxTEST_DIALOG(Command(IdExport), ExpectFileDialog::Cancel(&seen));
    EXPECT_EQ(seen.filter, 1);
    EXPECT_EQ(seen.directory, Path("exports"));
    EXPECT_EQ(seen.name, wxT("abc"));
}

// A results file named without extension gets the chosen filter's, and the
// question whether to replace a file asks about that name. "All files"
// adds nothing; a typed extension stays.
TEST_F(FileCommandTest, ExportAddsTheFiltersExtensionBeforeAskingToReplace)
{
    Open(CopyExample(wxT("abc.vam")));
    Command(IdStart);
    Book()->SetSelection(3);
    ASSERT_EQ(Book()->GetPageType(3), PageSolution);
    {
        MessageRecorder rec;
        FileDialogSeen seen;
        wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(Path("result"), 1, &seen));
        EXPECT_TRUE(rec.messages.empty());
        EXPECT_FALSE(seen.style & wxFD_OVERWRITE_PROMPT);  // asked after the extension
    }
    EXPECT_TRUE(ReadText(Path("result.csv")).StartsWith(wxT("t,A,B,C\n")));
    EXPECT_FALSE(wxFileExists(Path("result")));
    EXPECT_EQ(App().resultsExportFile.GetFullPath(), Path("result.csv"));

    // csv(ru) over the same name: No shows the dialog again, at that file.
    const wxString en = ReadText(Path("result.csv"));
    {
        MessageRecorder rec(wxNO);
        FileDialogSeen again;
        wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(Path("result"), 2),
                      ExpectFileDialog::Cancel(&again));
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message,
                  wxT("File '") + Path("result.csv") +
                      wxT("' already exists, do you really want to overwrite it?"));
        EXPECT_EQ(rec.messages[0].caption, wxT("Confirm"));
        EXPECT_EQ(rec.messages[0].style, wxYES_NO | wxICON_QUESTION);
        EXPECT_EQ(again.name, wxT("result.csv"));
        EXPECT_EQ(again.directory, session.Home());
        EXPECT_EQ(again.filter, 2);
    }
    EXPECT_EQ(ReadText(Path("result.csv")), en);
    {
        MessageRecorder rec(wxYES);
        wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(Path("result"), 2));
        ASSERT_EQ(rec.messages.size(), 1u);
    }
    EXPECT_TRUE(ReadText(Path("result.csv")).StartsWith(wxT("t;A;B;C\n0,000e+00;")));

    // txt under "All files (*.*)", and a name typed with its own extension.
    wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(Path("result"), 0));
    EXPECT_TRUE(ReadText(Path("result")).Contains(wxT("Reactions and rate constants")));
    wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(Path("result.dat"), 1));
    EXPECT_TRUE(ReadText(Path("result.dat")).StartsWith(wxT("t,A,B,C\n")));
    EXPECT_FALSE(wxFileExists(Path("result.dat.csv")));
}

namespace {

// A task file whose load warns that it leaves data unread, made from the
// fit example by an edit of its experimental table.
struct LossyFile
{
    const char* name;
    const char* find;     // a line of the example ...
    const char* replace;  // ... and what it becomes
    const char* warning;
};

const LossyFile LossyFiles[] = {
    // A blank line after the first row: the six rows below it are not read.
    {"ended.vam", "0.000e+00, 1.000e+00, 0.000e+00\n",
     "0.000e+00, 1.000e+00, 0.000e+00\n\n",
     "Experimental data, line 31: the table ends here; the lines after it are not read."},
    // One value more than the table has columns.
    {"extra.vam", "1.000e+00, 5.488e-01, 6.718e-02\n", "1.000e+00, 5.488e-01, 6.718e-02, 9\n",
     "Experimental data, line 30: the row has more values than data columns; the extra values "
     "are ignored."},
};

}  // namespace

// A file whose load dropped rows or values is not rewritten by a plain
// Save: the Save dialog proposes it, and only the user's choice in it
// overwrites the file. From then on Save writes as usual.
TEST_F(FileCommandTest, SaveAfterALoadThatLeftDataUnreadAsksForTheName)
{
    for (const LossyFile& lossy : LossyFiles) {
        SCOPED_TRACE(lossy.name);
        wxString text = ReadText(Example(wxT("fit.vam")));
        ASSERT_EQ(text.Replace(wxString::FromUTF8(lossy.find), wxString::FromUTF8(lossy.replace)),
                  1u);
        const wxString path = Path(wxString::FromUTF8(lossy.name));
        {
            wxFFile f(path, wxT("wb"));
            ASSERT_TRUE(f.Write(text, wxConvUTF8));
        }
        {
            MessageRecorder rec;
            Open(path);
            ASSERT_EQ(rec.messages.size(), 1u);
            EXPECT_EQ(rec.messages[0].message, wxString::FromUTF8(lossy.warning));
        }
        EXPECT_EQ(Frame()->GetTitle(), wxString::FromUTF8(lossy.name) + wxT(" - Vamor"));

        // Save on the loaded task, then on an edited one: the dialog, the
        // file untouched, the changed state as it was.
        for (bool edited : {false, true}) {
            if (edited)
                App().mechanism->SetValueAsDouble(0, ReactColA, 0.7);
            FileDialogSeen seen;
            wxTEST_DIALOG(Command(wxID_SAVE), ExpectFileDialog::Cancel(&seen));
            EXPECT_EQ(seen.message, wxT("Save"));
            EXPECT_EQ(seen.name, wxString::FromUTF8(lossy.name));
            EXPECT_EQ(ReadText(path), text);
            EXPECT_EQ(IsTaskChanged(), edited);
        }
        // The save question goes through the same Save: Yes, then Cancel in
        // the dialog, keeps the task and the file.
        {
            MessageRecorder rec(wxYES);
            wxTEST_DIALOG(Command(wxID_NEW), ExpectFileDialog::Cancel());
            ExpectQuestion(rec);
        }
        EXPECT_EQ(App().mechanism->GetRow(0).A, 0.7);
        EXPECT_TRUE(IsTaskChanged());
        EXPECT_EQ(ReadText(path), text);

        // The user chooses the same file (the dialog asked whether to
        // replace it): it is overwritten.
        wxTEST_DIALOG(Command(wxID_SAVE), ExpectFileDialog(path));
        EXPECT_FALSE(IsTaskChanged());
        EXPECT_TRUE(ReadText(path).Contains(wxT("A = B, k = 0.7 (*)")));
        App().mechanism->SetValueAsDouble(0, ReactColA, 0.6);
        Command(wxID_SAVE);  // no dialog now
        EXPECT_TRUE(ReadText(path).Contains(wxT("A = B, k = 0.6 (*)")));
        Command(wxID_NEW);
    }
}

// A file read whole saves in place with no question.
TEST_F(FileCommandTest, SaveAfterACleanLoadWritesInPlace)
{
    const wxString path = CopyExample(wxT("fit.vam"));
    Open(path);
    App().mechanism->SetValueAsDouble(0, ReactColA, 0.7);
    Command(wxID_SAVE);
    EXPECT_FALSE(IsTaskChanged());
    EXPECT_TRUE(ReadText(path).Contains(wxT("A = B, k = 0.7 (*)")));
    // Nor does a clean load after a lossy one inherit its question.
    wxString lossy = ReadText(path);
    lossy.Replace(wxT("2.000e+00, 3.012e-01, 2.036e-01\n"), wxT("2.000e+00, 3.012e-01, 2.036e-01, 5\n"));
    const wxString lossyPath = Path(wxT("lossy.vam"));
    {
        wxFFile f(lossyPath, wxT("wb"));
        ASSERT_TRUE(f.Write(lossy, wxConvUTF8));
    }
    {
        MessageRecorder rec;
        Open(lossyPath);
        EXPECT_EQ(rec.messages.size(), 1u);
    }
    Open(path);
    App().mechanism->SetValueAsDouble(0, ReactColA, 0.5);
    Command(wxID_SAVE);
    EXPECT_TRUE(ReadText(path).Contains(wxT("A = B, k = 0.5 (*)")));
}
