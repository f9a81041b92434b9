// The engraved pages of the recognition tests placed on blank pages of a
// given size, for the recognition benchmarks.
#pragma once

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace bench {

// The engraved page on a blank page of the given size, top-left aligned.
inline qn::IMGSTRUCT* PageOfSize(const char* file, int width, int height, int dpi)
{
    const std::string path = std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/" + file;
    qn::IMGSTRUCT* engraved = qn::LoadImg(path.c_str());
    if (engraved == nullptr)
        return nullptr;
    qn::IMGSTRUCT* page = qn::NewImgBW(height, width);
    for (int y = 0; y < height; ++y)
        std::memset(qn::GetImgLine(page, y), 0, static_cast<size_t>(qn::GetRowSize(page)));
    qn::SetXres(page, dpi);
    qn::SetYres(page, dpi);
    int w = 0, h = 0;
    qn::GetImgSize(engraved, &w, &h);
    const int bytes = (std::min(w, width) + 7) / 8;
    for (int y = 0; y < std::min(h, height); ++y)
        std::memcpy(qn::GetImgLine(page, y), qn::GetImgLine(engraved, y), static_cast<size_t>(bytes));
    qn::FreeImg(engraved);
    return page;
}

} // namespace bench
