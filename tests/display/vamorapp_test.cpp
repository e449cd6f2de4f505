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
    wxAppConsole* const previous = wxApp::GetInstance();
    {
        VamorApp app;
        ASSERT_EQ(&wxGetApp(), &app);
        EXPECT_EQ(app.mechanism, nullptr);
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

        EXPECT_FALSE(app.CanStartCalculation());
        app.mechanism->SetValue(0, ReactColText, "A = B");
        ASSERT_TRUE(app.model->Build(*app.mechanism));
        EXPECT_TRUE(app.CanStartCalculation());

        app.DeleteTaskObjects();
        EXPECT_EQ(app.model, nullptr);
        EXPECT_EQ(app.rateTable, nullptr);
    }
    wxApp::SetInstance(previous);
}
