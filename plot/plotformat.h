// A plot page's display settings as one flat record: the plot fills it and
// applies it, the plot-format dialog edits a copy.
#pragma once

#include <wx/colour.h>

struct PlotFormat
{
    enum { Straight = 0, Interpolation = 1, Spline = 2 };
    enum { GridNone = 0, GridMain = 1, GridAll = 2 };

    bool several = false;   // more than one data set (read by the dialog only)
    int lineMode = Straight;
    int abscissa = 0;       // -1 time, else a visible ordinal of the plot's names
    int xManual = 0;
    int abscissaItem = 0;   // the dialog's display list selection
    int xRangeSet = 0;      // data set giving the automatic X range; -1 all
    int xLog = 0;
    int yManual = 0;
    int yColumn = 0;        // -1 every shown column but the abscissa
    int yRangeSet = 0;
    int yLog = 0;
    double xMin = 0.0;
    double xMax = 1.0;
    double xLabelStep = 0.2;  // log axes: the factor between labelled decades
    int xMinorTicks = 0;      // 0..19 minor ticks between two labels
    double yMin = 0.0;
    double yMax = 1.0;
    double yLabelStep = 0.2;
    int yMinorTicks = 0;
    int gridLines = GridAll;
    wxColour gridColour = wxColour(212, 212, 255, 255);
    wxColour background = wxColour(247, 247, 247, 255);
};

// Minor ticks between two labels that a format can ask for.
constexpr int MaxMinorTicks = 19;
