// The page preview of the Page Margins dialog: the page scaled into the
// control, centred, with a shadow and its four margins as lines across it.
#pragma once

#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

class CDC;

class CPagePreviewWnd : public CStatic
{
    DECLARE_DYNAMIC(CPagePreviewWnd)
public:
    // How far the shadow lies below and right of the page, in pixels.
    static constexpr int kShadowOffset = 4;
    // The page fills this much of the control at most.
    static constexpr double kFill = 0.95;

    CPagePreviewWnd() = default;

    // The page size and margins (left, top, right, bottom) in 1/360 mm, and
    // whether a shadow is drawn; repaints.  1.
    int SetMeasure(const tagSIZE* size, const tagRECT* margins, int shadow);
    // The page rectangle centred in a client rectangle, and its scale in
    // pixels per page unit; 0 (and an empty page) for a page or client
    // without a size.
    double CalcRatio(CRect& page, const CRect& client) const;
    // A point of the control in page coordinates; the origin for a page
    // without a size.
    CPoint WndToImg(CPoint point) const;
    // The page, its shadow and its margin lines over a client rectangle;
    // nothing for a page or client without a size.
    void DrawPreview(CDC& dc, const CRect& client) const;
    void OnDraw(CDC* pDC) override;

    const CRect& GetMargins() const { return m_margins; }
    const CSize& GetPageSize() const { return m_size; }

private:
    CRect m_margins{0, 0, 0, 0};
    CSize m_size{0, 0};
    int m_bShadow = 0;
};

} // namespace qn
