// Rectangles of the page-structure localizer: every edge inside the
// rectangle, empty when right < left or bottom < top.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <algorithm>

namespace qn::localizer {

inline CRect EmptyRect()
{
    return CRect(0, 0, -1, -1);
}
inline bool IsEmpty(const CRect& r)
{
    return r.right < r.left || r.bottom < r.top;
}
inline int Width(const CRect& r)
{
    return IsEmpty(r) ? 0 : r.right - r.left + 1;
}
inline int Height(const CRect& r)
{
    return IsEmpty(r) ? 0 : r.bottom - r.top + 1;
}
// The union; an empty rectangle adds nothing.
inline CRect Union(const CRect& a, const CRect& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}
inline CRect Intersect(const CRect& a, const CRect& b)
{
    return CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

} // namespace qn::localizer
