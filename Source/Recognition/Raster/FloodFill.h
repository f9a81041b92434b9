// Measures a connected blob of a page: from one seed pixel it collects every
// eight-connected pixel of the seed's value inside a limiting rectangle and
// answers the blob's bounding rectangle.  One fill object serves every fill
// of one page image; it never changes a pixel.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "vireo/Geometry.h"

#include <utility>
#include <vector>

namespace vireo {
class Image;
}

namespace qn {

// The flood fill over the recognizer's page image (Recognition/Raster/FloodFill.h: qn::FloodFill, blob
// extents from a seed, black seed points).
class FloodFill
{
public:
    // The image must outlive the fill object.
    explicit FloodFill(const vireo::Image& image);

    void clear();
    const vireo::Image& GetImage() const { return *image; }
    // The bounding rectangle of the seed's region inside limit (the whole
    // image when null; a limit is clipped to the image).  A seed outside the
    // limit, and a region beyond maxSize, give the empty rectangle.
    vireo::Rect run(vireo::Point seed, const vireo::Rect* limit);
    // The run of the point's value around it in its row, clipped to bounds.
    std::pair<int, int> extendHorizontally(vireo::Point p) const;

    // The first pixel of value 0 in the rectangle, or (-1, -1).
    static vireo::Point FindBlackPointFromTop(const vireo::Image& image, const vireo::Rect& r);
    static vireo::Point FindBlackPointFromBottom(const vireo::Image& image, const vireo::Rect& r);
    // From the centre along a clockwise square spiral, which ends as soon as
    // it steps out of the rectangle.
    static vireo::Point FindBlackPointFromCenter(const vireo::Image& image, const vireo::Rect& r);

    // The largest region a run measures, (0, 0) for no limit; set by the
    // caller before a run and set back after it.
    CSize maxSize{0, 0};

private:
    struct Scanline
    {
        int row;
        int first;
        int last;
    };

    unsigned char value(int x, int y) const;
    // The new scanlines of row n next to (a, b), left to right.
    void findNew(int n, int a, int b, unsigned char v, std::vector<Scanline>& found) const;
    void add(const Scanline& s);

    const vireo::Image* image;
    std::vector<std::vector<std::pair<int, int>>> scanlines;
    std::vector<Scanline> queue;
    vireo::Rect bounds;
};

} // namespace qn
