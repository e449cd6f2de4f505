// Text-stream plumbing for tests of section writers, readers and reports.
#pragma once

#include <clocale>
#include <string>

#include <wx/sstream.h>
#include <wx/txtstrm.h>

// What `write(wxTextOutputStream&)` writes, with "\n" line ends.
template <typename Write>
wxString WrittenText(Write&& write)
{
    wxStringOutputStream raw;
    wxTextOutputStream out(raw, wxEOL_UNIX);
    write(out);
    out.Flush();
    return raw.GetString();
}

// Runs `read(wxString& line, wxTextInputStream&)` over `text`, starting
// with `line`; returns the line the reader hands back.
template <typename Read>
wxString ReadText(const wxString& text, Read&& read, const wxString& line = wxString())
{
    wxStringInputStream raw(text);
    wxTextInputStream in(raw);
    wxString result = line;
    read(result, in);
    return result;
}

// Switches LC_NUMERIC to a locale with ',' as decimal separator for its
// lifetime, as wxLocale does for a German or Russian user.
class CommaLocale
{
public:
    CommaLocale() : m_saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                 std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active = false;

private:
    std::string m_saved;
};
