// A ruler along the top or the left edge of a score view, scaled by the
// view's ruler unit.  So far the least of it: it knows its view and its
// direction and records its drawing (qn::RecordStandInCall); no markers,
// no scale and no dragging yet.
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

private:
    bool m_bVertical;
    CScrollZoomView* m_pView = nullptr;
};

} // namespace qn
