// Regions: one bounding rectangle, or a list of rectangles whose union is the
// region, plus a marker that tells a drawing context not to clip at all.
//
// Only union combines regions; the other combination modes leave a region
// as it was.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/GdiObject.h"

#include <vector>

namespace qn {

class CRgn : public CGdiObject
{
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;
    ~CRgn() override;

    // The bounding rectangle becomes the normalised rectangle and the list is
    // emptied; 1 (CreateRectRgnIndirect with null: 0 and nothing changed).
    int CreateRectRgn(int x1, int y1, int x2, int y2);
    int CreateRectRgnIndirect(const tagRECT* lpRect);
    int SetRectRgn(int x1, int y1, int x2, int y2);
    int SetRectRgn(const tagRECT* lpRect);

    // RGN_OR: the list becomes the rectangles of the first region followed by
    // those of the second.  Every mode returns 0.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    // A null source turns clipping off (1); otherwise the rectangles are
    // copied, not the marker: COMPLEXREGION with a list, SIMPLEREGION without.
    int CopyRgn(const CRgn* pRgnSrc);
    // Intersects every rectangle with the given one and turns clipping on.
    void MacIntersectWithRect(const tagRECT* lpRect);
    int OffsetRgn(int x, int y);
    int OffsetRgn(tagPOINT point);
    // The union of the list, or the bounding rectangle; NULLREGION while
    // clipping is off, else COMPLEXREGION with a list and SIMPLEREGION without.
    int GetRgnBox(tagRECT* lpRect) const;

    int EqualRgn(const CRgn*) const { return 0; }
    int PtInRegion(int, int) const { return 0; }
    int PtInRegion(tagPOINT) const { return 0; }
    int RectInRegion(const tagRECT*) const { return 0; }

    operator CRgn*() const { return static_cast<CRgn*>(m_hObject); }
    static CRgn* FromHandle(CRgn* hRgn) { return hRgn; }

    // What a drawing context installs.
    const std::vector<CRect>& GetRects() const { return m_rects; }
    const CRect& GetBoundingRect() const { return m_bounds; }
    bool IsClippingOff() const { return m_bClippingOff; }
    void SetClippingOff(bool bOff) { m_bClippingOff = bOff; }

private:
    // The rectangles the region stands for: the list, or the bounding rectangle.
    std::vector<CRect> Rectangles() const;
    template <typename Change>
    void ForEachRect(Change change);

    std::vector<CRect> m_rects;
    CRect m_bounds{0, 0, 0, 0};
    bool m_bClippingOff = false;
};

} // namespace qn
