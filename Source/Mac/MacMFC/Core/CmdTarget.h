// The base of every framework class that receives commands or window
// messages, the window-procedure entry points that hand a message to a window
// object, the pre-translation chain and the mouse lock.
#pragma once

#include "Mac/MacMFC/Core/MessageMap.h"
#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/WinTypes.h"

class QWidget;

namespace qn {

class CFrameWnd;
class CMenu;
class CView;
class CWnd;

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    ~CCmdTarget() override = default;

    // Routes a command (nCode: notification code in the low word, message in
    // the high word, 0 for WM_COMMAND), a notification or a command-state
    // update (nCode -1) through the message maps, most derived class first.
    // TRUE when an entry was found and its dispatch answered TRUE.
    virtual int OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // The class's own map; its base map leads to the base classes' maps.
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP* GetThisMessageMap();

    virtual void InstallHandlers() {}
    virtual void RemoveHandlers() {}
    // Whether the Qt event being handled counts as handled (Qt's own
    // processing stops).  The command target ignores it; windows pass it on
    // to their event filters.
    virtual void SetHandlerResult(bool) {}
    virtual bool GetHandlerResult() const { return false; }

    // Dispatches a WM_COMMAND record: a window gets the message through its
    // window procedure, any other target the handler of the matching entry.
    // FALSE for a null record and when no map has an entry.
    int ProcessCommand(const tagMSG* pMsg);

    // The application's wait-cursor hooks.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor() {}

    void OnInitMenuPopup(CMenu*, unsigned int, int) {}
    // The view and frame the current command is routed through, or null.
    CView* GetRoutingView();
    CFrameWnd* GetRoutingFrame();
    CView* GetRoutingView_() { return GetRoutingView(); }
    CFrameWnd* GetRoutingFrame_() { return GetRoutingFrame(); }
    bool CreateTrackingArea() { return false; }

    // TRUE for the virtual-key codes of the extended keys: page and arrow keys,
    // Insert, Delete, the numeric keypad, F1 to F8, F13 and Num Lock.
    static int IsExtendedKey(unsigned int vk);

    // The window holding the mouse lock (a modal loop), null when none.
    static CWnd* m_pMac_MouseLocker;

protected:
    CCmdTarget() = default;
};

// Whether mouse input may reach a window while a window holds the mouse lock.
class CMacMouseLocker
{
public:
    // TRUE without a lock; otherwise TRUE exactly for the locking window and
    // its descendants (never for a null window).
    static int IsAllowed(CWnd* pWnd);
};

// Hands a message to a window object's WindowProc; 0 for a null window.  The
// widget is not used.
LRESULT AfxCallWndProc(CWnd* pWnd, QWidget* hWnd, unsigned int nMsg, WPARAM wParam, LPARAM lParam);

// The framework's window procedure: the message goes to the widget's window
// object when that object stands for this very widget; otherwise 1.
LRESULT AfxWndProc(QWidget* hWnd, unsigned int nMsg, WPARAM wParam, LPARAM lParam);

// Offers a message record to the thread's message map, then to the windows
// from the record's window up to the main window, then to the main window
// itself; TRUE when something translated it.
int AfxInternalPreTranslateMessage(tagMSG* pMsg);

} // namespace qn
