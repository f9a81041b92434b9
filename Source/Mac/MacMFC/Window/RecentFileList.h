// The most recently used document paths, newest first, kept in the settings
// under one section with numbered keys.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <vector>

namespace qn {

class CCmdUI;

class CRecentFileList
{
public:
    CRecentFileList(unsigned int nStart, const char* lpszSection, const char* lpszEntryFormat, int nSize,
                    int nMaxDispLen = 30);
    virtual ~CRecentFileList() = default;

    virtual void Remove(int nIndex);
    // Moves the path to the front; throws CFileException (bad path) for a
    // path that cannot be made a full path.
    virtual void Add(const char* lpszPathName);
    virtual int GetDisplayName(CString& strName, int nIndex, const char* lpszCurDir, int nCurDir,
                               int bAtLeastName = 1) const;
    // Shows the entries as numbered items in place of the command's item on
    // the menu path of the command-state object; disables the item, with the
    // text it had in the menu, while the list is empty.
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList();
    virtual void WriteList();

    int GetSize() const { return m_nSize; }
    const CString& operator[](int nIndex) const { return m_arrNames[static_cast<size_t>(nIndex)]; }

private:
    CString EntryKey(int nIndex) const;

    int m_nSize;
    std::vector<CString> m_arrNames;
    CString m_strSectionName;
    CString m_strEntryFormat;
    unsigned int m_nStart;
    int m_nMaxDisplayLength;
    CString m_strOriginal;
};

} // namespace qn
