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

std::vector<wxString> SplitFields(const wxString& line)
{
    std::vector<wxString> fields(1);
    for (wxUniChar c : line) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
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
            line = r.GetText();
            if (r.flags & ReactKGiven) {
                line = Pad(line + wxT(","), width) + FormatC(" k = %.4g", r.A);
                if (r.IsVaried())
                    line += wxT(" (*)");
                if (r.Ea != 0.0 || r.n != 0.0) {
                    line += wxT(", ");
                    if (r.Ea != 0.0)
                        line += FormatC("%.3f", r.Ea);
                    if (r.n != 0.0)
                        line += FormatC(", %.2f", r.n);
                }
            }
        } else {
            line = r.text;
        }
        // A line that does not parse may begin with '<', which would read
        // back as a section header and end the section: such a line is
        // escaped with a backslash, which the reader drops again.
        if (line.StartsWith(wxT("<")) || line.StartsWith(wxT("\\")))
            line.Prepend(wxT("\\"));
        out.WriteString(line + wxT("\n"));
    }
    valuesChanged = false;
}

void ReactTable::ReadSection(wxString& line, wxTextInputStream& in)
{
    Reset();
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
        if (line[0] == '\\')
            line.Remove(0, 1);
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
        const std::vector<wxString> fields = SplitFields(line);
        r.SetText(fields[0]);
        if (fields.size() > 1 && !ReadKField(fields[1], !dos, r))
            errors = FieldK;
        if (!dos && !errors && fields.size() > 2 && !ReadNumberField(fields[2], r, &ReactRec::SetEa))
            errors = FieldEa;
        if (!dos && !errors && fields.size() > 3 && !ReadNumberField(fields[3], r, &ReactRec::SetN))
            errors = FieldN;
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
    structureChanged = true;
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
