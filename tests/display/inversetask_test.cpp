/*
 * Checks the application's inverse-task commands without a window. It builds the mechanism A = B
 * with a starting constant of 0.5 and fills an experiment with exp(-2t) for A. It then solves and
 * expects the varied constant to come out at 2. Exporting then writes the report text to a
 * temporary file, and closing the report clears the stream and deletes the report file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "app/vamorapp.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"

// The application's inverse-task commands on its own task objects: the run
// writes the report file, the export saves the results, and the file is
// removed when the application closes it.
TEST(VamorAppInverse, RunsExportsAndRemovesTheReport)
{
    // Saved here and set back after the inner block has destroyed the local app, so the global
    // application instance is the same for later tests.
    wxAppConsole* const previous = wxApp::GetInstance();
    {
        VamorApp app;
        app.CreateTaskObjects();
        app.mechanism->SetValue(0, ReactColText, "A = B");
        app.mechanism->SetValueAsDouble(0, ReactColA, 0.5);
        app.mechanism->SetValueAsBool(0, ReactColVaried, true);
        ASSERT_TRUE(app.model->Build(*app.mechanism));
        // With an initial concentration of 1 and k = 2, A follows exp(-2t) exactly, so the data
        // below can be matched without error.
        app.model->equations[size_t(app.model->species.IndexOf("A"))].initConc = 1.0;
        ExpDataTable& e = *app.experiment;
        e.AddColumnName("A");
        e.AppendCols(1);
        int row = 0;
        // Four rows at t = 0 to 3. At t = 1 the value is exp(-2) = 0.1353, which the exported
        // table shows as 1.353e-01.
        for (double t : {0.0, 1.0, 2.0, 3.0}) {
            e.rows[size_t(row)].time = ExpValue{t, ExpPresent};
            e.rows[size_t(row++)].values[0] = ExpValue{std::exp(-2 * t), ExpPresent};
        }

        VariedList* varied = app.mechanism->GetVariedList();
        ASSERT_TRUE(app.SolveInverseTask(varied));
        // Only the lowest bit of flags is checked after the solve.
        EXPECT_EQ(app.flags & 1, 1);
        // The fit starts from 0.5 and must recover the k that made the data.
        EXPECT_NEAR(varied->consts[0].result, 2.0, 1e-6);
        ASSERT_NE(app.reportStream, nullptr);
        const wxString report = app.reportFileName;
        EXPECT_TRUE(wxFileExists(report));

        // CreateTempFileName already creates the file, and the export writes over it.
        const wxString target = wxFileName::CreateTempFileName(wxT("vamresults"));
        ASSERT_TRUE(app.ExportInverseReport(target));
        wxString text;
        {
            wxFFile f(target, wxT("rb"));
            f.ReadAll(&text, wxConvUTF8);
        }
        wxRemoveFile(target);
        // The mechanism section shows the starting constant 0.5, not the fitted one.
        EXPECT_TRUE(text.StartsWith("Reactions and rate constants\n\n1. A = B, k = 0.5 [varied]\n"));
        EXPECT_TRUE(text.Contains("\nOptimized constants\n\nk1 = 2\n\nCurve A\n\n"
                                  "    t      Experim.     Calc.      Diff.   \n"
                                  "    0.000  1.000e+00  1.000e+00  0.000e+00 \n"
                                  "    1.000  1.353e-01  1.353e-01 "))
            << text;

        // Closing both clears the stream and deletes the report file, which the next two checks
        // confirm.
        app.CloseInverseReport();
        EXPECT_EQ(app.reportStream, nullptr);
        EXPECT_FALSE(wxFileExists(report));
        // The list from GetVariedList is freed here, after the report that used it has been
        // closed.
        FreeVariedList(varied);
        app.DeleteTaskObjects();
    }
    wxApp::SetInstance(previous);
}
