/*
 * Holds one mechanism line and turns its text into species indices. Parse runs a lexer over the
 * text and adds each named species to the given NameList. It writes one index per molecule into
 * reactants or products, along with the arrow kind and order. GetText rebuilds a normalised
 * equation from those indices through the same list. The parameter setters keep the given and
 * error bits of flags in step with A, Ea and n, and ComputeK turns them into k. SetText drops the
 * parse results, so Parse must follow it before GetText can show the normalised form.
 */
#include "model/reactrec.h"

#include <climits>
#include <cmath>

#include "model/cnumber.h"
#include "model/lexer.h"
#include "model/namelist.h"

namespace {

// Identifiers of letters, digits and '_'; unsigned integers only; '=' an
// operator; '<' and '>' brackets.
constexpr uint32_t ReactionLexFlags = LexAssignOp | LexIntegersOnly | LexNoSignedNumbers | LexUnderscore;

wxString Trimmed(const wxString& s)
{
    wxString t(s);
    t.Trim(true).Trim(false);
    return t;
}

// Clears both the given and the error bit of the parameter, then sets given only for a nonzero
// value, so SetEa(0) leaves no Ea given and no Ea error.
void SetParam(uint32_t& flags, double& field, double value, uint32_t given, uint32_t error)
{
    field = value;
    flags &= ~(given | error);
    if (value != 0.0)
        flags |= given;
}

}  // namespace

ReactRec::ReactRec()
{
    Clear();
}

void ReactRec::Clear()
{
    flags = 0;
    number = 0;
    arrow = ArrowNone;
    order = 0;
    reactantCount = 0;
    productCount = 0;
    for (int32_t& i : reactants)
        i = 0;
    for (int32_t& i : products)
        i = 0;
    k = A = Ea = n = 0.0;
    reagents = nullptr;
    for (wxString& field : typedFields)
        field.clear();
}

void ReactRec::Reset()
{
    text.clear();
    Clear();
}

void ReactRec::SetText(const wxString& newText)
{
    // The given, varied and number-error bits survive, as A, Ea and n are kept.
    flags &= ~(ReactDisabled | ReactComment | ReactEquationError);
    if (!newText.empty())
        flags |= ReactReaction;
    text = newText;
    number = 0;
    arrow = ArrowNone;
    order = reactantCount = productCount = 0;
    for (int32_t& i : reactants)
        i = 0;
    for (int32_t& i : products)
        i = 0;
    reagents = nullptr;
}

void ReactRec::SetA(double value)
{
    SetParam(flags, A, value, ReactKGiven, ReactKError);
}

void ReactRec::SetEa(double value)
{
    SetParam(flags, Ea, value, ReactEaGiven, ReactEaError);
}

void ReactRec::SetN(double value)
{
    SetParam(flags, n, value, ReactNGiven, ReactNError);
}

void ReactRec::SetParams(double newA, double newEa, double newN)
{
    SetA(newA);
    SetEa(newEa);
    SetN(newN);
    k = 0.0;
}

void ReactRec::Set(const wxString& newText, double newA, double newEa, double newN)
{
    SetText(newText);
    SetParams(newA, newEa, newN);
}

void ReactRec::GetParams(double* outA, double* outEa, double* outN) const
{
    if (outA)
        *outA = A;
    if (outEa)
        *outEa = Ea;
    if (outN)
        *outN = n;
}

void ReactRec::SetDisabled(bool disabled)
{
    if (IsComment())
        return;
    if (disabled)
        flags |= ReactDisabled;
    else
        flags &= ~ReactDisabled;
}

// Mask bits 0-3 land on flag bits 8-11: FieldK | FieldN (0xA) becomes ReactKError | ReactNError
// (0xA00), while the equation bit can only be added.
void ReactRec::SetFieldErrors(uint32_t mask)
{
    // The equation bit belongs to the parser: a number error found on the
    // same line must not hide it.
    flags = (flags & ~(ReactKError | ReactEaError | ReactNError)) | ((mask & 0xf) << 8);
}

void ReactRec::SetVaried(bool varied)
{
    if (varied)
        flags |= ReactVaried;
    else
        flags &= ~ReactVaried;
}

// At T equal to the reference temperature the power factor is 1, so k = A exp(-Ea/(R T)); with T
// <= 0, k is A itself.
double ReactRec::ComputeK(double T)
{
    double value = A;
    if (T > 0.0) {
        if (Ea != 0.0)
            value *= std::exp(-Ea / (GasConstant * T));
        if (n != 0.0)
            value *= std::pow(T / ReferenceTemperature, n);
    }
    k = value;
    return value;
}

bool ReactRec::Parse(NameList* reagentList)
{
    // Earlier results go first, so a failed parse leaves no stale species on either side.
    order = reactantCount = productCount = 0;
    arrow = ArrowNone;
    for (int32_t& i : reactants)
        i = 0;
    for (int32_t& i : products)
        i = 0;
    flags &= ~(ReactComment | ReactReaction | ReactEquationError);

    Lexer lex(text, ReactionLexFlags);
    Lexeme tok = lex.Next();
    // Text of nothing but blanks is emptied and counts as parsed, with neither the comment nor the
    // reaction bit.
    if (tok.type == LexEnd) {
        text.clear();
        return true;
    }
    if (tok.type == LexOther && tok.text == wxT("#")) {
        flags |= ReactComment;
        return true;
    }
    reagents = reagentList;
    flags |= ReactReaction;

    bool right = false;
    bool sideHasStar = false;
    for (;;) {
        // A term: [coefficient] name, or '*'.
        bool star = false;
        long coefficient = 1;
        if (tok.type == LexNumber) {
            // Only unsigned integers come here: one too long for a long is
            // still a coefficient, just more molecules than a side can hold.
            if (!ParseCLong(tok.text, coefficient))
                coefficient = LONG_MAX;
            // A zero coefficient, or a number not followed by a name, ends the parse in error.
            if (coefficient < 1)
                break;
            tok = lex.Next();
            if (tok.type != LexIdent)
                break;
        }
        if (tok.type == LexIdent) {
            int32_t* side = right ? products : reactants;
            int32_t& count = right ? productCount : reactantCount;
            const int32_t room = right ? MaxProducts : MaxReactants;
            // The name joins the reagents even when its molecules do not fit.
            const int index = reagentList ? reagentList->Add(tok.text, 0) : -1;
            // Fails when a locked list lacks the name or the molecules overflow the side: with two
            // reactants already, "2 B" needs two of the one place left.
            if (index < 0 || coefficient > room - count)
                break;
            for (long c = 0; c < coefficient; ++c)
                side[count++] = index;
        } else if (tok.type == LexOperator && tok.value == LexOpMul) {
            star = true;
            sideHasStar = true;
        } else {
            break;
        }

        tok = lex.Next();
        if (tok.type == LexOperator && tok.value == LexOpPlus) {
            // A '*' stands for a whole side and cannot be joined to another term with '+'.
            if (star)
                break;
            tok = lex.Next();
            continue;
        }
        if (tok.type == LexOperator && tok.value == LexOpAssign) {
            if (right)
                break;
            arrow = ArrowForward;
            // The order counts reactant molecules, so "2 A + B" gives 3; "=0>" then resets it to
            // 0.
            order = reactantCount;
            // The arrow's tail follows '=' directly, with no blank between.
            const wxString rest = text.Mid(static_cast<size_t>(lex.pos), 2);
            if (rest.StartsWith(wxT(">"))) {
                lex.pos += 1;
            } else if (rest == wxT("0>")) {
                lex.pos += 2;
                order = 0;
            } else if (rest == wxT("p>")) {
                lex.pos += 2;
                arrow = ArrowP;
            } else if (rest == wxT("r>")) {
                lex.pos += 2;
                arrow = ArrowR;
            }
            right = true;
            sideHasStar = false;
            tok = lex.Next();
            continue;
        }
        // Success needs the arrow followed by at least one product or a '*', so "A + B =" alone
        // fails.
        if (tok.type == LexEnd && right && (productCount > 0 || sideHasStar))
            return true;
        break;
    }
    flags |= ReactEquationError;
    return false;
}

wxString ReactRec::GetText() const
{
    if (!IsComment() && !IsReaction())
        return text;
    if (IsComment() || (flags & ReactEquationError) || !reagents)
        return Trimmed(text);

    wxString shown;
    // An empty side shows as '*', and names repeat once per molecule, so "2 A = B" reads back as
    // "A + A = B".
    auto appendSide = [&](const int32_t* side, int32_t count) {
        if (count == 0) {
            shown += wxT("*");
            return;
        }
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0)
                shown += wxT(" + ");
            shown += reagents->GetName(side[i]);
        }
    };
    appendSide(reactants, reactantCount);
    // The 0-order arrow shows only when there are reactants; "=>" comes back as a plain " = ".
    if (order == 0 && reactantCount > 0)
        shown += wxT(" =0> ");
    else if (arrow == ArrowP)
        shown += wxT(" =p> ");
    else if (arrow == ArrowR)
        shown += wxT(" =r> ");
    else
        shown += wxT(" = ");
    appendSide(products, productCount);
    return shown;
}
