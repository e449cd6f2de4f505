#include "solver/daestart.h"

#include <algorithm>
#include <cmath>

#include "model/solvermodel.h"
#include "solver/rhs.h"

// Far below the largest concentration first: a radical's steady value lies
// far below the concentrations it is made from, and the first start in the
// basin of the positive root wins.
const double SteadyRetryStarts[SteadyRetryCount] = {1e-9, 1e-3, 1};

void DaeStartDerivatives(SolverModel* m, double t0, const double* yy0, double* yp0)
{
    ModelRhs(t0, yy0, yp0, m);
    for (int u = 0; u < m->integratedCount; ++u)
        if (m->steadyFlags[u])
            yp0[u] = 0.0;
}

double SteadyRetryScale(const SolverModel* m, const double* yy0)
{
    double largest = 0;
    for (int u = 0; u < m->integratedCount; ++u)
        if (!m->steadyFlags[u] && std::isfinite(yy0[u]))
            largest = std::max(largest, std::fabs(yy0[u]));
    // A scale whose smallest start would underflow is no scale.
    return largest * SteadyRetryStarts[0] > 0 ? largest : 1.0;
}

void SetSteadyRetryStart(SolverModel* m, double t0, int retry, double scale, double* yy0,
                         double* yp0)
{
    for (int u = 0; u < m->integratedCount; ++u)
        if (m->steadyFlags[u])
            yy0[u] = SteadyRetryStarts[retry] * scale;
    DaeStartDerivatives(m, t0, yy0, yp0);
}
