#include "Mac/MacMFC/Controls/ControlBar.h"

#include "Mac/MacMFC/Document/DockState.h"
#include "Mac/MacMFC/Document/FrameWnd.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <new>

namespace qn {

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

namespace {

constexpr unsigned int kVisibleStyle = 0x10000000;
constexpr unsigned int kClipSiblings = 0x04000000;
constexpr int kHugeLength = 32767;

} // namespace

CControlBar::CControlBar() = default;

CControlBar::CControlBar(QWidget* widget)
    : CWnd(widget)
{
}

CControlBar::~CControlBar()
{
    m_pInPlaceOwner = nullptr;
    if (m_pDockSite != nullptr)
        m_pDockSite->RemoveControlBar(this);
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
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParent())) {
        m_pDockSite = frame;
        frame->AddControlBar(this);
    }
    return 0;
}

int CControlBar::IsFloating() const
{
    return 0;   // no dock bar is ever created, so a bar never floats
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame()))
        return frame;
    return m_pDockSite;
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
}

void CControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd*)
{
    if (pInfo == nullptr)
        return;
    m_nMRUWidth = static_cast<int>(pInfo->m_nMRUWidth);
    CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    if (QWidget* widget = GetSafeHwnd()) {
        widget->move(pInfo->m_pointPos.x, pInfo->m_pointPos.y);
        widget->setVisible(pInfo->m_bVisible != 0);
    }
    m_nStateFlags &= ~(kDelayHide | kDelayShow);
}

void CControlBar::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

} // namespace qn
