/*
 * Wraps one solution or one experiment table for plotting. Each curve gets an attribute word
 * packing its shown flag, colour, width and style, and pens are built from that word by
 * MakeCurvePen. A solution is held through a reference from the application. The reference is
 * taken in the constructor (or in the copy constructor on request) and given back in the
 * destructor. holdsReference ensures it is given back at most once, and only if it was obtained.
 * CurveList holds the plot's curve names with colours and a hidden bit. Visible indices count only
 * entries that are not hidden, and visibleCount is kept equal to that number.
 */
#include "plot/plotdata.h"

#include <wx/intl.h>
#include <wx/listimpl.cpp>

#include "app/vamorapp.h"
#include "model/expdata.h"
#include "model/solution.h"

WX_DEFINE_LIST(PlotDataList);

wxPen MakeCurvePen(const wxColour& colour, int width, int style)
{
    // Dash-dot-dot, in line widths; the pen keeps a pointer to the array.
    static wxDash userDashes[6] = {6, 2, 1, 2, 1, 2};
    // A width of zero or below draws one pixel wide.
    wxPen pen(colour, width > 0 ? width : 1, wxPENSTYLE_SOLID);
    if (style >= 1 && style <= 4)
        pen.SetStyle(static_cast<wxPenStyle>(wxPENSTYLE_SOLID + style));
    else if (style == 5) {
        pen.SetStyle(wxPENSTYLE_USER_DASH);
        pen.SetDashes(6, userDashes);
    }
    return pen;
}

// ---------------------------------------------------------------- PlotData

PlotData::PlotData(Solution* s, int width, int style, unsigned char alpha_)
    : isSolution(true), alpha(alpha_), defaultWidth(width), defaultStyle(style), solution(s)
{
    AcquireSource();
    // Width and style are masked to three bits, 0 to 7. The species' attribute keeps only its two
    // low bits, and no colour bits are set here.
    const CurveAttr look = CurveAttr(width & 7) << CurveWidthShift | CurveAttr(style & 7) << CurveStyleShift;
    const NameList& species = s->species;
    for (int i = 0; i < species.GetCount(); ++i)
        curves.Add(species.GetName(i), (species.GetAttr(i) & 0x3) | look);
}

PlotData::PlotData(ExpDataTable* table, int width, int style, unsigned char alpha_)
    : isSolution(false), alpha(alpha_), defaultWidth(width), defaultStyle(style), experiment(table)
{
    // Every experiment curve starts shown. Column c − 1 gives curve c − 1, so there are
    // columnCount − 1 curves.
    const CurveAttr word =
        CurveShown | CurveAttr(width & 7) << CurveWidthShift | CurveAttr(style & 7) << CurveStyleShift;
    for (int c = 1; c < table->columnCount; ++c)
        curves.Add(table->columns[c - 1].name, word);
}

PlotData::PlotData(const PlotData& other, bool acquire)
    : isSolution(other.isSolution),
      alpha(other.alpha),
      defaultWidth(other.defaultWidth),
      defaultStyle(other.defaultStyle),
      curves(other.curves),
      solution(other.solution),
      experiment(other.experiment)
{
    // A copy made without acquire does not call AcquireSource.
    if (acquire)
        AcquireSource();
}

PlotData::~PlotData()
{
    curves.Clear();
    ReleaseSource();
}

void PlotData::AcquireSource()
{
    // A solution the application does not list gives no reference, and so
    // none is given back for it later.
    if (isSolution && !holdsReference && solution)
        holdsReference = wxGetApp().AcquireSolution(solution) != nullptr;
}

void PlotData::ReleaseSource()
{
    if (isSolution && holdsReference) {
        // Cleared before the call, so a second ReleaseSource does nothing.
        holdsReference = false;
        wxGetApp().ReleaseSolution(solution);
    }
}

void PlotData::ChangeBits(int i, CurveAttr mask, CurveAttr bits)
{
    // An index outside the curves is ignored.
    if (i < 0 || i >= curves.GetCount())
        return;
    // Only the bits in mask change; bits outside mask are cleared from the new value first.
    curves.SetAttr((curves.GetAttr(i) & ~mask) | (bits & mask), i);
}

void PlotData::SetWidthAll(int width)
{
    // The width is also stored as the data set's default, and then written into every curve.
    defaultWidth = width;
    for (int i = 0; i < curves.GetCount(); ++i)
        SetWidth(width, i);
}

void PlotData::SetStyleAll(int style)
{
    defaultStyle = style;
    for (int i = 0; i < curves.GetCount(); ++i)
        SetStyle(style, i);
}

wxPen PlotData::GetPen(int i) const
{
    const CurveAttr a = GetAttr(i);
    return MakeCurvePen(CurveColour(a, alpha), CurveWidth(a), CurveStyle(a));
}

wxColour PlotData::GetColour(int i) const
{
    return CurveColour(GetAttr(i), alpha);
}

void PlotData::SetShown(bool shown, int i)
{
    ChangeBits(i, CurveShown, shown ? CurveAttr(CurveShown) : CurveAttr(0));
}

void PlotData::SetWidth(int width, int i)
{
    ChangeBits(i, CurveWidthMask, CurveAttr(width & 7) << CurveWidthShift);
}

void PlotData::SetStyle(int style, int i)
{
    ChangeBits(i, CurveStyleMask, CurveAttr(style & 7) << CurveStyleShift);
}

void PlotData::SetColour(const wxColour& colour, int i)
{
    ChangeBits(i, CurveColourMask, PackCurveColour(colour));
}

wxString DataSetLabel(const PlotData& data)
{
    return data.isSolution ? wxString::Format(_("Solution %d"), data.solution->serial) : _("Experiment");
}

// ---------------------------------------------------------------- CurveList

void CurveList::Clear()
{
    names.Clear();
    visibleCount = 0;
}

void CurveList::Assign(const NameList& curves)
{
    names = curves;
    // Each attribute word is replaced by the application's plot colour for that position. This
    // also clears every hidden bit, which is why all curves count as visible.
    names.cursor = -1;
    names.locked = false;
    for (int i = 0; i < names.GetCount(); ++i)
        names.SetAttr(PackCurveColour(wxGetApp().GetPlotColour(unsigned(i))), i);
    visibleCount = names.GetCount();
}

void CurveList::SetHidden(bool hidden, int i)
{
    if (i < 0 || i >= names.GetCount() || IsHidden(i) == hidden)
        return;
    const CurveAttr a = names.GetAttr(i);
    names.SetAttr(hidden ? a | Hidden : a & ~CurveAttr(Hidden), i);
    // Runs only on a real change, so visibleCount stays equal to the number of curves that are not
    // hidden.
    visibleCount += hidden ? -1 : 1;
}

int CurveList::VisibleIndex(int n) const
{
    // Returns the n-th entry that is not hidden. With entry 1 hidden, n 1 gives index 2; a
    // negative or too large n gives −1.
    if (n < 0)
        return -1;
    for (int i = 0; i < names.GetCount(); ++i)
        if (!IsHidden(i) && n-- == 0)
            return i;
    return -1;
}

wxString CurveList::GetVisibleName(int n) const
{
    return names.GetName(VisibleIndex(n));
}

int CurveList::FindVisible(const wxString& name) const
{
    // The inverse of VisibleIndex: it counts the visible entries before the first visible one
    // named name.
    int n = 0;
    for (int i = 0; i < names.GetCount(); ++i) {
        if (IsHidden(i))
            continue;
        if (names.GetName(i) == name)
            return n;
        ++n;
    }
    return -1;
}

wxColour CurveList::GetVisibleColour(int n) const
{
    const int i = VisibleIndex(n);
    // An index with no visible curve gives opaque black.
    return i < 0 ? wxColour(0, 0, 0, 255) : CurveColour(names.GetAttr(i));
}

void CurveList::SetVisibleColour(const wxColour& colour, int n)
{
    const int i = VisibleIndex(n);
    if (i >= 0)
        names.SetAttr((names.GetAttr(i) & ~CurveColourMask) | PackCurveColour(colour), i);
}

int CurveList::AddCurve(const wxString& name)
{
    int i = -1;
    for (int k = 0; k < names.GetCount() && i < 0; ++k)
        if (names.GetName(k) == name)
            i = k;
    // A new name gets the plot colour for its position and counts as visible. A name already
    // present is only unhidden. Either way, its visible index is returned.
    if (i < 0) {
        names.items.push_back(NameItem{PackCurveColour(wxGetApp().GetPlotColour(unsigned(names.GetCount()))), name});
        ++visibleCount;
    } else {
        SetHidden(false, i);
    }
    return FindVisible(name);
}
