// The Mechanism page's varied check box over a constant set to 0 after it
// was marked: the mark stays in sight and can be cleared there.
#include <gtest/gtest.h>

#include <wx/grid.h>

#include "app/reactionwindow.h"
#include "app_session.h"
#include "model/reacttable.h"
#include "model/taskmark.h"
#include "screenshot.h"

TEST(MechanismVaried, ZeroConstantKeepsItsMarkInSight)
{
    AppSession session;
    ASSERT_TRUE(session.Start());
    auto* page = dynamic_cast<ReactionWindow*>(session.Notebook()->GetPage(0));
    ASSERT_NE(page, nullptr);
    ReactTable* table = session.app->mechanism;
    wxGrid* grid = page->GetGrid();

    // Row 0 marked, then set to 0; row 1 marked at 2; row 2 at 0, never marked.
    table->SetValue(0, ReactColText, wxT("A = B"));
    table->SetValue(1, ReactColText, wxT("B = C"));
    table->SetValue(2, ReactColText, wxT("C = D"));
    table->SetValueAsDouble(0, ReactColA, 1.0);
    table->SetValueAsBool(0, ReactColVaried, true);
    table->SetValueAsDouble(0, ReactColA, 0.0);
    table->SetValueAsDouble(1, ReactColA, 2.0);
    table->SetValueAsBool(1, ReactColVaried, true);
    grid->ForceRefresh();

    EXPECT_TRUE(table->GetRow(0).IsVaried());
    EXPECT_FALSE(grid->IsReadOnly(0, ReactColVaried));
    EXPECT_FALSE(grid->IsReadOnly(1, ReactColVaried));
    EXPECT_TRUE(grid->IsReadOnly(2, ReactColVaried));
    EXPECT_TRUE(SaveScreenshot(session.Frame(), wxT("page-mechanism-varied-zero.png")));

    // Cleared through the grid, the cell closes as for any constant of 0.
    grid->GetTable()->SetValueAsBool(0, ReactColVaried, false);
    EXPECT_FALSE(table->GetRow(0).IsVaried());
    EXPECT_TRUE(grid->IsReadOnly(0, ReactColVaried));
    ClearTaskChanged();
}
