// How real numbers are shown in and read from text fields and grid cells:
// the style bits, the parameter text of the "double:..." grid types, the
// printf format they give, and the checks of the real-number validator.
// Plain functions, so that they work without any window.
#pragma once

#include <wx/string.h>

// Style bits shared by the validator and the grid cells.
enum RealStyle
{
    RealFixed = 0x01,        // conversion 'f'
    RealExponent = 0x02,     // conversion 'e' (only when RealFixed is clear)
    RealAlternate = 0x04,    // printf flag '#'
    RealBlankZero = 0x08,    // zero is shown as an empty text
    RealNonNegative = 0x10,  // validator: the value must not be negative
    RealNonZero = 0x20,      // validator: the value must not be zero
    RealNotEmpty = 0x40      // validator: the field must not be empty
};

struct RealFormat
{
    int style = 0;
    int width = -1;      // minimum field width; -1 = not given
    int precision = -1;  // -1 = not given
};

// Fields of a parameter text that were refused.
enum
{
    RealBadStyle = 1,
    RealBadWidth = 2,
    RealBadPrecision = 4
};

// Applies a parameter text "style,width,precision" (for instance "gz,-1,4")
// to `format`. Empty text resets the format; an empty style field keeps the
// style; a refused field keeps its old value. Returns the refused fields.
int ParseRealParameters(const wxString& params, RealFormat& format);

// Reports refused fields to the debug log only, naming the class.
void LogBadRealParameters(int bad, const wxString& className, const wxString& params);

// "%" ["#"] [width] ["." precision] 'f' | 'e' | 'g'.
wxString MakeRealFormat(const RealFormat& format);

// The text of a value: empty for a zero (either sign) under RealBlankZero,
// else the value printed with `printfFormat` ('.' as decimal point).
wxString FormatReal(double value, const wxString& printfFormat, int style);

// The whole text as a finite decimal number; blanks around it are allowed.
// "inf", "nan", hexadecimal forms, ',' and numbers out of range fail.
bool ParseRealText(const wxString& text, double& value);

// The validator's check of a field's text under the given style: an empty
// result when the text is acceptable (value then holds the number, 0 for an
// empty field), else the message to show.
wxString CheckRealText(const wxString& text, int style, double& value);

// Key filter of the validator: whether a typed key may reach the field.
// unicodeKey is the character typed (0 for keys that type none).
bool RealFieldAcceptsKey(int keyCode, int unicodeKey);

// Keys that open the grid editor and, on the first key, are typed into it.
// `exponent`: also accept 'e' and 'E' (they open the editor untyped).
bool IsRealCellKey(int keyCode, bool exponent);

// The user's decimal separator, captured when the locale is set up (before
// the C number format is put back); "." until then.
void SetLocaleDecimalSeparator(const wxString& separator);
const wxString& LocaleDecimalSeparator();
