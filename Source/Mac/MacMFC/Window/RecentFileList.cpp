#include "Mac/MacMFC/Window/RecentFileList.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/Menu.h"

#include <cstring>
#include <vector>

namespace qn {

namespace {

constexpr size_t kMaxPath = kMaxPathBytes;

} // namespace

CRecentFileList::CRecentFileList(unsigned int nStart, const char* lpszSection, const char* lpszEntryFormat,
                                 int nSize, int nMaxDispLen)
    : m_nSize(nSize), m_arrNames(static_cast<size_t>(std::max(nSize, 0))), m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat), m_nStart(nStart), m_nMaxDisplayLength(nMaxDispLen)
{
}

CString CRecentFileList::EntryKey(int nIndex) const
{
    CString key;
    key.Format(m_strEntryFormat, nIndex + 1);
    return key;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    m_arrNames.emplace_back();
}

void CRecentFileList::Add(const char* lpszPathName)
{
    std::vector<char> buffer(kFullPathBytes);
    char* fullPath = buffer.data();
    if (lpszPathName == nullptr || std::strlen(lpszPathName) >= kMaxPath ||
        !AfxFullPath(fullPath, buffer.size(), lpszPathName))
        throw new CFileException(CFileException::badPath, -1, nullptr);
    if (m_nSize <= 0)
        return;

    int found = m_nSize - 1;
    for (int i = 0; i < m_nSize - 1; ++i) {
        if (AfxComparePath(m_arrNames[static_cast<size_t>(i)], fullPath)) {
            found = i;
            break;
        }
    }
    for (int k = found; k > 0; --k)
        m_arrNames[static_cast<size_t>(k)] = m_arrNames[static_cast<size_t>(k - 1)];
    m_arrNames[0] = fullPath;
}

int CRecentFileList::GetDisplayName(CString& strName, int nIndex, const char*, int, int) const
{
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[static_cast<size_t>(nIndex)].IsEmpty())
        return 0;
    strName = m_arrNames[static_cast<size_t>(nIndex)];
    return 1;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* menu = pCmdUI->m_pMenu;
    if (menu != nullptr && m_strOriginal.IsEmpty())
        menu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    if (m_nSize <= 0 || m_arrNames[0].IsEmpty()) {
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(0);
        return;
    }
    if (menu == nullptr)
        return;
    for (int i = 0; i < m_nSize; ++i)
        menu->DeleteMenu(pCmdUI->m_nID + static_cast<unsigned int>(i), MF_BYCOMMAND);
    CString name;
    for (int i = 0; GetDisplayName(name, i, nullptr, 0); ++i) {
        CString text;
        text.Format("%u %s", (static_cast<unsigned int>(i) + 1 + m_nStart) & 15u, name.GetString());
        menu->InsertMenu(pCmdUI->m_nIndex, MF_BYPOSITION, pCmdUI->m_nID, text);
        pCmdUI->m_nIndex++;
        pCmdUI->m_nID++;
    }
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = static_cast<unsigned int>(menu->GetMenuItemCount());
    pCmdUI->m_bEnableChanged = 1;
}

void CRecentFileList::ReadList()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    for (int i = 0; i < m_nSize; ++i)
        m_arrNames[static_cast<size_t>(i)] = app->GetProfileString(m_strSectionName, EntryKey(i), "");
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    app->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < m_nSize; ++i) {
        const CString& name = m_arrNames[static_cast<size_t>(i)];
        if (!name.IsEmpty())
            app->WriteProfileString(m_strSectionName, EntryKey(i), name);
    }
}

} // namespace qn
