// The experimental data in files (task-file section, DOS-edition block,
// report) and the value ranges the plots scale to.
#include <cfloat>
#include <utility>

#include <wx/intl.h>
#include <wx/txtstrm.h>

#include "model/cnumber.h"
#include "model/expdata.h"
#include "model/lexer.h"
#include "model/section.h"

namespace {

// Lexer flags of the section's line kinds.
const uint32_t ColumnLineFlags = LexUnderscore | LexNoSignedNumbers | LexIntegersOnly | LexAssignOp;
// Signed numbers: the writer puts out any weight the page accepted,
// negative ones included, and they must read back.
const uint32_t ColumnRestFlags = LexAssignOp;
const uint32_t TableHeaderFlags = LexNoSignedNumbers | LexIntegersOnly;
const uint32_t TableRowFlags = 0;
const uint32_t DosBlockFlags = LexUnderscore;

bool IsBracket(const Lexeme& t, int code)
{
    return t.type == LexBracket && t.value == code;
}

bool IsComma(const Lexeme& t)
{
    return t.type == LexPunct && t.value == 1;
}

// A data column number 1 .. 20 from an integer token.
bool ColumnNumber(const Lexeme& t, int& k)
{
    long v;
    if (t.type != LexNumber || !ParseCLong(t.text, v) || v < 1 || v > ExpMaxDataColumns)
        return false;
    k = static_cast<int>(v);
    return true;
}

wxString ErrorHeader()
{
    return wxT("<") + SectionName(SectionError) + wxT(">");
}

// The first word of a text (up to its first blank).
wxString FirstWord(const wxString& s)
{
    const size_t blank = s.find_first_of(wxT(" \t"));
    return blank == wxString::npos ? s : s.substr(0, blank);
}

// The reading of a table stays as files expect it; the user is told, once
// per file, where it drops data.
void TellExtraValues()
{
    WarnOncePerFile(WarnExtraTableValues,
                    wxString::Format(_("Experimental data, line %d: the row has more values than "
                                       "data columns; the extra values are ignored."),
                                     TaskLineNumber()));
}

void TellTableEnded()
{
    WarnOncePerFile(WarnTableEnded,
                    wxString::Format(_("Experimental data, line %d: the table ends here; the "
                                       "lines after it are not read."),
                                     TaskLineNumber()));
}

// A line that ends a table without being a row: blank, or a comment.
bool IsBreakLine(const wxString& line)
{
    wxString s(line);
    s.Trim(false);
    return s.empty() || s[0] == '#';
}

// A line the table would take for a row: it starts with a number.
bool ReadsAsRow(const wxString& line)
{
    Lexer lex(line, TableRowFlags);
    return lex.Next().type == LexNumber;
}

}  // namespace

// ---------------------------------------------------------------- ranges

Range ExpDataTable::GetTimeRange() const
{
    Range r;
    for (const ExpDataRec& rec : rows)
        if (rec.IsValid())
            r.Include(rec.time.value);
    return r;
}

Range ExpDataTable::GetColumnRange(int column) const
{
    Range r;
    if (column <= 0 || column >= columnCount || columns[column - 1].hidden)
        return r;
    for (const ExpDataRec& rec : rows)
        if (rec.IsValid() && rec.values[column - 1].IsValid())
            r.Include(rec.values[column - 1].value);
    return r;
}

Range ExpDataTable::GetDataRange() const
{
    Range r;
    for (int c = 1; c < columnCount; ++c) {
        const Range cr = GetColumnRange(c);
        if (!cr.IsEmpty())
            r.Include(cr);
    }
    return r;
}

double ExpDataTable::MinPositiveTime() const
{
    double m = DBL_MAX;
    for (const ExpDataRec& rec : rows)
        if (rec.IsValid() && rec.time.value > 0 && rec.time.value < m)
            m = rec.time.value;
    return m;
}

double ExpDataTable::MinPositive(int column) const
{
    double m = DBL_MAX;
    if (column < 1 || column >= columnCount || columns[column - 1].hidden)
        return m;
    for (const ExpDataRec& rec : rows) {
        const ExpValue& v = rec.values[column - 1];
        if (rec.IsValid() && v.IsValid() && v.value > 0 && v.value < m)
            m = v.value;
    }
    return m;
}

double ExpDataTable::MinPositiveAll() const
{
    double m = DBL_MAX;
    for (int c = 1; c < columnCount; ++c) {
        const double v = MinPositive(c);
        if (v < m)
            m = v;
    }
    return m;
}

// ---------------------------------------------------------------- writers

void ExpDataTable::WriteSection(wxTextOutputStream& out)
{
    modified = false;
    const int n = columnCount - 1;
    if (n < 1)
        return;
    out << SectionHeader(SectionExperimental);
    for (int k = 1; k <= n; ++k) {
        const ExpDataColInfo& info = columns[k - 1];
        out << FormatC("%d. [", k) << info.name << wxT("]");
        if (n > 1)
            out << wxT(", weight = ") << FormatExact("%#.4g", info.weight);
        if (info.hidden)
            out << wxT(", hide");
        out << wxT("\n");
    }
    if (n > 1)
        out << wxT("\nWeghting mode: ") << (autoWeighting ? wxT("auto") : wxT("use weight values"))
            << wxT("\n");

    bool anyTime = false;
    for (const ExpDataRec& rec : rows)
        anyTime = anyTime || rec.time.IsPresent();
    if (!anyTime)
        return;
    out << wxT("\n    t    ");
    for (int k = 1; k <= n; ++k)
        out << FormatC("     %2d    ", k);
    out << wxT("\n");
    for (const ExpDataRec& rec : rows) {
        if (!rec.time.IsPresent())
            continue;
        out << FormatExact("%9.3e", rec.time.value);
        for (int k = 1; k <= n; ++k) {
            const ExpValue& v = rec.values[k - 1];
            out << (v.IsPresent() ? FormatExact(",%10.3e", v.value) : wxString(wxT(",          ")));
        }
        out << wxT("\n");
    }
}

void ExpDataTable::WriteReport(wxTextOutputStream& out) const
{
    // An experiment without data columns has no block at all.
    if (columnCount < 2)
        return;
    int visible[ExpMaxDataColumns];
    int v = 0;
    for (int c = 1; c < columnCount; ++c)
        if (!columns[c - 1].hidden)
            visible[v++] = c;

    out << wxT("\nExperimental data\n\n");
    for (int j = 1; j <= v; ++j) {
        const ExpDataColInfo& info = columns[visible[j - 1] - 1];
        out << FormatC("%d. [", j) << info.name << wxT("]");
        if (v > 1 && !autoWeighting)
            out << wxT(", weight = ") << FormatC("%#.4g", info.weight);
        out << wxT("\n");
    }
    if (v > 1 && autoWeighting)
        out << wxT("\nWeighting mode: auto\n");
    out << wxT("\n    t    ");
    for (int j = 1; j <= v; ++j)
        out << FormatC("     %2d    ", j);
    out << wxT("\n");
    for (const ExpDataRec& rec : rows) {
        if (!rec.IsValid())
            continue;
        out << FormatC("%9.3e", rec.time.value);
        for (int j = 0; j < v; ++j) {
            const ExpValue& cell = rec.values[visible[j] - 1];
            out << (cell.IsValid() ? FormatC(" %10.3e", cell.value) : wxString(wxT("           ")));
        }
        out << wxT("\n");
    }
}

// ---------------------------------------------------------------- readers

void ExpDataTable::GrowColumns(int count)
{
    if (columnCount >= count)
        return;
    const int added = count - columnCount;
    columnCount = count;
    // Keep room for the names still waiting to be appended, if any fit.
    if (pendingColumns > ExpMaxColumns - columnCount)
        pendingColumns = ExpMaxColumns - columnCount;
    SendColsAppended(added);
}

void ExpDataTable::ReadSection(wxString& line, wxTextInputStream& in)
{
    bool fresh = true;   // a new line is due
    // The line is the one a table ended on: skipping it loses the rows
    // that follow it.
    bool endedTable = false;
    // A blank or comment line ended the table: the data rows after it, up
    // to the next column, key or table header line, are lost, and the user
    // is told where the first of them is.
    bool brokenTable = false;
    for (;;) {
        if (fresh) {
            if (!ReadTaskLine(in, line)) {
                line = EndOfFileHeader();
                break;
            }
            endedTable = false;
        }
        fresh = true;
        if (line.empty())
            continue;
        wxString s(line);
        s.Trim(false);
        if (s.empty() || s[0] == '#')
            continue;
        const wxUniChar c = s[0];
        if (c == '<') {
            // The task reader dispatches the header as it gets it.
            line = s;
            break;
        }
        if (c == 'W' || c == 'w') {
            size_t sep = s.find(':');
            if (sep == wxString::npos)
                sep = s.find('=');
            if (sep == wxString::npos) {
                if (endedTable)
                    TellTableEnded();
                continue;
            }
            brokenTable = false;
            if (!FirstWord(s.substr(0, sep)).IsSameAs(wxT("Weghting"), false))
                continue;
            wxString value = s.substr(sep + 1);
            value.Trim(false).Trim(true);
            autoWeighting = FirstWord(value).IsSameAs(wxT("auto"), false);
            continue;
        }
        const bool table = c == 't' || c == 'T';
        const int used = table ? ReadTable(line, in) : ReadColumnHeader(line, in);
        if (used < 0) {
            line = ErrorHeader();
            return;
        }
        // A line that no reader took is skipped; otherwise the line they
        // left is dispatched next.
        if (used == 0 && (endedTable || (brokenTable && ReadsAsRow(line))))
            TellTableEnded();
        fresh = used == 0;
        endedTable = table && used > 0;
        if (used > 0)
            brokenTable = table && IsBreakLine(line);
    }

    // Values in a column that no column line named would turn up under the
    // name of whatever column is added next.
    for (const ExpDataRec& rec : rows)
        for (int c = columnCount; c <= ExpMaxDataColumns; ++c)
            if (rec.values[c - 1].IsPresent()) {
                line = ErrorHeader();
                return;
            }
}

int ExpDataTable::ReadColumnHeader(wxString& line, wxTextInputStream& in)
{
    int consumed = 0;
    for (;;) {
        Lexer lex(line, ColumnLineFlags);
        const Lexeme number = lex.Next();
        if (number.type != LexNumber)
            return consumed;
        const Lexeme point = lex.Next();
        if (point.type != LexPunct || point.value != 0 || !IsBracket(lex.Next(), LexSquareOpen))
            return consumed;
        const Lexeme name = lex.Next();
        if (name.type != LexIdent || !IsBracket(lex.Next(), LexSquareClose))
            return consumed;
        int k;
        if (!ColumnNumber(number, k))
            return -1;

        ExpDataColInfo& info = columns[k - 1];
        info.name = name.text;
        info.hidden = false;
        info.weight = 1.0;
        GrowColumns(k + 1);

        lex.SetFlags(ColumnRestFlags);
        Lexeme t = lex.Next();
        while (t.type != LexEnd) {
            if (t.type == LexIdent && t.text.IsSameAs(wxT("weight"), false)) {
                t = lex.Next();
                if (t.type == LexOperator && t.value == LexOpAssign)
                    t = lex.Next();
                if (t.type == LexNumber) {
                    double w;
                    if (!ParseCDouble(t.text, w))
                        return -1;
                    info.weight = w;
                    t = lex.Next();
                }
                continue;
            }
            if (t.type == LexIdent &&
                (t.text.IsSameAs(wxT("hide"), false) || t.text.IsSameAs(wxT("hidden"), false)))
                info.hidden = true;
            t = lex.Next();
        }

        ++consumed;
        if (!ReadTaskLine(in, line)) {
            line = EndOfFileHeader();
            return consumed;
        }
    }
}

int ExpDataTable::ReadTable(wxString& line, wxTextInputStream& in)
{
    Lexer lex(line, TableHeaderFlags);
    Lexeme t = lex.Next();
    if (t.type != LexIdent || !(t.text == wxT("t") || t.text.IsSameAs(wxT("time"), false)))
        return 0;
    int order[ExpMaxDataColumns];
    int fields = 0;
    for (t = lex.Next(); t.type != LexEnd; t = lex.Next()) {
        if (t.type != LexNumber)
            continue;
        int k;
        if (fields == ExpMaxDataColumns || !ColumnNumber(t, k))
            return -1;
        order[fields++] = k - 1;
    }

    int consumed = 1;
    for (size_t row = 0;; ++row) {
        if (!ReadTaskLine(in, line)) {
            line = EndOfFileHeader();
            return consumed;
        }
        wxString s(line);
        s.Trim(false);
        if (s.empty())
            return consumed;
        lex.Init(line, TableRowFlags);
        t = lex.Next();
        if (t.type != LexNumber)
            return consumed;
        if (row >= rows.size())
            return -1;
        ExpDataRec& rec = rows[row];
        if (!ParseCDouble(t.text, rec.time.value))
            return -1;
        rec.time.flags = ExpPresent;
        t = lex.Next();
        bool unreadField = false;  // the last field held no number: t is its text
        for (int f = 0; f < fields; ++f) {
            ExpValue& cell = rec.values[order[f]];
            if (t.type != LexEnd && !IsComma(t))
                return consumed;
            cell = ExpValue();
            if (t.type == LexEnd)
                continue;
            t = lex.Next();
            unreadField = t.type != LexNumber;
            if (!unreadField) {
                if (!ParseCDouble(t.text, cell.value))
                    return -1;
                cell.flags = ExpPresent;
                t = lex.Next();
            }
        }
        // Anything but separators after the listed fields is ignored: a
        // comma taken for the decimal point, say.
        if (unreadField)
            while (t.type != LexEnd && !IsComma(t))
                t = lex.Next();
        while (IsComma(t))
            t = lex.Next();
        if (t.type != LexEnd)
            TellExtraValues();
        ++consumed;
    }
}

bool ExpDataTable::ReadDosBlock(int column, const wxArrayString& lines)
{
    if (column < 1 || column > ExpMaxDataColumns || lines.empty())
        return false;
    Lexer lex(lines[0], DosBlockFlags);
    Lexeme t = lex.Next();
    if (t.type != LexIdent || !t.text.IsSameAs(wxT("time"), false))
        return false;
    if (!IsBracket(lex.Next(), LexSquareOpen))
        return false;
    const Lexeme name = lex.Next();
    if (name.type != LexIdent || !IsBracket(lex.Next(), LexSquareClose))
        return false;

    ExpDataColInfo& info = columns[column - 1];
    info.name = name.text;
    info.hidden = false;
    info.weight = 1.0;
    GrowColumns(column + 1);

    for (size_t i = 1; i < lines.size(); ++i) {
        lex.Init(lines[i], DosBlockFlags);
        const Lexeme time = lex.Next();
        const Lexeme value = lex.Next();
        double tv, vv;
        if (time.type != LexNumber || value.type != LexNumber || !ParseCDouble(time.text, tv) ||
            !ParseCDouble(value.text, vv))
            return false;
        // The row with this time, else the first row without a time.
        size_t r = 0;
        while (r < rows.size() && rows[r].time.IsPresent() && rows[r].time.value != tv)
            ++r;
        if (r == rows.size())
            return false;   // the table is full
        ExpDataRec& rec = rows[r];
        rec.time.value = tv;
        rec.time.flags = ExpPresent;
        rec.values[column - 1].value = vv;
        rec.values[column - 1].flags = ExpPresent;
    }
    return true;
}

void ExpDataTable::SortRows()
{
    size_t n = 0;
    while (n < rows.size() && rows[n].time.IsPresent())
        ++n;
    for (size_t j = 0; j + 1 < n; ++j) {
        size_t least = j;
        for (size_t i = j + 1; i < n; ++i)
            if (rows[i].time.value < rows[least].time.value)
                least = i;
        if (least == j)
            continue;
        ExpDataRec& a = rows[j];
        ExpDataRec& b = rows[least];
        std::swap(a.time, b.time);
        for (int c = 1; c < columnCount; ++c)
            std::swap(a.values[c - 1], b.values[c - 1]);
    }
}
