// Fills a mechanism the way the Mechanism page does, for the model tests.
#pragma once

#include <vector>

#include "model/reacttable.h"

struct MechLine
{
    const char* text;
    double A;
    bool disabled = false;
    double Ea = 0;
    double n = 0;
};

inline void FillMechanism(ReactTable& mech, const std::vector<MechLine>& lines)
{
    int row = 0;
    for (const MechLine& line : lines) {
        mech.SetValue(row, ReactColText, line.text);
        mech.SetValueAsDouble(row, ReactColA, line.A);
        mech.SetValueAsDouble(row, ReactColEa, line.Ea);
        mech.SetValueAsDouble(row, ReactColN, line.n);
        if (line.disabled)
            mech.DisableReaction(row, false);
        ++row;
    }
}
