#include "UI/Console/Controls/MCScrollBar.h"

#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtCore/QEvent>
#include <QtGui/QCursor>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace qn {

IMPLEMENT_DYNCREATE(CMCScrollBar, CWnd)

const char* const CMCScrollBar::lpszClassName = "MCScrollBar";
int CMCScrollBar::m_bRegistered = 1;

namespace {

constexpr unsigned int kLeftButton = 0x0001;  // MK_LBUTTON

} // namespace

CMCScrollBar::CMCScrollBar()
{
    m_pOwner = this;
    Init();
}

CMCScrollBar::CMCScrollBar(unsigned int style, RECT rect, CWnd* parent, unsigned int id) : CMCScrollBar()
{
    Create(style, rect, parent, id);
}

CMCScrollBar::~CMCScrollBar()
{
    StopRepetition();
    if (m_bOwnsScrollBar != 0 && m_pScrollBar != nullptr) {
        m_pScrollBar->DestroyWindow();
        delete m_pScrollBar;
    }
    m_pScrollBar = nullptr;
    if (m_bOwnsWidget)
        DestroyWindow();
}

void CMCScrollBar::Init()
{
    m_bPagingBackward = 0;
    m_bHorizontal = 1;
    m_rectClient.SetRectEmpty();
    m_rectTrack.SetRectEmpty();
    m_rectThumbImage.SetRectEmpty();
    m_rectThumb.SetRectEmpty();
    m_nDragOffset = 0;
    m_nTrackingPos = 0;
    m_bDragging = 0;
    m_pBackgroundBrush = nullptr;
    m_backgroundColor = 0;
    m_imageSize = CSize(0, 0);
    m_pTrack = m_pThumb = m_pTrackMask = m_pThumbMask = m_pTrackDisabled = m_pThumbDisabled = nullptr;
}

void** CMCScrollBar::GetSuperWndProcAddr()
{
    static void* superProc = nullptr;
    return &superProc;
}

int CMCScrollBar::Create(unsigned int style, RECT rect, CWnd* parent, unsigned int id)
{
    QWidget* parentWidget = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
    if (parentWidget == nullptr)
        return 0;
    auto* own = new QWidget(parentWidget);
    const CRect place(rect);
    own->setGeometry(place.left, place.top, place.Width(), place.Height());
    own->setVisible((style & WS_VISIBLE) != 0);
    if (!Attach(own)) {
        delete own;
        return 0;
    }
    m_bOwnsWidget = true;
    m_pParentWnd = parent;
    SetControlID(own, static_cast<int>(id), 0);
    InstallHandlers();
    if (m_bOwnsScrollBar != 0)
        delete m_pScrollBar;
    m_pScrollBar = new CScrollBar;
    m_pScrollBar->Create(style, rect, parent, id * 2);
    m_pScrollBar->ShowWindow(SW_HIDE);
    m_bOwnsScrollBar = 1;
    m_bHorizontal = (style & SBS_VERT) == 0 ? 1 : 0;
    m_rectClient = CRect(0, 0, place.Width(), place.Height());
    m_rectTrack = m_rectClient;
    SpanCrossDirection(m_bHorizontal ? place.Height() : place.Width());
    return 1;
}

int CMCScrollBar::AttachToScroll(CScrollBar* bar)
{
    if (bar == nullptr)
        return 0;
    bar->SetDlgCtrlID(bar->GetDlgCtrlID() * 2);
    if (m_bOwnsScrollBar != 0)
        delete m_pScrollBar;
    m_pScrollBar = bar;
    m_bOwnsScrollBar = 0;
    m_bHorizontal = (bar->GetStyle() & SBS_VERT) == 0 ? 1 : 0;
    CRect window;
    bar->GetWindowRect(&window);
    SpanCrossDirection(m_bHorizontal ? window.Height() : window.Width());
    return 1;
}

void CMCScrollBar::SpanCrossDirection(int extent)
{
    if (m_bHorizontal) {
        m_rectThumb.top = 0;
        m_rectThumb.bottom = extent;
    } else {
        m_rectThumb.left = 0;
        m_rectThumb.right = extent;
    }
}

int CMCScrollBar::SetBitmaps(unsigned int groove, unsigned int handle, unsigned int handlePressed,
                             unsigned int handleHover, unsigned int handleDisabled)
{
    if (m_pScrollBar != nullptr)
        m_pScrollBar->SetBitmaps(groove, handle, handlePressed, handleHover, handleDisabled);
    return 1;
}

int CMCScrollBar::SetBitmaps(unsigned int first, unsigned int second, CRect, unsigned int, unsigned int,
                             unsigned int, unsigned int)
{
    if (m_pScrollBar != nullptr)
        m_pScrollBar->SetHorizontalBitmaps(first, second, 0, 0);
    return 1;
}

void CMCScrollBar::SetThumbLength(int length)
{
    if (m_bHorizontal)
        m_rectThumbImage = CRect(0, 0, std::max(0, length), 0);
    else
        m_rectThumbImage = CRect(0, 0, 0, std::max(0, length));
    PlaceThumb(ThumbStart());
}

int CMCScrollBar::ThumbLength() const
{
    return m_bHorizontal ? m_rectThumbImage.Width() : m_rectThumbImage.Height();
}

int CMCScrollBar::ThumbStart() const
{
    return m_bHorizontal ? m_rectThumb.left : m_rectThumb.top;
}

int CMCScrollBar::ThumbEnd() const
{
    return m_bHorizontal ? m_rectThumb.right : m_rectThumb.bottom;
}

int CMCScrollBar::MainCoord(CPoint point) const
{
    return m_bHorizontal ? point.x : point.y;
}

void CMCScrollBar::PlaceThumb(int start)
{
    if (m_bHorizontal) {
        m_rectThumb.left = start;
        m_rectThumb.right = start + ThumbLength();
    } else {
        m_rectThumb.top = start;
        m_rectThumb.bottom = start + ThumbLength();
    }
}

int CMCScrollBar::SetScrollPos(int pos, int)
{
    if (m_pScrollBar == nullptr)
        return 0;
    const int result = m_pScrollBar->SetScrollPos(pos);
    PlaceThumb(Pos2Coord());
    return result;
}

int CMCScrollBar::SetScrollRange(int min, int max, int redraw)
{
    if (m_pScrollBar == nullptr)
        return 0;
    m_pScrollBar->SetScrollRange(min, max, redraw);
    return 1;
}

int CMCScrollBar::GetScrollRange(int* min, int* max) const
{
    if (m_pScrollBar == nullptr)
        return 0;
    m_pScrollBar->GetScrollRange(min, max);
    return 1;
}

int CMCScrollBar::GetScrollPos() const
{
    return m_pScrollBar != nullptr ? m_pScrollBar->GetScrollPos() : 0;
}

int CMCScrollBar::EnableScrollBar(unsigned int arrows)
{
    return m_pScrollBar != nullptr ? m_pScrollBar->EnableScrollBar(arrows) : 0;
}

int CMCScrollBar::GetScrollLimit()
{
    return m_pScrollBar != nullptr ? m_pScrollBar->GetScrollLimit() : 0;
}

int CMCScrollBar::SetScrollInfo(LPSCROLLINFO info, int redraw)
{
    return m_pScrollBar != nullptr ? m_pScrollBar->SetScrollInfo(info, redraw) : 0;
}

int CMCScrollBar::GetScrollInfo(LPSCROLLINFO info, unsigned int mask)
{
    if (m_pScrollBar == nullptr)
        return 0;
    const int result = m_pScrollBar->GetScrollInfo(info, mask);
    if (result != 0 && info != nullptr && (mask & SIF_TRACKPOS) != 0)
        info->nTrackPos = m_nTrackingPos;
    return result;
}

int CMCScrollBar::SetScrollPageSize(unsigned int page)
{
    SCROLLINFO info;
    info.cbSize = sizeof(info);
    info.fMask = SIF_PAGE;
    info.nPage = page;
    return SetScrollInfo(&info);
}

int CMCScrollBar::SetScrollStepSize(unsigned int step)
{
    SCROLLINFO info;
    info.cbSize = sizeof(info);
    info.fMask = SIF_LINESTEP;
    info.nLineStep = static_cast<int>(step);
    return SetScrollInfo(&info);
}

void CMCScrollBar::ShowScrollBar(int show)
{
    if (GetSafeHwnd() != nullptr)
        ShowWindow(show ? SW_SHOW : SW_HIDE);
    else if (m_pScrollBar != nullptr && m_pScrollBar->GetSafeHwnd() != nullptr)
        m_pScrollBar->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

int CMCScrollBar::Pos2Coord() const
{
    const int lo = m_bHorizontal ? m_rectTrack.left : m_rectTrack.top;
    const int hi = (m_bHorizontal ? m_rectTrack.right : m_rectTrack.bottom) - ThumbLength();
    int min = 0;
    int max = 0;
    int pos = 0;
    if (m_pScrollBar != nullptr) {
        m_pScrollBar->GetScrollRange(&min, &max);
        pos = m_pScrollBar->GetScrollPos();
    }
    int coord = 0;
    if (max > min)
        coord = lo + static_cast<int>(static_cast<double>(hi - lo) * (pos - min) / (max - min) + 0.5);
    else
        coord = lo + (hi - lo) / 2;
    if (coord > hi)
        coord = hi;
    if (coord < lo)
        coord = lo;
    return coord;
}

int CMCScrollBar::Coord2Pos(int coord) const
{
    const int lo = m_bHorizontal ? m_rectTrack.left : m_rectTrack.top;
    const int hi = (m_bHorizontal ? m_rectTrack.right : m_rectTrack.bottom) - ThumbLength();
    int min = 0;
    int max = 0;
    if (m_pScrollBar != nullptr)
        m_pScrollBar->GetScrollRange(&min, &max);
    int pos = 0;
    if (max > min && hi > lo)
        pos = min + static_cast<int>(static_cast<double>(max - min) * (coord - lo) / (hi - lo) + 0.5);
    // A travel of zero length, like an empty range, gives the minimum.
    if (pos > max)
        pos = max;
    if (pos < min)
        pos = min;
    return pos;
}

void CMCScrollBar::InstallHandlers()
{
    CWnd::InstallHandlers();
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove, QEvent::Resize});
}

void CMCScrollBar::DoMessage(int code, int pos)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    const auto sbCode = static_cast<unsigned int>(code);
    const auto position = static_cast<unsigned int>(pos) & 0xFFFFu;
    if (m_bHorizontal)
        parent->OnHScroll(sbCode, position, m_pScrollBar);
    else
        parent->OnVScroll(sbCode, position, m_pScrollBar);
}

void CMCScrollBar::OnPaint()
{
    // The track and thumb images are never given in this program: the
    // memory composition draws nothing.
    CWnd::OnPaint();
}

void CMCScrollBar::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    const int coord = MainCoord(point);
    if (m_rectThumb.PtInRect(point)) {
        int min = 0;
        int max = 0;
        GetScrollRange(&min, &max);
        m_nTrackingPos = min - 1;
        m_bDragging = 1;
        m_nDragOffset = coord - ThumbStart();
        SetCapture();
        return;
    }
    CMCRepetition::OnLButtonDown(nFlags, point);
    m_bPagingBackward = coord < ThumbStart() ? 1 : 0;
    DoMessage(m_bPagingBackward ? SB_LINEUP : SB_LINEDOWN, 0);
}

void CMCScrollBar::RepFunction()
{
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr)
        return;
    const QPoint local = widget->mapFromGlobal(QCursor::pos());
    const int coord = MainCoord(CPoint(local.x(), local.y()));
    if (m_bPagingBackward) {
        if (coord < ThumbStart())
            DoMessage(SB_LINEUP, 0);
    } else if (coord > ThumbEnd()) {
        DoMessage(SB_LINEDOWN, 0);
    }
}

void CMCScrollBar::ThumbFromMouse(CPoint point)
{
    const int trackStart = m_bHorizontal ? m_rectTrack.left : m_rectTrack.top;
    const int trackEnd = m_bHorizontal ? m_rectTrack.right : m_rectTrack.bottom;
    int start = MainCoord(point) - m_nDragOffset;
    if (start < trackStart)
        start = trackStart;
    if (start + ThumbLength() > trackEnd)
        start = trackEnd - ThumbLength();
    const CRect before = m_rectThumb;
    PlaceThumb(start);
    if (before != m_rectThumb)
        Invalidate();
}

void CMCScrollBar::OnMouseMove(unsigned int nFlags, CPoint point)
{
    CMCRepetition::OnMouseMove(nFlags, point);
    if ((nFlags & kLeftButton) == 0 || m_bDragging == 0)
        return;
    ThumbFromMouse(point);
    const int pos = Coord2Pos(ThumbStart());
    if (pos == m_nTrackingPos)
        return;
    m_nTrackingPos = pos;
    DoMessage(SB_THUMBTRACK, pos);
    if (m_pScrollBar != nullptr)
        m_pScrollBar->SetScrollPos(pos);
}

void CMCScrollBar::OnLButtonUp(unsigned int nFlags, CPoint point)
{
    CMCRepetition::OnLButtonUp(nFlags, point);
    if (m_bDragging == 0)
        return;
    m_bDragging = 0;
    if (GetCapture() == this)
        ReleaseCapture();
    ThumbFromMouse(point);
    DoMessage(SB_THUMBPOSITION, Coord2Pos(ThumbStart()));
}

void CMCScrollBar::OnTimer(unsigned int nIDEvent)
{
    CMCRepetition::OnTimer(nIDEvent);
    CWnd::OnTimer(nIDEvent);
}

void CMCScrollBar::OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    CMCRepetition::OnActivate(nState, pWndOther, bMinimized);
}

void CMCScrollBar::OnEnable(int bEnable)
{
    CMCRepetition::OnEnable(bEnable);
    CWnd::OnEnable(bEnable);
}

void CMCScrollBar::OnSize(unsigned int nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    m_rectTrack.right += cx - m_rectClient.Width();
    m_rectTrack.bottom += cy - m_rectClient.Height();
    m_rectClient = CRect(0, 0, cx, cy);
    SpanCrossDirection(m_bHorizontal ? cy : cx);
}

} // namespace qn
