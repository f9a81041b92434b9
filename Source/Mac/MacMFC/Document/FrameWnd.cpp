#include "Mac/MacMFC/Document/FrameWnd.h"

#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/ControlBar.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/CreateContext.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "UIResources/QNQtWindowStyle.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QWidget>

#include <set>
#include <vector>

namespace qn {

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

CFrameWnd* CFrameWnd::sm_pFirstFrameWnd = nullptr;
const CRect CFrameWnd::rectDefault(400, 400, 800, 800);

namespace {

constexpr unsigned int kAddToTitle = 0x8000;
constexpr unsigned int kPrefixTitle = 0x4000;
constexpr unsigned int kClientEdge = 0x200;
constexpr unsigned int kViewStyle = 0x50800000;
constexpr unsigned int kVertScrollStyle = 0x00200000;
constexpr unsigned int kHorzScrollStyle = 0x00100000;
constexpr int kBarSize = 15;
constexpr int kStatusBarHeight = 20;

bool IsMainWindow(const CWnd* pWnd)
{
    return pWnd != nullptr && AfxGetMainWnd() == pWnd;
}

// Activation states.
constexpr unsigned int kActive = 1;
constexpr unsigned int kClickActive = 2;

// The key whose lock state an indicator shows: Caps Lock for 59137, 59139
// and 59142, Num Lock for 59138; 0 for other identifiers.
int IndicatorKey(unsigned int nID)
{
    constexpr int kCapsLock = 0x14;
    constexpr int kNumLock = 0x90;
    constexpr struct { unsigned int nID; int key; } kIndicators[] = {
        {59137, kCapsLock}, {59138, kNumLock}, {59139, kCapsLock}, {59142, kCapsLock}};
    for (const auto& indicator : kIndicators) {
        if (indicator.nID == nID)
            return indicator.key;
    }
    return 0;
}

} // namespace

CFrameWnd::CFrameWnd()
{
    CFrameWnd** link = &sm_pFirstFrameWnd;
    while (*link != nullptr)
        link = &(*link)->m_pNextFrameWnd;
    *link = this;
}

CFrameWnd::~CFrameWnd()
{
    QObject::disconnect(m_widgetGone);
    // The widget may outlive the frame for a moment (deferred deletion).
    delete m_closeFilter.data();
    Unchain();
    delete m_pVertScroll;
    m_pVertScroll = nullptr;
    delete m_pHorzScroll;
    m_pHorzScroll = nullptr;
    delete m_pStatusBar.data();
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr)
        static_cast<CControlBar*>(m_listControlBars.GetNext(pos))->SetDockSite(nullptr);
    m_listControlBars.RemoveAll();
}

void CFrameWnd::Unchain()
{
    for (CFrameWnd** link = &sm_pFirstFrameWnd; *link != nullptr; link = &(*link)->m_pNextFrameWnd) {
        if (*link == this) {
            *link = m_pNextFrameWnd;
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Widgets

void CFrameWnd::AttachFrameWidgets(QWidget* pFrameWidget, QWidget* pContainer)
{
    m_hWnd = pFrameWidget;
    m_pWindowWidget = pFrameWidget;
    m_pContainer = pContainer;
    m_bOwnsWidget = true;
    RememberPtrToProperty();
    QObject::disconnect(m_widgetGone);
    if (pFrameWidget != nullptr)
        m_widgetGone = QObject::connect(pFrameWidget, &QObject::destroyed, [this] { OnFrameWidgetGone(); });
    if (pContainer != nullptr)
        RegisterForQtEvents({QEvent::Resize}, pContainer);
}

QMdiSubWindow* CFrameWnd::MacCreateSubWindow()
{
    auto* subWindow = new QMdiSubWindow;
    // The title bar's buttons are drawn from the program's pictures.
    QNQtWindowStyle::InstallOn(subWindow);
    auto* container = new QWidget;
    subWindow->setWidget(container);
    InstallCloseFilter(subWindow);
    AttachFrameWidgets(subWindow, container);
    return subWindow;
}

void CFrameWnd::InstallCloseFilter(QWidget* pWidget)
{
    // The close button asks the frame, which may refuse (unsaved changes)
    // and otherwise destroys itself with its widget.
    auto* closeFilter = new LambdaEventFilter(pWidget);
    closeFilter->RegisterLambdaFilterImpl(QEvent::Close, [this](QObject*, QEvent* event) {
        event->ignore();
        if (!m_bDestroying)
            OnClose();
        return true;
    });
    pWidget->installEventFilter(closeFilter);
    delete m_closeFilter.data();
    m_closeFilter = closeFilter;
}

void CFrameWnd::OnFrameWidgetGone()
{
    QObject::disconnect(m_widgetGone);
    if (m_bDestroying)
        return;
    // The widgets are being deleted: let go of them without touching them.
    m_hWnd = nullptr;
    m_pWindowWidget = nullptr;
    m_pContainer = nullptr;
    m_bOwnsWidget = false;
    m_bDestroying = true;
    DestroyViews();
    PostNcDestroy();
}

void CFrameWnd::DestroyViews()
{
    std::vector<CView*> views;
    for (CWnd* child : MacGetChildren()) {
        if (auto* view = dynamic_cast<CView*>(child))
            views.push_back(view);
    }
    auto* client = dynamic_cast<CView*>(m_pClientView);
    if (client != nullptr && std::find(views.begin(), views.end(), client) == views.end())
        views.push_back(client);
    m_pViewActive = nullptr;
    m_pClientView = nullptr;
    for (CView* view : views)
        view->DestroyWindow();
}

int CFrameWnd::DestroyWindow()
{
    if (m_bDestroying)
        return 0;
    m_bDestroying = true;
    QObject::disconnect(m_widgetGone);
    DestroyViews();
    const int result = CWnd::DestroyWindow();
    PostNcDestroy();
    return result;
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

// ---------------------------------------------------------------------------
// Creation and layout

int CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = "AfxFrameOrView70s";
    if (cs.style & kAddToTitle)
        cs.style |= kPrefixTitle;
    cs.dwExStyle |= kClientEdge;
    return 1;
}

int CFrameWnd::LoadFrame(unsigned int nIDResource, unsigned int dwDefaultStyle, CWnd* pParentWnd,
                         CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strings;
    if (strings.LoadStringA(nIDResource))
        AfxExtractSubString(m_strTitle, strings, 0, '\n');
    CREATESTRUCT cs;
    cs.style = dwDefaultStyle;
    PreCreateWindow(cs);
    const CString title = m_strTitle;
    return Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd,
                  reinterpret_cast<const char*>(static_cast<std::uintptr_t>(nIDResource)), 0, pContext)
               ? 1
               : 0;
}

int CFrameWnd::Create(const char* lpszClassName, const char* lpszWindowName, unsigned int dwStyle,
                      const RECT& rect, CWnd* pParentWnd, const char*, unsigned int dwExStyle,
                      CCreateContext* pContext)
{
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr || m_pContainer == nullptr)
        return 0;
    m_dwFrameStyle = dwStyle;
    m_pParentWnd = pParentWnd;
    widget->move(rect.left, rect.top);
    widget->resize(rect.right - rect.left, rect.bottom - rect.top);
    AfxSetWindowText(widget, lpszWindowName);

    CREATESTRUCT cs;
    cs.lpCreateParams = pContext;
    cs.hwndParent = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr;
    cs.cy = rect.bottom - rect.top;
    cs.cx = rect.right - rect.left;
    cs.y = rect.top;
    cs.x = rect.left;
    cs.style = dwStyle;
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    OnCreate(&cs);
    return 1;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!OnCreateClient(lpCreateStruct, static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams)))
        return -1;
    if (CStatusBarMac* statusBar = m_pStatusBar.data())
        statusBar->SetPaneText(0, CString(QObject::tr("Ready")), true);
    RecalcLayout(1);
    return 0;
}

int CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return 1;
    return CreateView(pContext, 0xE900) != nullptr ? 1 : 0;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, unsigned int nID)
{
    CObject* object = pContext != nullptr && pContext->m_pNewViewClass != nullptr
                          ? pContext->m_pNewViewClass->CreateObject()
                          : nullptr;
    auto* view = dynamic_cast<CWnd*>(object);
    if (view == nullptr)
        delete object;
    m_pClientView = view;
    if (view == nullptr)
        return nullptr;
    if (!view->Create(nullptr, nullptr, kViewStyle, CRect(0, 0, 0, 0), this, nID, pContext)) {
        m_pClientView = nullptr;
        return nullptr;
    }
    return view;
}

CScrollBar* CFrameWnd::MacCreateScroll(int nStyle)
{
    CScrollBar** slot = nullptr;
    unsigned int barStyle = 0;
    unsigned int barId = 0;
    if (static_cast<unsigned int>(nStyle) == kVertScrollStyle) {
        slot = &m_pVertScroll;
        barStyle = 1;
        barId = 2;
    } else if (static_cast<unsigned int>(nStyle) == kHorzScrollStyle) {
        slot = &m_pHorzScroll;
        barStyle = 0;
        barId = 1;
    } else {
        return nullptr;
    }
    delete *slot;
    *slot = new CScrollBar;
    (*slot)->Create(barStyle, CRect(0, 0, 30, 30), this, barId);
    // The bar lives beside the view, in the container.
    if (QWidget* bar = (*slot)->GetSafeHwnd()) {
        if (m_pContainer != nullptr)
            bar->setParent(m_pContainer);
        bar->show();
    }
    return *slot;
}

CStatusBarMac* CFrameWnd::MacCreateStatusBar(int nPanes)
{
    if (m_pStatusBar == nullptr) {
        auto* bar = new CStatusBarMac;
        if (!bar->Create(this, nPanes)) {
            delete bar;
            return nullptr;
        }
        m_pStatusBar = bar;
    }
    return m_pStatusBar.data();
}

CStatusBarMac* CFrameWnd::GetStatusBar() const
{
    return m_pStatusBar.data();
}

void CFrameWnd::GetClientRect(LPRECT lpRect) const
{
    if (lpRect == nullptr)
        return;
    if (QWidget* container = m_pContainer.data()) {
        *lpRect = tagRECT{0, 0, container->width(), container->height()};
        return;
    }
    CWnd::GetClientRect(lpRect);
}

void CFrameWnd::RecalcLayout(int)
{
    if (m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = 1;
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    // The control bars take their strips off the edges first.
    SizeParentLayout layout;
    layout.rect = client;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr)
        static_cast<CControlBar*>(m_listControlBars.GetNext(pos))->OnSizeParent(0, &layout);
    if (m_pClientView != nullptr)
        PlaceViewAndScrollBars(layout.rect);
    m_nIdleFlags &= ~(idleNotify | idleLayout);
    m_bInRecalcLayout = 0;
}

void CFrameWnd::PlaceViewAndScrollBars(const CRect& space)
{
    const int left = space.left;
    const int top = space.top;
    int right = space.right;
    int bottom = space.bottom;
    if (CStatusBarMac* statusBar = m_pStatusBar.data()) {
        // While the main window shows the bar, the main window places it.
        if (statusBar->parentWidget() == m_pContainer.data())
            statusBar->MoveWindow(left, bottom - kStatusBarHeight, right - left - kBarSize, kStatusBarHeight);
        bottom -= kStatusBarHeight;
    }
    if (m_pVertScroll != nullptr) {
        m_pVertScroll->MoveWindow(right - kBarSize, top, kBarSize, bottom - top - kBarSize);
        right -= kBarSize;
    }
    if (m_pHorzScroll != nullptr) {
        m_pHorzScroll->MoveWindow(left, bottom - kBarSize, right - left, kBarSize);
        bottom -= kBarSize;
    }
    m_pClientView->MoveWindow(left, top, right - left, bottom - top);
}

void CFrameWnd::DelayRecalcLayout(int bNotify)
{
    m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0u);
}

void CFrameWnd::OnSize(unsigned int nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != 1)
        RecalcLayout(1);
}

int CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    return m_pViewActive != nullptr ? 1 : CWnd::OnEraseBkgnd(pDC);
}

// ---------------------------------------------------------------------------
// Views and documents

void CFrameWnd::SetActiveView(CView* pViewNew, int bNotify)
{
    CView* old = m_pViewActive;
    if (pViewNew == old)
        return;
    m_pViewActive = nullptr;
    if (old != nullptr) {
        old->OnActivateView(0, pViewNew, old);
        if (m_pViewActive != nullptr)
            return;
    }
    m_pViewActive = pViewNew;
    if (pViewNew != nullptr && bNotify)
        pViewNew->OnActivateView(1, pViewNew, old);
}

void CFrameWnd::ForgetView(const CView* pView)
{
    if (m_pClientView == pView)
        m_pClientView = nullptr;
    if (m_pViewActive == pView)
        m_pViewActive = nullptr;
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, int bMakeVisible)
{
    if (m_pViewActive == nullptr) {
        if (auto* client = dynamic_cast<CView*>(m_pClientView))
            SetActiveView(client, 0);
    }
    if (bMakeVisible) {
        for (CWnd* child : MacGetChildren()) {
            if (auto* view = dynamic_cast<CView*>(child))
                view->OnInitialUpdate();
        }
        ActivateFrame(-1);
    }
    if (pDoc != nullptr)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(1);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = 1;
        else if (IsIconic())
            nCmdShow = 9;
    }
    BringToTop(nCmdShow);
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        BringToTop(nCmdShow);
    }
}

void CFrameWnd::BringToTop(int nCmdShow)
{
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr)
        return;
    const bool raises = nCmdShow < 0 || nCmdShow > 8 || nCmdShow == 1 || nCmdShow == 2 || nCmdShow == 3 || nCmdShow == 5;
    // A top-level frame comes forward through the window system's
    // activation; sub-windows are raised within their area.
    if (raises && !widget->isWindow())
        widget->raise();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pViewActive != nullptr)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

// ---------------------------------------------------------------------------
// Titles

void CFrameWnd::OnUpdateFrameTitle(int bAddToTitle)
{
    if ((m_dwFrameStyle & kAddToTitle) == 0)
        return;
    CDocument* doc = GetActiveDocument();
    UpdateFrameTitleForDocument(bAddToTitle && doc != nullptr ? doc->GetTitle().GetString() : nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(const char* lpszDocName)
{
    CString name;
    if (lpszDocName != nullptr) {
        name = lpszDocName;
        if (m_nWindow > 0) {
            name += ":";
            name += CString(QString::number(m_nWindow));
        }
    }
    CString text;
    if (m_dwFrameStyle & kPrefixTitle) {
        if (lpszDocName != nullptr) {
            text = name;
            text += " - ";
        }
        text += m_strTitle;
    } else {
        text = m_strTitle;
        if (lpszDocName != nullptr) {
            text += " - ";
            text += name;
        }
    }
    if (QWidget* widget = GetSafeHwnd())
        AfxSetWindowText(widget, text);
}

// ---------------------------------------------------------------------------
// Commands

int CFrameWnd::OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CPushRoutingFrame push(this);
    if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return 1;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return 1;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) ? 1 : 0;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    const int key = IndicatorKey(pCmdUI->m_nID);
    if (key == 0) {
        pCmdUI->m_bContinueRouting = 1;
        return;
    }
    // The low bit of the key state: the key is locked.
    pCmdUI->Enable(GetKeyState(key) & 1);
}

void CFrameWnd::OnSysCommand(unsigned int nID, long long)
{
    if (nID == 61488)
        ShowWindow(3);
    else if (nID == 61728)
        ShowWindow(9);
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    if (m_nIdleFlags & idleMenu) {
        m_nIdleFlags &= ~idleMenu;
        OnUpdateFrameMenu(m_hMenuAlt);
    }
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(1);
    if (m_nIdleFlags & idleLayout) {
        RecalcLayout(m_nIdleFlags & idleNotify);
        UpdateWindow();
    }
    if (m_nIDTracking != m_nIDLastMessage)
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
    m_nIdleFlags = 0;
}

// ---------------------------------------------------------------------------
// Closing and activation

namespace {

constexpr int kCloseRetryMs = 100;

// The windows whose close waits for a long operation to end (one retry
// each, however often the user asks meanwhile).
std::set<QWidget*>& ClosesAfterWork()
{
    static std::set<QWidget*> windows;
    return windows;
}

// Closes the window again once no long operation runs and no modal dialog
// is open: the code that ran the operation (an open that reports its
// failure in a message box, say) has returned by then.
void CloseWhenIdle(QPointer<QWidget> window)
{
    if (window.isNull())
        return;
    if (CProgressInterface::IsAnyRunning()) {
        CProgressInterface::WhenNoneRunning([window] { CloseWhenIdle(window); });
        return;
    }
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kCloseRetryMs, window.data(), [window] { CloseWhenIdle(window); });
        return;
    }
    window->close();
}

} // namespace

void CFrameWnd::OnClose()
{
    // A long operation's worker may be using the documents that closing
    // frees: it is asked to stop, and the close comes back once it has
    // returned.
    if (CProgressInterface::IsAnyRunning()) {
        CProgressInterface::CancelAllRunning();
        QWidget* widget = GetSafeHwnd();
        if (widget != nullptr && ClosesAfterWork().insert(widget).second) {
            const QPointer<QWidget> window = widget;
            CProgressInterface::WhenNoneRunning([widget, window] {
                ClosesAfterWork().erase(widget);
                CloseWhenIdle(window);
            });
        }
        return;
    }
    if (m_lpfnCloseProc != nullptr)
        m_lpfnCloseProc(this);
    CDocument* doc = GetActiveDocument();
    CWinApp* app = AfxGetApp();
    if (IsMainWindow(this)) {
        // The main window asks about every modified document, the active
        // one among them.
        if (app != nullptr && !app->SaveAllModified())
            return;
        if (app != nullptr) {
            app->HideApplication();
            app->CloseAllDocuments(0);
        }
        DestroyWindow();
        if (app != nullptr)
            app->ExitInstance();
        return;
    }
    if (doc != nullptr && !doc->CanCloseFrame(this))
        return;
    if (doc != nullptr && doc->m_bAutoDelete) {
        // A view without a frame (an observer such as the MIDI console's)
        // shows nothing and keeps no document open.
        bool allViewsHere = true;
        POSITION pos = doc->GetFirstViewPosition();
        while (pos != nullptr) {
            const CFrameWnd* frame = doc->GetNextView(pos)->GetParentFrame();
            if (frame != nullptr && frame != this)
                allViewsHere = false;
        }
        if (allViewsHere) {
            doc->OnCloseDocument();
            return;
        }
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState == kActive || nState == kClickActive) {
        // The activated frame brings its menu bar and status bar to the main window.
        SetMenuBarFromNib(static_cast<int>(m_nIDHelp));
        auto* mainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        if (CStatusBarMac* statusBar = m_pStatusBar.data(); statusBar != nullptr && mainFrame != nullptr)
            mainFrame->SetStatusBar(statusBar);
    }
    SyncStayActive(nState, pWndOther);
    CView* view = m_pViewActive;
    if (view == nullptr) {
        CFrameWnd* active = GetActiveFrame();
        view = active != nullptr ? active->GetActiveView() : nullptr;
    }
    if (view == nullptr)
        return;
    if (!bMinimized) {
        if (nState == 0)
            view->OnActivateView(0, nullptr, nullptr);
        else
            view->OnActivateView(1, view, view);
    }
    view->OnActivateFrame(nState, this);
}

int CFrameWnd::OnQueryEndSession()
{
    CWinApp* app = AfxGetApp();
    return IsMainWindow(this) && app != nullptr ? app->SaveAllModified() : 1;
}

void CFrameWnd::OnEndSession(int bEnding)
{
    CWinApp* app = AfxGetApp();
    if (!bEnding || !IsMainWindow(this) || app == nullptr)
        return;
    app->CloseAllDocuments(1);
    app->ExitInstance();
}

// ---------------------------------------------------------------------------
// CPushRoutingFrame

CPushRoutingFrame::CPushRoutingFrame(CFrameWnd* pNewFrame) : m_pThreadState(AfxGetThreadState())
{
    m_pOldRoutingFrame = m_pThreadState->m_pRoutingFrame;
    m_pOldPushRoutingFrame = m_pThreadState->m_pPushRoutingFrame;
    m_pThreadState->m_pRoutingFrame = pNewFrame;
    m_pThreadState->m_pPushRoutingFrame = this;
}

CPushRoutingFrame::~CPushRoutingFrame()
{
    Pop();
}

CPushRoutingFrame* CPushRoutingFrame::Pop()
{
    if (m_pThreadState == nullptr)
        return m_pOldPushRoutingFrame;
    m_pThreadState->m_pRoutingFrame = m_pOldRoutingFrame;
    m_pThreadState->m_pPushRoutingFrame = m_pOldPushRoutingFrame;
    m_pThreadState = nullptr;
    return m_pOldPushRoutingFrame;
}

} // namespace qn
