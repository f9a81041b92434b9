// Where on which scanned page an object was recognized.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

struct CRecogRect
{
    CRecogRect() = default;
    CRecogRect(int page, const CRect& rect) : m_rect(rect), m_nPage(page) {}

    CRect m_rect{0, 0, 0, 0};  // pixels of the page image
    int m_nPage = -1;          // -1: no recognition area
};

} // namespace qn
