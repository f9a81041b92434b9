#include "Mac/MacMFC/GDI/Rgn.h"

#include "Mac/MacMFC/GDI/GdiTypes.h"

#include <algorithm>

namespace qn {

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CRgn::~CRgn()
{
    m_rects.clear();
}

int CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return SetRectRgn(x1, y1, x2, y2);
}

int CRgn::CreateRectRgnIndirect(const tagRECT* lpRect)
{
    if (lpRect == nullptr)
        return 0;
    return SetRectRgn(lpRect);
}

int CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    m_bounds.SetRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    m_rects.clear();
    SetCreated();
    return 1;
}

int CRgn::SetRectRgn(const tagRECT* lpRect)
{
    if (lpRect == nullptr)
        return 0;
    return SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

std::vector<CRect> CRgn::Rectangles() const
{
    if (m_rects.empty())
        return {m_bounds};
    return m_rects;
}

template <typename Change>
void CRgn::ForEachRect(Change change)
{
    if (m_rects.empty()) {
        change(m_bounds);
        return;
    }
    for (CRect& rect : m_rects)
        change(rect);
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    if (nCombineMode != RGN_OR || pRgn1 == nullptr || pRgn2 == nullptr)
        return 0;
    std::vector<CRect> combined = pRgn1->Rectangles();
    const std::vector<CRect> second = pRgn2->Rectangles();
    combined.insert(combined.end(), second.begin(), second.end());
    m_rects = std::move(combined);
    return 0;
}

int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    if (pRgnSrc == nullptr) {
        m_bClippingOff = true;
        return 1;
    }
    m_bounds = pRgnSrc->m_bounds;
    m_rects = pRgnSrc->m_rects;
    return m_rects.empty() ? SIMPLEREGION : COMPLEXREGION;
}

void CRgn::MacIntersectWithRect(const tagRECT* lpRect)
{
    if (lpRect == nullptr)
        return;
    const CRect limit(*lpRect);
    ForEachRect([&limit](CRect& rect) { rect.IntersectRect(&rect, &limit); });
    m_bClippingOff = false;
}

int CRgn::OffsetRgn(int x, int y)
{
    ForEachRect([x, y](CRect& rect) { rect.OffsetRect(x, y); });
    return 1;
}

int CRgn::OffsetRgn(tagPOINT point)
{
    return OffsetRgn(point.x, point.y);
}

int CRgn::GetRgnBox(tagRECT* lpRect) const
{
    if (lpRect != nullptr) {
        CRect box = m_rects.empty() ? m_bounds : m_rects.front();
        for (size_t i = 1; i < m_rects.size(); ++i)
            box.UnionRect(&box, &m_rects[i]);
        *lpRect = box;
    }
    if (m_bClippingOff)
        return NULLREGION;
    return m_rects.empty() ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace qn
