/*
 * Tests the number text routines that ignore the user's locale. ParseCDouble and ParseCLong accept
 * a whole, trimmed string in C syntax and refuse empty, partial, non-finite, hexadecimal and
 * out-of-range text. FormatC writes with a point. FormatExact must give text that ParseCDouble
 * reads back as the same double, for fixed cases and for random values. Some tests run under a
 * comma-decimal locale through CommaLocale and skip when none is installed.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>

#include "model/cnumber.h"
#include "random_values.h"
#include "support/textio.h"

TEST(CNumber, ParsesOnlyPlainFiniteDecimals)
{
    struct Case { const char* text; bool ok; double value; };
    const Case cases[] = {
        {"1.5", true, 1.5},      {"  -2e3 ", true, -2000.0}, {"+.5", true, 0.5},
        {"5.", true, 5.0},       {"", false, 0},             {"  ", false, 0},
        {"1,5", false, 0},       {"1.5x", false, 0},         {"inf", false, 0},
        {"nan", false, 0},       {"-INF", false, 0},         {"0x10", false, 0},
        {"1e999", false, 0},     {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        // The value is checked only for cases that parse, so what a failed parse leaves in v is
        // not tested.
        double v = -99;
        EXPECT_EQ(ParseCDouble(wxString(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(CNumber, IgnoresTheUserLocale)
{
    // active is false when no comma locale is installed.
    CommaLocale comma;
    if (!comma.active)
        GTEST_SKIP() << "no comma locale installed";
    double v = 0;
    EXPECT_TRUE(ParseCDouble(wxString("2.25"), v));
    EXPECT_DOUBLE_EQ(v, 2.25);
    EXPECT_EQ(FormatC("%.3f|%g", 1.5, 0.25), wxString("1.500|0.25"));
}

TEST(CNumber, ParsesWholeIntegers)
{
    long v = 0;
    EXPECT_TRUE(ParseCLong(wxString(" 42 "), v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(ParseCLong(wxString("-7"), v));
    EXPECT_EQ(v, -7);
    // A fractional part is refused, and so is a 23-digit number too large for long.
    EXPECT_FALSE(ParseCLong(wxString("4.2"), v));
    EXPECT_FALSE(ParseCLong(wxString(""), v));
    EXPECT_FALSE(ParseCLong(wxString("99999999999999999999999"), v));
}

// The format's own text while it reads back exactly; else %g with the same
// flags and width and the fewest digits that do.
TEST(CNumber, FormatExactKeepsTheFormatOnlyWhileItReadsBack)
{
    struct Case { const char* format; double value; const char* text; };
    // For example, "%.4g" prints 12345.6 as 1.235e+04, which reads back as 12350. The fallback
    // then writes 12345.6. "%9.3e" prints 10001 as 1.000e+04, so %g keeps the width 9 and pads
    // "10001" with spaces.
    const Case cases[] = {
        {"%.4g", 2.5, "2.5"},
        {"%.4g", 1e10, "1e+10"},
        {"%.4g", 1.23456e4, "12345.6"},
        {" k = %.4g (*)", 1.23456e4, " k = 12345.6 (*)"},
        {"%.3f", 50, "50.000"},
        {"%.3f", 0.0001, "0.0001"},
        {"%.2f", 298.15, "298.15"},
        {"%.2f", 298.155, "298.155"},
        {"%9.3e", 1, "1.000e+00"},
        {"%9.3e", 10001, "    10001"},
        {",%10.3e", -2.5e-7, ",-2.500e-07"},
        {",%10.3e", 0.1 + 0.2, ",0.30000000000000004"},
        {"%#.4g", 0.5, "0.5000"},
        {"%#.4g", 0.123456, "0.123456"},
        {"%g", 1234567, "1234567"},
        {"%g", -0.0, "-0"},
        {"%g", 4.9406564584124654e-324, "4.94066e-324"},
        {"%.4g", 1.7976931348623157e308, "1.7976931348623157e+308"},
        {"%g", HUGE_VAL, "inf"},  // nothing reads it back; left as printf has it
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatExact(c.format, c.value), wxString(c.text)) << c.format << " " << c.value;
}

TEST(CNumber, FormatExactReadsBackInAnyLocale)
{
    // These formats cover %g, %f and %e, with precision, width and the '#' flag.
    const char* const formats[] = {"%.4g", "%.3f", "%.2f", "%9.3e", "%#.4g", "%g", "%.3e"};
    auto check = [&](uint64_t seed) {
        std::mt19937_64 rng(seed);
        for (int i = 0; i < 2000; ++i) {
            const double v = RandomValue(rng);
            for (const char* format : formats) {
                const wxString text = FormatExact(format, v);
                double back = 0;
                ASSERT_TRUE(ParseCDouble(text, back)) << format << " " << text;
                // Every format must give text whose value compares equal to the original, not
                // merely close.
                ASSERT_EQ(back, v) << format << " " << text;
            }
        }
    };
    // The fixed seed makes every run check the same values.
    RunInBothLocales(check, 20240611);
}

// A subnormal result is a number; one that underflows to 0 is a range error.
TEST(CNumber, SubnormalsReadBack)
{
    double v = 0;
    // This is the smallest positive subnormal double, and it parses as a number.
    EXPECT_TRUE(ParseCDouble(wxString("4.9406564584124654e-324"), v));
    EXPECT_EQ(v, 4.9406564584124654e-324);
    EXPECT_TRUE(ParseCDouble(wxString("-1e-310"), v));
    EXPECT_EQ(v, -1e-310);
    // Both values are below half the smallest subnormal, so they round to zero and count as range
    // errors.
    EXPECT_FALSE(ParseCDouble(wxString("1e-400"), v));
    EXPECT_FALSE(ParseCDouble(wxString("-2e-324"), v));
}
