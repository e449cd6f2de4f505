#include "model/section.h"

#include "model/namelist.h"
#include "model/notify.h"

#include <wx/stream.h>
#include <wx/txtstrm.h>

const SectionNameEntry SectionNames[22] = {
    {1, "Reactions"},
    {1, "Mechanism"},
    {2, "Additional substances"},
    {2, "Additional"},
    {2, "AddSubst"},
    {3, "Nonstandard equations"},
    {3, "Nonstandard"},
    {4, "Initial concentrations"},
    {4, "Initial"},
    {4, "InitConc"},
    {5, "Temperature"},
    {6, "Time grid"},
    {6, "Time"},
    {6, "Times"},
    {7, "Experimental data"},
    {7, "Experimental"},
    {7, "Experiment"},
    {8, "End of data"},
    {8, "End"},
    {8, "EOD"},
    {9, "Error"},
    {10, "EOF"},
};

int SectionIdFromName(const wxString& name)
{
    for (const SectionNameEntry& e : SectionNames)
        if (EqualsAsciiNoCase(name, wxString::FromAscii(e.name)))
            return e.id;
    return SectionNone;
}

wxString SectionName(int id)
{
    for (const SectionNameEntry& e : SectionNames)
        if (e.id == id)
            return wxString::FromAscii(e.name);
    return wxString();
}

wxString SectionHeader(int id)
{
    return wxT("\n<") + SectionName(id) + wxT(">\n\n");
}

namespace {

// Only one file is read at a time, on the GUI thread.
int g_lineNumber = 0;
unsigned g_warningsShown = 0;

}  // namespace

void BeginTaskFileRead()
{
    g_lineNumber = 0;
    g_warningsShown = 0;
}

int TaskLineNumber()
{
    return g_lineNumber;
}

void WarnOncePerFile(TaskFileWarning kind, const wxString& message)
{
    const unsigned bit = static_cast<unsigned>(kind);
    if (g_warningsShown & bit)
        return;
    g_warningsShown |= bit;
    ShowMessage(message, wxT("Message"), wxOK | wxICON_INFORMATION);
}

bool TaskFileLeftDataUnread()
{
    return (g_warningsShown & (WarnExtraTableValues | WarnTableEnded)) != 0;
}

bool ReadTaskLine(wxTextInputStream& in, wxString& line)
{
    // The text stream lends its stream as const; Peek below leaves what is
    // read next as it was.
    wxInputStream& raw = const_cast<wxInputStream&>(in.GetInputStream());
    line.clear();
    if (!raw.IsOk() && raw.GetLastError() != wxSTREAM_EOF)
        return false;
    // Read character by character: the stream's own ReadLine also ends a
    // line at a NUL character, which would split a line that holds one.
    bool read = false;
    for (;;) {
        const wxChar c = in.GetChar();
        if (c == 0 && (raw.LastRead() == 0 || raw.Eof()))
            return read;
        if (!read)
            ++g_lineNumber;
        read = true;
        if (c == '\n')
            return true;
        if (c == '\r') {
            if (raw.Peek() == '\n')
                in.GetChar();
            return true;
        }
        line += c;
    }
}

bool IsSectionHeader(const wxString& line)
{
    for (wxUniChar c : line) {
        if (c == ' ' || c == '\t')
            continue;
        return c == '<';
    }
    return false;
}

wxString EndOfFileHeader()
{
    return wxT("<") + SectionName(SectionEOF) + wxT(">");
}
