#include "model/cnumber.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Only plain decimal syntax: sign, digits, point, exponent.
bool IsDecimalSyntax(const char* s)
{
    for (; *s; ++s) {
        const char c = *s;
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' ||
              c == 'e' || c == 'E' || std::isspace(static_cast<unsigned char>(c))))
            return false;
    }
    return true;
}

}  // namespace

wxString FormatC(const char* format, ...)
{
    char buf[256];
    locale_t old = uselocale(CLocale());
    va_list args;
    va_start(args, format);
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
    if (!*text)
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = strtod_l(text, &end, CLocale());
    if (end == text || errno == ERANGE || !std::isfinite(v))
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
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    if (errno == ERANGE)
        return false;
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end)
        return false;
    value = v;
    return true;
}
