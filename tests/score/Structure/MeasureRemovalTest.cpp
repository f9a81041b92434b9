// Emptying measures and removing their chunks by kind or by selection:
// which chunks go and which stay, that every change is one action whose
// undo and redo give back whole saves, that an operator without history
// makes the same change and records nothing, and the direct forms.
#include "../Chunks/ChunkTestSupport.h"
#include "MIDI/Model/MidiNote.h"

#include "Score/Records/ScoreObjectList.h"
#include "MIDI/Model/MidiModel.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Undo/Operation.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr unsigned kClef = CClefChunk::kType;
constexpr unsigned kVert = CVerticalEventChunk::kType;
constexpr unsigned kSlurBegin = CSlurChunkData::kBeginType;
constexpr unsigned kSlurEnd = 0x736C755D;  // 'slu]'

// Two systems.  The first measure: a treble clef at 0, a chord at 2000 and
// one at 8000, a bass clef at 20000, a slur from 4000 into the second
// measure (its end right after the chord there, at 6001) and one from 9000
// to 15000; the second measure one chord at 6000.  (No two chunks share a
// position: undo of a deletion puts a chunk back after the others at its
// position.)
void BuildMixed(ChunkScore& s)
{
    s.manager().InsertNewSystem(1, CSystem::kDefaultWidth, 1);
    CMeasure* first = s.measure(0);
    CClefChunk::InsertClef(nullptr, first, 0, s.NewID())->SetClefType(nullptr, kClefTreble);
    s.AddNote(s.AddStem(s.AddEvent(first, 2000), 0), 0x88004);
    s.AddNote(s.AddStem(s.AddEvent(first, 8000), 0), 0x88006);
    CClefChunk::InsertClef(nullptr, first, 20000, s.NewID())->SetClefType(nullptr, kClefBass);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 6000), 0), 0x88002);
    s.op().BeginOperation(44000);
    CSlurChunkData::Create(&s.op(), first, 4000, s.measure(1), 6001);
    CSlurChunkData::Create(&s.op(), first, 9000, first, 15000);
    s.op().FinishOperation();
    s.manager().GetStaffRef(0)->CheckLongSymbols();
    s.Settle();
}

TEST(MeasureRemovalTest, MixedMeasureStartsAsExpected)
{
    ChunkScore s;
    BuildMixed(s);
    EXPECT_EQ(MeasureContents(s.measure(0)),
              "clef@0 vert@2000 slu[@4000 vert@8000 slu[@9000 slu]@15000 clef@20000 slu~@32767 slu~@32767");
    EXPECT_EQ(MeasureContents(s.measure(1)), "vert@6000 slu]@6001 slu~@32767");
}

// ---------------------------------------------------------------------------
// Removal by kind and range

struct RangeCase
{
    const char* name;
    std::function<void(CMeasure*, CScoreOperator*)> remove;
    const char* first;   // what the first measure keeps
    const char* second;  // what the second measure keeps
};

const RangeCase kRangeCases[] = {
    {"every clef", [](CMeasure* m, CScoreOperator* op) { m->RemoveAll(op, kClef, false); },
     "vert@2000 slu[@4000 vert@8000 slu[@9000 slu]@15000 slu~@32767 slu~@32767", "vert@6000 slu]@6001 slu~@32767"},
    // Unforced, every kind: the slurs keep their markers and pieces.
    {"everything unforced", [](CMeasure* m, CScoreOperator* op) { m->RemoveAll(op, 0, false); },
     "slu[@4000 slu[@9000 slu]@15000 slu~@32767 slu~@32767", "vert@6000 slu]@6001 slu~@32767"},
    // Forced: the slurs go whole, also the end in the second measure; the
    // end marker at 15000 is gone before the walk reaches it.
    {"everything forced", [](CMeasure* m, CScoreOperator* op) { m->RemoveAll(op, 0, true); }, "", "vert@6000"},
    {"end markers forced", [](CMeasure* m, CScoreOperator* op) { m->RemoveAll(op, kSlurEnd, true); },
     "clef@0 vert@2000 slu[@4000 vert@8000 clef@20000 slu~@32767", "vert@6000 slu]@6001 slu~@32767"},
    {"a range", [](CMeasure* m, CScoreOperator* op) { m->RemoveAllFromRange(op, 0, 3000, 10000, false, false); },
     "clef@0 vert@2000 slu[@4000 slu[@9000 slu]@15000 clef@20000 slu~@32767 slu~@32767",
     "vert@6000 slu]@6001 slu~@32767"},
    {"a range beyond the measure, clamped",
     [](CMeasure* m, CScoreOperator* op) { m->RemoveAllFromRange(op, kVert, -500, 0x9000, false, false); },
     "clef@0 slu[@4000 slu[@9000 slu]@15000 clef@20000 slu~@32767 slu~@32767", "vert@6000 slu]@6001 slu~@32767"},
    {"only at the start", [](CMeasure* m, CScoreOperator* op) { m->RemoveAllFromRange(op, 0, 0, 0x8000, false, true); },
     "vert@2000 slu[@4000 vert@8000 slu[@9000 slu]@15000 clef@20000 slu~@32767 slu~@32767",
     "vert@6000 slu]@6001 slu~@32767"},
    {"all but events", [](CMeasure* m, CScoreOperator* op) { m->RemoveChunksExcept(op, {kVert}); },
     "vert@2000 vert@8000", "vert@6000"},
    {"all but events and clefs", [](CMeasure* m, CScoreOperator* op) { m->RemoveChunksExcept(op, {kVert, kClef}); },
     "clef@0 vert@2000 vert@8000 clef@20000", "vert@6000"},
    {"the events", [](CMeasure* m, CScoreOperator* op) { m->RemoveDurationChunks(op); },
     "clef@0 slu[@4000 slu[@9000 slu]@15000 clef@20000 slu~@32767 slu~@32767", "vert@6000 slu]@6001 slu~@32767"},
};

TEST(MeasureRemovalTest, ChunksByKindAndRangeAreRemovedAsOneAction)
{
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        BuildMixed(s);
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(0);
            c.remove(s.measure(0), &s.op());
            s.op().FinishOperation();
        });
        EXPECT_EQ(MeasureContents(s.measure(0)), c.first);
        EXPECT_EQ(MeasureContents(s.measure(1)), c.second);
    }
}

TEST(MeasureRemovalTest, ChunksByKindWithoutHistoryGiveTheSameScore)
{
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.name);
        ExpectSameWithoutHistory(BuildMixed, [&](ChunkScore& s, CScoreOperator& op) { c.remove(s.measure(0), &op); });
    }
}

TEST(MeasureRemovalTest, KeepingEveryKindClearsOnlyTheRepeatFlag)
{
    ChunkScore s;
    BuildMixed(s);
    s.measure(0)->SetRepeatLastMeasureDirect(true);
    const std::string kept = MeasureContents(s.measure(0));
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        s.measure(0)->RemoveChunksExcept(&s.op(), {kVert, kClef, kSlurBegin, kSlurEnd, CSlurChunkData::kPieceType});
        s.op().FinishOperation();
    });
    EXPECT_EQ(MeasureContents(s.measure(0)), kept);
    EXPECT_FALSE(s.measure(0)->IsRepeatLast());
}

TEST(MeasureRemovalTest, TheDirectRemovalByKindRecordsNothing)
{
    ChunkScore s;
    BuildMixed(s);
    const unsigned int recorded = s.undo().GetUndoStackLength();
    s.measure(0)->RemoveAllDirect(kClef);
    EXPECT_EQ(MeasureContents(s.measure(0)),
              "vert@2000 slu[@4000 vert@8000 slu[@9000 slu]@15000 slu~@32767 slu~@32767");
    s.measure(1)->RemoveAllDirect(0);
    EXPECT_EQ(MeasureContents(s.measure(1)), "");
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

// ---------------------------------------------------------------------------
// The selection

struct SelectionCase
{
    const char* name;
    std::function<void(ChunkScore&)> select;
    const char* first;
    bool visible;
};

const SelectionCase kSelectionCases[] = {
    // The measure as a whole: emptied and hidden though no chunk is selected.
    {"the whole measure", [](ChunkScore& s) { s.measure(0)->SelectMeasure(); }, "", false},
    {"a clef", [](ChunkScore& s) { s.measure(0)->GetLastChunk(kClef)->Select(); },
     "clef@0 vert@2000 slu[@4000 vert@8000 slu[@9000 slu]@15000 slu~@32767 slu~@32767", true},
    // A selected stem takes its event, which holds nothing else.
    {"a stem",
     [](ChunkScore& s) {
         static_cast<CVerticalEventChunk*>(s.measure(0)->GetLastChunk(kVert))->GetVoiceChunk(0)->Select();
     },
     "clef@0 vert@2000 slu[@4000 slu[@9000 slu]@15000 clef@20000 slu~@32767 slu~@32767", true},
    // A selected marker takes its whole slur.
    {"a slur marker", [](ChunkScore& s) { s.measure(0)->GetFirstChunk(kSlurEnd)->Select(); },
     "clef@0 vert@2000 slu[@4000 vert@8000 clef@20000 slu~@32767", true},
};

TEST(MeasureRemovalTest, TheSelectionIsDeletedAsOneAction)
{
    for (const SelectionCase& c : kSelectionCases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        BuildMixed(s);
        c.select(s);
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(0);
            s.measure(0)->DeleteSelected(&s.op());
            s.op().FinishOperation();
        });
        EXPECT_EQ(MeasureContents(s.measure(0)), c.first);
        EXPECT_EQ(s.measure(0)->IsVisible(), c.visible);
    }
}

TEST(MeasureRemovalTest, TheSelectionDeletedWithoutHistoryGivesTheSameScore)
{
    for (const SelectionCase& c : kSelectionCases) {
        SCOPED_TRACE(c.name);
        ExpectSameWithoutHistory(
            [&](ChunkScore& s) {
                BuildMixed(s);
                c.select(s);
            },
            [](ChunkScore& s, CScoreOperator& op) { s.measure(0)->DeleteSelected(&op); });
    }
}

TEST(MeasureRemovalTest, ASelectedTimeSignatureOfTheSystemIsDeleted)
{
    ChunkScore s(2);
    s.manager().GetSystemRef(0)->SetTimeSignature(nullptr, 3, 4);
    s.Settle();
    CTimeSignatureChunk* time = s.manager().GetSystemRef(0)->GetTimeSignature();
    ASSERT_NE(time, nullptr);
    time->Select();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        s.measure(0)->DeleteSelected(&s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(s.manager().GetSystemRef(0)->GetTimeSignature(), nullptr);
}

// ---------------------------------------------------------------------------
// Emptying and hiding

TEST(MeasureRemovalTest, EmptyingAndHidingIsOneActionThatUndoRestores)
{
    ChunkScore s;
    BuildMixed(s);
    s.measure(0)->SetRepeatLastMeasureDirect(true);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        s.measure(0)->RemoveChunksAndHide(&s.op(), true);
        s.op().FinishOperation();
    });
    EXPECT_EQ(MeasureContents(s.measure(0)), "");
    EXPECT_EQ(MeasureContents(s.measure(1)), "vert@6000");
    EXPECT_FALSE(s.measure(0)->IsVisible());
    EXPECT_FALSE(s.measure(0)->IsRepeatLast());
}

TEST(MeasureRemovalTest, EmptyingWithoutHistoryGivesTheSameScore)
{
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        ExpectSameWithoutHistory(
            [](ChunkScore& s) {
                BuildMixed(s);
                s.measure(0)->SetRepeatLastMeasureDirect(true);
            },
            [hide](ChunkScore& s, CScoreOperator& op) { s.measure(0)->RemoveChunksAndHide(&op, hide); });
    }
}

// A marker whose symbol is gone does not leave through its own removal: it
// is taken out directly and the loop still ends.
TEST(MeasureRemovalTest, AMarkerWithoutItsSymbolIsTakenOutAndTheLoopEnds)
{
    ChunkScore s;
    CClefChunk::InsertClef(nullptr, s.measure(0), 0, s.NewID())->SetClefType(nullptr, kClefTreble);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 9000), 0), 0x88004);
    auto* orphan = new CLongChunkEnd(s.NewID(), kSlurBegin);
    orphan->SetLogicalPos(100);
    orphan->InsertSelfToMeasure(s.measure(0));
    s.Settle();
    ASSERT_EQ(MeasureContents(s.measure(0)), "clef@0 slu[@100 vert@9000");
    ASSERT_FALSE(orphan->Remove(&s.op(), nullptr));

    const unsigned int recorded = s.undo().GetUndoStackLength();
    s.op().BeginOperation(0);
    s.measure(0)->RemoveChunksAndHide(&s.op(), true);
    s.op().FinishOperation();
    EXPECT_EQ(MeasureContents(s.measure(0)), "");
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded + 1);
    // Undo brings back what it can make again: the clef and the chord.
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(MeasureContents(s.measure(0)), "clef@0 vert@9000");
    EXPECT_TRUE(s.measure(0)->IsVisible());
    ExpectSoundGrid(s.score());
}

TEST(MeasureRemovalTest, EmptyingClearsTheMidiTwin)
{
    ChunkScore s;
    BuildMixed(s);
    CMidiMeasure twin(77);
    twin.InsertEvent(new CMidiNote(1));
    twin.InsertEvent(new CMidiNote(2));
    s.measure(0)->SetCorrespondingMidiObject(&twin);
    s.measure(0)->SetRepeatLastMeasureDirect(true);
    EXPECT_TRUE(twin.IsRepeatLast());

    s.op().BeginOperation(0);
    s.measure(0)->RemoveChunksAndHide(&s.op(), false);
    s.op().FinishOperation();
    EXPECT_EQ(twin.GetNumEvents(), 0);
    EXPECT_FALSE(twin.IsRepeatLast());
    EXPECT_TRUE(s.measure(0)->IsVisible());
    s.measure(0)->DetachCorrespondingMidiObject();
}

TEST(MeasureRemovalTest, TheDirectEmptyingListsEveryChunkAndRecordsNothing)
{
    ChunkScore s;
    BuildMixed(s);
    CMidiMeasure twin(77);
    s.measure(0)->SetCorrespondingMidiObject(&twin);
    s.measure(0)->SetRepeatLastMeasureDirect(true);
    std::vector<const CMeasureChunk*> before(s.measure(0)->GetChunks().begin(), s.measure(0)->GetChunks().end());
    const unsigned int recorded = s.undo().GetUndoStackLength();

    CScoreObjectList removed;
    s.measure(0)->RemoveChunksAndHideDirect(&removed, true);
    EXPECT_EQ(MeasureContents(s.measure(0)), "");
    EXPECT_FALSE(s.measure(0)->IsVisible());
    EXPECT_FALSE(s.measure(0)->IsRepeatLast());
    EXPECT_FALSE(twin.IsRepeatLast());
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
    // Every chunk, and what went with it (stems and notes of the chords).
    for (const CMeasureChunk* chunk : before)
        EXPECT_TRUE(removed.Contains(chunk));
    removed.clear();  // names only: the chunks are gone
    s.measure(0)->DetachCorrespondingMidiObject();

    // Not hidden when not asked.
    ChunkScore t;
    BuildMixed(t);
    t.measure(0)->RemoveChunksAndHideDirect(nullptr, false);
    EXPECT_EQ(MeasureContents(t.measure(0)), "");
    EXPECT_TRUE(t.measure(0)->IsVisible());
}

// ---------------------------------------------------------------------------
// Visibility, repeat flag and recognition area

TEST(MeasureRemovalTest, ShowingAVisibleMeasureStillRecordsOneCaptionedAction)
{
    ChunkScore s;
    ASSERT_TRUE(s.measure(0)->IsVisible());
    const unsigned int recorded = s.undo().GetUndoStackLength();
    s.measure(0)->Show(&s.op(), true);
    ASSERT_EQ(s.undo().GetUndoStackLength(), recorded + 1);
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CMeasure::kCaptionShowHide);
    EXPECT_TRUE(s.measure(0)->IsVisible());

    s.ExpectUndoAndRedo([&] { s.measure(0)->Show(&s.op(), false); });
    EXPECT_FALSE(s.measure(0)->IsVisible());
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CMeasure::kCaptionShowHide);
}

// Every edit of the measure, each one action (under its own caption where
// it opens one, else under the caller's): undo and redo give back whole
// saves, and an operator without history makes the same change.
struct EditCase
{
    const char* name;
    unsigned caption;  // 0: the caller opens the action
    std::function<void(ChunkScore&, CScoreOperator*)> change;
};

CLongChunkEnd* FirstSlurBegin(ChunkScore& s)
{
    return static_cast<CLongChunkEnd*>(s.measure(0)->GetFirstChunk(kSlurBegin));
}

const EditCase kEditCases[] = {
    {"hide", CMeasure::kCaptionShowHide, [](ChunkScore& s, CScoreOperator* op) { s.measure(0)->Show(op, false); }},
    {"repeat flag", 0, [](ChunkScore& s, CScoreOperator* op) { s.measure(0)->SetRepeatLastMeasure(op, false); }},
    {"recognition area", 0,
     [](ChunkScore& s, CScoreOperator* op) { s.measure(0)->SetRecogRect(op, CRecogRect(1, CRect(10, 20, 300, 400))); }},
    {"empty", 0, [](ChunkScore& s, CScoreOperator* op) { s.measure(0)->RemoveChunksAndHide(op, false); }},
    {"empty and hide", 0, [](ChunkScore& s, CScoreOperator* op) { s.measure(0)->RemoveChunksAndHide(op, true); }},
    {"remove all", 0, [](ChunkScore& s, CScoreOperator* op) { s.measure(0)->RemoveAll(op, 0, false); }},
    {"remove from a range", 0,
     [](ChunkScore& s, CScoreOperator* op) { s.measure(0)->RemoveAllFromRange(op, 0, 0, 16000, true, false); }},
    {"remove all but", 0, [](ChunkScore& s, CScoreOperator* op) { s.measure(0)->RemoveChunksExcept(op, {kClef}); }},
    {"remove the events", 0, [](ChunkScore& s, CScoreOperator* op) { s.measure(0)->RemoveDurationChunks(op); }},
    {"delete the selected measure", 0,
     [](ChunkScore& s, CScoreOperator* op) {
         s.measure(0)->SelectMeasure();
         s.measure(0)->DeleteSelected(op);
     }},
    {"delete the measure", 0, [](ChunkScore& s, CScoreOperator* op) { s.manager().GetFirstSystem()->Remove(op); }},
    // The slur from 9000 to 15000 lies after the last chord (8000).
    {"trim on the right", 0, [](ChunkScore& s, CScoreOperator* op) { s.measure(0)->RightTrimLongSymbols(op, nullptr); }},
    // The slur from 4000 begins after the first chord (2000): pulled to 1999.
    {"trim a marker", 0,
     [](ChunkScore& s, CScoreOperator* op) { s.measure(0)->TrimLongChunkEnd(op, FirstSlurBegin(s), nullptr); }},
};

void BuildEdited(ChunkScore& s)
{
    BuildMixed(s);
    s.measure(0)->SetRepeatLastMeasureDirect(true);
}

TEST(MeasureRemovalTest, EveryEditIsOneActionUnderItsCaption)
{
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        BuildEdited(s);
        s.ExpectUndoAndRedo([&] {
            if (c.caption == 0)
                s.op().BeginOperation(0);
            c.change(s, &s.op());
            if (c.caption == 0)
                s.op().FinishOperation();
        });
        EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), c.caption);
        ExpectSameWithoutHistory(BuildEdited, [&](ChunkScore& t, CScoreOperator& op) { c.change(t, &op); });
    }
}

TEST(MeasureRemovalTest, TrimmingAMarkerPullsItToTheFirstChord)
{
    ChunkScore s;
    BuildMixed(s);
    s.op().BeginOperation(0);
    s.measure(0)->TrimLongChunkEnd(&s.op(), FirstSlurBegin(s), nullptr);
    s.op().FinishOperation();
    EXPECT_EQ(MeasureContents(s.measure(0)),
              "clef@0 slu[@1999 vert@2000 vert@8000 slu[@9000 slu]@15000 clef@20000 slu~@32767 slu~@32767");
}

// ---------------------------------------------------------------------------
// Deleting a measure

struct KeyCarryCase
{
    const char* name;
    bool earlier;        // a system before the deleted one
    bool keyStartsHere;  // else it starts in the earlier system
    int nextOwnCount;    // a key of its own in the next measure (-1 none)
    bool nextExists;
    // The next measure's key afterwards: count, kind, whether it starts there.
    int count;
    unsigned char kind;
    bool startsThere;
};

const KeyCarryCase kKeyCarryCases[] = {
    {"a key that starts here goes on", false, true, -1, true, 3, CKeySignatureChunk::kFlats, true},
    {"a next measure with its own key keeps it", false, true, 1, true, 1, CKeySignatureChunk::kSharps, true},
    {"a key from before stays with its first measure", true, false, -1, true, 3, CKeySignatureChunk::kFlats, false},
    {"no next measure", true, true, -1, false, 0, 0, false},
};

// Systems: [earlier] deleted [next]; the key of three flats (shown as a
// change) starts in the deleted measure or in the earlier one.
void BuildKeyCarry(ChunkScore& s, const KeyCarryCase& c)
{
    const int deleted = c.earlier ? 1 : 0;
    const int systems = deleted + 1 + (c.nextExists ? 1 : 0);
    for (int i = 1; i < systems; ++i)
        s.manager().InsertNewSystem(static_cast<unsigned long>(i), CSystem::kDefaultWidth, 1);
    CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(c.keyStartsHere ? deleted : 0))
        ->Set(nullptr, 3, CKeySignatureChunk::kFlats, true);
    if (c.nextOwnCount >= 0)
        CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(deleted + 1))
            ->Set(nullptr, c.nextOwnCount, CKeySignatureChunk::kSharps, false);
    s.Settle();
}

TEST(MeasureRemovalTest, ADeletedMeasureCarriesItsKeyOnAsTheTableSays)
{
    for (const KeyCarryCase& c : kKeyCarryCases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        BuildKeyCarry(s, c);
        const int deleted = c.earlier ? 1 : 0;
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(0);
            s.manager().GetSystemRef(static_cast<unsigned long>(deleted))->Remove(&s.op());
            s.op().FinishOperation();
        });
        ExpectSameWithoutHistory([&](ChunkScore& t) { BuildKeyCarry(t, c); },
                                 [&](ChunkScore& t, CScoreOperator& op) {
                                     t.manager().GetSystemRef(static_cast<unsigned long>(deleted))->Remove(&op);
                                 });
        if (!c.nextExists)
            continue;
        const CMeasure* next = s.measure(deleted);
        const CKeySignatureChunk* key = next->GetKeySignature();
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetAccidentalCount(), c.count);
        EXPECT_EQ(key->GetAccidentalKind(), c.kind);
        EXPECT_EQ(key->IsFirst(next), c.startsThere);
        if (c.startsThere && c.nextOwnCount < 0)
            EXPECT_TRUE(key->GetShowChange());
    }
}

struct ClefCarryCase
{
    const char* name;
    bool change;         // the deleted measure changes to a bass clef
    bool nextOwnClef;    // the next measure starts with a clef of its own
    const char* next;    // the next measure's chunks afterwards
};

const ClefCarryCase kClefCarryCases[] = {
    {"the clef changed to goes on", true, false, "clef@0 vert@5000"},
    {"no change, nothing carried", false, false, "vert@5000"},
    {"the next measure's own clef governs it", true, true, "clef@0 vert@5000"},
};

TEST(MeasureRemovalTest, ADeletedMeasureCarriesItsClefChangeOnAsTheTableSays)
{
    for (const ClefCarryCase& c : kClefCarryCases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        CClefChunk::InsertClef(nullptr, s.measure(0), 0, s.NewID())->SetClefType(nullptr, kClefTreble);
        if (c.change)
            CClefChunk::InsertClef(nullptr, s.measure(0), 20000, s.NewID())->SetClefType(nullptr, kClefBass);
        if (c.nextOwnClef)
            CClefChunk::InsertClef(nullptr, s.measure(1), 0, s.NewID())->SetClefType(nullptr, kClefAlto);
        s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 5000), 0), 0x88004);
        s.Settle();
        const ClefType expected = c.nextOwnClef ? kClefAlto : c.change ? kClefBass : kClefTreble;
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(0);
            s.manager().GetFirstSystem()->Remove(&s.op());
            s.op().FinishOperation();
        });
        EXPECT_EQ(MeasureContents(s.measure(0)), c.next);
        if (c.change || c.nextOwnClef) {
            ASSERT_NE(s.measure(0)->GetBeginingClef(), nullptr);
            EXPECT_EQ(s.measure(0)->GetBeginingClef()->GetClefType(), expected);
        }
    }
}

// A measure deleted as an edit comes back by undo with its area, its
// layout parameters (the hidden-line mask too), its flag and its chunks.
TEST(MeasureRemovalTest, ADeletedMeasureComesBackWithItsValues)
{
    ChunkScore s(2);
    CMeasure* measure = s.measure(0);
    measure->SetRecogRectDirect(CRecogRect(2, CRect(5, 6, 700, 800)));
    measure->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, 3000);
    measure->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 500);
    measure->SetFavouriteMeasureParamDirect(CMeasure::kVerticalBase, 0x08800000);
    measure->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 4);
    measure->SetFavouriteMeasureParamDirect(CMeasure::kHiddenLines, 6);
    measure->SetRepeatLastMeasureDirect(true);
    s.AddNote(s.AddStem(s.AddEvent(measure, 5000), 0), 0x88004);
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        s.manager().GetFirstSystem()->Remove(&s.op());
        s.op().FinishOperation();
    });
}

// Without history too, a slur that reaches into the next measure goes as a
// whole with the deleted measure.
TEST(MeasureRemovalTest, AMeasureDeletedWithoutHistoryTakesItsSlursWhole)
{
    const auto build = [](ChunkScore& s) {
        s.manager().InsertNewSystem(1, CSystem::kDefaultWidth, 1);
        s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 6000), 0), 0x88004);
        s.op().BeginOperation(44000);
        CSlurChunkData::Create(&s.op(), s.measure(0), 4000, s.measure(1), 10000);
        s.op().FinishOperation();
        s.manager().GetStaffRef(0)->CheckLongSymbols();
        s.Settle();
    };
    ExpectSameWithoutHistory(build, [](ChunkScore& s, CScoreOperator& op) {
        s.manager().GetFirstSystem()->Remove(&op);
    });
    ChunkScore s;
    build(s);
    CScoreOperator plain(&s.doc, nullptr, &s.doc.GetIdGenerator());
    s.manager().GetFirstSystem()->Remove(&plain);
    EXPECT_EQ(MeasureContents(s.measure(0)), "vert@6000");
    EXPECT_TRUE(s.manager().GetStaffRef(0)->GetLongChunks().empty());
}

} // namespace
} // namespace qn
