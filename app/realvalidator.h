// Validator of a single-line text field that holds one real number, tied to
// a double owned by the page or dialog: filters keys, copies the number into
// the field and back, and checks the text when the dialog is validated.
#pragma once

#include <wx/validate.h>

#include "app/realformat.h"

class wxTextCtrl;

class wxRealValidator : public wxValidator
{
public:
    // style: RealStyle bits; value: the edited number (may be null).
    wxRealValidator(int style, double* value);
    wxRealValidator(const wxRealValidator& other);

    bool Copy(const wxRealValidator& other);
    wxObject* Clone() const override;

    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    // Digits after the point ('f', 'e') or significant digits ('g');
    // -1 leaves printf's default of six.
    void SetPrecision(int precision) { m_precision = precision; }
    int GetPrecision() const { return m_precision; }

private:
    wxTextCtrl* GetTextCtrl() const;
    void OnChar(wxKeyEvent& event);

    int m_style;
    int m_precision = -1;
    double* m_value;

    wxDECLARE_CLASS(wxRealValidator);
    wxDECLARE_EVENT_TABLE();
};
