// The picture a network sees: the rectangle cut out of a page with the
// recognizer's own operations and brought to the networks' 29 x 29 input,
// exactly as vireo::LearnedNet does before its layers run.
#pragma once

#include "vireo/Geometry.h"
#include "vireo/LearnedNet.h"
#include "vireo/NetRects.h"

#include <array>
#include <memory>

namespace vireo {
class Image;
}

namespace qn::nets {

inline constexpr int kCropSide = 29;
using Crop = std::array<unsigned char, kCropSide * kCropSide>;

// The crop of rect from the page's first plane, row by row.  False, with a
// white crop, for an empty rectangle.
bool CutCrop(const vireo::Image& page, const vireo::Rect& rect, Crop& out);

// A network of the table, loaded at once when asked.
std::unique_ptr<vireo::LearnedNet> MakeNet(vireo::NetId id, bool loadNow);

} // namespace qn::nets
