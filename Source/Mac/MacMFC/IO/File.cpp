#include "Mac/MacMFC/IO/File.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiFiles.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace qn {

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

// Paths of this many bytes or more are refused.
constexpr std::size_t kMaxPath = kMaxPathBytes;
// Room for the full path of any accepted name: working folder plus name.
constexpr std::size_t kFullPathBuffer = kFullPathBytes;

// Win32 codes used where the C library gives none.
constexpr int kErrorInvalidHandle = 6;
constexpr int kErrorGenFailure = 31;

// Copies text into a buffer of size bytes, cut to fit, and terminates it.
void CopyCut(char* buffer, std::size_t size, const char* text)
{
    const std::size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// The platform error code of the C library's current error.  An errno the
// platform layer has no code for counts as a general failure, so that a
// failure never reads as "no error".
int LastErrorCode()
{
    const int error = static_cast<int>(GetLastError());
    return error != 0 ? error : kErrorGenFailure;
}

[[noreturn]] void ThrowOsError(int osError, const char* lpszFileName)
{
    throw new CFileException(CFileException::OsErrorToException(osError), osError, lpszFileName);
}

// How a disk file is opened.  Read-write opens an existing file; create
// without truncating opens or creates one, which no fopen mode does (the
// append modes would send every write to the end).
struct StreamMode
{
    std::string mode;           // the fopen mode; empty: no access, the open fails
    bool openOrCreate = false;  // open(2) with O_CREAT, then fdopen with the mode
};

StreamMode StreamModeFor(unsigned int nOpenFlags)
{
    StreamMode result;
    switch (nOpenFlags & 3) {
    case CFile::modeRead:
        result.mode = "r";
        break;
    case CFile::modeWrite:
        result.mode = "w";
        break;
    case CFile::modeReadWrite:
        result.mode = "r+";
        break;
    default:
        break;
    }
    if (nOpenFlags & CFile::modeCreate) {
        result.openOrCreate = (nOpenFlags & CFile::modeNoTruncate) != 0;
        result.mode = result.openOrCreate ? "r+" : "w+";
    }
    if (nOpenFlags & CFile::typeBinary)
        result.mode += 'b';
    return result;
}

// A folder opens as a stream on Linux but reads nothing; it is refused the
// way a file that may not be read is.
std::FILE* RefuseFolder(std::FILE* stream)
{
    struct stat info{};
    if (stream == nullptr || fstat(fileno(stream), &info) != 0 || !S_ISDIR(info.st_mode))
        return stream;
    std::fclose(stream);
    errno = EACCES;
    return nullptr;
}

std::FILE* OpenDiskFile(const char* path, const StreamMode& mode)
{
    if (!mode.openOrCreate)
        return RefuseFolder(std::fopen(path, mode.mode.c_str()));
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = fdopen(fd, mode.mode.c_str());
    if (stream == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return stream;
}

// A file time as a status time: 0 when it cannot be had.
CTime StatusTime(const QDateTime& fileTime)
{
    try {
        return CTime(fileTime, -1);
    } catch (int) {
        return CTime();
    }
}

void SetStatusTimes(CFileStatus& rStatus, const QDateTime& creation, const QDateTime& access,
                    const QDateTime& write)
{
    rStatus.m_mtime = StatusTime(write);
    rStatus.m_ctime = StatusTime(creation);
    rStatus.m_atime = StatusTime(access);
    if (rStatus.m_ctime.GetTime() == 0)
        rStatus.m_ctime = rStatus.m_mtime;
    if (rStatus.m_atime.GetTime() == 0)
        rStatus.m_atime = rStatus.m_mtime;
}

// The size of an open stream; false when it cannot be had.
bool StreamSize(std::FILE* stream, unsigned long long& size)
{
    unsigned int high = 0;
    errno = 0;
    const unsigned int low = GetFileSize(stream, &high);
    // INVALID_FILE_SIZE is also the low word of some true sizes.
    if (low == INVALID_FILE_SIZE && high == 0 && errno != 0)
        return false;
    size = (static_cast<unsigned long long>(high) << 32) | low;
    return true;
}

QIODevice::OpenMode ResourceMode(unsigned int nOpenFlags)
{
    switch (nOpenFlags & 3) {
    case CFile::modeRead:
        return QIODevice::ReadOnly;
    case CFile::modeWrite:
        return QIODevice::WriteOnly;
    case CFile::modeReadWrite:
        return QIODevice::ReadWrite;
    default:
        return QIODevice::NotOpen;
    }
}

} // namespace

CFile::CFile() = default;

CFile::CFile(std::FILE* hFile) : m_hFile(hFile)
{
}

CFile::CFile(const char* lpszFileName, unsigned int nOpenFlags)
{
    CFileException error;
    if (Open(lpszFileName, nOpenFlags, &error))
        return;
    // Open fills in nothing when it fails before trying the file; the thrown
    // exception still names a failure then, not "no error".
    if (error.m_cause == CFileException::none)
        error.m_cause = CFileException::genericException;
    throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile == nullptr || !m_bCloseOnDelete)
        return;
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

void CFile::ThrowLastError(const char* lpszFileName)
{
    ThrowOsError(LastErrorCode(), lpszFileName);
}

void CFile::ReportLastError(CFileException* pError, const char* lpszFileName)
{
    if (pError == nullptr)
        return;
    const int error = LastErrorCode();
    pError->m_lOsError = error;
    pError->m_cause = CFileException::OsErrorToException(error);
    pError->m_strFileName = lpszFileName;
}

void CFile::ThrowNotOpen() const
{
    ThrowOsError(kErrorInvalidHandle, m_strFileName);
}

void CFile::Reset()
{
    if (m_hFile != nullptr && m_bCloseOnDelete)
        std::fclose(m_hFile);
    m_hFile = nullptr;
    m_bCloseOnDelete = 0;
    m_strFileName.Empty();
    m_pResource.reset();
    m_lastDirection = Direction::none;
}

bool CFile::TurnTo(Direction next)
{
    const Direction last = m_lastDirection;
    m_lastDirection = next;
    if (last == Direction::none || last == next)
        return true;
    return fseeko(m_hFile, 0, SEEK_CUR) == 0;
}

unsigned long long CFile::GetPosition() const
{
    if (IsResource())
        return static_cast<unsigned long long>(m_pResource->pos());
    if (m_hFile == nullptr)
        ThrowNotOpen();
    return static_cast<unsigned long long>(ftello(m_hFile));
}

CString CFile::GetFileName() const
{
    return CString();
}

CString CFile::GetFileTitle() const
{
    return CString();
}

CString CFile::GetFilePath() const
{
    // As the status reports it: at most kMaxPath - 1 bytes.
    return m_strFileName.Left(static_cast<int>(kMaxPath - 1));
}

void CFile::AssignFilePath(const char* lpszNewName)
{
    if (lpszNewName != nullptr)
        m_strFileName = lpszNewName;
}

int CFile::Open(const char* lpszFileName, unsigned int nOpenFlags, CFileException* pError)
{
    Reset();
    if (lpszFileName == nullptr || std::strlen(lpszFileName) >= kMaxPath)
        return 0;
    std::vector<char> fullPath(kFullPathBuffer);
    if (!AfxFullPath(fullPath.data(), fullPath.size(), lpszFileName))
        return 0;
    m_strFileName = fullPath.data();
    if (lpszFileName[0] == ':')
        return OpenResource(lpszFileName, nOpenFlags);
    return OpenStream(nOpenFlags, lpszFileName, pError);
}

int CFile::OpenResource(const char* lpszFileName, unsigned int nOpenFlags)
{
    auto device = std::make_shared<QFile>(FileNameToQString(lpszFileName));
    if (!device->open(ResourceMode(nOpenFlags)))
        return 0;
    m_pResource = std::move(device);
    return 1;
}

int CFile::OpenStream(unsigned int nOpenFlags, const char* lpszCallerName, CFileException* pError)
{
    std::FILE* stream = OpenDiskFile(m_strFileName, StreamModeFor(nOpenFlags));
    if (stream == nullptr) {
        ReportLastError(pError, lpszCallerName);
        return 0;
    }
    m_hFile = stream;
    m_bCloseOnDelete = 1;
    std::rewind(stream);
    return 1;
}

CFile* CFile::Duplicate() const
{
    auto* duplicate = new CFile(m_hFile);
    duplicate->m_pResource = m_pResource;
    return duplicate;
}

long long CFile::Seek(long long lOff, unsigned int nFrom)
{
    if (IsResource()) {
        qint64 target = lOff;
        if (nFrom == current)
            target += static_cast<qint64>(GetPosition());
        else if (nFrom == end)
            target += static_cast<qint64>(GetLength());
        m_pResource->seek(target);
        return lOff;
    }
    if (m_hFile == nullptr)
        ThrowNotOpen();
    static const int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (nFrom > end) {
        errno = EINVAL;
        ThrowLastError(m_strFileName);
    }
    if (fseeko(m_hFile, static_cast<off_t>(lOff), origins[nFrom]) != 0)
        ThrowLastError(m_strFileName);
    m_lastDirection = Direction::none;
    return lOff;
}

void CFile::SetLength(unsigned long long)
{
}

unsigned long long CFile::GetLength() const
{
    if (IsResource())
        return static_cast<unsigned long long>(m_pResource->size());
    if (m_hFile == nullptr)
        ThrowNotOpen();
    std::fpos_t saved;
    if (std::fgetpos(m_hFile, &saved) != 0 || fseeko(m_hFile, 0, SEEK_END) != 0)
        ThrowLastError(m_strFileName);
    errno = 0;
    const off_t length = ftello(m_hFile);
    const int tellErrno = errno;
    if (std::fsetpos(m_hFile, &saved) != 0)
        ThrowLastError(m_strFileName);
    if (length == -1 && tellErrno > 0) {
        errno = tellErrno;
        ThrowLastError(m_strFileName);
    }
    return static_cast<unsigned long long>(length);
}

unsigned int CFile::Read(void* lpBuf, unsigned int nCount)
{
    if (nCount == 0 || lpBuf == nullptr)
        return 0;
    if (IsResource()) {
        // A device error answers -1: nothing was read.
        const qint64 n = m_pResource->read(static_cast<char*>(lpBuf), nCount);
        return n > 0 ? static_cast<unsigned int>(n) : 0;
    }
    if (m_hFile == nullptr)
        return 0;
    TurnTo(Direction::reading);  // a failure shows as a short read
    return static_cast<unsigned int>(std::fread(lpBuf, 1, nCount, m_hFile));
}

void CFile::Write(const void* lpBuf, unsigned int nCount)
{
    if (nCount == 0 || lpBuf == nullptr)
        return;
    if (IsResource()) {
        // Resources are read-only; a refused or short write must not pass unnoticed.
        if (m_pResource->write(static_cast<const char*>(lpBuf), nCount) != static_cast<qint64>(nCount))
            throw new CFileException(CFileException::accessDenied, -1, m_strFileName);
        return;
    }
    if (m_hFile == nullptr)
        ThrowNotOpen();
    if (!TurnTo(Direction::writing))
        ThrowLastError(m_strFileName);
    if (std::fwrite(lpBuf, 1, nCount, m_hFile) != nCount)
        throw new CFileException(CFileException::diskFull, -1, m_strFileName);
}

void CFile::LockRange(unsigned long long, unsigned long long)
{
}

void CFile::UnlockRange(unsigned long long, unsigned long long)
{
}

void CFile::Abort()
{
    if (IsResource())
        m_pResource->close();
    if (m_hFile != nullptr) {
        std::fclose(m_hFile);
        m_hFile = nullptr;
    }
    Reset();
}

void CFile::Flush()
{
    if (IsResource()) {
        m_pResource->flush();
        return;
    }
    if (m_hFile != nullptr && std::fflush(m_hFile) != 0)
        ThrowLastError(m_strFileName);
}

void CFile::Close()
{
    if (IsResource()) {
        m_pResource->close();
        return;
    }
    if (m_hFile == nullptr)
        ThrowNotOpen();
    const CString name = m_strFileName;
    const int result = std::fclose(m_hFile);
    const int error = LastErrorCode();
    m_hFile = nullptr;
    m_bCloseOnDelete = 0;
    m_strFileName.Empty();
    m_lastDirection = Direction::none;
    if (result != 0)
        ThrowOsError(error, name);
}

unsigned int CFile::GetBufferPtr(unsigned int, unsigned int, void**, void**)
{
    return 0;
}

unsigned int CFile::ReverseRead(void* lpBuf, unsigned int nCount)
{
    std::vector<unsigned char> scratch(nCount);
    const unsigned int nRead = Read(scratch.data(), nCount);
    ReverseBuffer(scratch.data(), lpBuf, nCount);
    return nRead;
}

void CFile::ReverseWrite(const void* lpBuf, unsigned int nCount)
{
    std::vector<unsigned char> reversed(nCount);
    ReverseBuffer(lpBuf, reversed.data(), nCount);
    Write(reversed.data(), nCount);
}

int CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus();
    CopyCut(rStatus.m_szFullName, sizeof rStatus.m_szFullName, m_strFileName);
    if (m_hFile == nullptr && !IsResource())
        return 1;
    QDateTime creation;
    QDateTime access;
    QDateTime write;
    if (!GetFileTime(m_strFileName, &creation, &access, &write))
        return 0;
    if (IsResource())
        rStatus.m_size = static_cast<unsigned long long>(QFileInfo(*m_pResource).size());
    else if (!StreamSize(m_hFile, rStatus.m_size))
        return 0;
    if (!m_strFileName.IsEmpty()) {
        const unsigned int attributes = GetFileAttributesA(m_strFileName);
        rStatus.m_attribute = attributes == INVALID_FILE_ATTRIBUTES ? 0 : static_cast<unsigned char>(attributes);
    }
    SetStatusTimes(rStatus, creation, access, write);
    return 1;
}

int CFile::GetStatus(const char* lpszFileName, CFileStatus& rStatus)
{
    if (lpszFileName == nullptr || std::strlen(lpszFileName) >= kMaxPath)
        return 0;
    if (!AfxFullPath(rStatus.m_szFullName, lpszFileName)) {
        rStatus.m_szFullName[0] = '\0';
        return 0;
    }
    // The entry itself, not a search for it: its name may hold wildcard
    // characters or begin with a dot.
    _WIN32_FIND_DATAA entry;
    if (!GetFindDataOfPath(rStatus.m_szFullName, &entry))
        return 0;
    rStatus.m_attribute = static_cast<unsigned char>(entry.dwFileAttributes & 0x7F);
    rStatus.m_size = entry.nFileSize;
    SetStatusTimes(rStatus, entry.ftCreationTime, entry.ftLastAccessTime, entry.ftLastWriteTime);
    return 1;
}

void CFile::SetStatus(const char*, const CFileStatus&)
{
}

void CFile::Rename(const char* lpszOldName, const char* lpszNewName)
{
    if (std::rename(lpszOldName, lpszNewName) < 0)
        ThrowLastError(lpszOldName);
}

void CFile::Remove(const char* lpszFileName)
{
    if (std::remove(lpszFileName) < 0)
        ThrowLastError(lpszFileName);
}

void CFile::ReverseBuffer(const void* source, void* target, unsigned int count)
{
    const auto* from = static_cast<const unsigned char*>(source);
    auto* to = static_cast<unsigned char*>(target);
    for (unsigned int i = 0; i < count; ++i)
        to[i] = from[count - 1 - i];
}

} // namespace qn
