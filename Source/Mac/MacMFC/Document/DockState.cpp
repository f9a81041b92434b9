#include "Mac/MacMFC/Document/DockState.h"

#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

namespace qn {

IMPLEMENT_SERIAL(CDockState, CObject, 0)

CControlBarInfo::CControlBarInfo() = default;

void CControlBarInfo::Serialize(CArchive&, CDockState*)
{
}

int CControlBarInfo::LoadState(const char*, int, CDockState*)
{
    return 0;
}

int CControlBarInfo::SaveState(const char*, int)
{
    return 0;
}

CDockState::CDockState()
{
    // The system metrics answer 0 here, so both rectangles are empty.
    constexpr int kScreenWidth = 0, kScreenHeight = 1, kIconWidth = 11, kIconHeight = 12, kSmallCaptionHeight = 51;
    m_rectDevice.SetRect(0, 0, GetSystemMetrics(kScreenWidth), GetSystemMetrics(kScreenHeight));
    m_rectClip = m_rectDevice;
    m_rectClip.right -= GetSystemMetrics(kIconWidth);
    m_rectClip.bottom -= GetSystemMetrics(kIconHeight) + GetSystemMetrics(kSmallCaptionHeight);
}

CDockState::~CDockState()
{
    Clear();
}

void CDockState::Serialize(CArchive&)
{
}

void CDockState::LoadState(const char*)
{
}

void CDockState::SaveState(const char*)
{
}

void CDockState::Clear()
{
    for (int i = 0; i < m_arrBarInfo.GetSize(); ++i)
        delete static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
    m_arrBarInfo.RemoveAll();
}

CSize CDockState::GetScreenSize() const
{
    return m_rectDevice.Size();
}

void CDockState::SetScreenSize(CSize& size)
{
    m_sizeLogical = size;
    m_bScaling = size != m_rectDevice.Size() ? 1 : 0;
}

void CDockState::ScalePoint(CPoint& point) const
{
    if (m_bScaling) {
        point.x = MulDiv(point.x, m_rectDevice.Width(), m_sizeLogical.cx);
        point.y = MulDiv(point.y, m_rectDevice.Height(), m_sizeLogical.cy);
    }
    if (point.x > m_rectClip.right)
        point.x = m_rectClip.right;
    if (point.y > m_rectClip.bottom)
        point.y = m_rectClip.bottom;
}

void CDockState::ScaleRectPos(CRect& rect) const
{
    if (m_bScaling) {
        const int x = MulDiv(rect.left, m_rectDevice.Width(), m_sizeLogical.cx);
        const int y = MulDiv(rect.top, m_rectDevice.Height(), m_sizeLogical.cy);
        rect.OffsetRect(x - rect.left, y - rect.top);
    }
    int dx = 0;
    int dy = 0;
    if (rect.left > m_rectClip.right)
        dx = m_rectClip.right - rect.left;
    else if (rect.right < m_rectClip.left)
        dx = m_rectClip.left - rect.left;
    if (rect.top > m_rectClip.bottom)
        dy = m_rectClip.bottom - rect.top;
    else if (rect.bottom < m_rectClip.top)
        dy = m_rectClip.top - rect.top;
    if (dx != 0 || dy != 0)
        rect.OffsetRect(dx, dy);
}

} // namespace qn
