// Lines of the drawing context in the call log: the active line's
// background and the spacing guides, brackets and grand-staff braces at
// several zooms, arpeggios across two staves and the ossia clip; each
// leaves the drawing-object stacks as it found them.
#include "ScoreDCTestSupport.h"

#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qn::test {
namespace {

using Calls = std::vector<std::string>;

// Two staves at zoom 10: the first with its top line at 100 (space above
// 100, bottom line 180, space below 40), the second at 280 (space above
// 60, bottom line 360, space below 40).  The page is 2000 x 3000 pixels.
const std::vector<PageStaff> kTwoStaves = {{1000, 200, 400, 0}, {600, 200, 400, 1}};

// The same at zoom 100 with both staves' left ends at page x 5000: tops
// 1000 and 2800, bottom lines 1800 and 3600.
const std::vector<PageStaff> kTwoStavesAt5000 = {{1000, 200, 400, 0, false, false, false, {}, 5000},
                                                 {600, 200, 400, 1, false, false, false, {}, 5000}};

// A staff pitch with the selector of the current staff as an extended
// pitch.
constexpr int OwnPitchEx(int pitch)
{
    return (pitch | CScoreDC::kSelectorOwn) * 256;
}

TEST(ActiveLine, FillsTheLinesSpacesTenPixelsInsideThePageInTheLinesTint)
{
    OnePage page(kTwoStaves);
    page.device.calls.clear();
    page.dc.DrawSystemRect(&page.enfStaves[0], &page.enfStaves[1]);
    // Black toward white by seven eighths: 0xDF in every byte.
    EXPECT_EQ(page.device.calls,
              (Calls{"pen 0xDFDFDF 0 0", "brush 0xDFDFDF", "text colour 0xDFDFDF", "rect 10 0 1990 400",
                     "text colour 0x0", "brush none", "pen none"}));
    EXPECT_EQ(page.dc.GetCurrentStaff(), &page.enfStaves[1]);
}

TEST(SpacingGuides, BandTheOuterEdgesOfEveryStaffsSpaces)
{
    OnePage page(kTwoStaves);
    page.device.calls.clear();
    page.dc.DrawSpacings(&page.enfStaves[0], &page.enfStaves[1]);
    EXPECT_EQ(page.device.Only("rect"),
              (Calls{"rect 10 219 1990 221", "rect 10 -1 1990 1", "rect 10 399 1990 401", "rect 10 219 1990 221"}));
    EXPECT_EQ(page.device.calls.front(), "pen 0x1FCD63 0 0");

    // From the second staff back to the first there is nothing to band.
    page.device.calls.clear();
    page.dc.DrawSpacings(&page.enfStaves[1], &page.enfStaves[0]);
    EXPECT_EQ(page.device.calls, Calls{});
}

// The bracket's glyphs as the music font draws them at its size.
Calls BracketHooks(double zoom, int x, int top, int bottom)
{
    return FontGlyphs(static_cast<int>(914 * zoom / 100.0), static_cast<int>(200 * zoom / 100.0) < 2
                                                                 ? 2
                                                                 : static_cast<int>(200 * zoom / 100.0),
                      zoom, [&](COrlaneFont& f) {
                          f.DrawBrace(true, x, top);
                          f.DrawBrace(false, x, bottom);
                      });
}

TEST(Brackets, StandLeftOfTheUpperStaffFromItsTopToTheLowerBottomLine)
{
    struct Row
    {
        double zoom;
        const char* bar;  // the bar, 3e to 2e left of the staves' left end
        int hooksX, top, bottom;
    };
    const Row rows[] = {
        // e = 274: the bar from 5000 - 822 to 5000 - 548.
        {100.0, "rect 4178 1000 4452 3600", 4178, 1000, 3600},
        // e = int(27.4) = 27.
        {10.0, "rect 419 100 446 360", 419, 100, 360},
        // e = int(0.274) = 0 counts as 1.
        {0.1, "rect 2 1 3 10", 2, 1, 10},
    };
    for (const Row& row : rows) {
        OnePage page(kTwoStavesAt5000, row.zoom);
        page.device.calls.clear();
        page.dc.DrawBrace(&page.enfStaves[0], &page.enfStaves[1]);
        EXPECT_EQ(page.device.Only("rect"), Calls{row.bar}) << row.zoom;
        EXPECT_EQ(page.device.Only("glyph"), BracketHooks(row.zoom, row.hooksX, row.top, row.bottom)) << row.zoom;
        // In the active staff's colour (never faded), taken back after.
        EXPECT_EQ(page.device.calls.front(), "pen 0x0 0 0") << row.zoom;
        EXPECT_EQ(page.device.calls.back(), "pen none") << row.zoom;
        EXPECT_EQ(page.dc.GetCurrentStaff(), &page.enfStaves[1]);
    }
}

// The descent of the grand staff's brace font for a span.
int BraceDescent(int span)
{
    tagLOGFONTA description;
    std::memset(&description, 0, sizeof description);
    description.lfHeight = -MulDiv(span, 10, 9);
    std::strcpy(description.lfFaceName, "Times New Roman");
    CFont font;
    font.CreateFontIndirect(&description);
    CDC dc;
    dc.SelectObject(&font);
    tagTEXTMETRICA metrics{};
    return dc.GetTextMetrics(&metrics) != 0 ? metrics.tmDescent : 0;
}

TEST(GrandStaffBraces, StandOnTheLowerBottomLineAndMoveLeftOfABracket)
{
    struct Row
    {
        double zoom;
        bool shifted;
        int x, top, bottom;
    };
    const Row rows[] = {
        {100.0, false, 5000, 1000, 3600},
        // Four bracket bars of 274 further left.
        {100.0, true, 5000 - 4 * 274, 1000, 3600},
        {10.0, true, 500 - 4 * 27, 100, 360},
        // A bar below 2 pixels moves the brace by 4.
        {0.5, true, 25 - 4, 5, 22},
    };
    for (const Row& row : rows) {
        OnePage page(kTwoStavesAt5000, row.zoom);
        page.device.calls.clear();
        page.dc.DrawGrandStaff(&page.enfStaves[0], &page.enfStaves[1], row.shifted);
        const int y = row.bottom - BraceDescent(row.bottom - row.top);
        EXPECT_EQ(page.device.Only("glyph"), Calls{"glyph " + std::to_string(row.x) + " " + std::to_string(y) + " 123"})
            << row.zoom << " " << row.shifted;
        EXPECT_EQ(page.device.GetBkMode(), TRANSPARENT);
        EXPECT_EQ(page.dc.GetCurrentStaff(), &page.enfStaves[1]);
    }
}

TEST(Arpeggios, RunFromAPitchOnOneStaffToOneOnAnotherAndKeepTheCurrentStaff)
{
    OnePage page(kTwoStaves, 100.0);
    page.dc.SetCurrentStaff(&page.enfStaves[0]);
    page.dc.SetCurrentX(1000);
    page.device.calls.clear();
    // From the first staff's top line (1000) to the second's bottom line
    // (3600), at x 300 + 1000.
    page.dc.DrawArpeggio(300, &page.enfStaves[0], OwnPitchEx(0x8008), &page.enfStaves[1], OwnPitchEx(0x8000), true);
    RecordingCDC expected;
    COrlaneFont font;
    font.Use(&expected, 200, 200, 100.0);
    font.DrawArpeggio(1300, 1000, 3600, true);
    EXPECT_EQ(page.device.Only("glyph"), expected.Only("glyph"));
    EXPECT_EQ(page.device.Only("polygon"), expected.Only("polygon"));
    EXPECT_FALSE(page.device.Only("polygon").empty());
    EXPECT_EQ(page.dc.GetCurrentStaff(), &page.enfStaves[0]);
}

// Records the rectangles of every clip region selected.
class RegionRecordingCDC : public RecordingCDC
{
public:
    int SelectClipRgn(CRgn* region) override
    {
        if (region != nullptr) {
            std::string text = "region";
            std::vector<CRect> rects = region->GetRects();
            if (rects.empty())
                rects.push_back(region->GetBoundingRect());
            for (const CRect& rect : rects)
                text += " [" + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                        std::to_string(rect.right) + " " + std::to_string(rect.bottom) + "]";
            regions.push_back(text);
        }
        return RecordingCDC::SelectClipRgn(region);
    }
    std::vector<std::string> regions;
};

TEST(OssiaClip, ShowsTheZonesFromRowZeroToJustBelowTheStaff)
{
    OnePage page({{1000, 200, 400, 0}}, 100.0);
    RegionRecordingCDC device;
    device.SetViewportOrg(7, 11);
    page.dc.BeginPainting(&device, false, false);
    page.dc.SetCurrentX(1000);
    page.dc.SetupOssiaDrawingRegion({{100, 300}, {500, 900}});
    // x from 1100 to 1300 and 1500 to 1900, shifted by the origin's 7; the
    // bottom 1800 + 91 shifted by 11; the top stays at row 0.
    EXPECT_EQ(device.regions, Calls{"region [1107 0 1307 1902] [1507 0 1907 1902]"});
    page.dc.FinishOssiaDrawing();
    EXPECT_EQ(device.calls.back(), "clip off");

    // At a zoom where a thin line is under a pixel the clip still reaches
    // one pixel below the bottom line (18 + 1).
    OnePage small({{1000, 200, 400, 0}}, 1.0);
    RegionRecordingCDC smallDevice;
    small.dc.BeginPainting(&smallDevice, false, false);
    small.dc.SetupOssiaDrawingRegion({{100, 300}});
    EXPECT_EQ(smallDevice.regions, Calls{"region [1 0 3 19]"});
}

TEST(OssiaClip, WithoutZonesClipsEverythingAway)
{
    OnePage page({{1000, 200, 400, 0}}, 100.0);
    page.device.calls.clear();
    page.dc.SetupOssiaDrawingRegion({});
    EXPECT_EQ(page.device.calls, Calls{"clip 0 0 0 0"});
}

// The operations on the page's current staff (first and last staff alike).
std::vector<NamedDrawing> StaffDrawings()
{
    return {
        {"active line", [](CScoreDC& dc) { dc.DrawSystemRect(dc.GetCurrentStaff(), dc.GetCurrentStaff()); }},
        {"spacings", [](CScoreDC& dc) { dc.DrawSpacings(dc.GetCurrentStaff(), dc.GetCurrentStaff()); }},
        {"bracket", [](CScoreDC& dc) { dc.DrawBrace(dc.GetCurrentStaff(), dc.GetCurrentStaff()); }},
        {"grand staff", [](CScoreDC& dc) { dc.DrawGrandStaff(dc.GetCurrentStaff(), dc.GetCurrentStaff(), true); }},
        {"arpeggio",
         [](CScoreDC& dc) {
             dc.DrawArpeggio(0, dc.GetCurrentStaff(), OwnPitchEx(0x8008), dc.GetCurrentStaff(), OwnPitchEx(0x8000),
                             true);
         }},
    };
}

TEST(LineDrawings, LeaveTheStacksAndTheCurrentXAsTheyFoundThem)
{
    std::vector<NamedDrawing> operations = StaffDrawings();
    operations.emplace_back("ossia", [](CScoreDC& dc) {
        dc.SetupOssiaDrawingRegion({{0, 100}});
        dc.FinishOssiaDrawing();
    });
    ExpectDrawingKeepsTheStacks(operations, [](OnePage& page) { page.dc.SetCurrentX(250); });
}

TEST(LineDrawings, DrawNothingWithoutADeviceOrAStaff)
{
    std::vector<NamedDrawing> operations = StaffDrawings();
    operations.emplace_back("ossia", [](CScoreDC& dc) { dc.SetupOssiaDrawingRegion({{0, 100}}); });
    ExpectNothingWithoutADeviceOrAStaff(operations, [](OnePage&) {});

    OnePage page;
    page.dc.EndPainting();
    page.device.calls.clear();
    page.dc.DrawBrace(500, 0, 100);
    page.dc.DrawGrandStaff(500, 0, 100);
    page.dc.FinishOssiaDrawing();
    EXPECT_EQ(page.device.calls, Calls{});
}

} // namespace
} // namespace qn::test
