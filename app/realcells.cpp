/*
 * Implements the real-number renderer and editor for grid cells of type "double". Both read a cell
 * through CellValue, which uses the table's double accessor when offered and otherwise parses the
 * cell's text. Each keeps a RealFormat, set by its constructor or by the parameter text that
 * SetParameters receives, and prints values through FormatReal. The editor loads the start value
 * in BeginEdit, lets EndEdit decide through JudgeText whether the cell changes, and only then does
 * ApplyEdit write the number back, as a double or as text.
 */
#include "app/realcells.h"

#include <wx/dc.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

// wxGRID_VALUE_FLOAT is the "double" type name; the same string is used for registration and for
// the table's type queries.
const wxString DoubleType = wxGRID_VALUE_FLOAT;

RealFormat MakeRealFormatRecord(int style, int width, int precision)
{
    RealFormat f;
    f.style = style;
    f.width = width;
    f.precision = precision;
    return f;
}

// A cell's number: as a double when the table offers it, else converted
// from its text. False when the text is not a number.
bool CellValue(wxGridTableBase* table, int row, int col, double& value, wxString* text)
{
    if (table->CanGetValueAs(row, col, DoubleType)) {
        value = table->GetValueAsDouble(row, col);
        return true;
    }
    const wxString t = table->GetValue(row, col);
    if (text)
        *text = t;
    value = 0.0;
    // An empty text counts as the number zero: a blank cell then renders as FormatReal of 0, which
    // is empty under RealBlankZero, and the editor opens on 0.
    return t.empty() || ParseRealText(t, value);
}

}  // namespace

wxGridCellRealRenderer::wxGridCellRealRenderer(int style, int width, int precision)
    : m_format(MakeRealFormatRecord(style, width, precision))
{
}

wxGridCellRealRenderer::wxGridCellRealRenderer(const wxGridCellRealRenderer& other)
    : wxGridCellStringRenderer(other), m_format(other.m_format), m_printf(other.m_printf)
{
}

void wxGridCellRealRenderer::SetParameters(const wxString& params)
{
    const int bad = ParseRealParameters(params, m_format);
    LogBadRealParameters(bad, wxT("wxGridCellRealRenderer"), params);
    // Clearing the cached printf text makes MakeFormat rebuild it from the new fields on its next
    // call.
    m_printf.clear();
}

const wxString& wxGridCellRealRenderer::MakeFormat()
{
    if (m_printf.empty())
        m_printf = MakeRealFormat(m_format);
    return m_printf;
}

wxGridCellRenderer* wxGridCellRealRenderer::Clone() const
{
    return new wxGridCellRealRenderer(*this);
}

wxString wxGridCellRealRenderer::GetString(wxGrid& grid, int row, int col)
{
    wxGridTableBase* const table = grid.GetTable();
    double value;
    wxString text;
    // Text that is not a number is shown exactly as the table holds it.
    if (!CellValue(table, row, col, value, &text))
        return text;
    // Example: parameters "f,-1,2" give the format "%.2f", so 3.14159 shows as 3.14.
    return FormatReal(value, MakeFormat(), m_format.style);
}

void wxGridCellRealRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect,
                                  int row, int col, bool isSelected)
{
    // The base draw paints the cell background; the text then goes inside a one-pixel margin,
    // right-aligned, and takes only its vertical alignment from the attribute.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    int hAlign, vAlign;
    attr.GetAlignment(&hAlign, &vAlign);
    wxRect inner = rect;
    inner.Inflate(-1);
    grid.DrawTextRectangle(dc, GetString(grid, row, col), inner, wxALIGN_RIGHT, vAlign);
}

wxSize wxGridCellRealRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row,
                                           int col)
{
    // Measured on the same formatted text that Draw shows.
    return DoGetBestSize(attr, dc, GetString(grid, row, col));
}

wxGridCellRealEditor::wxGridCellRealEditor(int style, int width, int precision)
    : m_format(MakeRealFormatRecord(style, width, precision))
{
}

wxGridCellRealEditor::wxGridCellRealEditor(const wxGridCellRealEditor& other)
    : wxGridCellTextEditor(other), m_format(other.m_format)
{
}

void wxGridCellRealEditor::SetParameters(const wxString& params)
{
    const int bad = ParseRealParameters(params, m_format);
    LogBadRealParameters(bad, wxT("wxGridCellRealEditor"), params);
}

wxGridCellEditor* wxGridCellRealEditor::Clone() const
{
    return new wxGridCellRealEditor(*this);
}

void wxGridCellRealEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler)
{
    wxGridCellTextEditor::Create(parent, id, evtHandler);
    // A numeric filter on the control limits which characters can be typed while editing.
    Text()->SetValidator(wxTextValidator(wxFILTER_NUMERIC));
}

wxString wxGridCellRealEditor::GetString() const
{
    // The format is rebuilt from m_format on every call rather than cached as the renderer does.
    return FormatReal(m_startValue, MakeRealFormat(m_format), m_format.style);
}

void wxGridCellRealEditor::BeginEdit(int row, int col, wxGrid* grid)
{
    // A cell whose text is not a number leaves the control unloaded, and
    // then nothing the control holds may be stored into that cell.
    m_loaded = CellValue(grid->GetTable(), row, col, m_startValue, nullptr);
    if (m_loaded)
        DoBeginEdit(GetString());
}

bool wxGridCellRealEditor::JudgeText(const wxString& text, double& value) const
{
    // Confirming without typing keeps the exact value, not the rounded text.
    if (text == GetString())
        return false;
    // Clearing the field of a zero cell under RealBlankZero is no change; any other empty text
    // means 0, so clearing a cell that held 5 stores 0.
    if (text.empty()) {
        if (m_startValue == 0.0 && (m_format.style & RealBlankZero))
            return false;
        value = 0.0;
    } else if (!ParseRealText(text, value)) {
        return false;
    }
    // The same number typed differently, for example "2.50" over 2.5, is no change.
    return value != m_startValue;
}

bool wxGridCellRealEditor::EndEdit(int, int, const wxGrid*, const wxString&, wxString* newval)
{
    // An unloaded control always refuses, so no edit can reach ApplyEdit for this cell.
    if (!m_loaded)
        return false;
    const wxString text = Text()->GetValue();
    if (!JudgeText(text, m_newValue))
        return false;
    // Kept for tables that accept only text in ApplyEdit.
    m_newText = text;
    if (newval)
        *newval = text;
    return true;
}

void wxGridCellRealEditor::ApplyEdit(int row, int col, wxGrid* grid)
{
    wxGridTableBase* const table = grid->GetTable();
    if (table->CanSetValueAs(row, col, DoubleType))
        table->SetValueAsDouble(row, col, m_newValue);
    else
        table->SetValue(row, col, m_newText);
}

void wxGridCellRealEditor::Reset()
{
    // Puts the formatted start value back into the control.
    DoReset(GetString());
}

bool wxGridCellRealEditor::IsAcceptedKey(wxKeyEvent& event)
{
    // A key opens the editor only when the base accepts it and it is a digit, a sign, the recorded
    // decimal separator, or 'e' or 'E'.
    return wxGridCellEditor::IsAcceptedKey(event) && IsRealCellKey(event.GetKeyCode(), true);
}

void wxGridCellRealEditor::StartingKey(wxKeyEvent& event)
{
    // Skipped keys are not typed; the control keeps the start value that BeginEdit loaded.
    if (IsRealCellKey(event.GetKeyCode(), false))
        wxGridCellTextEditor::StartingKey(event);
    else
        event.Skip();
}

void RegisterRealCellTypes(wxGrid* grid)
{
    // The grid holds this pair for the plain "double" type, and per-name clones receive their
    // parameter text through SetParameters.
    grid->RegisterDataType(DoubleType, new wxGridCellRealRenderer(0, -1, -1),
                           new wxGridCellRealEditor(0, -1, -1));
}
