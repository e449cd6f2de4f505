// A reaction model built the way the program builds it: mechanism lines in
// the mechanism table, the model rebuilt from them, the user's settings on
// the model's grid, then the solver record.
#pragma once

#include <vector>

#include <wx/string.h>

#include "model/conditions.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "model/solvermodel.h"
#include "mechanism_fill.h"

class KineticsModel
{
public:
    KineticsModel() = default;
    KineticsModel(const KineticsModel&) = delete;
    KineticsModel& operator=(const KineticsModel&) = delete;
    ~KineticsModel() { FreeSolverModel(record); }

    bool Build(const std::vector<MechLine>& lines)
    {
        FillMechanism(mechanism, lines);
        return mechanism.IsValid() && model.Build(mechanism);
    }

    int Index(const char* name) const { return model.species.IndexOf(name); }

    // The model grid's columns: initial concentration, equation kind, expression.
    void SetInitial(const char* name, double value)
    {
        model.SetValueAsDouble(Index(name), 1, value);
    }
    void SetSteady(const char* name) { model.SetValue(Index(name), 3, "0"); }
    void SetAlgebraic(const char* name, const char* expression)
    {
        const int s = Index(name);
        model.SetValue(s, 3, wxString::Format("C%d", s + 1));
        model.SetValue(s, 5, expression);
    }

    SolverModel* MakeRecord()
    {
        FreeSolverModel(record);
        record = model.MakeSolverModel(conditions);
        return record;
    }

    ReactTable mechanism;
    ModelDescr model;
    Conditions conditions;
    SolverModel* record = nullptr;
};
