// A plot page: draws its data sets (solutions and the experimental data)
// against time or against another column, with axes, labels, grid lines,
// curves and markers; shows values under a left click and a popup menu
// under a right click. The window owns its data sets.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/window.h>

#include "model/range.h"
#include "plot/axisscale.h"
#include "plot/plotdata.h"
#include "plot/plotformat.h"
#include "plot/plotlayout.h"

class ExpDataTable;
class Solution;
class wxDC;
class wxMenu;

// Popup menu commands. "Show legend" and "Format" are not handled here:
// they travel up to the main frame as ordinary command events.
enum
{
    PlotMenuShowLegend = 6011,
    PlotMenuAddSolution = 6013,
    PlotMenuRemoveSolution = 6014,
    PlotMenuFormat = 6015
};

struct RealPoint
{
    double x = 0.0;
    double y = 0.0;

    RealPoint() = default;
    RealPoint(double x_, double y_) : x(x_), y(y_) {}
    // Both coordinates agree to within the double precision of their size.
    bool IsEqual(const RealPoint& p) const;
    double Distance(const RealPoint& p) const;
};
typedef std::vector<RealPoint> RealPointArray;

// A rectangle in data units: origin at the minima, sizes the differences.
struct RealRect
{
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;

    RealRect(const Range& xRange, const Range& yRange);
    RealRect(const RealPoint& a, const RealPoint& b);
};

// Runs parallel to a list of choice texts; null stands for the experiment.
typedef std::vector<Solution*> SolutionArray;

// The next plot is number 1 again (new task).
void ResetPlotCounter();

// After experiment columns were deleted: the plots among the children of
// `pages` forget the curves of those columns.
void ForgetDeletedExperimentColumns(wxWindow* pages);

class PlotWindow : public wxWindow
{
public:
    PlotWindow(wxWindow* parent, wxWindowID id, PlotData* first = nullptr,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~PlotWindow() override;

    int GetPlotNumber() const { return plotNumber; }
    int GetDataCount() const { return int(dataSets.GetCount()); }

    // Data sets.
    void AddPlotData(PlotData* data);
    void RemovePlotData(PlotData* data);
    void UpdateCurveList();
    // Drops the experiment's curves whose data column no longer exists
    // (the legend and the curves table list only existing columns), then
    // repaints the plot and its legend. False when nothing was dropped.
    bool ForgetDeletedColumns();
    void AssignCurveColours(PlotData* data);
    PlotData* FindPlotData(bool solution, int serial) const;
    // -1 or an index at or past the end: the last data set; null when empty.
    PlotData* GetPlotData(int index) const;
    int IndexOfPlotData(const PlotData* data) const;
    void CopyPlotDataList(PlotDataList& target) const;
    void SetCurveAttrs(const PlotDataList& source);
    bool CanAddData() const;
    bool ListAvailableData(wxArrayString& texts, SolutionArray& sources) const;
    // Offers what can still be added in the "Data selection" choice (over
    // `parent`) and adds the chosen data set; null when nothing was added.
    PlotData* AddChosenData(wxWindow* parent);

    // Format.
    void GetFormat(PlotFormat& format) const;
    void GetFullFormat(PlotFormat& format) const;
    void SetFormat(const PlotFormat& format);
    bool IsSameFormat(const PlotFormat& format) const;

    // Drawing: the whole picture for a client area of the given size. The
    // paint handler draws on the window; tests and benchmarks on a bitmap.
    void Render(wxDC& dc, const wxSize& clientSize);

    // Layout and mapping, as left by the last paint.
    int XToPixel(double x) const;
    int YToPixel(double y) const;
    double PixelToX(int px) const;
    double PixelToY(int py) const;
    Range ComputeRange(int column, int dataSet, double* leastPositive = nullptr) const;
    bool HitTest(int x, int y, int tolerance, wxArrayString& names, RealPointArray& points) const;
    // The value tip's text for the hits of HitTest.
    static wxString TipText(const wxArrayString& names, const RealPointArray& points);
    // The popup menu with its items enabled for the plot's state.
    wxMenu* CreatePopupMenu() const;

    // State. Between line mode and grid colour: the plot format.
    int plotNumber;
    int aspect = 674;
    wxSize textCell;
    wxRect frame;
    wxRect plotArea;     // inside the 1-pixel border
    AxisWindow xWindow;  // minimum, span, decades and log floor of X
    AxisWindow yWindow;
    bool xUsable = false;  // the last paint could map X (Y) values
    bool yUsable = false;
    int lineMode = PlotFormat::Straight;
    int abscissa = -1;
    bool xAuto = true;
    int xRangeSet = -1;
    bool yAuto = true;
    int yColumn = -1;
    int yRangeSet = -1;
    // The user's ticks on a manual axis, the automatic ones otherwise: what
    // the plot format reads and writes.
    AxisScale xScale;
    AxisScale yScale;
    // The ticks the last paint drew: the scales above, except that a manual
    // step too fine for the plot area gives way to the automatic one there.
    AxisScale xShown;
    AxisScale yShown;
    int gridLines = PlotFormat::GridAll;
    wxColour background;
    wxColour axisColour;
    wxColour gridColour;
    CurveList curveList;
    PlotDataList dataSets;

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnAddSolution(wxCommandEvent& event);
    void OnRemoveSolution(wxCommandEvent& event);

    // Paint steps.
    void ComputeRanges();
    // The automatic window and ticks of one axis; false when it has
    // nothing to show.
    bool AutoAxis(AxisScale& scale, AxisWindow& window, int column, int rangeSet, bool headroom, int limit);
    // A manual linear step whose labels would stand closer than a label's
    // height (up) or its width and a gap (across) gives way to the
    // automatic step, keeping the minor count, as a step of too many
    // intervals does. Applied to the ticks drawn, never to the user's
    // scale: a larger window shows the user's step again.
    void SpaceManualLabels(AxisScale& scale, const AxisWindow& window);
    void DrawAxis(wxDC& dc, const AxisScale& scale);
    void DrawLinearAxis(wxDC& dc, const AxisScale& scale);
    void DrawLogAxis(wxDC& dc, const AxisScale& scale);
    void DrawMajorTick(wxDC& dc, const AxisScale& scale, int pixel);
    void DrawMinorTicks(wxDC& dc, const AxisScale& scale, const std::vector<double>& values);
    void DrawPowerLabel(wxDC& dc, double mantissa, int exponent, int pixel, bool horizontal);
    void DrawAbscissaTitle(wxDC& dc);
    void DrawGridLines(wxDC& dc, const AxisScale& scale);
    void DrawGridLine(wxDC& dc, const AxisScale& scale, double value, bool strictlyInside);
    void DrawTimeCurves(wxDC& dc, const PlotData& data);
    void DrawXYCurves(wxDC& dc, const PlotData& data);
    // Curves of a solution against time (a = -1) or against its column a.
    void DrawSolutionCurves(wxDC& dc, const Solution& s, const PlotData& data, int a);
    void DrawExperiment(wxDC& dc, const PlotData& data);
    void StrokeClipped(wxDC& dc);

    // Value <-> pixel along one axis, unrounded, relative to the plot area.
    double XOffset(double x) const;
    double YOffset(double y) const;
    int ScalePixel(const AxisScale& scale, double value) const;
    const AxisWindow& WindowOf(const AxisScale& scale) const;
    wxSize TextSize(const wxString& text, const wxFont& font) const;
    // Keeps the abscissa and Y column on their names when the visible
    // ordinals shift.
    void RemapOrdinals(const wxString& abscissaName, const wxString& yColumnName);

    wxFont labelFont;
    int raise = 0;  // how far exponents stand above their base text
    PolylineClipper clipper;

    wxDECLARE_EVENT_TABLE();
};
