// Exports made in the window describe the task their numbers were computed
// from: a solution's txt table and the inverse task's results keep the
// task as its run found it, whatever is edited, run or accepted before the
// export; an export right after the run is what the live task gives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/ffile.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/textctrl.h>
#include <wx/txtstrm.h>

#include "app/invresultwindow.h"
#include "command_fixture.h"
#include "model/conditions.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "support/kinetics_reference.h"
#include "support/recorder.h"

namespace {

class ExportedTaskTest : public CommandTest
{
protected:
    // The description above the table as the live task's writers give it
    // now: what the export wrote before a run kept its own.
    std::string LiveHead(bool markVaried)
    {
        wxMemoryOutputStream bytes;
        {
            wxTextOutputStream out(bytes, wxEOL_NATIVE, wxConvUTF8);
            bool dependsOnT = false;
            App().mechanism->WriteReport(out, markVaried, dependsOnT);
            if (dependsOnT)
                App().conditions->WriteReport(out);
            App().model->WriteInitialReport(out);
            out << wxT("\n");
        }
        std::string text(size_t(bytes.GetLength()), '\0');
        bytes.CopyTo(&text[0], text.size());
        return text;
    }

    // File > Export on the page titled `title`, into a new file in txt.
    std::string Export(const wxString& title)
    {
        for (size_t i = 0; i < Book()->GetPageCount(); ++i)
            if (Book()->GetPageText(i) == title)
                Book()->SetSelection(i);
        EXPECT_EQ(Book()->GetPageText(size_t(Book()->GetSelection())), title);
        const wxString path = Path(wxString::Format(wxT("export%d.txt"), ++exports));
        wxTEST_DIALOG(Command(IdExport), ExpectFileDialog(path, 0));
        std::string bytes;
        wxFFile f(path, wxT("rb"));
        EXPECT_TRUE(f.IsOpened());
        bytes.resize(size_t(f.Length()));
        if (!bytes.empty())
            f.Read(&bytes[0], bytes.size());
        return bytes;
    }

    void Start(bool inverse = false)
    {
        Frame()->GetMenuBar()->Check(inverse ? IdInverseTask : IdDirectTask, true);
        Command(IdStart);
    }

    int exports = 0;
};

// The table below the description, read back by column name.
struct Table
{
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows;

    explicit Table(const std::string& file)
    {
        std::istringstream in(file);
        std::string line;
        while (std::getline(in, line) && line.rfind("   t ", 0) != 0) {
        }
        std::istringstream header(line);
        for (std::string name; header >> name;)
            names.push_back(name);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            rows.emplace_back();
            for (double v; fields >> v;)
                rows.back().push_back(v);
        }
    }
    double Value(size_t row, const char* name) const
    {
        for (size_t c = 0; c < names.size(); ++c)
            if (names[c] == name)
                return rows[row][c];
        ADD_FAILURE() << "no column " << name;
        return NAN;
    }
    // A -> B -> C against its closed form, from [A] = a0.
    void ExpectConsecutive(double k1, double k2, double a0) const
    {
        ASSERT_EQ(rows.size(), 101u);
        ExpectConsecutiveReactions(
            rows.size(), [this](size_t r) { return Value(r, "t"); },
            [this, a0](size_t r, const char* name) { return Value(r, name) / a0; }, k1, k2,
            1e-6);
    }
};

bool Has(const std::string& file, const std::vector<const char*>& texts)
{
    for (const char* text : texts)
        if (file.find(text) == std::string::npos)
            return false;
    return true;
}

}  // namespace

// abc.vam (a comment row, then A -> B -> C, k1 = 1, k2 = 0.3, [A] = 1) run, then one input
// changed and run again: each solution's export gives its own run's input
// and the numbers computed from it, before and after the second Start.
TEST_F(ExportedTaskTest, EachSolutionIsDescribedByItsOwnRun)
{
    const double R = 0.0083144621;
    struct Case
    {
        const char* name;
        std::function<void()> setUp, change;
        double k1[2], a0[2];
        std::vector<const char*> says[2];
    };
    ReactTable& mechanism = *App().mechanism;
    ModelDescr& model = *App().model;
    const Case cases[] = {
        {"rate constant", [] {}, [&] { mechanism.SetValueAsDouble(1, ReactColA, 5); },
         {1, 5},
         {1, 1},
         {{"\n1. A = B, k = 1\n"}, {"\n1. A = B, k = 5\n"}}},
        {"initial concentration", [] {},
         [&] { model.SetValueAsDouble(model.species.IndexOf(wxT("A")), 1, 2.0); },
         {1, 1},
         {1, 2},
         {{"\n[A] = 1\n"}, {"\n[A] = 2\n"}}},
        // k1 = 50 exp(-10 / RT): 0.8852 at 298.15 K, 1.609 at 350 K.
        {"temperature",
         [&] {
             mechanism.SetValueAsDouble(1, ReactColA, 50);
             mechanism.SetValueAsDouble(1, ReactColEa, 10);
         },
         [this] {
             auto edit = [](CondDialog* d) { d->GetTemperatureField(0)->SetValue(wxT("350")); };
             wxTEST_DIALOG(Command(IdConditions), ExpectConditions(edit, wxID_OK));
         },
         {50 * std::exp(-10 / (R * 298.15)), 50 * std::exp(-10 / (R * 350))},
         {1, 1},
         {{"\n1. A = B, k(298.15) = 0.8852 (A = 50, Ea = 10.000)\n", "\nT = 298.15\n"},
          {"\n1. A = B, k(350) = 1.609 (A = 50, Ea = 10.000)\n", "\nT = 350\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Example(wxT("abc.vam")));
        c.setUp();
        Start();
        // Right after the run: byte for byte what the live task gives, then
        // the table.
        const std::string head = LiveHead(false);
        const std::string first = Export(wxT("Solution 1"));
        EXPECT_EQ(first.substr(0, head.size()), head);
        EXPECT_EQ(first.compare(head.size(), 5, "   t "), 0);
        EXPECT_TRUE(Has(first, c.says[0])) << first;
        Table(first).ExpectConsecutive(c.k1[0], 0.3, c.a0[0]);

        c.change();
        EXPECT_EQ(Export(wxT("Solution 1")), first);

        Start();
        const std::string second = Export(wxT("Solution 2"));
        EXPECT_EQ(second.substr(0, LiveHead(false).size()), LiveHead(false));
        EXPECT_TRUE(Has(second, c.says[1])) << second;
        EXPECT_FALSE(Has(second, c.says[0]));
        Table(second).ExpectConsecutive(c.k1[1], 0.3, c.a0[1]);
        EXPECT_EQ(Export(wxT("Solution 1")), first);
        ClearTaskChanged();
    }
}

// The other runs that show a solution: IDA with a steady intermediate under
// a rising temperature (steady.vam, with a "T" column), and a run whose step
// failed part way, A + A -> 3A with A = 1/(1 - t) blowing up at t = 1 (the
// rows before the failure are shown). Their exports keep their task too.
TEST_F(ExportedTaskTest, SteadyAndFailedRunsKeepTheirTask)
{
    struct Case
    {
        const char* name;
        const char* example;
        std::function<void()> setUp;
        size_t messages;
        std::function<void(const Table&)> check;
    };
    ReactTable& mechanism = *App().mechanism;
    const Case cases[] = {
        {"steady", "steady.vam", [] {}, 0,
         [](const Table& table) {
             ASSERT_EQ(table.rows.size(), 268u);
             EXPECT_NEAR(table.Value(267, "T"), 300 + 0.05 * 200, 1e-9);
         }},
        {"failed step", "abc.vam",
         [&] { mechanism.SetValue(1, ReactColText, wxT("A + A = A + A + A")); }, 1,
         [](const Table& table) {
             ASSERT_EQ(table.rows.size(), 10u);  // t = 0 .. 0.9
             for (size_t r = 0; r < table.rows.size(); ++r) {
                 const double t = table.Value(r, "t");
                 EXPECT_NEAR(table.Value(r, "A"), 1 / (1 - t), 1e-6 / (1 - t)) << t;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Example(c.example));
        c.setUp();
        {
            MessageRecorder rec;
            Start();
            EXPECT_EQ(rec.messages.size(), c.messages);
        }
        const std::string head = LiveHead(false);
        const std::string first = Export(wxT("Solution 1"));
        EXPECT_EQ(first.substr(0, head.size()), head);
        EXPECT_EQ(first.compare(head.size(), 5, "   t "), 0);
        c.check(Table(first));

        auto edit = [](CondDialog* d) { d->GetTemperatureField(0)->SetValue(wxT("310")); };
        wxTEST_DIALOG(Command(IdConditions), ExpectConditions(edit, wxID_OK));
        mechanism.SetValueAsDouble(1, ReactColA, 2);
        ASSERT_NE(LiveHead(false), head);
        EXPECT_EQ(Export(wxT("Solution 1")), first);
        ClearTaskChanged();
    }
}

// fit.vam fits k1 and k2 of A -> B -> C from 0.8 and 0.2 with [A] = 1. The
// results keep the task the fit started from, as its "Initial
// approximation" does, through edits, Accept and Restore; the next run
// replaces it, a run refused by a check does not.
TEST_F(ExportedTaskTest, FitResultsDescribeTheFitsStart)
{
    Open(Example(wxT("fit.vam")));
    Start(true);
    InvResultWindow* page = dynamic_cast<InvResultWindow*>(Book()->inversePage);
    ASSERT_NE(page, nullptr);
    const std::string head = LiveHead(true);
    const std::string results = Export(wxT("Inverse task"));
    EXPECT_EQ(results.substr(0, head.size()), head);
    EXPECT_EQ(results.compare(head.size(), 22, "Initial approximation\n"), 0);
    EXPECT_TRUE(Has(results, {"\n1. A = B, k = 0.8 [varied]\n2. B = C, k = 0.2 [varied]\n",
                              "\n[A] = 1\n", "\nk1 = 0.8\nk2 = 0.2\n"}))
        << results;

    App().mechanism->SetValueAsDouble(0, ReactColA, 0.5);
    App().model->SetValueAsDouble(App().model->species.IndexOf(wxT("A")), 1, 2.0);
    EXPECT_EQ(Export(wxT("Inverse task")), results);
    wxCommandEvent press(wxEVT_BUTTON, IdAcceptButton);
    press.SetEventObject(page->accept);
    for (const char* label : {"Restore", "Accept"}) {
        page->accept->GetEventHandler()->ProcessEvent(press);
        EXPECT_EQ(page->accept->GetLabel(), label);
        EXPECT_EQ(Export(wxT("Inverse task")), results);
    }

    // Run again from the restored constants and [A] = 2.
    Start(true);
    const std::string again = Export(wxT("Inverse task"));
    EXPECT_EQ(again.substr(0, LiveHead(true).size()), LiveHead(true));
    EXPECT_TRUE(Has(again, {"\n1. A = B, k = 0.8 [varied]\n", "\n[A] = 2\n"})) << again;
    // No species of the experiment left: the run is refused and the page
    // keeps its report and its task.
    App().mechanism->SetValue(0, ReactColText, wxT("X = Y"));
    App().mechanism->SetValue(1, ReactColText, wxT("Y = Z"));
    {
        MessageRecorder rec;
        Start(true);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].message, wxT("There are no experimental data"));
    }
    EXPECT_EQ(Export(wxT("Inverse task")), again);
    ClearTaskChanged();
}
