// The frame's menus, status messages, help and non-client activation: the
// popup-menu update, the tracked menu item, the message bar, the help
// requests, the accelerator table and the stay-active state of the
// top-level frame.
#include "Mac/MacMFC/Document/FrameWnd.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/Menu.h"

#include <cstdint>

namespace qn {

namespace {

constexpr unsigned int kChildStyle = 0x40000000;
constexpr unsigned int kMenuClosed = 0xFFFF;
constexpr unsigned int kEnterIdleMenu = 2;
constexpr unsigned int kKickIdle = 0x036A;
constexpr unsigned int kFloatStatus = 0x036D;
constexpr unsigned int kFloatSyncActive = 0x40;
// System commands are tracked under the string identifiers 0xEF00 onwards.
constexpr unsigned int kFirstSysCommand = 0xF000;
constexpr unsigned int kEndSysCommands = 0xF1F0;
constexpr unsigned int kFirstSysCommandString = 0xEF00;
constexpr unsigned int kFirstMDIChildCommand = 0xFF00;
constexpr unsigned int kMDIChildString = 0xEF1F;
constexpr unsigned int kCloseString = 61190;
constexpr unsigned int kPreviewCloseString = 61445;
constexpr LPARAM kHelpBaseCommand = 0x10000;
constexpr LPARAM kHelpBaseResource = 0x20000;

} // namespace

// ---------------------------------------------------------------------------
// Menus

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, unsigned int, int bSysMenu)
{
    if (bSysMenu || pPopupMenu == nullptr)
        return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = static_cast<unsigned int>(pPopupMenu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        UpdateMenuItem(state, pPopupMenu);
        // An update may have removed items: go on after the run of items of
        // the identifier just updated.
        const auto count = static_cast<unsigned int>(pPopupMenu->GetMenuItemCount());
        if (count < state.m_nIndexMax) {
            state.m_nIndex -= state.m_nIndexMax - count;
            while (state.m_nIndex < count
                   && pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = count;
    }
}

void CFrameWnd::UpdateMenuItem(CCmdUI& state, CMenu* pMenu)
{
    const QList<QAction*> items = pMenu->actions();
    QAction* item = items.value(static_cast<int>(state.m_nIndex));
    state.m_pSubMenu = nullptr;
    state.m_nID = 0;
    if (item == nullptr || item->isSeparator())
        return;
    if (QMenu* subMenu = item->menu()) {
        // A sub-menu is updated as its first item, and never disabled.
        auto* popup = qobject_cast<CMenu*>(subMenu);
        const unsigned int first = popup != nullptr ? popup->GetMenuItemID(0) : 0xFFFFFFFFu;
        if (first == 0 || first == 0xFFFFFFFFu)
            return;
        state.m_nID = first;
        state.m_pSubMenu = popup;
        state.DoUpdate(this, 0);
        return;
    }
    state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0xFFFFFFFFu) {
        state.m_nID = 0;
        return;
    }
    state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < kFirstSysCommand);
}

void CFrameWnd::OnMenuSelect(unsigned int nItemID, unsigned int nFlags, void*)
{
    CFrameWnd* topLevel = dynamic_cast<CFrameWnd*>(GetTopLevelFrame());
    if (topLevel == nullptr)
        topLevel = this;
    if (nFlags == kMenuClosed) {
        m_nFlags &= ~kNoPopMessageFlag;
        m_nIDTracking = topLevel->m_bHelpMode ? kHelpModeMessage : kIdleMessage;
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
        if (CWnd* bar = GetMessageBar())
            bar->UpdateWindow();
    } else {
        if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP)) != 0)
            m_nIDTracking = 0;
        else if (nItemID >= kFirstSysCommand && nItemID < kEndSysCommands)
            m_nIDTracking = kFirstSysCommandString + ((nItemID - kFirstSysCommand) >> 4);
        else if (nItemID >= kFirstMDIChildCommand)
            m_nIDTracking = kMDIChildString;
        else
            m_nIDTracking = nItemID;
        topLevel->m_nFlags |= kNoPopMessageFlag;
    }
    if (m_nIDTracking != m_nIDLastMessage && GetParent() != nullptr)
        PostMessageA(kKickIdle, 0, 0);
}

void CFrameWnd::OnEnterIdle(unsigned int nWhy, CWnd* pWho)
{
    CWnd::OnEnterIdle(nWhy, pWho);
    if (nWhy == kEnterIdleMenu && m_nIDTracking != m_nIDLastMessage)
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

void CFrameWnd::DelayUpdateFrameMenu(void* hMenuAlt)
{
    m_hMenuAlt = hMenuAlt;
    m_nIdleFlags |= idleMenu;
}

void* CFrameWnd::GetDefaultAccelerator()
{
    CDocument* doc = GetActiveDocument();
    if (doc != nullptr) {
        if (void* table = doc->GetDefaultAccelerator())
            return table;
    }
    return m_hAccelTable;
}

// ---------------------------------------------------------------------------
// Status messages

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(static_cast<int>(kMessageBarID), 1);
}

void CFrameWnd::SetMessageText(unsigned int nID)
{
    SendMessage(WM_SETMESSAGESTRING, nID);
}

void CFrameWnd::SetMessageText(const char* lpszText)
{
    SendMessage(WM_SETMESSAGESTRING, 0, static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(lpszText)));
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    const unsigned int lastMessage = m_nIDLastMessage;
    m_nFlags &= ~kNoPopMessageFlag;
    auto nID = static_cast<unsigned int>(wParam);
    if (CWnd* bar = GetMessageBar()) {
        CString message;
        const char* text = nullptr;
        if (lParam != 0) {
            text = reinterpret_cast<const char*>(static_cast<std::intptr_t>(lParam));
        } else if (nID != 0) {
            // Closing print preview has a message of its own.
            if (nID == kCloseString && m_lpfnCloseProc != nullptr)
                nID = kPreviewCloseString;
            GetMessageString(nID, message);
            text = message.GetString();
        }
        bar->SetWindowText(text);
        if (auto* owner = dynamic_cast<CFrameWnd*>(bar->GetParentFrame())) {
            owner->m_nIDLastMessage = nID;
            owner->m_nIDTracking = nID;
        }
    }
    m_nIDLastMessage = nID;
    m_nIDTracking = nID;
    return lastMessage;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    if (m_nFlags & kNoPopMessageFlag)
        return 0;
    return SendMessage(WM_SETMESSAGESTRING, wParam, lParam);
}

int CFrameWnd::IsTracking() const
{
    return m_nIDTracking != 0 && m_nIDTracking != kIdleMessage && m_nIDTracking != kHelpModeMessage ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Help

LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam)
{
    if (lParam == 0)
        lParam = IsTracking() ? kHelpBaseCommand + m_nIDTracking : kHelpBaseResource + m_nIDHelp;
    if (CWinApp* app = AfxGetApp())
        app->WinHelpInternal(static_cast<unsigned long>(lParam), 1);
    return 1;
}

LRESULT CFrameWnd::OnHelpHitTest(WPARAM, LPARAM)
{
    return m_nIDHelp != 0 ? kHelpBaseResource + m_nIDHelp : 0;
}

LRESULT CFrameWnd::OnHelpPromptAddr(WPARAM, LPARAM)
{
    return static_cast<LRESULT>(reinterpret_cast<std::intptr_t>(&m_dwPromptContext));
}

// ---------------------------------------------------------------------------
// Scrolling

namespace {

WPARAM CurrentFirstParameter()
{
    const tagMSG* message = CWnd::GetCurrentMessage();
    return message != nullptr ? message->wParam : 0;
}

} // namespace

void CFrameWnd::OnHScroll(unsigned int, unsigned int, CScrollBar*)
{
    if (m_pViewActive != nullptr)
        m_pViewActive->SendMessage(WM_HSCROLL, CurrentFirstParameter());
}

void CFrameWnd::OnVScroll(unsigned int, unsigned int, CScrollBar*)
{
    if (m_pViewActive != nullptr)
        m_pViewActive->SendMessage(WM_VSCROLL, CurrentFirstParameter());
}

// ---------------------------------------------------------------------------
// Non-client activation

CFrameWnd* CFrameWnd::ActivationTopLevel()
{
    // A frame made with the child style (a document's child frame) answers for itself.
    if ((GetStyle() | m_dwFrameStyle) & kChildStyle)
        return this;
    auto* topLevel = dynamic_cast<CFrameWnd*>(GetTopLevelFrame());
    return topLevel != nullptr ? topLevel : this;
}

int CFrameWnd::OnNcActivate(int bActive)
{
    int active = bActive;
    if (!IsWindowEnabled())
        active = 0;
    else if (ActivationTopLevel()->m_nFlags & kStayActiveFlag)
        active = 1;
    return static_cast<int>(DefWindowProc(WM_NCACTIVATE, static_cast<WPARAM>(active), 0));
}

void CFrameWnd::NotifyFloatingWindows(unsigned int dwFlags)
{
    if (!(dwFlags & (kFloatActivate | kFloatDeactivate)))
        return;
    CFrameWnd* topLevel = ActivationTopLevel();
    if (topLevel == this || (dwFlags & kFloatDeactivate) || !topLevel->IsWindowEnabled()) {
        topLevel->OnNcActivate(0);
        return;
    }
    m_nFlags |= kKeepActiveFlag;
    topLevel->OnNcActivate(1);
    m_nFlags &= ~kKeepActiveFlag;
}

void CFrameWnd::SyncStayActive(unsigned int nState, CWnd* pWndOther)
{
    CFrameWnd* topLevel = ActivationTopLevel();
    CWnd* activated = nState != 0 ? this : pWndOther;
    const bool stayActive =
        activated != nullptr
        && (activated == topLevel
            || (activated->GetTopLevelFrame() == topLevel
                && activated->SendMessage(kFloatStatus, kFloatSyncActive) != 0));
    topLevel->m_nFlags &= ~kStayActiveFlag;
    if (stayActive)
        topLevel->m_nFlags |= kStayActiveFlag;
    NotifyFloatingWindows(stayActive ? kFloatActivate : kFloatDeactivate);
}

} // namespace qn
