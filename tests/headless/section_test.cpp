/*
 * Tests the section helpers of the task file format: they map section names to numeric ids and
 * back, build header text, and read lines through ReadTaskLine, which splits a stream on CR, LF or
 * CR LF. Each case table is walked in turn, and the failing input is printed beside the
 * expectation.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "model/section.h"

// Name matching ignores case and accepts more than one name for an id ("mechanism" also gives 1).
// Leading spaces or a shortened name give 0, and SectionName returns an empty string for 11, past
// the last id in the table.
TEST(Section, NamesAndIds)
{
    struct Case { const char* name; int id; };
    const Case cases[] = {
        {"Reactions", 1},   {"REACTIONS", 1},        {"mechanism", 1}, {"AddSubst", 2},
        {"Nonstandard", 3}, {"initconc", 4},         {"Temperature", 5}, {"Times", 6},
        {"Experiment", 7},  {"EOD", 8},              {"Error", 9},     {"EOF", 10},
        {"  Reactions", 0}, {"Reaction", 0},         {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SectionIdFromName(c.name), c.id) << c.name;
    EXPECT_EQ(SectionName(2), "Additional substances");
    EXPECT_EQ(SectionName(8), "End of data");
    EXPECT_EQ(SectionName(11), "");
    EXPECT_EQ(SectionHeader(6), "\n<Time grid>\n\n");
    EXPECT_EQ(EndOfFileHeader(), "<EOF>");
}

TEST(Section, ReadsLinesOfAnyEndingUntilTheEnd)
{
    // The input mixes CR LF, a bare LF that yields an empty line, and a bare CR. It ends with a
    // line that has no ending, which must still be returned, for five lines in all.
    wxStringInputStream raw("a\r\n\nb\rc\nlast");
    wxTextInputStream in(raw);
    std::vector<wxString> lines;
    wxString line;
    while (ReadTaskLine(in, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "b");
    EXPECT_EQ(lines[3], "c");
    EXPECT_EQ(lines[4], "last");
    // Leading spaces may come before the '<', but any other character there stops the line from
    // counting as a header.
    EXPECT_TRUE(IsSectionHeader("  <Time>"));
    EXPECT_FALSE(IsSectionHeader("x<Time>"));
}

// CR, LF and CR LF end a line; a NUL character is part of it (the stream's
// own line reader would end the line there and split it).
TEST(Section, NulIsPartOfTheLine)
{
    using Bytes = std::string;
    struct Case
    {
        Bytes bytes;
        std::vector<Bytes> lines;
    };
    // Strings are built with an explicit length so the embedded NULs survive. The cases cover a
    // NUL before CR LF, a lone NUL, and NULs just before LF and CR. A run of CR, CR LF and LF
    // gives three empty lines, and empty input gives none.
    const Case cases[] = {
        {Bytes("a\0b\r\nc", 6), {Bytes("a\0b", 3), "c"}},
        {Bytes("\0", 1), {Bytes("\0", 1)}},
        {Bytes("#x\0\n\0\r", 6), {Bytes("#x\0", 3), Bytes("\0", 1)}},
        {"\r\r\n\n", {"", "", ""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        wxMemoryInputStream raw(c.bytes.data(), c.bytes.size());
        // The UTF-8 conversion is named explicitly, so each line can be turned back into the same
        // bytes for comparison.
        wxTextInputStream in(raw, wxT(","), wxConvUTF8);
        std::vector<Bytes> lines;
        wxString line;
        while (ReadTaskLine(in, line)) {
            const wxScopedCharBuffer utf8 = line.utf8_str();
            lines.emplace_back(utf8.data(), utf8.length());
        }
        // The byte count labels a failing case, since the bytes themselves may not print.
        EXPECT_EQ(lines, c.lines) << c.bytes.size();
    }
}
