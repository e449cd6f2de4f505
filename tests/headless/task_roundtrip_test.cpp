// Whole tasks through their files: saved, loaded into a fresh task and saved
// again, a random task gives the same bytes twice and the loaded task holds
// everything the file can hold of the first, every number equal.
#include <cmath>
#include <functional>
#include <iterator>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mechanism_fill.h"
#include "model/cnumber.h"
#include "model/solution.h"
#include "model/solvermodel.h"
#include "random_task.h"
#include "solver/direct.h"
#include "support/recorder.h"
#include "support/textio.h"
#include "task_compare.h"
#include "task_fixture.h"

namespace {

// UTF-8 text in which a backslash and 0 stand for a NUL character.
wxString Text(const char* utf8)
{
    wxString text = wxString::FromUTF8(utf8);
    text.Replace(wxT("\\0"), wxString(wxT('\0')));
    return text;
}

// A description as a load leaves it: '#' lines, the first one trimmed on
// the left only, the others on both sides, each ended by "\n". Non-ASCII
// text and lines that look like the section data after them.
wxString RandomDescription(std::mt19937_64& rng)
{
    static const char* const pieces[] = {
        "",
        " Кинетика — τ ≈ 1 µs",
        " 反応速度論",
        " \xf0\x9f\x98\x80 outside the BMP",
        " e\xcc\x81 combining",
        "\xc2\xa0no-break\xc2\xa0",
        " \xef\xbb\xbf mark inside",
        " next\xc2\x85line",
        " line\xe2\x80\xa8separator",
        " \xd1\x84\xc2\xa4\xd1\x94\xd1\x98\xc2\x98",
        "<Reactions>",
        " <End of data>",
        "\\<x> = y",
        " A = B, k = 1, 2 (*)",
        ";",
        "#",
        "\t tab",
        "Weghting mode: auto",
        "t 1 2",
        "1. [A], weight = 2",
        "[A] = 1",
        "0 (auto) 1",
        "a NUL \\0 inside",
    };
    if (rng() % 4 == 0)
        return wxString();
    wxString description;
    const int lines = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < lines; ++i) {
        description += wxT("#") + Text(pieces[rng() % std::size(pieces)]);
        if (i == 0 && rng() % 3 == 0)
            description += wxT(" \t ");
        description += wxT("\n");
    }
    return description;
}

// Row texts with non-ASCII characters: comments, and equations typed with
// letters the reaction grammar does not take.
const char* const NonAsciiRows[] = {
    "# Реакция № 1 — «тест»",
    "# \xf0\x9f\x98\x80 ф¤єј",
    "Α + B = C",
    "А = Б",
    "A = B ≠ C",
    "# NUL \\0 inside",
    "A = B\\0 + C",
};

// Expressions typed with blanks around them, letters the language does not
// take, a '#' or a NUL.
const char* const OddExpressions[] = {
    "  [A] +  ", "\t[A]*2 ", "é + [A]", "[A] # 2", "[A]\\0 + 1", "   ",
};

// Sets every faulty field and equation of the mechanism to a sound value,
// as the user does before the model can be built.
void MendRows(ReactTable& mechanism)
{
    for (int i = 0; i <= mechanism.lastUsedRow; ++i) {
        const uint32_t flags = mechanism.GetRow(i).flags;
        if (flags & ReactEquationError)
            mechanism.SetValue(i, ReactColText, wxT("A + B = C"));
        if (flags & ReactKError)
            mechanism.SetValueAsDouble(i, ReactColA, 1.5);
        if (flags & ReactEaError)
            mechanism.SetValueAsDouble(i, ReactColEa, 0.0);
        if (flags & ReactNError)
            mechanism.SetValueAsDouble(i, ReactColN, 0.0);
    }
}

// A task as the program may hold it when the user saves: a description,
// a mechanism (with rows in error or not), the model, the conditions and
// the experiment. A model cannot be built from a mechanism in error: it is
// then the model of an earlier mechanism (`modelMechanism`), before the
// edits that broke it.
struct RandomTask
{
    TaskObjects objects;
    ReactTable modelMechanism;

    explicit RandomTask(std::mt19937_64& rng)
    {
        objects.description = RandomDescription(rng);

        ReactTable& mechanism = objects.mechanism;
        RandomMechanism(rng, mechanism, 1 + static_cast<int>(rng() % 12));
        // The file does not hold the disabled state.
        mechanism.EnableAll();
        if (rng() % 3 == 0) {
            const uint64_t rows = static_cast<uint64_t>(mechanism.lastUsedRow) + 2;
            const int row = static_cast<int>(rng() % rows);
            const char* text = NonAsciiRows[rng() % std::size(NonAsciiRows)];
            mechanism.SetValue(row, ReactColText, Text(text));
        }
        if (!mechanism.IsValid() && rng() % 2 == 0)
            MendRows(mechanism);

        if (mechanism.IsValid()) {
            EXPECT_TRUE(objects.model.Build(mechanism));
            RandomModelSettings(rng, objects.model);
        } else {
            RandomModel(rng, modelMechanism, objects.model);
        }
        ModelDescr& model = objects.model;
        if (model.speciesCount > 0 && rng() % 3 == 0) {
            const int s = static_cast<int>(rng() % static_cast<uint64_t>(model.speciesCount));
            model.SetValue(s, 3, FormatC("C%d", s + 1));
            model.SetValue(s, 5, Text(OddExpressions[rng() % std::size(OddExpressions)]));
        }

        RandomConditions(rng, objects.conditions, false);
        mechanism.SetTemperature(objects.conditions.a0, objects.conditions.a1,
                                 objects.conditions.a2);
        RandomExperiment(rng, objects.experiment, false);
    }
};

// `back` was loaded from the file `task` was saved to.
void ExpectSameTask(RandomTask& task, TaskObjects& back)
{
    TaskObjects& a = task.objects;
    EXPECT_EQ(back.description, a.description);
    {
        SCOPED_TRACE("mechanism");
        EXPECT_EQ(back.mechanism.T0, a.mechanism.T0);
        EXPECT_EQ(back.mechanism.IsValid(), a.mechanism.IsValid());
        ExpectSameRows(a.mechanism, back.mechanism);
    }
    {
        SCOPED_TRACE("model");
        if (a.mechanism.IsValid()) {
            ExpectSameModel(a.model, back.model);
            ExpectSameRates(a.model, back.model);
        } else {
            // Its lines were kept; mended, the mechanism builds the model
            // they came from.
            EXPECT_FALSE(back.model.built);
            ASSERT_TRUE(back.model.UpdateFromMechanism(task.modelMechanism));
            ExpectSameModel(a.model, back.model);
        }
    }
    {
        SCOPED_TRACE("conditions");
        ExpectSameConditions(a.conditions, back.conditions);
    }
    {
        SCOPED_TRACE("experiment");
        ExpectSameExperiment(a.experiment, back.experiment);
    }
}

class TaskRoundTrip : public ScratchDir
{
};


}  // namespace

// Random tasks (descriptions with non-ASCII text and lines like section
// data; mechanisms with faulty rows, varied marks, numbers of every size;
// models with hand-added species, equation kinds and expressions that do not
// compile; conditions; experiments) saved, loaded and saved again: the same
// bytes and the same task, in the C and in a comma-decimal locale.
TEST_F(TaskRoundTrip, RandomTasks)
{
    MessageRecorder recorder;  // faulty equations and expressions ring the bell
    const wxString first = Path("first.vam");
    const wxString second = Path("second.vam");
    int kept = 0;
    int built = 0;
    auto run = [&](uint64_t seed) {
        std::mt19937_64 rng(seed);
        for (int i = 0; i < 80 && !HasFailure(); ++i) {
            SCOPED_TRACE(i);
            RandomTask task(rng);
            ASSERT_TRUE(SaveTaskFile(first, task.objects.task));
            ASSERT_TRUE(recorder.messages.empty());
            TaskObjects back;
            ASSERT_TRUE(LoadTaskFile(first, TaskFileVamor, back.task));
            EXPECT_FALSE(IsTaskChanged());

            // A model that cannot be built keeps its lines, and the user is
            // told so once; nothing else is said.
            const bool keeps =
                !back.model.pendingNonstandard.empty() || !back.model.pendingInitial.empty();
            EXPECT_TRUE(!keeps || !task.objects.mechanism.IsValid());
            ASSERT_EQ(recorder.messages.size(), keeps ? 1u : 0u);
            if (keeps) {
                EXPECT_EQ(recorder.messages[0].message, KeptLinesMessage);
                ++kept;
            }
            recorder.messages.clear();
            built += task.objects.mechanism.IsValid();

            ASSERT_TRUE(SaveTaskFile(second, back.task));
            EXPECT_TRUE(recorder.messages.empty());
            const std::string bytes = ReadBytes(first);
            EXPECT_EQ(ReadBytes(second), bytes);
            ExpectSameTask(task, back);
        }
    };
    RunInBothLocales(run, 41);
    // Both roads through the model are taken.
    EXPECT_GT(kept, 0);
    EXPECT_GT(built, 0);
}

// Files that once meant one task when opened and another after a save: the
// sections in an order the writer does not use, a second "Reactions"
// section that cannot be read, a varied constant of 0. Each is loaded,
// saved, loaded and saved: the two loads hold the same task, which is the
// one the file describes, and the two saves the same bytes.
TEST_F(TaskRoundTrip, FilesMeanTheSameTaskBeforeAndAfterASave)
{
    struct Case
    {
        const char* file;
        std::vector<const char*> messages;  // of each load
        std::function<void(TaskObjects&)> check;
    };
    const Case cases[] = {
        // An equation names a species that a later section adds.
        {"equation_before_its_species.vam", {}, [](TaskObjects& t) {
             const ModelDescr& model = t.model;
             EXPECT_TRUE(model.built);
             EXPECT_TRUE(model.valid);
             ASSERT_EQ(model.speciesCount, 3);
             EXPECT_EQ(model.mechSpeciesCount, 2);
             EXPECT_EQ(model.species.GetName(2), wxT("X"));
             const EquatRec& b = model.equations[1];
             EXPECT_EQ(b.mode, EquatAlgebraic);
             EXPECT_TRUE(b.valid);
             EXPECT_EQ(b.expression, wxT("[X]*2"));
             std::unique_ptr<SolverModel, void (*)(SolverModel*)> solver(
                 t.model.MakeSolverModel(t.conditions), FreeSolverModel);
             EXPECT_NE(solver, nullptr);
         }},
        // The temperature read before the reactions is their reference
        // temperature: k = A exp(-Ea / (R T)) at T = 400.
        {"temperature_before_reactions.vam", {}, [](TaskObjects& t) {
             EXPECT_EQ(t.conditions.a0, 400.0);
             EXPECT_EQ(t.mechanism.T0, 400.0);
             EXPECT_NEAR(t.mechanism.GetRow(0).k, std::exp(-10.0 / (0.0083144621 * 400.0)),
                         1e-15);
             bool dependsOnT = false;
             const wxString report = WrittenText([&](wxTextOutputStream& out) {
                 t.mechanism.WriteReport(out, false, dependsOnT);
             });
             EXPECT_TRUE(report.Contains(wxT(" k(400) = 0.04945 (A = 1, Ea = 10.000)")))
                 << report.utf8_str();
         }},
        // The model follows the mechanism read last, which builds none; the
        // concentration waits for it.
        {"second_reactions_unreadable.vam", {KeptLinesMessage}, [](TaskObjects& t) {
             EXPECT_FALSE(t.mechanism.IsValid());
             EXPECT_EQ(t.mechanism.reactionCount, 1);
             EXPECT_FALSE(t.model.built);
             EXPECT_EQ(t.model.speciesCount, 0);
             EXPECT_EQ(t.model.rateCount, 0);
             ASSERT_EQ(t.model.pendingInitial.size(), 1u);
             EXPECT_EQ(t.model.pendingInitial[0], wxT("[A] = 1"));
         }},
        // A varied constant of 0 stays varied (scale 1 in the fitting).
        {"varied_zero_constant.vam", {}, [](TaskObjects& t) {
             const ReactRec& r = t.mechanism.GetRow(0);
             EXPECT_TRUE(r.IsVaried());
             EXPECT_EQ(r.A, 0.0);
             std::unique_ptr<VariedList, void (*)(VariedList*)> varied(
                 t.mechanism.GetVariedList(), FreeVariedList);
             ASSERT_NE(varied, nullptr);
             ASSERT_EQ(varied->count, 2);
             EXPECT_EQ(varied->consts[0].reaction, 0);
             EXPECT_EQ(varied->consts[0].value, 0.0);
             EXPECT_EQ(varied->consts[0].scale, 1.0);
             EXPECT_TRUE(t.Written().Contains(wxT("\nA = B, k = 0 (*)\n")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MessageRecorder recorder;
        auto load = [&](const wxString& path, TaskObjects& objects) {
            ASSERT_TRUE(LoadTaskFile(path, TaskFileVamor, objects.task));
            ASSERT_EQ(recorder.messages.size(), c.messages.size());
            for (size_t i = 0; i < c.messages.size(); ++i)
                EXPECT_EQ(recorder.messages[i].message, c.messages[i]);
            recorder.messages.clear();
            c.check(objects);
        };
        TaskObjects first;
        load(TestDataPath(c.file), first);
        ASSERT_TRUE(SaveTaskFile(Path("first.vam"), first.task));
        TaskObjects back;
        load(Path("first.vam"), back);
        ASSERT_TRUE(SaveTaskFile(Path("second.vam"), back.task));
        EXPECT_TRUE(recorder.messages.empty());
        EXPECT_EQ(ReadBytes(Path("second.vam")), ReadBytes(Path("first.vam")));
        ExpectSameLoadedTask(first, back);
    }
}

namespace {

// Integrates a task over its user grid.
std::unique_ptr<Solution> SolveTask(TaskObjects& t)
{
    std::unique_ptr<SolverModel, void (*)(SolverModel*)> record(
        t.model.MakeSolverModel(t.conditions), FreeSolverModel);
    if (!record)
        return nullptr;
    TimeGrid grid(t.conditions.grid);
    return std::unique_ptr<Solution>(SolveDirect(record.get(), grid, t.model.species));
}

double Conc(const Solution& s, size_t row, const char* name)
{
    return s.rows[row].values[s.species.IndexOf(name)];
}

}  // namespace

// B steady, typed 0.5 before it was made steady, A = 1, k = 1. With
// A + B = 2B, B + B = C the condition B (A - 2B) = 0 holds for B = A/2 and
// for B = 0, where nothing happens; with A = B, B + B = C the condition
// A - 2B^2 = 0 is singular at B = 0, where no consistent start is found.
// From B = A/2: dA/dt = -A^2/2, A = 1/(1 + t/2); from B^2 = A/2: A = e^-t;
// in both dC/dt = -dA/dt / 2, C = (1 - A)/2. Saved and opened, the task
// starts from the same value and gives the same solution; the file as it
// was written before it kept the value starts B from 0, as it always did.
TEST_F(TaskRoundTrip, SteadySpeciesStartsWhereItWasSet)
{
    struct Case
    {
        const char* first;  // the first reaction; B + B = C follows
        double step, end;
        size_t rows;
        double (*a)(double t);
        double (*b)(double a);
        bool zeroStartRuns;  // B = 0 is a regular root, where A stays 1
    };
    const Case cases[] = {
        {"A + B = 2B", 1, 4, 5, [](double t) { return 1 / (1 + t / 2); },
         [](double a) { return a / 2; }, true},
        {"A = B", 0.5, 2, 5, [](double t) { return std::exp(-t); },
         [](double a) { return std::sqrt(a / 2); }, false},
    };
    MessageRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        TaskObjects task;
        FillMechanism(task.mechanism, {{c.first, 1}, {"B + B = C", 1}});
        ASSERT_TRUE(task.model.Build(task.mechanism));
        const int b = task.model.species.IndexOf("B");
        task.model.SetValueAsDouble(task.model.species.IndexOf("A"), 1, 1.0);
        task.model.SetValueAsDouble(b, 1, 0.5);
        task.model.SetValue(b, 3, "0");
        task.conditions.autoStep = false;
        task.conditions.grid.AddSegment(c.end, c.step);
        const std::unique_ptr<Solution> before = SolveTask(task);
        ASSERT_TRUE(before);
        ASSERT_EQ(before->GetRowCount(), c.rows);

        ASSERT_TRUE(SaveTaskFile(Path("steady.vam"), task.task));
        TaskObjects back;
        ASSERT_TRUE(LoadTaskFile(Path("steady.vam"), TaskFileVamor, back.task));
        EXPECT_EQ(back.model.equations[static_cast<size_t>(b)].mode, EquatSteady);
        EXPECT_EQ(back.model.equations[static_cast<size_t>(b)].initConc, 0.5);
        const std::unique_ptr<Solution> after = SolveTask(back);
        ASSERT_TRUE(after);
        ASSERT_EQ(after->GetRowCount(), c.rows);
        for (size_t r = 0; r < c.rows; ++r) {
            const double t = after->rows[r].t;
            SCOPED_TRACE(t);
            EXPECT_EQ(t, before->rows[r].t);
            const double a = c.a(t);
            EXPECT_NEAR(Conc(*after, r, "A"), a, 1e-6 * a);
            EXPECT_NEAR(Conc(*after, r, "B"), c.b(a), 1e-6 * c.b(a));
            EXPECT_NEAR(Conc(*after, r, "C"), (1 - a) / 2, 1e-6);
            for (const char* name : {"A", "B", "C"})
                EXPECT_EQ(Conc(*after, r, name), Conc(*before, r, name)) << name;
        }

        // The file without the line, as it was written before.
        std::string bytes = ReadBytes(Path("steady.vam"));
        const size_t line = bytes.find("[B] = 0.5\n");
        ASSERT_NE(line, std::string::npos);
        bytes.erase(line, std::strlen("[B] = 0.5\n"));
        WriteBytes(Path("old.vam"), bytes);
        TaskObjects old;
        ASSERT_TRUE(LoadTaskFile(Path("old.vam"), TaskFileVamor, old.task));
        EXPECT_EQ(old.model.equations[static_cast<size_t>(b)].mode, EquatSteady);
        EXPECT_EQ(old.model.equations[static_cast<size_t>(b)].initConc, 0.0);
        if (c.zeroStartRuns) {
            const std::unique_ptr<Solution> zero = SolveTask(old);
            ASSERT_TRUE(zero);
            ASSERT_EQ(zero->GetRowCount(), c.rows);
            EXPECT_EQ(Conc(*zero, c.rows - 1, "A"), 1.0);
            EXPECT_EQ(Conc(*zero, c.rows - 1, "B"), 0.0);
        }
    }
    EXPECT_TRUE(recorder.messages.empty());
}
