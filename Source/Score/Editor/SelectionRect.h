// The rubber band the user drags over a page to select: where the drag
// began, where it is now and where it was before the last move.  Each
// point is held twice (device pixels and layout units, CPointEx); the hit
// tests of the laid-out staves read the layout x and the device y, the
// drawing and the size test read the device points only.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Score/Editor/PointEx.h"

#include <cstdlib>

namespace qn {

class CSelectionRect
{
public:
    CSelectionRect() = default;
    virtual ~CSelectionRect() = default;

    // A new drag: begin, end and the previous end all become the point, and
    // the next drawing step has nothing to erase.
    void SetSelBegin(const CPointEx& point)
    {
        m_begin = point;
        m_end = point;
        m_previousEnd = point;
        m_bFirstDraw = true;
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

    // The next GetDrawRects draws without erasing (the band was drawn over
    // by a repaint).
    void SetFirstDraw() { m_bFirstDraw = true; }
    bool IsFirstDraw() const { return m_bFirstDraw; }

    // One step of drawing the band: `draw` becomes a new rectangle from the
    // begin to the end, `erase` a new one from the begin to the previous
    // end (null on the first step), both the caller's to delete; the
    // scroll position is taken and `clipOut` is `clip` moved by the scroll
    // since the call before, so that a clip taken before scrolling still
    // covers the same area.  Corners are device points as they stand (not
    // normalised).
    void GetDrawRects(CRect*& erase, CRect*& draw, CRect clip, CRect& clipOut, CPoint scroll);
    const CPoint& GetScroll() const { return m_scroll; }
    const CPoint& GetPreviousScroll() const { return m_previousScroll; }

private:
    CPointEx m_begin;
    CPointEx m_end;
    CPointEx m_previousEnd;
    CPoint m_scroll{0, 0};
    CPoint m_previousScroll{0, 0};
    bool m_bFirstDraw = true;
    bool m_bInverted = false;
};

} // namespace qn
