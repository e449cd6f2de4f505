/*
 * Runs compiled postfix code on one static stack and provides a table of the language's functions
 * by code. Each operand cell pushes a constant or a variable value. Each operator cell pops its
 * second operand if it has one and replaces the top with ExprApply's result. For a + 2, the
 * variable cell pushes a, the constant cell pushes 2, and the add cell pops 2 and overwrites a
 * with a + 2.
 */
#include "model/evaluate.h"

#include <cmath>

namespace {

// The bottom cell (always 0, never popped) and room for ExprMaxDepth values.
double evalStack[1 + ExprMaxDepth];

double FnAbs(double a, double) { return std::fabs(a); }
double FnPow(double a, double b) { return std::pow(a, b); }
double FnSqrt(double a, double) { return std::sqrt(a); }
double FnExp(double a, double) { return std::exp(a); }
double FnExp10(double a, double) { return ExprExp10(a); }
double FnLn(double a, double) { return std::log(a); }
double FnLg(double a, double) { return std::log10(a); }
double FnSin(double a, double) { return std::sin(a); }
double FnCos(double a, double) { return std::cos(a); }
double FnTan(double a, double) { return std::tan(a); }
double FnSinh(double a, double) { return std::sinh(a); }
double FnCosh(double a, double) { return std::cosh(a); }
double FnTanh(double a, double) { return std::tanh(a); }
double FnAsin(double a, double) { return std::asin(a); }
double FnAcos(double a, double) { return std::acos(a); }
double FnAtan(double a, double) { return std::atan(a); }
double FnAtan2(double a, double b) { return std::atan2(a, b); }
double FnRad(double a, double) { return ExprRad(a); }
double FnDeg(double a, double) { return ExprDeg(a); }
double FnMin(double a, double b) { return ExprMin(a, b); }
double FnMax(double a, double b) { return ExprMax(a, b); }

}  // namespace

// Codes 0..8 are operators and are applied only through ExprApply, so they have no entry. The
// entries from index 9 must follow the code order through 29.
const ExprFunction ExprFunctions[ExprCodeCount] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    FnAbs,   FnPow,   FnSqrt,  FnExp,   FnExp10, FnLn,    FnLg,    FnSin,   FnCos,
    FnTan,   FnSinh,  FnCosh,  FnTanh,  FnAsin,  FnAcos,  FnAtan,  FnAtan2, FnRad,
    FnDeg,   FnMin,   FnMax,
};

double EvaluateCode(const uint32_t* code, const double* constants, const double* variables)
{
    double* top = evalStack;
    *top = 0;
    for (uint32_t cell; (cell = *code) != CodeEnd; ++code) {
        const uint32_t i = cell & CodeIndexMask;
        if (cell & CodeOperandBit) {
            *++top = (cell & CodeConstantBit) ? constants[i] : variables[i];
            continue;
        }
        double b = 0;
        // A two-operand cell shrinks the stack by one, while a one-operand cell rewrites the top
        // in place.
        if (cell & CodeArityMask)
            b = *top--;
        const double a = *top;
        // Inline, no indirect calls.
        *top = ExprApply(i, a, b);
    }
    // Code holding only its end cell returns the bottom cell's 0.
    return *top;
}
