/*
 * Converts doubles to and from text with '.' as the separator whatever the process locale. The
 * printf-based paths switch the thread to one shared "C" locale with uselocale and restore the
 * previous one afterwards. AppendNumber and AppendDistinct use to_chars, which ignores the locale,
 * and fall back to snprintf only for non-finite or over-long values. FormatExact and
 * AppendDistinct check that their text reads back as the value and widen to more significant
 * digits until it does. Parsing first checks the characters, then calls strtod_l or strtol and
 * accepts only trailing blanks.
 */
#include "model/cnumber.h"

#include <charconv>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

namespace {

locale_t CLocale()
{
    // The locale is created once on first use and kept for the whole run.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Only plain decimal syntax: sign, digits, point, exponent.
bool IsDecimalSyntax(const char* s)
{
    // Only characters are checked here, not their order. Letters other than e/E are refused, which
    // keeps "inf", "nan" and hex forms away from strtod_l. A text like "1e+e" passes this check
    // and fails later on its trailing characters.
    for (; *s; ++s) {
        const char c = *s;
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' ||
              c == 'e' || c == 'E' || std::isspace(static_cast<unsigned char>(c))))
            return false;
    }
    return true;
}

// printf of one double under the "C" locale.
std::string FormatOne(const std::string& format, double value)
{
    char buf[64];
    // uselocale returns the thread's previous locale, which is restored on every path before
    // returning.
    locale_t old = uselocale(CLocale());
    int n = std::snprintf(buf, sizeof buf, format.c_str(), value);
    std::string result;
    // A negative n, from a failed snprintf, leaves the result empty.
    if (n >= 0 && static_cast<size_t>(n) < sizeof buf) {
        result = buf;
    } else if (n >= 0) {
        // %f of a large value: as many digits as its integer part has.
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::snprintf(big.data(), big.size(), format.c_str(), value);
        result = big.data();
    }
    uselocale(old);
    return result;
}

bool ReadsBackAs(const std::string& text, double value)
{
    double back;
    // ParseCDouble refuses non-finite text, so this only ever succeeds for finite values.
    return ParseCDouble(text.c_str(), back) && back == value;
}

// printf of one double into `out` under the "C" locale, for values that
// to_chars cannot take (non-finite, or longer than its buffer).
void AppendPrintf(std::string& out, const char* format, int width, int precision, double value)
{
    locale_t old = uselocale(CLocale());
    // A first pass with no buffer measures the text. The string then grows by n + 1 for the
    // terminating NUL snprintf writes, and is trimmed back to n.
    const int n = std::snprintf(nullptr, 0, format, width, precision, value);
    if (n > 0) {
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(n) + 1);
        std::snprintf(&out[at], static_cast<size_t>(n) + 1, format, width, precision, value);
        out.resize(at + static_cast<size_t>(n));
    }
    uselocale(old);
}

void AppendPadded(std::string& out, const char* text, size_t length, int width)
{
    // Spaces are added on the left up to width; a longer text is kept whole.
    if (width > 0 && length < static_cast<size_t>(width))
        out.append(static_cast<size_t>(width) - length, ' ');
    out.append(text, length);
}

// The text as a double; false unless all of it is one decimal number.
bool ReadBack(const char* first, const char* last, double& value)
{
    // from_chars accepts neither leading blanks nor a '+', so both are skipped first.
    while (first < last && *first == ' ')
        ++first;
    if (first < last && *first == '+')
        ++first;
    const std::from_chars_result r = std::from_chars(first, last, value);
    // The text counts only if from_chars succeeded and consumed all of it.
    return r.ec == std::errc() && r.ptr == last;
}

// Whether `text` may stand for `value` in a column of distinct values.
bool StandsFor(double back, double value, double before, double after)
{
    if (back == value)
        return true;
    const double off = std::fabs(back - value);
    // unit is the gap to the next double above |value|; at 0.3 it is 2^-54, about 5.55e-17. For
    // example, 0.1 * 3 lies one unit above 0.3, so "3.000e-01" is within 4 units of it.
    const double unit = std::nextafter(std::fabs(value), HUGE_VAL) - std::fabs(value);
    if (!(off <= 4 * unit))
        return false;
    // Nearer to the value than halfway to each neighbour (a neighbour equal
    // to the value, or none, sets no bound).
    for (double other : {before, after}) {
        if (std::isnan(other) || other == value)
            continue;
        // The comparison is strict, so a text exactly halfway to a neighbour is refused.
        if (!(2 * off < std::fabs(other - value)))
            return false;
    }
    return true;
}

}  // namespace

void AppendNumber(std::string& out, double value, char style, int width, int precision)
{
    const std::chars_format format =
        style == 'f' ? std::chars_format::fixed : std::chars_format::scientific;
    char buf[64];
    if (std::isfinite(value)) {
        // to_chars with a precision gives the same digits as printf's %.*e or %.*f without the
        // locale. A large value in fixed form overflows buf and falls through to printf.
        const std::to_chars_result r =
            std::to_chars(buf, buf + sizeof buf, value, format, precision);
        if (r.ec == std::errc()) {
            AppendPadded(out, buf, static_cast<size_t>(r.ptr - buf), width);
            return;
        }
    }
    AppendPrintf(out, style == 'f' ? "%*.*f" : "%*.*e", width, precision, value);
}

void AppendDistinct(std::string& out, double value, double before, double after, int width,
                    int precision)
{
    char buf[64];
    // inf and nan take printf's text, padded to width.
    if (!std::isfinite(value)) {
        AppendNumber(out, value, 'e', width, precision);
        return;
    }
    std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision);
    double back;
    if (r.ec == std::errc() && ReadBack(buf, r.ptr, back) &&
        StandsFor(back, value, before, after)) {
        AppendPadded(out, buf, static_cast<size_t>(r.ptr - buf), width);
        return;
    }
    // The general form is tried with 1, 2, … digits. At 17 digits any double reads back exactly,
    // so that text is taken without the check. For example, 1.0000000000000002 beside a neighbour
    // of 1.0 is refused at every shorter length and written as "1.0000000000000002".
    for (int digits = 1; digits <= DBL_DECIMAL_DIG; ++digits) {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
        if (r.ec != std::errc())
            break;
        if (digits == DBL_DECIMAL_DIG ||
            (ReadBack(buf, r.ptr, back) && StandsFor(back, value, before, after))) {
            AppendPadded(out, buf, static_cast<size_t>(r.ptr - buf), width);
            return;
        }
    }
    // This is reached only when to_chars reports an error.
    AppendPrintf(out, "%*.*g", width, DBL_DECIMAL_DIG, value);
}

wxString FormatExact(const char* format, double value)
{
    // Split the format into the text before the conversion, the conversion
    // and the text after it.
    const std::string whole(format);
    const size_t percent = whole.find('%');
    if (percent == std::string::npos)
        return wxString::FromAscii(format);
    size_t pos = percent + 1;
    // Parsing skips flags, width digits and an optional precision; the next character is taken as
    // the conversion letter. For example, "t=%8.3f s" gives before "t=", conversion "%8.3f", width
    // "8" and after " s".
    while (pos < whole.size() && std::strchr("-+ #0", whole[pos]))
        ++pos;
    const std::string flags = whole.substr(percent + 1, pos - percent - 1);
    const size_t widthStart = pos;
    while (pos < whole.size() && std::isdigit(static_cast<unsigned char>(whole[pos])))
        ++pos;
    const std::string width = whole.substr(widthStart, pos - widthStart);
    if (pos < whole.size() && whole[pos] == '.') {
        ++pos;
        while (pos < whole.size() && std::isdigit(static_cast<unsigned char>(whole[pos])))
            ++pos;
    }
    if (pos >= whole.size())
        return wxString::FromAscii(format);
    const std::string before = whole.substr(0, percent);
    const std::string conversion = whole.substr(percent, pos + 1 - percent);
    const std::string after = whole.substr(pos + 1);

    std::string number = FormatOne(conversion, value);
    if (std::isfinite(value) && !ReadsBackAs(number, value)) {
        for (int digits = 1; digits <= DBL_DECIMAL_DIG; ++digits) {
            // The precision is dropped and digits increase. For 0.30000000000000004 with "%.3f",
            // the texts "0.300", "0.3", … fail, and 17 digits gives "0.30000000000000004". After
            // 17 the last text stays.
            number = FormatOne("%" + flags + width + "." + std::to_string(digits) + "g", value);
            if (ReadsBackAs(number, value))
                break;
        }
    }
    return wxString::FromAscii((before + number + after).c_str());
}

wxString FormatC(const char* format, ...)
{
    char buf[256];
    locale_t old = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    // The first vsnprintf consumes args, so it is restarted with va_start before the second pass.
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    wxString result;
    if (n >= 0 && static_cast<size_t>(n) < sizeof buf) {
        result = wxString::FromAscii(buf);
    } else if (n >= 0) {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        va_start(args, format);
        std::vsnprintf(big.data(), big.size(), format, args);
        va_end(args);
        result = wxString::FromUTF8(big.data());
    }
    uselocale(old);
    return result;
}

bool ParseCDouble(const char* text, double& value)
{
    if (!text || !IsDecimalSyntax(text))
        return false;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    // Empty or all-blank text fails.
    if (!*text)
        return false;
    char* end = nullptr;
    // errno is cleared so that an ERANGE seen afterwards comes from this call.
    errno = 0;
    const double v = strtod_l(text, &end, CLocale());
    // A value below the normal doubles is still a number (the program may
    // have computed and written it); only one that became 0 is lost.
    const bool rangeError = errno == ERANGE && !(v != 0.0 && std::fabs(v) < DBL_MIN);
    if (end == text || rangeError || !std::isfinite(v))
        return false;
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end)
        return false;
    value = v;
    return true;
}

bool ParseCDouble(const wxString& text, double& value)
{
    // Non-ASCII text is refused before ToAscii could alter it.
    if (!text.IsAscii())
        return false;
    return ParseCDouble(static_cast<const char*>(text.ToAscii()), value);
}

bool ParseCLong(const wxString& text, long& value)
{
    if (!text.IsAscii())
        return false;
    const wxCharBuffer buf = text.ToAscii();
    const char* s = buf.data();
    while (std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    const char* p = s;
    if (*p == '+' || *p == '-')
        ++p;
    // A digit must follow the optional sign. Otherwise strtol would return 0 for an empty text or
    // a lone sign.
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    // On overflow strtol clamps to LONG_MAX or LONG_MIN; that result is refused instead.
    if (errno == ERANGE)
        return false;
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end)
        return false;
    value = v;
    return true;
}
