/*
 * Tests the application object that holds one task. Constructing a VamorApp makes it the instance
 * wxGetApp returns. CreateTaskObjects builds the task objects once, and DeleteTaskObjects clears
 * them. GetPlotColour reads the palette and gives black outside its entries. Solutions are tracked
 * through AddSolution, AcquireSolution and ReleaseSolution. Each test saves the previous wx
 * instance and sets it back after its app leaves scope.
 */
#include <gtest/gtest.h>

#include "app/vamorapp.h"
#include "model/conditions.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/ratetable.h"
#include "model/reacttable.h"

// The application object holds the task; wxGetApp reaches it.
TEST(VamorApp, HoldsTheTaskObjects)
{
    // Constructing the app makes it the global instance, so the previous one is saved here and put
    // back once the app is gone.
    wxAppConsole* const previous = wxApp::GetInstance();
    {
        VamorApp app;
        ASSERT_EQ(&wxGetApp(), &app);
        EXPECT_EQ(app.mechanism, nullptr);
        // With no task objects a calculation cannot start.
        EXPECT_FALSE(app.CanStartCalculation());

        app.CreateTaskObjects();
        ASSERT_NE(app.mechanism, nullptr);
        ASSERT_NE(app.model, nullptr);
        ASSERT_NE(app.experiment, nullptr);
        ASSERT_NE(app.conditions, nullptr);
        ASSERT_NE(app.rateTable, nullptr);
        EXPECT_EQ(app.rateTable->model, app.model);
        EXPECT_EQ(app.mechanism->GetNumberRows(), 150);
        EXPECT_EQ(app.experiment->GetNumberRows(), 250);
        EXPECT_EQ(app.conditions->a0, 298.15);
        EXPECT_TRUE(app.conditions->autoStep);
        EXPECT_EQ(app.conditions->tmax, 1.0);

        // Creating again keeps the same objects.
        ModelDescr* const model = app.model;
        app.CreateTaskObjects();
        EXPECT_EQ(app.model, model);

        // Having the objects is not enough: the model must first be built from a mechanism that
        // holds a reaction.
        EXPECT_FALSE(app.CanStartCalculation());
        app.mechanism->SetValue(0, ReactColText, "A = B");
        ASSERT_TRUE(app.model->Build(*app.mechanism));
        EXPECT_TRUE(app.CanStartCalculation());

        // Deleting sets the pointers to null, including the rate table that pointed at the model.
        app.DeleteTaskObjects();
        EXPECT_EQ(app.model, nullptr);
        EXPECT_EQ(app.rateTable, nullptr);
    }
    wxApp::SetInstance(previous);
}

TEST(VamorApp, PaletteGivesBlackPastItsEntries)
{
    wxAppConsole* const previous = wxApp::GetInstance();
    {
        VamorApp app;
        // Before InitPlotPalette the palette is empty, so every index gives black.
        EXPECT_EQ(app.GetPlotColour(0), wxColour(0, 0, 0));
        app.InitPlotPalette();
        ASSERT_EQ(app.palette.GetCount(), 22u);
        EXPECT_EQ(app.palette[0], 0x0000ff);
        EXPECT_EQ(app.GetPlotColour(2), wxColour(255, 0, 0));
        EXPECT_EQ(app.GetPlotColour(21), wxColour(196, 32, 224));
        EXPECT_EQ(app.GetPlotColour(21).Alpha(), 255);
        // Index 22 is one past the 22 entries.
        EXPECT_EQ(app.GetPlotColour(22), wxColour(0, 0, 0));
    }
    wxApp::SetInstance(previous);
}

// A solution used by a page and a plot survives the release of either.
TEST(VamorApp, SolutionLivesUntilItsLastRelease)
{
    wxAppConsole* const previous = wxApp::GetInstance();
    {
        VamorApp app;
        NameList species;
        species.Add(wxT("A"), 0);
        Solution* s = new Solution(species, 0);
        // The stranger is never added, so acquiring it gives null and releasing it leaves the list
        // as it was.
        Solution stranger(species, 0);
        app.AddSolution(s);
        // Adding the same pointer twice keeps a single entry.
        app.AddSolution(s);
        EXPECT_EQ(app.solutions.GetCount(), 1u);
        EXPECT_EQ(app.AcquireSolution(&stranger), nullptr);
        app.ReleaseSolution(&stranger);
        EXPECT_EQ(app.AcquireSolution(s), s);
        EXPECT_EQ(app.AcquireSolution(s), s);
        // After two acquires, the first release leaves the solution listed and only the second
        // empties the list.
        app.ReleaseSolution(s);
        EXPECT_EQ(app.solutions.GetCount(), 1u);
        app.ReleaseSolution(s);
        EXPECT_TRUE(app.solutions.IsEmpty());
    }
    wxApp::SetInstance(previous);
}
