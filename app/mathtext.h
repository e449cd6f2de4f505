// A label that raises or lowers single characters: in its text "^" makes
// the next character a superscript and "_" a subscript, both drawn smaller.
// It draws itself, so it is built on a generic control: GTK never sends
// paint events to its native label.
#pragma once

#include <vector>

#include <wx/control.h>

class wxDC;

// One piece of the label at its place; `small` pieces use the script font.
struct MathTextRun
{
    wxString text;
    wxCoord x;
    wxCoord y;
    bool small;
};

class StaticMathText : public wxControl
{
public:
    StaticMathText(wxWindow* parent, wxWindowID id, const wxString& label,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = 0, const wxString& name = wxT("staticMathText"));

    // The pieces and places for a client area of `client`, measured on `dc`.
    std::vector<MathTextRun> Layout(wxDC& dc, const wxSize& client) const;
    // The script font: the window font at three quarters of its size.
    wxFont GetSmallFont() const;
    // Paints the background and the label.
    void Draw(wxDC& dc, const wxSize& client);

    void SetLabel(const wxString& label) override;
    // A label: the focus passes it by.
    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);

    wxDECLARE_EVENT_TABLE();
};
