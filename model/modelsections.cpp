// The model's task-file sections ("Additional substances", "Nonstandard
// equations", "Initial concentrations"), the initial-concentrations block of
// DOS-edition data files and the plain-text reports of the model.
#include <algorithm>
#include <cmath>

#include <wx/intl.h>
#include <wx/txtstrm.h>

#include "model/cnumber.h"
#include "model/lexer.h"
#include "model/modeldescr.h"
#include "model/notify.h"
#include "model/section.h"

namespace {

// Reads up to the next data line of a section, skipping empty and '#' lines.
// False when the section ended: `line` then holds the next header (trimmed
// on the left) or "<EOF>" at the end of the file.
bool NextDataLine(wxString& line, wxTextInputStream& in)
{
    while (ReadTaskLine(in, line)) {
        line.Trim(false);
        if (line.empty() || line[0] == '#')
            continue;
        return line[0] != '<';
    }
    line = EndOfFileHeader();
    return false;
}

// Initial concentrations: "%.4g" from 0.1 up, "%.3e" below (small and
// negative values).
const char* ConcFormat(double value)
{
    return value >= 0.1 ? "%.4g" : "%.3e";
}

bool IsChar(const Lexeme& token, wxUniChar c)
{
    return token.text.length() == 1 && token.text[0] == c;
}

// An algebraic species' expression as files and reports show it: the
// bracketed form, which names species and so stays right when species are
// renumbered; an expression that does not compile has no such form and is
// shown as typed.
const wxString& AlgebraicText(const EquatRec& eq)
{
    return eq.valid ? eq.expression : eq.equation;
}

// Species with an equation record (the two counts agree in a sound model).
int SpeciesWithEquations(const ModelDescr& model)
{
    return std::min(model.speciesCount, static_cast<int>(model.equations.size()));
}

// Reads "[" name "]" from the lexer; the species' index or -1.
int ReadBracketedSpecies(Lexer& lexer, const ModelDescr& model)
{
    Lexeme token = lexer.Next();
    if (token.type != LexBracket || token.value != LexSquareOpen)
        return -1;
    token = lexer.Next();
    if (token.type != LexIdent)
        return -1;
    const int s = model.species.IndexOf(token.text);
    if (s < 0 || s >= SpeciesWithEquations(model))
        return -1;
    token = lexer.Next();
    if (token.type != LexBracket || token.value != LexSquareClose)
        return -1;
    return s;
}

// "[name] =" followed by a number (whatever follows it is not read) or by
// nothing. False when the line does not have that form or the number does
// not convert to a finite double.
bool ParseConcLine(const wxString& text, const ModelDescr& model, int& s, bool& hasValue,
                   double& value)
{
    Lexer lexer(text, LexUnderscore | LexAssignOp);
    s = ReadBracketedSpecies(lexer, model);
    if (s < 0)
        return false;
    Lexeme token = lexer.Next();
    if (token.type != LexOperator || token.value != LexOpAssign)
        return false;
    token = lexer.Next();
    hasValue = token.type == LexNumber;
    if (hasValue)
        return ParseCDouble(token.text, value);
    value = 0;
    return token.type == LexEnd;
}

}  // namespace

void ModelDescr::WriteAdditionalSection(wxTextOutputStream& out) const
{
    if (speciesCount <= mechSpeciesCount)
        return;
    out.WriteString(SectionHeader(SectionAdditional));
    for (int s = mechSpeciesCount; s < speciesCount; ++s)
        out.WriteString(species.GetName(s) + wxT("\n"));
}

void ModelDescr::WriteNonstandardSection(wxTextOutputStream& out) const
{
    bool any = false;
    const int count = SpeciesWithEquations(*this);
    for (int s = 0; s < count; ++s) {
        const EquatRec& eq = equations[static_cast<size_t>(s)];
        if (eq.mode != EquatAlgebraic && eq.mode != EquatSteady)
            continue;
        if (!any)
            out.WriteString(SectionHeader(SectionNonstandard));
        any = true;
        wxString text = wxT("[") + species.GetName(s) + wxT("]");
        if (eq.mode == EquatAlgebraic)
            text += wxT(" = ") + AlgebraicText(eq);
        else
            text += wxT(" : steady");
        out.WriteString(text + wxT("\n"));
    }
    if (!any && !pendingNonstandard.empty())
        out.WriteString(SectionHeader(SectionNonstandard));
    for (const wxString& text : pendingNonstandard)
        out.WriteString(text + wxT("\n"));
}

void ModelDescr::WriteInitialSection(wxTextOutputStream& out) const
{
    out.WriteString(SectionHeader(SectionInitial));
    const int count = SpeciesWithEquations(*this);
    for (int s = 0; s < count; ++s) {
        const EquatRec& eq = equations[static_cast<size_t>(s)];
        // A steady species' value is where the search for consistent
        // starting values begins, and its condition may have more than one
        // root: another start can give another solution, or none. An
        // algebraic species' value is computed over. A value that could not
        // be read back is not written.
        const bool kept = eq.mode == EquatDifferential || eq.mode == EquatSteady;
        if (!kept || eq.initConc == 0 || !std::isfinite(eq.initConc))
            continue;
        out.WriteString(wxT("[") + species.GetName(s) + wxT("] = ") +
                        FormatExact(ConcFormat(eq.initConc), eq.initConc) + wxT("\n"));
    }
    for (const wxString& text : pendingInitial)
        out.WriteString(text + wxT("\n"));
}

void ModelDescr::ReadSectionLines(wxString& line, wxTextInputStream& in, wxArrayString& lines)
{
    while (NextDataLine(line, in))
        lines.Add(line);
}

void ModelDescr::ApplySections(const ModelSectionLines& lines)
{
    AddAdditionalLines(lines.additional);
    if (!lines.nonstandard.empty())
        ApplyNonstandardLines(lines.nonstandard);
    ApplyInitialLines(lines.initial);
}

void ModelDescr::ReadAdditionalSection(wxString& line, wxTextInputStream& in)
{
    wxArrayString lines;
    ReadSectionLines(line, in, lines);
    AddAdditionalLines(lines);
}

void ModelDescr::AddAdditionalLines(const wxArrayString& lines)
{
    for (wxString name : lines)
        AddReagent(name.Trim(true));
}

void ModelDescr::KeepPending(wxArrayString& lines, const wxString& text)
{
    // Kept as the section reader hands it over (blanks before it dropped),
    // so that it is written back as it was: "[X] = " of an algebraic
    // species without an expression ends in a blank.
    lines.Add(text);
    if (m_pendingShown)
        return;
    m_pendingShown = true;
    ShowMessage(_("The model is not built from the reactions yet:\n"
                  "its nonstandard equations and initial concentrations\n"
                  "are kept and take effect when it is built."),
                wxT("Message"), wxOK | wxICON_INFORMATION);
}

void ModelDescr::ApplyPending()
{
    if (pendingNonstandard.empty() && pendingInitial.empty())
        return;
    constants.TruncateToNamed();
    for (const wxString& text : pendingNonstandard)
        ApplyNonstandardLine(text);
    for (const wxString& text : pendingInitial)
        ApplyInitialLine(text);
    pendingNonstandard.Clear();
    pendingInitial.Clear();
    valid = AllValid();
}

void ModelDescr::ApplyNonstandardLine(const wxString& text)
{
    Lexer lexer(text, LexUnderscore);
    const int s = ReadBracketedSpecies(lexer, *this);
    if (s < 0)
        return;
    EquatRec& eq = equations[static_cast<size_t>(s)];
    const Lexeme token = lexer.Next();
    if (token.type == LexOther && IsChar(token, '=')) {
        // An expression that does not compile still makes the species
        // algebraic: the model then refuses to run until it is mended,
        // rather than running with the species differential.
        eq.expression = text.Mid(static_cast<size_t>(lexer.pos));
        eq.expression.Trim(true).Trim(false);
        eq.mode = EquatAlgebraic;
        eq.code.clear();
        eq.valid = compiler.Compile(eq.expression, false);
        eq.equation = eq.valid ? compiler.GetNormText() : eq.expression;
    } else if (token.type == LexPunct && IsChar(token, ':')) {
        const Lexeme kind = lexer.Next();
        if (kind.type != LexIdent || !EqualsAsciiNoCase(kind.text, wxT("steady")))
            return;
        // The last line about a species decides; an expression before it
        // is no longer part of the task.
        if (eq.mode == EquatAlgebraic) {
            if (eq.excluded) {
                eq.equation.clear();
                eq.code.clear();
            } else {
                BuildEquation(s);
            }
        }
        eq.expression.clear();
        eq.valid = true;
        eq.mode = EquatSteady;
    }
}

void ModelDescr::ReadNonstandardSection(wxString& line, wxTextInputStream& in)
{
    wxArrayString lines;
    ReadSectionLines(line, in, lines);
    ApplyNonstandardLines(lines);
}

void ModelDescr::ApplyNonstandardLines(const wxArrayString& lines)
{
    constants.TruncateToNamed();
    for (const wxString& text : lines) {
        if (built)
            ApplyNonstandardLine(text);
        else
            KeepPending(pendingNonstandard, text);
    }
    valid = AllValid();
}

void ModelDescr::ApplyInitialLine(const wxString& text)
{
    int s;
    bool hasValue;
    double value;
    if (ParseConcLine(text, *this, s, hasValue, value) && hasValue)
        equations[static_cast<size_t>(s)].initConc = value;
}

void ModelDescr::ReadInitialSection(wxString& line, wxTextInputStream& in)
{
    wxArrayString lines;
    ReadSectionLines(line, in, lines);
    ApplyInitialLines(lines);
}

void ModelDescr::ApplyInitialLines(const wxArrayString& lines)
{
    for (const wxString& text : lines) {
        if (built)
            ApplyInitialLine(text);
        else
            KeepPending(pendingInitial, text);
    }
}

bool ModelDescr::ReadDosBlock(const wxArrayString& lines)
{
    for (const wxString& text : lines) {
        int s;
        bool hasValue;
        double value;
        if (!ParseConcLine(text, *this, s, hasValue, value))
            return false;
        equations[static_cast<size_t>(s)].initConc = value;
    }
    return true;
}

void ModelDescr::WriteReport(wxTextOutputStream& out) const
{
    if (speciesCount <= 0)
        return;
    if (speciesCount > mechSpeciesCount) {
        wxString names;
        for (int s = mechSpeciesCount; s < speciesCount; ++s) {
            if (s > mechSpeciesCount)
                names += wxT(", ");
            names += species.GetName(s);
        }
        out.WriteString(wxT("\nAdditional substances\n\n") + names + wxT("\n"));
    }

    out.WriteString(wxT("\nEquations of the model\n\n"));
    const int count = SpeciesWithEquations(*this);
    for (int s = 0; s < count; ++s) {
        const EquatRec& eq = equations[static_cast<size_t>(s)];
        if (eq.excluded)
            continue;
        const wxString name = species.GetName(s);
        wxString text;
        if (eq.mode == EquatAlgebraic)
            text = wxT("[") + name + wxT("] = ") + AlgebraicText(eq);
        else if (eq.mode == EquatSteady)
            text = wxT("[") + name + wxT("] -> ") + eq.equation + wxT(" = 0");
        else
            text = wxT("d[") + name + wxT("]/dt = ") + eq.equation;
        out.WriteString(text + wxT("\n"));
    }

    if (rateCount <= 0)
        return;
    out.WriteString(wxT("\nwhere\n\n"));
    const int rateRecords = std::min(rateCount, static_cast<int>(rates.size()));
    for (int j = 0; j < rateRecords; ++j) {
        const RateRec& rate = rates[static_cast<size_t>(j)];
        if (rate.disabled)
            continue;
        wxString text = FormatC("R%d = k%d", j + 1, j + 1);
        if (rate.kind == 2 || rate.kind == 3)
            text += wxT("*I");
        const int order = std::min(std::max(rate.order, 0), static_cast<int>(RateMaxFactors));
        for (int f = 0; f < order; ++f)
            text += wxT("*[") + species.GetName(rate.factors[f]) + wxT("]");
        out.WriteString(text + wxT("\n"));
    }
}

void ModelDescr::WriteInitialReport(wxTextOutputStream& out) const
{
    out.WriteString(wxT("\nInitial concentrations\n\n"));
    const int count = SpeciesWithEquations(*this);
    for (int s = 0; s < count; ++s) {
        const EquatRec& eq = equations[static_cast<size_t>(s)];
        if (eq.excluded)
            continue;
        wxString text = wxT("[") + species.GetName(s) + wxT("] ");
        if (eq.mode != EquatDifferential)
            text += wxT("will be computed\n");
        else
            text += wxT("= ") +
                    (eq.initConc >= 0.1 || eq.initConc == 0 ? FormatC("%.4g", eq.initConc)
                                                             : FormatC("%.3e", eq.initConc)) +
                    wxT("\n");
        out.WriteString(text);
    }
}
