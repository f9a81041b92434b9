// The least open-head recognizer: the stage stand-in records its call; it
// finds nothing.
#include "Recognition/Notes/StemHalfNotesRecognizer.h"
#include "Recognition/StageStandIns.h"

namespace qn {

StemHalfNotesRecognizer::StemHalfNotesRecognizer(const CLocStem& stem, const CLocStem::TNoteTry* first,
                                                 const CLocStem::TNoteTry* end, CLocStaveParams& params)
    : m_stem(stem), m_first(first), m_end(end), m_params(params)
{
}

void StemHalfNotesRecognizer::Recognize(Array<CLocStem::TNoteTry, 16>&)
{
    StageStandInCall("StemHalfNotesRecognizer::Recognize");
}

} // namespace qn
