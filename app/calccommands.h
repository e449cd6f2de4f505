// The output grid of the Start command, without windows.
#pragma once

class Conditions;
class TimeGrid;

// The nearest of 1, 1.5, 2, 2.5, 3, 4, 5, 7.5 and 10 times a power of ten,
// the smaller on a tie, with the sign of x; 0 and non-finite x unchanged.
double NiceNumber(double x);

// The grid a Start integrates over: from 0 to the end time in steps of
// NiceNumber(end / 250) with the automatic step, else the user's grid.
// False when the automatic grid has no positive, finite end time.
bool MakeOutputGrid(const Conditions& conditions, TimeGrid& grid);
