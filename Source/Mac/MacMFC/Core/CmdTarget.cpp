#include "Mac/MacMFC/Core/CmdTarget.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CWnd* CCmdTarget::m_pMac_MouseLocker = nullptr;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

int CCmdTarget::OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    unsigned int nMsg = 0;
    auto code = static_cast<unsigned int>(nCode);
    if (code != CN_UPDATE_COMMAND_UI) {
        nMsg = code >> 16;
        code &= 0xFFFFu;
    }
    if (nMsg == 0)
        nMsg = WM_COMMAND;

    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntryInMaps(GetMessageMap(), nMsg, code, nID);
    if (entry == nullptr)
        return 0;
    return _AfxDispatchCmdMsg(this, nID, static_cast<int>(code), entry->pfn, pExtra, entry->nSig, pHandlerInfo);
}

int CCmdTarget::ProcessCommand(const tagMSG* pMsg)
{
    if (pMsg == nullptr)
        return 0;
    const unsigned int nID = static_cast<unsigned int>(pMsg->wParam & 0xFFFFu);
    const unsigned int nCode = static_cast<unsigned int>((pMsg->wParam >> 16) & 0xFFFFu);
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntryInMaps(GetMessageMap(), WM_COMMAND, nCode, nID);
    if (entry == nullptr)
        return 0;

    if (auto* wnd = dynamic_cast<CWnd*>(this)) {
        AfxCallWndProc(wnd, wnd->GetSafeHwnd(), WM_COMMAND, pMsg->wParam, pMsg->lParam);
        return 1;
    }
    if (entry->pfn == nullptr)
        return 0;
    _AfxDispatchCmdMsg(this, nID, static_cast<int>(nCode), entry->pfn, nullptr, entry->nSig, nullptr);
    return 1;
}

CView* CCmdTarget::GetRoutingView()
{
    return AfxGetThreadState()->m_pRoutingView;
}

CFrameWnd* CCmdTarget::GetRoutingFrame()
{
    return AfxGetThreadState()->m_pRoutingFrame;
}

void CCmdTarget::BeginWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}

int CCmdTarget::IsExtendedKey(unsigned int vk)
{
    const bool extended = (vk >= 33 && vk <= 40)     // page up/down, end, home, arrows
                          || vk == 45 || vk == 46     // insert, delete
                          || (vk >= 96 && vk <= 109)  // keypad digits and operators
                          || (vk >= 111 && vk <= 119) // keypad divide, F1 to F8
                          || vk == 124                // F13
                          || vk == 144;               // num lock
    return extended ? 1 : 0;
}

int CMacMouseLocker::IsAllowed(CWnd* pWnd)
{
    CWnd* locker = CCmdTarget::m_pMac_MouseLocker;
    if (locker == nullptr)
        return 1;
    for (CWnd* wnd = pWnd; wnd != nullptr; wnd = wnd->GetParent()) {
        if (wnd == locker)
            return 1;
    }
    return 0;
}

LRESULT AfxCallWndProc(CWnd* pWnd, QWidget*, unsigned int nMsg, WPARAM wParam, LPARAM lParam)
{
    if (pWnd == nullptr)
        return 0;
    return pWnd->WindowProc(nMsg, wParam, lParam);
}

LRESULT AfxWndProc(QWidget* hWnd, unsigned int nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_QUERYAFXWNDPROC)
        return 1;
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (wnd == nullptr || wnd->GetSafeHwnd() != hWnd)
        return 1;
    return AfxCallWndProc(wnd, hWnd, nMsg, wParam, lParam);
}

int AfxInternalPreTranslateMessage(tagMSG* pMsg)
{
    if (pMsg == nullptr)
        return 0;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && pMsg->hwnd == nullptr && app->DispatchThreadMessageEx(pMsg))
        return 1;

    CWnd* mainWnd = AfxGetMainWnd();
    const int translated = CWnd::WalkPreTranslateTree(mainWnd != nullptr ? mainWnd->GetSafeHwnd() : nullptr, pMsg);
    if (translated || mainWnd == nullptr)
        return translated;

    CWnd* wnd = pMsg->hwnd != nullptr ? CWnd::FromHandle(pMsg->hwnd) : nullptr;
    if (wnd != nullptr && wnd->GetTopLevelParent() != mainWnd)
        return mainWnd->PreTranslateMessage(pMsg);
    return 0;
}

} // namespace qn
