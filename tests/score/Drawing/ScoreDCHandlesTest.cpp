// The drawing context's editing aids: controller-lane strokes, edit
// handles and their connections, the staff-property marker, hit-rectangle
// outlines, guide lines, dashed lines and the voice line across staves, as
// calls on a recording device.  On the page of OnePage (zoom 10) the staff's
// top line (pitch 0x8008) is at y 100 and one step is 10 pixels.
#include "ScoreDCTestSupport.h"

#include "Mac/MacMFC/Core/String.h"
#include "Score/Pagging/StaffRect.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;
using Calls = std::vector<std::string>;

// The extended pitch of a staff pitch, with a fraction of a step.
constexpr int Ex(int pitch, int fraction = 0)
{
    return pitch * 256 + fraction;
}

// The pen calls and the lines drawn, nothing else.
Calls PensAndLines(const RecordingCDC& device)
{
    Calls kept;
    for (const std::string& call : device.calls)
        for (const char* prefix : {"pen", "brush", "move", "line", "rect", "polygon"})
            if (call.rfind(prefix, 0) == 0) {
                kept.push_back(call);
                break;
            }
    return kept;
}

// --- Each operation draws what it should and leaves the stacks -------------

struct AidRow
{
    const char* name;
    std::function<void(CScoreDC&)> draw;
    Calls expected;
};

void PrintTo(const AidRow& row, std::ostream* os)
{
    *os << row.name;
}

class Aids : public ::testing::TestWithParam<AidRow>
{
};

TEST_P(Aids, DrawAndTakeTheirPensBack)
{
    const AidRow& row = GetParam();
    OnePage page;
    page.device.calls.clear();
    const std::size_t pens = page.dc.PenDepth();
    const std::size_t brushes = page.dc.BrushDepth();
    const std::size_t texts = page.dc.TextColourDepth();
    row.draw(page.dc);
    EXPECT_EQ(PensAndLines(page.device), row.expected);
    EXPECT_EQ(page.dc.PenDepth(), pens);
    EXPECT_EQ(page.dc.BrushDepth(), brushes);
    EXPECT_EQ(page.dc.TextColourDepth(), texts);
}

CStaffRect Outline()
{
    CStaffRect rect;
    rect.m_nLeft = 1000;
    rect.m_nRight = 2000;
    rect.m_nTop = Ex(0x8008);     // y 100
    rect.m_nBottom = Ex(0x8000);  // y 180
    rect.m_nAnchorX = 1500;
    return rect;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Aids,
    ::testing::Values(
        // A selected pen is followed by the one it displaced ("pen ..." again
        // on the way back).
        AidRow{"velocity stroke down to 0x7FF9",
               [](CScoreDC& dc) { dc.DrawVLineForGrctController(1000, Ex(0x8004)); },
               {"pen 0xAA00 3 0", "move 100 140", "line 100 250", "pen none"}},
        AidRow{"tempo stroke in its colour",
               [](CScoreDC& dc) { dc.DrawVLineForGrctController(1000, Ex(0x8008), Ex(0x8000), 0x123456); },
               {"pen 0x123456 3 0", "move 100 100", "line 100 180", "pen none"}},
        AidRow{"tempo level", [](CScoreDC& dc) { dc.DrawHLineForGrctController(1000, 2000, Ex(0x8006)); },
               {"pen 0x80FF 3 0", "move 100 120", "line 200 120", "pen none"}},
        AidRow{"guide line", [](CScoreDC& dc) { dc.DrawVLine(1000, Ex(0x8008), Ex(0x8002)); },
               {"pen 0xFF00 0 0", "move 100 100", "line 100 160", "pen none"}},
        // The tick at the anchor: from (180 + 3 x 100) / 4 to (100 + 3 x 180) / 4.
        AidRow{"hit rectangle outline", [](CScoreDC& dc) { dc.DrawRect(Outline()); },
               {"pen 0xFF0000 0 0", "move 100 100", "line 100 180", "line 200 180", "line 200 100",
                "line 100 100", "move 150 120", "line 150 160", "pen none"}},
        AidRow{"staff-property marker", [](CScoreDC& dc) { dc.DrawStaffPropRect(1000, 400); },
               {"brush 0x1FCD63", "pen 0x0 0 0", "polygon 90 133 97 140 90 147", "pen none",
                "brush none"}}),
    [](const ::testing::TestParamInfo<AidRow>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// --- Lengths are truncated toward zero, never rounded ------------------------

struct TruncationRow
{
    double zoom;
    int x;
    int deviceX;
};

class Truncation : public ::testing::TestWithParam<TruncationRow>
{
};

TEST_P(Truncation, DeviceXIsTruncatedTowardZero)
{
    const TruncationRow& row = GetParam();
    OnePage page({{1000, 200, 400, 0}}, row.zoom);
    page.device.calls.clear();
    page.dc.DrawVLine(row.x, Ex(0x8008), Ex(0x8008));
    const Calls lines = page.device.Only("move");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, lines[0].rfind(' ')), "move " + std::to_string(row.deviceX));
}

INSTANTIATE_TEST_SUITE_P(Table, Truncation,
                         ::testing::Values(TruncationRow{10.0, 17, 1},     // 1.7
                                           TruncationRow{10.0, -17, -1},   // -1.7
                                           TruncationRow{10.0, 19, 1},     // 1.9
                                           TruncationRow{15.0, 10, 1},     // 1.5
                                           TruncationRow{15.0, -10, -1},   // -1.5
                                           TruncationRow{33.3, 1003, 333},  // 333.99
                                           TruncationRow{33.3, -6, -1}));  // -1.998

// --- Edit handles --------------------------------------------------------------

TEST(ScoreDCHandles, AHandleIsAFiveByFiveSquareAtItsStoredDevicePosition)
{
    struct Row
    {
        double zoom;
        int x, y;  // the device position stored
    };
    // Zoom 20 doubles the position; the square stays 5 by 5.
    for (const Row& row : {Row{10.0, 10, 140}, Row{20.0, 20, 280}}) {
        OnePage page({{1000, 200, 400, 0}}, row.zoom);
        CEditShapePointPool pool;
        const int index = pool.TakeFree();
        CEditShapePoint* handle = pool.Get(index);
        handle->m_nX = 100;
        handle->m_nPitchEx = Ex(0x8004);
        page.device.calls.clear();
        page.dc.DrawEditShapePoint(handle);
        EXPECT_EQ(handle->m_nDeviceX, row.x);
        EXPECT_EQ(handle->m_nDeviceY, row.y);
        EXPECT_EQ(PensAndLines(page.device),
                  (Calls{"pen 0x555555 0 0", "brush 0x1FCD63",
                         "rect " + std::to_string(row.x - 2) + " " + std::to_string(row.y - 2) + " " +
                             std::to_string(row.x + 3) + " " + std::to_string(row.y + 3),
                         "brush none", "pen none"}))
            << row.zoom;
        EXPECT_EQ(page.dc.PenDepth(), 0u);
        EXPECT_EQ(page.dc.BrushDepth(), 0u);
    }
}

TEST(ScoreDCHandles, OnlyAPairedHandleDrawsADottedConnection)
{
    OnePage page;
    CEditShapePointPool pool;
    const int a = pool.TakeFree();
    const int b = pool.TakeFree();
    pool.Get(a)->m_nX = 100;
    pool.Get(a)->m_nPitchEx = Ex(0x8008);
    pool.Get(b)->m_nX = 300;
    pool.Get(b)->m_nPitchEx = Ex(0x8000);
    page.device.calls.clear();
    page.dc.DrawEditShapePointConnection(pool.Get(a));
    page.dc.DrawEditShapePointConnection(nullptr);
    EXPECT_TRUE(page.device.calls.empty()) << "no pair, no line";
    pool.Get(a)->ConnectWith(b);
    page.dc.DrawEditShapePointConnection(pool.Get(a));
    EXPECT_EQ(PensAndLines(page.device), (Calls{"pen 0x1FCD63 0 2", "move 10 100", "line 30 180", "pen none"}));
    EXPECT_EQ(page.dc.PenDepth(), 0u);
}

TEST(ScoreDCHandles, WithoutADeviceNothingIsDrawnAndTheMarkerIsEmpty)
{
    OnePage page;
    page.dc.EndPainting();
    page.device.calls.clear();
    CEditShapePointPool pool;
    CEditShapePoint* handle = pool.Get(pool.TakeFree());
    handle->m_nX = 100;
    handle->m_nPitchEx = Ex(0x8004);
    page.dc.DrawEditShapePoint(handle);
    EXPECT_EQ(handle->m_nDeviceX, 10) << "hit tests still find the handle";
    const CRect marker = page.dc.DrawStaffPropRect(1000, 400);
    EXPECT_EQ(marker, CRect(0, 0, 0, 0));
    page.dc.DrawVLineForGrctController(1000, Ex(0x8004));
    page.dc.DrawVLineForGrctController(1000, Ex(0x8004), Ex(0x8000), 0xFF);
    page.dc.DrawHLineForGrctController(0, 100, Ex(0x8004));
    page.dc.DrawText(0, Ex(0x8004), CString("64"));
    page.dc.DrawRect(Outline());
    page.dc.DrawVLine(0, Ex(0x8004), Ex(0x8000));
    page.dc.DrawDotedLine(0, 0, 100, 0, 10);
    page.dc.DrawCrossStaffVoicingLine(0, Ex(0x8004), 1000, Ex(0x8000), 1, 0, 0);
    EXPECT_TRUE(page.device.calls.empty());
}

TEST(ScoreDCHandles, TheMarkerStandsByTheCurrentStaffsTopAndAnswersItsRectangle)
{
    OnePage page;
    // x 1000 -> 100; y offset 400 -> 40 below the staff's top at 100.
    EXPECT_EQ(page.dc.DrawStaffPropRect(1000, 400), CRect(90, 133, 97, 147));
    EXPECT_EQ(page.dc.DrawStaffPropRect(-17, -17), CRect(-11, 92, -4, 106));
}

TEST(ScoreDCHandles, ALaneLabelIsWrittenWithTheMusicFontAndLeavesTheStacks)
{
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawText(1000, Ex(0x8004), CString("127"));
    EXPECT_FALSE(page.device.calls.empty());
    EXPECT_EQ(page.dc.PenDepth(), 0u);
    EXPECT_EQ(page.dc.BrushDepth(), 0u);
    EXPECT_EQ(page.dc.TextColourDepth(), 0u);
}

// --- Dashed lines ------------------------------------------------------------------

struct DashRow
{
    const char* name;
    int x1, y1, x2, y2, step;
    Calls expected;
};

void PrintTo(const DashRow& row, std::ostream* os)
{
    *os << row.name;
}

class Dashes : public ::testing::TestWithParam<DashRow>
{
};

TEST_P(Dashes, FollowTheLongerAxis)
{
    const DashRow& row = GetParam();
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawDotedLine(row.x1, row.y1, row.x2, row.y2, row.step);
    EXPECT_EQ(PensAndLines(page.device), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Dashes,
    ::testing::Values(
        DashRow{"horizontal", 0, 5, 50, 5, 10,
                {"move 0 5", "line 10 5", "move 20 5", "line 30 5", "move 40 5", "line 50 5"}},
        // The last dash starts at the second point and runs past it.
        DashRow{"ends on a start", 0, 0, 40, 0, 10, {"move 0 0", "line 10 0", "move 20 0", "line 30 0", "move 40 0", "line 50 0"}},
        DashRow{"right to left", 30, 0, 0, 0, 10, {"move 30 0", "line 20 0", "move 10 0", "line 0 0"}},
        DashRow{"vertical when both axes are equal", 0, 0, 20, 20, 5,
                {"move 0 0", "line 5 5", "move 10 10", "line 15 15", "move 20 20", "line 25 25"}},
        // The other axis follows the line, truncated toward zero: -7 x 10 / 30 = -2.
        DashRow{"slanted upward", 0, 0, 30, -7, 10,
                {"move 0 0", "line 10 -2", "move 20 -4", "line 30 -7"}},
        DashRow{"coincident points draw nothing", 5, 5, 5, 5, 10, {}},
        DashRow{"a step below one is one pixel", 0, 0, 3, 0, 0, {"move 0 0", "line 1 0", "move 2 0", "line 3 0"}}),
    [](const ::testing::TestParamInfo<DashRow>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// --- The voice line across staves ----------------------------------------------

TEST(ScoreDCHandles, TheDottedVoiceLineHasTenPixelDashesAtLineDistanceTwenty)
{
    OnePage page;
    page.device.calls.clear();
    const unsigned colour = page.dc.GetDefaultColor(1, 0, 0);
    // From x 1000 (100) to x 2000 (200) on the top line; h = 10.
    page.dc.DrawCrossStaffVoicingLine(1000, Ex(0x8008), 2000, Ex(0x8008), 1, 1, 0);
    const std::string pen = "pen " + RecordingCDC::Hex(colour) + " " + std::to_string(page.dc.GetLineThickness()) + " 0";
    EXPECT_EQ(PensAndLines(page.device),
              (Calls{pen, "move 110 100", "line 120 100", "move 130 100", "line 140 100", "move 150 100",
                     "line 160 100", "move 170 100", "line 180 100", "move 190 100", "line 200 100", "pen none"}));
    page.device.calls.clear();
    page.dc.DrawCrossStaffVoicingLine(1000, Ex(0x8008), 2000, Ex(0x8000), 0, 1, 0);
    EXPECT_EQ(PensAndLines(page.device), (Calls{pen, "move 110 100", "line 190 180", "pen none"}));
    EXPECT_EQ(page.dc.PenDepth(), 0u);
}

} // namespace
} // namespace qn
