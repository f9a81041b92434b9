// Skew and orientation measured on a page of music rendered by LilyPond
// (data/skew-page.ly), turned by known angles.
#include "ImagingTestSupport.h"

#include "Mac/MacOthers/Imaging/ImgDeskew.h"
#include "Mac/MacOthers/Imaging/ImgDiag.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qn {
namespace {

using namespace test;

ImgPtr MusicPageFromFile()
{
    const std::string path = std::string(QN_SOURCE_DIR) + "/tests/imaging/data/skew-page.tif";
    ImgPtr page(LoadImg(path.c_str()));
    EXPECT_NE(page, nullptr) << path;
    return page;
}

TEST(Deskew, FindsTheTurnOfAPageOfMusic)
{
    const ImgPtr page = MusicPageFromFile();
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(FindSkewing(page.get()), 0.0, 0.1);
    for (double angle : {0.5, -0.8, 1.2, 2.0, -2.5, 3.0}) {
        IMGSTRUCT turned;
        ASSERT_EQ(Rotate(&turned, page.get(), angle, 1), 0);
        // The angle that makes the page straight again turns it back.
        EXPECT_NEAR(FindSkewing(&turned), -angle, 0.1) << angle;
        IMGSTRUCT straight;
        ASSERT_EQ(Deskew(&straight, &turned), 0);
        EXPECT_NEAR(FindSkewing(&straight), 0.0, 0.1) << angle;
        FreeImgstruct(&straight);
        FreeImgstruct(&turned);
    }
}

TEST(Deskew, MeasuresLargePagesAtHalfSize)
{
    // The page twice as large: over 1000 pixels wide, measured at half size.
    const ImgPtr page = MusicPageFromFile();
    ASSERT_NE(page, nullptr);
    IMGSTRUCT large;
    ASSERT_EQ(AllocImgstruct(&large, GetHeight(page.get()) * 2, GetWidth(page.get()) * 2, BINARY), 0);
    std::memset(large.bits, 0, static_cast<std::size_t>(GetImgBitmapSize(&large)));
    for (int y = 0; y < GetHeight(&large); ++y)
        for (int x = 0; x < GetWidth(&large); ++x)
            if (BitAt(page.get(), x / 2, y / 2))
                SetBitAt(&large, x, y);
    IMGSTRUCT turned;
    ASSERT_EQ(Rotate(&turned, &large, 1.5, 1), 0);
    EXPECT_NEAR(FindSkewing(&turned), -1.5, 0.1);
    FreeImgstruct(&turned);
    FreeImgstruct(&large);
}

TEST(Deskew, BlankAndUnsupportedPages)
{
    EXPECT_EQ(FindSkewing(MakeBlank(300, 200).get()), 0.0);
    EXPECT_EQ(FindSkewing(MakeGrey(30, 20, [](int, int) { return 255; }).get()), 0.0);
    ImgPtr colour(CreateImg());
    ASSERT_EQ(AllocImgstruct(colour.get(), 4, 4, COLOR24), 0);
    EXPECT_EQ(FindSkewing(colour.get()), -1000);
    IMGSTRUCT out;
    EXPECT_EQ(Deskew(&out, colour.get()), -1);

    // Rows of 5, 0 and 3 points at angle 0: -(3 x 5 + 2 x 3) / (3 + 2).
    ImgPtr rows = MakeBits({"#####...", "........", "###....."});
    ptimg pt;
    ASSERT_EQ(img2ptimg(&pt, rows.get()), 0);
    EXPECT_DOUBLE_EQ(VertHistoAngle(&pt, 0.0), -4.2);
    FreePtimg(&pt);
    ASSERT_EQ(img2ptimg(&pt, MakeBlank(9, 3).get()), 1);
    FreePtimg(&pt);
}

TEST(Orientation, APageOnItsSideIsTurnedUpright)
{
    const ImgPtr page = MusicPageFromFile();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(FindOrientation(page.get()), 0);
    IMGSTRUCT copy;
    ASSERT_EQ(CopyImgstruct(&copy, page.get()), 0);
    EXPECT_EQ(FixOrientation(&copy), 0);
    EXPECT_TRUE(SamePixels(&copy, page.get()));
    FreeImgstruct(&copy);
    for (double quarter : {90.0, -90.0}) {
        IMGSTRUCT turned;
        ASSERT_EQ(Rotate(&turned, page.get(), quarter, 1), 0);
        const int found = FindOrientation(&turned);
        EXPECT_TRUE(found == 90 || found == -90) << quarter << ": " << found;
        ASSERT_EQ(FixOrientation(&turned), 0);
        EXPECT_EQ(GetWidth(&turned), GetWidth(page.get()));
        EXPECT_EQ(FindOrientation(&turned) == 90 || FindOrientation(&turned) == -90, false) << quarter;
        FreeImgstruct(&turned);
    }
}

} // namespace
} // namespace qn
