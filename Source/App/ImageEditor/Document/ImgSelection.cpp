#include "ImgSelection.h"

#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <algorithm>

namespace qn {

int CImgSelection::DetermineMode(const CPoint& point) const
{
    if (m_handle != kNone)
        return m_handle;
    if (m_rect.left == m_rect.right || m_rect.top == m_rect.bottom)
        return kNone;
    const CRect outer(m_rect.left - kBand, m_rect.top - kBand, m_rect.right + kBand, m_rect.bottom + kBand);
    if (point.x < outer.left || point.x > outer.right || point.y < outer.top || point.y > outer.bottom)
        return kNone;
    const CRect inner(m_rect.left + kBand, m_rect.top + kBand, m_rect.right - kBand, m_rect.bottom - kBand);
    if (point.x >= inner.left && point.x < inner.right && point.y >= inner.top && point.y < inner.bottom)
        return kMove;
    if (point.x >= inner.right)
        return point.y >= inner.bottom ? kBottomRight : point.y < inner.top ? kTopRight : kRight;
    if (point.x <= inner.left)
        return point.y >= inner.bottom ? kBottomLeft : point.y < inner.top ? kTopLeft : kLeft;
    return point.y >= inner.bottom ? kBottom : kTop;
}

int CImgSelection::Begin(const CPoint& point, CWnd* window, int handle, unsigned int value)
{
    if (handle == kNone || handle > kBottomLeft)
        m_rect = CRect(point.x, point.y, point.x, point.y);
    if (handle == kNone)
        handle = kBottomRight;
    m_handle = handle;
    m_value = value;
    m_window = window;
    if (m_window != nullptr)
        m_window->SetCapture();
    m_last = point;
    return handle;
}

void CImgSelection::Update(const CPoint& point)
{
    switch (m_handle) {
    case kNone: return;
    case kMove:
        m_rect.OffsetRect(point.x - m_last.x, point.y - m_last.y);
        break;
    case kLeft: m_rect.left = point.x; break;
    case kRight: m_rect.right = point.x; break;
    case kTop: m_rect.top = point.y; break;
    case kBottom: m_rect.bottom = point.y; break;
    case kTopLeft:
        m_rect.left = point.x;
        m_rect.top = point.y;
        break;
    case kBottomRight:
    case kNew:
        m_rect.right = point.x;
        m_rect.bottom = point.y;
        break;
    case kTopRight:
        m_rect.right = point.x;
        m_rect.top = point.y;
        break;
    case kBottomLeft:
        m_rect.left = point.x;
        m_rect.bottom = point.y;
        break;
    case kSegment: m_rect = CRect(m_last.x, m_last.y, point.x, point.y); break;
    default: return;
    }
    m_last = point;
}

int CImgSelection::End(int normalize)
{
    m_handle = kNone;
    if (m_window != nullptr)
        m_window->ReleaseCapture();
    m_window = nullptr;
    if (normalize == 0)
        return 1;
    m_rect = CRect(std::min(m_rect.left, m_rect.right), std::min(m_rect.top, m_rect.bottom),
                   std::max(m_rect.left, m_rect.right), std::max(m_rect.top, m_rect.bottom));
    if (m_rect.left == m_rect.right || m_rect.top == m_rect.bottom) {
        m_rect.right = m_rect.left;
        m_rect.bottom = m_rect.top;
        return 0;
    }
    return 1;
}

namespace {

// An edge from `from` up to the pixel before `to` (the end belongs to the
// next edge), so that in NOT-XOR mode no pixel of an outline is turned twice.
void Edge(CDC* dc, const CPoint& from, const CPoint& to)
{
    const int dx = (to.x > from.x) - (to.x < from.x);
    const int dy = (to.y > from.y) - (to.y < from.y);
    if (dx == 0 && dy == 0)
        return;
    dc->MoveTo(from.x, from.y);
    dc->LineTo(to.x - dx, to.y - dy);
}

} // namespace

void CImgSelection::DrawBox(CDC* dc, int origin, const tagRECT* clip) const
{
    const CRect& r = m_rect;
    if (dc == nullptr || r.left == r.right || r.top == r.bottom)
        return;
    const int mode = dc->SetROP2(R2_NOTXORPEN);
    const CPoint org = origin != 0 ? dc->SetViewportOrg(0, 0) : CPoint();
    if (clip == nullptr) {
        Edge(dc, CPoint(r.left, r.top), CPoint(r.right, r.top));
        Edge(dc, CPoint(r.right, r.top), CPoint(r.right, r.bottom));
        Edge(dc, CPoint(r.right, r.bottom), CPoint(r.left, r.bottom));
        Edge(dc, CPoint(r.left, r.bottom), CPoint(r.left, r.top));
    } else {
        CRect part(*clip);
        part.InflateRect(1, 1);
        CRect ordered(r);
        ordered.NormalizeRect();
        if (part.IntersectRect(&part, &ordered)) {
            if (part.top == ordered.top)
                Edge(dc, CPoint(part.left, part.top),
                     CPoint(part.right + (part.right != ordered.right ? 1 : 0), part.top));
            if (part.right == ordered.right)
                Edge(dc, CPoint(part.right, part.top),
                     CPoint(part.right, part.bottom + (part.bottom != ordered.bottom ? 1 : 0)));
            if (part.bottom == ordered.bottom)
                Edge(dc, CPoint(part.right, part.bottom),
                     CPoint(part.left - (part.left != ordered.left ? 1 : 0), part.bottom));
            if (part.left == ordered.left)
                Edge(dc, CPoint(part.left, part.bottom),
                     CPoint(part.left, part.top - (part.top != ordered.top ? 1 : 0)));
        }
    }
    if (origin != 0)
        dc->SetViewportOrg(org.x, org.y);
    dc->SetROP2(mode);
}

void CImgSelection::DrawBlock(CDC* dc, unsigned colour, int invert, const tagRECT* clip) const
{
    if (dc == nullptr || m_rect.left == m_rect.right || m_rect.top == m_rect.bottom)
        return;
    CRect block(m_rect);
    block.NormalizeRect();
    if (clip != nullptr) {
        CRect part(*clip);
        part.InflateRect(1, 1);
        if (!block.IntersectRect(&block, &part))
            return;
    }
    CBrush brush(colour);
    CBrush* previous = dc->SelectObject(&brush);
    dc->PatBlt(block.left, block.top, block.Width(), block.Height(), invert != 0 ? PATINVERT : PATCOPY);
    dc->SelectObject(previous);
}

void CImgSelection::DrawThickBox(CDC*, const tagRECT*) const {}

} // namespace qn
