// Deleting notes takes along the slurs, dynamic spans, trills and octave
// lines that lay over those notes only, in the same undo step; a symbol
// that keeps a note stays.
#include "../Chunks/ChunkTestSupport.h"
#include "../Structure/StructureTestSupport.h"

#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/SpansOfDeletedStems.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A span kind over the measure's stems from the first to the last place.
struct DeletedSpanKind
{
    const char* name;
    uint32_t type;
    std::function<void(CScoreOperator&, CMeasure*, int, int)> create;
};

const std::vector<DeletedSpanKind>& DeletedSpanKinds()
{
    static const std::vector<DeletedSpanKind> kinds = {
        {"slur", CSlurChunkData::kType,
         [](CScoreOperator& op, CMeasure* m, int from, int to) { CSlurChunkData::Create(&op, m, from, m, to); }},
        {"hairpin", CHairpinChunkData::kType,
         [](CScoreOperator& op, CMeasure* m, int from, int to) {
             CHairpinChunkData::Create(&op, m, from, m, to, kLongChunkCrescendo);
         }},
        {"trill", CTrillChunkData::kType,
         [](CScoreOperator& op, CMeasure* m, int from, int to) { CTrillChunkData::Create(&op, m, from, m, to); }},
        {"octave line", CAll8ChunkData::kType,
         [](CScoreOperator& op, CMeasure* m, int from, int to) { CAll8ChunkData::Create(&op, m, from, m, to, 5); }},
    };
    return kinds;
}

// Four quarter notes in the first measure and one in the second, the
// symbol over the first measure's four (markers a unit outside them).
struct SpannedNotes
{
    ChunkScore s{2};
    std::vector<CStemChunk*> stems;

    explicit SpannedNotes(const DeletedSpanKind& kind)
    {
        for (int i = 0; i < 4; ++i) {
            CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(0), 2000 + i * 6000), 0);
            s.AddNote(stem, 0x8002 + i);
            stems.push_back(stem);
        }
        s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 2000), 0), 0x8004);
        s.op().BeginOperation(0);
        kind.create(s.op(), s.measure(0), 1999, 20001);
        s.op().FinishOperation();
        s.manager().GetStaffRef(0)->CheckLongSymbols();
        s.Settle();
    }
    int Spans(uint32_t type)
    {
        int found = 0;
        for (const CLongChunkData* data : s.manager().GetStaffRef(0)->GetLongChunks())
            found += data->GetType() == type ? 1 : 0;
        return found;
    }
};

// Which of the four notes are selected and deleted, and whether the
// symbol outlives the deletion.
struct DeletedNotesCase
{
    const char* name;
    std::vector<int> deleted;
    bool symbolStays;
};

const DeletedNotesCase kDeletedNotesCases[] = {
    {"all four", {0, 1, 2, 3}, false},
    {"the first three", {0, 1, 2}, true},
    {"the last one", {3}, true},
};

TEST(SpansOfDeletedStems, DeletingTheSelectedNotesTakesTheSymbolOverThemAllInTheSameStep)
{
    for (const DeletedSpanKind& kind : DeletedSpanKinds())
        for (const DeletedNotesCase& c : kDeletedNotesCases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            SpannedNotes notes(kind);
            ASSERT_EQ(notes.Spans(kind.type), 1);
            ASSERT_EQ(notes.s.manager().GetStaffRef(0)->GetLongChunks().front()->GetNumSpannedStems(), 4);
            for (int i : c.deleted)
                notes.stems[static_cast<std::size_t>(i)]->Select();
            // One step: deleted and taken along together, and undone whole.
            notes.s.ExpectUndoAndRedo([&] {
                notes.s.op().BeginOperation(44043);
                notes.s.score().DeleteSelected(&notes.s.op());
                notes.s.op().FinishOperation();
            });
            EXPECT_EQ(notes.Spans(kind.type), c.symbolStays ? 1 : 0);
        }
}

// A symbol that lay over no note before (a line over rests only) is not
// the deletion's to take.
TEST(SpansOfDeletedStems, ASymbolOverNoStemBeforeStays)
{
    ChunkScore s(2);
    CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(1), 2000), 0);
    s.AddNote(stem, 0x8004);
    s.op().BeginOperation(0);
    CSlurChunkData::Create(&s.op(), s.measure(0), 1000, s.measure(0), 20000);
    s.op().FinishOperation();
    s.manager().GetStaffRef(0)->CheckLongSymbols();
    s.Settle();
    stem->Select();
    s.op().BeginOperation(44043);
    s.score().DeleteSelected(&s.op());
    s.op().FinishOperation();
    EXPECT_EQ(s.manager().GetStaffRef(0)->GetLongChunks().size(), 1u);
}

// Everything selected on two staves: the part is cut down to one bar on
// one staff, the second staff (and the slur over its notes) going whole.
TEST(SpansOfDeletedStems, ADeletionThatTakesAWholeStaffTakesItsSymbolsWithIt)
{
    ChunkScore s;
    s.AddStaff();
    std::vector<CStemChunk*> stems;
    for (int i = 0; i < 2; ++i) {
        CStemChunk* stem = s.AddStem(s.AddEvent(s.measureOf(1), 2000 + i * 6000), 0);
        s.AddNote(stem, 0x8004);
    }
    s.op().BeginOperation(0);
    CSlurChunkData::Create(&s.op(), s.measureOf(1), 1999, s.measureOf(1), 8001);
    s.op().FinishOperation();
    s.manager().GetStaffRef(1)->CheckLongSymbols();
    for (int staff = 0; staff < 2; ++staff)
        s.measureOf(staff)->SelectMeasure();
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44043);
        s.score().DeleteSelected(&s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(s.manager().GetNumOfStaffs(), 1);
}

} // namespace
} // namespace qn
