// The flat form of the reaction model that the integrators work on. Built
// for each calculation by ModelDescr::MakeSolverModel, freed by
// FreeSolverModel. Every array is sized once at build time; the right-hand
// side and the Jacobian only index into it and never allocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One rate, or the partial derivative of one rate with respect to one
// integrated species.
struct RateDescr
{
    int factorCount = 0; // concentration factors to multiply; -1: void (0)
    int kind = 0;        // arrow kind: 1 thermal, 2 and 3 carry the intensity I
    int multiplier = 0;  // 1 for a rate; occurrences of the species for a derivative
    int factors[3] = {0, 0, 0}; // species indices, first factorCount used
};

// Rate parameters of one rate; all zero for a disabled rate.
struct RateParam
{
    double k = 0;  // working rate constant, recomputed from T by the right-hand side
    double A = 0;
    double Ea = 0; // kJ/mol
    double n = 0;
};

// What the Jacobian needs beyond mass action when algebraic species depend
// on integrated ones: the chain rule through each algebraic equation's code.
// Built with the record; everything stays empty when no algebraic equation
// depends on an integrated species.
struct AlgebraicDerivatives
{
    // Equation j (evaluation order) depends on the integrated variables
    // slots[start[j] .. start[j + 1]), in increasing slot order, directly or
    // through the equations before it.
    std::vector<int> start; // [A + 1]
    std::vector<int> slots;
    // Same layout: d a_j / d y_slot at the last Jacobian evaluation.
    std::vector<double> values;
    // Parallel to SolverModel::algebraicCode: for every cell of equation j
    // that pushes a value, where its derivatives come from (GradSource*);
    // GradSourceNone for all other cells.
    std::vector<int32_t> sources;
    // A * M descriptors: the derivative of every rate with respect to the
    // concentration of algebraic species j, as the integrated ones have.
    std::vector<RateDescr> rateDescr;
    // [A] 1 when equation j depends on an integrated variable and some rate
    // depends on its species: only these add a chain term to the Jacobian.
    std::vector<uint8_t> chain;
    int width = 0; // the longest dependency list; 0: nothing to do

    // Working storage of the forward-mode evaluation (a value, an activity
    // flag and `width` derivatives per stack cell) and one column df/da.
    std::vector<double> stackValues;  // [1 + ExprMaxDepth]
    std::vector<uint8_t> stackActive; // [1 + ExprMaxDepth]
    std::vector<double> stackDerivs;  // [(1 + ExprMaxDepth) * width]
    std::vector<double> column;       // [K]

    const RateDescr* Descriptors(int j, int rateCount) const
    {
        return rateDescr.data() + static_cast<size_t>(j) * rateCount;
    }
};

// AlgebraicDerivatives::sources: a value >= 0 is the position of an
// integrated variable in the equation's own dependency list.
enum : int32_t
{
    GradSourceNone = -1,   // the value does not depend on the integrated variables
    GradSourceEarlier = -2 // GradSourceEarlier - e: the value of earlier equation e
};

struct SolverModel
{
    SolverModel() = default;
    // rates and variables point into ratesAndVars: never copied.
    SolverModel(const SolverModel&) = delete;
    SolverModel& operator=(const SolverModel&) = delete;

    int speciesCount = 0;    // N
    int integratedCount = 0; // K: differential and steady-state species
    int rateCount = 0;       // M, disabled rates included
    int algebraicCount = 0;  // A

    std::vector<int> speciesOfSlot;  // [K] species index of each integrated variable
    std::vector<int> steadyFlags;    // [K] 1 steady state, 0 differential
    std::vector<int> algebraicOrder; // [A] species indices in evaluation order

    // (K + 1) * M descriptors: block 0 the rates, block 1 + u the derivatives
    // of every rate with respect to integrated variable u.
    std::vector<RateDescr> rateDescr;

    // K term counts, then per integrated variable in slot order its terms as
    // pairs {coefficient, rate index}.
    std::vector<int32_t> speciesTerms;

    // A offsets (index within this array of each equation's first cell),
    // then the code of every algebraic equation in evaluation order, each
    // ended by its 0 cell. With A = 0: {1, 0}.
    std::vector<int32_t> algebraicCode;

    int intensityProgram[2] = {-1, 0}; // -1: the task has no intensity program
    double tempCoef[3] = {0, 0, 0};    // T(t) = a0 + a1*t + a2*t*t, in K
    double intensity = 0;              // I

    std::vector<RateParam> rateParams; // [M]
    std::vector<double> constValues;   // constant pool values; empty when A = 0

    AlgebraicDerivatives algebraicDerivs;

    // M rate values followed by the N + 3 variables.
    std::vector<double> ratesAndVars;
    double* rates = nullptr;     // &ratesAndVars[0]
    double* variables = nullptr; // &ratesAndVars[M]: [0] t, [1] T, [2] I, [3 + i] species i

    // The M descriptors of block 0 (u = -1) or of integrated variable u.
    const RateDescr* Descriptors(int u) const { return rateDescr.data() + (u + 1) * rateCount; }
};

void FreeSolverModel(SolverModel* model);
