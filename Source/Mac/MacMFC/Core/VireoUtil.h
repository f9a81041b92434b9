// Rectangles and points between the framework's geometry, the recognizer
// library's and the recognition code's 16-bit rectangles.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "vireo/Geometry.h"

#include <cstdint>

namespace qn {

// left, top, right, bottom as 16-bit values (right and bottom exclusive).
struct QNRECT
{
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

class VireoUtil
{
public:
    static vireo::Rect toVireoRect(const CRect& rect);
    static void toVireoRect(const CRect& rect, vireo::Rect& out);
    static CRect toCRect(const vireo::Rect& rect);
    static void toCRect(const vireo::Rect& rect, CRect& out);
    static CRect toCRect(const QNRECT& rect);
    // Each value keeps its low 16 bits.
    static QNRECT toQNRECT(const vireo::Rect& rect);
    static QNRECT toQNRECT(const CRect& rect);
    static void toVireoPoint(const CPoint& point, vireo::Point& out);
};

} // namespace qn
