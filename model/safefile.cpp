#include "model/safefile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wx/filename.h>

namespace {

long g_failAfter = -1;
SafeFileWriter::AccessCheck g_access = nullptr;

int MayAccess(const wxString& path, int mode)
{
    const wxScopedCharBuffer name = path.fn_str();
    return g_access ? g_access(name.data(), mode) : ::access(name.data(), mode);
}

// Bytes collected in a large buffer and written to the descriptor when it
// fills and at the end, so that an export costs a few system calls. Every
// failed write leaves the stream in an error state that stays; an optional
// byte budget simulates a full disk. In place, the target is emptied just
// before its first bytes go out, so that a writer abandoned before that
// leaves it whole.
class BufferedFdStream : public wxOutputStream
{
public:
    BufferedFdStream(int fd, long budget, bool truncateFirst)
        : m_fd(fd), m_budget(budget), m_truncate(truncateFirst)
    {
        m_buffer.reserve(Capacity);
    }

    // Writes what is buffered; false once any write failed.
    bool Drain()
    {
        if (m_lasterror != wxSTREAM_NO_ERROR)
            return false;
        if (m_truncate) {
            m_truncate = false;
            if (::ftruncate(m_fd, 0) != 0)
                return Fail();
        }
        const char* p = m_buffer.data();
        size_t left = m_buffer.size();
        while (left > 0) {
            size_t chunk = left;
            if (m_budget >= 0) {
                if (m_budget == 0)
                    return Fail();
                chunk = std::min<size_t>(chunk, static_cast<size_t>(m_budget));
            }
            const ssize_t n = ::write(m_fd, p, chunk);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Fail();
            }
            if (m_budget >= 0)
                m_budget -= n;
            p += n;
            left -= static_cast<size_t>(n);
        }
        m_buffer.clear();
        return true;
    }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (m_lasterror != wxSTREAM_NO_ERROR)
            return 0;
        const char* p = static_cast<const char*>(buffer);
        size_t left = size;
        while (left > 0) {
            const size_t room = Capacity - m_buffer.size();
            const size_t chunk = std::min(room, left);
            m_buffer.insert(m_buffer.end(), p, p + chunk);
            p += chunk;
            left -= chunk;
            if (m_buffer.size() == Capacity && !Drain())
                return size - left;
        }
        return size;
    }

private:
    static const size_t Capacity = 256 * 1024;

    bool Fail()
    {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        m_buffer.clear();
        return false;
    }

    int m_fd;
    long m_budget;
    bool m_truncate;
    std::vector<char> m_buffer;
};

// The target itself when it is a link, so that saving through a link keeps
// the link and replaces the file it points to.
wxString ResolvedTarget(const wxString& path)
{
    char buf[PATH_MAX];
    const wxScopedCharBuffer name = path.fn_str();
    if (::realpath(name.data(), buf))
        return wxString(buf, wxConvFile);
    return path;
}

}  // namespace

void SafeFileWriter::FailWritesAfter(long bytes)
{
    g_failAfter = bytes;
}

void SafeFileWriter::SetAccessCheck(AccessCheck check)
{
    g_access = check;
}

SafeFileWriter::SafeFileWriter(const wxString& path) : m_target(ResolvedTarget(path))
{
    struct stat st;
    const bool exists = ::stat(m_target.fn_str(), &st) == 0;
    // The rename would replace a write-protected file: refuse, as opening
    // it for writing would.
    if (exists && MayAccess(m_target, W_OK) != 0)
        return;
    if (OpenTemporary(exists ? &st : nullptr))
        return;
    // Only a folder closed to the user sends the bytes to the target
    // itself; any other failure (a full disk) would cost its content.
    if (exists && (errno == EACCES || errno == EPERM))
        OpenInPlace();
}

bool SafeFileWriter::OpenTemporary(const struct stat* existing)
{
    wxString folder = wxFileName(m_target).GetPath();
    if (folder.empty())
        folder = wxT(".");
    // Asked first so that the answer is the same for every user, root too.
    if (MayAccess(folder, W_OK | X_OK) != 0) {
        errno = EACCES;
        return false;
    }
    wxString temp = m_target + wxT(".XXXXXX");
    wxCharBuffer name = temp.fn_str();
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    m_fd = fd;
    m_temp = wxString(name.data(), wxConvFile);
    // A replaced file keeps its permissions; a new one gets the usual ones.
    mode_t mode;
    if (existing) {
        mode = existing->st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(m_fd, mode);
    m_stream.reset(new BufferedFdStream(m_fd, g_failAfter, false));
    return true;
}

bool SafeFileWriter::OpenInPlace()
{
    // Not truncated yet: a writer that fails before its first bytes leave
    // the buffer changes nothing.
    const int fd = ::open(m_target.fn_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    m_fd = fd;
    m_inPlace = true;
    m_stream.reset(new BufferedFdStream(m_fd, g_failAfter, true));
    return true;
}

SafeFileWriter::~SafeFileWriter()
{
    if (m_done)
        return;
    m_stream.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temp.empty())
        ::unlink(m_temp.fn_str());
}

wxOutputStream& SafeFileWriter::Stream()
{
    return *m_stream;
}

bool SafeFileWriter::Commit()
{
    if (m_done || !m_stream)
        return false;
    m_done = true;
    bool ok = static_cast<BufferedFdStream&>(*m_stream).Drain();
    m_stream.reset();
    ok = ::fsync(m_fd) == 0 && ok;
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    if (m_inPlace)
        return ok;
    if (ok)
        ok = ::rename(m_temp.fn_str(), m_target.fn_str()) == 0;
    if (!ok)
        ::unlink(m_temp.fn_str());
    return ok;
}
