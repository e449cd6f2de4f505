#include "solver/reportexport.h"

#include <vector>

#include <wx/strconv.h>
#include <wx/txtstrm.h>

#include "model/reportmarkup.h"
#include "model/taskfile.h"

namespace {

// Widths of a table's first and of every other column.
const size_t FirstCellWidth = 10;
const size_t CellWidth = 11;

// A table row's cells padded to their columns: centred for the program's
// header and data rows (alignment bit 7), else the first cell left and the
// others right. The text after an eighth tab goes unpadded.
void AppendCells(const MarkupRun& run, wxString& text)
{
    const std::vector<wxString> cells = SplitTableRow(run.text);
    for (size_t i = 0; i < cells.size(); ++i) {
        const wxString& cell = cells[i];
        const size_t width = i == 0 ? FirstCellWidth : CellWidth;
        if (i == ReportMaxCells || cell.length() >= width) {
            text += cell;
            continue;
        }
        const size_t deficit = width - cell.length();
        size_t before;
        if (run.style & 0x80)
            before = deficit / 2;
        else
            before = i == 0 ? 0 : deficit;
        text += wxString(' ', before) + cell + wxString(' ', deficit - before);
    }
}

}  // namespace

bool ExportReportLine(const wxString& line, wxString& text)
{
    text.clear();
    std::vector<MarkupRun> runs;
    SplitMarkupLine(line, runs);
    for (size_t i = 0; i < runs.size(); ++i) {
        const MarkupRun& run = runs[i];
        if (!run.marked) {
            text += run.text;
            continue;
        }
        if (run.style & StyleTabTemplate)
            return false;
        if (i == 0 && (run.style & StyleSpaceMask))
            text += wxT("\n");
        if (run.style & StyleTableRow)
            AppendCells(run, text);
        else
            text += run.text;
    }
    text += wxT("\n");
    return true;
}

void WriteInverseResults(wxOutputStream& stream, const std::string& taskReport, FILE* report)
{
    stream.Write(taskReport.data(), taskReport.size());
    if (!report)
        return;
    wxTextOutputStream out(stream, wxEOL_NATIVE, wxConvUTF8);
    std::rewind(report);
    char buffer[ReportLineBytes];
    wxString text;
    while (ReadReportLine(report, buffer)) {
        // Detail lines are always exported.
        const char* bytes = buffer[0] == '@' ? buffer + 1 : buffer;
        if (ExportReportLine(wxString(bytes, *wxConvCurrent), text))
            out.WriteString(text);
    }
    out.Flush();
}

bool ExportInverseResults(const wxString& fileName, const std::string& taskReport, FILE* report)
{
    return WriteFileBytes(fileName, [&](wxOutputStream& out) {
        WriteInverseResults(out, taskReport, report);
    });
}
