// What a plot shows: data sets (a computed solution or the experimental
// data) whose curves carry a packed attribute word each, and the plot's list
// of all column names with the colour every name has on that plot.
#pragma once

#include <cstdint>

#include <wx/colour.h>
#include <wx/list.h>
#include <wx/pen.h>

#include "model/namelist.h"

class ExpDataTable;
class Solution;

// The attribute word of a curve:
//   bit 0      copied from the species' attribute (unused by plotting)
//   bit 1      shown
//   bits 2-4   line width, or for experiment markers the size (radius - 2)
//   bits 5-7   pen style index (toolkit style 100 + index)
//   bits 8-31  blue, green, red
typedef uint32_t CurveAttr;

enum : uint32_t
{
    CurveShown = 0x2,
    CurveWidthShift = 2,
    CurveWidthMask = 0x7u << CurveWidthShift,
    CurveStyleShift = 5,
    CurveStyleMask = 0x7u << CurveStyleShift,
    CurveColourMask = 0xffffff00u
};

inline int CurveWidth(CurveAttr a)
{
    return int((a & CurveWidthMask) >> CurveWidthShift);
}
inline int CurveStyle(CurveAttr a)
{
    return int((a & CurveStyleMask) >> CurveStyleShift);
}
inline CurveAttr PackCurveColour(const wxColour& c)
{
    return CurveAttr(c.Red()) << 24 | CurveAttr(c.Green()) << 16 | CurveAttr(c.Blue()) << 8;
}
inline wxColour CurveColour(CurveAttr a, unsigned char alpha = 255)
{
    return wxColour((a >> 24) & 0xff, (a >> 16) & 0xff, (a >> 8) & 0xff, alpha);
}

// A pen for a stored width and style that GTK can draw: width 0 is drawn
// one pixel wide; style 5 (user dash) gets its own dash pattern, and the
// transparent and stipple styles 6 and 7 are drawn solid.
wxPen MakeCurvePen(const wxColour& colour, int width, int style);

// One data set of a plot: a solution or the experiment, with one curve per
// species or data column.
class PlotData
{
public:
    // Takes a reference on the solution; one curve for each species, shown when
    // the species varies in time.
    PlotData(Solution* solution, int width = 1, int style = 0, unsigned char alpha = 255);
    // One shown curve per data column (hidden columns too), by name.
    PlotData(ExpDataTable* table, int width = 1, int style = 0, unsigned char alpha = 255);
    // With `acquire`, the copy holds its own reference on the solution.
    PlotData(const PlotData& other, bool acquire = false);
    PlotData& operator=(const PlotData&) = delete;
    ~PlotData();

    void AcquireSource();
    void ReleaseSource();

    Solution* GetSolution() const { return isSolution ? solution : nullptr; }
    ExpDataTable* GetExperiment() const { return isSolution ? nullptr : experiment; }
    int GetCurveCount() const { return curves.GetCount(); }
    CurveAttr GetAttr(int i) const { return curves.GetAttr(i); }
    bool IsShown(int i) const { return (GetAttr(i) & CurveShown) != 0; }

    void SetWidthAll(int width);
    void SetStyleAll(int style);
    wxPen GetPen(int i) const;
    wxColour GetColour(int i) const;
    void SetShown(bool shown, int i);
    void SetWidth(int width, int i);
    void SetStyle(int style, int i);
    void SetColour(const wxColour& colour, int i);

    bool isSolution;
    unsigned char alpha;
    int defaultWidth;
    int defaultStyle;
    NameList curves;
    bool holdsReference = false;
    Solution* solution = nullptr;        // source of a solution data set
    ExpDataTable* experiment = nullptr;  // source of the experiment's data set

private:
    void ChangeBits(int i, CurveAttr mask, CurveAttr bits);
};

// A plot's data sets; the plot window's list deletes them.
WX_DECLARE_LIST(PlotData, PlotDataList);

// How lists and the legend name a data set: "Solution %d" with the
// solution's serial number, or "Experiment".
wxString DataSetLabel(const PlotData& data);

// A plot's column names over all its data sets, each with its colour
// (bits 8-31 as in CurveAttr) and bit 0 set while no data set has the name.
// Visible ordinals count the names without bit 0 in list order.
class CurveList
{
public:
    explicit CurveList(int capacity = 50) : names(capacity) {}

    enum : uint32_t { Hidden = 0x1 };

    void Clear();
    // Takes a data set's curve names, all visible, name i in palette colour i.
    void Assign(const NameList& curves);
    void SetHidden(bool hidden, int i);
    bool IsHidden(int i) const { return (names.GetAttr(i) & Hidden) != 0; }
    wxString GetVisibleName(int n) const;
    // Visible ordinal of an exact name; -1 when absent or hidden.
    int FindVisible(const wxString& name) const;
    wxColour GetVisibleColour(int n) const;
    void SetVisibleColour(const wxColour& colour, int n);
    // Makes the name visible (a new one with its palette colour, a hidden
    // one with its old colour) and returns its visible ordinal.
    int AddCurve(const wxString& name);
    int GetCount() const { return names.GetCount(); }
    int GetVisibleCount() const { return visibleCount; }

    NameList names;
    int visibleCount = 0;

private:
    int VisibleIndex(int n) const;  // list index of visible ordinal n, or -1
};
