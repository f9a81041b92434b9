// The undoable change of a staff's bracketing flags (which barline, brace
// and grand-staff groups the staff belongs to).
#pragma once

#include "Score/Operations/ScoreAtomOperation.h"

#include <cstdint>

namespace qn {

class COpStaffBracketing : public CScoreAtomOperation
{
public:
    // The old flags are read from the staff now.
    COpStaffBracketing(CStaff* staff, uint32_t flags);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CStaff* staff, uint32_t flags);

    uint32_t GetNewFlags() const { return m_nNewFlags; }
    uint32_t GetOldFlags() const { return m_nOldFlags; }

private:
    COpStaffBracketing() = default;

    uint32_t m_nNewFlags = 0;
    uint32_t m_nOldFlags = 0;
};

} // namespace qn
