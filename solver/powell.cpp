#include "solver/powell.h"

#include <algorithm>
#include <cmath>

namespace {

const double FirstStep = 0.1;           // step length h of the first sweep
const double Tolerance = 1e-6;          // convergence test of an iteration
const double SearchTolerance = 0.01;    // refinement of a line search
const double NoChange = 2e-7;           // relative change counted as none
const double RelativeFloor = 1e-4;      // below it the refinement is absolute
const int MaxToleranceCuts = 5;

// Work state, reused by every call.
double g_directions[PowellMaxParameters][PowellMaxParameters]; // [j] is direction j
double g_start[PowellMaxParameters];
double g_extrapolated[PowellMaxParameters];
double g_step[PowellMaxParameters];
double g_trial[PowellMaxParameters];

// Every evaluation counts against the limit of the running minimisation.
struct Budget
{
    long used = 0;
    long limit = 0;
    bool Exhausted() const { return used >= limit; }
};
Budget g_budget;
long g_perParameter = PowellEvaluationsPerParameter;

double Evaluate(PowellObjective objective, const double* x)
{
    ++g_budget.used;
    const double value = objective(x);
    return std::isfinite(value) ? value : HUGE_VAL;
}

// One line search along x + alpha * s. The bracket is c, a, b with a the
// lowest point; alpha = 0 is x itself, never evaluated again.
class Search
{
public:
    Search(int n, double* x, const double* s, double& f, PowellObjective objective)
        : n(n), x(x), s(s), f(f), objective(objective)
    {
    }

    int Run();

private:
    double At(double alpha);
    int Finish(double alpha, double value, int result);
    bool Update(double alpha, double value);
    bool IsStart(double alpha) const;
    int Refine();

    const int n;
    double* const x;
    const double* const s;
    double& f;
    const PowellObjective objective;

    double a = 0, fa = 0, b = 0, fb = 0, c = 0, fc = 0;
    // The lowest point met, where a search cut short by the limit ends.
    double bestAlpha = 0, bestValue = 0;
    bool finished = false; // set by a bracket update that ends the search
};

double Search::At(double alpha)
{
    for (int i = 0; i < n; ++i)
        g_trial[i] = x[i] + alpha * s[i];
    const double value = Evaluate(objective, g_trial);
    if (value < bestValue) {
        bestValue = value;
        bestAlpha = alpha;
    }
    return value;
}

// The chosen point replaces x only when it is no worse.
int Search::Finish(double alpha, double value, int result)
{
    if (value <= f) {
        for (int i = 0; i < n; ++i)
            x[i] += alpha * s[i];
        f = value;
    }
    return result;
}

bool Search::IsStart(double alpha) const
{
    for (int i = 0; i < n; ++i)
        if (x[i] + alpha * s[i] != x[i])
            return false;
    return true;
}

// Narrows the bracket with a new point; true when the search ends at a.
bool Search::Update(double alpha, double value)
{
    const double p = (c - alpha) * (alpha - a);
    if (p == 0 || value == fa)
        return finished = true;
    if (p < 0) { // beyond a, on the side of b
        if (value > fa) {
            b = alpha;
            fb = value;
        } else {
            c = a;
            fc = fa;
            a = alpha;
            fa = value;
        }
    } else { // between c and a
        if (value > fa) {
            c = alpha;
            fc = value;
        } else {
            b = a;
            fb = fa;
            a = alpha;
            fa = value;
        }
    }
    return false;
}

int Search::Run()
{
    // The first step: at most 1, and no larger than the smallest nonzero |x_i|.
    double r = 1.0;
    for (int i = 0; i < n; ++i)
        if (x[i] != 0 && std::fabs(x[i]) < r)
            r = std::fabs(x[i]);
    double delta = 0.25 * r;
    double alpha = delta;
    fa = fb = fc = bestValue = f;

    // Bracketing: walk on while the value falls.
    for (int trial = 0;; ++trial) {
        double ft = At(alpha);
        if (g_budget.Exhausted())
            return Finish(bestAlpha, bestValue, 1);
        if (std::fabs(ft - fb) <= NoChange * std::fabs(fb)) {
            delta /= 2;
            alpha /= 2;
            ft = At(alpha);
            if (g_budget.Exhausted())
                return Finish(bestAlpha, bestValue, 1);
            if (std::fabs(ft - fb) <= NoChange * std::fabs(fb))
                return Finish(b, fb, 0);
        }
        if (ft < fb) {
            a = b;
            fa = fb;
            b = alpha;
            fb = ft;
            alpha = 1.5 * alpha + delta;
            continue;
        }
        if (trial == 0) { // rises at once: try the other way
            a = alpha;
            fa = ft;
            delta = -delta;
            alpha = -alpha;
            continue;
        }
        c = a;
        fc = fa;
        a = b;
        fa = fb;
        b = alpha;
        fb = ft;
        if (trial > 1) {
            alpha = (a + b) / 2;
            ft = At(alpha);
            if (g_budget.Exhausted())
                return Finish(bestAlpha, bestValue, 1);
            if (Update(alpha, ft))
                return Finish(a, fa, 1);
        }
        return Refine();
    }
}

// Parabolic steps inside the bracket until the value settles.
int Search::Refine()
{
    double tol = SearchTolerance;
    int cuts = 0;
    bool flat = false; // the parabola was degenerate once
    for (;;) {
        double u;
        if (!std::isfinite(fb) || !std::isfinite(fc)) {
            // A failed end gives no parabola: halve towards it instead.
            u = (a + (std::isfinite(fb) ? c : b)) / 2;
        } else {
            const double d = (a - c) * fb + (c - b) * fa + (b - a) * fc;
            if (d == 0) {
                if (flat)
                    return Finish(a, fa, 1);
                flat = true;
                const double alpha = (a + b) / 2;
                const double ft = At(alpha);
                if (g_budget.Exhausted())
                    return Finish(bestAlpha, bestValue, 1);
                if (Update(alpha, ft))
                    return Finish(a, fa, 1);
                continue;
            }
            u = 0.5 * ((a * a - c * c) * fb + (c * c - b * b) * fa + (b * b - a * a) * fc) / d;
        }
        if (!((b - u) * (u - c) > 0)) // not strictly between c and b
            return Finish(a, fa, 1);
        const double ft = At(u);
        if (g_budget.Exhausted())
            return Finish(bestAlpha, bestValue, 1);

        const double change =
            std::fabs(fa) > RelativeFloor ? std::fabs(fa - ft) / std::fabs(fa) : std::fabs(fa - ft);
        if (change > tol) {
            if (Update(u, ft))
                return Finish(a, fa, 1);
            continue;
        }
        const double chosen = ft < fa ? u : a;
        const double value = ft < fa ? ft : fa;
        if (!IsStart(chosen))
            return Finish(chosen, value, 1);
        if (cuts == MaxToleranceCuts) {
            // Settled on the start point: its value is taken as it came.
            f = value;
            return 1;
        }
        tol /= 10;
        ++cuts;
        if (Update(u, ft))
            return Finish(a, fa, 1);
    }
}

}  // namespace

bool PowellConverged(int n, double fOld, double fNew, const double* xOld, const double* xNew,
                     double eps)
{
    auto close = [eps](double before, double after) {
        const double diff = std::fabs(before - after);
        return std::fabs(before) > eps ? diff / std::fabs(before) <= eps : diff <= eps;
    };
    if (!close(fOld, fNew))
        return false;
    for (int i = 0; i < n; ++i)
        if (!close(xOld[i], xNew[i]))
            return false;
    return true;
}

int LineSearch(int n, double* x, const double* s, double& f, PowellObjective objective)
{
    g_budget = Budget{0, g_perParameter};
    return Search(n, x, s, f, objective).Run();
}

long PowellEvaluations()
{
    return g_budget.used;
}

void PowellLimitEvaluations(long perParameter)
{
    g_perParameter = perParameter > 0 ? perParameter : long(PowellEvaluationsPerParameter);
}

int PowellMinimize(int n, double* x, double& f, PowellObjective objective)
{
    if (n < 1 || n > PowellMaxParameters)
        return PowellTooManyParameters;
    g_budget = Budget{0, n * g_perParameter};
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            g_directions[j][i] = i == j ? 1.0 : 0.0;
    f = Evaluate(objective, x);
    if (!std::isfinite(f))
        return PowellStartFailed;

    double h = FirstStep;
    int jmax = 0;
    for (int iteration = 0;; ++iteration) {
        const double f0 = f;
        std::copy(x, x + n, g_start);

        double dmax = 0;
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i)
                g_step[i] = h * g_directions[j][i];
            const double before = f;
            const int r = Search(n, x, g_step, f, objective).Run();
            if (g_budget.Exhausted())
                return PowellNotConverged;
            if (r == 0 && iteration == 0)
                return j + 1;
            if (before - f > dmax) {
                dmax = before - f;
                jmax = j;
            }
        }

        // Replace the direction of the largest decrease by the sweep's
        // overall move when extrapolating along it pays.
        const double fN = f;
        for (int i = 0; i < n; ++i)
            g_extrapolated[i] = 2 * x[i] - g_start[i];
        const double fE = Evaluate(objective, g_extrapolated);
        if (g_budget.Exhausted())
            return PowellNotConverged;
        if (fE < f0) {
            const double q = (f0 - fN - dmax) / (fE - f0);
            const double t = 2 * (f0 - 2 * fN + fE) * q * q;
            double norm = 0;
            for (int i = 0; i < n; ++i)
                norm += (x[i] - g_start[i]) * (x[i] - g_start[i]);
            norm = std::sqrt(norm);
            if (t < dmax && norm > 0 && std::isfinite(norm)) {
                for (int j = jmax; j + 1 < n; ++j)
                    std::copy(g_directions[j + 1], g_directions[j + 1] + n, g_directions[j]);
                double* last = g_directions[n - 1];
                for (int i = 0; i < n; ++i) {
                    last[i] = (x[i] - g_start[i]) / norm;
                    g_step[i] = h * last[i];
                }
                Search(n, x, g_step, f, objective).Run();
                if (g_budget.Exhausted())
                    return PowellNotConverged;
            }
        }

        if (PowellConverged(n, f0, f, g_start, x, Tolerance))
            return 0;
        h = std::min(FirstStep, 0.4 * std::sqrt(f0 - f));
    }
}
