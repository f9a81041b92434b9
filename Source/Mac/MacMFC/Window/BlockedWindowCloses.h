// A window manager's close of a window that a modal dialog blocks reaches
// nothing in Qt.  While a long operation's progress dialog is up, a user
// who closes the main window means it: for the lifetime of this scope such
// a close is handed to the window as a close event of its own, which asks
// the operation to stop and closes the window once it has returned
// (CFrameWnd::OnClose).  Only on X11; elsewhere the scope does nothing.
#pragma once

class QAbstractNativeEventFilter;

namespace qn {

class CBlockedWindowCloses
{
public:
    // GUI thread.
    CBlockedWindowCloses();
    ~CBlockedWindowCloses();
    CBlockedWindowCloses(const CBlockedWindowCloses&) = delete;
    CBlockedWindowCloses& operator=(const CBlockedWindowCloses&) = delete;

private:
    QAbstractNativeEventFilter* m_pFilter = nullptr;
};

} // namespace qn
