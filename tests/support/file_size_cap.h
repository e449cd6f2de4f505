// A file-size limit (ulimit -f) for the lifetime of the object. The signal
// such a limit raises is ignored meanwhile, as the program ignores it from
// its start, so that a write past the limit fails with EFBIG.
#pragma once

#include <csignal>
#include <sys/resource.h>

class FileSizeCap
{
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = m_saved;
        capped.rlim_cur = bytes;
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previous);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

    bool IsOk() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_previous)(int) = SIG_DFL;
    bool m_ok = false;
};
