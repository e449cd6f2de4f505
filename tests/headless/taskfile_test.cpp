#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dir.h>

#include "model/section.h"
#include "model/textcodec.h"
#include "random_task.h"
#include "support/recorder.h"
#include "task_fixture.h"

namespace {

struct LoadResult
{
    bool ok = false;
    std::vector<wxString> messages;
};

class TaskFileTest : public ScratchDir
{
protected:
    // Loads `bytes` from a file into `objects` and returns what the user saw.
    LoadResult Load(TaskObjects& objects, const std::string& bytes,
                    TaskFileKind kind = TaskFileVamor)
    {
        const wxString path = Path("load.vam");
        WriteBytes(path, bytes);
        MessageRecorder recorder;
        LoadResult result;
        result.ok = LoadTaskFile(path, kind, objects.task);
        for (const RecordedMessage& m : recorder.messages) {
            EXPECT_EQ(m.caption, wxT("Message")) << m.message.utf8_str();
            EXPECT_TRUE(m.style & wxICON_INFORMATION) << m.message.utf8_str();
            result.messages.push_back(m.message);
        }
        return result;
    }
};

struct MessageCase
{
    const char* text;
    bool ok;
    std::vector<const char*> messages;
};

void ExpectMessages(const LoadResult& result, const MessageCase& c)
{
    EXPECT_EQ(result.ok, c.ok);
    ASSERT_EQ(result.messages.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i)
        EXPECT_EQ(result.messages[i], wxString::FromUTF8(c.messages[i]));
}

std::string RepeatLines(const char* line, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += line;
    return s;
}

}  // namespace

TEST(SectionNames, TableOfTwentyTwoNames)
{
    ASSERT_EQ(sizeof SectionNames / sizeof SectionNames[0], 22u);
    // Ids appear in order and each id's first name is the one writers use.
    int lastId = 0;
    for (const SectionNameEntry& e : SectionNames) {
        EXPECT_GE(e.id, lastId);
        if (e.id != lastId) {
            EXPECT_EQ(SectionName(e.id), e.name);
        }
        EXPECT_EQ(SectionIdFromName(wxString(e.name).Upper()), e.id) << e.name;
        lastId = e.id;
    }
    EXPECT_EQ(lastId, 10);
    EXPECT_EQ(SectionName(0), wxString());
}

// Every message of the task-file reader from a small file.
TEST_F(TaskFileTest, ReaderMessages)
{
    const std::string tooManyReactions = "<Reactions>\n" + RepeatLines("A = B, k = 1\n", 151);
    const MessageCase cases[] = {
        {"", true, {"End of file but no end of data"}},
        {"\n   \r\n\t\n", true, {"End of file but no end of data"}},
        {"#only a description\n#and more of it\n", false, {"Illegal input file structure"}},
        {"#description\nA = B\n", false, {"Illegal input file structure"}},
        {"A = B, k = 1\n", false, {"Illegal input file structure"}},
        {"<  Reactions>\n", false, {"Unknown section type"}},
        {"<Reaction>\n<End of data>\n", false, {"Unknown section type"}},
        {"<>\n", false, {"Illegal section header"}},
        {"<x\n", false, {"Illegal section header"}},
        {"<Reactions>\nA = B, k = 1\n", false, {"Data error or EOF is detected"}},
        {"<Error>\n", false, {"Data error or EOF is detected"}},
        {"<eof>\n", false, {"Data error or EOF is detected"}},
        {"<Experimental data>\n21. [A]\n<End of data>\n", false, {"Data error or EOF is detected"}},
        {tooManyReactions.c_str(),
         false,
         {"The mechanism has more lines than the 150 it can hold;\nthe rest of the data is not "
          "read.",
          "Data error or EOF is detected"}},
        // Successful loads: names in any case, text after '>' ignored, nothing
        // after the end read, comments between sections skipped.
        {"<REACTIONS> any text\nA = B, k = 1\n<eod>\ngarbage <x\n", true, {}},
        {"<Mechanism>\nA = B\n# a comment\n<Initial>\n# another\n[A] = 1\n<End>\n", true, {}},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.text);
        TaskObjects objects;
        ExpectMessages(Load(objects, c.text), c);
    }
}

// A comma taken for the decimal point in the experimental data: the row
// reads as it always did, the load goes on, and the user is told the line
// of the file (whatever its line ends), on every load of it.
TEST_F(TaskFileTest, CommaRowIsReadWithAWarning)
{
    const std::string lines[] = {"#description", "<Reactions>", "A = B, k = 1",
                                 "<Experimental data>", "1. [A]", "2. [B]", "t 1 2",
                                 "4.0, 9,072e-02, 0.488", "5.0, 1,5, 0.3", "<Temperature>",
                                 "350", "<End of data>"};
    for (const char* end : {"\n", "\r\n", "\r", "\n"}) {
        std::string file;
        for (const std::string& line : lines)
            file += line + end;
        TaskObjects objects;
        const LoadResult r = Load(objects, file);
        EXPECT_TRUE(r.ok);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0], wxT("Experimental data, line 8: the row has more values than "
                                     "data columns; the extra values are ignored."));
        EXPECT_EQ(objects.experiment.rows[0].values[0].value, 9.0);
        EXPECT_EQ(objects.experiment.rows[0].values[1].value, 0.72);
        EXPECT_EQ(objects.experiment.CountRows(), 2);
        EXPECT_EQ(objects.conditions.a0, 350.0);  // read on after the warning
    }
}

// A load keeps what was read before the error.
TEST_F(TaskFileTest, FailedLoadKeepsWhatWasRead)
{
    TaskObjects objects;
    const LoadResult r = Load(objects, "#head\n<Reactions>\nA = B, k = 2\n<Initial "
                                       "concentrations>\n[A] = 3\n<Bogus>\n<Temperature>\n"
                                       "400\n<End of data>\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(objects.description, wxT("#head\n"));
    EXPECT_EQ(objects.mechanism.reactionCount, 1);
    ASSERT_EQ(objects.model.speciesCount, 2);
    EXPECT_EQ(objects.model.equations[0].initConc, 3.0);
    EXPECT_EQ(objects.conditions.a0, 298.15);  // after the faulty header: not read
}

// A file without a "Reactions" section reads as one with an empty section,
// which is what a save writes: the model is built from the empty mechanism
// at the end of the load, and the model's lines take effect then (those
// naming no species are dropped), not only after a save and a second load.
TEST_F(TaskFileTest, FileWithoutReactionsBuildsTheModel)
{
    struct Case
    {
        const char* text;
        bool ok;
        std::vector<const char*> messages;
        const char* species;  // name:mode:concentration of each species
    };
    const Case cases[] = {
        {"<Additional substances>\nX\nY\n<Nonstandard equations>\n[Y] = [X]*2\n"
         "<Initial concentrations>\n[X] = 2\n[Q] = 1\n<End of data>\n",
         true, {}, "X:0:2 Y:1:0 "},
        {"<Initial concentrations>\n[A] = 1\n<End of data>\n", true, {}, ""},
        {"<Additional substances>\nX\n<Initial concentrations>\n[X] = 3\n<Bogus>\n", false,
         {"Unknown section type"}, "X:0:3 "},
        // Sections before the reactions take effect when these build the model.
        {"<Initial concentrations>\n[A] = 4\n<Reactions>\nA = B\n<End of data>\n", true,
         {}, "A:0:4 B:0:0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TaskObjects objects;
        ExpectMessages(Load(objects, c.text), {c.text, c.ok, c.messages});
        const ModelDescr& model = objects.model;
        EXPECT_TRUE(model.built);
        EXPECT_TRUE(model.pendingNonstandard.empty());
        EXPECT_TRUE(model.pendingInitial.empty());
        wxString species;
        for (int s = 0; s < model.speciesCount; ++s)
            species << model.species.GetName(s) << ':' << model.equations[s].mode << ':'
                    << model.equations[s].initConc << ' ';
        EXPECT_EQ(species, c.species);

        ASSERT_TRUE(SaveTaskFile(Path("first.vam"), objects.task));
        TaskObjects back;
        ASSERT_TRUE(LoadTaskFile(Path("first.vam"), TaskFileVamor, back.task));
        ExpectSameModel(model, back.model);
        ASSERT_TRUE(SaveTaskFile(Path("second.vam"), back.task));
        EXPECT_EQ(ReadBytes(Path("second.vam")), ReadBytes(Path("first.vam")));
    }
}

TEST_F(TaskFileTest, MissingFileChangesNothing)
{
    TaskObjects objects;
    objects.description = wxT("#kept\n");
    objects.mechanism.SetValue(0, ReactColText, wxT("A = B"));
    MarkTaskChanged();
    MessageRecorder recorder;
    EXPECT_FALSE(LoadTaskFile(Path("no such file.vam"), TaskFileVamor, objects.task));
    EXPECT_FALSE(LoadTaskFile(dir, TaskFileVamor, objects.task));  // a folder
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].message, wxT("Cannot open file!"));
    EXPECT_EQ(recorder.messages[1].message, wxT("Cannot open file!"));
    EXPECT_EQ(objects.description, wxT("#kept\n"));
    EXPECT_EQ(objects.mechanism.GetRow(0).text, wxT("A = B"));
    EXPECT_TRUE(IsTaskChanged());
}

// The head comment: the first line trimmed on the left only, the others on
// both sides, empty lines skipped; a save writes it with one line end more,
// which a load does not add to it again.
TEST_F(TaskFileTest, DescriptionSurvivesSaveAndLoad)
{
    TaskObjects objects;
    const LoadResult r = Load(objects, "  #First line  \n\n   # second  \n#third\n<End of data>\n");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(objects.description, wxT("#First line  \n# second\n#third\n"));
    EXPECT_TRUE(
        objects.Written().StartsWith(wxT("#First line  \n# second\n#third\n\n<Reactions>")));

    const wxString path = Path("described.vam");
    ASSERT_TRUE(SaveTaskFile(path, objects.task));
    TaskObjects again;
    ASSERT_TRUE(LoadTaskFile(path, TaskFileVamor, again.task));
    EXPECT_EQ(again.description, objects.description);
}

// The reader stands on the task a reset left, whoever does the reset, and
// tells the application when it is done.
TEST_F(TaskFileTest, HooksRunAroundTheRead)
{
    TaskObjects objects;
    objects.flags = 1;
    objects.description = wxT("#old\n");
    WriteBytes(Path("t.vam"), "<Reactions>\nA = B, k = 1\n<End of data>\n");
    std::vector<std::string> calls;
    TaskLoadHooks hooks;
    hooks.resetTask = [&] {
        calls.push_back("reset");
        EXPECT_NE(objects.loadStream, nullptr);
        ResetTask(objects.task);
    };
    hooks.afterLoad = [&] {
        calls.push_back("after");
        EXPECT_EQ(objects.model.speciesCount, 2);
    };
    EXPECT_TRUE(LoadTaskFile(Path("t.vam"), TaskFileVamor, objects.task, hooks));
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "after"}));
    EXPECT_EQ(objects.loadStream, nullptr);
    EXPECT_EQ(objects.flags, 0);
    EXPECT_EQ(objects.description, wxT(""));

    // Without hooks the task objects are reset all the same.
    objects.flags = 1;
    objects.conditions.a0 = 500;
    objects.experiment.AddColumnName(wxT("A"));
    objects.experiment.AppendCols(1);
    EXPECT_TRUE(LoadTaskFile(Path("t.vam"), TaskFileVamor, objects.task));
    EXPECT_EQ(objects.flags, 0);
    EXPECT_EQ(objects.conditions.a0, 298.15);
    EXPECT_EQ(objects.experiment.columnCount, 1);
}

// A load is no edit: success means the task is what the file holds; a
// failure leaves the mark as it was.
TEST_F(TaskFileTest, UnsavedChangesMark)
{
    const std::string good = "<Reactions>\nA = B, k = 1\n<End of data>\n";
    const std::string bad = "<Reactions>\nA = B, k = 1\n<Nonsense>\n";
    TaskObjects objects;
    MarkTaskChanged();
    EXPECT_TRUE(Load(objects, good).ok);
    EXPECT_FALSE(IsTaskChanged());

    EXPECT_FALSE(Load(objects, bad).ok);
    EXPECT_FALSE(IsTaskChanged());
    MarkTaskChanged();
    EXPECT_FALSE(Load(objects, bad).ok);
    EXPECT_TRUE(IsTaskChanged());

    // Save and the reset of a new task clear it too.
    EXPECT_TRUE(SaveTaskFile(Path("saved.vam"), objects.task));
    EXPECT_FALSE(IsTaskChanged());
    MarkTaskChanged();
    ResetTask(objects.task);
    EXPECT_FALSE(IsTaskChanged());
}

// ------------------------------------------------------------ DOS edition

TEST_F(TaskFileTest, DosEditionDataFile)
{
    const std::string dos =
        "; Decay of A through B\n"
        ";\n"
        "; measured 1987\n"
        "; Reactions and rate constants\n"
        "\n"
        "  A = B, k = 0.5   ; first step\n"
        "; the second step\n"
        "B = C, k = 0.25\n"
        "[A] = 2 ; mol/l\n"
        "[B] =\n"
        "TIME [B]\n"
        "3 0.8\n"
        "; out of order on purpose\n"
        "1 0.5\n"
        "time [C]\n"
        "0 0\n"
        "3 1.1\n"
        "2 0.6\n";
    TaskObjects objects;
    const LoadResult r = Load(objects, dos, TaskFileDos);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(objects.description, wxT("# Decay of A through B\n#\n# measured 1987\n"));

    EXPECT_EQ(objects.mechanism.reactionCount, 2);
    EXPECT_TRUE(objects.mechanism.IsValid());
    EXPECT_EQ(objects.mechanism.GetRow(0).GetText(), wxT("A = B"));
    EXPECT_EQ(objects.mechanism.GetRow(0).A, 0.5);
    EXPECT_TRUE(objects.mechanism.GetRow(1).IsComment());
    EXPECT_EQ(objects.mechanism.GetRow(2).A, 0.25);

    ASSERT_EQ(objects.model.speciesCount, 3);
    EXPECT_EQ(objects.model.equations[static_cast<size_t>(objects.model.species.IndexOf("A"))]
                  .initConc,
              2.0);

    // Two columns; the rows merged by time and sorted.
    ASSERT_EQ(objects.experiment.columnCount, 3);
    EXPECT_EQ(objects.experiment.columns[0].name, wxT("B"));
    EXPECT_EQ(objects.experiment.columns[1].name, wxT("C"));
    struct Row { double t; bool b; double vb; bool c; double vc; };
    const Row rows[] = {{0, false, 0, true, 0},
                        {1, true, 0.5, false, 0},
                        {2, false, 0, true, 0.6},
                        {3, true, 0.8, true, 1.1}};
    for (size_t i = 0; i < 4; ++i) {
        const ExpDataRec& rec = objects.experiment.rows[i];
        EXPECT_EQ(rec.time.value, rows[i].t) << i;
        EXPECT_EQ(rec.values[0].IsPresent(), rows[i].b) << i;
        EXPECT_EQ(rec.values[1].IsPresent(), rows[i].c) << i;
        if (rows[i].b) {
            EXPECT_EQ(rec.values[0].value, rows[i].vb) << i;
        }
        if (rows[i].c) {
            EXPECT_EQ(rec.values[1].value, rows[i].vc) << i;
        }
    }
    EXPECT_FALSE(objects.experiment.rows[4].time.IsPresent());
}

TEST_F(TaskFileTest, DosEditionMessages)
{
    std::string blocks = "A = B, k = 1\n[A] = 1\n";
    for (int i = 0; i < 21; ++i)
        blocks += "time [A]\n0 1\n";
    const MessageCase cases[] = {
        {"", true, {}},
        {"; a title and nothing else\n;\n", false, {"File contains no data"}},
        {"; title\n[A] = 1\nA = B\n", false, {"Improper order of data sections"}},
        {"A = B, k = 1\n", true, {"Initial concentrations are not defined"}},
        {"A = B, k = x\n", false, {"Error in the reactions"}},
        {"A = B, k = x\n[A] = 1\n", false, {"Error in the reactions"}},
        {"A = B, k = 1\n[A] = 1\nA = 2\n", false, {"Error in the initial concentrations"}},
        {"A = B, k = 1\n[A] = 1\nB = 2\ntime [A]\n0 1\n", false,
         {"Error in the initial concentrations"}},
        {"A = B, k = 1\n[A] = 1\ntime [A]\n0 1\n1\n", false, {"Error in the experimental data"}},
        {"A = B, k = 1\n[A] = 1\ntime A\n0 1\n", false, {"Error in the experimental data"}},
        {blocks.c_str(), false, {"Error in the experimental data"}},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.text);
        TaskObjects objects;
        ExpectMessages(Load(objects, c.text, TaskFileDos), c);
    }
}

TEST_F(TaskFileTest, DosReactionsOnlyBuildTheModel)
{
    TaskObjects objects;
    Load(objects, "A + B = C, k = 3\n", TaskFileDos);
    EXPECT_EQ(objects.model.speciesCount, 3);
    EXPECT_EQ(objects.model.rateCount, 1);
}

// ------------------------------------------------------------ text encoding

TEST(TextCodec, Utf8Validity)
{
    struct Case { const char* bytes; size_t size; bool valid; };
    const Case cases[] = {
        {"plain ASCII", 11, true},
        {"\xd0\x96\xe2\x82\xac\xf0\x9f\x98\x80", 9, true},  // Ж € and an emoji
        {"\x00\x01", 2, true},
        {"\xc0\x80", 2, false},          // overlong NUL
        {"\xe0\x80\xaf", 3, false},      // overlong '/'
        {"\xed\xa0\x80", 3, false},      // a surrogate
        {"\xf4\x90\x80\x80", 4, false},  // past U+10FFFF
        {"\xd0", 1, false},              // cut short
        {"\xd0\x41", 2, false},          // bad continuation
        {"\x80", 1, false},
        {"\xf4\xa4\xba\xbc", 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes, c.size), c.valid) << c.bytes;
}

TEST(TextCodec, DecodesUtf8OrTheCodePage)
{
    // Valid UTF-8, with and without a byte-order mark.
    EXPECT_EQ(DecodeFileText("\xd0\x96x", 3, LegacyCodePage::Windows1251),
              wxString::FromUTF8("\xd0\x96x"));
    EXPECT_EQ(DecodeFileText("\xef\xbb\xbf#a", 5, LegacyCodePage::Windows1251), wxT("#a"));
    // Not UTF-8: every byte through the code page.
    EXPECT_EQ(DecodeFileText("\xf4\xa4\xba\xbc", 4, LegacyCodePage::Windows1251),
              wxString(L"\u0444\u00a4\u0454\u0458"));
    EXPECT_EQ(DecodeFileText("\xcf\xf0\xe8\x98", 4, LegacyCodePage::Windows1251),
              wxString(L"\u041f\u0440\u0438\u0098"));
    EXPECT_EQ(DecodeFileText("\x8f\xe0\xa8\xb0", 4, LegacyCodePage::Dos866),
              wxString(L"\u041f\u0440\u0438\u2591"));
    // One bad byte decides for the whole file.
    EXPECT_EQ(DecodeFileText("\xd0\x96\xff", 3, LegacyCodePage::Windows1251),
              wxString(L"\u0420\u2013\u044f"));
    const std::string nul("a\0b", 3);
    EXPECT_EQ(DecodeFileText(nul.data(), nul.size(), LegacyCodePage::Windows1251).length(), 3u);
}

// Comment lines in UTF-8 and in the earlier edition's Windows-1251 load and
// are written back in UTF-8; line ends of every kind, no final line end.
TEST_F(TaskFileTest, EncodingsAndLineEnds)
{
    const std::string utf8 = "#\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82\xd0\xb8\xd0\xba\xd0\xb0 "
                             "\xe2\x80\x94 kinetics\n<End of data>";
    const std::string cp1251 = "#\xca\xe8\xed\xe5\xf2\xe8\xea\xe0 \x97 kinetics "
                               "\xf4\xa4\xba\xbc\r\n<Reactions>\r\n# row \xf4\xa4\xba\xbc\r\n<End of data>\r\n";
    const wxString expected = wxString::FromUTF8("#Кинетика — kinetics");
    {
        TaskObjects objects;
        EXPECT_TRUE(Load(objects, utf8).ok);
        EXPECT_EQ(objects.description, expected + wxT("\n"));
    }
    {
        TaskObjects objects;
        EXPECT_TRUE(Load(objects, "\xef\xbb\xbf" + utf8).ok);
        EXPECT_EQ(objects.description, expected + wxT("\n"));
    }
    TaskObjects objects;
    EXPECT_TRUE(Load(objects, cp1251).ok);
    EXPECT_EQ(objects.description, expected + wxString(L" \u0444\u00a4\u0454\u0458\n"));

    // Written back as UTF-8 without a byte-order mark, and read again alike.
    const wxString path = Path("out.vam");
    ASSERT_TRUE(SaveTaskFile(path, objects.task));
    const std::string saved = ReadBytes(path);
    EXPECT_EQ(saved.substr(0, 1), "#");
    EXPECT_TRUE(IsValidUtf8(saved.data(), saved.size()));
    EXPECT_NE(saved.find("kinetics \xd1\x84\xc2\xa4\xd1\x94\xd1\x98\n"), std::string::npos);
    EXPECT_NE(saved.find("\n# row \xd1\x84\xc2\xa4\xd1\x94\xd1\x98\n"), std::string::npos);
    TaskObjects again;
    ASSERT_TRUE(LoadTaskFile(path, TaskFileVamor, again.task));
    EXPECT_EQ(again.description, objects.description);

    // CR alone, CR LF and LF, and a last line without its end.
    TaskObjects mixed;
    EXPECT_TRUE(Load(mixed, "<Reactions>\rA = B, k = 1\r\nB = C, k = 2\n<Initial "
                            "concentrations>\r\r\n[A] = 5\r<End of data>")
                    .ok);
    EXPECT_EQ(mixed.mechanism.reactionCount, 2);
    ASSERT_EQ(mixed.model.speciesCount, 3);
    EXPECT_EQ(mixed.model.equations[0].initConc, 5.0);
}

// A NUL byte is text like any other: it neither ends a line nor the file.
TEST_F(TaskFileTest, NulCharactersAreKept)
{
    const char text[] = "#a\0b\n"
                        "\n<Reactions>\n\n# c\0d\nA = B, k = 2\n"
                        "\n<Initial concentrations>\n\n"
                        "\n<Temperature>\n\n298.15, 0, 0\n"
                        "\n<Time grid>\n\n0 (auto) 1\n"
                        "\n<End of data>\n";
    const std::string file(text, sizeof text - 1);
    TaskObjects objects;
    const LoadResult r = Load(objects, file);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(objects.description, wxString(L"#a\0b\n", 5));
    EXPECT_EQ(objects.mechanism.lastUsedRow, 1);
    EXPECT_EQ(objects.mechanism.GetRow(0).GetText(), wxString(L"# c\0d", 5));
    EXPECT_EQ(objects.mechanism.GetRow(1).A, 2.0);
    ASSERT_TRUE(SaveTaskFile(Path("saved.vam"), objects.task));
    EXPECT_EQ(ReadBytes(Path("saved.vam")), file);
}

TEST_F(TaskFileTest, DosFileInCodePage866)
{
    // "; Опыт" then a reaction, in code page 866.
    TaskObjects objects;
    const LoadResult r = Load(objects, "; \x8e\xaf\xeb\xe2\nA = B, k = 1\n[A] = 1\n", TaskFileDos);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(objects.description, wxString::FromUTF8("# Опыт\n"));
}

// ------------------------------------------------------------ writing

TEST_F(TaskFileTest, WriterOrderAndEnd)
{
    TaskObjects objects;
    objects.description = wxT("#d\n");
    objects.mechanism.SetValue(0, ReactColText, wxT("A = B"));
    objects.mechanism.SetValueAsDouble(0, ReactColA, 2);
    ASSERT_TRUE(objects.model.Build(objects.mechanism));
    objects.model.AddReagent(wxT("X"));
    objects.model.SetValueAsDouble(0, 1, 1.5);
    objects.experiment.AddColumnName(wxT("A"));
    objects.experiment.AppendCols(1);
    EXPECT_EQ(objects.Written(), wxT("#d\n"
                                     "\n"
                                     "<Reactions>\n\n"
                                     "A = B, k = 2\n"
                                     "\n<Additional substances>\n\nX\n"
                                     "\n<Initial concentrations>\n\n[A] = 1.5\n"
                                     "\n<Temperature>\n\n298.15, 0, 0\n"
                                     "\n<Time grid>\n\n0 (auto) 1\n"
                                     "\n<Experimental data>\n\n1. [A]\n"
                                     "\n<End of data>\n"));
}

// Saving writes what is in the mechanism; it does not update the model, so
// the mechanism keeps telling the model that its constants lag behind.
TEST_F(TaskFileTest, SaveKeepsTheModelUpdateDue)
{
    TaskObjects objects;
    objects.mechanism.SetValue(0, ReactColText, wxT("A = B"));
    objects.mechanism.SetValueAsDouble(0, ReactColA, 2);
    ASSERT_TRUE(objects.model.Build(objects.mechanism));
    objects.mechanism.SetValueAsDouble(0, ReactColA, 3);
    ASSERT_TRUE(objects.mechanism.valuesChanged);
    ASSERT_TRUE(SaveTaskFile(Path("t.vam"), objects.task));
    EXPECT_TRUE(objects.mechanism.valuesChanged);
}

// A write that fails leaves the previous file as it was, tells the user and
// keeps the unsaved-changes mark.
TEST_F(TaskFileTest, FailedSaveKeepsThePreviousFile)
{
    const wxString path = Path("task.vam");
    TaskObjects objects;
    objects.mechanism.SetValue(0, ReactColText, wxT("A = B"));
    objects.mechanism.SetValueAsDouble(0, ReactColA, 2);
    ASSERT_TRUE(objects.model.Build(objects.mechanism));
    ASSERT_TRUE(SaveTaskFile(path, objects.task));
    const std::string before = ReadBytes(path);

    objects.mechanism.SetValue(1, ReactColText, wxT("B = C"));
    objects.mechanism.SetValueAsDouble(1, ReactColA, 5);
    objects.conditions.MarkModified();
    for (long budget : {0L, 10L, 60L}) {
        SCOPED_TRACE(budget);
        MarkTaskChanged();
        SafeFileWriter::FailWritesAfter(budget);
        MessageRecorder recorder;
        EXPECT_FALSE(SaveTaskFile(path, objects.task));
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].message, wxT("Cannot write file!"));
        EXPECT_EQ(recorder.messages[0].caption, wxT("Message"));
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_TRUE(IsTaskChanged());
        EXPECT_TRUE(objects.conditions.modified);
        EXPECT_TRUE(objects.mechanism.valuesChanged);
    }
    SafeFileWriter::FailWritesAfter(-1);

    // Exports go the same way.
    SafeFileWriter::FailWritesAfter(5);
    {
        MessageRecorder recorder;
        EXPECT_FALSE(ExportModelFile(path, objects.task));
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].message, wxT("Cannot write file!"));
    }
    EXPECT_EQ(ReadBytes(path), before);
    SafeFileWriter::FailWritesAfter(-1);

    // A folder that does not exist: the file cannot even be created.
    MessageRecorder recorder;
    EXPECT_FALSE(SaveTaskFile(Path("missing/task.vam"), objects.task));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].message, wxT("Cannot open file!"));
    EXPECT_TRUE(IsTaskChanged());
}

// A name at or near the length limit of a name (255 bytes) saves, saves
// again over itself and reads back as the same task, with no temporary file
// left beside it.
TEST_F(TaskFileTest, SaveUnderANameAtTheLengthLimit)
{
    TaskObjects objects;
    objects.mechanism.SetValue(0, ReactColText, wxT("A = B"));
    objects.mechanism.SetValueAsDouble(0, ReactColA, 2);
    ASSERT_TRUE(objects.model.Build(objects.mechanism));
    for (size_t length : {250u, 255u}) {
        SCOPED_TRACE(length);
        const wxString path = dir + wxT("/") + wxString(wxT('n'), length - 4) + wxT(".vam");
        MessageRecorder recorder;
        ASSERT_TRUE(SaveTaskFile(path, objects.task));
        ASSERT_TRUE(SaveTaskFile(path, objects.task));
        EXPECT_TRUE(recorder.messages.empty());
        TaskObjects back;
        ASSERT_TRUE(LoadTaskFile(path, TaskFileVamor, back.task));
        EXPECT_EQ(back.mechanism.GetRow(0).text, wxT("A = B"));
        EXPECT_EQ(back.Written(), objects.Written());
        wxArrayString files;
        EXPECT_EQ(wxDir::GetAllFiles(dir, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 1u);
        wxRemoveFile(path);
    }
}
