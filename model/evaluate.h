// The code evaluator: runs the postfix code of exprcompiler.h over doubles
// On the solver's hot path: one pass over the cells, no
// allocation, no lookups by name, no checks (IEEE results for bad domains).
//
// The evaluation stack is one static array (a bottom cell that holds 0 and
// is never popped, plus room for ExprMaxDepth values), so EvaluateCode is
// not reentrant: call it from one thread, one call at a time.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/exprcompiler.h"

// Runs `code` up to its cell 0. `constants` is indexed by the constant cells
// (ConstPool index), `variables` by the variable cells (0 t, 1 T, 2 I,
// 3 + k species k); both must be long enough for every index in the code.
double EvaluateCode(const uint32_t* code, const double* constants, const double* variables);

// The same over cells kept as signed ints (the solver record's int arrays).
inline double EvaluateCode(const int32_t* code, const double* constants, const double* variables)
{
    return EvaluateCode(reinterpret_cast<const uint32_t*>(code), constants, variables);
}

inline double EvaluateCode(const Code& code, const double* constants, const double* variables)
{
    return EvaluateCode(code.data(), constants, variables);
}

// The functions of the language that the standard library does not supply.
inline double ExprExp10(double a) { return std::pow(10.0, a); }
inline double ExprRad(double a) { return a * 0.017453292519943295; }
inline double ExprDeg(double a) { return a * 57.29577951308232; }
inline double ExprMin(double a, double b) { return a >= b ? b : a; }
inline double ExprMax(double a, double b) { return a > b ? a : b; }

// Operator or function `op` (1 .. 29) on a, or on (a, b) for the two-operand
// ones: the one switch that every evaluator of compiled code shares, so that
// they all compute bit for bit the same values.
inline double ExprApply(uint32_t op, double a, double b)
{
    switch (op) {
    case ExprOpPlus: return a;
    case ExprOpNeg: return -a;
    case ExprOpAdd: return a + b;
    case ExprOpSub: return a - b;
    case ExprOpMul: return a * b;
    case ExprOpDiv: return a / b;
    case ExprOpPow: return std::pow(a, b);
    case ExprFnAbs: return std::fabs(a);
    case ExprFnPow: return std::pow(a, b);
    case ExprFnSqrt: return std::sqrt(a);
    case ExprFnExp: return std::exp(a);
    case ExprFnExp10: return ExprExp10(a);
    case ExprFnLn: return std::log(a);
    case ExprFnLg: return std::log10(a);
    case ExprFnSin: return std::sin(a);
    case ExprFnCos: return std::cos(a);
    case ExprFnTan: return std::tan(a);
    case ExprFnSinh: return std::sinh(a);
    case ExprFnCosh: return std::cosh(a);
    case ExprFnTanh: return std::tanh(a);
    case ExprFnAsin: return std::asin(a);
    case ExprFnAcos: return std::acos(a);
    case ExprFnAtan: return std::atan(a);
    case ExprFnAtan2: return std::atan2(a, b);
    case ExprFnRad: return ExprRad(a);
    case ExprFnDeg: return ExprDeg(a);
    case ExprFnMin: return ExprMin(a, b);
    case ExprFnMax: return ExprMax(a, b);
    default: return a; // never emitted by the compiler
    }
}

// The functions by code (index 9 .. 29; null for codes 0 .. 8). One-operand
// functions ignore b. EvaluateCode computes the same functions inline.
typedef double (*ExprFunction)(double a, double b);
extern const ExprFunction ExprFunctions[ExprCodeCount];
