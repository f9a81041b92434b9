// Impulse noise on grey pages: a page with salt and pepper comes back with
// its ink whole and its paper clean; a page without the noise, even with a
// few lone dark pixels, is left to the byte.
#include "ImagingTestSupport.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgImpulseNoise.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr int kWidth = 240;
constexpr int kHeight = 120;

// Ink of a small engraving: a staff line two pixels thick with grey edges, a
// stem three pixels wide and a filled head.
bool IsInk(int x, int y)
{
    return (y >= 40 && y <= 41 && x >= 10 && x < 230) || (x >= 100 && x <= 102 && y >= 20 && y < 90) ||
           (x >= 150 && x < 162 && y >= 60 && y < 70);
}

unsigned char CleanLevel(int x, int y)
{
    if (IsInk(x, y))
        return 0;
    // The grey rows above and below the line, as an anti-aliased scan shows.
    if ((y == 39 || y == 42) && x >= 10 && x < 230)
        return 160;
    return 255;
}

ImgPtr MakeGrey()
{
    ImgPtr img(CreateImg());
    EXPECT_EQ(AllocImgstruct(img.get(), kHeight, kWidth, GRAY), 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            GetLine(img.get(), y)[x] = CleanLevel(x, y);
    return img;
}

std::vector<unsigned char> Pixels(const IMGSTRUCT* img)
{
    std::vector<unsigned char> out;
    for (int y = 0; y < kHeight; ++y)
        out.insert(out.end(), GetLine(img, y), GetLine(img, y) + kWidth);
    return out;
}

// Two pixels in a hundred set to black or white by a fixed sequence.
void AddSaltAndPepper(IMGSTRUCT* img)
{
    std::uint32_t state = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            state = state * 1664525u + 1013904223u;
            const std::uint32_t roll = (state >> 8) % 100;
            if (roll == 0)
                GetLine(img, y)[x] = 0;
            else if (roll == 1)
                GetLine(img, y)[x] = 255;
        }
    }
}

TEST(ImpulseNoise, SaltAndPepperGoesAndTheInkStaysWhole)
{
    ImgPtr page = MakeGrey();
    AddSaltAndPepper(page.get());
    EXPECT_GT(DarkImpulseShare(page.get()), kImpulseNoiseShare);
    EXPECT_GT(RemoveImpulseNoise(page.get()), 0);
    int specks = 0, holes = 0;
    for (int y = 1; y + 1 < kHeight; ++y) {
        for (int x = 1; x + 1 < kWidth; ++x) {
            const unsigned char level = GetLine(page.get(), y)[x];
            // Paper away from the ink and its grey edges stays paper.
            bool nearInk = false;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    nearInk = nearInk || IsInk(x + dx, y + dy);
            if (!nearInk && level < 128)
                ++specks;
            // Ink the window's median keeps (five of eight neighbours ink:
            // all but the corners and ends of strokes) stays ink.
            int inkAround = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    inkAround += (dx != 0 || dy != 0) && IsInk(x + dx, y + dy) ? 1 : 0;
            if (IsInk(x, y) && inkAround >= 5 && level >= 128)
                ++holes;
        }
    }
    EXPECT_EQ(specks, 0);
    EXPECT_EQ(holes, 0);
}

// A 200-dpi scan draws its staff lines and stems one pixel thick: on a noisy
// page they stay ink, but for the pixels a noise pixel lands beside.
TEST(ImpulseNoise, LinesOnePixelThickStay)
{
    ImgPtr page(CreateImg());
    ASSERT_EQ(AllocImgstruct(page.get(), kHeight, kWidth, GRAY), 0);
    const auto thin = [](int x, int y) { return (y == 50 && x >= 10 && x < 230) || (x == 120 && y >= 10 && y < 110); };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            GetLine(page.get(), y)[x] = thin(x, y) ? 0 : 255;
    AddSaltAndPepper(page.get());
    ASSERT_GT(DarkImpulseShare(page.get()), kImpulseNoiseShare);
    RemoveImpulseNoise(page.get());
    int kept = 0, lines = 0;
    for (int y = 1; y + 1 < kHeight; ++y)
        for (int x = 1; x + 1 < kWidth; ++x)
            if (thin(x, y) && thin(x - 1, y) + thin(x + 1, y) + thin(x, y - 1) + thin(x, y + 1) >= 2) {
                ++lines;
                kept += GetLine(page.get(), y)[x] < 128 ? 1 : 0;
            }
    EXPECT_GT(kept, lines * 95 / 100) << kept << " of " << lines << " line pixels kept";
}

TEST(ImpulseNoise, APageWithoutTheNoiseIsLeftAsItIs)
{
    ImgPtr page = MakeGrey();
    // Lone dark pixels, far fewer than noise makes.
    for (int i = 0; i < 8; ++i)
        GetLine(page.get(), 10 + i * 12)[20 + i * 25] = 0;
    const std::vector<unsigned char> before = Pixels(page.get());
    EXPECT_GT(DarkImpulseShare(page.get()), 0.0);
    EXPECT_LT(DarkImpulseShare(page.get()), kImpulseNoiseShare);
    EXPECT_EQ(RemoveImpulseNoise(page.get()), 0);
    EXPECT_EQ(Pixels(page.get()), before);
}

TEST(ImpulseNoise, ABitonalPageIsRefused)
{
    ImgPtr page = MakeBlank(64, 16);
    EXPECT_EQ(DarkImpulseShare(page.get()), 0.0);
    EXPECT_EQ(RemoveImpulseNoise(page.get()), -4);
}

// What the median leaves of the noise beside ink: chains of specks one pixel
// thick touching a head, and a lone speck.  At 300 dpi they go at the page's
// threshold, while the staff line, the stem and the head (two pixels thick
// and more) keep every pixel; at 200 dpi, where lines may be one pixel
// thick, nothing is taken.
TEST(ImpulseNoise, ThinSpecksBesideInkGoAtThreeHundredDpi)
{
    const auto chain = [](int x, int y) {
        // Diagonal up and left from the head's corner, and a vertical one
        // under its bottom edge.
        return (x == 149 - (59 - y) && y >= 55 && y <= 59) || (x == 155 && y >= 70 && y <= 73) || (x == 60 && y == 80);
    };
    for (const int dpi : {300, 200}) {
        SCOPED_TRACE(dpi);
        ImgPtr page = MakeGrey();
        SetXres(page.get(), dpi);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (chain(x, y))
                    GetLine(page.get(), y)[x] = 0;
        const long long changed = RemoveThinSpecks(page.get(), 128);
        int specksLeft = 0, inkLost = 0;
        for (int y = 1; y + 1 < kHeight; ++y)
            for (int x = 1; x + 1 < kWidth; ++x) {
                const bool dark = GetLine(page.get(), y)[x] < 128;
                specksLeft += chain(x, y) && !IsInk(x, y) && dark ? 1 : 0;
                inkLost += IsInk(x, y) && !dark ? 1 : 0;
            }
        EXPECT_EQ(inkLost, 0);
        if (dpi == 300) {
            EXPECT_GT(changed, 0);
            // Every pixel of the chains but the one right under the head's
            // edge, which three of the head's pixels touch.
            EXPECT_LE(specksLeft, 1);
        } else {
            EXPECT_EQ(changed, 0);
        }
    }
    ImgPtr bitonal = MakeBlank(64, 16);
    EXPECT_EQ(RemoveThinSpecks(bitonal.get(), 128), -4);
}

} // namespace
} // namespace qn
