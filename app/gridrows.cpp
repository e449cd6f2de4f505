/*
 * Carries out the Edit menu's row insertion and deletion on a grid's table. The two planners turn
 * the selected rows into table calls, in an order that keeps every index still to be used valid.
 * The two commands close any open editor and clear the selection before calling the table, then
 * refresh the grid.
 */
#include "app/gridrows.h"

#include <algorithm>

#include <wx/grid.h>

namespace {

std::vector<int> Sorted(const wxArrayInt& rows)
{
    std::vector<int> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// The rows are about to move under an open editor: its text goes to the
// row it was typed in first (the grid's own row operations do the same).
void CloseEditor(wxGrid* grid)
{
    if (grid->IsCellEditControlEnabled())
        grid->DisableCellEditControl();
}

}  // namespace

std::vector<RowRun> PlanRowInsertion(wxArrayInt rows)
{
    const std::vector<int> sorted = Sorted(rows);
    std::vector<RowRun> runs;
    int inserted = 0;
    // Each pass takes one run of consecutive sorted rows. For selected rows {5,2,3}, the sorted
    // order 2,3,5 gives runs {2,2} and then {7,1}, because the two rows inserted before row 5
    // moved it to 7.
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i + 1;
        while (j < sorted.size() && sorted[j] == sorted[j - 1] + 1)
            ++j;
        const int count = static_cast<int>(j - i);
        runs.push_back({sorted[i] + inserted, count});
        inserted += count;
        i = j;
    }
    return runs;
}

std::vector<int> PlanRowDeletion(wxArrayInt rows)
{
    std::vector<int> sorted = Sorted(rows);
    std::reverse(sorted.begin(), sorted.end());
    return sorted;
}

void InsertSelectedRows(wxGrid* grid)
{
    const wxArrayInt rows = grid->GetSelectedRows();
    if (!rows.empty()) {
        CloseEditor(grid);
        // The row indexes were read above, so the selection is cleared before the table moves rows
        // under it.
        grid->ClearSelection();
        wxGridTableBase* const table = grid->GetTable();
        for (const RowRun& run : PlanRowInsertion(rows))
            table->InsertRows(static_cast<size_t>(run.pos), static_cast<size_t>(run.count));
    }
    grid->ForceRefresh();
}

void DeleteSelectedRows(wxGrid* grid)
{
    const wxArrayInt rows = grid->GetSelectedRows();
    if (!rows.empty()) {
        CloseEditor(grid);
        grid->ClearSelection();
        wxGridTableBase* const table = grid->GetTable();
        // Deletion goes in descending order: for {2,3,5} it removes 5, then 3, then 2, and each
        // row is still at the index that was read.
        for (int row : PlanRowDeletion(rows))
            table->DeleteRows(static_cast<size_t>(row), 1);
    }
    grid->ForceRefresh();
}
