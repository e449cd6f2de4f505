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

#include <sunmatrix/sunmatrix_dense.h>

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
// looser when every component starts alike, each component up to its
// ceiling. The loosened vector serves the search alone: from the values it
// found, the search at the given vector succeeds, and that vector stays in
// force for the run. The next start begins again from the vector it is
// given.
TEST_F(RobertsonStart, RetriesLoosenTheWholeVectorUpToEachCeiling)
{
    ASSERT_EQ(Init(Tight), 0);
    const double ceiling[] = {1e-19, HUGE_VAL, HUGE_VAL};
    ASSERT_EQ(Start(Tight, ceiling), IDA_SUCCESS);
    ExpectInForce({1e-20, 1e-20, 1e-20});
    ASSERT_EQ(ida.FetchConsistentIC(), IDA_SUCCESS);
    EXPECT_NEAR(ida.State()[1], std::sqrt(0.04 / 3e7), 1e-6 * std::sqrt(0.04 / 3e7));

    ASSERT_EQ(Start(Normal, nullptr), IDA_SUCCESS);
    ExpectInForce({1e-14, 1e-14, 1e-14});
    ASSERT_EQ(Start(Tight, nullptr), IDA_SUCCESS);
    ExpectInForce({1e-20, 1e-20, 1e-20});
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
// held tightest, loosens alone until its search succeeds; the run then
// keeps the vector it was given.
TEST_F(RobertsonStart, RetriesRaiseTheTightestComponentsFirst)
{
    const double mixed[] = {1e-14, 1e-20, 1e-14};
    ASSERT_EQ(Init(mixed), 0);
    ASSERT_EQ(Start(mixed, nullptr), IDA_SUCCESS);
    ASSERT_EQ(ida.FetchConsistentIC(), IDA_SUCCESS);
    EXPECT_NEAR(ida.State()[1], std::sqrt(0.04 / 3e7), 1e-6 * std::sqrt(0.04 / 3e7));
    ExpectInForce({1e-14, 1e-20, 1e-14});
}

// Gaps between the tolerances do not end the retries: components that reach
// their ceilings early, decades below or above the steady one, leave levels
// that change nothing, and the search goes on to loosen the steady
// component until it succeeds; the given vector is in force afterwards.
// When every tolerance is at its ceiling from the start, the first failure
// is the answer.
TEST_F(RobertsonStart, RetriesPassOverGapsBetweenTheTolerances)
{
    struct Shape
    {
        const char* what;
        double atol[3], ceiling[3];
        bool succeeds;
    };
    const double inf = HUGE_VAL;
    const Shape shapes[] = {
        {"one decade below, at its ceiling", {1e-22, 1e-20, 1e-14}, {1e-22, inf, inf}, true},
        {"several decades below, at its ceiling", {1e-27, 1e-20, 1e-14}, {1e-26, inf, inf}, true},
        {"many decades below, two ceilings", {1e-60, 1e-20, 1e-40}, {1e-58, inf, 1e-35}, true},
        {"the others above, at their ceilings", {1e-14, 1e-24, 1e-14}, {1e-14, inf, 1e-14}, true},
        {"every component with a ceiling", {1e-30, 1e-24, 1e-16}, {1e-28, 1e-12, 1e-15}, true},
        {"every component at its ceiling", {1e-30, 1e-24, 1e-16}, {1e-30, 1e-24, 1e-16}, false},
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
        ExpectInForce(c.atol);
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

namespace {

// Two-component DAEs in closed form for the watch on algebraic components:
// y0 differential with y0' = slope, and y1 algebraic.
struct BranchCase
{
    double slope;
    bool square; // 0 = y0 - y1^2 (two branches that meet at zero), else 0 = y0 - y1
};

int BranchResidual(double, N_Vector yy, N_Vector yp, N_Vector rr, void* data)
{
    const BranchCase* c = static_cast<const BranchCase*>(data);
    const double* y = N_VGetArrayPointer(yy);
    double* r = N_VGetArrayPointer(rr);
    r[0] = c->slope - N_VGetArrayPointer(yp)[0];
    r[1] = y[0] - (c->square ? y[1] * y[1] : y[1]);
    return 0;
}

int BranchJacobian(double, double cj, N_Vector yy, N_Vector, N_Vector, SUNMatrix J, void* data,
                   N_Vector, N_Vector, N_Vector)
{
    const BranchCase* c = static_cast<const BranchCase*>(data);
    const double* y = N_VGetArrayPointer(yy);
    SM_ELEMENT_D(J, 0, 0) = -cj;
    SM_ELEMENT_D(J, 0, 1) = 0;
    SM_ELEMENT_D(J, 1, 0) = 1;
    SM_ELEMENT_D(J, 1, 1) = c->square ? -2 * y[1] : -1;
    return 0;
}

}  // namespace

// y0 = 1e-14 t feeds y1^2: started a hair below zero, inside the absolute
// tolerance of 1e-8, y1 grows along -sqrt(y0) until it falls below minus
// the tolerance (at t = 0.01), and the run goes on from its mirror image
// along +sqrt(y0), up to twenty tolerances at t = 4. Made negative by y0
// itself (0 = y0 - y1, y0 = -t), y1 is left below zero: there is no other
// branch.
TEST(BranchWatch, MirrorsOnlyAComponentWithAnotherBranch)
{
    const struct
    {
        BranchCase c;
        double y0, y1;             // the start at t = 0
        int returns;               // expected returns to the other branch
        double (*truth)(double t); // y1 at t
    } cases[] = {
        {{1e-14, true}, 1e-20, -1e-10, 1, [](double t) { return std::sqrt(1e-14 * t + 1e-20); }},
        {{-1, false}, 0, 0, 0, [](double t) { return -t; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.c.square ? "y1^2 = y0" : "y1 = y0");
        BranchCase c = k.c;
        const double yy[2] = {k.y0, k.y1}, yp[2] = {c.slope, 0}, id[2] = {1, 0};
        IntegratorSettings s;
        s.rtol = 1e-10;
        s.atol = 1e-8;
        DaeIntegrator ida;
        ASSERT_EQ(ida.Init(BranchResidual, BranchJacobian, &c, 2, 0, yy, yp, id, s), 0);
        ASSERT_EQ(ida.WatchBranches(), 0);
        for (double tout : {0.5, 1.0, 2.0, 4.0}) {
            double t = 0;
            ASSERT_EQ(ida.Advance(tout, &t), 0) << tout;
            EXPECT_EQ(t, tout);
            const double truth = k.truth(tout);
            // Values a few tolerances large hold to a part of the tolerance.
            EXPECT_NEAR(ida.State()[1], truth, 1e-6 * std::fabs(truth) + 0.1 * s.atol)
                << "t = " << tout;
        }
        EXPECT_EQ(ida.BranchReturns(), k.returns);
    }
}

namespace {

// 0 = y0 - y1 + noise(y1) with y0 = 1e-12 constant: a residual whose
// rounding is 1e-19, which no Newton iteration can resolve at a tolerance
// near it.
int NoisyResidual(double, N_Vector yy, N_Vector yp, N_Vector rr, void*)
{
    const double* y = N_VGetArrayPointer(yy);
    double* r = N_VGetArrayPointer(rr);
    r[0] = -N_VGetArrayPointer(yp)[0];
    r[1] = y[0] - y[1] + 1e-19 * std::sin(1e31 * y[1]);
    return 0;
}

int NoisyJacobian(double, double cj, N_Vector, N_Vector, N_Vector, SUNMatrix J, void*, N_Vector,
                  N_Vector, N_Vector)
{
    SM_ELEMENT_D(J, 0, 0) = -cj;
    SM_ELEMENT_D(J, 0, 1) = 0;
    SM_ELEMENT_D(J, 1, 0) = 1;
    SM_ELEMENT_D(J, 1, 1) = -1;
    return 0;
}

}  // namespace

// A loosened tolerance stays in force only where no tighter one admits the
// start: the search from a start far off loosens until the noise passes,
// the searches from the values found at the tighter levels fail, and the
// run keeps the tightest level that succeeds. Searched again from the root,
// with no loosening, the level below it fails and the level itself holds.
TEST(TightenStart, KeepsTheTightestLevelTheResidualAdmits)
{
    const double yy[2] = {1e-12, 1.0}, yp[2] = {0, 0}, id[2] = {1, 0};
    const double tight[2] = {1e-22, 1e-22};
    IntegratorSettings s;
    s.atolVector = tight;
    DaeIntegrator ida;
    ASSERT_EQ(ida.Init(NoisyResidual, NoisyJacobian, nullptr, 2, 0, yy, yp, id, s), 0);
    ASSERT_EQ(ida.ConsistentStart(0, yy, yp, tight, nullptr, 1.0), IDA_SUCCESS);
    ASSERT_EQ(ida.FetchConsistentIC(), IDA_SUCCESS);
    const double root[2] = {ida.State()[0], ida.State()[1]};
    EXPECT_NEAR(root[1], 1e-12, 1e-17);
    const double level = ida.AbsTolerances()[1];
    EXPECT_GT(level, 1e-19);
    EXPECT_LE(level, 1e-14);
    EXPECT_EQ(ida.AbsTolerances()[0], level);

    const double below[2] = {level / 10, level / 10}, at[2] = {level, level};
    EXPECT_NE(ida.ConsistentStart(0, root, yp, below, below, 1.0), IDA_SUCCESS);
    EXPECT_EQ(ida.ConsistentStart(0, root, yp, at, at, 1.0), IDA_SUCCESS);
    double t = 0;
    EXPECT_EQ(ida.Advance(1.0, &t), IDA_SUCCESS);
}
