#include "Mac/MacMFC/Window/CmdUI.h"

#include "Mac/MacMFC/Core/CmdTarget.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/QNQtAction.h"

#include <QtWidgets/QAction>

namespace qn {

void CCmdUI::Enable(int bOn)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
        m_bEnableChanged = 1;
        return;
    }
    if (m_pAction != nullptr)
        m_pAction->setEnabled(bOn != 0);
    m_bEnableChanged = 1;
}

QAction* CCmdUI::TargetAction() const
{
    if (m_pAction != nullptr)
        return m_pAction;
    if (m_pMenu != nullptr && m_pSubMenu == nullptr)
        return m_pMenu->GetActionByPosition(m_nIndex);
    return nullptr;
}

void CCmdUI::SetCheck(int nCheck)
{
    QAction* action = TargetAction();
    if (action == nullptr)
        return;
    if (!action->isCheckable())
        action->setCheckable(true);
    action->setChecked(nCheck != 0);
}

void CCmdUI::SetRadio(int bOn)
{
    SetCheck(bOn != 0 ? 1 : 0);
}

void CCmdUI::SetText(const char* lpszText)
{
    if (QAction* action = TargetAction())
        action->setText(QString::fromUtf8(lpszText != nullptr ? lpszText : ""));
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
