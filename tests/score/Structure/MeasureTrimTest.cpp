// Trimming spanning symbols at the ends of a run of measures: where the
// markers go, which symbols are deleted and what the list of removed
// objects holds; every trim is one action that undo and redo give back as
// whole saves, and an operator without history makes the same change.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

void Systems(ChunkScore& s, int count)
{
    for (int i = s.manager().GetNumOfSystems(); i < count; ++i)
        s.manager().InsertNewSystem(static_cast<unsigned long>(i), CSystem::kDefaultWidth, 1);
}

void Chord(ChunkScore& s, int system, int position)
{
    s.AddNote(s.AddStem(s.AddEvent(s.measure(system), position), 0), 0x88004);
}

// A slur whose markers stand exactly where given (one made as an edit
// places its ends next to the notes), with its pieces.
void Slur(ChunkScore& s, int m1, int p1, int m2, int p2)
{
    CStaff* staff = s.manager().GetStaffRef(0);
    const uint32_t id = s.NewID();
    s.NewID();
    s.NewID();
    ASSERT_TRUE(COpLongChunkCreate::DoIt(staff, CSlurChunkData::kType, id, 0));
    CLongChunkData* data = staff->FindLongChunkByID(id);
    ASSERT_TRUE(COpLongChunkEndCreate::DoIt(data, s.measure(m1), CSlurChunkData::kBeginType, id + 1, p1));
    ASSERT_TRUE(COpLongChunkEndCreate::DoIt(data, s.measure(m2), CSlurChunkData::kEndType, id + 2, p2));
    staff->CheckLongSymbols();
}

void Hairpin(ChunkScore& s, int m1, int p1, int m2, int p2)
{
    s.op().BeginOperation(44000);
    CHairpinChunkData::Create(&s.op(), s.measure(m1), p1, s.measure(m2), p2, 1);
    s.op().FinishOperation();
    s.manager().GetStaffRef(0)->CheckLongSymbols();
}

enum class Walk { kLeft, kRight, kStaff };

struct TrimCase
{
    const char* name;
    std::function<void(ChunkScore&)> build;
    int measure;  // the measure trimmed (kLeft, kRight)
    Walk walk;
    std::vector<const char*> after;  // every measure's chunks afterwards
    int symbolsLeft;
    bool changes = true;
};

void Trim(ChunkScore& s, const TrimCase& c, CScoreOperator* op, CScoreObjectList* removed)
{
    switch (c.walk) {
    case Walk::kLeft:
        s.measure(c.measure)->LeftTrimLongSymbols(op, removed);
        break;
    case Walk::kRight:
        s.measure(c.measure)->RightTrimLongSymbols(op, removed);
        break;
    case Walk::kStaff:
        s.manager().GetStaffRef(0)->TrimLongSymbols(op, removed);
        break;
    }
}

const TrimCase kTrimCases[] = {
    // A moved slur marker makes the slur place both its ends at the notes
    // it spans (here the end goes next to the only one, at 5001).
    {"a begin marker is pulled in to the first note",
     [](ChunkScore& s) {
         Chord(s, 0, 5000);
         Chord(s, 0, 25000);
         Slur(s, 0, 1000, 0, 20000);
     },
     0, Walk::kLeft, {"slu[@4999 vert@5000 slu]@5001 vert@25000 slu~@32767"}, 1},
    {"an end marker is pulled back to the last note",
     [](ChunkScore& s) {
         Chord(s, 0, 5000);
         Chord(s, 0, 25000);
         Slur(s, 0, 6000, 0, 30000);
     },
     0, Walk::kRight, {"vert@5000 slu[@6000 vert@25000 slu]@25001 slu~@32767"}, 1},
    {"a hairpin wholly before the first note is deleted",
     [](ChunkScore& s) {
         Chord(s, 0, 5000);
         Hairpin(s, 0, 1000, 0, 3000);
     },
     0, Walk::kLeft, {"vert@5000"}, 0},
    {"a hairpin wholly after the last note is deleted",
     [](ChunkScore& s) {
         Chord(s, 0, 5000);
         Hairpin(s, 0, 8000, 0, 12000);
     },
     0, Walk::kRight, {"vert@5000"}, 0},
    // Its end lies in a later measure at a smaller position: it still
    // spans the note.
    {"a symbol ending in a later measure is kept",
     [](ChunkScore& s) {
         Systems(s, 2);
         Chord(s, 0, 5000);
         Chord(s, 1, 200);
         Slur(s, 0, 1000, 1, 500);
     },
     0, Walk::kLeft, {"slu[@4999 vert@5000 slu~@32767", "vert@200 slu]@201 slu~@32767"}, 1},
    {"the walk stops at the first note",
     [](ChunkScore& s) {
         Chord(s, 0, 5000);
         Hairpin(s, 0, 9000, 0, 12000);
     },
     0, Walk::kLeft, {"vert@5000 dyn[@9000 dyn]@12000 dyn~@32767"}, 1, false},
    {"a begin marker in an empty measure goes before the next one's first chunk",
     [](ChunkScore& s) {
         Systems(s, 3);
         CClefChunk::InsertClef(nullptr, s.measure(1), 0, s.NewID())->SetClefType(nullptr, kClefBass);
         Chord(s, 1, 6000);
         Chord(s, 2, 6000);
         Slur(s, 0, 2000, 2, 20000);
     },
     0, Walk::kLeft, {"slu~@32767", "clef@0 slu[@5999 vert@6000 slu~@32767", "vert@6000 slu]@6001 slu~@32767"}, 1},
    {"a begin marker goes to 0 of a next measure without ordinary chunks",
     [](ChunkScore& s) {
         Systems(s, 3);
         CClefChunk::InsertClef(nullptr, s.measure(1), 0, s.NewID())->SetClefType(nullptr, kClefBass);
         Chord(s, 2, 6000);
         Slur(s, 0, 2000, 2, 20000);
     },
     0, Walk::kLeft, {"slu~@32767", "clef@0 slu[@0 slu~@32767", "vert@6000 slu]@6001 slu~@32767"}, 1},
    {"an end marker in an empty measure goes after the previous one's last chunk",
     [](ChunkScore& s) {
         Systems(s, 3);
         Chord(s, 0, 3000);
         Chord(s, 1, 6000);
         CClefChunk::InsertClef(nullptr, s.measure(1), 30000, s.NewID())->SetClefType(nullptr, kClefBass);
         Slur(s, 0, 3000, 2, 20000);
     },
     2, Walk::kRight, {"vert@3000 slu[@3000 slu~@32767", "vert@6000 slu]@6001 clef@30000 slu~@32767", "slu~@32767"},
     1},
    {"an end marker goes to 32768 of a previous measure without ordinary chunks",
     [](ChunkScore& s) {
         Systems(s, 3);
         Chord(s, 0, 3000);
         Slur(s, 0, 3000, 2, 20000);
     },
     2, Walk::kRight, {"vert@3000 slu[@3000 slu~@32767", "slu~@32767 slu]@32768", "slu~@32767"}, 1},
    {"both markers in an empty measure: deleted",
     [](ChunkScore& s) {
         Systems(s, 2);
         Chord(s, 1, 3000);
         Slur(s, 0, 2000, 0, 9000);
     },
     0, Walk::kLeft, {"", "vert@3000"}, 0},
    // The staff's walk moves the marker into the next measure and trims it
    // there again.
    {"the staff's walk trims a moved marker again",
     [](ChunkScore& s) {
         Systems(s, 3);
         Chord(s, 1, 6000);
         Chord(s, 2, 6000);
         Slur(s, 0, 2000, 2, 20000);
     },
     0, Walk::kStaff, {"slu~@32767", "slu[@5999 vert@6000 slu~@32767", "vert@6000 slu]@6001 slu~@32767"}, 1},
    {"pedal steps are left alone",
     [](ChunkScore& s) {
         Chord(s, 0, 5000);
         s.op().BeginOperation(CLongPedalChunkData::kCaptionInsert);
         CLongPedalChunkData::CreateLongPedal(&s.op(), CLongPedalChunkData::kKindLine, s.measure(0), 1000,
                                              s.measure(0), 3000);
         s.op().FinishOperation();
     },
     0, Walk::kLeft, {"ped^@1000 ped^@3000 vert@5000 ped~@32767"}, 1, false},
};

TEST(MeasureTrimTest, MarkersArePulledInOrTheirSymbolDeletedAsOneAction)
{
    for (const TrimCase& c : kTrimCases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        c.build(s);
        s.Settle();
        const std::vector<char> before = SaveBytes(s.score());
        const unsigned int recorded = s.undo().GetUndoStackLength();
        s.op().BeginOperation(0);
        Trim(s, c, &s.op(), nullptr);
        s.op().FinishOperation();
        for (std::size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(MeasureContents(s.measure(static_cast<int>(i))), c.after[i]) << "measure " << i;
        EXPECT_EQ(static_cast<int>(s.manager().GetStaffRef(0)->GetLongChunks().size()), c.symbolsLeft);
        if (!c.changes) {
            EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
            EXPECT_EQ(SaveBytes(s.score()), before);
            continue;
        }
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded + 1);
        const std::vector<char> after = SaveBytes(s.score());
        ASSERT_TRUE(s.undo().Undo());
        const std::vector<char> undone = SaveBytes(s.score());
        EXPECT_TRUE(undone == before) << "undo: " << FirstDifference(undone, before);
        ASSERT_TRUE(s.undo().Redo());
        const std::vector<char> redone = SaveBytes(s.score());
        EXPECT_TRUE(redone == after) << "redo: " << FirstDifference(redone, after);
        ExpectSoundGrid(s.score());
    }
}

TEST(MeasureTrimTest, TrimmingWithoutHistoryGivesTheSameScore)
{
    for (const TrimCase& c : kTrimCases) {
        SCOPED_TRACE(c.name);
        if (!c.changes)
            continue;  // no action to compare
        ExpectSameWithoutHistory(
            [&](ChunkScore& s) {
                c.build(s);
                s.Settle();
            },
            [&](ChunkScore& s, CScoreOperator& op) { Trim(s, c, &op, nullptr); });
    }
}

// Everything a deleted symbol leaves behind is named: its pieces, the
// data, the marker met and the other marker, in that order.
TEST(MeasureTrimTest, ADeletedSymbolIsListedWithItsPiecesAndMarkers)
{
    ChunkScore s;
    Chord(s, 0, 5000);
    Hairpin(s, 0, 1000, 0, 3000);
    s.Settle();
    CLongChunkData* data = s.manager().GetStaffRef(0)->GetLongChunks().front();
    std::vector<const CScoreObject*> expected(data->GetPieces().begin(), data->GetPieces().end());
    expected.push_back(data);
    expected.push_back(data->GetBeginChunk());
    expected.push_back(data->GetEndChunk());

    CScoreObjectList removed;
    s.op().BeginOperation(0);
    s.measure(0)->LeftTrimLongSymbols(&s.op(), &removed);
    s.op().FinishOperation();
    std::vector<const CScoreObject*> listed(removed.begin(), removed.end());
    EXPECT_EQ(listed, expected);
    removed.clear();
}

// Chunks already listed as removed are passed over by the walks.
TEST(MeasureTrimTest, ChunksAlreadyRemovedArePassedOver)
{
    ChunkScore s;
    Chord(s, 0, 5000);
    Hairpin(s, 0, 1000, 0, 3000);
    s.Settle();
    CLongChunkData* data = s.manager().GetStaffRef(0)->GetLongChunks().front();
    CScoreObjectList removed;
    removed.Add(data->GetBeginChunk());
    removed.Add(data->GetEndChunk());
    const std::vector<char> before = SaveBytes(s.score());
    s.op().BeginOperation(0);
    s.measure(0)->LeftTrimLongSymbols(&s.op(), &removed);
    s.op().FinishOperation();
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(removed.size(), 2u);
    removed.clear();
}

// A begin marker with nowhere to go (no next measure on the staff) stays
// where it is; so does a marker without a symbol.
TEST(MeasureTrimTest, AMissingNeighbourMeasureSkipsTheMove)
{
    ChunkScore s;
    Systems(s, 2);
    Chord(s, 0, 4000);
    Slur(s, 1, 2000, 0, 8000);  // the begin after the end
    auto* orphan = new CLongChunkEnd(s.NewID(), CSlurChunkData::kBeginType);
    orphan->SetLogicalPos(100);
    orphan->InsertSelfToMeasure(s.measure(1));
    s.Settle();
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned int recorded = s.undo().GetUndoStackLength();
    s.op().BeginOperation(0);
    s.measure(1)->LeftTrimLongSymbols(&s.op(), nullptr);
    s.op().FinishOperation();
    EXPECT_EQ(MeasureContents(s.measure(1)), "slu[@100 slu[@2000");
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

} // namespace
} // namespace qn
