#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>
#include <string>

#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "model/conditions.h"
#include "model/section.h"
#include "model/taskmark.h"
#include "random_task.h"
#include "support/textio.h"

namespace {

wxString Sections(Conditions& c)
{
    return WrittenText([&](wxTextOutputStream& out) { c.WriteSections(out); });
}

wxString Report(const Conditions& c)
{
    return WrittenText([&](wxTextOutputStream& out) { c.WriteReport(out); });
}

// Runs a section reader over `body` (what follows the section header) and
// returns the line it hands back.
template <typename Reader>
wxString ReadBody(Conditions& c, const wxString& body, Reader reader)
{
    return ReadText(body, [&](wxString& line, wxTextInputStream& in) { (c.*reader)(line, in); });
}

// Reads the two sections of a task-file text as the task reader dispatches
// them; returns the line that ended the last one.
wxString ReadSections(Conditions& c, const wxString& text)
{
    wxStringInputStream raw(text);
    wxTextInputStream in(raw);
    wxString line;
    while (ReadTaskLine(in, line) && !IsSectionHeader(line)) {
    }
    for (;;) {
        if (line == "<Temperature>")
            c.ReadTemperatureSection(line, in);
        else if (line == "<Time grid>")
            c.ReadTimeGridSection(line, in);
        else
            return line;
    }
}

}  // namespace

TEST(Conditions, DefaultsAndReset)
{
    Conditions c;
    EXPECT_EQ(c.a0, 298.15);
    EXPECT_TRUE(c.autoStep);
    EXPECT_EQ(c.tmax, 1.0);
    EXPECT_EQ(c.grid.GetCapacity(), 250);
    EXPECT_EQ(Sections(c), "\n<Temperature>\n\n298.15, 0, 0\n\n<Time grid>\n\n0 (auto) 1\n");

    ClearTaskChanged();
    c.MarkModified();
    EXPECT_TRUE(c.modified);
    EXPECT_TRUE(IsTaskChanged());
    Sections(c);
    EXPECT_FALSE(c.modified);  // writing saves the change

    c.a0 = 300;
    c.a1 = 1;
    c.a2 = 2;
    c.plotOverlapping = true;
    c.autoStep = false;
    c.tmax = 5;
    c.grid.SetT0(3);
    c.grid.AddSegment(4, 0.5);
    c.modified = true;
    c.Reset();
    EXPECT_FALSE(c.modified);
    EXPECT_EQ(c.a0, 298.15);
    EXPECT_EQ(c.a1, 0.0);
    EXPECT_EQ(c.a2, 0.0);
    EXPECT_FALSE(c.plotOverlapping);
    EXPECT_TRUE(c.autoStep);
    EXPECT_EQ(c.tmax, 1.0);
    EXPECT_EQ(c.grid.GetSegmentCount(), 0);
    EXPECT_EQ(c.grid.GetT0(), 0.0);
    EXPECT_EQ(c.grid.GetCapacity(), 250);
}

TEST(Conditions, TemperatureLineFields)
{
    // Each case starts from a0 = 1, a1 = 2, a2 = 3.
    struct Case { const char* line; double a0, a1, a2; };
    const Case cases[] = {
        {"300", 300, 2, 3},             // missing fields keep their values
        {"300,,0.5", 300, 0, 0.5},      // an empty field is 0
        {"300, -1.5e-2 , 4 ", 300, -0.015, 4},
        {"300, abc, 5", 300, 2, 5},     // an unparsable field changes nothing
        {"inf, nan, 1e999", 1, 2, 3},   // nor does a non-finite one
        {"0x10, 1,5, 7", 1, 1, 5},      // no hexadecimal, no decimal comma
        {"7, 8, 9, 10", 7, 8, 9},       // a fourth field is ignored
        {" , ,", 0, 0, 3},
    };
    for (const Case& k : cases) {
        Conditions c;
        c.a0 = 1;
        c.a1 = 2;
        c.a2 = 3;
        c.ParseTemperatureLine(k.line);
        EXPECT_EQ(c.a0, k.a0) << k.line;
        EXPECT_EQ(c.a1, k.a1) << k.line;
        EXPECT_EQ(c.a2, k.a2) << k.line;
    }
}

TEST(Conditions, TemperatureSectionUsesItsFirstDataLine)
{
    Conditions c;
    const wxString next = ReadBody(c, "\n  # comment\n   300.5, 1, 0.25\n400, 5, 6\n  <Time grid>\n0, 5\n",
                                   &Conditions::ReadTemperatureSection);
    EXPECT_EQ(next, "<Time grid>");
    EXPECT_EQ(c.a0, 300.5);
    EXPECT_EQ(c.a1, 1.0);
    EXPECT_EQ(c.a2, 0.25);

    Conditions d;
    EXPECT_EQ(ReadBody(d, "# only a comment", &Conditions::ReadTemperatureSection), "<EOF>");
    EXPECT_EQ(d.a0, 298.15);
    EXPECT_FALSE(d.modified);  // a load is no edit
}

TEST(Conditions, TimeGridText)
{
    struct Seg { double step, end; };
    struct Case
    {
        const char* text;
        bool autoStep;
        double tmax, t0;
        std::vector<Seg> segments;
    };
    // Each case starts from the defaults with t0 9: auto step, tmax 1.
    const Case cases[] = {
        {"0 (0.1) 1, 2", false, 1, 0, {{0.1, 1}, {0, 2}}},
        {"0, 5", false, 1, 0, {{0, 5}}},
        {"0 (auto) 100", true, 100, 0, {}},
        {"2 (AUTO) 7.5", true, 7.5, 2, {}},
        {"5 (0.1)", false, 1, 5, {}},
        {"-1 (-0.5) -3, -4", false, 1, -1, {{-0.5, -3}, {0, -4}}},
        {"0 (0.1) 1, abc, 3", false, 1, 0, {{0.1, 1}}},      // a bad item stops
        {"0 (0.5) 1 (auto) 3", false, 1, 0, {{0.5, 1}}},    // auto only first
        {"0 (auto) x", false, 1, 0, {}},
        {"0 (1e999) 5, 6", false, 1, 0, {}},                // out of range
        {"0 (0.5) 1e999", false, 1, 0, {}},
        {"0 (0.5) 1 2", false, 1, 0, {{0.5, 1}}},
        {"x 0 (0.5) 1", true, 1, 9, {}},                    // not a grid: no change
        {"1e999 (0.5) 1", true, 1, 9, {}},
        {"", true, 1, 9, {}},
    };
    for (const Case& k : cases) {
        Conditions c;
        c.grid.SetT0(9);
        c.ParseTimeGridText(k.text);
        EXPECT_EQ(c.autoStep, k.autoStep) << k.text;
        EXPECT_EQ(c.tmax, k.tmax) << k.text;
        EXPECT_EQ(c.grid.GetT0(), k.t0) << k.text;
        ASSERT_EQ(c.grid.GetSegmentCount(), int(k.segments.size())) << k.text;
        for (size_t i = 0; i < k.segments.size(); ++i) {
            EXPECT_EQ(c.grid.GetSegment(int(i)).step, k.segments[i].step) << k.text;
            EXPECT_EQ(c.grid.GetSegment(int(i)).end, k.segments[i].end) << k.text;
        }
    }
}

TEST(Conditions, TimeGridSectionJoinsItsLines)
{
    Conditions c;
    const wxString next = ReadBody(c, "\n 0 (0.1) 1,\n# note\n  2 (0.5)  \n\n5\n<End of data>\n",
                                   &Conditions::ReadTimeGridSection);
    EXPECT_EQ(next, "<End of data>");
    EXPECT_FALSE(c.autoStep);
    ASSERT_EQ(c.grid.GetSegmentCount(), 3);
    EXPECT_EQ(c.grid.GetSegment(1).count, 1);
    EXPECT_EQ(c.grid.GetSegment(2).end, 5.0);
    EXPECT_EQ(c.grid.GetCount(), 18);

    Conditions d;
    EXPECT_EQ(ReadBody(d, "0 (auto) 20", &Conditions::ReadTimeGridSection), "<EOF>");
    EXPECT_TRUE(d.autoStep);
    EXPECT_EQ(d.tmax, 20.0);
}

TEST(Conditions, WrittenSectionsReadBackWithLongGrids)
{
    Conditions c;
    c.a0 = 310.5;
    c.a1 = -0.125;
    c.a2 = 2.5e-5;
    c.autoStep = false;
    c.grid.SetT0(0.001);
    // Values that "%g" writes exactly.
    for (int i = 0; i < 60; ++i) {
        const double end = 1.5 * (i + 1) + i * i;
        if (i % 3 == 2)
            c.grid.AddSegment(end, 0.0);
        else
            c.grid.AddSegment(end, 0.125 * (i + 1));
    }
    const wxString text = Sections(c);

    // Every grid line fits in 72 characters and breaks after ',' or ')'.
    const wxString gridText = text.AfterFirst('>').AfterFirst('>').Mid(2);
    wxArrayString lines = wxSplit(gridText, '\n', 0);
    ASSERT_EQ(lines.Last(), "");
    lines.RemoveAt(lines.size() - 1);
    ASSERT_GT(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].length(), 72u) << lines[i];
        EXPECT_NE(lines[i][0], ' ') << lines[i];
        if (i + 1 < lines.size()) {
            const wxUniChar last = lines[i].Last();
            EXPECT_TRUE(last == ',' || last == ')') << lines[i];
        }
    }

    wxStringInputStream raw(text);
    wxTextInputStream in(raw);
    wxString line;
    Conditions back;
    ASSERT_TRUE(ReadTaskLine(in, line));  // the blank line before the header
    ASSERT_TRUE(ReadTaskLine(in, line));
    ASSERT_EQ(line, "<Temperature>");
    back.ReadTemperatureSection(line, in);
    ASSERT_EQ(line, "<Time grid>");
    back.ReadTimeGridSection(line, in);
    EXPECT_EQ(line, "<EOF>");
    EXPECT_EQ(back.a0, 310.5);
    EXPECT_EQ(back.a1, -0.125);
    EXPECT_EQ(back.a2, 2.5e-5);
    EXPECT_FALSE(back.autoStep);
    ExpectSameSegments(back.grid, c.grid);
}

TEST(Conditions, NumbersUseAPointWhateverTheLocale)
{
    CommaLocale comma;
    Conditions c;
    c.a0 = 300.25;
    c.a1 = 0.5;
    c.tmax = 2.5;
    EXPECT_EQ(Sections(c), "\n<Temperature>\n\n300.25, 0.5, 0\n\n<Time grid>\n\n0 (auto) 2.5\n");
    c.ParseTemperatureLine("301.75, 1.5");
    EXPECT_EQ(c.a0, 301.75);
    EXPECT_EQ(c.a1, 1.5);
    c.ParseTimeGridText("0.5 (0.25) 1.5");
    EXPECT_EQ(c.grid.GetT0(), 0.5);
    EXPECT_EQ(c.grid.GetCount(), 5);
    EXPECT_EQ(Report(c), "\nConditions\n\nT(t) = 301.75 + 1.5*t\n");
    if (!comma.active)
        GTEST_SKIP() << "no comma locale installed; checked under C only";
}

TEST(Conditions, ReportForms)
{
    struct Case { double a0, a1, a2; const char* line; };
    const Case cases[] = {
        {298.15, 0, 0, "T = 298.15"},
        {300, -0.0, 0, "T = 300"},
        {300, 2, 0, "T(t) = 300 + 2*t"},
        {300, -2, 0.5, "T(t) = 300 - 2*t + 0.5*t^2"},
        {250, 0, -0.001, "T(t) = 250 - 0.001*t^2"},
        {1e3, 1e-7, 3, "T(t) = 1000 + 1e-07*t + 3*t^2"},
    };
    for (const Case& k : cases) {
        Conditions c;
        c.a0 = k.a0;
        c.a1 = k.a1;
        c.a2 = k.a2;
        EXPECT_EQ(Report(c), wxString("\nConditions\n\n") + k.line + "\n") << k.line;
    }
}

TEST(TimeTable, LoadsShowsAndStoresTheGrid)
{
    TimeTable empty;  // no grid loaded yet
    EXPECT_EQ(empty.GetNumberRows(), 0);
    EXPECT_EQ(empty.GetNumberCols(), 2);
    EXPECT_TRUE(empty.IsEmptyCell(0, 0));
    EXPECT_EQ(empty.GetValueAsDouble(0, 1), 0.0);
    empty.SetValueAsDouble(0, 1, 5.0);
    EXPECT_FALSE(empty.IsModified());
    EXPECT_EQ(empty.GetColLabelValue(0), "Step");
    EXPECT_EQ(empty.GetColLabelValue(1), "to t=");
    EXPECT_EQ(empty.GetColLabelValue(2), "");
    EXPECT_EQ(empty.GetRowLabelValue(0), "");

    TimeGrid grid(0.5, 6);
    grid.AddSegment(1.5, 0.25);
    grid.AddSegment(2.0, 0.0);
    grid.AddSegment(1.0, 0.5);  // runs backwards: still a segment of the user's
    TimeTable table;
    table.LoadGrid(grid);
    EXPECT_EQ(table.GetNumberRows(), 6);
    EXPECT_EQ(table.GetLastUsedRow(), 2);
    EXPECT_FALSE(table.IsModified());
    EXPECT_FALSE(table.IsEmptyCell(0, 0));
    EXPECT_FALSE(table.IsEmptyCell(1, 1));
    EXPECT_TRUE(table.IsEmptyCell(1, 0));  // a single time shows no step
    EXPECT_TRUE(table.IsEmptyCell(3, 1));
    EXPECT_EQ(table.GetTypeName(1, 0), "double:gz");
    EXPECT_EQ(table.GetTypeName(1, 1), "double:g");
    EXPECT_TRUE(table.CanGetValueAs(0, 0, "double:g"));
    EXPECT_TRUE(table.CanSetValueAs(0, 0, "double"));
    EXPECT_FALSE(table.CanGetValueAs(0, 0, "string"));
    EXPECT_EQ(table.GetValueAsDouble(0, 0), 0.25);
    EXPECT_EQ(table.GetValueAsDouble(0, 1), 1.5);
    EXPECT_EQ(table.GetValueAsDouble(2, 0), 0.5);
    EXPECT_EQ(table.GetValue(0, 0), "");

    TimeGrid stored(0.0, 6);
    table.StoreGrid(&stored);
    table.StoreGrid(nullptr);
    ExpectSameSegments(stored, grid);
}

TEST(TimeTable, EditsFollowTheLastUsedRow)
{
    TimeGrid grid(0.0, 8);
    TimeTable table;
    table.LoadGrid(grid);
    EXPECT_EQ(table.GetLastUsedRow(), -1);

    table.SetValueAsDouble(0, 0, 0.1);
    table.SetValueAsDouble(0, 1, 1.0);
    table.SetValueAsDouble(2, 1, 3.0);  // only an end: a single time
    table.SetValueAsDouble(5, 0, 0.5);
    table.SetValueAsDouble(5, 1, 6.0);
    EXPECT_TRUE(table.IsModified());
    EXPECT_EQ(table.GetLastUsedRow(), 5);
    table.SetValueAsDouble(5, 1, NAN);  // never stored
    EXPECT_EQ(table.GetValueAsDouble(5, 1), 6.0);

    // Rows 1, 3 and 4 are not in use: the stored segments close up.
    TimeGrid stored(0.0, 8);
    table.StoreGrid(&stored);
    ASSERT_EQ(stored.GetSegmentCount(), 3);
    EXPECT_EQ(stored.GetSegment(1).count, 1);
    EXPECT_EQ(stored.GetSegment(1).end, 3.0);
    EXPECT_EQ(stored.GetSegment(2).end, 6.0);

    // Clearing the last used row moves up past every empty row before it.
    table.SetValueAsDouble(5, 0, 0.0);
    EXPECT_EQ(table.GetLastUsedRow(), 5);
    table.SetValueAsDouble(5, 1, 0.0);
    EXPECT_EQ(table.GetLastUsedRow(), 2);
    table.SetValueAsDouble(2, 1, 0.0);
    EXPECT_EQ(table.GetLastUsedRow(), 0);
    table.SetValueAsDouble(0, 0, 0.0);
    table.SetValueAsDouble(0, 1, 0.0);
    EXPECT_EQ(table.GetLastUsedRow(), -1);
    table.StoreGrid(&stored);
    EXPECT_EQ(stored.GetSegmentCount(), 0);

    // Writing the stored value again is no change.
    TimeTable again;
    again.LoadGrid(grid);
    again.SetValueAsDouble(0, 0, 0.0);
    EXPECT_FALSE(again.IsModified());
}

// "%g" rounded the grid's numbers to six digits, which changed the number
// of output times; a second grid section was appended to the first.
TEST(Conditions, GridReadsBackWithTheSameTimes)
{
    Conditions c;
    c.ParseTimeGridText("0 (1) 1234567");
    ASSERT_EQ(c.grid.GetCount(), 1234568);
    const wxString text = Sections(c);
    EXPECT_NE(text.Find("0 (1) 1234567\n"), wxNOT_FOUND);
    Conditions back;
    EXPECT_EQ(ReadSections(back, text), "<EOF>");
    EXPECT_EQ(back.grid.GetCount(), 1234568);

    struct Case
    {
        const char* second;
        bool autoStep;
        double t0;
        int segments;
        int count;
    };
    const Case cases[] = {
        {"5, 7", false, 5, 1, 2},
        {"2 (auto) 3", true, 2, 0, 1},
        {"x", false, 0, 1, 11},  // not a grid: the first one stays
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.second);
        Conditions d;
        ReadSections(d, wxString("\n<Time grid>\n\n0 (1) 10\n\n<Time grid>\n\n") + k.second + "\n");
        EXPECT_EQ(d.autoStep, k.autoStep);
        EXPECT_EQ(d.grid.GetT0(), k.t0);
        EXPECT_EQ(d.grid.GetSegmentCount(), k.segments);
        EXPECT_EQ(d.grid.GetCount(), k.count);
    }
}

// Random conditions (temperature program, automatic or user grid of up to
// 250 segments, numbers of every size) written, read back and written
// again give the same text and the same numbers, in the C and in a
// comma-decimal locale.
TEST(Conditions, RandomConditionsRoundTrip)
{
    auto run = [](uint64_t seed) {
        std::mt19937_64 rng(seed);
        for (int i = 0; i < 100 && !::testing::Test::HasFailure(); ++i) {
            SCOPED_TRACE(i);
            Conditions c;
            RandomConditions(rng, c, i == 0);
            const wxString text = Sections(c);

            Conditions back;
            EXPECT_EQ(ReadSections(back, text), "<EOF>");
            ExpectSameConditions(c, back);
            EXPECT_EQ(Sections(back), text);
        }
    };
    RunInBothLocales(run, 21);
}
