// The spanning-symbol base: linking of data and markers, piece upkeep with
// reused pieces and identifiers, extents, marker moves, copy marking, staff
// correction and removal, on the test kind.
#include "SpanningTestSupport.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Spanning/SpanningKinds.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qn {
namespace {

using namespace test;

std::vector<CLongChunk*> PiecesIn(const CMeasure* measure)
{
    std::vector<CLongChunk*> pieces;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->IsLongChunk())
            pieces.push_back(static_cast<CLongChunk*>(chunk));
    return pieces;
}

TEST(LongChunkCodes, StemsAndMarksNameTheKindAndTheObject)
{
    EXPECT_EQ(LongChunkCode(ChunkCode("slu-"), '['), ChunkCode("slu["));
    EXPECT_EQ(LongChunkCode(ChunkCode("slu]"), '~'), ChunkCode("slu~"));
    EXPECT_TRUE(IsSameLongChunkKind(ChunkCode("slu-"), ChunkCode("slu]")));
    EXPECT_FALSE(IsSameLongChunkKind(ChunkCode("slu-"), ChunkCode("tri]")));
    EXPECT_TRUE(IsLongChunkDataCode(ChunkCode("tup-")));
    EXPECT_FALSE(IsLongChunkDataCode(ChunkCode("tup[")));
    EXPECT_TRUE(IsLongChunkMarkerCode(ChunkCode("dyn[")));
    EXPECT_TRUE(IsLongChunkMarkerCode(ChunkCode("oss]")));
    // Ties and beams have no markers.
    EXPECT_FALSE(IsLongChunkMarkerCode(ChunkCode("tie[")));
    EXPECT_FALSE(IsLongChunkMarkerCode(ChunkCode("bea]")));
    EXPECT_FALSE(IsLongChunkMarkerCode(ChunkCode("slu~")));
}

TEST(LongChunkKinds, UnknownCodesMakeNothingAndARegisteredKindWinsOverNone)
{
    EXPECT_EQ(CreateLongChunkData(ChunkCode("zzz-"), 5, 0), nullptr);
    EXPECT_EQ(CreateLongChunkData(0, 5, 0), nullptr);
    {
        ScopedSpanKind kind;
        std::unique_ptr<CLongChunkData> data(CreateLongChunkData(kTestSpanType, 5, 0));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetID(), 5u);
        EXPECT_EQ(data->GetType(), kTestSpanType);
        // A creator that makes a data of another code is refused.
        ScopedSpanKind wrong(ChunkCode("oss-"), &CTestSpanData::Make);
        EXPECT_EQ(CreateLongChunkData(ChunkCode("oss-"), 6, 0), nullptr);
    }
    // The registration is gone: the code makes the table's own kind again.
    std::unique_ptr<CLongChunkData> after(CreateLongChunkData(kTestSpanType, 7, 0));
    EXPECT_EQ(dynamic_cast<CTestSpanData*>(after.get()), nullptr);
}

TEST(LongChunkLinks, DataAndMarkerNameEachOtherAndAMarkerOfAnotherKindIsRefused)
{
    ScopedSpanKind kind;
    CTestSpanData data(kTestSpanType, 1);
    CLongChunkEnd begin(2, ChunkCode("al8["));
    CLongChunkEnd end(3, ChunkCode("al8]"));
    CLongChunkEnd foreign(4, ChunkCode("slu["));
    EXPECT_TRUE(data.SetEnd(&begin));
    EXPECT_TRUE(data.SetEnd(&end));
    EXPECT_FALSE(data.SetEnd(&foreign));
    EXPECT_EQ(data.GetBeginChunk(), &begin);
    EXPECT_EQ(data.GetEndChunk(), &end);
    EXPECT_EQ(foreign.GetOwner(), nullptr);
    EXPECT_TRUE(begin.IsLeftEnd());
    EXPECT_FALSE(begin.IsRightEnd());
    EXPECT_TRUE(end.IsRightEnd());
    EXPECT_EQ(begin.GetVoice(), -1);
    data.SetVoiceDirect(2);
    EXPECT_EQ(end.GetVoice(), 2);
    data.RemoveEnd(&end);
    EXPECT_EQ(end.GetOwner(), nullptr);
    EXPECT_EQ(data.GetEndChunk(), nullptr);
    EXPECT_FALSE(data.IsUsefull());
    // A marker without owner answers all voices.
    EXPECT_EQ(end.GetVoice(), -1);
}

TEST(LongChunkLinks, AMarkerThatGoesUnlinksItselfAndADataThatGoesReleasesItsMarkers)
{
    ScopedSpanKind kind;
    auto* data = new CTestSpanData(kTestSpanType, 1);
    auto* begin = new CLongChunkEnd(2, ChunkCode("al8["));
    CLongChunkEnd end(3, ChunkCode("al8]"));
    data->SetEnd(begin);
    data->SetEnd(&end);
    delete begin;
    EXPECT_EQ(data->GetBeginChunk(), nullptr);
    delete data;
    EXPECT_EQ(end.GetOwner(), nullptr);
}

TEST(LongChunkPieces, OnePiecePerCoveredMeasureReusedWithTheirIdentifiers)
{
    SpanScore s(5);
    CTestSpanData* data = s.Create(s.measure(1), 4000, s.measure(3), 9000);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetNumPieces(), 3);
    EXPECT_TRUE(PiecesIn(s.measure(0)).empty());
    EXPECT_TRUE(PiecesIn(s.measure(4)).empty());
    for (int i = 0; i < 3; ++i) {
        CLongChunk* piece = data->GetPieces()[static_cast<std::size_t>(i)];
        EXPECT_EQ(piece->GetMeasure(), s.measure(i + 1));
        EXPECT_EQ(piece->GetType(), ChunkCode("al8~"));
        EXPECT_EQ(piece->GetLogicalPos(), 0x7FFF);
        EXPECT_EQ(piece->GetImportantID(), data->GetID());
        EXPECT_EQ(piece->IsFirst(), i == 0);
        EXPECT_EQ(piece->IsLast(), i == 2);
    }
    const uint32_t middle = data->GetPieces()[1]->GetID();
    const uint32_t last = data->GetPieces()[2]->GetID();
    // The end moves one measure on: the kept pieces keep their identifiers.
    COpMeasureChunkChangeMeasure::DoIt(data->GetEndChunk(), s.measure(4));
    data->CheckMeasures();
    ASSERT_EQ(data->GetNumPieces(), 4);
    EXPECT_EQ(data->GetPieces()[1]->GetID(), middle);
    EXPECT_EQ(data->GetPieces()[2]->GetID(), last);
    // Back to one measure: the other pieces leave their measures.
    COpMeasureChunkChangeMeasure::DoIt(data->GetEndChunk(), s.measure(1));
    data->CheckMeasures();
    ASSERT_EQ(data->GetNumPieces(), 1);
    for (int i = 2; i <= 4; ++i)
        EXPECT_TRUE(PiecesIn(s.measure(i)).empty()) << i;
    // Hiding is the symbol's.
    data->GetPieces()[0]->SetHiddenDirect(true);
    EXPECT_TRUE(data->IsHidden());
}

TEST(LongChunkPieces, ASymbolThatLostAMarkerHasNoPiecesAndAPieceThatGoesLeavesTheList)
{
    SpanScore s(3);
    CTestSpanData* data = s.Create(s.measure(0), 1000, s.measure(2), 1000);
    ASSERT_EQ(data->GetNumPieces(), 3);
    CLongChunk* middle = data->GetPieces()[1];
    middle->RemoveSelfFromMeasure(s.measure(1), true, nullptr);
    EXPECT_EQ(data->GetNumPieces(), 2);
    COpLongChunkEndDel::DoIt(data->GetEndChunk());
    EXPECT_EQ(data->GetEndChunk(), nullptr);
    data->CheckMeasures();
    EXPECT_EQ(data->GetNumPieces(), 0);
    EXPECT_TRUE(PiecesIn(s.measure(0)).empty());
    // The staff's clean-up deletes it.
    s.staff()->RemoveUnusedLongs(nullptr);
    EXPECT_TRUE(s.staff()->GetLongChunks().empty());
}

struct ExtentCase
{
    const char* name;
    int firstMeasure, beginPos, lastMeasure, endPos;
};

class LongChunkExtents : public ::testing::TestWithParam<ExtentCase>
{
};

TEST_P(LongChunkExtents, PiecesSpanTheirMeasuresFromTheBeginToTheEnd)
{
    const ExtentCase& c = GetParam();
    SpanScore s(5);
    CTestSpanData* data = s.Create(s.measure(c.firstMeasure), c.beginPos, s.measure(c.lastMeasure), c.endPos);
    ASSERT_NE(data, nullptr);
    const auto count = static_cast<std::size_t>(c.lastMeasure - c.firstMeasure + 1);
    ASSERT_EQ(data->GetPieces().size(), count);
    std::vector<int> begin(count), end(count);
    for (std::size_t i = 0; i < count; ++i) {
        begin[i] = 0;
        end[i] = s.measure(c.firstMeasure + static_cast<int>(i))->GetCurrentWidth();
    }
    begin.front() = data->GetBeginChunk()->GetCurrentPos();
    end.back() = data->GetEndChunk()->GetCurrentPos();
    int total = 0;
    for (std::size_t i = 0; i < count; ++i)
        total += end[i] - begin[i];
    int before = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CLongChunk* piece = data->GetPieces()[i];
        EXPECT_EQ(piece->GetBeginX(), begin[i]) << i;
        EXPECT_EQ(piece->GetEndX(), end[i]) << i;
        EXPECT_EQ(piece->GetPrevLength(), before) << i;
        EXPECT_EQ(piece->GetNextLength(), total - before - (end[i] - begin[i])) << i;
        before += end[i] - begin[i];
    }
    EXPECT_EQ(data->GetTotalLength(), std::max(total, 1));
}

INSTANTIATE_TEST_SUITE_P(OneAndFourMeasures, LongChunkExtents,
                         ::testing::Values(ExtentCase{"OneMeasure", 2, 3000, 2, 21000},
                                           ExtentCase{"SamePlace", 2, 8000, 2, 8000},
                                           ExtentCase{"FourMeasures", 0, 30000, 3, 2000},
                                           ExtentCase{"FourMeasuresFromTheEdges", 1, 0, 4, 32768}),
                         qn::test::CaseName<ExtentCase>);

TEST(LongChunkExtents, AOneMeasureSymbolHasTheMarkersPositionsAsItsExtent)
{
    SpanScore s(1);
    CTestSpanData* data = s.Create(s.measure(), 4096, s.measure(), 16384);
    ASSERT_EQ(data->GetNumPieces(), 1);
    const CMeasure* m = s.measure();
    EXPECT_EQ(data->GetPieces()[0]->GetBeginX(), CMeasureChunk::PositionToX(m, 4096));
    EXPECT_EQ(data->GetPieces()[0]->GetEndX(), CMeasureChunk::PositionToX(m, 16384));
    EXPECT_EQ(data->GetPieces()[0]->GetPrevLength(), 0);
    EXPECT_EQ(data->GetPieces()[0]->GetNextLength(), 0);
}

// --- Moves.

struct MoveCase
{
    const char* name;
    bool moveBegin;      // else the end marker
    int lineFirst;       // measure index of the staff line's first measure
    int lineLast;        // and its last
    int from;            // the moved marker's measure
    int to;              // the requested position
    int otherMeasure;    // the other marker
    int otherPosition;
    int expectMeasure;
    int expectPosition;
};

class LongChunkMove : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(LongChunkMove, MovesWithinAndAcrossMeasuresOfTheStaffLine)
{
    const MoveCase& c = GetParam();
    SpanScore s(4);
    CTestSpanData* data = c.moveBegin ? s.Create(s.measure(c.from), 1000, s.measure(c.otherMeasure), c.otherPosition)
                                      : s.Create(s.measure(c.otherMeasure), c.otherPosition, s.measure(c.from), 1000);
    ASSERT_NE(data, nullptr);
    CENFStaff line;
    line.m_pFirstMeasure = s.measure(c.lineFirst);
    line.m_pLastMeasure = s.measure(c.lineLast);
    CLongChunkEnd* marker = c.moveBegin ? data->GetBeginChunk() : data->GetEndChunk();
    marker->Move(&line, c.to, nullptr);
    EXPECT_EQ(marker->GetMeasure(), s.measure(c.expectMeasure));
    EXPECT_EQ(marker->GetLogicalPos(), c.expectPosition);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongChunkMove,
    ::testing::Values(
        // Left of the measure into the previous one, modulo a measure.
        MoveCase{"LeftIntoThePrevious", true, 0, 3, 1, -5000, 3, 1000, 0, 27768},
        // The first measure of the score stops at 0.
        MoveCase{"FirstOfTheScoreStopsAtZero", true, 1, 3, 0, -5000, 3, 1000, 0, 0},
        // The first measure of the staff line keeps the negative position.
        MoveCase{"FirstOfTheLineKeepsIt", true, 0, 3, 0, -5000, 3, 1000, 0, -5000},
        // Right of the measure into the next one.
        MoveCase{"RightIntoTheNext", false, 0, 3, 2, 40000, 0, 1000, 3, 7232},
        MoveCase{"FarRightStaysOneMeasureOn", false, 0, 3, 1, 80000, 0, 1000, 2, 14464},
        // Past the last measure of the staff: clamped.
        MoveCase{"PastTheStaffClamps", false, 0, 2, 3, 40000, 0, 1000, 3, 32768},
        // The last measure of the line keeps it.
        MoveCase{"LastOfTheLineKeepsIt", false, 0, 3, 3, 40000, 0, 1000, 3, 40000},
        // The ends keep their order inside one measure.
        MoveCase{"BeginPastTheEnd", true, 0, 3, 1, 9000, 1, 5000, 1, 4999},
        MoveCase{"BeginOntoTheEnd", true, 0, 3, 1, 5000, 1, 5000, 1, 5000},
        MoveCase{"EndBeforeTheBegin", false, 0, 3, 1, 500, 1, 800, 1, 801}),
    qn::test::CaseName<MoveCase>);

TEST(LongChunkMove, AHiddenMeasureIsShownWhenAMarkerMovesIntoIt)
{
    SpanScore s(3);
    CTestSpanData* data = s.Create(s.measure(1), 1000, s.measure(2), 1000);
    s.measure(0)->SetVisibleDirect(false);
    CENFStaff line;
    line.m_pFirstMeasure = s.measure(0);
    line.m_pLastMeasure = s.measure(2);
    data->GetBeginChunk()->Move(&line, -100, nullptr);
    EXPECT_EQ(data->GetBeginChunk()->GetMeasure(), s.measure(0));
    EXPECT_TRUE(s.measure(0)->IsVisible());
}

TEST(LongChunkMove, AHandleDragMovesTheEndAndRebuildsThePieces)
{
    SpanScore s(3);
    CTestSpanData* data = s.Create(s.measure(0), 1000, s.measure(0), 9000);
    ASSERT_EQ(data->GetNumPieces(), 1);
    CENFStaff line;
    line.m_pFirstMeasure = s.measure(0);
    line.m_pLastMeasure = s.measure(2);
    CEditShapePointPool handles;
    CStaffRectPool rects;
    std::vector<int> rectList;
    CLongChunk* piece = data->GetPieces()[0];
    piece->CalculateChunkRectangles(&rects, 0, 0, rectList, 0);
    ASSERT_EQ(rectList.size(), 1u);
    CStaffRect* rect = rects.Get(rectList[0]);
    rect->m_pStaff = &line;
    std::vector<int> list;
    piece->CreateEditShapePoints(&handles, list, rect);
    ASSERT_EQ(list.size(), 2u);
    CEditShapePoint* endHandle = handles.Get(list[1]);
    EXPECT_EQ(endHandle->GetSubIndex(), CLongChunk::kHandleEnd | CLongChunk::kHandleBasePitch);
    EXPECT_EQ(endHandle->m_nX, rect->m_nRight);
    EXPECT_NE(endHandle->m_nFlags & CEditShapePoint::kRelativeX, 0u);
    // Drag into the next measure, one step lower.
    const CMeasure* next = s.measure(1);
    const int x = next->GetXOffset() + CMeasureChunk::PositionToX(next, 6000);
    s.op().BeginOperation(44000);
    piece->RealizeMoveTo(endHandle, x, CTestSpanData::kDefaultPitch - 256, &s.op());
    s.op().FinishOperation();
    EXPECT_EQ(data->GetEndChunk()->GetMeasure(), s.measure(1));
    EXPECT_NEAR(data->GetEndChunk()->GetLogicalPos(), 6000, 8);
    EXPECT_EQ(data->GetBasePitchEx(), CTestSpanData::kDefaultPitch - 256);
    EXPECT_EQ(data->GetNumPieces(), 2);
}

// --- Copy marking.

TEST(LongChunkCopy, MarkingEitherMarkerMarksTheWholeSymbol)
{
    SpanScore s(2);
    CTestSpanData* data = s.Create(s.measure(0), 1000, s.measure(1), 1000);
    data->GetEndChunk()->ToCopy(true);
    EXPECT_TRUE(data->IsToCopy());
    EXPECT_TRUE(data->GetBeginChunk()->IsToCopy());
    data->GetBeginChunk()->ToCopy(false);
    EXPECT_FALSE(data->IsToCopy());
    EXPECT_FALSE(data->GetEndChunk()->IsToCopy());
}

TEST(LongChunkCopy, ASelectedMeasureOfAMarkerWantsTheSymbol)
{
    SpanScore s(3);
    CTestSpanData* data = s.Create(s.measure(0), 1000, s.measure(1), 1000);
    EXPECT_FALSE(data->SelectedToCopy());
    s.measure(1)->SelectMeasure();
    EXPECT_TRUE(data->SelectedToCopy());
    EXPECT_TRUE(data->GetBeginChunk()->IsToCopy());
    s.measure(1)->UnselectMeasure();
    data->GetBeginChunk()->ToCopy(false);
    data->Select();
    EXPECT_TRUE(data->SelectedToCopy());
}

TEST(LongChunkCopy, VoicesOneMarkAllVoicesAndVoiceOneButNotVoiceZero)
{
    SpanScore s(1);
    const int voices[] = {1};
    struct Case
    {
        int voice;
        bool marked;
    };
    for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{3, false}}) {
        CTestSpanData* data = s.Create(s.measure(), 1000, s.measure(), 2000);
        data->SetVoiceDirect(c.voice);
        data->ToCopyVoices(voices, 1, false);
        EXPECT_EQ(data->IsToCopy(), c.marked) << c.voice;
        EXPECT_EQ(data->GetBeginChunk()->IsToCopy(), c.marked) << c.voice;
        data->ToCopy(false);
        // The marker's own test: all voices match none.
        data->GetEndChunk()->ToCopyVoices(voices, 1, false);
        EXPECT_EQ(data->GetEndChunk()->IsToCopy(), c.voice == 1) << c.voice;
        data->ToCopy(false);
    }
}

// --- The staff's list.

TEST(StaffLongSymbols, TheListKeepsInsertionOrderAndFindsByIdentifierAndType)
{
    SpanScore s(2);
    CStaff* staff = s.staff();
    EXPECT_EQ(staff->GetFirstLongChunk(0), nullptr);
    CTestSpanData* first = s.Create(s.measure(0), 1000, s.measure(1), 1000);
    CLongChunkData* other = nullptr;
    {
        ScopedSpanKind kind(ChunkCode("oss-"), &CTestSpanData::MakeAs<ChunkCode("oss-")>);
        ASSERT_TRUE(COpLongChunkCreate::DoIt(staff, ChunkCode("oss-"), 900, 0));
        other = staff->FindLongChunkByID(900);
    }
    ASSERT_NE(other, nullptr);
    CTestSpanData* second = s.Create(s.measure(0), 3000, s.measure(0), 4000);
    ASSERT_EQ(staff->GetLongChunks().size(), 3u);
    EXPECT_EQ(staff->GetLongChunks()[2], second);
    EXPECT_EQ(staff->GetFirstLongChunk(0), first);
    EXPECT_EQ(staff->GetFirstLongChunk(ChunkCode("oss-")), other);
    EXPECT_EQ(staff->FindLongChunkByID(second->GetID()), second);
    // Inserting twice keeps one entry; removing a stranger changes nothing.
    EXPECT_TRUE(staff->InsertLongChunkDirect(first));
    EXPECT_EQ(staff->GetLongChunks().size(), 3u);
    CTestSpanData stranger(kTestSpanType, 5000);
    staff->RemoveLongChunkDirect(&stranger);
    EXPECT_EQ(staff->GetLongChunks().size(), 3u);
    // The same identifier twice on one staff is refused.
    EXPECT_FALSE(COpLongChunkCreate::DoIt(staff, kTestSpanType, second->GetID(), 0));
}

TEST(StaffLongSymbols, RemovingAllSymbolsEmptiesTheListAndLeavesNoMarkers)
{
    SpanScore s(2);
    s.Create(s.measure(0), 1000, s.measure(1), 1000);
    s.Create(s.measure(1), 1000, s.measure(1), 2000);
    s.staff()->RemoveAllLongSymbols(nullptr);
    EXPECT_TRUE(s.staff()->GetLongChunks().empty());
    EXPECT_TRUE(s.measure(0)->GetChunks().empty());
    EXPECT_TRUE(s.measure(1)->GetChunks().empty());
}

TEST(StaffLongSymbols, IncompleteSymbolsAreRemovedAndASymbolOverNoNoteIsTrimmedAway)
{
    SpanScore s(2);
    CLongChunkData* data = s.Create(s.measure(0), 1000, s.measure(1), 1000);
    s.staff()->RemoveIncompleteSymbols(nullptr);
    EXPECT_EQ(s.staff()->GetLongChunks().size(), 1u);
    // Neither measure has a note: the begin marker moves on into the
    // second measure, where the symbol has nothing left to span.
    CScoreObjectList removed;
    s.staff()->TrimLongSymbols(nullptr, &removed);
    EXPECT_TRUE(removed.Contains(data));
    EXPECT_TRUE(s.staff()->GetLongChunks().empty());
    EXPECT_TRUE(s.measure(0)->GetChunks().empty());
    EXPECT_TRUE(s.measure(1)->GetChunks().empty());
    removed.clear();  // names only
}

TEST(StaffLongSymbols, HairpinRowsSelectOnlyCrescendoAndDecrescendo)
{
    // A kind that counts the staff-wide changes it receives.
    struct Counting : CTestSpanData
    {
        using CTestSpanData::CTestSpanData;
        void ChangeBeginEndPermill(CScoreOperator*, int, int) override { ++changes; }
        LongChunkSubType GetSubType() const override { return 3; }
        int changes = 0;
    };
    SpanScore s(1);
    auto* data = new Counting(ChunkCode("dyn-"), 77);
    ASSERT_TRUE(data->InsertSelf(s.staff()));
    s.staff()->ChangeAllHearpins(nullptr, 600, 1400, 3);
    s.staff()->ChangeAllHearpins(nullptr, 600, 1400, 1);
    EXPECT_EQ(data->changes, 0);
}

// --- Staff correction.

TEST(LongChunkStaffCorrection, ASymbolWhoseMarkersLieOnAnotherStaffIsRecreatedThere)
{
    SpanScore s(2, 2);
    CStaff* upper = s.staff(0);
    CStaff* lower = s.staff(1);
    CLongChunkData* data = s.Place(upper, 600, s.cell(0, 1), 2500, s.cell(1, 1), 7000);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->GetEndChunk(), nullptr);
    data->SetVoiceDirect(2);
    data->SetBasePitchExDirect(0x08800400);
    upper->CorrectLongSymbols(nullptr);
    EXPECT_TRUE(upper->GetLongChunks().empty());
    ASSERT_EQ(lower->GetLongChunks().size(), 1u);
    CLongChunkData* moved = lower->GetLongChunks()[0];
    EXPECT_NE(moved->GetID(), 600u);
    EXPECT_EQ(moved->GetVoice(), 2);
    EXPECT_EQ(moved->GetBasePitchEx(), 0x08800400);
    ASSERT_NE(moved->GetBeginChunk(), nullptr);
    EXPECT_EQ(moved->GetBeginChunk()->GetMeasure(), s.cell(0, 1));
    EXPECT_EQ(moved->GetBeginChunk()->GetLogicalPos(), 2500);
    EXPECT_EQ(moved->GetEndChunk()->GetMeasure(), s.cell(1, 1));
    EXPECT_EQ(moved->GetEndChunk()->GetLogicalPos(), 7000);
    // The old markers are gone with the old symbol.
    EXPECT_EQ(s.cell(0, 1)->FindChunkByID(601), nullptr);
    EXPECT_EQ(s.cell(0, 1)->GetChunks().size(), 1u);
}

TEST(LongChunkStaffCorrection, EndsOnTwoStavesDeleteTheSymbol)
{
    SpanScore s(2, 2);
    CStaff* upper = s.staff(0);
    ASSERT_NE(s.Place(upper, 600, s.cell(0, 0), 2500, s.cell(1, 1), 7000), nullptr);
    upper->CorrectLongSymbols(nullptr);
    EXPECT_TRUE(upper->GetLongChunks().empty());
    EXPECT_TRUE(s.staff(1)->GetLongChunks().empty());
    EXPECT_TRUE(s.cell(0, 0)->GetChunks().empty());
    EXPECT_TRUE(s.cell(1, 1)->GetChunks().empty());
}

// --- Paste.

// Records a measure paste at offset n as the measure paste does: the
// target from offset 0, and the next measure from 32768 - n.
void MapMeasure(CPasteAssociationsMap& map, const CMeasure* source, CMeasure* target, int n)
{
    map.insertMeasure(static_cast<int>(source->GetID()), 0, target);
    if (n >= 1 && target->GetNextMeasure() != nullptr)
        map.insertMeasure(static_cast<int>(source->GetID()), 32768 - n, target->GetNextMeasure());
}

TEST(LongChunkPaste, AMarkerShiftedTo40000LandsAt7232InTheNextMeasure)
{
    SpanScore source(2);
    CTestSpanData* copied = source.Create(source.measure(0), 32000, source.measure(1), 1000);
    copied->SetVoiceDirect(1);
    SpanScore target(3);
    CPasteAssociationsMap map;
    MapMeasure(map, source.measure(0), target.measure(0), 8000);
    MapMeasure(map, source.measure(1), target.measure(1), 8000);
    target.op().BeginOperation(44000);
    copied->PasteCopyOfSelf(target.staff(), &target.op(), &map, 0, 8000);
    target.op().FinishOperation();
    ASSERT_EQ(target.staff()->GetLongChunks().size(), 1u);
    CLongChunkData* pasted = target.staff()->GetLongChunks()[0];
    EXPECT_EQ(pasted->GetBeginChunk()->GetMeasure(), target.measure(1));
    EXPECT_EQ(pasted->GetBeginChunk()->GetLogicalPos(), 7232);
    EXPECT_EQ(pasted->GetEndChunk()->GetMeasure(), target.measure(1));
    EXPECT_EQ(pasted->GetEndChunk()->GetLogicalPos(), 9000);
    EXPECT_EQ(pasted->GetVoice(), 1);
    EXPECT_EQ(map.Find(copied->GetID()), pasted);
    // The saved target holds the records as the fixture lays them out.
    const std::vector<char> saved = SaveBytes(target.score());
    const auto holds = [&saved](const std::vector<char>& record) {
        return std::search(saved.begin(), saved.end(), record.begin(), record.end()) != saved.end();
    };
    const uint32_t next = target.measure(1)->GetID();
    EXPECT_TRUE(holds(Record("al8[", pasted->GetBeginChunk()->GetID(),
                             Concat({U32(next), I32(7232), U32(pasted->GetID())}))));
    EXPECT_TRUE(holds(Record("al8]", pasted->GetEndChunk()->GetID(),
                             Concat({U32(next), I32(9000), U32(pasted->GetID())}))));
    EXPECT_TRUE(holds(Record("al8-", pasted->GetID(),
                             Concat({U32(target.staff()->GetID()), U32(pasted->GetBeginChunk()->GetID()),
                                     U32(pasted->GetEndChunk()->GetID()), U8(0), U8(1),
                                     U32(CTestSpanData::kDefaultPitch)}))));
    EXPECT_EQ(CountCode(saved, ChunkCode("al8~")), 0);
    // One undo step takes the whole paste back.
    EXPECT_TRUE(target.undo().Undo());
    EXPECT_TRUE(target.staff()->GetLongChunks().empty());
    EXPECT_TRUE(target.measure(1)->GetChunks().empty());
}

TEST(LongChunkPaste, NothingIsCreatedFromTheStaffsLastMeasure)
{
    SpanScore source(2);
    CTestSpanData* copied = source.Create(source.measure(0), 1000, source.measure(1), 30000);
    SpanScore target(2);
    CPasteAssociationsMap map;
    MapMeasure(map, source.measure(0), target.measure(0), 8000);
    MapMeasure(map, source.measure(1), target.measure(1), 8000);
    const std::vector<char> before = SaveBytes(target.score());
    target.op().BeginOperation(44000);
    copied->PasteCopyOfSelf(target.staff(), &target.op(), &map, 0, 8000);
    target.op().FinishOperation();
    EXPECT_TRUE(target.staff()->GetLongChunks().empty());
    EXPECT_EQ(SaveBytes(target.score()), before);
    EXPECT_EQ(target.undo().GetUndoStackLength(), 0u);
}

TEST(LongChunkPaste, ASymbolPastedOneMeasureOnKeepsItsPositions)
{
    SpanScore source(2);
    CTestSpanData* copied = source.Create(source.measure(0), 12000, source.measure(1), 20000);
    SpanScore target(3);
    CPasteAssociationsMap map;
    MapMeasure(map, source.measure(0), target.measure(1), 0);
    MapMeasure(map, source.measure(1), target.measure(2), 0);
    copied->PasteCopyOfSelf(target.staff(), nullptr, &map, 0, 0);
    ASSERT_EQ(target.staff()->GetLongChunks().size(), 1u);
    const CLongChunkData* pasted = target.staff()->GetLongChunks()[0];
    EXPECT_EQ(pasted->GetBeginChunk()->GetMeasure(), target.measure(1));
    EXPECT_EQ(pasted->GetBeginChunk()->GetLogicalPos(), 12000);
    EXPECT_EQ(pasted->GetEndChunk()->GetMeasure(), target.measure(2));
    EXPECT_EQ(pasted->GetEndChunk()->GetLogicalPos(), 20000);
}

TEST(LongChunkPaste, AnUnmappedMeasurePastesNothing)
{
    SpanScore source(2);
    CTestSpanData* copied = source.Create(source.measure(0), 1000, source.measure(1), 3000);
    SpanScore target(2);
    CPasteAssociationsMap map;
    MapMeasure(map, source.measure(0), target.measure(0), 0);
    copied->PasteCopyOfSelf(target.staff(), nullptr, &map, 0, 0);
    EXPECT_TRUE(target.staff()->GetLongChunks().empty());
    EXPECT_TRUE(target.measure(0)->GetChunks().empty());
}

} // namespace
} // namespace qn

namespace qn {
namespace {

using namespace test;

TEST(LongChunkPieces, EndsInTheWrongOrderOrOnTwoStavesGiveNoPieces)
{
    SpanScore s(4, 2);
    ASSERT_TRUE(COpLongChunkCreate::DoIt(s.staff(), kTestSpanType, 500, 0));
    CLongChunkData* data = s.staff()->FindLongChunkByID(500);
    ASSERT_TRUE(COpLongChunkEndCreate::DoIt(data, s.cell(2, 0), ChunkCode("al8["), 501, 1000));
    ASSERT_TRUE(COpLongChunkEndCreate::DoIt(data, s.cell(0, 0), ChunkCode("al8]"), 502, 1000));
    data->CheckMeasures();
    EXPECT_EQ(data->GetNumPieces(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.cell(i, 0)->GetChunks().size(), i == 0 || i == 2 ? 1u : 0u) << i;
    COpMeasureChunkChangeMeasure::DoIt(data->GetEndChunk(), s.cell(3, 1));
    data->CheckMeasures();
    EXPECT_EQ(data->GetNumPieces(), 0);
}

} // namespace
} // namespace qn
