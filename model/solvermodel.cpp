#include "model/solvermodel.h"

#include <wx/intl.h>

#include "model/conditions.h"
#include "model/evaluate.h"
#include "model/modeldescr.h"
#include "model/notify.h"

void FreeSolverModel(SolverModel* model)
{
    delete model;
}

SolverModel* ModelDescr::MakeSolverModel(const Conditions& conditions)
{
    SolverModel* sm = new SolverModel;
    const int N = speciesCount;
    const int M = rateCount;
    sm->speciesCount = N;
    sm->rateCount = M;

    // Integrated variables: differential and steady species that some
    // enabled reaction changes.
    sm->speciesOfSlot.reserve(static_cast<size_t>(N));
    sm->steadyFlags.reserve(static_cast<size_t>(N));
    for (int s = 0; s < N; ++s) {
        EquatRec& eq = equations[static_cast<size_t>(s)];
        const bool isZero = eq.equation == wxT("0");
        if (eq.excluded || eq.mode == EquatAlgebraic || isZero) {
            eq.slot = -1;
        } else {
            eq.slot = static_cast<int>(sm->speciesOfSlot.size());
            sm->speciesOfSlot.push_back(s);
            sm->steadyFlags.push_back(eq.mode == EquatSteady ? 1 : 0);
        }
        uint32_t attr = species.GetAttr(s) & ~static_cast<uint32_t>(SpeciesVaries);
        if (!eq.excluded && !isZero)
            attr |= SpeciesVaries;
        species.SetAttr(attr, s);
    }
    const int K = static_cast<int>(sm->speciesOfSlot.size());
    sm->integratedCount = K;
    integratedCount = K;

    // Algebraic equations in evaluation order.
    sm->algebraicOrder.assign(static_cast<size_t>(N), 0);
    const int A = OrderAlgebraic(sm->algebraicOrder.data());
    if (A < 0) {
        ShowMessage(A == -1 ? _("Some of model equations are invalid!")
                            : _("There is unavoidable interdependence\nbetween the variables!"),
                    _("Error"), wxOK | wxICON_ERROR);
        FreeSolverModel(sm);
        return nullptr;
    }
    if (K == 0) {
        // An empty system is no task for the integrator.
        ShowMessage(_("The model has no species to integrate!"), _("Error"), wxOK | wxICON_ERROR);
        FreeSolverModel(sm);
        return nullptr;
    }

    // Rate descriptors and parameters.
    sm->rateDescr.assign(static_cast<size_t>(K + 1) * static_cast<size_t>(M), RateDescr());
    sm->rateParams.assign(static_cast<size_t>(M), RateParam());
    for (int j = 0; j < M; ++j) {
        const RateRec& rate = rates[static_cast<size_t>(j)];
        RateDescr& d = sm->rateDescr[static_cast<size_t>(j)];
        if (rate.disabled) {
            d.factorCount = -1;
            continue;
        }
        d.factorCount = rate.order;
        d.kind = rate.kind;
        d.multiplier = 1;
        for (int f = 0; f < RateMaxFactors; ++f)
            d.factors[f] = rate.factors[f];
        RateParam& p = sm->rateParams[static_cast<size_t>(j)];
        p.A = rate.A;
        p.Ea = rate.Ea;
        p.n = rate.n;
    }
    for (int u = 0; u < K; ++u) {
        const int s = sm->speciesOfSlot[static_cast<size_t>(u)];
        for (int j = 0; j < M; ++j) {
            const RateRec& rate = rates[static_cast<size_t>(j)];
            const RateDescr& r = sm->rateDescr[static_cast<size_t>(j)];
            RateDescr& d = sm->rateDescr[static_cast<size_t>(u + 1) * M + j];
            d.kind = rate.kind;
            int last = -1;
            for (int f = 0; f < r.factorCount; ++f)
                if (r.factors[f] == s) {
                    ++d.multiplier;
                    last = f;
                }
            if (d.multiplier == 0) {
                d.factorCount = -1;
                continue;
            }
            d.factorCount = r.factorCount - 1;
            for (int f = 0, out = 0; f < r.factorCount; ++f)
                if (f != last)
                    d.factors[out++] = r.factors[f];
        }
    }

    // Term lists of the integrated species.
    size_t termInts = 0;
    for (int s : sm->speciesOfSlot)
        termInts += equations[static_cast<size_t>(s)].code.size();
    sm->speciesTerms.reserve(static_cast<size_t>(K) + termInts);
    for (int s : sm->speciesOfSlot)
        sm->speciesTerms.push_back(static_cast<int32_t>(equations[static_cast<size_t>(s)].code.size() / 2));
    for (int s : sm->speciesOfSlot)
        for (uint32_t cell : equations[static_cast<size_t>(s)].code)
            sm->speciesTerms.push_back(static_cast<int32_t>(cell));

    sm->algebraicCount = A;
    sm->algebraicOrder.resize(static_cast<size_t>(A));
    if (A == 0) {
        sm->algebraicCode = {1, 0};
    } else {
        size_t cells = 0;
        for (int s : sm->algebraicOrder)
            cells += equations[static_cast<size_t>(s)].code.size();
        sm->algebraicCode.reserve(static_cast<size_t>(A) + cells);
        int32_t offset = A;
        for (int s : sm->algebraicOrder) {
            sm->algebraicCode.push_back(offset);
            offset += static_cast<int32_t>(equations[static_cast<size_t>(s)].code.size());
        }
        for (int s : sm->algebraicOrder)
            for (uint32_t cell : equations[static_cast<size_t>(s)].code)
                sm->algebraicCode.push_back(static_cast<int32_t>(cell));
        sm->constValues.resize(static_cast<size_t>(constants.GetCount()));
        for (int i = 0; i < constants.GetCount(); ++i)
            sm->constValues[static_cast<size_t>(i)] = constants.GetValue(i);
    }

    sm->tempCoef[0] = conditions.a0;
    sm->tempCoef[1] = conditions.a1;
    sm->tempCoef[2] = conditions.a2;
    sm->intensity = 0;

    sm->ratesAndVars.assign(static_cast<size_t>(M + N + 3), 0.0);
    sm->rates = sm->ratesAndVars.data();
    sm->variables = sm->rates + M;
    sm->variables[ExprVarTemperature] = conditions.a0;
    for (int s = 0; s < N; ++s)
        sm->variables[ExprVarSpecies + s] = equations[static_cast<size_t>(s)].initConc;
    // Consistent algebraic values at t = 0, each equation seeing those
    // computed before it.
    for (int j = 0; j < A; ++j)
        sm->variables[ExprVarSpecies + sm->algebraicOrder[static_cast<size_t>(j)]] =
            EvaluateCode(&sm->algebraicCode[static_cast<size_t>(sm->algebraicCode[static_cast<size_t>(j)])],
                         sm->constValues.data(), sm->variables);
    return sm;
}
