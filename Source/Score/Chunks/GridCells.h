// The list of grid cells (measures, systems) that a key or time signature
// stands for.
//
// A key signature is shared by the run of measures of one staff that it
// governs and a time signature by the run of systems of one part: each member
// points to it, the signature keeps the sorted list of its members and deletes
// itself when the last one leaves. Only the run's first member names it in its
// record and writes its record (a key after the first measure's chunks, a time
// signature after the first system's measures); the staff's key check
// (CStaff::CheckKeySignatures) hands the following measures to the key after
// loading and after every key change, and a system without a time signature
// takes the one before it. A key change as an edit (CMeasure::SetKeySignature)
// starts a key at the measure unless one starts there already; confined to the
// measure, it gives the next system's measure a key of its own when that
// measure would otherwise show the new key. A file whose key is named by two
// measures, or whose time signature is named by systems that are not one run
// of one part, is damaged. While a file is being connected signatures do not
// delete themselves; they do from their OnFinishLoading on. A time signature
// that an insertion takes every system from is kept by the score
// (CScore::AddDetachedObject) until the score goes, since operations in the
// history may still name it.
#pragma once

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace qn {

// Takes every cell of `gone` out of `cells` in one walk, the rest keeping
// their order; false when none of them was there.
template <class Cell>
bool RemoveCells(std::vector<Cell*>& cells, const std::unordered_set<Cell*>& gone)
{
    const auto kept = std::remove_if(cells.begin(), cells.end(), [&gone](Cell* cell) { return gone.count(cell) != 0; });
    if (kept == cells.end())
        return false;
    cells.erase(kept, cells.end());
    return true;
}

} // namespace qn
