// The y of a stave's top or bottom staff line at a column, read from the
// stave description's cuts as the symbol recognizers need it.
#pragma once

#include "Recognition/PageDescr.h"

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

} // namespace qn
