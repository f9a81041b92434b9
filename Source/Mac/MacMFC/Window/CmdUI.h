// The command-state object handed to update handlers: for one command it
// enables, checks or retitles the command's user-interface element, normally
// the command's shared action.
#pragma once

class QAction;

namespace qn {

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI
{
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;
    CCmdUI(const CCmdUI&) = delete;
    CCmdUI& operator=(const CCmdUI&) = delete;

    // The element is the action when one is set, else (the menu path) the
    // command action at m_nIndex of m_pMenu.
    // Enables or disables the element and marks that an enable took effect;
    // on the menu path an item that opens a sub-menu is left alone.
    virtual void Enable(int bOn = 1);
    // Makes the action checkable and checks it for any non-zero state.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(int bOn = 1);
    virtual void SetText(const char* lpszText);

    // Runs the update step of the command against pTarget; TRUE at once for
    // identifier 0 and for system commands (low word 0xFFFF).
    int DoUpdate(CCmdTarget* pTarget, int bDisableIfNoHndler);

    // The action a check or text goes to; null when there is none.
    QAction* TargetAction() const;

    unsigned int m_nID = 0;
    unsigned int m_nIndex = 0;
    QAction* m_pAction = nullptr;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CWnd* m_pOther = nullptr;
    int m_bEnableChanged = 0;
    // Set by a handler that wants the next target to see the update too.
    int m_bContinueRouting = 0;
    unsigned int m_nIndexMax = 0;
    CMenu* m_pParentMenu = nullptr;
};

} // namespace qn
