// Faults a file operation meets for real, that the super-user meets as well.
#pragma once

#include <csignal>
#include <functional>
#include <string>

class QString;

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

// What a body run by RunUnprivileged gave back.
struct UnprivilegedRun
{
    // False when no unprivileged child could be made; `why` says why.
    bool ran = false;
    std::string why;
    // The body's result, or -1 when the child ended otherwise (a signal, the
    // time limit).
    int status = -1;
    // What the body wrote to its report.
    std::string report;
};

// Runs `body` in a child process where file permissions hold: the tests run
// as root, which ignores them, so the child gives up root's rights and
// becomes the user and group "nobody"; a test program of another user runs
// it as that user.  The child does only what `body` does and then ends at
// once (no test framework, no destructors), after `seconds` at most.
UnprivilegedRun RunUnprivileged(const std::function<int(std::string& report)>& body, unsigned seconds = 60);

// Lets every user search, read and write in `folder`, and search the folders
// above it inside the test sandbox, so that an unprivileged child reaches it.
bool OpenToEveryone(const QString& folder);

} // namespace qn::test
