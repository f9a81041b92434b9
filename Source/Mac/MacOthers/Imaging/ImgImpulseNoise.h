// Impulse noise ("salt and pepper") on 8-bit grey pages: single pixels, or
// two or three together, set to black on the paper and to white in the ink.
// Thresholded as they are, they become specks that the recognition reads as
// dots and rests and holes that cut staff lines, stems and beams.
//
// A pixel is an impulse when it differs from the median of its 3 x 3 window
// by more than half the grey range: the median of the window is lighter
// (darker) than the pixel by that much exactly when five of its eight
// neighbours are, so the test counts neighbours and works out the median
// only for the pixels it replaces.  Edges of ink, which are grey in between
// on a scan, never differ so much from their window's median; lines of one
// pixel and the single-pixel tips of thin strokes do, which is why a page is
// cleaned only when it shows the noise.
#pragma once

namespace qn {

struct IMGSTRUCT;

// The share of a page's pixels that are dark impulses below which it is left
// as it is.  The grey 300-dpi engravings of the development set show at most
// 0.0006 (the thin strokes of lyrics and titles, the tips of slurs), their
// copies turned by 1.5 degrees at most 0.0003 and blurred ones none; the same
// pages with impulse noise on 2 % of their pixels 0.018 to 0.020.  The
// threshold lies a factor of five to six from either.
constexpr double kImpulseNoiseShare = 0.003;

// The share of the pixels of an 8-bit grey image (0 black) that are dark
// impulses; 0 for another image.
double DarkImpulseShare(const IMGSTRUCT* grey);

// When the share of dark impulses reaches kImpulseNoiseShare, every impulse
// (dark or light) takes the median of its window in the image as it was; the
// pixels changed, 0 for a page without the noise, -4 for an image that is not
// 8-bit grey.  The outermost rows and columns stay.
long long RemoveImpulseNoise(IMGSTRUCT* grey);

} // namespace qn
