// The tilt of a page measured from all of its ink, for a page on which the
// staff detection found no stave: staff lines steeper than about a degree and
// a half cross the middle probe window too briefly to be taken for lines, so
// such a page shows no stave and hence no stave skew.  Nor does a turned page
// whose few staves were traced from one line to another, so that their
// drifts disagree.
#pragma once

#include "Recognition/Raster/RLE.h"

namespace qn {

struct PageDescr;
struct StaveDescr;

// The drop in pixels, from a stave's first cut to its last, below which
// the stave counts as level (its drift: StaveDescr::verticalDrift).
inline constexpr int kLevelStaveDrift = 16;

// The drop of a stave's top line from its first cut to its last, in pixels
// (positive when the stave descends to the right).
int StaveDrift(const StaveDescr& stave);

// Some stave of the page drifts beyond level: with no stave skew agreed,
// the page may still be turned, and its ink tells how far.
bool SomeStaveDrifts(const PageDescr& page);

// The page's skew in the unit of the page description's skew (pixels of run
// per pixel of drop, positive when the lines descend to the right), measured
// on the rows the run tables are built from (bottom-up, a 0 bit black); 0
// when the page shows no tilt worth a turn or cannot be measured.
int SkewFromInk(const TiffStruct& header, const char* bits);

// The skew in that unit of lines tilted by degrees (positive: descending to
// the right); 0 when the tilt is below a fifth of a degree or beyond ten
// degrees (no staff page is turned that far by a scanner).
int SkewOfTilt(double degrees);

} // namespace qn
