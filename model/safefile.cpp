#include "model/safefile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

long g_failAfter = -1;
SafeFileWriter::AccessCheck g_access = nullptr;

int MayAccess(const wxString& path, int mode)
{
    const wxScopedCharBuffer name = path.fn_str();
    return g_access ? g_access(name.data(), mode) : ::access(name.data(), mode);
}

// Writes all of [p, p + size) at the descriptor's offset, `written`
// counting the bytes that reached the file. `budget` is the tests' byte
// budget (-1: none). False at the first failed write.
bool WriteOut(int fd, const char* p, size_t size, long& budget, size_t& written)
{
    while (size > 0) {
        size_t chunk = size;
        if (budget >= 0) {
            if (budget == 0) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min<size_t>(chunk, static_cast<size_t>(budget));
        }
        const ssize_t n = ::write(fd, p, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (budget >= 0)
            budget -= n;
        written += static_cast<size_t>(n);
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Bytes collected in a large buffer and written to the descriptor when it
// fills and at the end, so that an export costs a few system calls. Every
// failed write leaves the stream in an error state that stays; an optional
// byte budget simulates a full disk. Holding, the stream writes nothing and
// keeps every byte in buffers of the same size, for a target rewritten in
// place, which must not be touched before the whole content is known.
class BufferedFdStream : public wxOutputStream
{
public:
    BufferedFdStream(int fd, long budget, bool hold) : m_fd(fd), m_budget(budget), m_hold(hold)
    {
        m_buffer.reserve(Capacity);
    }

    bool IsGood() const { return m_lasterror == wxSTREAM_NO_ERROR; }

    // Writes what is buffered; false once any write failed.
    bool Drain()
    {
        if (!IsGood())
            return false;
        size_t written = 0;
        if (!WriteOut(m_fd, m_buffer.data(), m_buffer.size(), m_budget, written))
            return Fail();
        m_buffer.clear();
        return true;
    }

    // Holding: every byte written, in order, and their count.
    const std::vector<std::vector<char>>& Held()
    {
        if (!m_buffer.empty()) {
            m_held.push_back(std::move(m_buffer));
            m_buffer.clear();
        }
        return m_held;
    }
    size_t HeldSize() const { return m_heldSize; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (!IsGood())
            return 0;
        const char* p = static_cast<const char*>(buffer);
        size_t left = size;
        while (left > 0) {
            const size_t room = Capacity - m_buffer.size();
            const size_t chunk = std::min(room, left);
            m_buffer.insert(m_buffer.end(), p, p + chunk);
            m_heldSize += chunk;
            p += chunk;
            left -= chunk;
            if (m_buffer.size() == Capacity && !(m_hold ? Keep() : Drain()))
                return size - left;
        }
        return size;
    }

private:
    static const size_t Capacity = 256 * 1024;

    // Holding: a full buffer is kept and a fresh one started. Memory that
    // runs out fails the write, with the target still untouched.
    bool Keep()
    {
        try {
            m_held.push_back(std::move(m_buffer));
            m_buffer = std::vector<char>();
            m_buffer.reserve(Capacity);
        } catch (const std::bad_alloc&) {
            return Fail();
        }
        return true;
    }

    bool Fail()
    {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        m_buffer.clear();
        m_held.clear();
        return false;
    }

    int m_fd;
    long m_budget;
    bool m_hold;
    std::vector<char> m_buffer;
    std::vector<std::vector<char>> m_held;
    size_t m_heldSize = 0;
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

SafeFileWriter::SafeFileWriter(const wxString& path)
    : m_target(ResolvedTarget(path)), m_failAfter(g_failAfter)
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
        OpenInPlace(st);
}

bool SafeFileWriter::OpenTemporary(const struct stat* existing)
{
    // The folder with its separator, empty for the current folder.
    const int slash = m_target.Find(wxT('/'), true);
    const wxString folder = slash == wxNOT_FOUND ? wxString() : m_target.Left(slash + 1);
    // Asked first so that the answer is the same for every user, root too.
    if (MayAccess(folder.empty() ? wxString(wxT(".")) : folder, W_OK | X_OK) != 0) {
        errno = EACCES;
        return false;
    }
    // A short name of its own: the target's name with a suffix would pass
    // the length limit of names when the target's name is close to it.
    wxCharBuffer name = (folder + wxT(".vamXXXXXX")).fn_str();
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
    m_stream.reset(new BufferedFdStream(m_fd, m_failAfter, false));
    return true;
}

bool SafeFileWriter::OpenInPlace(const struct stat& existing)
{
    // Opened for reading too where the user may: the C library's stand-in
    // for file systems without a reservation call reads what it reserves.
    int fd = ::open(m_target.fn_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(m_target.fn_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    m_fd = fd;
    m_inPlace = true;
    m_oldSize = existing.st_size;
    m_stream.reset(new BufferedFdStream(m_fd, m_failAfter, true));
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
    if (m_inPlace)
        return CommitInPlace();
    bool ok = static_cast<BufferedFdStream&>(*m_stream).Drain();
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

bool SafeFileWriter::Reserve(size_t size)
{
    if (size == 0)
        return true;
    int rc;
    do
        rc = ::posix_fallocate(m_fd, 0, static_cast<off_t>(size));
    while (rc == EINTR);
    bool ok;
    switch (rc) {
    case 0:
    // No way to reserve here (a file system without the call, a target
    // that is no regular file): the bytes go out without a reservation.
    case EOPNOTSUPP:
    case ENOSYS:
    case EINVAL:
    case EBADF:
    case ENODEV:
    case ESPIPE:
        ok = true;
        break;
    default:
        ok = false;
    }
    // A file-size limit stops every byte past it, also over bytes the file
    // already has, for which nothing needed reserving.
    rlimit limit;
    if (ok && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur)
        ok = false;
    // A reservation, even a partial one, may have grown the file.
    if (!ok && ::ftruncate(m_fd, m_oldSize) != 0) {
        // Its bytes are unchanged all the same.
    }
    return ok;
}

bool SafeFileWriter::CommitInPlace()
{
    BufferedFdStream& stream = static_cast<BufferedFdStream&>(*m_stream);
    const size_t size = stream.HeldSize();
    bool ok = stream.IsGood() && Reserve(size);
    size_t written = 0;
    bool touched = false;
    if (ok) {
        // Overwritten from the start and cut at the end rather than emptied
        // first, which would free the room just reserved.
        long budget = m_failAfter;
        ok = ::lseek(m_fd, 0, SEEK_SET) == 0;
        for (const std::vector<char>& chunk : stream.Held()) {
            if (!ok)
                break;
            ok = WriteOut(m_fd, chunk.data(), chunk.size(), budget, written);
        }
        if (ok)
            ok = ::ftruncate(m_fd, static_cast<off_t>(size)) == 0;
        touched = written > 0 || (ok && m_oldSize > 0);
        if (ok)
            ok = ::fsync(m_fd) == 0;
        if (!ok) {
            // Untouched, the file gets its size back from the reservation;
            // else it keeps a clean beginning of the new content rather
            // than the new bytes over the old ones.
            const off_t keep = touched ? static_cast<off_t>(written) : m_oldSize;
            if (written < size && ::ftruncate(m_fd, keep) != 0) {
                // Nothing more to save: the failure is told all the same.
            }
        }
    }
    m_stream.reset();
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    m_lost = !ok && touched;
    return ok;
}
