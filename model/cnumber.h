// Numbers in files and in the expression language always use '.' as the
// decimal separator, whatever LC_NUMERIC the user's wxLocale switched to.
#pragma once

#include <wx/string.h>

// printf into a wxString under the "C" locale.
wxString FormatC(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Converts the whole text (leading and trailing blanks allowed) as a decimal
// real number under the "C" locale. Fails on empty text, trailing garbage,
// hexadecimal forms, "inf"/"nan" and on a range error.
bool ParseCDouble(const wxString& text, double& value);
bool ParseCDouble(const char* text, double& value);

// Whole-text decimal integer (optional sign), within long range.
bool ParseCLong(const wxString& text, long& value);
