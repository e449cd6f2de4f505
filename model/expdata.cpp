/*
 * A wxGrid table of experimental data: column 0 holds the times and column c ≥ 1 holds values[c -
 * 1] of each row. columnCount includes the time column. Value columns are named in advance through
 * AddColumnName, which counts them in pendingColumns, and only appear when AppendCols takes them;
 * RemoveColumns shifts data and names to the left together. The number of rows is fixed at
 * construction, so inserting and deleting shift data inside it. User edits go through
 * MarkModified, while Reset and non-edit removals leave the modified state alone.
 */
#include "model/expdata.h"

#include <wx/intl.h>

#include "model/cnumber.h"
#include "model/notify.h"
#include "model/taskmark.h"

namespace {

// Background of cells that take no part in the fitting.
wxColour GreyedBackground()
{
    return wxColour(212, 212, 212, 255);
}

}  // namespace

ExpDataTable::ExpDataTable(int rowCount)
    : rows(static_cast<size_t>(rowCount > 0 ? rowCount : 0)), cellAttr(new wxGridCellAttr)
{
}

ExpDataTable::~ExpDataTable()
{
    // Releases the reference the table took at construction; GetAttr hands out clones, not this
    // object.
    cellAttr->DecRef();
}

bool ExpDataTable::InTable(int row, int col) const
{
    return row >= 0 && row < RowCount() && col >= 0 && col < columnCount;
}

ExpValue& ExpDataTable::Cell(int row, int col)
{
    ExpDataRec& rec = rows[static_cast<size_t>(row)];
    // The caller must check InTable first, because no bounds are tested here.
    return col == 0 ? rec.time : rec.values[col - 1];
}

void ExpDataTable::MarkModified()
{
    modified = true;
    MarkTaskChanged();
}

int ExpDataTable::GetNumberRows()
{
    return RowCount();
}

int ExpDataTable::GetNumberCols()
{
    return columnCount;
}

bool ExpDataTable::IsEmptyCell(int row, int col)
{
    return !InTable(row, col) || !Cell(row, col).IsPresent();
}

wxString ExpDataTable::GetValue(int row, int col)
{
    if (!InTable(row, col))
        return wxString();
    const ExpValue& v = Cell(row, col);
    // Values are shown with %.3e, so 0.00125 appears as "1.250e-03".
    return v.IsPresent() ? FormatC("%.3e", v.value) : wxString();
}

void ExpDataTable::SetValue(int row, int col, const wxString& text)
{
    if (!InTable(row, col))
        return;
    ExpValue& cell = Cell(row, col);
    wxString s(text);
    s.Trim(true);
    // Blank text clears the cell, and this counts as an edit only when the cell held a value.
    if (s.empty()) {
        const bool wasPresent = cell.IsPresent();
        cell.value = 0.0;
        cell.flags &= ~ExpPresent;
        if (wasPresent)
            MarkModified();
        return;
    }
    double v;
    // Only finite decimal numbers with '.': "inf", "nan" and hexadecimal forms
    // could not be written to the task file and read back.
    if (!ParseCDouble(s, v)) {
        ShowMessage(_("Erroneous number format!"), wxT("Message"), wxOK | wxICON_INFORMATION);
        return;
    }
    // Entering the same value again is not an edit.
    const bool changed = !cell.IsPresent() || cell.value != v;
    cell.value = v;
    cell.flags |= ExpPresent;
    if (changed)
        MarkModified();
}

wxString ExpDataTable::GetTypeName(int, int)
{
    return wxGRID_VALUE_STRING;
}

bool ExpDataTable::CanGetValueAs(int, int, const wxString& typeName)
{
    return typeName == wxGRID_VALUE_STRING;
}

bool ExpDataTable::CanSetValueAs(int, int, const wxString& typeName)
{
    return typeName == wxGRID_VALUE_STRING;
}

void ExpDataTable::Clear()
{
    Reset();
}

int ExpDataTable::UsedRows() const
{
    // The scan runs from the bottom and returns one past the last row holding any present time or
    // value. Blank rows inside the data therefore count: with data only in rows 0 and 4, the
    // result is 5.
    for (int r = RowCount() - 1; r >= 0; --r) {
        const ExpDataRec& rec = rows[static_cast<size_t>(r)];
        if (rec.time.IsPresent())
            return r + 1;
        for (int c = 1; c < columnCount; ++c)
            if (rec.values[c - 1].IsPresent())
                return r + 1;
    }
    return 0;
}

void ExpDataTable::ClearRow(int row)
{
    ExpDataRec& rec = rows[static_cast<size_t>(row)];
    rec.time = ExpValue();
    for (int c = 1; c < columnCount; ++c)
        rec.values[c - 1] = ExpValue();
}

bool ExpDataTable::DeleteRows(size_t pos, size_t numRows)
{
    const size_t used = static_cast<size_t>(UsedRows());
    if (pos >= used)
        return false;
    // A numRows of 0, or one larger than the rows left in the data, deletes up to the end of the
    // data.
    if (numRows == 0 || numRows > used - pos)
        numRows = used - pos;
    // Rows below the block move up, and the rows freed at the end of the data are cleared.
    for (size_t r = pos + numRows; r < used; ++r)
        rows[r - numRows] = rows[r];
    for (size_t r = used - numRows; r < used; ++r)
        ClearRow(static_cast<int>(r));
    MarkModified();
    if (GetView())
        GetView()->ForceRefresh();
    return true;
}

bool ExpDataTable::InsertRows(size_t pos, size_t numRows)
{
    const size_t count = rows.size();
    if (pos >= count)
        return false;
    const int last = UsedRows() - 1;
    // With no data at or below `pos` there is nothing to shift, and the call succeeds without
    // changes.
    if (last < static_cast<int>(pos))
        return true;
    // Only the blank rows below the data can be taken.
    const size_t room = count - 1 - static_cast<size_t>(last);
    if (numRows > room)
        numRows = room;
    if (numRows == 0)
        return true;
    // Copying from the bottom up moves each row before the rows above can overwrite it.
    for (int r = last; r >= static_cast<int>(pos); --r)
        rows[static_cast<size_t>(r) + numRows] = rows[static_cast<size_t>(r)];
    for (size_t r = pos; r < pos + numRows; ++r)
        ClearRow(static_cast<int>(r));
    MarkModified();
    if (GetView())
        GetView()->ForceRefresh();
    return true;
}

void ExpDataTable::SendColsAppended(int count)
{
    if (GetView() && count > 0) {
        wxGridTableMessage msg(this, wxGRIDTABLE_NOTIFY_COLS_APPENDED, count);
        GetView()->ProcessTableMessage(msg);
    }
}

bool ExpDataTable::AppendCols(size_t numCols)
{
    // Only columns named beforehand through AddColumnName can be appended, and asking for more
    // fails.
    if (numCols > static_cast<size_t>(pendingColumns))
        return false;
    const int n = static_cast<int>(numCols);
    columnCount += n;
    pendingColumns -= n;
    SendColsAppended(n);
    MarkModified();
    return true;
}

bool ExpDataTable::DeleteCols(size_t pos, size_t numCols)
{
    return RemoveColumns(pos, numCols, true);
}

bool ExpDataTable::RemoveColumns(size_t pos, size_t numCols, bool edit)
{
    // The time column cannot be removed: its values are cleared and removal starts at column 1.
    // DeleteCols(0, 0) therefore clears the times and removes every value column.
    if (pos == 0) {
        pos = 1;
        for (ExpDataRec& rec : rows)
            rec.time = ExpValue();
    } else if (pos >= static_cast<size_t>(columnCount)) {
        return false;
    }
    if (edit)
        MarkModified();
    const size_t count = static_cast<size_t>(columnCount);
    if (numCols == 0 || numCols > count - pos)
        numCols = count - pos;
    if (numCols == 0)
        return true;
    // Named columns waiting to be appended move with the others.
    const size_t end = count + static_cast<size_t>(pendingColumns);
    // Grid column c keeps its name in columns[c - 1]. Running up to `end` moves the pending names
    // as well, so they stay next to the last used column.
    for (size_t c = pos + numCols; c < end; ++c)
        columns[c - numCols - 1] = columns[c - 1];
    for (size_t c = end - numCols; c < end; ++c)
        columns[c - 1] = ExpDataColInfo();
    for (ExpDataRec& rec : rows) {
        for (size_t c = pos + numCols; c < count; ++c)
            rec.values[c - numCols - 1] = rec.values[c - 1];
        for (size_t c = count - numCols; c < count; ++c)
            rec.values[c - 1] = ExpValue();
    }
    columnCount -= static_cast<int>(numCols);
    // With only the time column left, automatic weighting is turned off.
    if (columnCount == 1)
        autoWeighting = false;
    if (GetView()) {
        wxGridTableMessage msg(this, wxGRIDTABLE_NOTIFY_COLS_DELETED, static_cast<int>(pos),
                               static_cast<int>(numCols));
        GetView()->ProcessTableMessage(msg);
    }
    // The callback runs only for user edits; Reset calls it itself once its state is cleared.
    if (edit && columnsRemoved)
        columnsRemoved();
    return true;
}

wxString ExpDataTable::GetRowLabelValue(int)
{
    return wxString();
}

wxString ExpDataTable::GetColLabelValue(int col)
{
    if (col == 0)
        return _("Time");
    if (col > 0 && col < columnCount)
        return columns[col - 1].name;
    return wxString();
}

wxGridCellAttr* ExpDataTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind)
{
    // Each call returns a fresh clone, so the settings for one cell never leak into the shared
    // attribute.
    wxGridCellAttr* attr = cellAttr->Clone();
    if (!InTable(row, col))
        return attr;
    const ExpDataRec& rec = rows[static_cast<size_t>(row)];
    // An excluded time greys the whole row. A value cell is also greyed when its column is hidden
    // or the cell itself is excluded, and greyed cells are read-only.
    bool greyed = rec.time.IsExcluded();
    if (col > 0)
        greyed = greyed || columns[col - 1].hidden || rec.values[col - 1].IsExcluded();
    if (greyed) {
        attr->SetBackgroundColour(GreyedBackground());
        attr->SetReadOnly();
    }
    return attr;
}

void ExpDataTable::Reset()
{
    if (GetView())
        GetView()->ClearSelection();
    // Like the other task objects' resets, not an edit of the task.
    const bool hadColumns = columnCount > 1;
    RemoveColumns(0, 0, false);
    // Also forget names given to columns that were never appended, and
    // values in columns that are not in use (a refused section can leave
    // some): every later load would find them.
    for (ExpDataColInfo& info : columns)
        info = ExpDataColInfo();
    for (ExpDataRec& rec : rows)
        rec = ExpDataRec();
    modified = false;
    columnCount = 1;
    pendingColumns = 0;
    autoWeighting = false;
    if (hadColumns && columnsRemoved)
        columnsRemoved();
}

int ExpDataTable::CountRows() const
{
    int n = 0;
    for (const ExpDataRec& rec : rows)
        if (rec.IsValid())
            ++n;
    return n;
}

void ExpDataTable::AddColumnName(const wxString& name)
{
    if (columnCount + pendingColumns > ExpMaxDataColumns)
        return;
    // With only the time column and nothing pending, the name goes to columns[0], which is grid
    // column 1. Names beyond ExpMaxDataColumns are dropped.
    columns[columnCount + pendingColumns - 1].name = name;
    ++pendingColumns;
}

void ExpDataTable::SetRowExcluded(int row, bool excluded)
{
    if (row < 0 || row >= RowCount())
        return;
    ExpDataRec& rec = rows[static_cast<size_t>(row)];
    // A row's exclusion lives on its time cell. The values' own exclusion flags are cleared, so
    // only the row flag decides, and nothing is marked modified.
    if (excluded)
        rec.time.flags |= ExpExcluded;
    else
        rec.time.flags &= ~ExpExcluded;
    for (int c = 1; c < columnCount; ++c)
        rec.values[c - 1].flags &= ~ExpExcluded;
}

void ExpDataTable::SetColumnHidden(int column, bool hidden)
{
    if (column <= 0 || column >= columnCount)
        return;
    ExpDataColInfo& info = columns[column - 1];
    // Hidden columns are saved with the task, excluded cells are not.
    if (info.hidden != hidden)
        MarkModified();
    info.hidden = hidden;
    // Hiding or showing a column also clears the exclusion flags of its cells.
    for (ExpDataRec& rec : rows)
        rec.values[column - 1].flags &= ~ExpExcluded;
}

void ExpDataTable::SetWeight(int column, double weight)
{
    if (column <= 0 || column >= columnCount)
        return;
    ExpDataColInfo& info = columns[column - 1];
    if (info.weight != weight)
        MarkModified();
    info.weight = weight;
}

void ExpDataTable::SetAutoWeighting(bool on)
{
    if (autoWeighting != on)
        MarkModified();
    autoWeighting = on;
}
