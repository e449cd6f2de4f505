/*
 * Reads, writes and reports the task's reaction conditions, and backs the conditions dialog's
 * time-grid table. The two section readers pull data lines through NextDataLine until the next
 * header, then pass the text to ParseTemperatureLine or ParseTimeGridText. Those parsers set
 * a0..a2, autoStep, tmax and grid directly. WriteSections writes the same two sections back and
 * clears `modified`. TimeTable copies a TimeGrid into a fixed array of rows with LoadGrid, lets
 * the grid control edit them as doubles, and StoreGrid rebuilds a TimeGrid from the rows still in
 * use.
 */
#include "model/conditions.h"

#include <cmath>
#include <new>

#include <wx/intl.h>
#include <wx/tokenzr.h>
#include <wx/txtstrm.h>

#include "model/cnumber.h"
#include "model/lexer.h"
#include "model/section.h"
#include "model/taskmark.h"

namespace {

// The data lines of a section, one at a time: blanks before the text are
// dropped, empty and '#' lines skipped. False when the section ends; `line`
// then holds the next header or the end-of-file marker.
bool NextDataLine(wxString& line, wxTextInputStream& in)
{
    for (;;) {
        if (!ReadTaskLine(in, line)) {
            // End of the stream: the caller sees the end-of-file header as if it were the next
            // section.
            line = EndOfFileHeader();
            return false;
        }
        line.Trim(false);
        if (line.empty() || line[0] == '#')
            continue;
        // A line starting with '<' is the next section's header; it stays in `line` for the
        // caller.
        return line[0] != '<';
    }
}

// A number token of the grid text; false also for a value out of range.
bool NumberToken(const Lexeme& lex, double& value)
{
    return lex.type == LexNumber && ParseCDouble(lex.text, value);
}

bool IsBracket(const Lexeme& lex, int code)
{
    return lex.type == LexBracket && lex.value == code;
}

}  // namespace

Conditions::Conditions(double t0, bool overlapping, bool automatic, double end, double gridT0,
                       unsigned gridCapacity)
    : a0(t0), plotOverlapping(overlapping), autoStep(automatic), tmax(end),
      grid(gridT0, gridCapacity)
{
}

void Conditions::Reset()
{
    modified = false;
    a0 = DefaultT0;
    a1 = a2 = 0.0;
    plotOverlapping = false;
    autoStep = true;
    tmax = DefaultTmax;
    grid.Clear();
}

void Conditions::MarkModified()
{
    modified = true;
    MarkTaskChanged();
}

void Conditions::WriteSections(wxTextOutputStream& out)
{
    // a0 is written with two decimals and a1, a2 with %g, so the defaults give "298.15, 0, 0".
    out << SectionHeader(SectionTemperature) << FormatExact("%.2f", a0) << ", "
        << FormatExact("%g", a1) << ", " << FormatExact("%g", a2) << "\n";
    out << SectionHeader(SectionTimeGrid);
    // In auto mode only "t0 (auto) tmax" is written, so segments still held in `grid` are not
    // saved.
    if (autoStep)
        out << FormatExact("%g", grid.GetT0()) << " (auto) " << FormatExact("%g", tmax) << "\n";
    else
        grid.WriteText(out, 72);
    modified = false;
}

void Conditions::ParseTemperatureLine(const wxString& text)
{
    // The pointers let the loop fill a0, a1, a2 in token order. A line with fewer than three
    // tokens leaves the rest unchanged, and so does a token that does not parse.
    double* const coef[3] = {&a0, &a1, &a2};
    // The default mode with a non-blank delimiter returns empty tokens, so
    // "300,,0.5" leaves a1 at 0.
    wxStringTokenizer tokens(text, wxT(","));
    for (int i = 0; i < 3 && tokens.HasMoreTokens(); ++i) {
        wxString token = tokens.GetNextToken();
        token.Trim(true);
        double value;
        if (token.empty())
            *coef[i] = 0.0;
        else if (ParseCDouble(token, value))
            *coef[i] = value;
    }
}

void Conditions::ReadTemperatureSection(wxString& line, wxTextInputStream& in)
{
    // Only the first data line is parsed; the later ones are still read so that `line` ends on the
    // next header.
    bool seen = false;
    while (NextDataLine(line, in)) {
        if (!seen)
            ParseTemperatureLine(line);
        seen = true;
    }
}

void Conditions::ParseTimeGridText(const wxString& text)
{
    // The accepted text is a start number followed by items: "(step) end" for a segment, a
    // punctuation token of value 1 followed by an end for a single time, or "(auto) tmax" as the
    // very first item. For example, "0 (0.1) 1 (1) 10" gives t0 0 and the segments (end 1, step
    // 0.1) and (end 10, step 1).
    Lexer lexer(text, 0x0);
    Lexeme lex = lexer.Next();
    double start;
    // Without a leading number nothing changes, not even autoStep.
    if (!NumberToken(lex, start))
        return;
    // A grid replaces whatever grid an earlier section gave.
    grid.Clear();
    grid.SetT0(start);
    // Any text with a start number switches to the user grid; only a complete "(auto) end"
    // switches back.
    autoStep = false;
    // At most the grid's capacity of items is read. A malformed item ends parsing silently and
    // keeps the segments added so far.
    for (int items = 0; items < grid.GetCapacity(); ++items) {
        lex = lexer.Next();
        double step, end;
        if (IsBracket(lex, LexRoundOpen)) {
            lex = lexer.Next();
            // "auto" is matched ignoring case. If the closing bracket or the end number is
            // missing, autoStep stays false and the cleared grid holds only t0.
            if (items == 0 && lex.type == LexIdent && lex.text.IsSameAs(wxT("auto"), false)) {
                if (IsBracket(lexer.Next(), LexRoundClose) && NumberToken(lexer.Next(), end)) {
                    autoStep = true;
                    tmax = end;
                }
                return;
            }
            if (!NumberToken(lex, step) || !IsBracket(lexer.Next(), LexRoundClose) ||
                !NumberToken(lexer.Next(), end))
                return;
            grid.AddSegment(end, step);
        } else if (lex.type == LexPunct && lex.value == 1) {
            if (!NumberToken(lexer.Next(), end))
                return;
            // A step of 0 marks a single output time at `end`.
            grid.AddSegment(end, 0.0);
        } else {
            return;
        }
    }
}

void Conditions::ReadTimeGridSection(wxString& line, wxTextInputStream& in)
{
    wxString text;
    while (NextDataLine(line, in)) {
        // NextDataLine has already dropped the leading blanks. The lines are concatenated as they
        // are and parsed once, so an item may span lines.
        line.Trim(true);
        text += line;
    }
    ParseTimeGridText(text);
}

void Conditions::WriteReport(wxTextOutputStream& out) const
{
    wxString text = wxT("\nConditions\n\n");
    // Negative coefficients are printed as a subtraction of their magnitude: a0 300, a1 -0.5, a2 0
    // gives "T(t) = 300 - 0.5*t".
    if (a1 != 0.0 || a2 != 0.0) {
        text += FormatC("T(t) = %g", a0);
        if (a1 != 0.0)
            text += a1 < 0.0 ? FormatC(" - %g*t", -a1) : FormatC(" + %g*t", a1);
        if (a2 != 0.0)
            text += a2 < 0.0 ? FormatC(" - %g*t^2", -a2) : FormatC(" + %g*t^2", a2);
    } else {
        text += FormatC("T = %g", a0);
    }
    out << text << "\n";
}

// ---------------------------------------------------------------------------

void TimeTable::LoadGrid(const TimeGrid& grid)
{
    // The state is reset first, so a zero capacity or a failed allocation leaves a table with no
    // rows.
    rows.reset();
    rowCount = 0;
    lastUsedRow = -1;
    modified = false;
    t0 = grid.GetT0();
    const int capacity = grid.GetCapacity();
    if (capacity <= 0)
        return;
    // Value-initialised rows start unused, with step and end 0. The nothrow form yields null on
    // failure instead of throwing.
    rows.reset(new (std::nothrow) Row[capacity]());
    if (!rows)
        return;
    rowCount = capacity;
    // Every segment in use is a row in use, also one whose count came out 0,
    // so that storing the table back keeps it.
    for (int i = 0; i < grid.GetSegmentCount(); ++i) {
        const TimeSegment& s = grid.GetSegment(i);
        rows[i].used = 1;
        rows[i].step = s.step;
        rows[i].end = s.end;
    }
    // Segments fill rows 0..n-1, so the last used row is n-1, or -1 when there are no segments.
    lastUsedRow = grid.GetSegmentCount() - 1;
}

void TimeTable::StoreGrid(TimeGrid* grid) const
{
    if (!grid)
        return;
    grid->Clear();
    grid->SetT0(t0);
    // Rows whose `used` is cleared are skipped, so gaps between rows close up in the rebuilt grid.
    for (int r = 0; r <= lastUsedRow; ++r)
        if (rows[r].used)
            grid->AddSegment(rows[r].end, rows[r].step);
}

bool TimeTable::InUse(int row) const
{
    return row >= 0 && row <= lastUsedRow && rows[row].used;
}

bool TimeTable::IsEmptyCell(int row, int col)
{
    // The end cell of a row in use always counts as filled. Its step cell counts only when the
    // step is nonzero, so a single time shows an empty step.
    return !(InUse(row) && (col == 1 || rows[row].step != 0.0));
}

wxString TimeTable::GetTypeName(int row, int col)
{
    return IsEmptyCell(row, col) ? wxT("double:gz") : wxT("double:g");
}

bool TimeTable::CanGetValueAs(int, int, const wxString& typeName)
{
    // Only the part before ':' is compared, so the format suffix that GetTypeName varies for empty
    // cells does not matter here.
    return typeName.BeforeFirst(':') == wxT("double");
}

bool TimeTable::CanSetValueAs(int row, int col, const wxString& typeName)
{
    return CanGetValueAs(row, col, typeName);
}

wxString TimeTable::GetValue(int, int)
{
    // Cells are read and written only as doubles; the string accessors return empty text and
    // ignore writes.
    return wxString();
}

void TimeTable::SetValue(int, int, const wxString&)
{
}

double TimeTable::GetValueAsDouble(int row, int col)
{
    if (!InUse(row))
        return 0.0;
    return col == 0 ? rows[row].step : col == 1 ? rows[row].end : 0.0;
}

void TimeTable::SetValueAsDouble(int row, int col, double value)
{
    // Writes outside the rows, to any column but 0 and 1, or of an infinite or NaN value are
    // ignored.
    if (row < 0 || row >= rowCount || (col != 0 && col != 1) || !std::isfinite(value))
        return;
    Row& r = rows[row];
    double& cell = col == 0 ? r.step : r.end;
    if (cell != value)
        modified = true;
    cell = value;
    // A row is in use while its step or its end is nonzero; setting both to 0 frees it.
    r.used = r.step != 0.0 || r.end != 0.0;
    // lastUsedRow moves forward when a later row comes into use. When the row it points to has
    // just been freed, it steps back over every row whose step and end are both 0. For example,
    // with rows 0 and 2 in use and row 1 empty, clearing row 2 moves it to 0.
    if (r.used && row > lastUsedRow) {
        lastUsedRow = row;
    } else if (lastUsedRow >= 0 && !rows[lastUsedRow].used) {
        while (lastUsedRow >= 0 && rows[lastUsedRow].step == 0.0 && rows[lastUsedRow].end == 0.0)
            --lastUsedRow;
    }
}

wxString TimeTable::GetColLabelValue(int col)
{
    if (col == 0)
        return _("Step");
    if (col == 1)
        return _("to t=");
    return wxString();
}

wxString TimeTable::GetRowLabelValue(int)
{
    return wxString();
}
