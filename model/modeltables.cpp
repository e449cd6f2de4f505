// ModelDescr as the grid table of the Model page's species grid.
#include <cmath>

#include <wx/intl.h>

#include "model/cnumber.h"
#include "model/modeldescr.h"
#include "model/notify.h"
#include "model/taskmark.h"

namespace {

// Column indices of the species grid; ColCount is what GetNumberCols reports, and ColDivider is an
// empty column painted in the grid's label colour.
enum
{
    ColName = 0,
    ColInitial = 1,
    ColDivider = 2,
    ColKind = 3,
    ColEquals = 4,
    ColEquation = 5,
    ColCount = 6
};

// Indexed by ModelColourId; null until ModelModuleInit allocates the colours and again after
// ModelModuleExit frees them.
wxColour* g_colours[4] = {nullptr, nullptr, nullptr, nullptr};

// The row is zero-based but shown one-based: row 0 gives "dC1/dt" or "C1". Any other mode, i.e.
// steady, gives "0". SetValue matches the chosen text against these same strings.
wxString KindText(int mode, int row)
{
    switch (mode) {
    case EquatDifferential:
        return wxString::Format(wxT("dC%d/dt"), row + 1);
    case EquatAlgebraic:
        return wxString::Format(wxT("C%d"), row + 1);
    default:
        return wxT("0");
    }
}

// An initial concentration typed as text: the C form, or the same with
// a decimal comma; anything else is 0.
double ParseConcentration(const wxString& text)
{
    double value = 0;
    if (ParseCDouble(text, value))
        return value;
    // A second try with every comma made a point, so "2,5e-3" reads as 0.0025.
    wxString dotted(text);
    dotted.Replace(wxT(","), wxT("."));
    if (ParseCDouble(dotted, value))
        return value;
    return 0;
}

}  // namespace

void ModelModuleInit()
{
    // A non-null first slot means the colours already exist, so repeated calls allocate only once.
    if (g_colours[0])
        return;
    g_colours[ModelColourRed] = new wxColour(255, 128, 128, 255);
    g_colours[ModelColourGrey] = new wxColour(212, 212, 212, 255);
    g_colours[ModelColourLightGrey] = new wxColour(224, 224, 224, 255);
    g_colours[ModelColourGrey2] = new wxColour(212, 212, 212, 255);
}

void ModelModuleExit()
{
    // The pointer is taken by reference so each slot is reset to null and a later ModelModuleInit
    // can create the colours again.
    for (wxColour*& colour : g_colours) {
        delete colour;
        colour = nullptr;
    }
}

const wxColour& ModelColour(int id)
{
    // Creates the colours on first use if needed; an id outside 0..3 falls back to grey, so id 7
    // gives grey.
    ModelModuleInit();
    if (id < 0 || id > ModelColourGrey2)
        id = ModelColourGrey;
    return *g_colours[id];
}

void ModelDescr::RefreshView()
{
    // No view exists while the table is not attached to a grid.
    if (wxGrid* view = GetView())
        view->ForceRefresh();
}

int ModelDescr::GetNumberRows()
{
    // Always 256 rows, whatever the species count; rows past speciesCount are empty and read-only.
    return ModelTableRows;
}

int ModelDescr::GetNumberCols()
{
    return ColCount;
}

bool ModelDescr::IsEmptyCell(int row, int col)
{
    return !IsSpecies(row) || col == ColDivider;
}

wxString ModelDescr::GetTypeName(int row, int col)
{
    if (col == ColInitial)
        return IsSpecies(row) ? wxT("double:g") : wxT("double:gz");
    if (col == ColKind && IsSpecies(row))
        return wxString::Format(wxT("choice:dC%d/dt,C%d,0"), row + 1, row + 1);
    return wxGRID_VALUE_STRING;
}

bool ModelDescr::CanGetValueAs(int, int col, const wxString& typeName)
{
    // The initial concentration is exchanged as a float and every other column as text;
    // CanSetValueAs accepts the same types.
    return typeName == (col == ColInitial ? wxGRID_VALUE_FLOAT : wxGRID_VALUE_STRING);
}

bool ModelDescr::CanSetValueAs(int row, int col, const wxString& typeName)
{
    return CanGetValueAs(row, col, typeName);
}

wxString ModelDescr::GetValue(int row, int col)
{
    if (!IsSpecies(row))
        return wxString();
    const EquatRec& eq = equations[static_cast<size_t>(row)];
    switch (col) {
    case ColName:
        return species.GetName(row);
    case ColInitial:
        // The text is rounded, so 0.000123456 shows as "0.0001235"; GetValueAsDouble returns the
        // exact value.
        return FormatC("%.4g", eq.initConc);
    case ColKind:
        return KindText(eq.mode, row);
    case ColEquals:
        return wxT("=");
    case ColEquation:
        return eq.equation;
    default:
        return wxString();
    }
}

double ModelDescr::GetValueAsDouble(int row, int col)
{
    if (col == ColInitial && IsSpecies(row))
        return equations[static_cast<size_t>(row)].initConc;
    return 0;
}

void ModelDescr::SetValueAsDouble(int row, int col, double value)
{
    // An integration cannot start from NaN or infinity, and the file could
    // not keep it: refused, as the cell editor refuses it.
    if (col != ColInitial || !IsSpecies(row) || !std::isfinite(value))
        return;
    EquatRec& eq = equations[static_cast<size_t>(row)];
    // Only a real change flags the model and the task as modified.
    if (eq.initConc != value) {
        modified = true;
        MarkTaskChanged();
    }
    eq.initConc = value;
}

void ModelDescr::SetValue(int row, int col, const wxString& value)
{
    if (!IsSpecies(row))
        return;
    EquatRec& eq = equations[static_cast<size_t>(row)];
    if (col == ColInitial) {
        // Goes through SetValueAsDouble so non-finite values are refused there too; unreadable
        // text stores 0.
        SetValueAsDouble(row, col, ParseConcentration(value));
    } else if (col == ColKind) {
        // Text matching none of the three kinds leaves the mode as it was, and the check below
        // then returns.
        int mode = eq.mode;
        if (value == KindText(EquatDifferential, row))
            mode = EquatDifferential;
        else if (value == KindText(EquatAlgebraic, row))
            mode = EquatAlgebraic;
        else if (value == wxT("0"))
            mode = EquatSteady;
        // An excluded species has no equation to change.
        if (mode == eq.mode || eq.excluded)
            return;
        eq.mode = mode;
        if (mode == EquatAlgebraic) {
            // The user types the expression next; nothing of an earlier one
            // may be saved in its place.
            eq.equation.clear();
            eq.expression.clear();
            eq.code.clear();
        } else {
            // Differential or steady: the equation is rebuilt from the enabled rates, dropping any
            // algebraic text.
            BuildEquation(row);
        }
        // The new equation needs no compiling yet, so it counts as valid; the model's flag is then
        // recomputed from all species.
        eq.valid = true;
        valid = AllValid();
        modified = true;
        MarkTaskChanged();
        // The row's colours and read-only cells in GetAttr depend on the mode, so the grid is
        // redrawn.
        RefreshView();
    } else if (col == ColEquation && eq.mode == EquatAlgebraic) {
        // Only an algebraic species' equation is edited here; unchanged text leaves the task
        // unmarked.
        if (value == eq.equation)
            return;
        eq.equation = value;
        modified = true;
        MarkTaskChanged();
        constants.TruncateToNamed();
        eq.valid = compiler.Compile(value, true);
        // On failure the stored expression keeps its earlier text, but files write the typed
        // equation, since an invalid equation is shown as typed.
        if (eq.valid)
            eq.expression = compiler.GetNormText();
        else
            RingBell();
        valid = AllValid();
    }
}

wxString ModelDescr::GetRowLabelValue(int row)
{
    return IsSpecies(row) ? wxString::Format(wxT("C%d"), row + 1) : wxString();
}

wxString ModelDescr::GetColLabelValue(int col)
{
    switch (col) {
    case ColName:
        return _("Reagent");
    case ColInitial:
        return _("Init. conc.");
    case ColEquation:
        return _("Equation");
    default:
        return wxString();
    }
}

wxGridCellAttr* ModelDescr::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind)
{
    // A fresh copy on each call, so per-cell settings never alter the shared cellAttr.
    wxGridCellAttr* attr = cellAttr->Clone();
    // By default only the initial concentration and the kind can be edited.
    attr->SetReadOnly(col != ColInitial && col != ColKind);
    const int horizontal = col == ColKind ? wxALIGN_RIGHT : col == ColEquals ? wxALIGN_CENTRE : wxALIGN_LEFT;
    attr->SetAlignment(horizontal, wxALIGN_CENTRE);
    if (col == ColDivider) {
        if (wxGrid* view = GetView())
            attr->SetBackgroundColour(view->GetLabelBackgroundColour());
    }
    if (!IsSpecies(row)) {
        attr->SetReadOnly(true);
        return attr;
    }
    const EquatRec& eq = equations[static_cast<size_t>(row)];
    // An excluded species is shown grey and cannot be edited.
    if (eq.excluded) {
        attr->SetBackgroundColour(ModelColour(ModelColourGrey));
        attr->SetReadOnly(true);
    } else if (eq.mode != EquatDifferential && col == ColInitial) {
        // The starting value of an algebraic or steady species is not the
        // user's to set here: hide it.
        attr->SetBackgroundColour(ModelColour(ModelColourLightGrey));
        // Text in the background colour hides the value.
        attr->SetTextColour(ModelColour(ModelColourLightGrey));
        attr->SetReadOnly(true);
    } else if (!eq.valid && col == ColEquation) {
        attr->SetBackgroundColour(ModelColour(ModelColourRed));
    }
    // Undoes the read-only settings above so the typed expression can reach SetValue.
    if (col == ColEquation && eq.mode == EquatAlgebraic)
        attr->SetReadOnly(false);
    return attr;
}

void ModelDescr::Clear()
{
    // Empties the whole model, not only the grid's cells.
    Reset();
}
