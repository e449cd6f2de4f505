#include "model/codegradient.h"

#include <algorithm>
#include <cmath>

#include "model/evaluate.h"
#include "model/solvermodel.h"

namespace {

const double Ln10 = 2.302585092994046;

// c * x, where either factor being 0 makes the term 0 even against an
// infinite other one: 0 * inf here is a derivative that vanishes.
inline double Term(double c, double x)
{
    return (c == 0.0 || x == 0.0) ? 0.0 : c * x;
}

// The partial derivatives ca = dr/da and cb = dr/db of operation `op` at
// (a, b), whose value is r. Only the partials asked for are computed: the
// power's need a pow or a log.
void Partials(uint32_t op, double a, double b, double r, bool needA, bool needB, double& ca,
              double& cb)
{
    ca = 0.0;
    cb = 0.0;
    switch (op) {
    case ExprOpPlus: ca = 1.0; break;
    case ExprOpNeg: ca = -1.0; break;
    case ExprOpAdd: ca = 1.0; cb = 1.0; break;
    case ExprOpSub: ca = 1.0; cb = -1.0; break;
    case ExprOpMul: ca = b; cb = a; break;
    case ExprOpDiv: ca = 1.0 / b; cb = -r / b; break;
    case ExprOpPow:
    case ExprFnPow:
        // a^0 is 1 for every a. At a = 0 the usual rule gives the one-sided
        // slope: 0 for b > 1, 1 for b = 1, +inf for 0 < b < 1.
        if (needA)
            ca = b == 0.0 ? 0.0 : b * std::pow(a, b - 1.0);
        // a^b ln a; at a = 0 the power is 0 for every b > 0, and a negative
        // base has a power only at integer exponents: no slope in b.
        if (needB)
            cb = a > 0.0 ? r * std::log(a) : 0.0;
        break;
    case ExprFnAbs: ca = a < 0.0 ? -1.0 : 1.0; break; // at 0: the right-hand slope
    case ExprFnSqrt: ca = 0.5 / r; break;
    case ExprFnExp: ca = r; break;
    case ExprFnExp10: ca = r * Ln10; break;
    case ExprFnLn: ca = 1.0 / a; break;
    case ExprFnLg: ca = 1.0 / (a * Ln10); break;
    case ExprFnSin: ca = std::cos(a); break;
    case ExprFnCos: ca = -std::sin(a); break;
    case ExprFnTan: ca = 1.0 + r * r; break;
    case ExprFnSinh: ca = std::cosh(a); break;
    case ExprFnCosh: ca = std::sinh(a); break;
    case ExprFnTanh: ca = 1.0 - r * r; break;
    case ExprFnAsin: ca = 1.0 / std::sqrt((1.0 - a) * (1.0 + a)); break;
    case ExprFnAcos: ca = -1.0 / std::sqrt((1.0 - a) * (1.0 + a)); break;
    case ExprFnAtan: ca = 1.0 / (1.0 + a * a); break;
    case ExprFnAtan2: {
        // atan2(a, b) = the angle of (b, a): (b da - a db) / (a^2 + b^2);
        // no direction at the origin.
        const double h = std::hypot(a, b);
        if (h > 0.0) {
            ca = b / h / h;
            cb = -a / h / h;
        }
        break;
    }
    case ExprFnRad: ca = ExprRad(1.0); break;
    case ExprFnDeg: ca = ExprDeg(1.0); break;
    // The operand that gives the value, the second on a tie (as ExprMin
    // and ExprMax choose).
    case ExprFnMin: (a >= b ? cb : ca) = 1.0; break;
    case ExprFnMax: (a > b ? ca : cb) = 1.0; break;
    default: ca = 1.0; break; // never emitted by the compiler
    }
}

} // namespace

double EvaluateAlgebraicGradient(SolverModel& m, int j) noexcept
{
    AlgebraicDerivatives& g = m.algebraicDerivs;
    const int first = g.start[j];
    const int n = g.start[j + 1] - first;
    const int w = g.width;
    const int* mine = g.slots.data() + first;
    const int32_t* cells = m.algebraicCode.data();
    const uint32_t* code = reinterpret_cast<const uint32_t*>(cells + cells[j]);
    const int32_t* source = g.sources.data() + cells[j];
    const double* constants = m.constValues.data();
    const double* variables = m.variables;
    double* value = g.stackValues.data();
    uint8_t* active = g.stackActive.data();
    double* derivs = g.stackDerivs.data();

    // The bottom cell holds 0 and no derivatives, as EvaluateCode's does.
    int top = 0;
    value[0] = 0.0;
    active[0] = 0;
    for (uint32_t cell; (cell = *code) != CodeEnd; ++code, ++source) {
        const uint32_t i = cell & CodeIndexMask;
        if (cell & CodeOperandBit) {
            ++top;
            value[top] = (cell & CodeConstantBit) ? constants[i] : variables[i];
            const int32_t from = *source;
            active[top] = from != GradSourceNone;
            if (!active[top])
                continue;
            double* d = derivs + top * w;
            std::fill(d, d + n, 0.0);
            if (from >= 0) {
                d[from] = 1.0;
            } else {
                // An earlier equation: its list is part of this one's, both
                // in slot order.
                const int e = GradSourceEarlier - from;
                int p = 0;
                for (int q = g.start[e]; q < g.start[e + 1]; ++q) {
                    while (mine[p] != g.slots[q])
                        ++p;
                    d[p] = g.values[q];
                }
            }
            continue;
        }
        double b = 0.0;
        bool bActive = false;
        const double* db = derivs + top * w;
        if (cell & CodeArityMask) {
            b = value[top];
            bActive = active[top] != 0;
            --top;
        }
        const double a = value[top];
        const bool aActive = active[top] != 0;
        const double r = ExprApply(i, a, b);
        value[top] = r;
        if (!aActive && !bActive)
            continue;
        double ca, cb;
        Partials(i, a, b, r, aActive, bActive, ca, cb);
        double* d = derivs + top * w;
        if (aActive && bActive)
            for (int k = 0; k < n; ++k)
                d[k] = Term(ca, d[k]) + Term(cb, db[k]);
        else if (aActive)
            for (int k = 0; k < n; ++k)
                d[k] = Term(ca, d[k]);
        else
            for (int k = 0; k < n; ++k)
                d[k] = Term(cb, db[k]);
        active[top] = 1;
    }

    double* out = g.values.data() + first;
    if (!active[top]) {
        std::fill(out, out + n, 0.0);
    } else {
        const double* d = derivs + top * w;
        for (int k = 0; k < n; ++k)
            out[k] = std::isnan(d[k]) ? 0.0 : d[k];
    }
    return value[top];
}
