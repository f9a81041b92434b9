// Holds the staff-wide walks of spanning symbols and dynamics of one system
// manager's staves back for the lifetime of a scope (an import, a paste, a
// recognition, a reconversion from the MIDI model: many edits in a row), and
// runs each walk that was asked for once per staff when the outermost scope
// ends.
//
// A batch of edits (an import, a paste, recognition's clean-up passes) opens a
// qn::CStaffCheckBatch on the system manager: inside it, each new symbol
// checks only itself, and the staves' staff-wide checks and dynamics walks run
// once when the outermost batch ends. The import's batch also holds back the
// measures' times, clefs and accidentals; a paste's and recognition's do not
// (Holds::StaffWalks): a paste reads them as it goes (a note pasted into a
// bass staff takes its line from the clef), and holding them back changed the
// saved bytes. CStaffCheckBatch::SetEnabled(false) makes batches hold nothing,
// to compare saves and times with and without them (tests, qn_paste_bench).
// Holds::MeasureSetups holds back the measures' times, clefs and accidentals
// alone: the staves' walk of their symbols after a load
// (CStaff::OnFinishLoading) and after each page layout rebuilds pieces in
// every measure, and each piece filed re-timed its whole system. A loaded
// staff's key and clef set-ups, and the score's after the load
// (CSystemManager::SetupClefsAndSignatures), hold them back too: each asks
// every measure for its clef and accidental walk, which then runs once after
// both.
#pragma once

#include "Score/Structure/ComparisonSwitch.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

class CStaffCheckBatch : public TComparisonSwitch<CStaffCheckBatch>
{
public:
    // What a batch holds back: the staves' staff-wide walks only (for edits
    // that read the measures' times, clefs and accidentals as they go, as a
    // paste does), or the measures' set-ups of those too.
    enum class Holds
    {
        StaffWalks,
        StaffWalksAndMeasureSetups,
        // The measures' set-ups only, for walks that rebuild spanning
        // symbols' pieces many times over and read no times, clefs or
        // accidentals back.
        MeasureSetups
    };

    explicit CStaffCheckBatch(CSystemManager* manager, Holds holds = Holds::StaffWalksAndMeasureSetups)
        : m_pManager(IsEnabled() ? manager : nullptr), m_bSetups(holds != Holds::StaffWalks),
          m_bWalks(holds != Holds::MeasureSetups)
    {
        if (m_pManager == nullptr)
            return;
        if (m_bWalks)
            m_pManager->BeginCheckBatch(m_bSetups);
        else
            m_pManager->BeginSetupBatch();
    }
    ~CStaffCheckBatch()
    {
        if (m_pManager == nullptr)
            return;
        if (m_bWalks)
            m_pManager->EndCheckBatch(m_bSetups);
        else
            m_pManager->EndSetupBatch();
    }
    CStaffCheckBatch(const CStaffCheckBatch&) = delete;
    CStaffCheckBatch& operator=(const CStaffCheckBatch&) = delete;

private:
    CSystemManager* m_pManager;
    bool m_bSetups;
    bool m_bWalks;
};

} // namespace qn
