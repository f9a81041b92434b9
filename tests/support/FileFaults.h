// Faults a file operation meets for real, that the super-user meets as well.
#pragma once

#include <csignal>

namespace qn::test {

// For the life of the object a write that would grow a file of this process
// beyond `bytes` fails (EFBIG) the way a write on a full disk does: the
// process's file-size limit holds for every user, root included.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(unsigned long long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    // False when the limit could not be set.
    bool IsActive() const { return m_active; }

private:
    unsigned long long m_savedSoft = 0;
    unsigned long long m_savedHard = 0;
    void (*m_savedHandler)(int) = SIG_ERR;
    bool m_active = false;
};

} // namespace qn::test
