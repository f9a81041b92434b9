#include "Mac/MacMFC/IO/FileBeside.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
// The prefix of the program's own new files.
constexpr char kNewFilePrefix[] = ".qn_";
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

// Whether a folder entry has the pattern of our new files beside some
// target: the prefix, a target's name of at least one byte, a dot, exactly
// the random part's characters and ".part".
bool IsNewFileName(const std::string& entry, const std::string& prefix)
{
    const std::size_t suffix = sizeof(kPartSuffix) - 1;
    const std::size_t tail = 1 + kRandomLength + suffix;
    if (entry.size() < prefix.size() + 1 + tail || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffix, suffix, kPartSuffix) != 0 || entry[entry.size() - tail] != '.')
        return false;
    for (std::size_t i = entry.size() - tail + 1; i < entry.size() - suffix; ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// Whether a folder entry is a new file of ours beside that target: the stem
// and then only the random part and ".part".
bool IsOwnNewFile(const std::string& entry, const std::string& stem, const std::string& prefix)
{
    return entry.size() == stem.size() + kRandomLength + sizeof(kPartSuffix) - 1 &&
           entry.compare(0, stem.size(), stem) == 0 && IsNewFileName(entry, prefix);
}

// The time as the folder's file system stamps a file written now: the
// modification time of an unnamed file made there, which leaves no trace.
// The kernel's file clock may run a second ahead of time(), so a file's age
// is only measured against this one; time() where no such file can be made.
std::time_t FileSystemNow(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::time(nullptr);
    struct stat status;
    const bool stamped = fstat(fd, &status) == 0;
    ::close(fd);
    return stamped ? std::max(status.st_mtime, std::time(nullptr)) : std::time(nullptr);
}

// Removes the folder's entries that `ours` accepts and that are regular
// files unchanged for `olderThanSeconds` (by the file system's own clock;
// 0 takes any age, a file stamped ahead of the clock too) and not locked by
// a write under way (a write holds its file's lock until it ends; a killed
// one's lock went with its process).  With `ownerOnly`, only the user's own
// files.
int RemoveLeftNewFiles(const std::string& folder, const std::function<bool(const std::string&)>& ours,
                       long olderThanSeconds, bool ownerOnly)
{
    DIR* entries = opendir(folder.empty() ? "." : folder.c_str());
    if (entries == nullptr)
        return 0;
    std::vector<std::string> candidates;
    while (const dirent* entry = readdir(entries)) {
        if (ours(entry->d_name))
            candidates.push_back(folder + entry->d_name);
    }
    closedir(entries);
    if (candidates.empty())
        return 0;
    const std::time_t now = olderThanSeconds > 0 ? FileSystemNow(folder) : 0;
    int removed = 0;
    for (const std::string& path : candidates) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status;
        const bool old = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                         (!ownerOnly || status.st_uid == geteuid()) &&
                         (olderThanSeconds <= 0 || now - status.st_mtime >= olderThanSeconds);
        // A file whose lock is held is still being written: it stays.
        if (old && flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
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

int RemoveStaleNewFilesIn(const std::string& folder, long olderThanSeconds)
{
    std::string withSlash = folder;
    if (!withSlash.empty() && withSlash.back() != '/')
        withSlash += '/';
    const std::string prefix = kNewFilePrefix;
    return RemoveLeftNewFiles(
        withSlash, [&prefix](const std::string& entry) { return IsNewFileName(entry, prefix); }, olderThanSeconds,
        true);
}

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
    const std::string prefix = namePrefix != nullptr ? namePrefix : "";
    RemoveLeftNewFiles(
        folder, [&stem, &prefix](const std::string& entry) { return IsOwnNewFile(entry, stem, prefix); }, 0, false);
    for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
        const std::string name = folder + stem + RandomPart() + kPartSuffix;
        // A new file's mode under the umask, as any file the program creates.
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Held until the file is closed: the clean-ups leave it alone.
            flock(fd, LOCK_EX | LOCK_NB);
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
