// Whole-page image steps of the imaging code.  So far the reduction to two
// levels and the correction step, which leaves a page as it is until the
// image editor's cleaning is built.
#pragma once

namespace qn {

class CImg;

class CGear
{
public:
    // Replaces the image by its two-level version: a set bit for every
    // pixel whose grey level is at least the threshold (the light ones), so
    // that InvertImg gives the black-set form of a read page.  A 1-bit image
    // stays as it is.  False for a null or empty image or when the new one
    // cannot be made (the image is then kept).
    static bool ReduceToBitonal(CImg** image, unsigned int threshold);
    // Leaves the image unchanged; true for an image.
    static bool CorrectImage(CImg** image, void* parameters);
};

} // namespace qn
