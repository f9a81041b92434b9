// Win32-named functions for messages that have no queue here: the stubs, the
// dispatch of one message record, the wide message box and the beep.
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/CmdTarget.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QApplication>

namespace qn {

namespace {

// The window procedure of a window object's widget; 0 without one.
LRESULT CallWindowOf(CWnd* pWnd, const tagMSG& msg)
{
    if (pWnd == nullptr)
        return 0;
    return AfxCallWndProc(pWnd, pWnd->GetSafeHwnd(), msg.message, msg.wParam, msg.lParam);
}

CWnd* ActiveWindowOfKind(QNQtAction::Type kind)
{
    return dynamic_cast<CWnd*>(GetCommandTarget(kind));
}

// A command nobody's window handled: the active frame's view, document and
// frame, then the main window, then the application.
LRESULT RouteCommand(const tagMSG& msg)
{
    if (CWnd* frame = ActiveWindowOfKind(QNQtAction::ActiveFrame)) {
        if (const LRESULT result = CallWindowOf(ActiveWindowOfKind(QNQtAction::ActiveView), msg))
            return result;
        auto* document = dynamic_cast<CCmdTarget*>(GetCommandTarget(QNQtAction::ActiveDocument));
        if (document != nullptr && document->ProcessCommand(&msg))
            return 1;
        if (const LRESULT result = CallWindowOf(frame, msg))
            return result;
    }
    if (const LRESULT result = CallWindowOf(AfxGetMainWnd(), msg))
        return result;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->ProcessCommand(&msg) ? 1 : 0;
}

} // namespace

int IsMenu(void* hMenu)
{
    return hMenu != nullptr;
}

int PostMessageW(QWidget*, unsigned int, WPARAM, LPARAM)
{
    return 0;
}

int PostThreadMessageA(unsigned int, unsigned int, WPARAM, LPARAM)
{
    return 0;
}

int TranslateMessage(const tagMSG*)
{
    return 0;
}

int TranslateAcceleratorA(QWidget*, void*, tagMSG*)
{
    return 0;
}

int TranslateMDISysAccel(QWidget*, tagMSG*)
{
    return 0;
}

LRESULT DefFrameProcA(QWidget*, QWidget*, unsigned int, WPARAM, LPARAM)
{
    return 0;
}

LRESULT DispatchMessage(const tagMSG* pMsg)
{
    if (pMsg == nullptr)
        return 0;
    if (pMsg->hwnd != nullptr) {
        if (const LRESULT result = CallWindowOf(CWnd::FromHandlePermanent(pMsg->hwnd), *pMsg))
            return result;
    }
    if (pMsg->message != WM_COMMAND)
        return 0;
    return RouteCommand(*pMsg);
}

int MessageBoxW(QWidget*, const wchar_t*, const wchar_t*, unsigned int)
{
    return 0;
}

int MessageBeep(unsigned int)
{
    QApplication::beep();
    return 1;
}

} // namespace qn
