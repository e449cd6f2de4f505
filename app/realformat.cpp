/*
 * Implements the rules for showing and reading real numbers: it parses the "style,width,precision"
 * parameter text into a RealFormat, turns a RealFormat into a printf format, prints and parses
 * values through the model's C-number functions, checks validator text, and filters keys. Its only
 * state is the recorded decimal separator, which only the grid-cell key filter consults.
 */
#include "app/realformat.h"

#include <climits>

#include <wx/log.h>

#include "model/cnumber.h"

namespace {

// One style field: first the conversion letter, then up to two of 'z' and '#'.
bool ParseStyleField(const wxString& field, int& style)
{
    int bits;
    // Called only with a non-empty field. Example: "gz" gives the 'g' conversion (no bits) plus
    // RealBlankZero; "f#z" gives fixed, alternate and blank zero; "zz", "gx" and "gzz" fail.
    switch (static_cast<int>(field[0].GetValue())) {
    case 'f': case 'F': bits = RealFixed; break;
    case 'e': case 'E': bits = RealExponent; break;
    case 'g': case 'G': bits = 0; break;
    default: return false;
    }
    if (field.length() > 1) {
        const wxUniChar second = field[1];
        if (second == 'z' || second == 'Z')
            bits |= RealBlankZero;
        else if (second == '#')
            bits |= RealAlternate;
        else
            return false;
        if (field.length() > 2) {
            const wxUniChar third = field[2];
            if ((bits & RealBlankZero) && third == '#')
                bits |= RealAlternate;
            else if ((bits & RealAlternate) && (third == 'z' || third == 'Z'))
                bits |= RealBlankZero;
            else
                return false;
        }
    }
    // The style is written only on success, so a refused field keeps the old style.
    style = bits;
    return true;
}

bool ParseIntField(const wxString& field, int& target)
{
    long v;
    // The range check matters where long is wider than int, for example "99999999999".
    if (!field.ToLong(&v, 10) || v < INT_MIN || v > INT_MAX)
        return false;
    target = static_cast<int>(v);
    return true;
}

// "." until SetLocaleDecimalSeparator records the user's separator.
wxString g_decimalSeparator = wxT(".");

}  // namespace

int ParseRealParameters(const wxString& params, RealFormat& format)
{
    if (params.empty()) {
        format = RealFormat();
        return 0;
    }
    int bad = 0;
    // Only leading blanks are trimmed from the style field. Example: "e,12" sets the 'e' style and
    // width 12 and keeps the precision; "f,,3" refuses the empty width field but still sets the
    // precision to 3.
    wxString styleField = params.BeforeFirst(',');
    styleField.Trim(false);
    if (!styleField.empty() && !ParseStyleField(styleField, format.style))
        bad |= RealBadStyle;

    const wxString rest = params.AfterFirst(',');
    if (!rest.empty()) {
        if (!ParseIntField(rest.BeforeFirst(','), format.width))
            bad |= RealBadWidth;
        const wxString precision = rest.AfterFirst(',');
        if (!precision.empty() && !ParseIntField(precision, format.precision))
            bad |= RealBadPrecision;
    }
    return bad;
}

void LogBadRealParameters(int bad, const wxString& className, const wxString& params)
{
    // Bits 1, 2 and 4 name these fields in order, matching RealBadStyle, RealBadWidth and
    // RealBadPrecision.
    static const char* const fields[] = {"style", "width", "precision"};
    for (int i = 0; i < 3; ++i) {
        if (bad & (1 << i))
            wxLogDebug("Invalid %s %s parameter string %s is ignored", className, fields[i],
                       params);
    }
}

wxString MakeRealFormat(const RealFormat& format)
{
    // RealFixed takes precedence over RealExponent, and with neither bit set the conversion is
    // 'g'. Example: RealExponent and RealAlternate with width 10 and precision 3 give "%#10.3e".
    const char letter = (format.style & RealFixed) ? 'f' : (format.style & RealExponent) ? 'e' : 'g';
    wxString f = wxT("%");
    if (format.style & RealAlternate)
        f += '#';
    if (format.width >= 0)
        f << format.width;
    if (format.precision >= 0)
        f << '.' << format.precision;
    return f + letter;
}

wxString FormatReal(double value, const wxString& printfFormat, int style)
{
    if (value == 0.0 && (style & RealBlankZero))
        return wxString();
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
    // The format is built at run time instead of written as a literal, so the nonliteral-format
    // warning is switched off for this call only.
    return FormatC(printfFormat.ToAscii().data(), value);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

bool ParseRealText(const wxString& text, double& value)
{
    return ParseCDouble(text, value);
}

wxString CheckRealText(const wxString& text, int style, double& value)
{
    // Only trailing blanks are trimmed here; anything leading is left to ParseRealText.
    wxString t = text;
    t.Trim(true);
    value = 0.0;
    if (t.empty()) {
        if (style & RealNotEmpty)
            return wxT("Value should not be empty");
    } else {
        if (!ParseRealText(t, value))
            return wxT("Invalid format of the number");
        if (value < 0.0 && (style & RealNonNegative))
            return wxT("Value should be non-negative");
    }
    // Also applies to an empty field, which counts as 0, so RealNonZero refuses it even without
    // RealNotEmpty.
    if (value == 0.0 && (style & RealNonZero))
        return wxT("Value should not be zero");
    return wxString();
}

bool RealFieldAcceptsKey(int keyCode, int unicodeKey)
{
    // A key that types a character is judged by that character, so that
    // letters outside Latin-1 (which carry no key code) are filtered too.
    const int code = unicodeKey != 0 ? unicodeKey : keyCode;
    // Control characters such as Backspace, Tab, Enter and Delete (127) always pass.
    if (code < 32 || code == 127)
        return true;
    if (unicodeKey == 0 && code > 300)
        return true;  // the toolkit's special keys: arrows, Home, F-keys, ...
    // The only decimal point accepted is '.', whatever separator the locale has recorded; letters
    // other than 'e' and 'E' are refused.
    return (code >= '0' && code <= '9') || code == '+' || code == '-' || code == '.' ||
           code == 'e' || code == 'E';
}

bool IsRealCellKey(int keyCode, bool exponent)
{
    // Codes outside ASCII, the toolkit's special keys among them, never open the cell editor.
    if (keyCode < 0 || keyCode > 127)
        return false;
    if ((keyCode >= '0' && keyCode <= '9') || keyCode == '+' || keyCode == '-')
        return true;
    if (exponent && (keyCode == 'e' || keyCode == 'E'))
        return true;
    // Compared with the recorded separator, so with ',' recorded, a '.' key does not open the
    // editor.
    return wxString(static_cast<wxChar>(keyCode)) == g_decimalSeparator;
}

void SetLocaleDecimalSeparator(const wxString& separator)
{
    // An empty separator falls back to ".".
    g_decimalSeparator = separator.empty() ? wxString(wxT(".")) : separator;
}

const wxString& LocaleDecimalSeparator()
{
    return g_decimalSeparator;
}
