#include "model/safefile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

long g_failAfter = -1;

// Unbuffered writes straight to the descriptor, so that every failure
// shows in the stream's state; an optional byte budget simulates a full disk.
class FdOutputStream : public wxOutputStream
{
public:
    FdOutputStream(int fd, long budget) : m_fd(fd), m_budget(budget) {}

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        const char* p = static_cast<const char*>(buffer);
        size_t left = size;
        while (left > 0) {
            size_t chunk = left;
            if (m_budget >= 0) {
                if (m_budget == 0) {
                    m_lasterror = wxSTREAM_WRITE_ERROR;
                    return size - left;
                }
                chunk = std::min<size_t>(chunk, static_cast<size_t>(m_budget));
            }
            const ssize_t n = ::write(m_fd, p, chunk);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                m_lasterror = wxSTREAM_WRITE_ERROR;
                return size - left;
            }
            if (m_budget >= 0)
                m_budget -= n;
            p += n;
            left -= static_cast<size_t>(n);
        }
        return size;
    }

private:
    int m_fd;
    long m_budget;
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

SafeFileWriter::SafeFileWriter(const wxString& path) : m_target(ResolvedTarget(path))
{
    m_temp = m_target + wxT(".XXXXXX");
    wxCharBuffer name = m_temp.fn_str();
    m_fd = ::mkstemp(name.data());
    if (m_fd < 0)
        return;
    m_temp = wxString(name.data(), wxConvFile);
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat st;
    mode_t mode;
    if (::stat(m_target.fn_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(m_fd, mode);
    m_stream.reset(new FdOutputStream(m_fd, g_failAfter));
}

SafeFileWriter::~SafeFileWriter()
{
    if (m_done)
        return;
    m_stream.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temp.empty() && m_fd >= 0)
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
    bool ok = m_stream->GetLastError() == wxSTREAM_NO_ERROR;
    m_stream.reset();
    ok = ::fsync(m_fd) == 0 && ok;
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    if (ok)
        ok = ::rename(m_temp.fn_str(), m_target.fn_str()) == 0;
    if (!ok)
        ::unlink(m_temp.fn_str());
    return ok;
}
