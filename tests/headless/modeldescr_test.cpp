/*
 * Tests ModelDescr, the model built from a ReactTable: the equation text and term code each
 * species gets, and the rates of enabled and disabled lines. It also checks how settings typed
 * into the model's grid (initial value, equation kind, algebraic expression) survive rebuilds,
 * renumbering and removal of species. Helpers turn the model into name-keyed maps and plain
 * vectors so whole results compare at once. The fixture keeps one mechanism and one model alive,
 * so a test can edit the mechanism and then rebuild. Other tests cover ordering of algebraic
 * species, reagent messages and Reset.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "mechanism_fill.h"
#include "support/recorder.h"

namespace {

// Keyed by species name, so the comparison does not depend on species order; an excluded species
// maps to its empty equation.
std::map<std::string, std::string> Equations(const ModelDescr& model)
{
    std::map<std::string, std::string> out;
    for (int s = 0; s < model.speciesCount; ++s)
        out[model.species.GetName(s).ToStdString()] = model.equations[s].equation.ToStdString();
    return out;
}

std::vector<std::string> RateTexts(const ModelDescr& model)
{
    std::vector<std::string> out;
    for (const RateRec& rate : model.rates)
        out.push_back(rate.text.ToStdString());
    return out;
}

// Code cells are stored unsigned but hold signed numbers; the cast brings back negatives such as
// -2.
std::vector<int> Terms(const EquatRec& eq)
{
    std::vector<int> out;
    for (uint32_t cell : eq.code)
        out.push_back(static_cast<int32_t>(cell));
    return out;
}

class ModelTest : public ::testing::Test
{
protected:
    void Build(const std::vector<MechLine>& lines)
    {
        FillMechanism(mech, lines);
        ASSERT_TRUE(model.Build(mech));
    }
    // Makes species s algebraic with the expression typed into the grid.
    void MakeAlgebraic(int s, const wxString& text)
    {
        // Column 3 holds the equation kind: "C" plus the 1-based species number makes the species
        // algebraic and "0" makes it steady. Column 5 holds the expression.
        model.SetValue(s, 3, wxString::Format("C%d", s + 1));
        model.SetValue(s, 5, text);
    }

    ReactTable mech;
    ModelDescr model;
};

}  // namespace

TEST(ModelConstants, BuiltinsInOrder)
{
    ModelDescr model;
    const struct
    {
        const char* name;
        double value;
    } expected[] = {
        {"$pi", 3.141592653589793},     {"$srpi", 1.772453850905516}, {"$e", 2.718281828459045},
        {"$ln2", 0.6931471805599453},   {"$ln10", 2.302585092994046}, {"$lge", 0.4342944819032518},
        {"$sr2", 1.4142135623730951},   {"$sr3", 1.7320508075688772}, {"$deg", 0.017453292519943295},
        {"$rad", 57.29577951308232},    {"$R", 8.3144621},            {"$Rj", 8.3144621},
        {"$Rc", 1.9872041},             {"$Rla", 0.082057361},        {"$k", 1.3806488e-23},
        {"$Na", 6.02214129e+23},
    };
    ASSERT_EQ(model.constants.GetCount(), 16);
    EXPECT_EQ(model.constants.namedCount, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(model.constants.GetText(i), expected[i].name);
        EXPECT_EQ(model.constants.GetValue(i), expected[i].value) << expected[i].name;
    }
    EXPECT_TRUE(model.valid);
    EXPECT_EQ(model.speciesCount, 0);
}

TEST(ModelBuild, EquationsAndRatesOfSmallMechanisms)
{
    struct Case
    {
        std::vector<MechLine> lines;
        std::map<std::string, std::string> equations;
        std::vector<std::string> rates;
    };
    // A rate text is k with the line's number and one C<n> factor per reactant molecule, taken
    // from the left side alone. So "2A = A + B" keeps k1*C1*C1 while A's equation loses only the
    // net one. =p> and =r> both add a factor I, and =0> drops the concentration factors.
    const Case cases[] = {
        {{{"2A = B", 1}, {"B = A", 1}},
         {{"A", "-2*R1 + R2"}, {"B", "R1 - R2"}},
         {"k1*C1*C1", "k2*C2"}},
        // X on both sides nets out.
        {{{"X + Y = X + Z", 1}}, {{"X", "0"}, {"Y", "-R1"}, {"Z", "R1"}}, {"k1*C1*C2"}},
        // Zero order still consumes its reactant; no concentration factor.
        {{{"A =0> B", 1}}, {{"A", "-R1"}, {"B", "R1"}}, {"k1"}},
        {{{"* = A", 1}}, {{"A", "R1"}}, {"k1"}},
        {{{"A =p> B", 1}, {"A + B =r> 2C", 1}},
         {{"A", "-R1 - R2"}, {"B", "R1 - R2"}, {"C", "2*R2"}},
         {"k1*I*C1", "k2*I*C1*C2"}},
        {{{"2A = A + B", 1}}, {{"A", "-R1"}, {"B", "R1"}}, {"k1*C1*C1"}},
        // A disabled reaction keeps its number; C is excluded.
        {{{"A = B", 1}, {"B = C", 1, true}, {"B = A", 1}},
         {{"A", "-R1 + R3"}, {"B", "R1 - R3"}, {"C", ""}},
         {"k1*C1", "", "k3*C2"}},
    };
    for (const Case& c : cases) {
        ReactTable mech;
        ModelDescr model;
        FillMechanism(mech, c.lines);
        ASSERT_TRUE(model.Build(mech));
        EXPECT_EQ(Equations(model), c.equations) << c.lines[0].text;
        EXPECT_EQ(RateTexts(model), c.rates) << c.lines[0].text;
        // rateCount counts every line, disabled ones too, since they keep their numbers.
        EXPECT_EQ(model.rateCount, static_cast<int>(c.lines.size()));
        EXPECT_EQ(model.mechSpeciesCount, model.speciesCount);
        EXPECT_FALSE(mech.structureChanged);
        EXPECT_FALSE(mech.valuesChanged);
    }
}

TEST_F(ModelTest, TermCodeAndExcludedSpecies)
{
    Build({{"2A = B", 1}, {"B = A", 1}, {"A = D", 1, true}});
    // The code holds pairs of coefficient and 0-based rate index: A's -2*R1 + R2 is {-2, 0, 1, 1},
    // and the disabled R3 adds no term.
    EXPECT_EQ(Terms(model.equations[0]), (std::vector<int>{-2, 0, 1, 1}));
    EXPECT_EQ(Terms(model.equations[1]), (std::vector<int>{1, 0, -1, 1}));
    ASSERT_EQ(model.speciesCount, 3);
    EXPECT_TRUE(model.equations[2].excluded);
    EXPECT_TRUE(model.equations[2].code.empty());
    // D is named only by the disabled line, so it is excluded, gets no code and is marked
    // SpeciesDisabledOnly.
    EXPECT_EQ(model.species.GetAttr(2), SpeciesDisabledOnly);
    EXPECT_EQ(model.species.GetAttr(0), 0u);
    EXPECT_TRUE(model.rates[2].disabled);
    EXPECT_EQ(model.rates[2].row, 2);

    // Enabling the reaction and rebuilding gives D its equation back.
    mech.EnableReaction(2, false);
    ASSERT_TRUE(model.UpdateFromMechanism(mech));
    EXPECT_FALSE(model.equations[2].excluded);
    EXPECT_EQ(model.equations[2].equation, "R3");
    EXPECT_EQ(model.equations[0].equation, "-2*R1 + R2 - R3");
}

TEST_F(ModelTest, BuildFailsOnABadLineAndLeavesTheModelEmpty)
{
    FillMechanism(mech, {{"A = B", 1}});
    // A line the mechanism would flag; the model guards against it too.
    mech.GetRow(1).Set("A + = B", 1, 0, 0);
    mech.GetRow(1).flags |= ReactReaction;
    mech.lastUsedRow = 1;
    EXPECT_FALSE(model.Build(mech));
    // A failed build leaves no species or rates behind, not a partial model.
    EXPECT_EQ(model.speciesCount, 0);
    EXPECT_EQ(model.rateCount, 0);
    EXPECT_EQ(model.species.GetCount(), 0);
}

// The mechanism's reagent list keeps names of lines since retyped, so its
// indices differ from the model's; equations are rebuilt from the model's
// own numbering, and the mechanism's rows are left as they were.
TEST_F(ModelTest, EquationsUseTheModelsOwnSpeciesNumbering)
{
    FillMechanism(mech, {{"Q = P", 1}});
    mech.SetValue(0, ReactColText, "A = B");
    mech.SetValue(1, ReactColText, "B = C");
    mech.SetValueAsDouble(1, ReactColA, 1);
    ASSERT_EQ(mech.reagents.GetName(0), "Q");
    ASSERT_TRUE(model.Build(mech));
    EXPECT_EQ(model.species.GetName(0), "A");
    EXPECT_EQ(mech.GetRow(0).reagents, &mech.reagents);
    // The mechanism's list still begins with Q and P from the first text, so row 0's A is its
    // index 2.
    EXPECT_EQ(mech.GetRow(0).reactants[0], 2);

    // A later edit re-parses a row against the mechanism's list.
    mech.SetValue(0, ReactColText, "A = B");
    // Switching B to algebraic and back rebuilds its equation.
    model.SetValue(1, 3, "C2");
    model.SetValue(1, 3, "0");
    EXPECT_EQ(model.equations[1].mode, EquatSteady);
    EXPECT_EQ(model.equations[1].equation, "R1 - R2");
    EXPECT_EQ(Terms(model.equations[1]), (std::vector<int>{1, 0, -1, 1}));
    model.SetValue(1, 3, "dC2/dt");
    EXPECT_EQ(model.equations[1].equation, "R1 - R2");
}

TEST_F(ModelTest, UpdateConstantsCopiesEveryRateAlsoAZeroK)
{
    Build({{"A = B", 2.5}, {"B = C", 3}});
    mech.SetValueAsDouble(0, ReactColA, 0);  // k set back to 0: its "given" bit clears
    mech.SetValueAsDouble(1, ReactColEa, 12);
    mech.SetValueAsDouble(1, ReactColN, -1.5);
    model.modified = true;
    ASSERT_TRUE(mech.valuesChanged);
    EXPECT_TRUE(model.UpdateConstants(mech));
    // A k of 0 is copied too, not skipped because its given bit cleared.
    EXPECT_EQ(model.rates[0].A, 0);
    EXPECT_EQ(model.rates[1].A, 3);
    EXPECT_EQ(model.rates[1].Ea, 12);
    EXPECT_EQ(model.rates[1].n, -1.5);
    EXPECT_FALSE(model.modified);
    EXPECT_FALSE(mech.valuesChanged);
}

TEST_F(ModelTest, RebuildKeepsTheUsersSettings)
{
    Build({{"A = B", 1}, {"C = D", 1}});
    model.SetValueAsDouble(0, 1, 0.75);
    MakeAlgebraic(2, "C1 * 2");
    ASSERT_TRUE(model.equations[2].valid);
    EXPECT_EQ(model.equations[2].expression, "[A]*2");
    model.SetValue(3, 3, "0");
    ASSERT_EQ(model.AddReagent("X"), 4);

    // Renumber: a new first line puts E before A.
    mech.SetValue(0, ReactColText, "E = A");
    mech.SetValue(2, ReactColText, "A = B");
    mech.SetValueAsDouble(2, ReactColA, 1);
    ASSERT_TRUE(model.UpdateFromMechanism(mech));
    ASSERT_EQ(model.speciesCount, 6);
    EXPECT_EQ(model.species.GetName(1), "A");
    EXPECT_EQ(model.equations[1].initConc, 0.75);
    const int c = model.species.IndexOf("C");
    ASSERT_EQ(c, 2);
    EXPECT_EQ(model.equations[c].mode, EquatAlgebraic);
    // C's equation names A by its new number, C2, while the shown expression keeps the name,
    // [A]*2.
    EXPECT_EQ(model.equations[c].equation, "C2*2");
    EXPECT_EQ(model.equations[c].expression, "[A]*2");
    EXPECT_EQ(model.equations[model.species.IndexOf("D")].mode, EquatSteady);
    // The hand-added X follows the five mechanism species and keeps its SpeciesAdded mark.
    EXPECT_EQ(model.species.IndexOf("X"), 5);
    EXPECT_EQ(model.species.GetAttr(5), SpeciesAdded);
    EXPECT_EQ(model.mechSpeciesCount, 5);
    EXPECT_TRUE(model.valid);
    EXPECT_FALSE(model.modified);
}

TEST_F(ModelTest, SwitchingToAlgebraicForgetsTheOldExpression)
{
    Build({{"A + B = C", 1}});
    MakeAlgebraic(0, "C2 + 1");
    ASSERT_EQ(model.equations[0].expression, "[B] + 1");
    // Leaving algebraic and coming back drops both the expression and the equation.
    model.SetValue(0, 3, "dC1/dt");
    model.SetValue(0, 3, "C1");
    EXPECT_EQ(model.equations[0].equation, "");
    EXPECT_EQ(model.equations[0].expression, "");
}

TEST_F(ModelTest, OrderAlgebraic)
{
    struct Case
    {
        std::vector<std::pair<int, const char*>> algebraic;
        int result;
        std::vector<int> order;
    };
    // A positive result is how many algebraic species were ordered, each placed after any
    // algebraic species it reads. In case two, C1 reads C2, so species 1 comes first. A cycle or a
    // self-reference gives -2, and a text that does not compile gives -1. Only -1 clears
    // model.valid.
    const Case cases[] = {
        {{}, 0, {}},
        {{{0, "C2 * 2"}, {1, "C3 + 1"}}, 2, {1, 0}},
        {{{0, "C3 * 2"}, {1, "C1 + 1"}}, 2, {0, 1}},
        {{{0, "C2"}, {1, "C1"}}, -2, {}},
        {{{0, "C1 + 1"}}, -2, {}},
        {{{0, "C2 +"}}, -1, {}},
        {{{0, "$pi*t"}, {1, "C1 + T"}}, 2, {0, 1}},
    };
    for (const Case& c : cases) {
        ReactTable mech;
        ModelDescr model;
        FillMechanism(mech, {{"A + B = C", 1}});
        ASSERT_TRUE(model.Build(mech));
        MessageRecorder bells;
        for (const auto& a : c.algebraic) {
            model.SetValue(a.first, 3, wxString::Format("C%d", a.first + 1));
            model.SetValue(a.first, 5, a.second);
        }
        int order[3] = {-1, -1, -1};
        const int result = model.OrderAlgebraic(order);
        EXPECT_EQ(result, c.result) << c.algebraic.size();
        if (result > 0) {
            EXPECT_EQ(std::vector<int>(order, order + result), c.order);
        }
        EXPECT_EQ(model.valid, result != -1);
    }
}

TEST_F(ModelTest, ReagentMessages)
{
    Build({{"A = B", 1}});
    MessageRecorder recorder;
    struct Case
    {
        bool add;
        const char* name;
        int result;
        const char* message;
    };
    // Adding an existing name returns its index silently, and RemoveReagent returns the index it
    // removed; mechanism species cannot be removed.
    const Case cases[] = {
        {true, "X_1", 2, nullptr},
        {true, "A", 0, nullptr},      // already there: its index, silently
        {true, "X_1", 2, nullptr},
        {true, "1X", -1, "Illegal reagent name"},
        {true, "X Y", -1, "Illegal reagent name"},
        {true, "", -1, "Illegal reagent name"},
        {false, "A", -1, "You can not remove this reagent"},
        {false, "Z", -1, "There is no such reagent"},
        {false, "a+", -1, "Illegal reagent name"},
        {false, "X_1", 2, nullptr},
    };
    for (const Case& c : cases) {
        recorder.messages.clear();
        const int result = c.add ? model.AddReagent(c.name) : model.RemoveReagent(c.name);
        EXPECT_EQ(result, c.result) << c.name;
        if (c.message) {
            ASSERT_EQ(recorder.messages.size(), 1u) << c.name;
            EXPECT_EQ(recorder.messages[0].message, c.message);
            EXPECT_EQ(recorder.messages[0].caption, "Error");
            // Each refusal shows exactly one message, captioned Error, with the error icon.
            EXPECT_TRUE(recorder.messages[0].style & wxICON_ERROR);
        } else {
            EXPECT_TRUE(recorder.messages.empty()) << c.name;
        }
    }
    EXPECT_EQ(model.speciesCount, 2);
    EXPECT_EQ(model.equations.size(), 2u);
    EXPECT_EQ(model.mechSpeciesCount, 2);
}

TEST_F(ModelTest, AddedSpeciesHasAnEmptyEquation)
{
    Build({{"A = B", 1}});
    // Blanks around the name are trimmed; a hand-added species gets equation "0", slot -1 and
    // differential mode.
    ASSERT_EQ(model.AddReagent(" X "), 2);
    EXPECT_EQ(model.species.GetName(2), "X");
    EXPECT_EQ(model.equations[2].equation, "0");
    EXPECT_EQ(model.equations[2].slot, -1);
    EXPECT_EQ(model.equations[2].mode, EquatDifferential);
}

// Removing a hand-added species moves the later ones up: algebraic
// equations must keep naming the same species, and one that named the
// removed species must show up as invalid.
TEST_F(ModelTest, RemovingASpeciesKeepsEquationsOnTheirSpecies)
{
    Build({{"A = B", 1}});
    ASSERT_EQ(model.AddReagent("X"), 2);
    ASSERT_EQ(model.AddReagent("Y"), 3);
    MakeAlgebraic(1, "C4 + 1");
    ASSERT_EQ(model.equations[1].expression, "[Y] + 1");
    MakeAlgebraic(2, "C1*2");
    MakeAlgebraic(0, "C3 / 2");
    ASSERT_TRUE(model.valid);

    // X at index 2 goes and Y moves from 3 to 2, so B's expression is renumbered from C4 to C3 and
    // stays valid. A's expression named X, so it now shows [X]/2 and is invalid, as is the model;
    // CompileAll cannot make it valid again.
    EXPECT_EQ(model.RemoveReagent("X"), 2);
    EXPECT_EQ(model.speciesCount, 3);
    EXPECT_EQ(model.equations[1].equation, "C3 + 1");
    EXPECT_TRUE(model.equations[1].valid);
    EXPECT_EQ(model.equations[0].equation, "[X]/2");
    EXPECT_FALSE(model.equations[0].valid);
    EXPECT_FALSE(model.valid);
    model.CompileAll();
    EXPECT_FALSE(model.valid);
    EXPECT_TRUE(model.equations[1].valid);
}

TEST_F(ModelTest, ResetEmptiesEverything)
{
    Build({{"A = B", 1}});
    MakeAlgebraic(0, "C2 * 2.5");
    model.modified = true;
    // Reset drops species, rates and equations, returns the pool to the 16 built-in constants, and
    // leaves the empty model valid and unmodified.
    model.Reset();
    EXPECT_EQ(model.speciesCount, 0);
    EXPECT_EQ(model.rateCount, 0);
    EXPECT_EQ(model.mechSpeciesCount, 0);
    EXPECT_TRUE(model.equations.empty());
    EXPECT_TRUE(model.rates.empty());
    EXPECT_EQ(model.constants.GetCount(), 16);
    EXPECT_FALSE(model.modified);
    EXPECT_TRUE(model.valid);
}
