// The long-pedal recognizer: a bracket-shaped pedal line below a stave, with
// the notches of its pedal marks.  The least form: it records its call and
// recognizes nothing, so no bracket becomes a pedal line yet.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <vector>

namespace qn {

class CLocStaveParams;
class CRLE;

class CLocLongPedal
{
public:
    CLocLongPedal(CRLE* rle, CLocStaveParams* params) : m_pRLE(rle), m_pParams(params) {}

    // Whether the rectangle holds a pedal line; its rectangle and marks are
    // then kept.
    bool Recognize(const CRect& rect);
    const CRect& GetRect() const { return m_rect; }
    // The x of each pedal mark (notch) along the line.
    const std::vector<int>& GetMarks() const { return m_marks; }

private:
    CRLE* m_pRLE;
    CLocStaveParams* m_pParams;
    CRect m_rect{0, 0, 0, 0};
    std::vector<int> m_marks;
};

} // namespace qn
