// Staff-wide edits with the MIDI twin linked: a note entered on a
// percussion staff, a tablature or percussion staff turned into a melody
// staff, and staves relinked in a system.  Each is done, undone and redone
// against whole score files and both codings of the played file, and the
// twin plays as a twin converted afresh from the save.
#include "ConvertedScore.h"

#include "Score/Records/ScoreObjectList.h"
#include "MIDI/Model/MidiModel.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kCaptionInsertNote = 44001;
constexpr unsigned kCaptionRelink = 44000;
constexpr unsigned kCaptionRemoveStaff = 44002;
constexpr int kQuarterFlags = 0x80;

// A percussion staff (its clef at the start) with one quarter on the
// snare's place.
void BuildPercussion(ConvertedScore& c)
{
    c.s.AddClef(c.s.measure(0), 0, kClefPercussion);
    c.s.Settle();
    c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(0), 0), 0), kPitchOwnStaff | 32766);
}

// A note entered by its MIDI pitch on a percussion staff whose kit has no
// place for that pitch keeps the place it was given, and plays the kit's
// instrument of that place: done and redone, the twin plays what the
// notation says.
TEST(StaffKindTwinUndo, ANoteTheKitHasNoPlaceForPlaysWhatItsPlaceSays)
{
    const struct
    {
        const char* name;
        int pitch;
    } cases[] = {{"a pitch of the kit", 42}, {"a pitch the kit leaves out", 67}, {"the lowest pitch", 0}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c;
        BuildPercussion(c);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ExpectLikeAFreshConversion(c, "before");
        uint32_t enteredId = 0;
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(kCaptionInsertNote);
            if (CNoteBaseChunk* note =
                    c.s.measure(0)->InsertNoteAtPercentPos(&c.s.op(), each.pitch, 0.5, kQuarterFlags, 0))
                enteredId = note->GetID();
            c.s.op().FinishOperation();
        });
        // The undo freed the note entered; the redo made it again.
        CScoreObjectList objects;
        c.s.score().AddToList(objects);
        CNoteBaseChunk* entered = nullptr;
        for (CScoreObject* object : objects)
            if (object != nullptr && object->GetID() == enteredId)
                entered = dynamic_cast<CNoteBaseChunk*>(object);
        ASSERT_NE(entered, nullptr);
        ASSERT_NE(Twin(entered), nullptr);
        EXPECT_EQ(Twin(entered)->GetPitch(), entered->GetMidiPitch(false));
        ExpectLikeAFreshConversion(c, "after redo");
    }
}

// A three-line tablature of a few chords or a percussion staff, turned into
// a melody staff as the System Manager's names do.
TEST(StaffKindTwinUndo, AStaffTurnedIntoAMelodyStaffUndoesToItsFiles)
{
    const struct
    {
        const char* name;
        bool tablature;
    } cases[] = {{"tablature", true}, {"percussion", false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        if (each.tablature) {
            c.AddTablatureStaff(2);
            // As a file gives it back: the clef alone makes the tablature.
            c.s.staff(1)->SetTabulatureDirect(false);
            for (int system = 0; system < 2; ++system) {
                CTabulatureStemChunk* stem = c.s.AddTabStem(c.s.AddEvent(c.s.measureOf(1, system), 3000), 0);
                c.s.AddTabNote(stem, 0, 3 + system);
                c.s.AddTabNote(stem, 2, 2);
            }
        } else {
            BuildPercussion(c);
            c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(1), 0), 0), kPitchOwnStaff | 32770);
        }
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ExpectLikeAFreshConversion(c, "before");
        CStaff* staff = c.s.staff(each.tablature ? 1 : 0);
        ExpectUndoRedoWithMidi(c, [&] { staff->MakeMelodyStaff(&c.s.op(), nullptr); });
        EXPECT_FALSE(staff->IsTabulature() || staff->IsPercussionStaff());
        ExpectLikeAFreshConversion(c, "after redo");
    }
}

// A melody staff turned into a melody staff again: the conversion takes
// every event's voices, and the events it leaves empty go with them, as a
// loaded file drops them.  A tempo mark between the events then plays at
// the place its position gives in the measure as it is now (the empty
// events, all at time 0, once put it at the start of the measure while the
// score reopened from its save put it further on).
TEST(StaffKindTwinUndo, AStaffEmptiedByItsConversionKeepsItsTempoMarkInPlace)
{
    ConvertedScore c(2);
    c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
    c.Line(c.s.measure(1), {{62, kHalf}, {65, kHalf}});
    CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, c.s.measure(0), 7000, c.s.NewID());
    ASSERT_NE(mark, nullptr);
    mark->SetData(kQuarter, 0, 92, true);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ExpectLikeAFreshConversion(c, "before");
    ExpectUndoRedoWithMidi(c, [&] { c.s.staff(0)->MakeMelodyStaff(&c.s.op(), nullptr); });
    EXPECT_TRUE(c.s.measure(0)->GetVerticalEvents().empty()) << "no event is left without a voice";
    ExpectLikeAFreshConversion(c, "after redo");
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after undo");
}

// The programs at the start of a track stand in the order of the staff's
// voices, however the notes of its voices come back: a staff removed and
// given back by undo (its notes return last first, on new instruments)
// plays as before and as a fresh conversion.
TEST(StaffKindTwinUndo, AStaffGivenBackByUndoStartsWithItsProgramsInVoiceOrder)
{
    ConvertedScore c(2);
    c.s.AddStaff();
    c.s.staff(0)->SetInstrumentNumberDirect(0, 14);
    c.s.staff(0)->SetInstrumentNumberDirect(1, 40);
    c.s.staff(0)->SetInstrumentNumberDirect(2, 73);
    // The voices enter in another order than theirs: 1, then 0, then 2.
    c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(0), 0), 1), kPitchOwnStaff | 32770);
    c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(0), 12000), 0), kPitchOwnStaff | 32772);
    c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(1), 0), 2), kPitchOwnStaff | 32768);
    c.Line(c.s.measureOf(1, 0), {{48, kQuarter}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ExpectLikeAFreshConversion(c, "before");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionRemoveStaff);
        ASSERT_TRUE(c.s.staff(0)->Remove(&c.s.op()));
        c.s.op().FinishOperation();
    });
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after undo");
}

// A note of the upper staff drawn on the staff below reads its pitch
// through that staff's clef, or, on a tablature staff, tells none and plays
// the pitch its twin was given.  The lower staff removed (the note then
// reads the upper staff's treble clef) and given back by undo: the note
// plays as before (the untold pitch was once lost to the treble reading).
TEST(StaffKindTwinUndo, ANoteDrawnOnTheStaffBelowPlaysAsBeforeWhenThatStaffComesBack)
{
    for (const ClefType lowerClef : {kClefBass, kClefTablature}) {
        SCOPED_TRACE(lowerClef == kClefBass ? "bass clef" : "tablature");
        ConvertedScore c(2);
        CStaff* lower = c.s.AddStaff();
        if (lowerClef == kClefTablature) {
            lower->SetTabulatureDirect(true);
            for (int system = 0; system < 2; ++system)
                c.s.measureOf(1, system)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
        }
        c.s.AddClef(c.s.measureOf(1, 0), 0, lowerClef);
        c.s.Settle();
        CNoteChunk* drawnBelow = c.Line(c.s.measureOf(0, 1), {{72, kQuarter}, {74, kQuarter}})[1];
        drawnBelow->ChangePitchDirect((drawnBelow->GetPitch() & ~kPitchBandMask) | kPitchStaffBelow, true);
        c.Line(c.s.measureOf(0, 0), {{67, kHalf}});
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        if (lowerClef == kClefTablature) {
            // The pitch an untold note plays is its twin's, given by an edit.
            c.s.op().BeginOperation(kCaptionInsertNote);
            drawnBelow->SetMidiPitch(45, &c.s.op());
            c.s.op().FinishOperation();
            ASSERT_EQ(Twin(drawnBelow)->GetPitch(), 45);
        }
        const int before = Twin(drawnBelow)->GetPitch();
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(kCaptionRemoveStaff);
            ASSERT_TRUE(c.s.staff(1)->Remove(&c.s.op()));
            c.s.op().FinishOperation();
            EXPECT_NE(Twin(drawnBelow)->GetPitch(), before) << "the note still reads the removed staff";
        });
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(Twin(drawnBelow)->GetPitch(), before);
    }
}

// A note of the upper staff drawn on a tablature staff below tells no
// pitch and plays the one its twin was given.  An edit makes the lower
// staff's clef a bass clef (its type changed, a clef inserted at a later
// system's start) or takes it away with the measure's content (as a cut of
// the measure does): the note reads a pitch there, in the first system or
// in a later one the clef carries into.  The undo gives the twin its untold
// pitch back (it kept the one read through the other clef).
TEST(StaffKindTwinUndo, ANoteDrawnOnATablatureStaffBelowGetsItsUntoldPitchBackWhenAClefEditIsUndone)
{
    const struct
    {
        const char* name;
        int system;
        std::function<void(ConvertedScore&)> edit;
        bool takesNote = false;  // the edit deletes the note itself
    } cases[] = {
        {"type changed, note in system 0", 0,
         [](ConvertedScore& c) { c.s.measureOf(1, 0)->SetBeginingClef(&c.s.op(), kClefBass); }},
        {"type changed, note in system 1", 1,
         [](ConvertedScore& c) { c.s.measureOf(1, 0)->SetBeginingClef(&c.s.op(), kClefBass); }},
        {"clef inserted, note in system 1", 1,
         [](ConvertedScore& c) {
             CClefChunk* clef = CClefChunk::InsertClef(&c.s.op(), c.s.measureOf(1, 1), 0, c.s.op().GetNewID());
             ASSERT_NE(clef, nullptr);
             clef->SetClefType(&c.s.op(), kClefBass);
         }},
        {"measure's content taken, note in system 0", 0,
         [](ConvertedScore& c) { c.s.measureOf(1, 0)->RemoveChunksAndHide(&c.s.op(), true); }},
        {"both staves' content taken, note in system 0", 0,
         [](ConvertedScore& c) {
             for (int staff = 0; staff < 2; ++staff)
                 c.s.measureOf(staff, 0)->RemoveChunksAndHide(&c.s.op(), true);
         },
         true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c(2);
        CStaff* lower = c.s.AddStaff();
        lower->SetTabulatureDirect(true);
        for (int system = 0; system < 2; ++system)
            c.s.measureOf(1, system)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
        c.s.AddClef(c.s.measureOf(1, 0), 0, kClefTablature);
        c.s.AddTabNote(c.s.AddTabStem(c.s.AddEvent(c.s.measureOf(1, 0), 3000), 0), 0, 3);
        c.s.Settle();
        CNoteChunk* drawnBelow = c.Line(c.s.measureOf(0, row.system), {{72, kQuarter}, {74, kQuarter}})[1];
        drawnBelow->ChangePitchDirect((drawnBelow->GetPitch() & ~kPitchBandMask) | kPitchStaffBelow, true);
        c.Line(c.s.measureOf(0, 1 - row.system), {{67, kHalf}});
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        c.s.op().BeginOperation(kCaptionInsertNote);
        drawnBelow->SetMidiPitch(45, &c.s.op());
        c.s.op().FinishOperation();
        ASSERT_EQ(Twin(drawnBelow)->GetPitch(), 45);
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(kCaptionInsertNote);
            row.edit(c);
            c.s.op().FinishOperation();
            if (!row.takesNote)
                EXPECT_NE(Twin(drawnBelow)->GetPitch(), 45) << "the note reads no clef of its own";
        });
        if (row.takesNote)
            continue;  // the files compared say it: the note came back as another
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(Twin(drawnBelow)->GetPitch(), 45);
    }
}

// Two tied notes of the upper staff drawn on a tablature staff below tell
// no pitch and play the one their twins were given.  Drawn back on their
// own staff together, they read its clef; the undo gives both twins the
// untold pitch back (the later note, which sounds as the chain's first,
// told the new pitch once the first had moved and kept it).
TEST(StaffKindTwinUndo, TiedNotesDrawnOnATablatureStaffBelowGetTheirUntoldPitchBackWhenTheirMoveHomeIsUndone)
{
    ConvertedScore c(1);
    CStaff* lower = c.s.AddStaff();
    lower->SetTabulatureDirect(true);
    c.s.measureOf(1, 0)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    c.s.AddClef(c.s.measureOf(1, 0), 0, kClefTablature);
    c.s.Settle();
    const std::vector<CNoteChunk*> tied = c.Line(c.s.measureOf(0, 0), {{72, kQuarter}, {72, kQuarter}});
    const int home = tied[0]->GetPitch();
    for (CNoteChunk* note : tied)
        note->ChangePitchDirect((home & ~kPitchBandMask) | kPitchStaffBelow, true);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    c.s.op().BeginOperation(kCaptionInsertNote);
    ASSERT_NE(tied[0]->InsertTie(&c.s.op(), false), nullptr);
    for (CNoteChunk* note : tied)
        note->SetMidiPitch(45, &c.s.op());
    c.s.op().FinishOperation();
    for (CNoteChunk* note : tied) {
        ASSERT_FALSE(note->TellsPitch()) << "the tablature clef below tells none";
        ASSERT_EQ(Twin(note)->GetPitch(), 45);
    }
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionInsertNote);
        tied[0]->SetPitch(&c.s.op(), home, false);
        c.s.op().FinishOperation();
        for (CNoteChunk* note : tied)
            EXPECT_EQ(Twin(note)->GetPitch(), 72) << "the treble clef's pitch";
    });
    ASSERT_TRUE(c.s.undo().Undo());
    for (CNoteChunk* note : tied)
        EXPECT_EQ(Twin(note)->GetPitch(), 45);
}

// A note of the upper staff drawn on a tablature staff below tells no
// pitch and plays the one its twin was given.  Moved along its measure past
// a bass clef of the lower staff, it reads that clef; the undo of the move
// gives its twin the untold pitch back.
TEST(StaffKindTwinUndo, ANoteDrawnOnATablatureStaffGetsItsUntoldPitchBackWhenItsMovePastAClefIsUndone)
{
    ConvertedScore c(1);
    CStaff* lower = c.s.AddStaff();
    lower->SetTabulatureDirect(true);
    c.s.measureOf(1, 0)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    c.s.AddClef(c.s.measureOf(1, 0), 0, kClefTablature);
    c.s.AddClef(c.s.measureOf(1, 0), 16384, kClefBass);
    c.s.Settle();
    CNoteChunk* note = c.Line(c.s.measureOf(0, 0), {{67, kQuarter}})[0];
    note->ChangePitchDirect((note->GetPitch() & ~kPitchBandMask) | kPitchStaffBelow, true);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    c.s.op().BeginOperation(kCaptionInsertNote);
    note->SetMidiPitch(45, &c.s.op());
    c.s.op().FinishOperation();
    ASSERT_FALSE(note->TellsPitch()) << "the tablature clef below tells none";
    ASSERT_EQ(Twin(note)->GetPitch(), 45);
    CVerticalEventChunk* event = note->GetStem()->GetVe();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionInsertNote);
        event->MoveTo(&c.s.op(), 24576);
        c.s.op().FinishOperation();
        EXPECT_TRUE(note->TellsPitch()) << "past the bass clef";
        EXPECT_NE(Twin(note)->GetPitch(), 45);
    });
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Twin(note)->GetPitch(), 45);
}

// A note of the upper staff drawn on a tablature staff below is tied on
// into the next system, where the later note is drawn below too or on its
// own staff: the chain tells no pitch (it sounds as its first note) and
// plays the one the twins were given.  A bass clef at the start of the
// lower staff gives the first note, and so the chain, a pitch to read; the
// undo gives both twins the untold pitch back (the later note kept the
// bass clef's reading).
TEST(StaffKindTwinUndo, ANoteTiedOnFromANoteDrawnOnATablatureStaffGetsItsUntoldPitchBackWhenAClefEditIsUndone)
{
    const struct
    {
        const char* name;
        int laterBand;
    } cases[] = {
        {"the later note drawn below too", kPitchStaffBelow},
        {"the later note drawn on its own staff", kPitchOwnStaff},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c(2);
        CStaff* lower = c.s.AddStaff();
        lower->SetTabulatureDirect(true);
        for (int system = 0; system < 2; ++system)
            c.s.measureOf(1, system)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
        c.s.AddClef(c.s.measureOf(1, 0), 0, kClefTablature);
        c.s.Settle();
        CNoteChunk* first = c.Line(c.s.measureOf(0, 0), {{67, kHalf}, {72, kHalf}})[1];
        CNoteChunk* later = c.Line(c.s.measureOf(0, 1), {{72, kHalf}, {67, kHalf}})[0];
        const int home = first->GetPitch() & ~kPitchBandMask;
        first->ChangePitchDirect(home | kPitchStaffBelow, true);
        later->ChangePitchDirect(home | row.laterBand, true);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        c.s.op().BeginOperation(kCaptionInsertNote);
        ASSERT_NE(first->TieWith(&c.s.op(), later, false), nullptr);
        for (CNoteChunk* note : {first, later})
            note->SetMidiPitch(45, &c.s.op());
        c.s.op().FinishOperation();
        for (CNoteChunk* note : {first, later}) {
            ASSERT_FALSE(note->TellsPitch()) << "the chain reads the tablature clef below";
            ASSERT_EQ(Twin(note)->GetPitch(), 45);
        }
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(kCaptionInsertNote);
            c.s.measureOf(1, 0)->SetBeginingClef(&c.s.op(), kClefBass);
            c.s.op().FinishOperation();
            for (CNoteChunk* note : {first, later})
                EXPECT_NE(Twin(note)->GetPitch(), 45) << "the chain reads the bass clef";
        });
        ASSERT_TRUE(c.s.undo().Undo());
        for (CNoteChunk* note : {first, later})
            EXPECT_EQ(Twin(note)->GetPitch(), 45);
    }
}

// A note of the upper staff drawn on a tablature staff below tells no
// pitch and plays the one its twin was given.  A staff inserted between
// them (by each road that inserts one) gives it a clef to read; the undo
// takes the staff away and gives the twin its untold pitch back (it kept
// the one read through the new staff's clef).
TEST(StaffKindTwinUndo, ANoteDrawnOnATablatureStaffBelowGetsItsUntoldPitchBackWhenAStaffInsertedBetweenIsUndone)
{
    const struct
    {
        const char* name;
        std::function<void(ConvertedScore&)> insert;
    } cases[] = {
        {"the manager's insertion",
         [](ConvertedScore& c) { c.s.manager().InsertNewStaff(&c.s.op(), kStaffNormal, 1); }},
        {"the part's new staff", [](ConvertedScore& c) { c.s.part().CreateNewStaff(&c.s.op(), 1, kStaffNormal, nullptr); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c(2);
        CStaff* lower = c.s.AddStaff();
        lower->SetTabulatureDirect(true);
        for (int system = 0; system < 2; ++system)
            c.s.measureOf(1, system)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
        c.s.AddClef(c.s.measureOf(1, 0), 0, kClefTablature);
        c.s.AddTabNote(c.s.AddTabStem(c.s.AddEvent(c.s.measureOf(1, 0), 3000), 0), 0, 3);
        c.s.Settle();
        CNoteChunk* drawnBelow = c.Line(c.s.measureOf(0, 1), {{72, kQuarter}, {74, kQuarter}})[1];
        drawnBelow->ChangePitchDirect((drawnBelow->GetPitch() & ~kPitchBandMask) | kPitchStaffBelow, true);
        c.Line(c.s.measureOf(0, 0), {{67, kHalf}});
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ASSERT_FALSE(drawnBelow->TellsPitch()) << "the tablature clef below tells none";
        c.s.op().BeginOperation(kCaptionInsertNote);
        drawnBelow->SetMidiPitch(45, &c.s.op());
        c.s.op().FinishOperation();
        ASSERT_EQ(Twin(drawnBelow)->GetPitch(), 45);
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(kCaptionInsertNote);
            row.insert(c);
            c.s.op().FinishOperation();
            EXPECT_TRUE(drawnBelow->TellsPitch()) << "the new staff's clef";
            EXPECT_NE(Twin(drawnBelow)->GetPitch(), 45);
        });
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(Twin(drawnBelow)->GetPitch(), 45);
    }
}

// A note on a tablature staff tells no pitch and plays the one its twin
// was given; drawn on the staff above, whose clef tells one, it plays that
// one, and the undo gives the twin its untold pitch back (it kept the one
// read above).
TEST(StaffKindTwinUndo, ANoteOfATablatureStaffDrawnAboveGetsItsUntoldPitchBackByUndo)
{
    ConvertedScore c(2);
    CStaff* lower = c.s.AddStaff();
    lower->SetTabulatureDirect(true);
    for (int system = 0; system < 2; ++system)
        c.s.measureOf(1, system)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    c.s.AddClef(c.s.measureOf(1, 0), 0, kClefTablature);
    c.s.Settle();
    CNoteChunk* note = c.Line(c.s.measureOf(1, 0), {{48, kQuarter}, {50, kQuarter}})[1];
    c.Line(c.s.measureOf(0, 0), {{67, kHalf}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    c.s.op().BeginOperation(kCaptionInsertNote);
    note->SetMidiPitch(45, &c.s.op());
    c.s.op().FinishOperation();
    ASSERT_EQ(Twin(note)->GetPitch(), 45);
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionInsertNote);
        note->SetPitch(&c.s.op(), (note->GetPitch() & ~kPitchBandMask) | kPitchStaffAbove, false);
        c.s.op().FinishOperation();
        EXPECT_NE(Twin(note)->GetPitch(), 45) << "the note drawn above reads no clef there";
    });
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Twin(note)->GetPitch(), 45);
}

// A note of the lower staff drawn on a tablature staff above, in a later
// system than the tablature clef, tells no pitch and plays the one its
// twin was given.  Its system removed, the staff above is emptied first:
// the note reads another clef on its way out, and the undo of the
// removal gives it back with the pitch its twin played before.
TEST(StaffKindTwinUndo, ANoteDrawnOnATablatureStaffAboveComesBackWithItsUntoldPitchWhenItsSystemRemovalIsUndone)
{
    ConvertedScore c(3);
    c.s.AddStaff();
    c.s.staff(0)->SetTabulatureDirect(true);
    for (int system = 0; system < 3; ++system)
        c.s.measureOf(0, system)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    c.s.AddClef(c.s.measureOf(0, 0), 0, kClefTablature);
    c.s.Settle();
    c.s.AddTabNote(c.s.AddTabStem(c.s.AddEvent(c.s.measureOf(0, 1), 3000), 0), 0, 3);
    CNoteChunk* drawnAbove = c.Line(c.s.measureOf(1, 1), {{60, kQuarter}, {62, kQuarter}})[1];
    drawnAbove->ChangePitchDirect((drawnAbove->GetPitch() & ~kPitchBandMask) | kPitchStaffAbove, true);
    c.Line(c.s.measureOf(1, 0), {{67, kHalf}});
    c.Line(c.s.measureOf(1, 2), {{67, kHalf}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ASSERT_FALSE(drawnAbove->TellsPitch()) << "the tablature clef above tells none";
    c.s.op().BeginOperation(kCaptionInsertNote);
    drawnAbove->SetMidiPitch(45, &c.s.op());
    c.s.op().FinishOperation();
    ASSERT_EQ(Twin(drawnAbove)->GetPitch(), 45);
    const uint32_t id = drawnAbove->GetID();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionRemoveStaff);
        c.s.manager().GetSystemRef(1)->Remove(&c.s.op());
        c.s.op().FinishOperation();
    });
    ASSERT_TRUE(c.s.undo().Undo());
    CNoteChunk* back = nullptr;
    for (CVerticalEventChunk* event : c.s.measureOf(1, 1)->GetVerticalEvents())
        for (CDurationChunk* voice : event->GetVoices())
            if (auto* each = dynamic_cast<CStemChunk*>(voice))
                for (CNoteChunk* note : each->GetNotes().GetList())
                    if (note->GetID() == id)
                        back = note;
    ASSERT_NE(back, nullptr);
    ASSERT_NE(Twin(back), nullptr);
    EXPECT_EQ(Twin(back)->GetPitch(), 45);
}

// A note of the lowest staff drawn on a tablature staff above tells no
// pitch and plays the one its twin was given.  The tablature staff
// deleted, the note reads the clef of the staff above that one and plays
// what it tells; the undo gives the staff and its measures back, and the
// twin its untold pitch, though the measures' clef walks wait until the
// undo's end.
TEST(StaffKindTwinUndo, ANoteDrawnOnATablatureStaffAboveGetsItsUntoldPitchBackWhenThatStaffsDeletionIsUndone)
{
    ConvertedScore c(3);
    c.s.AddStaff();
    c.s.AddStaff();
    c.s.staff(1)->SetTabulatureDirect(true);
    for (int system = 0; system < 3; ++system)
        c.s.measureOf(1, system)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    c.s.AddClef(c.s.measureOf(1, 0), 0, kClefTablature);
    c.s.Settle();
    c.s.AddTabNote(c.s.AddTabStem(c.s.AddEvent(c.s.measureOf(1, 1), 3000), 0), 0, 3);
    CNoteChunk* drawnAbove = c.Line(c.s.measureOf(2, 1), {{60, kQuarter}, {62, kQuarter}})[1];
    drawnAbove->ChangePitchDirect((drawnAbove->GetPitch() & ~kPitchBandMask) | kPitchStaffAbove, true);
    for (int system = 0; system < 3; ++system)
        c.Line(c.s.measureOf(0, system), {{67, kHalf}});
    c.Line(c.s.measureOf(2, 2), {{55, kHalf}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ASSERT_FALSE(drawnAbove->TellsPitch()) << "the tablature clef above tells none";
    c.s.op().BeginOperation(kCaptionInsertNote);
    drawnAbove->SetMidiPitch(45, &c.s.op());
    c.s.op().FinishOperation();
    ASSERT_EQ(Twin(drawnAbove)->GetPitch(), 45);
    ExpectUndoRedoWithMidi(c, [&] {
        ASSERT_TRUE(c.s.staff(1)->Remove(&c.s.op()));
        EXPECT_TRUE(drawnAbove->TellsPitch()) << "the clef of the staff above the deleted one";
        EXPECT_NE(Twin(drawnAbove)->GetPitch(), 45);
    });
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_FALSE(drawnAbove->TellsPitch());
    EXPECT_EQ(Twin(drawnAbove)->GetPitch(), 45);
    ExpectLikeAFreshConversion(c, "after the undo");
}

// Two staves of two systems on different programs, a few notes in each
// measure, the staves' names before their first notes; the staves relinked
// in the first system, or from it on.  The names stay with their staves, in
// their places among the chunks of their moment.  The
// twins go with their measures to the tracks of their new staves and take
// their instruments: the twin plays as a fresh conversion after the
// relinking, its undo and its redo, and undo and redo give back the files.
TEST(StaffKindTwinUndo, RelinkedMeasuresTakeTheirTwinsToTheirNewStaves)
{
    const struct
    {
        const char* name;
        int level;
    } cases[] = {{"this system", 0}, {"from here on", CSystem::kRelinkFollowing}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        c.s.AddStaff();
        c.s.staff(0)->SetInstrumentNumberDirect(0, 40);
        c.s.staff(1)->SetInstrumentNumberDirect(0, 70);
        // The names first: each stands before the first note of its moment.
        c.s.part().UpdateStaffNameChunks();
        for (int system = 0; system < 2; ++system) {
            for (int staff = 0; staff < 2; ++staff)
                c.s.measureOf(staff, system)->SetVisibleDirect(true);
            c.Line(c.s.measureOf(0, system), {{72, kQuarter}, {74, kHalf}});
            c.Line(c.s.measureOf(1, system), {{60, kHalf}, {62, kQuarter}});
        }
        c.Link();
        ExpectLikeAFreshConversion(c, "before");
        const int map[] = {1, 0};
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(kCaptionRelink);
            c.s.system(0)->RelinkStaves(map, 2, &c.s.op(), each.level);
            c.s.op().FinishOperation();
        });
        ExpectLikeAFreshConversion(c, "after redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after undo");
    }
}

// The lower staff of two starts in four sharps, the upper one has no key; a
// D in each staff's second measure.  Relinking the first system alone puts
// the measure that starts the key on the upper staff: from there the key
// governs the upper staff, and the lower one has none.  Each D plays as the
// key of the staff it stands on tells, as after loading the save, after the
// relinking, its undo and its redo, and undo and redo give back the files.
TEST(StaffKindTwinUndo, RelinkedMeasuresTakeTheKeysOfTheirNewStaves)
{
    ConvertedScore c(2);
    c.s.AddStaff();
    c.s.part().UpdateStaffNameChunks();
    for (int system = 0; system < 2; ++system)
        for (int staff = 0; staff < 2; ++staff)
            c.s.measureOf(staff, system)->SetVisibleDirect(true);
    CKeySignatureChunk::InsertKeySignature(nullptr, c.s.NewID(), c.s.measureOf(1, 0))
        ->Set(nullptr, 4, CKeySignatureChunk::kSharps, false);
    c.s.staff(1)->CheckKeySignatures();
    c.Line(c.s.measureOf(0, 0), {{72, kHalf}});
    c.Line(c.s.measureOf(1, 0), {{60, kHalf}});
    CNoteChunk* upper = c.Line(c.s.measureOf(0, 1), {{62, kHalf}}).front();
    CNoteChunk* lower = c.Line(c.s.measureOf(1, 1), {{62, kHalf}}).front();
    c.Link();
    ASSERT_EQ(Twin(upper)->GetPitch(), 62);
    ASSERT_EQ(Twin(lower)->GetPitch(), 63);
    ExpectLikeAFreshConversion(c, "before");
    const int map[] = {1, 0};
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionRelink);
        c.s.system(0)->RelinkStaves(map, 2, &c.s.op(), 0);
        c.s.op().FinishOperation();
    });
    EXPECT_EQ(Twin(upper)->GetPitch(), 63) << "the upper staff's D is in four sharps now";
    EXPECT_EQ(Twin(lower)->GetPitch(), 62) << "the lower staff has no key now";
    EXPECT_EQ(c.s.measureOf(1, 1)->GetKeySignature(), nullptr);
    ExpectLikeAFreshConversion(c, "after redo");
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Twin(upper)->GetPitch(), 62);
    EXPECT_EQ(Twin(lower)->GetPitch(), 63);
    EXPECT_EQ(c.s.measureOf(0, 1)->GetKeySignature(), nullptr);
    ExpectLikeAFreshConversion(c, "after undo");
}

} // namespace
} // namespace qn::test
