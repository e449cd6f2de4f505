/*
 * Places the report's runs using text metrics from a ReportMeasure. Lay walks the runs once, in
 * order, tracking the pen position and the selected font. A tab-template run rebuilds the columns
 * through ParseTabTemplate, a table-row run is placed by CellX against those columns, and an
 * aligned run is marked -1 so that AlignedX can place it later. Lay must run before AlignedX or
 * VirtualSize, which read the lineHeight, margin and width it sets.
 */
#include "app/reportlayout.h"

#include <algorithm>
#include <cmath>

namespace {

int Alignment(int style)
{
    // In CellX, 0 puts a cell at its sample's first non-blank, 2 centres it, 3 lines it up on the
    // decimal point and anything else right-aligns it.
    return (style & StyleAlignMask) >> StyleAlignShift;
}

}  // namespace

int ReportFontOf(int style)
{
    return (style & StyleItalic ? ReportFontItalic : 0) | (style & StyleBold ? ReportFontBold : 0);
}

void ReportLayout::Lay(TextChunkArray& chunks, ReportMeasure& measure)
{
    measure.SelectFont(ReportFontNormal);
    // For example, a '0' 7 wide and 12 high gives lineHeight 15 and margin lround(3.5) = 4.
    const wxSize zero = measure.Extent(wxT("0"));
    // Rounded half away from zero.
    lineHeight = int(std::lround(1.25 * zero.y));
    margin = int(std::lround(0.5 * zero.x));
    width = 0;
    columnCount = 0;
    std::fill(std::begin(columns), std::end(columns), ReportColumn());

    int x = margin;
    // Leaves the line's spare height above the first line: 15 - 12 = 3.
    int y = lineHeight - zero.y;
    int font = ReportFontNormal;
    for (size_t i = 0; i < chunks.GetCount(); ++i) {
        TextChunk& run = chunks[i];
        if (run.style & StyleTabTemplate) {
            // Measured in whatever font the runs before it left selected.
            ParseTabTemplate(run.text, measure);
            run.x = x;
            run.y = y;
            continue;
        }
        if (run.style & StyleLineStart) {
            // The first run's line start adds no line; later ones close the line, keeping its
            // width.
            if (i > 0) {
                width = std::max(width, x);
                x = margin;
                y += lineHeight;
            }
            // Sixteenths of a line height: a spacing of 8 with lineHeight 15 adds lround(7.5) = 8.
            y += int(std::lround((run.style & StyleSpaceMask) * 0.0625 * lineHeight));
        }
        if (ReportFontOf(run.style) != font) {
            font = ReportFontOf(run.style);
            measure.SelectFont(font);
        }
        const int w = measure.Width(run.text);
        run.y = y;
        if (run.style & StyleTableRow) {
            x = CellX(run.style, run.text, measure);
            run.x = x;
            x += w;
        } else if (Alignment(run.style) != 0) {
            // Neither advances the pen nor widens the layout.
            run.x = -1;
        } else {
            run.x = x;
            x += w;
        }
    }
    // The margin is added on the right as well: a widest line ending at 300 gives 304.
    width = std::max(width, x) + margin;
}

void ReportLayout::ParseTabTemplate(const wxString& text, ReportMeasure& measure)
{
    int right = 0;
    int count = 0;
    size_t start = 0;
    for (size_t bar; count < ReportMaxCells && (bar = text.find('|', start)) != wxString::npos;
         start = bar + 1) {
        const wxString sample = text.substr(start, bar - start);
        ReportColumn& c = columns[count++];
        right += measure.Width(sample);
        c.right = right;
        const size_t dot = sample.find('.');
        // For a sample " 1.25" ending at 40, with ".25" 15 wide, the point goes at 25.
        c.decimal = dot == wxString::npos ? -1 : right - measure.Width(sample.substr(dot));
        const size_t first = sample.find_first_not_of(' ');
        c.width = first == wxString::npos ? 0 : measure.Width(sample.substr(first));
    }
    columnCount = count;
}

int ReportLayout::CellX(int style, const wxString& text, ReportMeasure& measure) const
{
    const ReportColumn& c = columns[(style & StyleCellMask) >> StyleCellShift];
    const int w = measure.Width(text);
    switch (Alignment(style)) {
    case 0:
        return c.right - c.width;
    case 2:
        // right 100, width 40, w 20 gives 70, so the cell's centre 80 is the centre of the
        // sample's text, 60..100.
        return c.right - (c.width + w) / 2;
    case 3: {
        const size_t dot = text.rfind('.');
        // A point at index 0, a cell without a point or a sample without one falls back to right
        // alignment.
        if (dot != wxString::npos && dot > 0 && c.decimal >= 0)
            return c.decimal - measure.Width(text.substr(0, dot));
        return c.right - w;
    }
    default:
        return c.right - w;
    }
}

int ReportLayout::AlignedX(int style, int textWidth) const
{
    const int x = Alignment(style) == 2 ? (width - textWidth) / 2 : width - margin - textWidth;
    // A run wider than the layout still starts at the margin.
    return std::max(x, margin);
}

wxSize ReportLayout::VirtualSize(const TextChunkArray& chunks) const
{
    // An empty report gives a height of one line height.
    const int last = chunks.IsEmpty() ? 0 : chunks.Last().y + lineHeight;
    return wxSize(width, last + lineHeight);
}
