// The controller lanes under the staves: the velocity bars and the tempo
// curve as the line draws them, their rectangles, the velocities a stroke
// sets and the tempo marks a stroke leaves, the lane modes of the editing
// context, and every stroke as one undo step.
#include "../Chunks/ChunkTestSupport.h"
#include "../Drawing/ScoreDCTestSupport.h"
#include "../Structure/StructureTestSupport.h"
#include "ContextStaffSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ControllerRect.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr int kLaneBottom = 0x7FF900;
constexpr int kLaneTop = 0x800F00;
constexpr int kOwnTag = 0x8000000;
constexpr unsigned kNote14 = 16403;
constexpr uint8_t kToolOn = CEMFPalettes::kTool | CEMFPalettes::kChecked | CEMFPalettes::kEnabled;

int VelocityHeight(int velocity)
{
    return kLaneBottom + 44 * velocity;
}

// Two staves over two four-four systems on one line.  The treble's first
// system holds a note, a chord of two, an event with only a rest and a
// note; its second system four notes; the bass one note.
class LaneScore : public ChunkScore
{
public:
    LaneScore() : ChunkScore(2)
    {
        AddStaff();
        for (int system = 0; system < 2; ++system)
            measureOf(1, system)->SetVisibleDirect(true);
        AddClef(measureOf(0, 0), 0, kClefTreble);
        AddClef(measureOf(1, 0), 0, kClefBass);
        CTimeSignatureChunk::InsertTimeSignature(nullptr, system(0), NewID())->Set(4, 4, false);
        Chord(0, 0, 4000, {0x8002});
        Chord(0, 0, 12000, {0x8004, 0x8006});
        AddRestTo(AddEvent(measureOf(0, 0), 20000), 0);
        Chord(0, 0, 28000, {0x8003});
        for (const int position : {4000, 12000, 20000, 28000})
            Chord(0, 1, position, {0x8005});
        Chord(1, 0, 8000, {0x8002});
        Settle();
        score().SetupTimePositions();
        LayOutAtLineWidth(2 * CSystem::kDefaultWidth);
    }
    CVerticalEventChunk* Chord(int staff, int system, int position, const std::vector<int>& pitches)
    {
        CVerticalEventChunk* event = AddEvent(measureOf(staff, system), position);
        CStemChunk* stem = AddStem(event, 0);
        for (int pitch : pitches)
            AddNote(stem, pitch);
        return event;
    }
    // The events of a measure in their order.
    std::vector<CVerticalEventChunk*> Events(int staff, int system)
    {
        return measureOf(staff, system)->GetVerticalEvents();
    }
};

class LaneTest : public ::testing::Test
{
protected:
    LaneTest() : context(&s.score(), &s.op(), nullptr)
    {
        Palettes().Reset();
        Palettes().Flags(~0u, 0);
        context.SetZoom(100.0);
        Paint();
    }
    ~LaneTest() override
    {
        Palettes().Reset();
        Palettes().Flags(~0u, 0);
    }
    static CEMFPalettes& Palettes() { return *CEMFPalettes::GetInstance(); }

    // The pages drawn as the view paints them; the device calls.
    std::vector<std::string> Paint()
    {
        context.Validate_Correct();
        RecordingCDC paint;
        context.DrawScore(&paint, nullptr);
        return paint.calls;
    }
    CENFSystem* Line(int line = 0) { return s.part().GetPage(0)->GetENFSystem(line); }
    CENFStaff* Row(int staff) { return Line()->GetStaff(staff); }
    // The device y of an extended pitch on a row.
    int DeviceY(CENFStaff* row, int pitchEx)
    {
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(row);
        return dc.GetScaledPosForPitchEx(pitchEx);
    }
    // The velocity rectangle of a chord, null when it has none.
    CVelocityControllerRect* VelocityRect(CENFStaff* row, const CVerticalEventChunk* chord)
    {
        for (int index : row->GetVelocityRects())
            if (CVelocityControllerRect* rect = s.score().GetVelocityRectPool()->Get(index); rect->GetChunk() == chord)
                return rect;
        return nullptr;
    }
    // The x of a chord's bar in its row.
    int BarX(CENFStaff* row, const CVerticalEventChunk* chord)
    {
        return row->GetStaffRectAt(row->FindStaffRectForVerticalEvent(chord))->m_nLeft - 2;
    }
    // A device point on the row at a row x and an extended pitch.
    CPoint At(CENFStaff* row, int x, int pitchEx) { return CPoint(row->GetOriginX() + x, DeviceY(row, pitchEx)); }
    // The rubato marks of a measure.
    std::vector<CTempoRubatoChunk*> Rubatos(CMeasure* measure)
    {
        std::vector<CTempoRubatoChunk*> marks;
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (chunk->GetType() == CTempoRubatoChunk::kType)
                marks.push_back(static_cast<CTempoRubatoChunk*>(chunk));
        return marks;
    }
    unsigned Steps() { return s.undo().GetUndoStackLength(); }

    LaneScore s;
    CScoreContext context;
};

// The strokes of one pen colour among recorded calls: (x from, y from, x to,
// y to) of each move and line after the pen.
using Stroke = std::tuple<int, int, int, int>;
std::vector<Stroke> Strokes(const std::vector<std::string>& calls, const std::string& pen)
{
    std::vector<Stroke> strokes;
    for (std::size_t i = 0; i + 2 < calls.size(); ++i) {
        if (calls[i] != pen)
            continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (std::sscanf(calls[i + 1].c_str(), "move %d %d", &x0, &y0) == 2 &&
            std::sscanf(calls[i + 2].c_str(), "line %d %d", &x1, &y1) == 2)
            strokes.emplace_back(x0, y0, x1, y1);
    }
    return strokes;
}

const std::string kVelocityPen = "pen 0xAA00 3 0";
const std::string kTempoLevelPen = "pen 0x80FF 3 0";
const std::string kTempoMarkerPen = "pen 0x8092 3 0";

// --- Scales ------------------------------------------------------------------

TEST(LaneScaleTest, VelocitiesAndHeightsMapBothWays)
{
    const struct { const char* name; int pitchEx; int velocity; } cases[] = {
        {"BottomIsSilence", kLaneBottom, 0},
        {"OneStepUp", kLaneBottom + 44, 1},
        {"JustBelowAStep", kLaneBottom + 43, 0},
        {"TaggedAsTheOwnStaff", kOwnTag | VelocityHeight(64), 64},
        {"BelowTheLaneIsSilence", kLaneBottom - 0x300, 0},
        {"LoudestStored", VelocityHeight(127), 127},
        // The lane's top would be 128, which is no velocity.
        {"TheTopStoresTheLoudest", kLaneTop, 127},
        {"AboveTheLaneStoresTheLoudest", kLaneTop + 0x500, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CENFStaff::GetVelocityForPitchEx(c.pitchEx), c.velocity);
    }
    EXPECT_EQ(CENFStaff::GetPitchExForVelocity(0), kLaneBottom);
    EXPECT_EQ(CENFStaff::GetPitchExForVelocity(127), kLaneBottom + 44 * 127);
}

// --- Velocity lane ---------------------------------------------------------------

TEST_F(LaneTest, EveryChordWithNotesHasOneVelocityRectangleBesideItsSymbol)
{
    CENFStaff* row = Row(0);
    row->CalculateGrctControllersPitchesRectangles();
    EXPECT_TRUE(row->AreVelocityRectanglesMade());
    // Seven chords with notes; the rest's event has none.
    EXPECT_EQ(row->GetVelocityRects().size(), 7u);
    const std::vector<CVerticalEventChunk*> first = s.Events(0, 0);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(VelocityRect(row, first[2]), nullptr);
    for (CVerticalEventChunk* chord : {first[0], first[1], first[3]}) {
        const CVelocityControllerRect* rect = VelocityRect(row, chord);
        ASSERT_NE(rect, nullptr);
        const int x = row->GetStaffRectAt(row->FindStaffRectForVerticalEvent(chord))->m_nLeft;
        EXPECT_EQ(rect->m_nLeft, x - 4);
        EXPECT_EQ(rect->m_nRight, x);
        EXPECT_EQ(rect->m_nTop, kOwnTag | kLaneBottom);
        EXPECT_EQ(rect->m_nBottom, kOwnTag | kLaneTop);
        EXPECT_EQ(rect->GetStaff(), row);
        // Its edges hold; one unit beside them does not.
        EXPECT_EQ(row->FindGrctVelocityControllerVerticalEvent(x - 4, kOwnTag | kLaneBottom), chord);
        EXPECT_EQ(row->FindGrctVelocityControllerVerticalEvent(x, kOwnTag | kLaneTop), chord);
        EXPECT_NE(row->FindGrctVelocityControllerVerticalEvent(x + 1, kOwnTag | kLaneTop), chord);
        EXPECT_EQ(row->FindGrctVelocityControllerVerticalEvent(x, kOwnTag | (kLaneTop + 1)), nullptr);
    }
    // The rectangles go back to the pool with the symbols' rectangles.
    const int free = s.score().GetVelocityRectPool()->GetFreeCount();
    row->RemoveChunkRectangles(false);
    EXPECT_FALSE(row->AreVelocityRectanglesMade());
    EXPECT_TRUE(row->GetVelocityRects().empty());
    EXPECT_EQ(s.score().GetVelocityRectPool()->GetFreeCount(), free + 7);
}

TEST_F(LaneTest, TheVelocityLaneDrawsABarPerChordUpToItsVelocity)
{
    const std::vector<CVerticalEventChunk*> first = s.Events(0, 0);
    first[0]->SetVelocity(nullptr, 0);
    first[1]->SetVelocity(nullptr, 127);
    first[3]->SetVelocity(nullptr, 40);
    EXPECT_TRUE(Strokes(Paint(), kVelocityPen).empty()) << "no lane shown, no bar";
    context.m_bVelocityShown = true;
    const auto drawn = Strokes(Paint(), kVelocityPen);
    std::multiset<Stroke> expected;
    for (int staff = 0; staff < 2; ++staff) {
        CENFStaff* row = Row(staff);
        for (int system = 0; system < 2; ++system)
            for (CVerticalEventChunk* chord : s.Events(staff, system)) {
                if (chord->GetNumberNotes() == 0)
                    continue;
                const int x = row->GetOriginX() + BarX(row, chord);
                expected.emplace(x, DeviceY(row, VelocityHeight(chord->GetVelocity())), x,
                                 DeviceY(row, kLaneBottom));
            }
    }
    EXPECT_EQ(std::multiset<Stroke>(drawn.begin(), drawn.end()), expected);
    EXPECT_EQ(drawn.size(), 8u);
}

TEST_F(LaneTest, UnderAHairpinChordsAtTheDefaultVelocityFollowItsCourse)
{
    s.op().BeginOperation(44000);
    auto* hairpin = dynamic_cast<CDynamicCommonChunkData*>(
        CHairpinChunkData::Create(&s.op(), s.measureOf(0, 1), 3000, s.measureOf(0, 1), 29000, 1));
    s.op().FinishOperation();
    ASSERT_NE(hairpin, nullptr);
    s.score().RearrangePages(&s.part());
    const int begin = hairpin->GetBeginVelocity();
    const int end = hairpin->GetEndVelocity();
    ASSERT_NE(begin, end);
    context.m_bVelocityShown = true;
    const auto drawn = Strokes(Paint(), kVelocityPen);
    CENFStaff* row = Row(0);
    const std::vector<CVerticalEventChunk*> chords = s.Events(0, 1);
    const std::vector<CStemChunk*> stems = hairpin->GetStems();
    ASSERT_EQ(stems.size(), 4u);
    for (const auto& [chord, velocity] : {std::make_pair(chords.front(), begin), std::make_pair(chords.back(), end)}) {
        const int x = row->GetOriginX() + BarX(row, chord);
        const auto bar = std::find_if(drawn.begin(), drawn.end(), [x](const auto& each) { return std::get<0>(each) == x; });
        ASSERT_NE(bar, drawn.end());
        EXPECT_EQ(std::get<1>(*bar), DeviceY(row, VelocityHeight(velocity)));
    }
}

struct DynamicCase
{
    const char* name;
    int begin;
    int end;
    // The chords' time in the measure (-1: the next system's first chord).
    std::vector<int> times;
    int setMiddle;  // a velocity set on the middle chord, 0 for none
    std::vector<int> velocities;  // the heights expected, none for no change
};

TEST_F(LaneTest, HeightsUnderADynamicGoInProportionToTime)
{
    const int whole = 172032;
    const DynamicCase cases[] = {
        {"HalfwayFrom40To80Gives60", 40, 80, {0, whole * 3 / 8, whole * 3 / 4}, 0, {40, 60, 80}},
        {"ADecrescendoFallsAlike", 80, 40, {0, whole * 3 / 8, whole * 3 / 4}, 0, {80, 60, 40}},
        {"ASetVelocityKeepsItsBar", 40, 80, {0, whole * 3 / 8, whole * 3 / 4}, 100, {40, 100, 80}},
        {"EqualVelocitiesChangeNothing", 60, 60, {0, whole * 3 / 8, whole * 3 / 4}, 0, {}},
        // Into the next measure: its time counts from the first measure's start.
        {"AcrossABarline", 40, 80, {0, whole / 2, -1}, 0, {40, 60, 80}},
    };
    for (const DynamicCase& c : cases) {
        SCOPED_TRACE(c.name);
        LaneScore fresh;
        CScoreContext laid(&fresh.score(), &fresh.op(), nullptr);
        laid.SetZoom(100.0);
        laid.Validate_Correct();
        RecordingCDC paint;
        laid.DrawScore(&paint, nullptr);
        CENFStaff* row = fresh.part().GetPage(0)->GetENFSystem(0)->GetStaff(0);
        std::vector<CVerticalEventChunk*> chords = fresh.Events(0, 0);
        chords.erase(chords.begin() + 2);  // the rest
        if (c.times.back() < 0)
            chords.back() = fresh.Events(0, 1).front();
        std::vector<CStemChunk*> stems;
        for (std::size_t i = 0; i < chords.size(); ++i) {
            chords[i]->SetTimePos(std::max(0, c.times[i]));
            chords[i]->SetAppoggiaturaShift(0);
            stems.push_back(static_cast<CStemChunk*>(chords[i]->GetVoices()[0]));
        }
        if (c.setMiddle != 0)
            chords[1]->SetVelocity(nullptr, c.setMiddle);
        std::map<int, int> heights;
        row->FillTableForDynamicChunks(stems, c.begin, c.end, heights);
        if (c.velocities.empty()) {
            EXPECT_TRUE(heights.empty());
            continue;
        }
        ASSERT_EQ(heights.size(), chords.size());
        for (std::size_t i = 0; i < chords.size(); ++i)
            EXPECT_EQ(heights[row->FindStaffRectForVerticalEvent(chords[i])], VelocityHeight(c.velocities[i])) << i;
    }
}

TEST_F(LaneTest, ASegmentSetsTheChordsUnderItWhicheverWayItWasDrawn)
{
    CENFStaff* row = Row(0);
    const std::vector<CVerticalEventChunk*> chords = s.Events(0, 1);
    const int left = BarX(row, chords[0]);
    const int middle = BarX(row, chords[1]);
    const int right = BarX(row, chords[2]);
    const int low = kOwnTag | VelocityHeight(20);
    const int high = kOwnTag | VelocityHeight(100);
    const int expectedMiddle =
        CENFStaff::GetVelocityForPitchEx(VelocityHeight(20) + static_cast<int>(static_cast<double>(middle - left) *
                                                                             (VelocityHeight(100) - VelocityHeight(20)) /
                                                                             (right - left)));
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards);
        for (CVerticalEventChunk* chord : chords)
            chord->SetVelocity(nullptr, 85);
        const bool changed = backwards ? row->UpdateGrctControllerVerticalEvents(nullptr, right, high, left, low)
                                       : row->UpdateGrctControllerVerticalEvents(nullptr, left, low, right, high);
        EXPECT_TRUE(changed);
        EXPECT_EQ(chords[0]->GetVelocity(), 20);
        EXPECT_EQ(chords[1]->GetVelocity(), expectedMiddle);
        EXPECT_EQ(chords[2]->GetVelocity(), 100);
        EXPECT_EQ(chords[3]->GetVelocity(), 85) << "beyond the segment";
    }
    // Above the lane the loudest velocity is stored; a vertical stroke or
    // one that changes nothing reports no change.
    EXPECT_TRUE(row->UpdateGrctControllerVerticalEvents(nullptr, left, kLaneTop + 0x400, right, kLaneTop + 0x400));
    EXPECT_EQ(chords[1]->GetVelocity(), 127);
    EXPECT_FALSE(row->UpdateGrctControllerVerticalEvents(nullptr, left, kLaneTop, right, kLaneTop));
    EXPECT_FALSE(row->UpdateGrctControllerVerticalEvents(nullptr, middle, low, middle, high));
    EXPECT_EQ(chords[1]->GetVelocity(), 127);
}

TEST_F(LaneTest, AVelocityStrokeOfManyMovesIsOneUndoStep)
{
    context.m_bVelocityShown = true;
    Paint();
    CENFStaff* row = Row(0);
    const std::vector<CVerticalEventChunk*> chords = s.Events(0, 1);
    const int from = BarX(row, chords[0]) - 300;
    const int to = BarX(row, chords[3]) + 300;
    s.ExpectUndoAndRedo([&] {
        context.LButtonClick(At(row, from, 0x800000), 0);
        EXPECT_EQ(context.m_nMouseMode, CScoreContext::kMouseVelocityLane);
        EXPECT_EQ(s.op().m_nDepth, 1);
        // Straight up first: no chord lies under a stroke without width.
        EXPECT_FALSE(context.MouseMove(At(row, from, VelocityHeight(110)), 1));
        int repaints = 0;
        for (int step = 1; step <= 12; ++step)
            repaints += context.MouseMove(At(row, from + (to - from) * step / 12, VelocityHeight(110)), 1) ? 1 : 0;
        EXPECT_GT(repaints, 0);
        context.LButtonUp(At(row, to, VelocityHeight(110)));
        EXPECT_EQ(context.m_nMouseMode, 0);
        EXPECT_EQ(s.op().m_nDepth, 0);
    });
    for (CVerticalEventChunk* chord : chords)
        EXPECT_NEAR(chord->GetVelocity(), 110, 3);
    EXPECT_EQ(s.Events(0, 0)[0]->GetVelocity(), 85) << "the other system is left";
}

TEST_F(LaneTest, AVelocityStrokeThatChangesNothingLeavesNoStep)
{
    context.m_bVelocityShown = true;
    CENFStaff* row = Row(0);
    const int x = BarX(row, s.Events(0, 1)[0]);
    const unsigned steps = Steps();
    context.LButtonClick(At(row, x - 100, 0x800000), 0);
    context.MouseMove(At(row, x - 50, 0x800000), 1);
    context.LButtonUp(At(row, x - 50, 0x800000));
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(s.op().m_nDepth, 0);
}

// --- Tempo lane --------------------------------------------------------------------

TEST_F(LaneTest, TempoRectanglesFollowTheTemposOfEveryStaffInOrderOfX)
{
    CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, s.measureOf(0, 0), 16000, s.NewID());
    CTempoRubatoChunk* faster = CTempoRubatoChunk::Create(nullptr, s.measureOf(0, 1), 8000, s.NewID(), 150.0F);
    CTempoRubatoChunk* slower = CTempoRubatoChunk::Create(nullptr, s.measureOf(1, 0), 2000, s.NewID(), -75.0F);
    // Collected after the mark (the lower staff), at the same x.
    CTempoRubatoChunk* twin = CTempoRubatoChunk::Create(nullptr, s.measureOf(1, 0), 16000, s.NewID(), 0.0F);
    ASSERT_TRUE(mark != nullptr && faster != nullptr && slower != nullptr && twin != nullptr);
    CENFStaff* row = Row(0);
    row->CalculateGrctControllersTempoRectangles();
    EXPECT_TRUE(row->AreTempoRectanglesMade());
    std::vector<CChunk*> order;
    std::vector<int> levels;
    int lastX = -1;
    for (int index : row->GetTempoRects()) {
        const CTempoControllerRect* rect = s.score().GetTempoRectPool()->Get(index);
        order.push_back(rect->GetChunk());
        levels.push_back(rect->m_nTop);
        EXPECT_EQ(rect->m_nTop, rect->m_nBottom);
        EXPECT_EQ(rect->m_nRight, rect->m_nLeft + 5);
        EXPECT_GE(rect->m_nLeft, lastX);
        lastX = rect->m_nLeft;
        EXPECT_EQ(rect->GetStaff(), row);
    }
    EXPECT_EQ(order, (std::vector<CChunk*>{slower, twin, mark, faster}));
    EXPECT_EQ(levels, (std::vector<int>{CTempoRubatoChunk::GetPitchForPermill(-75), 0x800400, 0x800400, kLaneTop}));
    EXPECT_EQ(s.score().GetTempoRectPool()->Get(row->GetTempoRects()[2])->m_nLeft,
              row->GetChunkX(mark));
}

TEST_F(LaneTest, ALineWithoutTemposDrawsOneLevelToItsEnd)
{
    context.m_bTempoShown = true;
    const auto calls = Paint();
    CENFStaff* row = Row(0);
    const auto levels = Strokes(calls, kTempoLevelPen);
    ASSERT_EQ(levels.size(), 1u);
    int end = 0;
    for (std::size_t i = 0; i < row->GetMeasures().size(); ++i)
        end += row->GetMeasures()[i]->GetCurrentWidth() - Line()->GetReferences()[i].m_nEndWidth;
    const int y = DeviceY(row, 0x800400);
    EXPECT_EQ(levels.front(), std::make_tuple(row->GetOriginX(), y, row->GetOriginX() + end, y));
    EXPECT_TRUE(Strokes(calls, kTempoMarkerPen).empty());
}

TEST_F(LaneTest, TheTempoCurveStepsAtEveryTempoAndMarksTempoMarks)
{
    CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, s.measureOf(1, 0), 16000, s.NewID());
    CTempoRubatoChunk* faster = CTempoRubatoChunk::Create(nullptr, s.measureOf(0, 1), 8000, s.NewID(), 150.0F);
    ASSERT_TRUE(mark != nullptr && faster != nullptr);
    context.m_bTempoShown = true;
    const auto calls = Paint();
    CENFStaff* row = Row(0);
    const int origin = row->GetOriginX();
    const int markX = origin + Row(1)->GetChunkX(mark);
    const int fasterX = origin + row->GetChunkX(faster);
    const int neutral = DeviceY(row, 0x800400);
    const int top = DeviceY(row, kLaneTop);
    // Level, rise (none at the mark), level, rise, level to the end.
    const auto steps = Strokes(calls, kTempoLevelPen);
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0], std::make_tuple(origin, neutral, markX, neutral));
    EXPECT_EQ(steps[1], std::make_tuple(markX, neutral, markX, neutral));
    EXPECT_EQ(steps[2], std::make_tuple(markX, neutral, fasterX, neutral));
    EXPECT_EQ(steps[3], std::make_tuple(fasterX, neutral, fasterX, top));
    EXPECT_EQ(std::get<1>(steps[4]), top);
    // Only the tempo mark has its marker, from the lane's bottom to +100.
    const auto markers = Strokes(calls, kTempoMarkerPen);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers.front(), std::make_tuple(markX, DeviceY(row, kLaneBottom), markX,
                                               DeviceY(row, CTempoRubatoChunk::GetPitchForPermill(100))));
    // The lower staff draws no curve of its own.
    EXPECT_FALSE(Row(1)->AreTempoRectanglesMade());
}

TEST(LaneLinesTest, ALineStartsAtTheLevelThePreviousLineEndedAt)
{
    ChunkScore s(2);
    ASSERT_NE(CTempoRubatoChunk::Create(nullptr, s.measure(0), 8000, s.NewID(), 150.0F), nullptr);
    s.LayOutAtFavouriteWidth();
    ASSERT_GE(s.part().GetPage(0)->GetNumOfSystems(), 2);
    CScoreContext context(&s.score(), &s.op(), nullptr);
    context.SetZoom(100.0);
    context.Validate_Correct();
    context.m_bTempoShown = true;
    RecordingCDC paint;
    context.DrawScore(&paint, nullptr);
    CENFStaff* second = s.part().GetPage(0)->GetENFSystem(1)->GetStaff(0);
    const auto levels = Strokes(paint.calls, kTempoLevelPen);
    CScoreDC& dc = context.GetPagesDC();
    dc.SetCurrentStaff(second);
    const int top = dc.GetScaledPosForPitchEx(kLaneTop);
    ASSERT_FALSE(levels.empty());
    // The second line's one level, at the first line's last.
    EXPECT_EQ(std::get<1>(levels.back()), top);
    EXPECT_EQ(std::get<3>(levels.back()), top);
    EXPECT_EQ(std::get<0>(levels.back()), second->GetOriginX());
}

TEST_F(LaneTest, ATempoStrokeLeavesOneHiddenMarkAtEachNoteItCrosses)
{
    context.m_bTempoShown = true;
    Paint();
    const std::vector<CVerticalEventChunk*> notes = s.Events(0, 1);
    const int start = Row(0)->GetChunkX(notes[0]) - 200;
    const int end = Row(0)->GetChunkX(notes[3]) + 200;
    // The press lays the part out again: the row is taken anew each time.
    const auto stroke = [&](int from, int to, int height) {
        context.LButtonClick(At(Row(0), from, 0x800200), 0);
        EXPECT_EQ(context.m_nMouseMode, CScoreContext::kMouseTempoLane);
        EXPECT_EQ(s.op().m_nDepth, 1);
        for (int step = 1; step <= 6; ++step)
            context.MouseMove(At(Row(0), from + (to - from) * step / 6, height), 1);
        context.LButtonUp(At(Row(0), to, height));
        EXPECT_EQ(s.op().m_nDepth, 0);
    };
    // Every mark is hidden; each note has one at its place: their per mille.
    const auto expectOnePerNote = [&] {
        std::map<int, int> perPlace;
        std::map<int, int> values;
        for (CTempoRubatoChunk* mark : Rubatos(s.measureOf(0, 1))) {
            EXPECT_TRUE(mark->IsHidden());
            ++perPlace[mark->GetLogicalPos()];
            mark->GetData(values[mark->GetLogicalPos()]);
        }
        std::vector<int> atNotes;
        for (CVerticalEventChunk* note : s.Events(0, 1)) {
            EXPECT_EQ(perPlace[note->GetLogicalPos()], 1) << note->GetLogicalPos();
            atNotes.push_back(values[note->GetLogicalPos()]);
        }
        return atNotes;
    };
    s.ExpectUndoAndRedo([&] { stroke(start, end, kLaneTop - 0x100); });
    // The press itself leaves one where it stands.
    EXPECT_EQ(Rubatos(s.measureOf(0, 1)).size(), 5u);
    EXPECT_GT(expectOnePerNote().back(), 100);
    // Back over the same notes low down: their marks are replaced, not
    // doubled.
    s.ExpectUndoAndRedo([&] { stroke(end, start, kLaneBottom + 0x100); });
    for (int perMille : expectOnePerNote())
        EXPECT_LT(perMille, 0);
}

TEST_F(LaneTest, ATempoMoveStraightUpChangesNothing)
{
    context.m_bTempoShown = true;
    Paint();
    const int x = Row(0)->GetChunkX(s.Events(0, 1)[1]) - 100;
    context.LButtonClick(At(Row(0), x, 0x800200), 0);
    const std::size_t marks = Rubatos(s.measureOf(0, 1)).size();
    EXPECT_EQ(marks, 1u) << "the press's own";
    EXPECT_FALSE(context.MouseMove(At(Row(0), x, kLaneTop), 1));
    EXPECT_EQ(Rubatos(s.measureOf(0, 1)).size(), marks);
    context.LButtonUp(At(Row(0), x, kLaneTop));
}

TEST_F(LaneTest, TempoPressesThatPlaceNothingLeaveNoStep)
{
    context.m_bTempoShown = true;
    Paint();
    const unsigned steps = Steps();
    // On the lower staff: only the line's first staff takes the tempo lane.
    CENFStaff* lower = Row(1);
    const CPoint onLower = At(lower, lower->GetChunkX(s.Events(1, 0)[0]) + 300, 0x800400);
    context.LButtonClick(onLower, 0);
    EXPECT_EQ(context.GetCurrentStaff(), lower);
    EXPECT_EQ(context.m_nMouseMode, 0);
    EXPECT_EQ(s.op().m_nDepth, 0);
    context.LButtonUp(onLower);
    // Above the lane on the first staff (made current as a move over it does).
    ASSERT_TRUE(MakeStaffCurrent(context, s.staff(0), s.measureOf(0, 0)));
    CENFStaff* row = Row(0);
    const CPoint above = At(row, row->GetChunkX(s.Events(0, 0)[0]) + 300, kLaneTop + 0x500);
    context.LButtonClick(above, 0);
    EXPECT_EQ(context.m_nMouseMode, CScoreContext::kMouseTempoLane);
    EXPECT_EQ(s.op().m_nDepth, 1);
    context.LButtonUp(above);
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(Rubatos(s.measureOf(0, 0)).empty());
    // At the very start of a measure no mark is placed either.
    ASSERT_TRUE(MakeStaffCurrent(context, s.staff(0), s.measureOf(0, 0)));
    context.InsertTempoRubatoForTempoController(Row(0)->GetOriginX(), 0x800400);
    EXPECT_TRUE(Rubatos(s.measureOf(0, 0)).empty());
}

TEST_F(LaneTest, RubatoMarksBehindAPlaceWithATempoGoAsOneStep)
{
    CTempoRubatoChunk* early = CTempoRubatoChunk::Create(nullptr, s.measureOf(0, 0), 6000, s.NewID(), 100.0F);
    CTempoRubatoChunk* late = CTempoRubatoChunk::Create(nullptr, s.measureOf(0, 1), 6000, s.NewID(), 100.0F);
    CTempoRubatoChunk* other = CTempoRubatoChunk::Create(nullptr, s.measureOf(0, 1), 9000, s.NewID(), -100.0F);
    ASSERT_TRUE(early != nullptr && late != nullptr && other != nullptr);
    const int bpm = late->GetBPM();
    ASSERT_NE(other->GetBPM(), bpm);
    CENFStaff* row = Row(0);
    const int x = row->GetChunkX(late);
    s.ExpectUndoAndRedo([&] {
        CScopedScoreAction action(&s.op(), CScoreContext::kCaptionEditTempo);
        EXPECT_TRUE(row->UpdateTempoControllerBehindPosX(&s.op(), x, 0, bpm));
    });
    EXPECT_EQ(Rubatos(s.measureOf(0, 0)).size(), 1u);
    ASSERT_EQ(Rubatos(s.measureOf(0, 1)).size(), 1u);
    EXPECT_EQ(Rubatos(s.measureOf(0, 1)).front()->GetBPM(), other->GetBPM());
    EXPECT_TRUE(row->AreTempoRectanglesMade());
    EXPECT_FALSE(row->UpdateTempoControllerBehindPosX(&s.op(), x, 0, bpm));
}

TEST_F(LaneTest, RecreatingTheTempoRectanglesDropsThoseOfEveryLineOfThePage)
{
    context.m_bTempoShown = true;
    context.m_bVelocityShown = true;
    Paint();
    ASSERT_TRUE(Row(0)->AreTempoRectanglesMade());
    ASSERT_TRUE(Row(0)->AreVelocityRectanglesMade());
    context.RecreateSystemRectanglesForTempoController();
    EXPECT_FALSE(Row(0)->AreTempoRectanglesMade());
    EXPECT_FALSE(Row(0)->AreVelocityRectanglesMade());
    Paint();
    EXPECT_TRUE(Row(0)->AreTempoRectanglesMade());
}

TEST_F(LaneTest, ASymbolThatLetsGoOfItsRectangleTakesTheLanesWithIt)
{
    context.m_bTempoShown = true;
    context.m_bVelocityShown = true;
    Paint();
    ASSERT_TRUE(Row(0)->AreVelocityRectanglesMade());
    ASSERT_TRUE(Row(0)->AreTempoRectanglesMade());
    // A chunk that goes frees its rectangle: the lanes that may name it go
    // too, the tempo curve of the whole line with them.
    CVerticalEventChunk* chord = s.Events(1, 0)[0];
    Row(1)->GetStaffRectAt(Row(1)->FindStaffRectForVerticalEvent(chord))->Free();
    EXPECT_FALSE(Row(1)->AreVelocityRectanglesMade());
    EXPECT_FALSE(Row(0)->AreTempoRectanglesMade());
    EXPECT_TRUE(Row(0)->AreVelocityRectanglesMade());
}

// --- Modes --------------------------------------------------------------------------

TEST_F(LaneTest, TheModeByteAnswersEachQuery)
{
    const struct { unsigned char mode; bool velocity; int display; } cases[] = {
        {0, true, 0}, {1, true, 1}, {2, false, 2}, {3, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        if (c.velocity)
            context.GrCtSetVelocity();
        else
            context.GrCtSetTempo();
        context.GrCtSetMode(c.mode);
        EXPECT_EQ(context.GrCtGetMode(), c.display);
        EXPECT_EQ(context.GrCtGetData(), c.velocity ? 0x10 : 0x20);
        EXPECT_EQ(context.GrCtIsInvisible(), c.display == 0);
        EXPECT_EQ(context.GrCtIsBackground(), c.display == 1);
        EXPECT_EQ(context.GrCtIsForeground(), c.display == 2);
        EXPECT_EQ(context.GrCtIsForegroundTransparent(), c.display == 3);
        EXPECT_EQ(context.GrCtIsForegroundAny(), c.display >= 2);
        EXPECT_EQ(context.GrCtIsVelocity(), c.velocity);
        EXPECT_EQ(context.GrCtIsTempo(), !c.velocity);
        EXPECT_EQ(context.GrCtCanVelocity(), !c.velocity);
        EXPECT_EQ(context.GrCtCanTempo(), c.velocity);
        EXPECT_EQ(context.ComputeVelocityShown(), c.velocity && c.display != 0);
        EXPECT_EQ(context.ComputeTempoShown(), !c.velocity && c.display != 0);
        c.velocity ? context.GrCtUnsetVelocity() : context.GrCtUnsetTempo();
        EXPECT_EQ(context.GrCtGetData(), 0);
        EXPECT_EQ(context.GrCtGetMode(), c.display) << "the display mode stays";
    }
    context.m_bTempoShown = true;
    EXPECT_TRUE(context.IsGrCtVisible());
    EXPECT_TRUE(context.ShouldShowGrCtCursor());
    context.m_bTempoShown = false;
    EXPECT_FALSE(context.ShouldShowGrCtCursor());
}

TEST_F(LaneTest, AForegroundLaneSuspendsTheToolsUntilItGoesBack)
{
    const struct { unsigned char front; unsigned char back; } cases[] = {{2, 1}, {3, 0}, {2, 0}, {3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.front) + " then " + std::to_string(c.back));
        Palettes().Reset();
        Palettes().Flags(~0u, CEMFPalettes::kModeInsert);
        Palettes().SetCommandState(kNote14, kToolOn);
        ASSERT_EQ(Palettes().GetActiveCommand(), kNote14);
        context.GrCtSetMode(c.front);
        EXPECT_EQ(Palettes().GetActiveCommand(), 0u);
        EXPECT_EQ(Palettes().GetModeWord() & CEMFPalettes::kEditModeMask, 0u);
        context.GrCtSetMode(c.back);
        EXPECT_EQ(Palettes().GetActiveCommand(), kNote14);
        EXPECT_NE(Palettes().GetModeWord() & CEMFPalettes::kModeInsert, 0u);
    }
}

} // namespace
} // namespace qn
