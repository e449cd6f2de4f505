// The task file and every export meet the user's permissions alike: a
// write-protected file is refused and kept, a writable file in a closed
// folder is written in place, and its failure is told for what it did.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "model/solution.h"
#include "owner_access.h"
#include "solver/reportexport.h"
#include "support/file_size_cap.h"
#include "support/recorder.h"
#include "task_fixture.h"

namespace {

class WritePermissionTest : public ScratchDir
{
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        objects.mechanism.SetValue(0, ReactColText, wxT("A = B"));
        objects.mechanism.SetValueAsDouble(0, ReactColA, 2);
        ASSERT_TRUE(objects.model.Build(objects.mechanism));
        NameList species;
        species.Add(wxT("A"), 0);
        species.Add(wxT("B"), 0);
        solution.reset(new Solution(species, 0));
        const double row[] = {0, 298.15, 0, 1, 0};
        solution->AddRow(row);
        solution->taskReport =
            TaskReport(objects.mechanism, objects.model, objects.conditions, false);
    }
    void TearDown() override
    {
        ::chmod(dir.fn_str(), 0755);
        ScratchDir::TearDown();
    }

    // Each writer of a file the user names, with its name.
    std::vector<std::pair<const char*, std::function<bool(const wxString&)>>> Writers()
    {
        return {
            {"task file", [this](const wxString& p) { return SaveTaskFile(p, objects.task); }},
            {"model", [this](const wxString& p) { return ExportModelFile(p, objects.task); }},
            {"solution txt",
             [this](const wxString& p) { return ExportSolutionFile(p, *solution, TableTxt); }},
            {"solution csv",
             [this](const wxString& p) { return ExportSolutionFile(p, *solution, TableCsvRu); }},
            {"inverse results",
             [this](const wxString& p) {
                 return ExportInverseResults(
                     p, TaskReport(objects.mechanism, objects.model, objects.conditions, true),
                     nullptr);
             }},
        };
    }

    TaskObjects objects;
    std::unique_ptr<Solution> solution;
};

mode_t ModeOf(const wxString& path)
{
    struct stat st;
    return ::stat(path.fn_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

}  // namespace

TEST_F(WritePermissionTest, WriteProtectedFileIsRefusedAndKept)
{
    const wxString path = Path("target");
    AsOwner owner;
    for (const auto& writer : Writers()) {
        SCOPED_TRACE(writer.first);
        ::chmod(path.fn_str(), 0644);
        WriteBytes(path, "previous\n");
        ASSERT_EQ(::chmod(path.fn_str(), 0444), 0);
        MarkTaskChanged();
        MessageRecorder recorder;
        EXPECT_FALSE(writer.second(path));
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].message, wxT("Cannot open file!"));
        EXPECT_EQ(recorder.messages[0].caption, wxT("Message"));
        EXPECT_EQ(ReadBytes(path), "previous\n");
        EXPECT_EQ(ModeOf(path), 0444u);
        EXPECT_TRUE(IsTaskChanged());
    }
}

TEST_F(WritePermissionTest, WritableFileInAClosedFolderIsWrittenInPlace)
{
    const wxString path = Path("target");
    AsOwner owner;
    for (const auto& writer : Writers()) {
        SCOPED_TRACE(writer.first);
        ::chmod(dir.fn_str(), 0755);
        WriteBytes(path, "previous\n");
        ASSERT_EQ(::chmod(path.fn_str(), 0666), 0);
        ASSERT_EQ(::chmod(dir.fn_str(), 0555), 0);
        {
            MessageRecorder recorder;
            EXPECT_TRUE(writer.second(path));
            EXPECT_TRUE(recorder.messages.empty());
        }
        const std::string written = ReadBytes(path);
        EXPECT_NE(written.find("A"), std::string::npos) << written;
        EXPECT_EQ(written.find("previous"), std::string::npos) << written;
        EXPECT_EQ(ModeOf(path), 0666u);
    }
}

// A write that fails in place keeps the previous content and says only
// that the file could not be written, or says, naming the file, that the
// previous content is lost; the task keeps its changes either way. A
// file-size limit refuses the room reserved before the first byte goes
// out; the injected full disk grants it and fails part-way.
TEST_F(WritePermissionTest, InPlaceFailureKeepsThePreviousContentOrSaysItIsLost)
{
    const wxString path = Path("target");
    const rlim_t cap = 32;
    AsOwner owner;
    for (const auto& writer : Writers()) {
        SCOPED_TRACE(writer.first);
        ::chmod(dir.fn_str(), 0755);
        WriteBytes(path, "previous\n");
        ASSERT_EQ(::chmod(dir.fn_str(), 0555), 0);
        ASSERT_TRUE(writer.second(path));
        ASSERT_GT(ReadBytes(path).size(), cap);
        const std::string before = ReadBytes(path);

        MarkTaskChanged();
        bool written;
        {
            MessageRecorder recorder;
            {
                FileSizeCap limit(cap);
                ASSERT_TRUE(limit.IsOk());
                written = writer.second(path);
            }
            EXPECT_FALSE(written);
            ASSERT_EQ(recorder.messages.size(), 1u);
            EXPECT_EQ(recorder.messages[0].message, wxT("Cannot write file!"));
            EXPECT_EQ(ReadBytes(path), before);
            EXPECT_TRUE(IsTaskChanged());
        }

        SafeFileWriter::FailWritesAfter(3);
        MessageRecorder recorder;
        written = writer.second(path);
        SafeFileWriter::FailWritesAfter(-1);
        EXPECT_FALSE(written);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].message,
                  wxT("The file '") + path +
                      wxT("' could not be written completely; its previous content is lost."));
        EXPECT_EQ(recorder.messages[0].caption, wxT("Message"));
        EXPECT_EQ(ReadBytes(path), before.substr(0, 3));
        EXPECT_TRUE(IsTaskChanged());
    }
}
