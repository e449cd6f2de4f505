#include <clocale>
#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "random_task.h"
#include "support/textio.h"
#include "model/cnumber.h"
#include "model/reacttable.h"
#include "model/section.h"
#include "model/taskmark.h"
#include "support/recorder.h"

namespace {

wxString Written(ReactTable& table)
{
    return WrittenText([&](wxTextOutputStream& out) { table.WriteSection(out); });
}

wxString Report(ReactTable& table, bool showVaried, bool& dependsOnT)
{
    return WrittenText([&](wxTextOutputStream& out) { table.WriteReport(out, showVaried, dependsOnT); });
}

// Reads a section's text as the task-file reader hands it over, after its
// header line; returns the line that ended it.
wxString Read(ReactTable& table, const wxString& text)
{
    wxStringInputStream raw(text);
    wxTextInputStream in(raw);
    wxString line;
    if (text.StartsWith("<Reactions>\n"))
        ReadTaskLine(in, line);
    table.ReadSection(line, in);
    return line;
}

void Add(ReactTable& table, int row, const char* text, double A = 0, double Ea = 0, double n = 0)
{
    table.SetValue(row, ReactColText, text);
    table.SetValueAsDouble(row, ReactColA, A);
    table.SetValueAsDouble(row, ReactColEa, Ea);
    table.SetValueAsDouble(row, ReactColN, n);
}

// A mechanism with every kind of line the writer knows.
void FillSample(ReactTable& table)
{
    Add(table, 0, "# Test mechanism");
    Add(table, 1, "A+B=C", 1e10, 50);
    Add(table, 2, "A = D", 2.5);
    table.SetValueAsBool(2, ReactColVaried, true);
    Add(table, 3, "2D = E", 1e10, 0, 2);
    Add(table, 4, "E =0> F");
    Add(table, 5, "F = G", -1.5e-3, 12.3456, -0.5);
    table.DisableReaction(5, false);
}

// Writes the table, reads the text into a new table and writes that: the
// two texts and the two tables agree. Returns the text.
wxString ExpectRoundTrip(ReactTable& table)
{
    const wxString text = Written(table);
    ReactTable back;
    EXPECT_EQ(Read(back, text), "<EOF>");
    ExpectSameRows(table, back);
    EXPECT_EQ(Written(back), text);
    return text;
}

const char* const SampleSection =
    "<Reactions>\n"
    "\n"
    "# Test mechanism\n"
    "A + B = C, k = 1e+10, 50.000\n"
    "A = D,     k = 2.5 (*)\n"
    "D + D = E, k = 1e+10, , 2.00\n"
    "E =0> F\n"
    "F = G,     k = -0.0015, 12.3456, -0.50\n";

}  // namespace

TEST(ReactSection, WritesByteForByte)
{
    ReactTable table;
    FillSample(table);
    EXPECT_EQ(Written(table), SampleSection);
    EXPECT_FALSE(table.valuesChanged);
}

TEST(ReactSection, WriteReadWriteIsIdentity)
{
    ReactTable table;
    FillSample(table);
    ReactTable back;
    ClearTaskChanged();
    EXPECT_EQ(Read(back, Written(table)), "<EOF>");
    EXPECT_FALSE(IsTaskChanged());  // a load is no edit
    EXPECT_EQ(Written(back), SampleSection);

    EXPECT_EQ(back.lastUsedRow, 5);
    EXPECT_EQ(back.reactionCount, 5);
    EXPECT_EQ(back.disabledCount, 0);  // the disabled state is not saved
    EXPECT_TRUE(back.IsValid());
    const ReactRec& r = back.GetRow(1);
    EXPECT_EQ(r.A, 1e10);
    EXPECT_EQ(r.Ea, 50.0);
    EXPECT_DOUBLE_EQ(r.k, 17.393157824663305);
    EXPECT_TRUE(back.GetRow(2).IsVaried());
    EXPECT_EQ(back.GetRow(3).n, 2.0);
    EXPECT_EQ(back.GetRow(5).A, -0.0015);
    EXPECT_EQ(back.GetRow(5).Ea, 12.3456);
    EXPECT_EQ(back.GetRow(5).n, -0.5);
    EXPECT_EQ(back.reagents.GetCount(), 7);
    // A read gives the model something to rebuild from.
    EXPECT_TRUE(back.structureChanged);
}

TEST(ReactSection, NumbersIgnoreTheLocale)
{
    CommaLocale comma;
    if (!comma.active)
        GTEST_SKIP() << "no comma locale installed";
    ReactTable table;
    FillSample(table);
    const wxString text = Written(table);
    ReactTable back;
    Read(back, text);
    const wxString again = Written(back);
    EXPECT_EQ(text, SampleSection);
    EXPECT_EQ(again, SampleSection);
}

TEST(ReactSection, EmptiedRowsAreEmptyLinesAndDoNotComeBack)
{
    ReactTable table;
    Add(table, 0, "A = B", 3);
    Add(table, 1, "B = C", 4);
    table.SetValue(0, ReactColText, "");  // the constants stay
    EXPECT_EQ(Written(table), "<Reactions>\n\n\nB = C, k = 4\n");
    ReactTable back;
    Read(back, Written(table));
    EXPECT_EQ(back.GetValue(0, ReactColText), "B = C");
    EXPECT_EQ(back.lastUsedRow, 0);
}

// An unparsable line starting with '<' must not end the section on reading,
// and reads back as the same faulty line.
TEST(ReactSection, LineLikeAHeaderIsEscaped)
{
    ReactTable table;
    MessageRecorder recorder;
    Add(table, 0, "A = B");
    Add(table, 1, "  <x> = y", 2);
    Add(table, 2, "\\x = y");
    Add(table, 3, "B = C");
    const wxString text = Written(table);
    EXPECT_EQ(text, "<Reactions>\n\nA = B\n\\<x> = y, k = 2\n\\\\x = y\nB = C\n");
    ReactTable back;
    EXPECT_EQ(Read(back, text + "\n<Temperature>\n"), "<Temperature>");
    EXPECT_EQ(back.lastUsedRow, 3);
    EXPECT_EQ(back.GetRow(1).text, "<x> = y");
    EXPECT_EQ(back.GetRow(1).flags & ReactErrors, ReactEquationError);
    EXPECT_EQ(back.GetRow(1).A, 2.0);
    EXPECT_EQ(back.GetRow(2).text, "\\x = y");
    EXPECT_EQ(back.GetValue(3, ReactColText), "B = C");
    EXPECT_FALSE(back.IsValid());
    EXPECT_EQ(Written(back), text);
}

TEST(ReactSection, ReaderFields)
{
    struct Case
    {
        const char* line;
        double A, Ea, n;
        bool varied;
        uint32_t errors;
    };
    const Case cases[] = {
        {"A = B, K=3 (*)", 3, 0, 0, true, 0},
        {"A = B, k = 2 (*) junk", 2, 0, 0, true, 0},
        {"A = B,k=2(*)", 2, 0, 0, true, 0},
        {"A = B, k 3", 0, 0, 0, false, ReactKError},
        {"A = B, k", 0, 0, 0, false, ReactKError},
        {"A = B, q = 3", 0, 0, 0, false, ReactKError},
        {"A = B, k =", 0, 0, 0, false, 0},
        {"A = B, k = (*)", 0, 0, 0, false, ReactKError},
        {"A = B, k = 1, x", 1, 0, 0, false, ReactEaError},
        {"A = B, k = 1, x, 2", 1, 0, 2, false, ReactEaError},
        {"A = B, k = 1, , 2.00", 1, 0, 2, false, 0},
        {"A = B, k = 1, 5, y", 1, 5, 0, false, ReactNError},
        // Each field is judged by itself: a later value is not lost.
        {"A = B, k = 1.5x, 50, y", 0, 50, 0, false, ReactKError | ReactNError},
        {"A = B, k, x, 2", 0, 0, 2, false, ReactKError | ReactEaError},
        {"A = B, k = 1, 5, 6, extra", 1, 5, 6, false, 0},
        {"A = B, k = inf", 0, 0, 0, false, ReactKError},
        {"A = B, k = nan", 0, 0, 0, false, ReactKError},
        {"A = B, k = 0x10", 0, 0, 0, false, ReactKError},
        {"A = B, k = 1e999", 0, 0, 0, false, ReactKError},
        {"A = B, k = 1, -inf", 1, 0, 0, false, ReactEaError},
        {"A = B, k = 1, 2, NAN", 1, 2, 0, false, ReactNError},
        {"A = B, k = 2,5", 2, 5, 0, false, 0},
        {"A = B +, k = 1", 1, 0, 0, false, ReactEquationError},
        {"A = B +, k = z", 0, 0, 0, false, ReactEquationError | ReactKError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReactTable table;
        Read(table, wxString("\n  ") + c.line + "\n");
        const ReactRec& r = table.GetRow(0);
        EXPECT_EQ(r.A, c.A);
        EXPECT_EQ(r.Ea, c.Ea);
        EXPECT_EQ(r.n, c.n);
        EXPECT_EQ(r.IsVaried(), c.varied);
        EXPECT_EQ(r.flags & ReactErrors, c.errors);
        EXPECT_EQ(table.IsValid(), c.errors == 0);
    }
}

// A bad equation and a bad number on one line: fixing the number must not
// make the mechanism valid.
TEST(ReactSection, FixingTheNumberKeepsTheEquationError)
{
    ReactTable table;
    Read(table, "A = B +, k = z\n");
    table.SetValueAsDouble(0, ReactColA, 1.0);
    EXPECT_FALSE(table.IsValid());
}

TEST(ReactSection, SkipsBlankLinesAndEndsAtAHeader)
{
    ReactTable table;
    table.SetValue(3, ReactColText, "old = row");
    const wxString text = "\n   \n# c\n\t\nA = B\n  <Temperature> x \nC = D\n";
    EXPECT_EQ(Read(table, text), "<Temperature> x");
    EXPECT_EQ(table.lastUsedRow, 1);
    EXPECT_EQ(table.GetValue(0, ReactColText), "# c");
    EXPECT_EQ(table.GetValue(1, ReactColText), "A = B");
    EXPECT_TRUE(table.GetRow(3).IsEmpty());
    EXPECT_EQ(Read(table, ""), "<EOF>");
    EXPECT_EQ(table.lastUsedRow, 0);
}

// More lines than rows: the load stops with a message, inside the table.
TEST(ReactSection, TooManyLinesStopTheLoad)
{
    wxString text;
    wxArrayString lines;
    for (int i = 0; i < 152; ++i) {
        text += wxString::Format("A%d = B\n", i);
        lines.Add(wxString::Format("A%d = B, k = 1", i));
    }
    const wxString message =
        "The mechanism has more lines than the 150 it can hold;\nthe rest of the data is not read.";
    {
        MessageRecorder recorder;
        ReactTable table;
        EXPECT_EQ(Read(table, text), "<Error>");
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].message, message);
        EXPECT_EQ(recorder.messages[0].caption, "Message");
        EXPECT_EQ(table.lastUsedRow, 149);
        EXPECT_EQ(table.GetValue(149, ReactColText), "A149 = B");
    }
    {
        MessageRecorder recorder;
        ReactTable table;
        EXPECT_FALSE(table.ReadDosBlock(lines));
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].message, message);
        EXPECT_EQ(table.reactionCount, 150);
    }
    {
        ReactTable table;
        lines.RemoveAt(150, 2);
        EXPECT_TRUE(table.ReadDosBlock(lines));
        EXPECT_EQ(table.lastUsedRow, 149);
    }
}

TEST(ReactSection, DosBlock)
{
    wxArrayString lines;
    for (const char* line : {"# title", "A + B = C, k = 1.5e3", "C = D, k = x", "D = E", "",
                             "E = F, k = 2 (*)", "F = G, K=4, 50, 2", "G = H,"})
        lines.Add(line);
    ReactTable table;
    table.SetTemperature(400, 0, 0);
    EXPECT_FALSE(table.ReadDosBlock(lines));
    EXPECT_EQ(table.T0, 298.15);
    EXPECT_EQ(table.lastUsedRow, 7);
    const uint32_t errors[] = {0, 0, ReactKError, 0, 0, ReactKError, 0, ReactKError};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(table.GetRow(i).flags & ReactErrors, errors[i]) << i;
    EXPECT_EQ(table.GetRow(1).A, 1500.0);
    EXPECT_EQ(table.GetRow(1).k, 1500.0);
    EXPECT_TRUE(table.GetRow(0).IsComment());
    EXPECT_TRUE(table.GetRow(4).IsEmpty());
    // Only the k field is read: no Ea, n or varied mark.
    EXPECT_EQ(table.GetRow(6).A, 4.0);
    EXPECT_EQ(table.GetRow(6).Ea, 0.0);
    EXPECT_EQ(table.GetRow(6).n, 0.0);
    EXPECT_FALSE(table.GetRow(5).IsVaried());
    const int numbers[] = {0, 1, 2, 3, 0, 4, 5, 6};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(table.GetRow(i).number, numbers[i]) << i;

    lines.Clear();
    lines.Add("A = B, k = 2");
    lines.Add("B = C");
    EXPECT_TRUE(table.ReadDosBlock(lines));
    EXPECT_TRUE(table.IsValid());
    EXPECT_EQ(table.reactionCount, 2);
}

TEST(ReactReport, TemperatureDependent)
{
    ReactTable table;
    Add(table, 0, "# Mechanism");
    Add(table, 1, "A+B=C", 1e10, 50);
    table.SetValueAsBool(1, ReactColVaried, true);
    Add(table, 2, "A = D", 2.5);
    Add(table, 3, "D = E", 1, 80);
    table.DisableReaction(3, false);
    Add(table, 4, "2D = E", 3, 0, 2);
    Add(table, 5, "E = F");
    bool dependsOnT = false;
    EXPECT_EQ(Report(table, true, dependsOnT),
              "Reactions and rate constants\n"
              "\n"
              "# Mechanism\n"
              "1. A + B = C, k(298.15) = 17.39 (A = 1e+10, Ea = 50.000) [varied]\n"
              "2. A = D,     k(298.15) = 2.5 (A = 2.5, Ea = 0.000)\n"
              "4. D + D = E, k(298.15) = 3 (A = 3, Ea = 0.000, n = 2.00)\n"
              "5. E = F\n");
    EXPECT_TRUE(dependsOnT);
    const wxString plain = Report(table, false, dependsOnT);
    EXPECT_EQ(plain.Find("[varied]"), wxNOT_FOUND);
}

TEST(ReactReport, ConstantRatesAndTwoDigitNumbers)
{
    ReactTable table;
    for (int i = 0; i < 12; ++i)
        Add(table, i, wxString::Format("A%d = B", i + 1).c_str(), i == 0 ? 0.5 : 0.0);
    Add(table, 12, "LongSpecies = B", 0, 70);  // Ea without k: no dependence
    table.DisableReaction(12, false);
    Add(table, 13, "X = Y", 5);
    table.SetValue(13, ReactColText, "");  // emptied; its constant stays
    bool dependsOnT = true;
    const wxString report = Report(table, true, dependsOnT);
    EXPECT_FALSE(dependsOnT);
    EXPECT_TRUE(report.StartsWith("Reactions and rate constants\n\n"
                                  " 1. A1 = B,  k = 0.5\n"
                                  " 2. A2 = B\n"));
    EXPECT_TRUE(report.EndsWith("\n 9. A9 = B\n10. A10 = B\n11. A11 = B\n12. A12 = B\n\n"));
}

// Lines whose fields or numbers the writer used to lose: each is written so
// that it reads back as the same row.
TEST(ReactSection, FieldsAndNumbersReadBackAsTheyWere)
{
    struct Case
    {
        const char* line;
        const char* written;
    };
    const Case cases[] = {
        // Ea and n without k; a varied constant keeps its mark also at 0.
        {"A = B, k = , 50, 2", "A = B, k = , 50.000, 2.00"},
        {"A = B, k = , , 2", "A = B, k = , , 2.00"},
        {"A = B, k = 0 (*), 5", "A = B, k = 0 (*), 5.000"},
        {"A = B, k = 0 (*)", "A = B, k = 0 (*)"},
        {"A = B, k = 0, 5", "A = B, k = , 5.000"},
        {"A = B, k = 0", "A = B"},
        // A field that does not convert goes back as typed, with the fields
        // after it that the reader passed over.
        {"A = B, k = 1.5x", "A = B, k = 1.5x"},
        {"A = B, k = 1.5x, 50, 2", "A = B, k = 1.5x, 50.000, 2.00"},
        {"A = B, k = 1.5x, , y", "A = B, k = 1.5x, , y"},
        {"A = B,k=2(*),  x", "A = B, k = 2 (*), x"},
        {"A = B, k = 1, 5, y", "A = B, k = 1, 5.000, y"},
        {"A = B, k = 1, , y", "A = B, k = 1, , y"},
        // The line ends where the reader trims it: not in blanks typed
        // after a field the writer puts last.
        {"A = B, k x  , 0", "A = B, k x"},
        {"A = B, k x , , 0", "A = B, k x"},
        {"A = B, 7", "A = B, 7"},
        {"A = B,", "A = B, "},
        {"A = B +, k = 1.5x", "A = B +, k = 1.5x"},
        // Numbers keep every digit they need, and only those.
        {"A = B, k = 1.23456e4", "A = B, k = 12345.6"},
        {"A = B, k = 2.5e-3 (*), 12.5, -0.5", "A = B, k = 0.0025 (*), 12.500, -0.50"},
        {"A = B, k = 1, 0.0001", "A = B, k = 1, 0.0001"},
        {"A = B, k = 1, 1e-9, 1e-5", "A = B, k = 1, 1e-09, 1e-05"},
        {"A = B, k = 0.1234567890123", "A = B, k = 0.1234567890123"},
        {"A = B, k = 4.9406564584124654e-324", "A = B, k = 4.941e-324"},
        // An equation's own ',' and backslash are escaped.
        {"A\\, B = C, k = 2", "A\\, B = C, k = 2"},
        {"\\<x\\\\, k = 2", "\\<x\\\\, k = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReactTable table;
        Read(table, wxString(c.line) + "\n");
        EXPECT_EQ(ExpectRoundTrip(table), wxString("<Reactions>\n\n") + c.written + "\n");
    }
}

// A constant marked varied in the grid and then set to 0 is still varied
// (the fitting varies it): the file keeps the mark.
TEST(ReactSection, VariedZeroFromTheGridKeepsItsMark)
{
    ReactTable table;
    Read(table, "A = B, k = 2, 5\n");
    table.SetValueAsBool(0, ReactColVaried, true);
    table.SetValueAsDouble(0, ReactColA, 0.0);
    ASSERT_TRUE(table.GetRow(0).IsVaried());
    EXPECT_EQ(ExpectRoundTrip(table), "<Reactions>\n\nA = B, k = 0 (*), 5.000\n");
}

// The reference temperature is the conditions': a section read after them
// computes its k there.
TEST(ReactSection, ReadingKeepsTheReferenceTemperature)
{
    ReactTable table;
    table.SetTemperature(400.0, 0.0, 0.0);
    Read(table, "A = B, k = 3, 10\n");
    EXPECT_EQ(table.T0, 400.0);
    EXPECT_NEAR(table.GetRow(0).k, 3.0 * std::exp(-10.0 / (0.0083144621 * 400.0)), 1e-15);
}

// A typing error the table keeps may hold ',' and '\': written escaped, the
// row reads back with the same text and constants (and the same error).
TEST(ReactSection, EquationTextIsEscaped)
{
    struct Case
    {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"A, B = C", "A\\, B = C, k = 2"},
        {"<A, B", "\\<A\\, B, k = 2"},
        {"A\\, = B", "A\\\\\\, = B, k = 2"},
        {"A = B\\", "A = B\\\\, k = 2"},
        {"\\<", "\\\\<, k = 2"},
        {"A = B,", "A = B\\,, k = 2"},
    };
    MessageRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ReactTable table;
        Add(table, 0, c.text, 2.0);
        EXPECT_EQ(ExpectRoundTrip(table), wxString("<Reactions>\n\n") + c.written + "\n");
    }
    // Without constants there is no field to split off.
    ReactTable table;
    Add(table, 0, "A, B = C");
    EXPECT_EQ(ExpectRoundTrip(table), "<Reactions>\n\nA\\, B = C\n");
}

// A comment or an emptied line has no number fields: an error left from the
// reaction it replaced, or a file line with fields but no equation, must not
// make the mechanism faulty, which the file could not show once saved.
TEST(ReactSection, OnlyReactionLinesCanBeInError)
{
    struct Case
    {
        const char* line;     // read from a file
        const char* typed;    // then typed over it, unless null
        const char* written;  // the section as written
    };
    const Case cases[] = {
        {"A = B, k = 1.5x", "# note", "# note\nB = C\n"},
        {"A = B, k = 1, y, z", "  # note", "# note\nB = C\n"},
        {"A = B, k = 1.5x", "", "\nB = C\n"},
        {", k = x", nullptr, "\nB = C\n"},
        {", k = 2, y", nullptr, "\nB = C\n"},
    };
    MessageRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReactTable table;
        Read(table, wxString(c.line) + "\nB = C\n");
        if (c.typed)
            table.SetValue(0, ReactColText, c.typed);
        EXPECT_TRUE(table.IsValid());
        const wxString text = Written(table);
        EXPECT_EQ(text, wxString("<Reactions>\n\n") + c.written);
        ReactTable back;
        Read(back, text);
        EXPECT_TRUE(back.IsValid());
    }

    // Nor can a value the grid could not take in a comment's cell.
    ReactTable table;
    Read(table, "# note\n");
    table.SetValueAsDouble(0, ReactColA, HUGE_VAL);
    EXPECT_TRUE(table.IsValid());
    // A reaction typed over the comment later has the values back, and
    // the error with them.
    Read(table, "A = B, k = 2, x\n");
    table.SetValue(0, ReactColText, "# note");
    EXPECT_TRUE(table.IsValid());
    table.SetValue(0, ReactColText, "A = C");
    EXPECT_FALSE(table.IsValid());
    EXPECT_EQ(ExpectRoundTrip(table), "<Reactions>\n\nA = C, k = 2, x\n");
}

// Fixing a field in the grid drops the text typed for it.
TEST(ReactSection, FixedFieldIsWrittenAsANumber)
{
    ReactTable table;
    Read(table, "A = B, k = 1.5x, 50, 2x\n");
    table.SetValueAsDouble(0, ReactColN, 2.0);
    EXPECT_EQ(ExpectRoundTrip(table), "<Reactions>\n\nA = B, k = 1.5x, 50.000, 2.00\n");
    table.SetValueAsDouble(0, ReactColA, 1.5);
    EXPECT_TRUE(table.IsValid());
    EXPECT_EQ(ExpectRoundTrip(table), "<Reactions>\n\nA = B, k = 1.5, 50.000, 2.00\n");

    // Clearing an error with the value the field held is a change: k is
    // computed again.
    Read(table, "A = B, k = 5, x\n");
    EXPECT_EQ(table.GetRow(0).k, 0.0);
    table.valuesChanged = false;
    table.SetValueAsDouble(0, ReactColEa, 0.0);
    EXPECT_EQ(table.GetRow(0).k, 5.0);
    EXPECT_TRUE(table.valuesChanged);

    // A value the grid could not take is saved as it came: an error again.
    table.SetValueAsDouble(0, ReactColN, -HUGE_VAL);
    EXPECT_EQ(ExpectRoundTrip(table), "<Reactions>\n\nA = B, k = 5, , -inf\n");
}

// Random mechanisms (valid and faulty rows, comments, varied marks, disabled
// rows, numbers of every size) written, read back and written again give the
// same text and equal rows, in the C and in a comma-decimal locale.
TEST(ReactSection, RandomMechanismsRoundTrip)
{
    MessageRecorder recorder;  // faulty equations ring the bell
    auto run = [](uint64_t seed) {
        std::mt19937_64 rng(seed);
        for (int i = 0; i < 60; ++i) {
            SCOPED_TRACE(i);
            ReactTable table;
            RandomMechanism(rng, table, i == 0 ? MechanismRows : 1 + static_cast<int>(rng() % 30));
            ExpectRoundTrip(table);
            if (::testing::Test::HasFailure())
                return;
        }
    };
    RunInBothLocales(run, 1);
}
