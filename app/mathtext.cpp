/*
 * Draws StaticMathText's label by hand. Layout measures the label in the window font, corrects the
 * width for the script characters, places the text by the window's alignment flags and cuts it
 * into runs of plain text and single script characters. Draw paints the background and then each
 * run in its own font, and OnPaint calls Draw for every paint event. SetLabel asks for a new best
 * size and a repaint. DoGetBestSize measures the whole label, markers included, at full size.
 */
#include "app/mathtext.h"

#include <cmath>

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

bool IsMarker(wxUniChar c)
{
    return c == wxT('^') || c == wxT('_');
}

int Rounded(double v)
{
    return static_cast<int>(std::lround(v));
}

}  // namespace

wxBEGIN_EVENT_TABLE(StaticMathText, wxControl)
    EVT_PAINT(StaticMathText::OnPaint)
wxEND_EVENT_TABLE()

StaticMathText::StaticMathText(wxWindow* parent, wxWindowID id, const wxString& label,
                               const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxControl(parent, id, pos, size, style, wxDefaultValidator, name)
{
    SetLabel(label);
    SetInitialSize(size);
}

void StaticMathText::SetLabel(const wxString& label)
{
    wxControl::SetLabel(label);
    InvalidateBestSize();
    Refresh();
}

wxFont StaticMathText::GetSmallFont() const
{
    wxFont small = GetFont();
    // A 10-point window font gives lround(7.5) = 8 points for the scripts.
    small.SetPointSize(Rounded(GetFont().GetPointSize() * 0.75));
    return small;
}

std::vector<MathTextRun> StaticMathText::Layout(wxDC& dc, const wxSize& client) const
{
    const wxString label = GetLabel();
    const wxFont font = GetFont();
    const wxFont small = GetSmallFont();
    const int p = font.GetPointSize();
    // This is how far a superscript sits above the plain text's top: a quarter of the point size,
    // so 3 for a 12-point font. A subscript sits a whole point size lower than a superscript, 9
    // below the plain text for 12 points.
    const int shift = Rounded(p * 0.25);

    dc.SetFont(font);
    wxCoord width = 0, height = 0;
    dc.GetTextExtent(label, &width, &height);
    // The measured label holds each marker and its character at full size;
    // they are replaced by one small character each.
    int markers = 0;
    for (wxUniChar c : label)
        if (IsMarker(c))
            ++markers;
    if (markers > 0) {
        // Each script character is priced as a '0' in the small font, minus a '0' and a '_' at
        // full size. With two markers the width changes by the small "00" minus the full-size
        // "00__".
        const wxString zeros(wxT('0'), static_cast<size_t>(markers));
        wxCoord smallZeros = 0, fullZeros = 0;
        dc.GetTextExtent(zeros, &smallZeros, nullptr, nullptr, nullptr, &small);
        dc.GetTextExtent(zeros + wxString(wxT('_'), static_cast<size_t>(markers)), &fullZeros,
                         nullptr);
        width += smallZeros - fullZeros;
    }

    const long style = GetWindowStyleFlag();
    // The text is always centred vertically; y0 is negative when the client area is lower than the
    // text.
    const wxCoord y0 = (client.y - height) / 2;
    wxCoord x = 0;
    // Either centring flag centres horizontally, otherwise the right flag aligns right, else x
    // stays 0. A width of 100 in a client 160 wide gives x = 30.
    if (style & (wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL))
        x = (client.x - width) / 2;
    else if (style & wxALIGN_RIGHT)
        x = client.x - width;
    const wxCoord ysup = y0 - shift;

    std::vector<MathTextRun> runs;
    wxString rest = label;
    while (!rest.empty()) {
        size_t at = 0;
        while (at < rest.length() && !IsMarker(rest[at]))
            ++at;
        const wxString plain = rest.Left(at);
        if (!plain.empty()) {
            runs.push_back({plain, x, y0, false});
            wxCoord w = 0;
            dc.GetTextExtent(plain, &w, nullptr);
            x += w;
        }
        rest = rest.Mid(at);
        if (rest.length() < 2)
            break;  // no marker left, or a marker with nothing after it
        // Only the one character after a marker is raised or lowered: "x^23" draws "2" as a
        // superscript and "3" as plain text.
        const wxString script(rest[1]);
        // '^' places the character at the superscript height, '_' one point size lower.
        const wxCoord y = rest[0] == wxT('^') ? ysup : ysup + p;
        runs.push_back({script, x, y, true});
        wxCoord w = 0;
        dc.GetTextExtent(script, &w, nullptr, nullptr, nullptr, &small);
        x += w;
        rest = rest.Mid(2);
    }
    return runs;
}

void StaticMathText::Draw(wxDC& dc, const wxSize& client)
{
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    const wxFont font = GetFont();
    const wxFont small = GetSmallFont();
    for (const MathTextRun& run : Layout(dc, client)) {
        dc.SetFont(run.small ? small : font);
        dc.DrawText(run.text, run.x, run.y);
    }
    dc.SetFont(wxNullFont);
    dc.SetBackground(wxNullBrush);
}

void StaticMathText::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Draw(dc, GetClientSize());
}

wxSize StaticMathText::DoGetBestSize() const
{
    // wxClientDC needs a non-const window. The size counts markers and script characters at full
    // size, without the correction that Layout applies.
    wxClientDC dc(const_cast<StaticMathText*>(this));
    dc.SetFont(GetFont());
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(GetLabel(), &w, &h);
    return ClientToWindowSize(wxSize(w, h));
}
