#include "Mac/MacMFC/IO/FileBeside.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include <dirent.h>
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

// The random part of a new file's name: this many digits and small letters.
constexpr std::size_t kRandomLength = 8;
constexpr char kPartSuffix[] = ".part";
// The longest name of a folder entry.
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxPath = 4096;

// The file name part of a path.
std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What every new file beside `name` in `folder` begins with: the prefix,
// the target's name (cut where the new file's name or path would be too
// long, at a character's start) and a dot.  The random part and ".part"
// follow.
std::string NameStem(const std::string& folder, const std::string& name, const char* namePrefix)
{
    const std::string prefix = namePrefix != nullptr ? namePrefix : "";
    const std::size_t fixed = prefix.size() + 1 + kRandomLength + sizeof(kPartSuffix) - 1;
    // Of a name, and of a whole path with its final zero byte.
    std::size_t room = fixed < kMaxName ? kMaxName - fixed : 0;
    if (folder.size() + fixed + 1 < kMaxPath)
        room = std::min(room, kMaxPath - 1 - folder.size() - fixed);
    else
        room = 0;
    std::string kept = name;
    if (kept.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80)
            --cut;
        kept.resize(cut);
    }
    return prefix + kept + ".";
}

// Whether a folder entry is a new file of ours beside that target: the stem,
// exactly the random part's characters and ".part".
bool IsOwnNewFile(const std::string& entry, const std::string& stem)
{
    const std::size_t suffix = sizeof(kPartSuffix) - 1;
    if (entry.size() != stem.size() + kRandomLength + suffix || entry.compare(0, stem.size(), stem) != 0 ||
        entry.compare(entry.size() - suffix, suffix, kPartSuffix) != 0)
        return false;
    for (std::size_t i = stem.size(); i < stem.size() + kRandomLength; ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// Removes the new files an earlier write of the same target left when it
// was killed before its commit: regular files of our own pattern only.
void RemoveStaleNewFiles(const std::string& folder, const std::string& stem)
{
    DIR* entries = opendir(folder.empty() ? "." : folder.c_str());
    if (entries == nullptr)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(entries)) {
        if (!IsOwnNewFile(entry->d_name, stem))
            continue;
        struct stat status;
        const std::string path = folder + entry->d_name;
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            stale.push_back(path);
    }
    closedir(entries);
    for (const std::string& path : stale)
        ::unlink(path.c_str());
}

std::string RandomPart()
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device source;
    std::string part;
    for (std::size_t i = 0; i < kRandomLength; ++i)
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
    const std::string stem = NameStem(folder, NameOf(m_replaced), namePrefix);
    RemoveStaleNewFiles(folder, stem);
    for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
        const std::string name = folder + stem + RandomPart() + kPartSuffix;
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
