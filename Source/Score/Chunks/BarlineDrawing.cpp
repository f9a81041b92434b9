// The barline on a laid-out line: drawn once per line, from the line's first
// staff through all its staves, with its measure number and the bracket of
// the alternative endings that begin or end at it.
#include "Score/Chunks/BarlineChunk.h"

#include "Score/Chunks/JumpChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"

namespace qn {

CBarlineChunk::DrawnBarline CBarlineChunk::GetDrawnBarline(unsigned rectFlags, int type, uint32_t endingMask,
                                                            bool endingEnd)
{
    DrawnBarline drawn{};
    drawn.lineStartRepeat = (rectFlags & CMeasure::kRectRepeatBarline) == CMeasure::kRectRepeatBarline;
    drawn.first = !drawn.lineStartRepeat && (rectFlags & CMeasure::kRectLineStart) != 0;
    drawn.last = !drawn.lineStartRepeat && (rectFlags & CMeasure::kRectLineEnd) != 0;
    drawn.type = drawn.lineStartRepeat ? kBarlineBeginRepeat : type;
    // At a line start the repeat barlines leave their endings to the repeat
    // sign drawn after the clef and key.
    drawn.endingMask = drawn.first && HasLineStartRepeat(type) ? 0 : endingMask;
    drawn.closeEnding = endingEnd && !drawn.first && !drawn.lineStartRepeat;
    return drawn;
}

void CBarlineChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll)
{
    if (dc == nullptr || rect == nullptr)
        return;
    CENFStaff* staff = rect->m_pStaff;
    CENFSystem* line = staff != nullptr ? staff->GetENFSystem() : nullptr;
    CENFStaff* firstStaff = line != nullptr ? line->GetFirstStaff() : staff;
    // One drawing runs through every staff of the line: the one asked for
    // the line's last staff.
    if (!drawAll && line != nullptr && line->GetLastStaff() != staff)
        return;

    const DrawnBarline drawn = GetDrawnBarline(rect->m_nFlags, m_nType, m_nEndingMask, m_bEndingEnd);
    CENFStaff* remembered = dc->GetCurrentStaff();
    dc->PushCurrentX();
    dc->SetCurrentStaff(firstStaff);
    dc->SetupDrawingPositionForStaff(firstStaff);
    dc->SetCurrentX(dc->GetCurrentX() + rect->m_nAnchorX);
    dc->SetDefaultColor(flags, -1, 0);
    dc->DrawBarline(drawn.type, drawn.first, drawn.last);
    const int number = GetShownNumber(drawn.first, drawn.last, drawn.lineStartRepeat);
    if (number > 0)
        dc->DrawBarlineNumber(number);
    if (drawn.endingMask != 0 || drawn.closeEnding)
        dc->DrawBarlineAltRepeat(drawn.first, drawn.last, drawn.endingMask, drawn.closeEnding);
    dc->RestoreColor(1);
    dc->PopCurrentX();
    dc->SetCurrentStaff(remembered);

    if (drawAll)
        for (CJumpChunk* jump : m_jumps)
            jump->DrawAllOnStaff(staff, dc, staff, flags, false);
}

} // namespace qn
