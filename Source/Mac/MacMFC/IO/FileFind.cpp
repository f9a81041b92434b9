#include "Mac/MacMFC/IO/FileFind.h"

#include "Mac/MacMFC/Core/Time.h"
#include "Mac/MacMFC/WinApi/WinApiFiles.h"

#include <cstring>
#include <utility>

namespace qn {

IMPLEMENT_DYNAMIC(CFileFind, CObject)

namespace {

using EntryTime = QDateTime _WIN32_FIND_DATAA::*;

int CopyTime(const _WIN32_FIND_DATAA* entry, EntryTime field, QDateTime* pTimeStamp)
{
    if (entry == nullptr || pTimeStamp == nullptr)
        return 0;
    *pTimeStamp = entry->*field;
    return 1;
}

int ConvertTime(const _WIN32_FIND_DATAA* entry, EntryTime field, CTime& refTime)
{
    if (entry == nullptr)
        return 0;
    refTime = CTime(entry->*field, -1);
    return 1;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

CFileFind::CFileFind() = default;

CFileFind::~CFileFind()
{
    Close();
}

bool CFileFind::IsSearching() const
{
    return m_hContext != nullptr && m_hContext != INVALID_HANDLE_VALUE;
}

CString CFileFind::GetFileName() const
{
    return m_pFoundInfo != nullptr ? CString(m_pFoundInfo->cFileName) : CString();
}

CString CFileFind::GetFilePath() const
{
    CString path = m_strRoot;
    if (path.IsEmpty() || !IsSeparator(path[path.GetLength() - 1]))
        path += m_chDirSeparator;
    return path + GetFileName();
}

CString CFileFind::GetFileTitle() const
{
    return CString();
}

CString CFileFind::GetFileURL() const
{
    return CString("file://") + GetFilePath();
}

CString CFileFind::GetRoot() const
{
    return m_strRoot;
}

int CFileFind::GetLastWriteTime(QDateTime* pTimeStamp) const
{
    return CopyTime(m_pFoundInfo, &_WIN32_FIND_DATAA::ftLastWriteTime, pTimeStamp);
}

int CFileFind::GetLastAccessTime(QDateTime* pTimeStamp) const
{
    return CopyTime(m_pFoundInfo, &_WIN32_FIND_DATAA::ftLastAccessTime, pTimeStamp);
}

int CFileFind::GetCreationTime(QDateTime* pTimeStamp) const
{
    return CopyTime(m_pFoundInfo, &_WIN32_FIND_DATAA::ftCreationTime, pTimeStamp);
}

int CFileFind::GetLastWriteTime(CTime& refTime) const
{
    return ConvertTime(m_pFoundInfo, &_WIN32_FIND_DATAA::ftLastWriteTime, refTime);
}

int CFileFind::GetLastAccessTime(CTime& refTime) const
{
    return ConvertTime(m_pFoundInfo, &_WIN32_FIND_DATAA::ftLastAccessTime, refTime);
}

int CFileFind::GetCreationTime(CTime& refTime) const
{
    return ConvertTime(m_pFoundInfo, &_WIN32_FIND_DATAA::ftCreationTime, refTime);
}

int CFileFind::MatchesMask(unsigned int dwMask) const
{
    return m_pFoundInfo != nullptr && (m_pFoundInfo->dwFileAttributes & dwMask) != 0;
}

int CFileFind::IsDots() const
{
    if (!IsDirectory())
        return 0;
    const char* name = m_pFoundInfo->cFileName;
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

int CFileFind::IsDirectory() const
{
    return MatchesMask(FILE_ATTRIBUTE_DIRECTORY);
}

unsigned long long CFileFind::GetLength() const
{
    return 0;
}

int CFileFind::FindFile(const char* pstrName, unsigned int)
{
    Close();
    if (pstrName == nullptr)
        pstrName = "*.*";
    const std::size_t length = std::strlen(pstrName);
    if (length >= MAX_PATH)
        return 0;
    m_pNextInfo = new _WIN32_FIND_DATAA;
    std::memcpy(m_pNextInfo->cFileName, pstrName, length + 1);
    m_hContext = ::qn::FindFirstFile(pstrName, m_pNextInfo);
    if (!IsSearching()) {
        Close();
        return 0;
    }
    const char* separator = pstrName + length;
    while (separator != pstrName && !IsSeparator(*separator))
        --separator;
    m_strRoot = IsSeparator(*separator) ? CString(pstrName, static_cast<int>(separator - pstrName))
                                        : CString(pstrName);
    return 1;
}

int CFileFind::FindNextFile()
{
    if (!IsSearching())
        return 0;
    if (m_pFoundInfo == nullptr)
        m_pFoundInfo = new _WIN32_FIND_DATAA;
    std::swap(m_pFoundInfo, m_pNextInfo);
    return ::qn::FindNextFile(m_hContext, m_pNextInfo);
}

void CFileFind::CloseContext()
{
    if (IsSearching())
        ::qn::FindClose(m_hContext);
}

void CFileFind::Close()
{
    delete m_pFoundInfo;
    m_pFoundInfo = nullptr;
    delete m_pNextInfo;
    m_pNextInfo = nullptr;
    if (IsSearching())
        CloseContext();
    m_hContext = nullptr;
    m_strRoot.Empty();
}

} // namespace qn
