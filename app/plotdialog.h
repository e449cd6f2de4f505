// The modal "Plot Format" dialog: edits a copy of one plot's format and
// copies of its data sets on two pages ("Curves" and "Scale"), and applies
// them on OK, Apply, or Yes when the user switches to another plot. Add and
// Remove change the plot's data sets at once.
#pragma once

#include <wx/dialog.h>

#include "plot/plotdata.h"
#include "plot/plotformat.h"

class CurvesTable;
class PageManager;
class PlotWindow;
class wxBookCtrlBase;
class wxButton;
class wxChoice;
class wxColourPickerCtrl;
class wxColourPickerEvent;
class wxGrid;
class wxGridEvent;
class wxPanel;
class wxSpinCtrl;
class wxStaticBoxSizer;
class wxStaticLine;
class wxTextCtrl;
class wxUpdateUIEvent;

// Controls of the dialog (the dialog itself is IdPlotDialog).
enum
{
    IdPlotChoice = 6120,
    IdPlotNotebook = 6121,
    IdCurvesPage = 6129,
    IdDataSource = 6130,
    IdAddData = 6131,
    IdRemoveData = 6132,
    IdCurvesGrid = 6133,
    IdAbscissa = 6134,
    IdLineMode = 6135,
    IdGridLines = 6136,
    IdGridColour = 6137,
    IdBackground = 6138,
    IdScalePage = 6139,
    IdXScaling = 6140,
    IdAbscissaDisplay = 6141,
    IdXRangeSource = 6142,
    IdXLog = 6143,
    IdXMin = 6144,
    IdXMax = 6145,
    IdXLabelStep = 6146,
    IdXMinorTicks = 6147,
    IdYScaling = 6148,
    IdOrdinate = 6149,
    IdYRangeSource = 6150,
    IdYLog = 6151,
    IdYMin = 6152,
    IdYMax = 6153,
    IdYLabelStep = 6154,
    IdYMinorTicks = 6155
};

class PlotDialog : public wxDialog
{
public:
    PlotDialog(wxWindow* parent, wxWindowID id, const wxString& title, PageManager* pages);
    ~PlotDialog() override;

    PlotWindow* GetPlot() const { return plot; }
    const PlotFormat& GetFormatCopy() const { return format; }
    const PlotDataList& GetDataCopies() const { return dataSets; }
    bool IsModified() const { return modified; }
    CurvesTable* GetCurvesTable() const { return table; }

private:
    void LoadFromPlot(PlotWindow* p);
    void FillChoices();
    void StoreChoices();
    bool CheckLogScale();
    void ApplyToPlot(PlotWindow* p);
    void FillSourceChoice();
    void FillAbscissaChoice();
    void FillOrdinateChoice(wxChoice* choice, int k);
    // Range sources for the entry `entry` of the matching variable choice.
    void FillRangeSourceChoice(wxChoice* choice, wxChoice* variables, int entry);
    int VariableFromChoice(wxChoice* choice, int entry) const;
    int SourceFromChoice(wxChoice* choice, int entry) const;
    int SelectVariable(wxChoice* choice, int variable) const;
    int SelectSource(wxChoice* choice, int dataSet) const;
    // Shows a data set in the curves table; attribute edits made so far
    // count as changes of the dialog.
    void ShowDataSet(PlotData* data);
    // Validates and transfers from the controls; true when both pass.
    bool TakeControls();
    // Replaces a non-positive bound of a logarithmic axis from the data.
    bool FixLogBounds(int log, double& lo, double& hi, int column, int rangeSet) const;
    void EndWith(int code);
    // Grows the dialog to what its controls need.
    void FitToContents();

    void BuildCurvesPage(wxPanel* page);
    void BuildScalePage(wxPanel* page);
    wxStaticBoxSizer* BuildAxisGroup(wxWindow* parent, const wxString& title, bool x);

    void OnOK(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnDataSource(wxCommandEvent& event);
    void OnCurvesGridDClick(wxGridEvent& event);
    void OnPlotChoice(wxCommandEvent& event);
    void OnAbscissaChoice(wxCommandEvent& event);
    void OnOrdinateChoice(wxCommandEvent& event);
    void OnOrdinateSource(wxCommandEvent& event);
    void OnGridColour(wxColourPickerEvent& event);
    void OnBackgroundColour(wxColourPickerEvent& event);
    void OnUpdateCurvesGrid(wxUpdateUIEvent& event);
    void OnUpdateDataSource(wxUpdateUIEvent& event);
    void OnUpdateAdd(wxUpdateUIEvent& event);
    void OnUpdateRemove(wxUpdateUIEvent& event);
    void OnUpdateAbscissa(wxUpdateUIEvent& event);
    void OnUpdateXRangeSource(wxUpdateUIEvent& event);
    void OnUpdateOrdinate(wxUpdateUIEvent& event);
    void OnUpdateYRangeSource(wxUpdateUIEvent& event);
    void OnUpdateXManual(wxUpdateUIEvent& event);
    void OnUpdateYManual(wxUpdateUIEvent& event);

    PageManager* pages;          // not owned
    PlotWindow* plot = nullptr;  // the plot being edited, not owned
    wxChoice* plotChoice = nullptr;
    wxChoice* sourceChoice = nullptr;
    wxChoice* abscissaChoice = nullptr;
    wxChoice* xScalingChoice = nullptr;
    wxChoice* yScalingChoice = nullptr;
    wxButton* okButton = nullptr;
    wxButton* applyButton = nullptr;
    wxButton* cancelButton = nullptr;
    wxButton* helpButton = nullptr;
    int plotSelection = -1;
    int abscissaSelection = 0;
    int xSourceSelection = 0;
    int ordinateSelection = 0;
    int ySourceSelection = 0;
    bool modified = false;
    PlotFormat format;
    PlotDataList dataSets;  // copies of the plot's data sets, deleted with the list
    CurvesTable* table = nullptr;  // owned by the grid
    wxGrid* grid = nullptr;
    wxBookCtrlBase* book = nullptr;
    wxChoice* abscissaDisplay = nullptr;
    wxChoice* xSourceChoice = nullptr;
    wxChoice* ordinateChoice = nullptr;
    wxChoice* ySourceChoice = nullptr;
    wxColourPickerCtrl* gridPicker = nullptr;
    wxColourPickerCtrl* backgroundPicker = nullptr;

    wxDECLARE_EVENT_TABLE();
};
