// The localizer of noteheads along a stick by the recognizer's networks.
// The least of it: it keeps the (pitch, y) pairs it is given, records its
// run and localizes nothing.
#pragma once

#include "Recognition/Notes/LocNote.h"
#include "vireo/Geometry.h"

#include <vector>

namespace qn {

class CLocPage;
class CLocStaveParams;

class NoteheadsLocalizer
{
public:
    static constexpr int kMaxPairs = 100;

    NoteheadsLocalizer(const vireo::Rect& stick, const CLocPage& page, CLocStaveParams& params);

    // A recognition pitch and the row of its head; false beyond 100 pairs.
    bool AddPair(int pitch, int y);
    int GetPairCount() const { return static_cast<int>(m_pairs.size()); }
    // Drops pairs whose row repeats an earlier one and localizes the heads.
    void run();
    int GetResultCount() const { return static_cast<int>(m_results.size()); }
    // Result i: head rectangle, left flag and recognition pitch.
    const CLocNote& GetResult(int i) const { return m_results[static_cast<size_t>(i)]; }

private:
    vireo::Rect m_stick;
    const CLocPage& m_page;
    CLocStaveParams& m_params;
    std::vector<std::pair<int, int>> m_pairs;
    std::vector<CLocNote> m_results;
};

} // namespace qn
