#include "Recognition/Staff/PageTilt.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgDeskew.h"
#include "Recognition/Raster/PageDescr.h"

#include <algorithm>
#include <cstdlib>

#include <cmath>

namespace qn {

int SkewOfTilt(double degrees)
{
    const double magnitude = std::fabs(degrees);
    if (!(magnitude >= 0.2 && magnitude <= 10.0))
        return 0;
    const double run = 1.0 / std::tan(degrees * 3.141592653589793 / 180.0);
    return static_cast<int>(std::lround(run));
}

int StaveDrift(const StaveDescr& stave)
{
    const int last = std::clamp<int>(stave.cutCount, 1, kMaxCuts) - 1;
    return stave.cuts[last].lineY[0] - stave.cuts[0].lineY[0];
}

bool SomeStaveDrifts(const PageDescr& page)
{
    const int count = std::clamp<int>(page.staveCount, 0, kMaxStaves);
    for (int s = 0; s < count; ++s)
        if (std::abs(page.staves[s].verticalDrift) >= kLevelStaveDrift)
            return true;
    return false;
}

int SkewFromInk(const TiffStruct& header, const char* bits)
{
    const int width = header.width;
    const int height = header.height;
    if (bits == nullptr || width <= 0 || height <= 0)
        return 0;
    IMGSTRUCT* image = NewImgBW(height, width);
    if (image == nullptr)
        return 0;
    // The library keeps ink in set bits and rows top-down.
    const int used = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        const auto* source =
            reinterpret_cast<const unsigned char*>(bits) + static_cast<size_t>(height - 1 - y) * header.bytesPerRow;
        unsigned char* target = GetImgLine(image, y);
        for (int b = 0; b < used; ++b)
            target[b] = static_cast<unsigned char>(~source[b]);
        if (width % 8 != 0)
            target[used - 1] &= static_cast<unsigned char>(0xFF << (8 - width % 8));
    }
    const double degrees = FindSkewing(image);
    FreeImg(image);
    return degrees == -1000 ? 0 : SkewOfTilt(degrees);
}

} // namespace qn
