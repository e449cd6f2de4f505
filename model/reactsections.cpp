// The mechanism's text forms: the task file's "Reactions" section, the
// reactions block of DOS-edition data files and the plain-text report.
#include <algorithm>
#include <vector>

#include <wx/intl.h>
#include <wx/txtstrm.h>

#include "model/cnumber.h"
#include "model/notify.h"
#include "model/reacttable.h"
#include "model/section.h"

namespace {

wxString Pad(wxString s, size_t width)
{
    if (s.length() < width)
        s.append(width - s.length(), ' ');
    return s;
}

// The fields of a line, split at every ','. With `escapes` (task files),
// the equation field may hold "\," and "\\" for a ',' and a backslash of
// its own text, and a line may begin with "\<"; other backslashes stay.
std::vector<wxString> SplitFields(const wxString& line, bool escapes)
{
    std::vector<wxString> fields(1);
    size_t i = 0;
    if (escapes && line.StartsWith(wxT("\\<")))
        i = 1;
    for (; i < line.length(); ++i) {
        const wxUniChar c = line[i];
        if (escapes && fields.size() == 1 && c == '\\' && i + 1 < line.length() &&
            (line[i + 1] == ',' || line[i + 1] == '\\')) {
            fields.back() += line[++i];
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The equation as the section writes it: its own ',' and backslash escaped so
// that the fields split where the writer put them, and a leading '<'
// escaped so that the line does not read as the next section's header.
// Only lines that do not parse hold any of these.
wxString EscapeEquation(const wxString& text)
{
    wxString escaped;
    for (wxUniChar c : text) {
        if (c == ',' || c == '\\')
            escaped += wxT("\\");
        escaped += c;
    }
    if (escaped.StartsWith(wxT("<")))
        escaped.Prepend(wxT("\\"));
    return escaped;
}

// What follows the equation's ',': " k = A (*), Ea, n", with empty fields
// where the reader passes over them, up to the last field that holds
// something; nothing for a row without constants. A field that did not
// convert when it was read goes out as it was typed. An empty k field keeps
// Ea and n in their places; a varied constant is written with its mark,
// also when it is 0.
wxString NumberFields(const ReactRec& r)
{
    wxString fields[3];
    const bool hasK = (r.flags & ReactKGiven) || r.IsVaried();
    if (r.flags & ReactKError) {
        fields[0] = wxT(" ") + wxString(r.typedFields[0]).Trim(true).Trim(false);
    } else {
        fields[0] = wxT(" k = ");
        if (hasK) {
            fields[0] += FormatExact("%.4g", r.A);
            if (r.IsVaried())
                fields[0] += wxT(" (*)");
        }
    }
    const uint32_t errorBits[2] = {ReactEaError, ReactNError};
    const double values[2] = {r.Ea, r.n};
    const char* const formats[2] = {"%.3f", "%.2f"};
    for (int i = 0; i < 2; ++i) {
        if (r.flags & errorBits[i])
            fields[i + 1] = wxT(" ") + wxString(r.typedFields[i + 1]).Trim(true).Trim(false);
        else if (values[i] != 0.0)
            fields[i + 1] = wxT(" ") + FormatExact(formats[i], values[i]);
    }
    int last = 2;
    while (last > 0 && fields[last].empty())
        --last;
    if (last == 0 && !hasK && !(r.flags & ReactKError))
        return wxString();
    wxString text = fields[0];
    for (int i = 1; i <= last; ++i)
        text += wxT(",") + (fields[i].empty() ? wxString(wxT(" ")) : fields[i]);
    return text;
}

// "k = value" with an optional " (*)" varied mark; "k =" alone sets nothing.
bool ReadKField(wxString field, bool withVariedMark, ReactRec& r)
{
    field.Trim(false);
    if (field.length() < 2 || (field[0] != 'k' && field[0] != 'K'))
        return false;
    field.Remove(0, 1).Trim(false);
    if (field.empty() || field[0] != '=')
        return false;
    field.Remove(0, 1).Trim(false);
    if (field.empty())
        return true;
    bool varied = false;
    if (withVariedMark) {
        const int mark = field.Find(wxT("(*)"));
        if (mark != wxNOT_FOUND) {
            field.Truncate(static_cast<size_t>(mark));
            field.Trim(true);
            varied = true;
        }
    }
    double value = 0.0;
    if (!ParseCDouble(field, value))
        return false;
    r.SetA(value);
    r.SetVaried(varied);
    return true;
}

// An optional number field: empty sets nothing.
bool ReadNumberField(wxString field, ReactRec& r, void (ReactRec::*set)(double))
{
    field.Trim(true);
    if (field.empty())
        return true;
    double value = 0.0;
    if (!ParseCDouble(field, value))
        return false;
    (r.*set)(value);
    return true;
}

void ReportTooManyLines(int rows)
{
    ShowMessage(wxString::Format(_("The mechanism has more lines than the %d it can hold;\n"
                                   "the rest of the data is not read."),
                                 rows),
                wxT("Message"), wxOK | wxICON_INFORMATION);
}

}  // namespace

void ReactTable::WriteSection(wxTextOutputStream& out)
{
    out.WriteString(wxT("<") + SectionName(SectionReactions) + wxT(">\n\n"));
    size_t width = 0;
    for (const ReactRec& r : rows)
        if (r.IsReaction())
            width = std::max(width, r.GetText().length());
    ++width;

    for (const ReactRec& r : rows) {
        if (r.IsEmpty())
            continue;
        wxString line;
        if (r.IsComment()) {
            line = r.GetText();
        } else if (r.IsReaction()) {
            line = EscapeEquation(r.GetText());
            const wxString fields = NumberFields(r);
            if (!fields.empty())
                line = Pad(line + wxT(","), width) + fields;
        } else {
            line = r.text;
        }
        out.WriteString(line + wxT("\n"));
    }
    valuesChanged = false;
}

void ReactTable::ReadSection(wxString& line, wxTextInputStream& in)
{
    // The reference temperature belongs to the conditions, which may have
    // been read first.
    const double t0 = T0;
    Reset();
    T0 = t0;
    int filled = 0;
    for (;;) {
        if (!ReadTaskLine(in, line)) {
            line = EndOfFileHeader();
            break;
        }
        line.Trim(true).Trim(false);
        if (line.empty())
            continue;
        if (line[0] == '<')
            break;
        if (filled >= GetRowCount()) {
            ReportTooManyLines(GetRowCount());
            line = wxT("<") + SectionName(SectionError) + wxT(">");
            break;
        }
        ReadLine(filled++, line, false);
    }
    FinishRead(filled);
}

bool ReactTable::ReadDosBlock(const wxArrayString& lines)
{
    Reset();
    bool ok = true;
    int filled = 0;
    for (const wxString& line : lines) {
        if (filled >= GetRowCount()) {
            ReportTooManyLines(GetRowCount());
            ok = false;
            break;
        }
        if (!ReadLine(filled++, line, true))
            ok = false;
    }
    FinishRead(filled);
    return ok;
}

bool ReactTable::ReadLine(int row, const wxString& line, bool dos)
{
    ReactRec& r = GetRow(row);
    uint32_t errors = 0;
    if (line.StartsWith(wxT("#"))) {
        r.SetText(line);
    } else {
        const std::vector<wxString> fields = SplitFields(line, !dos);
        r.SetText(fields[0]);
        // Each field is judged by itself, so that a value after a field that
        // failed is not lost; a field that failed is kept as typed for the
        // writer.
        auto fail = [&](size_t field, uint32_t mask) {
            errors |= mask;
            r.typedFields[field - 1] = fields[field];
        };
        if (fields.size() > 1 && !ReadKField(fields[1], !dos, r))
            fail(1, FieldK);
        if (!dos && fields.size() > 2 && !ReadNumberField(fields[2], r, &ReactRec::SetEa))
            fail(2, FieldEa);
        if (!dos && fields.size() > 3 && !ReadNumberField(fields[3], r, &ReactRec::SetN))
            fail(3, FieldN);
    }
    r.Parse(&reagents);
    if (errors)
        r.SetFieldErrors(errors);
    else if (r.flags & ReactKGiven)
        r.ComputeK(T0);
    return errors == 0;
}

void ReactTable::FinishRead(int filledRows)
{
    if (filledRows > 0) {
        lastUsedRow = filledRows - 1;
        Renumber();
    }
    // The model must follow what was read even when the reader could not
    // build it (a line with an error): fixing that line rebuilds it.
    MarkStructureChanged();
}

void ReactTable::WriteReport(wxTextOutputStream& out, bool showVaried, bool& dependsOnT)
{
    dependsOnT = false;
    size_t longest = 0;
    for (const ReactRec& r : rows) {
        if (!r.IsReaction() || r.IsDisabled())
            continue;
        longest = std::max(longest, r.GetText().length());
        if ((r.flags & ReactKGiven) && (r.Ea != 0.0 || r.n != 0.0))
            dependsOnT = true;
    }
    const char* numberFormat = "%d. ";
    size_t width = longest + 4;
    if (reactionCount > 99) {
        numberFormat = "%3d. ";
        width = longest + 6;
    } else if (reactionCount > 9) {
        numberFormat = "%2d. ";
        width = longest + 5;
    }

    out.WriteString(wxT("Reactions and rate constants\n\n"));
    for (const ReactRec& r : rows) {
        if (r.IsEmpty() || r.IsDisabled())
            continue;
        wxString line;
        if (r.IsComment()) {
            line = r.GetText();
        } else if (r.IsReaction()) {
            line = FormatC(numberFormat, r.number) + r.GetText();
            if (r.flags & ReactKGiven) {
                line = Pad(line + wxT(","), width);
                if (dependsOnT) {
                    line += FormatC(" k(%g) = %.4g (A = %.4g, Ea = %.3f", T0, r.k, r.A, r.Ea);
                    if (r.n != 0.0)
                        line += FormatC(", n = %.2f", r.n);
                    line += wxT(")");
                } else {
                    line += FormatC(" k = %.4g", r.k);
                }
                if (showVaried && r.IsVaried())
                    line += wxT(" [varied]");
            }
        }
        // A row emptied by the user that kept its constants is no reaction:
        // an empty line, as in the task file.
        out.WriteString(line + wxT("\n"));
    }
}
