// Small images for the character recognizer's tests: rows of text where '#'
// is ink, and solid blocks.
#pragma once

#include "Mac/MacOthers/Imaging/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace ocrtest {

inline std::unique_ptr<qn::CImage> Blank(int width, int height)
{
    auto image = std::make_unique<qn::CImage>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetAtXY(x, y, 0);
    return image;
}

inline std::unique_ptr<qn::CImage> FromRows(const std::vector<std::string>& rows)
{
    const int h = static_cast<int>(rows.size());
    const int w = h > 0 ? static_cast<int>(rows[0].size()) : 0;
    auto image = Blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->SetAtXY(x, y, rows[y][x] == '#' ? 1 : 0);
    return image;
}

inline std::unique_ptr<qn::CImage> Solid(int width, int height)
{
    auto image = std::make_unique<qn::CImage>(width, height);
    image->Erase(255);
    return image;
}

inline void Fill(qn::CImage& image, int left, int top, int width, int height, int value = 1)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            image.SetAtXY(x, y, value);
}

} // namespace ocrtest
