// A scope in which a score's music does not change, only the values derived
// from it are set again (the walks of a load and of the page layouts that
// follow it when a file is opened).  Inside it a stem given the same beam
// line as the last time in the same scope, with itself and its event's
// arrangement as that call left them, keeps its result instead of arranging
// its event again (the beams of a score are walked several times while it
// opens).  Nested scopes count as one; the switch turns the shortcut off to
// compare results.
//
// Opening a score file walks every beam five times (once when the load
// finishes: a beam's check fits its stems, and the staff recalculates only its
// other symbols after the checks; twice in each of the two page layouts), and
// each walk gave each stem its beam line, sorted its heads and arranged its
// event again. The open runs in a qn::CRefitScope (numbered by the score):
// inside it a stem remembers the line a call gave it when the call left its
// beam height as it found it, with its beam, the beam's side, its event and
// that event's count of arrangements
// (CVerticalEventChunk::GetArrangementCount, counted by both organizers) and a
// digest of its duration, grace, voice, draw priority, stem height, pitches
// and accidentals: the same line on a stem and event still so is not applied
// again (the call would repeat itself exactly). A call that changed the height
// forgets the memo: it started from another state, and the next call may end
// elsewhere. Edits never run inside the scope.
//
// CRefitScope::SetEnabled(false) turns the shortcut off;
// tests/io/OpenShortcutsTest.cpp compares opens with and without both
// shortcuts (this one and qn::CStaffCheckBatch), and scripts/compare-outputs
// compares two builds' saves, derived values and page drawings over the
// MusicXML suite, the fixtures, the templates and generated piano pieces
// (tools/compare).
#pragma once

#include "Score/Structure/ComparisonSwitch.h"
#include "Score/Structure/Score.h"

namespace qn {

class CRefitScope : public TComparisonSwitch<CRefitScope>
{
public:
    explicit CRefitScope(CScore* score) : m_pScore(IsEnabled() ? score : nullptr)
    {
        if (m_pScore != nullptr)
            m_pScore->BeginRefitScope();
    }
    ~CRefitScope()
    {
        if (m_pScore != nullptr)
            m_pScore->EndRefitScope();
    }
    CRefitScope(const CRefitScope&) = delete;
    CRefitScope& operator=(const CRefitScope&) = delete;

private:
    CScore* m_pScore;
};

} // namespace qn
