// Forward-mode evaluation of the algebraic equations' compiled code: each
// stack cell carries its value and its derivatives with respect to the
// integrated variables the equation depends on, so that the Jacobian can
// follow the chain rule through the algebraic species. Works in the
// record's own storage (AlgebraicDerivatives): no allocation, no lookups.
#pragma once

struct SolverModel;

// Equation j of the record (evaluation order) at the record's variable
// vector: returns its value, bit for bit as EvaluateCode computes it, and
// writes d a_j / d y_u for the integrated variables u of its dependency
// list into record.algebraicDerivs.values. The equations before j must
// already hold the derivatives of the same state.
//
// Where an operation has no derivative (|x| at 0, a power of 0 with a
// non-integer exponent, atan2 at the origin, min and max on a tie) the
// one-sided value of the usual rules is taken: the branch the value takes,
// or an infinite slope where the function rises vertically. A derivative is
// never NaN: a zero factor against an infinite one gives 0, and the
// undefined rest (inf - inf, or a value that is itself NaN) gives 0.
double EvaluateAlgebraicGradient(SolverModel& record, int j) noexcept;
