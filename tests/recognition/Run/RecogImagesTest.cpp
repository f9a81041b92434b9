// The page images of a context as recognizer images.
#include "Mac/MacOthers/Imaging/BmpMgr.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Run/RecogRoutines.h"
#include "vireo/Image.h"

#include <gtest/gtest.h>

using namespace qn;

TEST(RecogImages, BitonalBitmapAsRecognizerImage)
{
    // A 10 x 3 bitmap: rows bottom-up, 4 bytes each, after the header and
    // two palette entries.
    std::vector<unsigned char> block(40 + 8 + 3 * 4, 0);
    auto* dib = reinterpret_cast<tagBITMAPINFO*>(block.data());
    dib->bmiHeader.biSize = 40;
    dib->bmiHeader.biWidth = 10;
    dib->bmiHeader.biHeight = 3;
    dib->bmiHeader.biBitCount = 1;
    unsigned char* rows = block.data() + 48;
    rows[2 * 4] = 0x80;        // top row (stored last): x = 0
    rows[0 * 4 + 1] = 0x40;    // bottom row: x = 9
    const std::unique_ptr<vireo::Image> image = RecogImg::toVireoImage(dib);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 10);
    EXPECT_EQ(image->getHeight(), 3);
    EXPECT_EQ(image->at(0, 0), 255);
    EXPECT_EQ(image->at(1, 0), 0);
    EXPECT_EQ(image->at(9, 2), 255);
    EXPECT_EQ(image->at(8, 2), 0);
    RecogImg images;
    images.bitmap = dib;
    EXPECT_EQ(images.bwToVireoImage()->at(0, 0), 255);
    dib->bmiHeader.biBitCount = 8;
    EXPECT_EQ(RecogImg::toVireoImage(dib), nullptr);
}

TEST(RecogImages, GreyPageAsRecognizerImage)
{
    IMGSTRUCT* grey = CreateImg();
    ASSERT_EQ(AllocImgstruct(grey, 5, 7, GRAY), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            GetImgLine(grey, y)[x] = static_cast<unsigned char>(10 * y + x);
    RecogImg images;
    images.grey = grey;
    const std::unique_ptr<vireo::Image> image = images.toVireoImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 7);
    EXPECT_EQ(image->getHeight(), 5);
    EXPECT_EQ(image->at(3, 4), 43);
    std::unique_ptr<vireo::Image> rgb(convertImgToVireoImage(grey, vireo::Image::Rgb24));
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->getSpectrum(), 3);
    EXPECT_EQ(convertImgToVireoImage(grey, vireo::Image::Argb32), nullptr);
    IMGSTRUCT* bw = NewImgBW(4, 4);
    EXPECT_EQ(convertImgToVireoImage(bw), nullptr);
    FreeImg(bw);
    FreeImg(grey);
}

TEST(RecogContext, BalanceAnswerCanBeForced)
{
    CRecogRoutines context(nullptr);
    StaveDescr stave{};
    QNRECT bar{10, 20, 12, 60};
    CRecogRoutines::SetBarBalanceAnswer(3);
    EXPECT_EQ(context.AnalyseSpaceBarSidesBalance(&stave, &bar, 8), 3);
    CRecogRoutines::SetBarBalanceAnswer(0);
    EXPECT_EQ(context.AnalyseSpaceBarSidesBalance(nullptr, &bar, 8), 0);
    EXPECT_EQ(context.locPage.GetContext(), &context);
    EXPECT_EQ(context.locPage.GetRLE(), &context.crle);
    // The sizes follow the resolution.
    struct Case
    {
        int dpi;
        int unit;
        int sixth;
    } cases[] = {{300, 4, 50}, {150, 2, 25}, {600, 9, 100}, {40, 1, 6}};
    for (const Case& c : cases) {
        context.SetResolution(c.dpi);
        EXPECT_EQ(context.lineUnit, c.unit) << c.dpi;
        EXPECT_EQ(context.sixthInch, c.sixth) << c.dpi;
    }
}
