// The skew and staff-line spacing of drawn pages: the staff rule (five lines,
// gaps within 3 pixels), thick runs, the chain of neighbouring strips, grey
// pages, and LilyPond pages turned by known angles.
#include "ScanningTestSupport.h"

#include "App/ImageEditor/Scanning/ScanDlg.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::Line;
using test::Page;
using test::WhitePage;

// Staves of lines `gaps` apart, their first lines `staffGap` apart.
Page StaffPage(int lines, std::vector<int> gaps, int thickness, int rise, int staves = 4, int staffGap = 300)
{
    Page page = WhitePage(1600, 2000);
    for (int s = 0; s < staves; ++s) {
        int y = 400 + s * staffGap;
        for (int l = 0; l < lines; ++l) {
            Line(page.get(), y, thickness, rise);
            if (l < static_cast<int>(gaps.size()))
                y += gaps[static_cast<std::size_t>(l)];
        }
    }
    return page;
}

double Skew(IMGSTRUCT* page, int& spacing, int histogram = 0)
{
    IMGSTRUCT* handle = page;
    return CScanDlg::GetSkewAngle(&handle, histogram, spacing);
}

TEST(SkewAngleTest, StavesAreFiveLinesWithGapsWithinThreePixels)
{
    // 20 per 1000 pixels: atan(0.02) = 1.1458 degrees, lines rising.
    const double expected = std::atan(0.02) * 180.0 / 3.141592653589793;
    const struct { const char* name; int lines; std::vector<int> gaps; bool staff; } cases[] = {
        {"five equal lines", 5, {20, 20, 20, 20}, true},
        {"four lines", 4, {20, 20, 20}, false},
        {"gaps off by 3", 5, {20, 23, 17, 20}, true},
        {"a gap off by 4", 5, {20, 24, 20, 20}, false},
        {"the last gap off by 4", 5, {20, 20, 20, 16}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page page = StaffPage(c.lines, c.gaps, 3, 20);
        int spacing = -1;
        const double angle = Skew(page.get(), spacing);
        if (c.staff)
            EXPECT_NEAR(angle, expected, 0.1);
        else
            EXPECT_EQ(angle, 0.0);
        EXPECT_EQ(spacing, c.lines == 5 ? c.gaps.back() : 20) << "the last gap of the last strip";
    }
}

TEST(SkewAngleTest, RunsThickerThanAFifthOfAnInchAreNoLines)
{
    // At 300 dpi a line may be 61 rows thick (last - first = 60), not 62.
    const struct { int thickness; bool staff; } cases[] = {{61, true}, {62, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thickness);
        Page page = StaffPage(5, {100, 100, 100, 100}, c.thickness, 10, 1);
        int spacing = 0;
        const double angle = Skew(page.get(), spacing);
        if (c.staff)
            EXPECT_GT(angle, 0.3);
        else
            EXPECT_EQ(angle, 0.0);
    }
}

TEST(SkewAngleTest, NeighbouringStripsChainWithinFifteenPixels)
{
    // One level staff whose right half is lower by `step` pixels: chained,
    // the fit sees a slope; not chained, the left half alone is level.
    const struct { int step; bool chained; } cases[] = {{15, true}, {16, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Page page = WhitePage(800, 1000);
        for (int l = 0; l < 5; ++l) {
            Line(page.get(), 200 + 20 * l, 3, 0, 0, 370);
            Line(page.get(), 200 + 20 * l + c.step, 3, 0, 370, 800);
        }
        int spacing = 0;
        const double angle = Skew(page.get(), spacing);
        if (c.chained)
            EXPECT_LT(angle, -0.5) << "falling to the right";
        else
            EXPECT_EQ(angle, 0.0);
    }
}

TEST(SkewAngleTest, EdgeCases)
{
    int spacing = 77;
    EXPECT_EQ(CScanDlg::GetSkewAngle(nullptr, 0, spacing), 0.0);
    IMGSTRUCT* none = nullptr;
    EXPECT_EQ(CScanDlg::GetSkewAngle(&none, 0, spacing), 0.0);
    EXPECT_EQ(spacing, 77) << "a null page leaves the spacing";

    // A page of 39 pixels has one strip, one of 32 none.
    const struct { int width; int spacing; } narrow[] = {{39, 20}, {32, 0}};
    for (const auto& c : narrow) {
        SCOPED_TRACE(c.width);
        Page page = WhitePage(c.width, 1000);
        for (int l = 0; l < 5; ++l)
            Line(page.get(), 200 + 20 * l, 3);
        EXPECT_EQ(Skew(page.get(), spacing), 0.0);
        EXPECT_EQ(spacing, c.spacing);
    }

    Page blank = WhitePage(800, 1000);
    spacing = 5;
    EXPECT_EQ(Skew(blank.get(), spacing), 0.0);
    EXPECT_EQ(spacing, 0);

    EXPECT_NEAR(CScanDlg::GetDeskewAngle(0, 0, -10, 10), -45.0, 1e-9);
    EXPECT_NEAR(CScanDlg::GetDeskewAngle(0, 0, 10, -10), -45.0, 1e-9);
    EXPECT_NEAR(CScanDlg::GetDeskewAngle(0, 0, 10, 10), 45.0, 1e-9);
    Page level = StaffPage(5, {20, 20, 20, 20}, 3, 0);
    IMGSTRUCT* handle = level.get();
    EXPECT_FALSE(CScanDlg::ManualDeskew(&handle, 0, 100, 500, 100));
    EXPECT_EQ(handle, level.get());
    EXPECT_EQ(CScanDlg::GetAutoDeskewAngle(&handle), 0.0);
}

TEST(SkewAngleTest, TheHistogramGivesTheMostFrequentSpacing)
{
    // Staves of gap 20 with one extra line 40 below each: the last gap of a
    // strip is 40, the most frequent 20.
    Page page = WhitePage(1600, 2000);
    for (int s = 0; s < 4; ++s) {
        for (int l = 0; l < 5; ++l)
            Line(page.get(), 400 + s * 300 + 20 * l, 3, 20);
        Line(page.get(), 400 + s * 300 + 120, 3, 20);
    }
    int last = 0;
    int frequent = 0;
    const double plain = Skew(page.get(), last);
    const double withHistogram = Skew(page.get(), frequent, 1);
    EXPECT_EQ(plain, withHistogram);
    EXPECT_NE(plain, 0.0);
    EXPECT_EQ(last, 40);
    EXPECT_EQ(frequent, 20);
}

TEST(SkewAngleTest, AGreyPageIsMeasuredThresholded)
{
    Page page = StaffPage(5, {20, 20, 20, 20}, 3, -30);
    int spacing = 0;
    const double bitonal = Skew(page.get(), spacing);
    Page grey(ExtractImgArea(page.get(), 0, 0, GetWidth(page.get()), GetHeight(page.get())));
    ASSERT_EQ(ConvertImageToGray(grey.get()), 0);
    ASSERT_EQ(GetBitCount(grey.get()), 8);
    int greySpacing = 0;
    EXPECT_EQ(Skew(grey.get(), greySpacing), bitonal);
    EXPECT_EQ(greySpacing, spacing);
    EXPECT_EQ(GetBitCount(grey.get()), 8) << "the page itself stays grey";
    EXPECT_LT(bitonal, -1.0);
}

TEST(SkewAngleTest, TurnedLilyPondPagesAreMeasuredAndStraightened)
{
    const std::string folder = std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/";
    for (const double degrees : {0.5, 1.0, 2.0, 3.0, -1.5}) {
        SCOPED_TRACE(degrees);
        Page page(LoadImg((folder + "piano-300.tif").c_str()));
        ASSERT_NE(page, nullptr);
        int levelSpacing = 0;
        EXPECT_NEAR(Skew(page.get(), levelSpacing, 1), 0.0, 0.05);
        IMGSTRUCT* handle = page.release();
        ASSERT_EQ(CGear::RotateAnyAngle(&handle, degrees, 0), 0);
        page.reset(handle);
        int spacing = 0;
        const double measured = Skew(page.get(), spacing, 1);
        EXPECT_NEAR(std::abs(measured), degrees < 0 ? -degrees : degrees, 0.2);
        EXPECT_NEAR(spacing, 20.75, 1.0) << "the staff lines of the ground truth are 20 to 21 pixels apart";
        // Turning by the measured angle levels the page.
        handle = page.release();
        ASSERT_EQ(CGear::RotateAnyAngle(&handle, measured, 0), 0);
        page.reset(handle);
        int after = 0;
        EXPECT_NEAR(Skew(page.get(), after, 1), 0.0, 0.2);
    }
}

} // namespace
} // namespace qn
