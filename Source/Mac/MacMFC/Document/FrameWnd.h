// The frame window: holds a document's view with its scroll bars, keeps the
// active view, puts the document's name in its title, routes commands from
// the active view through itself to the application and decides what
// closing means for the document.
//
// A derived frame makes the widgets before Create: the frame widget (a
// sub-window or main window) and the container widget its view and bars
// live in.  When Qt deletes the frame widget on its own, the frame lets go
// of its views and deletes itself.
#pragma once

#include "Mac/MacMFC/Core/PtrList.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

class QMdiArea;
class QMdiSubWindow;

namespace qn {

class CCmdUI;
class CControlBar;
class CMenu;
class CDockBar;
class CDockState;
class CDocument;
class QNQtActionManager;
class CScrollBar;
class CStatusBarMac;
class CView;

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // Commands of the frame class are routed to the main window.
    static constexpr int kActionTargetKind = 3;
    static CFrameWnd* sm_pFirstFrameWnd;
    static const CRect rectDefault;

    CFrameWnd();
    ~CFrameWnd() override;

    // Creation and layout.
    virtual int Create(const char* lpszClassName, const char* lpszWindowName, unsigned int dwStyle,
                       const RECT& rect, CWnd* pParentWnd, const char* lpszMenuName, unsigned int dwExStyle,
                       CCreateContext* pContext);
    using CWnd::Create;
    virtual int LoadFrame(unsigned int nIDResource, unsigned int dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext);
    int PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    virtual int OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, unsigned int nID = 0xE900);
    // Makes the frame's vertical (0x00200000) or horizontal (0x00100000)
    // bar, replacing an earlier one; null for other styles.
    CScrollBar* MacCreateScroll(int nStyle);
    // Makes the frame's status bar of this many panes once (the views ask
    // for 10); the frame's status bar, null when the count is refused.
    CStatusBarMac* MacCreateStatusBar(int nPanes);
    CStatusBarMac* GetStatusBar() const;
    CScrollBar* GetVertScrollBar() const { return m_pVertScroll; }
    CScrollBar* GetHorzScrollBar() const { return m_pHorzScroll; }
    // The next frame of the chain of all frames.
    CFrameWnd* GetNextFrame() const { return m_pNextFrameWnd; }
    virtual void RecalcLayout(int bNotify = 1);
    void DelayRecalcLayout(int bNotify = 1);

    // Control bars: the frame's list, showing and hiding, and their dock state.
    static constexpr unsigned int kBarCommand = 59393;
    static void RegisterActions();
    static void RegisterActions(QNQtActionManager& registry);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // The bar with that control identifier; null for 0 or no match.
    CControlBar* GetControlBar(unsigned int nID) const;
    int GetControlBarCount() const { return static_cast<int>(m_listControlBars.GetCount()); }
    // Remembers the dock bar (edge) the bar belongs to.
    void DockControlBar(CControlBar* pBar, unsigned int nDockBarID = 0, LPCRECT lpRect = nullptr);
    void ShowControlBar(CControlBar* pBar, int bShow, int bDelay);
    // Places the bar at the point, with the size it reports when it reports one.
    void FloatControlBar(CControlBar* pBar, CPoint point, unsigned int dwStyle = 0x2000);
    // No dock bar is offered: the answer is 0 and no dock bar is written.
    unsigned int CanDock(CRect, unsigned int, CDockBar** = nullptr) { return 0; }
    void ReDockControlBar(CControlBar*, CDockBar*, LPCRECT = nullptr) {}
    virtual void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    // Toggles the bar with that identifier; 0 when there is none.
    virtual int OnBarCheck(unsigned int nID);
    void GetDockState(CDockState& state) const;
    void SetDockState(const CDockState& state);
    // Through the application's settings; false when the store could not be written.
    bool SaveBarState(const char* lpszProfileName) const;
    void LoadBarState(const char* lpszProfileName);
    virtual int NegotiateBorderSpace(unsigned int, LPRECT) { return 0; }
    // The container's rectangle when there is one.
    void GetClientRect(LPRECT lpRect) const override;
    QWidget* GetContainerWidget() const { return m_pContainer.data(); }

    // Views and documents.
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, int bNotify = 1);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    CWnd* GetClientView() const { return m_pClientView; }
    // A view that goes away is no longer the frame's client or active view.
    void ForgetView(const CView* pView);
    virtual void InitialUpdateFrame(CDocument* pDoc, int bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    void BringToTop(int nCmdShow);

    // Titles.
    virtual void OnUpdateFrameTitle(int bAddToTitle);
    void UpdateFrameTitleForDocument(const char* lpszDocName);
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(const char* lpszTitle) { m_strTitle = lpszTitle; }

    // The multiple-document area the main frame keeps its children in, and
    // its arrangement by the user's choice; none in a plain frame.
    virtual QMdiArea* GetMDIArea() const { return nullptr; }
    virtual void ArrangeMDIArea() {}

    // Commands and messages.
    int OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The lock-key indicators are enabled while their key is locked; other
    // identifiers go on to the next target.
    virtual void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    void OnSysCommand(unsigned int nID, long long lParam);
    virtual void OnIdleUpdateCmdUI();
    virtual void GetMessageString(unsigned int, CString&) const {}
    int PreTranslateMessage(tagMSG*) override { return 0; }
    // The active document's accelerator table, else the frame's own.
    virtual void* GetDefaultAccelerator();
    int LoadAccelTable(const char*) { return 0; }

    // Menus.
    // Updates each item of the popup through a command state; with
    // m_bAutoMenuEnable an item below 0xF000 without a handler is disabled.
    // An item that opens a sub-menu is updated under the identifier of the
    // sub-menu's first item and never disabled.
    void OnInitMenuPopup(CMenu* pPopupMenu, unsigned int nIndex, int bSysMenu) override;
    // Tracks the item the pointer is on (0xFFFF in nFlags: the menu closed).
    void OnMenuSelect(unsigned int nItemID, unsigned int nFlags, void* hSysMenu) override;
    void OnEnterIdle(unsigned int nWhy, CWnd* pWho) override;
    virtual void OnUpdateFrameMenu(void*) {}
    // The menu is brought up to date at the next idle update.
    virtual void DelayUpdateFrameMenu(void* hMenuAlt);
    void* GetDelayedMenu() const { return m_hMenuAlt; }

    // Status messages.  Messages are not sent (SendMessage does nothing), so
    // SetMessageText and OnPopMessageString change nothing; the visible
    // status text is the status bar's.
    static constexpr unsigned int kIdleMessage = 57345;
    static constexpr unsigned int kHelpModeMessage = 57346;
    static constexpr unsigned int kMessageBarID = 59393;
    // The descendant window with the status bar's identifier, or null.
    virtual CWnd* GetMessageBar();
    void SetMessageText(unsigned int nID);
    void SetMessageText(const char* lpszText);
    // Shows the text in lParam, or for an identifier in wParam its message
    // string, in the message bar; both become the tracked message.  The
    // message tracked before.
    virtual LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    // TRUE while a menu item is tracked (not 0, nor the idle or help-mode message).
    int IsTracking() const;

    // Help.
    // Asks the application's help for lParam, or for the tracked item or
    // else the frame's resource when lParam is 0; TRUE.
    virtual LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnHelpPromptAddr(WPARAM, LPARAM);

    // The active view's scroll messages are not forwarded (messages are not sent).
    void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;

    // Closing and activation.
    void OnClose() override;
    void OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized) override;
    // The non-client activation: 0 for a disabled window, 1 while the
    // top-level frame stays active, else bActive; through DefWindowProc.
    int OnNcActivate(int bActive) override;
    // Brings the top-level frame's non-client state in line with an
    // activation (kFloatActivate) or deactivation (kFloatDeactivate).
    void NotifyFloatingWindows(unsigned int dwFlags);
    // Puts a frame's status bar into this window when it is activated; only
    // the main window has a place for one.
    virtual void SetStatusBar(CStatusBarMac*) {}
    unsigned int GetWindowFlags() const { return m_nFlags; }
    int OnQueryEndSession() override;
    void OnEndSession(int bEnding) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnSize(unsigned int nType, int cx, int cy) override;
    int OnEraseBkgnd(CDC* pDC) override;
    // Destroys the views, the widget and then the frame object itself.
    int DestroyWindow() override;
    void PostNcDestroy() override;
    int IsFrameWnd() const override { return 1; }

    // Called by print preview before the frame closes.
    void (*m_lpfnCloseProc)(CFrameWnd*) = nullptr;
    int m_bAutoMenuEnable = 1;
    // The ":n" of the title when the document has several frames; 0 for
    // one frame, -1 before numbering.
    int m_nWindow = -1;
    unsigned int m_nIDHelp = 0;
    unsigned int m_nIDTracking = 0;
    unsigned int m_nIDLastMessage = 0;
    unsigned int m_nIdleFlags = 0;
    // The frame's accelerator table; none unless a derived frame sets one.
    void* m_hAccelTable = nullptr;
    unsigned int m_dwPromptContext = 0;
    // Nothing turns help mode on.
    int m_bHelpMode = 0;

    // Window flags of a frame.
    static constexpr unsigned int kStayActiveFlag = 0x20;
    static constexpr unsigned int kNoPopMessageFlag = 0x40;
    static constexpr unsigned int kKeepActiveFlag = 0x200;
    // Flags of NotifyFloatingWindows.
    static constexpr unsigned int kFloatActivate = 0x4;
    static constexpr unsigned int kFloatDeactivate = 0x8;

protected:
    enum IdleFlags : unsigned int { idleMenu = 0x1, idleTitle = 0x2, idleNotify = 0x4, idleLayout = 0x8 };

    // Takes over the frame widget and the container of its view and bars;
    // the widgets are the frame's to delete.
    void AttachFrameWidgets(QWidget* pFrameWidget, QWidget* pContainer);
    // A sub-window with an empty container, whose close button asks OnClose.
    QMdiSubWindow* MacCreateSubWindow();
    // Closing the widget asks OnClose instead of closing it at once.
    void InstallCloseFilter(QWidget* pWidget);

    CWnd* m_pClientView = nullptr;
    CView* m_pViewActive = nullptr;
    CScrollBar* m_pVertScroll = nullptr;
    CScrollBar* m_pHorzScroll = nullptr;
    // Owned; Qt may delete it with the frame's widgets first.
    QPointer<CStatusBarMac> m_pStatusBar;
    CPtrList m_listControlBars{10};
    CString m_strTitle;
    int m_bInRecalcLayout = 0;
    // The style given to Create: its title bits decide the title's form.
    unsigned int m_dwFrameStyle = 0;

private:
    // Qt deleted the frame widget: nothing may touch it any more.
    void OnFrameWidgetGone();
    // Destroys every view of the frame.
    void DestroyViews();
    void Unchain();
    // Lays out the status bar, the scroll bars and the view in the space the control bars left.
    void PlaceViewAndScrollBars(const CRect& space);
    // The frame whose non-client state activations change: this frame when
    // it is a child window, else its top-level frame (this one without a widget).
    CFrameWnd* ActivationTopLevel();
    // Marks the top-level frame as staying active when this frame (or,
    // deactivating, pWndOther) is it, and notifies its non-client state.
    void SyncStayActive(unsigned int nState, CWnd* pWndOther);
    // Updates one item of a popup menu; see OnInitMenuPopup.
    void UpdateMenuItem(CCmdUI& state, CMenu* pMenu);

    void* m_hMenuAlt = nullptr;

    CFrameWnd* m_pNextFrameWnd = nullptr;
    QPointer<QWidget> m_pContainer;
    QMetaObject::Connection m_widgetGone;
    QPointer<QObject> m_closeFilter;
    bool m_bDestroying = false;
};

// Makes a frame the thread's routing frame for a scope.
class CPushRoutingFrame
{
public:
    explicit CPushRoutingFrame(CFrameWnd* pNewFrame);
    ~CPushRoutingFrame();
    CPushRoutingFrame(const CPushRoutingFrame&) = delete;
    CPushRoutingFrame& operator=(const CPushRoutingFrame&) = delete;
    CPushRoutingFrame* Pop();

private:
    CFrameWnd* m_pOldRoutingFrame;
    struct AFX_THREAD_STATE* m_pThreadState;
    CPushRoutingFrame* m_pOldPushRoutingFrame;
};

} // namespace qn
