// Where an axis's ticks, labels and grid lines go, worked out from its
// AxisScale and the value window it shows, without drawing anything. The
// plot's paint draws what these lists hold.
#pragma once

#include <vector>

#include <wx/string.h>

#include "plot/axisscale.h"

// One major tick. Linear axes: `label` is the label value in units of the
// axis exponent. Logarithmic axes: the label is label * 10^exponent, with a
// label below 1 meaning the bare power of ten.
struct MajorTick
{
    double value;
    double label;
    int exponent;
};

// No list grows beyond this, whatever a stale or odd scale asks for.
constexpr size_t MaxTickCount = 4000;

// Major ticks.
std::vector<MajorTick> MajorTicks(const AxisScale& scale);
// Minor ticks (also where major ticks are, on linear axes).
std::vector<double> MinorTicks(const AxisScale& scale, double lo, double hi);
// Main grid lines: linear axes leave out lines on the window's ends;
// logarithmic axes give the major tick values (the drawing keeps those
// strictly inside the plot area).
std::vector<double> MainGridValues(const AxisScale& scale, double lo, double hi);

// printf format of linear labels: as many decimals as the label step shows,
// and every integer digit of the largest label (|largestLabel|), so that
// neighbouring labels always read differently.
wxString LinearLabelFormat(double labelStep, double largestLabel = 0.0);
// The format for the labels of a linear scale.
wxString LinearLabelFormat(const AxisScale& scale);
// "0" for a value that is exactly zero, else the value in that format.
wxString LinearLabelText(double value, const wxString& format);
// An exponent as text, with a true minus sign.
wxString ExponentText(int exponent);
// The base of a power-of-ten label: "10" or "2·10".
wxString PowerLabelBase(double mantissa);
// "×10", written before a raised exponent.
wxString TimesTenText();
