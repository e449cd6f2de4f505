/*
 * Computes a plot's paint geometry without drawing anything. PlotFrameRect gives the frame and
 * PlotAreaRect the axis area inside it. AutoAxisWindow fills an AxisWindow from a data range, and
 * SetDecades derives the logarithmic values that AxisOffset and AxisValue need to map values to
 * pixels and back. A log window's decades must therefore be set after its minimum or span change
 * and before mapping. PixelRound is the single conversion to integer pixels, and PolylineClipper
 * clips segments in double precision before any of their points reach it.
 */
#include "plot/plotlayout.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "plot/axisscale.h"

wxRect PlotFrameRect(int width, int height, int aspect)
{
    // A non-positive client size gives an empty frame.
    if (width <= 0 || height <= 0)
        return wxRect(0, 0, 0, 0);
    // The ratio is single precision and the products double precision:
    // 1000 x 800 must give a frame 673 high, as the float ratio 0.84249997
    // times 800 truncates to 673 (in float the product would round to 674).
    const float r = static_cast<float>((double(aspect) * width) / (1000.0 * height));
    // Below ratio 1 the frame takes the full width; otherwise it takes the full height. For
    // example, 2000 x 800 with aspect 674 gives r = 1.685 and a frame 1186 wide and 800 high.
    if (r < 1.0f)
        return wxRect(0, 0, width, TruncToInt(height * double(r)));
    return wxRect(0, 0, TruncToInt(width / double(r)), height);
}

namespace {

// Deflates one side by d; too large a deflation leaves an empty side
// centred where the old one was.
void DeflateSide(int& origin, int& size, int d)
{
    // Example: size 10 with d 6 moves the origin by 5 and leaves size 0.
    if (2 * d > size) {
        origin += size / 2;
        size = 0;
    } else {
        origin += d;
        size -= 2 * d;
    }
}

}  // namespace

wxRect PlotAreaRect(const wxRect& frame, int tw, int th)
{
    wxRect r = frame;
    // With tw 16 each side loses 52 pixels, then the shift of 12 leaves a left margin of 64 and a
    // right margin of 40. With th 20 the top keeps 40 and the bottom 60, which is room for the
    // labels and the title.
    DeflateSide(r.x, r.width, 13 * tw / 4);
    DeflateSide(r.y, r.height, 5 * th / 2);
    r.x += 3 * tw / 4;
    r.y -= th / 2;
    return r;
}

int PixelRound(double v)
{
    // The negated test also sends NaN to -PixelLimit.
    if (!(v >= -PixelLimit))
        return -PixelLimit;
    if (v > PixelLimit)
        return PixelLimit;
    return RoundToInt(v);
}

// ---------------------------------------------------------------- windows

void AxisWindow::SetDecades()
{
    // Needs a positive minimum; otherwise log10 gives NaN or -inf, and IsUsable then rejects the
    // window.
    decadeMinimum = std::log10(minimum);
    decadeSpan = std::log10(minimum + span) - decadeMinimum;
}

bool AxisWindow::IsUsable(bool log) const
{
    // Maximum is checked on its own because minimum + span can overflow even when both parts are
    // finite.
    if (!(std::isfinite(minimum) && std::isfinite(span) && span > 0.0 && std::isfinite(Maximum())))
        return false;
    return !log || (minimum > 0.0 && std::isfinite(decadeMinimum) && std::isfinite(decadeSpan) &&
                    decadeSpan > 0.0);
}

double AxisOffset(const AxisWindow& w, bool log, bool vertical, int length, double v)
{
    double f;
    if (log) {
        if (!(w.decadeSpan > 0.0))
            return std::numeric_limits<double>::quiet_NaN();
        // Values <= 0 are drawn at the log floor instead of failing.
        if (v <= 0.0)
            v = w.logFloor;
        const double d = std::log10(v) - w.decadeMinimum;
        if (!vertical)
            return d * length / w.decadeSpan;
        f = d / w.decadeSpan;
    } else {
        if (!(w.span > 0.0))
            return std::numeric_limits<double>::quiet_NaN();
        if (!vertical)
            return (v - w.minimum) * length / w.span;
        f = (v - w.minimum) / w.span;
    }
    // A vertical axis counts from the top: in window 0..10 with length 200, value 2.5 lies at
    // offset 50 horizontally but at 150 vertically.
    return (1.0 - f) * length;
}

double AxisValue(const AxisWindow& w, bool log, bool vertical, int length, int offset)
{
    // A length of 0 would divide by zero.
    if (length == 0)
        return w.minimum;
    // Inverse of AxisOffset: vertical offset 150 of 200 in window 0..10 gives f = 0.25 and the
    // value 2.5.
    const double f = vertical ? 1.0 - double(offset) / length : double(offset) / length;
    if (log)
        return std::pow(10.0, f * w.decadeSpan + w.decadeMinimum);
    return f * w.span + w.minimum;
}

Range ValueRange(Range r)
{
    if (r.minimum < 0.0)
        r.minimum = 0.0;
    // After the clamp, a maximum below the minimum (all values negative, or none at all) gives {0,
    // 1}.
    if (r.maximum < r.minimum)
        return Range(0.0, 1.0);
    if (r.maximum <= 0.0)
        return r;
    // Example: 99..100 varies by 1, which is at most 1 % of 100, so it becomes 0..100; 90..100
    // stays as it is.
    if (0.01 * r.maximum >= std::fabs(r.maximum - r.minimum))
        r.minimum = 0.0;
    return r;
}

bool AutoAxisWindow(Range r, double leastPositive, bool headroom, bool log, AxisWindow& w)
{
    if (r.IsEmpty() || !std::isfinite(r.minimum) || !std::isfinite(r.maximum))
        return false;
    // A least positive value of DBL_MAX or more counts as none found.
    if (log && !(leastPositive < DBL_MAX))
        return false;
    if (r.maximum == r.minimum) {
        const double v = r.minimum;
        // A single value v is widened to reach zero: 3 gives 0..6, -3 gives -6..0, and 0 gives
        // 0..1.
        r = v == 0.0 ? Range(0.0, 1.0) : v > 0.0 ? Range(0.0, 2.0 * v) : Range(2.0 * v, 0.0);
    }
    w.logFloor = leastPositive;
    w.minimum = r.minimum;
    w.span = r.maximum - r.minimum;
    if (headroom)
        w.span *= 1.015;
    // The floor is at least 5e-20 of the top; a top of 100 gives 5e-18. This bounds how many
    // decades a log axis can span.
    const double f = (w.minimum + w.span) * 5e-20;
    if (w.logFloor < f)
        w.logFloor = f;
    if (log && w.minimum < w.logFloor)
        w.minimum = w.logFloor;
    return true;
}

// ---------------------------------------------------------------- clipping

void PolylineClipper::SetBounds(double left, double top, double right, double bottom)
{
    x0 = left;
    y0 = top;
    x1 = right;
    y1 = bottom;
}

void PolylineClipper::Clear()
{
    points.clear();
    runStarts.clear();
    open = false;
}

int PolylineClipper::RunLength(size_t k) const
{
    // Run k ends where run k + 1 starts; the last run ends at the end of the points.
    const size_t end = k + 1 < runStarts.size() ? runStarts[k + 1] : points.size();
    return static_cast<int>(end - runStarts[k]);
}

void PolylineClipper::EndRun()
{
    // Only closes the run, so that the next visible segment starts a new one; points already
    // emitted stay.
    open = false;
}

void PolylineClipper::Emit(double x, double y)
{
    points.push_back(wxPoint(PixelRound(x), PixelRound(y)));
}

void PolylineClipper::MoveTo(double x, double y)
{
    EndRun();
    // Emits nothing: the start point is emitted by the next LineTo, and only if it is visible.
    cx = x;
    cy = y;
}

void PolylineClipper::LineTo(double x, double y)
{
    const double ax = cx, ay = cy;
    cx = x;
    cy = y;
    // A non-finite end breaks the curve, but the pen still moves to the new point.
    if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(x) && std::isfinite(y))) {
        EndRun();
        return;
    }
    // Liang-Barsky: the part t0 .. t1 of the segment lies inside. A clipped
    // end is put on the boundary that cut it exactly, so that a far-away
    // end point costs no precision along that boundary.
    const double dx = x - ax, dy = y - ay;
    double t0 = 0.0, t1 = 1.0;
    int side0 = -1, side1 = -1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to a boundary and outside it is dropped whole.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                EndRun();
                return;
            }
            continue;
        }
        const double t = q[i] / p[i];
        // p < 0 is where the segment enters through a side, p > 0 where it leaves; an entry after
        // the exit means it misses the rectangle.
        if (p[i] < 0.0) {
            if (t > t1) {
                EndRun();
                return;
            }
            if (t > t0) {
                t0 = t;
                side0 = i;
            }
        } else {
            if (t < t0) {
                EndRun();
                return;
            }
            if (t < t1) {
                t1 = t;
                side1 = i;
            }
        }
    }
    const double bound[4] = {x0, x1, y0, y1};
    auto at = [&](double t, int side, double& px, double& py) {
        px = side == 0 || side == 1 ? bound[side] : ax + t * dx;
        py = side == 2 || side == 3 ? bound[side] : ay + t * dy;
    };
    // A new run starts when the start point was clipped (a gap lies before it) or when no run is
    // open.
    if (side0 >= 0 || !open) {
        runStarts.push_back(points.size());
        double px = ax, py = ay;
        if (side0 >= 0)
            at(t0, side0, px, py);
        Emit(px, py);
    }
    double px = x, py = y;
    if (side1 >= 0)
        at(t1, side1, px, py);
    Emit(px, py);
    // The run stays open only when the end was not clipped, so that the next segment continues it.
    open = side1 < 0;
}
