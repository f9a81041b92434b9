// Slurs: their records in new and old files, files without pieces, the
// markers they take, the stems under them, their shape (OptimizeShape,
// handle drags, drawing), the playback extension word, settings read safely
// on any thread, paste, and their undoable changes compared by whole saves.
#include "ArcTestSupport.h"

#include "MIDI/Twin/MidiSlur.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "MIDI/Twin/SymbolGroups.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

using namespace test;

class SlurTest : public ::testing::Test
{
protected:
    SlurTest()
    {
        for (int system = 0; system < 2; ++system)
            for (int position : {4096, 12288, 20480, 28672})
                notes.push_back(s.Note(system, position, 32770 + system));
        s.Settle();
    }

    // A slur over the stems of the first measure from 4000 to 30000.
    CSlurChunkData* OneMeasureSlur() { return s.Slur(s.measure(0), 4000, s.measure(0), 30000); }
    std::vector<CSlurChunkData*> Slurs() { return s.All<CSlurChunkData>(); }

    ArcScore s;
    std::vector<CNoteChunk*> notes;
};

// ---------------------------------------------------------------------------
// Records

// A slur record as the payload tables give it.
std::vector<char> SlurRecord(uint32_t id, uint32_t staff, uint32_t begin, uint32_t end, int beginHeight,
                             int endHeight)
{
    return Record("slu-", id,
                  Concat({U32(staff), U32(begin), U32(end), U8(1),  // staff, markers, hidden
                          I32(77), I32(beginHeight),                // point 0: x carried, begin height
                          I32(600), I32(-375), I32(620), I32(-400), // the two controls
                          I32(5000), I32(endHeight),                // point 3: length, end height
                          U8(0x02),                                 // voice 2
                          U8(0x9E),                                 // extension 30, lengthening off
                          U8(0x01)}));                              // extra flag
}

TEST(SlurRecord, WrittenFieldByFieldFromThePayloadTable)
{
    ArcScore s;
    CSlurChunkData* slur = s.Slur(s.measure(0), 1000, s.measure(0), 9000);
    ASSERT_NE(slur, nullptr);
    slur->SetVoiceDirect(2);
    slur->SetExtendDurationValue(30, false);
    slur->SetExtraFlagDirect(true);
    slur->SetHiddenDirect(true);
    slur->SetPointDirect(0, CPoint(77, 0x08800A00));
    slur->SetPointDirect(1, CPoint(600, -375));
    slur->SetPointDirect(2, CPoint(620, -400));
    slur->SetPointDirect(3, CPoint(5000, 0x08800C00));
    CENFSaver saver{CString()};
    slur->Save(saver);
    EXPECT_EQ(WrittenBytes(saver), SlurRecord(slur->GetID(), s.staff()->GetID(), slur->GetBeginChunk()->GetID(),
                                              slur->GetEndChunk()->GetID(), 0x08800A00, 0x08800C00));
}

TEST(SlurRecord, ReadInNewAndOldFilesWithTheOwnStaffBandAdded)
{
    struct Case
    {
        int stored;
        int read;
    };
    const Case heights[] = {
        {0x00800A00, 0x08800A00},  // no band: the own staff's
        {0x08800A00, 0x08800A00},
        {0x01800A00, 0x01800A00},  // the staff below keeps its band
        {0x20800A00, 0x20800A00},  // the staff above too
    };
    for (unsigned short version : {586, 524, 512}) {
        for (const Case& c : heights) {
            SCOPED_TRACE(std::to_string(version) + " " + std::to_string(c.stored));
            CSlurChunkData slur(40);
            auto reader = Reader(SlurRecord(40, 3, 7, 8, c.stored, c.stored), version);
            LoadRecord(slur, *reader);
            EXPECT_EQ(slur.GetPoint(0), CPoint(77, c.read));
            EXPECT_EQ(slur.GetPoint(1), CPoint(600, -375));
            EXPECT_EQ(slur.GetPoint(2), CPoint(620, -400));
            EXPECT_EQ(slur.GetPoint(3), CPoint(5000, c.read));
            EXPECT_EQ(slur.GetVoice(), 2);
            EXPECT_EQ(slur.GetExtendDurationValue(), 30);
            EXPECT_TRUE(slur.IsExtendDurationOff());
            EXPECT_TRUE(slur.GetExtraFlag());
            EXPECT_TRUE(slur.IsHidden());
            EXPECT_TRUE(slur.IsOnList(1, 7));
            EXPECT_TRUE(slur.IsOnList(1, 8));
        }
    }
    // Voice 0xFF reads as all voices.
    std::vector<char> allVoices = SlurRecord(40, 3, 7, 8, 0, 0);
    allVoices[allVoices.size() - 3] = static_cast<char>(0xFF);
    CSlurChunkData slur(40);
    auto reader = Reader(allVoices);
    LoadRecord(slur, *reader);
    EXPECT_EQ(slur.GetVoice(), -1);
}

TEST(SlurMarkers, AMarkerTakesOnlyASlurAndASlurOnlyItsOwnMarkers)
{
    CSlurChunkData slur(9);
    slur.SetEndsIDs(5, 6);
    CTieChunkData tie(9);
    CLongChunkEnd begin(5, CSlurChunkData::kBeginType);
    begin.SetLongChunkDataID(9);
    // A tie carrying the slur's id is not the marker's owner.
    begin.ConnectSelfTo(&tie);
    EXPECT_EQ(begin.GetOwner(), nullptr);
    // A marker of another kind with the id of the slur's begin is no end.
    CLongChunkEnd hairpin(5, ChunkCode("dyn["));
    hairpin.SetLongChunkDataID(9);
    slur.ConnectSelfTo(&hairpin);
    EXPECT_EQ(slur.GetBeginChunk(), nullptr);
    EXPECT_EQ(hairpin.GetOwner(), nullptr);
    // A slur's own end code given as its begin id is no begin either.
    CLongChunkEnd swapped(5, CSlurChunkData::kEndType);
    swapped.SetLongChunkDataID(9);
    slur.ConnectSelfTo(&swapped);
    EXPECT_EQ(slur.GetBeginChunk(), nullptr);
    EXPECT_EQ(slur.GetEndChunk(), nullptr);
    // The right marker naming the slur back is taken, both ways.
    slur.ConnectSelfTo(&begin);
    begin.ConnectSelfTo(&slur);
    EXPECT_EQ(slur.GetBeginChunk(), &begin);
    EXPECT_EQ(begin.GetOwner(), &slur);
    EXPECT_TRUE(begin.IsLeftEnd());
    // A tie takes no marker at all.
    EXPECT_FALSE(tie.SetEnd(&begin));
}

TEST_F(SlurTest, SavedWithoutPiecesAndLoadedWithFreshIdentifiers)
{
    CSlurChunkData* slur = s.Slur(s.measure(0), 10000, s.measure(1), 25000);
    ASSERT_NE(slur, nullptr);
    ASSERT_EQ(slur->GetNumPieces(), 2);
    NameStaves(s.score());
    const std::vector<char> bytes = SaveBytes(s.score());
    EXPECT_FALSE(HoldsCode(bytes, "slu~"));
    EXPECT_TRUE(HoldsCode(bytes, "slu["));

    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, bytes).loaded);
    CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    ASSERT_EQ(staff->GetLongChunks().size(), 1u);
    ASSERT_EQ(staff->GetLongChunks()[0]->GetType(), CSlurChunkData::kType);
    auto* loaded = static_cast<CSlurChunkData*>(staff->GetLongChunks()[0]);
    ASSERT_NE(loaded->GetBeginChunk(), nullptr);
    ASSERT_NE(loaded->GetEndChunk(), nullptr);
    EXPECT_EQ(loaded->GetBeginChunk()->GetLogicalPos(), 10000);
    ASSERT_EQ(loaded->GetNumPieces(), 2);
    // Made after the renumbering, the pieces are the newest objects.
    const uint32_t top = doc.GetIdGenerator().m_nLastID;
    EXPECT_EQ(loaded->GetPieces()[0]->GetID(), top - 1);
    EXPECT_EQ(loaded->GetPieces()[1]->GetID(), top);
    // The stems from 10000 in the first measure up to the end marker.
    EXPECT_EQ(loaded->GetStems().size(), 6u);
    EXPECT_EQ(SaveBytes(*doc.GetScore()), SaveBytes(*doc.GetScore()));
}

// ---------------------------------------------------------------------------
// Construction and settings

TEST(SlurSettings, TheExtensionDefaultsSafelyWithoutSettingsAndOnAWorker)
{
    const ScopedGlobalOwner none(nullptr);
    CSlurChunkData slur(1);
    EXPECT_EQ(slur.GetExtensionWord(), 25);
    EXPECT_FALSE(slur.GetExtraFlag());
    EXPECT_EQ(slur.GetVoice(), -1);
    EXPECT_EQ(slur.GetPoint(0), CPoint(0, CSlurChunkData::kDefaultHeight));
    EXPECT_EQ(slur.GetPoint(1), CPoint(600, 375));
    EXPECT_EQ(slur.GetPoint(2), CPoint(600, 375));
    EXPECT_NE(GroupOf<CMidiSlur>(&slur), nullptr);
    int onWorker[4] = {};
    std::vector<std::thread> workers;
    for (int& value : onWorker)
        workers.emplace_back([&value] { value = CSlurChunkData(2).GetExtensionWord(); });
    for (std::thread& worker : workers)
        worker.join();
    for (int value : onWorker)
        EXPECT_EQ(value, 25);
}

// ---------------------------------------------------------------------------
// Stems

TEST_F(SlurTest, TheStemsFromTheBeginToTheEndMarkerAndTheEndAfterTheLast)
{
    CSlurChunkData* slur = OneMeasureSlur();
    ASSERT_NE(slur, nullptr);
    ASSERT_EQ(slur->GetStems().size(), 4u);
    EXPECT_EQ(slur->GetFirstStem(), notes[0]->GetStem());
    EXPECT_EQ(slur->GetLastStem(), notes[3]->GetStem());
    EXPECT_EQ(slur->GetEndChunk()->GetLogicalPos(), 28672 + 1);
    EXPECT_EQ(notes[1]->GetStem()->GetSlur(0), slur);
    EXPECT_EQ(slur->GetNumVerticalEvents(), 4);
    EXPECT_TRUE(slur->IsFirst(notes[0]->GetStem()->GetVe()));
    EXPECT_TRUE(slur->IsLast(notes[3]->GetStem()->GetVe()));
    // A voice of its own takes only that voice's stems.
    CStemChunk* other = s.AddStem(notes[1]->GetStem()->GetVe(), 1);
    s.AddNote(other, kOwnBand | 32766);
    slur->SetVoiceDirect(1);
    slur->ReassociateStems();
    EXPECT_EQ(slur->GetStems(), std::vector<CStemChunk*>{other});
    slur->SetVoiceDirect(-1);
    slur->ReassociateStems();
    EXPECT_EQ(slur->GetStems().size(), 5u);
    // A stem that goes leaves the slur.
    CStemChunk* gone = notes[2]->GetStem();
    gone->RemoveSelf(true);
    EXPECT_EQ(slur->GetStems().size(), 4u);
    for (const CStemChunk* stem : slur->GetStems())
        EXPECT_NE(stem, gone);
}

TEST_F(SlurTest, AnEndInALaterMeasureIsNotPulledBack)
{
    // Past the last stem of the first measure, into an empty third one.
    CSlurChunkData* slur = s.Slur(s.measure(1), 25000, s.measure(2), 5000);
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->GetStems().size(), 1u);
    EXPECT_EQ(slur->GetEndChunk()->GetLogicalPos(), 5000);
    EXPECT_EQ(slur->GetEndChunk()->GetMeasure(), s.measure(2));
}

// ---------------------------------------------------------------------------
// Shape

struct ShapeCase
{
    int begin;
    int end;
    int first;   // control heights before
    int second;
    int firstAfter;
    int secondAfter;
};

TEST(SlurShape, OptimizeShapeFromTheEndHeights)
{
    const int h = 0x08800A00;
    const ShapeCase cases[] = {
        {h, h, 375, 375, 512, 512},            // level, up
        {h, h, -375, -375, -512, -512},        // level, down
        {h + 511, h, 1, 1, 512, 512},          // still level
        {h, h + 511, -1, -1, -512, -512},
        {h + 1000, h, 375, 375, 375, 750},     // begin higher, up
        {h + 1000, h, -375, -375, -750, -375}, // begin higher, down
        {h, h + 1000, 375, 375, 750, 375},     // end higher, up
        {h, h + 1000, -375, -375, -375, -750}, // end higher, down
        {h + 750, h, 0, 0, 375, 562},          // truncated toward zero
    };
    for (const ShapeCase& c : cases) {
        CSlurChunkData slur(1);
        slur.SetPointDirect(0, CPoint(5, c.begin));
        slur.SetPointDirect(1, CPoint(600, c.first));
        slur.SetPointDirect(2, CPoint(700, c.second));
        slur.SetPointDirect(3, CPoint(9000, c.end));
        slur.OptimizeShape(nullptr);
        EXPECT_EQ(slur.GetPoint(1), CPoint(600, c.firstAfter)) << c.begin - c.end << " " << c.first;
        EXPECT_EQ(slur.GetPoint(2), CPoint(700, c.secondAfter)) << c.begin - c.end << " " << c.first;
    }
    CSlurChunkData slur(1);
    slur.SetPointDirect(1, CPoint(600, -300));
    slur.SetPointDirect(2, CPoint(600, 200));
    EXPECT_TRUE(slur.IsSmile());
    slur.SetDirection(nullptr, true);
    EXPECT_EQ(slur.GetPoint(1).y, 300);
    EXPECT_EQ(slur.GetPoint(2).y, 200);
    EXPECT_FALSE(slur.IsSmile());
    slur.SetDirection(nullptr, false);
    EXPECT_EQ(slur.GetPoint(1).y, -300);
    EXPECT_EQ(slur.GetPoint(2).y, -200);
}

TEST_F(SlurTest, EndsPlacedOnTheStems)
{
    CSlurChunkData* slur = OneMeasureSlur();
    ASSERT_NE(slur, nullptr);
    const CVerticalEventChunk* first = notes[0]->GetStem()->GetVe();
    const CVerticalEventChunk* last = notes[3]->GetStem()->GetVe();
    slur->GetPositionFromStems(nullptr, true);
    EXPECT_EQ(slur->GetYPosition(true), first->GetDownEnd() - 512);
    EXPECT_EQ(slur->GetYPosition(false), last->GetDownEnd() - 512);
    EXPECT_LT(slur->GetPoint(1).y, 0);
    slur->GetPositionFromStems(nullptr, false);
    EXPECT_EQ(slur->GetYPosition(true), first->GetUpEnd() + 512);
    EXPECT_GT(slur->GetPoint(1).y, 0);
}

// Moving the notes under a slur, by a drag of one note or by a pitch change
// of the selection, places its ends again on the stems' new ends, in the
// move's own undo step.
TEST_F(SlurTest, MovedNotesTakeTheirSlurAlong)
{
    CSlurChunkData* slur = OneMeasureSlur();
    ASSERT_NE(slur, nullptr);
    const CVerticalEventChunk* first = notes[0]->GetStem()->GetVe();
    const CVerticalEventChunk* last = notes[3]->GetStem()->GetVe();
    // Below the notes when the moved note's stem points up.
    const auto placed = [&](const CNoteChunk* moved) {
        const bool below = !moved->GetStem()->IsStemDown();
        return slur->GetYPosition(true) ==
                   (below ? first->GetDownEnd() - 512 : first->GetUpEnd() + 512) &&
               slur->GetYPosition(false) == (below ? last->GetDownEnd() - 512 : last->GetUpEnd() + 512);
    };
    slur->GetPositionFromStems(nullptr, !notes[0]->GetStem()->IsStemDown());
    ASSERT_TRUE(placed(notes[0]));
    struct MoveCase
    {
        const char* name;
        const CNoteChunk* moved;
        std::function<void()> move;
    };
    const MoveCase cases[] = {
        {"a dragged first note", notes[0],
         [&] {
             CEditShapePoint handle;
             handle.Set(0, 0, kMoveVertical, notes[0], CNoteChunk::kHandleNote);
             notes[0]->RealizeMoveTo(&handle, 0, (notes[0]->GetPitch() + 5) << 8, &s.op());
         }},
        {"a pitch change of the last stem", notes[3], [&] { notes[3]->GetStem()->MassPitchChange(&s.op(), -4, 0); }},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int beginBefore = slur->GetYPosition(true);
        const int endBefore = slur->GetYPosition(false);
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(44000);
            c.move();
            s.op().FinishOperation();
        });
        EXPECT_TRUE(placed(c.moved));
        EXPECT_TRUE(slur->GetYPosition(true) != beginBefore || slur->GetYPosition(false) != endBefore);
    }
}

class SlurHandleTest : public SlurTest
{
protected:
    SlurHandleTest()
    {
        slur = OneMeasureSlur();
        piece = static_cast<CSlurChunk*>(slur->GetPieces().at(0));
        line.m_nLineDistance = 608;
        line.m_pFirstMeasure = s.measure(0);
        line.m_pLastMeasure = s.measure(2);
        std::vector<int> list;
        piece->CalculateChunkRectangles(&rects, 0, 608, list, 0);
        rect = rects.Get(list.at(0));
        rect->m_pStaff = &line;
        std::vector<int> keys;
        piece->CreateEditShapePoints(&handles, keys, rect);
        for (int index : keys)
            byKey[handles.Get(index)->GetSubIndex()] = handles.Get(index);
    }

    CSlurChunkData* slur = nullptr;
    CSlurChunk* piece = nullptr;
    CENFStaff line;
    CStaffRectPool rects;
    CEditShapePointPool handles;
    CStaffRect* rect = nullptr;
    CEditShapePoint* byKey[4] = {};
};

TEST_F(SlurHandleTest, FourHandlesAtTheCurvesPoints)
{
    CPoint points[4];
    piece->CalculateControllPoints(points, rect, false);
    for (int key = 0; key < 4; ++key) {
        ASSERT_NE(byKey[key], nullptr) << key;
        EXPECT_EQ(byKey[key]->m_nX, points[key].x) << key;
        EXPECT_EQ(byKey[key]->m_nPitchEx, points[key].y) << key;
    }
    EXPECT_EQ(byKey[0]->m_nXOffset, -(9 * 608 / 16));
    EXPECT_EQ(byKey[3]->m_nXOffset, ((9 * 608 / 8) * 3) / 4);
    // The rectangle runs from 9/16 of a line distance right of the begin
    // marker to about 27/32 right of the end marker.
    EXPECT_EQ(rect->m_nLeft, piece->GetBeginX() + 9 * 608 / 16);
    EXPECT_EQ(rect->m_nRight, piece->GetEndX() + ((9 * 608 / 8) * 3) / 4);
}

struct DragCase
{
    int dy;        // the dragged height from the begin height
    int expected;  // the first control's height
};

TEST_F(SlurHandleTest, ControlDragsKeepAQuarterStepFromTheEnd)
{
    const DragCase cases[] = {{-100, -256}, {0, -256}, {100, 256}, {255, 256}, {256, 256},
                              {300, 300},   {-300, -300}, {-256, -256}};
    const int begin = slur->GetYPosition(true);
    for (const DragCase& c : cases) {
        piece->RealizeMoveTo(byKey[1], byKey[1]->m_nX, begin + c.dy, nullptr);
        EXPECT_EQ(slur->GetPoint(1).y, c.expected) << c.dy;
        EXPECT_EQ(slur->GetPoint(1).x, 600) << c.dy;
    }
    // Sideways: the distance from the begin grows, never below 0.
    piece->RealizeMoveTo(byKey[1], byKey[1]->m_nX + 100, begin + 500, nullptr);
    EXPECT_EQ(slur->GetPoint(1), CPoint(700, 500));
    piece->RealizeMoveTo(byKey[1], byKey[1]->m_nX - 5000, begin + 500, nullptr);
    EXPECT_EQ(slur->GetPoint(1), CPoint(0, 500));
    // The second control counts back from the end.
    const int end = slur->GetYPosition(false);
    piece->RealizeMoveTo(byKey[2], byKey[2]->m_nX + 100, end - 10, nullptr);
    EXPECT_EQ(slur->GetPoint(2), CPoint(500, -256));
}

TEST_F(SlurHandleTest, ThreeDragsOfOnePointJoinIntoOneChange)
{
    const int begin = slur->GetYPosition(true);
    const CPoint before = slur->GetPoint(1);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        for (int dy : {400, 800, 1200})
            piece->RealizeMoveTo(byKey[1], byKey[1]->m_nX, begin + dy, &s.op());
        s.op().FinishOperation();
    });
    auto* action = dynamic_cast<CMultiOperation*>(s.undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetCount(), 1);
    EXPECT_EQ(slur->GetPoint(1).y, 1200);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(slur->GetPoint(1), before);
    ASSERT_TRUE(s.undo().Redo());
    // Drags of two points stay two changes.
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        piece->RealizeMoveTo(byKey[1], byKey[1]->m_nX, begin + 2000, &s.op());
        piece->RealizeMoveTo(byKey[2], byKey[2]->m_nX, begin - 2000, &s.op());
        s.op().FinishOperation();
    });
    action = dynamic_cast<CMultiOperation*>(s.undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetCount(), 2);
}

TEST_F(SlurHandleTest, DraggingAnEndHeightIsUndone)
{
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        slur->SetYPosition(&s.op(), false, 0x08800400);
        s.op().FinishOperation();
    });
    EXPECT_EQ(slur->GetYPosition(false), 0x08800400);
}

// ---------------------------------------------------------------------------
// Drawing

TEST_F(SlurTest, TwoPiecesOverASystemBreakDrawOneCurve)
{
    CSlurChunkData* slur = s.Slur(s.measure(0), 10000, s.measure(1), 20000);
    ASSERT_NE(slur, nullptr);
    ASSERT_EQ(slur->GetNumPieces(), 2);
    auto* p0 = static_cast<CSlurChunk*>(slur->GetPieces()[0]);
    auto* p1 = static_cast<CSlurChunk*>(slur->GetPieces()[1]);
    EXPECT_EQ(p0->GetNextLength(), p1->GetEndX() - p1->GetBeginX());
    EXPECT_EQ(p1->GetPrevLength(), p0->GetEndX() - p0->GetBeginX());
    EXPECT_EQ(slur->GetTotalLength(), p0->GetNextLength() + p1->GetPrevLength());
    CENFStaff first;
    CENFStaff second;
    first.m_nLineDistance = second.m_nLineDistance = 608;
    CStaffRectPool pool;
    std::vector<int> list;
    p0->CalculateChunkRectangles(&pool, 500, 608, list, 0);
    p1->CalculateChunkRectangles(&pool, 300, 608, list, 0);
    ASSERT_EQ(list.size(), 2u);
    pool.Get(list[0])->m_pStaff = &first;
    pool.Get(list[1])->m_pStaff = &second;
    RecordingDC dc0;
    p0->Draw(&dc0, pool.Get(list[0]), 0, true);
    RecordingDC dc1;
    p1->Draw(&dc1, pool.Get(list[1]), 0, true);
    ASSERT_EQ(dc0.calls.size(), 3u);
    ASSERT_EQ(dc1.calls.size(), 3u);
    // Colour: the piece flag 0x100 and the slur's voice.
    EXPECT_EQ(dc0.calls[0], "colour 256 -1");
    CPoint c0[4];
    CPoint c1[4];
    p0->CalculateControllPoints(c0, pool.Get(list[0]), true);
    p1->CalculateControllPoints(c1, pool.Get(list[1]), true);
    // The same curve, each placed on its own line: the same shape, the
    // first starting at its rectangle, the second ending at its own.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(c1[i].x - c1[0].x, c0[i].x - c0[0].x) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c1[i].y, c0[i].y) << i;
    const CStaffRect* r0 = pool.Get(list[0]);
    EXPECT_EQ(c0[0].x, r0->m_nLeft);
    EXPECT_GT(c0[3].x, r0->m_nRight);
    EXPECT_EQ(c1[3].x, pool.Get(list[1])->m_nRight);
    EXPECT_LT(c1[0].x, pool.Get(list[1])->m_nLeft);
    auto text = [](const CPoint* p, const CStaffRect* r) {
        std::string out = "arc";
        for (int i = 0; i < 4; ++i)
            out += " " + std::to_string(p[i].x) + " " + std::to_string(p[i].y);
        return out + " " + std::to_string(r->m_nLeft) + " " + std::to_string(r->m_nRight);
    };
    EXPECT_EQ(dc0.calls[1], text(c0, r0));
    EXPECT_EQ(dc1.calls[1], text(c1, pool.Get(list[1])));
    // A hidden, selected slur says so in its colour.
    slur->SetHiddenDirect(true);
    slur->Select();
    RecordingDC dc2;
    p1->Draw(&dc2, pool.Get(list[1]), 0, true);
    EXPECT_EQ(dc2.calls[0], "colour " + std::to_string(0x100 | 0x10 | 0x01) + " -1");
    EXPECT_TRUE(p0->IsSelected());
}

TEST(SlurCommands, WhichEditorCommandsApply)
{
    CSlurChunkData slur(1);
    CSlurChunk piece(2, &slur);
    struct Case
    {
        unsigned mode;
        unsigned command;
        unsigned flags;
        bool applies;
    };
    const Case cases[] = {
        {0, 5, 1, true},          {0x40, 0, 0, true},  {0x40, 16436, 0, true}, {0x40, 16414, 0, false},
        {0x100, 7, 0, true},      {0x400, 7, 0, true}, {0x100000, 7, 0, true}, {0x10 | 0x10000, 0, 0, true},
        {0x10 | 0x10000, 3, 0, false}, {0x10, 0, 0, false}, {0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(piece.IsOperationRealizable(nullptr, c.mode, c.command, c.flags), c.applies)
            << c.mode << " " << c.command;
    EXPECT_EQ(piece.GetMainCommand(nullptr), 16436u);
}

// ---------------------------------------------------------------------------
// Playback extension

TEST_F(SlurTest, TheExtensionWordKeepsTheOffBit)
{
    CSlurChunkData* slur = OneMeasureSlur();
    ASSERT_NE(slur, nullptr);
    s.ExpectUndoAndRedo([&] { slur->ChangeExtendDurationValue(&s.op(), 12, false); });
    EXPECT_EQ(slur->GetExtensionWord(), 140);
    EXPECT_EQ(slur->GetExtendDurationValue(), 12);
    EXPECT_TRUE(slur->IsExtendDurationOff());
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CSlurChunkData::kCaptionProperties);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(slur->GetExtensionWord(), 25);
    // The staff-wide change reaches every slur.
    CSlurChunkData* second = s.Slur(s.measure(1), 1000, s.measure(1), 9000);
    s.op().BeginOperation(44105);
    s.staff()->ChangeAllSlurs(&s.op(), 40, true);
    s.op().FinishOperation();
    EXPECT_EQ(slur->GetExtensionWord(), 40);
    EXPECT_EQ(second->GetExtensionWord(), 40);
}

TEST_F(SlurTest, CopiedParametersKeepTheLengtheningOff)
{
    CSlurChunkData* source = OneMeasureSlur();
    CSlurChunkData* copy = s.Slur(s.measure(1), 1000, s.measure(1), 9000);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(copy, nullptr);
    source->SetExtendDurationValue(33, false);
    source->SetPointDirect(1, CPoint(640, -900));
    copy->CopyParametersFrom(nullptr, source);
    EXPECT_EQ(copy->GetExtendDurationValue(), 33);
    EXPECT_TRUE(copy->IsExtendDurationOff());
    EXPECT_EQ(copy->GetPoint(1), CPoint(640, -900));
}

// ---------------------------------------------------------------------------
// Undo

TEST_F(SlurTest, DeletingASlurWithMovedPointsBringsItAllBack)
{
    CSlurChunkData* slur = OneMeasureSlur();
    ASSERT_NE(slur, nullptr);
    slur->SetPointDirect(1, CPoint(812, -1300));
    slur->SetPointDirect(2, CPoint(440, -700));
    slur->SetPointDirect(0, CPoint(3, 0x08800200));
    slur->SetVoiceDirect(2);
    slur->SetHiddenDirect(true);
    slur->SetExtendDurationValue(30, false);
    slur->SetExtraFlagDirect(true);
    const uint32_t id = slur->GetID();
    const uint32_t beginId = slur->GetBeginChunk()->GetID();
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(slur->Remove(&s.op(), nullptr)); });
    EXPECT_TRUE(Slurs().empty());
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CSlurChunkData::kCaptionDelete);
    EXPECT_EQ(notes[0]->GetStem()->GetSlurCount(), 0);
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_EQ(Slurs().size(), 1u);
    CSlurChunkData* back = Slurs()[0];
    EXPECT_EQ(back->GetID(), id);
    EXPECT_EQ(back->GetBeginChunk()->GetID(), beginId);
    EXPECT_EQ(back->GetPoint(1), CPoint(812, -1300));
    EXPECT_EQ(back->GetVoice(), 2);
    EXPECT_TRUE(back->IsHidden());
    EXPECT_EQ(back->GetExtensionWord(), 30 | 0x80);
    EXPECT_TRUE(back->GetExtraFlag());
}

TEST_F(SlurTest, DeletingAPieceOrAMarkerDeletesTheWholeSlur)
{
    CSlurChunkData* slur = OneMeasureSlur();
    ASSERT_NE(slur, nullptr);
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(slur->GetPieces()[0]->Remove(&s.op(), nullptr)); });
    EXPECT_TRUE(Slurs().empty());
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_EQ(Slurs().size(), 1u);
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(Slurs()[0]->GetEndChunk()->Remove(&s.op(), nullptr)); });
    EXPECT_TRUE(Slurs().empty());
}

TEST_F(SlurTest, VoiceAndHidingAreUndone)
{
    CSlurChunkData* slur = OneMeasureSlur();
    ASSERT_NE(slur, nullptr);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        slur->ChangeVoice(&s.op(), 1);
        s.op().FinishOperation();
    });
    EXPECT_EQ(slur->GetVoice(), 1);
    EXPECT_TRUE(slur->GetStems().empty());
    s.ExpectUndoAndRedo([&] { slur->SetHidden(&s.op(), true); });
    EXPECT_TRUE(slur->IsHidden());
    EXPECT_TRUE(slur->GetPieces()[0]->IsHidden());
    // Changing the voice through a piece changes the slur's.
    s.op().BeginOperation(44000);
    slur->GetPieces()[0]->ChangeVoice(&s.op(), 0);
    s.op().FinishOperation();
    EXPECT_EQ(slur->GetVoice(), 0);
    EXPECT_EQ(slur->GetStems().size(), 4u);
}

// The logical positions of a measure's chunks other than pieces (which sit
// after the rest) never go down along its list.
bool SortedAlongTheMeasure(const CMeasure* measure)
{
    int previous = INT_MIN;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        if (LongChunkMark(chunk->GetType()) == kLongChunkPieceMark)
            continue;
        if (chunk->GetLogicalPos() < previous)
            return false;
        previous = chunk->GetLogicalPos();
    }
    return true;
}

// Hiding through a piece (as a click on it does) hides the slur, and the
// step names the slur: redone after the slur itself was undone and redone,
// with pieces built anew, it still hides it.
TEST_F(SlurTest, HidingThroughAPieceIsRedoneOnTheSlursNewPieces)
{
    ExpectUndoAndRedoChain(s.score(), s.undo(),
                           {[&] { ASSERT_NE(OneMeasureSlur(), nullptr); },
                            [&] {
                                ASSERT_EQ(Slurs().size(), 1u);
                                CMeasureChunk* piece = Slurs()[0]->GetPieces()[0];
                                piece->SetHidden(&s.op(), true);
                                EXPECT_TRUE(Slurs()[0]->IsHidden());
                            }});
    ASSERT_EQ(Slurs().size(), 1u);
    EXPECT_TRUE(Slurs()[0]->IsHidden());
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44115u);
}

TEST_F(SlurTest, AVoiceChangeFitsTheEndAsPartOfTheEditAndUndoPutsItBack)
{
    // A voice-1 stem at the second event; the slur ends right after the
    // last voice-0 stem.
    CStemChunk* other = s.AddStem(notes[1]->GetStem()->GetVe(), 1);
    s.AddNote(other, kOwnBand | 32766);
    s.Settle();
    CSlurChunkData* slur = s.Slur(s.measure(0), 4000, s.measure(0), 28673);
    ASSERT_NE(slur, nullptr);
    ASSERT_EQ(slur->GetEndChunk()->GetLogicalPos(), 28673);
    s.ExpectUndoAndRedo([&] { slur->ChangeVoice(&s.op(), 1); });
    EXPECT_EQ(slur->GetStems(), std::vector<CStemChunk*>{other});
    EXPECT_EQ(slur->GetEndChunk()->GetLogicalPos(), 12288 + 1);
    EXPECT_TRUE(SortedAlongTheMeasure(s.measure(0)));
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(slur->GetEndChunk()->GetLogicalPos(), 28673);
    EXPECT_EQ(slur->GetStems().size(), 5u);
    EXPECT_TRUE(SortedAlongTheMeasure(s.measure(0)));
}

// Not yet: the staff's check in the layout still fits the end directly,
// unrecorded, so undo after it does not move the end back.
TEST_F(SlurTest, TheLayoutAfterAnEditLeavesTheMarkersWhereTheEditPutThem)
{
    CSlurChunkData* slur = s.Slur(s.measure(0), 4000, s.measure(0), 28673);
    ASSERT_NE(slur, nullptr);
    // The last stem under the slur goes; laying the part out again rebuilds
    // the stems but moves no marker, so that undo gives back the same file.
    s.ExpectUndoAndRedo([&] {
        EXPECT_TRUE(notes[3]->GetStem()->Remove(&s.op(), nullptr));
        s.score().RearrangePages(&s.part());
    });
    EXPECT_EQ(slur->GetStems().size(), 3u);
    EXPECT_EQ(slur->GetEndChunk()->GetLogicalPos(), 28673);
    EXPECT_TRUE(SortedAlongTheMeasure(s.measure(0)));
}

TEST_F(SlurTest, FittingTheEndWithoutUndoStillSortsTheMeasure)
{
    // A text between the last stem and the end marker.
    CSlurChunkData* slur = s.Slur(s.measure(1), 4000, s.measure(1), 28673);
    ASSERT_NE(slur, nullptr);
    s.op().BeginOperation(44000);
    CTextChunk* text = CTextChunk::Create(&s.op(), s.measure(1), 25000);
    s.op().FinishOperation();
    ASSERT_NE(text, nullptr);
    s.op().BeginOperation(44000);
    EXPECT_TRUE(notes[7]->GetStem()->Remove(&s.op(), nullptr));
    s.op().FinishOperation();
    CScoreOperator direct(nullptr, nullptr, nullptr);
    slur->GetPositionFromStems(&direct, false);
    EXPECT_EQ(slur->GetEndChunk()->GetLogicalPos(), 20480 + 1);
    EXPECT_TRUE(SortedAlongTheMeasure(s.measure(1)));
}

// ---------------------------------------------------------------------------
// Paste

TEST_F(SlurTest, PastedOneMeasureOnTheSlurKeepsItsPositions)
{
    CSlurChunkData* slur = s.Slur(s.measure(0), 3000, s.measure(1), 21000);
    ASSERT_NE(slur, nullptr);
    slur->SetPointDirect(1, CPoint(650, 700));
    CPasteAssociationsMap map;
    for (int system = 0; system < 3; ++system)
        map.insertMeasure(static_cast<int>(s.measure(system)->GetID()), 0, s.measure(system));
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        slur->PasteCopyOfSelf(s.staff(), &s.op(), &map, 0, 32768);
        s.op().FinishOperation();
    });
    ASSERT_EQ(Slurs().size(), 2u);
    CSlurChunkData* copy = Slurs()[1];
    EXPECT_EQ(copy->GetBeginChunk()->GetMeasure(), s.measure(1));
    EXPECT_EQ(copy->GetBeginChunk()->GetLogicalPos(), 3000);
    EXPECT_EQ(copy->GetEndChunk()->GetMeasure(), s.measure(2));
    EXPECT_EQ(copy->GetEndChunk()->GetLogicalPos(), slur->GetEndChunk()->GetLogicalPos());
    EXPECT_EQ(slur->GetEndChunk()->GetLogicalPos(), 20480 + 1);  // after its last stem
    EXPECT_EQ(copy->GetPoint(1), CPoint(650, 700));
    EXPECT_EQ(copy->GetExtensionWord(), slur->GetExtensionWord());
}

TEST_F(SlurTest, APasteOntoATablatureStaffOrWithoutTheMeasuresMakesNothing)
{
    CSlurChunkData* slur = OneMeasureSlur();
    ASSERT_NE(slur, nullptr);
    CPasteAssociationsMap map;
    const std::vector<char> before = SaveBytes(s.score());
    s.op().BeginOperation(44000);
    slur->PasteCopyOfSelf(s.staff(), &s.op(), &map, 0, 0);
    s.staff()->SetTabulatureDirect(true);
    map.insertMeasure(static_cast<int>(s.measure(0)->GetID()), 0, s.measure(1));
    slur->PasteCopyOfSelf(s.staff(), &s.op(), &map, 0, 0);
    s.op().FinishOperation();
    s.staff()->SetTabulatureDirect(false);
    EXPECT_EQ(Slurs().size(), 1u);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

} // namespace
} // namespace qn
