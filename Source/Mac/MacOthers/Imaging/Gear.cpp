#include "Mac/MacOthers/Imaging/Gear.h"

#include "Mac/MacOthers/Imaging/Img.h"

#include <memory>

namespace qn {

bool CGear::ReduceToBitonal(CImg** image, unsigned int threshold)
{
    if (image == nullptr || *image == nullptr || (*image)->IsEmpty())
        return false;
    const tagIMGBITMAPINFO& info = (*image)->GetInfo();
    if (info.bitsPerPixel == 1)
        return true;
    auto reduced = std::make_unique<CImg>(info.width, info.height, 1, info.xPelsPerMeter);
    if (reduced->IsEmpty())
        return false;
    for (int y = 0; y < info.height; ++y) {
        unsigned char* out = reduced->Row(y);
        for (int x = 0; x < info.width; ++x) {
            if ((*image)->GreyAt(x, y) >= threshold)
                out[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
        }
    }
    delete *image;
    *image = reduced.release();
    return true;
}

bool CGear::CorrectImage(CImg** image, void*)
{
    return image != nullptr && *image != nullptr;
}

} // namespace qn
