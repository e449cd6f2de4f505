#include "app/vamorapp.h"

#include "model/conditions.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/ratetable.h"
#include "model/reacttable.h"

// The accessor only; the start-up file registers the application factory.
VamorApp& wxGetApp()
{
    return *static_cast<VamorApp*>(wxApp::GetInstance());
}

VamorApp::VamorApp() = default;

VamorApp::~VamorApp()
{
    DeleteTaskObjects();
}

void VamorApp::CreateTaskObjects()
{
    if (mechanism)
        return;
    mechanism = new ReactTable(MechanismRows);
    model = new ModelDescr;
    rateTable = new RateTable(model);
    experiment = new ExpDataTable(ExpTableRows);
    conditions = new Conditions(Conditions::DefaultT0, false, true, Conditions::DefaultTmax, 0.0,
                                Conditions::GridCapacity);
}

void VamorApp::DeleteTaskObjects()
{
    // The grids show these tables without owning them.
    delete conditions;
    delete experiment;
    delete rateTable;
    delete model;
    delete mechanism;
    conditions = nullptr;
    experiment = nullptr;
    rateTable = nullptr;
    model = nullptr;
    mechanism = nullptr;
}

bool VamorApp::CanStartCalculation() const
{
    return model && model->speciesCount > 0 && model->rateCount > 0;
}
