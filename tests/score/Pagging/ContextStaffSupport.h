// Makes a staff of the laid-out score the editing context's current one, as
// a click on it does.
#pragma once

#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"

namespace qn::test {

// The line showing the measure becomes current with the measure's staff;
// false when no laid-out staff shows it.
inline bool MakeStaffCurrent(CScoreContext& context, const CStaff* staff, CMeasure* measure)
{
    context.Validate_Correct();
    const CENFStaff* shown = context.FindENFStaffForMeasure(measure);
    if (shown == nullptr)
        return false;
    for (int p = 0; p < context.GetNumberOfPagesInScore(); ++p) {
        const CENFPage* page = context.GetPageInScore(p);
        for (int l = 0; page != nullptr && l < page->GetNumOfSystems(); ++l) {
            const CENFSystem* line = page->GetENFSystem(l);
            for (int k = 0; line != nullptr && k < line->GetNumOfStaffs(); ++k) {
                if (line->GetStaff(k) != shown)
                    continue;
                context.SetCurrentPageIndexInScore(p);
                context.m_nCurSystemIdx = l;
                context.m_nCurStaffIdx = k;
                context.Validate_Correct();
                return context.GetCurrentStaff() != nullptr && context.GetCurrentStaff()->GetStaff() == staff;
            }
        }
    }
    return false;
}

} // namespace qn::test
