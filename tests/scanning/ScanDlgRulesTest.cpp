// The scan dialog's rules, each a table of the cases its behaviour turns on.
#include "App/ImageEditor/Scanning/IncreaseNumberOfDots.h"
#include "App/ImageEditor/Scanning/ScanDlg.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

TEST(ScanDlgRulesTest, TheSuggestionPutsTwentyThreePixelsBetweenStaffLines)
{
    const struct { int spacing; int suggested; } cases[] = {
        {46, 150}, {30, 230}, {14, 490}, {10, 600},  // at 300 dpi
        {19, 300}, {27, 300},                        // near enough: kept
        {18, 380}, {28, 240},                        // just too far
        {0, 300},  {-1, 300},                        // no spacing measured
        {200, 150},                                  // clamped to 150..600
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spacing);
        EXPECT_EQ(CScanDlg::SuggestResolution(c.spacing, 300, 300), c.suggested);
    }
    // Kept is the horizontal resolution; the rule uses the vertical one.
    EXPECT_EQ(CScanDlg::SuggestResolution(23, 200, 400), 200);
    EXPECT_EQ(CScanDlg::SuggestResolution(46, 200, 400), 200);
    EXPECT_EQ(CScanDlg::CalcBestResolution(nullptr), 0);
}

TEST(ScanDlgRulesTest, AtMostTwoResolutionWarningsInARow)
{
    int warnings = 0;
    // A far suggestion asks; each taken suggestion counts.
    ASSERT_TRUE(CScanDlg::ShouldAskResolution(150, 300, warnings));
    ++warnings;
    ASSERT_TRUE(CScanDlg::ShouldAskResolution(150, 300, warnings));
    ++warnings;
    EXPECT_FALSE(CScanDlg::ShouldAskResolution(150, 300, warnings)) << "the third passes";
    EXPECT_EQ(warnings, 0) << "and the count starts again";
    EXPECT_TRUE(CScanDlg::ShouldAskResolution(150, 300, warnings));
    // Within 10 dpi nothing is asked and the count starts again.
    warnings = 1;
    const struct { int suggested; bool asks; } near[] = {{310, false}, {290, false}, {311, true}, {289, true}};
    for (const auto& c : near) {
        SCOPED_TRACE(c.suggested);
        int count = 1;
        EXPECT_EQ(CScanDlg::ShouldAskResolution(c.suggested, 300, count), c.asks);
        EXPECT_EQ(count, c.asks ? 1 : 0);
    }
}

TEST(ScanDlgRulesTest, ScrollSteps)
{
    // action: 0 line left, 1 line right, 2 page left, 3 page right, 4/5
    // thumb, 6 left end, 7 right end, others nothing.
    const struct { int value; int action; int thumb; int resolution; } resolution[] = {
        {150, 2, 0, 150}, {600, 3, 0, 600}, {310, 2, 0, 300}, {300, 2, 0, 275}, {300, 3, 0, 325},
        {310, 3, 0, 325}, {300, 0, 0, 299}, {300, 1, 0, 301}, {300, 6, 0, 299}, {300, 7, 0, 301},
        {300, 4, 444, 444}, {300, 5, 700, 600}, {300, 8, 0, 300}, {150, 0, 0, 150},
    };
    for (const auto& c : resolution) {
        SCOPED_TRACE(::testing::Message() << c.value << " action " << c.action);
        EXPECT_EQ(CScanDlg::ResolutionScroll(c.value, c.action, c.thumb), c.resolution);
    }
    const struct { int value; int action; int thumb; int brightness; } brightness[] = {
        {0, 2, 0, -10}, {0, 3, 0, 10}, {-95, 2, 0, -100}, {95, 3, 0, 100}, {-25, 0, 0, -26}, {7, 4, -300, -100},
    };
    for (const auto& c : brightness) {
        SCOPED_TRACE(::testing::Message() << c.value << " action " << c.action);
        EXPECT_EQ(CScanDlg::BrightnessScroll(c.value, c.action, c.thumb), c.brightness);
    }
}

TEST(ScanDlgRulesTest, Labels)
{
    EXPECT_STREQ(CScanDlg::ResolutionText(300), "300 dpi");
    EXPECT_STREQ(CScanDlg::PercentageText(0), "0");
    EXPECT_STREQ(CScanDlg::PercentageText(5), "+5 %");
    EXPECT_STREQ(CScanDlg::PercentageText(-25), "-25 %");
    EXPECT_EQ(CScanDlg::CalcSaturation(0), -100);
    EXPECT_EQ(CScanDlg::CalcSaturation(127), 0);
    EXPECT_EQ(CScanDlg::CalcSaturation(255), 100);
}

TEST(ScanDlgRulesTest, StoredOptionsKeepThePlatformAndMultiPageBits)
{
    // 406 = 0x196: Deskew, Preview, Cropping, automatic Resolution and
    // multi-page; not Invert; the platform dialog's bit clear.
    const CScanProfile profile = CScanProfile::FromSettings(0x196, 300, -25);
    EXPECT_TRUE(profile.deskew);
    EXPECT_TRUE(profile.preview);
    EXPECT_TRUE(profile.cropping);
    EXPECT_FALSE(profile.invert);
    EXPECT_TRUE(profile.autoResolution);
    EXPECT_TRUE(profile.multiPage);
    EXPECT_EQ(profile.OptionsToStore(0x196), 0x196u) << "nothing changed, nothing changes";
    const struct { const char* name; std::uint32_t stored; std::uint32_t expected; } cases[] = {
        {"bit 3 and bit 8 kept set", 0x196 | 0x8, 0x196 | 0x8},
        {"bit 8 kept clear", 0x096, 0x096},
        {"other bits kept", 0x196 | 0x10000 | 0x1, 0x196 | 0x10000 | 0x1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(profile.OptionsToStore(c.stored), c.expected);
    }
    CScanProfile changed = profile;
    changed.deskew = false;
    changed.invert = true;
    changed.autoResolution = false;
    changed.multiPage = false;  // not the dialog's to store
    EXPECT_EQ(changed.OptionsToStore(0x196 | 0x8), (0x196u & ~0x2u & ~0x80u) | 0x20u | 0x8u);
}

TEST(ScanDlgRulesTest, SelectionEdgesAndScannerUnits)
{
    const CRect client(0, 0, 300, 400);
    // Bands: 5 for 20 x 40 (20 >> 2), 8 for 32 x 40.
    const CRect small(100, 100, 120, 140);
    EXPECT_EQ(CScanDlg::GetDragEdge(small, CPoint(104, 120), client), 1);
    EXPECT_EQ(CScanDlg::GetDragEdge(small, CPoint(105, 120), client), 0);
    EXPECT_EQ(CScanDlg::GetDragEdge(small, CPoint(95, 120), client), 1);
    EXPECT_EQ(CScanDlg::GetDragEdge(small, CPoint(94, 120), client), 0);
    const CRect wide(100, 100, 132, 140);
    EXPECT_EQ(CScanDlg::GetDragEdge(wide, CPoint(107, 120), client), 1);
    EXPECT_EQ(CScanDlg::GetDragEdge(wide, CPoint(108, 120), client), 0);
    EXPECT_EQ(CScanDlg::GetDragEdge(wide, CPoint(100, 100), client), 3) << "the top-left corner";
    EXPECT_EQ(CScanDlg::GetDragEdge(wide, CPoint(131, 139), client), 12) << "the bottom-right corner";
    EXPECT_EQ(CScanDlg::GetDragEdge(wide, CPoint(116, 120), client), 0) << "inside: a new rectangle";
    EXPECT_EQ(CScanDlg::GetDragEdge(CRect(0, 0, 0, 0), CPoint(0, 0), client), 0);
    // Zones stop at the client area.
    const CRect atEdge(0, 0, 100, 100);
    EXPECT_EQ(CScanDlg::GetDragEdge(atEdge, CPoint(-3, 50), client), 0);

    tagAT_DRECT out{1, 2, 3, 4};
    EXPECT_FALSE(CScanDlg::PreviewDimensions(false, CRect(10, 10, 50, 50), 200, 300, 4, &out));
    EXPECT_EQ(out.left, 0.0);
    EXPECT_EQ(out.top, 0.0);
    EXPECT_EQ(out.right, 32767.0);
    EXPECT_EQ(out.bottom, 32767.0);
    EXPECT_FALSE(CScanDlg::PreviewDimensions(true, CRect(10, 10, 10, 50), 200, 300, 4, &out));
    EXPECT_EQ(out.right, 32767.0);
    // A display of 200 x 300 of a 100 dpi preview reduced 4 times: a bed of
    // 8 x 12 inches; the whole display is the whole bed.
    ASSERT_TRUE(CScanDlg::PreviewDimensions(true, CRect(0, 0, 200, 300), 200, 300, 4, &out));
    EXPECT_DOUBLE_EQ(out.left, 0.0);
    EXPECT_DOUBLE_EQ(out.top, 0.0);
    EXPECT_DOUBLE_EQ(out.right, 8.0);
    EXPECT_DOUBLE_EQ(out.bottom, 12.0);
    ASSERT_TRUE(CScanDlg::PreviewDimensions(true, CRect(100, 150, 120, 160), 200, 300, 4, &out));
    EXPECT_DOUBLE_EQ(out.left, 4.0);
    EXPECT_DOUBLE_EQ(out.top, 6.0);
    EXPECT_DOUBLE_EQ(out.right, 4.8);
    EXPECT_DOUBLE_EQ(out.bottom, 6.4);
    // A selection past the display is held to the bed.
    ASSERT_TRUE(CScanDlg::PreviewDimensions(true, CRect(-50, -50, 260, 400), 200, 300, 4, &out));
    EXPECT_DOUBLE_EQ(out.left, 0.0);
    EXPECT_DOUBLE_EQ(out.right, 8.0);
}

TEST(ScanDlgRulesTest, AResolutionAHundredTimesTooLargeIsCorrected)
{
    IMGSTRUCT* page = NewImgBW(10, 10);
    SetXres_DPM(page, DpiToPelsPerMeter(30000));
    SetYres_DPM(page, DpiToPelsPerMeter(300));
    IMGSTRUCT** handle = new IMGSTRUCT*(page);
    const CPoint resolution = CScanDlg::CorrectResolution(handle);
    EXPECT_EQ(resolution.x, 300);
    EXPECT_EQ(resolution.y, 300);
    EXPECT_EQ(GetXres(page), 300);
    EXPECT_EQ(CGear::ImageDelete(handle), 0);
    IMGSTRUCT* none = nullptr;
    EXPECT_EQ(CScanDlg::CorrectResolution(&none).x, 0);
}


TEST(ScanDlgRulesTest, WaitingDotsGrowAndStartAgain)
{
    const struct { const char* text; const char* next; } cases[] = {
        {"Refreshing device list.", "Refreshing device list.."},
        {"Refreshing device list....", "Refreshing device list....."},
        {"Refreshing device list.....", "Refreshing device list."},
        {".....", "."},
        {"Device list refreshed", "Device list refreshed"},
        {"", ""},
        {"a.b.", "ab..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(IncreaseNumberOfDots(c.text, 6), c.next);
    }
    // Successive ticks.
    CString text("Scanning.");
    std::vector<std::string> frames;
    for (int i = 0; i < 6; ++i) {
        text = IncreaseNumberOfDots(text, 6);
        frames.emplace_back(text.GetString());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"Scanning..", "Scanning...", "Scanning....", "Scanning.....",
                                                "Scanning.", "Scanning.."}));
}

} // namespace
} // namespace qn
