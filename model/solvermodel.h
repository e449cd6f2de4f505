// The flat form of the reaction model that the integrators work on. Built
// for each calculation by ModelDescr::MakeSolverModel, freed by
// FreeSolverModel. Every array is sized once at build time; the right-hand
// side and the Jacobian only index into it and never allocate.
#pragma once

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

    // M rate values followed by the N + 3 variables.
    std::vector<double> ratesAndVars;
    double* rates = nullptr;     // &ratesAndVars[0]
    double* variables = nullptr; // &ratesAndVars[M]: [0] t, [1] T, [2] I, [3 + i] species i

    // The M descriptors of block 0 (u = -1) or of integrated variable u.
    const RateDescr* Descriptors(int u) const { return rateDescr.data() + (u + 1) * rateCount; }
};

void FreeSolverModel(SolverModel* model);
