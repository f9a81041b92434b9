// A ruler along the top or the left edge of a score view, scaled by the
// view's ruler unit.  So far the least of it: it knows its view and its
// direction, records its drawing and its drag steps
// (qn::RecordStandInCall) and knows whether a drag is in progress; no
// markers and no scale yet, so a drag changes nothing.
#pragma once

namespace qn {

class CDC;
class CScrollZoomView;

class CQNRuler
{
public:
    explicit CQNRuler(bool vertical) : m_bVertical(vertical) {}

    void Initialize(CScrollZoomView* view) { m_pView = view; }
    CScrollZoomView* GetView() const { return m_pView; }
    bool IsVertical() const { return m_bVertical; }
    // Draws the ruler in the band of its edge.
    void Draw(CDC* dc);
    // A drag of the marker nearest to the client point starts.
    void OnLMouseButton(int x, int y);
    bool IsDragging() const { return m_bDragging; }
    // The dragged marker follows the coordinate along the ruler.
    void MouseMove(int coordinate);
    // The drag ends.
    void OnLButtonUp();

private:
    bool m_bVertical;
    CScrollZoomView* m_pView = nullptr;
    bool m_bDragging = false;
};

} // namespace qn
