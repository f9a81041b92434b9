#include "Mac/MacMFC/Controls/ControlBar.h"

#include "Mac/MacMFC/Controls/DockBar.h"
#include "Mac/MacMFC/Core/MessageMap.h"
#include "Mac/MacMFC/Document/DockState.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/GDI/DC.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>
#include <new>

namespace qn {

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParentMessage)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SHOWWINDOW()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEACTIVATE()
    ON_WM_CANCELMODE()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    QN_ON_WM(AfxSig_v_v_v, WM_INITIALUPDATE, OnInitialUpdate)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr unsigned int kVisibleStyle = 0x10000000;
constexpr unsigned int kClipSiblings = 0x04000000;
constexpr int kHugeLength = 32767;
constexpr unsigned int kFirstTimer = 8;
constexpr unsigned int kSecondTimer = 9;

// Messages a bar passes on to its owner when its own map leaves them: the
// owner-draw family, notifications and commands.
bool IsOwnerMessage(unsigned int message)
{
    return (message >= WM_DRAWITEM && message <= WM_CHARTOITEM) || message == WM_COMPAREITEM
           || message == WM_NOTIFY || message == WM_COMMAND;
}

// A tool tip's text request that its answer left without text.
bool IsUnansweredToolTipRequest(unsigned int message, LPARAM lParam)
{
    if (message != WM_NOTIFY || lParam == 0)
        return false;
    const auto* header = reinterpret_cast<const NMHDR*>(static_cast<std::intptr_t>(lParam));
    if (header->code == static_cast<unsigned int>(TTN_NEEDTEXTA)) {
        const auto* request = reinterpret_cast<const TOOLTIPTEXTA*>(header);
        return request->lpszText == nullptr || request->lpszText[0] == '\0';
    }
    if (header->code == static_cast<unsigned int>(TTN_NEEDTEXTW)) {
        const auto* request = reinterpret_cast<const TOOLTIPTEXTW*>(header);
        return request->lpszText == nullptr || request->lpszText[0] == L'\0';
    }
    return false;
}

} // namespace

CControlBar::CControlBar() = default;

CControlBar::CControlBar(QWidget* widget)
    : CWnd(widget)
{
}

CControlBar::~CControlBar()
{
    m_pInPlaceOwner = nullptr;
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    if (m_pDockSite != nullptr)
        m_pDockSite->RemoveControlBar(this);
    delete m_pDockContext;   // leaves the dock bar
    m_pDockContext = nullptr;
    // A bar without docking context leaves its dock bar here.
    if (m_pDockBar != nullptr)
        m_pDockBar->RemoveControlBar(this, -1, 0);
    m_pDockBar = nullptr;
}

int CControlBar::IsWindowShown() const
{
    QWidget* widget = GetSafeHwnd();
    return widget != nullptr && !widget->isHidden() ? 1 : 0;
}

void CControlBar::SetBorders(int left, int top, int right, int bottom)
{
    m_cxLeftBorder = left;
    m_cyTopBorder = top;
    m_cxRightBorder = right;
    m_cyBottomBorder = bottom;
}

void CControlBar::SetBarStyle(unsigned int dwStyle)
{
    EnableToolTips((dwStyle & CBRS_TOOLTIPS) != 0 ? 1 : 0);
    if (dwStyle == m_dwStyle)
        return;
    const unsigned int old = m_dwStyle;
    m_dwStyle = dwStyle;
    OnBarStyleChange(old, dwStyle);
}

void CControlBar::EnableDocking(unsigned int dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    if (m_pDockContext == nullptr)
        m_pDockContext = new CDockContext(this);
    // Without an owner of its own the bar keeps its parent as owner even
    // when it moves into a dock bar.
    if (GetOwner() == GetParent() && GetParent() != nullptr)
        SetOwner(GetParent());
}

int CControlBar::AllocElements(int nElements, int cbElement)
{
    if (nElements < 0 || cbElement < 0)
        return 0;
    std::vector<unsigned char> block;
    if (nElements > 0) {
        const size_t bytes = static_cast<size_t>(nElements) * static_cast<size_t>(cbElement);
        try {
            block.assign(bytes, 0);
        } catch (const std::bad_alloc&) {
            return 0;   // the old block stays
        }
    }
    m_pData.swap(block);
    m_nCount = nElements;
    return 1;
}

int CControlBar::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CWnd::PreCreateWindow(cs))
        return 0;
    cs.style |= static_cast<decltype(cs.style)>(kClipSiblings);
    if (m_dwStyle & CBRS_BORDER_3D)
        return 1;
    const unsigned int edge = m_dwStyle & CBRS_ALIGN_ANY;
    unsigned int borders = 0;
    if (edge == CBRS_ALIGN_LEFT || edge == CBRS_ALIGN_RIGHT)
        borders = CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM;
    else if (edge == CBRS_ALIGN_TOP)
        borders = CBRS_BORDER_TOP;
    else if (edge == CBRS_ALIGN_BOTTOM)
        borders = CBRS_BORDER_BOTTOM;
    else
        return 1;
    m_dwStyle = (m_dwStyle & ~CBRS_BORDER_ANY) | borders | CBRS_BORDER_3D;
    return 1;
}

int CControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_dwStyle & CBRS_TOOLTIPS)
        EnableToolTips(1);
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParent())) {
        m_pDockSite = frame;
        frame->AddControlBar(this);
    }
    return 0;
}

int CControlBar::IsFloating() const
{
    if (IsDockBar())
        return static_cast<const CDockBar*>(this)->m_bFloating;
    return m_pDockBar != nullptr ? m_pDockBar->m_bFloating : 0;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame()))
        return frame;
    return m_pDockSite;
}

int CControlBar::DestroyWindow()
{
    if (IsFloating()) {
        if (CFrameWnd* frame = GetDockingFrame())
            return frame->DestroyWindow();
    }
    return CWnd::DestroyWindow();
}

CWnd* CControlBar::GetMessageReceiver(unsigned int message) const
{
    if (message == WM_COMMAND && m_pInPlaceOwner != nullptr)
        return m_pInPlaceOwner;
    return GetOwner();
}

LRESULT CControlBar::WindowProc(unsigned int message, WPARAM wParam, LPARAM lParam)
{
    if (!IsOwnerMessage(message))
        return CWnd::WindowProc(message, wParam, lParam);
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result))
        return result;
    CWnd* receiver = GetMessageReceiver(message);
    result = receiver != nullptr ? receiver->SendMessage(message, wParam, lParam) : 0;
    // A tool tip the owner gave no text to asks the bar itself.
    if (IsUnansweredToolTipRequest(message, lParam))
        return CWnd::WindowProc(message, wParam, lParam);
    return result;
}

void CControlBar::OnLButtonDblClk(unsigned int nFlags, CPoint point)
{
    if (m_pDockBar != nullptr && m_pDockContext != nullptr && OnToolHitTest(point, nullptr) == -1) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

int CControlBar::OnMouseActivate(CWnd* pDesktopWnd, unsigned int nHitTest, unsigned int message)
{
    if (!IsFloating())
        return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    ActivateTopParent();
    return kMouseNoActivate;
}

void CControlBar::DoPaint(CDC* pDC)
{
    CRect rect(0, 0, 0, 0);
    GetClientRect(&rect);
    DrawBorders(pDC, rect);
    DrawGripper(pDC, rect);
}

void CControlBar::AddInsideRect(LPRECT lpClientRect, int bHorz, int nTopExtra) const
{
    if (lpClientRect == nullptr)
        return;
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    inside.top -= nTopExtra;
    lpClientRect->left += inside.left;
    lpClientRect->top += inside.top;
    lpClientRect->right += inside.right;
    lpClientRect->bottom += inside.bottom;
}

void CControlBar::WindowPosChangingWithoutBorders(tagWINDOWPOS* lpWndPos)
{
    const unsigned int style = m_dwStyle;
    m_dwStyle &= ~CBRS_BORDER_ANY;
    CControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle = style;
}

void CControlBar::ResetTimer(unsigned int nID, unsigned int nElapse)
{
    KillTimer(kFirstTimer);
    KillTimer(kSecondTimer);
    SetTimer(nID, nElapse);
}

CSize CControlBar::CalcFixedLayout(int bStretch, int bHorz)
{
    if (!bStretch)
        return CSize(0, 0);
    return bHorz ? CSize(kHugeLength, 0) : CSize(0, kHugeLength);
}

CSize CControlBar::CalcDynamicLayout(int, unsigned int nMode)
{
    return CalcFixedLayout((nMode & LM_STRETCH) != 0 ? 1 : 0, (nMode & LM_HORZ) != 0 ? 1 : 0);
}

unsigned int CControlBar::DelayShow(int bShow)
{
    m_nStateFlags &= ~(kDelayHide | kDelayShow);
    const bool shown = IsWindowShown();
    if (bShow && !shown)
        m_nStateFlags |= kDelayShow;
    else if (!bShow && shown)
        m_nStateFlags |= kDelayHide;
    return GetStyle();
}

int CControlBar::IsVisible() const
{
    if (m_nStateFlags & kDelayHide)
        return 0;
    if (m_nStateFlags & kDelayShow)
        return 1;
    return IsWindowShown() ? 1 : 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    const bool shown = IsWindowShown();
    if (shown && (m_nStateFlags & kDelayHide))
        ShowWindow(0);
    else if (!shown && (m_nStateFlags & kDelayShow))
        ShowWindow(8);
    m_nStateFlags &= ~(kDelayHide | kDelayShow);
    if (!IsWindowShown())
        return 0;
    if (m_pDockBar != nullptr && !m_pDockBar->IsWindowShown())
        return 0;
    CFrameWnd* target = dynamic_cast<CFrameWnd*>(GetOwner());
    if (target == nullptr)
        target = dynamic_cast<CFrameWnd*>(GetParentFrame());
    if (target != nullptr)
        OnUpdateCmdUI(target, static_cast<int>(wParam));
    return 0;
}

LRESULT CControlBar::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    const CPoint point(static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF));
    const int hit = OnToolHitTest(point, nullptr);
    if (hit != -1)
        return 0x10000 + hit;
    const int id = GetDlgCtrlID();
    return id != 0 ? 0x50000 + id : 0;
}

LRESULT CControlBar::OnSizeParentMessage(WPARAM wParam, LPARAM lParam)
{
    return OnSizeParent(wParam, reinterpret_cast<SizeParentLayout*>(static_cast<std::intptr_t>(lParam)));
}

LRESULT CControlBar::OnSizeParent(WPARAM, SizeParentLayout* lpLayout)
{
    if (lpLayout == nullptr)
        return 0;
    const unsigned int style = RecalcDelayShow(lpLayout);
    if (!(style & kVisibleStyle) || !(style & CBRS_ALIGN_ANY))
        return 0;
    unsigned int mode = lpLayout->bStretch ? LM_STRETCH : 0u;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING))
        mode |= LM_HORZ | LM_MRUWIDTH;
    else if (style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
        mode |= LM_HORZ | LM_HORZDOCK;
    else
        mode |= LM_VERTDOCK;
    CRect& free = lpLayout->rect;
    const CSize available(free.right - free.left, free.bottom - free.top);
    CSize size = CalcDynamicLayout(-1, mode);
    size.cx = std::min(size.cx, available.cx);
    size.cy = std::min(size.cy, available.cy);
    CRect strip = free;
    if (style & CBRS_ALIGN_TOP) {
        strip.bottom = strip.top + size.cy;
        free.top += size.cy;
        lpLayout->sizeTotal.cy += size.cy;
    } else if (style & CBRS_ALIGN_BOTTOM) {
        strip.top = strip.bottom - size.cy;
        free.bottom -= size.cy;
        lpLayout->sizeTotal.cy += size.cy;
    } else if (style & CBRS_ALIGN_LEFT) {
        strip.right = strip.left + size.cx;
        free.left += size.cx;
        lpLayout->sizeTotal.cx += size.cx;
    } else {
        strip.left = strip.right - size.cx;
        free.right -= size.cx;
        lpLayout->sizeTotal.cx += size.cx;
    }
    if (!lpLayout->bQuery)
        MoveWindow(&strip);
    return 0;
}

void CControlBar::GetBarInfo(CControlBarInfo* pInfo)
{
    if (pInfo == nullptr)
        return;
    CRect rect(0, 0, 0, 0);
    GetWindowRect(&rect);
    pInfo->m_nBarID = static_cast<unsigned int>(GetDlgCtrlID());
    pInfo->m_pBar = this;
    pInfo->m_bVisible = IsVisible();
    pInfo->m_nMRUWidth = static_cast<unsigned int>(m_nMRUWidth);
    pInfo->m_pointPos = CPoint(rect.left, rect.top);
    // A bar without docking context has no docking place to remember.
    pInfo->m_bDocking = m_pDockContext != nullptr ? 1 : 0;
    if (m_pDockContext == nullptr)
        return;
    pInfo->m_uMRUDockID = m_pDockContext->m_uMRUDockID;
    pInfo->m_rectMRUDockPos = m_pDockContext->m_rectMRUDockPos;
    pInfo->m_dwMRUFloatStyle = static_cast<int>(m_pDockContext->m_dwMRUFloatStyle);
    pInfo->m_ptMRUFloatPos = m_pDockContext->m_ptMRUFloatPos;
}

void CControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd*)
{
    if (pInfo == nullptr)
        return;
    m_nMRUWidth = static_cast<int>(pInfo->m_nMRUWidth);
    CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    if (pInfo->m_bDocking && m_pDockContext != nullptr) {
        m_pDockContext->m_uMRUDockID = pInfo->m_uMRUDockID;
        m_pDockContext->m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
        m_pDockContext->m_dwMRUFloatStyle = static_cast<unsigned int>(pInfo->m_dwMRUFloatStyle);
        m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
    }
    // A floating bar's place is its floating frame's.
    unsigned int flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (pInfo->m_bVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (IsFloating())
        flags |= SWP_NOMOVE;
    if (GetSafeHwnd() != nullptr)
        SetWindowPos(nullptr, pInfo->m_pointPos.x, pInfo->m_pointPos.y, 0, 0, flags);
    m_nStateFlags &= ~(kDelayHide | kDelayShow);
}

void CControlBar::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

} // namespace qn
