// Geometry and clean-up of the image library: turning by any angle (exact
// paths for quarter and half turns, a smooth turn of grey images in
// place), cutting out rectangles, cropping to
// the content, removing specks, copying one bitonal image into another,
// filling rectangles and testing for a blank image.  Angles are degrees;
// the quarter and half turns and the forward mapping turn a positive angle
// counter-clockwise as seen, the sampling path clockwise.
#pragma once
// Quarter, half and any-angle turns, crops, crop to content, despeckle, copies and erases
// (Mac/MacOthers/Imaging/ImgGeometry.h)

namespace qn {

struct IMGSTRUCT;

int Rotate(IMGSTRUCT* dst, const IMGSTRUCT* src, double angle, int whiteFill);
int RotateImg(IMGSTRUCT* img, double angle);
int RotateImgEx(IMGSTRUCT* img, double angle, int flag);
// Turns an 8-bit grey image in place by the angle as RotateByAngle turns it
// (positive: clockwise as seen), each pixel sampled between the four it
// falls among, so that a stroke keeps its edges and thickness instead of
// the steps of a turn by shears; what comes in from outside the image is
// `fill`.  -4 for an image of another type, -1 when memory is short.
int TurnGreySmoothly(IMGSTRUCT* img, double degrees, unsigned char fill);
int Crop(IMGSTRUCT* dst, const IMGSTRUCT* src, int x, int y, int width, int height);
IMGSTRUCT* ExtractImgArea(const IMGSTRUCT* img, int x, int y, int width, int height);
int AutoCrop(IMGSTRUCT* dst, const IMGSTRUCT* src);
int Despeckle(IMGSTRUCT* dst, const IMGSTRUCT* src);
int CopyImgTo(IMGSTRUCT* dst, const IMGSTRUCT* src, int x, int y, int combine);
int EraseRectWith(IMGSTRUCT* img, int x, int y, int width, int height, int value);
int IsImgErased(const IMGSTRUCT* img);

} // namespace qn
