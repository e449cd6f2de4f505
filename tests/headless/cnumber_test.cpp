#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "model/cnumber.h"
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
        double v = -99;
        EXPECT_EQ(ParseCDouble(wxString(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(CNumber, IgnoresTheUserLocale)
{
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
    EXPECT_FALSE(ParseCLong(wxString("4.2"), v));
    EXPECT_FALSE(ParseCLong(wxString(""), v));
    EXPECT_FALSE(ParseCLong(wxString("99999999999999999999999"), v));
}
