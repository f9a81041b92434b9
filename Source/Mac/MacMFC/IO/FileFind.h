// A directory search over the entries of one folder that match a wildcard
// name: FindFile starts it, each FindNextFile makes the next match current.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/String.h"

class QDateTime;

namespace qn {

class CTime;
struct _WIN32_FIND_DATAA;

class CFileFind : public CObject
{
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind();
    ~CFileFind() override;

    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Without a current entry these give the empty string.
    virtual CString GetFileName() const;
    // The root, "/" unless the root ends in a separator, and the name.
    virtual CString GetFilePath() const;
    virtual CString GetFileTitle() const;  // always empty
    virtual CString GetFileURL() const;    // "file://" and the path
    virtual CString GetRoot() const;

    // Copy the current entry's time (UTC); 0 without an entry or target.
    virtual int GetLastWriteTime(QDateTime* pTimeStamp) const;
    virtual int GetLastAccessTime(QDateTime* pTimeStamp) const;
    virtual int GetCreationTime(QDateTime* pTimeStamp) const;
    virtual int GetLastWriteTime(CTime& refTime) const;
    virtual int GetLastAccessTime(CTime& refTime) const;
    virtual int GetCreationTime(CTime& refTime) const;

    // Non-zero when the current entry has any of the attribute bits.
    virtual int MatchesMask(unsigned int dwMask) const;
    // Non-zero for the "." and ".." folder entries.
    virtual int IsDots() const;

    // Starts a search for "folder/name-pattern" (the flags are ignored; no
    // pattern means "*.*", which has no folder and so finds nothing).  The
    // first match becomes current with the first FindNextFile.
    virtual int FindFile(const char* pstrName = nullptr, unsigned int dwUnused = 0);
    // Makes the next match current; non-zero while another one follows it.
    virtual int FindNextFile();
    virtual void CloseContext();

    // Ends the search and forgets the entries.
    void Close();

    unsigned long long GetLength() const;  // always 0
    int IsDirectory() const;

protected:
    _WIN32_FIND_DATAA* m_pFoundInfo = nullptr;  // the current entry
    _WIN32_FIND_DATAA* m_pNextInfo = nullptr;   // the match after it
    void* m_hContext = nullptr;                 // the search, null when none runs
    CString m_strRoot;                          // the folder part of the pattern
    char m_chDirSeparator = '/';

private:
    bool IsSearching() const;
};

} // namespace qn
