#include "NetCrop.h"

#include "vireo/Image.h"

#include <cstring>

namespace qn::nets {

bool CutCrop(const vireo::Image& page, const vireo::Rect& rect, Crop& out)
{
    out.fill(255);
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    std::unique_ptr<vireo::Image> cut = page.getSubImage(rect);
    if (cut->getWidth() != kCropSide || cut->getHeight() != kCropSide || cut->getSpectrum() != 1 ||
        cut->getDepth() != 1)
        cut = cut->scaleAndCenter(kCropSide, kCropSide, vireo::Image::NearestNeighbour);
    if (cut->getWidth() != kCropSide || cut->getHeight() != kCropSide)
        return false;
    std::memcpy(out.data(), cut->bits(), out.size());
    return true;
}

} // namespace qn::nets
