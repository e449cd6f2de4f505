/*
 * Turns the report's 8-bit markup lines into TextChunk records for the viewer. ReadReportChunks
 * rewinds the stream and reads it line by line through ReadReportLine, drops or unwraps '@' detail
 * lines, and converts the bytes with the current wx conversion. Each line then goes to
 * SplitMarkupLine, which turns the letters of each marked run into a style word with
 * ParseTextStyle. A marked table-row run is split again by SplitTableRow into one chunk per cell,
 * with the cell index in the style's cell bits.
 */
#include "model/reportmarkup.h"

#include <algorithm>
#include <cstring>

#include <wx/arrimpl.cpp>
#include <wx/intl.h>
#include <wx/strconv.h>

// Generates the TextChunkArray code; the array owns the chunks added with Add(new ...) and deletes
// them on Empty.
WX_DEFINE_OBJARRAY(TextChunkArray);

namespace {

// The digit value of c when it lies in '0' .. max, else -1.
int Digit(wxUniChar c, char max)
{
    return c >= '0' && c <= max ? int(c.GetValue() - '0') : -1;
}

}  // namespace

int ParseTextStyle(const wxString& letters)
{
    int style = 0;
    const size_t n = letters.length();
    // Letters are read left to right and unknown ones are skipped. A and S each consume the next
    // character even when it is not a valid digit: A takes 0 to 3, and S takes 0 to 7, stored as 2
    // n. C consumes up to two characters and counts only when both are digits with a value of at
    // most 15. Example: "A2BC05" gives 0x80 | 0x2000 | 0x50000 = 0x52080.
    for (size_t i = 0; i < n;) {
        const wxUniChar c = letters[i++];
        if (c == 'A' || c == 'S') {
            if (i == n)
                break;
            const int d = Digit(letters[i++], c == 'A' ? '3' : '7');
            if (d >= 0)
                style |= c == 'A' ? d << StyleAlignShift : 2 * d;
        } else if (c == 'C') {
            const int tens = i < n ? Digit(letters[i], '9') : -1;
            const int units = i + 1 < n ? Digit(letters[i + 1], '9') : -1;
            i = std::min(n, i + 2);
            if (tens >= 0 && units >= 0 && 10 * tens + units <= 15)
                style |= (10 * tens + units) << StyleColourShift;
        } else if (c == 'B') {
            style |= StyleBold;
        } else if (c == 'I') {
            style |= StyleItalic;
        } else if (c == 'L') {
            style |= StyleTranslate;
        } else if (c == 'T') {
            style |= StyleTabTemplate;
        } else if (c == 'H') {
            // H and R carry alignment bits and are ORed with any A letter: "A1H" gives 0x40 |
            // 0x880 = 0x8C0, the same word as R.
            style |= StyleHeaderRow;
        } else if (c == 'R') {
            style |= StyleDataRow;
        }
    }
    return style;
}

void SplitMarkupLine(const wxString& line, std::vector<MarkupRun>& runs)
{
    runs.clear();
    auto add = [&runs](const wxString& text, int style, bool marked) {
        // Only the first run of the line gets StyleLineStart.
        if (runs.empty())
            style |= StyleLineStart;
        runs.push_back(MarkupRun{text, style, marked});
    };
    const size_t len = line.length();
    size_t pos = 0;
    while (pos < len) {
        const size_t amp = line.find('&', pos);
        if (amp == wxString::npos) {
            add(line.substr(pos), 0, false);
            break;
        }
        if (amp > pos) {
            add(line.substr(pos, amp - pos), 0, false);
            pos = amp;
        }
        // The letters lie between '&' and '<', the text between '<' and '>'. Example: "x &B<y> z"
        // gives plain "x ", bold marked "y" and plain " z".
        const size_t open = line.find('<', pos);
        const size_t close = line.find('>', pos);
        // With no '<' or '>', an empty "<>", or a '>' before the '<', the rest of the line from
        // the '&' is kept as plain text.
        if (open == wxString::npos || close == wxString::npos || close <= open + 1) {
            add(line.substr(pos), 0, false);
            break;
        }
        add(line.substr(open + 1, close - open - 1),
            ParseTextStyle(line.substr(pos + 1, open - pos - 1)), true);
        pos = close + 1;
    }
}

std::vector<wxString> SplitTableRow(const wxString& text)
{
    std::vector<wxString> cells;
    size_t start = 0;
    for (;;) {
        const size_t tab = text.find('\t', start);
        // Once eight cells are taken, the rest goes in whole as a ninth element; text without tabs
        // gives one cell.
        if (tab == wxString::npos || cells.size() == ReportMaxCells) {
            cells.push_back(text.substr(start));
            return cells;
        }
        cells.push_back(text.substr(start, tab - start));
        start = tab + 1;
    }
}

bool ReadReportLine(FILE* report, char (&line)[ReportLineBytes])
{
    if (!std::fgets(line, ReportLineBytes, report))
        return false;
    size_t len = std::strlen(line);
    // The trimming also removes the newline fgets keeps; a line longer than 1023 bytes comes back
    // in parts, each trimmed.
    while (len > 0 && std::strchr(" \t\n\v\f\r", line[len - 1]))
        line[--len] = '\0';
    return true;
}

TextChunk::TextChunk() : style(StyleLineStart), x(0), y(0)
{
}

TextChunk::TextChunk(const wxString& text, int style)
    : style(style), x(0), y(0), text(style & StyleTranslate ? wxGetTranslation(text) : text)
{
}

void ReadReportChunks(FILE* report, bool details, TextChunkArray& chunks)
{
    chunks.Empty();
    if (!report)
        return;
    std::rewind(report);
    char buffer[ReportLineBytes];
    std::vector<MarkupRun> runs;
    while (ReadReportLine(report, buffer)) {
        const char* bytes = buffer;
        // Detail lines are skipped unless details is set; otherwise only the '@' is dropped.
        if (*bytes == '@') {
            if (!details)
                continue;
            ++bytes;
        }
        const wxString line(bytes, *wxConvCurrent);
        // SplitMarkupLine gives no runs for an empty line, so the blank line is kept as a chunk of
        // its own here.
        if (line.empty()) {
            chunks.Add(new TextChunk());
            continue;
        }
        SplitMarkupLine(line, runs);
        for (const MarkupRun& run : runs) {
            if (!run.marked || !(run.style & StyleTableRow)) {
                chunks.Add(new TextChunk(run.text, run.style));
                continue;
            }
            const std::vector<wxString> cells = SplitTableRow(run.text);
            for (size_t i = 0; i < cells.size(); ++i) {
                // Each cell starts from the run's style with the cell bits cleared, and only the
                // first cell keeps StyleLineStart. The ninth element, beyond ReportMaxCells, keeps
                // cell index 0.
                int style = run.style & ~StyleCellMask;
                if (i > 0)
                    style &= ~StyleLineStart;
                if (i < ReportMaxCells)
                    style |= int(i) << StyleCellShift;
                chunks.Add(new TextChunk(cells[i], style));
            }
        }
    }
}
