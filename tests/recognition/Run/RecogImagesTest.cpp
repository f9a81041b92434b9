// The page images of a context as recognizer images.
#include "../IdleHelperRun.h"

#include "Mac/MacOthers/Imaging/BmpMgr.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Run/RecogRoutines.h"
#include "vireo/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace qn;
using qn::test::WithIdleHelpers;

namespace {

// A bitonal bitmap of random bits (rows bottom-up, 32-bit aligned, after the
// header and two palette entries), the padding bits set as well.
std::vector<unsigned char> RandomBitonal(std::mt19937& random, int width, int height)
{
    const size_t stride = static_cast<size_t>((width + 31) / 32) * 4;
    std::vector<unsigned char> block(40 + 8 + stride * static_cast<size_t>(height), 0);
    auto* dib = reinterpret_cast<tagBITMAPINFO*>(block.data());
    dib->bmiHeader.biSize = 40;
    dib->bmiHeader.biWidth = width;
    dib->bmiHeader.biHeight = height;
    dib->bmiHeader.biBitCount = 1;
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t i = 48; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(byte(random));
    return block;
}

// Sample (x, y) of a bitonal bitmap read bit by bit: 255 where the bit is set.
unsigned char BitonalSample(const std::vector<unsigned char>& block, int x, int y)
{
    const auto* dib = reinterpret_cast<const tagBITMAPINFO*>(block.data());
    const int width = dib->bmiHeader.biWidth;
    const int height = dib->bmiHeader.biHeight;
    const size_t stride = static_cast<size_t>((width + 31) / 32) * 4;
    const unsigned char* row = block.data() + 48 + static_cast<size_t>(height - 1 - y) * stride;
    return (row[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0;
}

std::vector<unsigned char> Samples(const vireo::Image& image)
{
    return std::vector<unsigned char>(image.bits(), image.bits() + static_cast<size_t>(image.getWidth()) *
                                                                       static_cast<size_t>(image.getHeight()));
}

// Widths on and off a byte's and a row's edge, heights on and off the
// bands' (64 rows) that idle helpers take.
struct Size
{
    int width, height;
};
const Size kSizes[] = {{1, 1}, {7, 3}, {8, 64}, {9, 65}, {31, 130}, {32, 127}, {33, 200}, {1001, 300}, {2481, 70}};

} // namespace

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

// Every sample of bitmaps of every width is its bit's, padding bits left
// out; with idle helpers converting bands of rows the samples are those of
// one thread.
TEST(RecogImages, BitonalBitmapsOfEveryWidthConvertBitForBit)
{
    std::mt19937 random(7101);
    int helpedItems = 0;
    for (const Size& size : kSizes) {
        const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height);
        std::vector<unsigned char> block = RandomBitonal(random, size.width, size.height);
        auto* dib = reinterpret_cast<tagBITMAPINFO*>(block.data());
        const std::unique_ptr<vireo::Image> alone = RecogImg::toVireoImage(dib);
        ASSERT_NE(alone, nullptr) << where;
        ASSERT_EQ(alone->getWidth(), size.width) << where;
        ASSERT_EQ(alone->getHeight(), size.height) << where;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                ASSERT_EQ(alone->at(x, y), BitonalSample(block, x, y)) << where << " at " << x << "," << y;
        const int bands = (size.height + 63) / 64;
        // A helper woken late may find no band left: convert again until
        // one took part (on a loaded machine the small pages may be done
        // before any helper wakes: the whole test asks for one band
        // converted by a helper).
        int items = 0;
        for (int attempt = 0; attempt < 50 && (attempt == 0 || (bands > 1 && items == 0)); ++attempt) {
            std::unique_ptr<vireo::Image> helped;
            items = WithIdleHelpers(4, [&] { helped = RecogImg::toVireoImage(dib); });
            ASSERT_NE(helped, nullptr) << where;
            ASSERT_TRUE(Samples(*helped) == Samples(*alone)) << where;
        }
        helpedItems += items;
    }
    EXPECT_GT(helpedItems, 0) << "no band was converted by a helper";
}

// The grey page copied band by band by idle helpers is the page copied by
// one thread, row for row.
TEST(RecogImages, GreyPagesCopiedByIdleHelpersAreThoseOfOneThread)
{
    std::mt19937 random(7102);
    int helpedItems = 0;
    std::uniform_int_distribution<int> byte(0, 255);
    for (const Size& size : kSizes) {
        const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height);
        IMGSTRUCT* grey = CreateImg();
        ASSERT_EQ(AllocImgstruct(grey, size.height, size.width, GRAY), 0) << where;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                GetImgLine(grey, y)[x] = static_cast<unsigned char>(byte(random));
        RecogImg images;
        images.grey = grey;
        const std::unique_ptr<vireo::Image> alone = images.toVireoImage();
        ASSERT_NE(alone, nullptr) << where;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                ASSERT_EQ(alone->at(x, y), GetImgLine(grey, y)[x]) << where << " at " << x << "," << y;
        const int bands = (size.height + 63) / 64;
        int items = 0;
        for (int attempt = 0; attempt < 50 && (attempt == 0 || (bands > 1 && items == 0)); ++attempt) {
            std::unique_ptr<vireo::Image> helped;
            items = WithIdleHelpers(4, [&] { helped = images.toVireoImage(); });
            ASSERT_NE(helped, nullptr) << where;
            ASSERT_TRUE(Samples(*helped) == Samples(*alone)) << where;
        }
        helpedItems += items;
        FreeImg(grey);
    }
    EXPECT_GT(helpedItems, 0) << "no band was copied by a helper";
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
