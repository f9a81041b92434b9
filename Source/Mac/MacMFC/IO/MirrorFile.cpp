#include "Mac/MacMFC/IO/MirrorFile.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiFiles.h"

#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qn {

namespace {

constexpr std::size_t kMaxPath = 260;
constexpr std::size_t kFullPathBuffer = 8192;

// Only a replacing open goes through a twin: with modeNoTruncate the caller
// keeps the existing content, which an empty twin would lose.
bool WantsTwin(const char* lpszFileName, unsigned int nOpenFlags)
{
    return lpszFileName != nullptr && lpszFileName[0] != ':'
        && std::strlen(lpszFileName) < kMaxPath
        && (nOpenFlags & CFile::modeCreate) && !(nOpenFlags & CFile::modeNoTruncate);
}

// The file a save replaces: the file itself, or the file a symbolic link
// points to, so that the link survives the save.
QFileInfo ReplacedFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? QFileInfo(info.canonicalFilePath()) : info;
}

// The existing regular file a replacing open must go through a twin for, or
// an empty text when there is none (a new file, a device).
QString TwinTarget(const char* lpszFileName)
{
    const QFileInfo target = ReplacedFile(QString::fromUtf8(lpszFileName));
    if (!target.exists() || !target.isFile())
        return QString();
    return target.absoluteFilePath();
}

// Names tried before the twin is given up on; each is taken only when no
// other file holds it.
constexpr int kTwinAttempts = 100;

// Creates an empty file with a unique name beside the target, readable and
// writable by the owner only, and returns its open descriptor with its path,
// or -1 with errno set when none could be made.  The file is created
// exclusively, so that a file or link that holds the name already is never
// opened.
int MakeTwin(const QString& target, std::string& path)
{
    const QByteArray folder = QFileInfo(target).absolutePath().toUtf8();
    char name[MAX_PATH];
    for (int attempt = 0; attempt < kTwinAttempts; ++attempt) {
        if (!GetTempFileNameA(folder.constData(), "MFC", 0, name))
            break;  // a folder too deep for the short names
        const int fd = open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            path = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    std::string pattern = folder.toStdString() + "/MFCXXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        path = pattern;
    return fd;
}

// The replaced file keeps its permissions.
void CopyPermissions(const QString& target, std::FILE* twin)
{
    struct stat status;
    if (stat(target.toUtf8().constData(), &status) == 0)
        fchmod(fileno(twin), status.st_mode & 07777);
}

// Makes a rename inside the folder durable; best effort.
void SyncFolder(const QString& file)
{
    const int fd = open(QFileInfo(file).absolutePath().toUtf8().constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

} // namespace

CMirrorFile::~CMirrorFile()
{
    if (!m_strMirrorName.IsEmpty())
        Abort();
}

int CMirrorFile::Open(const char* lpszFileName, unsigned int nOpenFlags, CFileException* pError)
{
    if (!m_strMirrorName.IsEmpty())
        Abort();
    const QString target = WantsTwin(lpszFileName, nOpenFlags) ? TwinTarget(lpszFileName) : QString();
    if (target.isEmpty())
        return CFile::Open(lpszFileName, nOpenFlags, pError);

    // An existing file is never written in place: a save that fails halfway
    // (a full disk) would leave neither the old content nor the new.  When
    // no twin can be made the open fails and the file stays as it is.
    Reset();
    std::string twin;
    const int fd = MakeTwin(target, twin);
    std::FILE* stream = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    if (stream == nullptr) {
        const int savedErrno = errno;
        if (fd >= 0) {
            close(fd);
            std::remove(twin.c_str());
        }
        errno = savedErrno;
        ReportLastError(pError, lpszFileName);
        return 0;
    }
    CopyPermissions(target, stream);
    std::vector<char> fullPath(kFullPathBuffer);
    AfxFullPath(fullPath.data(), fullPath.size(), lpszFileName);
    m_hFile = stream;
    m_bCloseOnDelete = 1;
    m_strFileName = fullPath.data();
    m_strMirrorName = twin.c_str();
    return 1;
}

void CMirrorFile::Abort()
{
    CFile::Abort();
    if (m_strMirrorName.IsEmpty())
        return;
    std::remove(m_strMirrorName);
    m_strMirrorName.Empty();
}

void CMirrorFile::Close()
{
    if (m_strMirrorName.IsEmpty()) {
        CFile::Close();
        return;
    }
    const CString target = m_strFileName;
    const CString twin = m_strMirrorName;
    try {
        CommitTwin();
        CFile::Close();
    } catch (CException*) {
        Abort();
        throw;
    }
    m_strMirrorName.Empty();
    SwapIn(twin, target);
}

void CMirrorFile::CommitTwin()
{
    if (m_hFile == nullptr)
        return;  // the close that follows reports it
    if (std::fflush(m_hFile) != 0 || fsync(fileno(m_hFile)) != 0)
        ThrowLastError(m_strFileName);
}

void CMirrorFile::SwapIn(const CString& twin, const CString& target)
{
    const QString destination = ReplacedFile(QString::fromUtf8(target)).absoluteFilePath();
    if (std::rename(twin, destination.toUtf8().constData()) != 0) {
        const int savedErrno = errno;
        std::remove(twin);
        errno = savedErrno;
        ThrowLastError(target);
    }
    SyncFolder(destination);
}

} // namespace qn
