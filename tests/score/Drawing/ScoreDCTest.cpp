// The score drawing context's painting bracket, colours, drawing-object
// stacks, calculation pass, page arrangement, page queries and page
// drawing, seen through a recording device.
#include "ScoreDCTestSupport.h"

#include "../Chunks/ChunkTestSupport.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>

namespace qn::test {
namespace {

using Calls = std::vector<std::string>;

// --- Lengths ----------------------------------------------------------------

struct ZoomRow
{
    int length;
    double zoom;
    int expected;
};

class ZoomedLengths : public ::testing::TestWithParam<ZoomRow>
{
};

// Truncated toward zero, never rounded: every row differs from rounding.
TEST_P(ZoomedLengths, TruncateTowardZero)
{
    CScoreDC dc;
    dc.SetZoom(GetParam().zoom);
    EXPECT_EQ(dc.Zoomed(GetParam().length), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ZoomedLengths,
                         ::testing::Values(ZoomRow{91, 150.0, 136}, ZoomRow{-91, 150.0, -136}, ZoomRow{1, 50.0, 0},
                                           ZoomRow{-3, 50.0, -1}, ZoomRow{457, 33.0, 150},
                                           ZoomRow{-457, 33.0, -150}, ZoomRow{612, 12.5, 76},
                                           ZoomRow{-612, 12.5, -76}, ZoomRow{5, 30.0, 1}));

struct RectRow
{
    double zoom;
    int left, top, right, bottom;
    Calls expected;
};

class PageUnitRectangles : public ::testing::TestWithParam<RectRow>
{
};

// The device rectangle as the call log shows it, with empty sides raised to
// one pixel.
TEST_P(PageUnitRectangles, AreZoomedSideBySide)
{
    const RectRow& row = GetParam();
    OnePage page({}, row.zoom);
    page.device.calls.clear();
    page.dc.Rectangle(row.left, row.top, row.right, row.bottom);
    EXPECT_EQ(page.device.calls, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PageUnitRectangles,
                         ::testing::Values(RectRow{50.0, -3, -3, 1, 1, {"rect -1 -1 1 1"}},
                                           RectRow{33.0, 0, 0, 1, 1, {"rect 0 0 1 1"}},
                                           RectRow{150.0, -91, 91, 91, 273, {"rect -136 136 137 409"}},
                                           RectRow{33.0, -457, -457, 457, 457, {"rect -150 -150 151 151"}}));

// --- Colours --------------------------------------------------------------------

struct ColourRow
{
    int voice;
    unsigned flags;
    unsigned colour;
    bool byVoice;
    unsigned expected;
};

class DefaultColours : public ::testing::TestWithParam<ColourRow>
{
};

TEST_P(DefaultColours, FollowTheFlagsInOrder)
{
    ScopedGlobalOwner none(nullptr);
    CScoreDC dc;
    dc.BeginPainting(nullptr, false, false);
    dc.SetColorByVoice(GetParam().byVoice);
    EXPECT_EQ(RecordingCDC::Hex(dc.GetDefaultColor(GetParam().voice, GetParam().flags, GetParam().colour)),
              RecordingCDC::Hex(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DefaultColours,
    ::testing::Values(
        // The second voice off the active staff fades to 0xEE, 0xAA, 0xAA.
        ColourRow{1, 0x00, 0, true, 0xAAAAEE}, ColourRow{1, 0x08, 0, true, 0x0000CC},
        // Print black wins over everything.
        ColourRow{1, 0x80 | 0x01 | 0x10, 0, true, 0x000000},
        ColourRow{-1, 0x01, 0, true, 0x6DA4F4}, ColourRow{0, 0x02, 0, true, 0x1FCD63},
        ColourRow{0, 0x04 | 0x08, 0, true, 0xFF008E}, ColourRow{0, 0x04, 0, true, 0xFFAAD9},
        ColourRow{0, 0x20, 0, true, 0xFFFFFF}, ColourRow{0, 0x100 | 0x08, 0, true, 0xA44142},
        ColourRow{2, 0x10 | 0x08, 0, true, 0x99FF99}, ColourRow{2, 0x10 | 0x08, 0, false, 0x999999},
        ColourRow{-1, 0x10 | 0x08, 0, true, 0x999999}, ColourRow{0, 0x40 | 0x08, 0x123456, true, 0x123456},
        ColourRow{1, 0x08, 0, false, 0x000000},
        // A voice outside 0 to 3 takes the default colour.
        ColourRow{7, 0x08, 0, true, 0x000000}, ColourRow{7, 0x10 | 0x08, 0, true, 0x999999}));

TEST(ScoreDCColours, AreReadFromTheSettingsAtEveryBeginPainting)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreateItem_dword(1552, false, 0x112233);
    owner.CreateItem_dword(1566, false, 0x000000);
    CScoreDC dc;
    {
        ScopedGlobalOwner global(&owner);
        dc.BeginPainting(nullptr, false, false);
    }
    EXPECT_EQ(dc.GetColour(CScoreDC::kColourDefault), 0x112233u);
    EXPECT_EQ(dc.GetColour(CScoreDC::kColourPageBackground), 0x000000u);
    // Fading now goes toward the black page.
    EXPECT_EQ(dc.GetDefaultColor(-1, 0, 0), 0x050B11u);
    // The active line's tint: (default + 7 x background) / 8 per byte.
    EXPECT_EQ(dc.GetBackSystemColor(), 0x020406u);

    ScopedGlobalOwner none(nullptr);
    dc.BeginPainting(nullptr, false, false);
    EXPECT_EQ(dc.GetColour(CScoreDC::kColourDefault), 0x000000u);
    EXPECT_EQ(dc.GetColour(CScoreDC::kColourSlurs), 0xA44142u);
    EXPECT_EQ(dc.GetBackSystemColor(), 0xDFDFDFu);
}

// --- Stacks ---------------------------------------------------------------------

TEST(ScoreDCStacks, SetColourPushesThreeAndRestoreTakesThemBackInOrder)
{
    OnePage page;
    RecordingCDC& device = page.device;
    device.calls.clear();
    page.dc.SetColor(0x0000CC);
    EXPECT_EQ(page.dc.PenDepth(), 1u);
    EXPECT_EQ(page.dc.BrushDepth(), 1u);
    EXPECT_EQ(page.dc.TextColourDepth(), 1u);
    EXPECT_EQ(page.dc.GetPen(), nullptr);  // the device had none before
    page.dc.RestoreColor(1);
    EXPECT_EQ(device.calls,
              (Calls{"pen 0xCC 0 0", "brush 0xCC", "text colour 0xCC", "text colour 0x0", "brush none", "pen none"}));
    EXPECT_EQ(page.dc.PenDepth(), 0u);
    EXPECT_EQ(device.GetCurrentPen(), nullptr);
    EXPECT_EQ(device.GetCurrentBrush(), nullptr);
}

TEST(ScoreDCStacks, RestoresNothingForZeroOrNegativeCountsOrWithoutDevice)
{
    OnePage page;
    page.dc.SetPen(0x123456, 3, 1);
    page.dc.SetBrush(0x654321);
    page.device.calls.clear();
    page.dc.RestorePen(0);
    page.dc.RestoreBrush(-2);
    EXPECT_TRUE(page.device.calls.empty());
    page.dc.EndPainting();
    page.dc.RestorePen(1);
    page.dc.SetColor(0x111111);
    EXPECT_TRUE(page.device.calls.empty());
    EXPECT_EQ(page.dc.PenDepth(), 1u);
    page.dc.BeginPainting(&page.device, false, false);
    // More than the stack holds takes what there is.
    page.dc.RestorePen(5);
    page.dc.RestoreBrush(5);
    EXPECT_EQ(page.dc.PenDepth(), 0u);
    EXPECT_EQ(page.device.GetCurrentPen(), nullptr);
}

TEST(ScoreDCStacks, RasterModesComeBackInReverseOrder)
{
    OnePage page;
    page.device.calls.clear();
    page.dc.SetROP2(6);
    page.dc.RestoreROP2(1);
    EXPECT_EQ(page.device.calls, (Calls{"rop 6", "rop 0"}));
}

// Every drawing operation leaves the device's pen, brush and text colour and
// the three stacks as it found them.
TEST(ScoreDCStacks, EveryDrawingLeavesTheStacksAsFound)
{
    CStemArticulation marks;
    marks.SetByte(CStemArticulation::kStaccato, 0xFF);
    marks.SetByte(CStemArticulation::kMordent, 1);
    const int pitches[] = {0x8001, 0x8003};
    const std::vector<std::pair<const char*, std::function<void(OnePage&)>>> drawings = {
        {"page", [](OnePage& p) { p.dc.PageRectangle(&p.page, true); }},
        {"margins", [](OnePage& p) { p.dc.DrawMargins(&p.page, 10, 20, 30, 40); }},
        {"number", [](OnePage& p) { p.dc.DrawPageNumber(&p.page, true, 100, 10, 10, 0, 3); }},
        {"staff lines", [](OnePage& p) { p.dc.DrawStaffLines(5, 0x8000, 0, 3000, true, false, true, true); }},
        {"ledger", [](OnePage& p) { p.dc.DrawLedgerLines(0, 0x7FF0, 0x7FF0, 0x7FFFFFFF, 0, 0, 0x8000, 0x8008); }},
        {"stem", [](OnePage& p) { p.dc.DrawStem(0, 6, 0x8000, 0x8002, 1792, 0, 2, false); }},
        {"marks", [&](OnePage& p) { p.dc.DrawStemArticulation(0, 0x800A, 0x7FFE, marks, 1); }},
        {"dots", [&](OnePage& p) { p.dc.DrawStemDots(0, 2, 2, pitches); }},
        {"head", [](OnePage& p) { p.dc.DrawNotehead(0, 0x8000, 3, true, 0); }},
        {"rest", [](OnePage& p) { p.dc.DrawRest(0, 5, 0x8004); }},
        {"multi rest", [](OnePage& p) { p.dc.DrawMultiMeasureRest(0, 12); }},
        {"beam", [](OnePage& p) { p.dc.DrawBeam(3, 2000, 300, 0, 0, 2000, 0x800800, true, false); }},
        {"tremolo", [](OnePage& p) { p.dc.DrawLongTremolo(2, 2000, 300, 0, 0, 2000, 0x800800, false); }},
        {"fret", [](OnePage& p) { p.dc.DrawTabulatureNote(0, 0x8002, 12); }},
        {"tab clef", [](OnePage& p) { p.dc.DrawSpecialTabClef(0, 0x8002, CString("E")); }},
        {"frame", [](OnePage& p) { p.dc.DrawTabulatureNoteFrame(0, 0x800800, 500, 0x800000); }},
        {"rhythm", [](OnePage& p) { p.dc.DrawTabulatureDuration(0, 6, 1, true); }},
        {"tab rest", [](OnePage& p) { p.dc.DrawTabulatureRest(0, 4, 1, false); }},
        {"cursor", [](OnePage& p) { p.dc.DrawSimpleNotehead(0, 0x8004); }},
    };
    for (const auto& [name, draw] : drawings) {
        SCOPED_TRACE(name);
        OnePage page;
        CPen pen(0, 0, 0x010203);
        CBrush brush(0x040506);
        page.device.SelectObject(&pen);
        page.device.SelectObject(&brush);
        page.device.CDC::SetTextColor(0x070809);
        page.dc.SetColor(0x0A0B0C);
        draw(page);
        EXPECT_EQ(page.dc.PenDepth(), 1u);
        EXPECT_EQ(page.dc.BrushDepth(), 1u);
        EXPECT_EQ(page.dc.TextColourDepth(), 1u);
        EXPECT_EQ(page.device.GetTextColor(), 0x0A0B0Cu);
        page.dc.RestoreColor(1);
        EXPECT_EQ(page.device.GetCurrentPen(), &pen);
        EXPECT_EQ(page.device.GetCurrentBrush(), &brush);
        EXPECT_EQ(page.device.GetTextColor(), 0x070809u);
    }
}

// --- Calculation pass ---------------------------------------------------------

struct PageSize
{
    int width;
    int height;
    bool closesRow;
};

std::vector<CPoint> Arrange(int mode, const std::vector<PageSize>& sizes)
{
    CScoreDC dc;
    std::vector<TestPage> pages(sizes.size());
    dc.BeginCalculations(static_cast<ViewModeType>(mode));
    for (std::size_t i = 0; i < sizes.size(); ++i)
        dc.CalculatePage(&pages[i], sizes[i].width, sizes[i].height, 0, 0, 0, 0, 0, 0, sizes[i].closesRow);
    dc.FinishCalculations();
    std::vector<CPoint> origins;
    for (int i = 0; i < dc.GetPageCount(); ++i)
        origins.push_back(dc.GetPageOrigin(i));
    return origins;
}

constexpr int kA4Width = 75600;
constexpr int kA4Height = 106920;
constexpr int kGap = 1371;

TEST(ScoreDCPages, HorizontalViewPutsPagesSideBySide)
{
    const auto origins = Arrange(kViewHorizontal, {{kA4Width, kA4Height, false}, {kA4Width, kA4Height, true}});
    ASSERT_EQ(origins.size(), 2u);
    EXPECT_EQ(origins[0], CPoint(3600, 3600));
    EXPECT_EQ(origins[1], CPoint(3600 + 75600 + 1371, 3600));
}

TEST(ScoreDCPages, VerticalAndLongViewsStackPagesByTheirOwnHeight)
{
    for (int mode : {kViewVertical, kViewLong}) {
        const auto origins = Arrange(mode, {{kA4Width, 1000, true}, {500, 2000, false}, {700, 10, false}});
        EXPECT_EQ(origins, (std::vector<CPoint>{CPoint(3600, 3600), CPoint(3600, 3600 + 1000 + kGap),
                                                CPoint(3600, 3600 + 1000 + kGap + 2000 + kGap)}));
    }
}

TEST(ScoreDCPages, FacingViewPairsPagesAndARowClosingPageStandsAlone)
{
    const int w = 1000;
    const int h = 2000;
    // Pages 1-2 and 3-4 share rows.
    EXPECT_EQ(Arrange(kViewFacing, {{w, h, false}, {w, h, false}, {w, h, false}, {w, h, false}}),
              (std::vector<CPoint>{CPoint(3600, 3600), CPoint(3600 + w + kGap, 3600), CPoint(3600, 3600 + h + kGap),
                                   CPoint(3600 + w + kGap, 3600 + h + kGap)}));
    // A closing page first in its row stands alone; the row takes the
    // tallest page.
    EXPECT_EQ(Arrange(kViewFacing, {{w, h, true}, {w, h, false}, {w, 3 * h, false}, {w, h, false}}),
              (std::vector<CPoint>{CPoint(3600, 3600), CPoint(3600, 3600 + h + kGap),
                                   CPoint(3600 + w + kGap, 3600 + h + kGap),
                                   CPoint(3600, 3600 + h + kGap + 3 * h + kGap)}));
}

TEST(ScoreDCPages, ModeFourPutsEveryPageAtTheOrigin)
{
    EXPECT_EQ(Arrange(4, {{1000, 1000, false}, {1000, 1000, false}}),
              (std::vector<CPoint>{CPoint(0, 0), CPoint(0, 0)}));
}

TEST(ScoreDCPages, WorkspaceIsTheLargestPageEdge)
{
    CScoreDC dc;
    TestPage a;
    TestPage b;
    dc.BeginCalculations(kViewHorizontal);
    dc.CalculatePage(&a, 1000, 5000, 0, 0, 0, 0, 0, 0, false);
    dc.CalculatePage(&b, 2000, 3000, 0, 0, 0, 0, 0, 0, false);
    EXPECT_EQ(dc.GetWorkspaceRight(), 3600 + 1000 + kGap + 2000);
    EXPECT_EQ(dc.GetWorkspaceBottom(), 3600 + 5000);
    dc.BeginCalculations(kViewHorizontal);
    EXPECT_EQ(dc.GetWorkspaceRight(), 0);
    EXPECT_EQ(dc.GetPageCount(), 0);
}

TEST(ScoreDCPages, StavesGoDownThePageFromItsMarginsAndHeadings)
{
    CScoreDC dc;
    dc.SetZoom(50.0);
    TestPage page;
    CENFStaff first;
    CENFStaff second;
    dc.BeginCalculations(kViewVertical);
    dc.CalculatePage(&page, 75600, 106920, 700, 900, 800, 600, 300, 201, false);
    EXPECT_EQ(dc.GetCurrentStaffIndex(), -1);
    dc.CalculateStaff(4, &first, 250, 1001, 609, 803, 2, false, true, true, false, false, {}, 0x8008, 0x8000);
    dc.CalculateStaff(5, &second, 0, 500, 401, 0, 2, true, false, false, true, true, {{10, 20}}, 0x8008, 0x8002);
    dc.FinishCalculations();

    const CDCStaffInfo* a = dc.GetStaffInfo(0, 0);
    const CDCStaffInfo* b = dc.GetStaffInfo(0, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Running y: 3600 + 900 + 300 + 201 + 1001 = 6002.
    EXPECT_EQ(a->m_nTop, 3001);
    EXPECT_EQ(a->m_nLineDistance, 304);
    EXPECT_DOUBLE_EQ(a->m_fLineDistance, 304.5);
    EXPECT_EQ(a->m_nStaffX, 3600 + 700 + 250);
    EXPECT_EQ(a->m_nSpaceAbove, 500);
    EXPECT_EQ(a->m_nSpaceBelow, 401);
    EXPECT_EQ(a->m_nStaffNumber, 4);
    EXPECT_EQ(a->m_nPositionFlags, CDCStaffInfo::kFirstInLine | CDCStaffInfo::kNoLastOfGroup);
    // Then 4 x 609 + 803 + 500 further down: 6002 + 2436 + 1303 = 9741.
    EXPECT_EQ(b->m_nTop, 4870);
    EXPECT_EQ(b->m_nPositionFlags, CDCStaffInfo::kLastInLine | CDCStaffInfo::kJoinedAbove);
    EXPECT_TRUE(b->m_bOssia);
    ASSERT_EQ(b->m_ossiaZones.size(), 1u);
    EXPECT_EQ(b->m_ossiaZones[0].m_nEnd, 20);
    EXPECT_EQ(b->m_nBottomPitch, 0x8002);
    EXPECT_EQ(dc.SetCurrentStaff(&second), std::make_pair(0, 1));
}

struct TypicalRow
{
    std::vector<int> distances;
    int expected;
};

class TypicalLineDistance : public ::testing::TestWithParam<TypicalRow>
{
};

TEST_P(TypicalLineDistance, IsTheMeanOfTheValuesBetweenTheExtremes)
{
    CScoreDC dc;
    TestPage page;
    std::vector<CENFStaff> staves(GetParam().distances.size());
    dc.BeginCalculations(kViewVertical);
    dc.CalculatePage(&page, 1000, 1000, 0, 0, 0, 0, 0, 0, false);
    for (std::size_t i = 0; i < staves.size(); ++i)
        dc.CalculateStaff(0, &staves[i], 0, 0, GetParam().distances[i], 0, 1, false, false, true, true, false, {},
                          0x8008, 0x8000);
    dc.FinishCalculations();
    EXPECT_EQ(dc.GetTypicalLineDistance(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, TypicalLineDistance,
                         ::testing::Values(TypicalRow{{10, 12, 12, 14}, 12}, TypicalRow{{10, 14}, 10},
                                           TypicalRow{{14, 10, 14}, 10}, TypicalRow{{12}, 12},
                                           TypicalRow{{10, 11, 12, 14}, 11}, TypicalRow{{}, INT_MAX}));

// A pass resumed after a pagination that kept pages keeps the count of
// staves at each line distance: its typical distance is the one a pass
// over the final pages from nothing gives, whether pages are made again,
// inserted or removed, the kept pages follow or are calculated again.
struct RecordedPage
{
    int height;
    std::vector<int> distances;
};

class PassOfPages
{
public:
    void Calculate(CScoreDC& dc, const RecordedPage& page)
    {
        dc.CalculatePage(&m_pages.emplace_back(), 1000, page.height, 0, 0, 0, 0, 0, 0, false);
        for (int distance : page.distances)
            dc.CalculateStaff(0, &m_staves.emplace_back(), 0, 0, distance, 0, 1, false, false, true, true, false,
                              {}, 0x8008, 0x8000);
    }
    int FromNothing(const std::vector<RecordedPage>& pages)
    {
        CScoreDC dc;
        dc.BeginCalculations(kViewVertical);
        for (const RecordedPage& page : pages)
            Calculate(dc, page);
        dc.FinishCalculations();
        return dc.GetTypicalLineDistance();
    }

private:
    std::deque<TestPage> m_pages;
    std::deque<CENFStaff> m_staves;
};

struct ResumedPassRow
{
    const char* name;
    std::vector<RecordedPage> before;
    int from;
    int kept;
    std::vector<RecordedPage> remade;
    // The pass ends without taking the kept pages back.
    bool dropsKept = false;
};

class ResumedPass : public ::testing::TestWithParam<ResumedPassRow>
{
};

TEST_P(ResumedPass, HasTheTypicalLineDistanceOfAPassFromNothing)
{
    const ResumedPassRow& row = GetParam();
    SCOPED_TRACE(row.name);
    PassOfPages pass;
    CScoreDC dc;
    dc.BeginCalculations(kViewVertical);
    for (const RecordedPage& page : row.before)
        pass.Calculate(dc, page);
    dc.FinishCalculations();
    ASSERT_EQ(dc.GetTypicalLineDistance(), pass.FromNothing(row.before));

    dc.ResumeCalculations(row.from, row.kept);
    for (const RecordedPage& page : row.remade)
        pass.Calculate(dc, page);
    std::vector<RecordedPage> final(row.before.begin(), row.before.begin() + row.from);
    final.insert(final.end(), row.remade.begin(), row.remade.end());
    if (!row.dropsKept) {
        const std::vector<RecordedPage> kept(row.before.end() - row.kept, row.before.end());
        if (!dc.AppendKeptPages())
            for (const RecordedPage& page : kept)
                pass.Calculate(dc, page);
        final.insert(final.end(), kept.begin(), kept.end());
    }
    dc.FinishCalculations();
    ASSERT_EQ(dc.GetPageCount(), static_cast<int>(final.size()));
    for (std::size_t p = 0; p < final.size(); ++p)
        EXPECT_EQ(dc.GetPageInfo(static_cast<int>(p))->m_staves.size(), final[p].distances.size()) << p;
    EXPECT_EQ(dc.GetTypicalLineDistance(), pass.FromNothing(final));
}

const std::vector<RecordedPage> kFivePages = {
    {2000, {10, 10}}, {2000, {12, 20}}, {2000, {14}}, {2000, {30, 10}}, {2000, {16, 16}}};

INSTANTIATE_TEST_SUITE_P(
    Table, ResumedPass,
    ::testing::Values(
        ResumedPassRow{"a page made again, the rest kept", kFivePages, 1, 3, {{2000, {12, 12}}}},
        ResumedPassRow{"the page with the largest made again", kFivePages, 3, 1, {{2000, {14, 10}}}},
        ResumedPassRow{"a taller page moves the kept ones", kFivePages, 1, 3, {{2500, {40}}}},
        ResumedPassRow{"a page inserted", kFivePages, 2, 3, {{2000, {8}}, {2000, {14}}}},
        ResumedPassRow{"a page removed", kFivePages, 1, 2, {{2000, {18, 20}}}},
        ResumedPassRow{"every page after the first made again", kFivePages, 1, 0, {{2000, {11}}, {2000, {13}}}},
        ResumedPassRow{"every page made again", kFivePages, 0, 0, {{2000, {9, 9, 9}}}},
        ResumedPassRow{"no staves left", kFivePages, 0, 0, {{2000, {}}}},
        ResumedPassRow{"the kept pages not taken back", kFivePages, 1, 3, {{2000, {12, 20}}}, true}),
    [](const ::testing::TestParamInfo<ResumedPassRow>& info) { return "Row" + std::to_string(info.index); });

TEST(ScoreDCPages, AtZoomOneLinesAreOnePixelAndLineDistancesTwo)
{
    CScoreDC dc;
    dc.SetZoom(1.0);
    TestPage page;
    CENFStaff staff;
    dc.BeginCalculations(kViewVertical);
    dc.CalculatePage(&page, 1000, 1000, 0, 0, 0, 0, 0, 0, false);
    dc.CalculateStaff(0, &staff, 0, 0, 150, 0, 1, false, false, true, true, false, {}, 0x8008, 0x8000);
    dc.FinishCalculations();
    dc.BeginPainting(nullptr, false, false);
    EXPECT_EQ(dc.GetLineThickness(), 1);
    EXPECT_EQ(dc.GetStaffInfo(0, 0)->m_nLineDistance, 2);
    EXPECT_EQ(dc.GetTypicalLineDistance(), 2);
}

// --- Page queries ----------------------------------------------------------------

TEST(ScoreDCPages, QueriesOutOfRangeGiveZeroAndPointsFindTheirPage)
{
    CScoreDC dc;
    dc.SetZoom(33.0);
    TestPage a;
    TestPage b;
    dc.BeginCalculations(kViewHorizontal);
    dc.CalculatePage(&a, 1000, 2000, 0, 0, 0, 0, 0, 0, false);
    dc.CalculatePage(&b, 1000, 2000, 0, 0, 0, 0, 0, 0, false);
    dc.FinishCalculations();

    EXPECT_EQ(dc.FindPageForPoint(CPoint(3600, 3600)), 0);
    EXPECT_EQ(dc.FindPageForPoint(CPoint(4599, 5599)), 0);
    EXPECT_EQ(dc.FindPageForPoint(CPoint(4600, 3600)), -1);  // right edge excluded, in the gap
    EXPECT_EQ(dc.FindPageForPoint(CPoint(3600 + 1000 + kGap, 5599)), 1);
    EXPECT_EQ(dc.FindPageForPoint(CPoint(3600, 5600)), -1);

    EXPECT_EQ(dc.GetPagePos(1), CPoint(1970, 1188));  // 5971 and 3600 by 0.33
    EXPECT_EQ(dc.GetPageWithoutShadowRect(0), CRect(1188, 1188, 1518, 1848));
    EXPECT_EQ(dc.GetPageWithShadowRect(0), CRect(1188, 1188, 1518 + 151, 1848 + 151));
    EXPECT_EQ(dc.GetPageZoomedOrigin(0), CPoint(1188, 1188));
    for (int bad : {-1, 2, 1000}) {
        EXPECT_EQ(dc.GetPagePos(bad), CPoint(0, 0));
        EXPECT_EQ(dc.GetPageWithoutShadowRect(bad), CRect(0, 0, 0, 0));
        EXPECT_EQ(dc.GetPageWithShadowRect(bad), CRect(0, 0, 0, 0));
        EXPECT_EQ(dc.GetPageOrigin(bad), CPoint(0, 0));
        EXPECT_EQ(dc.GetPageInfo(bad), nullptr);
    }
}

// A system laid out past the paper's side draws its symbols beside the
// page: a point there belongs to the page whose height holds it, the
// nearest in x of those; between two pages' heights to none.
TEST(ScoreDCPages, APointBesideThePaperFindsThePageWhoseHeightHoldsIt)
{
    CScoreDC dc;
    dc.SetZoom(100.0);
    TestPage a;
    TestPage b;
    dc.BeginCalculations(kViewVertical);
    dc.CalculatePage(&a, 1000, 2000, 0, 0, 0, 0, 0, 0, false);
    dc.CalculatePage(&b, 1000, 2000, 0, 0, 0, 0, 0, 0, false);
    dc.FinishCalculations();
    const CRect first = dc.GetPageInfo(0)->m_rect;
    const CRect second = dc.GetPageInfo(1)->m_rect;
    ASSERT_GT(second.top, first.bottom) << "the pages go down";
    const int beside = first.right + 500;
    EXPECT_EQ(dc.FindPageForPoint(CPoint(beside, first.top + 100)), -1);
    EXPECT_EQ(dc.FindPageBesidePoint(CPoint(beside, first.top + 100)), 0);
    EXPECT_EQ(dc.FindPageBesidePoint(CPoint(first.left - 500, first.bottom)), 0);
    EXPECT_EQ(dc.FindPageBesidePoint(CPoint(beside, second.top + 100)), 1);
    EXPECT_EQ(dc.FindPageBesidePoint(CPoint(first.left + 10, first.top + 10)), 0) << "on the paper";
    if (second.top > first.bottom + 1)
        EXPECT_EQ(dc.FindPageBesidePoint(CPoint(beside, first.bottom + 1)), -1) << "between the pages";
    EXPECT_EQ(dc.FindPageBesidePoint(CPoint(beside, second.bottom + 1)), -1) << "under the last page";

    // Side by side, the nearer page in x.
    CScoreDC row;
    row.SetZoom(100.0);
    row.BeginCalculations(kViewHorizontal);
    row.CalculatePage(&a, 1000, 2000, 0, 0, 0, 0, 0, 0, false);
    row.CalculatePage(&b, 1000, 2000, 0, 0, 0, 0, 0, 0, false);
    row.FinishCalculations();
    const CRect left = row.GetPageInfo(0)->m_rect;
    const CRect right = row.GetPageInfo(1)->m_rect;
    ASSERT_GT(right.left, left.right);
    EXPECT_EQ(row.FindPageBesidePoint(CPoint(left.right + 1, left.top + 100)), 0);
    EXPECT_EQ(row.FindPageBesidePoint(CPoint(right.left - 1, left.top + 100)), 1);
    EXPECT_EQ(row.FindPageBesidePoint(CPoint(right.right + 900, left.top + 100)), 1);
}

// --- Page drawing ------------------------------------------------------------------

TEST(ScoreDCPageDrawing, FrameAndShadowAreZoomedByTruncation)
{
    OnePage page({}, 33.0);
    page.device.calls.clear();
    page.dc.PageRectangle(&page.page, false);
    // 20000 x 30000 at 0.33: 6600 x 9900; shadow int(457 x 0.33) + 1 = 151.
    EXPECT_EQ(page.device.calls,
              (Calls{"pen 0x0 0 0", "brush 0xFFFFFF", "rect 0 0 6600 9900", "brush none", "pen none",
                     "pen 0x888888 0 0", "brush 0x888888", "text colour 0x888888", "rect 151 9900 6751 10051",
                     "rect 6600 151 6751 10051", "text colour 0x0", "brush none", "pen none"}));
    page.device.calls.clear();
    page.dc.PageRectangle(&page.page, true);
    EXPECT_EQ(page.device.calls[1], "brush 0xC0FFFF");
}

TEST(ScoreDCPageDrawing, MarginsAreAClosedOutlineInTheMarginColour)
{
    OnePage page({}, 10.0);
    page.device.calls.clear();
    page.dc.DrawMargins(&page.page, 1005, 2005, 995, 3005);
    EXPECT_EQ(page.device.calls,
              (Calls{"pen 0x86C888 0 0", "brush 0x86C888", "text colour 0x86C888", "move 99 100", "line 99 2799",
                     "line 1699 2799", "line 1699 100", "line 99 100", "text colour 0x0", "brush none", "pen none"}));
}

struct NumberRow
{
    bool atTop;
    int alignment;
    int kind;  // 0 centred, 1 left, 2 right
    int x;
    int y;
};

class PageNumbers : public ::testing::TestWithParam<NumberRow>
{
};

TEST_P(PageNumbers, AreAlignedInTheMarginsAtTopOrBottom)
{
    const NumberRow& row = GetParam();
    OnePage page({}, 10.0);
    page.device.calls.clear();
    page.dc.DrawPageNumber(&page.page, row.atTop, 505, 1000, 2000, row.alignment, 17);
    const auto expected = FontGlyphs(100, 100, 10.0, [&](COrlaneFont& font) {
        if (row.kind == 0)
            font.DrawCenteredText(row.x, row.y, COrlaneFont::kPageNumberSlot, CString("17"));
        else if (row.kind == 1)
            font.DrawLeftAlignedText(row.x, row.y, COrlaneFont::kPageNumberSlot, CString("17"));
        else
            font.DrawRightAlignedText(row.x, row.y, COrlaneFont::kPageNumberSlot, CString("17"));
    });
    EXPECT_EQ(page.device.Only("glyph"), expected);
    EXPECT_EQ(page.dc.PenDepth(), 0u);
}

// Page 20000 x 30000 at zoom 10, margins 1000 and 2000: x0 100, w 1700.
INSTANTIATE_TEST_SUITE_P(Table, PageNumbers,
                         ::testing::Values(NumberRow{true, 0, 0, 950, 50}, NumberRow{false, 0, 0, 950, 2949},
                                           NumberRow{true, -1, 1, 100, 50}, NumberRow{true, 3, 2, 1800, 50}));

TEST(ScoreDCPageDrawing, AltTextDrawsOneLinePerPieceTwentyPixelsApart)
{
    OnePage page({}, 10.0);
    page.device.calls.clear();
    page.dc.DrawPageImageAltText(&page.page, CString("first\n\nsecond"), nullptr);
    EXPECT_EQ(page.device.calls, (Calls{"drawtext 0 20 2000 40 4 first", "drawtext 0 40 2000 60 4 second"}));

    // The clip narrows the lines and stops them.
    page.device.calls.clear();
    CRect clip(0, 0, 500, 61);
    page.dc.DrawPageImageAltText(&page.page, CString("a\r\nb\nc\nd"), &clip);
    EXPECT_EQ(page.device.calls,
              (Calls{"drawtext 0 20 500 40 4 a", "drawtext 0 40 500 60 4 b", "drawtext 0 60 500 80 4 c"}));
}

TEST(ScoreDCPageDrawing, ThePageImageIsDrawnUnscaledAtTheZoomedOriginPlusViewport)
{
    OnePage page({}, 10.0);
    page.device.SetViewportOrg(7, 9);
    CBitmap image;
    const std::vector<unsigned char> grey(30 * 40, 0x80);
    ASSERT_TRUE(image.Mac_CreateGrayBitmap(30, 40, grey.data()));
    page.device.calls.clear();
    page.dc.DrawPageImage(&page.page, &image, nullptr);
    EXPECT_EQ(page.device.calls, (Calls{"bitmap 7 9 37 49 0 0 0 0"}));
    page.device.calls.clear();
    page.dc.DrawPageImage(&page.page, nullptr, nullptr);
    EXPECT_TRUE(page.device.calls.empty());
}

TEST(ScoreDCPageDrawing, DragRectangleIsNormalised)
{
    OnePage page;
    page.device.calls.clear();
    const CRect rect(50, 60, 10, 20);
    page.dc.DrawDragRect(&rect, CSize(1, 1), nullptr, CSize(1, 1), nullptr, nullptr);
    page.dc.DrawDragRect(nullptr, CSize(1, 1), nullptr, CSize(1, 1), nullptr, nullptr);
    EXPECT_EQ(page.device.calls, (Calls{"drag 10 20 50 60"}));
}

TEST(ScoreDCPageDrawing, DragRectangleStaysInsideItsClip)
{
    OnePage page;
    page.device.calls.clear();
    const CRect rect(50, 60, 10, 20);
    const CRect clip(30, 0, 100, 40);
    const CRect before(0, 0, 5, 5);
    // The frame taken back cannot be un-painted: only the new frame is drawn.
    page.dc.DrawDragRect(&rect, CSize(2, 2), &before, CSize(2, 2), &clip, &before);
    EXPECT_EQ(page.device.calls, (Calls{"drag 30 20 50 40"}));
}

TEST(ScoreDCPageDrawing, NothingIsDrawnWithoutADevice)
{
    OnePage page;
    page.dc.EndPainting();
    page.device.calls.clear();
    page.dc.PageRectangle(&page.page, false);
    page.dc.DrawMargins(&page.page, 1, 1, 1, 1);
    page.dc.DrawPageNumber(&page.page, true, 1, 1, 1, 0, 1);
    page.dc.DrawPageImageAltText(&page.page, CString("x"), nullptr);
    page.dc.Rectangle(0, 0, 10, 10);
    page.dc.DrawStaffLines(5, 0x8000, 0, 100, true, true, true, true);
    page.dc.DrawStem(0, 6, 0x8000, 0x8000, 1792, 0, 1, false);
    page.dc.DrawBeam(2, 100, 0, 0, 0, 100, 0x800800, false, false);
    page.dc.DrawNotehead(0, 0x8000, 4, false, 0);
    EXPECT_TRUE(page.device.calls.empty());
}

// A page or staff the pass did not register is taken as the first one;
// with no pages at all nothing is drawn and positions are 0.
TEST(ScoreDCPageDrawing, UnregisteredPagesAndStavesFallBackToTheFirst)
{
    OnePage page;
    TestPage stranger;
    CENFStaff unknown;
    page.device.calls.clear();
    page.dc.PageRectangle(&stranger, false);
    EXPECT_EQ(page.device.calls[2], "rect 0 0 2000 3000");
    EXPECT_EQ(page.dc.SetCurrentStaff(&unknown), std::make_pair(0, 0));
    EXPECT_EQ(page.dc.GetScaledPosForPitch(0x8000), 180);

    CScoreDC empty;
    RecordingCDC device;
    empty.BeginCalculations(kViewVertical);
    empty.FinishCalculations();
    empty.BeginPainting(&device, false, false);
    empty.SetCurrentStaff(&unknown);
    empty.PageRectangle(&stranger, false);
    empty.DrawStaffLines(5, 0x8000, 0, 100, false, false, false, false);
    empty.DrawLedgerLines(0, 0x7FF0, 0x7FF0, 0, 0, 0, 0x8000, 0x8008);
    empty.DrawTabulatureDuration(0, 5, 1, true);
    EXPECT_EQ(empty.GetScaledPosForPitch(0x8000), 0);
    EXPECT_EQ(empty.GetScaledPosForPitchEx(0x800000), 0);
    EXPECT_EQ(empty.GetStaffPitchNumber(100, true, 0), 0x80000);
    EXPECT_EQ(empty.GetStaffHeight(&unknown), 0);
    EXPECT_TRUE(device.Only("rect").empty());
    // A staff registered before any page is not kept.
    empty.CalculateStaff(0, &unknown, 0, 0, 200, 0, 1, false, false, true, true, false, {}, 0x8008, 0x8000);
    EXPECT_EQ(empty.GetPageCount(), 0);
}

TEST(ScoreDCPainting, PrintingKeepsTablatureRestsUndrawnAndSetsPrintMode)
{
    ScopedGlobalOwner none(nullptr);
    CScoreDC dc;
    dc.SetZoom(3.0);
    dc.BeginPainting(nullptr, true, true);
    EXPECT_TRUE(dc.IsPrintMode());
    EXPECT_TRUE(dc.SuppressesTabulatureRests());
    EXPECT_TRUE(dc.IsBlackPrint());
    // int(3 x 60 / 100) is 1.
    EXPECT_EQ(dc.GetLineThickness(), 1);
    dc.SetZoom(250.0);
    dc.BeginPainting(nullptr, false, false);
    EXPECT_FALSE(dc.IsPrintMode());
    EXPECT_EQ(dc.GetLineThickness(), 150);
}

} // namespace
} // namespace qn::test
