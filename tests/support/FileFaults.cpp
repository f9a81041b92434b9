#include "FileFaults.h"

#include <csignal>

#include <sys/resource.h>

namespace qn::test {

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long long bytes)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_savedSoft = limit.rlim_cur;
    m_savedHard = limit.rlim_max;
    // Without this the kernel ends the process at the first write past the limit.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    if (m_active) {
        rlimit limit{};
        limit.rlim_cur = static_cast<rlim_t>(m_savedSoft);
        limit.rlim_max = static_cast<rlim_t>(m_savedHard);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (m_savedHandler != SIG_ERR)
        std::signal(SIGXFSZ, m_savedHandler);
}

} // namespace qn::test
