// The y of a stave's top or bottom staff line at a column, read from the
// stave description's cuts, and its lines' thickness, as the symbol
// recognizers need them.
#pragma once

#include "Recognition/Raster/PageDescr.h"

#include <algorithm>

namespace qn {

inline int StaveLineAt(const StaveDescr& stave, int x, bool bottom)
{
    StaveVCut cut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, &stave);
    const int lines = std::clamp(cut.lineCount, 1, kMaxCutLines);
    return bottom ? cut.lineY[lines - 1] : cut.lineY[0];
}

// The thickness of one staff line; a stave described without its thickness
// gets a tenth of a line distance, at least a pixel, so that windows sized
// by it never close.
inline int StaveLineThickness(const StaveDescr& stave)
{
    const int n = stave.cuts[0].lineCount;
    const int t = n > 0 ? stave.lineThickness / n : 0;
    return t > 0 ? t : std::max(1, (stave.lineSpacing + 5) / 10);
}

// The summed thickness of the staff lines, with the same fallback.
inline int StaveTotalLineThickness(const StaveDescr& stave)
{
    return stave.lineThickness > 0 ? stave.lineThickness
                                   : std::max(stave.cuts[0].lineCount, 1) * StaveLineThickness(stave);
}

} // namespace qn
