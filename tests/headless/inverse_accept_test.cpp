#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "inverse_fixture.h"
#include "model/taskfile.h"
#include "model/solvermodel.h"
#include "model/taskmark.h"
#include "support/recorder.h"

namespace {

// A -> B -> C with k1 = 1 and k2 = 0.2; A and C measured (to four digits,
// as the file keeps them). k1 is varied and starts at 0.5.
const char* const TaskText =
    "# Consecutive reactions\n"
    "\n<Reactions>\n\n"
    "A = B,     k = 0.5 (*)\n"
    "B = C,     k = 0.2\n"
    "\n<Initial concentrations>\n\n"
    "[A] = 1\n"
    "\n<Experimental data>\n\n"
    "1. [A], weight = 1.000\n"
    "2. [C], weight = 1.000\n"
    "\nWeghting mode: use weight values\n"
    "\n    t          1          2    \n"
    "0.000e+00, 1.000e+00, 0.000e+00\n"
    "5.000e-01, 6.065e-01, 2.059e-02\n"
    "1.000e+00, 3.679e-01, 6.856e-02\n"
    "2.000e+00, 1.353e-01, 1.959e-01\n"
    "4.000e+00, 1.832e-02, 4.429e-01\n"
    "8.000e+00, 3.355e-04, 7.477e-01\n"
    "\n<End of data>\n";

// Reads the task text as a load does (the model built after the mechanism).
bool ReadTask(InverseRun& run, const wxString& text)
{
    wxStringInputStream raw(text);
    wxTextInputStream in(raw);
    wxString description;
    int flags = 0;
    TaskData task{run.km.mechanism, run.km.model, run.experiment, run.km.conditions,
                  description,      flags};
    return ReadTaskSections(in, task);
}

double MechanismA(InverseRun& run)
{
    return run.km.mechanism.GetRow(0).A;
}

}  // namespace

// From the task's text to the fitted constant in the mechanism and the
// model, back to the value before the fit, and to the fitted one again.
TEST(InverseAccept, FitsATaskAndTakesItsConstantIn)
{
    InverseRun run;
    ASSERT_TRUE(ReadTask(run, TaskText));
    ASSERT_TRUE(run.Run());
    ASSERT_EQ(run.flags, InverseOptimised);
    ASSERT_EQ(run.varied->count, 1);
    const double fitted = run.varied->consts[0].result;
    EXPECT_NEAR(fitted, 1.0, 2e-3);  // the data carry four digits
    EXPECT_EQ(MechanismA(run), 0.5);

    ClearTaskChanged();
    ASSERT_TRUE(ApplyVariedConstants(*run.varied, true, run.km.mechanism, run.km.model));
    EXPECT_TRUE(IsTaskChanged());
    EXPECT_EQ(MechanismA(run), fitted);
    EXPECT_EQ(run.km.mechanism.GetRow(0).k, fitted);  // recomputed at T0
    EXPECT_EQ(run.km.model.rates[0].A, fitted);
    EXPECT_EQ(run.km.model.rates[1].A, 0.2);
    // The next calculation integrates with the accepted constant.
    SolverModel* record = run.km.MakeRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->rateParams[0].A, fitted);

    ASSERT_TRUE(ApplyVariedConstants(*run.varied, false, run.km.mechanism, run.km.model));
    EXPECT_EQ(MechanismA(run), 0.5);
    EXPECT_EQ(run.km.model.rates[0].A, 0.5);
    ASSERT_TRUE(ApplyVariedConstants(*run.varied, true, run.km.mechanism, run.km.model));
    EXPECT_EQ(MechanismA(run), fitted);

    // A second run starts from the accepted constant and stays there.
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.varied->consts[0].value, fitted);
    EXPECT_NEAR(run.varied->consts[0].result, fitted, 1e-6);
}

// A value that is not a finite number never reaches the task: the
// mechanism refuses it visibly, and accepting a list that holds one changes
// nothing at all.
TEST(InverseAccept, RefusesValuesThatAreNotFinite)
{
    InverseRun run;
    ASSERT_TRUE(run.Build({{"A = B", 0.5}, {"B = C", 0.2}}, {0, 1}));
    VariedList* list = run.km.mechanism.GetVariedList();
    ASSERT_EQ(list->count, 2);
    list->consts[0].result = 2.0;
    list->consts[1].result = std::numeric_limits<double>::infinity();

    MessageRecorder messages;
    EXPECT_FALSE(ApplyVariedConstants(*list, true, run.km.mechanism, run.km.model));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].message,
              "The value of A in reaction 2 is not a finite number;\nthe constant is not changed.");
    EXPECT_EQ(messages.messages[0].caption, "Error");
    EXPECT_EQ(messages.messages[0].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(MechanismA(run), 0.5);
    EXPECT_EQ(run.km.model.rates[0].A, 0.5);
    EXPECT_EQ(run.km.mechanism.GetRow(1).A, 0.2);

    for (int kind = 0; kind < 3; ++kind)
        EXPECT_FALSE(run.km.mechanism.SetParameter(std::nan(""), 0, kind));
    EXPECT_EQ(messages.messages.size(), 4u);
    EXPECT_EQ(messages.messages[2].message,
              "The value of Ea in reaction 1 is not a finite number;\nthe constant is not changed.");
    EXPECT_EQ(MechanismA(run), 0.5);
    EXPECT_EQ(run.km.mechanism.GetRow(0).Ea, 0.0);
    EXPECT_TRUE(run.km.mechanism.SetParameter(0.75, 0, 0));
    EXPECT_EQ(MechanismA(run), 0.75);
    FreeVariedList(list);
}
