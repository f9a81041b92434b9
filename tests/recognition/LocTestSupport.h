// Stave descriptions drawn by hand for the tests of the recognition page.
#pragma once

#include "Recognition/Raster/PageDescr.h"

#include <cstring>

namespace qn::test {

// A flat stave of `lines` lines, the top at y, from x0 to x1, three cuts.
inline void MakeStaveDescr(StaveDescr& s, int x0, int x1, int y, int spacing, int lines = 5, int thickness = 10)
{
    std::memset(&s, 0, sizeof s);
    s.startX = x0;
    s.endX = x1;
    s.lineSpacing = spacing;
    s.lineThickness = thickness;
    s.cutCount = 3;
    const int xs[3] = {x0, (x0 + x1) / 2, x1};
    for (int c = 0; c < 3; ++c) {
        s.cuts[c].x = xs[c];
        s.cuts[c].lineCount = lines;
        for (int l = 0; l < lines; ++l)
            s.cuts[c].lineY[l] = y + l * spacing;
    }
}

// Joins staves first..last into one system.
inline void JoinSystem(PageDescr& page, int first, int last)
{
    for (int i = first; i < last; ++i) {
        page.staves[i].beginFlags |= kBeginJoinNext;
        page.staves[i + 1].beginFlags |= kBeginJoinPrev;
    }
}

} // namespace qn::test
