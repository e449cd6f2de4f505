// Model description and solution table exports, byte for byte.
#include <string>

#include <gtest/gtest.h>

#include "model/solution.h"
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

    std::string ModelExport(TaskObjects& t)
    {
        EXPECT_TRUE(ExportModelFile(Path("model.txt"), t.task));
        return ReadBytes(Path("model.txt"));
    }
    std::string SolutionExport(TaskObjects& t, const Solution& s, int format)
    {
        EXPECT_TRUE(ExportSolutionFile(Path("solution.txt"), t.task, s, format));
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
    t.mechanism.SetValue(0, ReactColText, wxT("A = B"));
    t.mechanism.SetValueAsDouble(0, ReactColA, 2);
    t.mechanism.SetValueAsDouble(0, ReactColEa, 10);
    ASSERT_TRUE(t.model.Build(t.mechanism));
    t.model.SetValueAsDouble(0, 1, 1.0);
    t.conditions.a0 = 300;
    t.conditions.a1 = 0.5;
    t.mechanism.SetTemperature(300, 0.5, 0);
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
