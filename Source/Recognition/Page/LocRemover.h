// Erases recognized objects from the page image.  So far the least of it:
// it keeps and records the rectangles it is asked to erase.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <array>
#include <vector>

namespace qn {

class CRLE;

class CLocRemover
{
public:
    explicit CLocRemover(CRLE* rle) : m_pRLE(rle) {}
    void RemoveRect(const CRect& r);
    // The slanted band between column x1 (rows y1a..y1b) and column x2
    // (rows y2a..y2b).
    void RemoveSkew(int x1, int y1a, int y1b, int x2, int y2a, int y2b);
    void Clear();
    const std::vector<CRect>& GetRects() const { return m_rects; }
    // The slanted bands asked for: x1, y1a, y1b, x2, y2a, y2b.
    const std::vector<std::array<int, 6>>& GetSkews() const { return m_skews; }

private:
    CRLE* m_pRLE;
    std::vector<CRect> m_rects;
    std::vector<std::array<int, 6>> m_skews;
};

} // namespace qn
