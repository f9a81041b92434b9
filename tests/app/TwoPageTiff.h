// A two-page TIFF of our own: a grey page of 40 by 20 pixels at 300 dpi
// with a black square in its top left quarter, and a black-and-white page
// of 16 by 16 pixels at 200 dpi.
#pragma once

#include "vireo/TiffRW.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <vector>

namespace qn::test {

inline QString WriteTwoPageTiff(const QString& path)
{
    vireo::TiffRW tiff(path.toUtf8().constData(), vireo::TiffRW::Write);
    std::vector<unsigned char> grey(40 * 20, 230);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            grey[static_cast<std::size_t>(y * 40 + x)] = 10;
    EXPECT_TRUE(tiff.WriteImage(grey.data(), 40, 20, vireo::TiffRW::Gray8MinIsBlack, 1, 300.0f, 300.0f));
    std::vector<unsigned char> bits(2 * 16, 0);
    EXPECT_TRUE(tiff.WriteImage(bits.data(), 16, 16, vireo::TiffRW::Bilevel1MinIsWhite, 1, 200.0f, 200.0f));
    return path;
}

} // namespace qn::test
