#include "Mac/MacMFC/Window/CmdUI.h"

#include "Mac/MacMFC/Core/CmdTarget.h"

#include <QtWidgets/QAction>

namespace qn {

void CCmdUI::Enable(int bOn)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        // Menu items themselves are not switched here: the menu layer has no
        // item operations yet.
        m_bEnableChanged = 1;
        return;
    }
    if (m_pAction != nullptr)
        m_pAction->setEnabled(bOn != 0);
    m_bEnableChanged = 1;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pAction == nullptr)
        return;
    if (!m_pAction->isCheckable())
        m_pAction->setCheckable(true);
    m_pAction->setChecked(nCheck != 0);
}

void CCmdUI::SetRadio(int bOn)
{
    SetCheck(bOn != 0 ? 1 : 0);
}

void CCmdUI::SetText(const char* lpszText)
{
    if (m_pAction != nullptr)
        m_pAction->setText(QString::fromUtf8(lpszText != nullptr ? lpszText : ""));
}

int CCmdUI::DoUpdate(CCmdTarget* pTarget, int bDisableIfNoHndler)
{
    if (m_nID == 0 || (m_nID & 0xFFFFu) == 0xFFFFu)
        return 1;
    if (pTarget == nullptr)
        return 0;
    m_bEnableChanged = 0;
    const int bResult = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = {nullptr, nullptr};
        const int bHandler = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_COMMAND), this, &info);
        Enable(bHandler);
    }
    return bResult;
}

} // namespace qn
