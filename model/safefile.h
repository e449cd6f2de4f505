// Writing a file so that a failure never costs the previous one: the bytes go
// to a temporary file beside the target, which replaces the target (one
// rename) only when every byte, the flush to disk and the close succeeded.
// A target the user may not write is refused. When no temporary file can be
// made beside a target the user may write (a folder without write
// permission), the target itself is rewritten in place: the bytes are held
// until the commit, which first makes the file system reserve room for all
// of them, so that a full disk, a quota or a file-size limit leaves the
// previous content whole. Only a failure after the first byte went out (an
// I/O error, a file system that cannot reserve) costs it, and the writer
// says so.
#pragma once

#include <memory>

#include <sys/types.h>

#include <wx/stream.h>
#include <wx/string.h>

struct stat;

class SafeFileWriter
{
public:
    explicit SafeFileWriter(const wxString& path);
    // An uncommitted writer leaves the target as it was and removes its
    // temporary file.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // False when the file cannot be written at all: the target exists and
    // is write-protected, or neither a temporary file nor the target could
    // be opened. Nothing was changed.
    bool IsOk() const { return m_stream != nullptr; }
    // True when the target is rewritten in place.
    bool IsInPlace() const { return m_inPlace; }
    // Where the bytes go, buffered; wrap it in a wxTextOutputStream (UTF-8,
    // no BOM) or write bytes. A failed buffer flush puts the stream in an
    // error state that stays, and later writes are dropped.
    wxOutputStream& Stream();
    // True when the target now holds exactly what was written. On false the
    // temporary file is gone and the target is untouched, unless
    // LostPrevious() says otherwise.
    bool Commit();
    // After a failed in-place commit: true when the target's previous
    // content could not be kept. The file then holds the beginning of the
    // new content.
    bool LostPrevious() const { return m_lost; }

    // Tests: every write past this many bytes fails, as on a full disk that
    // still granted the in-place reservation (-1 turns it off). Applies to
    // writers created afterwards.
    static void FailWritesAfter(long bytes);
    // Tests: how the writer asks whether the user may write a file or a
    // folder, with access()'s arguments and result; null restores access().
    using AccessCheck = int (*)(const char* path, int mode);
    static void SetAccessCheck(AccessCheck check);

private:
    // `existing`: the target's status when it exists, else null.
    bool OpenTemporary(const struct stat* existing);
    bool OpenInPlace(const struct stat& existing);
    bool CommitInPlace();
    bool Reserve(size_t size);

    wxString m_target;
    wxString m_temp;
    int m_fd = -1;
    bool m_inPlace = false;
    off_t m_oldSize = 0;  // in place: the target's size before the commit
    long m_failAfter;
    std::unique_ptr<wxOutputStream> m_stream;
    bool m_done = false;
    bool m_lost = false;
};
