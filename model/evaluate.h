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

// The functions by code (index 9 .. 29; null for codes 0 .. 8). One-operand
// functions ignore b. EvaluateCode computes the same functions inline.
typedef double (*ExprFunction)(double a, double b);
extern const ExprFunction ExprFunctions[ExprCodeCount];
