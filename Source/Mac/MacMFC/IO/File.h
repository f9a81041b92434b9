// Binary files: a C standard-library stream, or a Qt resource device for
// paths that begin with ':'.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Core/Time.h"
#include "Mac/MacMFC/IO/FileNames.h"

#include <cstdio>
#include <memory>

class QFile;

namespace qn {

class CFileException;

// A file's times, size, attributes and full path.
struct CFileStatus
{
    CTime m_ctime;  // creation (the last metadata change here)
    CTime m_mtime;  // last modification
    CTime m_atime;  // last access
    unsigned long long m_size = 0;
    unsigned char m_attribute = 0;  // FILE_ATTRIBUTE_* bits
    unsigned char _m_padding = 0;
    char m_szFullName[kMaxPathBytes] = {};
};

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    // Open flags.  Only the access bits, create, no-truncate and binary take
    // effect; the sharing bits are accepted and ignored.  Read-write needs an
    // existing file unless modeCreate is given; modeCreate empties the file
    // unless modeNoTruncate is given too.  Every mode that writes, writes at
    // the current position.
    enum OpenFlags : unsigned int
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };

    enum SeekPosition : unsigned int { begin = 0, current = 1, end = 2 };

    // Commands and answer bits of GetBufferPtr.
    enum BufferCommand : unsigned int { bufferRead, bufferWrite, bufferCommit, bufferCheck };
    enum BufferFlags : unsigned int { bufferDirect = 0x01, bufferBlocking = 0x02 };

    // The stream of a file that has none (closed, or a resource device).
    static constexpr std::FILE* hFileNull = nullptr;

    CFile();
    // Works on a stream opened elsewhere; the destructor leaves it open.
    explicit CFile(std::FILE* hFile);
    // Opens the file; throws a CFileException when that fails.
    CFile(const char* lpszFileName, unsigned int nOpenFlags);
    ~CFile() override;

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual unsigned long long GetPosition() const;
    virtual CString GetFileName() const;   // always empty
    virtual CString GetFileTitle() const;  // always empty
    virtual CString GetFilePath() const;
    virtual void AssignFilePath(const char* lpszNewName);

    // Returns non-zero on success.  Only a failing open of a disk file fills
    // pError (cause, OS error, the name as passed).
    virtual int Open(const char* lpszFileName, unsigned int nOpenFlags,
                     CFileException* pError = nullptr);
    // A new file object on the same stream or device.  The duplicate never
    // closes the stream on destruction: the original keeps that duty.
    virtual CFile* Duplicate() const;

    // Returns lOff itself, not the resulting position.
    virtual long long Seek(long long lOff, unsigned int nFrom);
    virtual void SetLength(unsigned long long dwNewLen);  // does nothing
    virtual unsigned long long GetLength() const;

    virtual unsigned int Read(void* lpBuf, unsigned int nCount);
    // Throws a CFileException when not every byte could be written.
    virtual void Write(const void* lpBuf, unsigned int nCount);

    virtual void LockRange(unsigned long long dwPos, unsigned long long dwCount);    // does nothing
    virtual void UnlockRange(unsigned long long dwPos, unsigned long long dwCount);  // does nothing

    // Closes without ever throwing.
    virtual void Abort();
    virtual void Flush();
    virtual void Close();

    // The file offers no buffer of its own and is not blocking: 0 for every command.
    virtual unsigned int GetBufferPtr(unsigned int nCommand, unsigned int nCount = 0,
                                      void** ppBufStart = nullptr, void** ppBufMax = nullptr);

    // For values stored in the other byte order: the bytes are reversed over
    // the whole count.
    virtual unsigned int ReverseRead(void* lpBuf, unsigned int nCount);
    virtual void ReverseWrite(const void* lpBuf, unsigned int nCount);

    // The open file's status; without an open file only the name is filled.
    // Times that cannot be had are 0; creation and access then read as the
    // modification time.
    int GetStatus(CFileStatus& rStatus) const;
    // The status of any path (its full path, size, attributes and times);
    // 0 when it does not exist.
    static int GetStatus(const char* lpszFileName, CFileStatus& rStatus);
    static void SetStatus(const char* lpszFileName, const CFileStatus& status);  // does nothing

    static void Rename(const char* lpszOldName, const char* lpszNewName);
    static void Remove(const char* lpszFileName);
    // target[i] = source[count - 1 - i]; the buffers must not overlap.
    static void ReverseBuffer(const void* source, void* target, unsigned int count);

    std::FILE* m_hFile = nullptr;
    int m_bCloseOnDelete = 0;

protected:
    bool IsResource() const { return m_pResource != nullptr; }
    // Closes an owned stream, ignoring errors, and forgets stream, device and path.
    void Reset();
    // Throws the file exception for the C library's current error; an error
    // the platform layer cannot name still throws (as a generic failure).
    [[noreturn]] static void ThrowLastError(const char* lpszFileName);
    // Fills the caller's exception (when given) with the C library's current
    // error and the file name, as a failed open reports it.
    static void ReportLastError(CFileException* pError, const char* lpszFileName);

    CString m_strFileName;
    std::shared_ptr<QFile> m_pResource;

private:
    // The C library needs a positioning call between reading and writing
    // the same stream; the file makes it when the direction changes.
    enum class Direction : unsigned char { none, reading, writing };
    bool TurnTo(Direction next);

    int OpenResource(const char* lpszFileName, unsigned int nOpenFlags);
    int OpenStream(unsigned int nOpenFlags, const char* lpszCallerName, CFileException* pError);
    [[noreturn]] void ThrowNotOpen() const;

    Direction m_lastDirection = Direction::none;
};

} // namespace qn
