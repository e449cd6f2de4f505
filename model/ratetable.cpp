/*
 * Serves a fixed number of grid rows, of which only those below both rateCount and the size of
 * rates show anything. Column 0 shows "R" plus the 1-based row, column 1 shows "=" and column 2
 * the rate's text. Nothing can be edited, and disabled rates get a grey background.
 */
#include "model/ratetable.h"

#include "model/modeldescr.h"

RateTable::RateTable(ModelDescr* model_)
    : model(model_), cellAttr(new wxGridCellAttr)
{
    // Every cell's attribute is cloned from this one, so each cell comes out read-only.
    cellAttr->SetReadOnly(true);
}

RateTable::~RateTable()
{
    // Drops the reference that new gave the shared attribute in the constructor.
    cellAttr->DecRef();
}

bool RateTable::IsRate(int row) const
{
    return model && row >= 0 && row < model->rateCount &&
           row < static_cast<int>(model->rates.size());
}

int RateTable::GetNumberRows()
{
    return ModelTableRows;
}

int RateTable::GetNumberCols()
{
    return 3;
}

bool RateTable::IsEmptyCell(int row, int)
{
    return !IsRate(row);
}

wxString RateTable::GetTypeName(int, int)
{
    return wxGRID_VALUE_STRING;
}

bool RateTable::CanGetValueAs(int, int, const wxString& typeName)
{
    return typeName == wxGRID_VALUE_STRING;
}

bool RateTable::CanSetValueAs(int, int, const wxString& typeName)
{
    return typeName == wxGRID_VALUE_STRING;
}

wxString RateTable::GetValue(int row, int col)
{
    if (!IsRate(row))
        return wxString();
    switch (col) {
    case 0:
        return wxString::Format(wxT("R%d"), row + 1);
    case 1:
        return wxT("=");
    case 2:
        return model->rates[static_cast<size_t>(row)].text;
    default:
        return wxString();
    }
}

void RateTable::SetValue(int, int, const wxString&)
{
}

wxString RateTable::GetRowLabelValue(int)
{
    return wxString();
}

wxString RateTable::GetColLabelValue(int)
{
    return wxString();
}

wxGridCellAttr* RateTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind)
{
    // A fresh clone per call, because the grid releases the attribute it gets back; row 0, column
    // 0 reads R1, right-aligned.
    wxGridCellAttr* attr = cellAttr->Clone();
    const int horizontal = col == 0 ? wxALIGN_RIGHT : col == 1 ? wxALIGN_CENTRE : wxALIGN_LEFT;
    attr->SetAlignment(horizontal, wxALIGN_CENTRE);
    if (IsRate(row) && model->rates[static_cast<size_t>(row)].disabled)
        attr->SetBackgroundColour(ModelColour(ModelColourGrey2));
    return attr;
}
