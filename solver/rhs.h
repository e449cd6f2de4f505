// The reaction model as the integrators see it: the right-hand side of the
// ODEs by mass action, its analytic Jacobian, the residual and Jacobian of
// the DAE form used with steady-state species, and the CVODE and IDA
// callbacks around them. All working values (rate constants, rates, the
// variable vector) are written into the SolverModel; nothing here allocates
// or throws, and every callback reports success.
#pragma once

#include <sundials/sundials_nvector.h>
#include <sundials/sundials_matrix.h>

struct SolverModel;

// ydot[u] = f_u(t, y) for the K integrated variables in slot order.
void ModelRhs(double t, const double* y, double* ydot, SolverModel* record) noexcept;

// J[c * ldim + i] = df_i/dy_c (column-major, as SUNDIALS' dense matrix):
// the mass-action dependence plus, by the chain rule, the dependence through
// algebraic species that depend on the integrated ones.
void ModelJacobian(double t, const double* y, double* J, long ldim, SolverModel* record) noexcept;

// Sets the variable vector to the state (t, y): t, T(t), I, the integrated
// species, the rate constants at T(t) and the algebraic species computed
// from them, as one evaluation of the right-hand side would leave it.
void ModelSetState(double t, const double* y, SolverModel* record) noexcept;

// The temperature program at time t.
double ModelTemperature(const SolverModel* record, double t);

// IDA residual: F_u = f_u - y'_u for differential, F_u = f_u for steady ones.
int DaeResidual(double t, N_Vector yy, N_Vector yp, N_Vector rr, void* record) noexcept;
// IDA Jacobian dF/dy + cj dF/dy'.
int DaeJacobian(double t, double cj, N_Vector yy, N_Vector yp, N_Vector rr, SUNMatrix J,
                void* record, N_Vector tmp1, N_Vector tmp2, N_Vector tmp3) noexcept;
// CVODE right-hand side and Jacobian.
int OdeRhsAdapter(double t, N_Vector y, N_Vector ydot, void* record) noexcept;
int OdeJacobianAdapter(double t, N_Vector y, N_Vector fy, SUNMatrix J, void* record,
                       N_Vector tmp1, N_Vector tmp2, N_Vector tmp3) noexcept;
