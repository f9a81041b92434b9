// A long measure filed within a batch of checks, as an import files it, on
// a grand staff whose twin is linked: what the batch's end sets up (the
// events' clefs, accidentals and times, the visiting events of cross-staff
// notes, the twin's measures marked through ties and visiting events) is
// what a reload of the saved score works out afresh; and, with the twin
// linked, after a note of the measure is deleted and after undo and redo
// of that, the twin plays what a fresh conversion of the save plays.
#include "ConvertedScore.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Score/Structure/StaffCheckBatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// More events than a set-up keeps on its stack and than a list keeps
// unindexed.
constexpr int kEvents = 60;
constexpr int kStep = 32768 / (kEvents + 1);
constexpr int kBassNote = 0x088002;
constexpr unsigned kCaptionMiddleClef = 44000;  // "Clef"

// Everything the set-ups leave in the score's measures, one line per
// chunk of every list: its place; an event's time, lead, grace kind, clef
// in force, accidentals in force before and after it and its notes'
// spelling and MIDI pitch; a visiting event's band and owner's place; a
// clef's type; and each measure's length in time.
std::vector<std::string> SetUpState(const CScore& score)
{
    std::vector<std::string> lines;
    const CSystemManager* manager = score.GetPart(0)->GetSystemManager();
    for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i) {
        const CSystem* system = manager->GetSystemRef(i);
        for (int j = 0; j < system->GetNumOfMeasures(); ++j) {
            const CMeasure* measure = system->GetMeasureRef(j);
            std::ostringstream head;
            head << "system " << i << " staff " << j << ": width " << measure->GetTimeWidth();
            lines.push_back(head.str());
            for (const CMeasureChunk* chunk : measure->GetChunks()) {
                std::ostringstream line;
                line << "  at " << chunk->GetLogicalPos();
                if (chunk->GetType() == CVisitingVe::kType) {
                    const auto* visiting = static_cast<const CVisitingVe*>(chunk);
                    line << " visiting band " << std::hex << visiting->GetBand() << std::dec << " owner at "
                         << (visiting->GetOwner() != nullptr ? visiting->GetOwner()->GetLogicalPos() : -1);
                } else if (chunk->GetType() == CVerticalEventChunk::kType) {
                    const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
                    const CClefChunk* clef = event->GetOwnClef();
                    line << " time " << event->GetTimePos() << " lead " << event->GetAppoggiaturaShift() << " grace "
                         << event->GetGraceType() << " clef " << (clef != nullptr ? int(clef->GetClefType()) : -1)
                         << " accidentals";
                    // Every letter of every octave that holds an alteration
                    // before or after the event.
                    constexpr int kLetters = CAccidentalModifiers::kOctaves * CAccidentalModifiers::kSteps;
                    for (int letter = 0; letter < kLetters; ++letter) {
                        const int before = event->GetAccidentalModifiersBefore().Get(letter);
                        const int after = event->GetAccidentalModifiersAfter().Get(letter);
                        if (before != 0 || after != 0)
                            line << " " << letter << ":" << before << "/" << after;
                    }
                    for (const CDurationChunk* voice : event->GetVoices()) {
                        if (voice == nullptr || voice->GetType() != CStemChunk::kType)
                            continue;
                        const auto* stem = static_cast<const CStemChunk*>(voice);
                        line << " share " << stem->GetLogTimeDur(false);
                        for (const CNoteChunk* note = stem->GetFirstNote(); note != nullptr;
                             note = stem->GetNextNote(note))
                            line << " note " << note->GetMusicPitch() << "/" << note->GetMusicAccidental() << " midi "
                                 << note->GetMidiPitch(false);
                    }
                } else if (chunk->GetType() == CClefChunk::kType) {
                    line << " clef " << int(static_cast<const CClefChunk*>(chunk)->GetClefType());
                } else {
                    continue;
                }
                lines.push_back(line.str());
            }
        }
    }
    return lines;
}

void ExpectLikeAReload(const CScore& score, const std::string& when)
{
    SCOPED_TRACE(when);
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, SaveBytes(score)).loaded);
    EXPECT_EQ(SetUpState(*doc.GetScore()), SetUpState(score)) << "reloaded (left) and in memory (right)";
}

// A treble staff over a bass staff in two systems, linked to its twin;
// the bass staff's first measure is filed in one batch with kEvents
// quarter notes, `special` says what else the batch files; the twin is
// linked after the batch, as an import links it.
struct GrandStaff
{
    explicit GrandStaff(const std::function<void(GrandStaff&)>& special)
    {
        c.s.AddStaff();
        for (int system = 0; system < 2; ++system)
            c.s.AddClef(c.s.measureOf(1, system), 0, kClefBass);
        c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measureOf(0), 20000), 0), 0x088004);
        next = c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measureOf(1, 1), 0), 0), kBassNote);
        {
            const CStaffCheckBatch batch(&c.s.manager());
            for (int i = 0; i < kEvents; ++i)
                notes.push_back(
                    c.s.AddNote(c.s.AddStem(c.s.AddEvent(bass(), (i + 1) * kStep), 0), kBassNote + i % 5));
            special(*this);
        }
        NameStaves(c.s.score());
        c.Link();
    }
    CMeasure* bass() { return c.s.measureOf(1); }
    CStemChunk* stemOf(int i) { return notes[static_cast<std::size_t>(i)]->GetStem(); }
    // A B drawn on the treble staff with a flat, in the event's chord.
    void DrawAbove(int i) { c.s.AddNote(stemOf(i), kPitchStaffAbove | 0x8004, kAccidentalFlat); }

    ConvertedScore c{2};
    std::vector<CNoteChunk*> notes;
    CNoteChunk* next = nullptr;
};

struct Situation
{
    const char* name;
    std::function<void(GrandStaff&)> special;
};

TEST(LongMeasureSetup, ABatchOfFilingLeavesWhatAReloadAndAFreshConversionMake)
{
    const Situation situations[] = {
        {"quarter notes only", [](GrandStaff&) {}},
        {"a note drawn on the staff above in the last event", [](GrandStaff& g) { g.DrawAbove(kEvents - 1); }},
        {"a note drawn on the staff above in the first event", [](GrandStaff& g) { g.DrawAbove(0); }},
        {"notes drawn above in the first, middle and last events",
         [](GrandStaff& g) {
             for (int i : {0, kEvents / 2, kEvents - 1})
                 g.DrawAbove(i);
         }},
        {"a treble clef in the middle of the list",
         [](GrandStaff& g) { g.c.s.AddClef(g.bass(), kEvents / 2 * kStep + 1, kClefTreble); }},
        {"an acciaccatura and an appoggiatura before main notes",
         [](GrandStaff& g) {
             g.stemOf(10)->GetVe()->SetGraceTypeDirect(kGraceAcciaccatura);
             g.stemOf(20)->GetVe()->SetGraceTypeDirect(kGraceAppoggiatura);
         }},
        {"the last note tied into the next system",
         [](GrandStaff& g) { g.notes.back()->TieWith(nullptr, g.next, false, false); }},
        // The visiting event is made once the walk has taken the sharps
        // through the events before it: the walk after the preparation
        // starts again from the measure's start, without them.
        {"sharps in the bass line before a note drawn above in the last event",
         [](GrandStaff& g) {
             for (int i : {3, 17, 40})
                 g.c.s.AddNote(g.stemOf(i), kBassNote + 7, kAccidentalSharp);
             g.DrawAbove(kEvents - 1);
         }},
        {"a flat drawn above and a tie over the barline",
         [](GrandStaff& g) {
             g.DrawAbove(kEvents - 1);
             g.notes.back()->TieWith(nullptr, g.next, false, false);
         }},
    };
    for (const Situation& situation : situations) {
        SCOPED_TRACE(situation.name);
        GrandStaff g(situation.special);
        ExpectLikeAReload(g.c.s.score(), "after the batch");
        ExpectLikeAFreshConversion(g.c, "linked");
        // A note in the middle deleted: the set-ups run again, one by one.
        g.c.s.ExpectUndoAndRedo([&] { g.notes[kEvents / 2 + 1]->Remove(&g.c.s.op(), nullptr); });
        ExpectLikeAReload(g.c.s.score(), "after redo");
        ExpectLikeAFreshConversion(g.c, "after redo");
        ASSERT_TRUE(g.c.s.undo().Undo());
        ExpectLikeAReload(g.c.s.score(), "after undo");
        ExpectLikeAFreshConversion(g.c, "after undo");
    }
}

// The walks at a batch's end read the measure's chunks from a block kept
// while the list stays as it was; each later change of the list, one after
// the other on the same measure (a clef filed in the middle, the first,
// last and a middle event leaving, the clef leaving), is set up as a
// reload of the save sets it up, and the twin plays what a fresh
// conversion plays.
TEST(LongMeasureSetup, EachChangeOfTheListAfterTheBatchIsSetUpAsAReloadSetsItUp)
{
    GrandStaff g([](GrandStaff& g) {
        for (int i : {0, kEvents / 2, kEvents - 1})
            g.DrawAbove(i);
        g.stemOf(10)->GetVe()->SetGraceTypeDirect(kGraceAcciaccatura);
    });
    // The clef in the middle, found again after each undo and redo.
    const auto middleClef = [&]() -> CClefChunk* {
        for (CMeasureChunk* chunk : g.bass()->GetChunks())
            if (chunk->GetType() == CClefChunk::kType && chunk->GetLogicalPos() > 0)
                return static_cast<CClefChunk*>(chunk);
        return nullptr;
    };
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a treble clef filed in the middle",
         [&] {
             CScoreOperator& op = g.c.s.op();
             op.BeginOperation(kCaptionMiddleClef);
             if (CClefChunk* clef = CClefChunk::InsertClef(&op, g.bass(), kEvents / 3 * kStep + 1, op.GetNewID()))
                 clef->SetClefType(&op, kClefTreble);
             op.FinishOperation();
             EXPECT_NE(middleClef(), nullptr);
         }},
        {"the first event's note deleted", [&] { g.notes.front()->Remove(&g.c.s.op(), nullptr); }},
        {"the last event's note deleted", [&] { g.notes.back()->Remove(&g.c.s.op(), nullptr); }},
        {"a middle event's note deleted", [&] { g.notes[kEvents / 2 + 3]->Remove(&g.c.s.op(), nullptr); }},
        {"the clef deleted",
         [&] {
             ASSERT_NE(middleClef(), nullptr);
             middleClef()->Remove(&g.c.s.op(), nullptr);
         }},
    };
    for (const auto& step : changes) {
        SCOPED_TRACE(step.name);
        g.c.s.ExpectUndoAndRedo(step.change);
        ExpectLikeAReload(g.c.s.score(), "after the change");
        ExpectLikeAFreshConversion(g.c, "after the change");
    }
}

// A chunk filed last keeps the block of the list's chunks as it was, with
// the chunk at its end; any other filing makes it again.  Chunks filed in
// batches of their own after the first batch, last (events, a clef, an
// event after the clef) and in the middle, are each set up as a reload
// sets them up.
TEST(LongMeasureSetup, ChunksFiledLastAndInTheMiddleAfterTheBatchAreSetUpAsAReloadSetsThemUp)
{
    GrandStaff g([](GrandStaff& g) { g.DrawAbove(kEvents / 2); });
    const int last = kEvents * kStep;
    const struct
    {
        const char* name;
        std::function<void()> file;
    } steps[] = {
        {"an event filed last",
         [&] { g.c.s.AddNote(g.c.s.AddStem(g.c.s.AddEvent(g.bass(), last + 10), 0), kBassNote + 1); }},
        {"a sharp filed last",
         [&] {
             g.c.s.AddNote(g.c.s.AddStem(g.c.s.AddEvent(g.bass(), last + 20), 0), kBassNote + 3, kAccidentalSharp);
         }},
        {"a treble clef filed last", [&] { g.c.s.AddClef(g.bass(), last + 30, kClefTreble); }},
        {"an event after the clef",
         [&] { g.c.s.AddNote(g.c.s.AddStem(g.c.s.AddEvent(g.bass(), last + 40), 0), kBassNote + 3); }},
        {"an event with a flat in the middle",
         [&] {
             g.c.s.AddNote(g.c.s.AddStem(g.c.s.AddEvent(g.bass(), kEvents / 3 * kStep + 1), 0), kBassNote + 3,
                           kAccidentalFlat);
         }},
        {"an event filed last after the middle",
         [&] { g.c.s.AddNote(g.c.s.AddStem(g.c.s.AddEvent(g.bass(), last + 50), 0), kBassNote + 3); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        {
            const CStaffCheckBatch batch(&g.c.s.manager());
            step.file();
        }
        ExpectLikeAReload(g.c.s.score(), "after the filing");
    }
}

} // namespace
} // namespace qn::test
