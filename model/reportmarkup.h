// The report markup of the inverse task's report: 8-bit text lines mixing
// plain text with marked runs "&letters<text>". The letters give a style
// word (ParseTextStyle); a line starting with '@' is a detail line. The
// report viewer turns the lines into TextChunk records, the plain-text
// export strips the markup; both split lines by the rules here.
#pragma once

#include <cstdio>
#include <vector>

#include <wx/dynarray.h>
#include <wx/string.h>

// Bits of a style word.
enum : int
{
    StyleLineStart = 0x1,     // the run starts a line
    StyleSpaceMask = 0xE,     // 2 n: n/8 of a line height before the line (S n)
    StyleTabTemplate = 0x10,  // defines table columns, not shown (T)
    StyleTranslate = 0x20,    // the text goes through the message catalogue (L)
    StyleAlignMask = 0xC0,    // 0 flowing, 1 right, 2 centred, 3 decimal point (A n)
    StyleAlignShift = 6,
    StyleCellMask = 0x700,    // cell index of a table cell
    StyleCellShift = 8,
    StyleTableRow = 0x800,    // H and R
    StyleItalic = 0x1000,     // I
    StyleBold = 0x2000,       // B
    StyleColourMask = 0xF0000, // colour index 0 .. 15 (C nn)
    StyleColourShift = 16,
    StyleHeaderRow = 0x880,   // H: table row, centred cells
    StyleDataRow = 0x8C0      // R: table row, cells at the decimal point
};

enum
{
    ReportLineBytes = 1024,   // a line buffer: at most 1023 bytes and the zero
    ReportMaxCells = 8        // cells of a table row
};

// The style word of a run's letters.
int ParseTextStyle(const wxString& letters);

// One piece of a line: plain text (style 0) or a marked run.
struct MarkupRun
{
    wxString text;
    int style = 0;
    bool marked = false;
};

// Splits a line (its '@' and trailing white space already removed) into
// plain pieces and marked runs, in order; the first gets StyleLineStart.
// An empty line gives no runs.
void SplitMarkupLine(const wxString& line, std::vector<MarkupRun>& runs);

// The cells of a table row's text, split at the first eight tabs: at most
// eight cells, then, when there is an eighth tab, the text after it (tabs
// and all) as a ninth element.
std::vector<wxString> SplitTableRow(const wxString& text);

// Reads the next line of at most 1023 bytes (a longer line comes as
// several) into `line` and removes its trailing white space. False at the
// end of the stream.
bool ReadReportLine(FILE* report, char (&line)[ReportLineBytes]);

// One run as the report viewer keeps it.
class TextChunk
{
public:
    // A blank line: style StyleLineStart, no text.
    TextChunk();
    // The text as given, or its translation when the style has StyleTranslate.
    TextChunk(const wxString& text, int style);

    int style;
    int x;   // pixels; -1 for a run placed by its alignment at paint time
    int y;   // pixels, the top of the text
    wxString text;
};

WX_DECLARE_OBJARRAY(TextChunk, TextChunkArray);

// Fills `chunks` with the runs of the whole report (rewound first): one
// chunk per blank line, plain piece and marked run, one per cell of a table
// row; detail lines only when `details` is set.
void ReadReportChunks(FILE* report, bool details, TextChunkArray& chunks);
