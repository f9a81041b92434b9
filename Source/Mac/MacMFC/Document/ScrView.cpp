#include "Mac/MacMFC/Document/ScrView.h"

#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/SplitterWnd.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/ViewScrollArea.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <climits>

namespace qn {

IMPLEMENT_DYNCREATE(CScrView, CView)

namespace {

constexpr unsigned int kHScrollStyle = 0x00100000;
constexpr unsigned int kVScrollStyle = 0x00200000;

// A 64-bit value held within the int range.
int ToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The divisor of a scroll range: 1 up to the largest bar value, else the
// least that brings the range within it.
int DivisorFor(int range)
{
    return range > CScrView::kMaxBarValue ? range / CScrView::kMaxBarValue + 1 : 1;
}

// The pixel position a request leads to from p (pixels), with the axis's
// divisor, line and page; position is in bar units (track).
long long RequestedPixels(unsigned int request, int p, int divisor, int line, int page, unsigned int position)
{
    const long long d = divisor;
    switch (request) {
    case CScrView::kLineUp: return p - d * line;
    case CScrView::kLineDown: return p + d * line;
    case CScrView::kPageUp: return p - d * page;
    case CScrView::kPageDown: return p + d * page;
    case CScrView::kTrack: return d * static_cast<int>(position);
    case CScrView::kTop: return 0;
    case CScrView::kBottom: return INT_MAX;
    default: return p;
    }
}

} // namespace

CScrView::CScrView() = default;

CScrView::~CScrView()
{
    DisconnectBars();
}

void CScrView::DisconnectBars()
{
    for (QMetaObject::Connection& connection : m_barConnections)
        QObject::disconnect(connection);
}

// ---------------------------------------------------------------------------
// Sizes

void CScrView::SetMargins(int top, int left)
{
    m_nTopMargin = std::max(top, 0);
    m_nLeftMargin = std::max(left, 0);
}

CRect CScrView::GetUsableClientRect() const
{
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    client.right -= m_nLeftMargin;
    client.bottom -= m_nTopMargin;
    return client;
}

void CScrView::SetScrollSizes(SIZE sizeTotal, SIZE sizeLine)
{
    const CRect usable = GetUsableClientRect();
    const CPoint old = GetScrollPosition();

    m_totalSize = sizeTotal;
    m_lineSize = sizeLine;
    m_pageSize = CSize(usable.Width(), usable.Height());
    m_scrollRange = CSize(std::max(ToInt(static_cast<long long>(sizeTotal.cx) - usable.Width()), 0),
                          std::max(ToInt(static_cast<long long>(sizeTotal.cy) - usable.Height()), 0));

    m_nHorzDivisor = DivisorFor(m_scrollRange.cx);
    m_nVertDivisor = DivisorFor(m_scrollRange.cy);
    m_barRange = CSize(m_scrollRange.cx / m_nHorzDivisor, m_scrollRange.cy / m_nVertDivisor);

    if (GetSafeHwnd() != nullptr)
        UpdateBars();

    OnHScroll2(kTrack, old.x);
    OnVScroll2(kTrack, old.y);
}

void CScrView::UpdateBars()
{
    for (int nBar : {SB_HORZ, SB_VERT}) {
        const int range = nBar == SB_HORZ ? m_barRange.cx : m_barRange.cy;
        const int divisor = GetDivisor(nBar);
        if (range <= 0) {
            SetScrollPos(nBar, 0, 0);
            EnableScrollBarCtrl(nBar, 0);
            continue;
        }
        EnableScrollBarCtrl(nBar, 1);
        SCROLLINFO info{};
        info.cbSize = 32;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = (nBar == SB_HORZ ? m_totalSize.cx : m_totalSize.cy) / divisor;
        info.nPage = static_cast<unsigned int>(std::max((nBar == SB_HORZ ? m_pageSize.cx : m_pageSize.cy) / divisor, 0));
        if (!SetScrollInfo(nBar, &info, 1))
            SetScrollRange(nBar, 0, range, 1);
    }
}

// ---------------------------------------------------------------------------
// Positions

CPoint CScrView::GetScrollPosition() const
{
    return CPoint(ToInt(static_cast<long long>(GetScrollPos(SB_HORZ)) * m_nHorzDivisor),
                  ToInt(static_cast<long long>(GetScrollPos(SB_VERT)) * m_nVertDivisor));
}

void CScrView::SetScrollPosition(CPoint point)
{
    OnHScroll2(kTrack, point.x);
    OnVScroll2(kTrack, point.y);
}

void CScrView::OnHScroll2(unsigned int nSBCode, int pixels)
{
    const auto position = static_cast<unsigned int>(std::max(pixels, 0) / m_nHorzDivisor);
    OnScroll((nSBCode & 0xFF) | (kNoRequest << 8), position, 1);
}

void CScrView::OnVScroll2(unsigned int nSBCode, int pixels)
{
    const auto position = static_cast<unsigned int>(std::max(pixels, 0) / m_nVertDivisor);
    OnScroll(((nSBCode & 0xFF) << 8) | kNoRequest, position, 1);
}

int CScrView::GetScrollPos2(int nBar)
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    return bar != nullptr ? ToInt(static_cast<long long>(bar->GetScrollPos()) * GetDivisor(nBar)) : 0;
}

int CScrView::GetScrollRange2(int nBar, int& minimum, int& maximum)
{
    minimum = 0;
    maximum = 0;
    if (CScrollBar* bar = GetScrollBarCtrl(nBar)) {
        bar->GetScrollRange(&minimum, &maximum);
        minimum = ToInt(static_cast<long long>(minimum) * GetDivisor(nBar));
        maximum = ToInt(static_cast<long long>(maximum) * GetDivisor(nBar));
    }
    return minimum;
}

int CScrView::GetScrollLimit2(int nBar)
{
    // The bar's maximum already excludes its page: the farthest position a
    // zoom may ask for is that maximum, in pixels.
    int minimum = 0;
    int maximum = 0;
    GetScrollRange2(nBar, minimum, maximum);
    return std::max(maximum, 0);
}

// ---------------------------------------------------------------------------
// Scrolling

bool CScrView::AxisScrolls(int nBar) const
{
    return GetScrollBarCtrl(nBar) != nullptr || (GetStyle() & (nBar == SB_HORZ ? kHScrollStyle : kVScrollStyle)) != 0;
}

int CScrView::OnScroll(unsigned int nScrollCode, unsigned int nPos, int bDoScroll)
{
    const CPoint current = GetScrollPosition();
    const long long x =
        RequestedPixels(nScrollCode & 0xFF, current.x, m_nHorzDivisor, m_lineSize.cx, m_pageSize.cx, nPos);
    const unsigned int vertical = (nScrollCode >> 8) & 0xFF;
    const long long y = vertical > kBottom ? current.y
                                           : RequestedPixels(vertical, current.y, m_nVertDivisor, m_lineSize.cy,
                                                             m_pageSize.cy, nPos);
    return OnScrollBy(CSize(ToInt(x - current.x), ToInt(y - current.y)), bDoScroll);
}

int CScrView::OnScrollBy(CSize sizeScroll, int bDoScroll)
{
    if (!AxisScrolls(SB_HORZ))
        sizeScroll.cx = 0;
    if (!AxisScrolls(SB_VERT))
        sizeScroll.cy = 0;
    const CPoint old = GetScrollPosition();
    const long long limitX = static_cast<long long>(std::max(GetScrollLimit(SB_HORZ), 0)) * m_nHorzDivisor;
    const long long limitY = static_cast<long long>(std::max(GetScrollLimit(SB_VERT), 0)) * m_nVertDivisor;
    const int x = ToInt(std::clamp<long long>(static_cast<long long>(old.x) + sizeScroll.cx, 0, limitX));
    const int y = ToInt(std::clamp<long long>(static_cast<long long>(old.y) + sizeScroll.cy, 0, limitY));
    if (!bDoScroll)
        return 1;
    // Moving the pixels is left to the repaint that follows a new position.
    if (x != old.x)
        SetScrollPos(SB_HORZ, x / m_nHorzDivisor, 1);
    if (y != old.y)
        SetScrollPos(SB_VERT, y / m_nVertDivisor, 1);
    if (x != old.x || y != old.y)
        Update();
    return 1;
}

void CScrView::OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar*)
{
    OnScroll((nSBCode & 0xFF) | (kNoRequest << 8), nPos, 1);
}

void CScrView::OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar*)
{
    OnScroll(((nSBCode & 0xFF) << 8) | kNoRequest, nPos, 1);
}

int CScrView::OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt)
{
    const bool horizontal = (nFlags & kWheelHorizontal) != 0;
    const unsigned int request = zDelta > 0 ? kLineUp : kLineDown;
    if ((nFlags & kWheelControl) == 0) {
        // The framework reports a sideways turn as a turn with Shift held.
        if (horizontal || (nFlags & kWheelShift) != 0)
            OnScroll(request | (kNoRequest << 8), 0, 1);
        else
            OnScroll((request << 8) | kNoRequest, 0, 1);
    } else if (!horizontal) {
        if (zDelta > 0)
            ZoomIn();
        else
            ZoomOut();
    }
    Invalidate(1);
    CView::OnMouseWheel(nFlags, zDelta, pt);
    return 1;
}

void CScrView::OnMouseMove(unsigned int nFlags, CPoint point)
{
    m_lastMousePos = point;
    CView::OnMouseMove(nFlags, point);
}

void CScrView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == nullptr)
        return;
    if (pDC->IsPrinting()) {
        pDC->SetViewportOrg(0, 0);
    } else {
        const CPoint scroll = GetScrollPosition();
        pDC->SetViewportOrg(m_nLeftMargin - scroll.x, m_nTopMargin - scroll.y);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

// ---------------------------------------------------------------------------
// Bars

CScrollBar* CScrView::GetScrollBarCtrl(int nBar) const
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return nullptr;
    if (GetParentSplitter(this, 1) == nullptr) {
        CFrameWnd* frame = GetParentFrame();
        if (frame == nullptr)
            return nullptr;
        if (CScrollBar* bar = nBar == SB_VERT ? frame->GetVertScrollBar() : frame->GetHorzScrollBar())
            return bar;
    }
    return m_ownBars[nBar].get();
}

CScrollBar* CScrView::CreateScrollBarCtrl(int nBar)
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return nullptr;
    auto* area = qobject_cast<QNQtScrollArea*>(GetSafeHwnd());
    if (area == nullptr)
        return nullptr;
    if (m_ownBars[nBar] == nullptr) {
        m_ownBars[nBar] = std::make_unique<CScrollBar>();
        QScrollBar* bar = nBar == SB_HORZ ? area->horizontalScrollBar() : area->verticalScrollBar();
        m_ownBars[nBar]->AttachScrollBar(bar);
        CWnd::SetControlID(bar, static_cast<int>(nBar == SB_HORZ ? kOwnHorzBarId : kOwnVertBarId),
                           kControlKindScrollBar);
        SetVisibleScrollBar(nBar, !m_hiddenBars[nBar]);
    }
    return m_ownBars[nBar].get();
}

void CScrView::SetVisibleScrollBar(int nBar, bool visible)
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return;
    m_hiddenBars[nBar] = !visible;
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    auto* area = qobject_cast<QNQtScrollArea*>(GetSafeHwnd());
    if (area != nullptr && m_ownBars[nBar] != nullptr) {
        if (nBar == SB_VERT)
            area->setVerticalScrollBarPolicy(policy);
        else
            area->setHorizontalScrollBarPolicy(policy);
    }
    // A control that is not the area's own (a frame's or a pane's) is shown
    // or hidden itself.
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    if (bar != nullptr && bar != m_ownBars[nBar].get())
        bar->ShowWindow(visible ? 5 : 0);
}

bool CScrView::IsScrollBarVisible(int nBar) const
{
    return (nBar == SB_HORZ || nBar == SB_VERT) && !m_hiddenBars[nBar];
}

// ---------------------------------------------------------------------------
// Window

void CScrView::OnSize(unsigned int nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    SetScrollSizes(m_totalSize, m_lineSize);
}

int CScrView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    CSplitterWnd* splitter = GetParentSplitter(this, 1);
    CFrameWnd* frame = GetParentFrame();
    ViewScrollArea* area = CreateScrollAreaWidget(lpCreateStruct);
    QWidget* viewport = area->viewport();
    RegisterForQtEvents({2, 3, 4, 5, 11, 14, 31, 1001}, viewport);
    RegisterForQtEvents({6, 7, 1002}, area);

    if (splitter != nullptr) {
        // In a splitter the view scrolls with bars of its own on its scroll
        // area, whose actions go to the splitter.  An axis that a derived
        // view already serves with another control keeps that control.
        for (int nBar : {SB_HORZ, SB_VERT}) {
            if (GetScrollBarCtrl(nBar) != nullptr)
                continue;
            CScrollBar* bar = CreateScrollBarCtrl(nBar);
            if (bar == nullptr)
                continue;
            m_barConnections[nBar] = QObject::connect(
                bar, &CScrollBar::scrollActionTriggered, bar,
                [splitter, nBar](unsigned int code, unsigned int pos, CScrollBar* from) {
                    if (nBar == SB_HORZ)
                        splitter->OnHScroll(code, pos, from);
                    else
                        splitter->OnVScroll(code, pos, from);
                });
        }
    } else if (frame != nullptr) {
        // The frame's bars, whose actions come to this view.
        CScrollBar* vert = frame->MacCreateScroll(static_cast<int>(kVScrollStyle));
        CScrollBar* horz = frame->MacCreateScroll(static_cast<int>(kHScrollStyle));
        if (vert != nullptr)
            m_barConnections[SB_VERT] = QObject::connect(
                vert, &CScrollBar::scrollActionTriggered, vert,
                [this](unsigned int code, unsigned int pos, CScrollBar* bar) { OnVScroll(code, pos, bar); });
        if (horz != nullptr)
            m_barConnections[SB_HORZ] = QObject::connect(
                horz, &CScrollBar::scrollActionTriggered, horz,
                [this](unsigned int code, unsigned int pos, CScrollBar* bar) { OnHScroll(code, pos, bar); });
    }
    area->show();
    return CView::OnCreate(lpCreateStruct);
}

void CScrView::OnDestroy()
{
    DisconnectBars();
    if (auto* area = qobject_cast<QNQtScrollArea*>(GetSafeHwnd()))
        area->Cleanup();
    CView::OnDestroy();
}

} // namespace qn
