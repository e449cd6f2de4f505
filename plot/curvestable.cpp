/*
 * Serves the curves grid from the PlotData passed to SetData. The table always has Rows rows; rows
 * past the curve count are empty and read-only. Cells are read from the curve attribute words.
 * Edits go through PlotData's setters, and modified is set only when a value really changes. The
 * Shown column is exposed as bool on curve rows; the width and style columns are choice lists read
 * and written as strings.
 */
#include "plot/curvestable.h"

#include <wx/font.h>
#include <wx/intl.h>

#include "model/cnumber.h"
#include "plot/plotdata.h"

namespace {

// Four full blocks: a swatch in the curve's colour.
const wxString Swatch(4, wxUniChar(0x2588));

}  // namespace

// attrTemplate is created here and given back with DecRef in the destructor. GetAttr hands out
// clones of it.
CurvesTable::CurvesTable() : attrTemplate(new wxGridCellAttr) {}

CurvesTable::~CurvesTable()
{
    attrTemplate->DecRef();
}

void CurvesTable::SetData(PlotData* d)
{
    data = d;
    modified = false;
}

bool CurvesTable::IsCurveRow(int row) const
{
    return data && row >= 0 && row < data->GetCurveCount();
}

int CurvesTable::GetNumberRows()
{
    // The row count is fixed, whatever the data set holds. IsCurveRow tells curve rows from
    // padding.
    return Rows;
}

int CurvesTable::GetNumberCols()
{
    return Cols;
}

bool CurvesTable::IsEmptyCell(int row, int)
{
    return !IsCurveRow(row);
}

wxString CurvesTable::GetValue(int row, int col)
{
    if (!IsCurveRow(row))
        return wxString();
    const CurveAttr a = data->GetAttr(row);
    switch (col) {
    case ColName:
        return data->curves.GetName(row);
    case ColColour:
        return Swatch;
    case ColWidth:
        return wxString::Format("%d", CurveWidth(a));
    case ColStyle:
        return wxString::Format("%d", CurveStyle(a));
    default:
        return wxString();
    }
}

void CurvesTable::SetValue(int row, int col, const wxString& text)
{
    // Only width and style take text. Name and colour are read-only, and Shown goes through
    // SetValueAsBool.
    if (!IsCurveRow(row) || col < ColWidth)
        return;
    long value = 0;
    // Text that does not parse falls back to width 1 or style 0.
    if (!ParseCLong(text, value))
        value = col == ColWidth ? 1 : 0;
    const CurveAttr a = data->GetAttr(row);
    if (col == ColWidth) {
        if (value != CurveWidth(a)) {
            data->SetWidth(int(value), row);
            modified = true;
        }
    } else if (value != CurveStyle(a)) {
        data->SetStyle(int(value), row);
        modified = true;
    }
}

wxString CurvesTable::GetTypeName(int row, int col)
{
    // The toolkit draws a check box for any "bool" cell, empty or not: an
    // empty row's cell is plain text.
    if (col == ColShown)
        return IsCurveRow(row) ? wxGRID_VALUE_BOOL : wxGRID_VALUE_STRING;
    if (col == ColWidth)
        return wxGRID_VALUE_CHOICE ":1,2,3,4,5,6,7";
    if (col >= ColStyle)
        return wxGRID_VALUE_CHOICE ":0,1,2,3,4,5";
    return wxGRID_VALUE_STRING;
}

bool CurvesTable::CanGetValueAs(int row, int col, const wxString& typeName)
{
    // Bool is offered only for the Shown cell of a curve row. Every other cell, choice columns
    // included, is exchanged as a string.
    return typeName == (col == ColShown && IsCurveRow(row) ? wxGRID_VALUE_BOOL : wxGRID_VALUE_STRING);
}

bool CurvesTable::CanSetValueAs(int row, int col, const wxString& typeName)
{
    return CanGetValueAs(row, col, typeName);
}

bool CurvesTable::GetValueAsBool(int row, int col)
{
    return col == ColShown && IsCurveRow(row) && data->IsShown(row);
}

void CurvesTable::SetValueAsBool(int row, int col, bool value)
{
    // Setting the shown state a curve already has leaves modified untouched.
    if (col != ColShown || !IsCurveRow(row) || data->IsShown(row) == value)
        return;
    data->SetShown(value, row);
    modified = true;
}

wxString CurvesTable::GetRowLabelValue(int row)
{
    // Row labels are one-based and appear only on curve rows.
    return IsCurveRow(row) ? wxString::Format("%d", row + 1) : wxString();
}

wxString CurvesTable::GetColLabelValue(int col)
{
    switch (col) {
    case ColName:
        return _("Reagent");
    case ColColour:
        return _("Color");
    case ColWidth:
        // Experiment curves are drawn as markers, so the column reads "Size". With no data set it
        // reads "Width".
        return data && !data->isSolution ? _("Size") : _("Width");
    case ColStyle:
        return _("Style");
    default:
        return wxString();
    }
}

wxGridCellAttr* CurvesTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind)
{
    wxGridCellAttr* attr = attrTemplate->Clone();
    // Each call returns a fresh clone, so settings made for one cell never reach another.
    attr->SetAlignment(col == ColName ? wxALIGN_LEFT : wxALIGN_CENTRE, wxALIGN_CENTRE);
    // An empty row has nothing to edit.
    if (col == ColName || col == ColColour || !IsCurveRow(row))
        attr->SetReadOnly();
    if (col == ColColour && IsCurveRow(row)) {
        // A small font keeps the block swatch compact; its text colour is the curve's colour.
        attr->SetFont(wxFont(6, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        attr->SetTextColour(data->GetColour(row));
    }
    return attr;
}
