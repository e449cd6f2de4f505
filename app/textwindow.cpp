/*
 * Paints the report's runs in a scrolled window, placed by a ReportLayout that measures through a
 * DcMeasure over a client DC. The constructor builds the four fonts and sixteen colours, then lays
 * the runs out once. OnSize only recomputes the scrollable size from the last layout and repaints.
 * OnPaint fills the background, draws each run, switching the font only when it changes, and
 * places the aligned runs against the layout width. Positions are recomputed only by Layout.
 */
#include "app/textwindow.h"

#include <wx/dcclient.h>

namespace {

// The metrics of a drawing context in the viewer's fonts.
class DcMeasure : public ReportMeasure
{
public:
    // Keeps the context and the fonts array by reference; both serve only within a single Layout
    // call.
    DcMeasure(wxDC& dc, const wxFont* fonts) : m_dc(dc), m_fonts(fonts) {}
    // font is a ReportFont index, 0 to 3.
    void SelectFont(int font) override { m_dc.SetFont(m_fonts[font]); }
    wxSize Extent(const wxString& text) override { return m_dc.GetTextExtent(text); }

private:
    wxDC& m_dc;
    const wxFont* m_fonts;
};

}  // namespace

wxBEGIN_EVENT_TABLE(TextWindow, wxScrolledWindow)
    EVT_SIZE(TextWindow::OnSize)
    EVT_PAINT(TextWindow::OnPaint)
    EVT_ERASE_BACKGROUND(TextWindow::OnEraseBackground)
wxEND_EVENT_TABLE()

TextWindow::TextWindow(wxWindow* parent, wxWindowID id, TextChunkArray* runs, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxScrolledWindow(parent, id, pos, size, style, wxT("panel")), chunks(runs)
{
    const wxFont normal(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    // The index bits choose the variant: 3 gets both the italic style and the bold weight.
    for (int i = 0; i < ReportFontCount; ++i) {
        fonts[i] = normal;
        if (i & ReportFontItalic)
            fonts[i].SetStyle(wxFONTSTYLE_ITALIC);
        if (i & ReportFontBold)
            fonts[i].SetWeight(wxFONTWEIGHT_BOLD);
    }
    InitColours();
    Layout();
    SetScrollRate(0, 5);
}

TextWindow::~TextWindow() = default;

void TextWindow::InitColours()
{
    // Indexed by the colour field of a run's style.
    static const unsigned char rgb[16][3] = {
        {0, 0, 0},       {0, 0, 192},     {0, 192, 0},   {0, 192, 192},
        {192, 0, 0},     {192, 0, 192},   {192, 192, 0}, {192, 192, 192},
        {128, 128, 128}, {0, 0, 255},     {0, 255, 0},   {0, 255, 255},
        {255, 0, 0},     {255, 0, 255},   {255, 255, 0}, {255, 255, 255}};
    for (int i = 0; i < 16; ++i)
        colours[i] = wxColour(rgb[i][0], rgb[i][1], rgb[i][2]);
}

bool TextWindow::Layout()
{
    if (!chunks)
        return false;
    // A client DC lets the layout run outside a paint event, as it does in the constructor.
    wxClientDC dc(this);
    DcMeasure measure(dc, fonts);
    layout.Lay(*chunks, measure);
    return true;
}

void TextWindow::UpdateVirtualSize()
{
    if (!chunks)
        return;
    wxClientDC dc(this);
    const wxSize size = layout.VirtualSize(*chunks);
    // The layout's sizes are logical; the scroll area needs device units.
    SetVirtualSize(dc.LogicalToDeviceXRel(size.x), dc.LogicalToDeviceYRel(size.y));
}

void TextWindow::OnSize(wxSizeEvent& event)
{
    UpdateVirtualSize();
    Refresh(false);
    event.Skip();  // the scroll bars follow the new size
}

void TextWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    DoPrepareDC(dc);
    const wxBrush background(GetBackgroundColour(), wxBRUSHSTYLE_SOLID);
    // The previous pen and brush are put back once the runs are drawn.
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();

    dc.SetBrush(background);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // After DoPrepareDC, this rectangle in logical coordinates covers exactly the visible client
    // area.
    dc.DrawRectangle(wxRect(CalcUnscrolledPosition(wxPoint(0, 0)), GetClientSize()));
    if (chunks) {
        // Fonts are tracked the same way as in Lay, so the runs are drawn in the fonts they were
        // measured in.
        int font = ReportFontNormal;
        dc.SetFont(fonts[font]);
        for (size_t i = 0; i < chunks->GetCount(); ++i) {
            const TextChunk& run = (*chunks)[i];
            // A template run holds column samples, not text to show.
            if (run.style & StyleTabTemplate)
                continue;
            if (ReportFontOf(run.style) != font) {
                font = ReportFontOf(run.style);
                dc.SetFont(fonts[font]);
            }
            dc.SetTextForeground(colours[(run.style & StyleColourMask) >> StyleColourShift]);
            // A table cell may lie at -1 itself (its leading blanks left of
            // the window): only aligned runs wait for their place.
            int x = run.x;
            if (x == -1 && !(run.style & StyleTableRow))
                x = layout.AlignedX(run.style, dc.GetTextExtent(run.text).x);
            dc.DrawText(run.text, x, run.y);
        }
    }
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}

void TextWindow::OnEraseBackground(wxEraseEvent&)
{
    // The paint handler fills the background itself.
}
