/*
 * Implements the table-driven tokenizer. Next starts at pos and loops on one action byte. A byte
 * without bit 0x80 sets the token's type from the state table and then classifies the character at
 * cur to pick the next byte from the transition table. A byte with 0x80 calls an action function,
 * whose returned byte continues the loop, and 0 ends it. SetFlags copies the shared transition
 * table into the lexer, patches it and rebuilds the operator, bracket and punctuation sets.
 * SetText only resets the positions, so the flags stay as they were set.
 */
#include "model/lexer.h"

#include <cstring>

namespace {

// Action bytes: 0x80 call an action function (low five bits) instead of
// reading a character; 0x40 skip a blank; 0x20 append the characters read
// so far; otherwise the low five bits are the next state. 0 ends the token.
const uint8_t LexerTransitions[11][6] = {
    // blank letter digit point sign  other
    {0x40, 0x21, 0x22, 0x26, 0x28, 0x83},  // 0 start
    {0x00, 0x21, 0x21, 0x00, 0x00, 0x00},  // 1 identifier
    {0x00, 0x81, 0x22, 0x27, 0x00, 0x00},  // 2 integer digits
    {0x00, 0x00, 0x25, 0x00, 0x04, 0x00},  // 3 exponent letter
    {0x00, 0x00, 0x25, 0x00, 0x00, 0x00},  // 4 exponent sign
    {0x00, 0x00, 0x25, 0x00, 0x00, 0x00},  // 5 exponent digits
    {0x00, 0x00, 0x27, 0x00, 0x00, 0x00},  // 6 leading point
    {0x00, 0x81, 0x27, 0x00, 0x00, 0x00},  // 7 fraction digits
    {0x82, 0x82, 0x22, 0x09, 0x82, 0x82},  // 8 sign
    {0x82, 0x82, 0x27, 0x82, 0x82, 0x82},  // 9 sign and point
    {0x82, 0x82, 0x82, 0x82, 0x82, 0x84},  // 10 two-character operator
};

// Type and value a state gives the token; value -1 leaves it unchanged.
const struct { uint8_t type; int8_t value; } LexerStateTokens[11] = {
    {LexEnd, 0},      {LexIdent, 0},    {LexNumber, LexInteger}, {LexNumber, -1},
    {LexNumber, -1},  {LexNumber, LexReal}, {LexPunct, 0},       {LexNumber, LexReal},
    {LexOperator, 0}, {LexOperator, 0}, {LexOperator, 0},
};

// Indices into charSets.
enum { SetOperators, SetTwoCharFirst, SetBrackets, SetPunctuation };
const int OperatorSlots = 16;

// Checked only after the first character is in the two-character set. Without LexComparisons that
// set is only '*', so only "**" can match.
const struct { wchar_t first, second; int code; } LexerTwoCharOperators[] = {
    {'*', '*', LexOpPow}, {'=', '=', LexOpEq}, {'!', '=', LexOpNe},
    {'<', '>', LexOpNe},  {'>', '<', LexOpNe}, {'<', '=', LexOpLe},
    {'=', '<', LexOpLe},  {'>', '=', LexOpGe}, {'=', '>', LexOpGe},
};

// Maps a 1-based operator slot to its code. Example: slot 1 ('+') gives 0x20 + 1 + 0x10 = 0x31
// (LexOpPlus), slot 6 ('=') gives 6 (LexOpAssign), slot 9 ('<') gives 0x49 (LexOpLt), and slot 14
// ('|') gives 0x8e (LexOpOr).
int OperatorCodeOfSlot(int n)
{
    if (n <= 5)
        return 0x20 + n + (n <= 2 ? 0x10 : 0);
    if (n == 6)
        return 6;
    if (n <= 12)
        return 0x40 + n;
    return 0x80 + n;
}

}  // namespace

void Lexeme::Clear()
{
    text.clear();
    type = 0;
    value = 0;
    start = 0;
    skipped = 0;
}

Lexer::Lexer()
{
    SetFlags(0);
}

Lexer::Lexer(const wxString& text_, uint32_t flags_)
{
    Init(text_, flags_);
}

// The flags, transitions and character sets are left as they were.
void Lexer::SetText(const wxString& text_)
{
    text = text_;
    length = static_cast<int32_t>(text.length());
    pos = cur = 0;
    type = 0;
    value = 0;
}

// Works on a per-lexer copy, so the patches never reach the shared table or other lexers.
void Lexer::SetFlags(uint32_t flags_)
{
    flags = flags_;
    std::memcpy(transitions, LexerTransitions, sizeof transitions);
    // A digit now ends an identifier.
    if (flags & LexNoDigitsInIdent)
        transitions[1][2] = 0x00;
    // A letter or point after digits ends the number, a point followed by a digit stays a lone
    // point, and sign-point goes to operator classification.
    if (flags & LexIntegersOnly) {
        transitions[2][1] = 0x00;
        transitions[2][3] = 0x00;
        transitions[6][2] = 0x00;
        transitions[8][3] = 0x82;
    }
    // A sign followed by a digit or point is classified as an operator, and the digit starts the
    // next token.
    if (flags & LexNoSignedNumbers) {
        transitions[8][2] = 0x82;
        transitions[8][3] = 0x82;
    }

    // Unused operator slots hold code 0, which is never classified.
    charSets[SetOperators] = wxString(wxUniChar(0), OperatorSlots);
    const wchar_t base[] = L"+-*/^";
    for (int i = 0; i < 5; ++i)
        charSets[SetOperators][i] = base[i];
    charSets[SetTwoCharFirst] = wxT("*");
    charSets[SetBrackets] = wxT("()[]{}<>");
    charSets[SetPunctuation] = wxT(",;.:\\");

    if (flags & LexAssignOp)
        charSets[SetOperators][5] = '=';
    if (flags & LexComparisons) {
        charSets[SetOperators][8] = '<';
        charSets[SetOperators][10] = '>';
        // '<' and '>' leave the brackets, so they are found as operators first.
        charSets[SetBrackets] = wxT("()[]{}");
        charSets[SetTwoCharFirst] = wxT("*=<>!");
    }
    if (flags & LexLogical) {
        // '^' moves from the power slot to slot 15, so it gives LexOpXor (0x90) instead of
        // LexOpPow.
        charSets[SetOperators][4] = wxUniChar(0);
        charSets[SetOperators][13] = '|';
        charSets[SetOperators][14] = '&';
        charSets[SetOperators][15] = '^';
    }
}

void Lexer::Init(const wxString& text_, uint32_t flags_)
{
    SetText(text_);
    SetFlags(flags_);
}

void Lexer::Clear()
{
    SetText(wxString());
    SetFlags(0);
}

// Covers U+0410 to U+044F plus U+0401 and U+0451.
bool Lexer::IsCyrillicLetter(wxUniChar c)
{
    const wxUniChar::value_type v = c.GetValue();
    return (v >= 0x410 && v <= 0x44f) || v == 0x401 || v == 0x451;
}

wxUniChar Lexer::CyrillicToUpper(wxUniChar c)
{
    const wxUniChar::value_type v = c.GetValue();
    if (v >= 0x430 && v <= 0x44f)
        return wxUniChar(v - 32);
    if (v == 0x451)
        return wxUniChar(0x401);
    return c;
}

// Returns the column of the transition table. Past the end, CharAt gives 0, which falls to class
// 5.
int Lexer::CharClass() const
{
    const wxUniChar c = CharAt(cur);
    const wxUniChar::value_type v = c.GetValue();
    if (v < 128) {
        if ((v >= 9 && v <= 13) || v == 32)
            return 0;
        if ((v >= 'A' && v <= 'Z') || (v >= 'a' && v <= 'z'))
            return 1;
        if (v >= '0' && v <= '9')
            return 2;
        if (v == '.')
            return 3;
        if (v == '+' || v == '-')
            return 4;
        if ((v == '_' && (flags & LexUnderscore)) || (v == '$' && (flags & LexDollar)))
            return 1;
        return 5;
    }
    if ((flags & LexCyrillic) && IsCyrillicLetter(c))
        return 1;
    return 5;
}

uint8_t Lexer::ActionNone()
{
    return 0;
}

// Reached after a letter that follows digits, and that letter is at cur - 1. Trace "1e+5": the 'e'
// leads to state 3, '+' to state 4, and '5' to state 5, giving "1e+5" as a real. For "1x" it
// returns 0, so the token is "1" and 'x' is left for the next call, because pos was not moved past
// it.
uint8_t Lexer::ActionExponent()
{
    const wxUniChar c = CharAt(cur - 1);
    return (c == 'E' || c == 'e') ? 0x03 : 0;
}

uint8_t Lexer::ClassifyOperator()
{
    // pos - 1 is the last character taken into the token: a single operator, or the sign or first
    // character when a longer token did not form.
    const wxUniChar c = CharAt(pos - 1);
    const wxString& ops = charSets[SetOperators];
    for (int n = 0; n < OperatorSlots; ++n) {
        if (ops[n] != wxUniChar(0) && ops[n] == c) {
            type = LexOperator;
            value = OperatorCodeOfSlot(n + 1);
            return 0;
        }
    }
    int p = charSets[SetBrackets].Find(c);
    if (p != wxNOT_FOUND) {
        type = LexBracket;
        // Even positions open and odd positions close. Example: ']' at position 3 gives 0x200 + 1
        // + 1 = 0x202 (LexSquareClose).
        value = ((p % 2) ? 0x200 : 0x100) + p / 2 + 1;
        return 0;
    }
    p = charSets[SetPunctuation].Find(c);
    if (p != wxNOT_FOUND) {
        type = LexPunct;
        value = p + 1;
        return 0;
    }
    type = IsAsciiChar(c) ? LexOther : LexOtherWide;
    value = -1;
    return 0;
}

uint8_t Lexer::ActionOther()
{
    // At the end of text the token ends with state 0's LexEnd and empty text. pos stays put, so
    // further calls keep returning LexEnd.
    if (cur - 1 >= length || CharAt(cur - 1) == wxUniChar(0))
        return 0;
    // 0x2a appends the character and enters state 10, which reads the following one. 0xa2 appends
    // and classifies it alone.
    if (charSets[SetTwoCharFirst].Find(CharAt(cur - 1)) != wxNOT_FOUND)
        return 0x2a;
    return 0xa2;
}

uint8_t Lexer::TwoCharOperator()
{
    const wxUniChar a = CharAt(cur - 2), b = CharAt(cur - 1);
    for (const auto& op : LexerTwoCharOperators) {
        if (a == wxUniChar(op.first) && b == wxUniChar(op.second)) {
            type = LexOperator;
            value = op.code;
            return 0xa0;
        }
    }
    // No pair matched. The first character is classified alone, and the second stays for the next
    // token because pos was not advanced past it.
    return 0x82;
}

Lexeme Lexer::Next()
{
    Lexeme result;
    // start is taken before any blanks, so start + skipped is where the token itself begins.
    result.start = pos;
    cur = pos;
    uint8_t a = 0;
    do {
        // A value of -1 keeps the earlier value, so states 3 and 4 keep the integer value until
        // state 5 makes the number real.
        if (!(a & 0x80)) {
            const auto& t = LexerStateTokens[a & 0x1f];
            type = t.type;
            if (t.value >= 0)
                value = t.value;
        }
        if (a & 0x40) {
            pos = cur;
            ++result.skipped;
        }
        // Appending moves pos, so the characters after pos are those read but not yet taken.
        if (a & 0x20) {
            for (int32_t i = pos; i < cur; ++i) {
                wxUniChar c = CharAt(i);
                if (flags & LexUpperCase) {
                    const wxUniChar::value_type v = c.GetValue();
                    if (v >= 'a' && v <= 'z')
                        c = wxUniChar(v - 32);
                    else if (flags & LexCyrillic)
                        c = CyrillicToUpper(c);
                }
                result.text += c;
            }
            pos = cur;
        }
        if (a & 0x80) {
            switch (a & 0x1f) {
            case 1: a = ActionExponent(); break;
            case 2: a = ClassifyOperator(); break;
            case 3: a = ActionOther(); break;
            case 4: a = TwoCharOperator(); break;
            default: a = ActionNone(); break;
            }
        } else {
            // cur advances even when the byte ends the token, but the ending character is read
            // again by the next call, which starts from pos.
            a = transitions[a & 0x1f][CharClass()];
            ++cur;
        }
    } while (a != 0);
    result.type = type;
    result.value = value;
    return result;
}
