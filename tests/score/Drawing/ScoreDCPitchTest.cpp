// Staff pitches placed on the current staff and points read back as
// pitches, with the neighbour staves' claims; staff lines and ledger lines
// in the call log.
#include "ScoreDCTestSupport.h"

#include "../Chunks/ChunkTestSupport.h"

#include <gtest/gtest.h>

namespace qn::test {
namespace {

using Calls = std::vector<std::string>;

// Two staves of one line: tops 100 and 320, line distance 20, spaces above
// 100 and below 40 pixels; staff numbers as given.
OnePage TwoStaves(int secondNumber = 1)
{
    return OnePage({{1000, 200, 400, 0}, {1000, 200, 400, secondNumber}});
}

struct PitchRow
{
    int pitch;
    int y;
};

class PitchToY : public ::testing::TestWithParam<PitchRow>
{
};

TEST_P(PitchToY, OnAFiveLineStaffWithTop100AndLineDistance20)
{
    OnePage page;
    EXPECT_EQ(page.dc.GetScaledPosForPitch(GetParam().pitch), GetParam().y);
    EXPECT_DOUBLE_EQ(page.dc.GetScaledPosForPitchF(GetParam().pitch), GetParam().y);
    EXPECT_EQ(page.dc.GetScaledPosForPitchEx(GetParam().pitch * 256), GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(Table, PitchToY,
                         ::testing::Values(PitchRow{0x8000, 180}, PitchRow{0x8004, 140}, PitchRow{0x8009, 90},
                                           PitchRow{0x7FFC, 220}, PitchRow{0x8008, 100},
                                           PitchRow{0x80000 | 0x8000, 180}, PitchRow{0x8001, 170}));

struct PointRow
{
    int y;
    int pitch;
};

class YToPitch : public ::testing::TestWithParam<PointRow>
{
};

// Below the top line a point goes to the nearest step; above it the added
// step applies as soon as y is above the top.
TEST_P(YToPitch, GoesToTheNearestStep)
{
    OnePage page;
    EXPECT_EQ(page.dc.GetStaffPitchNumber(GetParam().y, 0, 0), GetParam().pitch);
    EXPECT_EQ(page.dc.GetStaffPitchNumber(GetParam().y, false, 0), GetParam().pitch | 0x80000);
}

INSTANTIATE_TEST_SUITE_P(Table, YToPitch,
                         ::testing::Values(PointRow{180, 0x8000}, PointRow{184, 0x8000}, PointRow{186, 0x7FFF},
                                           PointRow{100, 0x8008}, PointRow{99, 0x8009}, PointRow{95, 0x8009},
                                           PointRow{84, 0x800A}, PointRow{175, 0x8000}, PointRow{174, 0x8001}));

TEST(ScoreDCPitch, ExtendedPitchFractionsRaiseByPartsOfAStep)
{
    OnePage page;
    EXPECT_EQ(page.dc.GetScaledPosForPitchEx(0x800000 + 128), 175);
    EXPECT_EQ(page.dc.GetScaledPosForPitchEx(0x800000 + 255), 170);
    EXPECT_EQ(page.dc.GetScaledPosForPitchEx(0x800000 + 25), 180);  // (10 x 25) / 255 is 0
    EXPECT_EQ(page.dc.GetScaledPosForPitchEx(0x8000000 | (0x8000 << 8) | 128), 175);
    // Reading a point back gives the fraction, and placing it the point.
    const int pitchEx = page.dc.GetStaffPitchExNumber(175, false, 0);
    EXPECT_EQ(pitchEx, 0x8800080);
    EXPECT_EQ(page.dc.GetScaledPosForPitchEx(pitchEx), 175);
    EXPECT_EQ(page.dc.GetStaffPitchExNumber(180, false, 0), 0x8800000);
}

// The double forms use the line distance before truncation.
TEST(ScoreDCPitch, DoubleFormsUseTheExactLineDistance)
{
    OnePage page({{1000, 205, 400, 0}});
    EXPECT_EQ(page.dc.GetScaledLineDistance(), 20);
    EXPECT_EQ(page.dc.GetScaledPosForPitch(0x8000), 180);
    EXPECT_DOUBLE_EQ(page.dc.GetScaledPosForPitchF(0x8000), 182.0);
    // int(0.5 x 20.5) x 128 / 255 is 5.
    EXPECT_DOUBLE_EQ(page.dc.GetScaledPosForPitchExF(0x800000 + 128), 177.0);
}

TEST(ScoreDCPitch, SelectorsNameTheNeighbourStaffOrFallBackBeyondThePage)
{
    OnePage page = TwoStaves();
    // From the first staff: the staff below, and above it the first staff
    // less its space above (twice for the extended form).
    EXPECT_EQ(page.dc.GetScaledPosForPitch(0x10000 | 0x8008), 320);
    EXPECT_EQ(page.dc.GetScaledPosForPitch(0x200000 | 0x8008), 0);
    EXPECT_EQ(page.dc.GetScaledPosForPitchEx(0x20000000 | 0x800800), -100);
    EXPECT_EQ(page.dc.GetScaledPosForPitchEx(0x1000000 | 0x800800), 320);
    // Any other selector bits mean the current staff.
    EXPECT_EQ(page.dc.GetScaledPosForPitch(0x30000 | 0x8008), 100);
    page.dc.SetCurrentStaff(&page.enfStaves[1]);
    EXPECT_EQ(page.dc.GetScaledPosForPitch(0x200000 | 0x8000), 180);
    EXPECT_EQ(page.dc.GetScaledPosForPitch(0x10000 | 0x8008), 320 + 40);
    EXPECT_EQ(page.dc.GetScaledPosForPitchEx(0x1000000 | 0x800800), 320 + 80);
}

struct NeighbourRow
{
    int current;   // staff index made current
    int y;
    int hint;
    bool consider;
    int expected;
};

class NeighbourClaims : public ::testing::TestWithParam<NeighbourRow>
{
};

TEST_P(NeighbourClaims, GoToTheStaffThePointIsCloserTo)
{
    const NeighbourRow& row = GetParam();
    OnePage page = TwoStaves();
    page.dc.SetCurrentStaff(&page.enfStaves[static_cast<std::size_t>(row.current)]);
    EXPECT_EQ(page.dc.GetStaffPitchNumber(row.y, row.consider, row.hint), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NeighbourClaims,
    ::testing::Values(
        // From the upper staff: 330 is below the lower staff's top line.
        NeighbourRow{0, 330, 0, true, 0x8007 + 0x10000}, NeighbourRow{0, 310, 0, true, 0x7FF3 | 0x80000},
        NeighbourRow{0, 300, 0, true, 0x7FF4 | 0x80000},
        // A hint toward the staff below claims a point below the bottom line.
        NeighbourRow{0, 300, 0x10000, true, 0x800A + 0x10000}, NeighbourRow{0, 330, 0, false, 0x7FF1 | 0x80000},
        // From the lower staff: 170 lies above the upper staff's bottom line.
        NeighbourRow{1, 170, 0, true, 0x8001 + 0x200000}, NeighbourRow{1, 190, 0, true, 0x8015 | 0x80000},
        NeighbourRow{1, 190, 0x200000, true, 0x7FFF + 0x200000}));

TEST(ScoreDCPitch, NeighboursAreOnlyConsecutiveStavesOfOneLine)
{
    OnePage page = TwoStaves(2);
    page.dc.SetCurrentStaff(&page.enfStaves[0]);
    EXPECT_EQ(page.dc.GetStaffPitchNumber(330, true, 0), 0x7FF1 | 0x80000);
    page.dc.SetCurrentStaff(&page.enfStaves[1]);
    EXPECT_EQ(page.dc.GetStaffPitchNumber(170, true, 0), 0x8017 | 0x80000);
}

TEST(ScoreDCPitch, TablatureLinesAreTwoStepsApart)
{
    OnePage page;
    EXPECT_EQ(page.dc.GetTabulaturePitchNumber(100, 0, 0), 0x8008);
    EXPECT_EQ(page.dc.GetTabulaturePitchNumber(121, 0, 0), 0x8006);
    EXPECT_EQ(page.dc.GetTabulaturePitchNumber(131, 0, 0), 0x8004);
    EXPECT_EQ(page.dc.GetTabulaturePitchNumber(90, 0, 0), 0x8009);
    EXPECT_EQ(page.dc.GetTabulaturePitchNumber(121), 0x8006 | 0x80000);
    EXPECT_EQ(page.dc.GetTabulaturePitchNumber(121, 0, 5), 0);
    EXPECT_EQ(page.dc.GetStaffPitchNumber(121, 3, 0), 0);
}

TEST(ScoreDCPitch, StaffPositionHeightAndRectangle)
{
    OnePage page = TwoStaves();
    EXPECT_EQ(page.dc.GetScaledStaffYCenter(), 140);
    EXPECT_EQ(page.dc.GetStaffHeight(&page.enfStaves[0]), 80);
    EXPECT_EQ(page.dc.GetStaffPos(&page.enfStaves[1]), CPoint(10, 220));
    EXPECT_EQ(page.dc.GetCurrentStaffIndex(), 1);
    EXPECT_EQ(page.dc.GetStaffRect(), CRect(0, 320, 2000, 400));
}

// --- Staff lines -------------------------------------------------------------

TEST(ScoreDCStaffLines, AHiddenLineMaskLeavesOutLinesFromTheLowest)
{
    OnePage page;
    page.dc.SetupDrawingPositionForStaff(nullptr);
    page.device.calls.clear();
    page.dc.DrawStaffLines(5, 0x8000, 4, 3000, false, false, false, false);
    // Thickness int(9.1) = 9, half 4; the middle line (bit 2) is left out.
    EXPECT_EQ(page.device.calls,
              (Calls{"rect 0 176 301 185", "rect 0 156 301 165", "rect 0 116 301 125", "rect 0 96 301 105"}));
}

struct BackgroundRow
{
    bool selected;
    bool error;
    bool printing;
    bool fill;
    const char* colour;  // nullptr: no background
};

class StaffBackgrounds : public ::testing::TestWithParam<BackgroundRow>
{
};

TEST_P(StaffBackgrounds, ShowTheMeasureState)
{
    const BackgroundRow& row = GetParam();
    OnePage page;
    page.dc.BeginPainting(&page.device, false, row.printing);
    page.device.calls.clear();
    page.dc.DrawStaffLines(5, 0x8000, 0x1F, 3000, false, row.selected, row.error, row.fill);
    if (row.colour == nullptr) {
        EXPECT_TRUE(page.device.calls.empty());
        return;
    }
    const std::string colour = row.colour;
    EXPECT_EQ(page.device.calls, (Calls{"pen " + colour + " 0 0", "brush " + colour, "text colour " + colour,
                                        "rect 0 100 300 180", "text colour 0x0", "brush none", "pen none"}));
}

INSTANTIATE_TEST_SUITE_P(Table, StaffBackgrounds,
                         ::testing::Values(BackgroundRow{true, true, false, true, "0xF9EDD7"},
                                           BackgroundRow{false, true, false, false, "0xCCFFFF"},
                                           BackgroundRow{false, true, true, false, nullptr},
                                           BackgroundRow{false, true, true, true, "0xFFFFFF"},
                                           BackgroundRow{false, false, false, false, nullptr}));

TEST(ScoreDCStaffLines, TheRepeatSignStandsMidMeasureOnTheMiddleLine)
{
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawStaffLines(5, 0x8000, 0x1F, 3000, true, false, false, false);
    EXPECT_EQ(page.device.Only("glyph"),
              FontGlyphs(20, 20, 10.0, [](COrlaneFont& font) { font.DrawRepeatLastMeasureSymbol(150, 140); }));
}

// --- Ledger lines -------------------------------------------------------------

TEST(ScoreDCLedgerLines, AreShortenedWhereAColumnEnds)
{
    OnePage page;
    page.device.calls.clear();
    // Left column down to three lines below the staff, right column to two;
    // above, the left column reaches two lines, the right one.
    page.dc.DrawLedgerLines(1000, 0x800C, 0x7FFA, 0x7FFC, 0x800A, 0, 0x8000, 0x8008);
    // W = 30, S = 22, thickness 9.
    EXPECT_EQ(page.device.calls, (Calls{"rect 70 196 130 205", "rect 70 216 130 225", "rect 70 236 108 245",
                                        "rect 70 76 130 85", "rect 70 56 108 65"}));
}

struct WidthRow
{
    int kind;
    Calls expected;
};

class LedgerWidths : public ::testing::TestWithParam<WidthRow>
{
};

TEST_P(LedgerWidths, FollowTheHeadWidth)
{
    OnePage page;
    page.device.calls.clear();
    // Left column at the first ledger line, right column empty.
    page.dc.DrawLedgerLines(1000, 0x7FFE, 0x7FFE, 0x7FFFFFFF, 0, GetParam().kind, 0x8000, 0x8008);
    EXPECT_EQ(page.device.calls, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LedgerWidths,
                         ::testing::Values(WidthRow{0, {"rect 70 196 108 205"}}, WidthRow{1, {"rect 85 196 104 205"}},
                                           WidthRow{2, {"rect 65 196 113 205"}}));

TEST(ScoreDCLedgerLines, StopTwentyFiveLinesBeyondTheStaff)
{
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawLedgerLines(1000, 0x7FB0, 0x7FB0, 0x7FB0, 0x7FB0, 0, 0x8000, 0x8008);
    EXPECT_EQ(page.device.calls.size(), 25u);
    page.device.calls.clear();
    page.dc.DrawLedgerLines(1000, 0x8060, 0x8060, 0x8060, 0x8060, 0, 0x8000, 0x8008);
    EXPECT_EQ(page.device.calls.size(), 25u);
}

TEST(ScoreDCLedgerLines, OnePixelLinesAreDrawnAsLines)
{
    OnePage page({{10000, 2000, 4000, 0}}, 1.0);
    page.device.calls.clear();
    page.dc.DrawLedgerLines(10000, 0x7FFE, 0x7FFE, 0x7FFE, 0x7FFE, 0, 0x8000, 0x8008);
    EXPECT_EQ(page.device.calls, (Calls{"move 70 200", "line 130 200"}));
}

} // namespace
} // namespace qn::test
