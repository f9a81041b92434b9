// The laid-out staff: its measures and geometry, its hit rectangles and
// handles in the score's pools, the hit tests, drawing through a recording
// drawing context, and the staff-wide edits with undo.
#include "../Chunks/ChunkTestSupport.h"
#include "../Drawing/ScoreDCTestSupport.h"
#include "PaggingTestSupport.h"
#include "StaffTestSupport.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Editor/PointEx.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Pagging/ControllerRect.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfo.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A score of two systems with a chord and a high note in each measure of
// the first staff; the stems made, chord first.
std::vector<CStemChunk*> BuildChordsAndHighNotes(ChunkScore& s)
{
    std::vector<CStemChunk*> stems;
    for (int system = 0; system < 2; ++system) {
        CVerticalEventChunk* chord = s.AddEvent(s.measure(system), 4000);
        CStemChunk* stem = s.AddStem(chord, 0);
        s.AddNote(stem, 0x8002);
        s.AddNote(stem, 0x8004);
        CVerticalEventChunk* high = s.AddEvent(s.measure(system), 20000);
        CStemChunk* single = s.AddStem(high, 0, kEighth);
        s.AddNote(single, 0x800E);
        stems.push_back(stem);
        stems.push_back(single);
    }
    s.Settle();
    // The two systems share one line, so their measures are equally wide.
    s.score().RearrangePages(&s.part());
    return stems;
}

// The row of the staff over the systems from `first` to `last`, on no line.
std::unique_ptr<CENFStaff> MakeRow(ChunkScore& s, int staffIndex = 0, int first = 0, int last = 1)
{
    auto staff = std::make_unique<CENFStaff>(s.manager().GetStaffRef(staffIndex), nullptr,
                                             s.score().GetStaffRectPool(), s.score().GetEditShapePointPool(),
                                             s.score().GetVelocityRectPool(), s.score().GetTempoRectPool());
    for (int system = first; system <= last; ++system)
        staff->AddMesureRef(s.measureOf(staffIndex, system));
    staff->FinishAddingMeasures();
    return staff;
}

// A selection rectangle dragged from (x1, y1) to (x2, y2): x in layout
// units and y in device pixels, as the staves read it.
CSelectionRect Band(int x1, int y1, int x2, int y2)
{
    CSelectionRect band;
    band.SetSelBegin(CPointEx(CPoint(x1, y1), CPoint(x1, y1)));
    band.SetSelEnd(CPointEx(CPoint(x2, y2), CPoint(x2, y2)));
    return band;
}

class LaidOutStaffTest : public ::testing::Test
{
protected:
    LaidOutStaffTest() : s(2) { stems = BuildChordsAndHighNotes(s); }

    std::unique_ptr<CENFStaff> MakeStaff(int staffIndex = 0) { return MakeRow(s, staffIndex); }

    ChunkScore s;
    std::vector<CStemChunk*> stems;
};

TEST_F(LaidOutStaffTest, ANewStaffTakesItsRangeDistancesAndFlagsFromItsFirstMeasure)
{
    s.manager().GetStaffRef(0)->SetBracketingDirect(0x6);
    s.measure(0)->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, 1111);
    s.measure(0)->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, 2222);
    s.measure(0)->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 500);
    s.measure(1)->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 900);
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    EXPECT_EQ(staff->GetGroupFlags(), 0x7u);
    EXPECT_EQ(staff->m_nTopDistance, 1111);
    EXPECT_EQ(staff->m_nBottomDistance, 2222);
    EXPECT_EQ(staff->GetLineDistance(), 500);
    EXPECT_EQ(staff->m_nBottomPitch, 0x8000);
    EXPECT_EQ(staff->m_nTopPitch, 0x8008);
    EXPECT_EQ(staff->GetHeight(), 8 * 500 / 2);
    // Every measure draws with the staff's line distance.
    EXPECT_EQ(s.measure(1)->GetLineDistance(), 500);
    EXPECT_EQ(staff->GetFirstMeasure(), s.measure(0));
    EXPECT_EQ(staff->GetLastMeasure(), s.measure(1));
}

TEST_F(LaidOutStaffTest, PitchRangesLineDistancesAndTheStandardRange)
{
    struct Case
    {
        int lines0, offset0, lines1, offset1;
        int lineDistance;
        int top, bottom, usedDistance;
    };
    const Case cases[] = {
        {5, 0x8000, 5, 0x8000, 609, 0x8008, 0x8000, 609},
        {1, 0x8004, 1, 0x8004, 609, 0x8008, 0x8000, 609},  // range 0: the standard one
        {2, 0x8000, 2, 0x8002, 609, 0x8008, 0x8000, 609},  // range 4: the standard one
        {3, 0x8000, 1, 0x8000, 609, 0x8008, 0x8000, 609},  // three lines: range 4, the standard one too
        {6, 0x8000, 5, 0x7FFE, 609, 0x800A, 0x7FFE, 609},  // later measures widen the range
        {5, 0x8000, 5, 0x8000, 0, 0x8008, 0x8000, 1},      // a line distance of 0 uses 1
        {5, 0x8000, 5, 0x8000, -40, 0x8008, 0x8000, 1},
    };
    for (const Case& c : cases) {
        s.measure(0)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, c.lines0);
        s.measure(0)->SetFavouriteMeasureParamDirect(CMeasure::kLineOffset, c.offset0);
        s.measure(1)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, c.lines1);
        s.measure(1)->SetFavouriteMeasureParamDirect(CMeasure::kLineOffset, c.offset1);
        s.measure(0)->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, c.lineDistance);
        const std::unique_ptr<CENFStaff> staff = MakeStaff();
        EXPECT_EQ(staff->m_nTopPitch, c.top) << c.lines0 << " " << c.lines1;
        EXPECT_EQ(staff->m_nBottomPitch, c.bottom) << c.lines0 << " " << c.lines1;
        EXPECT_EQ(staff->GetLineDistance(), c.usedDistance);
    }
}

TEST_F(LaidOutStaffTest, RectanglesComeFromThePoolsSmallestFirstAndGoBackWithTheStaff)
{
    CStaffRectPool* pool = s.score().GetStaffRectPool();
    const int free = pool->GetFreeCount();
    {
        const std::unique_ptr<CENFStaff> staff = MakeStaff();
        staff->CalculateChunkRectangles({}, false);
        EXPECT_TRUE(staff->AreRectanglesMade());
        ASSERT_FALSE(staff->GetSymbolRects().empty());
        ASSERT_FALSE(staff->GetBarlineRects().empty());
        long long previous = -1;
        for (int index : staff->GetSymbolRects()) {
            const CStaffRect* rect = pool->Get(index);
            ASSERT_NE(rect, nullptr);
            EXPECT_EQ(rect->m_pStaff, staff.get());
            EXPECT_GE(rect->GetCappedArea(), previous) << "not smallest first";
            previous = rect->GetCappedArea();
        }
        for (int index : staff->GetBarlineRects()) {
            EXPECT_EQ(pool->Get(index)->m_pStaff, staff.get());
            EXPECT_EQ(pool->Get(index)->GetChunk()->GetType(), CBarlineChunk::kType);
        }
        // The measures know their place in the row.
        EXPECT_EQ(s.measure(0)->GetXOffset(), 0);
        EXPECT_EQ(s.measure(1)->GetXOffset(), s.measure(0)->GetCurrentWidth());
        // A rebuild gives the old entries back first.
        const std::size_t count = staff->GetSymbolRects().size() + staff->GetBarlineRects().size();
        staff->CalculateChunkRectangles({}, false);
        EXPECT_EQ(staff->GetSymbolRects().size() + staff->GetBarlineRects().size(), count);
        EXPECT_EQ(pool->GetFreeCount(), free - static_cast<int>(count));
        // A lyrics-only rebuild keeps the symbols.
        staff->CalculateChunkRectangles({}, true);
        EXPECT_EQ(staff->GetSymbolRects().size() + staff->GetBarlineRects().size(), count);
    }
    EXPECT_EQ(pool->GetFreeCount(), free);
    for (int system = 0; system < 2; ++system)
        for (CMeasureChunk* chunk : s.measure(system)->GetChunks())
            EXPECT_TRUE(chunk->GetRects().empty()) << "a chunk still names a freed rectangle";
}

TEST_F(LaidOutStaffTest, RemovingTheRectanglesEmptiesTheListsAndTheChunksForgetThem)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    staff->CalculateChunkRectangles({}, false);
    staff->RemoveChunkRectangles(true);
    EXPECT_FALSE(staff->GetSymbolRects().empty()) << "lyrics only";
    staff->RemoveChunkRectangles(false);
    EXPECT_TRUE(staff->GetSymbolRects().empty());
    EXPECT_TRUE(staff->GetBarlineRects().empty());
    EXPECT_FALSE(staff->AreRectanglesMade());
    for (CMeasureChunk* chunk : s.measure(0)->GetChunks())
        EXPECT_TRUE(chunk->GetRects().empty());
}

TEST_F(LaidOutStaffTest, TheChunkOfARectangleDeletedBeforeTheStaffLeavesItsLists)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    staff->CalculateChunkRectangles({}, false);
    const std::size_t before = staff->GetSymbolRects().size();
    CMeasureChunk* event = s.measure(1)->GetFirstChunk(CVerticalEventChunk::kType);
    ASSERT_NE(event, nullptr);
    const std::size_t held = event->GetRects().size();
    ASSERT_GT(held, 0u);
    s.measure(1)->ForgetChunk(event);
    delete event;
    EXPECT_LE(staff->GetSymbolRects().size(), before - held);
    for (int index : staff->GetSymbolRects())
        EXPECT_NE(s.score().GetStaffRectPool()->Get(index)->GetChunk(), nullptr);
}

// Two events so close that their columns overlap, as in a system made
// narrower than its content: a press on one's head or on its stem finds that
// event's column, whichever column is smaller.
TEST(TightRowTest, APressOnAHeadOrAStemFindsTheColumnOfItsOwnEvent)
{
    ChunkScore s;
    CVerticalEventChunk* flagged = s.AddEvent(s.measure(0), 4000);
    CStemChunk* eighth = s.AddStem(flagged, 0, kEighth);
    CNoteChunk* upper = s.AddNote(eighth, 0x8002);
    CVerticalEventChunk* plain = s.AddEvent(s.measure(0), 4100);
    CStemChunk* quarter = s.AddStem(plain, 0);
    // Below the eighth's stem: no head of one event lies on the other's stem.
    CNoteChunk* lower = s.AddNote(quarter, 0x7FFC);
    s.Settle();
    s.score().RearrangePages(&s.part());
    const std::unique_ptr<CENFStaff> staff = MakeRow(s, 0, 0, 0);
    staff->CalculateChunkRectangles({}, false);
    const CStaffRect* flaggedColumn = flagged->GetSingleStaffRect();
    const CStaffRect* plainColumn = plain->GetSingleStaffRect();
    ASSERT_NE(flaggedColumn, nullptr);
    ASSERT_NE(plainColumn, nullptr);
    ASSERT_LT(plainColumn->m_nLeft, flaggedColumn->m_nRight) << "the columns overlap";
    // The centre of a rectangle, as a press there gives it.
    const auto centre = [&](const CChunk* chunk) {
        const CStaffRect* rect = chunk->GetSingleStaffRect();
        EXPECT_NE(rect, nullptr);
        const int pitch = static_cast<int>(((static_cast<long long>(rect->m_nTop) + rect->m_nBottom) / 2 / 256) & 0xFFFF);
        return std::make_pair(staff->GetOriginX() + (rect->m_nLeft + rect->m_nRight) / 2, pitch);
    };
    struct Case
    {
        const char* what;
        const CChunk* pressed;
        const CStaffRect* column;
    };
    const Case cases[] = {
        {"the flagged head", upper, flaggedColumn},
        {"the flagged stem", eighth, flaggedColumn},
        {"the plain head", lower, plainColumn},
        {"the plain stem", quarter, plainColumn},
    };
    constexpr unsigned kSymbolsMode = 0x10;
    constexpr unsigned kLyricTool = 16530;
    for (const Case& c : cases) {
        const auto [x, pitch] = centre(c.pressed);
        CStaffRect* out = nullptr;
        EXPECT_TRUE(staff->FindStaffRect(x, pitch, kSymbolsMode, kLyricTool, 0, out)) << c.what;
        EXPECT_EQ(out, c.column) << c.what;
        // Far under the staff, below the head pressed or the stem's: the
        // event whose head's middle is nearest.
        if (c.pressed == upper || c.pressed == lower) {
            out = nullptr;
            EXPECT_TRUE(staff->FindStaffRect(x, 0x7FF0, kSymbolsMode, kLyricTool, 0, out)) << c.what;
            EXPECT_EQ(out, c.column) << c.what << ", under the staff";
        }
    }
}

TEST_F(LaidOutStaffTest, MeasureLookupByX)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    const int w = s.measure(0)->GetCurrentWidth();
    ASSERT_GT(w, 0);
    struct Case
    {
        int x;
        bool clamp;
        int measure;  // -1 none
        int local;
    };
    const Case cases[] = {
        {0, false, 0, 0},
        {w - 1, false, 0, w - 1},
        {w, false, 1, 0},  // the left edge belongs to the measure
        {2 * w - 1, false, 1, w - 1},
        {2 * w, false, -1, 0},
        {-5, false, -1, 0},
        {-5, true, 0, -5},
        {2 * w, true, 1, w},
        {2 * w + 70, true, 1, w + 70},
    };
    for (const Case& c : cases) {
        int local = 12345;
        CMeasure* found = staff->FindMeasure(c.x, &local, c.clamp);
        EXPECT_EQ(found, c.measure < 0 ? nullptr : s.measure(c.measure)) << c.x << " " << c.clamp;
        if (c.measure >= 0) {
            EXPECT_EQ(local, c.local) << c.x;
        }
    }
    staff->m_nOriginX = 500;
    CMeasure* measure = nullptr;
    int local = 0;
    EXPECT_TRUE(staff->FindMeasureForScreenX(500 + w + 3, measure, local, false));
    EXPECT_EQ(measure, s.measure(1));
    EXPECT_EQ(local, 3);
    EXPECT_TRUE(staff->GetLocalPosInMeasure(s.measure(1), 500 + w + 9, &local));
    EXPECT_EQ(local, 9);
    EXPECT_TRUE(staff->GetLocalPosInMeasure(s.measure(0), 400, &local));
    EXPECT_EQ(local, -100);
    CMeasure* other = s.measureOf(0, 0);
    CENFStaff lone;
    EXPECT_EQ(lone.FindMeasure(0, &local, true), nullptr);
    EXPECT_EQ(lone.GetNextMeasure(nullptr), nullptr);
    EXPECT_EQ(staff->FindMeasure(other), 0);
    EXPECT_EQ(staff->GetNextMeasure(nullptr), s.measure(0));
    EXPECT_EQ(staff->GetNextMeasure(s.measure(0)), s.measure(1));
    EXPECT_EQ(staff->GetNextMeasure(s.measure(1)), nullptr);
    EXPECT_EQ(staff->GetPrevMeasure(s.measure(1)), s.measure(0));
    EXPECT_EQ(staff->GetPrevMeasure(s.measure(0)), nullptr);
}

TEST_F(LaidOutStaffTest, AMeasureOutsideTheRowHasNoLocalPosition)
{
    s.AddStaff();
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    int local = 0;
    EXPECT_FALSE(staff->GetLocalPosInMeasure(s.measureOf(1, 0), 100, &local));
    EXPECT_FALSE(staff->GetLocalPosInMeasure(nullptr, 100, &local));
    EXPECT_EQ(staff->FindMeasure(s.measureOf(1, 0)), -1);
}

TEST_F(LaidOutStaffTest, ChunksAndEventsAcrossTheRow)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    CMeasureChunk* first = staff->GetNextChunk(nullptr, CVerticalEventChunk::kType);
    ASSERT_EQ(first, s.measure(0)->GetFirstChunk(CVerticalEventChunk::kType));
    EXPECT_EQ(staff->FindFirstVeInStaff(), first);
    CMeasureChunk* second = staff->GetNextChunk(first, CVerticalEventChunk::kType);
    CMeasureChunk* third = staff->GetNextChunk(second, CVerticalEventChunk::kType);
    EXPECT_EQ(third, s.measure(1)->GetFirstChunk(CVerticalEventChunk::kType)) << "into the next measure";
    EXPECT_EQ(staff->GetPrevChunk(third, CVerticalEventChunk::kType), second);
    CMeasureChunk* last = staff->GetPrevChunk(nullptr, CVerticalEventChunk::kType);
    EXPECT_EQ(last, s.measure(1)->GetLastChunk(CVerticalEventChunk::kType));
    EXPECT_EQ(staff->GetNextChunk(last, CVerticalEventChunk::kType), nullptr);
    EXPECT_TRUE(staff->ContainsVoice(0));
    EXPECT_FALSE(staff->ContainsVoice(3));
}

// A staff whose lists hold rectangles of probe chunks.
class ProbeStaffTest : public ::testing::Test
{
protected:
    ProbeStaffTest()
    {
        rects.Reserve(100);
        handles.Reserve(100);
        staff = std::make_unique<CENFStaff>(nullptr, nullptr, &rects, &handles, nullptr, nullptr);
    }
    int AddRect(ProbeChunk& chunk, int left, int bottom, int right, int top, bool barline = false)
    {
        const int index = rects.TakeFree();
        rects.Get(index)->Set(&chunk, left, bottom, right, top, left);
        chunk.AddRect(&rects, index);
        if (barline)
            staff->AddBarlineRect(index);
        else
            staff->AddSymbolRect(index);
        return index;
    }

    ProbeChunk big{1};
    ProbeChunk small{2};
    ProbeChunk bar{3};
    ProbeChunk oss{4, ChunkCode("oss~")};
    CStaffRectPool rects;
    CEditShapePointPool handles;
    std::unique_ptr<CENFStaff> staff;
};

TEST_F(ProbeStaffTest, TheSmallerOfTwoRectanglesUnderThePointIsFound)
{
    const int large = AddRect(big, 0, 0, 1000, 100 * 256);
    const int inner = AddRect(small, 400, 40 * 256, 600, 60 * 256);
    AddRect(bar, 0, 0, 2000, 200 * 256, true);
    EXPECT_EQ(staff->GetSymbolRects(), (std::vector<int>{inner, large}));
    staff->m_nOriginX = 100;
    struct Case
    {
        int x, pitch;
        unsigned mode;
        const CChunk* found;
    };
    const Case cases[] = {
        {600, 50, 0x10, &small},  // both hold it
        {500, 50, 0x10, &small},  // on the small one's left edge
        {700, 60, 0x10, &small},  // its top right corner
        {701, 60, 0x10, &big},
        {600, 61, 0x10, &big},
        {1100, 100, 0x10, &big},   // the large one's corner
        {1101, 100, 0x10, &bar},   // only the barline
        {600, 150, 0x10, &bar},
        {2101, 50, 0x10, nullptr},
        {600, 50, 0x40, nullptr},  // nobody accepts the mode
    };
    for (const Case& c : cases) {
        CStaffRect* out = reinterpret_cast<CStaffRect*>(1);
        EXPECT_EQ(staff->FindStaffRect(c.x, c.pitch, c.mode, 0, 0, out), c.found != nullptr) << c.x << " " << c.pitch;
        EXPECT_EQ(out != nullptr ? out->GetChunk() : nullptr, c.found) << c.x << " " << c.pitch;
    }
    small.accepts = 0;
    CStaffRect* out = nullptr;
    ASSERT_TRUE(staff->FindStaffRect(600, 50, 0x10, 0, 0, out));
    EXPECT_EQ(out->GetChunk(), &big) << "a rectangle that refuses is passed over";
}

TEST_F(ProbeStaffTest, AMarkThatKeepsItsStaffBandIsFoundByAClick)
{
    // A mark's heights carry the own-staff band (as dynamics and clefs
    // keep theirs); a click gives a plain step of the staff.
    const int band = 0x08000000;
    AddRect(small, 400, band | (0x7FFB * 256), 600, band | (0x7FFD * 256));
    // Heights that name the staff below are not on this staff's scale.
    AddRect(bar, 700, 0x01000000 | (0x7FFB * 256), 900, 0x01000000 | (0x7FFD * 256));
    struct Case
    {
        int x, pitch;
        const CChunk* found;
    };
    const Case cases[] = {
        {500, 0x7FFC, &small}, {500, 0x7FFB, &small}, {500, 0x7FFD, &small},
        {500, 0x7FFE, nullptr}, {500, 0x7FFA, nullptr}, {800, 0x7FFC, nullptr},
    };
    for (const Case& c : cases) {
        CStaffRect* out = nullptr;
        EXPECT_EQ(staff->FindStaffRect(c.x, c.pitch, 0x10, 0, 0, out), c.found != nullptr) << std::hex << c.pitch;
        EXPECT_EQ(out != nullptr ? out->GetChunk() : nullptr, c.found) << std::hex << c.pitch;
    }
}

TEST_F(ProbeStaffTest, AColumnFromTheStaffBelowToTheStaffAboveIsFoundAtEveryHeightOfItsStaff)
{
    // A vertical event's column spans the three bands: a click anywhere on
    // its staff, between the lines or far under them, lands in it.
    AddRect(big, 400, 0x01000000, 600, 0x20FFFF01);
    // A stem that leaves its staff for the staff below: under its own-staff
    // end, not over it.
    AddRect(small, 1000, 0x01000000 | (0x8006 * 256), 1200, 0x08000000 | (0x8004 * 256));
    struct Case
    {
        int x, pitch;
        const CChunk* found;
    };
    const Case cases[] = {
        {500, 0x8004, &big},  {500, 0x7FF0, &big},     {500, 0x8020, &big},     {500, 0x0000, &big},
        {500, 0xFFFF, &big},  {1100, 0x8002, &small},  {1100, 0x7FF0, &small}, {1100, 0x8004, &small},
        {1100, 0x8005, nullptr}, {1100, 0x8020, nullptr}, {700, 0x8004, nullptr},
    };
    for (const Case& c : cases) {
        CStaffRect* out = nullptr;
        EXPECT_EQ(staff->FindStaffRect(c.x, c.pitch, 0x10, 0, 0, out), c.found != nullptr)
            << c.x << " " << std::hex << c.pitch;
        EXPECT_EQ(out != nullptr ? out->GetChunk() : nullptr, c.found) << c.x << " " << std::hex << c.pitch;
    }
}

TEST_F(ProbeStaffTest, TheRowReachesAsFarRightAsItsSymbols)
{
    staff->m_nOriginX = 100;
    EXPECT_EQ(staff->GetReachRight(), 100 + staff->GetWidth()) << "no symbols";
    AddRect(big, 400, 0, 600, 100);
    AddRect(small, 50, 0, 300, 100);
    EXPECT_EQ(staff->GetReachRight(), 700) << "the symbol standing furthest right";
}

// A system made narrower than its content lays its symbols out before the
// row's start as well as past its end: the row reaches to them on both
// sides.
TEST_F(ProbeStaffTest, TheRowReachesAsFarLeftAsItsSymbols)
{
    staff->m_nOriginX = 10000;
    EXPECT_EQ(staff->GetReachLeft(), 10000) << "no symbols";
    AddRect(big, -1370, 0, 1, 100);
    AddRect(small, -999, 0, 29, 100);
    EXPECT_EQ(staff->GetReachLeft(), 10000 - 1370) << "the symbol standing furthest left";
    EXPECT_TRUE(staff->ReachesX(10000 - 1370));
    EXPECT_TRUE(staff->ReachesX(10000 + staff->GetWidth()));
    EXPECT_FALSE(staff->ReachesX(10000 - 1371));
    EXPECT_FALSE(staff->ReachesX(staff->GetReachRight() + 1));
}

// A stem that runs from its staff down onto the next staff's band, as the
// drawing context places both: between its ends as drawn it holds the
// point on this staff's behalf, past them or beside it not; a stem wholly
// on this staff's band answers as before.
TEST_F(ProbeStaffTest, AStemDrawnOntoTheNextStaffHoldsThePointsBetweenItsEnds)
{
    CScoreDC dc;
    dc.SetZoom(100.0);
    TestPage page;
    CENFStaff below;
    dc.BeginCalculations(kViewVertical);
    dc.CalculatePage(&page, 75600, 106920, 700, 900, 800, 600, 300, 201, false);
    dc.CalculateStaff(0, staff.get(), 0, 1000, 600, 800, 2, false, true, true, false, false, {}, 0x8008, 0x8000);
    dc.CalculateStaff(1, &below, 0, 800, 600, 1000, 2, true, false, false, true, false, {}, 0x8008, 0x8000);
    dc.FinishCalculations();
    ChunkScore s;
    CStemChunk* leaving = s.AddStem(s.AddEvent(s.measure(0), 3000), 0);
    CStemChunk* own = s.AddStem(s.AddEvent(s.measure(0), 1000), 0);
    const auto add = [&](CStemChunk* stem, int left, int bottom, int right, int top) {
        const int index = rects.TakeFree();
        rects.Get(index)->Set(stem, left, bottom, right, top, left);
        stem->AddRect(&rects, index);
        staff->AddSymbolRect(index);
    };
    // From three steps under this staff's bottom line down to four steps
    // under the next staff's bottom line.
    add(leaving, 2900, kPitchExStaffBelow | (0x7FFC * 256), 3100, kPitchExOwnStaff | (0x7FFD * 256));
    add(own, 900, kPitchExOwnStaff | (0x8002 * 256), 1100, kPitchExOwnStaff | (0x8009 * 256));
    dc.SetCurrentStaff(staff.get());
    const int top = dc.GetScaledPosForPitchEx(kPitchExOwnStaff | (0x7FFD * 256));
    const int bottom = dc.GetScaledPosForPitchEx(kPitchExStaffBelow | (0x7FFC * 256));
    ASSERT_GT(bottom, top + 2);
    const auto pitchAt = [&](int y) { return dc.GetStaffPitchNumber(y, false, CScoreDC::kSelectorOwn) & 0xFFFF; };
    struct Case
    {
        const char* what;
        int x, y;
        bool held;
    };
    const int middle = (top + bottom) / 2;
    const Case cases[] = {
        {"halfway along it", 3000, middle, true},
        {"at its upper end", 3000, top, true},
        {"at its lower end", 3000, bottom, true},
        {"under its lower end", 3000, bottom + 10, false},
        {"over its upper end", 3000, top - 10, false},
        {"beside it", 3200, middle, false},
        {"on the stem of this staff's band", 1000, dc.GetScaledPosForPitch(0x8005 | CScoreDC::kSelectorOwn), true},
        {"over the stem of this staff's band", 1000, dc.GetScaledPosForPitch(0x800B | CScoreDC::kSelectorOwn), false},
    };
    for (const Case& c : cases) {
        dc.SetCurrentStaff(staff.get());
        EXPECT_EQ(staff->HasNoteOrStemAt(c.x, pitchAt(c.y), dc, c.y), c.held) << c.what;
    }
    // The plain test keeps to this staff's band.
    EXPECT_FALSE(staff->HasNoteOrStemAt(3000, pitchAt(middle))) << "halfway along it, on this staff's scale only";
}

// The box of the row's heads and stems, which a page tests before it
// searches them: it holds every point a stem run onto the next staff's
// band holds, halfway along it too (between an edge of this band and one
// of the next), leaves out what lies well past its ends or beside it, and
// follows the rectangles as they are added and freed; the row's other
// symbols (a column, a barline) reach nothing.
TEST_F(ProbeStaffTest, TheRowsReachOfHeadsAndStemsHoldsEveryPointTheyHold)
{
    CScoreDC dc;
    dc.SetZoom(100.0);
    TestPage page;
    CENFStaff below;
    dc.BeginCalculations(kViewVertical);
    dc.CalculatePage(&page, 75600, 106920, 700, 900, 800, 600, 300, 201, false);
    dc.CalculateStaff(0, staff.get(), 0, 1000, 600, 800, 2, false, true, true, false, false, {}, 0x8008, 0x8000);
    dc.CalculateStaff(1, &below, 0, 800, 600, 1000, 2, true, false, false, true, false, {}, 0x8008, 0x8000);
    dc.FinishCalculations();
    staff->m_nOriginX = 500;
    AddRect(big, 0, 0, 9000, 0x20FFFF00);
    AddRect(bar, 0, 0, 9000, 0x20FFFF00, true);
    EXPECT_FALSE(staff->MayHaveNoteOrStemAt(3500, 0, dc)) << "no head or stem";
    ChunkScore s;
    CStemChunk* leaving = s.AddStem(s.AddEvent(s.measure(0), 3000), 0);
    const int index = rects.TakeFree();
    rects.Get(index)->Set(leaving, 2900, kPitchExStaffBelow | (0x7FFC * 256), 3100, kPitchExOwnStaff | (0x7FFD * 256),
                          2900);
    leaving->AddRect(&rects, index);
    staff->AddSymbolRect(index);
    dc.SetCurrentStaff(staff.get());
    const int top = dc.GetScaledPosForPitchEx(kPitchExOwnStaff | (0x7FFD * 256));
    const int bottom = dc.GetScaledPosForPitchEx(kPitchExStaffBelow | (0x7FFC * 256));
    const int line = dc.GetScaledLineDistance();
    ASSERT_GT(bottom, top + 4 * line);
    struct Case
    {
        const char* what;
        int x, y;
        bool reached;
    };
    const Case cases[] = {
        {"halfway along it", 3500, (top + bottom) / 2, true},
        {"at its upper end", 3500, top, true},
        {"at its lower end", 3500, bottom, true},
        {"at its right edge", 3600, bottom, true},
        {"three lines under its lower end", 3500, bottom + 3 * line, false},
        {"three lines over its upper end", 3500, top - 3 * line, false},
        {"beside it", 3700, (top + bottom) / 2, false},
        {"left of it", 3300, (top + bottom) / 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(staff->MayHaveNoteOrStemAt(c.x, c.y, dc), c.reached) << c.what;
        // Nothing the row's search finds lies outside the box.
        dc.SetCurrentStaff(staff.get());
        const int pitch = dc.GetStaffPitchNumber(c.y, false, CScoreDC::kSelectorOwn) & 0xFFFF;
        if (staff->HasNoteOrStemAt(c.x, pitch, dc, c.y))
            EXPECT_TRUE(c.reached) << c.what;
    }
    // A head added far along the row widens the box to it; freed, the box
    // is the stem's again; with the stem freed too, nothing.
    CStemChunk* later = s.AddStem(s.AddEvent(s.measure(0), 8000), 0);
    const int far = rects.TakeFree();
    rects.Get(far)->Set(later, 7900, kPitchExOwnStaff | (0x8002 * 256), 8100, kPitchExOwnStaff | (0x8006 * 256), 7900);
    later->AddRect(&rects, far);
    staff->AddSymbolRect(far);
    dc.SetCurrentStaff(staff.get());
    const int onFar = dc.GetScaledPosForPitch(0x8004 | CScoreDC::kSelectorOwn);
    EXPECT_TRUE(staff->MayHaveNoteOrStemAt(8500, onFar, dc));
    EXPECT_TRUE(staff->MayHaveNoteOrStemAt(6000, onFar, dc)) << "between the two, one box";
    rects.Get(far)->Free();
    EXPECT_FALSE(staff->MayHaveNoteOrStemAt(8500, onFar, dc));
    EXPECT_TRUE(staff->MayHaveNoteOrStemAt(3500, (top + bottom) / 2, dc));
    staff->RemoveChunkRectangles(false);
    EXPECT_FALSE(staff->MayHaveNoteOrStemAt(3500, (top + bottom) / 2, dc));
}

TEST_F(ProbeStaffTest, AStemLeavingItsStaffHoldsNoHeightOfItFarAway)
{
    ChunkScore s;
    CStemChunk* own = s.AddStem(s.AddEvent(s.measure(0), 1000), 0);
    CStemChunk* leaving = s.AddStem(s.AddEvent(s.measure(0), 3000), 0);
    const auto add = [&](CStemChunk* stem, int left, int bottom, int right, int top) {
        const int index = rects.TakeFree();
        rects.Get(index)->Set(stem, left, bottom, right, top, left);
        stem->AddRect(&rects, index);
        staff->AddSymbolRect(index);
    };
    // On its staff's band from step 2 to step 9; from step 6 down into the
    // staff below.
    add(own, 900, kPitchExOwnStaff | (0x8002 * 256), 1100, kPitchExOwnStaff | (0x8009 * 256));
    add(leaving, 2900, 0x01000000 | (0x8004 * 256), 3100, kPitchExOwnStaff | (0x8006 * 256));
    struct Case
    {
        int x, pitch;
        bool held;
    };
    const Case cases[] = {
        {1000, 0x8005, true}, {1000, 0x800A, false}, {1000, 0x8001, false},
        {3000, 0x8005, false}, {3000, 0x7000, false}, {2000, 0x8005, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(staff->HasNoteOrStemAt(c.x, c.pitch), c.held) << c.x << " " << std::hex << c.pitch;
}

// A row tighter still, made by hand: one event's head lies on another's
// drawn stem, two heads overlap, and a stem reaching under the staff spans
// a head's x.  A press on a drawn stem line, on a head's middle or under
// it finds that part's event, whichever part comes first in the lists.
TEST_F(ProbeStaffTest, ThePartWhoseAxisLiesNearestThePressDecidesTheEvent)
{
    ChunkScore s;
    const auto event = [&](int position) { return s.AddEvent(s.measure(0), position); };
    CVerticalEventChunk* a = event(1000);
    CVerticalEventChunk* b = event(2000);
    CVerticalEventChunk* c = event(3000);
    CVerticalEventChunk* d = event(4000);
    const auto own = [](int step) { return kPitchExOwnStaff | (step * 256); };
    const auto add = [&](CChunk* chunk, int left, int bottom, int right, int top, int anchor) {
        const int index = rects.TakeFree();
        rects.Get(index)->Set(chunk, left, bottom, right, top, anchor);
        chunk->AddRect(&rects, index);
        staff->AddSymbolRect(index);
    };
    // Heads first, in the order that put the wrong one first before.
    const struct
    {
        CVerticalEventChunk* event;
        int headLeft, headStep, stemLine, stemBottom, stemTop;
    } parts[] = {
        {a, 1000, 0x8002, 1400, 0x8002, 0x8009},
        {b, 1250, 0x8006, 1650, 0x8006, 0x800D},
        {c, 1300, 0x8006, 1700, 0x8006, 0x800D},
        {d, 1600, 0x7FF8, 1700, 0x7FEE, 0x7FFA},
    };
    for (const auto& part : parts) {
        CStemChunk* stem = s.AddStem(part.event, 0);
        CNoteChunk* head = s.AddNote(stem, part.headStep);
        add(head, part.headLeft, own(part.headStep - 1), part.headLeft + 400, own(part.headStep + 1),
            part.headLeft);
        add(stem, part.stemLine - 400, own(part.stemBottom), part.stemLine + 200, own(part.stemTop), part.stemLine);
        add(part.event, part.headLeft - 300, 0x01000000, part.stemLine + 400, 0x20FFFF01, part.headLeft);
    }
    constexpr unsigned kSymbolsMode = 0x10;
    constexpr unsigned kLyricTool = 16530;
    struct Case
    {
        const char* what;
        int x, pitch;
        const CVerticalEventChunk* event;
    };
    const Case cases[] = {
        {"on a's stem line, under b's head", 1400, 0x8006, a},
        {"on b's head middle", 1450, 0x8006, b},
        {"on c's head middle, over b's head", 1500, 0x8006, c},
        {"on c's stem line", 1700, 0x800B, c},
        {"under the staff below b's head, in d's stem", 1450, 0x7FF0, b},
        {"on d's stem line", 1700, 0x7FF0, d},
        // Over or under a stem's end on the line it draws, where no head
        // holds the point: that stem's, before a head whose middle lies
        // near in x; of two stems on one line, the nearer in height.
        {"under the staff on a's stem line, past its end", 1400, 0x7FF4, a},
        {"over the staff on c's and d's stem line, past c's end", 1700, 0x8012, c},
    };
    for (const Case& each : cases) {
        CStaffRect* out = nullptr;
        EXPECT_TRUE(staff->FindStaffRect(each.x, each.pitch, kSymbolsMode, kLyricTool, 0, out)) << each.what;
        EXPECT_EQ(out != nullptr ? out->GetChunk() : nullptr, each.event) << each.what;
    }
}

TEST_F(ProbeStaffTest, EqualAreasKeepTheirOrderAndHugeSidesAreCapped)
{
    const int a = AddRect(big, 0, 0, 100, 100);
    const int b = AddRect(small, 50, 0, 150, 100);
    const int huge = AddRect(bar, -2000000000, -2000000000, 2000000000, 2000000000);
    const int c = AddRect(oss, 0, 0, 10, 10);
    EXPECT_EQ(staff->GetSymbolRects(), (std::vector<int>{c, a, b, huge}));
    EXPECT_EQ(rects.Get(huge)->GetCappedArea(), 65535LL * 65535LL);
}

TEST_F(ProbeStaffTest, HandlesAnswerWithinThreePixels)
{
    staff->CalculateChunkRectangles({}, false);
    AddRect(big, 0, 0, 1000, 100 * 256);
    AddRect(bar, 0, 0, 2000, 200 * 256, true);
    staff->CalculateEditShapePoints();
    ASSERT_EQ(staff->GetEditShapePointList().size(), 2u);
    EXPECT_TRUE(staff->AreEditShapePointsMade());
    CEditShapePoint* handle = handles.Get(staff->GetEditShapePointList().front());
    EXPECT_EQ(handle->m_pStaff, staff.get());
    handles.Get(staff->GetEditShapePointList().back())->m_nDeviceX = 1000;
    handle->m_nDeviceX = 100;
    handle->m_nDeviceY = 200;
    struct Case
    {
        int x, y;
        bool found;
    };
    const Case cases[] = {
        {100, 200, true}, {103, 203, true}, {97, 197, true}, {103, 197, true},
        {104, 203, false}, {103, 204, false}, {96, 200, false}, {100, 196, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(staff->FindEditShapePoint(CPoint(c.x, c.y)) == handle, c.found) << c.x << " " << c.y;
    EXPECT_EQ(staff->FindEditShapePoint(handle->GetKey()), handle);
    EXPECT_EQ(staff->FindEditShapePoint(kMoveBoth, 4), handle);
    EXPECT_EQ(staff->FindEditShapePoint(kMoveVertical, 4), nullptr);
    EXPECT_EQ(staff->FindEditShapePoint(EditShapeKey(99u, kMoveBoth, 4)), nullptr);
    // Freeing a handle takes it off the list; removing them all empties it.
    handle->Free();
    EXPECT_EQ(staff->GetEditShapePointList().size(), 1u);
    staff->RemoveEditShapePoints();
    EXPECT_TRUE(staff->GetEditShapePointList().empty());
    EXPECT_EQ(handles.GetFreeCount(), 100);
}

TEST_F(ProbeStaffTest, AMultipleMoveMovesTheSelectedHandlesOfTheSameKind)
{
    AddRect(big, 0, 0, 100, 100);
    AddRect(small, 200, 0, 300, 100);
    AddRect(bar, 400, 0, 500, 100);
    staff->m_nOriginX = 1000;
    staff->CalculateEditShapePoints();
    ASSERT_EQ(staff->GetEditShapePointList().size(), 3u);
    for (int index : staff->GetEditShapePointList())
        handles.Get(index)->m_nFlags = CEditShapePoint::kRelativeX;
    big.Select();
    small.Select();
    // Dragging the big chunk's handle (at x 0) to 1030 moves both selected
    // handles by 1030 horizontally and 7 vertically.
    CEditShapePoint* dragged = staff->FindEditShapePoint(EditShapeKey(1u, kMoveBoth, 4));
    ASSERT_NE(dragged, nullptr);
    dragged->MovePointTo(dragged->m_nX + 1030, dragged->m_nPitchEx + 7, nullptr);
    EXPECT_EQ(big.moves, (std::vector<std::vector<int>>{{4, 30, 107}}));
    EXPECT_EQ(small.moves, (std::vector<std::vector<int>>{{4, 230, 107}}));
    EXPECT_TRUE(bar.moves.empty());
    // Another sub-index or move type moves nothing.
    staff->DoMultiMoveBy(nullptr, 1, 1, 5, kMoveBoth);
    staff->DoMultiMoveBy(nullptr, 1, 1, 4, kMoveVertical);
    EXPECT_EQ(big.moves.size(), 1u);
}

TEST_F(ProbeStaffTest, WithoutAZoneOnlyTheOssiaRectanglesStay)
{
    const int ossia = AddRect(oss, 100, 0, 200, 100);
    AddRect(big, 120, 0, 130, 100);
    AddRect(small, 300, 0, 400, 100);
    staff->RemoveOssiaInvisibleRectangles();
    EXPECT_EQ(staff->GetSymbolRects(), std::vector<int>{ossia});
    EXPECT_TRUE(big.GetRects().empty());
}

TEST_F(ProbeStaffTest, OnAnOssiaStaffOnlyWhatReachesAZoneStays)
{
    ProbeChunk spanning{5};
    ProbeChunk touching{6};
    AddRect(oss, 100, 0, 200, 100);
    const int inside = AddRect(big, 120, 0, 130, 100);
    AddRect(small, 300, 0, 400, 100);
    const int across = AddRect(spanning, 50, 0, 250, 100);
    const int edge = AddRect(touching, 200, 0, 260, 100);
    staff->CalculateOssiaZones();
    ASSERT_EQ(staff->GetOssiaZones().size(), 1u);
    EXPECT_EQ(staff->GetOssiaZones()[0].m_nBegin, 100);
    EXPECT_EQ(staff->GetOssiaZones()[0].m_nEnd, 200);
    staff->RemoveOssiaInvisibleRectangles();
    const std::vector<int>& left = staff->GetSymbolRects();
    for (int index : {inside, across, edge})
        EXPECT_NE(std::find(left.begin(), left.end(), index), left.end()) << index;
    EXPECT_EQ(left.size(), 4u);
    EXPECT_TRUE(small.GetRects().empty());
    EXPECT_EQ(staff->IsPointInOssia(400), 0u);
}

TEST_F(ProbeStaffTest, RemovingAChunksRectanglesLeavesTheOthers)
{
    AddRect(big, 0, 0, 10, 10);
    AddRect(big, 20, 0, 30, 10);
    const int kept = AddRect(small, 0, 0, 100, 100);
    staff->RemoveAllRectsForChunk(&big);
    EXPECT_EQ(staff->GetSymbolRects(), std::vector<int>{kept});
    EXPECT_TRUE(big.GetRects().empty());
}

TEST_F(ProbeStaffTest, DrawingObjectsSkipsWhatLiesOutsideTheClip)
{
    AddRect(big, 0, 0, 10, 10);
    AddRect(small, 5000, 0, 5010, 10);
    AddRect(bar, 0, 0, 10, 10, true);
    CScoreDC dc;
    const CRect clip(0, 0, 100, 100);
    staff->DrawObjects(&dc, nullptr, &clip);
    EXPECT_EQ(big.drawn.size(), 1u);
    EXPECT_TRUE(small.drawn.empty());
    EXPECT_TRUE(bar.drawn.empty()) << "barlines draw apart";
    staff->DrawBarlines(&dc, &clip);
    staff->DrawBarlines(&dc, nullptr);
    EXPECT_EQ(bar.drawn, (std::vector<unsigned>{0x8, 0x80}));
}

// A recording drawing context that also records the staff's own calls.
class StaffRecordingDC : public RecordingDC
{
public:
    void DrawStaffLines(int lineCount, int lineOffset, unsigned hiddenMask, int width, bool repeatLast,
                        bool selected, bool errorShade, bool last) override
    {
        RecordingDC::DrawStaffLines(lineCount, lineOffset, hiddenMask, width, repeatLast, selected, errorShade,
                                    last);
        calls.back() += " at " + std::to_string(GetCurrentX());
    }
    void DrawLedgerLines(int x, int leftHighest, int leftLowest, int rightLowest, int rightHighest, int widthType,
                         int lowestLine, int highestLine) override
    {
        ledgers.push_back({x, GetCurrentX()});
        RecordingDC::DrawLedgerLines(x, leftHighest, leftLowest, rightLowest, rightHighest, widthType, lowestLine,
                                     highestLine);
    }
    void SetupOssiaDrawingRegion(const std::vector<CENFOssiaEnds>& zones) override
    {
        calls.push_back("ossia region " + std::to_string(zones.size()));
    }
    void FinishOssiaDrawing() override { calls.push_back("ossia end"); }
    void DrawEditShapePointConnection(CEditShapePoint* handle) override
    {
        calls.push_back("connection " + std::to_string(handle->GetIndex()));
    }

    // (x in the row, current x) of every ledger-line call.
    std::vector<std::pair<int, int>> ledgers;
};

class StaffDrawingTest : public LaidOutStaffTest
{
protected:
    // Registers the staff on one page of the drawing context.
    void Register(CENFStaff& staff, double zoom)
    {
        dc.SetZoom(zoom);
        dc.BeginCalculations(static_cast<ViewModeType>(4));
        dc.CalculatePage(&page, 20000, 30000, 0, 0, 0, 0, 0, 0, false);
        dc.SetCurrentX(700);
        staff.CalculateSelf(&dc);
        dc.FinishCalculations();
    }

    TestPage page;
    StaffRecordingDC dc;
};

TEST_F(StaffDrawingTest, AStaffDrawsItsMeasuresSideBySideInItsColourAndPutsTheXBack)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    Register(*staff, 100.0);
    dc.SetCurrentX(-3);
    const std::size_t pens = dc.PenDepth();
    const std::size_t brushes = dc.BrushDepth();
    const std::size_t texts = dc.TextColourDepth();
    staff->Draw(&dc, nullptr, nullptr);
    const int w = s.measure(0)->GetCurrentWidth();
    const CDCStaffInfo* info = dc.GetStaffInfo(0, 0);
    ASSERT_NE(info, nullptr);
    const int x = info->m_nStaffX;
    std::vector<std::string> lines;
    for (const std::string& call : dc.calls)
        if (call.rfind("staff lines", 0) == 0 || call.rfind("colour", 0) == 0 || call.rfind("restore", 0) == 0)
            lines.push_back(call);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "colour 128 -1");
    EXPECT_NE(lines[1].find(" at " + std::to_string(x)), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(" at " + std::to_string(x + w)), std::string::npos) << lines[2];
    EXPECT_EQ(lines.back(), "restore");
    // Every stem's ledger lines: at its x in the row, from the row's start
    // (two stems in each measure).
    ASSERT_EQ(dc.ledgers.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dc.ledgers[i].second, x) << i;
        if (i < 2) {
            EXPECT_LT(dc.ledgers[i].first, w) << i;
        } else {
            EXPECT_GE(dc.ledgers[i].first, w) << i;
        }
    }
    EXPECT_EQ(dc.GetCurrentX(), -3);
    EXPECT_EQ(staff->GetOriginX(), x);
    EXPECT_EQ(staff->GetWidth(), 2 * w);
    EXPECT_TRUE(staff->AreRectanglesMade()) << "the first draw makes the rectangles";
    EXPECT_EQ(dc.PenDepth(), pens);
    EXPECT_EQ(dc.BrushDepth(), brushes);
    EXPECT_EQ(dc.TextColourDepth(), texts);
}

TEST_F(StaffDrawingTest, ColourFlagsByContext)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    CENFStaff other;
    struct Case
    {
        bool context;
        bool preview, printing, nudge, hidden;
        bool otherCurrent;
        unsigned flags;
    };
    const Case cases[] = {
        {false, false, false, false, false, false, 0x80},
        {true, true, false, true, true, false, 0x80},
        {true, false, true, false, false, false, 0x80},
        {true, false, false, false, false, false, 0x8},
        {true, false, false, false, false, true, 0x0},
        {true, false, false, true, false, false, 0x1008},
        {true, false, false, false, true, true, 0x2000},
        {true, false, false, true, true, false, 0x3008},
    };
    // The current staff alone is drawn active ("Show active staff").
    IPropertiesOwner settings;
    settings.InitializeProperties(false);
    settings.CreateItem_bool(65, false, true);
    ScopedGlobalOwner global(&settings);
    CEMFPalettes& palettes = *CEMFPalettes::GetInstance();
    for (const Case& c : cases) {
        CScoreContext context;
        context.m_bPrintPreview = c.preview;
        context.m_bPrinting = c.printing;
        palettes.Flags(~0u, (c.nudge ? 0x8000u : 0u) | (c.hidden ? 0x10000u : 0u));
        context.m_pCurrentStaff = c.otherCurrent ? &other : staff.get();
        EXPECT_EQ(staff->GetColourFlags(&dc, c.context ? &context : nullptr), c.flags)
            << c.preview << c.printing << c.nudge << c.hidden << c.otherCurrent;
    }
    palettes.Reset();
    dc.SetPrintMode(true);
    CScoreContext context;
    EXPECT_EQ(staff->GetColourFlags(&dc, &context), 0x80u);
}

TEST_F(StaffDrawingTest, InNudgeModeTheCurrentStaffMakesItsHandlesAndDrawsTheirConnections)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    Register(*staff, 100.0);
    staff->CalculateChunkRectangles({}, false);
    staff->CalculateEditShapePoints();
    const std::vector<int> list = staff->GetEditShapePointList();
    ASSERT_GE(list.size(), 2u);
    CEditShapePointPool* pool = s.score().GetEditShapePointPool();
    pool->Get(list[0])->ConnectWith(list[1]);
    CScoreContext context;
    CEMFPalettes::GetInstance()->Flags(~0u, 0x8000);  // nudging
    context.m_pCurrentStaff = staff.get();
    staff->Draw(&dc, &context, nullptr);
    CEMFPalettes::GetInstance()->Reset();
    std::vector<std::string> connections;
    for (const std::string& call : dc.calls)
        if (call.rfind("connection", 0) == 0)
            connections.push_back(call);
    EXPECT_EQ(connections, (std::vector<std::string>{"connection " + std::to_string(list[0]),
                                                     "connection " + std::to_string(list[1])}));
    // The handles' drawn positions answer the hit test.
    staff->DrawEditShapePoints(&dc);
    CEditShapePoint* handle = pool->Get(list[0]);
    EXPECT_EQ(staff->FindEditShapePoint(CPoint(handle->m_nDeviceX + 3, handle->m_nDeviceY - 3)), handle);
}

TEST_F(StaffDrawingTest, TheRectangleIsTruncatedAtAWholeZoomAndAZoomBelowOneDividesByNothing)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    staff->m_nTopDistance = 1001;
    Register(*staff, 150.7);
    const CDCStaffInfo* info = dc.GetStaffInfo(0, 0);
    ASSERT_NE(info, nullptr);
    staff->SetupRect(&dc);
    EXPECT_EQ(staff->GetRectTop(), info->m_nTop * 100 / 150);
    EXPECT_EQ(staff->GetRectBottom(), (info->m_nTop + 4 * info->m_nLineDistance) * 100 / 150);
    EXPECT_EQ(staff->GetOriginX(), dc.GetCurrentX());

    const std::unique_ptr<CENFStaff> tiny = MakeStaff();
    Register(*tiny, 0.5);
    tiny->SetupRect(&dc);
    EXPECT_EQ(tiny->GetRectTop(), 0);
    EXPECT_EQ(tiny->GetRectBottom(), 1);
}

TEST_F(StaffDrawingTest, AnUnregisteredStaffDrawsWithoutReadingOutsideTheTables)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    staff->Draw(&dc, nullptr, nullptr);
    staff->SetupRect(&dc);
    staff->DrawLyric(&dc);
    staff->DrawEditShapePoints(&dc);
    dc.SetOssiaDataForStaff({CENFOssiaEnds{1, 2, 3}});
    EXPECT_FALSE(dc.calls.empty());
}

TEST_F(StaffDrawingTest, SetOssiaDataReplacesTheCurrentStaffsZones)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    Register(*staff, 100.0);
    dc.SetCurrentStaff(staff.get());
    dc.SetOssiaDataForStaff({CENFOssiaEnds{10, 20, 7}, CENFOssiaEnds{40, 50, 8}});
    const CDCStaffInfo* info = dc.GetStaffInfo(0, 0);
    ASSERT_EQ(info->m_ossiaZones.size(), 2u);
    EXPECT_EQ(info->m_ossiaZones[1].m_nBegin, 40);
    EXPECT_EQ(info->m_ossiaZones[1].m_nOssiaID, 8u);
}

TEST_F(LaidOutStaffTest, SelectedMeasuresUnderTheSelectionRectangle)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    TestPage page;
    CScoreDC dc;
    dc.BeginCalculations(static_cast<ViewModeType>(4));
    dc.CalculatePage(&page, 20000, 30000, 0, 0, 0, 0, 0, 0, false);
    staff->CalculateSelf(&dc);
    dc.FinishCalculations();
    const int w = s.measure(0)->GetCurrentWidth();
    const CDCStaffInfo* info = dc.GetStaffInfo(0, 0);
    ASSERT_NE(info, nullptr);
    const int y = info->m_nTop + 2 * info->m_nLineDistance;
    struct Case
    {
        int from, to;
        std::vector<int> measures;
    };
    const std::vector<Case> cases = {
        {10, 20, {0}},
        {w + 10, w + 20, {1}},
        {w - 10, w + 10, {0, 1}},
        {3 * w, 3 * w + 10, {}},
    };
    for (const Case& c : cases) {
        // Dragged from the bottom right to the top left: normalised.
        CSelectionRect band = Band(c.to, y + 5, c.from, y - 5);
        CSelection selection;
        selection.SetSelectionRect(&band);
        staff->FindActiveMeasures(&selection, &dc);
        std::vector<CMeasure*> expected;
        for (int i : c.measures)
            expected.push_back(s.measure(i));
        EXPECT_EQ(selection.GetMeasures(), expected) << c.from;
    }
    // A band wholly above or below the staff's lines meets no measure.
    for (const int off : {-3 * info->m_nLineDistance, 7 * info->m_nLineDistance}) {
        CSelectionRect band = Band(0, info->m_nTop + off, 3 * w, info->m_nTop + off + 10);
        CSelection selection;
        selection.SetSelectionRect(&band);
        staff->FindActiveMeasures(&selection, &dc);
        EXPECT_TRUE(selection.GetMeasures().empty()) << off;
    }
    // Without a band, a selection or a context nothing is looked at.
    CSelection bare;
    staff->FindActiveMeasures(&bare, &dc);
    staff->FindActiveMeasures(nullptr, &dc);
    CSelectionRect band = Band(0, y, w, y);
    bare.SetSelectionRect(&band);
    staff->FindActiveMeasures(&bare, nullptr);
    EXPECT_TRUE(bare.GetMeasures().empty());
}

// --- Symbol rectangles under the selection rectangle ------------------------

class SelectionStaffTest : public ProbeStaffTest
{
protected:
    SelectionStaffTest()
    {
        staff->m_nTopPitch = 0x8008;
        staff->m_nBottomPitch = 0x8000;
        staff->m_nOriginX = 100;
        dc.SetZoom(100.0);
        dc.BeginCalculations(kViewVertical);
        dc.CalculatePage(&page, 20000, 30000, 0, 0, 0, 0, 0, 0, false);
        staff->CalculateSelf(&dc);
        dc.FinishCalculations();
        info = dc.GetStaffInfo(0, 0);
    }
    // The device y of a pitch of the staff (0x8008 its top line).
    int Y(int pitch) const { return info->m_nTop + (0x8008 - pitch) * info->m_nLineDistance / 2; }
    // A rectangle of the chunk from x `left` to `right` of the row and
    // pitch `low` to `high`, tagged as the staff's own.
    int AddPitchRect(ProbeChunk& chunk, int left, int low, int right, int high)
    {
        return AddRect(chunk, left, (0x80000 | low) * 256, right, (0x80000 | high) * 256);
    }

    TestPage page;
    CScoreDC dc;
    const CDCStaffInfo* info = nullptr;
};

TEST_F(SelectionStaffTest, RectanglesThatAcceptTheToolJoinOrLeaveBySelectionRectangle)
{
    ASSERT_NE(info, nullptr);
    ProbeChunk inside{10}, edge{11}, right{12}, above{13}, refusing{14}, below{15};
    refusing.accepts = 0x20;
    // The band: page x 500 to 700 (row x 400 to 600), pitches 0x8002 to 0x8006.
    const int a = AddPitchRect(inside, 450, 0x8003, 550, 0x8005);
    const int b = AddPitchRect(edge, 550, 0x8004, 800, 0x8004);
    const int c = AddPitchRect(right, 700, 0x8003, 800, 0x8005);
    const int d = AddPitchRect(above, 450, 0x800A, 550, 0x800C);
    const int e = AddPitchRect(refusing, 450, 0x8003, 550, 0x8005);
    const int f = AddPitchRect(below, 450, 0x7FF0, 550, 0x7FFE);
    CSelectionRect band = Band(700, Y(0x8002), 500, Y(0x8006));
    CSelection selection;
    selection.SetSelectionRect(&band);
    // Listed before: one that leaves, one that does not take the tool.
    selection.AddStaffRect(rects.Get(c));
    selection.AddStaffRect(rects.Get(e));
    staff->FindActiveRects(&selection, &dc, 0x10, 0, 0);
    struct Case
    {
        int index;
        bool selected;
    };
    const Case cases[] = {{a, true}, {b, true}, {c, false}, {d, false}, {e, true}, {f, false}};
    for (const Case& x : cases)
        EXPECT_EQ(selection.IsInSelection(rects.Get(x.index)), x.selected) << x.index;
    EXPECT_EQ(selection.GetStaffRects().size(), 3u);
    // Without a band (or selection) nothing joins or leaves.
    CSelection bare;
    bare.AddStaffRect(rects.Get(c));
    staff->FindActiveRects(&bare, &dc, 0x10, 0, 0);
    staff->FindActiveRects(nullptr, &dc, 0x10, 0, 0);
    EXPECT_EQ(bare.GetStaffRects(), std::vector<CStaffRect*>{rects.Get(c)});
}

TEST_F(SelectionStaffTest, TheBandIsReadAsLayoutXAndDeviceYFromTheRowsLeft)
{
    ProbeChunk chunk{10};
    const int index = AddPitchRect(chunk, 0, 0x8004, 10, 0x8004);
    struct Case
    {
        int origin;  // the row's left on the page
        int deviceX;  // ignored: only the layout x counts
        int from, to;
        bool selected;
    };
    const Case cases[] = {
        {100, 0, 100, 110, true},
        {100, 5000, 100, 110, true},
        {100, 0, 112, 130, false},   // right of the rectangle by the row's left
        {0, 0, 112, 130, false},
        {200, 0, 100, 110, false},   // the row moved right: the band lies left of it
        {200, 0, 200, 205, true},
    };
    for (const Case& c : cases) {
        staff->m_nOriginX = c.origin;
        CSelectionRect band;
        band.SetSelBegin(CPointEx(CPoint(c.deviceX, Y(0x8005)), CPoint(c.from, 0)));
        band.SetSelEnd(CPointEx(CPoint(c.deviceX, Y(0x8003)), CPoint(c.to, 0)));
        CSelection selection;
        selection.SetSelectionRect(&band);
        staff->FindActiveRects(&selection, &dc, 0x10, 0, 0);
        EXPECT_EQ(selection.IsInSelection(rects.Get(index)), c.selected) << c.origin << " " << c.from;
    }
}

// --- Staff-wide edits with undo ---------------------------------------------

class StaffEditsTest : public LaidOutStaffTest
{
protected:
    // Runs the edit inside one action of the operator.
    void InAction(const std::function<void(CScoreOperator*)>& edit)
    {
        s.op().BeginOperation(44000);
        edit(&s.op());
        s.op().FinishOperation();
    }
};

TEST_F(StaffEditsTest, DistanceEditsChangeEveryMeasureOfTheRowAndUndoWhole)
{
    struct Case
    {
        const char* name;
        std::function<void(CENFStaff&, CScoreOperator*)> edit;
        int param;
    };
    const std::vector<Case> cases = {
        {"top", [](CENFStaff& st, CScoreOperator* op) { st.SetTopDistance(op, 3333); }, CMeasure::kTopDistance},
        {"bottom", [](CENFStaff& st, CScoreOperator* op) { st.SetBottomDistance(op, 3333); },
         CMeasure::kBottomDistance},
        {"line", [](CENFStaff& st, CScoreOperator* op) { st.SetLineDistance(op, 3333); }, CMeasure::kLineDistance},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<CENFStaff> staff = MakeStaff();
        const int other = c.param == CMeasure::kTopDistance ? CMeasure::kBottomDistance : CMeasure::kTopDistance;
        const int kept = s.measure(1)->GetFavouriteMeasureParam(other);
        s.ExpectUndoAndRedo([&] { InAction([&](CScoreOperator* op) { c.edit(*staff, op); }); });
        for (int system = 0; system < 2; ++system)
            EXPECT_EQ(s.measure(system)->GetFavouriteMeasureParam(c.param), 3333) << c.name;
        EXPECT_EQ(s.measure(1)->GetFavouriteMeasureParam(other), kept) << c.name;
        ASSERT_TRUE(s.undo().Undo());
    }
}

TEST_F(StaffEditsTest, PitchChangeAndEmptyingUndoWhole)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    for (CStemChunk* stem : stems)
        stem->Select();
    s.ExpectUndoAndRedo([&] { InAction([&](CScoreOperator* op) { staff->MassPitchChange(op, 2, 0); }); });
    s.ExpectUndoAndRedo([&] { InAction([&](CScoreOperator* op) { staff->RemoveChunksAndHide(op); }); });
    for (int system = 0; system < 2; ++system) {
        EXPECT_TRUE(s.measure(system)->GetChunks().empty());
        EXPECT_FALSE(s.measure(system)->IsVisible());
    }
}

TEST_F(StaffEditsTest, TopDistanceChangeByIsDirectAndRecordsNothing)
{
    const std::unique_ptr<CENFStaff> staff = MakeStaff();
    const int before = staff->m_nTopDistance;
    const unsigned recorded = s.undo().GetUndoStackLength();
    staff->ChangeTopDistanceBy(-100);
    EXPECT_EQ(staff->m_nTopDistance, before - 100);
    EXPECT_EQ(s.measure(1)->GetFavouriteMeasureParam(CMeasure::kTopDistance), before - 100);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

TEST_F(StaffEditsTest, RemovingAStaffEmptiesAndHidesItsRowAsOneActionThatUndoesWhole)
{
    s.AddStaff();
    s.AddNote(s.AddStem(s.AddEvent(s.measureOf(1, 0), 8000), 0), 0x8003);
    s.AddNote(s.AddStem(s.AddEvent(s.measureOf(1, 1), 8000), 0), 0x8005);
    s.Settle();
    const std::unique_ptr<CENFStaff> staff = MakeStaff(1);
    s.ExpectUndoAndRedo([&] { staff->Remove(&s.op()); });
    for (int system = 0; system < 2; ++system) {
        EXPECT_TRUE(s.measureOf(1, system)->GetChunks().empty());
        EXPECT_FALSE(s.measureOf(1, system)->IsVisible());
        EXPECT_FALSE(s.measureOf(0, system)->GetChunks().empty()) << "the other staff keeps its notes";
    }
}

TEST_F(StaffEditsTest, RemovingWithoutAnOperatorChangesDirectly)
{
    s.AddStaff();
    s.AddNote(s.AddStem(s.AddEvent(s.measureOf(1, 0), 8000), 0), 0x8003);
    s.Settle();
    const std::unique_ptr<CENFStaff> staff = MakeStaff(1);
    const unsigned recorded = s.undo().GetUndoStackLength();
    staff->Remove(nullptr);
    EXPECT_TRUE(s.measureOf(1, 0)->GetChunks().empty());
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

// --- Lyric lines, voices, texts and tempo marks over the row ---------------

CLyricSyllabe Sung(const char* text, int line)
{
    return CLyricSyllabe{CString(text), ' ', line};
}

CVerticalEventChunk* FirstEvent(CMeasure* measure)
{
    return static_cast<CVerticalEventChunk*>(measure->GetFirstChunk(CVerticalEventChunk::kType));
}

// The fixture's score with lyrics on the chords: "a|b" in the first
// system, only line 2 ("-|-|c") in the second; the high notes sing nothing.
void BuildRowLyrics(ChunkScore& s)
{
    BuildChordsAndHighNotes(s);
    FirstEvent(s.measure(0))->SetLyricLineDirect(Sung("a", 0), 0);
    FirstEvent(s.measure(0))->SetLyricLineDirect(Sung("b", 1), 1);
    FirstEvent(s.measure(1))->SetLyricLineDirect(Sung("c", 2), 2);
}

TEST(StaffRowLyrics, ALineIsEmptyOnlyWhenNoMeasureOfTheRowSingsOnIt)
{
    ChunkScore s(2);
    BuildRowLyrics(s);
    const std::unique_ptr<CENFStaff> row = MakeRow(s);
    const std::unique_ptr<CENFStaff> firstOnly = MakeRow(s, 0, 0, 0);
    const std::unique_ptr<CENFStaff> secondOnly = MakeRow(s, 0, 1, 1);
    const std::unique_ptr<CENFStaff> empty = MakeRow(s, 0, 1, 0);
    const struct
    {
        const CENFStaff* row;
        int line;
        bool empty;
    } cases[] = {
        {row.get(), 0, false},        {row.get(), 1, false},       {row.get(), 2, false},
        {row.get(), 3, true},         {row.get(), -1, true},       {firstOnly.get(), 2, true},
        {secondOnly.get(), 0, true},  {secondOnly.get(), 2, false}, {empty.get(), 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.row->IsLyricLineEmpty(c.line), c.empty)
            << "line " << c.line << " of a row of " << c.row->GetMeasures().size() << " measures";
}

TEST(StaffRowLyrics, OpeningAndRemovingALineChangesEveryMeasureOfTheRowAndUndoesWhole)
{
    const struct
    {
        const char* name;
        bool insert;
        int line;
        std::vector<std::string> first, second;
    } cases[] = {
        {"remove line 0", false, 0, {"b", ""}, {"-|c", ""}},
        {"remove line 1", false, 1, {"a", ""}, {"-|c", ""}},
        {"remove line 2", false, 2, {"a|b", ""}, {"", ""}},
        {"open line 0", true, 0, {"-|a|b", ""}, {"-|-|-|c", ""}},
        {"open line 1", true, 1, {"a|-|b", ""}, {"-|-|-|c", ""}},
        {"open line 2", true, 2, {"a|b", ""}, {"-|-|-|c", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto edit = [&c](CENFStaff& row, CScoreOperator* op) {
            if (c.insert)
                row.InsertLyricLine(op, c.line);
            else
                row.RemoveLyricLine(op, c.line);
        };
        ChunkScore s(2);
        BuildRowLyrics(s);
        const std::unique_ptr<CENFStaff> row = MakeRow(s);
        s.ExpectUndoAndRedo(AsOneAction(s, [&] { edit(*row, &s.op()); }));
        EXPECT_EQ(LyricRows(s.measure(0)), c.first);
        EXPECT_EQ(LyricRows(s.measure(1)), c.second);

        ExpectSameWithoutHistory(BuildRowLyrics,
                                 [&](ChunkScore& built, CScoreOperator& op) { edit(*MakeRow(built), &op); }, 2);
    }
}

TEST(StaffRowLyrics, ALineNoMeasureHasLeavesTheScoreAndTheHistoryAlone)
{
    ChunkScore s(2);
    BuildRowLyrics(s);
    const std::unique_ptr<CENFStaff> row = MakeRow(s);
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = s.undo().GetUndoStackLength();
    AsOneAction(s, [&] {
        row->RemoveLyricLine(&s.op(), 5);
        row->RemoveLyricLine(&s.op(), -1);
        row->InsertLyricLine(&s.op(), -1);
    })();
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

// The fixture's score in three systems with a second voice at 8000 in
// every measure of the first staff.
void BuildSecondVoice(ChunkScore& s)
{
    BuildChordsAndHighNotes(s);
    for (int system = 0; system < 3; ++system)
        s.AddNote(s.AddStem(s.AddEvent(s.measure(system), 8000), 1), 0x8003);
    s.Settle();
}

TEST(StaffRowVoices, AVoiceGoesFromTheRowOrFromTheRowToTheStaffsEnd)
{
    const struct
    {
        const char* name;
        int first, last;  // the row's systems
        int voice;
        bool toEnd;
        bool kept[3];  // voice 1 in the staff's three measures afterwards
    } cases[] = {
        {"the row of the first two", 0, 1, 1, false, {false, false, true}},
        {"the first two and on to the end", 0, 1, 1, true, {false, false, false}},
        {"the row of the second", 1, 1, 1, false, {true, false, true}},
        {"the row of the second to the end", 1, 1, 1, true, {true, false, false}},
        {"a voice the row does not have", 0, 1, 2, true, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(3);
        BuildSecondVoice(s);
        const std::unique_ptr<CENFStaff> row = MakeRow(s, 0, c.first, c.last);
        const auto edit = [&] { row->RemoveVoice(&s.op(), c.voice, c.toEnd); };
        if (c.voice == 1)
            s.ExpectUndoAndRedo(AsOneAction(s, edit));
        else
            AsOneAction(s, edit)();
        for (int system = 0; system < 3; ++system) {
            EXPECT_EQ(s.measure(system)->ContainsVoice(1), c.kept[system]) << "system " << system;
            EXPECT_EQ(s.measure(system)->ContainsVoice(0), system < 2) << "system " << system;
        }
        if (c.voice == 1)
            ExpectSameWithoutHistory(
                BuildSecondVoice,
                [&](ChunkScore& built, CScoreOperator& op) {
                    MakeRow(built, 0, c.first, c.last)->RemoveVoice(&op, c.voice, c.toEnd);
                },
                3);
    }
}

TEST(StaffRowVoices, ARowWithoutMeasuresRemovesNothingFromItsStaff)
{
    ChunkScore s(3);
    BuildSecondVoice(s);
    const std::unique_ptr<CENFStaff> row = MakeRow(s, 0, 1, 0);
    ASSERT_EQ(row->GetStaff(), s.manager().GetStaffRef(0));
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = s.undo().GetUndoStackLength();
    AsOneAction(s, [&] {
        row->RemoveVoice(&s.op(), 1, true);
        row->RemoveVoice(&s.op(), 1, false);
    })();
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

// The texts ('text') and tempo marks ('temk') of the measure as
// "code@position", in list order.
std::string TextsAndTempi(const CMeasure* measure)
{
    std::string found;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk->GetType() != CTextChunk::kType && chunk->GetType() != CTempoMarkChunk::kType)
            continue;
        found += std::string(found.empty() ? "" : " ") +
                 (chunk->GetType() == CTextChunk::kType ? "text@" : "temk@") + std::to_string(chunk->GetLogicalPos());
    }
    return found;
}

// A text at 9000 and a tempo mark at 12000 in the first system's measure
// of the staff, 10000 and 13000 in the second's.
void AddTextsAndTempi(ChunkScore& s, int staff)
{
    for (int system = 0; system < 2; ++system) {
        CMeasure* measure = s.measureOf(staff, system);
        auto* text = new CTextChunk(s.NewID());
        text->SetLogicalPos(9000 + 1000 * system);
        text->InsertSelfToMeasure(measure);
        auto* tempo = new CTempoMarkChunk(s.NewID());
        tempo->SetLogicalPos(12000 + 1000 * system);
        tempo->InsertSelfToMeasure(measure);
    }
}

const char* const kTextsOfSystem[] = {"text@9000 temk@12000", "text@10000 temk@13000"};

// The fixture's score with a second ordinary staff and texts and tempo
// marks in the first staff.
void BuildTextsOverTwoStaves(ChunkScore& s)
{
    BuildChordsAndHighNotes(s);
    s.AddStaff();
    AddTextsAndTempi(s, 0);
    s.Settle();
}

TEST(StaffRowTexts, TextsAndTempoMarksMoveMeasureByMeasureAndUndoWhole)
{
    ChunkScore s(2);
    BuildTextsOverTwoStaves(s);
    const std::unique_ptr<CENFStaff> from = MakeRow(s, 0);
    const std::unique_ptr<CENFStaff> to = MakeRow(s, 1);
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { from->MoveTextAndTempo(&s.op(), to.get()); }));
    for (int system = 0; system < 2; ++system) {
        EXPECT_EQ(TextsAndTempi(s.measureOf(0, system)), "") << "system " << system;
        EXPECT_EQ(TextsAndTempi(s.measureOf(1, system)), kTextsOfSystem[system]) << "system " << system;
        EXPECT_EQ(FirstEvent(s.measureOf(0, system))->GetMeasure(), s.measureOf(0, system)) << "notes stay";
    }
    ExpectSameWithoutHistory(
        BuildTextsOverTwoStaves,
        [](ChunkScore& built, CScoreOperator& op) { MakeRow(built, 0)->MoveTextAndTempo(&op, MakeRow(built, 1).get()); },
        2);
}

TEST(StaffRowTexts, NothingMovesBetweenRowsOfDifferentLengthsEmptyRowsOrOntoItself)
{
    ChunkScore s(2);
    BuildTextsOverTwoStaves(s);
    const std::unique_ptr<CENFStaff> whole = MakeRow(s, 0);
    const std::unique_ptr<CENFStaff> shortRow = MakeRow(s, 1, 0, 0);
    const std::unique_ptr<CENFStaff> emptyFrom = MakeRow(s, 0, 1, 0);
    const std::unique_ptr<CENFStaff> emptyTo = MakeRow(s, 1, 1, 0);
    const struct
    {
        const char* name;
        CENFStaff* from;
        CENFStaff* to;
    } cases[] = {
        {"two measures onto one", whole.get(), shortRow.get()},
        {"two measures onto none", whole.get(), emptyTo.get()},
        {"none onto none", emptyFrom.get(), emptyTo.get()},
        {"onto itself", whole.get(), whole.get()},
        {"onto no row", whole.get(), nullptr},
    };
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = s.undo().GetUndoStackLength();
    for (const auto& c : cases) {
        AsOneAction(s, [&] { c.from->MoveTextAndTempo(&s.op(), c.to); })();
        EXPECT_TRUE(SaveBytes(s.score()) == before) << c.name;
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded) << c.name;
    }
}

// Removing a row of a line: its texts and tempo marks go to the next
// ordinary row below, else to the nearest one above; the ossias that belong
// to it are emptied and hidden with it.
struct RemovalCase
{
    const char* name;
    std::vector<STAFF_TYPE> added;  // the staves below the fixture's first
    int removed;
    int heir;  // the staff that takes the texts, -1 for none
    std::vector<int> emptied;  // ossia staves emptied with it
};

void PrintTo(const RemovalCase& c, std::ostream* os)
{
    *os << c.name;
}

const RemovalCase kRemovalCases[] = {
    {"first of two hands down", {kStaffNormal}, 0, 1, {}},
    {"last of two hands up", {kStaffNormal}, 1, 0, {}},
    {"last hands past its ossia above", {kStaffOssiaAbove, kStaffNormal}, 2, 0, {1}},
    {"first hands past its ossia below", {kStaffOssiaBelow, kStaffNormal}, 0, 2, {1}},
    {"only an ossia below it hands up", {kStaffNormal, kStaffOssiaBelow}, 1, 0, {2}},
    {"an ossia hands down to its staff", {kStaffOssiaAbove, kStaffNormal}, 1, 2, {}},
    {"alone it keeps nothing", {}, 0, -1, {}},
};

class StaffRowRemoval : public ::testing::TestWithParam<RemovalCase>
{
protected:
    static void Build(ChunkScore& s)
    {
        BuildChordsAndHighNotes(s);
        // A new staff's measures are hidden: show them, so the line has a
        // row for every staff.
        for (STAFF_TYPE kind : GetParam().added) {
            const int staff = s.manager().GetNumOfStaffs();
            s.AddStaff(kind);
            for (int system = 0; system < 2; ++system)
                s.measureOf(staff, system)->SetVisibleDirect(true);
        }
        AddTextsAndTempi(s, GetParam().removed);
        s.Settle();
    }

    // The line of both systems with a row for every staff.
    static std::unique_ptr<CENFSystem> MakeLine(ChunkScore& s)
    {
        auto line = std::make_unique<CENFSystem>(nullptr);
        for (unsigned long system = 0; system < 2; ++system)
            line->AddSystemRef(s.manager().GetSystemRef(system));
        line->CreateENFStaffs(s.score().GetStaffRectPool(), s.score().GetEditShapePointPool(),
                              s.score().GetVelocityRectPool(), s.score().GetTempoRectPool());
        return line;
    }

    static CENFStaff* RowOf(ChunkScore& s, CENFSystem& line, int staff)
    {
        return line.FindStaff(s.manager().GetStaffRef(staff));
    }
};

TEST_P(StaffRowRemoval, TextsAndTempoMarksStayOnANeighbouringRow)
{
    const RemovalCase& c = GetParam();
    ChunkScore s(2);
    Build(s);
    const std::unique_ptr<CENFSystem> line = MakeLine(s);
    const int staves = static_cast<int>(c.added.size()) + 1;
    ASSERT_EQ(line->GetNumOfStaffs(), staves);
    CENFStaff* removed = RowOf(s, *line, c.removed);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->FindTextHeir(), c.heir < 0 ? nullptr : RowOf(s, *line, c.heir));

    s.ExpectUndoAndRedo([&] { removed->Remove(&s.op()); });
    for (int staff = 0; staff < staves; ++staff) {
        const bool emptied = staff == c.removed ||
                             std::find(c.emptied.begin(), c.emptied.end(), staff) != c.emptied.end();
        for (int system = 0; system < 2; ++system) {
            CMeasure* measure = s.measureOf(staff, system);
            EXPECT_EQ(TextsAndTempi(measure), staff == c.heir ? kTextsOfSystem[system] : "")
                << "staff " << staff << ", system " << system;
            EXPECT_EQ(measure->IsVisible(), !emptied) << "staff " << staff << ", system " << system;
            if (emptied)
                EXPECT_TRUE(measure->GetChunks().empty()) << "staff " << staff << ", system " << system;
        }
    }

    ExpectSameWithoutHistory(
        Build,
        [](ChunkScore& built, CScoreOperator& op) {
            const std::unique_ptr<CENFSystem> again = MakeLine(built);
            RowOf(built, *again, GetParam().removed)->Remove(&op);
        },
        2);
}

INSTANTIATE_TEST_SUITE_P(Layouts, StaffRowRemoval, ::testing::ValuesIn(kRemovalCases), CaseName<RemovalCase>);

TEST(StaffRowTexts, ARowOffAnyLineHasNoHeir)
{
    ChunkScore s(2);
    BuildTextsOverTwoStaves(s);
    EXPECT_EQ(MakeRow(s, 0)->FindTextHeir(), nullptr);
}

} // namespace
} // namespace qn
