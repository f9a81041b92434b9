// Impulse noise ("salt and pepper") on 8-bit grey pages: single pixels, or
// two or three together, set to black on the paper and to white in the ink.
// Thresholded as they are, they become specks that the recognition reads as
// dots and rests and holes that cut staff lines, stems and beams.
//
// A dark pixel is an impulse when all but one of its eight neighbours are
// lighter than it by more than half the grey range, a light pixel when five
// of them are darker by that much (its 3 x 3 window's median is then dark);
// an impulse takes its window's median.  Dark single pixels and pairs go,
// while a line one pixel thick (the staff lines and stems of a 200-dpi scan)
// has two neighbours of its own along it and stays, and so do the edges of
// ink, which are grey in between on a scan; holes in ink are filled.  Only
// the single-pixel tips of thin strokes are dark impulses on a clean page,
// which is why a page is cleaned only when it shows the noise.
#pragma once
// Impulse noise (salt and pepper) on grey pages: the share of dark impulses and their removal by the
// median of each impulse's 3 x 3 window, run before a grey page is thresholded into a bitonal one when
// the share shows the noise (Mac/MacOthers/Imaging/ImgImpulseNoise.h)

namespace qn {

struct IMGSTRUCT;

// The share of a page's pixels that are dark impulses below which it is left
// as it is.  The grey 300-dpi engravings of the development set show at most
// 0.00003 (the single-pixel tips of thin strokes), their 200-dpi copies at
// most 0.00012, their copies turned by 1.5 degrees 0.00001 and blurred ones
// none; the same pages with impulse noise on 2 % of their pixels 0.0165 to
// 0.0188.  The threshold lies a factor of five or more from either.
constexpr double kImpulseNoiseShare = 0.003;

// The share of the pixels of an 8-bit grey image (0 black) that are dark
// impulses; 0 for another image.
double DarkImpulseShare(const IMGSTRUCT* grey);

// When the share of dark impulses reaches kImpulseNoiseShare, every impulse
// (dark or light) takes the median of its window in the image as it was; the
// pixels changed, 0 for a page without the noise, -4 for an image that is not
// 8-bit grey.  The outermost rows and columns stay.
long long RemoveImpulseNoise(IMGSTRUCT* grey);

// The least resolution at which RemoveThinSpecks works: there the strokes of
// engraved music (staff lines, stems, the thin ends of slurs but their very
// tips) are two pixels thick or more.
constexpr int kThinSpecksLeastDpi = 250;

// What the median leaves of the noise: specks of a few pixels that touched
// one another or the ink, kept as chains one pixel thick beside the ink (on
// a rest's hook they change its outline).  On a page of kThinSpecksLeastDpi
// or more, every pixel darker than the threshold with at most two of its
// eight neighbours darker than the threshold turns white, in one pass over the image as
// it was: a pixel of a stroke two pixels thick has three such neighbours at
// least.  The pixels changed; 0 at a lower or unknown resolution, -4 for an
// image that is not 8-bit grey.  Run it on a page cleaned of impulse noise
// only: on a clean page there are no specks to take.
long long RemoveThinSpecks(IMGSTRUCT* grey, int threshold);

} // namespace qn
