// Damaged, truncated and hostile files: the loader shows its messages and
// returns, never crashes, never trips a toolkit assertion, and what it read
// can always be written again.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/mstream.h>
#include <wx/txtstrm.h>

#include "support/recorder.h"
#include "task_compare.h"
#include "task_fixture.h"

namespace {

int g_asserts = 0;
std::string g_lastAssert;

void CountAssert(const wxString& file, int line, const wxString&, const wxString& cond,
                 const wxString& msg)
{
    ++g_asserts;
    const wxString text = file + wxString::Format(":%d ", line) + cond + wxT(" ") + msg;
    g_lastAssert = text.utf8_str().data();
}

// Pieces that reach the readers' limits and special paths.
const char* const Snippets[] = {
    "<", ">", "<>", "<Reactions>\n", "<Experimental data>\n", "<Time grid>\n",
    "<Nonstandard equations>\n", "<End of data>\n", "<EOF>\n", "#", ";", ",", "(*)",
    "k = ", "1e999", "-0", "nan", "21. [X]\n", "0. [A]\n", "t 1 2 3 4 5 6 7 8 9 10 11 12 13 14 "
    "15 16 17 18 19 20 21\n", "time [A]\n", "[A] = ", "(auto)", " (1e-300) 1e300", "\\",
    "\r", "\n", "\r\n", "\xef\xbb\xbf", "\xd0", "\xff\xfe",
    "",  // a NUL byte (see Step)
};

class Mutator
{
public:
    explicit Mutator(unsigned seed) : m_rng(seed) {}

    // A number in 0 .. n - 1 (0 for n = 0).
    size_t Below(size_t n)
    {
        return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(m_rng);
    }

    std::string Mutate(std::string s)
    {
        const int steps = 1 + static_cast<int>(Below(4));
        for (int i = 0; i < steps; ++i)
            Step(s);
        return s;
    }

private:
    // The start of a random line of s.
    size_t LineStart(const std::string& s)
    {
        size_t p = Below(s.size() + 1);
        while (p > 0 && s[p - 1] != '\n')
            --p;
        return p;
    }

    void Step(std::string& s)
    {
        switch (Below(7)) {
        case 0:  // flip a byte
            if (!s.empty())
                s[Below(s.size())] = static_cast<char>(Below(256));
            break;
        case 1:  // insert a snippet
        {
            const char* snippet = Snippets[Below(sizeof Snippets / sizeof Snippets[0])];
            s.insert(Below(s.size() + 1), snippet[0] ? snippet : std::string(1, '\0'));
            break;
        }
        case 2:  // delete a range
            if (!s.empty()) {
                const size_t p = Below(s.size());
                s.erase(p, Below(40) + 1);
            }
            break;
        case 3:  // truncate
            s.resize(Below(s.size() + 1));
            break;
        case 4:  // repeat a line past the tables' row counts
        {
            const size_t p = LineStart(s);
            const size_t e = s.find('\n', p);
            const std::string line = s.substr(p, e == std::string::npos ? e : e - p + 1);
            std::string many;
            for (size_t i = 0, n = 140 + Below(130); i < n; ++i)
                many += line;
            s.insert(p, many);
            break;
        }
        case 5:  // random bytes
        {
            std::string junk;
            for (size_t i = 0, n = Below(64); i < n; ++i)
                junk += static_cast<char>(Below(256));
            s.insert(Below(s.size() + 1), junk);
            break;
        }
        default:  // swap two lines' order by moving one
        {
            const size_t p = LineStart(s);
            const size_t e = s.find('\n', p);
            if (e == std::string::npos)
                break;
            const std::string line = s.substr(p, e - p + 1);
            s.erase(p, line.size());
            s.insert(LineStart(s), line);
            break;
        }
        }
    }

    std::mt19937 m_rng;
};

// The text less its empty lines.
wxString WithoutEmptyLines(const wxString& text)
{
    wxString kept;
    for (const wxString& line : wxSplit(text, '\n', 0))
        if (!line.empty())
            kept << line << '\n';
    return kept;
}

// A row that is neither a reaction nor a comment is not written as a row
// of its own kind: the rows after it may move.
bool HasRowsThatMove(const ReactTable& mechanism)
{
    for (int i = 0; i < mechanism.GetRowCount(); ++i) {
        const ReactRec& r = mechanism.GetRow(i);
        if (!r.IsReaction() && !r.IsComment() && (i <= mechanism.lastUsedRow || !r.IsEmpty()))
            return true;
    }
    return false;
}

// Times of a table without data columns, which the writer leaves out.
bool HasTimesWithoutColumns(const ExpDataTable& experiment)
{
    if (experiment.columnCount > 1)
        return false;
    for (const ExpDataRec& rec : experiment.rows)
        if (rec.time.IsPresent())
            return true;
    return false;
}

// A k field with a varied mark is an error in a DOS-edition file, which had
// none, and a varied constant when written into a task file and read again.
bool HasDosVariedMark(const ReactTable& mechanism)
{
    for (const ReactRec& r : mechanism.rows)
        if ((r.flags & ReactKError) && r.typedFields[0].Contains(wxT("(*)")))
            return true;
    return false;
}

const char DosFixture[] = "; Title\n; second title line\nA = B, k = 0.5 ; step 1\n"
                          "B + B = C, k = 2\n[A] = 2\n[B] =\ntime [B]\n3 0.8\n1 0.5\n"
                          "time [C]\n0 0\n2 0.6\n";

class TaskFileFuzz : public ScratchDir
{
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        m_previousHandler = wxSetAssertHandler(CountAssert);
        g_asserts = 0;
    }
    void TearDown() override
    {
        wxSetAssertHandler(m_previousHandler);
        ScratchDir::TearDown();
    }

private:
    wxAssertHandler_t m_previousHandler = nullptr;
};

}  // namespace

TEST_F(TaskFileFuzz, DamagedFilesNeverBreakTheLoader)
{
    struct Seed
    {
        std::string bytes;
        TaskFileKind kind;
        size_t messages = 0;  // when loaded intact
    };
    std::vector<Seed> seeds;
    for (const char* name : {"abc.vam", "robertson.vam", "steady.vam", "fit.vam"}) {
        seeds.push_back({ReadBytes(ExamplesDir() + wxT("/") + name), TaskFileVamor});
        ASSERT_FALSE(seeds.back().bytes.empty()) << name;
    }
    // Sections in orders the writer does not use; the unreadable second
    // mechanism builds no model, which the user is told.
    for (const char* name : {"equation_before_its_species.vam", "temperature_before_reactions.vam",
                             "second_reactions_unreadable.vam", "varied_zero_constant.vam"}) {
        const bool keepsLines = std::string(name) == "second_reactions_unreadable.vam";
        seeds.push_back({ReadBytes(TestDataPath(name)), TaskFileVamor, keepsLines ? 1u : 0u});
        ASSERT_FALSE(seeds.back().bytes.empty()) << name;
    }
    seeds.push_back({DosFixture, TaskFileDos});

    // VAMOR_FUZZ_SEED and VAMOR_FUZZ_RUNS allow longer runs by hand.
    const char* seedText = std::getenv("VAMOR_FUZZ_SEED");
    const char* runsText = std::getenv("VAMOR_FUZZ_RUNS");
    const unsigned seedValue = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                                        : 20240611u;
    const int runs = runsText ? std::atoi(runsText) : 2000;
    Mutator mutator(seedValue);
    const wxString path = Path("fuzz.vam");
    int loaded = 0;
    TaskObjects objects;  // one task for the whole run, as in the program
    TaskObjects back;     // what the written text reads as
    for (int i = 0; i < runs; ++i) {
        const Seed& seed = seeds[mutator.Below(seeds.size())];
        const std::string bytes = mutator.Mutate(seed.bytes);
        // Every input is also read by the other reader.
        const TaskFileKind kind =
            mutator.Below(4) == 0 ? (seed.kind == TaskFileDos ? TaskFileVamor : TaskFileDos)
                                  : seed.kind;
        WriteBytes(path, bytes);
        MessageRecorder recorder;
        const bool ok = LoadTaskFile(path, kind, objects.task);
        loaded += ok;
        // What was read can be written and read again, and then means the
        // same task and is written the same (a row emptied of its equation
        // but not of its constants is written as an empty line, which is not
        // read back as a row).
        const wxString text = objects.Written();
        const bool sameAgain = !HasDosVariedMark(objects.mechanism);
        {
            const wxScopedCharBuffer utf8 = text.utf8_str();
            wxMemoryInputStream raw(utf8.data(), utf8.length());
            wxTextInputStream in(raw, wxT(","), wxConvUTF8);
            ResetTask(back.task);
            ReadTaskSections(in, back.task);
        }
        ASSERT_EQ(g_asserts, 0) << "iteration " << i << ": " << g_lastAssert;
        if (sameAgain) {
            SCOPED_TRACE(i);
            // A load that failed may have read half a section; a data file
            // of the DOS edition is read by other rules.
            if (ok && kind == TaskFileVamor && !HasRowsThatMove(objects.mechanism) &&
                !HasTimesWithoutColumns(objects.experiment))
                ExpectSameLoadedTask(objects, back);
            ASSERT_EQ(std::string(WithoutEmptyLines(back.Written()).utf8_str()),
                      std::string(WithoutEmptyLines(text).utf8_str()))
                << "iteration " << i;
            ASSERT_FALSE(HasFailure()) << "iteration " << i << ":\n" << bytes;
        }
    }
    // The mutations leave enough files intact to reach past the readers' checks.
    EXPECT_GT(loaded, runs / 10);
    std::printf("%d of %d damaged files loaded (seed %u)\n", loaded, runs, seedValue);

    // The program stays usable: the intact examples load as before.
    for (const Seed& seed : seeds) {
        WriteBytes(path, seed.bytes);
        MessageRecorder recorder;
        EXPECT_TRUE(LoadTaskFile(path, seed.kind, objects.task));
        EXPECT_EQ(recorder.messages.size(), seed.messages)
            << seed.bytes.substr(0, 40) << ": "
            << (recorder.messages.empty() ? "" : recorder.messages[0].message.utf8_str().data());
    }
}
