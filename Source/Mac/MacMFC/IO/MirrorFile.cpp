#include "Mac/MacMFC/IO/MirrorFile.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/IO/FileNames.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qn {

namespace {

constexpr std::size_t kMaxPath = kMaxPathBytes;
constexpr std::size_t kFullPathBuffer = kFullPathBytes;
// Twins are named as the framework has always named its temporary files.
constexpr char kTwinPrefix[] = "MFC";

// Only a replacing open goes through a twin: with modeNoTruncate the caller
// keeps the existing content, which an empty twin would lose.
bool WantsTwin(const char* lpszFileName, unsigned int nOpenFlags)
{
    return lpszFileName != nullptr && lpszFileName[0] != ':'
        && std::strlen(lpszFileName) < kMaxPath
        && (nOpenFlags & CFile::modeCreate) && !(nOpenFlags & CFile::modeNoTruncate);
}

// Whether the name (through any symbolic links) is an existing regular
// file, which a save must not write in place.  New files and devices are
// written directly.
bool IsRegularFile(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// A stream of its own on the twin's descriptor: the twin keeps its
// descriptor for the flush and the rename once the stream is closed.
std::FILE* StreamOn(const CFileBeside& twin)
{
    const int fd = fcntl(twin.Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = fdopen(fd, "w+b");
    if (stream == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return stream;
}

} // namespace

CMirrorFile::CMirrorFile() = default;

CMirrorFile::~CMirrorFile()
{
    if (m_twin != nullptr)
        Abort();
}

int CMirrorFile::Open(const char* lpszFileName, unsigned int nOpenFlags, CFileException* pError)
{
    if (m_twin != nullptr)
        Abort();
    if (!WantsTwin(lpszFileName, nOpenFlags))
        return CFile::Open(lpszFileName, nOpenFlags, pError);
    std::vector<char> fullPath(kFullPathBuffer);
    if (!AfxFullPath(fullPath.data(), fullPath.size(), lpszFileName) || !IsRegularFile(fullPath.data()))
        return CFile::Open(lpszFileName, nOpenFlags, pError);

    // An existing file is never written in place: a save that fails halfway
    // (a full disk) would leave neither the old content nor the new.  When
    // no twin can be made the open fails and the file stays as it is.
    Reset();
    auto twin = std::make_unique<CFileBeside>(fullPath.data(), kTwinPrefix);
    std::FILE* stream = twin->IsOpen() ? StreamOn(*twin) : nullptr;
    if (stream == nullptr) {
        const int error = errno;
        twin.reset();
        errno = error;
        ReportLastError(pError, lpszFileName);
        return 0;
    }
    m_hFile = stream;
    m_bCloseOnDelete = 1;
    m_strFileName = fullPath.data();
    m_strMirrorName = twin->Path().c_str();
    m_twin = std::move(twin);
    return 1;
}

void CMirrorFile::Abort()
{
    CFile::Abort();
    m_twin.reset();
    m_strMirrorName.Empty();
}

void CMirrorFile::Close()
{
    if (m_twin == nullptr) {
        CFile::Close();
        return;
    }
    const CString target = m_strFileName;
    try {
        CFile::Close();
    } catch (CException*) {
        Abort();
        throw;
    }
    std::unique_ptr<CFileBeside> twin = std::move(m_twin);
    m_strMirrorName.Empty();
    if (!twin->Commit()) {
        const int error = errno;
        twin.reset();
        errno = error;
        ThrowLastError(target);
    }
}

} // namespace qn
