// The rubber band of the image view: a rectangle in device pixels that the
// mouse creates, moves, or resizes by its edges and corners (bands 4 pixels
// either side of them), and, for the line and deskew tools, a segment from
// its first corner to its second.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

class CDC;
class CWnd;

class CImgSelection
{
public:
    // What a drag changes.
    enum Handle : int
    {
        kNone = 0,
        kMove = 1,
        kLeft = 2,
        kRight = 3,
        kTop = 4,
        kBottom = 5,
        kTopLeft = 6,
        kBottomRight = 7,
        kTopRight = 8,
        kBottomLeft = 9,
        kNew = 10,
        kSegment = 11
    };
    static constexpr int kBand = 4;

    CImgSelection() = default;
    explicit CImgSelection(const CRect& rect) : m_rect(rect) {}

    // The handle a press at the point takes (the drag's own while dragging).
    int DetermineMode(const CPoint& point) const;
    // Starts a drag (the window, when given, captures the mouse); handle 0
    // starts a new rectangle at the point, growing from its bottom-right
    // corner.  The handle used.
    int Begin(const CPoint& point, CWnd* window, int handle, unsigned int value);
    // Changes the rectangle by the drag's handle.
    void Update(const CPoint& point);
    // Ends the drag.  With `normalize` the rectangle is ordered; an empty one
    // collapses onto its top-left corner and the result is 0.
    int End(int normalize);

    // The outline with the context's pen in NOT-XOR mode, so that drawing it
    // twice leaves the pixels as they were; with `origin` the viewport origin
    // is (0, 0) while it is drawn.  With a clip rectangle only the edges that
    // border the part of the rectangle within the clip grown by a pixel.
    // Nothing for a rectangle without width or height.
    void DrawBox(CDC* dc, int origin, const tagRECT* clip = nullptr) const;
    // Fills the rectangle, or its part within the clip grown by a pixel,
    // with a solid brush of the colour (0x00BBGGRR): inverting where the
    // colour's bits are set with `invert`, else covering.  Nothing for a
    // rectangle without width or height.
    void DrawBlock(CDC* dc, unsigned colour, int invert, const tagRECT* clip = nullptr) const;
    // The image view draws no thick frame: nothing.
    void DrawThickBox(CDC* dc, const tagRECT* clip) const;

    bool IsDragging() const { return m_handle != kNone; }
    int GetHandle() const { return m_handle; }

    CRect m_rect;

private:
    CPoint m_last;
    int m_handle = kNone;
    unsigned int m_value = 0;
    CWnd* m_window = nullptr;
};

} // namespace qn
