#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sunmatrix/sunmatrix_dense.h>

#include "kinetics_fixture.h"
#include "solver/rhs.h"
#include "support/recorder.h"

namespace {

const double R = 0.0083144621;

std::vector<double> Rhs(SolverModel* m, double t, const std::vector<double>& y)
{
    std::vector<double> f(y.size());
    ModelRhs(t, y.data(), f.data(), m);
    return f;
}

struct JacobianCase
{
    const char* what;
    std::vector<MechLine> lines;
    const char* algebraicSpecies; // with an expression of t and T only
    const char* expression;
    double a1;
};

} // namespace

// The analytic Jacobian against central differences of the right-hand side,
// column by column, at random positive states and times.
TEST(ModelJacobian, EqualsCentralDifferenceOfTheRightHandSide)
{
    const JacobianCase cases[] = {
        {"2A", {{"2A = B", 2.0}, {"B = A", 0.7}}, nullptr, nullptr, 0},
        {"three-body",
         {{"A + B + C = D", 3.0}, {"2A + B = C + D", 1.5}, {"D = A", 0.4}},
         nullptr, nullptr, 0},
        {"zero order", {{"A =0> B", 1.5}, {"* = A", 0.3}, {"B = *", 0.2}, {"A + B = C", 2}},
         nullptr, nullptr, 0},
        {"disabled",
         {{"A = B", 1}, {"B + C = A", 2, true}, {"C + A = B", 3}, {"B = C", 0.5}},
         nullptr, nullptr, 0},
        {"algebraic", {{"A + X = B", 2}, {"B = A + X", 0.5}, {"B + B = C", 0.1}}, "X",
         "0.5 + t/10 + T/1000", 2.0},
        {"Arrhenius",
         {{"A + B = C", 1e3, false, 20, 1.5},
          {"C = A + B", 1e2, false, 10, -0.5},
          {"C + A = D", 5, false, 0, 2}},
         nullptr, nullptr, 3.0},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> conc(0.1, 2.0), time(0.0, 10.0);
    for (const JacobianCase& c : cases) {
        SCOPED_TRACE(c.what);
        KineticsModel km;
        ASSERT_TRUE(km.Build(c.lines));
        if (c.algebraicSpecies)
            km.SetAlgebraic(c.algebraicSpecies, c.expression);
        km.conditions.a1 = c.a1;
        SolverModel* m = km.MakeRecord();
        ASSERT_NE(m, nullptr);
        const int K = m->integratedCount;
        for (int trial = 0; trial < 4; ++trial) {
            std::vector<double> y(K);
            for (double& v : y)
                v = conc(random);
            const double t = time(random);
            std::vector<double> J(size_t(K) * K, NAN);
            ModelJacobian(t, y.data(), J.data(), K, m);
            for (int col = 0; col < K; ++col) {
                const double h = 1e-6 * y[col];
                std::vector<double> up = y, down = y;
                up[col] += h;
                down[col] -= h;
                const std::vector<double> fu = Rhs(m, t, up), fd = Rhs(m, t, down);
                for (int row = 0; row < K; ++row) {
                    const double fdiff = (fu[row] - fd[row]) / (2 * h);
                    const double exact = J[size_t(col) * K + row];
                    EXPECT_NEAR(exact, fdiff, 1e-6 * (std::fabs(fdiff) + 1e-3))
                        << "row " << row << " column " << col;
                }
            }
        }
    }
}

// Mass action with the rate law k = A exp(-Ea/RT) (T/298.15)^n, written out.
TEST(ModelRhs, MassActionWithTheRateLaw)
{
    KineticsModel km;
    ASSERT_TRUE(km.Build(
        {{"2A = B", 2.0, false, 15, 0}, {"B + C = A", 3.0, false, 0, 1.5}, {"C = D", 0.25}}));
    km.conditions.a0 = 300;
    km.conditions.a1 = 4;
    km.conditions.a2 = 0.5;
    SolverModel* m = km.MakeRecord();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->integratedCount, 4);
    const double t = 2, T = 300 + 4 * 2 + 0.5 * 4;
    const double A = 0.7, B = 0.3, C = 1.1, D = 0.2;
    const double k1 = 2.0 * std::exp(-15 / (R * T));
    const double k2 = 3.0 * std::pow(T / 298.15, 1.5);
    const double r1 = k1 * A * A, r2 = k2 * B * C, r3 = 0.25 * C;
    const std::vector<double> f = Rhs(m, t, {A, B, C, D});
    EXPECT_NEAR(f[0], -2 * r1 + r2, 1e-14);
    EXPECT_NEAR(f[1], r1 - r2, 1e-14);
    EXPECT_NEAR(f[2], -r2 - r3, 1e-14);
    EXPECT_NEAR(f[3], r3, 1e-14);
    EXPECT_DOUBLE_EQ(m->variables[1], T);
    EXPECT_DOUBLE_EQ(m->rateParams[0].k, k1);
    EXPECT_DOUBLE_EQ(m->rateParams[1].k, k2);
    EXPECT_EQ(m->rateParams[2].k, 0.25);

    // New parameters at the same temperature (as the fitting writes them)
    // and a new temperature both take effect at once.
    m->rateParams[0].Ea = 30;
    m->rateParams[1].n = -1;
    Rhs(m, t, {A, B, C, D});
    EXPECT_DOUBLE_EQ(m->rateParams[0].k, 2.0 * std::exp(-30 / (R * T)));
    EXPECT_DOUBLE_EQ(m->rateParams[1].k, 3.0 * 298.15 / T);
    // Both factors: rounded as the law is written, A times the Arrhenius
    // factor, then times the power factor (as the mechanism computes k).
    m->rateParams[2].A = 7.3;
    m->rateParams[2].Ea = 10;
    m->rateParams[2].n = 1.5;
    Rhs(m, t, {A, B, C, D});
    EXPECT_EQ(m->rateParams[2].k, 7.3 * std::exp(-10 / (R * T)) * std::pow(T / 298.15, 1.5));
    m->rateParams[2].A = 0.25;
    m->rateParams[2].Ea = 0;
    m->rateParams[2].n = 0;
    Rhs(m, 0, {A, B, C, D});
    EXPECT_DOUBLE_EQ(m->rateParams[0].k, 2.0 * std::exp(-30 / (R * 300)));

    // T <= 0: every rate constant is its A.
    m->tempCoef[0] = 0;
    m->tempCoef[1] = -1;
    m->tempCoef[2] = 0;
    Rhs(m, 0, {A, B, C, D});
    EXPECT_EQ(m->rateParams[0].k, 2.0);
    EXPECT_EQ(m->rateParams[1].k, 3.0);
    Rhs(m, 5, {A, B, C, D});
    EXPECT_EQ(m->rateParams[0].k, 2.0);
}

// Algebraic species are evaluated in the same call, from the state given,
// and later equations see the earlier ones.
TEST(ModelRhs, UsesAlgebraicValuesOfTheSameState)
{
    KineticsModel km;
    ASSERT_TRUE(km.Build({{"A + X = B", 2}, {"Y = A", 0.5}, {"B = *", 1}}));
    km.SetAlgebraic("X", "2*[B]");
    km.SetAlgebraic("Y", "[X] + t");
    SolverModel* m = km.MakeRecord();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->integratedCount, 2); // A, B
    const double A = 0.4, B = 0.9, t = 3;
    const double X = 2 * B, Y = X + t;
    const std::vector<double> f = Rhs(m, t, {A, B});
    EXPECT_DOUBLE_EQ(f[0], -2 * A * X + 0.5 * Y);
    EXPECT_DOUBLE_EQ(f[1], 2 * A * X - B);
    EXPECT_DOUBLE_EQ(m->variables[3 + km.Index("X")], X);
    EXPECT_DOUBLE_EQ(m->variables[3 + km.Index("Y")], Y);

    // The Jacobian takes them as constants: d(dA/dt)/dB has no 2*2A term.
    std::vector<double> J(4);
    ModelJacobian(t, std::vector<double>{A, B}.data(), J.data(), 2, m);
    EXPECT_DOUBLE_EQ(J[0], -2 * X);   // d fA / dA
    EXPECT_DOUBLE_EQ(J[2], 0.0);      // d fA / dB
    EXPECT_DOUBLE_EQ(J[3], -1.0);     // d fB / dB
}

// Steady components: residual f without y', Jacobian without -cj.
TEST(DaeResidual, SteadyComponentsHaveNoDerivativeTerm)
{
    KineticsModel km;
    ASSERT_TRUE(km.Build({{"A = B", 2}, {"B = C", 5}}));
    km.SetSteady("B");
    SolverModel* m = km.MakeRecord();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->steadyFlags, (std::vector<int>{0, 1, 0}));

    SUNContext context;
    ASSERT_EQ(SUNContext_Create(nullptr, &context), 0);
    N_Vector yy = N_VNew_Serial(3, context), yp = N_VNew_Serial(3, context),
             rr = N_VNew_Serial(3, context);
    SUNMatrix J = SUNDenseMatrix(3, 3, context);
    const double y[3] = {0.6, 0.1, 0.3}, dy[3] = {0.25, 7.0, 0.5};
    std::copy(y, y + 3, N_VGetArrayPointer(yy));
    std::copy(dy, dy + 3, N_VGetArrayPointer(yp));

    EXPECT_EQ(DaeResidual(0, yy, yp, rr, m), 0);
    const double* r = N_VGetArrayPointer(rr);
    EXPECT_DOUBLE_EQ(r[0], -2 * 0.6 - 0.25);
    EXPECT_DOUBLE_EQ(r[1], 2 * 0.6 - 5 * 0.1);
    EXPECT_DOUBLE_EQ(r[2], 5 * 0.1 - 0.5);

    EXPECT_EQ(DaeJacobian(0, 10.0, yy, yp, rr, J, m, nullptr, nullptr, nullptr), 0);
    const double expected[3][3] = {{-2 - 10, 0, 0}, {2, -5, 0}, {0, 5, -10}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(SM_ELEMENT_D(J, i, c), expected[i][c]) << i << "," << c;

    SUNMatDestroy(J);
    N_VDestroy(yy);
    N_VDestroy(yp);
    N_VDestroy(rr);
    SUNContext_Free(&context);
}

// Photochemical arrows carry the intensity: nothing while I is 0 (as the
// record always has it), k I [A] with an intensity.
TEST(ModelRhs, PhotochemicalRatesFollowTheIntensity)
{
    KineticsModel km;
    ASSERT_TRUE(km.Build({{"A =p> B", 5}, {"B =r> A", 1}, {"A = B", 0.5}}));
    SolverModel* m = km.MakeRecord();
    ASSERT_NE(m, nullptr);
    const std::vector<double> y = {0.8, 0.3};
    std::vector<double> f = Rhs(m, 0, y);
    EXPECT_DOUBLE_EQ(f[0], -0.5 * 0.8);
    EXPECT_EQ(m->rates[0], 0.0);
    EXPECT_EQ(m->rates[1], 0.0);

    m->intensity = 2;
    f = Rhs(m, 0, y);
    EXPECT_DOUBLE_EQ(f[0], -5 * 2 * 0.8 + 1 * 2 * 0.3 - 0.5 * 0.8);
    std::vector<double> J(4);
    ModelJacobian(0, y.data(), J.data(), 2, m);
    EXPECT_DOUBLE_EQ(J[0], -5 * 2 - 0.5); // d fA / dA
    EXPECT_DOUBLE_EQ(J[2], 1 * 2);        // d fA / dB
}
