// Ossia passages: the record against hand-made bytes in new and old files,
// files that keep them, the zones of the pieces, the snapping of moved
// markers, paste (also past the staff's end), selection, the tools that
// apply, and creation and deletion with undo.

#include "DynamicSpanTestSupport.h"
#include "SpanningTestSupport.h"

#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/OssiaChunk.h"
#include "Score/Spanning/OssiaChunkData.h"
#include "Score/Spanning/SpanningKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn::test {
namespace {

// A part with a staff and an ossia staff above it (the second staff), over
// `systems` systems laid out as one line.
class OssiaScore : public DynamicSpanScore
{
public:
    explicit OssiaScore(int systems = 3) : DynamicSpanScore(systems)
    {
        AddStaff()->SetKind(kStaffOssiaAbove);
        for (int i = 0; i < systems; ++i) {
            measureOf(1, i)->SetXOffset(x);
            x += measureOf(1, i)->GetCurrentWidth();
        }
    }

    CStaff* ossiaStaff() { return staff(1); }
    CMeasure* at(int system) { return measureOf(1, system); }

    // An ossia created as an edit, with its pieces built.
    COssiaChunkData* Add(CMeasure* m1, int p1, CMeasure* m2, int p2)
    {
        COssiaChunkData* data = nullptr;
        InOperation([&] { data = COssiaChunkData::Create(&op(), m1, p1, m2, p2); });
        return data;
    }

private:
    int x = 0;
};

TEST(OssiaRecord, ReadsTheCommonFieldsInNewAndOldFilesAndWritesThemAlone)
{
    // The record is the common spanning-symbol record and nothing else, in
    // every version.
    const std::vector<char> payload = Concat({
        U32(21),  // staff id
        U32(22),  // begin marker id ('oss[')
        U32(23),  // end marker id ('oss]')
        U8(1),    // hidden
    });
    for (const unsigned short version : {586, 585, 529, 500}) {
        SCOPED_TRACE(version);
        COssiaChunkData data(20);
        LoadRecord(data, *Reader(Record("oss-", 20, payload), version));
        EXPECT_EQ(data.GetStaffID_Load(), 21u);
        EXPECT_EQ(data.GetEndID_Load(true), 22u);
        EXPECT_EQ(data.GetEndID_Load(false), 23u);
        EXPECT_TRUE(data.IsHidden());
        EXPECT_EQ(data.GetNumAssociatedIDs(), 0);
        // Unlinked, it writes no ids; nothing follows the hidden byte.
        CENFSaver saver{CString()};
        data.Save(saver);
        EXPECT_EQ(WrittenBytes(saver), Record("oss-", 20, Concat({U32(0), U32(0), U32(0), U8(1)})));
    }
}

TEST(OssiaRecord, TheKindsTableMakesTheOssiaAndItsPieces)
{
    std::unique_ptr<CLongChunkData> data(CreateLongChunkData(ChunkCode("oss-"), 7, kLongChunkNoSubType));
    ASSERT_NE(dynamic_cast<COssiaChunkData*>(data.get()), nullptr);
    EXPECT_EQ(data->GetID(), 7u);
    EXPECT_EQ(data->GetBeginCode(), ChunkCode("oss["));
    EXPECT_EQ(data->GetEndCode(), ChunkCode("oss]"));
    EXPECT_EQ(data->GetPieceCode(), ChunkCode("oss~"));
    EXPECT_TRUE(data->HasBasePitch());
    EXPECT_EQ(data->GetBasePitchEx(), 0x08800400);
}

TEST(OssiaFile, AnOssiaSavesItsRecordsAndLoadsWithFreshPieces)
{
    OssiaScore built(3);
    COssiaChunkData* ossia = built.Add(built.at(0), 4000, built.at(2), 20000);
    ASSERT_NE(ossia, nullptr);
    const std::vector<char> bytes = SaveBytes(built.score());
    const std::vector<char> record =
        Record("oss-", ossia->GetID(),
               Concat({U32(built.ossiaStaff()->GetID()),          // staff
                       U32(ossia->GetBeginChunk()->GetID()),      // begin marker
                       U32(ossia->GetEndChunk()->GetID()),        // end marker
                       U8(0)}));                                  // hidden
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), record.begin(), record.end()), bytes.end());
    const std::vector<char> begin = Record("oss[", ossia->GetBeginChunk()->GetID(),
                                           Concat({U32(built.at(0)->GetID()), I32(4000), U32(ossia->GetID())}));
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), begin.begin(), begin.end()), bytes.end());
    EXPECT_EQ(CountCode(bytes, ChunkCode("oss~")), 0);

    CQuillatone4Doc loaded;
    ASSERT_TRUE(LoadScore(loaded, bytes).loaded);
    CStaff* staff = loaded.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(1);
    EXPECT_TRUE(staff->IsOssia());
    ASSERT_EQ(staff->GetLongChunks().size(), 1u);
    auto* back = dynamic_cast<COssiaChunkData*>(staff->GetLongChunks()[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetNumPieces(), 3);
    EXPECT_EQ(back->GetBeginChunk()->GetLogicalPos(), 4000);
    EXPECT_EQ(back->GetEndChunk()->GetLogicalPos(), 20000);
    CQuillatone4Doc again;
    ExpectStableReload(built.score(), again);
}

TEST(Ossia, OneWholeMeasureReachesFromTheLeftEdgeToTheEndOfTheInsideArea)
{
    OssiaScore s(1);
    COssiaChunkData* ossia = s.Add(s.at(0), 0, s.at(0), 32768);
    ASSERT_EQ(ossia->GetNumPieces(), 1);
    const CLongChunk* piece = ossia->GetFirstMeasureAssociation();
    EXPECT_EQ(piece->GetType(), ChunkCode("oss~"));
    EXPECT_EQ(piece->GetBeginX(), 0);
    // 32768 is not the right edge: the end marker's own place counts.
    EXPECT_EQ(piece->GetEndX(), ossia->GetEndChunk()->GetCurrentPos());
    EXPECT_TRUE(ossia->IsFirst(piece));
    EXPECT_TRUE(ossia->IsLast(piece));
}

TEST(Ossia, ThreeMeasuresHaveThreePiecesAndTheEdgesReachTheMeasuresEnds)
{
    OssiaScore s(3);
    COssiaChunkData* ossia = s.Add(s.at(0), 6000, s.at(2), 32767);
    ASSERT_EQ(ossia->GetNumPieces(), 3);
    const std::vector<CLongChunk*>& pieces = ossia->GetPieces();
    EXPECT_EQ(pieces[0]->GetBeginX(), ossia->GetBeginChunk()->GetCurrentPos());
    EXPECT_EQ(pieces[0]->GetEndX(), s.at(0)->GetCurrentWidth());
    EXPECT_EQ(pieces[1]->GetBeginX(), 0);
    EXPECT_EQ(pieces[1]->GetEndX(), s.at(1)->GetCurrentWidth());
    EXPECT_EQ(pieces[1]->GetPrevLength(), pieces[0]->GetEndX() - pieces[0]->GetBeginX());
    EXPECT_EQ(pieces[1]->GetNextLength(), pieces[2]->GetEndX() - pieces[2]->GetBeginX());
    // The end at 32767 takes the last piece to the measure's full width,
    // end zone included.
    EXPECT_EQ(pieces[2]->GetEndX(), s.at(2)->GetCurrentWidth());
    EXPECT_FALSE(ossia->IsFirst(pieces[1]));
    EXPECT_FALSE(ossia->IsLast(pieces[1]));
    EXPECT_FALSE(ossia->IsFirst(nullptr));
}

TEST(Ossia, ThePiecesZoneIsTheHitRectangleOneStepAroundTheMiddleLine)
{
    OssiaScore s(2);
    COssiaChunkData* ossia = s.Add(s.at(0), 5000, s.at(1), 9000);
    CStaffRectPool rects;
    std::vector<int> list;
    CLongChunk* piece = ossia->GetFirstMeasureAssociation();
    piece->CalculateChunkRectangles(&rects, 40, 16, list, 0);
    ASSERT_EQ(list.size(), 1u);
    const CStaffRect* rect = rects.Get(list[0]);
    EXPECT_EQ(rect->m_nLeft, 40 + piece->GetBeginX());
    EXPECT_EQ(rect->m_nRight, 40 + piece->GetEndX());
    EXPECT_EQ(rect->m_nTop, 0x08800400 + 256);
    EXPECT_EQ(rect->m_nBottom, 0x08800400 - 256);
    EXPECT_EQ(static_cast<COssiaChunk*>(piece)->GetBasePitchEx(), 0x08800400);
}

TEST(Ossia, AnyPieceSelectsTheWholeOssiaWhichOnlySelectionHits)
{
    OssiaScore s(2);
    COssiaChunkData* ossia = s.Add(s.at(0), 5000, s.at(1), 9000);
    CLongChunk* last = ossia->GetLastMeasureAssociation();
    last->Select();
    EXPECT_TRUE(ossia->IsSelected());
    EXPECT_TRUE(ossia->GetFirstMeasureAssociation()->IsSelected());
    ossia->GetFirstMeasureAssociation()->Unselect();
    EXPECT_FALSE(last->IsSelected());
    EXPECT_EQ(last->GetImportantID(), ossia->GetID());
    struct Row
    {
        unsigned mode;
        unsigned flags;
        bool accepted;
    };
    const Row rows[] = {
        {0x100, 0, true}, {0x140, 0, true}, {0x100, 1, false}, {0x40, 0, false}, {0, 1, false}, {0x10, 0, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(last->IsOperationRealizable(nullptr, row.mode, 0, row.flags), row.accepted)
            << row.mode << " " << row.flags;
}

struct SnapCase
{
    const char* name;
    int begin;  // in measure 0
    int end;    // in measure 0, or in measure 1 when `endNext`
    bool endNext;
    int snappedBegin;
    int snappedEnd;
};

TEST(Ossia, MovedMarkersSnapToTheEdgesAndComeBackInOrder)
{
    const SnapCase cases[] = {
        {"begin 1500 snaps to the left edge", 1500, 20000, false, 0, 20000},
        {"begin 1637 snaps", 1637, 20000, false, 0, 20000},
        {"begin 1638 stays", 1638, 20000, false, 1638, 20000},
        {"end 31200 snaps to the right edge", 5000, 31200, false, 5000, 32767},
        {"end 31131 snaps", 5000, 31131, false, 5000, 32767},
        {"end 31130 stays", 5000, 31130, false, 5000, 31130},
        {"end 1637 in the next measure snaps", 5000, 1637, true, 5000, 0},
        {"begin 31131 before a later measure snaps", 31131, 9000, true, 32767, 9000},
        {"out of order in one measure", 20000, 10000, false, 9999, 20001},
        {"equal positions", 12000, 12000, false, 11999, 12001},
        // Both at the left edge: the begin stays inside the measure.
        {"both snapped to the left edge", 100, 1000, false, 0, 1},
        {"both snapped to the right edge", 31500, 32000, false, 32766, 32768},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.name);
        OssiaScore s(2);
        COssiaChunkData* ossia = s.Add(s.at(0), c.begin, s.at(c.endNext ? 1 : 0), c.end);
        ASSERT_NE(ossia, nullptr);
        const bool changes = c.snappedBegin != c.begin || c.snappedEnd != c.end;
        const auto validate = [&] { s.InOperation([&] { ossia->ValidateEnsPositions(&s.op()); }); };
        if (changes)
            s.ExpectUndoAndRedo(validate);
        else
            validate();
        EXPECT_EQ(ossia->GetBeginChunk()->GetLogicalPos(), c.snappedBegin);
        EXPECT_EQ(ossia->GetEndChunk()->GetLogicalPos(), c.snappedEnd);
        EXPECT_EQ(ossia->GetBeginChunk()->GetMeasure(), s.at(0));
        EXPECT_EQ(ossia->GetEndChunk()->GetMeasure(), s.at(c.endNext ? 1 : 0));
    }
}

TEST(Ossia, AMarkerDraggedNearTheEdgeSnapsInTheSameStep)
{
    OssiaScore s(3);
    COssiaChunkData* ossia = s.Add(s.at(1), 8000, s.at(1), 20000);
    CLongChunkEnd* begin = ossia->GetBeginChunk();
    CLongChunkEnd* end = ossia->GetEndChunk();
    s.ExpectUndoAndRedo([&] {
        s.InOperation([&] {
            begin->Move(nullptr, 1500, &s.op());
            end->Move(nullptr, 31200, &s.op());
        });
    });
    EXPECT_EQ(begin->GetLogicalPos(), 0);
    EXPECT_EQ(end->GetLogicalPos(), 32767);
    EXPECT_EQ(begin->GetMeasure(), s.at(1));
    // At the edges the one piece spans the whole measure.
    s.ossiaStaff()->CheckLongSymbols();
    ASSERT_EQ(ossia->GetNumPieces(), 1);
    EXPECT_EQ(ossia->GetFirstMeasureAssociation()->GetBeginX(), 0);
    EXPECT_EQ(ossia->GetFirstMeasureAssociation()->GetEndX(), s.at(1)->GetCurrentWidth());
}

TEST(Ossia, WithoutRecordingTheSnapIsDirect)
{
    OssiaScore s(1);
    COssiaChunkData* ossia = COssiaChunkData::Create(nullptr, s.at(0), 1500, s.at(0), 31200);
    ASSERT_NE(ossia, nullptr);
    ossia->ValidateEnsPositions(nullptr);
    EXPECT_EQ(ossia->GetBeginChunk()->GetLogicalPos(), 0);
    EXPECT_EQ(ossia->GetEndChunk()->GetLogicalPos(), 32767);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
}

// The map a measure paste at offset n fills: the copied measure's own
// target from 0, and the next measure from 32768 - n when there is one.
CPasteAssociationsMap PasteMap(const CMeasure* copied, CMeasure* target, int offset)
{
    CPasteAssociationsMap map;
    map.insertMeasure(static_cast<int>(copied->GetID()), 0, target);
    if (CMeasure* next = target->GetNextMeasure(); next != nullptr && offset > 0)
        map.insertMeasure(static_cast<int>(copied->GetID()), 32768 - offset, next);
    return map;
}

struct PasteCase
{
    const char* name;
    int begin;
    int end;
    int offset;
    int targetSystem;
    int beginSystem;
    int beginPos;
    int endSystem;
    int endPos;
};

TEST(OssiaPaste, MarkersLandWhereTheMapAndTheOffsetPutThem)
{
    const PasteCase cases[] = {
        {"at 16384 both go to the next measure", 20000, 30000, 16384, 1, 2, 3616, 2, 13616},
        {"at 16384 the begin stays and the end goes on", 10000, 20000, 16384, 1, 1, 26384, 2, 3616},
        {"without offset the positions stay", 20000, 30000, 0, 2, 2, 20000, 2, 30000},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        OssiaScore s(3);
        COssiaChunkData* source = s.Add(s.at(0), c.begin, s.at(0), c.end);
        CPasteAssociationsMap map = PasteMap(s.at(0), s.at(c.targetSystem), c.offset);
        s.ExpectUndoAndRedo([&] {
            s.InOperation([&] { source->PasteCopyOfSelf(s.ossiaStaff(), &s.op(), &map, 0, c.offset); });
            // The map names the new ossia for the objects pasted after it.
            ASSERT_EQ(s.ossiaStaff()->GetLongChunks().size(), 2u);
            EXPECT_EQ(map.Find(source->GetID()), s.ossiaStaff()->GetLongChunks()[1]);
        });
        s.ossiaStaff()->CheckLongSymbols();
        ASSERT_EQ(s.ossiaStaff()->GetLongChunks().size(), 2u);
        auto* copy = dynamic_cast<COssiaChunkData*>(s.ossiaStaff()->GetLongChunks()[1]);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetBeginChunk()->GetMeasure(), s.at(c.beginSystem));
        EXPECT_EQ(copy->GetBeginChunk()->GetLogicalPos(), c.beginPos);
        EXPECT_EQ(copy->GetEndChunk()->GetMeasure(), s.at(c.endSystem));
        EXPECT_EQ(copy->GetEndChunk()->GetLogicalPos(), c.endPos);
        EXPECT_EQ(copy->GetNumPieces(), c.endSystem - c.beginSystem + 1);
    }
}

TEST(OssiaPaste, PastedPastTheStaffsEndItPlacesNothing)
{
    // The target is the staff's last measure: at 16384 both markers fall
    // beyond it.  No data without markers is left behind, nothing is
    // recorded, and the file stays as it was.
    OssiaScore s(2);
    COssiaChunkData* source = s.Add(s.at(0), 20000, s.at(0), 30000);
    CPasteAssociationsMap map = PasteMap(s.at(0), s.at(1), 16384);
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned steps = s.undo().GetUndoStackLength();
    s.InOperation([&] { source->PasteCopyOfSelf(s.ossiaStaff(), &s.op(), &map, 0, 16384); });
    EXPECT_EQ(s.ossiaStaff()->GetLongChunks().size(), 1u);
    EXPECT_EQ(s.at(1)->GetFirstChunk(COssiaChunkData::kBeginType), nullptr);
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), steps);
    EXPECT_EQ(map.Find(source->GetID()), nullptr);
}

TEST(OssiaPaste, OnlyTheEndPastTheStaffsEndPlacesNothingEither)
{
    OssiaScore s(2);
    COssiaChunkData* source = s.Add(s.at(0), 2000, s.at(0), 30000);
    CPasteAssociationsMap map = PasteMap(s.at(0), s.at(1), 16384);
    const std::vector<char> before = SaveBytes(s.score());
    s.InOperation([&] { source->PasteCopyOfSelf(s.ossiaStaff(), &s.op(), &map, 0, 16384); });
    EXPECT_EQ(s.ossiaStaff()->GetLongChunks().size(), 1u);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

TEST(Ossia, CreatingAnOssiaUndoesAndRedoes)
{
    OssiaScore s(3);
    s.ExpectUndoAndRedo([&] { s.Add(s.at(0), 0, s.at(1), 32768); });
    s.ossiaStaff()->CheckLongSymbols();
    ASSERT_EQ(s.ossiaStaff()->GetLongChunks().size(), 1u);
    EXPECT_EQ(s.ossiaStaff()->GetLongChunks()[0]->GetNumPieces(), 2);
}

TEST(Ossia, DeletingAnyPieceOrMarkerRemovesTheOssiaWithBothMarkersAndUndoes)
{
    // Pieces 0 to 2, then the begin and the end marker.
    for (int picked = 0; picked < 5; ++picked) {
        SCOPED_TRACE(picked);
        OssiaScore s(3);
        COssiaChunkData* ossia = s.Add(s.at(0), 3000, s.at(2), 12000);
        const uint32_t id = ossia->GetID();
        CMeasureChunk* chunk = picked < 3 ? static_cast<CMeasureChunk*>(ossia->GetPieces()[static_cast<std::size_t>(picked)])
                               : picked == 3 ? static_cast<CMeasureChunk*>(ossia->GetBeginChunk())
                                             : static_cast<CMeasureChunk*>(ossia->GetEndChunk());
        s.ExpectUndoAndRedo([&] {
            EXPECT_TRUE(chunk->Remove(&s.op(), nullptr));
            s.ossiaStaff()->CheckLongSymbols();
        });
        EXPECT_TRUE(s.ossiaStaff()->GetLongChunks().empty());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(s.at(i)->GetChunks().empty()) << i;
        // Undone, the ossia is back under its identifier.
        ASSERT_TRUE(s.undo().Undo());
        s.ossiaStaff()->CheckLongSymbols();
        EXPECT_NE(s.ossiaStaff()->FindLongChunkByID(id), nullptr);
        EXPECT_EQ(s.ossiaStaff()->FindLongChunkByID(id)->GetNumPieces(), 3);
    }
}

TEST(Ossia, AHiddenOssiaIsHiddenAgainAfterItsDeletionIsUndone)
{
    OssiaScore s(2);
    COssiaChunkData* ossia = s.Add(s.at(0), 3000, s.at(1), 12000);
    s.InOperation([&] { ossia->SetHidden(&s.op(), true); });
    const uint32_t id = ossia->GetID();
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(ossia->Remove(&s.op(), nullptr)); });
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_NE(s.ossiaStaff()->FindLongChunkByID(id), nullptr);
    EXPECT_TRUE(s.ossiaStaff()->FindLongChunkByID(id)->IsHidden());
}

} // namespace
} // namespace qn::test
