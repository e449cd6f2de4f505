// Writing a file so that a failure never costs the previous one: the bytes go
// to a temporary file beside the target, which replaces the target (one
// rename) only when every byte, the flush to disk and the close succeeded.
#pragma once

#include <memory>

#include <wx/stream.h>
#include <wx/string.h>

class SafeFileWriter
{
public:
    explicit SafeFileWriter(const wxString& path);
    // An uncommitted temporary file is removed; the target stays as it was.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // False when the temporary file could not be created.
    bool IsOk() const { return m_stream != nullptr; }
    // Where the text goes; wrap it in a wxTextOutputStream (UTF-8, no BOM).
    wxOutputStream& Stream();
    // True when the target now holds exactly what was written. On false
    // the target is untouched and the temporary file is gone.
    bool Commit();

    // Tests: every write past this many bytes fails, as on a full disk
    // (-1 turns it off). Applies to writers created afterwards.
    static void FailWritesAfter(long bytes);

private:
    wxString m_target;
    wxString m_temp;
    int m_fd = -1;
    std::unique_ptr<wxOutputStream> m_stream;
    bool m_done = false;
};
