// Model description and solution table exports, byte for byte.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/cnumber.h"
#include "model/solution.h"
#include "model/timegrid.h"
#include "random_values.h"
#include "support/recorder.h"
#include "support/textio.h"
#include "task_fixture.h"

namespace {

class ExportTest : public ScratchDir
{
protected:
    // A = B with k = 2 and [A] = 1: nothing depends on temperature.
    void Decay(TaskObjects& t)
    {
        t.description = wxT("#Decay\n");
        t.mechanism.SetValue(0, ReactColText, wxT("A = B"));
        t.mechanism.SetValueAsDouble(0, ReactColA, 2);
        ASSERT_TRUE(t.model.Build(t.mechanism));
        t.model.SetValueAsDouble(0, 1, 1.0);
    }

    // A = B with A = 2 and Ea = 10 under T(t) = T0 + T1 t, and [A] = a0.
    void Arrhenius(TaskObjects& t, double a0, double T0, double T1)
    {
        t.mechanism.SetValue(0, ReactColText, wxT("A = B"));
        t.mechanism.SetValueAsDouble(0, ReactColA, 2);
        t.mechanism.SetValueAsDouble(0, ReactColEa, 10);
        ASSERT_TRUE(t.model.Build(t.mechanism));
        t.model.SetValueAsDouble(0, 1, a0);
        t.conditions.a0 = T0;
        t.conditions.a1 = T1;
        t.mechanism.SetTemperature(T0, T1, 0);
    }

    std::string ModelExport(TaskObjects& t)
    {
        EXPECT_TRUE(ExportModelFile(Path("model.txt"), t.task));
        return ReadBytes(Path("model.txt"));
    }
    // The export of a solution that a run on the task t made.
    std::string SolutionExport(TaskObjects& t, Solution& s, int format)
    {
        s.taskReport = TaskReport(t.mechanism, t.model, t.conditions, false);
        EXPECT_TRUE(ExportSolutionFile(Path("solution.txt"), s, format));
        return ReadBytes(Path("solution.txt"));
    }
};

// Parts of the reports on A = B with [A] = 1.
const std::string ConstantMechanism = "Reactions and rate constants\n\n"
                                      "1. A = B, k = 2\n";
const std::string DecayEquations = "\nEquations of the model\n\n"
                                   "d[A]/dt = -R1\n"
                                   "d[B]/dt = R1\n"
                                   "\nwhere\n\n"
                                   "R1 = k1*[A]\n";
const std::string DecayInitial = "\nInitial concentrations\n\n"
                                 "[A] = 1\n"
                                 "[B] = 0\n";
const std::string DecayReports = ConstantMechanism + DecayInitial;

// Species A and B.2 (a point that csv(ru) must keep in the header), two rows.
Solution* TwoRows(int flags)
{
    NameList species;
    species.Add(wxT("A"), 0);
    species.Add(wxT("B.2"), 0);
    Solution* s = new Solution(species, flags);
    const double first[] = {0.5, 300.25, 2, 1.5e-3, 0.25};
    const double second[] = {1, 300.5, 0, -1, 12345.678};
    s->AddRow(first);
    s->AddRow(second);
    return s;
}

// One species, constant 1, at every time of the grid from t0 to `end` in
// steps of `step`, as the direct task iterates it.
Solution* OnGrid(double t0, double end, double step)
{
    TimeGrid grid(t0, 4);
    grid.AddSegment(end, step);
    NameList species;
    species.Add(wxT("A"), 0);
    Solution* s = new Solution(species, 0);
    for (bool first = true; first || grid.HasMore(); first = false) {
        const double row[] = {grid.Next(first), 298.15, 0, 1};
        s->AddRow(row);
    }
    return s;
}

// The first field of every data line (after the header line `header`).
std::vector<std::string> TimeTexts(const std::string& file, const std::string& header, char sep)
{
    std::vector<std::string> times;
    std::istringstream in(file);
    std::string line;
    bool data = false;
    while (std::getline(in, line)) {
        if (data) {
            std::istringstream fields(line);
            std::string first;
            if (sep == ' ')
                fields >> first;
            else
                std::getline(fields, first, sep);
            times.push_back(first);
        }
        data = data || line.rfind(header, 0) == 0;
    }
    return times;
}

double Units(double a, double b)
{
    return std::fabs(a - b) / (std::nextafter(std::fabs(b), HUGE_VAL) - std::fabs(b));
}

}  // namespace

TEST_F(ExportTest, ModelWithConstantRates)
{
    TaskObjects t;
    Decay(t);
    // No conditions (no rate depends on T), no experiment (no data columns).
    EXPECT_EQ(ModelExport(t),
              "#Decay\n\n" + ConstantMechanism + DecayEquations + DecayInitial + "\n");
}

TEST_F(ExportTest, ModelWithTemperatureAndData)
{
    TaskObjects t;
    Arrhenius(t, 1.0, 300, 0.5);
    t.experiment.AddColumnName(wxT("A"));
    t.experiment.AppendCols(1);
    t.experiment.SetValue(0, 0, wxT("0"));
    t.experiment.SetValue(0, 1, wxT("1"));
    t.experiment.SetValue(1, 0, wxT("1"));
    t.experiment.SetValue(1, 1, wxT("0.5"));
    EXPECT_EQ(ModelExport(t), "Reactions and rate constants\n\n"
                              "1. A = B, k(300) = 0.0363 (A = 2, Ea = 10.000)\n" +
                                  DecayEquations + DecayInitial +
                                  "\nConditions\n\n"
                              "T(t) = 300 + 0.5*t\n"
                              "\nExperimental data\n\n"
                              "1. [A]\n"
                              "\n    t          1    \n"
                              "0.000e+00  1.000e+00\n"
                              "1.000e+00  5.000e-01\n"
                              "\n");
}

TEST_F(ExportTest, SolutionTables)
{
    TaskObjects t;
    Decay(t);
    std::unique_ptr<Solution> s(TwoRows(Solution::FlagTemperature | Solution::FlagIntensity));

    // txt: the task first, then fields as wide as the header's columns.
    const std::string txt = DecayReports + "\n" +
                            "   t             T       Intens.             A           B.2\n"
                            "5.000e-01   300.25  2.000000e+00  1.500000e-03  2.500000e-01\n"
                            "1.000e+00   300.50  0.000000e+00 -1.000000e+00  1.234568e+04\n";
    EXPECT_EQ(SolutionExport(t, *s, TableTxt), txt);
    EXPECT_EQ(SolutionExport(t, *s, 7), txt);  // unknown codes give txt

    EXPECT_EQ(SolutionExport(t, *s, TableCsvEn),
              "t,T,Intens.,A,B.2\n"
              "5.000e-01,300.25,2.000000e+00,1.500000e-03,2.500000e-01\n"
              "1.000e+00,300.50,0.000000e+00,-1.000000e+00,1.234568e+04\n");
    const std::string ru = "t;T;Intens.;A;B.2\n"
                           "5,000e-01;300,25;2,000000e+00;1,500000e-03;2,500000e-01\n"
                           "1,000e+00;300,50;0,000000e+00;-1,000000e+00;1,234568e+04\n";
    EXPECT_EQ(SolutionExport(t, *s, TableCsvRu), ru);
    CommaLocale comma;
    EXPECT_EQ(SolutionExport(t, *s, TableCsvRu), ru);
}

TEST_F(ExportTest, SolutionWithoutTemperatureOrIntensity)
{
    TaskObjects t;
    Decay(t);
    std::unique_ptr<Solution> s(TwoRows(0));
    EXPECT_EQ(SolutionExport(t, *s, TableTxt),
              DecayReports + "\n" +
                  "   t                  A           B.2\n"
                  "5.000e-01  1.500000e-03  2.500000e-01\n"
                  "1.000e+00 -1.000000e+00  1.234568e+04\n");
    EXPECT_EQ(SolutionExport(t, *s, TableCsvEn),
              "t,A,B.2\n"
              "5.000e-01,1.500000e-03,2.500000e-01\n"
              "1.000e+00,-1.000000e+00,1.234568e+04\n");
    EXPECT_EQ(SolutionExport(t, *s, TableCsvRu),
              "t;A;B.2\n"
              "5,000e-01;1,500000e-03;2,500000e-01\n"
              "1,000e+00;-1,000000e+00;1,234568e+04\n");
}

// A solution's txt table is headed by the task its run started from, in
// '.' numbers whatever the locale; edits after the run change nothing of
// it, and the csv layouts carry no description.
TEST_F(ExportTest, SolutionKeepsTheTaskOfItsRun)
{
    CommaLocale comma;
    TaskObjects t;
    Arrhenius(t, 0.05, 300.5, 0);
    std::unique_ptr<Solution> s(TwoRows(0));
    s->taskReport = TaskReport(t.mechanism, t.model, t.conditions, false);

    t.mechanism.SetValueAsDouble(0, ReactColA, 5);
    t.model.UpdateConstants(t.mechanism);
    t.model.SetValueAsDouble(0, 1, 1.0);
    t.conditions.a0 = 350;
    t.conditions.a1 = 2;
    t.mechanism.SetTemperature(350, 2, 0);
    ASSERT_NE(TaskReport(t.mechanism, t.model, t.conditions, false), s->taskReport);
    for (int format : {TableTxt, TableCsvEn}) {
        ASSERT_TRUE(ExportSolutionFile(Path("solution.txt"), *s, format));
        const std::string table = format == TableTxt
                                      ? "   t                  A           B.2\n"
                                        "5.000e-01  1.500000e-03  2.500000e-01\n"
                                      : "t,A,B.2\n5.000e-01,1.500000e-03,2.500000e-01\n";
        const std::string head = format == TableTxt
                                     ? "Reactions and rate constants\n\n"
                                       "1. A = B, k(300.5) = 0.03654 (A = 2, Ea = 10.000)\n"
                                       "\nConditions\n\nT = 300.5\n"
                                       "\nInitial concentrations\n\n"
                                       "[A] = 5.000e-02\n[B] = 0\n\n"
                                     : "";
        EXPECT_EQ(ReadBytes(Path("solution.txt")).substr(0, head.size() + table.size()),
                  head + table);
    }
}

// An export leaves the task as it was: no change flag touched.
TEST_F(ExportTest, ExportsChangeNothing)
{
    TaskObjects t;
    Decay(t);
    MarkTaskChanged();
    t.mechanism.valuesChanged = true;
    std::unique_ptr<Solution> s(TwoRows(0));
    ModelExport(t);
    SolutionExport(t, *s, TableTxt);
    EXPECT_TRUE(IsTaskChanged());
    EXPECT_TRUE(t.mechanism.valuesChanged);

    MessageRecorder recorder;
    EXPECT_FALSE(ExportModelFile(Path("missing/model.txt"), t.task));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].message, wxT("Cannot open file!"));
}

// 0 to 2000 in steps of 0.5: 1000 and 1000.5 were both "1.000e+03". Every
// time now reads back as itself, in both layouts, and only the times that
// "%.3e" cannot hold get more digits.
TEST_F(ExportTest, HalfStepsReadBackDistinct)
{
    TaskObjects t;
    Decay(t);
    std::unique_ptr<Solution> s(OnGrid(0, 2000, 0.5));
    ASSERT_EQ(s->GetRowCount(), 4001u);
    const std::vector<std::string> csv = TimeTexts(SolutionExport(t, *s, TableCsvEn), "t,", ',');
    const std::vector<std::string> txt = TimeTexts(SolutionExport(t, *s, TableTxt), "   t", ' ');
    ASSERT_EQ(csv.size(), 4001u);
    ASSERT_EQ(txt, csv);
    for (size_t r = 0; r < csv.size(); ++r) {
        double back = -1;
        ASSERT_TRUE(ParseCDouble(csv[r].c_str(), back)) << csv[r];
        EXPECT_EQ(back, 0.5 * static_cast<double>(r)) << csv[r];
    }
    EXPECT_EQ(csv[1], "5.000e-01");
    EXPECT_EQ(csv[1999], "9.995e+02");
    EXPECT_EQ(csv[2000], "1.000e+03");
    EXPECT_EQ(csv[2001], "1000.5");
    EXPECT_EQ(csv[2002], "1.001e+03");
    EXPECT_EQ(csv[2003], "1001.5");
    EXPECT_EQ(csv[4000], "2.000e+03");
    // The txt column stays 9 wide.
    const std::string file = SolutionExport(t, *s, TableTxt);
    EXPECT_NE(file.find("\n   1000.5  1.000000e+00\n"), std::string::npos);
    EXPECT_NE(file.find("\n1.000e+03  1.000000e+00\n"), std::string::npos);
}

// A dense grid far from 0 (990 to 999 in steps of 0.001, where 4 digits
// gave one text to ten times): every row reads back as its own time, up
// to the units in the last place the grid's arithmetic left on it, and
// the times stay in order.
TEST_F(ExportTest, DenseGridReadsBackInOrder)
{
    TaskObjects t;
    Decay(t);
    std::unique_ptr<Solution> s(OnGrid(990, 999, 0.001));
    const std::vector<std::string> ru = TimeTexts(SolutionExport(t, *s, TableCsvRu), "t;", ';');
    ASSERT_EQ(ru.size(), s->GetRowCount());
    double previous = -1;
    for (size_t r = 0; r < ru.size(); ++r) {
        std::string text = ru[r];
        for (char& c : text)
            c = c == ',' ? '.' : c;
        double back;
        ASSERT_TRUE(ParseCDouble(text.c_str(), back)) << text;
        EXPECT_LE(Units(back, s->rows[r].t), 4) << text;
        EXPECT_GT(back, previous) << text;
        previous = back;
    }
    EXPECT_EQ(ru[1], "990,001");
}

// Grids whose times are ordinary decimals keep today's bytes: each time is
// what printf's "%.3e" gives, though 0.1 * 3 is not 0.3 exactly.
TEST_F(ExportTest, OrdinaryGridsKeepTheirTexts)
{
    TaskObjects t;
    Decay(t);
    struct Case
    {
        double t0, end, step;
    };
    const Case cases[] = {{0, 1, 0.004}, {0, 25, 0.1}, {1, 3, 0.02}, {0, 1e-3, 4e-6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        std::unique_ptr<Solution> s(OnGrid(c.t0, c.end, c.step));
        const std::vector<std::string> csv =
            TimeTexts(SolutionExport(t, *s, TableCsvEn), "t,", ',');
        ASSERT_EQ(csv.size(), s->GetRowCount());
        int inexact = 0;
        for (size_t r = 0; r < csv.size(); ++r) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "%.3e", s->rows[r].t);
            EXPECT_EQ(csv[r], expected);
            inexact += std::strtod(expected, nullptr) != s->rows[r].t;
        }
        EXPECT_GT(inexact, 0) << "the case shows no rounding of the grid";
    }
}

// The char-buffer formatting gives printf's bytes.
TEST(AppendNumber, MatchesPrintf)
{
    std::mt19937_64 rng(22);
    struct Form
    {
        char style;
        int width, precision;
        const char* printf;
    };
    const Form forms[] = {{'e', 14, 6, "%14.6e"}, {'e', 0, 6, "%.6e"}, {'f', 9, 2, "%9.2f"},
                          {'f', 0, 2, "%.2f"},    {'e', 9, 3, "%9.3e"}};
    for (int i = 0; i < 20000; ++i) {
        const double v = RandomValue(rng);
        for (const Form& f : forms) {
            std::string text;
            AppendNumber(text, v, f.style, f.width, f.precision);
            char expected[400];
            std::snprintf(expected, sizeof expected, f.printf, v);
            ASSERT_EQ(text, expected) << f.printf;
        }
    }
    for (double v : {HUGE_VAL, -HUGE_VAL, static_cast<double>(NAN)}) {
        std::string text;
        AppendNumber(text, v, 'e', 14, 6);
        char expected[40];
        std::snprintf(expected, sizeof expected, "%14.6e", v);
        EXPECT_EQ(text, expected);
    }
}

// A full disk at a flush of the export's buffer: told, and the previous
// file stays whole.
TEST_F(ExportTest, FullDiskDuringALargeExport)
{
    TaskObjects t;
    Decay(t);
    std::unique_ptr<Solution> s(OnGrid(0, 100, 0.001));
    const std::string before = SolutionExport(t, *s, TableCsvEn);
    ASSERT_GT(before.size(), 1000000u);
    SafeFileWriter::FailWritesAfter(700000);
    MessageRecorder recorder;
    EXPECT_FALSE(ExportSolutionFile(Path("solution.txt"), *s, TableTxt));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].message, wxT("Cannot write file!"));
    EXPECT_EQ(recorder.messages[0].caption, wxT("Message"));
    EXPECT_EQ(ReadBytes(Path("solution.txt")), before);
}
