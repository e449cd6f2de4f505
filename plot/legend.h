// A plot's legend: a small modeless dialog that lists, for every data set
// with a shown curve, a heading, a box in the plot's background colour with
// a sample of each shown curve (a line for a solution, a filled circle for
// the experiment) and the curve's name. One legend per plot, a child of the
// plot window; it follows the plot's data at every paint.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/scrolwin.h>

class PlotWindow;

// Sizes of the legend's rows, from the extent (w, h) of "0" in its font.
struct LegendMeasures
{
    int w = 0, h = 0;
    int row = 0;      // R: 1.25 h, halves up
    int gap = 0;      // G = R - h
    int heading = 0;  // h / 3
    int half = 0;     // h / 2
    int left = 0;     // X = 2 w
    int box = 0;      // B = 8 w

    LegendMeasures(int w, int h);
};

// The height the legend needs: one bottom row plus, for every data set with
// s >= 1 shown curves, its heading, box and s rows.
int LegendHeight(const LegendMeasures& m, const std::vector<int>& shownCounts);

class LegendWindow : public wxScrolledWindow
{
public:
    LegendWindow(wxWindow* parent, wxWindowID id, PlotWindow* plot, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxVSCROLL);
    ~LegendWindow() override;

    // Shown curves per data set of the plot, in list order.
    std::vector<int> ShownCounts() const;
    // The legend over a part of its virtual area (origin and size in
    // logical units): the paint draws the visible part, tests a bitmap.
    void Render(wxDC& dc, const wxPoint& origin, const wxSize& size);

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

    PlotWindow* plot;  // the plot described; the legend dies with it

    wxDECLARE_EVENT_TABLE();
};

class LegendDialog : public wxDialog
{
public:
    LegendDialog(PlotWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~LegendDialog() override;

    LegendWindow* GetLegendWindow() const { return legend; }

private:
    LegendWindow* legend;
};

// The plot's legend (its child with the legend id), or null.
LegendDialog* FindLegend(PlotWindow* plot);
// Shows the plot's legend, created on first use; nothing for a plot
// without data sets.
void ShowLegend(PlotWindow* plot);
// After the plot's format changed: the open legend recomputes its height
// and repaints.
void UpdateLegend(PlotWindow* plot);
