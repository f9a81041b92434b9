// Texts of pages and lines in the call log: staff names centred on their
// staff, the title centred on the page and the composer at the right
// margin, lyric lines raised by eighths of a text height, syllables and
// extender rows with their copies counted, each in its style's colour (or
// style 0's when the table is short, black when printing black).  Widths
// come from the real fonts, so the expected places are worked out from the
// drawer's own measurement of the same text.
#include "EnfRecordBytes.h"
#include "ScoreDCTestSupport.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Chunks/TextData.h"
#include "Score/Drawing/TextDataDrawer.h"

#include <gtest/gtest.h>

namespace qn::test {
namespace {

using Calls = std::vector<std::string>;

// Distinct colours for the styles the texts use.
constexpr unsigned kLyricColour = 0x0000A1;
constexpr unsigned kTitleColour = 0x0000A2;
constexpr unsigned kComposerColour = 0x0000A3;
constexpr unsigned kNameColour = 0x0000A4;

void ColourStyles(CETextStyleMgr& styles)
{
    styles.GetAt(1).colour = kLyricColour;
    styles.GetAt(2).colour = kTitleColour;
    styles.GetAt(3).colour = kComposerColour;
    styles.GetAt(4).colour = kNameColour;
    // The lyric style 16 high: 1524 pixels a line at zoom 100.
    styles.GetAt(1).font.lfHeight = -16;
}

// A table holding the default style only, as a file may store it.
CETextStyleMgr OneStyleTable(unsigned colour)
{
    TextStyleFields only;
    only.colour = colour;
    CENFLoader loader(Concat({I32(1), TextStyle(only)}), nullptr);
    loader.m_version = 586;
    CETextStyleMgr table;
    table.Load(loader);
    return table;
}

// A staff pitch with the current staff's selector as an extended pitch.
constexpr int OwnPitchEx(int pitch)
{
    return (pitch | CScoreDC::kSelectorOwn) * 256;
}

// The drawer the context makes for a text of a style, to measure it.
struct Measured
{
    Measured(OnePage& page, const std::string& text, int style, double zoom)
        : data(CString(text.c_str()), style), drawer(&page.device, &data, &page.styles, zoom, false)
    {
    }
    int Width() const { return drawer.GetLineWidth(0); }
    int Height() const { return drawer.GetTextHeight(); }

    CTextData data;
    CTextDataDrawer drawer;
};

// The text call of a text drawn with its top left at (x, top) and line
// height h: its bottom edge is its baseline.
std::string TextAt(int x, int top, int h, const std::string& text)
{
    std::string call = "glyph " + std::to_string(x) + " " + std::to_string(top + h);
    for (unsigned char c : text)
        call += " " + std::to_string(c);
    return call;
}

// A page of the vertical view (left and top edges at 3600) with margins
// left 1000, top 1500, right 2000, and one staff as OnePage's.
struct MarginPage : OnePage
{
    explicit MarginPage(double zoom) : OnePage({{1000, 200, 400, 0}}, zoom)
    {
        ColourStyles(styles);
        dc.BeginCalculations(static_cast<ViewModeType>(1));
        dc.CalculatePage(&page, 20000, 30000, 1000, 1500, 2000, 0, 0, 0, false);
        dc.CalculateStaff(0, &enfStaves[0], 0, 1000, 200, 400, 1, false, false, true, true, false, {}, 0x8008,
                          0x8000);
        dc.FinishCalculations();
        dc.BeginPainting(&device, false, false);
        dc.SetCurrentStaff(&enfStaves[0]);
        device.calls.clear();
    }
};

TEST(Titles, TheTitleIsCentredAndTheComposerRightAlignedStandingOnTheirLine)
{
    for (double zoom : {100.0, 33.0}) {
        MarginPage page(zoom);
        page.dc.DrawTitle(500, CString("Sonata"));
        page.dc.DrawComposer(900, CString("Anon"));
        const Measured title(page, "Sonata", 2, zoom);
        const Measured composer(page, "Anon", 3, zoom);
        // The title stands on int((500 + 3600 + 1500) x zoom / 100), centred
        // on the page's middle 3600 + 10000; the composer on its own line,
        // ending at the right margin 3600 + 20000 - 2000.
        const auto device = [zoom](int u) { return static_cast<int>(u * zoom / 100.0); };
        const int titleLine = device(500 + 3600 + 1500);
        const int composerLine = device(900 + 3600 + 1500);
        EXPECT_EQ(page.device.Only("glyph"),
                  (Calls{TextAt(device(13600) - title.Width() / 2, titleLine - title.Height(), title.Height(),
                                "Sonata"),
                         TextAt(device(21600) - composer.Width(), composerLine - composer.Height(), composer.Height(),
                                "Anon")}))
            << zoom;
        EXPECT_EQ(page.device.Only("text colour"),
                  (Calls{"text colour 0xA2", "text colour 0x0", "text colour 0xA3", "text colour 0x0"}));
    }
}

TEST(StaffNames, AreCentredOnTheStaffFromThePagesLeftEdge)
{
    for (bool small : {false, true}) {
        MarginPage page(100.0);
        page.dc.SetCurrentStaff(nullptr);
        page.dc.DrawStaffName(&page.enfStaves[0], CString("Violin"), 400, small);
        const Measured name(page, "Violin", 4, small ? 75.0 : 100.0);
        // The staff: top 3600 + 1500 + 1000 = 6100, bottom line 6900,
        // middle 6500; x 400 from the page's left edge 3600.
        EXPECT_EQ(page.device.Only("glyph"),
                  Calls{TextAt(4000, 6500 - name.Height() / 2, name.Height(), "Violin")})
            << small;
        EXPECT_EQ(page.device.Only("text colour"), (Calls{"text colour 0xA4", "text colour 0x0"}));
        EXPECT_EQ(page.dc.GetCurrentStaff(), &page.enfStaves[0]);
    }
}

TEST(Texts, WithOnlyTheDefaultStyleTakeItsColour)
{
    MarginPage page(100.0);
    page.styles = OneStyleTable(0x00BEEF);
    page.dc.DrawTitle(500, CString("Sonata"));
    page.dc.DrawComposer(900, CString("Anon"));
    page.dc.DrawStaffName(&page.enfStaves[0], CString("Violin"), 400, false);
    page.dc.DrawLyricSyllabe(100, OwnPitchEx(0x8000), 0, 0, CString("la"));
    page.dc.DrawLyricUnderline(0, 5000, OwnPitchEx(0x8000), 0, 0, CString("_"), false);
    const Calls colours = page.device.Only("text colour");
    ASSERT_EQ(colours.size(), 10u);
    for (std::size_t i = 0; i < colours.size(); i += 2)
        EXPECT_EQ(colours[i], "text colour 0xBEEF") << i;
    EXPECT_EQ(page.device.Only("glyph").size(), 5u);
}

TEST(LyricLines, LieLineHeightsBelowThePitchRaisedByEighths)
{
    struct Row
    {
        double zoom;
        int pitchEx;
        int line;
        int raise;
        int y;
    };
    // One staff: top 1000, line distance 200 at zoom 100 (1524 a text
    // line); at zoom 10: top 100, line distance 20, text line 152.
    const Row rows[] = {
        {100.0, OwnPitchEx(0x8004), 0, 0, 1400},
        // Line 2 raised by 4: two lines down, half a line up.
        {100.0, OwnPitchEx(0x8004), 2, 4, 1400 + 2 * 1524 - 762},
        // A quarter of a step above: 100 x 128 / 255 = 50 up.
        {100.0, OwnPitchEx(0x8004) + 128, 1, 0, 1350 + 1524},
        // 3 x 152 / 8 = 57 in integers.
        {10.0, OwnPitchEx(0x8000), 1, 3, 180 + 152 - 57},
        {10.0, OwnPitchEx(0x8000), 0, -3, 180 + 57},
        // The text line falls to 0 pixels: only the pitch counts.
        {0.05, OwnPitchEx(0x8000), 3, 5, 0},
    };
    for (const Row& row : rows) {
        OnePage page({{1000, 200, 400, 0}}, row.zoom);
        ColourStyles(page.styles);
        EXPECT_EQ(page.dc.GetLyricPositionToDraw(row.pitchEx, row.line, row.raise), row.y)
            << row.zoom << " " << row.line << " " << row.raise;
    }
}

TEST(LyricSyllables, StandOnTheirLineFromTheCurrentXInTheLyricColour)
{
    OnePage page({{1000, 200, 400, 0}}, 100.0);
    ColourStyles(page.styles);
    page.dc.SetCurrentX(700);
    page.device.calls.clear();
    page.dc.DrawLyricSyllabe(300, OwnPitchEx(0x8000), 1, 0, CString("la"));
    // Below the bottom line 1800 by one text line: top 3324.
    EXPECT_EQ(page.device.Only("glyph"), Calls{TextAt(1000, 1800 + 1524, 1524, "la")});
    EXPECT_EQ(page.device.Only("text colour"), (Calls{"text colour 0xA1", "text colour 0x0"}));

    // Printing black draws the syllable black.
    page.dc.BeginPainting(&page.device, true, false);
    page.device.calls.clear();
    page.dc.DrawLyricSyllabe(300, OwnPitchEx(0x8000), 1, 0, CString("la"));
    EXPECT_EQ(page.device.Only("text colour"), (Calls{"text colour 0x0", "text colour 0x0"}));
}

TEST(LyricSyllables, TheirXIsTruncatedTowardZero)
{
    struct Row
    {
        int x;
        int deviceX;
    };
    // At zoom 33: -1 x 0.33 = -0.33 gives 0 (not -1), -4 gives -1, 4 gives 1.
    const Row rows[] = {{-1, 0}, {-4, -1}, {4, 1}, {-3, 0}};
    for (const Row& row : rows) {
        OnePage page({{1000, 200, 400, 0}}, 33.0);
        ColourStyles(page.styles);
        page.device.calls.clear();
        page.dc.DrawLyricSyllabe(row.x, OwnPitchEx(0x8000), 0, 0, CString("la"));
        const Calls glyphs = page.device.Only("glyph");
        ASSERT_EQ(glyphs.size(), 1u) << row.x;
        EXPECT_EQ(glyphs[0].rfind("glyph " + std::to_string(row.deviceX) + " ", 0), 0u) << glyphs[0];
    }
}

TEST(LyricFillRows, CountTheirCopiesBetweenTheEnds)
{
    struct Row
    {
        const char* name;
        int from, to, width;
        bool snap;
        int start, copies;
    };
    const Row rows[] = {
        // Snapped from 23 to 71 by 10: from 30 to 70, five copies.
        {"snapped", 23, 71, 10, true, 30, 5},
        {"not snapped", 23, 71, 10, false, 23, 5},
        // A multiple moves to the next one.
        {"snapped from a multiple", 20, 70, 10, true, 30, 5},
        {"snapped to one copy", 23, 39, 10, true, 30, 1},
        // 29 snaps back to 20, before the start at 30.
        {"snapped too short", 23, 29, 10, true, 30, 0},
        {"backward", 71, 23, 10, false, 71, 0},
        {"one copy at the same place", 40, 40, 10, false, 40, 1},
        // A fill text of no width draws nothing (and divides by nothing).
        {"width 0", 23, 71, 0, true, 23, 0},
        {"width 0 not snapped", 23, 71, 0, false, 23, 0},
        {"negative width", 23, 71, -4, false, 23, 0},
        // A row a hundred thousand pixels long of one-pixel copies is cut.
        {"bounded", 0, 100000, 1, false, 0, CScoreDC::kMostLyricFillCopies},
    };
    for (const Row& row : rows) {
        const CScoreDC::LyricFillRow fill = CScoreDC::GetLyricFillRow(row.from, row.to, row.width, row.snap);
        EXPECT_EQ(fill.copies, row.copies) << row.name;
        if (row.copies > 0) {
            EXPECT_EQ(fill.start, row.start) << row.name;
        }
    }
}

TEST(LyricExtenders, DrawTheCopiesAsOneTextFromTheSnappedStart)
{
    OnePage page({{1000, 200, 400, 0}}, 100.0);
    ColourStyles(page.styles);
    const Measured one(page, "_", 1, 100.0);
    const int w = one.Width();
    ASSERT_GT(w, 3);
    page.device.calls.clear();
    // From 2w + 3 to 7w + 1: copies from 3w up to 7w, five of them.
    page.dc.DrawLyricUnderline(2 * w + 3, 7 * w + 1, OwnPitchEx(0x8000), 0, 0, CString("_"), true);
    EXPECT_EQ(page.device.Only("glyph"), Calls{TextAt(3 * w, 1800, 1524, "_____")});
    EXPECT_EQ(page.device.Only("text colour"), (Calls{"text colour 0xA1", "text colour 0x0"}));

    // Ends too close for one copy draw nothing.
    page.device.calls.clear();
    page.dc.DrawLyricUnderline(2 * w + 3, 2 * w + 4, OwnPitchEx(0x8000), 0, 0, CString("_"), true);
    EXPECT_EQ(page.device.calls, Calls{});
}

TEST(LyricExtenders, AtAZoomTooSmallForTheTextStillEnd)
{
    for (double zoom : {0.05, 0.001, 0.0}) {
        OnePage page({{1000, 200, 400, 0}}, zoom);
        ColourStyles(page.styles);
        page.dc.DrawLyricUnderline(0, 1000000, OwnPitchEx(0x8000), 2, 3, CString("_"), true);
        page.dc.DrawLyricUnderline(0, 1000000, OwnPitchEx(0x8000), 2, 3, CString(""), false);
        page.dc.DrawLyricSyllabe(0, OwnPitchEx(0x8000), 2, 3, CString("la"));
        EXPECT_EQ(page.dc.TextColourDepth(), 0u) << zoom;
    }
}

std::vector<NamedDrawing> TextDrawings()
{
    return {
        {"staff name", [](CScoreDC& dc) { dc.DrawStaffName(dc.GetCurrentStaff(), CString("Violin"), 0, true); }},
        {"syllable", [](CScoreDC& dc) { dc.DrawLyricSyllabe(100, OwnPitchEx(0x8000), 0, 0, CString("la")); }},
        {"extender",
         [](CScoreDC& dc) { dc.DrawLyricUnderline(0, 5000, OwnPitchEx(0x8000), 0, 0, CString("_"), true); }},
    };
}

TEST(TextDrawings, LeaveTheStacksAsTheyFoundThem)
{
    std::vector<NamedDrawing> operations = TextDrawings();
    operations.emplace_back("title", [](CScoreDC& dc) { dc.DrawTitle(100, CString("Sonata")); });
    operations.emplace_back("composer", [](CScoreDC& dc) { dc.DrawComposer(100, CString("Anon")); });
    ExpectDrawingKeepsTheStacks(operations, [](OnePage& page) { page.dc.SetCurrentX(250); });
}

TEST(TextDrawings, DrawNothingWithoutADeviceOrAStaff)
{
    ExpectNothingWithoutADeviceOrAStaff(TextDrawings(), [](OnePage&) {});
}

TEST(TextDrawings, DrawNothingWithoutATextStyleTable)
{
    TestPage testPage;
    CENFStaff staff;
    CScoreDC dc;
    RecordingCDC device;
    dc.BeginCalculations(static_cast<ViewModeType>(4));
    dc.CalculatePage(&testPage, 20000, 30000, 0, 0, 0, 0, 0, 0, false);
    dc.CalculateStaff(0, &staff, 0, 1000, 200, 400, 1, false, false, true, true, false, {}, 0x8008, 0x8000);
    dc.FinishCalculations();
    dc.BeginPainting(&device, false, false);
    dc.SetCurrentStaff(&staff);
    for (const NamedDrawing& named : TextDrawings())
        named.second(dc);
    dc.DrawTitle(100, CString("Sonata"));
    dc.DrawComposer(100, CString("Anon"));
    EXPECT_EQ(device.calls, Calls{});
}

} // namespace
} // namespace qn::test
