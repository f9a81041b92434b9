// A ruler along the top or the left edge of a score view: the current page
// as a white band, a scale in the display units counted from the page's
// origin, and markers (margins, indents, staff positions) that the user
// drags with the mouse.  The view draws it in its 20-pixel band and routes
// its mouse there; at the end of a drag the ruler reports the marker's
// identifier and new position to the view (OnRulerChange).
#pragma once

#include "Score/Pagging/RulerMarker.h"

#include <cstdint>

namespace qn {

class CDC;
class CScrollZoomView;

class CQNRuler
{
public:
    // The thickness of the band; labels stand at kLabelBaseline across it.
    static constexpr int kBand = 20;
    static constexpr int kLabelBaseline = 13;
    // The least distance between two labels, in pixels.
    static constexpr int kMinLabelSpacing = 30;

    explicit CQNRuler(bool vertical) : m_bVertical(vertical) {}

    void Initialize(CScrollZoomView* view) { m_pView = view; }
    CScrollZoomView* GetView() const { return m_pView; }
    bool IsVertical() const { return m_bVertical; }

    // Appends a marker with the default colours, or with its own; a
    // negative position becomes 0.
    void AddPosition(int position, int identifier, bool side, bool tab);
    void AddPosition(int position, int identifier, bool side, bool tab, uint32_t fill, uint32_t dark,
                     uint32_t light);
    // The markers in the order they were added; the editing context
    // replaces them whenever the rulers are brought up to date.
    CRulerMarkers& GetPositions() { return m_positions; }
    const CRulerMarkers& GetPositions() const { return m_positions; }

    // Where the marker is drawn: its client coordinate along the ruler
    // (the view's client area, past the other ruler's band).
    int ClientCoordinateOf(const CRulerMarker& marker) const;

    // Draws the band, the page, the scale and the markers, then the corner
    // box (client coordinates; the viewport origin is left at 0, 0).
    void Draw(CDC* dc);
    // A press at the client point inside the band: the marker of that half
    // within 5 pixels becomes the dragged one (the last of several).
    void OnLMouseButton(int x, int y);
    int GetDraggedIdentifier() const { return m_nDragged; }
    bool IsDragging() const { return m_nDragged != 0; }
    // The dragged marker (every one with its identifier) follows the client
    // coordinate along the ruler, never before the page's origin.
    void MouseMove(int coordinate);
    // Ends the drag and reports the dragged marker's position to the view.
    void OnLButtonUp();

private:
    // The page's origin along the ruler, from the edge of the scrolled area.
    int PageOffset() const;
    // The layout position under a client coordinate along the ruler, less
    // `hundredths` of a pixel (the other ruler's band).
    double LayoutAt(int coordinate, int hundredths) const;
    void DrawScale(CDC* dc, int extent);
    void DrawMarker(CDC* dc, const CRulerMarker& marker, int m, uint32_t face);

    CScrollZoomView* m_pView = nullptr;
    CRulerMarkers m_positions;
    bool m_bVertical;
    int32_t m_nDragged = 0;
};

} // namespace qn
