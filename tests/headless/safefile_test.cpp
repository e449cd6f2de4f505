#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/txtstrm.h>

#include <sys/stat.h>
#include <unistd.h>

#include "model/safefile.h"
#include "owner_access.h"
#include "support/file_size_cap.h"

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
        ::chmod(dir.fn_str(), 0755);
        wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    }
    mode_t Mode(const wxString& name) const
    {
        struct stat st;
        return ::stat(name.fn_str(), &st) == 0 ? st.st_mode & 0777 : 0;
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

// What a user who owns the file and the folder may do, as the kernel would
// answer him (the tests run as root): a write-protected file is refused
// and kept; a writable file in a closed folder is rewritten in place; a new
// file in a closed folder cannot be made.
TEST_F(SafeFileTest, PermissionsAsTheOwnerSeesThem)
{
    struct Case
    {
        const char* what;
        mode_t file;  // 0: no file yet
        mode_t folder;
        bool ok;
        bool inPlace;
    };
    const Case cases[] = {
        {"write-protected file", 0444, 0755, false, false},
        {"write-protected file, closed folder", 0444, 0555, false, false},
        {"writable file, closed folder", 0666, 0555, true, true},
        {"writable file", 0640, 0755, true, false},
        {"new file, closed folder", 0, 0555, false, false},
        {"new file", 0, 0755, true, false},
    };
    AsOwner owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::chmod(dir.fn_str(), 0755);
        wxRemoveFile(path);
        if (c.file) {
            ASSERT_TRUE(Write(wxT("old\n")));
            ASSERT_EQ(::chmod(path.fn_str(), c.file), 0);
        }
        ASSERT_EQ(::chmod(dir.fn_str(), c.folder), 0);
        {
            SafeFileWriter w(path);
            EXPECT_EQ(w.IsOk(), c.ok);
            EXPECT_EQ(w.IsInPlace(), c.inPlace);
            if (w.IsOk()) {
                wxTextOutputStream out(w.Stream(), wxEOL_UNIX, wxConvUTF8);
                out << wxT("new\n");
                out.Flush();
                EXPECT_TRUE(w.Commit());
            }
        }
        EXPECT_EQ(Read(), c.ok ? wxT("new\n") : c.file ? wxT("old\n") : wxString());
        if (c.file) {
            EXPECT_EQ(Mode(path), c.file);
        }
        EXPECT_EQ(FilesInDir(), c.file || c.ok ? 1u : 0u) << "a temporary file left behind";
    }
}

// In place nothing reaches the target before the commit, which reserves
// room for every byte first. A refused reservation (a file-size limit)
// keeps the previous content whole and says nothing was lost; so does a
// full disk at the first byte. A full disk after the first byte (injected:
// the reservation was granted) is told as the loss it is, and the file
// holds the new content's beginning, not the new bytes over the old.
TEST_F(SafeFileTest, InPlaceFailuresKeepThePreviousContentOrSayItIsLost)
{
    const wxString text = wxT("too long for the disk\n");
    const wxString old = wxT("precious content\n");
    AsOwner owner;
    {
        ASSERT_TRUE(Write(old));
        ASSERT_EQ(::chmod(dir.fn_str(), 0555), 0);
        SafeFileWriter w(path);
        ASSERT_TRUE(w.IsInPlace());
        const std::string block(300000, 'x');  // more than a buffer holds
        w.Stream().Write(block.data(), block.size());
        EXPECT_EQ(w.Stream().GetLastError(), wxSTREAM_NO_ERROR);
        EXPECT_EQ(Read(), old) << "touched before the commit";
    }
    EXPECT_EQ(Read(), old) << "touched by an abandoned writer";

    struct Case
    {
        const char* what;
        long budget;  // -1: none
        rlim_t cap;   // 0: none
        bool lost;
        wxString after;
    };
    const Case cases[] = {
        {"file-size limit", -1, 20, false, old},
        {"full disk at the first byte", 0, 0, false, old},
        {"full disk part-way", 4, 0, true, wxT("too ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::chmod(dir.fn_str(), 0755);
        ASSERT_TRUE(Write(old));
        ASSERT_EQ(::chmod(dir.fn_str(), 0555), 0);
        SafeFileWriter::FailWritesAfter(c.budget);
        SafeFileWriter w(path);
        ASSERT_TRUE(w.IsInPlace());
        wxTextOutputStream out(w.Stream(), wxEOL_UNIX, wxConvUTF8);
        out << text;
        out.Flush();
        bool committed;
        if (c.cap) {
            FileSizeCap cap(c.cap);
            ASSERT_TRUE(cap.IsOk());
            committed = w.Commit();
        } else {
            committed = w.Commit();
        }
        SafeFileWriter::FailWritesAfter(-1);
        EXPECT_FALSE(committed);
        EXPECT_EQ(w.LostPrevious(), c.lost);
        EXPECT_EQ(Read(), c.after);
    }

    // A shorter content replaces a longer one whole; an empty one empties
    // the file.
    EXPECT_TRUE(Write(wxT("ok\n")));
    EXPECT_EQ(Read(), wxT("ok\n"));
    EXPECT_TRUE(Write(wxT("")));
    EXPECT_EQ(Read(), wxString());
    EXPECT_EQ(FilesInDir(), 1u);
}

// The bytes are buffered: a full disk shows at the flush of a filled
// buffer, the stream keeps the error and takes nothing more, and the
// previous file stays.
TEST_F(SafeFileTest, FullDiskAtABufferFlush)
{
    ASSERT_TRUE(Write(wxT("precious\n")));
    const std::string block(100000, 'x');
    SafeFileWriter::FailWritesAfter(300000);
    SafeFileWriter w(path);
    ASSERT_TRUE(w.IsOk());
    size_t written = 0;
    for (int i = 0; i < 10 && w.Stream().GetLastError() == wxSTREAM_NO_ERROR; ++i) {
        w.Stream().Write(block.data(), block.size());
        written += block.size();
    }
    EXPECT_EQ(w.Stream().GetLastError(), wxSTREAM_WRITE_ERROR) << "not seen before the commit";
    EXPECT_LT(written, 1000000u);
    w.Stream().Write(block.data(), block.size());
    EXPECT_EQ(w.Stream().LastWrite(), 0u);
    EXPECT_FALSE(w.Commit());
    EXPECT_EQ(Read(), wxT("precious\n"));
    EXPECT_EQ(FilesInDir(), 1u);
}

// The same cases with the kernel's own answer, which only a user without
// privileges gets.
TEST_F(SafeFileTest, RealPermissions)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, whom file permissions do not stop; "
                        "PermissionsAsTheOwnerSeesThem covers these cases";
    ASSERT_TRUE(Write(wxT("old\n")));
    ASSERT_EQ(::chmod(path.fn_str(), 0444), 0);
    EXPECT_FALSE(SafeFileWriter(path).IsOk());
    EXPECT_EQ(Read(), wxT("old\n"));

    ASSERT_EQ(::chmod(path.fn_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.fn_str(), 0555), 0);
    {
        SafeFileWriter w(path);
        EXPECT_TRUE(w.IsInPlace());
    }
    EXPECT_TRUE(Write(wxT("new\n")));
    EXPECT_EQ(Read(), wxT("new\n"));
    EXPECT_EQ(Mode(path), 0666u);
}
