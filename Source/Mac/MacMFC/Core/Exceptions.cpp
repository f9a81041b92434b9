#include "Mac/MacMFC/Core/Exceptions.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"

#include <cerrno>
#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

constexpr unsigned int kFileCauseTextBase = 61856;
constexpr unsigned int kArchiveCauseTextBase = 61872;
constexpr unsigned int kUnnamedFileText = 61446;

// Copies at most size - 1 bytes and always terminates.
void CopyMessage(const CString& text, char* buffer, unsigned int size)
{
    const unsigned int n = std::min(static_cast<unsigned int>(text.GetLength()), size - 1);
    std::memcpy(buffer, static_cast<const char*>(text), n);
    buffer[n] = '\0';
}

// The cause text with "%1" replaced by the file name, or by the unnamed-file
// text when there is no name.
CString CauseMessage(unsigned int textId, const CString& fileName)
{
    CString name = fileName;
    if (name.IsEmpty())
        name.LoadStringA(kUnnamedFileText);
    CString message;
    AfxFormatString1(message, textId, name);
    return message;
}

thread_local AFX_EXCEPTION_CONTEXT t_exceptionContext;

} // namespace

void CException::Delete()
{
    if (m_bAutoDelete > 0)
        delete this;
}

bool CException::GetErrorMessage(char* lpszError, unsigned int nMaxError, unsigned int* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError != 0)
        lpszError[0] = '\0';
    return false;
}

int CException::ReportError(unsigned int, unsigned int)
{
    return 0;
}

bool CSimpleException::GetErrorMessage(char* lpszError, unsigned int nMaxError, unsigned int* pnHelpContext) const
{
    if (lpszError == nullptr || nMaxError == 0)
        return false;
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (!m_bLoaded) {
        lpszError[0] = '\0';
        return false;
    }
    const unsigned int n = std::min<unsigned int>(std::strlen(m_szMessage), nMaxError - 1);
    std::memcpy(lpszError, m_szMessage, n);
    lpszError[n] = '\0';
    return true;
}

CFileException::CFileException(int cause, int lOsError, const char* lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

bool CFileException::GetErrorMessage(char* lpszError, unsigned int nMaxError, unsigned int* pnHelpContext) const
{
    if (lpszError == nullptr || nMaxError == 0)
        return false;
    if (pnHelpContext != nullptr)
        *pnHelpContext = kFileCauseTextBase + m_cause;
    CopyMessage(CauseMessage(kFileCauseTextBase + m_cause, m_strFileName), lpszError, nMaxError);
    return true;
}

void CFileException::ThrowOsError(int lOsError, const char* lpszFileName)
{
    if (lOsError == 0)
        return;
    throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int, const char*)
{
}

int CFileException::OsErrorToException(int lOsError)
{
    struct Mapping
    {
        int cause;
        std::initializer_list<int> codes;
    };
    static const Mapping table[] = {
        {none, {0}},
        {fileNotFound, {2, 6, 18, 107}},
        {badPath, {3, 15, 17, 34, 52, 53, 55, 67, 70, 85, 111, 123, 124, 125, 144, 154, 161, 206, 208, 267}},
        {tooManyOpenFiles, {4, 36, 68, 113}},
        {accessDenied, {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999}},
        {invalidFile, {11, 26, 60, 66, 114, 182, 191, 193}},
        {removeCurrentDir, {16, 145}},
        {directoryFull, {62}},
        {badSeek, {24, 25, 27, 30, 131, 132}},
        {hardIO, {20, 21, 22, 23, 57, 59, 88, 117, 995, 996, 997}},
        {sharingViolation, {32}},
        {lockViolation, {33, 108, 167}},
        {diskFull, {39, 112}},
        {endOfFile, {38}},
    };
    for (const Mapping& m : table) {
        if (std::find(m.codes.begin(), m.codes.end(), lOsError) != m.codes.end())
            return m.cause;
    }
    return genericException;
}

int CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
    case EPERM:
    case EACCES:
        return accessDenied;
    case ENOENT:
    case ENFILE:
        return fileNotFound;
    case EIO:
    case EINVAL:
        return hardIO;
    case EBADF:
        return invalidFile;
    case EAGAIN:
        return sharingViolation;
    case EMFILE:
        return tooManyOpenFiles;
    case ENOSPC:
        return diskFull;
    default:
        return genericException;
    }
}

CArchiveException::CArchiveException(int cause, const char* lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

bool CArchiveException::GetErrorMessage(char* lpszError, unsigned int nMaxError, unsigned int* pnHelpContext) const
{
    if (lpszError == nullptr)
        return false;
    if (pnHelpContext != nullptr)
        *pnHelpContext = kArchiveCauseTextBase + m_cause;
    if (nMaxError == 0)
        return true;
    CopyMessage(CauseMessage(kArchiveCauseTextBase + m_cause, m_strFileName), lpszError, nMaxError);
    return true;
}

void AfxThrowArchiveException(int cause, const char* lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowInvalidArgException()
{
    throw kInvalidArgumentException;
}

AFX_EXCEPTION_LINK::AFX_EXCEPTION_LINK()
    : m_pLinkPrev(t_exceptionContext.m_pLinkTop), m_pException(nullptr)
{
    t_exceptionContext.m_pLinkTop = this;
}

AFX_EXCEPTION_CONTEXT* AfxGetExceptionContext()
{
    return &t_exceptionContext;
}

void AfxTryCleanup()
{
    AFX_EXCEPTION_LINK* top = t_exceptionContext.m_pLinkTop;
    if (top == nullptr)
        return;
    if (top->m_pException != nullptr)
        top->m_pException->Delete();
    t_exceptionContext.m_pLinkTop = top->m_pLinkPrev;
}

} // namespace qn
