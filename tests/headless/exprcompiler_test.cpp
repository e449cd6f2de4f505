/*
 * Tests for the expression compiler, which turns formula text into a postfix array of code cells
 * plus a normalised text, or an error kind. The fixture binds a constant pool (three named
 * constants, then literals the compiles add) and a species list, and Evaluate runs the latest code
 * over the pool's values and kVariables. Table cases check error kinds, values and normalised
 * texts; other tests pin the exact cells, the nesting and stack-depth limits, and the operator and
 * function-name tables. Each Compile replaces the previous code, text and error, so the tests
 * inspect results right after each call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/constpool.h"
#include "model/evaluate.h"
#include "model/exprcompiler.h"
#include "model/namelist.h"

namespace {

const double kPi = 3.141592653589793;
// Marks the cases whose result must be NaN; the loop tests these with std::isnan, because NaN
// never compares equal to itself.
const double kNaN = std::nan("");

// t, T, I, then species A (C1), x (C2), B (C3; named only by disabled
// reactions: attribute bit 0).
const double kVariables[] = {0.5, 300.0, 0.25, 2.0, 3.0, 7.0};

// Each test gets a fresh pool and species list, so the literal indices that a test reads from
// pool.GetCount() depend only on that test's own compiles.
class ExprCompilerTest : public ::testing::Test
{
protected:
    ExprCompilerTest() : pool(50), species(50)
    {
        pool.AddNamed("$pi", kPi);
        pool.AddNamed("$R", 8.3144621);
        pool.AddNamed("$Rj", 8.3144621);
        // Records the three named entries as the pool's named count before any compile appends
        // literal entries behind them.
        pool.namedCount = pool.GetCount();
        // The order of these Add calls fixes the species numbers: A is C1, x is C2 and B is C3.
        species.Add("A", 0);
        species.Add("x", 0);
        species.Add("B", 1);
        // Without this binding, species and named constants fail to compile; the WithoutTables
        // test shows this.
        compiler.SetTables(&pool, &species);
    }

    // Rebuilds the value array on each call so that literals added by the latest Compile are
    // included; entry i matches the index carried by a constant cell.
    double Evaluate()
    {
        std::vector<double> constants;
        for (int i = 0; i < pool.GetCount(); ++i)
            constants.push_back(pool.GetValue(i));
        // The variable cells index kVariables directly: t is 0, T 1, I 2, and species Cn is 2 + n,
        // so C1 reads 2.0.
        return EvaluateCode(compiler.GetCode(), constants.data(), kVariables);
    }

    ConstPool pool;
    NameList species;
    ExprCompiler compiler;
};

// The largest number of values the code holds on the stack at once.
int MaxDepth(const Code& code)
{
    int depth = 0, most = 0;
    for (uint32_t cell : code) {
        if (cell == CodeEnd)
            break;
        // Operand cells (variables and constants) carry CodeOperandBit; all other cells index
        // ExprOperators by their low bits.
        if (cell & CodeOperandBit)
            ++depth;
        else
            depth -= ExprOperators[cell & CodeIndexMask].arity - 1;
        most = std::max(most, depth);
    }
    return most;
}

std::string Repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// Gives the cell of an operator as the compiler emits it, including the arity bit for two-argument
// operators, so expected codes need not spell that bit out.
uint32_t Op(uint32_t code) { return ExprOperatorCell(code); }

}  // namespace

// One row of the table. When error is nonzero, value and norm are unused, and norm is nullptr.
struct CompileCase
{
    const char* text;
    bool brackets;   // species written "[name]"
    int error;       // expected error kind; 0: compiles
    double value;    // when it compiles: the value over kVariables
    const char* norm;  // when it compiles: the normalised text
};

TEST_F(ExprCompilerTest, CompilesAndNormalisesTable)
{
    // Worked values: "2^3^2" is (2^3)^2 = 64 because '^' is left-associative; "-2^2" squares the
    // literal -2, giving 4; "-C1^2" negates 2^2, giving -4.
    const CompileCase cases[] = {
        // Empty code.
        {"", false, 0, 0.0, ""},
        {"()", false, 0, 0.0, "()"},
        {"  ", false, 0, 0.0, ""},
        // Precedence and associativity: all left-associative, '^' too.
        {"1+2*3", false, 0, 7.0, "1 + 2*3"},
        {"(1+2)*3", false, 0, 9.0, "(1 + 2)*3"},
        {"2^3^2", false, 0, 64.0, "2^3^2"},
        {"2**3**2", false, 0, 64.0, "2**3**2"},
        {"2 ^ 3", false, 0, 8.0, "2^3"},
        {"2*3^2", false, 0, 18.0, "2*3^2"},
        {"12/4/3", false, 0, 1.0, "12/4/3"},
        {"8-2-1", false, 0, 5.0, "8 - 2 - 1"},
        {"2*(3+4)", false, 0, 14.0, "2*(3 + 4)"},
        // Signs: "-2" at the start is one literal; unary minus binds like '-'.
        {"-2^2", false, 0, 4.0, "-2^2"},
        {"-C1^2", false, 0, -4.0, "-C1^2"},
        {"-[x]^2", false, 0, -9.0, "-C2^2"},
        {"-[x]+[A]", false, 0, -1.0, "-C2 + C1"},
        {"-(t)", false, 0, -0.5, "-(t)"},
        {"+t", false, 0, 0.5, "+t"},
        {"[x]-2^2", false, 0, -1.0, "C2 - 2^2"},
        {"[x] - 2^2", false, 0, -1.0, "C2 - 2^2"},
        {"[x]+2", false, 0, 5.0, "C2 + 2"},
        {"t-T", false, 0, -299.5, "t - T"},
        {"t +  T", false, 0, 300.5, "t + T"},
        {"2*-3", false, 0, -6.0, "2*-3"},
        {"2*+3", false, 0, 6.0, "2*+3"},
        {"()+1", false, 0, 1.0, "() + 1"},
        // A unary sign before an unsigned literal keeps its blank, so that the
        // normalised text (stored in the task file) does not read as one
        // signed literal: "-2^2" would be (-2)^2.
        {"- 2^2", false, 0, -4.0, "- 2^2"},
        {"-{2}^2", false, 0, -4.0, "- 2^2"},
        {"(-\t.5**2)", false, 0, -0.25, "(- .5**2)"},
        {"+ 2", false, 0, 2.0, "+ 2"},
        {"- -2^2", false, 0, -4.0, "--2^2"},
        {"min(- 2^2, 1)", false, 0, -4.0, "min(- 2^2, 1)"},
        {"2*-[x]", false, 1, 0, nullptr},
        {"--t", false, 1, 0, nullptr},
        {"-+t", false, 1, 0, nullptr},
        // Variables and species.
        {"t", false, 0, 0.5, "t"},
        {"T", false, 0, 300.0, "T"},
        {"I", false, 0, 0.25, "I"},
        {"i", false, 2, 0, nullptr},
        {"tt", false, 2, 0, nullptr},
        {"C1", false, 0, 2.0, "C1"},
        {"c1", false, 0, 2.0, "C1"},
        {"C01", false, 0, 2.0, "C1"},
        {"c1", true, 0, 2.0, "[A]"},
        {"C2", true, 0, 3.0, "[x]"},
        {"[x]", true, 0, 3.0, "[x]"},
        {"[A]*[x]", false, 0, 6.0, "C1*C2"},
        {"[x]*2", true, 0, 6.0, "[x]*2"},
        {"x", false, 2, 0, nullptr},
        {"X", false, 2, 0, nullptr},
        {"[X]", false, 2, 0, nullptr},   // species names keep their case
        {"C3", false, 2, 0, nullptr},    // bit 0: absent by number
        {"C3", true, 2, 0, nullptr},
        {"[B]", false, 2, 0, nullptr},   // and by name
        {"C0", false, 2, 0, nullptr},
        {"C4", false, 2, 0, nullptr},
        {"C99999999999", false, 2, 0, nullptr},
        {"C1a", false, 2, 0, nullptr},
        {"C", false, 2, 0, nullptr},
        {"[nosuch]", false, 2, 0, nullptr},
        {"[1]", false, 1, 0, nullptr},
        {"[]", false, 1, 0, nullptr},
        {"[x", false, 1, 0, nullptr},
        {"[x)", false, 1, 0, nullptr},
        {"t[x]", false, 1, 0, nullptr},
        // Functions.
        {"sin(t)^2", false, 0, std::sin(0.5) * std::sin(0.5), "sin(t)^2"},
        {"SIN(t)", false, 0, std::sin(0.5), "sin(t)"},
        {"  sin ( t ) ", false, 0, std::sin(0.5), "sin(t)"},
        {"log(t)", false, 0, std::log(0.5), "ln(t)"},
        {"LOG10(1000)", false, 0, 3.0, "lg(1000)"},
        {"fabs(-2)", false, 0, 2.0, "abs(-2)"},
        {"abs(-t)", false, 0, 0.5, "abs(-t)"},
        {"ext(2)", false, 0, 100.0, "exp10(2)"},
        {"tg(0)", false, 0, 0.0, "tan(0)"},
        {"arctg(1)", false, 0, kPi / 4, "arctan(1)"},
        {"asin(1)", false, 0, kPi / 2, "arcsin(1)"},
        {"Acos(1)", false, 0, 0.0, "arccos(1)"},
        {"pow(2,10)", false, 0, 1024.0, "pow(2, 10)"},
        {"atan2(1, -1)", false, 0, 3 * kPi / 4, "atan2(1, -1)"},
        {"max(t, T)/min(t, T)", false, 0, 600.0, "max(t, T)/min(t, T)"},
        {"sqrt(16)+exp(0)+abs(-3)", false, 0, 8.0, "sqrt(16) + exp(0) + abs(-3)"},
        {"deg($pi)", false, 0, 180.0, "deg($pi)"},
        {"rad(180)", false, 0, kPi, "rad(180)"},
        {"-sin(t)^2", false, 0, -std::sin(0.5) * std::sin(0.5), "-sin(t)^2"},
        {"2^sin(t)", false, 0, std::pow(2.0, std::sin(0.5)), "2^sin(t)"},
        {"min(2,2)", false, 0, 2.0, "min(2, 2)"},
        {"max(sin(t),cos(t))", false, 0, std::cos(0.5), "max(sin(t), cos(t))"},
        // Empty arguments take the evaluator's zero bottom cell.
        {"sin()", false, 0, 0.0, "sin()"},
        {"cos()", false, 0, 1.0, "cos()"},
        {"min(t,)", false, 0, 0.0, "min(t, )"},
        {"pow(2,)", false, 0, 0.0, "pow(2, )"},       // pow(0, 2), not pow(2, 0)
        {"atan2(1,)", false, 0, 0.0, "atan2(1, )"},   // atan2(0, 1)
        {"pow(,2)", false, 0, 0.0, "pow(, 2)"},
        {"max(,t)", false, 0, 0.5, "max(, t)"},
        {"min(,)", false, 6, 0, nullptr},
        {"()*()", false, 6, 0, nullptr},
        // Named constants and literals.
        {"$PI", false, 0, kPi, "$pi"},
        {"2*$pi", false, 0, 2 * kPi, "2*$pi"},
        {"$r", false, 0, 8.3144621, "$R"},
        {"$nosuch", false, 3, 0, nullptr},
        {"1e999", false, 3, 0, nullptr},
        {"t-1e999", false, 3, 0, nullptr},
        {"1e5", false, 0, 1e5, "1e5"},
        {"1E5", false, 0, 1e5, "1E5"},
        {".5", false, 0, 0.5, ".5"},
        {"5.", false, 0, 5.0, "5."},
        {"1/0", false, 0, HUGE_VAL, "1/0"},
        {"sqrt(-1)", false, 0, kNaN, "sqrt(-1)"},
        // Passed-over brackets.
        {"{t}", false, 0, 0.5, "t"},
        {"{}", false, 0, 0.0, ""},
        {"}{", false, 0, 0.0, ""},
        {"({t})", false, 0, 0.5, "(t)"},
        {"{-t}", false, 0, -0.5, "-t"},
        {"min({t},2)", false, 0, 0.5, "min(t, 2)"},
        {"{[x]}", false, 0, 3.0, "C2"},
        {"<t>", false, 0, 0.5, "t"},
        {"t]", false, 0, 0.5, "t"},
        // Syntax errors (1).
        {"min(t)", false, 5, 0, nullptr},
        {"sin(t,T)", false, 5, 0, nullptr},
        {"atan2(1,2,3)", false, 5, 0, nullptr},
        {"(t,T)", false, 1, 0, nullptr},
        {"t,T", false, 1, 0, nullptr},
        {"t T", false, 1, 0, nullptr},
        {"(t", false, 1, 0, nullptr},
        {"t)", false, 1, 0, nullptr},
        {"min(t+)", false, 1, 0, nullptr},
        {"2 3", false, 1, 0, nullptr},
        {"t 2", false, 1, 0, nullptr},
        {"2x", false, 1, 0, nullptr},
        {"2t", false, 1, 0, nullptr},
        {"+", false, 1, 0, nullptr},
        {"-", false, 1, 0, nullptr},
        {"*2", false, 1, 0, nullptr},
        {"2*", false, 1, 0, nullptr},
        {"2**", false, 1, 0, nullptr},
        {"2+*3", false, 1, 0, nullptr},
        {";", false, 1, 0, nullptr},
        {"t;T", false, 1, 0, nullptr},
        {".", false, 1, 0, nullptr},
        {"t.", false, 1, 0, nullptr},
        {"#", false, 1, 0, nullptr},
        {"t = 1", false, 1, 0, nullptr},
        {"\xc3\xa9", false, 1, 0, nullptr},  // a character above 127
        {"()()", false, 1, 0, nullptr},
        {"(t)(T)", false, 1, 0, nullptr},
        {"sin(t)(T)", false, 1, 0, nullptr},
        {"2(3)", false, 1, 0, nullptr},
        // Names (2, 4).
        {"sin", false, 2, 0, nullptr},
        {"sin t", false, 2, 0, nullptr},
        {"foo(1)", false, 4, 0, nullptr},
        {"t(1)", false, 4, 0, nullptr},
        {"C1(2)", false, 4, 0, nullptr},
    };
    for (const CompileCase& c : cases) {
        const wxString text = wxString::FromUTF8(c.text);
        // The second argument selects the bracketed form of species names in the normalised text,
        // as the "c1" rows with and without brackets show.
        const bool ok = compiler.Compile(text, c.brackets);
        EXPECT_EQ(compiler.GetError(), c.error) << c.text;
        EXPECT_EQ(ok, c.error == 0) << c.text;
        // A failed compile must leave neither code nor normalised text behind, so a caller cannot
        // use half-built output.
        if (c.error) {
            EXPECT_TRUE(compiler.GetCode().empty()) << c.text;
            EXPECT_TRUE(compiler.GetNormText().empty()) << c.text;
            continue;
        }
        // Success always gives at least one cell, and the last one is CodeEnd, even for empty
        // text.
        ASSERT_FALSE(compiler.GetCode().empty()) << c.text;
        EXPECT_EQ(compiler.GetCode().back(), CodeEnd) << c.text;
        EXPECT_EQ(compiler.GetNormText(), wxString::FromUTF8(c.norm)) << c.text;
        const double v = Evaluate();
        // NaN is checked separately because EXPECT_DOUBLE_EQ cannot match NaN.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(v)) << c.text;
        } else {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// The reaction model stores the normalised text (bracketed names) in the
// task file and compiles it again on reading (Parts 1.109, 1.112): it must
// give the same code and the same text.
TEST_F(ExprCompilerTest, NormalisedTextCompilesToTheSameCode)
{
    // Each text mixes signs, powers, blanks and passed-over brackets, the cases where the
    // normalised text could read differently from the original.
    const char* texts[] = {
        "- 2^2",          "-{2}^2*[A]",    "-\t.5**[x]",     "(- 2^0.5)",
        "+ 3^2 - 4",      "-2^2",          "[x]-2^2",        "t - -2^2",
        "2*-3^2",         "min(- 2^2, - 1e1^2)",             "- $pi^2",
        "-sin(t)^2",      "{-}2^2",        "max(,- 2^2)",    "-c1^ 2",
        "1+2*3",          "2^3^2",         "- (2)^2",        "-[x]+[A]",
    };
    for (const char* text : texts) {
        for (bool brackets : {false, true}) {
            // Both naming modes are checked, because the normalised text spells species as Cn in
            // one mode and [name] in the other.
            ASSERT_TRUE(compiler.Compile(text, brackets)) << text;
            const Code code = compiler.GetCode();
            const wxString norm = compiler.GetNormText();
            // Compiling the normalised text must give identical cells, so literals must resolve to
            // the same pool indices, and the text must be a fixed point of normalisation.
            ASSERT_TRUE(compiler.Compile(norm, brackets)) << text << " -> " << norm;
            EXPECT_EQ(compiler.GetCode(), code) << text << " -> " << norm;
            EXPECT_EQ(compiler.GetNormText(), norm) << text;
        }
    }
}

TEST_F(ExprCompilerTest, EmitsPostfixCells)
{
    // The literal "2" is not yet in the pool, so the first compile appends it at this index, and
    // later compiles in this test reuse the same entry.
    const int two = pool.GetCount();  // the next literal's index
    ASSERT_TRUE(compiler.Compile("sin(t)^2", false));
    // t is variable 0 (0x80000000); the constant 2 is 0xc0000000 plus its pool index; pow carries
    // the arity bit 0x10000000; 0 is the end cell.
    EXPECT_EQ(compiler.GetCode(),
              (Code{0x80000000u, ExprFnSin, 0xc0000000u | two, ExprOpPow | 0x10000000u, 0}));

    ASSERT_TRUE(compiler.Compile("C1", false));
    // C1 is variable 3, after t, T and I.
    EXPECT_EQ(compiler.GetCode(), (Code{0x80000003u, 0}));
    // Brackets change only the normalised text, not the code.
    ASSERT_TRUE(compiler.Compile("c1", true));
    EXPECT_EQ(compiler.GetCode(), (Code{0x80000003u, 0}));
    EXPECT_EQ(compiler.GetNormText(), "[A]");

    // Empty text and "()" both reduce to the end cell alone.
    ASSERT_TRUE(compiler.Compile("", false));
    EXPECT_EQ(compiler.GetCode(), (Code{0}));
    ASSERT_TRUE(compiler.Compile("()", false));
    EXPECT_EQ(compiler.GetCode(), (Code{0}));

    // "x-2^2" as "x - 2^2": the signed literal becomes '-' and 2.
    ASSERT_TRUE(compiler.Compile("[x]-2^2", false));
    // [x] is variable 4. The leading '-' of "-2" becomes a subtraction, and both 2s point at the
    // same pool entry.
    EXPECT_EQ(compiler.GetCode(), (Code{0x80000004u, 0xc0000000u | two, 0xc0000000u | two,
                                        Op(ExprOpPow), Op(ExprOpSub), 0}));

    // "-2^2": one signed literal "-2" in the pool.
    ASSERT_TRUE(compiler.Compile("-2^2", false));
    // At the start of the text, "-2" is stored as one signed literal, with its own pool entry
    // whose value is -2.
    const int minusTwo = pool.Find("-2");
    ASSERT_GE(minusTwo, 0);
    EXPECT_DOUBLE_EQ(pool.GetValue(minusTwo), -2.0);
    EXPECT_EQ(compiler.GetCode(), (Code{0xc0000000u | minusTwo, 0xc0000000u | two, Op(ExprOpPow), 0}));

    // "-C1^2": unary minus below '^'.
    ASSERT_TRUE(compiler.Compile("-C1^2", false));
    // Negation comes after pow, so it applies to C1^2; the unary ExprOpNeg cell has no arity bit.
    EXPECT_EQ(compiler.GetCode(),
              (Code{0x80000003u, 0xc0000000u | two, Op(ExprOpPow), Op(ExprOpNeg), 0}));

    // Empty arguments: "min(t,)" is t, min.
    ASSERT_TRUE(compiler.Compile("min(t,)", false));
    // The empty second argument emits no cell, so min reads the evaluator's zero bottom cell as
    // its missing operand.
    EXPECT_EQ(compiler.GetCode(), (Code{0x80000000u, ExprFnMin | 0x10000000u, 0}));
    ASSERT_TRUE(compiler.Compile("sin()", false));
    EXPECT_EQ(compiler.GetCode(), (Code{ExprFnSin, 0}));

    ASSERT_TRUE(compiler.Compile("$pi", false));
    // $pi was the first entry added to the pool, so it is constant index 0.
    EXPECT_EQ(compiler.GetCode(), (Code{0xc0000000u, 0}));
}

TEST_F(ExprCompilerTest, NestingLimit)
{
    // Fifteen nested brackets, plain or as sin calls, are the most that compile; both must succeed
    // at every depth up to that.
    for (int n : {1, 14, 15}) {
        const std::string plain = Repeat("(", n) + "t" + Repeat(")", n);
        EXPECT_TRUE(compiler.Compile(plain, false)) << plain;
        EXPECT_EQ(compiler.GetNormText(), wxString(plain));
        const std::string sines = Repeat("sin(", n) + "0" + Repeat(")", n);
        EXPECT_TRUE(compiler.Compile(sines, false)) << sines;
    }
    const std::string plain16 = Repeat("(", 16) + "t" + Repeat(")", 16);
    // Sixteen nested brackets fail with ExprErrComplex, and the normalised text stays empty as it
    // does for any error.
    EXPECT_FALSE(compiler.Compile(plain16, false));
    EXPECT_EQ(compiler.GetError(), ExprErrComplex);
    EXPECT_TRUE(compiler.GetNormText().empty());
    const std::string sines16 = Repeat("sin(", 16) + "0" + Repeat(")", 16);
    EXPECT_FALSE(compiler.Compile(sines16, false));
    EXPECT_EQ(compiler.GetError(), ExprErrComplex);
    // Fifteen at a time, repeatedly: only the open brackets count.
    const std::string fifteen = Repeat("(", 15) + "1" + Repeat(")", 15);
    // Forty-five brackets in all, but never more than fifteen open at once, so this compiles; the
    // value is 1 + 1*1 = 2.
    EXPECT_TRUE(compiler.Compile(fifteen + "+" + fifteen + "*" + fifteen, false));
    EXPECT_DOUBLE_EQ(Evaluate(), 2.0);
    // Sixteen open, with a syntax error behind: the limit comes first.
    EXPECT_FALSE(compiler.Compile(Repeat("(", 16) + "t t", false));
    EXPECT_EQ(compiler.GetError(), ExprErrComplex);
}

TEST_F(ExprCompilerTest, DeepestCodeFitsTheEvaluatorStack)
{
    // Per level three pending values (a + b * c ^ f(...)) and, inside a
    // two-argument function, the first argument: the most Compile allows,
    // 64 values at once.
    std::string text = "1+2*3^min(";
    // Depth count: 3 pending values before the first min, then 4 per loop (the first argument of
    // the enclosing min plus three pending values), then 5 at the innermost level: 3 + 14*4 + 5 =
    // 64.
    for (int i = 0; i < 14; ++i)
        text += "1,1+2*3^min(";
    text += "1,1+2*3^4" + Repeat(")", 15);
    ASSERT_TRUE(compiler.Compile(text, false)) << int(compiler.GetError());
    EXPECT_EQ(MaxDepth(compiler.GetCode()), ExprMaxDepth);
    EXPECT_DOUBLE_EQ(Evaluate(), 7.0);  // each min(1, ...) is 1: 1 + 2*3^1
}

namespace {

// Opens the protected steps of the compiler for the limits that the
// language cannot reach through Compile.
class OpenCompiler : public ExprCompiler
{
public:
    using ExprCompiler::Emit;
    using ExprCompiler::OpStack;
    using ExprCompiler::PushOperator;
};

}  // namespace

TEST(ExprCompilerLimits, DepthAndPendingOperators)
{
    OpenCompiler c;
    // Exactly ExprMaxDepth constant pushes are accepted; the next one raises ExprErrComplex.
    for (int i = 0; i < ExprMaxDepth; ++i)
        c.Emit(CodePushConstant | 0u);
    EXPECT_EQ(c.error, ExprOk);
    EXPECT_EQ(c.depth, ExprMaxDepth);
    c.Emit(CodePushConstant | 0u);
    EXPECT_EQ(c.error, ExprErrComplex);

    OpenCompiler d;
    // An operator with no operands would take the depth below zero, and that is reported as
    // ExprErrComplex too.
    d.Emit(ExprOpAdd);  // nothing to add: depth below 0
    EXPECT_EQ(d.error, ExprErrComplex);

    OpenCompiler e;
    e.Emit(CodePushConstant | 0u);
    e.Emit(CodePushConstant | 1u);
    // Two operands reduce to one, so the depth is 1, and the emitted cell gains the arity bit.
    e.Emit(ExprOpAdd);
    EXPECT_EQ(e.error, ExprOk);
    EXPECT_EQ(e.depth, 1);
    EXPECT_EQ(e.code.back(), ExprOpAdd | 0x10000000u);  // arity bits added

    // Functions of equal precedence would pop each other, so fill the stack
    // by hand and push one more.
    OpenCompiler f;
    OpenCompiler::OpStack stack;
    for (int i = 0; i < ExprMaxPending; ++i)
        stack.codes[stack.count++] = ExprOpNeg;
    f.PushOperator(stack, ExprFnSin);
    EXPECT_EQ(f.error, ExprErrComplex);

    // Left associativity: an equal precedence pops.
    OpenCompiler g;
    OpenCompiler::OpStack s2;
    g.Emit(CodePushConstant | 0u);
    g.Emit(CodePushConstant | 0u);
    // The second pow pops the first into the code, because an equal precedence pops under left
    // associativity; only the new pow stays pending.
    g.PushOperator(s2, ExprOpPow);
    g.PushOperator(s2, ExprOpPow);
    EXPECT_EQ(s2.count, 1);
    EXPECT_EQ(g.code.back(), Op(ExprOpPow));
    g.PushOperator(s2, ExprOpComma);  // flushes, never pushed
    EXPECT_EQ(s2.count, 0);
}

TEST_F(ExprCompilerTest, WithoutTables)
{
    ExprCompiler bare;
    EXPECT_FALSE(bare.Compile("C1", false));
    EXPECT_EQ(bare.GetError(), ExprErrVariable);
    EXPECT_FALSE(bare.Compile("[A]", false));
    EXPECT_EQ(bare.GetError(), ExprErrVariable);
    EXPECT_FALSE(bare.Compile("$pi", false));
    EXPECT_EQ(bare.GetError(), ExprErrConstant);
    EXPECT_TRUE(bare.Compile("sin(t)", false));

    // Bound to the pool only: species still absent.
    bare.SetTables(&pool, nullptr);
    EXPECT_FALSE(bare.Compile("C1", false));
    EXPECT_TRUE(bare.Compile("$pi*T", false));
}

TEST_F(ExprCompilerTest, ResetAndRecompile)
{
    // The failure sets an error kind, which the next successful compile must clear back to ExprOk.
    ASSERT_FALSE(compiler.Compile("foo(1)", false));
    EXPECT_EQ(compiler.GetError(), ExprErrFunction);
    ASSERT_TRUE(compiler.Compile("C2", true));
    EXPECT_EQ(compiler.GetError(), ExprOk);
    // After a compile, bracketNames keeps the requested mode, nesting is back at 0, and depth is
    // 1, the single value the code leaves.
    EXPECT_TRUE(compiler.bracketNames);
    EXPECT_EQ(compiler.nesting, 0);
    EXPECT_EQ(compiler.depth, 1);
    // Reset clears the code, the normalised text, the naming mode and the depth.
    compiler.Reset();
    EXPECT_TRUE(compiler.GetCode().empty());
    EXPECT_TRUE(compiler.GetNormText().empty());
    EXPECT_FALSE(compiler.bracketNames);
    EXPECT_EQ(compiler.depth, 0);
}

TEST(ExprTables, OperatorsAndFunctionNames)
{
    // Expected precedence and arity, indexed by operator code. Codes 9 to 29 are functions, with
    // precedence 4.
    const struct { uint32_t code; int precedence, arity; } ops[] = {
        {0, 0, 1}, {1, 1, 1}, {2, 1, 1}, {3, 1, 2}, {4, 1, 2}, {5, 2, 2}, {6, 2, 2},
        {7, 3, 2}, {8, 0, 1}, {9, 4, 1}, {10, 4, 2}, {11, 4, 1}, {12, 4, 1}, {13, 4, 1},
        {14, 4, 1}, {15, 4, 1}, {16, 4, 1}, {17, 4, 1}, {18, 4, 1}, {19, 4, 1}, {20, 4, 1},
        {21, 4, 1}, {22, 4, 1}, {23, 4, 1}, {24, 4, 1}, {25, 4, 2}, {26, 4, 1}, {27, 4, 1},
        {28, 4, 2}, {29, 4, 2},
    };
    // Each code is also the index into ExprOperators.
    for (const auto& o : ops) {
        EXPECT_EQ(ExprOperators[o.code].precedence, o.precedence) << o.code;
        EXPECT_EQ(ExprOperators[o.code].arity, o.arity) << o.code;
    }
    // Parallel to the codes below: aliases share a code, for example abs and fabs are 9, and ext
    // and exp10 are 13.
    const char* names[] = {"abs", "fabs", "pow", "sqrt", "exp", "exp10", "ext", "ln",
                           "log", "lg", "log10", "sin", "cos", "tan", "tg", "sinh",
                           "cosh", "tanh", "arcsin", "asin", "arccos", "acos", "arctan", "arctg",
                           "atan", "atan2", "rad", "deg", "min", "max"};
    const uint32_t codes[] = {9, 9, 10, 11, 12, 13, 13, 14, 14, 15, 15, 16, 17, 18, 18, 19,
                              20, 21, 22, 22, 23, 23, 24, 24, 24, 25, 26, 27, 28, 29};
    for (int i = 0; i < ExprFunctionNameCount; ++i) {
        EXPECT_STREQ(ExprFunctionNames[i].name, names[i]);
        EXPECT_EQ(ExprFunctionNames[i].code, codes[i]) << names[i];
    }
    // The canonical name is the one the normalised text prints, so "log" is written back as "ln"
    // and "atan" as "arctan"; an operator such as ExprOpAdd has an empty name.
    EXPECT_STREQ(ExprCanonicalName(ExprFnLn), "ln");
    EXPECT_STREQ(ExprCanonicalName(ExprFnAtan), "arctan");
    EXPECT_STREQ(ExprCanonicalName(ExprOpAdd), "");
    // Only two-argument operators get the 0x10000000 arity bit; unary negation stays at its bare
    // code 2.
    EXPECT_EQ(ExprOperatorCell(ExprFnAtan2), 25u | 0x10000000u);
    EXPECT_EQ(ExprOperatorCell(ExprOpNeg), 2u);
}
