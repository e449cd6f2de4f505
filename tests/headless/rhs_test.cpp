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

// The analytic Jacobian at (t, y) against central differences of the
// right-hand side, column by column.
void ExpectJacobianMatchesDifferences(SolverModel* m, double t, const std::vector<double>& y)
{
    const int K = m->integratedCount;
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

struct JacobianCase
{
    const char* what;
    std::vector<MechLine> lines;
    // Algebraic species with their expressions, in any order.
    std::vector<std::pair<const char*, const char*>> algebraic;
    double a1;
};

// Each case at four random positive states and times.
void CheckJacobianCases(const std::vector<JacobianCase>& cases)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> conc(0.1, 2.0), time(0.0, 10.0);
    for (const JacobianCase& c : cases) {
        SCOPED_TRACE(c.what);
        KineticsModel km;
        ASSERT_TRUE(km.Build(c.lines));
        for (const auto& a : c.algebraic)
            km.SetAlgebraic(a.first, a.second);
        km.conditions.a1 = c.a1;
        SolverModel* m = km.MakeRecord();
        ASSERT_NE(m, nullptr);
        for (int trial = 0; trial < 4; ++trial) {
            std::vector<double> y(m->integratedCount);
            for (double& v : y)
                v = conc(random);
            ExpectJacobianMatchesDifferences(m, time(random), y);
        }
    }
}

// A SUNDIALS context with serial vectors of n components and an n x n
// dense matrix, freed together.
struct DenseWork
{
    DenseWork(int n, int vectors)
    {
        ok = SUNContext_Create(nullptr, &context) == 0;
        for (int i = 0; ok && i < vectors; ++i)
            v.push_back(N_VNew_Serial(n, context));
        if (ok)
            J = SUNDenseMatrix(n, n, context);
    }
    ~DenseWork()
    {
        if (J)
            SUNMatDestroy(J);
        for (N_Vector x : v)
            N_VDestroy(x);
        if (ok)
            SUNContext_Free(&context);
    }
    DenseWork(const DenseWork&) = delete;
    DenseWork& operator=(const DenseWork&) = delete;

    double* Data(int i) { return N_VGetArrayPointer(v[i]); }

    bool ok = false;
    SUNContext context = nullptr;
    std::vector<N_Vector> v;
    SUNMatrix J = nullptr;
};

} // namespace

// The mass-action Jacobian against central differences of the right-hand
// side, at random positive states and times.
TEST(ModelJacobian, EqualsCentralDifferenceOfTheRightHandSide)
{
    CheckJacobianCases({
        {"2A", {{"2A = B", 2.0}, {"B = A", 0.7}}, {}, 0},
        {"three-body",
         {{"A + B + C = D", 3.0}, {"2A + B = C + D", 1.5}, {"D = A", 0.4}},
         {},
         0},
        {"zero order", {{"A =0> B", 1.5}, {"* = A", 0.3}, {"B = *", 0.2}, {"A + B = C", 2}}, {}, 0},
        {"disabled",
         {{"A = B", 1}, {"B + C = A", 2, true}, {"C + A = B", 3}, {"B = C", 0.5}},
         {},
         0},
        {"algebraic of t and T only",
         {{"A + X = B", 2}, {"B = A + X", 0.5}, {"B + B = C", 0.1}},
         {{"X", "0.5 + t/10 + T/1000"}},
         2.0},
        {"Arrhenius",
         {{"A + B = C", 1e3, false, 20, 1.5},
          {"C = A + B", 1e2, false, 10, -0.5},
          {"C + A = D", 5, false, 0, 2}},
         {},
         3.0},
    });
}

// Algebraic species that depend on the integrated ones: the chain rule
// through their code, for every operator and function of the expression
// language, and through an algebraic species that uses another.
TEST(ModelJacobian, FollowsAlgebraicSpeciesThroughTheirCode)
{
    // X enters two rates and is made from A and B; C only through X's rates.
    const std::vector<MechLine> lines = {
        {"A + X = B", 2}, {"B = A", 0.5}, {"X + C = A", 0.3}, {"B + X = C + X", 0.7}};
    const char* expressions[] = {
        "1 - [A] - [B]", "+[A] - (-[B])", "[A]*[B]", "[A]/([B] + 0.5)", "[A]^2.5*[B]^-0.5",
        "[A]^[B]", "pow([B], [A])", "2^[A]", "pow([A], 3)", "abs([A] - [B])",
        "sqrt([A]*[B])", "exp([A] - [B])", "exp10([A]/4)", "ln([A] + [B])", "lg([A]*[B])",
        "sin([A]*[B])", "cos([A] + [B])", "tan([A]/2)", "sinh([A])*[B]", "cosh([A] - [B])",
        "tanh([A]*[B])", "asin([A]/4)", "acos([B]/3)", "atan([A]*[B])", "atan2([A], [B])",
        "atan2([A], 1)", "rad([A])*deg([B])", "min([A], [B])", "max([A], [B])",
        "min([A], 1.2)*max(0.5, [B])", "$pi*[A] + t*[B] + T/1000",
    };
    std::vector<JacobianCase> cases;
    for (const char* e : expressions)
        cases.push_back({e, lines, {{"X", e}}, 1.0});
    // Y uses X, which uses A and B: Y's dependence on A and B runs through X.
    cases.push_back({"algebraic of algebraic",
                     {{"A + Y = B", 2}, {"B = A", 0.5}, {"Y + C = A", 0.3}, {"X = *", 0}},
                     {{"Y", "[X]^2 + [C]/[X]"}, {"X", "[A]*[B] + 1"}},
                     0});
    // Z and X both enter rates; Z depends on the state through X only.
    cases.push_back({"two algebraic species in the rates",
                     {{"A + X = B", 2}, {"B + Z = A", 0.5}, {"Z + C = A + Z", 0.3}},
                     {{"Z", "exp(-[X])*[C]"}, {"X", "[A]/[B]"}},
                     0});
    // An algebraic species of t alone between them changes nothing.
    cases.push_back({"through one of t alone",
                     {{"A + X = B", 2}, {"B + Z = A", 0.5}, {"Z = C", 0.3}, {"W = *", 0}},
                     {{"Z", "[X] + [W]*[A]"}, {"X", "sin(t)"}, {"W", "[B]"}},
                     0});
    CheckJacobianCases(cases);
}

// Where an expression has no derivative, the one-sided slope of the usual
// rules, and never NaN from a finite state. With A + X = B (k = 1) at A = 1
// and X an expression of B: d fA / dB = -dX/dB and d fB / dB = dX/dB.
TEST(ModelJacobian, OneSidedSlopesWhereNoDerivativeExists)
{
    const double inf = INFINITY;
    const struct
    {
        const char* expression;
        double B;
        double slope; // dX/dB
    } cases[] = {
        {"abs([B])", 0, 1},            // the right-hand slope
        {"abs(1 - [B])", 1, -1},       // the same slope of abs, through 1 - B
        {"[B]^1.5", 0, 0},
        {"pow([B], 2)", 0, 0},
        {"[B]^1", 0, 1},
        {"[B]^0", 0, 0},               // 1 everywhere
        {"[B]^0.5", 0, inf},           // vertical from the right
        {"sqrt([B])", 0, inf},
        {"0^[B]", 0.5, 0},             // 0 for every positive exponent
        {"(-2)^[B]", 2, 0},            // a negative base has no slope in its exponent
        {"atan2([B], [B])", 0, 0},     // no direction at the origin
        {"asin([B])", 1, inf},
        {"acos([B])", 1, -inf},
        {"min([B], 0)", 0, 0},         // a tie takes the second operand
        {"min(0, [B])", 0, 1},
        {"max([B], 0)", 0, 0},
        {"max(0, [B])", 0, 1},
        {"0*sqrt([B])", 0, 0},         // zero times an infinite slope
        {"sqrt([B]) - sqrt([B])", 0, 0}, // inf - inf: no slope known
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        KineticsModel km;
        ASSERT_TRUE(km.Build({{"A + X = B", 1}}));
        km.SetAlgebraic("X", c.expression);
        SolverModel* m = km.MakeRecord();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->integratedCount, 2); // A, B
        const double y[2] = {1.0, c.B};
        double J[4];
        ModelJacobian(0, y, J, 2, m);
        const double X = m->variables[3 + km.Index("X")];
        ASSERT_TRUE(std::isfinite(X));
        EXPECT_EQ(J[0], -X); // d fA / dA
        EXPECT_EQ(J[1], X);  // d fB / dA
        EXPECT_EQ(J[2], -c.slope);
        EXPECT_EQ(J[3], c.slope);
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

    // The Jacobian follows them through the chain rule: fA = -4 A B +
    // 0.5 (2 B + t), fB = 4 A B - B.
    std::vector<double> J(4);
    ModelJacobian(t, std::vector<double>{A, B}.data(), J.data(), 2, m);
    EXPECT_DOUBLE_EQ(J[0], -4 * B);        // d fA / dA
    EXPECT_DOUBLE_EQ(J[1], 4 * B);         // d fB / dA
    EXPECT_DOUBLE_EQ(J[2], -4 * A + 1.0);  // d fA / dB
    EXPECT_DOUBLE_EQ(J[3], 4 * A - 1.0);   // d fB / dB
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

    DenseWork w(3, 3); // y, y', residual
    ASSERT_TRUE(w.ok);
    const double y[3] = {0.6, 0.1, 0.3}, dy[3] = {0.25, 7.0, 0.5};
    std::copy(y, y + 3, w.Data(0));
    std::copy(dy, dy + 3, w.Data(1));

    EXPECT_EQ(DaeResidual(0, w.v[0], w.v[1], w.v[2], m), 0);
    const double* r = w.Data(2);
    EXPECT_DOUBLE_EQ(r[0], -2 * 0.6 - 0.25);
    EXPECT_DOUBLE_EQ(r[1], 2 * 0.6 - 5 * 0.1);
    EXPECT_DOUBLE_EQ(r[2], 5 * 0.1 - 0.5);

    EXPECT_EQ(DaeJacobian(0, 10.0, w.v[0], w.v[1], w.v[2], w.J, m, nullptr, nullptr, nullptr), 0);
    const double expected[3][3] = {{-2 - 10, 0, 0}, {2, -5, 0}, {0, 5, -10}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(SM_ELEMENT_D(w.J, i, c), expected[i][c]) << i << "," << c;
}

// A steady-state species and an algebraic one that depends on it: the
// residual's Jacobian dF/dy + cj dF/dy' against central differences of the
// residual in y, with -cj on the differential components only.
TEST(DaeJacobian, SteadyAndAlgebraicSpeciesTogether)
{
    KineticsModel km;
    ASSERT_TRUE(km.Build({{"A = B", 2}, {"B + X = C", 5}, {"C = A", 0.3}, {"A + X = A + C", 0.4}}));
    km.SetSteady("B");
    km.SetAlgebraic("X", "[B]/([A] + 1) + sqrt([C])");
    SolverModel* m = km.MakeRecord();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->steadyFlags, (std::vector<int>{0, 1, 0}));

    DenseWork w(3, 4); // y, y', residual, shifted y
    ASSERT_TRUE(w.ok);
    const double y[3] = {0.6, 0.1, 0.3}, dy[3] = {0.25, 7.0, 0.5}, cj = 10.0;
    std::copy(y, y + 3, w.Data(0));
    std::copy(dy, dy + 3, w.Data(1));
    EXPECT_EQ(DaeJacobian(0, cj, w.v[0], w.v[1], w.v[2], w.J, m, nullptr, nullptr, nullptr), 0);
    auto residual = [&](int c, double h) {
        std::copy(y, y + 3, w.Data(3));
        w.Data(3)[c] += h;
        DaeResidual(0, w.v[3], w.v[1], w.v[2], m);
        return std::vector<double>(w.Data(2), w.Data(2) + 3);
    };
    for (int c = 0; c < 3; ++c) {
        const double h = 1e-6 * y[c];
        const std::vector<double> fu = residual(c, h), fd = residual(c, -h);
        for (int i = 0; i < 3; ++i) {
            double expected = (fu[i] - fd[i]) / (2 * h);
            if (i == c && !m->steadyFlags[i])
                expected -= cj;
            EXPECT_NEAR(SM_ELEMENT_D(w.J, i, c), expected, 1e-6 * (std::fabs(expected) + 1e-3))
                << i << "," << c;
        }
    }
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
