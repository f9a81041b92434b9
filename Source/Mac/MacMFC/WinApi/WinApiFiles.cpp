#include "Mac/MacMFC/WinApi/WinApiFiles.h"

#include "Mac/MacMFC/IO/FileNames.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace qn {

namespace {

// Copies text into a buffer of size bytes, cut to fit, and terminates it.
void CopyCut(char* buffer, std::size_t size, const char* text, std::size_t length)
{
    if (size == 0)
        return;
    const std::size_t n = std::min(length, size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

QByteArray WidePathBytes(const wchar_t* path)
{
    return FileNameFromQString(QString::fromWCharArray(path));
}

// File names are bytes: everything below works on them, so that a name that
// is not UTF-8 is found and reported as it is.

QDateTime UtcTime(const struct timespec& time)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(time.tv_sec) * 1000 + time.tv_nsec / 1000000, Qt::UTC);
}

// --- File search -----------------------------------------------------------

// What a find handle points to.
struct FindState
{
    std::string folder;              // with its final "/"
    std::vector<std::string> names;  // the matches, in listing order
    std::size_t next = 0;            // the next name to report
};

bool IsHiddenName(const char* name)
{
    return name[0] == '.';
}

// Fills the record for the entry `name` of the path; false when it does not
// exist (a dangling link counts as missing) or, for a search, when it is
// neither a file nor a folder (a pipe, a socket, a device).
bool FillFindData(const std::string& path, const char* name, _WIN32_FIND_DATAA* data, bool filesAndFoldersOnly)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return false;
    if (filesAndFoldersOnly && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return false;
    unsigned int attributes = S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (IsHiddenName(name))
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (access(path.c_str(), W_OK) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    data->dwFileAttributes = attributes;
    data->ftCreationTime = UtcTime(status.st_ctim);
    data->ftLastAccessTime = UtcTime(status.st_atim);
    data->ftLastWriteTime = UtcTime(status.st_mtim);
    data->nFileSize = static_cast<unsigned long long>(status.st_size);
    data->dwReserved = 0;
    CopyCut(data->cFileName, sizeof data->cFileName, name, std::strlen(name));
    return true;
}

// The folder's entries that are not hidden, sorted by name ignoring case
// (names equal but for case in byte order).
std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir)) {
        if (!IsHiddenName(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::vector<std::pair<QString, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names)
        keyed.emplace_back(FileNameToQString(name.c_str()).toLower(), std::move(name));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    names.clear();
    for (auto& entry : keyed)
        names.push_back(std::move(entry.second));
    return names;
}

// --- Temporary folder and names --------------------------------------------

// The temporary folder lies in a folder that every user shares: it is made
// readable by its owner only, and a name that someone else holds (a link, a
// file, another user's folder) is refused rather than used.
bool MakePrivateFolder(const QString& folder)
{
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return false;
    const QByteArray path = FileNameFromQString(folder);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status;
    if (lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid())
        return false;
    return (status.st_mode & 077) == 0 || chmod(path.constData(), 0700) == 0;
}

// Attempts before a name is given up on; only a folder crowded with our own
// names could use them up.
constexpr int kMaxNameAttempts = 10000;

std::atomic<int> g_tempNameCounter{0};
std::atomic<int> g_tempNameExtCounter{0};

// A seed gives the same number every time; without one the number comes
// from the system's random source, so that programs running at the same
// moment do not pick the same names.
int RandomPart(unsigned int seed)
{
    if (seed != 0)
        return static_cast<int>(std::minstd_rand(seed)() & 0x7FFFFFFF);
    std::random_device source;
    return static_cast<int>(source() & 0x7FFFFFFF);
}

bool PathTaken(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

std::string TempName(const char* folder, const char* prefix, int counter, int random, const char* extension)
{
    std::string name = std::string(folder) + "/" + prefix + std::to_string(counter) + "_" + std::to_string(random);
    if (extension != nullptr)
        name += std::string(".") + extension;
    return name;
}

unsigned int MakeTempName(std::atomic<int>& counter, const char* folder, const char* prefix, unsigned int seed,
                          const char* extension, char* out)
{
    if (out == nullptr)
        return 0;
    out[0] = '\0';
    if (folder == nullptr || prefix == nullptr)
        return 0;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const int random = RandomPart(seed);
        const std::string name = TempName(folder, prefix, ++counter, random, extension);
        if (name.size() >= MAX_PATH)
            return 0;
        if (!PathTaken(name)) {
            std::memcpy(out, name.c_str(), name.size() + 1);
            return 1;
        }
    }
    return 0;
}

} // namespace

// --- Files -----------------------------------------------------------------

int CreateDirectoryA(const char* path, void*)
{
    return path != nullptr && mkdir(path, 0777) == 0;
}

int CreateDirectoryW(const wchar_t* path, void* securityAttributes)
{
    return path != nullptr && CreateDirectoryA(WidePathBytes(path).constData(), securityAttributes);
}

int DeleteFileA(const char* path)
{
    if (path == nullptr)
        return 0;
    return unlink(path) == 0 || rmdir(path) == 0;
}

int DeleteFileW(const wchar_t* path)
{
    return path != nullptr && DeleteFileA(WidePathBytes(path).constData());
}

unsigned int GetFileAttributesA(const char* path)
{
    if (path == nullptr || access(path, R_OK) != 0)
        return INVALID_FILE_ATTRIBUTES;
    return access(path, W_OK) != 0 ? FILE_ATTRIBUTE_READONLY : 0u;
}

unsigned int GetFileSize(std::FILE* stream, unsigned int* sizeHigh)
{
    if (sizeHigh != nullptr)
        *sizeHigh = 0;
    if (stream == nullptr)
        return INVALID_FILE_SIZE;
    const off_t saved = ftello(stream);
    if (saved < 0 || fseeko(stream, 0, SEEK_END) != 0)
        return INVALID_FILE_SIZE;
    const off_t size = ftello(stream);
    if (fseeko(stream, saved, SEEK_SET) != 0 || size < 0)
        return INVALID_FILE_SIZE;
    const auto bytes = static_cast<unsigned long long>(size);
    if (sizeHigh != nullptr)
        *sizeHigh = static_cast<unsigned int>(bytes >> 32);
    return static_cast<unsigned int>(bytes & 0xFFFFFFFFu);
}

int GetFileTime(const char* path, QDateTime* creation, QDateTime* lastAccess, QDateTime* lastWrite)
{
    struct stat status;
    const bool exists = path != nullptr && path[0] != '\0' && stat(path, &status) == 0;
    if (creation != nullptr)
        *creation = exists ? UtcTime(status.st_ctim) : QDateTime();
    if (lastAccess != nullptr)
        *lastAccess = exists ? UtcTime(status.st_atim) : QDateTime();
    if (lastWrite != nullptr)
        *lastWrite = exists ? UtcTime(status.st_mtim) : QDateTime();
    return path != nullptr;
}

int SetFileTime(const char*, const QDateTime*, const QDateTime*, const QDateTime*)
{
    return 0;
}

unsigned int GetFullPathNameA(const char*, unsigned int, char*, char**)
{
    return 0;
}

int ReplaceFileA(const char*, const char*, const char*, unsigned int, void*, void*)
{
    return 0;
}

int SHGetSpecialFolderPathA(QWidget*, char*, int, int)
{
    return 0;
}

// --- File search -----------------------------------------------------------

namespace {

bool IsDots(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

} // namespace

bool FindFileMatches(const char* name, const char* pattern)
{
    if (name == nullptr || pattern == nullptr || IsDots(name))
        return false;
    // On a mismatch the last star takes one more byte of the name and the
    // match goes on from the pattern after that star.  The rest of the name
    // that a star hands on must not be "." or ".." either.
    const char* afterStar = nullptr;
    const char* starName = nullptr;
    for (;;) {
        if (*pattern == '*') {
            while (*pattern == '*')
                ++pattern;
            if (*pattern == '\0')
                return true;
            afterStar = pattern;
            starName = name;
            if (!IsDots(name))
                continue;
        } else if (*name == '\0') {
            if (*pattern == '\0')
                return true;
        } else if (*pattern != '\0' && (*pattern == '?' || *pattern == *name)) {
            ++pattern;
            ++name;
            continue;
        }
        // A mismatch: the last star, if any, takes one more byte.
        do {
            if (afterStar == nullptr || *starName == '\0')
                return false;
            pattern = afterStar;
            name = ++starName;
        } while (IsDots(name));
    }
}

HANDLE FindFirstFile(const char* pathPattern, _WIN32_FIND_DATAA* data)
{
    if (pathPattern == nullptr || data == nullptr)
        return INVALID_HANDLE_VALUE;
    const char* slash = std::strrchr(pathPattern, '/');
    if (slash == nullptr)
        return INVALID_HANDLE_VALUE;
    auto* state = new FindState;
    state->folder.assign(pathPattern, static_cast<std::size_t>(slash + 1 - pathPattern));
    const char* namePattern = slash + 1;
    for (std::string& name : ListFolder(state->folder)) {
        if (FindFileMatches(name.c_str(), namePattern))
            state->names.push_back(std::move(name));
    }
    if (!FindNextFile(state, data)) {
        delete state;
        return INVALID_HANDLE_VALUE;
    }
    return state;
}

int FindNextFile(HANDLE findHandle, _WIN32_FIND_DATAA* data)
{
    if (findHandle == nullptr || findHandle == INVALID_HANDLE_VALUE || data == nullptr)
        return 0;
    auto* state = static_cast<FindState*>(findHandle);
    while (state->next < state->names.size()) {
        const std::string& name = state->names[state->next++];
        if (FillFindData(state->folder + name, name.c_str(), data, true))
            return 1;
        // removed since the search began, or no file
    }
    return 0;
}

int FindClose(HANDLE findHandle)
{
    if (findHandle == nullptr || findHandle == INVALID_HANDLE_VALUE)
        return 0;
    delete static_cast<FindState*>(findHandle);
    return 1;
}

int GetFindDataOfPath(const char* path, _WIN32_FIND_DATAA* data)
{
    if (path == nullptr || data == nullptr)
        return 0;
    const char* slash = std::strrchr(path, '/');
    return FillFindData(path, slash != nullptr ? slash + 1 : path, data, false) ? 1 : 0;
}

// --- Temporary folder and names --------------------------------------------

unsigned int GetTempPath(unsigned int size, char* buffer)
{
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::TempLocation);
    if (buffer == nullptr || locations.isEmpty())
        return 0;
    const QString folder = QDir::cleanPath(locations.first() + "/" + QCoreApplication::applicationName());
    const QByteArray bytes = FileNameFromQString(folder);
    // A cut path would name another folder: it is not handed out.
    if (static_cast<unsigned int>(bytes.size()) >= size || !MakePrivateFolder(folder))
        return 0;
    std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
    return static_cast<unsigned int>(bytes.size());
}

unsigned int GetTempFileNameA(const char* folder, const char* prefix, unsigned int seed, char* out)
{
    return MakeTempName(g_tempNameCounter, folder, prefix, seed, nullptr, out);
}

unsigned int GetTempFileNameExt(const char* folder, const char* prefix, unsigned int seed,
                                const char* extension, char* out)
{
    if (extension == nullptr) {
        if (out != nullptr)
            out[0] = '\0';
        return 0;
    }
    return MakeTempName(g_tempNameExtCounter, folder, prefix, seed, extension, out);
}

} // namespace qn

// --- Shell functions -------------------------------------------------------

void* SHBrowseForFolderA(void*)
{
    return nullptr;
}

int SHGetPathFromIDListA(const void* idList, char* path)
{
    if (idList == nullptr || path == nullptr)
        return 0;
    const auto* text = static_cast<const char*>(idList);
    qn::CopyCut(path, qn::MAX_PATH, text, strnlen(text, qn::MAX_PATH));
    return 1;
}

int SHCreateDirectory(QWidget*, const wchar_t*)
{
    return 0;
}
