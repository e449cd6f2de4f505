#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <random>
#include <string>
#include <vector>

#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "random_task.h"
#include "support/textio.h"
#include "model/cnumber.h"
#include "model/expdata.h"
#include "model/section.h"
#include "support/recorder.h"

namespace {

// Three columns, B hidden; a missing cell, an excluded row, an excluded
// cell and a row with values but no time.
void MakeFixture(ExpDataTable& t)
{
    for (const char* name : {"A", "B", "C"}) {
        t.AddColumnName(name);
        t.AppendCols(1);
    }
    t.columns[0].weight = 0.5;
    t.columns[1].weight = 2.0;
    t.columns[1].hidden = true;
    t.columns[2].weight = 1.25;
    PutExpCell(t, 0, 0, 0.0);
    PutExpCell(t, 0, 1, 1.0);
    PutExpCell(t, 0, 2, 2.0);
    PutExpCell(t, 1, 0, 0.5, ExpExcluded);
    PutExpCell(t, 1, 2, -3.25e-5);
    PutExpCell(t, 1, 3, 1e10);
    PutExpCell(t, 2, 1, 7.0);
    PutExpCell(t, 3, 0, 2.0);
    PutExpCell(t, 3, 1, 4.0, ExpExcluded);
    PutExpCell(t, 3, 3, 1.5);
}

const char* const FixtureSection =
    "\n<Experimental data>\n\n"
    "1. [A], weight = 0.5000\n"
    "2. [B], weight = 2.000, hide\n"
    "3. [C], weight = 1.250\n"
    "\nWeghting mode: use weight values\n"
    "\n    t          1          2          3    \n"
    "0.000e+00, 1.000e+00, 2.000e+00,          \n"
    "5.000e-01,          ,-3.250e-05, 1.000e+10\n"
    "2.000e+00, 4.000e+00,          , 1.500e+00\n";

wxString Write(ExpDataTable& t)
{
    return WrittenText([&](wxTextOutputStream& out) { t.WriteSection(out); });
}

wxString Report(const ExpDataTable& t)
{
    return WrittenText([&](wxTextOutputStream& out) { t.WriteReport(out); });
}

// Reads a section body into the table as a file of its own (lines counted
// from the body's first); returns the line that ended it.
wxString Read(ExpDataTable& t, const wxString& body)
{
    BeginTaskFileRead();
    return ReadText(body, [&](wxString& line, wxTextInputStream& in) { t.ReadSection(line, in); },
                    "<Experimental data>");
}

// Reads what WriteSection wrote: its header first, as the task file does.
wxString ReadWritten(ExpDataTable& t, const wxString& text)
{
    wxStringInputStream raw(text);
    wxTextInputStream in(raw);
    wxString line;
    while (ReadTaskLine(in, line) && !IsSectionHeader(line)) {
    }
    EXPECT_EQ(line, "<Experimental data>");
    t.ReadSection(line, in);
    return line;
}

// Switches LC_NUMERIC for the test's lifetime.
class NumericLocale
{
public:
    explicit NumericLocale(const char* name) : m_saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        ok = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
    bool ok;

private:
    std::string m_saved;
};

bool Present(const ExpValue& v, double value)
{
    return v.flags == ExpPresent && v.value == value;
}

}  // namespace

TEST(ExpSections, WritesTheSectionLayoutInAnyLocale)
{
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        NumericLocale numeric(locale);
        if (!numeric.ok)
            continue;
        ExpDataTable t;
        MakeFixture(t);
        EXPECT_TRUE(t.modified);
        EXPECT_EQ(Write(t), FixtureSection) << locale;
        EXPECT_FALSE(t.modified);
    }
}

TEST(ExpSections, WriteThenReadKeepsWhatTheFileHolds)
{
    NumericLocale numeric("de_DE.UTF-8");   // ',' must not matter either way
    ExpDataTable a;
    MakeFixture(a);
    a.autoWeighting = true;
    a.columns[2].weight = -1.25;   // the field takes any number; it must come back
    ExpDataTable b;
    EXPECT_EQ(ReadWritten(b, Write(a) + "\n<End of data>\n"), "<End of data>");

    EXPECT_EQ(b.GetNumberCols(), 4);
    EXPECT_TRUE(b.autoWeighting);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(b.columns[c].name, a.columns[c].name);
        EXPECT_EQ(b.columns[c].hidden, a.columns[c].hidden);
        EXPECT_EQ(b.columns[c].weight, a.columns[c].weight);
    }
    // Rows with a time, in order; excluded marks are not kept and values
    // without a time are not stored.
    EXPECT_TRUE(Present(b.rows[0].time, 0.0));
    EXPECT_TRUE(Present(b.rows[0].values[0], 1.0));
    EXPECT_TRUE(Present(b.rows[0].values[1], 2.0));
    EXPECT_EQ(b.rows[0].values[2].flags, 0u);
    EXPECT_TRUE(Present(b.rows[1].time, 0.5));
    EXPECT_EQ(b.rows[1].values[0].flags, 0u);
    EXPECT_TRUE(Present(b.rows[1].values[1], -3.25e-5));
    EXPECT_TRUE(Present(b.rows[1].values[2], 1e10));
    EXPECT_TRUE(Present(b.rows[2].time, 2.0));
    EXPECT_TRUE(Present(b.rows[2].values[0], 4.0));
    EXPECT_TRUE(Present(b.rows[2].values[2], 1.5));
    EXPECT_EQ(b.rows[3].time.flags, 0u);
    EXPECT_EQ(b.rows[3].values[0].flags, 0u);
    EXPECT_EQ(b.CountRows(), 3);

    // Written again, the text is the same as the first time less what was lost.
    ExpDataTable c;
    ReadWritten(c, Write(b));
    EXPECT_EQ(Write(c), Write(b));
}

TEST(ExpSections, OneColumnHasNoWeightsAndNoTableWithoutTimes)
{
    ExpDataTable t;
    t.AddColumnName("X_1");
    t.AppendCols(1);
    t.columns[0].weight = 3.0;
    t.columns[0].hidden = true;
    PutExpCell(t, 0, 1, 5.0);   // no time: no table
    EXPECT_EQ(Write(t), "\n<Experimental data>\n\n1. [X_1], hide\n");

    ExpDataTable back;
    back.autoWeighting = true;
    EXPECT_EQ(ReadWritten(back, Write(t)), "<EOF>");
    EXPECT_EQ(back.GetNumberCols(), 2);
    EXPECT_EQ(back.columns[0].name, "X_1");
    EXPECT_TRUE(back.columns[0].hidden);
    EXPECT_EQ(back.columns[0].weight, 1.0);
    EXPECT_TRUE(back.autoWeighting);

    ExpDataTable empty;
    empty.modified = true;
    EXPECT_EQ(Write(empty), "");
    EXPECT_FALSE(empty.modified);
}

TEST(ExpSections, ColumnAndKeyLines)
{
    struct Case
    {
        const char* text;
        int columns;        // column count after reading
        int column;         // data column checked (1-based)
        const char* name;
        bool hidden;
        double weight;
        int autoWeighting;  // -1: stays as it was (off)
    };
    const Case cases[] = {
        {"2. [B], hidden, weight = 0.5", 3, 2, "B", true, 0.5, -1},
        {"1. [A] weight=2 HIDE", 2, 1, "A", true, 2.0, -1},
        {"1. [A], weight 1e-3", 2, 1, "A", false, 1e-3, -1},
        {"1. [A], weight = -2", 2, 1, "A", false, -2.0, -1},
        {"1. [A], weight=+2.5e-1", 2, 1, "A", false, 0.25, -1},
        {"20. [k_2]", 21, 20, "k_2", false, 1.0, -1},
        {"  3. [C]\n# note\n1. [A]", 4, 1, "A", false, 1.0, -1},
        {"1 [A]", 1, 1, "", false, 1.0, -1},                   // no point: skipped
        {"1. A", 1, 1, "", false, 1.0, -1},
        {"1. [A]\nWeghting mode: AUTO", 2, 1, "A", false, 1.0, 1},
        {"1. [A]\nweghting = auto values", 2, 1, "A", false, 1.0, 1},
        {"1. [A]\nWeghting: use weight values", 2, 1, "A", false, 1.0, 0},
        {"1. [A]\nWeighting mode: auto", 2, 1, "A", false, 1.0, -1},
        {"1. [A]\nWeghting auto", 2, 1, "A", false, 1.0, -1},  // no separator
    };
    for (const Case& c : cases) {
        ExpDataTable t;
        EXPECT_EQ(Read(t, c.text), "<EOF>") << c.text;
        EXPECT_EQ(t.GetNumberCols(), c.columns) << c.text;
        const ExpDataColInfo& info = t.columns[c.column - 1];
        EXPECT_EQ(info.name, c.name) << c.text;
        EXPECT_EQ(info.hidden, c.hidden) << c.text;
        EXPECT_EQ(info.weight, c.weight) << c.text;
        if (c.autoWeighting >= 0)
            EXPECT_EQ(t.autoWeighting, c.autoWeighting == 1) << c.text;
        else
            EXPECT_FALSE(t.autoWeighting) << c.text;
    }
}

TEST(ExpSections, TableRows)
{
    const char* const columns = "1. [A]\n2. [B]\n3. [C]\n";
    {
        // Listed columns only; the others stay as they were.
        ExpDataTable t;
        PutExpCell(t, 0, 2, 9.0);
        EXPECT_EQ(Read(t, wxString(columns) + "t 1 3\n0.5,1.0,2.0\n\n<Time>"), "<Time>");
        EXPECT_TRUE(Present(t.rows[0].time, 0.5));
        EXPECT_TRUE(Present(t.rows[0].values[0], 1.0));
        EXPECT_TRUE(Present(t.rows[0].values[1], 9.0));
        EXPECT_TRUE(Present(t.rows[0].values[2], 2.0));
    }
    {
        // The first comma separates the time from column 1.
        ExpDataTable t;
        t.rows[0].time.flags = ExpExcluded;
        t.rows[0].values[0].flags = ExpExcluded;
        Read(t, wxString(columns) + "Time 1 2 3\n1.0,,2.0\n-1.5E+2,3\n");
        EXPECT_TRUE(Present(t.rows[0].time, 1.0));
        EXPECT_EQ(t.rows[0].values[0].flags, 0u);
        EXPECT_TRUE(Present(t.rows[0].values[1], 2.0));
        EXPECT_EQ(t.rows[0].values[2].flags, 0u);
        EXPECT_TRUE(Present(t.rows[1].time, -150.0));
        EXPECT_TRUE(Present(t.rows[1].values[0], 3.0));
        EXPECT_EQ(t.rows[1].values[1].flags, 0u);
    }
    {
        // A field without a comma ends the table; later rows are lost (and
        // the user is told so).
        ExpDataTable t;
        MessageRecorder recorder;
        Read(t, wxString(columns) + "t 1 2\n0,1,2\n1.0 2.0\n2,3,4\n");
        EXPECT_EQ(recorder.messages.size(), 1u);
        EXPECT_TRUE(Present(t.rows[1].time, 1.0));
        EXPECT_EQ(t.rows[1].values[0].flags, 0u);
        EXPECT_EQ(t.rows[2].time.flags, 0u);
        EXPECT_EQ(t.CountRows(), 2);
    }
    {
        // "T" is not a table header: its rows are skipped.
        ExpDataTable t;
        Read(t, wxString(columns) + "T 1\n0,1\n");
        EXPECT_EQ(t.rows[0].time.flags, 0u);
    }
}

// Rows the table reads only in part, and lines that end it so that the rows
// after them are lost, are read as always, and the user is told where: once
// per file for each of the two, with the line number.
TEST(ExpSections, WarnsWhereTheTableDropsData)
{
    const wxString extra = wxT("Experimental data, line %d: the row has more values than data "
                               "columns; the extra values are ignored.");
    const wxString ended = wxT("Experimental data, line %d: the table ends here; the lines "
                               "after it are not read.");
    struct Case
    {
        const char* body;
        std::vector<wxString> messages;
    };
    const Case cases[] = {
        // A comma as decimal separator.
        {"1. [A]\n2. [B]\nt 1 2\n4.0, 9,072e-02, 0.488\n5.0, 1,5, 2\n",
         {wxString::Format(extra, 4)}},
        {"1. [A]\nt 1\n0, 1\n1, 2 3\n", {wxString::Format(extra, 4)}},
        {"1. [A]\nt\n0\n1 2\n", {wxString::Format(extra, 4)}},
        // A row without commas, or with one field that is no number before
        // another field: the table ends there, once per file.
        {"1. [A]\nt 1\n0, 1\n1 2\n2, 3\nt 1\n3 4\n", {wxString::Format(ended, 4)}},
        {"1. [A]\n2. [B]\nt 1 2\n0, 1, 2\n1, x, 2\n", {wxString::Format(ended, 5)}},
        {"1. [A]\nt 1\n0, 1\nWeghting mode auto\n", {wxString::Format(ended, 4)}},
        // Both, each once.
        {"1. [A]\nt 1\n0, 1, 9\n1, 2, 9\n1 2\n", {wxString::Format(extra, 3),
                                                     wxString::Format(ended, 5)}},
        // A blank or comment line ends the table: the first row after it
        // that is lost (before the next column, key or table header line)
        // is named, whatever lines lie between; once per file.
        {"1. [A]\nt 1\n0, 1\n\n1, 2\n2, 3\n", {wxString::Format(ended, 5)}},
        {"1. [A]\nt 1\n0, 1\n# a comment\n1, 2\n", {wxString::Format(ended, 5)}},
        {"1. [A]\nt 1\n0, 1\n   \t\n# note\n\nx\n-1 2\n<Time grid>\n",
         {wxString::Format(ended, 8)}},
        {"1. [A]\nt 1\n0, 1\n#\n1, 2\nt 1\n0, 1\n\n1, 2\n", {wxString::Format(ended, 5)}},
        // Lines the section reads end the table without a word; so do
        // fields missing at the end, empty fields after the last column and
        // a last field that holds no number, and a blank or comment line
        // after which the section reads a line of its own before any row.
        {"1. [A]\n2. [B]\nt 1 2\n0, 1\n1, 2, 3,\n2, 3, x\n3, 4,,\n\n", {}},
        {"1. [A]\nt 1\n0, 1\n2. [B]\nt 2\n1, 2\n", {}},
        {"1. [A]\n2. [B]\nt 1 2\n0, 1, 2\nWeghting mode: auto\nt 1\n1, 2\n", {}},
        {"1. [A]\nt 1\n0, 1\n<End of data>\n", {}},
        {"1. [A]\nt 1\n0, 1\n\n2. [B]\n1, 2\n", {}},
        {"1. [A]\n2. [B]\nt 1\n0, 1\n# c\nWeghting mode: auto\n1, 2\n", {}},
        {"1. [A]\nt 1\n0, 1\n\nt 1\n1, 2\n", {}},
        {"1. [A]\nt 1\n0, 1\n\n<Time grid>\n1, 2\n", {}},
        {"1. [A]\n\n0, 1\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ExpDataTable t;
        MessageRecorder recorder;
        Read(t, wxString::FromUTF8(c.body));
        ASSERT_EQ(recorder.messages.size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(recorder.messages[i].message, c.messages[i]);
            EXPECT_EQ(recorder.messages[i].caption, wxT("Message"));
        }
    }

    // What the comma row reads as stays as it was.
    ExpDataTable t;
    MessageRecorder recorder;
    Read(t, "1. [A]\n2. [B]\nt 1 2\n4.0, 9,072e-02, 0.488\n5.0,6.0\n");
    EXPECT_TRUE(Present(t.rows[0].time, 4.0));
    EXPECT_TRUE(Present(t.rows[0].values[0], 9.0));
    EXPECT_TRUE(Present(t.rows[0].values[1], 0.72));
    EXPECT_TRUE(Present(t.rows[1].values[0], 6.0));
    EXPECT_EQ(t.CountRows(), 2);

    // So are the rows after a blank line: not read.
    ExpDataTable broken;
    Read(broken, "1. [A]\nt 1\n0, 1\n\n1, 2\n");
    EXPECT_EQ(broken.CountRows(), 1);
    EXPECT_EQ(broken.rows[1].time.flags, 0u);
}

// The task reader dispatches the returned header as it is: it must start
// with '<' even when the file indents it.
TEST(ExpSections, ReturnsTheNextHeaderTrimmedOnTheLeft)
{
    const struct
    {
        const char* text;
        const char* header;
    } cases[] = {
        {"1. [A]\n   <Time grid> tail\n", "<Time grid> tail"},
        {"1. [A]\nt 1\n0,1\n\t<End of data>\n", "<End of data>"},
        {"1. [A]\nWeghting: auto\n  <EOD>", "<EOD>"},
    };
    for (const auto& c : cases) {
        ExpDataTable t;
        EXPECT_EQ(std::string(Read(t, c.text).utf8_str()), c.header) << c.text;
        EXPECT_EQ(t.GetNumberCols(), 2) << c.text;
    }
}

TEST(ExpSections, DataWithoutRoomIsAnError)
{
    wxString full = "1. [A]\nt 1\n";
    for (int r = 0; r < 250; ++r)
        full += wxString::Format("%d,1\n", r);
    wxString header21 = "1. [A]\nt";
    for (int k = 0; k < 21; ++k)
        header21 += " 1";
    const wxString cases[] = {
        "0. [A]",
        "21. [A]",
        "99999999999999999999. [A]",
        "1. [A]\nt 1 21\n0,1,2\n",
        header21 + "\n",
        full + "250,1\n",
        "1. [A]\nt 1\n1e999,1\n",
        "1. [A]\nt 1\n0,1e-999\n",
        "1. [A], weight = 1e999",
        "1. [A]\nt 1 2\n0,1,2\n",          // column 2 was never named
    };
    for (const wxString& text : cases) {
        ExpDataTable t;
        EXPECT_EQ(Read(t, text + "\n<End of data>\n"), "<Error>") << text;
    }
    // 250 rows fit.
    ExpDataTable t;
    EXPECT_EQ(Read(t, full), "<EOF>");
    EXPECT_TRUE(Present(t.rows[249].time, 249.0));
}

TEST(ExpSections, DosBlocks)
{
    ExpDataTable t(4);
    wxArrayString first;
    for (const char* line : {"Time [A]", "0 1.5", "2 -2.5e-1"})
        first.Add(line);
    ASSERT_TRUE(t.ReadDosBlock(1, first));
    EXPECT_EQ(t.GetNumberCols(), 2);
    EXPECT_EQ(t.columns[0].name, "A");

    // Merged into the rows of equal time, new times appended.
    wxArrayString second;
    for (const char* line : {"time[B]", "0 3", "1 4"})
        second.Add(line);
    ASSERT_TRUE(t.ReadDosBlock(3, second));
    EXPECT_EQ(t.GetNumberCols(), 4);
    EXPECT_TRUE(Present(t.rows[0].values[2], 3.0));
    EXPECT_TRUE(Present(t.rows[1].values[0], -0.25));
    EXPECT_TRUE(Present(t.rows[2].time, 1.0));
    EXPECT_TRUE(Present(t.rows[2].values[2], 4.0));
    EXPECT_EQ(t.rows[2].values[0].flags, 0u);

    t.SortRows();
    EXPECT_TRUE(Present(t.rows[1].time, 1.0));
    EXPECT_TRUE(Present(t.rows[1].values[2], 4.0));
    EXPECT_TRUE(Present(t.rows[2].time, 2.0));
    EXPECT_TRUE(Present(t.rows[2].values[0], -0.25));

    // A block with no data lines is fine; bad blocks fail.
    wxArrayString header;
    header.Add("time [C]");
    EXPECT_TRUE(t.ReadDosBlock(2, header));
    EXPECT_FALSE(t.ReadDosBlock(0, header));
    EXPECT_FALSE(t.ReadDosBlock(21, header));
    EXPECT_FALSE(t.ReadDosBlock(1, wxArrayString()));
    for (const char* bad : {"time A", "times [A]", "time [A", "time [1]"}) {
        wxArrayString lines;
        lines.Add(bad);
        EXPECT_FALSE(t.ReadDosBlock(1, lines)) << bad;
    }
    wxArrayString shortLine;
    for (const char* line : {"time [A]", "5 6", "7"})
        shortLine.Add(line);
    EXPECT_FALSE(t.ReadDosBlock(1, shortLine));
    EXPECT_TRUE(Present(t.rows[3].time, 5.0));   // rows before it stay

    // No row left for a new time: an error, not a silent drop.
    wxArrayString more;
    for (const char* line : {"time [A]", "5 1", "8 1"})
        more.Add(line);
    EXPECT_FALSE(t.ReadDosBlock(1, more));
    EXPECT_TRUE(Present(t.rows[3].values[0], 1.0));
}

TEST(ExpSections, SortRowsStopsAtTheFirstRowWithoutATime)
{
    ExpDataTable t(6);
    t.AddColumnName("A");
    t.AppendCols(1);
    const double times[] = {3, 1, 2, 1};
    for (int r = 0; r < 4; ++r) {
        PutExpCell(t, r, 0, times[r]);
        PutExpCell(t, r, 1, 10 * r);
    }
    t.rows[3].time.flags = 0;     // row 3 has no time
    t.rows[1].time.flags |= ExpExcluded;
    PutExpCell(t, 4, 0, 0.5);            // after the gap: not sorted
    t.SortRows();
    const double sorted[] = {1, 2, 3};
    const double values[] = {10, 20, 0};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(t.rows[r].time.value, sorted[r]);
        EXPECT_EQ(t.rows[r].values[0].value, values[r]);
    }
    EXPECT_EQ(t.rows[0].time.flags, ExpPresent | ExpExcluded);   // flags travel
    EXPECT_EQ(t.rows[3].time.flags, 0u);
    EXPECT_EQ(t.rows[4].time.value, 0.5);
}

TEST(ExpSections, RangesCountValidCellsOfValidRows)
{
    ExpDataTable t;
    MakeFixture(t);
    // Valid rows: 0 (t 0) and 3 (t 2); row 1 is excluded, row 2 has no time.
    const Range time = t.GetTimeRange();
    EXPECT_EQ(time.minimum, 0.0);
    EXPECT_EQ(time.maximum, 2.0);
    const Range a = t.GetColumnRange(1);   // 4.0 is an excluded cell
    EXPECT_EQ(a.minimum, 1.0);
    EXPECT_EQ(a.maximum, 1.0);
    const Range b = t.GetColumnRange(2);   // hidden
    EXPECT_EQ(b.minimum, DBL_MAX);
    EXPECT_EQ(b.maximum, -DBL_MAX);
    EXPECT_TRUE(t.GetColumnRange(0).IsEmpty());
    EXPECT_TRUE(t.GetColumnRange(4).IsEmpty());
    const Range all = t.GetDataRange();
    EXPECT_EQ(all.minimum, 1.0);
    EXPECT_EQ(all.maximum, 1.5);

    EXPECT_EQ(t.MinPositiveTime(), 2.0);
    EXPECT_EQ(t.MinPositive(1), 1.0);
    EXPECT_EQ(t.MinPositive(2), DBL_MAX);
    EXPECT_EQ(t.MinPositive(4), DBL_MAX);
    EXPECT_EQ(t.MinPositiveAll(), 1.0);

    ExpDataTable empty;
    EXPECT_TRUE(empty.GetTimeRange().IsEmpty());
    EXPECT_TRUE(empty.GetDataRange().IsEmpty());
    EXPECT_EQ(empty.MinPositiveTime(), DBL_MAX);
    EXPECT_EQ(empty.MinPositiveAll(), DBL_MAX);
}

TEST(ExpSections, ReportShowsVisibleColumnsAndValidCells)
{
    ExpDataTable t;
    MakeFixture(t);
    t.autoWeighting = true;
    EXPECT_EQ(Report(t),
              "\nExperimental data\n\n"
              "1. [A]\n"
              "2. [C]\n"
              "\nWeighting mode: auto\n"
              "\n    t          1          2    \n"
              "0.000e+00  1.000e+00           \n"
              "2.000e+00             1.500e+00\n");

    t.autoWeighting = false;
    t.columns[0].hidden = true;
    EXPECT_EQ(Report(t),
              "\nExperimental data\n\n"
              "1. [C]\n"
              "\n    t          1    \n"
              "0.000e+00           \n"
              "2.000e+00  1.500e+00\n");
}

// "%9.3e" made the times 10001, 10002 and 10003 all 10000: numbers keep the
// layout's form while it reads back, and the digits they need otherwise.
TEST(ExpSections, NumbersReadBackExactly)
{
    ExpDataTable t;
    for (const char* name : {"A", "B"}) {
        t.AddColumnName(name);
        t.AppendCols(1);
    }
    t.columns[0].weight = 0.123456;
    PutExpCell(t, 0, 0, 10001);
    PutExpCell(t, 0, 1, 1.0);
    PutExpCell(t, 1, 0, 10002);
    PutExpCell(t, 1, 2, 0.1 + 0.2);
    PutExpCell(t, 2, 0, 10003);
    const wxString text = Write(t);
    EXPECT_EQ(text,
              "\n<Experimental data>\n\n"
              "1. [A], weight = 0.123456\n"
              "2. [B], weight = 1.000\n"
              "\nWeghting mode: use weight values\n"
              "\n    t          1          2    \n"
              "    10001, 1.000e+00,          \n"
              "    10002,          ,0.30000000000000004\n"
              "    10003,          ,          \n");
    ExpDataTable back;
    ReadWritten(back, text);
    EXPECT_EQ(back.columns[0].weight, 0.123456);
    EXPECT_TRUE(Present(back.rows[0].time, 10001));
    EXPECT_TRUE(Present(back.rows[1].time, 10002));
    EXPECT_TRUE(Present(back.rows[1].values[1], 0.1 + 0.2));
    EXPECT_TRUE(Present(back.rows[2].time, 10003));
}

// A section refused for values in a column no line named left them in the
// table, where every later load found them: a reset clears every cell.
TEST(ExpSections, ResetClearsWhatARefusedSectionLeft)
{
    ExpDataTable t;
    EXPECT_EQ(Read(t, "1. [A]\nt 1 2\n0,1,2\n"), "<Error>");
    t.Reset();
    for (const ExpDataRec& rec : t.rows) {
        EXPECT_EQ(rec.time.flags, 0u);
        for (const ExpValue& v : rec.values)
            EXPECT_EQ(v.flags, 0u);
    }
    EXPECT_EQ(Read(t, "1. [A]\nt 1\n0,1\n"), "<EOF>");
    EXPECT_TRUE(Present(t.rows[0].values[0], 1.0));
}

TEST(ExpSections, ReportIsEmptyWithoutDataColumns)
{
    ExpDataTable t;
    PutExpCell(t, 0, 0, 1.0);
    EXPECT_EQ(Report(t), "");
}

// Random experiments (1 to 20 columns, up to 250 rows, hidden columns,
// weights and values of every size, missing cells) written, read back and
// written again give the same text and the same numbers, in the C and in a
// comma-decimal locale.
TEST(ExpSections, RandomExperimentsRoundTrip)
{
    auto run = [](uint64_t seed) {
        std::mt19937_64 rng(seed);
        for (int i = 0; i < 40 && !::testing::Test::HasFailure(); ++i) {
            SCOPED_TRACE(i);
            ExpDataTable a;
            RandomExperiment(rng, a, i == 0);
            const wxString text = Write(a);

            ExpDataTable b;
            EXPECT_EQ(ReadWritten(b, text), "<EOF>");
            ExpectSameExperiment(a, b);
            EXPECT_EQ(Write(b), text);
        }
    };
    RunInBothLocales(run, 31);
}
