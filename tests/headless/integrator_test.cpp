// The consistent-start search of the IDA integrator with per component
// absolute tolerances: how its retries loosen the vector, and what stays in
// force afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kinetics_fixture.h"
#include "model/exprcompiler.h"
#include "solver/integrator.h"
#include "solver/rhs.h"

namespace {

// Robertson's problem with B steady from B = 1e-12: the search for
// consistent values fails with absolute tolerances of 1e-20 on every
// component and succeeds with 1e-18 (B = sqrt(0.04 / 3e7) then).
class RobertsonStart : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(km.Build({{"A = B", 0.04}, {"B + C = A + C", 1e4}, {"B + B = B + C", 3e7}}));
        km.SetInitial("A", 1.0);
        km.SetInitial("B", 1e-12);
        km.SetSteady("B");
        record = km.MakeRecord();
        ASSERT_TRUE(record);
        ASSERT_EQ(record->integratedCount, 3);
        for (size_t u = 0; u < 3; ++u) {
            yy[u] = record->variables[ExprVarSpecies + record->speciesOfSlot[u]];
            id[u] = record->steadyFlags[u] ? 0.0 : 1.0;
        }
        ASSERT_EQ(id[1], 0.0);
        ModelRhs(0, yy, yp, record);
        yp[1] = 0;
    }

    int Init(const double* atol)
    {
        IntegratorSettings s;
        s.atolVector = atol;
        return ida.Init(DaeResidual, DaeJacobian, record, 3, 0, yy, yp, id, s);
    }

    int Start(const double* atol, const double* ceiling)
    {
        return ida.ConsistentStart(0, yy, yp, atol, ceiling, 0.1);
    }

    void ExpectInForce(const double (&expected)[3])
    {
        ASSERT_TRUE(ida.AbsTolerances());
        for (size_t u = 0; u < 3; ++u)
            EXPECT_NEAR(ida.AbsTolerances()[u], expected[u], 1e-9 * expected[u]) << u;
    }

    KineticsModel km;
    SolverModel* record = nullptr;
    double yy[3] = {}, yp[3] = {}, id[3] = {};
    DaeIntegrator ida;
};

const double Tight[] = {1e-20, 1e-20, 1e-20};
const double Normal[] = {1e-14, 1e-14, 1e-14};

}  // namespace

// A failed search is tried again with the whole vector 10, 100, ... times
// looser when every component starts alike; a component stops at its
// ceiling, and the vector that succeeds
// stays in force. The next start begins again from the vector it is given.
TEST_F(RobertsonStart, RetriesLoosenTheWholeVectorUpToEachCeiling)
{
    ASSERT_EQ(Init(Tight), 0);
    const double ceiling[] = {1e-19, HUGE_VAL, HUGE_VAL};
    ASSERT_EQ(Start(Tight, ceiling), IDA_SUCCESS);
    ExpectInForce({1e-19, 1e-18, 1e-18});
    ASSERT_EQ(ida.FetchConsistentIC(), IDA_SUCCESS);
    EXPECT_NEAR(ida.State()[1], std::sqrt(0.04 / 3e7), 1e-6 * std::sqrt(0.04 / 3e7));

    // The same failing start again: the same retries, not a start from the
    // vector left in force.
    ASSERT_EQ(Start(Tight, nullptr), IDA_SUCCESS);
    ExpectInForce({1e-18, 1e-18, 1e-18});
    ASSERT_EQ(Start(Normal, nullptr), IDA_SUCCESS);
    ExpectInForce({1e-14, 1e-14, 1e-14});
}

// The ceiling binds what IDA uses: with the steady component held at 1e-19
// no retry succeeds, however loose the others become.
TEST_F(RobertsonStart, CeilingHoldsTheComponentThatNeedsLoosening)
{
    ASSERT_EQ(Init(Tight), 0);
    const double ceiling[] = {HUGE_VAL, 1e-19, HUGE_VAL};
    const int r = Start(Tight, ceiling);
    EXPECT_LT(r, 0);
    ExpectInForce({1e-13, 1e-19, 1e-13});
}

// A retry raises only the tolerances below its level: the steady component,
// held tightest, loosens alone until its search succeeds, and the others
// keep their own.
TEST_F(RobertsonStart, RetriesRaiseTheTightestComponentsFirst)
{
    const double mixed[] = {1e-14, 1e-20, 1e-14};
    ASSERT_EQ(Init(mixed), 0);
    ASSERT_EQ(Start(mixed, nullptr), IDA_SUCCESS);
    ExpectInForce({1e-14, 1e-18, 1e-14});
}

// Gaps between the tolerances do not end the retries: components that reach
// their ceilings early, decades below or above the steady one, leave levels
// that change nothing, and the search goes on to loosen the steady
// component until it succeeds. When every tolerance is at its ceiling from
// the start, the first failure is the answer.
TEST_F(RobertsonStart, RetriesPassOverGapsBetweenTheTolerances)
{
    struct Shape
    {
        const char* what;
        double atol[3], ceiling[3];
        bool succeeds;
        double inForce[3];
    };
    const double inf = HUGE_VAL;
    const Shape shapes[] = {
        {"one decade below, at its ceiling", {1e-22, 1e-20, 1e-14}, {1e-22, inf, inf}, true,
         {1e-22, 1e-18, 1e-14}},
        {"several decades below, at its ceiling", {1e-27, 1e-20, 1e-14}, {1e-26, inf, inf}, true,
         {1e-26, 1e-18, 1e-14}},
        {"many decades below, two ceilings", {1e-60, 1e-20, 1e-40}, {1e-58, inf, 1e-35}, true,
         {1e-58, 1e-18, 1e-35}},
        {"the others above, at their ceilings", {1e-14, 1e-24, 1e-14}, {1e-14, inf, 1e-14}, true,
         {1e-14, 1e-18, 1e-14}},
        {"every component with a ceiling", {1e-30, 1e-24, 1e-16}, {1e-28, 1e-12, 1e-15}, true,
         {1e-28, 1e-18, 1e-16}},
        {"every component at its ceiling", {1e-30, 1e-24, 1e-16}, {1e-30, 1e-24, 1e-16}, false,
         {1e-30, 1e-24, 1e-16}},
    };
    for (const Shape& c : shapes) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Init(c.atol), 0);
        const int r = Start(c.atol, c.ceiling);
        if (c.succeeds) {
            ASSERT_EQ(r, IDA_SUCCESS);
            ASSERT_EQ(ida.FetchConsistentIC(), IDA_SUCCESS);
            EXPECT_NEAR(ida.State()[1], std::sqrt(0.04 / 3e7), 1e-6 * std::sqrt(0.04 / 3e7));
        } else {
            EXPECT_LT(r, 0);
        }
        ExpectInForce(c.inForce);
    }
}

// An integrator set up with a scalar tolerance has no vector to loosen.
TEST_F(RobertsonStart, VectorStartNeedsAVectorAtInit)
{
    IntegratorSettings s;
    s.atol = 1e-14;
    ASSERT_EQ(ida.Init(DaeResidual, DaeJacobian, record, 3, 0, yy, yp, id, s), 0);
    EXPECT_EQ(ida.AbsTolerances(), nullptr);
    EXPECT_EQ(Start(Normal, nullptr), IDA_ILL_INPUT);
}
