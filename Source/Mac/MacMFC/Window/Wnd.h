// The window object: one framework window over one Qt widget.
//
// The widget plays the part of the window handle.  Object and widget find
// each other both ways: the object holds the widget, and the widget carries
// the object's address in its "CWnd" property.  A widget whose "WPID"
// property holds a ControlID is a control (unless its kind is 'View'); every
// other widget is a window, and many operations branch on the two.
//
// The object watches its widget: when Qt deletes the widget on its own (a
// parent going, delete-on-close), the object is left without a widget instead
// of pointing at freed memory.
#pragma once

#include "Mac/MacMFC/Core/CmdTarget.h"
#include "Mac/MacMFC/Core/Geometry.h"

#include <QtCore/QPointer>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

class QWidget;

namespace qn {

class CDC;
class CFont;
class CRgn;
class CString;
class CMenu;
class CScrollBar;
class CListBox;
class CDataExchange;
class CWndTimer;
class Qt2MfcEventFilter;
struct CCreateContext;
struct tagWINDOWPOS;
struct tagSTYLESTRUCT;
struct tagDRAWITEMSTRUCT;
struct tagMEASUREITEMSTRUCT;
struct tagDELETEITEMSTRUCT;
struct tagCOMPAREITEMSTRUCT;
struct tagTOOLINFOA;
struct tagWINDOWPLACEMENT;

// Redraw flags.
constexpr unsigned int RDW_INVALIDATE = 0x0001;
constexpr unsigned int RDW_ERASE = 0x0004;
constexpr unsigned int RDW_UPDATENOW = 0x0100;

// Scroll-bar directions.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_BOTH = 3;

// Scroll information, shaped as the Win32 record.
//
// Windows (CWnd), message dispatch, the Qt-event bridge, posted tasks, command actions and command
// states, menus, the shell-command record, recent files, the modal-call seam.
struct tagSCROLLINFO
{
    unsigned int cbSize = 0;
    unsigned int fMask = 0;
    int nMin = 0;
    int nMax = 0;
    unsigned int nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
    int nLineStep = 0;   // read and written with the mask bit SIF_LINESTEP
};

// Scroll-information mask bits.
constexpr unsigned int SIF_RANGE = 0x0001;
constexpr unsigned int SIF_PAGE = 0x0002;
constexpr unsigned int SIF_POS = 0x0004;
constexpr unsigned int SIF_TRACKPOS = 0x0010;
constexpr unsigned int SIF_LINESTEP = 0x0020;
constexpr unsigned int SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
using SCROLLINFO = tagSCROLLINFO;
using LPSCROLLINFO = tagSCROLLINFO*;

struct tagPAINTSTRUCT;

// The creation record handed to PreCreateWindow and OnCreate.
struct tagCREATESTRUCTA
{
    void* lpCreateParams = nullptr;
    void* hInstance = nullptr;
    void* hMenu = nullptr;          // the control identifier of a child
    QWidget* hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    unsigned int style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    unsigned int dwExStyle = 0;
};
using CREATESTRUCT = tagCREATESTRUCTA;
using LPCREATESTRUCT = tagCREATESTRUCTA*;

class CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)
public:
    // Widget properties.
    static constexpr const char* kControlPropertyCWndPtr = "CWnd";       // the window object's address
    static constexpr const char* kWindowPropertyIdTag = "WPID";          // ControlID, or a window's plain int
    static constexpr const char* kControlPropertyWindowStyle = "CPWS";   // a control's style, 4 bytes
    static constexpr const char* kControlPropertyWindowExStyle = "CPES"; // a control's extended style

    // Modal flag: a modal loop is running.
    static constexpr unsigned int kModalLoopFlag = 0x10;

    // Insert-after arguments of SetWindowPos; their handles are the values
    // 0, 1, -1 and -2, never widgets.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    CWnd();
    // Binds the widget and writes "CWnd" on it (not for the handle values -2 to 1).
    explicit CWnd(QWidget* widget);
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The widget; for the window-order objects their handle value.
    QWidget* GetSafeHwnd() const;
    QWidget* GetControlWidget() const { return m_pControlWidget.data(); }
    QWidget* GetWindowWidget() const { return m_pWindowWidget.data(); }
    unsigned int GetControlKind() const { return m_nKind; }
    // The kind a control object binds to; a dialog sets it before the
    // object is bound when the form's widget is not of the class's default kind.
    void SetControlKind(unsigned int nKind) { m_nKind = nKind; }
    int IsAutoCreated() const { return m_bAutoCreated ? 1 : 0; }
    int GetControlActionCount() const { return m_nActionCount; }

    // --- The tie to the widget ---------------------------------------------

    // The window object recorded on the widget, or null; no temporary window
    // objects are made.
    static CWnd* FromHandle(QWidget* widget);
    static CWnd* FromHandlePermanent(QWidget* widget);
    static CWnd* GetPtrFromProperty(QWidget* widget);
    // Writes "CWnd" = this on the widget; FALSE without widget.
    int RememberPtrToProperty();
    // Removes the widget's "CWnd" when it names this object.
    void RemovePtrFromProperty();

    // Binds to an existing widget; FALSE for null.
    int Attach(QWidget* widget);
    // Unbinds and returns the former widget.
    QWidget* Detach();
    int SubclassWindow(QWidget* widget);
    // Binds to the descendant control nID of pParent's widget and files the
    // object under nID in its parent's child map.
    int SubclassDlgItem(unsigned int nID, CWnd* pParent);
    // Binds to a control of pParent's form found by data exchange: the
    // control becomes the window, pParent the parent, handlers and Qt
    // connections are made and pParent files the object under nID.
    void MacAttachControl(QWidget* control, CWnd* pParent, int nID);
    QWidget* UnsubclassWindow() { return nullptr; }
    virtual void PreSubclassWindow() {}

    // --- Creation and destruction ------------------------------------------

    virtual int Create(const char* lpszClassName, const char* lpszWindowName, unsigned int dwStyle,
                       const RECT& rect, CWnd* pParentWnd, unsigned int nID, CCreateContext* pContext = nullptr);
    virtual int CreateEx(unsigned int dwExStyle, const char* lpszClassName, const char* lpszWindowName,
                         unsigned int dwStyle, int x, int y, int nWidth, int nHeight, QWidget* hWndParent,
                         unsigned long long nIDorHMenu, void* lpParam = nullptr);
    virtual int CreateEx(unsigned int dwExStyle, const char* lpszClassName, const char* lpszWindowName,
                         unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID,
                         void* lpParam = nullptr);
    virtual int PreCreateWindow(CREATESTRUCT& cs);
    // Makes the Qt widget: a control class stores its control as the control
    // widget and sets its kind, a window class stores a plain widget as the
    // window widget.  The base makes none and answers FALSE.
    virtual int CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName,
                              void* lpParam);
    int CreateDlg(const char*, CWnd*) { return 1; }

    virtual int DestroyWindow();
    virtual void PostNcDestroy() {}
    virtual void OnFinalRelease();

    // --- Identity and children ---------------------------------------------

    int GetDlgCtrlID() const;
    // Returns the former identifier.
    int SetDlgCtrlID(int nID);
    // Tags a widget of a Qt form as a control; kind 0 derives the kind from
    // the widget's Qt class.  0, or the former style when a style was written.
    static int SetControlID(QWidget* widget, int nID, unsigned int nKind);

    // Finds or makes the window object of a child control.
    CWnd* GetDlgItem(int nID);
    // The child map only.
    CWnd* GetDlgItem(int nID) const;
    QWidget* GetDlgItem(int nID, QWidget** phWnd);
    CWnd* GetDescendantWindow(int nID, int bOnlyPerm = 0) const;
    static CWnd* GetDescendantWindow(QWidget* hWnd, int nID, int bOnlyPerm);

    void MacSetChild(int nID, CWnd* pChild);
    void MacRemoveChild(CWnd* pChild);
    void MacRemoveChildren();
    int MacGetChildId(CWnd* pChild) const;
    // The child map in ascending identifier order.
    std::vector<CWnd*> MacGetChildren() const;

    // --- Styles ---------------------------------------------------------------

    unsigned int GetStyle() const;
    unsigned int GetExStyle() const;
    int ModifyStyle(unsigned int dwRemove, unsigned int dwAdd, unsigned int nFlags = 0);
    int ModifyStyleEx(unsigned int dwRemove, unsigned int dwAdd, unsigned int nFlags = 0);
    static int ModifyStyle(QWidget* hWnd, unsigned int dwRemove, unsigned int dwAdd, unsigned int nFlags);
    static int ModifyStyleEx(QWidget* hWnd, unsigned int dwRemove, unsigned int dwAdd, unsigned int nFlags);
    virtual void SetControlAction();
    virtual void SetControlEditTextProc() {}

    // --- Relations ------------------------------------------------------------

    CWnd* GetParent() const { return m_pParentWnd; }
    CWnd* GetTopLevelParent() const;
    // The nearest ancestor that is a frame window.
    CWnd* GetParentFrame() const;
    CWnd* GetTopLevelFrame() const;
    CWnd* GetTopLevelOwner() const;
    CWnd* GetParentOwner() const;
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    int IsTopParentActive() const;
    CWnd* GetWindow(unsigned int nCmd) const;
    CWnd* GetNextWindow(unsigned int nFlag = 2) const;
    CWnd* GetTopWindow() const;
    CWnd* GetLastActivePopup() const;
    virtual int IsFrameWnd() const { return 0; }
    int IsChild(const CWnd*) const { return 0; }
    CWnd* SetParent(CWnd*) { return nullptr; }
    static CWnd* GetSafeOwner(CWnd* = nullptr, QWidget** = nullptr) { return nullptr; }
    static QWidget* GetSafeOwner_(QWidget* = nullptr, QWidget** = nullptr) { return nullptr; }

    // --- Showing, enabling, focus and activation ------------------------------

    int ShowWindow(int nCmdShow);
    int IsWindowVisible() const;
    int EnableWindow(int bEnable = 1);
    int IsWindowEnabled() const;
    int IsIconic() const;
    int IsZoomed() const;
    static CWnd* GetFocus();
    CWnd* SetFocus();
    static CWnd* GetActiveWindow();
    static CWnd* GetForegroundWindow();
    int BringWindowToTop();
    CWnd* SetActiveWindow() { return nullptr; }
    static CWnd* GetDesktopWindow() { return nullptr; }
    int SetForegroundWindow() { return 0; }
    void ActivateTopParent() {}
    void ShowOwnedPopups(int = 1) {}
    int FlashWindow(int) { return 0; }

    // --- Geometry ---------------------------------------------------------------

    void GetWindowRect(LPRECT lpRect) const;
    virtual void GetClientRect(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, int bRepaint = 1);
    void MoveWindow(LPCRECT lpRect, int bRepaint = 1);
    int SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, unsigned int nFlags);
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void RepositionBars(unsigned int nIDFirst, unsigned int nIDLast, unsigned int nIDLeftOver,
                        unsigned int nFlag = 0, LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr,
                        int bStretch = 1);
    // Qt's saved geometry of the widget; empty without a widget.
    std::vector<unsigned char> GetGeometry() const;
    int SetGeometry(const std::vector<unsigned char>& geometry);
    void MapWindowPoints(CWnd*, LPRECT) const {}
    void MapWindowPoints(CWnd*, LPPOINT, unsigned int) const {}
    virtual void CalcWindowRect(LPRECT, unsigned int = 0) {}
    void CenterWindow(CWnd* = nullptr) {}
    int GetWindowPlacement(tagWINDOWPLACEMENT*) const { return 0; }
    int SetWindowPlacement(const tagWINDOWPLACEMENT*) { return 0; }
    unsigned int ArrangeIconicWindows() { return 0; }
    int SetWindowRgn(void*, int) { return 0; }
    int GetWindowRgn(void*) const { return 0; }
    int DragDetect(POINT) const { return 0; }
    CWnd* ChildWindowFromPoint(POINT) const { return nullptr; }
    CWnd* ChildWindowFromPoint(POINT, unsigned int) const { return nullptr; }
    static CWnd* WindowFromPoint(POINT) { return nullptr; }
    static CWnd* FindWindow(const char*, const char*) { return nullptr; }
    static CWnd* FindWindowEx(QWidget*, QWidget*, const char*, const char*) { return nullptr; }

    // --- Repainting, modal state, help and other services ---------------------

    virtual void Update();
    virtual void Update(const CRect& rect);
    virtual int OnToolHitTest(CPoint, tagTOOLINFOA*) const { return -1; }
    virtual CScrollBar* GetScrollBarCtrl(int) const { return nullptr; }
    virtual void OnHelp() {}
    virtual void OnHelpIndex() {}
    virtual void OnHelpFinder() {}
    virtual void OnHelpUsing() {}
    virtual void WinHelp(unsigned long long, unsigned int = 1) {}
    virtual void HtmlHelp(unsigned long long, unsigned int = 0x000F) {}
    virtual void WinHelpInternal(unsigned long long, unsigned int = 1) {}
    virtual int ContinueModal();
    virtual void EndModalLoop(int nResult);
    virtual void DoDataExchange(CDataExchange*) {}
    virtual void BeginModalState() {}
    virtual void EndModalState() {}
    virtual int CheckAutoCenter() { return 1; }
    virtual void OnDraw(CDC*) {}

    // Applies a cursor object (see LoadCursorA) to the widget.
    virtual void SetCursor(void* hCursor);

    // Mouse capture is bookkeeping: Qt's mouse grabbing is not used.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static int ReleaseCapture();

    // --- Timers ------------------------------------------------------------------

    // A timer procedure: (widget, message, identifier, time); kept, never called.
    using TimerProc = void (*)(QWidget*, unsigned int, unsigned long long, unsigned int);
    // Starts (or restarts) timer nIDEvent; its ticks arrive as OnTimer on the
    // GUI thread.  nIDEvent, or 0 when the timer could not be started.
    unsigned int SetTimer(unsigned int nIDEvent, unsigned int nElapse, TimerProc lpfnTimer = nullptr);
    // TRUE when the timer existed; it is stopped and gone.
    int KillTimer(unsigned int nIDEvent);
    // The period of running timer nIDEvent in milliseconds; 0 when it does not run.
    unsigned int GetTimerElapse(unsigned int nIDEvent) const;

    // --- Scroll bars ----------------------------------------------------------------
    // Each works on GetScrollBarCtrl(nBar); a window without scroll-bar
    // controls answers the fixed values noted.

    int SetScrollPos(int nBar, int nPos, int bRedraw = 1);                  // 1
    int GetScrollPos(int nBar) const;                                        // 0
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, int bRedraw = 1);
    void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;       // 0 to 0
    int GetScrollLimit(int nBar);
    int SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, int bRedraw = 1); // FALSE
    int GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, unsigned int nMask = 0x17); // FALSE
    void EnableScrollBarCtrl(int nBar, int bEnable = 1);
    void ShowScrollBar(int, int = 1) {}
    int EnableScrollBar(int, unsigned int = 0) { return 0; }
    void ScrollWindow(int, int, LPCRECT = nullptr, LPCRECT = nullptr) {}
    int ScrollWindowEx(int, int, LPCRECT, LPCRECT, CRgn*, LPRECT, unsigned int) { return 0; }

    // --- Invalidation and painting ----------------------------------------------------
    // Repaints are Qt's deferred ones unless noted; the erase flag is ignored.

    void Invalidate(int bErase = 1);
    void InvalidateRect(LPCRECT lpRect, int bErase = 1);
    void UpdateWindow();
    // RDW_INVALIDATE schedules a repaint, with RDW_UPDATENOW it happens at
    // once; a region changes nothing.  FALSE without widget.
    int RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                     unsigned int flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // The window's cached drawing context; during a paint the paint's own.
    // Every GetDC is matched by a ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);
    // A new painter on a 1 by 1 pixel pixmap kept for such painters; the
    // caller owns the painter.
    static void* MacGetHDC();
    void InvalidateRgn(CRgn*, int = 1) {}
    void ValidateRect(LPCRECT) {}
    void ValidateRgn(CRgn*) {}
    void SetRedraw(int = 1) {}
    int LockWindowUpdate() { return 0; }
    void UnlockWindowUpdate() {}
    int GetUpdateRect(LPRECT, int = 0) { return 0; }
    int GetUpdateRgn(CRgn*, int = 0) { return 0; }
    CDC* GetDCEx(CRgn*, unsigned int) { return nullptr; }
    CDC* GetWindowDC() { return nullptr; }
    CDC* BeginPaint(tagPAINTSTRUCT*) { return nullptr; }
    void EndPaint(tagPAINTSTRUCT*) {}
    void Print(CDC*, unsigned int) const {}
    void PrintClient(CDC*, unsigned int) const {}
    int DrawAnimatedRects(int, LPCRECT, LPCRECT) { return 0; }
    int DrawCaption(CDC*, LPCRECT, unsigned int) { return 0; }

    // --- Text, font and dialog items --------------------------------------------------
    // Texts are UTF-8.  A window's text is its title; a control's depends on
    // its kind, and kinds without a text leave the string unchanged.

    void SetWindowText(const char* lpszString);
    void GetWindowText(CString& rString) const;
    // Copies at most nMaxCount - 1 bytes (never part of a character) and a
    // zero byte; the number of bytes copied.
    int GetWindowText(char* lpszStringBuf, int nMaxCount) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, int bRedraw = 1);
    CFont* GetFont() const { return m_pFont; }
    int GetDlgItemText(int nID, CString& rString);
    int GetDlgItemText(int nID, char* lpStr, int nMaxCount);
    // The leading decimal number of the item's text; *lpTrans is not written.
    unsigned int GetDlgItemInt(int nID, int* lpTrans = nullptr, int bSigned = 1);
    // CR LF pairs become a single CR.
    void SetDlgItemText(int nID, const char* lpszString);
    void SetDlgItemInt(int nID, unsigned int nValue, int bSigned = 1);

    // --- Buttons by identifier --------------------------------------------------------

    // Only the states 0 and 1 change the button; no signals are raised.
    void CheckDlgButton(int nIDButton, unsigned int nCheck);
    // 1 or 0; 2 when no check box, radio button or button has the identifier.
    unsigned int IsDlgButtonChecked(int nIDButton) const;
    // Checks nIDCheckButton and unchecks the other radio buttons of the range.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    // The first identifier of the range, in ascending order, whose button is
    // checked; 0 when none is, or when the range is empty.
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;

    // --- Data exchange and message box --------------------------------------------------

    // Runs DoDataExchange in the given direction; FALSE when it failed.
    int UpdateData(int bSaveAndValidate = 1);
    // Refreshes the state of each child control: the child's own reflected
    // update handler, else this window's update handler for the child's
    // identifier, else pTarget's.
    void UpdateDialogControls(CCmdTarget* pTarget, int bDisableIfNoHndler);
    // The message box with this window's widget as parent; the application
    // title when the caption is null.
    int MessageBoxA(const char* lpszText, const char* lpszCaption = nullptr, unsigned int nType = 0);
    int RunModalLoop(unsigned int = 0) { return 0; }

    // --- Operations without a counterpart -------------------------------------------------

    CMenu* GetMenu() const { return nullptr; }
    CMenu* GetSystemMenu(int) const { return nullptr; }
    int SetMenu(CMenu*) { return 0; }
    void DrawMenuBar() {}
    int HiliteMenuItem(CMenu*, unsigned int, unsigned int) { return 0; }
    CWnd* SetClipboardViewer() { return nullptr; }
    int ChangeClipboardChain(QWidget*) { return 0; }
    int OpenClipboard() { return 0; }
    static CWnd* GetOpenClipboardWindow() { return nullptr; }
    static CWnd* GetClipboardOwner() { return nullptr; }
    static CWnd* GetClipboardViewer() { return nullptr; }
    CWnd* GetNextDlgGroupItem(CWnd*, int = 0) const { return nullptr; }
    CWnd* GetNextDlgTabItem(CWnd*, int = 0) const { return nullptr; }
    int EnableToolTips(int = 1) { return 0; }
    void CancelToolTips(int = 0) {}
    int SetWindowContextHelpId(unsigned int) { return 0; }
    unsigned int GetWindowContextHelpId() const { return 0; }
    int ExecuteDlgInit(const char*) { return 1; }
    int ExecuteDlgInit(void*) { return 0; }
    int HandleFloatingSysCommand(unsigned int, LPARAM) { return 0; }
    int GrayCtlColor(void*, void*, unsigned int, void*, unsigned int) { return 0; }
    static CPoint GetCaretPos() { return CPoint(0, 0); }
    void CreateCaret(void*) {}
    void CreateSolidCaret(int, int) {}
    void CreateGrayCaret(int, int) {}
    static void SetCaretPos(POINT) {}
    void HideCaret() {}
    void ShowCaret() {}
    void DragAcceptFiles(int = 1) {}
    void PrepareForHelp() {}

    // --- Message dispatch -------------------------------------------------------

    // Offers the message to OnWndMsg and falls back to DefWindowProc.
    virtual LRESULT WindowProc(unsigned int message, WPARAM wParam, LPARAM lParam);
    // Treats activation, cursor, notification and command messages itself and
    // looks the others up in the message maps (through the message cache);
    // TRUE when handled, with the result in pResult.
    virtual int OnWndMsg(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(unsigned int message, WPARAM wParam, LPARAM lParam);
    // Marks the current Qt event as not handled; 0.
    LRESULT Default();

    virtual int OnCommand(WPARAM wParam, LPARAM lParam);
    virtual int OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual int OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The notification about this window, handled by this window itself.
    int ReflectChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static int ReflectLastMsg(QWidget*, LRESULT* = nullptr) { return 0; }
    int SendChildNotifyLastMsg(LRESULT* = nullptr) { return 1; }

    // To each child of the child map (with bDeep, their children too).
    void SendMessageToDescendants(unsigned int message, WPARAM wParam = 0, LPARAM lParam = 0, int bDeep = 1,
                                  int bOnlyPerm = 0);
    // To the window objects of the widget's child widgets (only with bOnlyPerm).
    static void SendMessageToDescendants(QWidget* hWnd, unsigned int message, WPARAM wParam, LPARAM lParam,
                                         int bDeep, int bOnlyPerm);

    // Pre-translation: FALSE unless a window class translates the message.
    virtual int PreTranslateMessage(tagMSG* pMsg);
    // Offers the record to PreTranslateMessage of the window objects from the
    // record's widget up through the parents, stopping after hWndStop; TRUE
    // as soon as one translates it.
    static int WalkPreTranslateTree(QWidget* hWndStop, tagMSG* pMsg);
    int PreTranslateInput(tagMSG* pMsg);
    int IsDialogMessageA(tagMSG* pMsg);

    // Messages are not sent: SendMessage does nothing; posting a message
    // posts wParam as a command.
    LRESULT SendMessage(unsigned int, WPARAM = 0, LPARAM = 0) { return 0; }
    int SendNotifyMessage(unsigned int, WPARAM, LPARAM) { return 0; }
    LRESULT SendDlgItemMessage(int, unsigned int, WPARAM = 0, LPARAM = 0) const { return 0; }
    int PostMessageA(unsigned int message, WPARAM wParam = 0, LPARAM lParam = 0);
    static const tagMSG* GetCurrentMessage();

    // Writes the handled flag into every event filter of the window.
    void SetHandlerResult(bool bHandled) override;
    bool GetHandlerResult() const override { return false; }
    void InstallHandlers() override;

    // Turns the given Qt event types of the widget (the window's own by
    // default) into handler calls; registering a widget again adds types.
    void RegisterForQtEvents(std::initializer_list<int> types, QWidget* widget = nullptr);
    void UnregisterFromQtEvents(QWidget* widget = nullptr);
    // The filter on the widget (the window's own by default), or null.
    Qt2MfcEventFilter* GetEventFilter(QWidget* widget = nullptr) const;
    // Called by a filter whose widget is being deleted.
    void OnEventFilterWidgetDestroyed(Qt2MfcEventFilter* pFilter);

    // --- Handlers -----------------------------------------------------------------
    // Unless noted, a handler marks the current Qt event as not handled, so
    // that Qt goes on with its own processing, and answers 0.

    virtual void OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized);
    virtual void OnActivateApp(int bActive, unsigned int dwThreadID);
    virtual LRESULT OnActivateTopLevel(WPARAM wParam, LPARAM lParam);   // 0, marks nothing
    virtual void OnCancelMode();
    virtual void OnChildActivate();
    virtual void OnClose();                                             // DestroyWindow
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);                 // InstallHandlers, then marks
    virtual void* OnCtlColor(CDC* pDC, CWnd* pWnd, unsigned int nCtlColor);
    virtual void OnDestroy();
    virtual void OnEnable(int bEnable);
    virtual void OnEndSession(int bEnding);
    virtual void OnEnterIdle(unsigned int nWhy, CWnd* pWho);            // nothing
    virtual int OnEraseBkgnd(CDC* pDC);
    virtual void OnIconEraseBkgnd(CDC* pDC);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual LRESULT OnMenuChar(unsigned int nChar, unsigned int nFlags, CMenu* pMenu);
    virtual void OnMenuSelect(unsigned int nItemID, unsigned int nFlags, void* hSysMenu);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();                                             // nothing
    virtual void OnParentNotify(unsigned int message, LPARAM lParam);
    virtual void* OnQueryDragIcon();
    virtual int OnQueryEndSession();
    virtual int OnQueryNewPalette();
    virtual int OnQueryOpen();
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnShowWindow(int bShow, unsigned int nStatus);
    virtual void OnSize(unsigned int nType, int cx, int cy);
    virtual void OnTCard(unsigned int idAction, unsigned int dwActionData);
    virtual void OnWindowPosChanging(tagWINDOWPOS* lpwndpos);
    virtual void OnWindowPosChanged(tagWINDOWPOS* lpwndpos);
    virtual void OnChangeUIState(unsigned int nAction, unsigned int nUIElement);
    virtual void OnUpdateUIState(unsigned int nAction, unsigned int nUIElement);
    virtual unsigned int OnQueryUIState();
    virtual int OnNcActivate(int bActive);
    virtual int OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnNcDestroy();
    // 1 for a control whose client area holds the screen point, else 0.
    virtual unsigned int OnNcHitTest(CPoint point);
    virtual void OnNcLButtonDblClk(unsigned int nHitTest, CPoint point);
    virtual void OnNcLButtonDown(unsigned int nHitTest, CPoint point);
    virtual void OnNcLButtonUp(unsigned int nHitTest, CPoint point);
    virtual void OnNcMButtonDblClk(unsigned int nHitTest, CPoint point);
    virtual void OnNcMButtonDown(unsigned int nHitTest, CPoint point);
    virtual void OnNcMButtonUp(unsigned int nHitTest, CPoint point);
    virtual void OnNcMouseMove(unsigned int nHitTest, CPoint point);
    virtual void OnNcPaint();
    virtual void OnNcRButtonDblClk(unsigned int nHitTest, CPoint point);
    virtual void OnNcRButtonDown(unsigned int nHitTest, CPoint point);
    virtual void OnNcRButtonUp(unsigned int nHitTest, CPoint point);
    virtual void OnChar(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags);
    virtual void OnDeadChar(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags);
    // Mark the event not handled only when no scroll bar is given.
    virtual void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar);
    virtual void OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags);
    virtual void OnKeyUp(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags);
    virtual void OnLButtonDblClk(unsigned int nFlags, CPoint point);
    virtual void OnLButtonDown(unsigned int nFlags, CPoint point);
    virtual void OnLButtonUp(unsigned int nFlags, CPoint point);
    virtual void OnMButtonDblClk(unsigned int nFlags, CPoint point);
    virtual void OnMButtonDown(unsigned int nFlags, CPoint point);
    virtual void OnMButtonUp(unsigned int nFlags, CPoint point);
    virtual int OnMouseActivate(CWnd* pDesktopWnd, unsigned int nHitTest, unsigned int message);
    virtual void OnMouseMove(unsigned int nFlags, CPoint point);
    virtual void OnMouseLeave();
    virtual int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt);
    virtual LRESULT OnRegisteredMouseWheel(WPARAM wParam, LPARAM lParam);
    virtual void OnRButtonDblClk(unsigned int nFlags, CPoint point);
    virtual void OnRButtonDown(unsigned int nFlags, CPoint point);
    virtual void OnRButtonUp(unsigned int nFlags, CPoint point);
    // TRUE when the parent sets the pointer shape, or when the bottom border
    // gets the vertical resize pointer; otherwise FALSE.
    virtual int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message);
    virtual void OnTimer(unsigned int nIDEvent);
    virtual void OnInitMenu(CMenu* pMenu);
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, unsigned int nIndex, int bSysMenu);
    virtual void OnAskCbFormatName(unsigned int nMaxCount, char* lpszString);
    virtual void OnChangeCbChain(QWidget* hWndRemove, QWidget* hWndAfter);
    virtual void OnDestroyClipboard();
    virtual void OnDrawClipboard();
    virtual void OnHScrollClipboard(CWnd* pClipAppWnd, unsigned int nSBCode, unsigned int nPos);
    virtual void OnPaintClipboard(CWnd* pClipAppWnd, void* hPaintStruct);
    virtual void OnRenderAllFormats();
    virtual void OnRenderFormat(unsigned int nFormat);
    virtual void OnSizeClipboard(CWnd* pClipAppWnd, void* hRect);
    virtual void OnVScrollClipboard(CWnd* pClipAppWnd, unsigned int nSBCode, unsigned int nPos);
    virtual int OnCompareItem(int nIDCtl, tagCOMPAREITEMSTRUCT* lpCompareItemStruct);
    virtual void OnDeleteItem(int nIDCtl, tagDELETEITEMSTRUCT* lpDeleteItemStruct);
    virtual void OnDrawItem(int nIDCtl, tagDRAWITEMSTRUCT* lpDrawItemStruct);   // nothing
    virtual unsigned int OnGetDlgCode();
    virtual void OnMeasureItem(int nIDCtl, tagMEASUREITEMSTRUCT* lpMeasureItemStruct);
    // Mark the event not handled only when no list box is given; 0.
    virtual int OnCharToItem(unsigned int nChar, CListBox* pListBox, unsigned int nIndex);
    virtual int OnVKeyToItem(unsigned int nKey, CListBox* pListBox, unsigned int nIndex);
    virtual void OnMDIActivate(int bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    virtual void OnEnterMenuLoop(int bIsTrackPopupMenu);
    virtual void OnExitMenuLoop(int bIsTrackPopupMenu);
    virtual void OnStyleChanged(int nStyleType, tagSTYLESTRUCT* lpStyleStruct);
    virtual void OnStyleChanging(int nStyleType, tagSTYLESTRUCT* lpStyleStruct);
    virtual void OnSizing(unsigned int fwSide, LPRECT pRect);
    virtual void OnMoving(unsigned int fwSide, LPRECT pRect);
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual int OnDeviceChange(unsigned int nEventType, unsigned long long dwData);
    virtual LRESULT OnNTCtlColor(WPARAM wParam, LPARAM lParam);        // 0, marks nothing
    virtual LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);     // 0, marks nothing
    virtual LRESULT OnDragList(WPARAM wParam, LPARAM lParam);          // 0, marks nothing

    DECLARE_MESSAGE_MAP()

protected:
    // The widget the object stands for; null while there is none, and null
    // again as soon as Qt deletes it.
    QPointer<QWidget> m_hWnd;
    // The widget when the object wraps a control; null for a window.
    QPointer<QWidget> m_pControlWidget;
    // For a window its own widget; for a control the owning window's widget.
    QPointer<QWidget> m_pWindowWidget;
    CWnd* m_pParentWnd = nullptr;
    // 0 for a plain window; each control class sets its kind.
    unsigned int m_nKind = 0;
    // Set when CreateEx made the widget; DestroyWindow then deletes it.
    bool m_bOwnsWidget = false;
    unsigned int m_nFlags = 0;
    int m_nModalResult = 0;
    // The cached drawing context and how many GetDC calls share it beyond
    // the first.  A context made for a paint event belongs to that paint.
    CDC* m_pDC = nullptr;
    int m_nDCReuseCount = 0;

private:
    // The screen rectangle ShowWindow remembers when it maximises.
    CRect m_rectRestore{0, 0, 0, 0};
    // Children by control identifier; not owned unless auto-created.
    std::map<int, CWnd*> m_childMap;
    int m_nActionCount = 0;
    QPointer<QWidget> m_pOwnerWidget;
    bool m_bAutoCreated = false;
    std::map<unsigned int, CWndTimer*>* m_pTimers = nullptr;
    CFont* m_pFont = nullptr;
    // At most one filter per widget, owned by the window.
    std::map<QWidget*, Qt2MfcEventFilter*> m_eventFilters;
    // The handle value of the window-order objects; 0 otherwise.
    std::intptr_t m_orderHandle = 0;

    static CWnd* sm_mouseCapturer;

    struct OrderHandle
    {
        std::intptr_t value;
    };
    explicit CWnd(OrderHandle handle);

    bool IsOrderObject() const;
    QWidget* Widget() const { return m_hWnd.data(); }
    // Forgets the widget and its filter; nothing is written on the widget.
    void ClearWidgetFields(QWidget* formerWidget);
    // The widget is a control (and not a view).
    bool IsControl() const;
    // The widget is a window or a control.
    bool IsWindowOrControl() const;
    // Creation after the widget was made: binding, filing, OnCreate, showing.
    int FinishCreation(CREATESTRUCT& cs, QWidget* hOwner, unsigned int nID);
    // Undoes a creation that failed after the widget was made.
    void AbandonCreation();
    // Binds a control found by GetDlgItem to a new window object.
    CWnd* BindControl(QWidget* control, int nID);
    bool HoldsChild(const CWnd* pChild) const;
    // Removes an auto-created child whose widget Qt deleted.
    void ForgetDeadChild(int nID);
    void DeleteTimers();
    void RemoveTimer(unsigned int nIDEvent);
    void DeleteCachedDC();
    // The first control of the window with the identifier, trying the kinds
    // in order; null when none.
    QWidget* FindControl(int nID, std::initializer_list<unsigned int> kinds) const;
    void ReleaseEventFilters();
    // The thread and the module no longer name this object as a main or
    // active window.
    void ForgetAsMainWindow();
    // Nothing goes on naming this object once it is gone: parent links,
    // capture, mouse lock, main and active window.
    void UnlinkDependents();
};

// The activation and cursor steps the window dispatch takes before it
// searches the message maps.
void _AfxHandleActivate(CWnd* pWnd, WPARAM nState, CWnd* pWndOther);
int _AfxHandleSetCursor(CWnd* pWnd, int nHitTest, unsigned int nMsg);

} // namespace qn
