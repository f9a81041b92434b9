// Small measurements of the barline stages on the run-length image: column
// projections of rectangles clipped to the page, empty rows, and the lines
// of a stave at an x.
#pragma once

#include "Recognition/Raster/PageDescr.h"

namespace qn {

class CRLE;

struct BarProj
{
    int min = 0;
    int max = 0;
    int avg = 0;
};

// Column projection of [l, r) x [t, b), clipped to the page (at most 2000
// columns); values, when given, receive one value per column from l.
BarProj BarProject(const CRLE& rle, int l, int t, int r, int b, short* values = nullptr);
// Row projection of the same rectangle (at most 4096 rows).
BarProj BarProjectRows(const CRLE& rle, int l, int t, int r, int b);
// Whether some row of the rectangle holds no black (true off the page).
bool BarHasEmptyRow(const CRLE& rle, int l, int t, int r, int b);

struct StaveLines
{
    int top;
    int bottom;
    int count;
    int y[kMaxCutLines];
};

// The lines of a stave at x.
StaveLines BarLinesAt(const StaveDescr& s, int x);

} // namespace qn
