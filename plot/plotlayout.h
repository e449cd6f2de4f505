// The arithmetic of a plot's paint, free of drawing: the frame with its
// fixed aspect, the plot area inside it, the automatic value window of an
// axis, the conversion between values and pixels, and the clipping of
// curve segments to the plot area before they become integer pixels.
#pragma once

#include <cstddef>
#include <vector>

#include <wx/gdicmn.h>

#include "model/range.h"

// The frame's height is `aspect` thousandths of its width; it fills the
// client width or height and sits in the top-left corner.
wxRect PlotFrameRect(int width, int height, int aspect = 674);
// The plot area inside the frame for a text cell of tw x th pixels (before
// the paint shrinks it by the 1-pixel border).
wxRect PlotAreaRect(const wxRect& frame, int tw, int th);

// Beyond this distance from the origin every pixel coordinate is clamped:
// far outside any window, and well inside what the drawing back end takes.
constexpr int PixelLimit = 1 << 22;
// The one conversion of a pixel position to int: nearest, halves away
// from zero; NaN and out-of-range values saturate at -/+PixelLimit.
int PixelRound(double v);

// The value window one axis shows.
struct AxisWindow
{
    double minimum = 0.0;
    double span = 0.0;
    double decadeMinimum = 0.0;  // logarithmic axes: log10(minimum)
    double decadeSpan = 0.0;     // log10(minimum + span) - decadeMinimum
    double logFloor = 0.0;       // stands in for values <= 0 on a log axis

    double Maximum() const { return minimum + span; }
    // Sets the decade values from the window.
    void SetDecades();
    // Whether values can be mapped: a finite window of positive width and,
    // on a logarithmic axis, a positive minimum.
    bool IsUsable(bool log) const;
};

// Pixel offset of a value from the axis's start (left edge, or top edge
// of a vertical axis, where larger values are higher up), unrounded; NaN
// when the window cannot map it.
double AxisOffset(const AxisWindow& w, bool log, bool vertical, int length, double v);
// The value at a pixel offset; the window's minimum for an axis of length 0.
double AxisValue(const AxisWindow& w, bool log, bool vertical, int length, int offset);

// The value range rules of a plot column (not of time): no negative values,
// {0, 1} for no value at all, and a minimum of 0 when the values vary by at
// most 1 % of the maximum.
Range ValueRange(Range r);

// The automatic window of an axis from the range of its data and the least
// positive value met: `headroom` adds 1.5 % to the span, the log floor
// follows the least positive value but stays above 5e-20 of the top, and a
// logarithmic axis starts no lower than the floor. A span of 0 is widened
// to reach 0 (or to {0, 1}). False, with the window left alone, when there
// is nothing to show (no value, or nothing positive on a log axis).
bool AutoAxisWindow(Range r, double leastPositive, bool headroom, bool log, AxisWindow& w);

// Clips polylines to a rectangle in double precision and collects the
// visible runs as integer points, so that no far-away or non-finite value
// is ever converted to a pixel.
class PolylineClipper
{
public:
    void SetBounds(double left, double top, double right, double bottom);
    void Clear();
    void MoveTo(double x, double y);
    void LineTo(double x, double y);

    size_t GetRunCount() const { return runStarts.size(); }
    // Points of run k: at least two.
    const wxPoint* RunPoints(size_t k) const { return points.data() + runStarts[k]; }
    int RunLength(size_t k) const;

private:
    void EndRun();
    void Emit(double x, double y);

    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;  // bounds
    double cx = 0.0, cy = 0.0;                      // pen position
    bool open = false;  // the last point emitted is the pen position
    std::vector<wxPoint> points;
    std::vector<size_t> runStarts;
};
