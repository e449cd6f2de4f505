/*
 * Tests the report markup reader. Style letters become bit flags, a line splits into plain and
 * marked runs, a table row splits on tabs, and a report line is read with its trailing white space
 * removed. A whole report file becomes text chunks. The helpers Runs and Chunks turn results into
 * strings, so each case can compare a whole sequence at once and print the input when it fails.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/reportmarkup.h"

TEST(ParseTextStyle, CombinesTheLettersBits)
{
    struct Case
    {
        const char* letters;
        int style;
    };
    const Case cases[] = {
        {"", 0},
        {"S3IC04L", 6 | 0x1000 | 0x40000 | 0x20},
        {"A2BL", 0x80 | 0x2000 | 0x20},
        {"A2BS6L", 0x80 | 0x2000 | 12 | 0x20},
        {"HS2L", 0x880 | 4 | 0x20},
        {"R", 0x8C0},
        {"T", 0x10},
        {"A0", 0}, {"A1", 0x40}, {"A3", 0xC0},
        {"A7", 0},          // no such alignment; the digit is consumed
        {"A", 0},
        {"AB", 0},          // the character after A is consumed: no bold
        {"S7", 14}, {"S8", 0}, {"SI", 0},
        {"C15", 0xF0000}, {"C16", 0}, {"C4", 0}, {"C4B", 0},
        {"C1", 0},          // too short: consumed, nothing added
        {"C07I", 0x70000 | 0x1000},
        {"Z9", 0},          // letters without meaning are skipped
        {"bil", 0},         // case-sensitive
        {"BIBI", 0x3000},
    };
    // The letters are streamed after a failure so the failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(ParseTextStyle(c.letters), c.style) << '"' << c.letters << '"';
}

namespace {

// A line's runs as text: "text|style|marked" per run, one per element.
std::vector<std::string> Runs(const wxString& line)
{
    std::vector<MarkupRun> runs;
    SplitMarkupLine(line, runs);
    std::vector<std::string> out;
    for (const MarkupRun& r : runs) {
        char style[16];
        // %#x prints zero as "0" with no prefix, which is why expected runs show "|0" next to
        // "|0x1".
        std::snprintf(style, sizeof style, "%#x", unsigned(r.style));
        out.push_back(std::string(r.text.utf8_str()) + "|" + style + (r.marked ? "|m" : ""));
    }
    return out;
}

}  // namespace

TEST(SplitMarkupLine, SplitsPlainTextAndMarkedRuns)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> runs;
    };
    // Plain text outside markup carries style 0x1 only at the start of a line. Markup that has no
    // closing '>' after its '<' stays plain text.
    const Case cases[] = {
        {"", {}},
        {"plain", {"plain|0x1"}},
        {"a&b", {"a|0x1", "&b|0"}},
        {"&B<>", {"&B<>|0x1"}},
        {"&B>x<", {"&B>x<|0x1"}},
        {"&B<x", {"&B<x|0x1"}},
        {"&Z9<x>", {"x|0x1|m"}},
        {"&A7<x>", {"x|0x1|m"}},
        {"&C16<x>", {"x|0x1|m"}},
        {"&S3<a>&B<b>", {"a|0x7|m", "b|0x2000|m"}},
        {"&S3L<Curve> A", {"Curve|0x27|m", " A|0"}},
        {"&S3<k1 = 0.5>", {"k1 = 0.5|0x7|m"}},
        {"x &I<y> z", {"x |0x1", "y|0x1000|m", " z|0"}},
        {"&S3IC04L<SSD does not depend on>&IC04< k2!>",
         {"SSD does not depend on|0x41027|m", " k2!|0x41000|m"}},
        {"&&B<x>", {"x|0x2001|m"}},  // the second '&' is one of the letters
        {"a & b &<c>", {"a |0x1", "c|0|m"}},  // the first '&' takes " b &" as letters
    };
    for (const Case& c : cases)
        EXPECT_EQ(Runs(c.line), c.runs) << '"' << c.line << '"';
}

// The tenth field is not split off: everything after the eighth tab stays in the ninth cell, tabs
// included.
TEST(SplitTableRow, KeepsAtMostEightCellsAndTheRest)
{
    using Cells = std::vector<wxString>;
    EXPECT_EQ(SplitTableRow("t\tExperim.\tCalc.\tDiff."), (Cells{"t", "Experim.", "Calc.", "Diff."}));
    // An empty row still yields one empty cell, and a trailing tab yields an empty last cell.
    EXPECT_EQ(SplitTableRow(""), (Cells{""}));
    EXPECT_EQ(SplitTableRow("a\t\tc\t"), (Cells{"a", "", "c", ""}));
    EXPECT_EQ(SplitTableRow("1\t2\t3\t4\t5\t6\t7\t8"), (Cells{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(SplitTableRow("1\t2\t3\t4\t5\t6\t7\t8\t9\t10"),
              (Cells{"1", "2", "3", "4", "5", "6", "7", "8", "9\t10"}));
}

namespace {

struct TempReport
{
    // std::tmpfile removes the file when it is closed, so nothing is left on disk. After fputs the
    // position is at the end, so readers must rewind.
    explicit TempReport(const std::string& text) : file(std::tmpfile())
    {
        std::fputs(text.c_str(), file);
    }
    ~TempReport() { std::fclose(file); }
    FILE* file;
};

}  // namespace

TEST(ReadReportLine, RemovesTrailingWhiteSpaceAndSplitsLongLines)
{
    const std::string longLine(1500, 'x');
    // The text covers trailing blanks, tab and CR, a line of spaces only, a line of \v\f only, a
    // 1500-character line and a last line without a newline.
    TempReport report("a b \t\r\n  \n\v\f\n" + longLine + "\nlast");
    std::rewind(report.file);
    char line[ReportLineBytes];
    std::vector<std::string> lines;
    while (ReadReportLine(report.file, line))
        lines.push_back(line);
    // 1023 + 477 = 1500: a line longer than the buffer continues in the next call, and a missing
    // final newline still returns "last".
    const std::vector<std::string> expected = {"a b", "", "", std::string(1023, 'x'),
                                               std::string(477, 'x'), "last"};
    EXPECT_EQ(lines, expected);
}

namespace {

std::string Chunks(const TextChunkArray& chunks)
{
    std::string out;
    for (size_t i = 0; i < chunks.GetCount(); ++i) {
        const TextChunk& c = chunks[i];
        char style[16];
        std::snprintf(style, sizeof style, "%#x", unsigned(c.style));
        out += std::string(c.text.utf8_str()) + "|" + style + "\n";
    }
    return out;
}

// Lines starting with '@' are detail lines. The bare "@" and the blank "   " line both become a
// default chunk with style 0x1.
const char* const SampleReport =
    "&A2BL<Initial approximation>\n"
    "&S3<k1 = 0.5>\n"
    "&T<00.000e+00|  00.000e+00|>\n"
    "&S3L<Curve> A\n"
    "@&HS2L<t\tCalc.>\n"
    "@&R<    0.500\t 7.788e-01>   \n"
    "@\n"
    "   \n"
    "&S2<SSD: 1.5445e-01>\n";

}  // namespace

// The viewer's runs: detail lines only on request, a table row one chunk
// per cell with its index, a blank line one default chunk.
TEST(ReadReportChunks, MakesOneChunkPerRunAndCell)
{
    TempReport report(SampleReport);
    TextChunkArray chunks;
    // ReadReportChunks is called twice on the same file without rewinding, and the second result
    // holds no chunks from the first. The expectations therefore rely on it reading from the start
    // and refilling the array.
    ReadReportChunks(report.file, false, chunks);
    EXPECT_EQ(Chunks(chunks),
              "Initial approximation|0x20a1\n"
              "k1 = 0.5|0x7\n"
              "00.000e+00|  00.000e+00||0x11\n"
              "Curve|0x27\n"
              " A|0\n"
              "|0x1\n"
              "SSD: 1.5445e-01|0x5\n");

    ReadReportChunks(report.file, true, chunks);
    EXPECT_EQ(Chunks(chunks),
              "Initial approximation|0x20a1\n"
              "k1 = 0.5|0x7\n"
              "00.000e+00|  00.000e+00||0x11\n"
              "Curve|0x27\n"
              " A|0\n"
              "t|0x8a5\n"
              "Calc.|0x9a4\n"
              "    0.500|0x8c1\n"
              " 7.788e-01|0x9c0\n"
              "|0x1\n"
              "|0x1\n"
              "SSD: 1.5445e-01|0x5\n");
    // The reader leaves the positions at zero.
    for (size_t i = 0; i < chunks.GetCount(); ++i) {
        EXPECT_EQ(chunks[i].x, 0);
        EXPECT_EQ(chunks[i].y, 0);
    }

    // A null file gives an empty array rather than keeping the previous chunks.
    ReadReportChunks(nullptr, true, chunks);
    EXPECT_TRUE(chunks.IsEmpty());
}

TEST(TextChunk, BlankLineAndUntranslatedText)
{
    const TextChunk blank;
    EXPECT_EQ(blank.style, StyleLineStart);
    EXPECT_TRUE(blank.text.empty());
    // Without a catalogue a translated run keeps its text.
    const TextChunk heading("Optimized constants", StyleTranslate | StyleBold);
    EXPECT_EQ(heading.text, "Optimized constants");
    EXPECT_EQ(heading.style, StyleTranslate | StyleBold);
}
