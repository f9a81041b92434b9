// Erases recognized objects from the page image.  So far the least of it:
// it keeps and records the rectangles it is asked to erase.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <vector>

namespace qn {

class CRLE;

class CLocRemover
{
public:
    explicit CLocRemover(CRLE* rle) : m_pRLE(rle) {}
    void RemoveRect(const CRect& r);
    void Clear();
    const std::vector<CRect>& GetRects() const { return m_rects; }

private:
    CRLE* m_pRLE;
    std::vector<CRect> m_rects;
};

} // namespace qn
