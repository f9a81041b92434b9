// The multi-measure-rest localizer of one stave.  The least of it: it
// records each measure it is asked about and finds no rest (the tests set
// an answer through the stage stand-ins); the rest's rectangle and number
// stay in the object when one is found.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

namespace vireo {
class Vireo;
}

namespace qn {

class CRLE;
class CRecogRoutines;
struct StaveDescr;

class CLocMultimeasureRest
{
public:
    CLocMultimeasureRest(CRLE& rle, StaveDescr& stave, CRecogRoutines& context, vireo::Vireo& vireo)
        : m_rle(rle), m_stave(stave), m_context(context), m_vireo(vireo)
    {
    }

    // Whether a multi-measure rest lies in the rectangle.
    bool Recognize(const CRect& rect);
    const CRect& GetRect() const { return m_rect; }
    int GetNumber() const { return m_number; }

private:
    CRLE& m_rle;
    StaveDescr& m_stave;
    CRecogRoutines& m_context;
    vireo::Vireo& m_vireo;
    CRect m_rect;
    int m_number = 0;
};

} // namespace qn
