// The open-notehead recognizer of a stem by the recognizer's networks.  The
// least of it: it records its call and finds no head.
#pragma once

#include "Mac/MacMFC/Core/Array.h"
#include "Recognition/Notes/LocStem.h"

namespace qn {

class CLocStaveParams;

class StemHalfNotesRecognizer
{
public:
    StemHalfNotesRecognizer(const CLocStem& stem, const CLocStem::TNoteTry* first, const CLocStem::TNoteTry* end,
                            CLocStaveParams& params);

    // Appends each open head found among the tries (rectangle, side,
    // recognition pitch), at most 16.
    void Recognize(Array<CLocStem::TNoteTry, 16>& results);

private:
    const CLocStem& m_stem;
    const CLocStem::TNoteTry* m_first;
    const CLocStem::TNoteTry* m_end;
    CLocStaveParams& m_params;
};

} // namespace qn
