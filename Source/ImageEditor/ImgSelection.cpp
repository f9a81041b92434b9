#include "ImageEditor/ImgSelection.h"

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

} // namespace qn
