// Numbers in files and in the expression language always use '.' as the
// decimal separator, whatever LC_NUMERIC the user's wxLocale switched to.
#pragma once

#include <string>

#include <wx/string.h>

// printf into a wxString under the "C" locale.
wxString FormatC(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// One number through a printf format holding a single conversion of a
// double (%e, %f or %g, with optional flags, width and precision, and any
// literal text around it), so that the text reads back as the same double:
// the format's own text when ParseCDouble gives the value back, else the
// conversion becomes %g with the same flags and width and the fewest
// significant digits (up to 17) that do. Files keep their usual look for
// ordinary values and lose nothing on the others. Non-finite values are
// formatted as they are.
wxString FormatExact(const char* format, double value);

// Bulk output, without a temporary string per number: appends what printf
// gives for "%<width>.<precision>e" (style 'e') or "%<width>.<precision>f"
// (style 'f') of `value` under the "C" locale.
void AppendNumber(std::string& out, double value, char style, int width, int precision);

// Appends one value of a column whose neighbouring values must stay apart
// (the times of a solution table): "%<width>.<precision>e" when that text
// reads back as the value, else "%<width>.<p>g" with the fewest significant
// digits p (up to 17) that do. Grid arithmetic leaves a few units in the
// last place on its times (0.1 * 3 is 0.30000000000000004); a text that
// reads back within 4 of them counts as the value, as long as it lies
// nearer to it than halfway to the neighbours `before` and `after` (NaN
// when there is none), so that ordinary grids keep their short texts and
// distinct neighbours never share a text.
void AppendDistinct(std::string& out, double value, double before, double after, int width,
                    int precision);

// Converts the whole text (leading and trailing blanks allowed) as a decimal
// real number under the "C" locale. Fails on empty text, trailing garbage,
// hexadecimal forms, "inf"/"nan" and on a range error (a value beyond the
// doubles, or one so small that it becomes 0; a subnormal result is kept).
bool ParseCDouble(const wxString& text, double& value);
bool ParseCDouble(const char* text, double& value);

// Whole-text decimal integer (optional sign), within long range.
bool ParseCLong(const wxString& text, long& value);
