/*
 * Tests the plain-text export of an inverse-problem report. ExportReportLine turns one marked-up
 * report line into plain text or drops it; ExportInverseResults writes the task description built
 * by TaskReport, then the marked-up report read from a temporary FILE, converted line by line,
 * into a file in a fresh temporary folder. The fixture clears the injected write failure of
 * SafeFileWriter in TearDown, and MessageRecorder captures the messages a failed export reports.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "kinetics_fixture.h"
#include "model/safefile.h"
#include "model/taskfile.h"
#include "solver/reportexport.h"
#include "support/recorder.h"

namespace {

// Returns "<dropped>" when ExportReportLine declines the line, as it does for the "&T<...>" column
// templates; otherwise the UTF-8 text with its newline.
std::string Exported(const char* line)
{
    wxString text;
    if (!ExportReportLine(wxString::FromUTF8(line), text))
        return "<dropped>";
    return std::string(text.utf8_str());
}

}  // namespace

// A run "&flags<text>" keeps only its text, and text outside runs stays. A nonzero S flag at the
// start of a line puts a blank line first; S0 and A2BL do not. Table cells are centred, the first
// in 10 characters and the others in 11, the odd blank going after; past the eighth cell the rest
// is copied as it stands, tab included. An '&' that opens no run, as in "a&b", stays.
TEST(ExportReportLine, StripsTheMarkupAndPadsTableCells)
{
    struct Case
    {
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"", "\n"},
        {"&A2BL<Initial approximation>", "Initial approximation\n"},
        {"&A2BS6L<Optimized constants>", "\nOptimized constants\n"},
        {"&S3<k1 = 0.5>", "\nk1 = 0.5\n"},
        {"&S0<A2 = 3.5e+10>", "A2 = 3.5e+10\n"},
        {"&T<00.000e+00|  00.000e+00|  00.000e+00|  00.000e+00|>", "<dropped>"},
        {"&S3L<Curve> A", "\nCurve A\n"},
        // Centred in 10, 11, 11, 11: the odd blank of a deficit goes after.
        {"&HS2L<t\tExperim.\tCalc.\tDiff.>",
         "\n    t      Experim.     Calc.      Diff.   \n"},
        // Nine characters gain one blank after; ten in a later column too.
        {"&R<    0.500\t 6.065e-01\t 7.788e-01\t 1.723e-01>",
         "    0.500  6.065e-01  7.788e-01  1.723e-01 \n"},
        {"&R<1.000e+01\t-4.540e-05\t 6.738e-03\t 6.693e-03>",
         "1.000e+01 -4.540e-05  6.738e-03  6.693e-03 \n"},
        {"&R<1\t2\t3\t4\t5\t6\t7\t8\t9\t10>",
         "    1          2          3          4          5          6          7          8     "
         "9\t10\n"},
        {"&S2<SSD: 1.5445e-01>", "\nSSD: 1.5445e-01\n"},
        {"&S2<SSD: 1.5445e-01> (&L<weight:> 4.0000e+00)", "\nSSD: 1.5445e-01 (weight: 4.0000e+00)\n"},
        {"&S3L<Total sum of weighted SSD:> 2.0000e-03", "\nTotal sum of weighted SSD: 2.0000e-03\n"},
        {"&S3IC04L<SSD does not depend on>&IC04< k2!>", "\nSSD does not depend on k2!\n"},
        // Space before a run that does not start the line adds no blank line.
        {"x &S3<y>", "x y\n"},
        {"a&b", "a&b\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Exported(c.line), c.text) << '"' << c.line << '"';
}

namespace {

class ReportExportTest : public ::testing::Test
{
protected:
    // CreateTempFileName makes a file with a unique name; it is removed and a folder made under
    // that name, so each test writes into a folder of its own.
    void SetUp() override
    {
        dir = wxFileName::CreateTempFileName(wxT("vamexport"));
        wxRemoveFile(dir);
        ASSERT_TRUE(wxMkdir(dir));
        path = dir + wxT("/results.txt");
        report = std::tmpfile();
    }
    // FailWritesAfter(-1) clears the failure injection, which a test may set; the folder goes with
    // everything written into it.
    void TearDown() override
    {
        SafeFileWriter::FailWritesAfter(-1);
        std::fclose(report);
        wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    }

    // TaskReport reads the fixture model at the time of the call, so Build, the varied flags and
    // SetInitial must come first.
    bool Export()
    {
        return ExportInverseResults(
            path, TaskReport(km.mechanism, km.model, km.conditions, true), report);
    }
    // Reads the whole file as UTF-8 from the current path, which a test may change.
    std::string Read() const
    {
        wxFFile f(path, wxT("rb"));
        wxString s;
        f.ReadAll(&s, wxConvUTF8);
        return std::string(s.utf8_str());
    }

    // Holds the mechanism, model and conditions from which the task description is built.
    KineticsModel km;
    // Temporary file that holds the marked-up report the export reads.
    FILE* report = nullptr;
    wxString dir, path;
};

// A report as a two-curve fit writes it, details included.
const char* const KnownReport =
    "&A2BL<Initial approximation>\n"
    "&S3<A1 = 0.5>\n"
    "&S0<k2 = 2>\n"
    "&T<00.000e+00|  00.000e+00|  00.000e+00|  00.000e+00|>\n"
    "&S3L<Curve> A\n"
    "@&HS2L<t\tExperim.\tCalc.\tDiff.>\n"
    "@&R<    0.500\t 6.065e-01\t 7.788e-01\t 1.723e-01>\n"
    "@&R<1.000e+01\t 4.540e-05\t 6.738e-03\t 6.693e-03>\n"
    "&S2<SSD: 2.9731e-02> (&L<weight:> 1.0000e+00)\n"
    "&S3L<Curve> C\n"
    "@&HS2L<t\tExperim.\tCalc.\tDiff.>\n"
    "@&R<    0.500\t 1.000e-01\t 1.000e-01\t 0.000e+00>\n"
    "&S2<SSD: 0.0000e+00> (&L<weight:> 4.0000e+00)\n"
    "&S3L<Total sum of weighted SSD:> 2.9731e-02\n"
    "&A2BS6L<Optimized constants>\n";

}  // namespace

// The task description, then the report with its markup removed.
TEST_F(ReportExportTest, WritesTheDescriptionAndThePlainReport)
{
    // With Ea = 0 the rate constant equals A, so the second reaction shows k(298.15) = 2, while
    // the first, with Ea = 10, shows 0.008852.
    ASSERT_TRUE(km.Build({{"A = B", 0.5, false, 10.0}, {"B = C", 2.0}}));
    // Both reactions end with "[varied]" in the description.
    km.mechanism.SetValueAsBool(0, ReactColVaried, true);
    km.mechanism.SetValueAsBool(1, ReactColVaried, true);
    // Species with no initial value set are listed as 0.
    km.SetInitial("A", 1.0);
    // In the export, lines marked with '@' lose that mark and become table rows, and the template
    // line is dropped.
    std::fputs(KnownReport, report);
    ASSERT_TRUE(Export());
    EXPECT_EQ(Read(),
              "Reactions and rate constants\n"
              "\n"
              "1. A = B, k(298.15) = 0.008852 (A = 0.5, Ea = 10.000) [varied]\n"
              "2. B = C, k(298.15) = 2 (A = 2, Ea = 0.000) [varied]\n"
              "\n"
              "Conditions\n"
              "\n"
              "T = 298.15\n"
              "\n"
              "Initial concentrations\n"
              "\n"
              "[A] = 1\n"
              "[B] = 0\n"
              "[C] = 0\n"
              "\n"
              "Initial approximation\n"
              "\n"
              "A1 = 0.5\n"
              "k2 = 2\n"
              "\n"
              "Curve A\n"
              "\n"
              "    t      Experim.     Calc.      Diff.   \n"
              "    0.500  6.065e-01  7.788e-01  1.723e-01 \n"
              "1.000e+01  4.540e-05  6.738e-03  6.693e-03 \n"
              "\n"
              "SSD: 2.9731e-02 (weight: 1.0000e+00)\n"
              "\n"
              "Curve C\n"
              "\n"
              "    t      Experim.     Calc.      Diff.   \n"
              "    0.500  1.000e-01  1.000e-01  0.000e+00 \n"
              "\n"
              "SSD: 0.0000e+00 (weight: 4.0000e+00)\n"
              "\n"
              "Total sum of weighted SSD: 2.9731e-02\n"
              "\n"
              "Optimized constants\n");
}

// Write errors are reported and the previous file stays as it was.
TEST_F(ReportExportTest, ReportsAWriteErrorAndKeepsThePreviousFile)
{
    ASSERT_TRUE(km.Build({{"A = B", 0.5}}));
    std::fputs(KnownReport, report);
    {
        wxFFile old(path, wxT("wb"));
        old.Write(wxString("previous results\n"));
    }
    // Writing fails partway through; the export returns false, reports "Cannot write file!" once,
    // and Read still shows the old content.
    SafeFileWriter::FailWritesAfter(100);
    MessageRecorder messages;
    EXPECT_FALSE(Export());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].message, "Cannot write file!");
    EXPECT_EQ(messages.messages[0].caption, "Message");
    EXPECT_EQ(Read(), "previous results\n");

    // A folder that does not exist makes opening fail, reported as a second message.
    path = dir + wxT("/no such folder/results.txt");
    EXPECT_FALSE(Export());
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].message, "Cannot open file!");
}
