// One run of the inverse task: fits the varied rate constants to the
// experiment and writes the report, in the report markup, to the temporary
// report file; and taking fitted constants into the task.
#pragma once

#include <cstdio>

#include <wx/file.h>
#include <wx/string.h>

class Conditions;
class ExpDataTable;
class ModelDescr;
class ReactTable;
struct VariedList;

// The application's report file: its name, the handle the toolkit created
// it on and the stream over that handle (which owns the descriptor).
struct ReportFile
{
    wxString& name;
    wxFile& file;
    FILE*& stream;
};

// Bits of the application's flags: the last run ended with optimised
// constants; its report could not be written whole.
enum
{
    InverseOptimised = 1,
    InverseReportIncomplete = 2
};

// Runs the inverse task on the task's model, experiment and conditions
// with the given varied constants. The report file is made by the first
// run and emptied by every later run once the run's checks have passed, so
// a run refused by a check leaves the previous report as it was. True when
// the run got as far as its report (converged or not); false after telling
// the user why it could not run. On convergence the list's results hold
// the fitted values and flags gets InverseOptimised; nothing of the task
// itself changes. A report that cannot be written whole is told to the
// user and marked by InverseReportIncomplete; the run still returns true.
bool SolveInverse(ModelDescr& model, const ExpDataTable& experiment,
                  const Conditions& conditions, VariedList& varied, ReportFile report,
                  int& flags);

// Closes the stream and removes the report file (at exit).
void CloseReportFile(ReportFile report);

// Writes the fitted values (fitted true) or the values before the fit into
// the mechanism (ReactTable::SetParameter) and the model's rates. When a
// value is not a finite number, tells the user and changes nothing.
bool ApplyVariedConstants(const VariedList& varied, bool fitted, ReactTable& mechanism,
                          ModelDescr& model);
