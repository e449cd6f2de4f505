// Where the runs of the inverse task's report go: lines, spacing, headings
// and table columns. The arithmetic only; the text metrics come from a
// ReportMeasure, a drawing context in the viewer and fixed metrics in tests.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/reportmarkup.h"

// The viewer's four fonts, chosen by the bold and italic bits of a style.
enum ReportFont
{
    ReportFontNormal = 0,
    ReportFontItalic = 1,
    ReportFontBold = 2,
    ReportFontBoldItalic = 3,
    ReportFontCount = 4
};

int ReportFontOf(int style);

// Text metrics in one of the four fonts.
class ReportMeasure
{
public:
    virtual ~ReportMeasure() = default;
    virtual void SelectFont(int font) = 0;
    // Width and height of the text in the selected font.
    virtual wxSize Extent(const wxString& text) = 0;
    int Width(const wxString& text) { return Extent(text).x; }
};

// One table column set by a tab template, in pixels from x = 0.
struct ReportColumn
{
    int right = 0;     // right edge
    int decimal = -1;  // where the decimal point goes; -1: no point in the sample
    int width = 0;     // width of the sample without its leading blanks
};

class ReportLayout
{
public:
    // Positions every run (x -1 for a run its alignment places at paint
    // time) and sets the line height, margin, layout width and columns.
    void Lay(TextChunkArray& chunks, ReportMeasure& measure);
    // Columns from the samples of a template, each ended by '|', in the
    // selected font; at most eight.
    void ParseTabTemplate(const wxString& text, ReportMeasure& measure);
    // x of a table cell by its column and alignment.
    int CellX(int style, const wxString& text, ReportMeasure& measure) const;
    // x of an aligned run of that width: against the layout width, never
    // left of the margin.
    int AlignedX(int style, int textWidth) const;
    // The scrollable size: the last line and one line height more.
    wxSize VirtualSize(const TextChunkArray& chunks) const;

    int lineHeight = 0;
    int margin = 0;
    int width = 0;  // the widest line and the margin
    int columnCount = 0;
    ReportColumn columns[ReportMaxCells];
};
