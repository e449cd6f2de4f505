#include "model/solvermodel.h"

#include <algorithm>
#include <memory>
#include <new>

#include <wx/intl.h>

#include "model/conditions.h"
#include "model/evaluate.h"
#include "model/modeldescr.h"
#include "model/notify.h"

void FreeSolverModel(SolverModel* model)
{
    delete model;
}

namespace {

// The derivative of `rate` with respect to the concentration of species s:
// the multiplier counts s among the factors, and the last occurrence of s
// is taken out; void when the rate does not depend on s.
RateDescr DerivativeDescr(const RateDescr& rate, int kind, int s)
{
    RateDescr d;
    d.kind = kind;
    int last = -1;
    for (int f = 0; f < rate.factorCount; ++f)
        if (rate.factors[f] == s) {
            ++d.multiplier;
            last = f;
        }
    if (d.multiplier == 0) {
        d.factorCount = -1;
        return d;
    }
    d.factorCount = rate.factorCount - 1;
    for (int f = 0, out = 0; f < rate.factorCount; ++f)
        if (f != last)
            d.factors[out++] = rate.factors[f];
    return d;
}

// The dependency lists, cell sources and rate derivatives of the algebraic
// equations (see AlgebraicDerivatives). Equation j may read the integrated
// species, the species of equations before it (whose lists it takes over)
// and values that do not depend on the state: t, T, I, constants and the
// species that are neither integrated nor algebraic.
void BuildAlgebraicDerivatives(SolverModel& sm, const RateRecArray& rates)
{
    const int N = sm.speciesCount, K = sm.integratedCount, M = sm.rateCount;
    const int A = sm.algebraicCount;
    if (A == 0)
        return;
    std::vector<int> slotOf(N, -1), equationOf(N, -1);
    for (int u = 0; u < K; ++u)
        slotOf[sm.speciesOfSlot[u]] = u;
    for (int j = 0; j < A; ++j)
        equationOf[sm.algebraicOrder[j]] = j;

    const int32_t* code = sm.algebraicCode.data();
    // What cell c of equation j pushes: an integrated variable (its slot
    // into *slot) or the species of an earlier equation (into *earlier);
    // false for anything else.
    auto reads = [&](int c, int j, int* slot, int* earlier) {
        const uint32_t cell = static_cast<uint32_t>(code[c]);
        if ((cell & CodeOperandBit) == 0 || (cell & CodeConstantBit) != 0)
            return false;
        const uint32_t v = cell & CodeIndexMask;
        if (v < ExprVarSpecies || v - ExprVarSpecies >= static_cast<uint32_t>(N))
            return false;
        const int s = static_cast<int>(v - ExprVarSpecies);
        *slot = slotOf[s];
        *earlier = equationOf[s] < j ? equationOf[s] : -1;
        return *slot >= 0 || *earlier >= 0;
    };

    AlgebraicDerivatives& g = sm.algebraicDerivs;
    g.start.assign(A + 1, 0);
    g.sources.assign(sm.algebraicCode.size(), GradSourceNone);
    std::vector<uint8_t> used(K);
    std::vector<int> position(K);
    for (int j = 0; j < A; ++j) {
        const int first = code[j];
        int end = first;
        while (code[end] != 0)
            ++end;
        // The list: the slots read, and those of the earlier equations read.
        std::fill(used.begin(), used.end(), 0);
        int slot, e;
        for (int c = first; c < end; ++c) {
            if (!reads(c, j, &slot, &e))
                continue;
            if (slot >= 0)
                used[slot] = 1;
            else
                for (int p = g.start[e]; p < g.start[e + 1]; ++p)
                    used[g.slots[p]] = 1;
        }
        for (int u = 0; u < K; ++u)
            if (used[u]) {
                position[u] = static_cast<int>(g.slots.size()) - g.start[j];
                g.slots.push_back(u);
            }
        g.start[j + 1] = static_cast<int>(g.slots.size());
        g.width = std::max(g.width, g.start[j + 1] - g.start[j]);
        for (int c = first; c < end; ++c)
            if (reads(c, j, &slot, &e) && (slot >= 0 || g.start[e + 1] > g.start[e]))
                g.sources[c] = slot >= 0 ? position[slot] : GradSourceEarlier - e;
    }
    if (g.width == 0) {
        // No algebraic species depends on the state: no chain terms.
        g = AlgebraicDerivatives();
        return;
    }
    g.values.assign(g.slots.size(), 0.0);

    g.rateDescr.resize(static_cast<size_t>(A) * M);
    g.chain.assign(A, 0);
    for (int j = 0; j < A; ++j) {
        bool entersRates = false;
        for (int r = 0; r < M; ++r) {
            RateDescr& d = g.rateDescr[static_cast<size_t>(j) * M + r];
            d = DerivativeDescr(sm.rateDescr[r], rates[r].kind, sm.algebraicOrder[j]);
            entersRates = entersRates || d.factorCount >= 0;
        }
        g.chain[j] = entersRates && g.start[j + 1] > g.start[j];
    }

    g.stackValues.assign(1 + ExprMaxDepth, 0.0);
    g.stackActive.assign(1 + ExprMaxDepth, 0);
    g.stackDerivs.assign(static_cast<size_t>(1 + ExprMaxDepth) * g.width, 0.0);
    g.column.assign(K, 0.0);
}

// Fills the record from the model; false after a message when the model
// cannot be integrated.
bool FillSolverModel(ModelDescr& model, const Conditions& conditions, SolverModel& sm)
{
    const int N = model.speciesCount;
    const int M = model.rateCount;
    sm.speciesCount = N;
    sm.rateCount = M;

    // Integrated variables: differential and steady species that some
    // enabled reaction changes.
    sm.speciesOfSlot.reserve(static_cast<size_t>(N));
    sm.steadyFlags.reserve(static_cast<size_t>(N));
    for (int s = 0; s < N; ++s) {
        EquatRec& eq = model.equations[static_cast<size_t>(s)];
        const bool isZero = eq.equation == wxT("0");
        if (eq.excluded || eq.mode == EquatAlgebraic || isZero) {
            eq.slot = -1;
        } else {
            eq.slot = static_cast<int>(sm.speciesOfSlot.size());
            sm.speciesOfSlot.push_back(s);
            sm.steadyFlags.push_back(eq.mode == EquatSteady ? 1 : 0);
        }
        uint32_t attr = model.species.GetAttr(s) & ~static_cast<uint32_t>(SpeciesVaries);
        if (!eq.excluded && !isZero)
            attr |= SpeciesVaries;
        model.species.SetAttr(attr, s);
    }
    const int K = static_cast<int>(sm.speciesOfSlot.size());
    sm.integratedCount = K;
    model.integratedCount = K;

    // Algebraic equations in evaluation order.
    sm.algebraicOrder.assign(static_cast<size_t>(N), 0);
    const int A = model.OrderAlgebraic(sm.algebraicOrder.data());
    if (A < 0) {
        ShowMessage(A == -1 ? _("Some of model equations are invalid!")
                            : _("There is unavoidable interdependence\nbetween the variables!"),
                    _("Error"), wxOK | wxICON_ERROR);
        return false;
    }
    if (K == 0) {
        // An empty system is no task for the integrator.
        ShowMessage(_("The model has no species to integrate!"), _("Error"), wxOK | wxICON_ERROR);
        return false;
    }

    // Rate descriptors and parameters.
    sm.rateDescr.assign(static_cast<size_t>(K + 1) * static_cast<size_t>(M), RateDescr());
    sm.rateParams.assign(static_cast<size_t>(M), RateParam());
    for (int j = 0; j < M; ++j) {
        const RateRec& rate = model.rates[static_cast<size_t>(j)];
        RateDescr& d = sm.rateDescr[static_cast<size_t>(j)];
        if (rate.disabled) {
            d.factorCount = -1;
            continue;
        }
        d.factorCount = rate.order;
        d.kind = rate.kind;
        d.multiplier = 1;
        for (int f = 0; f < RateMaxFactors; ++f)
            d.factors[f] = rate.factors[f];
        RateParam& p = sm.rateParams[static_cast<size_t>(j)];
        p.A = rate.A;
        p.Ea = rate.Ea;
        p.n = rate.n;
    }
    for (int u = 0; u < K; ++u) {
        const int s = sm.speciesOfSlot[static_cast<size_t>(u)];
        for (int j = 0; j < M; ++j)
            sm.rateDescr[static_cast<size_t>(u + 1) * M + j] =
                DerivativeDescr(sm.rateDescr[static_cast<size_t>(j)], model.rates[static_cast<size_t>(j)].kind, s);
    }

    // Term lists of the integrated species.
    size_t termInts = 0;
    for (int s : sm.speciesOfSlot)
        termInts += model.equations[static_cast<size_t>(s)].code.size();
    sm.speciesTerms.reserve(static_cast<size_t>(K) + termInts);
    for (int s : sm.speciesOfSlot)
        sm.speciesTerms.push_back(static_cast<int32_t>(model.equations[static_cast<size_t>(s)].code.size() / 2));
    for (int s : sm.speciesOfSlot)
        for (uint32_t cell : model.equations[static_cast<size_t>(s)].code)
            sm.speciesTerms.push_back(static_cast<int32_t>(cell));

    sm.algebraicCount = A;
    sm.algebraicOrder.resize(static_cast<size_t>(A));
    if (A == 0) {
        sm.algebraicCode = {1, 0};
    } else {
        size_t cells = 0;
        for (int s : sm.algebraicOrder)
            cells += model.equations[static_cast<size_t>(s)].code.size();
        sm.algebraicCode.reserve(static_cast<size_t>(A) + cells);
        int32_t offset = A;
        for (int s : sm.algebraicOrder) {
            sm.algebraicCode.push_back(offset);
            offset += static_cast<int32_t>(model.equations[static_cast<size_t>(s)].code.size());
        }
        for (int s : sm.algebraicOrder)
            for (uint32_t cell : model.equations[static_cast<size_t>(s)].code)
                sm.algebraicCode.push_back(static_cast<int32_t>(cell));
        sm.constValues.resize(static_cast<size_t>(model.constants.GetCount()));
        for (int i = 0; i < model.constants.GetCount(); ++i)
            sm.constValues[static_cast<size_t>(i)] = model.constants.GetValue(i);
    }

    BuildAlgebraicDerivatives(sm, model.rates);

    sm.tempCoef[0] = conditions.a0;
    sm.tempCoef[1] = conditions.a1;
    sm.tempCoef[2] = conditions.a2;
    sm.intensity = 0;

    sm.ratesAndVars.assign(static_cast<size_t>(M + N + 3), 0.0);
    sm.rates = sm.ratesAndVars.data();
    sm.variables = sm.rates + M;
    sm.variables[ExprVarTemperature] = conditions.a0;
    for (int s = 0; s < N; ++s)
        sm.variables[ExprVarSpecies + s] = model.equations[static_cast<size_t>(s)].initConc;
    // Consistent algebraic values at t = 0, each equation seeing those
    // computed before it.
    for (int j = 0; j < A; ++j)
        sm.variables[ExprVarSpecies + sm.algebraicOrder[static_cast<size_t>(j)]] =
            EvaluateCode(&sm.algebraicCode[static_cast<size_t>(sm.algebraicCode[static_cast<size_t>(j)])],
                         sm.constValues.data(), sm.variables);
    return true;
}

} // namespace

SolverModel* ModelDescr::MakeSolverModel(const Conditions& conditions)
{
    // Running out of memory anywhere in the build gives no record and a
    // message, never an exception through the callers.
    try {
        std::unique_ptr<SolverModel> sm(new SolverModel);
        if (!FillSolverModel(*this, conditions, *sm))
            return nullptr;
        return sm.release();
    } catch (const std::bad_alloc&) {
        ShowMessage(_("Not enough memory for the solver data!"), wxT("Message"),
                    wxOK | wxICON_INFORMATION);
        return nullptr;
    }
}
