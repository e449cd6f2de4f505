// The one tokenizer of the program: a table-driven state machine over one
// line of text. Each caller picks, by flag bits, which characters are
// letters, which number syntax is accepted and which operators exist.
#pragma once

#include <cstdint>

#include <wx/string.h>

// Token types of a Lexeme.
enum LexemeType : uint8_t
{
    LexEnd = 0,         // end of text (value 0)
    LexIdent = 1,       // identifier (value 0)
    LexNumber = 2,      // value LexInteger or LexReal
    LexOperator = 3,    // value: operator code
    LexBracket = 4,     // value: 0x100 + n opening, 0x200 + n closing
    LexPunct = 5,       // value: 1 ',', 2 ';', 4 ':', 5 '\\', 0 a lone point
    LexOther = 6,       // any other character below 128 (value -1)
    LexOtherWide = 7    // any other character of 128 or above (value -1)
};

enum
{
    LexInteger = 1,
    LexReal = 2
};

// Operator codes (type LexOperator).
enum
{
    LexOpAssign = 0x06,  // '='
    LexOpPlus = 0x31,
    LexOpMinus = 0x32,
    LexOpMul = 0x23,
    LexOpDiv = 0x24,
    LexOpPow = 0x25,     // '^' or "**"
    LexOpEq = 0x47,
    LexOpNe = 0x48,
    LexOpLt = 0x49,
    LexOpLe = 0x4a,
    LexOpGt = 0x4b,
    LexOpGe = 0x4c,
    LexOpOr = 0x8e,
    LexOpAnd = 0x8f,
    LexOpXor = 0x90
};

// Bracket codes (type LexBracket).
enum
{
    LexRoundOpen = 0x101,
    LexSquareOpen = 0x102,
    LexCurlyOpen = 0x103,
    LexAngleOpen = 0x104,
    LexRoundClose = 0x201,
    LexSquareClose = 0x202,
    LexCurlyClose = 0x203,
    LexAngleClose = 0x204
};

// Flag bits of Lexer::SetFlags.
enum : uint32_t
{
    LexUpperCase = 0x1,        // token text upper-cased while appended
    LexUnderscore = 0x2,       // '_' is a letter
    LexDollar = 0x4,           // '$' is a letter
    LexCyrillic = 0x8,         // Cyrillic letters are letters
    LexNoDigitsInIdent = 0x10,
    LexNoSignedNumbers = 0x20, // a sign is always an operator
    LexIntegersOnly = 0x40,
    LexComparisons = 0x80,     // '<' '>' become operators, two-char comparisons
    LexLogical = 0x100,        // '|', '&', '^' are logical operators
    LexAssignOp = 0x200        // '=' is an operator
};

struct Lexeme
{
    wxString text;        // characters of the token; empty at the end of text
    uint8_t type = 0;     // LexemeType
    int32_t value = 0;    // sub-kind, see LexemeType
    int32_t start = 0;    // where the scan began, before skipped blanks
    int32_t skipped = 0;  // blanks skipped before the token

    void Clear();
};

class Lexer
{
public:
    Lexer();
    Lexer(const wxString& text, uint32_t flags);

    void SetText(const wxString& text);
    void SetFlags(uint32_t flags);
    void Init(const wxString& text, uint32_t flags);
    void Clear();

    Lexeme Next();
    int CharClass() const;

    // Character helpers shared with the other text readers.
    static bool IsAsciiChar(wxUniChar c) { return c.GetValue() < 128; }
    static bool IsCyrillicLetter(wxUniChar c);
    static wxUniChar CyrillicToUpper(wxUniChar c);

    wxString text;
    int32_t length = 0;
    uint32_t flags = 0;
    uint8_t type = 0;
    int32_t value = 0;
    int32_t pos = 0;   // first character not yet taken into a token
    int32_t cur = 0;   // character to be classified next

protected:
    uint8_t ActionNone();
    uint8_t ActionExponent();
    uint8_t ClassifyOperator();
    uint8_t ActionOther();
    uint8_t TwoCharOperator();

    wxUniChar CharAt(int32_t i) const { return i < length ? text[i] : wxUniChar(0); }

    uint8_t transitions[11][6];
    // Operator slots (16), first characters of two-character operators,
    // brackets and punctuation.
    wxString charSets[4];
};
