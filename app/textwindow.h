// The report viewer of the Inverse task page: paints the runs of the
// inverse task's report, laid out in lines and table columns, in a scrolled
// window. The page owns the runs and fills them from the report file.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/scrolwin.h>

#include "app/reportlayout.h"
#include "model/reportmarkup.h"

class TextWindow : public wxScrolledWindow
{
public:
    TextWindow(wxWindow* parent, wxWindowID id, TextChunkArray* chunks,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxHSCROLL | wxVSCROLL);
    ~TextWindow() override;

    // Positions every run; the result does not depend on the window's size.
    bool Layout() override;
    // The scrollable size from the last layout.
    void UpdateVirtualSize();
    void InitColours();

    TextChunkArray* chunks;  // not owned
    wxFont fonts[ReportFontCount];
    ReportLayout layout;
    wxColour colours[16];

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
