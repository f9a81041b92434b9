#include "Mac/MacMFC/Document/ScrollView.h"

#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/SplitterWnd.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/ViewScrollArea.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qn {

IMPLEMENT_DYNAMIC(CScrollView, CView)

const CSize CScrollView::sizeDefault(0, 0);

namespace {

constexpr unsigned int kHScrollStyle = 0x00100000;
constexpr unsigned int kVScrollStyle = 0x00200000;
constexpr int kMissingBarSize = 15;

int ClampedSum(int position, int change, int limit)
{
    const long long sum = static_cast<long long>(position) + change;
    return static_cast<int>(std::clamp<long long>(sum, 0, std::max(limit, 0)));
}

} // namespace

CScrollView::~CScrollView()
{
    DisconnectBars();
    if (m_pAnchorWindow != nullptr) {
        m_pAnchorWindow->DestroyWindow();
        delete m_pAnchorWindow;
    }
}

void CScrollView::DisconnectBars()
{
    QObject::disconnect(m_vertConnection);
    QObject::disconnect(m_horzConnection);
}

// ---------------------------------------------------------------------------
// Creation

int CScrollView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    CFrameWnd* frame = GetParentFrame();
    QWidget* container = lpCreateStruct->hwndParent;
    if (frame != nullptr) {
        if (CScrollBar* vert = frame->MacCreateScroll(static_cast<int>(kVScrollStyle))) {
            m_vertConnection = QObject::connect(vert, &CScrollBar::scrollActionTriggered,
                                                [this](unsigned int code, unsigned int pos, CScrollBar* bar) {
                                                    OnVScroll(code, pos, bar);
                                                });
        }
        if (CScrollBar* horz = frame->MacCreateScroll(static_cast<int>(kHScrollStyle))) {
            m_horzConnection = QObject::connect(horz, &CScrollBar::scrollActionTriggered,
                                                [this](unsigned int code, unsigned int pos, CScrollBar* bar) {
                                                    OnHScroll(code, pos, bar);
                                                });
        }
        if (frame->GetContainerWidget() != nullptr)
            container = frame->GetContainerWidget();
    }

    auto* area = new ViewScrollArea(container, this);
    m_hWnd = area;
    m_pWindowWidget = area;
    m_bOwnsWidget = true;
    RememberPtrToProperty();
    QWidget* viewport = area->viewport();
    RegisterForQtEvents({2, 3, 5, 11, 14, 31, 1001}, viewport);
    viewport->setProperty(kControlPropertyCWndPtr, QVariant::fromValue(static_cast<void*>(this)));
    const int id = frame != nullptr ? frame->MacGetChildId(this) : 0;
    CWnd::SetControlID(area, id, kControlKindView);
    area->show();
    return CView::OnCreate(lpCreateStruct);
}

void CScrollView::OnDestroy()
{
    DisconnectBars();
    if (auto* area = qobject_cast<QNQtScrollArea*>(GetSafeHwnd()))
        area->Cleanup();
    CView::OnDestroy();
}

// ---------------------------------------------------------------------------
// Sizes

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    const int oldMapMode = m_nMapMode;
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_totalLog.cy = std::abs(m_totalLog.cy);
    m_totalDev = m_totalLog;
    m_pageDev = sizePage;
    m_pageDev.cy = std::abs(m_pageDev.cy);
    m_lineDev = sizeLine;
    m_lineDev.cy = std::abs(m_lineDev.cy);
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    if (GetSafeHwnd() == nullptr)
        return;
    UpdateBars();
    if (oldMapMode != m_nMapMode)
        Invalidate(1);
}

void CScrollView::SetScaleToFitSize(SIZE sizeTotal)
{
    m_nMapMode = -1;
    m_totalLog = sizeTotal;
    if (GetSafeHwnd() != nullptr && (GetStyle() & (kHScrollStyle | kVScrollStyle))) {
        SetScrollPos(SB_HORZ, 0);
        SetScrollPos(SB_VERT, 0);
        EnableScrollBarCtrl(SB_BOTH, 0);
    }
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    m_totalDev = CSize(client.Width(), client.Height());
    if (GetSafeHwnd() == nullptr)
        return;
    UpdateBars();
    Invalidate(1);
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const
{
    if (m_nMapMode == -1)
        return CPoint(0, 0);
    CPoint pt = GetDeviceScrollPosition();
    if (m_bCenter) {
        CRect client(0, 0, 0, 0);
        GetClientRect(&client);
        if (m_totalDev.cx < client.Width())
            pt.x = -((client.Width() - m_totalDev.cx) / 2);
        if (m_totalDev.cy < client.Height())
            pt.y = -((client.Height() - m_totalDev.cy) / 2);
    }
    return pt;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    pt.x = std::clamp(pt.x, 0, std::max(GetScrollLimit(SB_HORZ), 0));
    pt.y = std::clamp(pt.y, 0, std::max(GetScrollLimit(SB_VERT), 0));
    ScrollToDevicePosition(pt);
}

void CScrollView::ScrollToDevicePosition(POINT ptDev)
{
    const CPoint old = GetDeviceScrollPosition();
    SetScrollPos(SB_HORZ, ptDev.x);
    SetScrollPos(SB_VERT, ptDev.y);
    ScrollWindow(old.x - ptDev.x, old.y - ptDev.y);
    if (old != CPoint(ptDev.x, ptDev.y))
        Update();
}

CSize CScrollView::GetWheelScrollDistance(CSize sizeDistance, int bHorz, int bVert)
{
    return CSize(bHorz ? sizeDistance.cx / 10 : 0, bVert ? sizeDistance.cy / 10 : 0);
}

void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush)
{
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    CRect right(m_totalDev.cx, 0, client.right, client.bottom);
    if (right.Width() > 0 && right.Height() > 0)
        pDC->FillRect(&right, pBrush);
    CRect below(0, m_totalDev.cy, m_totalDev.cx, client.bottom);
    if (below.Width() > 0 && below.Height() > 0)
        pDC->FillRect(&below, pBrush);
}

void CScrollView::ResizeParentToFit(int bShrinkOnly)
{
    CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr)
        return;
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    CRect frameRect(0, 0, 0, 0);
    frame->GetWindowRect(&frameRect);
    int wanted = m_totalDev.cx;
    int wantedHeight = m_totalDev.cy;
    if (bShrinkOnly) {
        wanted = std::min(wanted, client.Width());
        wantedHeight = std::min(wantedHeight, client.Height());
    }
    frame->SetWindowPos(nullptr, 0, 0, frameRect.Width() + wanted - client.Width(),
                        frameRect.Height() + wantedHeight - client.Height(), 0x16);
}

void CScrollView::CenterOnPoint(CPoint ptCenter)
{
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    int x = ptCenter.x - client.Width() / 2;
    int y = ptCenter.y - client.Height() / 2;
    x = x >= 0 && (GetStyle() & kHScrollStyle) ? std::min(x, GetScrollLimit(SB_HORZ)) : 0;
    y = y >= 0 && (GetStyle() & kVScrollStyle) ? std::min(y, GetScrollLimit(SB_VERT)) : 0;
    SetScrollPos(SB_HORZ, x);
    SetScrollPos(SB_VERT, y);
}

// ---------------------------------------------------------------------------
// Bars

void CScrollView::GetScrollBarSizes(CSize& sizeSb) const
{
    sizeSb.cx = GetScrollBarCtrl(SB_VERT) == nullptr ? kMissingBarSize : 0;
    sizeSb.cy = GetScrollBarCtrl(SB_HORZ) == nullptr ? kMissingBarSize : 0;
}

int CScrollView::GetTrueClientSize(CSize& size, CSize& sizeSb)
{
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    size = CSize(client.Width(), client.Height());
    GetScrollBarSizes(sizeSb);
    const unsigned int style = GetStyle();
    if (style & kVScrollStyle)
        size.cx += sizeSb.cx;
    if (style & kHScrollStyle)
        size.cy += sizeSb.cy;
    return sizeSb.cx < size.cx && sizeSb.cy < size.cy ? 1 : 0;
}

void CScrollView::CheckScrollBars(int& bHasHorzBar, int& bHasVertBar) const
{
    bHasHorzBar = AxisScrolls(SB_HORZ, kHScrollStyle) ? 1 : 0;
    bHasVertBar = AxisScrolls(SB_VERT, kVScrollStyle) ? 1 : 0;
}

bool CScrollView::AxisScrolls(int nBar, unsigned int styleBit) const
{
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        return bar->IsWindowEnabled() != 0;
    return (GetStyle() & styleBit) != 0;
}

void CScrollView::GetScrollBarState(CSize sizeClient, CSize& needSb, CSize& sizeRange, CPoint& ptMove,
                                    int bInsideClient)
{
    CSize sizeSb(0, 0);
    GetScrollBarSizes(sizeSb);
    sizeRange = CSize(m_totalDev.cx - sizeClient.cx, m_totalDev.cy - sizeClient.cy);
    ptMove = GetDeviceScrollPosition();

    bool needH = sizeRange.cx > 0;
    if (!needH)
        ptMove.x = 0;
    else if (bInsideClient)
        sizeRange.cy += sizeSb.cy;
    const bool needV = sizeRange.cy > 0;
    if (!needV)
        ptMove.y = 0;
    else if (bInsideClient)
        sizeRange.cx += sizeSb.cx;
    if (needV && !needH && sizeRange.cx > 0) {
        needH = true;
        sizeRange.cy += sizeSb.cy;
    }
    if (sizeRange.cx > 0 && ptMove.x >= sizeRange.cx)
        ptMove.x = sizeRange.cx;
    if (sizeRange.cy > 0 && ptMove.y >= sizeRange.cy)
        ptMove.y = sizeRange.cy;
    needSb = CSize(needH ? 1 : 0, needV ? 1 : 0);
}

void CScrollView::UpdateBars()
{
    if (m_bInsideUpdate)
        return;
    m_bInsideUpdate = 1;

    CRect rect(0, 0, 0, 0);
    GetClientRect(&rect);
    CSize client(rect.Width(), rect.Height());
    CSize sizeSb(0, 0);
    GetScrollBarSizes(sizeSb);
    const unsigned int style = GetStyle();
    if (style & kVScrollStyle)
        client.cx += sizeSb.cx;
    if (style & kHScrollStyle)
        client.cy += sizeSb.cy;

    if (client.cx <= sizeSb.cx || client.cy <= sizeSb.cy) {
        if (rect.Width() > 0 && rect.Height() > 0)
            EnableScrollBarCtrl(SB_BOTH, 0);
        m_bInsideUpdate = 0;
        return;
    }

    CSize need(0, 0);
    CSize range(0, 0);
    CPoint move(0, 0);
    GetScrollBarState(client, need, range, move, 1);
    if (need.cx)
        client.cy -= sizeSb.cy;
    if (need.cy)
        client.cx -= sizeSb.cx;

    ScrollToDevicePosition(move);

    SCROLLINFO info;
    info.cbSize = sizeof info;
    info.fMask = SIF_PAGE | SIF_RANGE;
    info.nMin = 0;
    EnableScrollBarCtrl(SB_HORZ, need.cx);
    if (need.cx) {
        info.nMax = m_totalDev.cx - 1;
        info.nPage = static_cast<unsigned int>(client.cx);
        if (!SetScrollInfo(SB_HORZ, &info, 1))
            SetScrollRange(SB_HORZ, 0, range.cx, 1);
    }
    EnableScrollBarCtrl(SB_VERT, need.cy);
    if (need.cy) {
        info.nMax = m_totalDev.cy - 1;
        info.nPage = static_cast<unsigned int>(client.cy);
        if (!SetScrollInfo(SB_VERT, &info, 1))
            SetScrollRange(SB_VERT, 0, range.cy, 1);
    }
    m_bInsideUpdate = 0;
}

// ---------------------------------------------------------------------------
// Handlers

void CScrollView::SetCursor(void* hCursor)
{
    CView::SetCursor(hCursor);
}

void CScrollView::OnSize(unsigned int nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_nMapMode == -1)
        SetScaleToFitSize(m_totalLog);
    else
        UpdateBars();
}

void CScrollView::OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    NotImplementedWarning(__FILE__, __LINE__);
    if (pScrollBar == GetScrollBarCtrl(SB_HORZ))
        OnScroll((nSBCode & 0xFF) | 0xFF00, nPos, 1);
}

void CScrollView::OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == GetScrollBarCtrl(SB_VERT))
        OnScroll(0xFF | ((nSBCode & 0xFF) << 8), nPos, 1);
}

int CScrollView::OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt)
{
    if (nFlags & (0x4 | 0x8))
        return 0;
    // The wheel is the splitter's: it scrolls its panes together.
    if (CSplitterWnd* splitter = GetParentSplitter(this, 1)) {
        splitter->OnMouseWheel(nFlags, zDelta, pt);
        return 0;
    }
    return DoMouseWheel(nFlags, zDelta, pt);
}

int CScrollView::DoMouseWheel(unsigned int nFlags, short zDelta, CPoint)
{
    const unsigned int code = zDelta <= 0 ? 1 : 0;
    if (nFlags & 0x8000) {
        const int line = m_lineDev.cx;
        m_lineDev.cx = line * 2;
        OnHScroll(code, 0, GetScrollBarCtrl(SB_HORZ));
        m_lineDev.cx = line;
    } else {
        const int line = m_lineDev.cy;
        m_lineDev.cy = line * 2;
        OnVScroll(code, 0, GetScrollBarCtrl(SB_VERT));
        m_lineDev.cy = line;
    }
    return 1;
}

namespace {

// The position a scroll request leads to, and whether the bar moves to it
// at once.
int RequestedPosition(unsigned int request, int position, int line, int page, unsigned int thumb, bool& setAtOnce)
{
    setAtOnce = true;
    switch (request) {
    case 0: return position - line;
    case 1: return position + line;
    case 2: return position - page;
    case 3: return position + page;
    case 6: return 0;
    case 7: return INT_MAX;
    case 5: setAtOnce = false; return static_cast<int>(thumb);
    default: setAtOnce = false; return position;
    }
}

} // namespace

int CScrollView::OnScroll(unsigned int nScrollCode, unsigned int nPos, int bDoScroll)
{
    const int xOrig = GetScrollPos(SB_HORZ);
    const int yOrig = GetScrollPos(SB_VERT);
    bool setAtOnce = false;
    const int x = RequestedPosition(nScrollCode & 0xFF, xOrig, m_lineDev.cx, m_pageDev.cx, nPos, setAtOnce);
    if (setAtOnce)
        SetScrollPos(SB_HORZ, x);
    int y = yOrig;
    if (nScrollCode <= 2047) {
        y = RequestedPosition((nScrollCode >> 8) & 0xFF, yOrig, m_lineDev.cy, m_pageDev.cy, nPos, setAtOnce);
        if (setAtOnce)
            SetScrollPos(SB_VERT, y);
    }
    const long long dx = static_cast<long long>(x) - xOrig;
    const long long dy = static_cast<long long>(y) - yOrig;
    const int result = OnScrollBy(CSize(static_cast<int>(std::clamp<long long>(dx, INT_MIN, INT_MAX)),
                                        static_cast<int>(std::clamp<long long>(dy, INT_MIN, INT_MAX))),
                                  bDoScroll);
    if (result && bDoScroll)
        UpdateWindow();
    return result;
}

int CScrollView::OnScrollBy(CSize sizeScroll, int bDoScroll)
{
    if (!AxisScrolls(SB_VERT, kVScrollStyle))
        sizeScroll.cy = 0;
    if (!AxisScrolls(SB_HORZ, kHScrollStyle))
        sizeScroll.cx = 0;
    const int xOrig = GetScrollPos(SB_HORZ);
    const int yOrig = GetScrollPos(SB_VERT);
    const int x = ClampedSum(xOrig, sizeScroll.cx, GetScrollLimit(SB_HORZ));
    const int y = ClampedSum(yOrig, sizeScroll.cy, GetScrollLimit(SB_VERT));
    if (x == xOrig && y == yOrig)
        return 0;
    if (!bDoScroll)
        return 1;
    ScrollWindow(xOrig - x, yOrig - y);
    if (x != xOrig)
        SetScrollPos(SB_HORZ, x);
    if (y != yOrig)
        SetScrollPos(SB_VERT, y);
    Update();
    return 1;
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == nullptr)
        return;
    if (m_nMapMode == -1) {
        pDC->SetMapMode(8);
        pDC->SetWindowExt(m_totalLog.cx, m_totalLog.cy);
        pDC->SetViewportExt(m_totalDev.cx, m_totalDev.cy);
    } else {
        pDC->SetMapMode(m_nMapMode);
    }
    CPoint origin(0, 0);
    if (!pDC->IsPrinting()) {
        const CPoint position = GetDeviceScrollPosition();
        origin = CPoint(-position.x, -position.y);
        if (m_bCenter) {
            CRect client(0, 0, 0, 0);
            GetClientRect(&client);
            if (m_totalDev.cx < client.Width())
                origin.x = (client.Width() - m_totalDev.cx) / 2;
            if (m_totalDev.cy < client.Height())
                origin.y = (client.Height() - m_totalDev.cy) / 2;
        }
    }
    pDC->SetViewportOrg(origin.x, origin.y);
    CView::OnPrepareDC(pDC, pInfo);
}

} // namespace qn
