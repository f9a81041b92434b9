#include "OcrTestSupport.h"

#include "Recognition/ocr/Features.h"
#include "Recognition/ocr/PictureInterface.h"
#include "Recognition/ocr/Vector.h"

#include <gtest/gtest.h>

#include <cmath>

using ocrtest::Blank;
using ocrtest::Fill;
using ocrtest::Solid;
using qn::CNormalizedPictureInterface;
using qn::CRect;

TEST(OcrRounding, ExactHalvesGoDown)
{
    struct Case { double v; int expected; };
    for (const Case c : {Case{2.55, 2}, Case{2.56, 3}, Case{2.5, 2}, Case{2.6, 3}, Case{15.94, 16}, Case{0.96, 1},
                         Case{0.46, 0}, Case{-2.7, -2}})
        EXPECT_EQ(qn::my_round(c.v), c.expected) << c.v;
}

// The rounding by decimal digits, written out with fmod as it was first
// written, agrees with the library's on a dense sweep and at its edges.
TEST(OcrRounding, AgreesWithTheDigitByDigitRule)
{
    const auto reference = [](double v) {
        double a = 100.0 * v;
        if (std::fmod(std::trunc(a), 10.0) > 5)
            a += 10;
        a /= 10;
        if (std::fmod(std::trunc(a), 10.0) > 5)
            a += 10;
        return static_cast<int>(std::trunc(a / 10));
    };
    for (int i = -200000; i <= 200000; ++i) {
        const double v = i * 0.00137;
        ASSERT_EQ(qn::my_round(v), reference(v)) << v;
    }
    for (const double v : {123456.55, -123456.56, -0.0, 0.054999, 0.05500001, 2147483.6})
        EXPECT_EQ(qn::my_round(v), reference(v)) << v;
}

TEST(OcrPicture, RawWidthIsOneLessThanTheColumns)
{
    auto image = Blank(20, 20);
    qn::CPictureInterface p;
    struct Case { int columns; int width; };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{10, 9}}) {
        p.SetWindow(image.get(), CRect(0, 0, c.columns, 5), 0, 0);
        EXPECT_EQ(p.GetWidth(), c.width) << c.columns;
    }
}

TEST(OcrPicture, TrimmingToleratesATenthOfTheWidthAtMostThree)
{
    struct Case { int width; int tolerated; };
    for (const Case c : {Case{10, 1}, Case{50, 3}}) {
        auto image = Blank(c.width, 20);
        Fill(*image, 0, 5, c.width, 10);
        // Row 1 holds exactly the tolerated dark pixels, row 2 one more.
        Fill(*image, 0, 1, c.tolerated, 1);
        Fill(*image, 0, 2, c.tolerated + 1, 1);
        qn::CPictureInterface p;
        p.SetWindow(image.get(), CRect(0, 0, c.width, 20), 0, 0);
        p.CalculateVerticalLimits();
        EXPECT_EQ(p.GetFirstY(), 2) << c.width;
        EXPECT_EQ(p.GetLastY(), 14) << c.width;
    }
}

TEST(OcrPicture, AllWhiteWindowTrimsToNothing)
{
    auto image = Blank(10, 10);
    qn::CPictureInterface p;
    p.SetWindow(image.get(), CRect(0, 0, 10, 10), 0, 0);
    p.CalculateVerticalLimits();
    EXPECT_GT(p.GetFirstY(), p.GetLastY());
    EXPECT_EQ(p.GetHeight(), 1);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(p.GetPixelValue(3, y), -1);
}

TEST(OcrPicture, WindowReadsNeverLeaveTheImage)
{
    auto image = Solid(8, 8);
    qn::CPictureInterface p;
    // A window reaching 12 columns and rows past the image's edge.
    p.SetWindow(image.get(), CRect(0, 0, 16, 16), 4, 4);
    EXPECT_EQ(p.GetPixelValue(0, 0), 1);
    EXPECT_EQ(p.GetPixelValue(3, 3), 1);
    EXPECT_EQ(p.GetPixelValue(4, 4), 0);
    EXPECT_EQ(p.GetPixelValue(15, 15), 0);
    EXPECT_EQ(p.GetPixelValue(16, 0), -1);
    CNormalizedPictureInterface n;
    n.SetImage(image.get(), CRect(0, 0, 300, 300), 2, 2);
    EXPECT_GT(n.GetBlack(), 0);
}

TEST(OcrPicture, OnePixelNormalizesToAFortyNineCellSquare)
{
    auto image = Blank(20, 20);
    image->SetAtXY(7, 9, 1);
    CNormalizedPictureInterface p;
    // Normalized without trimming (which would take every row of a window
    // this sparse).
    p.SetWindow(image.get(), CRect(0, 0, 20, 20), 0, 0);
    p.Normalization();
    EXPECT_DOUBLE_EQ(p.GetScale(), 2.0 / 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int expected = x >= 1 && x <= 49 && y >= 1 && y <= 49 ? 1 : 0;
            ASSERT_EQ(p.GetPixelValue(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(p.GetPixelValue(64, 0), -1);
    EXPECT_EQ(p.GetPixelValue(-1, 5), -1);
}

TEST(OcrPicture, RunsCountEqualPixelsThroughTheStart)
{
    auto image = ocrtest::FromRows({"......",
                                    ".####.",
                                    "......"});
    CNormalizedPictureInterface p;
    p.SetImage(image.get(), CRect(0, 0, 6, 3), 0, 0);
    p.SetNormalized(false);
    qn::CPoint a;
    qn::CPoint b;
    int len = 0;
    EXPECT_EQ(p.GetHorizontalLine(qn::CPoint(2, 0), a, b, len), 1);
    EXPECT_EQ(len, 4);
    EXPECT_EQ(a, qn::CPoint(1, 0));
    EXPECT_EQ(b, qn::CPoint(5, 0));
    EXPECT_EQ(p.GetHorizontalLine(qn::CPoint(9, 0), a, b, len), -1);
}

TEST(OcrPicture, OlderKindReadsOutsideAsInk)
{
    auto image = Blank(1, 10);
    qn::CNormalizedPictureInterfaceOld p;
    CRect unused(0, 0, 0, 0);
    p.SetImage(image.get(), unused);
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(p.GetPixelValue(x, 10), x <= 35 ? 0 : 1) << x;
}

namespace {

struct Computed
{
    qn::CVector v{183};
    int width = 0;
    int height = 0;
};

// The first n features of a picture, into a vector filled with before.
Computed FeaturesOf(qn::CPictureInterface& picture, int n = 183, double before = 0)
{
    qn::CFeatures f;
    f.SetPictureInterface(&picture);
    f.CalculateFeatures(false);
    Computed c;
    for (int i = 0; i < 183; ++i)
        c.v.SetA(i, before);
    f.CreateFeaturesVector(n, c.v, c.width, c.height);
    return c;
}

// The features of a grid the test fills itself through the older kind of
// picture, which stretches a 65 x 65 image one pixel per cell.
Computed FeaturesOfGrid(const std::vector<std::pair<int, int>>& ink, bool allInk = false, int n = 183,
                        double before = 0)
{
    auto image = Blank(65, 65);
    if (allInk)
        Fill(*image, 0, 0, 65, 65);
    for (auto [x, y] : ink)
        image->SetAtXY(x, y, 1);
    qn::CNormalizedPictureInterfaceOld picture;
    CRect unused(0, 0, 0, 0);
    picture.SetImage(image.get(), unused);
    return FeaturesOf(picture, n, before);
}

} // namespace

TEST(OcrFeatures, AllWhiteGrid)
{
    const qn::CVector v = FeaturesOfGrid({}).v;
    EXPECT_EQ(v.GetA(0), 10);
    for (int i = 1; i <= 118; ++i)
        EXPECT_EQ(v.GetA(i), 0) << i;
    for (int i = 119; i <= 150; ++i)
        EXPECT_EQ(v.GetA(i), 64) << i;
    for (int i = 151; i <= 182; ++i)
        EXPECT_EQ(v.GetA(i), 0) << i;
}

TEST(OcrFeatures, AllBlackGrid)
{
    const qn::CVector v = FeaturesOfGrid({}, true).v;
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(v.GetA(i), 64) << i;
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(v.GetA(69 + 4 * s), 100);
        for (int k = 1; k < 4; ++k)
            EXPECT_EQ(v.GetA(69 + 4 * s + k), 0);
    }
    for (int i = 101; i <= 116; ++i)
        EXPECT_EQ(v.GetA(i), 100) << i;
    EXPECT_EQ(v.GetA(117), 64);
    EXPECT_EQ(v.GetA(118), 64);
    for (int i = 119; i <= 150; ++i)
        EXPECT_EQ(v.GetA(i), 0) << i;
    for (int i = 151; i <= 182; ++i)
        EXPECT_EQ(v.GetA(i), 64) << i;
}

TEST(OcrFeatures, OnePixelGrid)
{
    const qn::CVector v = FeaturesOfGrid({{20, 30}}).v;
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(v.GetA(i), 1) << i;
    // Its horizontal stripe (rows 16 to 31) is all NS.
    EXPECT_EQ(v.GetA(69 + 4 * 1), 100);
    EXPECT_EQ(v.GetA(117), 1);
    EXPECT_EQ(v.GetA(118), 1);
    EXPECT_EQ(v.GetA(119 + 2), 30);
}

TEST(OcrFeatures, AspectFromTheRawSize)
{
    struct Case { int columns; int rows; int aspect; };
    for (const Case c : {Case{10, 31, 33}, Case{3, 40, 99}}) {
        auto image = Solid(c.columns, c.rows);
        CNormalizedPictureInterface p;
        p.SetImage(image.get(), CRect(0, 0, c.columns, c.rows), 0, 0);
        const Computed f = FeaturesOf(p);
        EXPECT_EQ(f.v.GetA(0), c.aspect) << c.columns;
        EXPECT_EQ(f.width, c.columns - 1);
        EXPECT_EQ(f.height, c.rows - 1);
        EXPECT_TRUE(p.GetNormalized());
    }
}

TEST(OcrFeatures, ShortVectorRequestWritesOnlyItsValues)
{
    const qn::CVector v = FeaturesOfGrid({}, true, 5, -7).v;
    EXPECT_EQ(v.GetA(4), 64);
    EXPECT_EQ(v.GetA(5), -7);
    EXPECT_EQ(v.GetA(182), -7);
}

TEST(OcrFeatures, EveryValueWithinItsBound)
{
    auto image = Blank(40, 50);
    Fill(*image, 5, 5, 4, 40);
    Fill(*image, 5, 5, 30, 4);
    Fill(*image, 20, 20, 15, 15);
    CNormalizedPictureInterface p;
    p.SetImage(image.get(), CRect(0, 0, 40, 50), 0, 0);
    const qn::CVector v = FeaturesOf(p).v;
    for (int i = 0; i < 183; ++i) {
        EXPECT_GE(v.GetA(i), 0) << i;
        EXPECT_LE(v.GetA(i), qn::CFeatures::UpperBounds()[i]) << i;
    }
}

namespace {

// A picture that presents another's pixels through its reads alone.
class ReadsOf : public qn::CPictureInterface
{
public:
    explicit ReadsOf(const qn::CPictureInterface& picture) : m_picture(picture) {}
    int GetPixelValue(int x, int y) const override { return m_picture.GetPixelValue(x, y); }
    int GetWidth() const override { return m_picture.GetWidth(); }
    int GetHeight() const override { return m_picture.GetHeight(); }

private:
    const qn::CPictureInterface& m_picture;
};

} // namespace

// The feature groups read a grid picture's cells themselves; every feature
// but the raw aspect equals that of the same pixels read one by one, for
// strokes in all four directions and for the raw window.
TEST(OcrFeatures, GridCellsGiveTheFeaturesOfThePicturesReads)
{
    auto image = Blank(40, 50);
    Fill(*image, 4, 4, 3, 38);
    Fill(*image, 4, 40, 30, 3);
    for (int i = 0; i < 30; ++i) {
        image->SetAtXY(8 + i, 6 + i, 1);
        image->SetAtXY(9 + i, 6 + i, 1);
        image->SetAtXY(36 - i / 2, 8 + i, 1);
    }
    for (bool normalized : {true, false}) {
        CNormalizedPictureInterface p;
        p.SetImage(image.get(), CRect(0, 0, 40, 50), 0, 0);
        p.SetNormalized(normalized);
        ReadsOf reads(p);
        const qn::CVector direct = FeaturesOf(p).v;
        const qn::CVector oneByOne = FeaturesOf(reads).v;
        for (int i = 1; i < 183; ++i)
            EXPECT_EQ(direct.GetA(i), oneByOne.GetA(i)) << "feature " << i << (normalized ? " of the grid" : " raw");
    }
}
