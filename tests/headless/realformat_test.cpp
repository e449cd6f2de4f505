// Number formats of the real-number validator and grid cells.
#include <gtest/gtest.h>

#include <wx/defs.h>

#include "app/realformat.h"

namespace {

// One row of the parameter-text table: the text parsed, the format it is applied to, the style,
// width and precision expected afterwards, the mask of refused fields ParseRealParameters should
// return, and the printf format MakeRealFormat should then build.
struct ParamCase
{
    const char* params;
    RealFormat before;
    int style, width, precision;
    // Zero when every field is accepted; refused fields combine, as RealBadWidth |
    // RealBadPrecision does for "g,a,b".
    int bad;
    const char* printfFormat;
};

}  // namespace

// Parameter texts of the "double:..." grid types, applied to a fresh clone
// (style 0, -1, -1) or to a format that already has values.
TEST(RealFormat, ParameterTexts)
{
    // Per the cases, a default format has style 0, width -1 and precision -1, so MakeRealFormat
    // turns it into "%g".
    const RealFormat fresh;
    // Refused fields show which of these values survive: "zz" keeps all three and still yields
    // "%8.2f", while "g,a,b" resets only the style to 0.
    const RealFormat set{RealFixed | RealBlankZero, 8, 2};
    // 'g' and 'G' give style 0, 'f' fixed, 'e' and 'E' exponent; '#' adds alternate and 'z' or 'Z'
    // blank-zero in any order. Leading blanks are skipped. A width or precision of -1 drops that
    // part of the printf format, and RealBlankZero never shows in it: "gz,-1,4" gives "%.4g". An
    // empty precision field ("g,-1,") keeps the old precision without a refusal, while an empty
    // width field is refused.
    const ParamCase cases[] = {
        {"gz,-1,4", fresh, RealBlankZero, -1, 4, 0, "%.4g"},
        {"gz,-1,3", fresh, RealBlankZero, -1, 3, 0, "%.3g"},
        {"g", fresh, 0, -1, -1, 0, "%g"},
        {"f,-1,2", fresh, RealFixed, -1, 2, 0, "%.2f"},
        {"e,-1,4", fresh, RealExponent, -1, 4, 0, "%.4e"},
        {"f", fresh, RealFixed, -1, -1, 0, "%f"},
        {"G", fresh, 0, -1, -1, 0, "%g"},
        {"E", fresh, RealExponent, -1, -1, 0, "%e"},
        {"g#z", fresh, RealAlternate | RealBlankZero, -1, -1, 0, "%#g"},
        {"gz#", fresh, RealAlternate | RealBlankZero, -1, -1, 0, "%#g"},
        {"fZ#,10,3", fresh, RealFixed | RealAlternate | RealBlankZero, 10, 3, 0, "%#10.3f"},
        {"e,12", fresh, RealExponent, 12, -1, 0, "%12e"},
        {"  f,-1,2", fresh, RealFixed, -1, 2, 0, "%.2f"},
        {"gz#XY", fresh, RealAlternate | RealBlankZero, -1, -1, 0, "%#g"},  // past the third: unread
        // Refused style fields keep the style; parsing goes on.
        {"zz", set, set.style, 8, 2, RealBadStyle, "%8.2f"},
        {"##", set, set.style, 8, 2, RealBadStyle, "%8.2f"},
        {"gx", set, set.style, 8, 2, RealBadStyle, "%8.2f"},
        {"gzz,5,1", set, set.style, 5, 1, RealBadStyle, "%5.1f"},
        {"x,5,1", fresh, 0, 5, 1, RealBadStyle, "%5.1g"},
        // Empty style field keeps the style; an empty width field is refused.
        {",,3", set, set.style, 8, 3, RealBadWidth, "%8.3f"},
        {",7", set, set.style, 7, 2, 0, "%7.2f"},
        {"g,a,b", set, 0, 8, 2, RealBadWidth | RealBadPrecision, "%8.2g"},
        {"g,-1,4x", set, 0, -1, 2, RealBadPrecision, "%.2g"},
        {"g,-1,", set, 0, -1, 2, 0, "%.2g"},
        // Empty text resets everything.
        {"", set, 0, -1, -1, 0, "%g"},
    };
    for (const ParamCase& c : cases) {
        // Each parse starts from a copy of the row's format, since the fields the parser refuses
        // keep these values.
        RealFormat f = c.before;
        const int bad = ParseRealParameters(wxString::FromAscii(c.params), f);
        EXPECT_EQ(bad, c.bad) << c.params;
        EXPECT_EQ(f.style, c.style) << c.params;
        EXPECT_EQ(f.width, c.width) << c.params;
        EXPECT_EQ(f.precision, c.precision) << c.params;
        // Checked after the fields so a failure names the parsed values first; e.g. "fZ#,10,3"
        // gives "%#10.3f".
        EXPECT_EQ(MakeRealFormat(f), wxString::FromAscii(c.printfFormat)) << c.params;
    }
}

// FormatReal applies the printf format; with RealBlankZero a zero, negative zero included, becomes
// empty text, while other styles print zero as printf does ("0.00", "0.0000e+00").
TEST(RealFormat, CellTexts)
{
    struct
    {
        double value;
        const char* format;
        int style;
        const char* text;
    } const cases[] = {
        {0.0, "%.4g", RealBlankZero, ""},
        {-0.0, "%.4g", RealBlankZero, ""},
        {0.0, "%.2f", RealFixed, "0.00"},
        {0.0, "%.4e", RealExponent, "0.0000e+00"},
        {298.15, "%.2f", RealFixed, "298.15"},
        {1.23456789, "%.4g", RealBlankZero, "1.235"},
        {1e-20, "%.4g", 0, "1e-20"},
        {12345.678, "%.3g", 0, "1.23e+04"},
        {2.5, "%#g", RealAlternate, "2.50000"},
        {0.5, "%f", RealFixed, "0.500000"},
        {-3.0, "%8.2f", RealFixed, "   -3.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatReal(c.value, wxString::FromAscii(c.format), c.style),
                  wxString::FromAscii(c.text))
            << c.value << " " << c.format;
}

// The validator's checks: the first failing one is reported.
TEST(RealFormat, ValidatorMessages)
{
    // The one message for every text that cannot be read as a finite decimal number: comma,
    // trailing letters, overflow ("1e999"), infinities, NaN, hex, a bare exponent or point, and
    // non-ASCII letters.
    const char* const invalid = "Invalid format of the number";
    struct
    {
        const char* text;
        int style;
        const char* message;  // "" = accepted
        // Expected parsed value, compared only when the text is accepted; empty or blank text
        // reads as 0.0.
        double value;
    } const cases[] = {
        {"", 0, "", 0.0},
        {"   ", 0, "", 0.0},
        {"", RealNotEmpty, "Value should not be empty", 0.0},
        {"", RealNonZero, "Value should not be zero", 0.0},
        {"", RealNotEmpty | RealNonZero, "Value should not be empty", 0.0},
        {"1.5", 0, "", 1.5},
        {"1.5   ", 0, "", 1.5},
        {"  -2e3", 0, "", -2000.0},
        {"-2e3", RealNonNegative, "Value should be non-negative", 0.0},
        {"-0", RealNonNegative | RealNonZero, "Value should not be zero", 0.0},
        {"0.0", RealNonZero, "Value should not be zero", 0.0},
        {"1,5", 0, invalid, 0.0},
        {"1.5x", 0, invalid, 0.0},
        {"1e999", 0, invalid, 0.0},
        {"inf", 0, invalid, 0.0},
        {"-INF", RealNonNegative, invalid, 0.0},
        {"nan", 0, invalid, 0.0},
        {"0x10", 0, invalid, 0.0},
        {"1e", 0, invalid, 0.0},
        {".", 0, invalid, 0.0},
        {"\xd0\xb6", 0, invalid, 0.0},  // a Cyrillic letter
    };
    for (const auto& c : cases) {
        // Starting at -1.0 shows that accepted empty text really stores 0.0 rather than leaving
        // the value untouched.
        double value = -1.0;
        // The order of checks shows in the table: emptiness before zero, and the format before the
        // sign, so "-INF" with RealNonNegative is reported as invalid; "-0" passes the sign check
        // and is then refused as zero.
        const wxString message = CheckRealText(wxString::FromUTF8(c.text), c.style, value);
        EXPECT_EQ(message, wxString::FromAscii(c.message)) << "'" << c.text << "'";
        if (message.empty()) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// The key filter of the entry field: digits, signs, the point and 'e' or 'E' pass; comma, space,
// other letters and any non-ASCII character are refused. Control characters such as backspace, tab
// and Ctrl+C (code 3), and keys with no character (WXK_NONE as Unicode), such as arrows and F5,
// pass.
TEST(RealFormat, FieldKeyFilter)
{
    struct
    {
        int keyCode, unicodeKey;
        bool passes;
    } const cases[] = {
        {'7', '7', true},       {'+', '+', true},        {'-', '-', true},
        {'.', '.', true},       {'e', 'e', true},        {'E', 'E', true},
        {',', ',', false},      {'a', 'a', false},       {' ', ' ', false},
        {233, 233, false},      // é
        {WXK_NONE, 0x436, false},  // a letter outside Latin-1 carries no key code
        {WXK_NONE, 0x663, false},  // an Arabic-Indic digit
        {WXK_BACK, WXK_BACK, true}, {WXK_DELETE, WXK_DELETE, true},
        {WXK_TAB, WXK_TAB, true},   {3, 3, true},        // Ctrl+C
        {WXK_LEFT, WXK_NONE, true}, {WXK_HOME, WXK_NONE, true}, {WXK_F5, WXK_NONE, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RealFieldAcceptsKey(c.keyCode, c.unicodeKey), c.passes)
            << c.keyCode << " " << c.unicodeKey;
}

// IsRealCellKey admits 'e' and 'E' only when its second argument is true, and refuses WXK_LEFT,
// unlike RealFieldAcceptsKey; the point it admits follows the locale separator.
TEST(RealFormat, CellKeysFollowTheLocaleSeparator)
{
    EXPECT_EQ(LocaleDecimalSeparator(), wxString(wxT(".")));
    for (int key : {'0', '9', '+', '-', '.'})
        EXPECT_TRUE(IsRealCellKey(key, false)) << char(key);
    EXPECT_TRUE(IsRealCellKey('e', true));
    EXPECT_TRUE(IsRealCellKey('E', true));
    for (int key : {int('e'), int('E'), int(','), int('a'), int(' '), 233, 0x436, int(WXK_LEFT)})
        EXPECT_FALSE(IsRealCellKey(key, false)) << key;

    SetLocaleDecimalSeparator(wxT(","));
    EXPECT_TRUE(IsRealCellKey(',', false));
    EXPECT_FALSE(IsRealCellKey('.', false));
    // The separator only opens the editor; the text is still read with '.'.
    double v;
    EXPECT_FALSE(ParseRealText(wxT("1,5"), v));
    // An empty separator brings back '.', so later tests see the default again.
    SetLocaleDecimalSeparator(wxString());
    EXPECT_EQ(LocaleDecimalSeparator(), wxString(wxT(".")));
}
