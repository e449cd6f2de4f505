// Row insertion and deletion for the pages whose grids show a task table of
// fixed length (Mechanism and Experiment): the table moves its rows itself,
// so the pages call its row operations directly, never the grid's.
#pragma once

#include <vector>

#include <wx/dynarray.h>

class wxGrid;

struct RowRun
{
    int pos;    // where the blank rows go in
    int count;  // how many
};

// The insertions for the selected rows, in any order: each run of
// consecutive rows gets as many blank rows in front of it, the later runs
// moved down by the rows inserted before them.
std::vector<RowRun> PlanRowInsertion(wxArrayInt rows);

// Row indexes sorted descending, so that deleting them one by one moves no
// row still to be deleted.
std::vector<int> PlanRowDeletion(wxArrayInt rows);

// The grid's selected whole rows: blank rows in front of each run, or the
// selected rows deleted. The selection is cleared first and the grid
// refreshed at the end; without selected rows only the refresh happens.
void InsertSelectedRows(wxGrid* grid);
void DeleteSelectedRows(wxGrid* grid);
