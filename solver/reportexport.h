// The inverse task's results as a plain text file: the description of the
// task the fit started from (mechanism with the varied constants marked, the
// temperature program when a rate constant depends on it, the initial
// concentrations), then the last fitting report with its markup removed and
// its tables in blank-padded columns. Texts are written untranslated.
#pragma once

#include <cstdio>
#include <string>

#include <wx/string.h>

class wxOutputStream;

// The plain-text form of one report line (its '@' already removed), ended
// by "\n" and preceded by a blank line when its first run asks for space
// before it. False for a tab-template line, which is not exported.
bool ExportReportLine(const wxString& line, wxString& text);

// Writes the task report (TaskReport with the varied constants marked, as
// the fit found the task) and the report (rewound first; none when null).
void WriteInverseResults(wxOutputStream& out, const std::string& taskReport, FILE* report);

// Saves the results into fileName as every export is saved (WriteFileBytes):
// false after telling the user when the file cannot be opened or written.
bool ExportInverseResults(const wxString& fileName, const std::string& taskReport, FILE* report);
