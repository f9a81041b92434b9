// The least notehead localizer and open-head recognizer: the stage
// stand-ins record their calls; they find nothing.
#include "Recognition/Notes/NoteheadsLocalizer.h"
#include "Recognition/Notes/StemHalfNotesRecognizer.h"
#include "Recognition/StageStandIns.h"

#include <algorithm>

namespace qn {

NoteheadsLocalizer::NoteheadsLocalizer(const vireo::Rect& stick, const CLocPage& page, CLocStaveParams& params)
    : m_stick(stick), m_page(page), m_params(params)
{
}

bool NoteheadsLocalizer::AddPair(int pitch, int y)
{
    if (GetPairCount() >= kMaxPairs)
        return false;
    m_pairs.emplace_back(pitch, y);
    return true;
}

void NoteheadsLocalizer::run()
{
    std::vector<std::pair<int, int>> kept;
    for (const auto& p : m_pairs)
        if (std::none_of(kept.begin(), kept.end(), [&](const auto& k) { return k.second == p.second; }))
            kept.push_back(p);
    m_pairs = kept;
    StageStandInCall("NoteheadsLocalizer::run");
}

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
