// Ties after recognition: a tie that recognition left with one note takes
// the note before or after it, or goes when there is none; a stem so tied
// gets ties on every chord note that can take one ("Insert multiple tie").
// The staff's pass walks every measure; undo and redo are checked against
// whole saves, and an operator without history makes the same change.
#include "../Spanning/ArcTestSupport.h"

#include "Score/Operations/SpanningOperations.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr int kLow = 32772;   // the middle line
constexpr int kHigh = 32774;  // two steps higher
constexpr int kOther = 32770; // two steps lower

// Two chord stems in system 0 (A at 8192, B at 24576) and a third (C) in
// system 1, each with one note per pitch given.
struct TwoChords
{
    CStemChunk* a = nullptr;
    CStemChunk* b = nullptr;
    CStemChunk* c = nullptr;
};

CStemChunk* Chord(ChunkScore& s, CMeasure* measure, int position, const std::vector<int>& pitches)
{
    CStemChunk* stem = s.AddStem(s.AddEvent(measure, position), 0);
    for (int pitch : pitches)
        s.AddNote(stem, kOwnBand | pitch);
    return stem;
}

TwoChords BuildChords(ChunkScore& s, const std::vector<int>& a, const std::vector<int>& b,
                      const std::vector<int>& c = {kLow})
{
    TwoChords made;
    made.a = Chord(s, s.measure(0), 8192, a);
    made.b = Chord(s, s.measure(0), 24576, b);
    made.c = Chord(s, s.measure(1), 8192, c);
    s.Settle();
    return made;
}

CNoteChunk* NoteOf(CStemChunk* stem, int pitch)
{
    return stem->FindNote(kOwnBand | pitch);
}

// A tie from `from` to `to` that keeps only one of them, as recognition
// leaves a tie whose arc found one head: `keepFirst` keeps `from`.
CTieChunkData* HalfTie(CScoreOperator* op, CNoteChunk* from, CNoteChunk* to, bool keepFirst)
{
    CTieChunkData* tie = from->TieWith(op, to, false, true);
    if (tie != nullptr)
        COpLongChunkDeassociate::DoIt(tie, keepFirst ? to : from);
    return tie;
}

CStaff* StaffOf(ChunkScore& s)
{
    return s.manager().GetStaffRef(0);
}

// Every tie of the staff as "first note -> last note" of the labels.
std::vector<std::string> TieRows(CStaff* staff, const std::vector<std::pair<CNoteChunk*, std::string>>& labels)
{
    const auto name = [&labels](const CNoteChunk* note) {
        for (const auto& [labelled, label] : labels)
            if (labelled == note)
                return label;
        return std::string(note == nullptr ? "-" : "?");
    };
    std::vector<std::string> rows;
    for (CLongChunkData* data : staff->GetLongChunks())
        if (data->GetType() == CTieChunkData::kType) {
            auto* tie = static_cast<CTieChunkData*>(data);
            rows.push_back(name(tie->GetFirstNote()) + "->" + name(tie->GetLastNote()));
        }
    return rows;
}

struct OpenTieCase
{
    const char* name;
    std::vector<int> a;            // pitches of chord A
    std::vector<int> b;            // pitches of chord B
    int tiedPitch;                 // the half tie's pitch, from A to B
    bool keepFirst;                // the half tie keeps A's note (an open end)
    std::vector<std::string> ties; // the staff's ties after the pass
};

TEST(RecogTies, OpenTiesTakeTheirPartnerOrGo)
{
    const std::vector<OpenTieCase> cases = {
        {"an open end takes the next note", {kLow}, {kLow}, kLow, true, {"a1->b1"}},
        {"an open start takes the note before", {kLow}, {kLow}, kLow, false, {"a1->b1"}},
        {"an open end without a partner goes", {kLow}, {kOther}, kLow, true, {}},
        {"an open start without a partner goes", {kOther}, {kLow}, kLow, false, {}},
        {"an open end ties the whole chord", {kLow, kHigh}, {kLow, kHigh}, kLow, true, {"a1->b1", "a2->b2"}},
        {"an open start ties the whole chord before", {kLow, kHigh}, {kLow, kHigh}, kHigh, false,
         {"a2->b2", "a1->b1"}},
        {"only notes with a partner are tied", {kLow, kHigh}, {kLow, kOther}, kLow, true, {"a1->b1"}},
    };
    for (const OpenTieCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        const TwoChords chords = BuildChords(s, c.a, c.b);
        CNoteChunk* from = NoteOf(chords.a, c.tiedPitch);
        CNoteChunk* to = NoteOf(chords.b, c.tiedPitch);
        if (to == nullptr)  // a partner of another pitch
            to = chords.b->GetNotes().GetList().front();
        if (from == nullptr)
            from = chords.a->GetNotes().GetList().front();
        ASSERT_NE(HalfTie(nullptr, from, to, c.keepFirst), nullptr);
        s.Settle();
        const std::vector<std::pair<CNoteChunk*, std::string>> labels = {
            {NoteOf(chords.a, kLow), "a1"}, {NoteOf(chords.a, kHigh), "a2"}, {NoteOf(chords.b, kLow), "b1"},
            {NoteOf(chords.b, kHigh), "b2"}, {NoteOf(chords.a, kOther), "a0"}, {NoteOf(chords.b, kOther), "b0"}};
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(44000);
            StaffOf(s)->PostRecog_ManageTies(&s.op());
            s.op().FinishOperation();
        });
        EXPECT_EQ(TieRows(StaffOf(s), labels), c.ties);
        for (CLongChunkData* data : StaffOf(s)->GetLongChunks()) {
            auto* tie = static_cast<CTieChunkData*>(data);
            ASSERT_NE(tie->GetFirstNote(), nullptr);
            EXPECT_EQ(tie->GetFirstNote()->GetTie(1), tie);
            EXPECT_EQ(tie->GetLastNote()->GetTie(0), tie);
        }
    }
}

TEST(RecogTies, CompleteTiesAndUntiedNotesAreLeftAlone)
{
    ChunkScore s(2);
    const TwoChords chords = BuildChords(s, {kLow}, {kLow}, {kLow});
    ASSERT_NE(NoteOf(chords.a, kLow)->TieWith(nullptr, NoteOf(chords.b, kLow), false, true), nullptr);
    s.Settle();
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned actions = s.undo().GetUndoStackLength();
    s.op().BeginOperation(44000);
    StaffOf(s)->PostRecog_ManageTies(&s.op());
    s.op().FinishOperation();
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), actions);
}

TEST(RecogTies, AnOpenTieAcrossTheSystemBreakIsCompleted)
{
    ChunkScore s(2);
    const TwoChords chords = BuildChords(s, {kOther}, {kLow}, {kLow});
    CNoteChunk* b = NoteOf(chords.b, kLow);
    CNoteChunk* c = NoteOf(chords.c, kLow);
    ASSERT_NE(HalfTie(nullptr, b, c, true), nullptr);
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        StaffOf(s)->PostRecog_ManageTies(&s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(TieRows(StaffOf(s), {{b, "b"}, {c, "c"}}), std::vector<std::string>{"b->c"});
    EXPECT_EQ(b->GetTie(1)->GetNumPieces(), 2);
}

TEST(RecogTies, WithoutHistoryTheSameTiesAreMadeAndNothingIsRecorded)
{
    for (bool keepFirst : {true, false}) {
        SCOPED_TRACE(keepFirst ? "open end" : "open start");
        ExpectSameWithoutHistory(
            [keepFirst](ChunkScore& s) {
                const TwoChords chords = BuildChords(s, {kLow, kHigh}, {kLow, kHigh}, {kOther});
                HalfTie(nullptr, NoteOf(chords.a, kLow), NoteOf(chords.b, kLow), keepFirst);
                s.Settle();
            },
            [](ChunkScore& s, CScoreOperator& op) { StaffOf(s)->PostRecog_ManageTies(&op); }, 2);
    }
}

TEST(RecogTies, InsertMultiTieTiesEveryNoteThatCanTakeOneAndMayFlipThem)
{
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "as they come");
        ChunkScore s(2);
        const TwoChords chords = BuildChords(s, {kLow, kHigh, kOther}, {kLow, kHigh});
        ASSERT_TRUE(chords.a->CanInsertMultiTie());
        s.ExpectUndoAndRedo([&] { chords.a->InsertMultiTie(&s.op(), flip); });
        EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CStemChunk::kCaptionInsertMultipleTie);
        for (int pitch : {kLow, kHigh}) {
            CTieChunkData* tie = NoteOf(chords.a, pitch)->GetTie(1);
            ASSERT_NE(tie, nullptr);
            EXPECT_EQ(tie->GetLastNote(), NoteOf(chords.b, pitch));
            // Unflipped, a tie goes below a note on the middle line or lower.
            const bool below = pitch == kLow;
            EXPECT_EQ(tie->IsBelow(), flip ? !below : below);
        }
        EXPECT_EQ(NoteOf(chords.a, kOther)->GetTie(1), nullptr);
        EXPECT_FALSE(chords.a->CanInsertMultiTie());
    }
}

} // namespace
} // namespace qn
