#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <wx/filename.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "inverse_fixture.h"
#include "model/fitdata.h"
#include "solver/fitting.h"
#include "solver/powell.h"
#include "support/recorder.h"
#include "support/textio.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

std::string Fmt(const char* format, ...)
{
    char buf[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

const char* const Template = "&T<00.000e+00|  00.000e+00|  00.000e+00|  00.000e+00|>";
const char* const DetailHeader = "@&HS2L<t\tExperim.\tCalc.\tDiff.>";

// The detail row the report writes for one point.
std::string DetailRow(double t, double experimental, double calculated)
{
    const bool fixed = t == 0 || (t >= 0.1 && t < 10);
    return Fmt(fixed ? "@&R<%9.3f\t%10.3e\t%10.3e\t%10.3e>" : "@&R<%9.3e\t%10.3e\t%10.3e\t%10.3e>",
               t, experimental, calculated, calculated - experimental);
}

// The number after `prefix` in a report line.
double NumberAfter(const std::string& line, const std::string& prefix)
{
    const size_t at = line.find(prefix);
    EXPECT_NE(at, std::string::npos) << line;
    return at == std::string::npos ? NaN : std::strtod(line.c_str() + at + prefix.size(), nullptr);
}

// A -> B with k, A0 = 1: A = exp(-k t).
const std::vector<MechLine> Decay = {{"A = B", 0.5}};
const double DecayTimes[] = {0.0, 0.5, 1.0, 2.0, 4.0, 10.0};

void DecayExperiment(InverseRun& run)
{
    run.km.SetInitial("A", 1.0);
    run.Column("A");
    for (double t : DecayTimes)
        run.Row(t, {std::exp(-t)});
}

}  // namespace

// k = 1 recovered from k = 0.5; the report's lines against the analytic
// solution in the report's formats. At the optimum the deviations are
// those of the integration only.
TEST(InverseTask, RecoversAFirstOrderRateConstant)
{
    InverseRun run;
    ASSERT_TRUE(run.Build(Decay, {0}));
    DecayExperiment(run);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.flags, InverseOptimised);
    EXPECT_NEAR(run.varied->consts[0].result, 1.0, 1e-7);
    EXPECT_EQ(run.varied->consts[0].value, 0.5);
    // Nothing of the task changes until the constants are accepted.
    EXPECT_EQ(run.km.mechanism.GetRow(0).A, 0.5);
    EXPECT_EQ(run.km.model.rates[0].A, 0.5);

    std::vector<std::string> expected = {"&A2BL<Initial approximation>", "&S3<k1 = 0.5>",
                                         Template, "&S3L<Curve> A", DetailHeader};
    double ssd = 0;
    for (double t : DecayTimes) {
        expected.push_back(DetailRow(t, std::exp(-t), std::exp(-0.5 * t)));
        ssd += std::pow(std::exp(-0.5 * t) - std::exp(-t), 2);
    }
    expected.push_back(Fmt("&S2<SSD: %.4e>", ssd));
    for (const char* line : {"&A2BS6L<Optimized constants>", "&S3<k1 = 1>", Template,
                             "&S3L<Curve> A", DetailHeader})
        expected.push_back(line);
    const size_t optimumRows = expected.size();
    for (double t : DecayTimes)
        expected.push_back(DetailRow(t, std::exp(-t), std::exp(-t)));
    expected.push_back("&S2<SSD: 0.0000e+00>");

    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), expected.size()) << run.Text();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i < optimumRows || i + 1 == lines.size()) {
            if (i + 1 == lines.size())
                EXPECT_LT(NumberAfter(lines[i], "SSD: "), 1e-15) << lines[i];
            else
                EXPECT_EQ(lines[i], expected[i]) << "line " << i;
            continue;
        }
        // Optimum rows: all but the deviation as printed from the analytic
        // values; the deviation itself is at the integration's accuracy.
        const size_t lastTab = lines[i].rfind('\t');
        EXPECT_EQ(lines[i].substr(0, lastTab), expected[i].substr(0, expected[i].rfind('\t')));
        EXPECT_LT(std::fabs(std::strtod(lines[i].c_str() + lastTab + 1, nullptr)), 1e-8)
            << lines[i];
    }
}

namespace {

// The weighted sum of squares of the two-curve case, analytically.
double TwoCurveSsd(double k, double wA, double wB, const std::vector<double>& times)
{
    double a = 0, b = 0;
    for (double t : times) {
        a += std::pow(std::exp(-k * t) - std::exp(-t), 2);
        b += std::pow(std::exp(-2 * t) - std::exp(-k * t), 2);
    }
    return wA * wA * a + wB * wB * b;
}

}  // namespace

// Curves that disagree (A decays with k = 1, B grows as if k were 2): the
// weights decide where the optimum lies. Checked against a golden-section
// search of the analytic weighted sum of squares.
TEST(InverseTask, TwoCurvesMeetWhereTheirWeightsPutTheOptimum)
{
    const std::vector<double> times = {0.25, 0.5, 1.0, 2.0, 3.0};
    for (double wB : {0.5, 2.0}) {
        SCOPED_TRACE(wB);
        InverseRun run;
        ASSERT_TRUE(run.Build(Decay, {0}));
        run.km.SetInitial("A", 1.0);
        run.Column("A", 1.0);
        run.Column("B", wB);
        for (double t : times)
            run.Row(t, {std::exp(-t), 1 - std::exp(-2 * t)});
        ASSERT_TRUE(run.Run());
        ASSERT_EQ(run.flags, InverseOptimised);

        double lo = 0.5, hi = 3.0;
        const double g = (std::sqrt(5.0) - 1) / 2;
        while (hi - lo > 1e-12) {
            const double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
            if (TwoCurveSsd(m1, 1.0, wB, times) < TwoCurveSsd(m2, 1.0, wB, times))
                hi = m2;
            else
                lo = m1;
        }
        const double kBest = (lo + hi) / 2;
        EXPECT_NEAR(run.varied->consts[0].result, kBest, 1e-5 * kBest);

        // Each curve's SSD with its squared weight, and the weighted total.
        const std::vector<std::string> lines = run.Lines();
        std::vector<std::string> ssdLines;
        std::string total;
        for (const std::string& line : lines) {
            if (line.rfind("&S2<SSD: ", 0) == 0)
                ssdLines.push_back(line);
            if (line.rfind("&S3L<Total sum of weighted SSD:> ", 0) == 0)
                total = line;
        }
        ASSERT_EQ(ssdLines.size(), 4u);  // two curves, before and after
        EXPECT_NE(ssdLines[0].find(" (&L<weight:> 1.0000e+00)"), std::string::npos);
        EXPECT_NE(ssdLines[1].find(Fmt(" (&L<weight:> %.4e)", wB * wB)), std::string::npos);
        const double sum = NumberAfter(ssdLines[2], "SSD: ") +
                           wB * wB * NumberAfter(ssdLines[3], "SSD: ");
        EXPECT_NEAR(NumberAfter(total, "SSD:> "), sum, 1e-4 * sum);
        EXPECT_NEAR(sum, TwoCurveSsd(kBest, 1.0, wB, times), 1e-3 * sum);
    }
}

// With B in a steady state, C = 1 - exp(-k1 t) whatever k2 is: the fit
// runs through IDA and finds k1.
TEST(InverseTask, SteadyStateSpeciesFitsThroughIda)
{
    InverseRun run;
    ASSERT_TRUE(run.Build({{"A = B", 0.5}, {"B = C", 3.0}}, {0}));
    run.km.SetInitial("A", 1.0);
    run.km.SetSteady("B");
    run.Column("C");
    for (double t : {0.0, 0.5, 1.0, 3.0})
        run.Row(t, {1 - std::exp(-t)});
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.flags, InverseOptimised);
    EXPECT_NEAR(run.varied->consts[0].result, 1.0, 1e-6);
    EXPECT_EQ(FitContext::Stats().failures, 0);
    EXPECT_EQ(run.Text().find("integration failed"), std::string::npos);
}

// E + S = ES = E + P with the complex in a steady state, the product
// measured. E stays at E0 and S decays with kappa = k1 E0 k3 / (k2 + k3),
// so P = S0 (1 - exp(-kappa t)): from a start 2 times off the fit finds
// k3 = 0.5 again, and no evaluation fails on the way (the complex and the
// product start at zero).
TEST(InverseTask, EnzymeWithSteadyComplexFitsWithoutFailures)
{
    const double k1 = 100, k2 = 50, k3 = 0.5;
    struct Case
    {
        double e0, s0, unit;
    };
    // The last two also in units a million times smaller, where the
    // second-order constant grows as much.
    const Case cases[] = {{0.01, 1, 1}, {1, 1, 1}, {0.1, 10, 1}, {0.1, 1, 1}, {0.1, 1, 1e-6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "E0 " << c.e0 << ", S0 " << c.s0 << ", unit " << c.unit);
        const double kappa = k1 * c.e0 * k3 / (k2 + k3);
        InverseRun run;
        ASSERT_TRUE(run.Build({{"E + S = ES", k1 / c.unit}, {"ES = E + S", k2},
                               {"ES = E + P", 2 * k3}},
                              {2}));
        run.km.SetInitial("E", c.e0 * c.unit);
        run.km.SetInitial("S", c.s0 * c.unit);
        run.km.SetSteady("ES");
        run.Column("P");
        for (double t : {0.1, 0.2, 0.5, 1.0, 2.0, 4.0})
            run.Row(t / kappa, {c.unit * c.s0 * (1 - std::exp(-t))});
        ASSERT_TRUE(run.Run());
        EXPECT_EQ(run.flags, InverseOptimised) << run.Text();
        EXPECT_NEAR(run.varied->consts[0].result / k3, 1.0, 1e-6);
        EXPECT_EQ(FitContext::Stats().failures, 0);
        EXPECT_EQ(run.Text().find("integration failed"), std::string::npos);
    }
}

// Evaluations whose integration failed during the minimisation are counted
// in the report, with the evaluations made so far.
TEST(InverseTask, CountsFailedEvaluations)
{
    InverseRun run;
    ASSERT_TRUE(run.Build(Decay, {0}));
    DecayExperiment(run);
    FitContext::FailSolvesAfter(3);
    EXPECT_TRUE(run.Run());
    FitContext::FailSolvesAfter(-1);
    EXPECT_EQ(run.flags, 0);
    const std::string prefix =
        "&S3IC04L<Evaluations in which the integration failed:>&IC04< ";
    int count = 0;
    for (const std::string& line : run.Lines()) {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        ++count;
        long failed = 0, made = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + prefix.size(), "%ld of %ld>", &failed, &made), 2)
            << line;
        EXPECT_GT(failed, 0);
        EXPECT_EQ(made - failed, 3);
    }
    EXPECT_EQ(count, 1) << run.Text();
}

// No varied constants: one comparison block under its own heading.
TEST(InverseTask, WithoutVariedConstantsComparesWithTheExperiment)
{
    InverseRun run;
    ASSERT_TRUE(run.Build(Decay, {}));
    DecayExperiment(run);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.flags, 0);
    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2 + 2 + std::size(DecayTimes) + 1);
    EXPECT_EQ(lines[0], "&A2BL<Comparison with experiment>");
    EXPECT_EQ(lines[1], Template);
    EXPECT_EQ(lines[5], DetailRow(0.5, std::exp(-0.5), std::exp(-0.25)));
}

// A constant that no fitted curve depends on is named, k when its
// reaction has Ea = n = 0, and nothing is offered for acceptance.
TEST(InverseTask, NamesAConstantTheCurvesDoNotDependOn)
{
    InverseRun run;
    ASSERT_TRUE(run.Build({{"A = B", 0.5}, {"C = D", 2.0}}, {0, 1}));
    DecayExperiment(run);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.flags, 0);
    EXPECT_EQ(run.Lines().back(), "&S3IC04L<SSD does not depend on>&IC04< k2!>");
    EXPECT_EQ(run.varied->consts[0].result, 0.5);
    EXPECT_EQ(run.varied->consts[1].result, 2.0);
}

// Rows typed out of time order, with a repeated time: the points are taken
// in increasing time, each value with its own time.
TEST(InverseTask, FitsPointsGivenOutOfTimeOrder)
{
    InverseRun run;
    ASSERT_TRUE(run.Build(Decay, {0}));
    run.km.SetInitial("A", 1.0);
    run.Column("A");
    const double times[] = {2.0, 0.5, 4.0, 1.0, 1.0, 0.0};
    for (double t : times)
        run.Row(t, {std::exp(-t)});
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.flags, InverseOptimised);
    EXPECT_NEAR(run.varied->consts[0].result, 1.0, 1e-7);
    const std::vector<std::string> lines = run.Lines();
    const double sorted[] = {0.0, 0.5, 1.0, 1.0, 2.0, 4.0};
    for (size_t i = 0; i < std::size(sorted); ++i)
        EXPECT_EQ(lines[5 + i], DetailRow(sorted[i], std::exp(-sorted[i]), std::exp(-0.5 * sorted[i])));
}

namespace {

struct Refusal
{
    const char* what;
    void (*spoil)(InverseRun&);
    const char* message;
};

} // namespace

// A run refused by one of its checks says why and leaves the last report as
// it was (an open Inverse task page still shows it).
TEST(InverseTask, RefusedRunKeepsTheLastReport)
{
    const Refusal refusals[] = {
        {"time before the start",
         [](InverseRun& run) { run.Row(-1.0, {std::exp(1.0)}); },
         "The experimental time -1 lies before the start time 0;\n"
         "the inverse task cannot be solved."},
        {"no column names a species",
         [](InverseRun& run) { run.experiment.columns[0].name = "X"; },
         "There are no experimental data"},
        {"more than 30 varied constants",
         [](InverseRun& run) {
             for (int row = 1; row <= 30; ++row) {
                 run.km.mechanism.SetValue(row, ReactColText, Fmt("C%d = D", row));
                 run.km.mechanism.SetValueAsDouble(row, ReactColA, 1.0);
                 run.km.mechanism.SetValueAsBool(row, ReactColVaried, true);
             }
             ASSERT_TRUE(run.km.model.Build(run.km.mechanism));
         },
         "31 rate constants are marked as varied;\nat most 30 can be fitted at a time."},
        {"nothing to integrate",  // after the record builder's own message
         [](InverseRun& run) { run.km.SetAlgebraic("A", "1"); run.km.SetAlgebraic("B", "2"); },
         "Cannot create ODE solver data"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        InverseRun run;
        ASSERT_TRUE(run.Build(Decay, {0}));
        DecayExperiment(run);
        ASSERT_TRUE(run.Run());
        const std::string report = run.Text();
        const wxString file = run.reportName;

        r.spoil(run);
        MessageRecorder messages;
        EXPECT_FALSE(run.Run());
        ASSERT_FALSE(messages.messages.empty());
        EXPECT_EQ(messages.messages.back().message, r.message);
        EXPECT_EQ(messages.messages.back().caption, "Message");
        EXPECT_EQ(messages.messages.back().style, wxOK | wxICON_INFORMATION);
        EXPECT_EQ(run.flags, 0);
        EXPECT_EQ(run.Text(), report);
        EXPECT_EQ(run.reportName, file);
    }
}

// The report file is made by the first run in the temporary folder with the
// prefix "~wk", emptied by every later run and removed at the end.
TEST(InverseTask, ReportFileLivesFromTheFirstRunToTheEnd)
{
    wxString name;
    {
        InverseRun run;
        ASSERT_TRUE(run.Build({{"A = B", 0.5}, {"C = D", 2.0}}, {0}));
        DecayExperiment(run);
        ASSERT_TRUE(run.Run());
        name = run.reportName;
        const wxFileName file(name);
        EXPECT_TRUE(file.GetFullName().StartsWith("~wk"));
        EXPECT_EQ(file.GetPath(), wxFileName(wxFileName::GetTempDir(), "").GetPath());
        EXPECT_TRUE(wxFileExists(name));
        const size_t longReport = run.Text().size();

        // A shorter report leaves nothing of the longer one behind.
        run.km.mechanism.SetValueAsBool(0, ReactColVaried, false);
        ASSERT_TRUE(run.Run());
        EXPECT_EQ(run.reportName, name);
        EXPECT_LT(run.Text().size(), longReport);
        EXPECT_EQ(run.Lines().front(), "&A2BL<Comparison with experiment>");
        EXPECT_EQ(run.Text().find("Initial approximation"), std::string::npos);
    }
    EXPECT_FALSE(wxFileExists(name));
}

// A failed integration is an infinite sum of squares. When it is the
// last evaluation, at the optimum, the report says so and nothing is
// offered for acceptance; when it is the first, the run stops there.
TEST(InverseTask, FailedEvaluationIsReportedAndNeverConverges)
{
    InverseRun run;
    ASSERT_TRUE(run.Build(Decay, {0}));
    DecayExperiment(run);
    ASSERT_TRUE(run.Run());
    const long evaluations = FitContext::Stats().evaluations;
    const std::string failure = "&S3IC04L<The integration fails with these constants!>";

    FitContext::FailSolvesAfter(evaluations - 1);
    EXPECT_TRUE(run.Run());
    FitContext::FailSolvesAfter(-1);
    EXPECT_EQ(FitContext::Stats().evaluations, evaluations);
    EXPECT_EQ(run.flags, 0);
    EXPECT_EQ(run.varied->consts[0].result, 0.5);
    std::vector<std::string> lines = run.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "&A2BS6L<Optimized constants>");
    EXPECT_EQ(lines[lines.size() - 2], "&S3<k1 = 1>");
    EXPECT_EQ(lines.back(), failure);

    FitContext::FailSolvesAfter(0);
    EXPECT_TRUE(run.Run());
    FitContext::FailSolvesAfter(-1);
    EXPECT_EQ(FitContext::Stats().evaluations, 1);
    EXPECT_EQ(run.flags, 0);
    lines = run.Lines();
    const std::vector<std::string> expected = {"&A2BL<Initial approximation>", "&S3<k1 = 0.5>",
                                               failure};
    EXPECT_EQ(lines, expected);
}

// The evaluations are capped: a fit that does not settle within the limit
// ends as not converged, shows its last approximation and offers nothing.
TEST(InverseTask, StopsAtTheEvaluationLimit)
{
    InverseRun run;
    ASSERT_TRUE(run.Build(Decay, {0}));
    DecayExperiment(run);
    PowellLimitEvaluations(4);
    const bool ran = run.Run();
    PowellLimitEvaluations(0);
    ASSERT_TRUE(ran);
    EXPECT_EQ(run.flags, 0);
    EXPECT_EQ(FitContext::Stats().evaluations, 5);
    EXPECT_EQ(run.varied->consts[0].result, 0.5);
    const std::string text = run.Text();
    EXPECT_NE(text.find("&S3IC04L<Not converged within the evaluation limit>&IC04< (4)>\n"
                        "&A2BS6L<Last approximation>\n&S3<k1 = "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Optimized"), std::string::npos);
}

namespace {

// A fitting context over the decay experiment, without a run around it.
struct ContextRun
{
    InverseRun run;
    FitData* data = nullptr;
    SolverModel* record = nullptr;
    FILE* report = std::tmpfile();

    explicit ContextRun(double k)
    {
        EXPECT_TRUE(run.Build({{"A = B", k}}, {0}));
        DecayExperiment(run);
        run.varied = run.km.mechanism.GetVariedList();
        data = run.experiment.MakeFitData(run.km.model);
        record = run.km.MakeRecord();
        EXPECT_TRUE(FitContext::Init(0, record, data, run.varied, report));
    }
    ~ContextRun()
    {
        FitContext::Reset();
        FreeFitData(data);
        std::fclose(report);
    }
    long ReportSize() { return std::ftell(report); }
};

}  // namespace

// The verbose flag is one-shot: an evaluation after a failed verbose one
// writes nothing.
TEST(FitObjective, VerboseFlagIsSpentEvenByAFailedEvaluation)
{
    ContextRun c(0.5);
    const double x[1] = {1.0};
    FitContext::FailSolvesAfter(0);
    EXPECT_EQ(FitObjective(x), HUGE_VAL);
    FitContext::FailSolvesAfter(-1);
    const long written = c.ReportSize();
    EXPECT_GT(written, 0);
    const double f = FitObjective(x);
    EXPECT_TRUE(std::isfinite(f));
    EXPECT_EQ(c.ReportSize(), written);
    FitContext::SetVerbose();
    EXPECT_EQ(FitObjective(x), f);
    EXPECT_GT(c.ReportSize(), written);
}

// The integrator is set up once and restarted for every evaluation: an
// evaluation repeated after others gives the same value to the last bit,
// and so does one in a fresh context.
TEST(FitObjective, RestartedIntegratorRepeatsEveryEvaluation)
{
    double first, again;
    const double a[1] = {1.0}, b[1] = {3.0};
    {
        ContextRun c(0.5);
        first = FitObjective(a);
        EXPECT_NE(FitObjective(b), first);
        again = FitObjective(a);
        EXPECT_EQ(FitContext::Stats().evaluations, 3);
        EXPECT_EQ(FitContext::Stats().failures, 0);
        EXPECT_GT(FitContext::Stats().steps, 0);
    }
    EXPECT_EQ(again, first);
    ContextRun fresh(0.5);
    EXPECT_EQ(FitObjective(a), first);
    // The sum of squares at k = 0.5, analytically.
    double ssd = 0;
    for (double t : DecayTimes)
        ssd += std::pow(std::exp(-0.5 * t) - std::exp(-t), 2);
    EXPECT_NEAR(first, ssd, 1e-7 * ssd);
}

// Numbers in the report keep '.' under a locale with a decimal comma.
TEST(InverseTask, ReportNumbersUseThePointInAnyLocale)
{
    const std::string row = DetailRow(0.5, std::exp(-0.5), std::exp(-0.25));
    CommaLocale comma;
    if (!comma.active)
        GTEST_SKIP() << "no locale with a decimal comma";
    InverseRun run;
    ASSERT_TRUE(run.Build(Decay, {0}));
    DecayExperiment(run);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.Lines()[1], "&S3<k1 = 0.5>");
    EXPECT_EQ(run.Lines()[6], row);
}

// Row times print fixed between 0.1 and 10 (and at 0), else in exponent
// form; absent and excluded cells are no points, so a curve without any
// has an SSD of 0.
TEST(InverseTask, ComparisonRowsAndPointsLeftOut)
{
    InverseRun run;
    ASSERT_TRUE(run.Build(Decay, {}));
    run.km.SetInitial("A", 1.0);
    run.Column("A");
    run.Column("B", 0.5);
    for (double t : {0.0, 0.05, 0.1, 9.99, 10.0, 250.0})
        run.Row(t, {0.0, NaN});
    run.experiment.rows[2].values[1] = ExpValue{1.0, ExpPresent | ExpExcluded};
    ASSERT_TRUE(run.Run());
    const std::vector<std::string> lines = run.Lines();
    const char* const starts[] = {"@&R<    0.000\t", "@&R<5.000e-02\t", "@&R<    0.100\t",
                                  "@&R<    9.990\t", "@&R<1.000e+01\t", "@&R<2.500e+02\t"};
    ASSERT_EQ(lines.size(), 15u) << run.Text();
    for (size_t i = 0; i < std::size(starts); ++i)
        EXPECT_EQ(lines[4 + i].rfind(starts[i], 0), 0u) << lines[4 + i];
    EXPECT_EQ(lines[11], "&S3L<Curve> B");
    EXPECT_EQ(lines[12], DetailHeader);
    EXPECT_EQ(lines[13], "&S2<SSD: 0.0000e+00> (&L<weight:> 2.5000e-01)");
    // The total is A's SSD alone: A measured 0 where it is exp(-t/2).
    double ssd = 0;
    for (double t : {0.0, 0.05, 0.1, 9.99, 10.0, 250.0})
        ssd += std::exp(-t);
    EXPECT_EQ(lines[14], Fmt("&S3L<Total sum of weighted SSD:> %.4e", ssd));
}

// A varied constant of 0 has scale 1: the fit moves it from 0 itself.
TEST(InverseTask, FitsAConstantThatStartsAtZero)
{
    InverseRun run;
    ASSERT_TRUE(run.Build({{"A = B", 0.0}}, {}));
    run.km.mechanism.SetValueAsBool(0, ReactColVaried, true);
    DecayExperiment(run);
    ASSERT_TRUE(run.Run());
    ASSERT_EQ(run.varied->count, 1);
    EXPECT_EQ(run.varied->consts[0].scale, 1.0);
    EXPECT_EQ(run.Lines()[1], "&S3<k1 = 0>");
    EXPECT_EQ(run.flags, InverseOptimised);
    EXPECT_NEAR(run.varied->consts[0].result, 1.0, 1e-6);
}

// When no file can be opened there is no report file: the run says so and
// leaves nothing behind.
TEST(InverseTask, TellsWhenTheReportFileCannotBeMade)
{
    InverseRun run;
    ASSERT_TRUE(run.Build(Decay, {0}));
    DecayExperiment(run);
    MessageRecorder messages;
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = dup(0);
    close(lowestFree);
    rlimit low = saved;
    low.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const bool ran = run.Run();
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(ran);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].message, "Cannot create temporary file");
    EXPECT_EQ(run.reportStream, nullptr);
    EXPECT_TRUE(run.reportName.empty());
    EXPECT_FALSE(run.reportFile.IsOpened());
}

// A report that cannot be written whole (here the file size is capped) is
// told to the user and marked as incomplete; the fit itself stands and may
// be accepted. The next run that writes its report clears the mark.
TEST(InverseTask, TellsWhenTheReportCannotBeWrittenWhole)
{
    InverseRun run;
    ASSERT_TRUE(run.Build(Decay, {0}));
    DecayExperiment(run);
    ASSERT_TRUE(run.Run()); // makes the report file
    const off_t whole = off_t(run.Text().size());
    const off_t cap = 300;
    ASSERT_GT(whole, cap);

    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit capped = saved;
    capped.rlim_cur = rlim_t(cap);
    void (*const previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    bool ran;
    {
        MessageRecorder messages;
        ran = run.Run();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].message, "Cannot write file!");
        EXPECT_EQ(messages.messages[0].caption, "Message");
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(run.flags, InverseOptimised | InverseReportIncomplete);
    EXPECT_NEAR(run.varied->consts[0].result, 1.0, 1e-7);
    struct stat st;
    ASSERT_EQ(fstat(fileno(run.reportStream), &st), 0);
    EXPECT_LE(st.st_size, cap);

    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.flags, InverseOptimised);
    EXPECT_EQ(off_t(run.Text().size()), whole);
}
