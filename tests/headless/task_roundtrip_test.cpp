// Whole tasks through their files: saved, loaded into a fresh task and saved
// again, a random task gives the same bytes twice and the loaded task holds
// everything the file can hold of the first, every number equal.
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "model/cnumber.h"
#include "random_task.h"
#include "support/recorder.h"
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

// The rates a model built from the mechanism gives; the equations'
// comparison is ExpectSameModel's.
void ExpectSameRates(const ModelDescr& a, const ModelDescr& b)
{
    ASSERT_EQ(a.rateCount, b.rateCount);
    for (int j = 0; j < a.rateCount; ++j) {
        SCOPED_TRACE(j);
        const RateRec& x = a.rates[static_cast<size_t>(j)];
        const RateRec& y = b.rates[static_cast<size_t>(j)];
        EXPECT_EQ(x.row, y.row);
        EXPECT_EQ(x.disabled, y.disabled);
        EXPECT_EQ(x.text, y.text);
        EXPECT_EQ(x.A, y.A);
        EXPECT_EQ(x.Ea, y.Ea);
        EXPECT_EQ(x.n, y.n);
    }
}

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
