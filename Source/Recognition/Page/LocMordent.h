// The mordent localizer of one stave.  The least of it: it records each
// search and finds no mordent (the tests set an answer through the stage
// stand-ins: the kind of a mordent found in the box); a found mordent's
// kind, rectangle and side stay in the object.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

class CRLE;
class CLocStaveParams;

class CLocMordent
{
public:
    static constexpr int kDirectionUp = -1;
    static constexpr int kDirectionDown = 1;
    static constexpr int kDirectionBoth = 0;

    CLocMordent(CRLE& rle, CLocStaveParams& params) : m_rle(rle), m_params(params) {}

    // A mordent beside the notes of a stem: above them (kDirectionUp),
    // below (kDirectionDown) or on either side.
    bool LookForMordent(const CRect& box, const CRect& stick, int direction);
    bool LookForMordent(const CRect& box, int direction, bool unused);

    int GetKind() const { return m_kind; }
    const CRect& GetRect() const { return m_rect; }
    bool IsAbove() const { return m_above; }

private:
    bool Answer(const char* name, const CRect& box, int direction);

    CRLE& m_rle;
    CLocStaveParams& m_params;
    int m_kind = 0;
    CRect m_rect;
    bool m_above = false;
};

} // namespace qn
