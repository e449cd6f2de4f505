/*
 * Presents the mechanism as a wxGrid table over a fixed vector of ReactRec rows, and keeps the
 * counters the rest of the model reads. Grid edits arrive through SetValue, SetValueAsDouble and
 * SetValueAsBool. Each of these updates one record, sets valuesChanged (and structureChanged when
 * reactions are added, moved or toggled) and calls MarkTaskChanged. Renumber must follow any
 * change to a row's kind or position: it recomputes reaction numbers, reactionCount, disabledCount
 * and lastUsedRow, which the row-moving, checking and listing methods use as the end of the used
 * rows. GetAttr colours cells with two module-wide colours made by ReactModuleInit.
 */
#include "model/reacttable.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "model/cnumber.h"
#include "model/notify.h"
#include "model/taskmark.h"

namespace {

// The varied check box: for a constant that is not 0, and for one that is
// marked (set to 0 after the marking, or read so), so that the mark can be
// seen and cleared.
bool HasVariedCheck(const ReactRec& r)
{
    return r.A != 0.0 || r.IsVaried();
}

// Null until ReactModuleInit runs and again after ReactModuleCleanup; GetAttr calls
// ReactModuleInit before dereferencing them.
wxColour* g_disabledColour = nullptr;
wxColour* g_errorColour = nullptr;

// Indexed by grid column: the error bit that marks each number field. The Varied and k columns
// carry 0, so GetAttr never paints them as errors.
const uint32_t FieldErrorBits[ReactColCount] = {ReactEquationError, ReactKError, ReactEaError,
                                                ReactNError, 0, 0};

}  // namespace

void ReactModuleInit()
{
    // Creates only the colours that are missing, so the call GetAttr makes for every cell
    // allocates nothing after the first.
    if (!g_disabledColour)
        g_disabledColour = new wxColour(212, 212, 212, 255);
    if (!g_errorColour)
        g_errorColour = new wxColour(255, 128, 128, 255);
}

void ReactModuleCleanup()
{
    delete g_disabledColour;
    delete g_errorColour;
    // Back to null so that a later ReactModuleInit makes new colours instead of leaving freed ones
    // in use.
    g_disabledColour = g_errorColour = nullptr;
}

void FreeVariedList(VariedList* list)
{
    if (!list)
        return;
    delete[] list->consts;
    delete list;
}

// A negative row count gives an empty table. The two attributes are reference counted: the table
// holds one reference each, dropped in the destructor, and GetAttr hands out clones of them.
ReactTable::ReactTable(int rowCount)
    : valuesChanged(false),
      structureChanged(false),
      lastUsedRow(0),
      reactionCount(0),
      disabledCount(0),
      T0(ReferenceTemperature),
      rows(static_cast<size_t>(rowCount > 0 ? rowCount : 0)),
      reagents(50),
      m_defaultAttr(new wxGridCellAttr),
      m_readOnlyAttr(new wxGridCellAttr)
{
    // The read-only attribute serves the k column; SetValueAsDouble refuses that column too.
    m_readOnlyAttr->SetReadOnly();
}

ReactTable::~ReactTable()
{
    m_defaultAttr->DecRef();
    m_readOnlyAttr->DecRef();
}

int ReactTable::GetNumberRows()
{
    return GetRowCount();
}

int ReactTable::GetNumberCols()
{
    return ReactColCount;
}

// A cell is empty when its row is out of range or blank; otherwise each number field is empty
// unless its "given" flag is set, the Varied cell unless the row is marked, and k when it is
// exactly 0.
bool ReactTable::IsEmptyCell(int row, int col)
{
    if (!IsRowIndex(row))
        return true;
    const ReactRec& r = GetRow(row);
    if (r.IsEmpty())
        return true;
    switch (col) {
    case ReactColText:
        return !(r.flags & (ReactComment | ReactReaction));
    case ReactColA:
        return !(r.flags & ReactKGiven);
    case ReactColEa:
        return !(r.flags & ReactEaGiven);
    case ReactColN:
        return !(r.flags & ReactNGiven);
    case ReactColVaried:
        return !r.IsVaried();
    case ReactColK:
        return r.k == 0.0;
    default:
        return true;
    }
}

wxString ReactTable::GetValue(int row, int col)
{
    // Only the text column is served as a string; the number columns reach the grid through
    // GetValueAsDouble, since CanGetValueAs offers them as floats.
    if (col == ReactColText && IsRowIndex(row))
        return GetRow(row).GetText();
    return wxString();
}

void ReactTable::SetValue(int row, int col, const wxString& value)
{
    if (col != ReactColText || !IsRowIndex(row))
        return;
    ReactRec& r = GetRow(row);
    // The text and kind bits are taken before parsing so that a retyped line that parses to the
    // same thing does not count as a change.
    const wxString before = r.GetText();
    const uint32_t kindBits = ReactComment | ReactReaction | ReactDisabled;
    const uint32_t kindBefore = r.flags & kindBits;
    r.SetText(value);
    r.Parse(&reagents);
    // The model follows the text, the kind of the line and its disabled
    // state: retyping a disabled reaction enables it.
    if (r.GetText() != before || (r.flags & kindBits) != kindBefore) {
        SetChangeFlags(true);
        MarkTaskChanged();
    }
    // The line is kept even when its equation does not parse; the bell and the error bit are the
    // only signs.
    if (r.flags & ReactEquationError)
        RingBell();
    // Raised before Renumber because Renumber scans only up to lastUsedRow: a reaction typed below
    // the old last row would otherwise get no number. Renumber lowers it again when the edited
    // last row became blank.
    if (row > lastUsedRow && (r.IsReaction() || r.IsComment()))
        lastUsedRow = row;
    Renumber();
}

wxString ReactTable::GetTypeName(int row, int col)
{
    switch (col) {
    case ReactColText:
        return wxGRID_VALUE_STRING;
    case ReactColA:
    case ReactColEa:
    case ReactColK:
        return wxT("double:gz,-1,4");
    case ReactColN:
        return wxT("double:gz,-1,3");
    case ReactColVaried:
        // The Varied cell is a check box only where HasVariedCheck holds; elsewhere the string
        // type with an empty value shows nothing. A row with A = 0 that is not marked gets no box,
        // and GetAttr makes that cell read-only.
        return IsRowIndex(row) && HasVariedCheck(GetRow(row)) ? wxString(wxGRID_VALUE_BOOL)
                                                              : wxString(wxGRID_VALUE_STRING);
    default:
        return wxString();
    }
}

bool ReactTable::CanGetValueAs(int, int col, const wxString& typeName)
{
    if (col == ReactColText)
        return typeName == wxGRID_VALUE_STRING;
    // The Varied column answers yes to every type name, so the grid may read it as bool whichever
    // type GetTypeName gave.
    if (col == ReactColVaried)
        return true;
    return typeName == wxGRID_VALUE_FLOAT;
}

bool ReactTable::CanSetValueAs(int row, int col, const wxString& typeName)
{
    return CanGetValueAs(row, col, typeName);
}

double ReactTable::GetValueAsDouble(int row, int col)
{
    if (!IsRowIndex(row))
        return 0.0;
    const ReactRec& r = GetRow(row);
    switch (col) {
    case ReactColA:
        return r.A;
    case ReactColEa:
        return r.Ea;
    case ReactColN:
        return r.n;
    case ReactColK:
        return r.k;
    default:
        return 0.0;
    }
}

bool ReactTable::GetValueAsBool(int row, int col)
{
    return col == ReactColVaried && IsRowIndex(row) && GetRow(row).IsVaried();
}

void ReactTable::SetValueAsDouble(int row, int col, double value)
{
    // Only A, Ea and n are written here; the text and Varied columns have their own setters.
    if (!IsRowIndex(row) || col < ReactColA || col > ReactColN)
        return;
    ReactRec& r = GetRow(row);
    // A value that is not finite leaves the stored number and the change flags untouched: it sets
    // the field's error bit and keeps the printed form in typedFields at index col - 1, with a "k
    // = " prefix for the A column.
    if (!std::isfinite(value)) {
        r.flags |= FieldErrorBits[col];
        // Saved as it came, so that it reads back as the same error.
        const wxString typed = FormatC("%g", value);
        r.typedFields[col - ReactColA] = col == ReactColA ? wxT("k = ") + typed : typed;
        return;
    }
    // Clearing a field's error is a change even with the same value.
    const bool hadError = (r.flags & FieldErrorBits[col]) != 0;
    double old = 0.0;
    switch (col) {
    case ReactColA:
        old = r.A;
        r.SetA(value);
        break;
    case ReactColEa:
        old = r.Ea;
        r.SetEa(value);
        break;
    default:
        old = r.n;
        r.SetN(value);
        break;
    }
    // k is recomputed at the current T0 only on a change. Example: A is 1e5 with its error bit set
    // and 1e5 is entered again; the value equals old, but hadError still makes it a change.
    if (value != old || hadError) {
        valuesChanged = true;
        r.ComputeK(T0);
        MarkTaskChanged();
    }
}

void ReactTable::SetValueAsBool(int row, int col, bool value)
{
    if (col != ReactColVaried || !IsRowIndex(row))
        return;
    ReactRec& r = GetRow(row);
    // The flags change only when the mark actually flips; SetVaried runs either way.
    if (value != r.IsVaried()) {
        valuesChanged = true;
        MarkTaskChanged();
    }
    r.SetVaried(value);
}

void ReactTable::Clear()
{
    Reset();
}

bool ReactTable::InsertRows(size_t pos, size_t numRows)
{
    const size_t rowCount = rows.size();
    // The table never grows. A position past the last row is refused. A position past the last
    // used row has nothing below it to move, so it succeeds without a change.
    if (pos >= rowCount)
        return false;
    if (!HasUsedRow() || pos > static_cast<size_t>(lastUsedRow))
        return true;
    const size_t last = static_cast<size_t>(lastUsedRow);
    // At most the free rows after the last used one (written so that a
    // huge count cannot wrap around).
    const size_t count = std::min(numRows, rowCount - 1 - last);
    if (count == 0)
        return true;
    bool movesReaction = false;
    // Copies from the bottom up so each source row is read before a copy lands on it; the i-- >
    // pos form stops after pos without wrapping the unsigned index.
    for (size_t i = last + 1; i-- > pos;) {
        movesReaction = movesReaction || rows[i].IsReaction();
        rows[i + count] = rows[i];
    }
    // The opened rows are blanked; Renumber then gives the moved reactions their new numbers.
    for (size_t i = pos; i < pos + count; ++i)
        rows[i].Reset();
    lastUsedRow += static_cast<int32_t>(count);
    Renumber();
    // The model refers to reactions by their rows and numbers.
    SetChangeFlags(movesReaction);
    MarkTaskChanged();
    RefreshView();
    return true;
}

bool ReactTable::DeleteRows(size_t pos, size_t numRows)
{
    if (!HasUsedRow() || pos > static_cast<size_t>(lastUsedRow))
        return false;
    const size_t last = static_cast<size_t>(lastUsedRow);
    size_t count = numRows;
    // A count of 0, or one reaching past the last used row, deletes through the last used row.
    // Example: pos 3, last 5 and numRows 10 give count 3, so rows 3 to 5 go.
    if (count == 0 || count > last + 1 - pos)
        count = last + 1 - pos;
    bool touchesReaction = false;
    // The scan covers the deleted rows and the rows that move up, since either changes reaction
    // numbers.
    for (size_t i = pos; i <= last; ++i)
        touchesReaction = touchesReaction || rows[i].IsReaction();
    for (size_t i = pos; i + count <= last; ++i)
        rows[i] = rows[i + count];
    // The vacated tail is blanked. lastUsedRow is not lowered here: Renumber scans to its old
    // value and moves it to the last reaction or comment left.
    for (size_t i = last + 1 - count; i <= last; ++i)
        rows[i].Reset();
    Renumber();
    SetChangeFlags(touchesReaction);
    MarkTaskChanged();
    RefreshView();
    return true;
}

wxString ReactTable::GetRowLabelValue(int row)
{
    // Comments and blank rows have number 0 and get no label.
    if (IsRowIndex(row) && GetRow(row).IsReaction() && GetRow(row).number > 0)
        return wxString::Format(wxT("%d"), GetRow(row).number);
    return wxString();
}

wxString ReactTable::GetColLabelValue(int col)
{
    switch (col) {
    case ReactColText:
        return _("Reaction");
    case ReactColA:
        return _("k or A");
    case ReactColEa:
        return wxT("Ea");
    case ReactColN:
        return wxT("n");
    case ReactColK:
        // The k header shows the temperature the k values belong to, such as k(298.15).
        return wxString::Format(wxT("k(%g)"), T0);
    default:
        return wxString();
    }
}

wxGridCellAttr* ReactTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind)
{
    // The caller gets a new reference in every case: a clone of the provider's attribute, whose
    // own reference is dropped at once, or a clone of the table's default or read-only one.
    wxGridCellAttr* attr = nullptr;
    wxGridCellAttrProvider* provider = GetAttrProvider();
    wxGridCellAttr* given = provider ? provider->GetAttr(row, col, kind) : nullptr;
    if (given) {
        attr = given->Clone();
        // The k column stays read-only even when the provider supplies an attribute.
        if (col == ReactColK)
            attr->SetReadOnly();
        given->DecRef();
    } else {
        attr = (col == ReactColK ? m_readOnlyAttr : m_defaultAttr)->Clone();
    }

    int align = wxALIGN_RIGHT;
    if (col == ReactColText)
        align = wxALIGN_LEFT;
    else if (col == ReactColVaried)
        align = wxALIGN_CENTRE;
    attr->SetAlignment(align, wxALIGN_CENTRE_VERTICAL);

    if (!IsRowIndex(row))
        return attr;
    const ReactRec& r = GetRow(row);
    // A Varied cell without a check box is made read-only so it cannot be edited as text.
    if (col == ReactColVaried && !HasVariedCheck(r))
        attr->SetReadOnly();
    ReactModuleInit();
    if (r.IsDisabled())
        attr->SetBackgroundColour(*g_disabledColour);
    // Set after the disabled colour, so an error field on a disabled row shows the error colour.
    // The column test keeps the FieldErrorBits index in bounds.
    if (col >= 0 && col < ReactColCount && (r.flags & FieldErrorBits[col]))
        attr->SetBackgroundColour(*g_errorColour);
    return attr;
}

void ReactTable::Reset()
{
    // structureChanged is cleared, yet the revision still moves, so results computed for the old
    // mechanism no longer match it.
    valuesChanged = structureChanged = false;
    ++structureRevision;  // every row goes
    reactionCount = disabledCount = 0;
    // Row 0 is blank at this point; HasUsedRow checks the row itself, so InsertRows and DeleteRows
    // still see no used row.
    lastUsedRow = 0;
    T0 = ReferenceTemperature;
    // The grid part runs only when a view is attached, so the table also resets without one.
    if (wxGrid* grid = GetView()) {
        grid->ClearSelection();
        grid->SetGridCursor(0, 0);
    }
    for (ReactRec& r : rows)
        r.Reset();
    reagents.Clear();
}

void ReactTable::Renumber()
{
    bool changed = false;
    int32_t number = 0;
    int32_t disabled = 0;
    int32_t last = -1;
    // Also bounded by the row count. With lastUsedRow at -1 nothing is scanned.
    const int32_t end = lastUsedRow < GetRowCount() ? lastUsedRow : GetRowCount() - 1;
    for (int32_t i = 0; i <= end; ++i) {
        ReactRec& r = rows[static_cast<size_t>(i)];
        int32_t newNumber = 0;
        // Reactions are numbered from 1 in row order, disabled ones included; every other row gets
        // 0. Example: reaction, comment, blank, disabled reaction give numbers 1, 0, 0, 2,
        // reactionCount 2, disabledCount 1 and lastUsedRow 3.
        if (r.IsReaction()) {
            newNumber = ++number;
            if (r.IsDisabled())
                ++disabled;
        }
        if (r.IsReaction() || r.IsComment())
            last = i;
        if (r.number != newNumber) {
            r.number = newNumber;
            changed = true;
        }
    }
    reactionCount = number;
    disabledCount = disabled;
    // This can only lower lastUsedRow; callers that use a row past it raise it first.
    lastUsedRow = last;
    // The view is redrawn only when some number changed.
    if (changed)
        RefreshView();
}

void ReactTable::DisableReaction(int row, bool refresh)
{
    ChangeDisabled(row, true, refresh);
}

void ReactTable::EnableReaction(int row, bool refresh)
{
    ChangeDisabled(row, false, refresh);
}

void ReactTable::ChangeDisabled(int row, bool disabled, bool refresh)
{
    if (!IsRowIndex(row))
        return;
    ReactRec& r = GetRow(row);
    // Non-reaction rows and requests that change nothing are ignored, which keeps disabledCount in
    // step with the disabled reactions. With refresh false a caller can change several rows and
    // redraw once.
    if (!r.IsReaction() || r.IsDisabled() == disabled)
        return;
    r.SetDisabled(disabled);
    MarkStructureChanged();
    disabledCount += disabled ? 1 : -1;
    MarkTaskChanged();
    if (refresh)
        RefreshView();
}

void ReactTable::EnableAll()
{
    bool changed = false;
    for (int32_t i = 0; i <= lastUsedRow && i < GetRowCount(); ++i) {
        ReactRec& r = GetRow(i);
        if (r.IsReaction() && r.IsDisabled()) {
            r.SetDisabled(false);
            changed = true;
        }
    }
    // Set to 0 even when nothing changed; the flags and the redraw follow only a real change.
    disabledCount = 0;
    if (changed) {
        MarkStructureChanged();
        MarkTaskChanged();
        RefreshView();
    }
}

bool ReactTable::IsValid() const
{
    for (int32_t i = 0; i <= lastUsedRow && i < GetRowCount(); ++i)
        if (GetRow(i).HasErrors())
            return false;
    return true;
}

void ReactTable::SetTemperature(double newT0, double, double)
{
    // Exact comparison: an equal T0 does nothing, not even a redraw.
    if (newT0 == T0)
        return;
    T0 = newT0;
    // Every row in the array is visited, not only the used ones; only rows with ReactKGiven are
    // recomputed.
    for (ReactRec& r : rows)
        if (r.flags & ReactKGiven)
            r.ComputeK(T0);
    RefreshView();
}

bool ReactTable::SetParameter(double value, int reaction, int kind)
{
    if (!std::isfinite(value)) {
        // A diverged fit must not pass for an accepted one.
        static const char* const names[] = {"A", "Ea", "n"};
        // The kind names the parameter in the message: 0 is A, 1 is Ea, 2 is n and anything else
        // is k. reaction + 1 is the number shown as the row label.
        ShowMessage(wxString::Format(_("The value of %s in reaction %d is not a finite number;\n"
                                       "the constant is not changed."),
                                     kind >= 0 && kind <= 2 ? names[kind] : "k", reaction + 1),
                    _("Error"), wxOK | wxICON_ERROR);
        return false;
    }
    for (int32_t i = 0; i <= lastUsedRow && i < GetRowCount(); ++i) {
        ReactRec& r = GetRow(i);
        // reaction is zero-based: it matches the first row numbered reaction + 1. No match leaves
        // everything as it was and still returns true.
        if (r.number - 1 != reaction)
            continue;
        if (kind == 0)
            r.SetA(value);
        else if (kind == 1)
            r.SetEa(value);
        else if (kind == 2)
            r.SetN(value);
        r.ComputeK(T0);
        // Accepting fitted constants is an edit the task must be saved for.
        MarkTaskChanged();
        RefreshView();
        return true;
    }
    return true;
}

VariedList* ReactTable::GetVariedList() const
{
    // A list with count 0 and no array is a valid result; null means only that memory ran out. The
    // caller releases the list with FreeVariedList.
    VariedList* list = new (std::nothrow) VariedList{0, nullptr};
    if (!list)
        return nullptr;
    auto isVaried = [](const ReactRec& r) {
        return r.number > 0 && !r.IsDisabled() && r.IsVaried();
    };
    // Two passes: the first counts, so the array is sized exactly, and the second fills it in row
    // order.
    int32_t count = 0;
    for (int32_t i = 0; i <= lastUsedRow && i < GetRowCount(); ++i)
        if (isVaried(GetRow(i)))
            ++count;
    if (count == 0)
        return list;
    list->consts = new (std::nothrow) VariedConst[static_cast<size_t>(count)];
    if (!list->consts) {
        FreeVariedList(list);
        return nullptr;
    }
    for (int32_t i = 0; i <= lastUsedRow && i < GetRowCount(); ++i) {
        const ReactRec& r = GetRow(i);
        if (!isVaried(r))
            continue;
        VariedConst& c = list->consts[list->count++];
        c.reaction = r.number - 1;
        c.kind = 0;
        // Every entry varies A (kind 0). scale normalises it: A = 2000 gives 1 / 2000 = 0.0005,
        // and A = 0 gives 1. value and result both start at A.
        c.scale = r.A != 0.0 ? 1.0 / r.A : 1.0;
        c.value = c.result = r.A;
    }
    return list;
}

bool ReactTable::HasUsedRow() const
{
    // Reset leaves lastUsedRow at 0 even with row 0 blank, so the row itself is checked, not only
    // the index.
    if (lastUsedRow < 0 || lastUsedRow >= GetRowCount())
        return false;
    const ReactRec& r = GetRow(lastUsedRow);
    return r.IsReaction() || r.IsComment();
}

void ReactTable::RefreshView()
{
    if (wxGrid* grid = GetView())
        grid->ForceRefresh();
}

void ReactTable::SetChangeFlags(bool structure)
{
    // Any change marks the values. A structural one also sets structureChanged and bumps
    // structureRevision through MarkStructureChanged.
    valuesChanged = true;
    if (structure)
        MarkStructureChanged();
}
