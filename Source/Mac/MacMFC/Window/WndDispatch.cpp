// The window object's message dispatch: the window procedure, command and
// notification routing and reflection, messages to descendants,
// pre-translation, and the event filters through which Qt events arrive.
#include "Mac/MacMFC/Window/Wnd.h"

#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/MessageMap.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"
#include "Mac/MacMFC/Window/TestCmdUI.h"
#include "Mac/MacOthers/System/MacCurrentMessage.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace qn {

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_MESSAGE(WM_CTLCOLORMSGBOX, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLOREDIT, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORLISTBOX, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORBTN, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORDLG, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORSCROLLBAR, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORSTATIC, OnNTCtlColor)
    ON_WM_SETFOCUS()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_DELETEITEM()
    ON_WM_COMPAREITEM()
    ON_WM_ENTERIDLE()
    ON_WM_NCDESTROY()
    ON_WM_PARENTNOTIFY()
    ON_MESSAGE(WM_ACTIVATETOPLEVEL, OnActivateTopLevel)
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_CHARTOITEM()
    ON_WM_VKEYTOITEM()
END_MESSAGE_MAP()

namespace {

constexpr unsigned int kReflectedNotify = WM_REFLECT_BASE + WM_NOTIFY;      // 0xBC4E
constexpr unsigned int kReflectedCommand = WM_REFLECT_BASE + WM_COMMAND;    // 0xBD11
constexpr unsigned int kReflectedCtlColor = WM_REFLECT_BASE + WM_CTLCOLOR;  // 0xBC19
// The hit-test code reported while a modal window blocks the click.
constexpr int kHitError = -2;

unsigned int LowWord(unsigned long long v)
{
    return static_cast<unsigned int>(v & 0xFFFFu);
}

unsigned int HighWord(unsigned long long v)
{
    return static_cast<unsigned int>((v >> 16) & 0xFFFFu);
}

int MakeCode(unsigned int low, unsigned int high)
{
    return static_cast<int>((high << 16) | (low & 0xFFFFu));
}

QWidget* WidgetOf(LPARAM lParam)
{
    return reinterpret_cast<QWidget*>(static_cast<std::intptr_t>(lParam));
}

NMHDR* HeaderOf(LPARAM lParam)
{
    return reinterpret_cast<NMHDR*>(static_cast<std::intptr_t>(lParam));
}

bool IsReflectedAsMessage(unsigned int message)
{
    return (message >= WM_DRAWITEM && message <= WM_CHARTOITEM) || message == WM_COMPAREITEM
           || message == WM_HSCROLL || message == WM_VSCROLL || message == WM_PARENTNOTIFY;
}

bool IsControlColourMessage(unsigned int message)
{
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

bool IsInputMessage(unsigned int message)
{
    return (message >= WM_KEYDOWN && message <= 0x108) || (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK);
}

} // namespace

// ---------------------------------------------------------------------------
// The window procedure

LRESULT CWnd::WindowProc(unsigned int message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

int CWnd::OnWndMsg(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_ACTIVATE:
        _AfxHandleActivate(this, wParam, lParam != 0 ? FromHandle(WidgetOf(lParam)) : nullptr);
        break;
    case WM_SETCURSOR: {
        const auto ul = static_cast<unsigned long long>(lParam);
        if (_AfxHandleSetCursor(this, static_cast<std::int16_t>(LowWord(ul)), HighWord(ul))) {
            if (pResult != nullptr)
                *pResult = 1;
            return 1;
        }
        break;
    }
    case WM_NOTIFY: {
        const NMHDR* header = HeaderOf(lParam);
        if (header == nullptr || header->hwndFrom == nullptr)
            return 0;
        LRESULT result = 0;
        if (!OnNotify(wParam, lParam, &result))
            return 0;
        if (pResult != nullptr)
            *pResult = result;
        return 1;
    }
    case WM_COMMAND:
        if (!OnCommand(wParam, lParam))
            return 0;
        if (pResult != nullptr)
            *pResult = 1;
        return 1;
    default:
        break;
    }

    const AFX_MSGMAP_ENTRY* entry = AfxFindWndMsgEntry(GetMessageMap(), message);
    if (entry == nullptr)
        return 0;
    return AfxDispatchMsgBySignature(this, *entry, wParam, lParam, pResult);
}

LRESULT CWnd::DefWindowProc(unsigned int, WPARAM, LPARAM)
{
    return 0;
}

LRESULT CWnd::Default()
{
    SetHandlerResult(false);
    return 0;
}

// ---------------------------------------------------------------------------
// Commands and notifications

int CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const unsigned int nID = LowWord(wParam);
    unsigned int nCode = 0;
    if (lParam != 0) {
        CWnd* control = FromHandle(WidgetOf(lParam));
        if (control == nullptr)
            return 0;
        if (control->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return 1;
        if (nID == 0)
            return 0;
        nCode = HighWord(wParam);
    } else {
        if (nID == 0)
            return 0;
        // A command its update handler disables is swallowed.
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        if (!state.m_bEnabled)
            return 1;
    }
    return OnCmdMsg(nID, static_cast<int>(nCode), nullptr, nullptr);
}

int CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* header = HeaderOf(lParam);
    if (header == nullptr)
        return 0;
    const unsigned int nID = static_cast<unsigned int>(::qn::GetDlgCtrlID(header->hwndFrom));
    if (OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
        return 1;
    AFX_NOTIFY notify = {pResult, header};
    return OnCmdMsg(nID, MakeCode(header->code, WM_NOTIFY), &notify, nullptr);
}

int CWnd::OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

int CWnd::ReflectChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (IsReflectedAsMessage(message))
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    if (message == WM_NOTIFY) {
        NMHDR* header = HeaderOf(lParam);
        if (header == nullptr)
            return 0;
        AFX_NOTIFY notify = {pResult, header};
        return OnCmdMsg(0, MakeCode(header->code, kReflectedNotify), &notify, nullptr);
    }
    if (message == WM_COMMAND) {
        if (!OnCmdMsg(0, MakeCode(HighWord(wParam), kReflectedCommand), nullptr, nullptr))
            return 0;
        if (pResult != nullptr)
            *pResult = 1;
        return 1;
    }
    if (IsControlColourMessage(message)) {
        AFX_CTLCOLOR record = {WidgetOf(lParam), reinterpret_cast<QPainter*>(static_cast<std::uintptr_t>(wParam)),
                               message - WM_CTLCOLORMSGBOX};
        const int handled = OnWndMsg(kReflectedCtlColor, 0, static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(&record)),
                                     pResult);
        return handled && pResult != nullptr && *pResult != 0 ? 1 : 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Messages to descendants

void CWnd::SendMessageToDescendants(unsigned int message, WPARAM wParam, LPARAM lParam, int bDeep, int bOnlyPerm)
{
    // A handler may remove children: each one is called only while it is
    // still filed here.
    for (CWnd* child : MacGetChildren()) {
        if (!HoldsChild(child))
            continue;
        AfxCallWndProc(child, child->Widget(), message, wParam, lParam);
        if (bDeep && HoldsChild(child))
            child->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

void CWnd::SendMessageToDescendants(QWidget* hWnd, unsigned int message, WPARAM wParam, LPARAM lParam, int bDeep,
                                    int bOnlyPerm)
{
    if (!::qn::IsWindow(hWnd) && !::qn::IsValidControlHandle(hWnd))
        return;
    std::vector<QPointer<QWidget>> children;
    for (QObject* child : hWnd->children()) {
        if (child->isWidgetType())
            children.emplace_back(static_cast<QWidget*>(child));
    }
    for (const QPointer<QWidget>& child : children) {
        if (child == nullptr)
            continue;
        if (!bOnlyPerm) {
            ::qn::SendMessage(child, message, wParam, lParam);
        } else if (CWnd* wnd = FromHandlePermanent(child)) {
            AfxCallWndProc(wnd, child, message, wParam, lParam);
        }
        if (bDeep && child != nullptr && ::qn::GetTopWindow(child) != nullptr)
            SendMessageToDescendants(child, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

// ---------------------------------------------------------------------------
// Pre-translation and posting

int CWnd::PreTranslateMessage(tagMSG*)
{
    return 0;
}

int CWnd::WalkPreTranslateTree(QWidget* hWndStop, tagMSG* pMsg)
{
    if (pMsg == nullptr)
        return 0;
    for (QWidget* widget = pMsg->hwnd; ::qn::IsWindow(widget); widget = widget->parentWidget()) {
        CWnd* wnd = FromHandlePermanent(widget);
        if (wnd != nullptr && wnd->PreTranslateMessage(pMsg))
            return 1;
        if (widget == hWndStop)
            break;
    }
    return 0;
}

int CWnd::PreTranslateInput(tagMSG* pMsg)
{
    if (pMsg == nullptr || !IsInputMessage(pMsg->message))
        return 0;
    return ::qn::IsDialogMessageA(Widget(), pMsg);
}

int CWnd::IsDialogMessageA(tagMSG* pMsg)
{
    return ::qn::IsDialogMessageA(pMsg != nullptr ? pMsg->hwnd : nullptr, pMsg);
}

int CWnd::PostMessageA(unsigned int message, WPARAM wParam, LPARAM lParam)
{
    return ::qn::PostMessageA(Widget(), message, wParam, lParam);
}

const tagMSG* CWnd::GetCurrentMessage()
{
    return CMacCurrentMessage::Get();
}

// ---------------------------------------------------------------------------
// Event filters

void CWnd::SetHandlerResult(bool bHandled)
{
    for (auto& entry : m_eventFilters)
        entry.second->SetHandled(bHandled);
}

void CWnd::InstallHandlers()
{
    CCmdTarget::InstallHandlers();
}

void CWnd::RegisterForQtEvents(std::initializer_list<int> types, QWidget* widget)
{
    if (widget == nullptr)
        widget = Widget();
    if (widget == nullptr)
        return;
    Qt2MfcEventFilter*& filter = m_eventFilters[widget];
    if (filter == nullptr) {
        filter = new Qt2MfcEventFilter(this);
        filter->WatchWidget(widget);
        widget->installEventFilter(filter);
    }
    filter->RegisterEvents(types);
}

void CWnd::UnregisterFromQtEvents(QWidget* widget)
{
    if (widget == nullptr)
        widget = Widget();
    const auto found = m_eventFilters.find(widget);
    if (found == m_eventFilters.end())
        return;
    Qt2MfcEventFilter* filter = found->second;
    m_eventFilters.erase(found);
    // Entries are dropped when their widget goes, so the widget is alive.
    widget->removeEventFilter(filter);
    filter->SetTarget(nullptr);
    filter->deleteLater();
}

Qt2MfcEventFilter* CWnd::GetEventFilter(QWidget* widget) const
{
    if (widget == nullptr)
        widget = Widget();
    const auto found = m_eventFilters.find(widget);
    return found != m_eventFilters.end() ? found->second : nullptr;
}

void CWnd::OnEventFilterWidgetDestroyed(Qt2MfcEventFilter* pFilter)
{
    for (auto entry = m_eventFilters.begin(); entry != m_eventFilters.end(); ++entry) {
        if (entry->second != pFilter)
            continue;
        m_eventFilters.erase(entry);
        pFilter->SetTarget(nullptr);
        pFilter->deleteLater();
        return;
    }
}

// ---------------------------------------------------------------------------
// Activation and cursor steps before the maps

void _AfxHandleActivate(CWnd* pWnd, WPARAM nState, CWnd* pWndOther)
{
    if (pWnd == nullptr || (pWnd->GetStyle() & WS_CHILD) != 0)
        return;
    CWnd* top = pWnd->GetTopLevelParent();
    CWnd* otherTop = pWndOther != nullptr ? pWndOther->GetTopLevelParent() : nullptr;
    if (top != nullptr && top != otherTop)
        top->SendMessage(WM_ACTIVATETOPLEVEL, nState, 0);
}

int _AfxHandleSetCursor(CWnd* pWnd, int nHitTest, unsigned int nMsg)
{
    if (pWnd == nullptr || nHitTest != kHitError)
        return 0;
    if (nMsg != WM_LBUTTONDOWN && nMsg != WM_RBUTTONDOWN && nMsg != WM_MBUTTONDOWN)
        return 0;
    CWnd* top = pWnd->GetTopLevelParent();
    CWnd* popup = top != nullptr ? top->GetLastActivePopup() : nullptr;
    if (popup == nullptr || popup == CWnd::GetForegroundWindow() || !popup->IsWindowEnabled())
        return 0;
    popup->SetForegroundWindow();
    return 1;
}

} // namespace qn
