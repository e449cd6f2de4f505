#include "model/solvermodel.h"

void FreeSolverModel(SolverModel* model)
{
    delete model;
}
