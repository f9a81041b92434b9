#include "FileFaults.h"

#include "TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <csignal>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

UnprivilegedRun RunUnprivileged(const std::function<int(std::string& report)>& body, unsigned seconds)
{
    UnprivilegedRun run;
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (uid == 0) {
        // Looked up before the fork: the name service is not for a forked child.
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr || nobody->pw_uid == 0) {
            run.why = "there is no user nobody to run as";
            return run;
        }
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    int channel[2];
    if (pipe(channel) != 0) {
        run.why = "no pipe to the child";
        return run;
    }
    const pid_t child = fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        run.why = "the child could not be made";
        return run;
    }
    if (child == 0) {
        ::close(channel[0]);
        alarm(seconds);
        int status = 125;
        if (geteuid() != 0 ||
            (setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0 && geteuid() != 0)) {
            std::string report;
            status = body(report);
            const char* bytes = report.data();
            std::size_t left = report.size();
            while (left > 0) {
                const ssize_t n = ::write(channel[1], bytes, left);
                if (n <= 0)
                    break;
                bytes += n;
                left -= static_cast<std::size_t>(n);
            }
        }
        _exit(status);
    }
    ::close(channel[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n > 0)
            run.report.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 125) {
        run.why = "the child could not give up the super-user's rights";
        return run;
    }
    run.ran = true;
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.report += "\n(the child ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return run;
}

bool OpenToEveryone(const QString& folder)
{
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!QFile::setPermissions(folder, all))
        return false;
    const QString sandbox = QDir(SandboxDir()).canonicalPath();
    QDir above(QFileInfo(folder).canonicalFilePath());
    while (above.cdUp() && !sandbox.isEmpty() && above.canonicalPath().startsWith(sandbox)) {
        const QString path = above.canonicalPath();
        if (!QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeGroup | QFileDevice::ExeOther))
            return false;
        if (path == sandbox)
            break;
    }
    return true;
}

} // namespace qn::test
