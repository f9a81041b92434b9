// Win32-named functions for files, the file search and temporary names.
// File times are QDateTime values; a find handle is the address of a search
// state made by FindFirstFile.
#pragma once

#include <QtCore/QDateTime>

#include <cstdio>

class QWidget;

namespace qn {

using HANDLE = void*;
// The handle FindFirstFile answers when it finds nothing.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(-1);

enum : unsigned int
{
    MAX_PATH = 260,

    FILE_ATTRIBUTE_READONLY = 0x01,
    FILE_ATTRIBUTE_HIDDEN = 0x02,
    FILE_ATTRIBUTE_DIRECTORY = 0x10,
    FILE_ATTRIBUTE_NORMAL = 0x80,

    INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu,
    INVALID_FILE_SIZE = 0xFFFFFFFFu
};

// One entry of a file search.
struct _WIN32_FIND_DATAA
{
    // NORMAL, or DIRECTORY for a folder; then HIDDEN and READONLY added.
    unsigned int dwFileAttributes = 0;
    QDateTime ftCreationTime;    // the last metadata change, UTC
    QDateTime ftLastAccessTime;  // UTC
    QDateTime ftLastWriteTime;   // UTC
    unsigned long long nFileSize = 0;
    unsigned long long dwReserved = 0;  // always 0
    char cFileName[MAX_PATH] = {};      // without folder, zero-terminated
};
using WIN32_FIND_DATAA = _WIN32_FIND_DATAA;
using WIN32_FIND_DATA = _WIN32_FIND_DATAA;

// --- Files -----------------------------------------------------------------

// Creates one folder (the parent must exist).
int CreateDirectoryA(const char* path, void* securityAttributes);
int CreateDirectoryW(const wchar_t* path, void* securityAttributes);
// Removes a file or an empty folder.
int DeleteFileA(const char* path);
int DeleteFileW(const wchar_t* path);
// INVALID_FILE_ATTRIBUTES for a path that is missing or may not be read;
// otherwise FILE_ATTRIBUTE_READONLY when it may not be written, else 0.
unsigned int GetFileAttributesA(const char* path);
// The stream's size; its position is kept.  INVALID_FILE_SIZE, with the
// C library's error set, when the size cannot be had.
unsigned int GetFileSize(std::FILE* stream, unsigned int* sizeHigh);
// UTC times: the last metadata change (as creation), read and modification.
// A missing file gives invalid date-times.  FALSE for a null path.
int GetFileTime(const char* path, QDateTime* creation, QDateTime* lastAccess, QDateTime* lastWrite);
// Without a counterpart here: these do nothing and answer 0.
int SetFileTime(const char* path, const QDateTime* creation, const QDateTime* lastAccess,
                const QDateTime* lastWrite);
unsigned int GetFullPathNameA(const char* fileName, unsigned int size, char* buffer, char** filePart);
int ReplaceFileA(const char* replaced, const char* replacement, const char* backup, unsigned int flags,
                 void* exclude, void* reserved);
int SHGetSpecialFolderPathA(QWidget* owner, char* path, int folder, int create);

// --- File search -----------------------------------------------------------

// Case-sensitive wildcard test of one entry name: '?' is any one byte, '*'
// any run of bytes.  "." and ".." never match.
bool FindFileMatches(const char* name, const char* pattern);
// Searches "folder/name-pattern" and reports the first match in data.
// Hidden entries are never listed; matches come sorted by name, ignoring
// case.  INVALID_HANDLE_VALUE when the pattern has no folder part or
// nothing matches.
HANDLE FindFirstFile(const char* pathPattern, _WIN32_FIND_DATAA* data);
// Reports the next match; entries removed since the search began are
// passed over.  FALSE when none is left.
int FindNextFile(HANDLE findHandle, _WIN32_FIND_DATAA* data);
int FindClose(HANDLE findHandle);
// The entry a search would report for one path, hidden or not and whatever
// its name holds.  FALSE when the path does not exist.
int GetFindDataOfPath(const char* path, _WIN32_FIND_DATAA* data);

// --- Temporary folder and names --------------------------------------------

// The program's temporary folder (created when missing, readable by its
// owner only), without a final "/", in a buffer of size bytes.  Answers its
// length, or 0 with an empty text when there is none, it does not fit, or
// the name is held by a link, a file or a folder of another user.
unsigned int GetTempPath(unsigned int size, char* buffer);
// A name "folder/<prefix><counter>_<random>" that no file has yet, in a
// buffer of MAX_PATH bytes; the counter counts every name made.  With a
// seed the random part is the same each time.  Nothing is created: callers
// create the file exclusively.  0 (and an empty text) when the arguments
// are null or the name would not fit.
unsigned int GetTempFileNameA(const char* folder, const char* prefix, unsigned int seed, char* out);
// The same, with "." and the extension added, and a counter of its own.
unsigned int GetTempFileNameExt(const char* folder, const char* prefix, unsigned int seed,
                                const char* extension, char* out);

} // namespace qn

extern "C" {
// No folder chooser here: null.
void* SHBrowseForFolderA(void* browseInfo);
// The item list is a path text itself; it is copied, cut to MAX_PATH - 1 bytes.
int SHGetPathFromIDListA(const void* idList, char* path);
// Does nothing: 0.
int SHCreateDirectory(QWidget* owner, const wchar_t* path);
}
