/*
 * Tests the stack evaluator that runs compiled expression code, checking it both on hand-built
 * cell arrays and on code from the expression compiler. A program is a run of cells ended by a 0
 * cell. Each cell pushes a constant, pushes a variable or applies an operator to the top of the
 * stack. The tests pin down the behaviour of an empty or short stack, the order of operands, IEEE
 * results, the full depth, and how the compiler maps text and species names onto variable indexes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/constpool.h"
#include "model/evaluate.h"
#include "model/exprcompiler.h"
#include "model/namelist.h"

namespace {

const double kPi = 3.141592653589793;

// A push cell is the push code ORed with an index: K(i) pushes constants[i], and V(i) below pushes
// variables[i].
uint32_t K(uint32_t i) { return CodePushConstant | i; }
uint32_t V(uint32_t i) { return CodePushVariable | i; }
uint32_t Op(uint32_t code) { return ExprOperatorCell(code); }

}  // namespace

TEST(EvaluateCode, EndCellAloneIsZero)
{
    // The 0 cell ends the code at once, so the result is the zero bottom cell.
    const uint32_t code[] = {0};
    EXPECT_EQ(EvaluateCode(code, nullptr, nullptr), 0.0);
}

TEST(EvaluateCode, OperationsOnAnEmptyStackUseTheZeroBottomCell)
{
    const double constants[] = {5.0, 2.0};
    // The code of "sin()": the sine cell, then 0.
    const uint32_t sine[] = {Op(ExprFnSin), 0};
    // sin and cos act on the zero bottom cell, giving sin(0) = 0 and cos(0) = 1.
    EXPECT_EQ(EvaluateCode(sine, constants, nullptr), 0.0);
    const uint32_t cosine[] = {Op(ExprFnCos), 0};
    EXPECT_EQ(EvaluateCode(cosine, constants, nullptr), 1.0);
    // A two-operand operation with one value pushed: the bottom cell is the
    // left operand.
    const uint32_t sub[] = {K(0), Op(ExprOpSub), 0};
    // The 5 on top is the right operand and the bottom 0 the left, so the result is 0 - 5.
    EXPECT_EQ(EvaluateCode(sub, constants, nullptr), -5.0);
    const uint32_t pow1[] = {K(1), Op(ExprFnPow), 0};  // pow(0, 2)
    EXPECT_EQ(EvaluateCode(pow1, constants, nullptr), 0.0);
    const uint32_t exp1[] = {K(0), Op(ExprFnExp10), Op(ExprOpNeg), 0};
    // exp10(5) = 100000, then negated.
    EXPECT_DOUBLE_EQ(EvaluateCode(exp1, constants, nullptr), -100000.0);
}

TEST(EvaluateCode, BottomCellIsResetOnEveryCall)
{
    const double constants[] = {5.0};
    // Leaves values above the bottom: 5, 5, 5 then one add.
    const uint32_t messy[] = {K(0), K(0), K(0), Op(ExprOpAdd), 0};
    // The add takes the top two fives and leaves one 5 below, and the result is the top value, 10.
    EXPECT_EQ(EvaluateCode(messy, constants, nullptr), 10.0);
    const uint32_t sub[] = {K(0), Op(ExprOpSub), 0};
    // A 5 left over from the last call would give 5 - 5 = 0 here; the result of -5 shows the
    // bottom cell is 0 again.
    EXPECT_EQ(EvaluateCode(sub, constants, nullptr), -5.0);
    const uint32_t cosine[] = {Op(ExprFnCos), 0};
    EXPECT_EQ(EvaluateCode(cosine, constants, nullptr), 1.0);
}

TEST(EvaluateCode, IndexesConstantsAndVariables)
{
    const double constants[] = {1.0, 10.0, 100.0, 1000.0};
    const double variables[] = {0.5, 300.0, 0.25, 2.0, 3.0, 7.0};
    // (C3 - t) * constant 3 + T / constant 1
    const uint32_t code[] = {V(5), V(0), Op(ExprOpSub), K(3), Op(ExprOpMul),
                             V(1), K(1), Op(ExprOpDiv), Op(ExprOpAdd), 0};
    // variables[5] = 7 minus variables[0] = 0.5 gives 6.5, times constants[3] = 1000 gives 6500,
    // plus variables[1] = 300 over constants[1] = 10, which is 30.
    EXPECT_DOUBLE_EQ(EvaluateCode(code, constants, variables), 6.5 * 1000.0 + 30.0);
    // Signed cells (the solver record's int arrays) and Code.
    const int32_t signedCode[] = {static_cast<int32_t>(V(2)), static_cast<int32_t>(K(2)),
                                  static_cast<int32_t>(Op(ExprOpMul)), 0};
    // variables[2] * constants[2] = 0.25 * 100 = 25, through the signed-cell overload.
    EXPECT_DOUBLE_EQ(EvaluateCode(signedCode, constants, variables), 25.0);
    const Code vec = {V(4), Op(ExprOpNeg), Op(ExprOpPlus), 0};
    // -variables[4] = -3, and unary plus leaves it unchanged.
    EXPECT_DOUBLE_EQ(EvaluateCode(vec, constants, variables), -3.0);
}

TEST(EvaluateCode, OperatorsAndFunctionsAgainstHandValues)
{
    struct Case { uint32_t op; double a, b, result; };
    const Case cases[] = {
        {ExprOpPlus, 4, 0, 4},
        {ExprOpNeg, 4, 0, -4},
        {ExprOpAdd, 4, 2, 6},
        {ExprOpSub, 4, 2, 2},
        {ExprOpMul, 4, 2.5, 10},
        {ExprOpDiv, 4, 8, 0.5},
        {ExprOpPow, 2, 10, 1024},
        {ExprOpPow, 4, 0.5, 2},
        {ExprFnAbs, -3.5, 0, 3.5},
        {ExprFnPow, 3, 3, 27},
        {ExprFnSqrt, 16, 0, 4},
        {ExprFnExp, 0, 0, 1},
        {ExprFnExp, 1, 0, 2.718281828459045},
        {ExprFnExp10, 3, 0, 1000},
        {ExprFnExp10, -2, 0, 0.01},
        {ExprFnLn, 1, 0, 0},
        {ExprFnLn, 2.718281828459045, 0, 1},
        {ExprFnLg, 1000, 0, 3},
        {ExprFnSin, kPi / 2, 0, 1},
        {ExprFnCos, 0, 0, 1},
        {ExprFnTan, kPi / 4, 0, 1},
        {ExprFnSinh, 0, 0, 0},
        {ExprFnCosh, 0, 0, 1},
        {ExprFnTanh, 0, 0, 0},
        {ExprFnSinh, 1, 0, 1.1752011936438014},
        {ExprFnCosh, 1, 0, 1.5430806348152437},
        {ExprFnTanh, 1, 0, 0.7615941559557649},
        {ExprFnAsin, 1, 0, kPi / 2},
        {ExprFnAcos, -1, 0, kPi},
        {ExprFnAtan, 1, 0, kPi / 4},
        {ExprFnAtan2, 1, -1, 3 * kPi / 4},
        {ExprFnAtan2, -1, 0, -kPi / 2},
        {ExprFnRad, 180, 0, kPi},
        {ExprFnDeg, kPi, 0, 180},
        {ExprFnMin, 1, 2, 1},
        {ExprFnMin, 2, 1, 1},
        {ExprFnMax, 1, 2, 2},
        {ExprFnMax, 2, 1, 2},
    };
    for (const Case& c : cases) {
        const double constants[] = {c.a, c.b};
        // The arity from ExprOperators decides whether a second constant is pushed, so unary cases
        // read only a.
        const bool binary = ExprOperators[c.op].arity == 2;
        std::vector<uint32_t> code = {K(0)};
        if (binary)
            code.push_back(K(1));
        code.push_back(Op(c.op));
        code.push_back(0);
        const double v = EvaluateCode(code.data(), constants, nullptr);
        // The tolerance is relative for large results: for 1024 it is about 1.0e-12, and for
        // results up to 1 it is 1e-15.
        EXPECT_NEAR(v, c.result, 1e-15 * std::max(1.0, std::fabs(c.result)))
            << "code " << c.op << " a " << c.a << " b " << c.b;
        // The function table gives the same for every function code.
        if (c.op >= ExprFnAbs) {
            ASSERT_NE(ExprFunctions[c.op], nullptr);
            EXPECT_EQ(ExprFunctions[c.op](c.a, c.b), v) << "code " << c.op;
        }
    }
    // Codes below ExprFnAbs are operators with no function table entry.
    for (uint32_t code = 0; code < ExprFnAbs; ++code)
        EXPECT_EQ(ExprFunctions[code], nullptr);
}

TEST(EvaluateCode, MinAndMaxOfEqualsReturnTheSecond)
{
    struct Case { uint32_t op; double a, b; };
    // Signed zeros compare equal, so the sign shows which one came back.
    const Case cases[] = {
        {ExprFnMin, 0.0, -0.0}, {ExprFnMin, -0.0, 0.0},
        {ExprFnMax, 0.0, -0.0}, {ExprFnMax, -0.0, 0.0},
    };
    for (const Case& c : cases) {
        const double constants[] = {c.a, c.b};
        const uint32_t code[] = {K(0), K(1), Op(c.op), 0};
        const double v = EvaluateCode(code, constants, nullptr);
        EXPECT_EQ(v, 0.0);
        // With equal operands the result has the sign of b, so the second operand came back.
        EXPECT_EQ(std::signbit(v), std::signbit(c.b)) << c.op << " " << c.a << " " << c.b;
    }
    const double twos[] = {2.0, 2.0};
    const uint32_t mn[] = {K(0), K(1), Op(ExprFnMin), 0};
    const uint32_t mx[] = {K(0), K(1), Op(ExprFnMax), 0};
    EXPECT_EQ(EvaluateCode(mn, twos, nullptr), 2.0);
    EXPECT_EQ(EvaluateCode(mx, twos, nullptr), 2.0);
    // NaN compares false: min gives the first operand, max the second.
    const double nanFirst[] = {std::nan(""), 1.0};
    EXPECT_TRUE(std::isnan(EvaluateCode(mn, nanFirst, nullptr)));
    EXPECT_EQ(EvaluateCode(mx, nanFirst, nullptr), 1.0);
    const double nanSecond[] = {1.0, std::nan("")};
    EXPECT_EQ(EvaluateCode(mn, nanSecond, nullptr), 1.0);
    EXPECT_TRUE(std::isnan(EvaluateCode(mx, nanSecond, nullptr)));
}

TEST(EvaluateCode, NoChecksIeeeResults)
{
    const double constants[] = {1.0, 0.0, -1.0};
    const uint32_t div0[] = {K(0), K(1), Op(ExprOpDiv), 0};
    EXPECT_EQ(EvaluateCode(div0, constants, nullptr), HUGE_VAL);
    const uint32_t negDiv0[] = {K(2), K(1), Op(ExprOpDiv), 0};
    EXPECT_EQ(EvaluateCode(negDiv0, constants, nullptr), -HUGE_VAL);
    const uint32_t zeroDiv0[] = {K(1), K(1), Op(ExprOpDiv), 0};
    EXPECT_TRUE(std::isnan(EvaluateCode(zeroDiv0, constants, nullptr)));
    const uint32_t sqrtNeg[] = {K(2), Op(ExprFnSqrt), 0};
    EXPECT_TRUE(std::isnan(EvaluateCode(sqrtNeg, constants, nullptr)));
    const uint32_t ln0[] = {K(1), Op(ExprFnLn), 0};
    EXPECT_EQ(EvaluateCode(ln0, constants, nullptr), -HUGE_VAL);
    // 1 + 1 = 2, outside the domain of asin.
    const uint32_t asin2[] = {K(0), K(0), Op(ExprOpAdd), Op(ExprFnAsin), 0};
    EXPECT_TRUE(std::isnan(EvaluateCode(asin2, constants, nullptr)));
}

TEST(EvaluateCode, FullStackOfSixtyFourValues)
{
    std::vector<double> constants;
    std::vector<uint32_t> code;
    double sum = 0;
    // Constant i holds i + 1, and every constant is pushed, filling the stack to ExprMaxDepth.
    for (uint32_t i = 0; i < ExprMaxDepth; ++i) {
        constants.push_back(i + 1.0);
        code.push_back(K(i));
        sum += i + 1.0;
    }
    for (int i = 1; i < ExprMaxDepth; ++i)
        code.push_back(Op(ExprOpAdd));
    code.push_back(0);
    EXPECT_EQ(EvaluateCode(code.data(), constants.data(), nullptr), sum);  // 2080
    // Subtraction from the top down: the order of the operands counts.
    code.assign(constants.size(), 0);
    for (uint32_t i = 0; i < ExprMaxDepth; ++i)
        code[i] = K(i);
    for (int i = 1; i < ExprMaxDepth; ++i)
        code.push_back(Op(ExprOpSub));
    code.push_back(0);
    // 1 - (2 - (3 - ... (63 - 64))) = -32
    EXPECT_EQ(EvaluateCode(code.data(), constants.data(), nullptr), -32.0);
}

// Compiled through a small species list.
TEST(EvaluateCode, CompiledExpressions)
{
    ConstPool pool(50);
    pool.AddNamed("$pi", kPi);
    // Marks $pi as the named part of the pool, which TruncateToNamed keeps while it drops the
    // literals the last case added.
    pool.namedCount = pool.GetCount();
    NameList species(50);
    species.Add("A", 0);
    species.Add("x", 0);
    ExprCompiler compiler;
    compiler.SetTables(&pool, &species);
    // t, T, I, A, x
    double variables[] = {2.0, 298.15, 0.0, 4.0, 1.0};

    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"2^3^2", 64.0},
        {"[x]-2^2", -3.0},
        {"C2-2^2", -3.0},
        {"-2^2", 4.0},
        {"-[x]^2", -1.0},
        {"-C1^2", -16.0},
        {"", 0.0},
        {"()", 0.0},
        {"sin()", 0.0},
        {"min([A],)", 0.0},      // min(0, 4)
        {"max([A],)", 4.0},      // max(0, 4)
        {"[A]^-1", 0.25},
        {"t*$pi", 2 * kPi},
        {"sqrt([A])*[A]/2", 4.0},
        {"exp(-T/298.15)", std::exp(-1.0)},
        {"min(2,2)", 2.0},
    };
    for (const Case& c : cases) {
        pool.TruncateToNamed();
        ASSERT_TRUE(compiler.Compile(c.text, false)) << c.text << " error " << compiler.GetError();
        std::vector<double> constants;
        // Constants are copied in pool order, so the constant indexes in the compiled code line
        // up.
        for (int i = 0; i < pool.GetCount(); ++i)
            constants.push_back(pool.GetValue(i));
        EXPECT_DOUBLE_EQ(EvaluateCode(compiler.GetCode(), constants.data(), variables), c.value)
            << c.text;
    }

    // Bit 0 of the attribute: the species counts as absent, by name and by
    // number alike.
    species.SetAttr(1, 1);
    EXPECT_FALSE(compiler.Compile("[x]", false));
    EXPECT_EQ(compiler.GetError(), ExprErrVariable);
    // C2 is rejected too, the same as the name [x].
    EXPECT_FALSE(compiler.Compile("C2*2", true));
    EXPECT_EQ(compiler.GetError(), ExprErrVariable);
    species.SetAttr(4, 1);  // other bits do not hide it
    // With the attribute set to 4, bit 0 is clear, so x compiles again.
    EXPECT_TRUE(compiler.Compile("[x]", false));
    ASSERT_TRUE(compiler.Compile("C2*2", true));
    // The normalised text writes C2 as the bracketed name.
    EXPECT_EQ(compiler.GetNormText(), "[x]*2");
    std::vector<double> constants;
    for (int i = 0; i < pool.GetCount(); ++i)
        constants.push_back(pool.GetValue(i));
    // [x] = variables[4] = 1, times 2.
    EXPECT_EQ(EvaluateCode(compiler.GetCode(), constants.data(), variables), 2.0);
}
