// The page of a recognition context as the neural recognizer reads it:
// 8-bit grey, ink 0, paper 255, made from the run-length image.
#pragma once

#include "Recognition/RLE.h"
#include "vireo/Image.h"

#include <algorithm>
#include <memory>

namespace qn::test {

inline std::shared_ptr<vireo::Image> RecognizerImage(const CRLE& rle)
{
    auto image = std::make_shared<vireo::Image>(rle.PageWidth(), rle.PageHeight(), vireo::Image::Grayscale8);
    image->fill(0xFFFFFFFF);
    for (int y = 0; y < rle.PageHeight(); ++y)
        for (int x = 0; x < rle.PageWidth();) {
            short a = static_cast<short>(x), b = 0;
            const bool white = rle.GetXSectionForPoint(&a, &b, static_cast<short>(y)) != 0;
            if (!white)
                for (int k = a; k < b; ++k)
                    image->bits()[static_cast<size_t>(y) * rle.PageWidth() + k] = 0;
            x = std::max<int>(b, x + 1);
        }
    return image;
}

} // namespace qn::test
