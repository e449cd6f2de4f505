// The example task files: each loads without a message, saves back byte for
// byte in any locale, and holds the task it says it holds.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "model/solution.h"
#include "model/solvermodel.h"
#include "solver/direct.h"
#include "support/kinetics_reference.h"
#include "support/recorder.h"
#include "support/textio.h"
#include "task_fixture.h"

namespace {

const char* const Examples[] = {"abc.vam", "robertson.vam", "steady.vam", "fit.vam"};

class ExamplesTest : public ScratchDir
{
protected:
    wxString Example(const char* name) const { return ExamplesDir() + wxT("/") + name; }

    // Loads a file that must load silently.
    void LoadQuietly(TaskObjects& objects, const wxString& path)
    {
        MessageRecorder recorder;
        EXPECT_TRUE(LoadTaskFile(path, TaskFileVamor, objects.task)) << path.utf8_str();
        for (const RecordedMessage& m : recorder.messages)
            ADD_FAILURE() << path.utf8_str() << ": " << m.message.utf8_str();
    }

    // Load, save, compare the bytes; then once more from the saved file.
    void ExpectRoundTrip(const char* name)
    {
        SCOPED_TRACE(name);
        const std::string original = ReadBytes(Example(name));
        ASSERT_FALSE(original.empty());
        TaskObjects first;
        LoadQuietly(first, Example(name));
        ASSERT_TRUE(SaveTaskFile(Path("first.vam"), first.task));
        EXPECT_EQ(ReadBytes(Path("first.vam")), original);

        TaskObjects second;
        LoadQuietly(second, Path("first.vam"));
        ASSERT_TRUE(SaveTaskFile(Path("second.vam"), second.task));
        EXPECT_EQ(ReadBytes(Path("second.vam")), original);
    }

    // Integrates the loaded task over its own output grid.
    std::unique_ptr<Solution> Solve(TaskObjects& objects)
    {
        SolverModel* record = objects.model.MakeSolverModel(objects.conditions);
        if (!record)
            return nullptr;
        TimeGrid grid(objects.conditions.grid);
        std::unique_ptr<Solution> s(SolveDirect(record, grid, objects.model.species));
        FreeSolverModel(record);
        return s;
    }
};

double Value(const Solution& s, size_t row, const char* name)
{
    return s.rows[row].values[s.species.IndexOf(name)];
}

RowTime RowTimeOf(const Solution& s)
{
    return [&s](size_t row) { return s.rows[row].t; };
}

RowValue RowValueOf(const Solution& s)
{
    return [&s](size_t row, const char* name) { return Value(s, row, name); };
}

}  // namespace

TEST_F(ExamplesTest, RoundTripsByteForByte)
{
    for (const char* name : Examples)
        ExpectRoundTrip(name);
}

TEST_F(ExamplesTest, RoundTripsUnderACommaLocale)
{
    CommaLocale comma;
    if (!comma.active)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    for (const char* name : Examples)
        ExpectRoundTrip(name);
}

// A -> B -> C against the closed-form solution along the file's own grid.
TEST_F(ExamplesTest, ConsecutiveReactions)
{
    TaskObjects t;
    LoadQuietly(t, Example("abc.vam"));
    ASSERT_FALSE(t.description.empty());
    EXPECT_EQ(t.mechanism.reactionCount, 2);
    EXPECT_TRUE(t.mechanism.GetRow(0).IsComment());
    EXPECT_FALSE(t.conditions.autoStep);
    std::unique_ptr<Solution> s = Solve(t);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->GetRowCount(), 101u);
    ExpectConsecutiveReactions(s->GetRowCount(), RowTimeOf(*s), RowValueOf(*s), 1.0, 0.3, 1e-6);
}

// Robertson's problem with C algebraic reaches the published values.
TEST_F(ExamplesTest, RobertsonWithAnAlgebraicSpecies)
{
    TaskObjects t;
    LoadQuietly(t, Example("robertson.vam"));
    const int c = t.model.species.IndexOf("C");
    const int total = t.model.species.IndexOf("Total");
    ASSERT_GE(c, 0);
    ASSERT_GE(total, 0);
    EXPECT_EQ(t.model.mechSpeciesCount, 3);
    EXPECT_EQ(t.model.equations[static_cast<size_t>(c)].mode, EquatAlgebraic);
    EXPECT_EQ(t.model.equations[static_cast<size_t>(total)].mode, EquatAlgebraic);
    std::unique_ptr<Solution> s = Solve(t);
    ASSERT_TRUE(s);
    ExpectRobertsonPublished(s->GetRowCount(), RowTimeOf(*s), RowValueOf(*s), 1e-6);
    for (size_t i = 0; i < s->GetRowCount(); ++i)
        EXPECT_NEAR(Value(*s, i, "Total"), 1.0, 1e-9) << s->rows[i].t;
}

// The steady intermediate obeys its balance k1[A] = k2[I] + 2 k3[I]^2 on
// every row, with k1 and k3 following the rising temperature.
TEST_F(ExamplesTest, SteadyStateIntermediate)
{
    TaskObjects t;
    LoadQuietly(t, Example("steady.vam"));
    const int i = t.model.species.IndexOf("I");
    ASSERT_GE(i, 0);
    EXPECT_EQ(t.model.equations[static_cast<size_t>(i)].mode, EquatSteady);
    EXPECT_EQ(t.conditions.a1, 0.05);
    EXPECT_TRUE(t.conditions.autoStep);
    EXPECT_EQ(t.mechanism.GetRow(0).Ea, 50.0);
    EXPECT_EQ(t.mechanism.GetRow(2).n, 0.5);

    // The automatic grid as Start makes it: 0 to 200 in steps of 1.
    t.conditions.grid.Clear();
    t.conditions.grid.AddSegment(t.conditions.tmax, 1);
    std::unique_ptr<Solution> s = Solve(t);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->GetRowCount(), 201u);
    const double R = 0.0083144621;  // kJ/(mol K)
    for (size_t r = 0; r < s->GetRowCount(); r += 20) {
        const double T = s->rows[r].T;
        EXPECT_DOUBLE_EQ(T, 300 + 0.05 * s->rows[r].t);
        const double k1 = 5e6 * std::exp(-50 / (R * T));
        const double k3 = 5e9 * std::pow(T / 298.15, 0.5);
        const double a = Value(*s, r, "A"), c = Value(*s, r, "I");
        EXPECT_NEAR(k1 * a, 1e6 * c + 2 * k3 * c * c, 1e-5 * k1 * a) << s->rows[r].t;
    }
}

// The fit example: two varied constants and two weighted data columns.
TEST_F(ExamplesTest, FitWithExperimentalData)
{
    TaskObjects t;
    LoadQuietly(t, Example("fit.vam"));
    std::unique_ptr<VariedList, void (*)(VariedList*)> varied(t.mechanism.GetVariedList(),
                                                              FreeVariedList);
    ASSERT_TRUE(varied);
    EXPECT_EQ(varied->count, 2);
    ASSERT_EQ(t.experiment.columnCount, 3);
    EXPECT_EQ(t.experiment.columns[1].name, wxT("C"));
    EXPECT_EQ(t.experiment.columns[1].weight, 2.0);
    EXPECT_FALSE(t.experiment.autoWeighting);
    EXPECT_EQ(t.experiment.CountRows(), 7);
    EXPECT_FALSE(t.experiment.rows[6].values[1].IsPresent());
    EXPECT_EQ(t.experiment.rows[3].values[0].value, 9.072e-2);
}
