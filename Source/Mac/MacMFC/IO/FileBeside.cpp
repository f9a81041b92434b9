#include "Mac/MacMFC/IO/FileBeside.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qn {

namespace {

// Links followed before a chain of them counts as a loop, as the system's own limit.
constexpr int kMaxLinks = 40;
// Names tried for the new file; only a folder crowded with such names uses them up.
constexpr int kNameAttempts = 100;

// The folder part of a path, with its final "/", or empty for a bare name.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a write to `path` should land in: the path itself, or the end of
// the chain of symbolic links it starts (which need not exist yet).  Empty
// for a chain that loops or a link that cannot be read.
std::string FollowLinks(std::string path)
{
    for (int depth = 0; depth <= kMaxLinks; ++depth) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::vector<char> target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            return std::string();
        const std::string link(target.data(), static_cast<std::size_t>(length));
        path = link[0] == '/' ? link : FolderOf(path) + link;
    }
    errno = ELOOP;
    return std::string();
}

std::string RandomPart()
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device source;
    std::string part;
    for (int i = 0; i < 8; ++i)
        part += kDigits[source() % 36];
    return part;
}

bool WriteAll(int fd, const char* bytes, long long size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, static_cast<std::size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= n;
    }
    return true;
}

// Makes a rename inside the folder durable; best effort.
void SyncFolder(const std::string& file)
{
    const std::string folder = FolderOf(file);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    ::close(fd);
}

} // namespace

CFileBeside::CFileBeside(const char* target, const char* namePrefix)
{
    // A name beginning with ":" is a built-in resource, which is never written.
    if (target == nullptr || target[0] == '\0' || target[0] == ':')
        return;
    m_replaced = FollowLinks(target);
    if (m_replaced.empty())
        return;
    struct stat replaced;
    const bool exists = stat(m_replaced.c_str(), &replaced) == 0;
    if (exists && (!S_ISREG(replaced.st_mode) || access(m_replaced.c_str(), W_OK) != 0)) {
        if (!S_ISREG(replaced.st_mode))
            errno = EISDIR;
        return;
    }
    const std::string folder = FolderOf(m_replaced);
    for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
        const std::string name = folder + (namePrefix != nullptr ? namePrefix : "") + RandomPart() + ".part";
        // A new file's mode under the umask, as any file the program creates.
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_path = name;
        } else if (errno != EEXIST) {
            return;
        }
    }
    if (m_fd >= 0 && exists) {
        // The owner first: changing it may clear the mode's special bits.
        if (fchown(m_fd, replaced.st_uid, replaced.st_gid) != 0) {
            // Only the system's administrator may give a file away.
        }
        fchmod(m_fd, replaced.st_mode & 07777);
    }
}

CFileBeside::~CFileBeside()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_path.empty() && !m_committed)
        ::unlink(m_path.c_str());
}

bool CFileBeside::Write(const void* bytes, long long size)
{
    return m_fd >= 0 && size >= 0 && WriteAll(m_fd, static_cast<const char*>(bytes), size);
}

bool CFileBeside::Commit()
{
    if (m_fd < 0 || m_committed)
        return false;
    // The first step that fails tells why.
    int error = fsync(m_fd) == 0 ? 0 : errno;
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    if (error == 0 && std::rename(m_path.c_str(), m_replaced.c_str()) != 0)
        error = errno;
    if (error != 0) {
        errno = error;
        return false;
    }
    m_committed = true;
    SyncFolder(m_replaced);
    return true;
}

} // namespace qn
