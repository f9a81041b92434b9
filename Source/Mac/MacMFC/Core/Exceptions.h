// The framework's exceptions: heap objects thrown as pointers and deleted by
// the catcher through Delete().
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    CException() : m_bAutoDelete(1) {}
    explicit CException(int bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

    // Destroys the exception when its auto-delete flag is above 0.
    void Delete();

    virtual bool GetErrorMessage(char* lpszError, unsigned int nMaxError,
                                 unsigned int* pnHelpContext = nullptr) const;
    virtual int ReportError(unsigned int nType = 0, unsigned int nMessageID = 0);

    int m_bAutoDelete;
};

class CSimpleException : public CException
{
public:
    CSimpleException() = default;
    explicit CSimpleException(int bAutoDelete) : CException(bAutoDelete) {}

    bool GetErrorMessage(char* lpszError, unsigned int nMaxError,
                         unsigned int* pnHelpContext = nullptr) const override;
    void InitString() {}

    int m_bInitialized = 0;
    int m_bLoaded = 0;
    char m_szMessage[128] = {};
    unsigned int m_nResourceID = 0;
};

class CUserException : public CSimpleException
{
    DECLARE_DYNAMIC(CUserException)
};

class CResourceException : public CSimpleException
{
    DECLARE_DYNAMIC(CResourceException)
};

class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum
    {
        none, genericException, fileNotFound, badPath, tooManyOpenFiles,
        accessDenied, invalidFile, removeCurrentDir, directoryFull, badSeek,
        hardIO, sharingViolation, lockViolation, diskFull, endOfFile
    };

    explicit CFileException(int cause = none, int lOsError = -1,
                            const char* lpszArchiveName = nullptr);

    bool GetErrorMessage(char* lpszError, unsigned int nMaxError,
                         unsigned int* pnHelpContext = nullptr) const override;

    // Throws for any platform error but 0.
    static void ThrowOsError(int lOsError, const char* lpszFileName = nullptr);
    // Does nothing: callers report C library errors through ThrowOsError.
    static void ThrowErrno(int nErrno, const char* lpszFileName = nullptr);
    static int OsErrorToException(int lOsError);
    static int ErrnoToException(int nErrno);

    int m_cause;
    int m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum
    {
        none, genericException, readOnly, endOfFile, writeOnly, badIndex,
        badClass, badSchema
    };

    explicit CArchiveException(int cause = none, const char* lpszArchiveName = nullptr);

    bool GetErrorMessage(char* lpszError, unsigned int nMaxError,
                         unsigned int* pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

// The value thrown, as an int, by the string, time and calendar routines
// when they reject an argument.
constexpr int kInvalidArgumentException = static_cast<int>(0x80000003u);
[[noreturn]] void AfxThrowInvalidArgException();

[[noreturn]] void AfxThrowArchiveException(int cause, const char* lpszArchiveName = nullptr);

// One open framework try block; constructing it pushes it on the calling
// thread's chain, AfxTryCleanup pops it and deletes the caught exception.
struct AFX_EXCEPTION_LINK
{
    AFX_EXCEPTION_LINK();
    AFX_EXCEPTION_LINK(const AFX_EXCEPTION_LINK&) = delete;
    AFX_EXCEPTION_LINK& operator=(const AFX_EXCEPTION_LINK&) = delete;

    AFX_EXCEPTION_LINK* m_pLinkPrev;
    CException* m_pException;
};

struct AFX_EXCEPTION_CONTEXT
{
    AFX_EXCEPTION_LINK* m_pLinkTop = nullptr;
};

// The calling thread's chain of open try blocks.
AFX_EXCEPTION_CONTEXT* AfxGetExceptionContext();
void AfxTryCleanup();

} // namespace qn
