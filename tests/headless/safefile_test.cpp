#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/txtstrm.h>

#include <sys/stat.h>

#include "model/safefile.h"

namespace {

class SafeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = wxFileName::CreateTempFileName(wxT("vamsafe"));
        wxRemoveFile(dir);
        ASSERT_TRUE(wxMkdir(dir));
        path = dir + wxT("/task.vam");
    }
    void TearDown() override
    {
        SafeFileWriter::FailWritesAfter(-1);
        wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    }

    bool Write(const wxString& text)
    {
        SafeFileWriter w(path);
        if (!w.IsOk())
            return false;
        wxTextOutputStream out(w.Stream(), wxEOL_UNIX, wxConvUTF8);
        out << text;
        out.Flush();
        return w.Commit();
    }
    wxString Read() const
    {
        wxFFile f(path, wxT("rb"));
        wxString s;
        f.ReadAll(&s, wxConvUTF8);
        return s;
    }
    size_t FilesInDir() const
    {
        wxArrayString files;
        return wxDir::GetAllFiles(dir, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    }

    wxString dir, path;
};

}  // namespace

TEST_F(SafeFileTest, WritesAndReplaces)
{
    ASSERT_TRUE(Write(wxT("first\n")));
    EXPECT_EQ(Read(), wxT("first\n"));
    ASSERT_TRUE(Write(wxString::FromUTF8("second \xd0\x96\n")));
    EXPECT_EQ(Read(), wxString::FromUTF8("second \xd0\x96\n"));
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(SafeFileTest, FailedWriteKeepsThePreviousFile)
{
    ASSERT_TRUE(Write(wxT("precious\n")));
    for (long budget : {0L, 3L, 100L}) {
        SafeFileWriter::FailWritesAfter(budget);
        EXPECT_FALSE(Write(wxString(wxT('x'), 200))) << budget;
        EXPECT_EQ(Read(), wxT("precious\n")) << budget;
        EXPECT_EQ(FilesInDir(), 1u) << "temporary file left behind, budget " << budget;
    }
}

TEST_F(SafeFileTest, KeepsPermissionsAndRefusesAMissingFolder)
{
    ASSERT_TRUE(Write(wxT("a")));
    ASSERT_EQ(::chmod(path.fn_str(), 0640), 0);
    ASSERT_TRUE(Write(wxT("b")));
    struct stat st;
    ASSERT_EQ(::stat(path.fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    SafeFileWriter w(dir + wxT("/no/such/folder/x.vam"));
    EXPECT_FALSE(w.IsOk());
    EXPECT_FALSE(w.Commit());
}

TEST_F(SafeFileTest, UncommittedWriterLeavesNothing)
{
    ASSERT_TRUE(Write(wxT("kept")));
    {
        SafeFileWriter w(path);
        wxTextOutputStream out(w.Stream(), wxEOL_UNIX, wxConvUTF8);
        out << wxT("abandoned");
    }
    EXPECT_EQ(Read(), wxT("kept"));
    EXPECT_EQ(FilesInDir(), 1u);
}
