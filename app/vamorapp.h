// The application object: owns the one open task. Every part of the program
// reaches the task through wxGetApp().
#pragma once

#include <wx/app.h>
#include <wx/string.h>

class Conditions;
class ExpDataTable;
class ModelDescr;
class RateTable;
class ReactTable;

class VamorApp : public wxApp
{
public:
    VamorApp();
    ~VamorApp() override;

    // The task objects live from start-up to exit; a new task empties them,
    // never replaces them.
    void CreateTaskObjects();
    void DeleteTaskObjects();

    // A calculation needs at least one species and one rate.
    bool CanStartCalculation() const;

    int flags = 0;            // bit 0: the last inverse run optimised the constants
    wxString description;     // comment lines at the head of the task file
    ReactTable* mechanism = nullptr;
    ModelDescr* model = nullptr;
    RateTable* rateTable = nullptr;  // views the model
    ExpDataTable* experiment = nullptr;
    Conditions* conditions = nullptr;
};

wxDECLARE_APP(VamorApp);
