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

VamorApp::VamorApp()
{
    solutions.DeleteContents(true);
}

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

namespace {

int PackRGB(int r, int g, int b)
{
    return r << 16 | g << 8 | b;
}

}  // namespace

void VamorApp::InitPlotPalette()
{
    static const unsigned char colours[22][3] = {
        {0, 0, 255},     {0, 224, 0},     {255, 0, 0},     {255, 0, 255},   {0, 255, 255},
        {255, 128, 0},   {255, 196, 0},   {172, 64, 255},  {196, 196, 0},   {0, 128, 255},
        {0, 196, 196},   {96, 255, 64},   {172, 128, 255}, {212, 0, 92},    {196, 88, 0},
        {255, 128, 196}, {96, 192, 255},  {184, 255, 0},   {128, 64, 212},  {0, 96, 212},
        {0, 224, 184},   {196, 32, 224}};
    if (palette.GetCount() < 50)
        palette.Alloc(50);
    for (const auto& c : colours)
        palette.Add(PackRGB(c[0], c[1], c[2]));
}

wxColour VamorApp::GetPlotColour(unsigned index) const
{
    if (index >= palette.GetCount())
        return wxColour(0, 0, 0, 255);
    const int c = palette[index];
    return wxColour((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff, 255);
}

void VamorApp::AddSolution(Solution* solution)
{
    ::AddSolution(solutions, solution);
}

Solution* VamorApp::AcquireSolution(Solution* solution)
{
    return ::AcquireSolution(solutions, solution);
}

void VamorApp::ReleaseSolution(Solution* solution)
{
    ::ReleaseSolution(solutions, solution);
}
