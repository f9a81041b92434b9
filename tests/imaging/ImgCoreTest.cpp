// The image library's records, sets, diagnostics, conversions, DIB moves
// and geometry, case by case.
#include "ImagingTestSupport.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacOthers/Imaging/DibOps.h"
#include "Mac/MacOthers/Imaging/Image.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgDiag.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

std::vector<std::string> g_warnings;

void CollectWarning(const char* module, int level, const char* format, std::va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    g_warnings.push_back(std::string(module) + "/" + std::to_string(level) + ": " + text);
}

// Collects the library's warnings at a verbosity level for one test.
class WarningsAt
{
public:
    explicit WarningsAt(int level) : m_previous(SetWarningHandler(&CollectWarning)), m_level(GetVerboseMode())
    {
        g_warnings.clear();
        VerboseMode(level);
    }
    ~WarningsAt()
    {
        SetWarningHandler(m_previous);
        VerboseMode(m_level);
    }

private:
    ImgWarningHandler m_previous;
    int m_level;
};

TEST(ImageRecords, RowSizesLinesAndTypes)
{
    const struct
    {
        int type;
        int width;
        int rowSize;
        int bitCount;
        unsigned colours;
    } cases[] = {
        {BINARY, 13, 4, 1, 2}, {GRAY, 13, 16, 8, 256}, {COLOR24, 5, 16, 24, 0}, {GRAY4, 9, 8, 4, 16},
        {COLOR32, 3, 12, 32, 0}, {GRAY16, 3, 8, 16, 256}, {COLOR8, 3, 4, 8, 256},
    };
    for (const auto& c : cases) {
        IMGSTRUCT img;
        ASSERT_EQ(AllocImgstruct(&img, 7, c.width, c.type), 0) << c.type;
        EXPECT_EQ(img.rowSize, c.rowSize) << c.type;
        EXPECT_EQ(GetBitCount(&img), c.bitCount) << c.type;
        EXPECT_EQ(img.dib->bmiHeader.biClrUsed, c.colours) << c.type;
        EXPECT_EQ(GetLine(&img, 0), img.topRow);
        EXPECT_EQ(GetLine(&img, 6), img.bits);
        EXPECT_EQ(GetLineOffset(&img), -c.rowSize);
        // An image made as COLOR8 has the grey ramp and reads as GRAY.
        EXPECT_EQ(GetType(&img), c.type == COLOR8 ? GRAY : c.type);
        EXPECT_EQ(GetXres(&img), 200);
        FreeImgstruct(&img);
    }
    IMGSTRUCT none;
    EXPECT_EQ(AllocImgstruct(&none, 4, 4, 5), -4);
    EXPECT_EQ(none.dib, nullptr);
    EXPECT_EQ(AllocImgstruct(&none, 4, 4, 8), -4);
    EXPECT_EQ(AllocImgstruct(&none, kMaxImageSide + 1, 4, BINARY), -1);
    EXPECT_EQ(none.dib, nullptr);
}

TEST(ImageRecords, PaletteDecidesGreyOrColourAndResolutionUsesTheExactInch)
{
    IMGSTRUCT img;
    ASSERT_EQ(AllocImgstruct(&img, 2, 2, GRAY), 0);
    SetRed(GetImgPalette(&img), 17, 99);
    EXPECT_EQ(GetType(&img), COLOR8);
    SetRed(GetImgPalette(&img), 17, 17);
    EXPECT_EQ(GetType(&img), GRAY);

    const struct
    {
        int dpi;
        std::int32_t stored;
    } resolutions[] = {{300, 11811}, {200, 7874}, {600, 23622}, {72, 2835}, {150, 5906}};
    for (const auto& r : resolutions) {
        SetXres(&img, r.dpi);
        EXPECT_EQ(img.dib->bmiHeader.biXPelsPerMeter, r.stored) << r.dpi;
        SetYres_DPM(&img, r.stored);
        EXPECT_EQ(GetYres(&img), r.dpi) << r.dpi;
    }
    SetXres(&img, 200);
    SetYres(&img, 100);
    EXPECT_TRUE(LowResFax(&img));
    EXPECT_FALSE(LowResFaxLandscape(&img));
    FreeImgstruct(&img);
}

TEST(ImageRecords, CopiesReallocationsAndThePositionRecord)
{
    ImgPtr src = MakeBits({"#..#.", ".##..", "....#"});
    src->userValue = 7;
    MultLinear(src.get(), src.get(), 3.0, -2.0, 0.0);
    EXPECT_DOUBLE_EQ(src->originX, 3.0);
    EXPECT_DOUBLE_EQ(src->originY, -2.0);
    EXPECT_DOUBLE_EQ(src->angle, 0.0);
    IMGSTRUCT copy;
    ASSERT_EQ(CopyImgstruct(&copy, src.get()), 0);
    EXPECT_TRUE(SamePixels(&copy, src.get()));
    EXPECT_EQ(copy.userValue, 7);
    EXPECT_DOUBLE_EQ(copy.originX, 3.0);
    EXPECT_NE(copy.dib, src->dib);

    // Growing keeps the top rows; shrinking drops the bottom ones.
    ASSERT_EQ(ReAllocImgstruct(&copy, 5), 0);
    EXPECT_EQ(GetHeight(&copy), 5);
    EXPECT_EQ(RowsOf(&copy)[0], "#..#.");
    EXPECT_EQ(RowsOf(&copy)[2], "....#");
    ASSERT_EQ(ReAllocImgstruct(&copy, 1), 0);
    EXPECT_EQ(RowsOf(&copy), std::vector<std::string>{"#..#."});
    FreeImgstruct(&copy);
}

TEST(ImageSets, GrowMoveCopyAndFree)
{
    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    for (int i = 0; i < 129; ++i) {
        ImgPtr page = MakeBlank(8 + i, 2);
        IMGSTRUCT record = *page;
        page->dib = nullptr;   // the block goes to the set
        ASSERT_EQ(AddImage(set, &record), 0);
        EXPECT_EQ(set->capacity, i < 128 ? 128 : 256);
    }
    EXPECT_EQ(GetNbImages(set), 129);
    EXPECT_EQ(DelImage(set, 0), 128);
    EXPECT_EQ(GetWidth(GetImage(set, 0)), 9);

    tagSETOFIMGSTRUCT* other = CreateMultipleImg();
    ImgPtr inked = MakeBits({"#.", ".#"});
    IMGSTRUCT record = *inked;
    inked->dib = nullptr;
    ASSERT_EQ(InsertImage(set, 1, &record), 0);
    ASSERT_EQ(MoveImage(other, set, 1), 0);
    ASSERT_EQ(CopyImageTo(other, set, 0), 0);
    FreeMultipleImg(set);
    // The moved pixels stay readable once the source set is gone.
    EXPECT_EQ(RowsOf(GetImage(other, 0)), (std::vector<std::string>{"#.", ".#"}));
    EXPECT_EQ(GetWidth(GetImage(other, 1)), 9);
    tagSETOFIMGSTRUCT* copy = CopySetofimgstruct(other);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->capacity, 2 + 128);
    SwapImages(copy, 0, 1);
    EXPECT_EQ(GetWidth(GetImage(copy, 0)), 9);
    FreeMultipleImg(copy);
    FreeMultipleImg(other);
}

TEST(ImageDiagnostics, LevelsFilterWarningsAndHandlersSwap)
{
    {
        WarningsAt level(1);
        ImgPtr colour(CreateImg());
        ASSERT_EQ(AllocImgstruct(colour.get(), 4, 4, COLOR24), 0);
        IMGSTRUCT out;
        EXPECT_EQ(Rotate(&out, colour.get(), 30, 1), -4);
        EXPECT_EQ(g_warnings, std::vector<std::string>{"Rotate/1: Image type not supported"});
        VerboseMode(3);
        g_warnings.clear();
        EXPECT_EQ(Rotate(&out, colour.get(), 30, 1), -4);
        EXPECT_EQ(g_warnings, (std::vector<std::string>{"Rotate/3: Rotation d'image d'un angle = 30.000000",
                                                         "Rotate/1: Image type not supported"}));
        EXPECT_EQ(Invert(colour.get()), -4);
        EXPECT_EQ(g_warnings.back(), "Invert/1: Image type not handled");
        EXPECT_EQ(InvertImg(colour.get()), 0);
    }
    const ImgWarningHandler before = SetWarningHandler(&CollectWarning);
    EXPECT_EQ(SetWarningHandler(before), &CollectWarning);

    ScanResolution(600);
    ScanInGray();
    EXPECT_EQ(GetScanSettings().scanres, 600);
    EXPECT_EQ(GetScanSettings().forceGray, 1);
    EXPECT_EQ(ScanAvailable(), 0);
    EXPECT_EQ(ScanImg(), nullptr);
}

void CountError(const char*, const char*, std::va_list) {}

TEST(ImageDiagnosticsDeathTest, TheDefaultErrorHandlerPrintsAndEnds)
{
    EXPECT_EXIT(Error(nullptr, "no %s", "memory"), ::testing::ExitedWithCode(1), "^no memory\\.\n$");
    EXPECT_EXIT(Error("AddImage", "Out of memory"), ::testing::ExitedWithCode(1), "AddImage: Out of memory\\.");
    const ImgErrorHandler previous = SetErrorHandler(&CountError);
    Error("AddImage", "Out of memory");   // returns
    EXPECT_EQ(SetErrorHandler(previous), &CountError);
}

TEST(PixelConversions, ThresholdsAndGreyLevels)
{
    ImgPtr grey = MakeGrey(10, 1, [](int x, int) { return x < 5 ? 127 : 128; });
    IMGSTRUCT bits;
    ASSERT_EQ(GRAYToBINARY(&bits, grey.get(), 128), 0);
    EXPECT_EQ(RowsOf(&bits)[0], "#####.....");
    FreeImgstruct(&bits);
    ASSERT_EQ(GRAYToBINARY(&bits, grey.get(), 0), 0);
    EXPECT_EQ(RowsOf(&bits)[0], "..........");
    IMGSTRUCT back;
    ASSERT_EQ(BINARYToGRAY(&back, MakeBits({"#.#."}).get()), 0);
    EXPECT_EQ(std::vector<int>(GetLine(&back, 0), GetLine(&back, 0) + 4), (std::vector<int>{0, 255, 0, 255}));
    FreeImgstruct(&back);
    // Whole white and whole black bytes, bytes of ink at their first and
    // last bits and a part byte at the row's end.
    const std::vector<std::string> rows = {"................#......##......#...#.#", "########.......................#.....#",
                                           "######################################"};
    ASSERT_EQ(BINARYToGRAY(&back, MakeBits(rows).get()), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < static_cast<int>(rows[0].size()); ++x)
            EXPECT_EQ(GetLine(&back, y)[x], rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? 0 : 255)
                << x << ", " << y;
    FreeImgstruct(&back);
    FreeImgstruct(&bits);

    // Uniform pages score 0 everywhere: the lowest candidate wins.
    for (int level : {0, 77, 255})
        EXPECT_EQ(OptimalThreshold(MakeGrey(6, 6, [level](int, int) { return level; }).get()), 20) << level;
    // Dark ink on light paper splits between them.
    const unsigned char split = OptimalThreshold(MakeGrey(20, 4, [](int x, int) { return x < 6 ? 30 : 220; }).get());
    EXPECT_GT(split, 30);
    EXPECT_LE(split, 220);
    ImgPtr bright = MakeGrey(20, 4, [](int x, int) { return x < 6 ? 250 : 255; });
    EXPECT_LE(OptimalThreshold(bright.get()), 254);

    ImgPtr colour(CreateImg());
    ASSERT_EQ(AllocImgstruct(colour.get(), 1, 2, COLOR24), 0);
    const unsigned char pixels[6] = {10, 20, 31, 255, 0, 1};
    std::memcpy(GetLine(colour.get(), 0), pixels, 6);
    ASSERT_EQ(ConvertImageToGray(colour.get()), 0);
    EXPECT_EQ(GetType(colour.get()), GRAY);
    EXPECT_EQ(GetLine(colour.get(), 0)[0], 20);
    EXPECT_EQ(GetLine(colour.get(), 0)[1], 85);
}

TEST(PixelConversions, ReductionsAndBackgroundShare)
{
    // 0, 1, 2, 2, 4 and 3 black pixels of a 2 x 2 block.
    ImgPtr blocks = MakeBits({"..#.##.####.", "......#.####"});
    IMGSTRUCT half;
    ASSERT_EQ(BWHalfSizeToGrayscale(&half, blocks.get()), 0);
    EXPECT_EQ(std::vector<int>(GetLine(&half, 0), GetLine(&half, 0) + 6),
              (std::vector<int>{255, 191, 127, 127, 0, 63}));
    FreeImgstruct(&half);
    ASSERT_EQ(BWHalfSizeToGrayscale(&half, MakeBits({"###", "###", "###"}).get()), 0);
    EXPECT_EQ(GetWidth(&half), 1);
    EXPECT_EQ(GetHeight(&half), 1);
    FreeImgstruct(&half);

    ImgPtr same = MakeBits({"#..#", ".##."});
    IMGSTRUCT shrunk;
    ASSERT_EQ(ShrinkBWToGrayscale(&shrunk, same.get(), 4, 2), 0);
    EXPECT_EQ(std::vector<int>(GetLine(&shrunk, 1), GetLine(&shrunk, 1) + 4), (std::vector<int>{255, 0, 0, 255}));
    FreeImgstruct(&shrunk);

    ImgPtr black = MakeBlank(10, 10, true);
    EXPECT_DOUBLE_EQ(ComputeBackgroundPercent(black.get()), 1.0);
    SetXres(black.get(), 200);
    SetYres(black.get(), 100);
    ImgPtr halfSize(HalfSizeImg(black.get()));
    EXPECT_EQ(GetXres(halfSize.get()), 100);
    EXPECT_EQ(GetYres(halfSize.get()), 50);

    ImgPtr bitonal = MakeBits({"#."});
    unsigned char* before = bitonal->bits;
    EXPECT_EQ(ReduceToBW(bitonal.get(), 128), 0);
    EXPECT_EQ(bitonal->bits, before);
    ImgPtr four(CreateImg());
    ASSERT_EQ(AllocImgstruct(four.get(), 2, 2, GRAY4), 0);
    EXPECT_EQ(ReduceToBW(four.get(), 128), -1);
}

TEST(DibMoves, RowsAndColumnsShiftWithTheirFill)
{
    // A 1-bit row of 10 pixels: 22 tail bits.
    unsigned char row[4] = {0b10110011, 0b01000000, 0, 0};
    CopyBitsHorizontal(row, 3, 1, 4, DibTailMask(10, 1));
    // Pixels 0-2 set, then the old 0-6: 1011001.
    EXPECT_EQ(row[0], 0b11110110);
    EXPECT_EQ(row[1] & 0xC0, 0b01000000);
    EXPECT_EQ(row[1] & 0x3F, 0x3F);   // tail set
    EXPECT_EQ(row[2], 0xFF);
    EXPECT_EQ(row[3], 0xFF);
    unsigned char back[4] = {0b11110110, 0b01111111, 0xFF, 0xFF};
    CopyBitsHorizontal(back, -3, 1, 4, DibTailMask(10, 1));
    EXPECT_EQ(back[0], 0b10110011);
    EXPECT_EQ(back[1] & 0xC0, 0b11000000);   // vacated: set

    unsigned char grey[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    CopyBitsHorizontal(grey, -2, 8, 12, DibTailMask(10, 8));
    EXPECT_EQ(std::vector<int>(grey, grey + 12), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0}));

    // A column of a 24-bit image moved up one stored row.
    unsigned char colour[3 * 4] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    CopyBitsVertical(colour, 0, 1, 24, 3, 4);
    EXPECT_EQ(std::vector<int>(colour, colour + 12), (std::vector<int>{0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6, 0}));

    tagBITMAPINFOHEADER header{};
    header.biBitCount = 8;
    EXPECT_EQ(DibNumColors(&header), 256);
    header.biClrUsed = 0x10002;
    EXPECT_EQ(DibNumColors(&header), 2);
}

TEST(ShearRotation, TruncatesShiftsAndKeepsTheSize)
{
    ImgPtr page = MakeMusicPage(200, 160);
    IMGSTRUCT copy;
    ASSERT_EQ(CopyImgstruct(&copy, page.get()), 0);
    EXPECT_EQ(RotateByAngle(&copy.dib, 10.0, 0, copy.bits), 0);
    EXPECT_TRUE(SamePixels(&copy, page.get()));
    EXPECT_EQ(RotateByAngle(&copy.dib, 0.0, 1, nullptr), 1);
    EXPECT_TRUE(SamePixels(&copy, page.get()));
    // A small turn keeps the size and most of the ink.
    ASSERT_EQ(RotateImgEx(&copy, 1.5, 1), 1);
    EXPECT_EQ(GetWidth(&copy), 200);
    EXPECT_FALSE(SamePixels(&copy, page.get()));
    FreeImgstruct(&copy);

    // On a 100-row page, 0.01 degrees shears no row or column by a whole
    // pixel: every shift truncates to 0 and nothing moves.
    ImgPtr small = MakeMusicPage(100, 100);
    ASSERT_EQ(CopyImgstruct(&copy, small.get()), 0);
    ASSERT_EQ(RotateImgEx(&copy, 0.01, 1), 1);
    EXPECT_TRUE(SamePixels(&copy, small.get()));
    FreeImgstruct(&copy);
    // A single pixel at the left end of the bottom stored row: with 10
    // degrees the first shear moves that row by trunc(50 x -tan(5) + 0.5) =
    // trunc(-3.87) = -3 pixels, pushing the pixel out.
    ImgPtr dot = MakeBlank(8, 100);
    SetBitAt(dot.get(), 0, 99);
    const long shift = static_cast<long>(std::trunc(50 * -std::tan(5.0 / 180.0 * 3.14159265359) + 0.5));
    EXPECT_EQ(shift, -3);
    unsigned char* bottom = dot->bits;
    CopyBitsHorizontal(bottom, shift, 1, dot->rowSize, DibTailMask(8, 1));
    EXPECT_EQ(bottom[0], 0x07);   // the pixel gone, three fill pixels at the end
}

TEST(Geometry, QuarterAndHalfTurns)
{
    ImgPtr src = MakeBits({"#..", ".##"});
    IMGSTRUCT turned;
    ASSERT_EQ(Rotate(&turned, src.get(), 90, 1), 0);
    EXPECT_EQ(RowsOf(&turned), (std::vector<std::string>{".#", ".#", "#."}));
    FreeImgstruct(&turned);
    const std::vector<std::pair<double, double>> same = {{270, -90}, {-180, 180}, {-270, 90}};
    for (const auto& pair : same) {
        IMGSTRUCT a;
        IMGSTRUCT b;
        ASSERT_EQ(Rotate(&a, src.get(), pair.first, 1), 0);
        ASSERT_EQ(Rotate(&b, src.get(), pair.second, 1), 0);
        EXPECT_TRUE(SamePixels(&a, &b)) << pair.first;
        FreeImgstruct(&a);
        FreeImgstruct(&b);
    }
    ASSERT_EQ(Rotate(&turned, src.get(), 360, 1), 0);
    EXPECT_TRUE(SamePixels(&turned, src.get()));
    FreeImgstruct(&turned);
    ASSERT_EQ(Rotate(&turned, src.get(), 0.001, 1), 0);
    EXPECT_TRUE(SamePixels(&turned, src.get()));
    FreeImgstruct(&turned);
    // A byte-wide page turned half round with the bit-reversal table.
    ImgPtr wide = MakeBits({"#.......##......", "...............#"});
    ASSERT_EQ(Rotate(&turned, wide.get(), 180, 1), 0);
    EXPECT_EQ(RowsOf(&turned), (std::vector<std::string>{"#...............", "......##.......#"}));
    FreeImgstruct(&turned);

    ImgPtr resolved = MakeBlank(20, 10);
    SetXres(resolved.get(), 200);
    SetYres(resolved.get(), 100);
    for (double angle : {90.0, 270.0}) {
        ImgPtr copy(CreateImg());
        ASSERT_EQ(CopyImgstruct(copy.get(), resolved.get()), 0);
        ASSERT_EQ(RotateImg(copy.get(), angle), 0);
        EXPECT_EQ(GetXres(copy.get()), 100) << angle;
        EXPECT_EQ(GetYres(copy.get()), 200) << angle;
    }
}

TEST(Geometry, GreyTurnsFillTheirCornersAsAsked)
{
    ImgPtr grey = MakeGrey(40, 30, [](int, int) { return 128; });
    for (const auto& c : std::vector<std::pair<int, int>>{{1, 255}, {0, 0}}) {
        IMGSTRUCT turned;
        ASSERT_EQ(Rotate(&turned, grey.get(), 10, c.first), 0);
        EXPECT_EQ(GetLine(&turned, 0)[0], c.second);
        EXPECT_EQ(GetLine(&turned, GetHeight(&turned) / 2)[GetWidth(&turned) / 2], 128);
        FreeImgstruct(&turned);
    }
}

// The centre of the light of a grey image: x, y (picture rows).
std::pair<double, double> LightCentre(const IMGSTRUCT* img)
{
    double sum = 0, x0 = 0, y0 = 0;
    for (int y = 0; y < GetHeight(img); ++y)
        for (int x = 0; x < GetWidth(img); ++x) {
            const int level = GetLine(img, y)[x];
            sum += level;
            x0 += static_cast<double>(level) * x;
            y0 += static_cast<double>(level) * y;
        }
    return {x0 / sum, y0 / sum};
}

// The smooth grey turn goes the way of the shear turn: a light square off
// the centre of a dark image, which either turn moves by some eight pixels
// (sixteen apart had they turned opposite ways), lands where the shears put
// it, within the pixels their truncated shifts may lose.
TEST(Geometry, ASmoothGreyTurnGoesTheWayOfTheShearTurn)
{
    for (double degrees : {8.0, -8.0}) {
        const auto square = [](int x, int y) { return x >= 150 && x < 154 && y >= 20 && y < 24 ? 255 : 0; };
        ImgPtr sheared = MakeGrey(200, 160, square);
        ImgPtr smooth = MakeGrey(200, 160, square);
        ASSERT_EQ(RotateImgEx(sheared.get(), degrees, 1), 1);
        ASSERT_EQ(TurnGreySmoothly(smooth.get(), degrees, 0), 0);
        const std::pair<double, double> a = LightCentre(sheared.get());
        const std::pair<double, double> b = LightCentre(smooth.get());
        EXPECT_NEAR(a.first, b.first, 2.5) << degrees;
        EXPECT_NEAR(a.second, b.second, 2.5) << degrees;
        // What comes in from outside is the fill.
        EXPECT_EQ(GetLine(smooth.get(), 0)[0], 0) << degrees;
    }
    ImgPtr bitonal = MakeBlank(16, 16);
    EXPECT_EQ(TurnGreySmoothly(bitonal.get(), 1.5, 255), -4);
}

// A stem three pixels wide, slanting by a degree and a half as on a turned
// scan, turned upright: made bitonal at half the grey scale, every row of
// it is one run of three pixels in the same columns.  Turned by shears, the
// stroke keeps the steps of the columns it was sheared by: a row's run
// moves by a pixel every few dozen rows.
TEST(Geometry, ASlantingStemTurnedSmoothlyUprightIsOneEvenColumn)
{
    const double slant = 1.5 / 57.29577951308232;
    constexpr int kWidth = 120, kHeight = 400;
    // Ink (0) where the pixel's centre lies within the stem, which leans
    // right going up the picture; the edges shaded by the part covered.
    const auto stem = [&](int x, int y) {
        const double centre = kWidth / 2.0 + 0.5 + (kHeight / 2.0 - 1 - y) * std::tan(slant);
        double covered = 0;
        for (int k = 0; k < 4; ++k) {
            const double px = x + (k + 0.5) / 4.0;
            covered += std::fabs(px - centre) <= 1.5 ? 0.25 : 0.0;
        }
        return static_cast<int>(std::lround(255 * (1.0 - covered)));
    };
    ImgPtr grey = MakeGrey(kWidth, kHeight, stem);
    ASSERT_EQ(TurnGreySmoothly(grey.get(), -1.5, 255), 0);
    std::vector<int> lefts;
    for (int y = 20; y < kHeight - 20; ++y) {
        const unsigned char* row = GetLine(grey.get(), y);
        int left = -1, width = 0;
        for (int x = 0; x < kWidth; ++x)
            if (row[x] < 128) {
                left = left < 0 ? x : left;
                ++width;
            }
        EXPECT_EQ(width, 3) << "row " << y;
        lefts.push_back(left);
    }
    EXPECT_EQ(*std::min_element(lefts.begin(), lefts.end()), *std::max_element(lefts.begin(), lefts.end()));
}

TEST(Geometry, CropsAndAutoCrop)
{
    ImgPtr page = MakeBlank(20, 15);
    SetBitAt(page.get(), 5, 7);
    IMGSTRUCT out;
    ASSERT_EQ(AutoCrop(&out, page.get()), 0);
    EXPECT_EQ(GetWidth(&out), 1);
    EXPECT_EQ(GetHeight(&out), 1);
    EXPECT_TRUE(BitAt(&out, 0, 0));
    EXPECT_DOUBLE_EQ(out.originX, -5);
    EXPECT_DOUBLE_EQ(out.originY, -7);
    EXPECT_DOUBLE_EQ(out.angle, 0);
    FreeImgstruct(&out);
    EXPECT_EQ(AutoCrop(&out, MakeBlank(9, 9).get()), -4);
    EXPECT_EQ(Crop(&out, page.get(), 0, 0, 0, 4), -4);
    EXPECT_EQ(Crop(&out, page.get(), 1, 0, 20, 4), -4);

    ImgPtr area(ExtractImgArea(page.get(), 10, 10, 1000, 1000));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(GetWidth(area.get()), 10);
    EXPECT_EQ(GetHeight(area.get()), 5);

    ImgPtr shifted = MakeBits({"..#..#####.#"});
    ASSERT_EQ(Crop(&out, shifted.get(), 2, 0, 9, 1), 0);
    EXPECT_EQ(RowsOf(&out)[0], "#..#####.");
    FreeImgstruct(&out);
}

TEST(Geometry, DespeckleKeepsShapesAndDropsSpecks)
{
    ImgPtr page = MakeBits({
        "..............",
        "..............",
        "...#......###.",
        "......##..###.",
        "......##..###.",
        "..............",
        "..............",
    });
    IMGSTRUCT clean;
    ASSERT_EQ(Despeckle(&clean, page.get()), 0);
    const std::vector<std::string> rows = RowsOf(&clean);
    EXPECT_EQ(rows[2].substr(0, 6), "......");   // the lone pixel
    EXPECT_EQ(rows[3].substr(6, 2), "..");        // the 2 x 2 square
    EXPECT_EQ(rows[2].substr(10, 3), "###");      // the 3 x 3 square stays
    EXPECT_EQ(rows[4].substr(10, 3), "###");
    FreeImgstruct(&clean);
}

TEST(Geometry, CopiesErasesAndBlankTests)
{
    ImgPtr dst = MakeBlank(32, 4);
    ImgPtr src = MakeBits({"#.#.#.#.#"});
    ASSERT_EQ(CopyImgTo(dst.get(), src.get(), 13, 1, 0), 0);
    EXPECT_EQ(RowsOf(dst.get())[1].substr(8, 9), "#.#.#.#.#");
    EXPECT_EQ(EraseRectWith(dst.get(), 0, 0, 32, 4, 1), 0);
    EXPECT_EQ(IsImgErased(dst.get()), 1);
    ASSERT_EQ(CopyImgTo(dst.get(), src.get(), 0, 0, 1), 0);
    EXPECT_EQ(RowsOf(dst.get())[0].substr(0, 10), "#.#.#.#.##");

    // The fill bits of a 13-pixel row never count.
    ImgPtr white = MakeBlank(13, 3);
    for (int y = 0; y < 3; ++y)
        GetLine(white.get(), y)[1] |= 0x07;
    EXPECT_EQ(IsImgErased(white.get()), 1);
    SetBitAt(white.get(), 12, 2);
    EXPECT_EQ(IsImgErased(white.get()), 0);
}

TEST(ImageWrapper, PixelsCopiesAndBlits)
{
    CImage image(11, 5);
    image.Erase(0);
    image.SetAtXY(10, 4, 1);
    image.SetAtXY(0, 0, 1);
    EXPECT_EQ(image.GetAtXY(10, 4), 1);
    EXPECT_EQ(image.CountBlackPixels(), 2);
    CImage whole = image.Copy(CRect(0, 0, 0, 0));
    EXPECT_EQ(whole.GetWidth(), 11);
    EXPECT_EQ(whole.CountBlackPixels(), 2);
    CImage small(3, 3);
    small.Erase(1);
    image.Blit(9, 3, small);
    EXPECT_EQ(image.CountBlackPixels(), 1 + 4);
    CImage moved(std::move(image));
    EXPECT_EQ(image.Get(), nullptr);
    EXPECT_EQ(moved.GetRowOffset(), -4);
}

} // namespace
} // namespace qn
