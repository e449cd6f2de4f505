#include <clocale>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "random_task.h"
#include "support/textio.h"
#include "model/cnumber.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "model/section.h"
#include "support/recorder.h"

namespace {

// Texts are compared as UTF-8 so that a failure shows them readably.
std::string Str(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Runs one section reader over `body` (the lines after its header).
template <typename Read>
std::string ReadBody(const wxString& body, Read read)
{
    return Str(ReadText(body, read));
}

// The model of the mechanism
//   R1: 2A = B   R2: B = A   R3: B =p> C   R4: D = C (disabled)   R5: C = E
// before the user changed anything; D is named only by the disabled line.
void BuildMechanismPart(ModelDescr& model)
{
    ReactTable mechanism;
    ReadBody("2A = B\nB = A\nB =p> C\nD = C\nC = E\n",
             [&](wxString& line, wxTextInputStream& in) { mechanism.ReadSection(line, in); });
    mechanism.DisableReaction(3, false);
    ASSERT_TRUE(model.Build(mechanism));
    ASSERT_EQ(model.speciesCount, 5);
}

EquatRec& Eq(ModelDescr& model, const char* name)
{
    const int s = model.species.IndexOf(name);
    EXPECT_GE(s, 0) << name;
    return model.equations.at(static_cast<size_t>(s));
}

void ExpectEquation(const EquatRec& eq, int mode, bool valid, const char* expression,
                    const char* equation)
{
    EXPECT_EQ(eq.mode, mode);
    EXPECT_EQ(eq.valid, valid);
    EXPECT_EQ(eq.expression, expression);
    EXPECT_EQ(eq.equation, equation);
}

// Everything a user sets on top of the mechanism: concentrations, a steady
// species and hand-added species X (algebraic), Z (differential) and,
// optionally, Y (an algebraic expression that does not compile).
void SetUserPart(ModelDescr& model, bool withInvalid)
{
    Eq(model, "A").initConc = 0.5;
    Eq(model, "B").initConc = 0.05;
    Eq(model, "C").mode = EquatSteady;
    Eq(model, "C").initConc = 3;
    Eq(model, "D").initConc = 0.25;
    Eq(model, "E").initConc = -1;

    ASSERT_EQ(model.AddReagent("X"), 5);
    EquatRec& x = Eq(model, "X");
    x.mode = EquatAlgebraic;
    x.expression = "[A]*2";
    x.equation = "C1*2";
    if (withInvalid) {
        ASSERT_EQ(model.AddReagent("Y"), 6);
        EquatRec& y = Eq(model, "Y");
        y.mode = EquatAlgebraic;
        y.valid = false;
        y.equation = "C1 +";
        y.expression = "";
    }
    model.AddReagent("Z");
}

template <typename Write>
std::string Written(Write write)
{
    return Str(WrittenText(write));
}

std::string WriteSections(const ModelDescr& model)
{
    return Written([&](wxTextOutputStream& out) {
        model.WriteAdditionalSection(out);
        model.WriteNonstandardSection(out);
        model.WriteInitialSection(out);
    });
}

// Dispatches the model's sections of a task-file text to their readers as the
// task reader does; returns the header line that no model reader takes.
std::string ReadSections(ModelDescr& model, const wxString& text)
{
    wxStringInputStream raw(text);
    wxTextInputStream in(raw);
    wxString line;
    while (ReadTaskLine(in, line) && !IsSectionHeader(line)) {
    }
    for (;;) {
        line.Trim(false);
        const int close = line.Find('>');
        switch (close > 1 ? SectionIdFromName(line.Mid(1, static_cast<size_t>(close) - 1)) : 0) {
        case SectionAdditional:
            model.ReadAdditionalSection(line, in);
            break;
        case SectionNonstandard:
            model.ReadNonstandardSection(line, in);
            break;
        case SectionInitial:
            model.ReadInitialSection(line, in);
            break;
        default:
            return Str(line);
        }
    }
}

const char* const SectionsText =
    "\n<Additional substances>\n\n"
    "X\nY\nZ\n"
    "\n<Nonstandard equations>\n\n"
    "[C] : steady\n"
    "[X] = [A]*2\n"
    "[Y] = C1 +\n"
    "\n<Initial concentrations>\n\n"
    "[A] = 0.5\n"
    "[B] = 5.000e-02\n"
    "[C] = 3\n"
    "[D] = 0.25\n"
    "[E] = -1.000e+00\n";

}  // namespace

TEST(ModelSections, WritesTheThreeSections)
{
    ModelDescr model;
    BuildMechanismPart(model);
    SetUserPart(model, true);
    EXPECT_EQ(WriteSections(model), SectionsText);
}

TEST(ModelSections, PlainModelWritesOnlyTheInitialHeader)
{
    ModelDescr model;
    BuildMechanismPart(model);
    EXPECT_EQ(WriteSections(model), "\n<Initial concentrations>\n\n");
    Eq(model, "A").initConc = -0.0;
    EXPECT_EQ(WriteSections(model), "\n<Initial concentrations>\n\n");
}

TEST(ModelSections, WriteReadIdentity)
{
    ModelDescr model;
    BuildMechanismPart(model);
    SetUserPart(model, false);
    const std::string text = WriteSections(model) + "\n<End of data>\n";

    ModelDescr back;
    BuildMechanismPart(back);
    EXPECT_EQ(ReadSections(back, text), "<End of data>");
    EXPECT_EQ(WriteSections(back) + "\n<End of data>\n", text);

    ASSERT_EQ(back.speciesCount, 7);
    EXPECT_EQ(back.mechSpeciesCount, 5);
    EXPECT_EQ(back.species.GetAttr(5), SpeciesAdded);
    ExpectEquation(Eq(back, "C"), EquatSteady, true, "", "R3 - R5");
    ExpectEquation(Eq(back, "X"), EquatAlgebraic, true, "[A]*2", "C1*2");
    EXPECT_EQ(Eq(back, "A").initConc, 0.5);
    EXPECT_EQ(Eq(back, "B").initConc, 0.05);
    EXPECT_EQ(Eq(back, "C").initConc, 3.0);
    EXPECT_EQ(Eq(back, "E").initConc, -1.0);
    EXPECT_EQ(Eq(back, "Z").initConc, 0.0);
    EXPECT_TRUE(back.valid);
    EXPECT_FALSE(back.modified);
}

TEST(ModelSections, NumbersUseThePointWhateverTheLocale)
{
    CommaLocale comma;
    if (!comma.active)
        GTEST_SKIP() << "no comma locale installed";
    ModelDescr model;
    BuildMechanismPart(model);
    Eq(model, "A").initConc = 1.5;
    Eq(model, "B").initConc = 0.025;
    const std::string written = WriteSections(model);
    const std::string report = Written([&](wxTextOutputStream& out) { model.WriteInitialReport(out); });
    ModelDescr back;
    BuildMechanismPart(back);
    ReadSections(back, written);

    EXPECT_EQ(written, "\n<Initial concentrations>\n\n[A] = 1.5\n[B] = 2.500e-02\n");
    EXPECT_NE(report.find("[A] = 1.5\n"), std::string::npos);
    EXPECT_EQ(Eq(back, "A").initConc, 1.5);
    EXPECT_EQ(Eq(back, "B").initConc, 0.025);
}

// A removed hand-added species renumbers the ones after it; the file must go
// on naming the species the expression meant.
TEST(ModelSections, NonstandardSectionNamesSpeciesAfterRemoval)
{
    ModelDescr model;
    BuildMechanismPart(model);
    model.AddReagent("P");
    model.AddReagent("Q");
    model.AddReagent("R");
    ReadBody("[R] = [Q] + 1\n", [&](wxString& line, wxTextInputStream& in) {
        model.ReadNonstandardSection(line, in);
    });
    ASSERT_EQ(Eq(model, "R").equation, "C7 + 1");
    ASSERT_EQ(model.RemoveReagent("P"), 5);

    const std::string text = WriteSections(model);
    EXPECT_EQ(text,
              "\n<Additional substances>\n\nQ\nR\n"
              "\n<Nonstandard equations>\n\n[R] = [Q] + 1\n"
              "\n<Initial concentrations>\n\n");
    ModelDescr back;
    BuildMechanismPart(back);
    ReadSections(back, text);
    EXPECT_EQ(Eq(back, "R").equation, "C6 + 1");
}

TEST(ModelSections, ReadersStopAtTheNextHeaderOrTheEnd)
{
    ModelDescr model;
    BuildMechanismPart(model);
    EXPECT_EQ(ReadBody("\n# note\n[A] = 2\n   <Time grid> tail\n[B] = 3\n",
                       [&](wxString& line, wxTextInputStream& in) {
                           model.ReadInitialSection(line, in);
                       }),
              "<Time grid> tail");
    EXPECT_EQ(Eq(model, "A").initConc, 2.0);
    EXPECT_EQ(Eq(model, "B").initConc, 0.0);
    EXPECT_EQ(ReadBody("[B] = 3", [&](wxString& line, wxTextInputStream& in) {
                  model.ReadInitialSection(line, in);
              }),
              "<EOF>");
    EXPECT_EQ(Eq(model, "B").initConc, 3.0);
    EXPECT_EQ(ReadBody("", [&](wxString& line, wxTextInputStream& in) {
                  model.ReadNonstandardSection(line, in);
              }),
              "<EOF>");
    EXPECT_EQ(ReadBody("\n\n", [&](wxString& line, wxTextInputStream& in) {
                  model.ReadAdditionalSection(line, in);
              }),
              "<EOF>");
}

TEST(ModelSections, ReadsInitialConcentrationsSkippingBadLines)
{
    ModelDescr model;
    BuildMechanismPart(model);
    Eq(model, "C").initConc = 3;
    Eq(model, "E").initConc = 4;
    ReadBody("[A] = 1.5\n"
             "  [B]=2e-3  \n"
             "[C] = 1e999\n"   // out of range: not a task value
             "[E] = nan\n"
             "[E] =\n"
             "[E] 5\n"
             "E = 6\n"
             "[Q] = 1\n"
             "#[E] = 7\n"
             "[D] = 0.75\n",
             [&](wxString& line, wxTextInputStream& in) { model.ReadInitialSection(line, in); });
    EXPECT_EQ(Eq(model, "A").initConc, 1.5);
    EXPECT_EQ(Eq(model, "B").initConc, 2e-3);
    EXPECT_EQ(Eq(model, "C").initConc, 3.0);
    EXPECT_EQ(Eq(model, "D").initConc, 0.75);
    EXPECT_EQ(Eq(model, "E").initConc, 4.0);
    EXPECT_EQ(model.speciesCount, 5);
}

TEST(ModelSections, ReadsNonstandardEquations)
{
    ModelDescr model;
    BuildMechanismPart(model);
    model.constants.AddLiteral("42");
    const int named = model.constants.namedCount;
    ReadBody("[A] : STEADY\n"
             "[B] = [A]*$PI + 2.5   \n"
             "[E] = C9 +\n"
             "[C] : fast\n"
             "[C] = \n"
             "C : steady\n"
             "[Q] : steady\n"
             "# [C] : steady\n",
             [&](wxString& line, wxTextInputStream& in) { model.ReadNonstandardSection(line, in); });

    ExpectEquation(Eq(model, "A"), EquatSteady, true, "", "-2*R1 + R2");
    ExpectEquation(Eq(model, "B"), EquatAlgebraic, true, "[A]*$PI + 2.5", "C1*$pi + 2.5");
    // An expression that does not compile is kept and makes the species
    // algebraic, so the model does not run until it is mended.
    ExpectEquation(Eq(model, "E"), EquatAlgebraic, false, "C9 +", "C9 +");
    // "[C] =" with nothing after it is the empty expression, which compiles.
    ExpectEquation(Eq(model, "C"), EquatAlgebraic, true, "", "");
    EXPECT_EQ(model.speciesCount, 5);
    // The pool holds the named constants and this section's literal 2.5.
    ASSERT_EQ(model.constants.GetCount(), named + 1);
    EXPECT_EQ(model.constants.GetText(named), "2.5");
    EXPECT_FALSE(model.valid);
}

TEST(ModelSections, NonstandardLineMayChangeAnEarlierKind)
{
    ModelDescr model;
    BuildMechanismPart(model);
    ReadBody("[B] = [A]\n[B] : steady\n[E] = [A]\n[E] = [A] +\n",
             [&](wxString& line, wxTextInputStream& in) { model.ReadNonstandardSection(line, in); });
    // The last line decides: steady uses the rate sum, and the expression
    // before it is dropped, so that it cannot come back unseen.
    ExpectEquation(Eq(model, "B"), EquatSteady, true, "", "R1 - R2 - R3");
    // An algebraic species whose later expression fails shows that text.
    ExpectEquation(Eq(model, "E"), EquatAlgebraic, false, "[A] +", "[A] +");
    EXPECT_FALSE(model.valid);
}

// An expression that failed to compile on reading survives the next save.
TEST(ModelSections, FailedExpressionIsWrittenBack)
{
    ModelDescr model;
    BuildMechanismPart(model);
    ReadBody("[E] = C9 +\n",
             [&](wxString& line, wxTextInputStream& in) { model.ReadNonstandardSection(line, in); });
    const std::string text = Written([&](wxTextOutputStream& out) { model.WriteNonstandardSection(out); });
    EXPECT_EQ(text, "\n<Nonstandard equations>\n\n[E] = C9 +\n");
    ModelDescr back;
    BuildMechanismPart(back);
    ReadSections(back, text);
    ExpectEquation(Eq(back, "E"), EquatAlgebraic, false, "C9 +", "C9 +");
    EXPECT_FALSE(back.valid);
    EXPECT_EQ(Written([&](wxTextOutputStream& out) { back.WriteNonstandardSection(out); }), text);
}

TEST(ModelSections, ReadsAdditionalSubstances)
{
    ModelDescr model;
    BuildMechanismPart(model);
    MessageRecorder recorder;
    ReadBody("  X  \nA\n1bad\nY Z\nY\n# W\n",
             [&](wxString& line, wxTextInputStream& in) { model.ReadAdditionalSection(line, in); });
    ASSERT_EQ(recorder.messages.size(), 2u);
    for (const RecordedMessage& m : recorder.messages) {
        EXPECT_EQ(m.message, "Illegal reagent name");
        EXPECT_EQ(m.caption, "Error");
    }
    ASSERT_EQ(model.speciesCount, 7);
    EXPECT_EQ(model.species.GetName(5), "X");
    EXPECT_EQ(model.species.GetName(6), "Y");
    EXPECT_EQ(model.species.GetAttr(0), 0u);
}

TEST(ModelSections, DosBlock)
{
    struct Case
    {
        std::vector<const char*> lines;
        bool ok;
        double a, b, e;  // concentrations after the block (A, B, E start at 9)
    };
    const Case cases[] = {
        {{}, true, 9, 9, 9},
        {{"[A] = 2", "[B] =", "[E]=-0.5"}, true, 2, 0, -0.5},
        {{"[A] = 1", "A = 1", "[B] = 7"}, false, 1, 9, 9},
        {{"[A] = 1", "", "[B] = 7"}, false, 1, 9, 9},
        {{"[Q] = 1", "[A] = 1"}, false, 9, 9, 9},
        {{"[A] = 1e999"}, false, 9, 9, 9},
        {{"[A] = x"}, false, 9, 9, 9},
        {{"[A]"}, false, 9, 9, 9},
        {{"[A] 1"}, false, 9, 9, 9},
    };
    for (const Case& c : cases) {
        ModelDescr model;
        BuildMechanismPart(model);
        for (const char* name : {"A", "B", "E"})
            Eq(model, name).initConc = 9;
        wxArrayString lines;
        for (const char* text : c.lines)
            lines.Add(text);
        const wxString label = c.lines.empty() ? wxString("(none)") : wxString(c.lines[0]);
        EXPECT_EQ(model.ReadDosBlock(lines), c.ok) << label;
        EXPECT_EQ(Eq(model, "A").initConc, c.a) << label;
        EXPECT_EQ(Eq(model, "B").initConc, c.b) << label;
        EXPECT_EQ(Eq(model, "E").initConc, c.e) << label;
    }
}

TEST(ModelReports, EquationsAndRates)
{
    ModelDescr model;
    BuildMechanismPart(model);
    SetUserPart(model, true);
    const std::string report = Written([&](wxTextOutputStream& out) { model.WriteReport(out); });
    EXPECT_EQ(report,
              "\nAdditional substances\n\n"
              "X, Y, Z\n"
              "\nEquations of the model\n\n"
              "d[A]/dt = -2*R1 + R2\n"
              "d[B]/dt = R1 - R2 - R3\n"
              "[C] -> R3 - R5 = 0\n"
              "d[E]/dt = R5\n"
              "[X] = [A]*2\n"
              "[Y] = C1 +\n"
              "d[Z]/dt = 0\n"
              "\nwhere\n\n"
              "R1 = k1*[A]*[A]\n"
              "R2 = k2*[B]\n"
              "R3 = k3*I*[B]\n"
              "R5 = k5*[C]\n");
}

TEST(ModelReports, InitialConcentrations)
{
    ModelDescr model;
    BuildMechanismPart(model);
    SetUserPart(model, true);
    const std::string report =
        Written([&](wxTextOutputStream& out) { model.WriteInitialReport(out); });
    EXPECT_EQ(report,
              "\nInitial concentrations\n\n"
              "[A] = 0.5\n"
              "[B] = 5.000e-02\n"
              "[C] will be computed\n"
              "[E] = -1.000e+00\n"
              "[X] will be computed\n"
              "[Y] will be computed\n"
              "[Z] = 0\n");
}

TEST(ModelReports, SmallModels)
{
    ModelDescr empty;
    EXPECT_EQ(Written([&](wxTextOutputStream& out) { empty.WriteReport(out); }), "");
    EXPECT_EQ(Written([&](wxTextOutputStream& out) { empty.WriteInitialReport(out); }),
              "\nInitial concentrations\n\n");

    // Species added by hand only: no mechanism, no rates.
    ModelDescr added;
    added.AddReagent("S");
    added.AddReagent("T_2");
    EXPECT_EQ(Written([&](wxTextOutputStream& out) { added.WriteReport(out); }),
              "\nAdditional substances\n\nS, T_2\n"
              "\nEquations of the model\n\n"
              "d[S]/dt = 0\nd[T_2]/dt = 0\n");
}

// Initial concentrations keep the usual forms while they read back, and
// every digit they need otherwise.
TEST(ModelSections, InitialConcentrationsReadBackExactly)
{
    struct Case
    {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "0.5"},
        {0.05, "5.000e-02"},
        {-1, "-1.000e+00"},
        {0.123456789, "0.123456789"},
        {1.00001e-5, "1.00001e-05"},
        {12345.6, "12345.6"},
        {4.9406564584124654e-324, "4.941e-324"},
    };
    for (const Case& c : cases) {
        ModelDescr model;
        BuildMechanismPart(model);
        Eq(model, "A").initConc = c.value;
        const std::string text = WriteSections(model);
        EXPECT_EQ(text, std::string("\n<Initial concentrations>\n\n[A] = ") + c.text + "\n");
        ModelDescr back;
        BuildMechanismPart(back);
        ReadSections(back, text);
        EXPECT_EQ(Eq(back, "A").initConc, c.value) << c.text;
    }
}

// A steady species' value, where the search for consistent starting values
// begins, is written as a differential one's is, and read back whichever of
// its two lines comes first; an algebraic species' value, computed over, is
// not written. A file without the line starts the species from 0, as it did.
TEST(ModelSections, SteadySpeciesKeepsItsStartingValue)
{
    ModelDescr model;
    BuildMechanismPart(model);
    model.SetValueAsDouble(1, 1, 0.5);   // B typed first, then made steady
    model.SetValue(1, 3, "0");
    model.SetValue(2, 3, "0");           // C steady from 0
    ASSERT_EQ(model.AddReagent("X"), 5);
    model.SetValueAsDouble(5, 1, 2.0);
    model.SetValue(5, 3, "C6");          // X algebraic over a typed value
    model.SetValue(5, 5, "[A]");
    const std::string text = WriteSections(model);
    EXPECT_EQ(text, "\n<Additional substances>\n\nX\n"
                    "\n<Nonstandard equations>\n\n[B] : steady\n[C] : steady\n[X] = [A]\n"
                    "\n<Initial concentrations>\n\n[B] = 0.5\n");

    const struct
    {
        const char* file;
        double start;
    } cases[] = {
        {"\n<Nonstandard equations>\n\n[B] : steady\n\n<Initial concentrations>\n\n[B] = 0.5\n",
         0.5},
        {"\n<Initial concentrations>\n\n[B] = 0.5\n\n<Nonstandard equations>\n\n[B] : steady\n",
         0.5},
        {"\n<Nonstandard equations>\n\n[B] : steady\n\n<Initial concentrations>\n\n", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ModelDescr back;
        BuildMechanismPart(back);
        ReadSections(back, c.file);
        EXPECT_EQ(Eq(back, "B").mode, EquatSteady);
        EXPECT_EQ(Eq(back, "B").initConc, c.start);
    }
}

// A species that only disabled reactions name has no value: naming it by
// number is refused as naming it by name is, and the line reads back so.
TEST(ModelSections, ExcludedSpeciesIsRefusedByNumberAndByName)
{
    ModelDescr model;
    BuildMechanismPart(model);  // D, that is C4, only in the disabled line
    ReadBody("[E] = C4*2\n[B] = [D]*2\n[A] = C5*2\n",
             [&](wxString& line, wxTextInputStream& in) { model.ReadNonstandardSection(line, in); });
    ExpectEquation(Eq(model, "E"), EquatAlgebraic, false, "C4*2", "C4*2");
    ExpectEquation(Eq(model, "B"), EquatAlgebraic, false, "[D]*2", "[D]*2");
    ExpectEquation(Eq(model, "A"), EquatAlgebraic, true, "C5*2", "C5*2");
    EXPECT_FALSE(model.valid);
    const std::string text = WriteSections(model);
    ModelDescr back;
    BuildMechanismPart(back);
    ReadSections(back, text);
    ExpectEquation(Eq(back, "E"), EquatAlgebraic, false, "C4*2", "C4*2");
    EXPECT_EQ(WriteSections(back), text);
}

namespace {

ReactTable* NewMechanism(const char* text)
{
    ReactTable* mechanism = new ReactTable;
    ReadBody(text,
             [&](wxString& line, wxTextInputStream& in) { mechanism->ReadSection(line, in); });
    return mechanism;
}

const char* const KeptText =
    "\n<Additional substances>\n\nX\n"
    "\n<Nonstandard equations>\n\n[C] : steady\n[X] = [A]*2\n"
    "\n<Initial concentrations>\n\n[A] = 0.5\n[X] = 3\n[Q] = 1\n";

}  // namespace

// A task saved with an error in a reaction line has no model when it is
// read back: the model's lines are kept as they are, written back, and
// applied when the model is built.
TEST(ModelSections, LinesAreKeptUntilTheModelIsBuilt)
{
    std::unique_ptr<ReactTable> mechanism(NewMechanism("2A = B\nB = A +\nB = C\n"));
    ASSERT_FALSE(mechanism->IsValid());
    ModelDescr model;
    MessageRecorder recorder;
    EXPECT_EQ(ReadSections(model, KeptText), "<EOF>");
    ASSERT_EQ(recorder.messages.size(), 1u);  // once for both sections
    EXPECT_EQ(recorder.messages[0].message, KeptLinesMessage);
    EXPECT_EQ(recorder.messages[0].caption, "Message");
    EXPECT_EQ(model.speciesCount, 1);  // the hand-added X
    EXPECT_EQ(WriteSections(model), KeptText);

    // The error is mended and the model built: the lines take effect, an
    // unknown species' line is dropped as a built model drops it.
    mechanism->SetValue(1, ReactColText, "B = A");
    ASSERT_TRUE(model.UpdateFromMechanism(*mechanism));
    ExpectEquation(Eq(model, "C"), EquatSteady, true, "", "R3");
    ExpectEquation(Eq(model, "X"), EquatAlgebraic, true, "[A]*2", "C1*2");
    EXPECT_EQ(Eq(model, "A").initConc, 0.5);
    EXPECT_EQ(Eq(model, "X").initConc, 3.0);
    EXPECT_TRUE(model.valid);
    EXPECT_TRUE(model.pendingNonstandard.empty());
    EXPECT_TRUE(model.pendingInitial.empty());
    EXPECT_EQ(WriteSections(model),
              "\n<Additional substances>\n\nX\n"
              "\n<Nonstandard equations>\n\n[C] : steady\n[X] = [A]*2\n"
              "\n<Initial concentrations>\n\n[A] = 0.5\n");
    EXPECT_EQ(recorder.messages.size(), 1u);

    // Each load tells the user once.
    model.Reset();
    ReadSections(model, KeptText);
    EXPECT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(WriteSections(model), KeptText);
}

// Blanks typed around an expression are not kept (the file cannot keep them
// for one that does not compile), and "[B] = " of a species whose expression
// is still empty is written back as it is, also by a model that is not
// built and keeps its lines.
TEST(ModelSections, TypedExpressionsReadBackAsWritten)
{
    struct Case
    {
        const char* typed;
        const char* line;
        bool valid;
    };
    const Case cases[] = {
        {"  C1 +  ", "[B] = C1 +", false},
        {"\tC1*2 ", "[B] = [A]*2", true},
        {"   ", "[B] = ", true},
        {"", "[B] = ", true},
    };
    MessageRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ModelDescr model;
        BuildMechanismPart(model);
        model.SetValue(1, 3, "C2");
        model.SetValue(1, 5, c.typed);
        EXPECT_EQ(Eq(model, "B").valid, c.valid);
        const std::string text = WriteSections(model);
        EXPECT_EQ(text, std::string("\n<Nonstandard equations>\n\n") + c.line +
                            "\n\n<Initial concentrations>\n\n");
        ModelDescr back;
        BuildMechanismPart(back);
        ReadSections(back, text);
        ExpectSameModel(model, back);
        EXPECT_EQ(WriteSections(back), text);
        ModelDescr kept;
        ReadSections(kept, text);
        EXPECT_EQ(WriteSections(kept), text);
    }
}

// Lines read before the reactions (sections out of their usual order) take
// effect when the reactions build the model.
TEST(ModelSections, BuildAppliesKeptLines)
{
    std::unique_ptr<ReactTable> mechanism(NewMechanism("2A = B\nB = A\n"));
    ModelDescr model;
    MessageRecorder recorder;
    ReadSections(model, "\n<Initial concentrations>\n\n[A] = 0.5\n[B] = 2\n");
    ASSERT_TRUE(model.Build(*mechanism));
    EXPECT_EQ(Eq(model, "A").initConc, 0.5);
    EXPECT_EQ(Eq(model, "B").initConc, 2.0);
    EXPECT_TRUE(model.pendingInitial.empty());
}

// Random models written, read back and written again give the same text and
// the same model; read while the mechanism has an error, the same text is
// written back and the model comes out the same once it is built. In the C
// and in a comma-decimal locale.
TEST(ModelSections, RandomModelsRoundTrip)
{
    MessageRecorder recorder;  // expressions that do not compile ring the bell
    auto run = [&](uint64_t seed) {
        std::mt19937_64 rng(seed);
        for (int i = 0; i < 100 && !::testing::Test::HasFailure(); ++i) {
            SCOPED_TRACE(i);
            ReactTable mechanism;
            ModelDescr model;
            RandomModel(rng, mechanism, model);
            const std::string text = WriteSections(model);

            ModelDescr back;
            ASSERT_TRUE(back.Build(mechanism));
            ReadSections(back, text);
            ExpectSameModel(model, back);
            EXPECT_EQ(WriteSections(back), text);

            ModelDescr kept;
            const size_t told = recorder.messages.size();
            ReadSections(kept, text);
            EXPECT_EQ(WriteSections(kept), text);
            EXPECT_LE(recorder.messages.size(), told + 1);
            ASSERT_TRUE(kept.UpdateFromMechanism(mechanism));
            ExpectSameModel(model, kept);
            EXPECT_EQ(WriteSections(kept), text);
        }
    };
    RunInBothLocales(run, 11);
}
