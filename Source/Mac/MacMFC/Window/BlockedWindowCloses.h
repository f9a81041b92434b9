// A window manager's close of a window that a modal dialog blocks reaches
// nothing in Qt.  While a long operation's progress dialog is up, a user
// who closes the main window means it: for the lifetime of this scope such
// a close is handed to the window as a close event of its own, which asks
// the operation to stop and closes the window once it has returned
// (CFrameWnd::OnClose).  Only on X11; elsewhere the scope does nothing.
#pragma once

class QAbstractNativeEventFilter;

namespace qn {

// For the length of the dialog qn::CBlockedWindowCloses (X11 only) hands such a close to its window as
// a close event, which takes the road above. The dialog's close key (Ctrl+W) stops the operation as
// Cancel does: an import so stopped leaves no document. The state report (QN_STATE_REPORT) polls the
// main frame from a timer that the frame deletes when it goes (its widget goes a turn of the event
// loop later)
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
