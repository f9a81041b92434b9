// The symbols that lie over a run of stems (slurs, dynamic spans, trill and
// octave lines) and that a deletion of notes leaves over no stem at all:
// they go with their notes, in the deletion's own undo step, as a tie goes
// with its note.  A symbol that keeps one stem stays, and so does one that
// lay over no stem before the deletion (a line drawn over rests).
//
// Made before the deletion, it remembers the symbols of the staves that lie
// over stems; RemoveEmptied after the deletion removes those left without.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace qn {

class CScoreOperator;
class CStaff;

class CSpansOfDeletedStems
{
public:
    explicit CSpansOfDeletedStems(const std::vector<CStaff*>& staves);

    // Removes, through the operator, every remembered symbol that still
    // exists and now covers no stem.  `present` are the staves that exist
    // now: a deletion may have taken whole staves away, with their symbols.
    // The number removed.
    int RemoveEmptied(CScoreOperator* op, const std::vector<CStaff*>& present);

private:
    // Each symbol by its staff and identifier: the deletion may have
    // destroyed it already (a selected slur goes with the notes).
    std::vector<std::pair<CStaff*, uint32_t>> m_spans;
};

} // namespace qn
