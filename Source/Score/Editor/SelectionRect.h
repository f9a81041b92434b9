// The rubber band the user drags over a page to select: where the drag
// began, where it is now and where it was before the last move.  Each
// point is held twice (device pixels and layout units, CPointEx); the hit
// tests of the laid-out staves read the layout x and the device y.
#pragma once

#include "Score/Editor/PointEx.h"

#include <cstdlib>

namespace qn {

class CSelectionRect
{
public:
    CSelectionRect() = default;
    virtual ~CSelectionRect() = default;

    // A new drag: begin, end and the previous end all become the point.
    void SetSelBegin(const CPointEx& point)
    {
        m_begin = point;
        m_end = point;
        m_previousEnd = point;
    }
    // The drag moves on: the end so far becomes the previous end.
    void SetSelEnd(const CPointEx& point)
    {
        m_previousEnd = m_end;
        m_end = point;
    }
    const CPointEx& GetSelBegin() const { return m_begin; }
    const CPointEx& GetSelEnd() const { return m_end; }
    const CPointEx& GetPreviousSelEnd() const { return m_previousEnd; }

    // Remembers whether the end lies above the begin (device y).
    void SetInvertion() { m_bInverted = m_end.m_device.y < m_begin.m_device.y; }
    bool IsInverted() const { return m_bInverted; }
    // More than 40 device pixels wide or high (exactly 40 is not).
    bool IsBigEnoughToZoom() const
    {
        return std::labs(static_cast<long>(m_begin.m_device.x) - m_end.m_device.x) > 40 ||
               std::labs(static_cast<long>(m_begin.m_device.y) - m_end.m_device.y) > 40;
    }

private:
    CPointEx m_begin;
    CPointEx m_end;
    CPointEx m_previousEnd;
    bool m_bInverted = false;
};

} // namespace qn
