/*
 * Implements a validator that ties a text control to a double owned by the caller.
 * TransferToWindow prints that double using the style bits and precision; Validate checks the text
 * with CheckRealText and reports a failure in a message box; TransferFromWindow parses the text
 * back into the double; OnChar drops keys the real-number filter refuses. A disabled control
 * passes Validate and leaves the double unchanged.
 */
#include "app/realvalidator.h"

#include <wx/textctrl.h>

#include "model/notify.h"

wxIMPLEMENT_CLASS(wxRealValidator, wxValidator);

wxBEGIN_EVENT_TABLE(wxRealValidator, wxValidator)
    EVT_CHAR(wxRealValidator::OnChar)
wxEND_EVENT_TABLE()

wxRealValidator::wxRealValidator(int style, double* value) : m_style(style), m_value(value)
{
}

wxRealValidator::wxRealValidator(const wxRealValidator& other) : wxValidator()
{
    // The copy takes style, precision and target from the other validator, so clones made by the
    // toolkit for each control stay bound to the same double.
    Copy(other);
}

bool wxRealValidator::Copy(const wxRealValidator& other)
{
    wxValidator::Copy(other);
    m_style = other.m_style;
    m_precision = other.m_precision;
    m_value = other.m_value;
    return true;
}

wxObject* wxRealValidator::Clone() const
{
    return new wxRealValidator(*this);
}

wxTextCtrl* wxRealValidator::GetTextCtrl() const
{
    // dynamic_cast: the toolkit's cast macro downcasts before it checks.
    return dynamic_cast<wxTextCtrl*>(GetWindow());
}

bool wxRealValidator::Validate(wxWindow* parent)
{
    wxTextCtrl* const text = GetTextCtrl();
    if (!text)
        return false;
    // A disabled field is never checked, whatever its text.
    if (!text->IsEnabled())
        return true;
    double value;
    const wxString message = CheckRealText(text->GetValue(), m_style, value);
    if (message.empty())
        return true;
    // Focus moves to the failing field before the message appears.
    text->SetFocus();
    // The box belongs to `parent`; the notifier shows it modally.
    wxUnusedVar(parent);
    ShowMessage(message, wxT("Validation conflict"), wxOK | wxICON_EXCLAMATION);
    return false;
}

bool wxRealValidator::TransferToWindow()
{
    wxTextCtrl* const text = GetTextCtrl();
    if (!text)
        return false;
    wxString shown;
    if (m_value) {
        RealFormat format;
        format.style = m_style;
        format.precision = m_precision;
        // The width is left at -1, so only the style and precision shape the text; with no target
        // the field is emptied.
        shown = FormatReal(*m_value, MakeRealFormat(format), m_style);
    }
    text->SetValue(shown);
    return true;
}

bool wxRealValidator::TransferFromWindow()
{
    wxTextCtrl* const text = GetTextCtrl();
    if (!text)
        return false;
    if (!m_value || !text->IsEnabled())
        return true;
    wxString t = text->GetValue();
    t.Trim(true);
    // Empty text stores 0, matching CheckRealText's reading of an empty field.
    if (t.empty()) {
        *m_value = 0.0;
        return true;
    }
    // False when the text is not a number; Validate refuses such text before this point.
    return ParseRealText(t, *m_value);
}

void wxRealValidator::OnChar(wxKeyEvent& event)
{
    if (!GetWindow() || RealFieldAcceptsKey(event.GetKeyCode(), static_cast<int>(event.GetUnicodeKey()))) {
        event.Skip();
        return;
    }
    // Refused keys are not skipped, so the control never receives them; the bell rings unless
    // validators are silenced.
    if (!wxValidator::IsSilent())
        RingBell();
}
