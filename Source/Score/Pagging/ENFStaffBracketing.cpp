// Closing the staff groups of a laid-out line: where the first or last
// staff of a barline, brace or grand-staff group is hidden in the line,
// the outermost shown member takes its role, so that a group never spans
// a hidden part of itself.
#include "Score/Pagging/ENFStaff.h"

#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Staff.h"

namespace qn {

namespace {

// Walking from `from` by `step` up to (not including) `until`: a staff
// other than `from` carrying `bit` is met, or the walk runs out of staves.
bool MeetsBitOrRunsOut(const CStaff* from, CStaff* (CStaff::*step)() const, const CStaff* until, uint32_t bit)
{
    for (const CStaff* staff = from; staff != until; staff = (staff->*step)()) {
        if (staff == nullptr)
            return true;
        if (staff != from && (staff->GetBracketing() & bit) != 0)
            return true;
    }
    return false;
}

} // namespace

void CENFStaff::SetupBracketingTop(CStaff* prev, uint32_t member, uint32_t first)
{
    if ((m_nGroupFlags & member) == 0 || (m_nGroupFlags & first) != 0)
        return;
    if (prev == nullptr || m_pScoreStaff == nullptr || MeetsBitOrRunsOut(m_pScoreStaff, &CStaff::GetPrevStaff, prev, first))
        m_nGroupFlags |= first;
}

void CENFStaff::SetupBracketingBottom(CStaff* next, uint32_t member, uint32_t last)
{
    if ((m_nGroupFlags & member) == 0 || (m_nGroupFlags & last) != 0)
        return;
    if (next == nullptr || m_pScoreStaff == nullptr || MeetsBitOrRunsOut(m_pScoreStaff, &CStaff::GetNextStaff, next, last))
        m_nGroupFlags |= last;
}

void CENFStaff::SetupBracketing(CStaff* prev, CStaff* next)
{
    for (const BracketingGroupKind& group : kBracketingGroupKinds) {
        SetupBracketingTop(prev, group.member, group.begin);
        SetupBracketingBottom(next, group.member, group.end);
    }
}

void CENFSystem::SetupBracketingInStaffs()
{
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        CStaff* prev = i > 0 ? m_staves[i - 1]->GetStaff() : nullptr;
        CStaff* next = i + 1 < m_staves.size() ? m_staves[i + 1]->GetStaff() : nullptr;
        m_staves[i]->SetupBracketing(prev, next);
    }
}

} // namespace qn
