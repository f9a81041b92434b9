// Words and marks of a laid-out staff kept apart: dynamics, tempo words,
// metronome marks, tempo changes and expressions stand above or below the
// staff at the height their chunk keeps, and where two of them on the same
// side would be drawn over each other, the later one (from the left, then
// in the measure's order) moves outward, away from the staff, until it
// clears the ones already placed.  The move lives in the rectangles only
// (CStaffRect::m_nShiftPitchEx): the score is not changed.
#pragma once

#include "Score/Pagging/StaffRect.h"

#include <vector>

namespace qn {

// Moves the rectangles (indices into the pool) of the staff's text symbols
// apart; other rectangles are left as they are.
void StackTextSymbols(CStaffRectPool* pool, const std::vector<int>& rects);

} // namespace qn
