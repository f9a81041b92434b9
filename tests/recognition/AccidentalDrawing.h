// Engraved-looking sharps, naturals and flats for a stave with line
// distance 20, drawn around their centre row cy at column cx.
#pragma once

#include "NoteFixtures.h"

namespace qn::test {

// Two strokes 3 px wide 6 apart (the left one lower), two bars 6 rows thick
// rising 4 px to the right; spans cx - 10 .. cx + 10.
inline void DrawSharp(NoteDrawing& d, int cx, int cy)
{
    d.page.Fill(cx - 6, cy - 30, cx - 3, cy + 34);
    d.page.Fill(cx + 3, cy - 34, cx + 6, cy + 30);
    d.Band(cx - 10, cy - 10, cx + 10, cy - 14, 6);
    d.Band(cx - 10, cy + 10, cx + 10, cy + 6, 6);
}

// The left stroke rises high, the right one hangs low, joined by two bars;
// spans cx - 7 .. cx + 6.
inline void DrawNatural(NoteDrawing& d, int cx, int cy)
{
    d.page.Fill(cx - 7, cy - 34, cx - 4, cy + 12);
    d.page.Fill(cx + 4, cy - 12, cx + 7, cy + 34);
    d.Band(cx - 7, cy - 10, cx + 6, cy - 13, 5);
    d.Band(cx - 7, cy + 9, cx + 6, cy + 6, 5);
}

// A stem 3 px wide rising about two line distances above a bowl that
// bulges to the right; spans cx - 6 .. cx + 7.
inline void DrawFlat(NoteDrawing& d, int cx, int cy)
{
    d.page.Fill(cx - 6, cy - 42, cx - 3, cy + 12);
    for (int y = cy - 8; y <= cy + 11; ++y)
        for (int x = cx - 3; x <= cx + 7; ++x) {
            // An egg leaning right: outer half axes 10 x 10 about (cx - 3, cy + 2),
            // a hole of 6 x 6 about (cx - 3, cy + 3).
            const double ox = (x - (cx - 3)) / 10.0, oy = (y - (cy + 2)) / 10.0;
            const double ix = (x - (cx - 3)) / 6.0, iy = (y - (cy + 3)) / 6.0;
            if (ox * ox + oy * oy <= 1.0 && ix * ix + iy * iy > 1.0)
                d.page.Set(x, y);
        }
}

// An x of two heavy diagonals with square ends, about 16 px across.
inline void DrawDoubleSharp(NoteDrawing& d, int cx, int cy)
{
    for (int i = -6; i <= 6; ++i)
        for (int k = -2; k <= 2; ++k) {
            d.page.Set(cx + i + k, cy + i);
            d.page.Set(cx + i + k, cy - i);
        }
    d.page.Fill(cx - 7, cy - 7, cx - 3, cy - 3);
    d.page.Fill(cx + 4, cy - 7, cx + 8, cy - 3);
    d.page.Fill(cx - 7, cy + 4, cx - 3, cy + 8);
    d.page.Fill(cx + 4, cy + 4, cx + 8, cy + 8);
}

} // namespace qn::test
