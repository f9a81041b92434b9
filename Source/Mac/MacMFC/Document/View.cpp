#include "Mac/MacMFC/Document/View.h"

#include "Mac/MacMFC/Controls/SplitterWnd.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/CreateContext.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/ViewScrollArea.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/GDI/PaintDC.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

namespace qn {

IMPLEMENT_DYNAMIC(CView, CWnd)

namespace {

constexpr unsigned int kBorderStyle = 0x00800000;
constexpr unsigned int kClientEdge = 0x200;

void PostCommandStateRefresh()
{
    if (AfxGetApp() == nullptr)
        return;
    PostTask([] { QNQtActionManager::Get().UpdateCommandUI(); });
}

} // namespace

CView::~CView()
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->ForgetView(this);
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const
{
    // Walks the parent links even when Qt has deleted the widgets already,
    // so that a document can still find the frames of its views.
    for (CWnd* ancestor = m_pParentWnd; ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (ancestor->IsFrameWnd())
            return dynamic_cast<CFrameWnd*>(ancestor);
    }
    return nullptr;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, long long, CObject*)
{
    Invalidate(1);
}

void CView::OnActivateView(int bActivate, CView*, CView*)
{
    if (bActivate && IsTopParentActive())
        SetFocus();
    PostCommandStateRefresh();
}

void CView::OnDraw(CDC*)
{
    SetHandlerResult(false);
}

int CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = "AfxFrameOrView70s";
    if (cs.style & kBorderStyle) {
        cs.style &= ~kBorderStyle;
        cs.dwExStyle |= kClientEdge;
    }
    return 1;
}

int CView::Create(const char* lpszClassName, const char* lpszWindowName, unsigned int dwStyle, const RECT& rect,
                  CWnd* pParentWnd, unsigned int nID, CCreateContext* pContext)
{
    NotImplementedWarning(__FILE__, __LINE__, "QNMacView HIView API");
    m_hWnd = nullptr;
    m_pWindowWidget = nullptr;
    m_pParentWnd = pParentWnd;
    if (pParentWnd != nullptr)
        pParentWnd->MacSetChild(static_cast<int>(nID), this);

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
    OnCreate(&cs);
    return 1;
}

int CView::DestroyWindow()
{
    if (m_bDestroying)
        return 0;
    m_bDestroying = true;
    int result = 0;
    if (GetSafeHwnd() != nullptr)
        result = CWnd::DestroyWindow();
    else
        OnDestroy();
    PostNcDestroy();
    return result;
}

CScrollBar* CView::GetScrollBarCtrl(int nBar) const
{
    CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr)
        return nullptr;
    switch (nBar) {
    case SB_VERT: return frame->GetVertScrollBar();
    case SB_HORZ: return frame->GetHorzScrollBar();
    default: return nullptr;
    }
}

int CView::OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return 1;
    if (m_pDocument == nullptr)
        return 0;
    CPushRoutingView push(this);
    return m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (context != nullptr && context->m_pCurrentDoc != nullptr)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

ViewScrollArea* CView::CreateScrollAreaWidget(LPCREATESTRUCT lpCreateStruct)
{
    CWnd* parent = GetParent();
    CFrameWnd* frame = GetParentFrame();
    QWidget* container = lpCreateStruct->hwndParent;
    if (frame != nullptr && frame->GetContainerWidget() != nullptr)
        container = frame->GetContainerWidget();
    auto* area = new ViewScrollArea(container, this);
    m_hWnd = area;
    m_pWindowWidget = area;
    m_bOwnsWidget = true;
    RememberPtrToProperty();
    area->viewport()->setProperty(kControlPropertyCWndPtr, QVariant::fromValue(static_cast<void*>(this)));
    CWnd::SetControlID(area, parent != nullptr ? parent->MacGetChildId(this) : 0, kControlKindView);
    return area;
}

void CView::OnDestroy()
{
    CFrameWnd* frame = GetParentFrame();
    if (frame != nullptr && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, 1);
    CWnd::OnDestroy();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc, nullptr);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, unsigned int nHitTest, unsigned int message)
{
    const int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (result == 3 || result == 4)
        return result;
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetActiveView(this, 1);
    return result;
}

void CView::PostNcDestroy()
{
    PostCommandStateRefresh();
    delete this;
}

CSplitterWnd* CView::GetParentSplitter(const CWnd* pWnd, int bAnyState)
{
    auto* splitter = pWnd != nullptr ? dynamic_cast<CSplitterWnd*>(pWnd->GetParent()) : nullptr;
    if (splitter == nullptr || bAnyState)
        return splitter;
    // A splitter in a minimised window does not count.
    for (CWnd* ancestor = splitter; ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (ancestor->IsIconic())
            return nullptr;
    }
    return splitter;
}

// ---------------------------------------------------------------------------
// CPushRoutingView

CPushRoutingView::CPushRoutingView(CView* pNewRoutingView) : m_pThreadState(AfxGetThreadState())
{
    m_pOldRoutingView = m_pThreadState->m_pRoutingView;
    m_pOldPushRoutingView = m_pThreadState->m_pPushRoutingView;
    m_pThreadState->m_pRoutingView = pNewRoutingView;
    m_pThreadState->m_pPushRoutingView = this;
}

CPushRoutingView::~CPushRoutingView()
{
    Pop();
}

CPushRoutingView* CPushRoutingView::Pop()
{
    if (m_pThreadState == nullptr)
        return m_pOldPushRoutingView;
    m_pThreadState->m_pRoutingView = m_pOldRoutingView;
    m_pThreadState->m_pPushRoutingView = m_pOldPushRoutingView;
    m_pThreadState = nullptr;
    return m_pOldPushRoutingView;
}

} // namespace qn
