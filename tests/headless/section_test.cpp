#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "model/section.h"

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
    EXPECT_TRUE(IsSectionHeader("  <Time>"));
    EXPECT_FALSE(IsSectionHeader("x<Time>"));
}
