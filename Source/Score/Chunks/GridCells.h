// The list of grid cells (measures, systems) that a key or time signature
// stands for.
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
