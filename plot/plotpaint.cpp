// The paint of a plot: frame, margin band, plot area, ranges, axes with
// their labels, grid lines, then the curves inside the plot area.
#include <algorithm>
#include <cmath>

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/intl.h>

#include "plot/axisticks.h"
#include "plot/plotwindow.h"

namespace {

// Halves away from zero, as every size derived from the font.
int Nearest(double v)
{
    return RoundToInt(v);
}

// trunc(0.67 * w) with 0.67 in single precision: an exponent's width.
int ExponentWidth(int w)
{
    // Example: a width of 30 gives 20.
    return static_cast<int>(static_cast<float>(w) * 0.67f);
}

wxFont ScaledFont(const wxFont& font, double factor)
{
    wxFont f = font;
    // The point size is rounded: 10 pt scaled by 0.67 gives 7, and by 1.2 gives 12.
    f.SetPointSize(Nearest(factor * font.GetPointSize()));
    return f;
}

}  // namespace

// ---------------------------------------------------------------- mapping

double PlotWindow::XOffset(double x) const
{
    return AxisOffset(xWindow, xScale.IsLog(), false, plotArea.width, x);
}

double PlotWindow::YOffset(double y) const
{
    return AxisOffset(yWindow, yScale.IsLog(), true, plotArea.height, y);
}

int PlotWindow::XToPixel(double x) const
{
    // PixelRound saturates, so a value that cannot be mapped yields a clamped pixel rather than
    // undefined conversion.
    return plotArea.x + PixelRound(XOffset(x));
}

int PlotWindow::YToPixel(double y) const
{
    return plotArea.y + PixelRound(YOffset(y));
}

double PlotWindow::PixelToX(int px) const
{
    // Inverse mapping; the pixel is made relative to the plot area before AxisValue sees it.
    return AxisValue(xWindow, xScale.IsLog(), false, plotArea.width, px - plotArea.x);
}

double PlotWindow::PixelToY(int py) const
{
    return AxisValue(yWindow, yScale.IsLog(), true, plotArea.height, py - plotArea.y);
}

int PlotWindow::ScalePixel(const AxisScale& scale, double value) const
{
    return scale.IsVertical() ? YToPixel(value) : XToPixel(value);
}

const AxisWindow& PlotWindow::WindowOf(const AxisScale& scale) const
{
    return scale.IsVertical() ? yWindow : xWindow;
}

wxSize PlotWindow::TextSize(const wxString& text, const wxFont& font) const
{
    // The window's own measure, so that a picture drawn into a bitmap is
    // laid out as the one on the screen.
    int w = 0, h = 0;
    GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
    return wxSize(w, h);
}

// ---------------------------------------------------------------- ranges

bool PlotWindow::AutoAxis(AxisScale& scale, AxisWindow& window, int column, int rangeSet, bool headroom,
                          int limit)
{
    // The least positive value starts at the window's current log floor and is handed to
    // ComputeRange. The window is worked on as a copy, so a failed AutoAxisWindow leaves the real
    // one as it was.
    double least = window.logFloor;
    const Range r = ComputeRange(column, rangeSet, &least);
    AxisWindow w = window;
    if (!AutoAxisWindow(r, least, headroom, scale.IsLog(), w))
        return false;
    window = w;
    // Ticks come from the window actually shown, headroom included, with the caller's limit: 16
    // for X and 12 for Y from ComputeRanges.
    const Range shown(w.minimum, w.Maximum());
    if (scale.IsLog())
        scale.ComputeLog(shown, limit);
    else
        scale.ComputeLinear(shown, limit);
    return true;
}

void PlotWindow::SpaceManualLabels(AxisScale& scale, const AxisWindow& window)
{
    const bool vertical = scale.IsVertical();
    const int length = vertical ? plotArea.height : plotArea.width;
    // An empty plot area (a window on its way to its size) says nothing.
    if (scale.IsLog() || length <= 0 || !window.IsUsable(false) || !(scale.step > 0.0))
        return;
    // Pixels between labels: step 0.2 over span 1 on 400 pixels gives 80.
    const double spacing = scale.step / window.span * length;
    // A vertical axis needs one text height between labels. A horizontal one needs the widest end
    // label plus half a cell.
    int room = textCell.y;
    if (!vertical) {
        // The labels at the ends have the most digits (and the sign).
        const wxString format = LinearLabelFormat(scale);
        const double ends[2] = {scale.labelStart, scale.labelStart + scale.intervals * scale.labelStep};
        int widest = 0;
        for (double label : ends)
            widest = std::max(widest, TextSize(LinearLabelText(label, format), labelFont).x);
        room = widest + textCell.x / 2;
    }
    if (spacing >= room)
        return;
    const int minor = scale.minor;
    // Too crowded: the ticks are recomputed automatically for this window, but the user's minor
    // interval count is restored afterwards.
    scale.ComputeLinear(Range(window.minimum, window.Maximum()), vertical ? 12 : 16);
    scale.minor = minor;
}

void PlotWindow::ComputeRanges()
{
    // A manual axis whose span is still 0 has never been set: automatic.
    const bool xManual = !xAuto && xWindow.span != 0.0;
    // A manual axis whose span is still 0 has never been set and is handled as automatic.
    const bool yManual = !yAuto && yWindow.span != 0.0;
    if (xManual)
        xUsable = true;
    else
        xUsable = AutoAxis(xScale, xWindow, abscissa == -1 ? -2 : abscissa, xRangeSet, abscissa != -1, 16);
    if (yManual)
        yUsable = true;
    else
        yUsable = AutoAxis(yScale, yWindow, yColumn, yRangeSet, true, 12);
    // Decades are set once the window is final, manual or automatic, because IsUsable and the
    // mappings read them.
    if (xScale.IsLog())
        xWindow.SetDecades();
    if (yScale.IsLog())
        yWindow.SetDecades();
    // A successful automatic range is not enough: the resulting window must also be usable.
    xUsable = xUsable && xWindow.IsUsable(xScale.IsLog());
    yUsable = yUsable && yWindow.IsUsable(yScale.IsLog());
    // The user's manual scale stays as it was given; only the ticks drawn
    // at this size are spaced.
    xShown = xScale;
    yShown = yScale;
    if (xManual)
        SpaceManualLabels(xShown, xWindow);
    if (yManual)
        SpaceManualLabels(yShown, yWindow);
}

// ---------------------------------------------------------------- paint

void PlotWindow::Render(wxDC& dc, const wxSize& clientSize)
{
    // Sizes are in logical units, so a scaled DC still gets a frame that fits.
    const int w = dc.DeviceToLogicalXRel(clientSize.x);
    const int h = dc.DeviceToLogicalYRel(clientSize.y);
    labelFont = wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxString(),
                       wxFONTENCODING_DEFAULT);
    dc.SetFont(labelFont);
    // The width and height of "00" in the label font drive every margin in PlotAreaRect.
    textCell = TextSize("00", labelFont);
    // Exponents are lifted by a quarter text height: a height of 16 gives 4.
    raise = Nearest(0.25 * textCell.y);
    frame = PlotFrameRect(w, h, aspect);
    plotArea = PlotAreaRect(frame, textCell.x, textCell.y);

    // Outside the frame: the window's background. The frame and the plot
    // area are drawn over each other, every pixel once per layer.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    // The frame sits top-left, so only the strips to its right and below it need the window
    // colour.
    if (frame.width < w)
        dc.DrawRectangle(frame.width, 0, w - frame.width, h);
    if (frame.height < h)
        dc.DrawRectangle(0, frame.height, frame.width, h - frame.height);
    // The white margin band, then the plot area with its 2-pixel border.
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(frame);
    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(axisColour, 2, wxPENSTYLE_SOLID));
    // The 2-pixel pen straddles the edge; the deflate keeps the mapping inside the drawn border.
    dc.DrawRectangle(plotArea);
    plotArea.Deflate(1, 1);

    if (!dataSets.IsEmpty()) {
        // The grid bits are re-derived from gridLines at each paint, the same way SetFormat does.
        const bool main = gridLines == PlotFormat::GridMain || gridLines == PlotFormat::GridAll;
        const bool all = gridLines == PlotFormat::GridAll;
        for (AxisScale* s : {&xScale, &yScale})
            s->flags = (s->flags & ~(AxisMainGrid | AxisMinorGrid)) | (main ? AxisMainGrid : 0) |
                       (all ? AxisMinorGrid : 0);
        // Must follow the final plotArea, since SpaceManualLabels measures against its size.
        ComputeRanges();
        // An axis that cannot map values (nothing to show on it) is left
        // out, and so are the curves, which need both.
        if (xUsable)
            DrawAxis(dc, xShown);
        if (yUsable)
            DrawAxis(dc, yShown);
        if (xUsable)
            DrawGridLines(dc, xShown);
        if (yUsable)
            DrawGridLines(dc, yShown);
        if (xUsable && yUsable && plotArea.width > 0 && plotArea.height > 0) {
            // Curves are confined to the plot area, and each data set is drawn against time or
            // against the abscissa column.
            dc.SetClippingRegion(plotArea);
            for (const PlotData* d : dataSets) {
                if (abscissa == -1)
                    DrawTimeCurves(dc, *d);
                else
                    DrawXYCurves(dc, *d);
            }
            dc.DestroyClippingRegion();
        }
    }
    // Pen and brush are released so the DC keeps none of this paint's objects.
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

// ---------------------------------------------------------------- axes

void PlotWindow::DrawAxis(wxDC& dc, const AxisScale& scale)
{
    dc.SetPen(wxPen(axisColour, 2, wxPENSTYLE_SOLID));
    if (scale.IsLog())
        DrawLogAxis(dc, scale);
    else
        DrawLinearAxis(dc, scale);
    if (!scale.IsVertical())
        DrawAbscissaTitle(dc);
    dc.SetPen(wxNullPen);
}

void PlotWindow::DrawMajorTick(wxDC& dc, const AxisScale& scale, int pixel)
{
    // GetBottom is the last row, so `bottom` is one past the area.
    const int left = plotArea.x, bottom = plotArea.GetBottom() + 1;
    if (scale.IsVertical())
        dc.DrawLine(left - 8, pixel, left - 2, pixel);
    else
        dc.DrawLine(pixel, bottom + 1, pixel, bottom + 7);
}

void PlotWindow::DrawMinorTicks(wxDC& dc, const AxisScale& scale, const std::vector<double>& values)
{
    if (values.empty())
        return;
    dc.SetPen(wxPen(axisColour, 1, wxPENSTYLE_SOLID));
    const int left = plotArea.x, bottom = plotArea.GetBottom() + 1;
    for (double v : values) {
        const int p = ScalePixel(scale, v);
        if (scale.IsVertical())
            dc.DrawLine(left - 6, p, left - 2, p);
        else
            dc.DrawLine(p, bottom + 1, p, bottom + 5);
    }
}

void PlotWindow::DrawLinearAxis(wxDC& dc, const AxisScale& scale)
{
    const AxisWindow& win = WindowOf(scale);
    const double lo = win.minimum, hi = win.Maximum();
    const int left = plotArea.x, top = plotArea.y, width = plotArea.width;
    const int bottom = top + plotArea.height;
    const wxString format = LinearLabelFormat(scale);
    // A tick within 0.1 % of a step of a window end counts as lying on that end.
    const double eps = 0.001 * scale.step;
    const wxFont expFont = ScaledFont(labelFont, 0.67);
    const wxString timesTen = TimesTenText();
    const wxString expText = ExponentText(scale.exponent);
    // Width of the times-ten suffix: the times-ten text plus the exponent at 0.67 of its width.
    const int expw = TextSize(timesTen, labelFont).x + ExponentWidth(TextSize(expText, labelFont).x);

    const std::vector<MajorTick> ticks = MajorTicks(scale);
    for (size_t i = 0; i < ticks.size(); ++i) {
        const MajorTick& tick = ticks[i];
        const bool lastLabel = i + 1 == ticks.size();
        wxString text = LinearLabelText(tick.label, format);
        const wxSize ls = TextSize(text, labelFont);
        const int p = ScalePixel(scale, tick.value);
        if (!scale.IsVertical()) {
            int x = p - ls.x / 2;
            const int y = bottom + 9;
            // Only the last label carries the exponent. If the label with its suffix passes two
            // cells beyond the right edge, it is moved back. Example: limit 500, x 470, label 30
            // and suffix 40 give an overflow of 40, so x becomes 430.
            if (lastLabel && scale.exponent != 0) {
                const int limit = left + width - 1 + 2 * textCell.x;
                if (x + ls.x + expw > limit)
                    x -= x + ls.x + expw - limit;
                text += timesTen;
                dc.DrawText(text, x, y);
                dc.SetFont(expFont);
                dc.DrawText(expText, x + TextSize(text, labelFont).x, y - raise);
                dc.SetFont(labelFont);
            } else {
                dc.DrawText(text, x, y);
            }
            // A tick at a window end is drawn on the border line instead of at its rounded pixel.
            const int tx = std::fabs(tick.value - lo) < eps ? left - 1
                           : std::fabs(hi - tick.value) < eps ? left + width
                                                               : p;
            DrawMajorTick(dc, scale, tx);
        } else {
            const int y = p - ls.y / 2;
            dc.DrawText(text, left - ls.x - 10, y);
            if (lastLabel && scale.exponent != 0) {
                // The suffix goes one text row above the top label. If that row is still below the
                // area's top, it is clamped just under the top. If it is more than half a row
                // above, it is moved 4 pixels right.
                int ex = left - expw - 5, ey = y - textCell.y;
                if (ey - raise / 2 > top)
                    ey = top + raise / 2;
                else if (ey + textCell.y / 2 < top)
                    ex += 4;
                dc.DrawText(timesTen, ex, ey);
                dc.SetFont(expFont);
                dc.DrawText(expText, ex + TextSize(timesTen, labelFont).x, ey - raise);
                dc.SetFont(labelFont);
            }
            const int ty = std::fabs(tick.value - lo) < eps ? bottom
                           : std::fabs(hi - tick.value) < eps ? top - 1
                                                               : p;
            DrawMajorTick(dc, scale, ty);
        }
    }
    DrawMinorTicks(dc, scale, MinorTicks(scale, lo, hi));
}

void PlotWindow::DrawLogAxis(wxDC& dc, const AxisScale& scale)
{
    const AxisWindow& win = WindowOf(scale);
    // On a log axis each major tick gets its own power label; there is no shared exponent.
    for (const MajorTick& tick : MajorTicks(scale)) {
        const int p = ScalePixel(scale, tick.value);
        DrawMajorTick(dc, scale, p);
        DrawPowerLabel(dc, tick.label, tick.exponent, p, !scale.IsVertical());
    }
    DrawMinorTicks(dc, scale, MinorTicks(scale, win.minimum, win.Maximum()));
}

void PlotWindow::DrawPowerLabel(wxDC& dc, double mantissa, int exponent, int pixel, bool horizontal)
{
    const wxString base = PowerLabelBase(mantissa);
    const wxString expText = ExponentText(exponent);
    const wxSize bs = TextSize(base, labelFont);
    // The total width of base and exponent is used to centre the label under a tick or to
    // right-align it beside one.
    const int W = bs.x + ExponentWidth(TextSize(expText, labelFont).x);
    int x, y;
    if (horizontal) {
        x = pixel - W / 2;
        y = plotArea.y + plotArea.height + 9;
    } else {
        x = plotArea.x - W - 10;
        y = pixel - bs.y / 2;
    }
    dc.DrawText(base, x, y);
    dc.SetFont(ScaledFont(labelFont, 0.67));
    dc.DrawText(expText, x + bs.x, y - raise);
    dc.SetFont(labelFont);
}

void PlotWindow::DrawAbscissaTitle(wxDC& dc)
{
    // Shows "Time" for abscissa -1; otherwise the bracketed name at that visible ordinal.
    const wxString title = abscissa == -1 ? _("Time") : "[" + curveList.GetVisibleName(abscissa) + "]";
    const wxFont font = ScaledFont(labelFont, 1.2);
    const wxSize s = TextSize(title, font);
    dc.SetFont(font);
    // One text row below the tick labels.
    dc.DrawText(title, plotArea.x + plotArea.width / 2 - s.x / 2, plotArea.y + plotArea.height + 9 + textCell.y);
    dc.SetFont(labelFont);
}

// ---------------------------------------------------------------- grid

void PlotWindow::DrawGridLine(wxDC& dc, const AxisScale& scale, double value, bool strictlyInside)
{
    const int left = plotArea.x, top = plotArea.y, width = plotArea.width, height = plotArea.height;
    const int p = ScalePixel(scale, value);
    if (scale.IsVertical()) {
        // With strictlyInside, lines on the area's first and last rows or columns are skipped. Log
        // axes ask for this; linear axes draw every line.
        if (!strictlyInside || (top < p && p < top + height - 1))
            dc.DrawLine(left, p, left + width - 1, p);
    } else if (!strictlyInside || (left < p && p < left + width - 1)) {
        dc.DrawLine(p, top, p, top + height - 1);
    }
}

void PlotWindow::DrawGridLines(wxDC& dc, const AxisScale& scale)
{
    // Grid lines run along pixel rows and columns: smoothing would not
    // change them, and drawing the dotted ones smoothed costs more than
    // the rest of the paint.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc)
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
    const AxisWindow& win = WindowOf(scale);
    const double lo = win.minimum, hi = win.Maximum();
    wxPen pen(gridColour, 1, wxPENSTYLE_SOLID);
    // Main lines are solid and minor lines dotted, both one pixel wide in the grid colour. Minor
    // lines need a non-zero minor interval count.
    if (scale.flags & AxisMainGrid) {
        dc.SetPen(pen);
        for (double v : MainGridValues(scale, lo, hi))
            DrawGridLine(dc, scale, v, scale.IsLog());
    }
    if ((scale.flags & AxisMinorGrid) && scale.minor != 0) {
        pen.SetStyle(wxPENSTYLE_DOT);
        dc.SetPen(pen);
        for (double v : MinorTicks(scale, lo, hi))
            DrawGridLine(dc, scale, v, scale.IsLog());
    }
    dc.SetPen(wxNullPen);
    // Antialiasing is restored to the default for the curves drawn next.
    if (gc)
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
}
