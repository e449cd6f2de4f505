/*
 * Tests the constant pool, which holds named constants and pooled numeric literals, first directly
 * and then through the expression compiler that fills it while compiling. Named constants come
 * first, and the tests set namedCount by hand to mark where they end; TruncateToNamed drops every
 * item past that mark. Each add or find moves the cursor to the index it returns, or to -1 on a
 * miss, and GetText(-1) reads the item at the cursor. Reads outside the pool give 0 and an empty
 * string.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/constpool.h"
#include "model/exprcompiler.h"
#include "model/namelist.h"

TEST(ConstPool, StartsEmptyAndCaseInsensitive)
{
    ConstPool pool(50);
    EXPECT_EQ(pool.GetCount(), 0);
    EXPECT_EQ(pool.namedCount, 0);
    EXPECT_EQ(pool.cursor, -1);
    EXPECT_TRUE(pool.caseInsensitive);
    // The constructor argument only reserves room; the pool still holds no items.
    EXPECT_GE(pool.items.capacity(), 50u);
    EXPECT_EQ(pool.Find("$pi"), -1);
    // With the cursor at -1 there is no current item, so reading through it gives an empty string.
    EXPECT_EQ(pool.GetText(-1), wxString());
}

TEST(ConstPool, NamedConstantsKeepTheirFirstValue)
{
    ConstPool pool(4);
    EXPECT_EQ(pool.AddNamed("$pi", 3.141592653589793), 0);
    EXPECT_EQ(pool.AddNamed("$R", 8.3144621), 1);
    EXPECT_EQ(pool.cursor, 1);
    // Same name in another case: the existing item, value unchanged.
    EXPECT_EQ(pool.AddNamed("$PI", 99.0), 0);
    EXPECT_EQ(pool.cursor, 0);
    EXPECT_EQ(pool.GetCount(), 2);
    EXPECT_DOUBLE_EQ(pool.GetValue(0), 3.141592653589793);
    EXPECT_EQ(pool.GetText(0), "$pi");
    // Find folds ASCII case only and moves the cursor, also to -1.
    EXPECT_EQ(pool.Find("$r"), 1);
    EXPECT_EQ(pool.cursor, 1);
    EXPECT_EQ(pool.GetText(-1), "$R");
    EXPECT_EQ(pool.Find("$nosuch"), -1);
    EXPECT_EQ(pool.cursor, -1);
    // The flag is read on each lookup, so clearing it after adding makes the differently cased
    // name miss.
    pool.caseInsensitive = false;
    EXPECT_EQ(pool.Find("$PI"), -1);
    EXPECT_EQ(pool.Find("$pi"), 0);
}

TEST(ConstPool, NonAsciiLettersDoNotFold)
{
    ConstPool pool;
    pool.AddNamed(wxString::FromUTF8("$\xc3\xa4"), 1.0);  // "$ä"
    EXPECT_EQ(pool.Find(wxString::FromUTF8("$\xc3\x84")), -1);  // "$Ä"
    EXPECT_EQ(pool.Find(wxString::FromUTF8("$\xc3\xa4")), 0);
}

TEST(ConstPool, PoolsLiteralsByText)
{
    ConstPool pool;
    pool.AddNamed("$pi", 3.141592653589793);
    // Marks "$pi" as the named part, so the literals below start at index 1.
    pool.namedCount = 1;

    struct Case { const char* text; int index; double value; };
    const Case cases[] = {
        {"2", 1, 2.0},     // new
        {"2.0", 2, 2.0},   // same value, other text: a second item
        {"2", 1, 2.0},     // reused
        {"1e5", 3, 1e5},
        {"1E5", 3, 1e5},   // the texts compare without regard to case
        {".5", 4, 0.5},
        {"-3", 5, -3.0},
        {"5.", 6, 5.0},
        {"1e999", -1, 0},  // range error: not added
        {"1e-999", -1, 0}, // underflow is a range error too
        {"abc", -1, 0},
        {"", -1, 0},
        {"1.5x", -1, 0},
        {"$PI", 0, 3.141592653589793},  // an existing item of the same text
    };
    // Rejected text must return -1 and also leave the cursor at -1, not at the last good item.
    for (const Case& c : cases) {
        EXPECT_EQ(pool.AddLiteral(c.text), c.index) << c.text;
        EXPECT_EQ(pool.cursor, c.index) << c.text;
        if (c.index >= 0) {
            EXPECT_DOUBLE_EQ(pool.GetValue(c.index), c.value) << c.text;
        }
    }
    // The seven items are "$pi" plus the six distinct accepted texts: "2", "2.0", "1e5", ".5",
    // "-3" and "5.".
    EXPECT_EQ(pool.GetCount(), 7);
    EXPECT_EQ(pool.GetText(3), "1e5");  // the text as first met
}

TEST(ConstPool, TruncateKeepsTheNamedPart)
{
    ConstPool pool;
    pool.AddNamed("$pi", 3.14);
    pool.AddNamed("$e", 2.71);
    pool.namedCount = pool.GetCount();
    EXPECT_EQ(pool.AddLiteral("7"), 2);
    EXPECT_EQ(pool.AddLiteral("8"), 3);
    pool.TruncateToNamed();
    EXPECT_EQ(pool.GetCount(), pool.namedCount);
    EXPECT_EQ(pool.GetText(2), wxString());
    EXPECT_EQ(pool.GetText(3), wxString());
    // Removed items read as absent: value 0, empty text.
    EXPECT_EQ(pool.GetValue(3), 0.0);
    EXPECT_EQ(pool.cursor, -1);  // pointed at a removed literal

    pool.AddLiteral("7");
    pool.Find("$e");
    pool.TruncateToNamed();
    EXPECT_EQ(pool.cursor, 1);  // a named constant stays current
    EXPECT_EQ(pool.GetText(-1), "$e");
}

TEST(ConstPool, ClearAndOutOfRange)
{
    ConstPool pool;
    pool.AddNamed("$pi", 3.14);
    pool.namedCount = 1;
    pool.AddLiteral("1");
    EXPECT_EQ(pool.GetValue(2), 0.0);
    EXPECT_EQ(pool.GetValue(-1), 0.0);
    EXPECT_EQ(pool.GetText(2), wxString());
    pool.Clear();
    EXPECT_EQ(pool.GetCount(), 0);
    EXPECT_EQ(pool.namedCount, 0);
    EXPECT_EQ(pool.cursor, -1);
}

// Literals pooled as a side effect of compiling (Parts 1.102, 1.103).
TEST(ConstPool, CompilingPoolsLiterals)
{
    ConstPool pool(50);
    pool.AddNamed("$pi", 3.141592653589793);
    pool.namedCount = pool.GetCount();
    NameList species(50);
    species.Add("x", 0);
    ExprCompiler compiler;
    compiler.SetTables(&pool, &species);

    ASSERT_TRUE(compiler.Compile("2*[x]+2", false));
    EXPECT_EQ(pool.GetCount(), 2);  // one literal "2"
    EXPECT_EQ(pool.GetText(1), "2");
    const Code& code = compiler.GetCode();
    // Both occurrences of "2" push pool index 1, so the literal was pooled once and both code
    // words refer to it.
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(code[0], CodePushConstant | 1u);
    EXPECT_EQ(code[3], CodePushConstant | 1u);

    ASSERT_TRUE(compiler.Compile("2.0 + 2 + 1e5 + 1E5", false));
    // "2" and "1E5" reuse existing items, so only two of the four literals add to the pool: 2 + 2
    // = 4.
    EXPECT_EQ(pool.GetCount(), 4);  // "2.0" and "1e5" added

    ASSERT_TRUE(compiler.Compile("$PI", false));
    // The normalized text takes the stored name's case, not the case that was typed.
    EXPECT_EQ(compiler.GetNormText(), "$pi");

    EXPECT_FALSE(compiler.Compile("1e999", false));
    EXPECT_EQ(compiler.GetError(), ExprErrConstant);
    // A literal out of range fails the compile and adds nothing to the pool.
    EXPECT_EQ(pool.GetCount(), 4);

    pool.TruncateToNamed();
    EXPECT_EQ(pool.GetCount(), 1);
    // Only "$pi" survives, and index 1 now reads as absent.
    EXPECT_EQ(pool.GetText(1), wxString());
}
