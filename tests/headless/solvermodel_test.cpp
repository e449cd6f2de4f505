/*
 * Tests ModelDescr::MakeSolverModel, which turns a parsed mechanism and its model table into a
 * SolverModel record. The record holds slots for the integrated species, descriptors for the rates
 * and their derivatives, packed right-hand-side terms, and compiled algebraic equations with their
 * start values and dependency lists. The helpers rebuild the rates and the right-hand side from
 * the record alone. A property test can then compare them with sums taken straight from random
 * reactions and check mass conservation and derivatives. Other tests check refusals, and
 * out-of-memory handling through an allocator that fails on a chosen allocation. Each record built
 * is given back with FreeSolverModel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/conditions.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "model/solvermodel.h"
#include "failing_new.h"
#include "mechanism_fill.h"
#include "support/recorder.h"

namespace {

// A plain copy of a RateDescr, so gtest can compare the factor list as a vector.
struct Descr
{
    int factorCount, kind, multiplier;
    std::vector<int> factors;
};

Descr Get(const RateDescr& d)
{
    // Factors are read only up to factorCount, so a negative count copies none.
    Descr out{d.factorCount, d.kind, d.multiplier, {}};
    for (int f = 0; f < d.factorCount; ++f)
        out.factors.push_back(d.factors[f]);
    return out;
}

void ExpectDescr(const RateDescr& got, const Descr& want, const char* what)
{
    const Descr g = Get(got);
    EXPECT_EQ(g.factorCount, want.factorCount) << what;
    // A negative factorCount marks a rate that is absent from this descriptor set, so kind,
    // multiplier and factors are not compared.
    if (want.factorCount < 0)
        return;
    EXPECT_EQ(g.kind, want.kind) << what;
    EXPECT_EQ(g.multiplier, want.multiplier) << what;
    EXPECT_EQ(g.factors, want.factors) << what;
}

// The rate values and the right-hand side as the record describes them,
// at the record's own variables (Ea and n are taken as 0 here).
std::vector<double> Rates(const SolverModel& sm, int u)
{
    std::vector<double> rates(sm.rateCount, 0.0);
    const RateDescr* d = sm.Descriptors(u);
    for (int j = 0; j < sm.rateCount; ++j) {
        if (d[j].factorCount < 0)
            continue;
        // Each rate is multiplier times A, times the intensity when kind is 2 or more, times the
        // variables named by its factors. A factor is a species index that sits after the three
        // leading variables. With u = -1 this gives the rates themselves, and with a slot it gives
        // their derivatives with respect to that slot.
        double r = d[j].multiplier * sm.rateParams[j].A * (d[j].kind >= 2 ? sm.intensity : 1.0);
        for (int f = 0; f < d[j].factorCount; ++f)
            r *= sm.variables[3 + d[j].factors[f]];
        rates[j] = r;
    }
    return rates;
}

std::vector<double> SumTerms(const SolverModel& sm, const std::vector<double>& rates)
{
    std::vector<double> out(sm.integratedCount, 0.0);
    // speciesTerms begins with one term count per integrated slot. Then come coefficient and
    // rate-index pairs in slot order, and each slot's sum is its rate of change. In the sample
    // model the counts are 3 2 2 1 1, and slot A has -2·R[0] + R[1] - R[2].
    const int32_t* term = sm.speciesTerms.data() + sm.integratedCount;
    for (int u = 0; u < sm.integratedCount; ++u)
        for (int t = 0; t < sm.speciesTerms[u]; ++t, term += 2)
            out[u] += term[0] * rates[term[1]];
    return out;
}

class SolverModelTest : public ::testing::Test
{
protected:
    // 2A = B; B + C = D + A; A =p> C; C = E (disabled); F =0> G; then D
    // algebraic, C steady, X added by hand.
    void BuildSample()
    {
        // Each entry gives the reaction text and A, then optionally a disabled flag, Ea and n, as
        // the rateParams check confirms. The disabled reaction's parameters come out as zeros.
        FillMechanism(mech, {{"2A = B", 2},
                            {"B + C = D + A", 3, false, 10, 1},
                            {"A =p> C", 5},
                            {"C = E", 7, true},
                            {"F =0> G", 1}});
        ASSERT_TRUE(model.Build(mech));
        // X becomes species 7, after the seven species found in the reactions.
        ASSERT_EQ(model.AddReagent("X"), 7);
        // Column 3 with column 5 makes D (species 3) algebraic, using [A]*2.5 + $R, and "0" in
        // column 3 makes C steady. Column 1 holds the start values A 1, B 0.5, C 0.2, F 3 and X 4.
        model.SetValue(3, 3, "C4");
        model.SetValue(3, 5, "[A]*2.5 + $R");
        model.SetValue(2, 3, "0");
        model.SetValueAsDouble(0, 1, 1.0);
        model.SetValueAsDouble(1, 1, 0.5);
        model.SetValueAsDouble(2, 1, 0.2);
        model.SetValueAsDouble(5, 1, 3.0);
        model.SetValueAsDouble(7, 1, 4.0);
        // These reach the record as tempCoef, and a0 also becomes the start temperature 300.
        conditions.a0 = 300;
        conditions.a1 = 0.5;
        conditions.a2 = -0.01;
    }

    ReactTable mech;
    ModelDescr model;
    Conditions conditions;
};

}  // namespace

TEST_F(SolverModelTest, RecordOfASmallModel)
{
    BuildSample();
    ASSERT_EQ(model.equations[0].equation, "-2*R1 + R2 - R3");
    SolverModel* sm = model.MakeSolverModel(conditions);
    ASSERT_NE(sm, nullptr);

    // Eight species but five integrated: D is algebraic, E appears only in the disabled reaction,
    // and X is in no reaction.
    EXPECT_EQ(sm->speciesCount, 8);
    EXPECT_EQ(sm->integratedCount, 5);
    EXPECT_EQ(sm->rateCount, 5);
    EXPECT_EQ(sm->algebraicCount, 1);
    EXPECT_EQ(model.integratedCount, 5);
    EXPECT_EQ(sm->speciesOfSlot, (std::vector<int>{0, 1, 2, 5, 6}));
    EXPECT_EQ(sm->steadyFlags, (std::vector<int>{0, 0, 1, 0, 0}));
    EXPECT_EQ(sm->algebraicOrder, (std::vector<int>{3}));

    const int slots[] = {0, 1, 2, -1, -1, 3, 4, -1};
    const uint32_t attrs[] = {2, 2, 2, 2, 1, 2, 2, 4};
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(model.equations[s].slot, slots[s]) << s;
        EXPECT_EQ(model.species.GetAttr(s), attrs[s]) << s;
    }

    // Descriptors(-1) describes the rates themselves. R1 is A·A and R2 is B·C, R3 is of kind 2 on
    // A, the disabled R4 is absent, and the zero-order R5 has no factors.
    const RateDescr* rates = sm->Descriptors(-1);
    ExpectDescr(rates[0], {2, 1, 1, {0, 0}}, "R1");
    ExpectDescr(rates[1], {2, 1, 1, {1, 2}}, "R2");
    ExpectDescr(rates[2], {1, 2, 1, {0}}, "R3");
    ExpectDescr(rates[3], {-1, 0, 0, {}}, "R4");
    ExpectDescr(rates[4], {0, 1, 1, {}}, "R5");
    // d/dA: 2A gives multiplier 2 and one A left; the photochemical rate
    // keeps its kind; the zero-order rate depends on nothing.
    const RateDescr* dA = sm->Descriptors(0);
    ExpectDescr(dA[0], {1, 1, 2, {0}}, "dR1/dA");
    ExpectDescr(dA[1], {-1, 0, 0, {}}, "dR2/dA");
    ExpectDescr(dA[2], {0, 2, 1, {}}, "dR3/dA");
    ExpectDescr(dA[3], {-1, 0, 0, {}}, "dR4/dA");
    ExpectDescr(dA[4], {-1, 0, 0, {}}, "dR5/dA");
    // Differentiating drops one matching factor: dR2/dB leaves C and dR2/dC leaves B. F's only
    // rate is zero-order, and G is in no rate's factors, so every descriptor for slots 3 and 4 is
    // absent.
    ExpectDescr(sm->Descriptors(1)[1], {1, 1, 1, {2}}, "dR2/dB");
    ExpectDescr(sm->Descriptors(2)[1], {1, 1, 1, {1}}, "dR2/dC");
    for (int u = 3; u < 5; ++u)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(sm->Descriptors(u)[j].factorCount, -1) << u << " " << j;

    EXPECT_EQ(sm->speciesTerms, (std::vector<int32_t>{3, 2, 2, 1, 1,        //
                                                      -2, 0, 1, 1, -1, 2,   // A
                                                      1, 0, -1, 1,          // B
                                                      -1, 1, 1, 2,          // C
                                                      -1, 4,                // F
                                                      1, 4}));              // G
    // The disabled reaction keeps its position with zero parameters, and k is 0 in every entry of
    // a new record.
    ASSERT_EQ(sm->rateParams.size(), 5u);
    const double params[5][4] = {{0, 2, 0, 0}, {0, 3, 10, 1}, {0, 5, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}};
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(sm->rateParams[j].k, params[j][0]);
        EXPECT_EQ(sm->rateParams[j].A, params[j][1]);
        EXPECT_EQ(sm->rateParams[j].Ea, params[j][2]);
        EXPECT_EQ(sm->rateParams[j].n, params[j][3]);
    }

    // [A]*2.5 + $R: A, the literal after the 16 named constants, *, $R, +.
    EXPECT_EQ(sm->algebraicCode,
              (std::vector<int32_t>{1, static_cast<int32_t>(0x80000003u), static_cast<int32_t>(0xc0000010u),
                                    0x10000005, static_cast<int32_t>(0xc000000au), 0x10000003, 0}));
    // There are 17 constants: 16 named ones plus the literal 2.5. Index 10 holds the value $R adds
    // to D's start value.
    ASSERT_EQ(sm->constValues.size(), 17u);
    EXPECT_EQ(sm->constValues[10], 8.3144621);
    EXPECT_EQ(sm->constValues[16], 2.5);

    EXPECT_EQ(sm->intensityProgram[0], -1);
    EXPECT_EQ(sm->intensityProgram[1], 0);
    EXPECT_EQ(sm->tempCoef[0], 300);
    EXPECT_EQ(sm->tempCoef[1], 0.5);
    EXPECT_EQ(sm->tempCoef[2], -0.01);
    EXPECT_EQ(sm->intensity, 0);

    // One buffer holds the 5 rates and then the variables: the three leading ones plus the 8
    // species. rates and variables point into it, so resizing the vector would leave them
    // dangling.
    ASSERT_EQ(sm->ratesAndVars.size(), 5u + 8u + 3u);
    EXPECT_EQ(sm->rates, sm->ratesAndVars.data());
    EXPECT_EQ(sm->variables, sm->ratesAndVars.data() + 5);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(sm->rates[j], 0);
    // The values are t 0, T 300 and intensity 0, then the species in index order. D's value is
    // computed from its expression: 1.0·2.5 + 8.3144621.
    const double vars[] = {0, 300, 0, 1.0, 0.5, 0.2, 1.0 * 2.5 + 8.3144621, 0, 3.0, 0, 4.0};
    for (int i = 0; i < 11; ++i)
        EXPECT_DOUBLE_EQ(sm->variables[i], vars[i]) << i;

    // The photochemical rate is 0 with no intensity.
    EXPECT_EQ(Rates(*sm, -1)[2], 0.0);
    FreeSolverModel(sm);
}

TEST_F(SolverModelTest, NoAlgebraicSpecies)
{
    FillMechanism(mech, {{"A = B", 1}});
    ASSERT_TRUE(model.Build(mech));
    SolverModel* sm = model.MakeSolverModel(conditions);
    ASSERT_NE(sm, nullptr);
    // Default Conditions gives a start temperature of 298.15. With no algebraic species the code
    // is just {1, 0}, and there are no constants.
    EXPECT_EQ(sm->algebraicCount, 0);
    EXPECT_EQ(sm->algebraicCode, (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(sm->constValues.empty());
    EXPECT_EQ(sm->variables[1], 298.15);
    FreeSolverModel(sm);
}

// Algebraic values at t = 0 are computed in dependency order, each seeing
// those before it.
TEST_F(SolverModelTest, ConsistentAlgebraicStart)
{
    FillMechanism(mech, {{"A + B = C + D", 1}});
    ASSERT_TRUE(model.Build(mech));
    // C starts at 3. B = C3 + T/100 is evaluated before A = C2 * 2, which reads B, so A gets 2·(3
    // + 2.9815). C and D are the only species left to integrate.
    model.SetValueAsDouble(2, 1, 3.0);
    model.SetValue(0, 3, "C1");
    model.SetValue(0, 5, "C2 * 2");
    model.SetValue(1, 3, "C2");
    model.SetValue(1, 5, "C3 + T/100");
    SolverModel* sm = model.MakeSolverModel(conditions);
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->algebraicOrder, (std::vector<int>{1, 0}));
    EXPECT_EQ(sm->speciesOfSlot, (std::vector<int>{2, 3}));
    EXPECT_DOUBLE_EQ(sm->variables[3 + 1], 3.0 + 2.9815);
    EXPECT_DOUBLE_EQ(sm->variables[3 + 0], 2 * (3.0 + 2.9815));
    // Offsets point at each equation's first cell.
    EXPECT_EQ(sm->algebraicCode[0], 2);
    // The cell just before the second offset is the 0 that ends the first equation.
    EXPECT_EQ(sm->algebraicCode[static_cast<size_t>(sm->algebraicCode[1]) - 1], 0);
    FreeSolverModel(sm);
}

TEST_F(SolverModelTest, Refusals)
{
    struct Case
    {
        std::vector<MechLine> lines;
        std::vector<std::pair<int, const char*>> algebraic;
        const char* message;
    };
    // Each case gives a mechanism, algebraic expressions by species index, and the single error
    // expected. The cases are a truncated expression, A and B reading each other, every species
    // algebraic, the only reaction disabled, and a reaction whose sides are equal.
    const Case cases[] = {
        {{{"A + B = C", 1}}, {{0, "C2 +"}}, "Some of model equations are invalid!"},
        {{{"A + B = C", 1}},
         {{0, "C2"}, {1, "C1"}},
         "There is unavoidable interdependence\nbetween the variables!"},
        // Nothing left to integrate: all algebraic, or no enabled reaction.
        {{{"A = B", 1}}, {{0, "1"}, {1, "2"}}, "The model has no species to integrate!"},
        {{{"A = B", 1, true}}, {}, "The model has no species to integrate!"},
        {{{"X + Y = X + Y", 1}}, {}, "The model has no species to integrate!"},
    };
    for (const Case& c : cases) {
        ReactTable mech;
        ModelDescr model;
        FillMechanism(mech, c.lines);
        ASSERT_TRUE(model.Build(mech));
        MessageRecorder recorder;
        for (const auto& a : c.algebraic) {
            model.SetValue(a.first, 3, wxString::Format("C%d", a.first + 1));
            model.SetValue(a.first, 5, a.second);
        }
        // Cleared after the table edits, so only messages from the build itself are counted.
        recorder.messages.clear();
        EXPECT_EQ(model.MakeSolverModel(conditions), nullptr) << c.message;
        ASSERT_EQ(recorder.messages.size(), 1u) << c.message;
        EXPECT_EQ(recorder.messages[0].message, c.message);
        EXPECT_EQ(recorder.messages[0].caption, "Error");
        EXPECT_TRUE(recorder.messages[0].style & wxICON_ERROR);
    }
}

// The integrated variables each algebraic equation depends on, found when
// the record is built: read directly, through an earlier equation, or none
// (t and T only). Without any such dependence the record carries nothing
// for the Jacobian's chain rule, which then does the mass-action work alone.
TEST_F(SolverModelTest, AlgebraicDependencyLists)
{
    // Y = [X]*[C] reads X, which is algebraic in A and t, so Y's list holds A and C. Z = T/100
    // reads no integrated variable and gets an empty list. width is the longest list, 2.
    FillMechanism(mech, {{"A + X = B", 1}, {"B + Y = C", 1}, {"Z + C = A", 1}});
    ASSERT_TRUE(model.Build(mech));
    const int A = model.species.IndexOf("A"), C = model.species.IndexOf("C");
    const int X = model.species.IndexOf("X"), Y = model.species.IndexOf("Y"),
              Z = model.species.IndexOf("Z");
    const struct
    {
        int species;
        const char* expression;
    } algebraic[] = {{Y, "[X]*[C]"}, {X, "[A]*2 + t"}, {Z, "T/100"}};
    for (const auto& a : algebraic) {
        model.SetValue(a.species, 3, wxString::Format("C%d", a.species + 1));
        model.SetValue(a.species, 5, a.expression);
    }
    SolverModel* sm = model.MakeSolverModel(conditions);
    ASSERT_NE(sm, nullptr);
    ASSERT_EQ(sm->algebraicCount, 3);
    const AlgebraicDerivatives& g = sm->algebraicDerivs;
    auto equation = [&](int species) {
        for (int j = 0; j < 3; ++j)
            if (sm->algebraicOrder[j] == species)
                return j;
        return -1;
    };
    auto list = [&](int j) {
        // An equation's list is the slice of slots between start[j] and start[j+1].
        return std::vector<int>(g.slots.begin() + g.start[j], g.slots.begin() + g.start[j + 1]);
    };
    auto slot = [&](int species) { return model.equations[species].slot; };
    const int jx = equation(X), jy = equation(Y), jz = equation(Z);
    EXPECT_LT(jx, jy);
    EXPECT_EQ(list(jx), (std::vector<int>{slot(A)}));
    EXPECT_EQ(list(jy), (std::vector<int>{slot(A), slot(C)}));
    EXPECT_EQ(list(jz), (std::vector<int>{}));
    EXPECT_EQ(g.width, 2);
    // X and Y enter rates and depend on the state; Z does not depend on it.
    std::vector<uint8_t> chain(3, 1);
    chain[jz] = 0;
    EXPECT_EQ(g.chain, chain);
    // Y's code: X (from the earlier equation), C (position 1 of its list), *.
    const int32_t* sources = g.sources.data() + sm->algebraicCode[jy];
    EXPECT_EQ(sources[0], GradSourceEarlier - jx);
    EXPECT_EQ(sources[1], 1);
    EXPECT_EQ(sources[2], GradSourceNone);
    FreeSolverModel(sm);

    for (const auto& a : algebraic)
        model.SetValue(a.species, 5, "T/100 + t");
    sm = model.MakeSolverModel(conditions);
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->algebraicDerivs.width, 0);
    EXPECT_TRUE(sm->algebraicDerivs.start.empty());
    EXPECT_TRUE(sm->algebraicDerivs.stackDerivs.empty());
    FreeSolverModel(sm);
}

// Running out of memory at any allocation of the build gives no record and
// one message instead of an exception; the next build succeeds.
TEST_F(SolverModelTest, OutOfMemoryGivesAMessageAndNoRecord)
{
    BuildSample();
    MessageRecorder recorder;
    // The first build also fills caches of its own; count a later one.
    FreeSolverModel(model.MakeSolverModel(conditions));
    // Failing is switched off while the build's allocations are counted. Each n from 1 up to that
    // count then fails only the n-th allocation, expecting no record and exactly one message.
    // Failing is reset to 0 before anything else allocates.
    FailAllocation(0);
    SolverModel* sm = model.MakeSolverModel(conditions);
    const long allocations = AllocationCount();
    ASSERT_NE(sm, nullptr);
    FreeSolverModel(sm);
    ASSERT_GT(allocations, 10);
    for (long n = 1; n <= allocations; ++n) {
        FailAllocation(n);
        sm = model.MakeSolverModel(conditions);
        FailAllocation(0);
        EXPECT_EQ(sm, nullptr) << "allocation " << n;
        FreeSolverModel(sm);
        ASSERT_EQ(recorder.messages.size(), 1u) << "allocation " << n;
        EXPECT_EQ(recorder.messages[0].message, "Not enough memory for the solver data!");
        EXPECT_EQ(recorder.messages[0].caption, "Message");
        recorder.messages.clear();
    }
    // The final build must succeed and match the sample, so no failed build changed the model.
    sm = model.MakeSolverModel(conditions);
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->algebraicOrder, (std::vector<int>{3}));
    EXPECT_DOUBLE_EQ(sm->variables[3 + 3], 1.0 * 2.5 + 8.3144621);
    FreeSolverModel(sm);
    EXPECT_TRUE(recorder.messages.empty());
}

// For random mass-balanced mechanisms: the record's right-hand side equals
// the one derived directly from the reactions' stoichiometry, conserves the
// total mass, and its derivative descriptors match difference quotients.
TEST(SolverModelProperty, MassActionEquationsConserveMass)
{
    const char* names[] = {"A", "B", "C", "D"};
    // Species A to D weigh 1 to 4, and each right side is filled to the same total weight as its
    // left, so every reaction conserves the weighted sum. The fixed seed keeps the 60 trials
    // repeatable.
    const int mass[] = {1, 2, 3, 4};
    std::mt19937 rng(12345);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    int built = 0;
    for (int trial = 0; trial < 60; ++trial) {
        struct Reaction
        {
            std::vector<int> left, right;
            bool zeroOrder, disabled;
            double k;
        };
        std::vector<Reaction> reactions;
        ReactTable mech;
        const int count = 1 + pick(5);
        for (int r = 0; r < count; ++r) {
            Reaction re;
            const int nLeft = 1 + pick(3);
            int total = 0;
            for (int i = 0; i < nLeft; ++i) {
                re.left.push_back(pick(4));
                total += mass[re.left.back()];
            }
            while (total > 0) {
                const int slotsLeft = 3 - static_cast<int>(re.right.size());
                int s;
                do
                    s = pick(4);
                while (mass[s] > total || total - mass[s] > 4 * slotsLeft);
                re.right.push_back(s);
                total -= mass[s];
            }
            // One reaction in four is zero-order and one in five is disabled, and k lies between
            // 0.5 and 9.5.
            re.zeroOrder = pick(4) == 0;
            re.disabled = pick(5) == 0;
            re.k = 0.5 + pick(10);
            wxString text;
            for (size_t i = 0; i < re.left.size(); ++i)
                text += (i ? " + " : "") + wxString(names[re.left[i]]);
            text += re.zeroOrder ? " =0> " : " = ";
            for (size_t i = 0; i < re.right.size(); ++i)
                text += (i ? " + " : "") + wxString(names[re.right[i]]);
            mech.SetValue(r, ReactColText, text);
            ASSERT_FALSE(mech.GetRow(r).HasErrors()) << text;
            mech.SetValueAsDouble(r, ReactColA, re.k);
            if (re.disabled)
                mech.DisableReaction(r, false);
            reactions.push_back(re);
        }

        ModelDescr model;
        ASSERT_TRUE(model.Build(mech));
        // A species that appears in no reaction keeps -1. The start values differ per species and
        // per trial.
        std::vector<int> speciesOf(4, -1);  // test's species -> model index
        std::vector<double> conc(4, 0.0);
        for (int s = 0; s < 4; ++s) {
            speciesOf[s] = model.species.IndexOf(names[s]);
            conc[s] = 0.1 + 0.37 * (s + 1) + 0.01 * trial;
            if (speciesOf[s] >= 0)
                model.SetValueAsDouble(speciesOf[s], 1, conc[s]);
        }

        // Recomputes the right-hand side from the reactions alone. Each rate is k times every
        // reactant, repeats included, or k alone for zero-order. It is then subtracted once per
        // reactant and added once per product.
        auto expected = [&](const std::vector<double>& c) {
            std::vector<double> dc(4, 0.0);
            for (const Reaction& re : reactions) {
                if (re.disabled)
                    continue;
                double rate = re.k;
                if (!re.zeroOrder)
                    for (int s : re.left)
                        rate *= c[s];
                for (int s : re.left)
                    dc[s] -= rate;
                for (int s : re.right)
                    dc[s] += rate;
            }
            return dc;
        };
        const std::vector<double> want = expected(conc);

        MessageRecorder recorder;  // a mechanism that changes nothing is refused
        SolverModel* sm = model.MakeSolverModel(Conditions());
        // A refused build is accepted only when the expected right-hand side is zero everywhere.
        if (!sm) {
            for (double d : want)
                EXPECT_NEAR(d, 0.0, 1e-12);
            continue;
        }
        ++built;
        const std::vector<double> ydot = SumTerms(*sm, Rates(*sm, -1));
        std::vector<double> got(4, 0.0);
        // Slot results are mapped back to test species, and a species with no slot stays at 0.
        for (int u = 0; u < sm->integratedCount; ++u)
            for (int s = 0; s < 4; ++s)
                if (speciesOf[s] == sm->speciesOfSlot[u])
                    got[s] = ydot[u];
        double massRate = 0;
        for (int s = 0; s < 4; ++s) {
            EXPECT_NEAR(got[s], want[s], 1e-9 * (1 + std::fabs(want[s]))) << trial << " " << names[s];
            massRate += mass[s] * got[s];
        }
        // The weighted sum of the rates of change must vanish.
        EXPECT_NEAR(massRate, 0.0, 1e-9) << trial;

        // Jacobian column u against a central difference of the expected rhs.
        for (int u = 0; u < sm->integratedCount; ++u) {
            int su = -1;
            for (int s = 0; s < 4; ++s)
                if (speciesOf[s] == sm->speciesOfSlot[u])
                    su = s;
            ASSERT_GE(su, 0);
            const std::vector<double> column = SumTerms(*sm, Rates(*sm, u));
            // Column u, from Descriptors(u), is compared with a central difference of step 1e-6 to
            // within 1e-5.
            const double h = 1e-6;
            std::vector<double> up(conc), down(conc);
            up[su] += h;
            down[su] -= h;
            const std::vector<double> fu = expected(up), fd = expected(down);
            for (int i = 0; i < sm->integratedCount; ++i)
                for (int s = 0; s < 4; ++s)
                    if (speciesOf[s] == sm->speciesOfSlot[i]) {
                        EXPECT_NEAR(column[i], (fu[s] - fd[s]) / (2 * h), 1e-5) << trial;
                    }
        }
        FreeSolverModel(sm);
    }
    // At least 40 of the 60 trials must build, so the checks above are not vacuous.
    EXPECT_GT(built, 40);
}
