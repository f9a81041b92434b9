// Holds the staff-wide walks of spanning symbols and dynamics of one system
// manager's staves back for the lifetime of a scope (an import, a paste, a
// recognition: many edits in a row), and runs each walk that was asked for
// once per staff when the outermost scope ends.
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
