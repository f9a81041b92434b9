// The MIDI clipboard: what a copy keeps, where a paste puts it in each
// mode, what a deletion leaves, the measures each reports as touched, and
// every change undone and redone to the same whole files.
#include "ConvertedScore.h"

#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiClipboard.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Twin/Score2Midi.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace qn::test {
namespace {

// A note of a track: absolute notated time, the chain's notated length, pitch.
using NoteRow = std::tuple<long, long, int>;

std::vector<NoteRow> NotesOf(const CMidiTrack* track)
{
    std::vector<NoteRow> notes;
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
        for (const CMidiTrackEvent* event : m->GetEvents())
            if (const auto* note = dynamic_cast<const CMidiNote*>(event);
                note != nullptr && event->GetStatus() == 0x90 && note->GetPrevTiedNote() == nullptr &&
                !note->IsAutomatic())
                notes.emplace_back(note->GetAbsDisplayTime(), note->GetTotalDuration(kMidiDisplayTime),
                                   note->GetPitch());
    return notes;
}

// Every piece of the note's chain, counted.
int PiecesOf(const CMidiNote* note)
{
    int pieces = 0;
    for (const CMidiNote* piece = note; piece != nullptr; piece = piece->GetNextTiedNote())
        ++pieces;
    return pieces;
}

// The whole state of a document: its score file, both codings of its
// MIDI file and the MIDI model listed object by object.
struct Saves
{
    std::vector<char> enf;
    SmfBytes played;
    SmfBytes notated;
    std::string model;
    bool operator==(const Saves& o) const
    {
        return enf == o.enf && played == o.played && notated == o.notated && model == o.model;
    }
};

// The model's listing without the identifiers of its events, when asked:
// the MIDI measures a reconversion makes again from the notation after an
// undo or a redo hold equal events under new identifiers.
Saves SaveAll(ChunkScore& s, CMidi* midi, bool eventIds = true)
{
    std::string model = DumpMidi(*midi);
    if (!eventIds) {
        model = std::regex_replace(model, std::regex("(event|end of|end) [0-9]+"), "$1 #");
        // The pieces of a tie chain name each other.
        model = std::regex_replace(model, std::regex("tied [0-9]+>"), "tied #>");
        model = std::regex_replace(model, std::regex(">[0-9]+ "), "># ");
    }
    return {SaveBytes(s.score()), CMidiFileWriter(midi).WriteToMemory(0), CMidiFileWriter(midi).WriteToMemory(1),
            model};
}

// Which parts of two states differ.
std::string Differences(const Saves& got, const Saves& wanted)
{
    std::string parts;
    if (got.enf != wanted.enf)
        parts += " score-file";
    if (got.played != wanted.played)
        parts += " played-MIDI-file";
    if (got.notated != wanted.notated)
        parts += " notated-MIDI-file";
    if (got.model != wanted.model)
        parts += " MIDI-model:\n" + got.model + "\nwanted\n" + wanted.model;
    return parts;
}

// The change is one recorded action; undo gives back every save made
// before it, redo every save made after it.
void ExpectOneUndoableStep(ChunkScore& s, CMidi* midi, const std::function<void()>& change, bool eventIds = true)
{
    const Saves before = SaveAll(s, midi, eventIds);
    const unsigned recorded = s.undo().GetUndoStackLength();
    change();
    ASSERT_EQ(s.undo().GetUndoStackLength(), recorded + 1);
    const Saves after = SaveAll(s, midi, eventIds);
    EXPECT_FALSE(after == before) << "the change changed nothing";
    EXPECT_EQ(MidiModelFaults(*midi), "");
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(Differences(SaveAll(s, midi, eventIds), before), "") << "undo";
    EXPECT_EQ(MidiModelFaults(*midi), "");
    ASSERT_TRUE(s.undo().Redo());
    EXPECT_EQ(Differences(SaveAll(s, midi, eventIds), after), "") << "redo";
    EXPECT_EQ(MidiModelFaults(*midi), "");
}

// A MIDI part of its own (no score twin) in a document: `systems` 4/4
// measures at 120 ticks a quarter, `tracks` tracks after the tempo track.
struct Unlinked
{
    explicit Unlinked(int systems = 4, int tracks = 1) { part = d.AddPart(systems, tracks); }

    CMidiTrack* Track(int i) const { return part->GetTrack(i); }
    CMidiMeasure* Measure(int track, int system) const { return Track(track)->GetMeasure(system); }
    // A note put in through the operator (as a recorded setup step).
    CMidiNote* Note(int track, long absTime, long length, int pitch, bool mark = true)
    {
        CMidiNote* made = nullptr;
        d.Act([&] {
            long offset = 0;
            CMidiMeasure* measure = Track(track)->GetMeasureForTime(absTime, false);
            offset = absTime - measure->GetSystem()->GetStartTime();
            made = CMidiNote::OpInsert(&d.op(), measure, nullptr, offset, length, pitch, 80);
        });
        if (made != nullptr && mark)
            made->ToCopy(true);
        return made;
    }
    void Unmark() { part->ToCopyAll(false, true); }
    bool Paste(int count, long time, int track, MidiPasteMode mode, bool oneTrack = false, bool newTracks = false)
    {
        return clipboard.Paste(&d.op(), part, count, time, track, mode, oneTrack, newTracks);
    }

    MidiDocument d;
    CMidiPart* part = nullptr;
    CMidiClipboard clipboard;
};

// ---------------------------------------------------------------------------
// Copying

TEST(MidiClipboardTest, AClipboardIsEmptyUntilACopySucceedsAndAFailedCopyKeepsTheEarlierContent)
{
    Unlinked u(2, 1);
    EXPECT_TRUE(u.clipboard.IsEmpty());
    CMidiNote* note = u.Note(1, 0, 120, 60, false);
    EXPECT_FALSE(u.clipboard.CopyPart(u.part));
    EXPECT_FALSE(u.clipboard.CopyTrack(u.Track(1)));
    EXPECT_TRUE(u.clipboard.IsEmpty());
    // Nothing to paste: false, and no action opened.
    const unsigned recorded = u.d.undo().GetUndoStackLength();
    EXPECT_FALSE(u.Paste(1, 480, 1, kMidiPasteMix));
    EXPECT_EQ(u.d.undo().GetUndoStackLength(), recorded);

    note->ToCopy(true);
    ASSERT_TRUE(u.clipboard.CopyTrack(u.Track(1)));
    u.Unmark();
    EXPECT_FALSE(u.clipboard.CopyPart(u.part));
    EXPECT_FALSE(u.clipboard.IsEmpty());
    ASSERT_TRUE(u.Paste(1, 480, 1, kMidiPasteMix));
    EXPECT_EQ(NotesOf(u.Track(1)), (std::vector<NoteRow>{{0, 120, 60}, {480, 120, 60}}));
}

TEST(MidiClipboardTest, APartWithMarkedEventsInTracksTwoAndThreeCopiesThoseAndPastesThemBackThere)
{
    Unlinked u(2, 4);
    u.Note(1, 0, 120, 50, false);
    u.Note(2, 120, 120, 62);
    u.Note(3, 240, 240, 64);
    u.Note(4, 0, 480, 70, false);
    ASSERT_TRUE(u.clipboard.CopyPart(u.part));
    EXPECT_EQ(u.clipboard.GetNumTracks(), 3);  // the tempo track and tracks 2 and 3
    EXPECT_EQ(u.clipboard.GetFirstTrackIndex(), 2);
    EXPECT_EQ(u.clipboard.GetStartTime(), 120);
    EXPECT_EQ(u.clipboard.GetLength(), 360);  // to the end of the last note
    ExpectOneUndoableStep(u.d.s, u.d.midi,
                          [&] { ASSERT_TRUE(u.Paste(1, 480, u.clipboard.GetFirstTrackIndex(), kMidiPasteMix)); });
    EXPECT_EQ(NotesOf(u.Track(1)), (std::vector<NoteRow>{{0, 120, 50}}));
    EXPECT_EQ(NotesOf(u.Track(2)), (std::vector<NoteRow>{{120, 120, 62}, {480, 120, 62}}));
    EXPECT_EQ(NotesOf(u.Track(3)), (std::vector<NoteRow>{{240, 240, 64}, {600, 240, 64}}));
    EXPECT_EQ(NotesOf(u.Track(4)), (std::vector<NoteRow>{{0, 480, 70}}));
    // Mix mode: the measures of the pasted range in the tracks pasted into.
    EXPECT_EQ(u.clipboard.GetTouchedMeasures(), (std::vector<CMidiMeasure*>{u.Measure(3, 1), u.Measure(2, 1)}));
}

TEST(MidiClipboardTest, ACopyKeepsTheNotatedLengthNotTheShorterPlayedOne)
{
    Unlinked u(2, 1);
    CMidiNote* note = u.Note(1, 0, 120, 60);
    // As a staccato plays it: half its written length.
    note->SetDuration(60);
    note->UpdateEndEvent();
    ASSERT_TRUE(u.clipboard.CopyTrack(u.Track(1)));
    EXPECT_EQ(u.clipboard.GetLength(), 120);
    ASSERT_TRUE(u.Paste(1, 480, 1, kMidiPasteMix));
    const std::vector<NoteRow> notes = NotesOf(u.Track(1));
    ASSERT_EQ(notes.size(), 2U);
    EXPECT_EQ(notes[1], NoteRow(480, 120, 60));
}

TEST(MidiClipboardTest, ANoteTiedOverThreeMeasuresIsCopiedAsOneAndPastedAsOneChain)
{
    Unlinked u(6, 1);
    CMidiNote* note = u.Note(1, 360, 960, 67);
    ASSERT_EQ(PiecesOf(note), 3);
    for (CMidiNote* piece = note; piece != nullptr; piece = piece->GetNextTiedNote())
        piece->ToCopy(true);
    ASSERT_TRUE(u.clipboard.CopyTrack(u.Track(1)));
    EXPECT_EQ(u.clipboard.GetNumEvents(1), 1);
    EXPECT_EQ(u.clipboard.GetLength(), 960);
    ExpectOneUndoableStep(u.d.s, u.d.midi, [&] { ASSERT_TRUE(u.Paste(1, 1440 + 360, 1, kMidiPasteMix)); });
    EXPECT_EQ(NotesOf(u.Track(1)), (std::vector<NoteRow>{{360, 960, 67}, {1800, 960, 67}}));
    const auto* pasted = dynamic_cast<CMidiNote*>(u.Measure(1, 3)->GetEvent(0));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(PiecesOf(pasted), 3);
    // Every measure of the chain is reported.
    EXPECT_EQ(u.clipboard.GetTouchedMeasures(),
              (std::vector<CMidiMeasure*>{u.Measure(1, 3), u.Measure(1, 4), u.Measure(1, 5)}));
}

// ---------------------------------------------------------------------------
// Pasting

TEST(MidiClipboardTest, ThreeCopiesArePastedOneClipboardLengthApart)
{
    Unlinked u(4, 1);
    u.Note(1, 0, 120, 60);
    u.Note(1, 120, 120, 62);
    ASSERT_TRUE(u.clipboard.CopyTrack(u.Track(1)));
    ASSERT_EQ(u.clipboard.GetLength(), 240);
    ExpectOneUndoableStep(u.d.s, u.d.midi, [&] { ASSERT_TRUE(u.Paste(3, 480, 1, kMidiPasteMix)); });
    EXPECT_EQ(NotesOf(u.Track(1)), (std::vector<NoteRow>{{0, 120, 60},
                                                         {120, 120, 62},
                                                         {480, 120, 60},
                                                         {600, 120, 62},
                                                         {720, 120, 60},
                                                         {840, 120, 62},
                                                         {960, 120, 60},
                                                         {1080, 120, 62}}));
}

TEST(MidiClipboardTest, OneTrackGathersEveryCopiedTrackAndNewTracksAppendsOneForEach)
{
    {
        Unlinked u(2, 3);
        u.Note(1, 0, 120, 60);
        u.Note(2, 0, 240, 64);
        ASSERT_TRUE(u.clipboard.CopyPart(u.part));
        ExpectOneUndoableStep(u.d.s, u.d.midi, [&] { ASSERT_TRUE(u.Paste(1, 480, 3, kMidiPasteMix, true)); });
        EXPECT_EQ(NotesOf(u.Track(3)), (std::vector<NoteRow>{{480, 120, 60}, {480, 240, 64}}));
        EXPECT_EQ(NotesOf(u.Track(1)).size(), 1U);
        EXPECT_EQ(NotesOf(u.Track(2)).size(), 1U);
    }
    {
        Unlinked u(2, 2);
        u.Note(1, 0, 120, 60);
        u.Note(2, 0, 240, 64);
        ASSERT_TRUE(u.clipboard.CopyPart(u.part));
        ExpectOneUndoableStep(u.d.s, u.d.midi,
                              [&] { ASSERT_TRUE(u.Paste(1, 0, 1, kMidiPasteMix, false, true)); });
        ASSERT_EQ(u.part->GetNumTracks(), 5);
        EXPECT_EQ(NotesOf(u.Track(3)), (std::vector<NoteRow>{{0, 120, 60}}));
        EXPECT_EQ(NotesOf(u.Track(4)), (std::vector<NoteRow>{{0, 240, 64}}));
    }
}

TEST(MidiClipboardTest, TracksBeyondThePartsEndAreLeftOutWithoutNewTracks)
{
    Unlinked u(2, 2);
    u.Note(1, 0, 120, 60);
    u.Note(2, 0, 240, 64);
    ASSERT_TRUE(u.clipboard.CopyPart(u.part));
    ASSERT_TRUE(u.Paste(1, 480, 2, kMidiPasteMix));
    EXPECT_EQ(u.part->GetNumTracks(), 3);
    EXPECT_EQ(NotesOf(u.Track(2)), (std::vector<NoteRow>{{0, 240, 64}, {480, 120, 60}}));
}

TEST(MidiClipboardTest, ReplaceOverANoteReachingOverBothEndsLeavesItsTwoOuterParts)
{
    Unlinked u(4, 1);
    u.Note(1, 0, 120, 72);
    ASSERT_TRUE(u.clipboard.CopyTrack(u.Track(1)));
    u.Unmark();
    // A note from 360 to 1080 and one inside the range [480, 600).
    u.Note(1, 360, 720, 60, false);
    u.Note(1, 500, 60, 62, false);
    ExpectOneUndoableStep(u.d.s, u.d.midi, [&] { ASSERT_TRUE(u.Paste(1, 480, 1, kMidiPasteReplace)); });
    EXPECT_EQ(NotesOf(u.Track(1)), (std::vector<NoteRow>{{0, 120, 72}, {360, 120, 60}, {480, 120, 72}, {600, 480, 60}}));
    // The pasted range's measure, and those of the notes shortened or split.
    EXPECT_EQ(u.clipboard.GetTouchedMeasures(), (std::vector<CMidiMeasure*>{u.Measure(1, 0), u.Measure(1, 1),
                                                                            u.Measure(1, 2)}));
}

TEST(MidiClipboardTest, ReplaceShortensWhatEndsInsideAndStartsLaterWhatBeginsInside)
{
    Unlinked u(4, 1);
    u.Note(1, 0, 240, 72);
    ASSERT_TRUE(u.clipboard.CopyTrack(u.Track(1)));
    u.Unmark();
    u.Note(1, 400, 200, 60, false);  // ends inside [480, 720)
    u.Note(1, 600, 240, 62, false);  // starts inside, ends after
    ASSERT_TRUE(u.Paste(1, 480, 1, kMidiPasteReplace));
    EXPECT_EQ(NotesOf(u.Track(1)),
              (std::vector<NoteRow>{{0, 240, 72}, {400, 80, 60}, {480, 240, 72}, {720, 120, 62}}));
}

TEST(MidiClipboardTest, InsertAtTheSecondMeasureMovesEverythingFromThereLaterAndTheTouchedRunToTheEnd)
{
    Unlinked u(3, 1);
    u.Note(1, 0, 480, 60);
    ASSERT_TRUE(u.clipboard.CopyTrack(u.Track(1)));
    u.Unmark();
    u.Note(1, 480, 240, 62, false);
    u.Note(1, 960, 480, 64, false);
    auto* control = new CMidiControlEvent(u.d.midi->GenID());
    control->SetControllerNumber(7);
    control->SetValue(100);
    u.d.Add(u.Measure(1, 2), 120, control);
    const long before = u.part->GetLastSystem()->GetEndTime();
    ExpectOneUndoableStep(u.d.s, u.d.midi, [&] {
        ASSERT_TRUE(u.Paste(1, 480, 1, kMidiPasteInsert));
        // From the measure pasted into to the part's end (read at once: undo
        // and redo make the new measure again).
        EXPECT_EQ(u.clipboard.GetTouchedMeasures(),
                  (std::vector<CMidiMeasure*>{u.Measure(1, 1), u.Measure(1, 2), u.Measure(1, 3)}));
    });
    EXPECT_EQ(u.part->GetLastSystem()->GetEndTime(), before + 480);
    EXPECT_EQ(NotesOf(u.Track(1)), (std::vector<NoteRow>{{0, 480, 60}, {480, 480, 60}, {960, 240, 62}, {1440, 480, 64}}));
    EXPECT_EQ(control->GetAbsTime(), 960 + 480 + 120);
}

TEST(MidiClipboardTest, InsertInsideANoteSplitsItAroundTheGap)
{
    Unlinked u(3, 1);
    u.Note(1, 0, 120, 72);
    ASSERT_TRUE(u.clipboard.CopyTrack(u.Track(1)));
    u.Unmark();
    u.Note(1, 480, 480, 60, false);
    ExpectOneUndoableStep(u.d.s, u.d.midi, [&] { ASSERT_TRUE(u.Paste(1, 600, 1, kMidiPasteInsert)); });
    EXPECT_EQ(NotesOf(u.Track(1)),
              (std::vector<NoteRow>{{0, 120, 72}, {480, 120, 60}, {600, 120, 72}, {720, 360, 60}}));
}

TEST(MidiClipboardTest, APasteThatNeedsMoreSystemsThanAPartMayHaveChangesNothing)
{
    Unlinked u(2, 1);
    u.Note(1, 0, 120, 60);
    ASSERT_TRUE(u.clipboard.CopyTrack(u.Track(1)));
    const Saves before = SaveAll(u.d.s, u.d.midi);
    const unsigned recorded = u.d.undo().GetUndoStackLength();
    EXPECT_FALSE(u.Paste(1, 480L * (CMidi::kMaxSystems + 5), 1, kMidiPasteMix));
    EXPECT_FALSE(u.Paste(0, 0, 1, kMidiPasteMix));
    EXPECT_FALSE(u.Paste(1, -1, 1, kMidiPasteMix));
    EXPECT_EQ(u.d.undo().GetUndoStackLength(), recorded);
    EXPECT_TRUE(SaveAll(u.d.s, u.d.midi) == before);
    EXPECT_TRUE(u.clipboard.GetTouchedMeasures().empty());
}

// ---------------------------------------------------------------------------
// Deleting

TEST(MidiClipboardTest, DeletingATracksSelectionKeepsItsEndAndItsDefaultProgramChange)
{
    Unlinked u(2, 1);
    u.Note(1, 0, 120, 60);
    u.Note(1, 480, 120, 62, false);
    auto* program = new CMidiProgramChange(u.d.midi->GenID());
    program->SetDefault(true);
    u.d.Add(u.Measure(1, 0), 0, program);
    auto* bend = new CMidiPitchBend(u.d.midi->GenID());
    bend->SetBend(300);
    u.d.Add(u.Measure(1, 0), 60, bend);
    u.Track(1)->UpdateEOTFromScore();
    u.part->ToCopyAll(true, true);
    u.Measure(1, 1)->ToCopyAll(false, true);
    ExpectOneUndoableStep(u.d.s, u.d.midi, [&] { ASSERT_TRUE(u.clipboard.CutTrack(&u.d.op(), u.Track(1))); });
    EXPECT_EQ(NotesOf(u.Track(1)), (std::vector<NoteRow>{{480, 120, 62}}));
    EXPECT_EQ(program->GetMeasure(), u.Measure(1, 0));
    EXPECT_NE(u.Track(1)->GetEOT(), nullptr);
    EXPECT_EQ(u.clipboard.GetTouchedMeasures(), (std::vector<CMidiMeasure*>{u.Measure(1, 0)}));
    // The cut content pastes back.
    EXPECT_EQ(u.clipboard.GetNumEvents(1), 3);  // the note, the bend, the marked program change
}

TEST(MidiClipboardTest, DeletingFromAPartRemovesTheMarkedEventsOfEveryTrack)
{
    Unlinked u(2, 2);
    u.Note(1, 0, 120, 60);
    u.Note(2, 480, 120, 62);
    u.Note(2, 600, 120, 64, false);
    ExpectOneUndoableStep(u.d.s, u.d.midi, [&] { ASSERT_TRUE(u.clipboard.DeleteFromPart(&u.d.op(), u.part)); });
    EXPECT_TRUE(NotesOf(u.Track(1)).empty());
    EXPECT_EQ(NotesOf(u.Track(2)), (std::vector<NoteRow>{{600, 120, 64}}));
    EXPECT_EQ(u.clipboard.GetTouchedMeasures(), (std::vector<CMidiMeasure*>{u.Measure(1, 0), u.Measure(2, 1)}));
}

// ---------------------------------------------------------------------------
// Linked to a score: the touched measures are written back into notation

struct Linked
{
    Linked(int systems, const std::function<void(ConvertedScore&)>& build) : r(systems)
    {
        build(r);
        r.Link();
        part = r.Track()->GetPart();
    }
    CMidiMeasure* Midi(int i) { return MeasureTwinOf(r.s.measure(i)); }
    std::vector<NoteRow> Notes() { return NotesOf(r.Track()); }
    // What the MIDI views do: the clipboard's operation and the rewrite of
    // the touched measures as one action.
    void Edit(const std::function<bool()>& operation)
    {
        CScopedScoreAction action(&r.s.op(), 44093);
        ASSERT_TRUE(operation());
        CMidi2Score::ReconvertMeasures(clipboard.GetTouchedMeasures(), &r.s.op());
        r.midi->RearrangeScorePages();
    }
    // The clipboard pasted once at the time into track 1 (or into new
    // tracks), written back.
    void PasteAndWrite(long time, MidiPasteMode mode, bool newTracks = false)
    {
        Edit([&] { return clipboard.Paste(&r.s.op(), part, 1, time, 1, mode, false, newTracks); });
    }

    ConvertedScore r;
    CMidiPart* part = nullptr;
    CMidiClipboard clipboard;
};

TEST(MidiClipboardTest, APasteIntoALinkedPartIsWrittenIntoTheNotationAsOneStepAndLeavesOutProgramChanges)
{
    Linked l(3, [](ConvertedScore& c) { c.Line(c.s.measure(0), {{60, kHalf}, {64, kHalf}}); });
    CMidiMeasure* first = l.Midi(0);
    first->ToCopyAll(true, true);
    auto* program = new CMidiProgramChange(l.r.midi->GenID());
    program->SetInstrumentType(40);
    program->ToCopy(true);
    first->InsertEvent(program);
    ASSERT_TRUE(l.clipboard.CopyTrack(l.r.Track()));
    first->RemoveEvent(program, true);
    ExpectOneUndoableStep(
        l.r.s, l.r.midi,
        [&] { l.PasteAndWrite(960, kMidiPasteMix); },
        false);
    EXPECT_EQ(l.Notes(), (std::vector<NoteRow>{{0, 240, 60}, {240, 240, 64}, {960, 240, 60}, {1200, 240, 64}}));
    for (const CMidiTrackEvent* event : l.Midi(2)->GetEvents()) {
        if (const auto* change = dynamic_cast<const CMidiProgramChange*>(event)) {
            EXPECT_NE(change->GetInstrumentType(), 40);
        }
    }
    EXPECT_EQ(l.clipboard.GetTouchedMeasures(), (std::vector<CMidiMeasure*>{l.Midi(2)}));
    EXPECT_TRUE(CScore2Midi::IsOn());
}

TEST(MidiClipboardTest, AnInsertIntoALinkedPartRewritesEveryMeasureFromThePasteOn)
{
    Linked l(2, [](ConvertedScore& c) {
        c.Line(c.s.measure(0), {{60, kWhole}});
        c.Line(c.s.measure(1), {{67, kWhole}});
    });
    l.Midi(0)->ToCopyAll(true, true);
    ASSERT_TRUE(l.clipboard.CopyTrack(l.r.Track()));
    l.part->ToCopyAll(false, true);
    ExpectOneUndoableStep(
        l.r.s, l.r.midi,
        [&] {
            l.PasteAndWrite(480, kMidiPasteInsert);
            // Read at once: undo and redo make the new measure again.
            EXPECT_EQ(l.clipboard.GetTouchedMeasures(), (std::vector<CMidiMeasure*>{l.Midi(1), l.Midi(2)}));
        },
        false);
    EXPECT_EQ(l.Notes(), (std::vector<NoteRow>{{0, 480, 60}, {480, 480, 60}, {960, 480, 67}}));
    ASSERT_EQ(l.r.s.manager().GetNumOfSystems(), 3U);
}

// A replacing paste over the barline of a linked part: the note it starts
// in is shortened, the note it ends in starts after it, and the notation
// of both measures is written again, the pasted note tied over the barline.
TEST(MidiClipboardTest, AReplaceIntoALinkedPartRewritesTheMeasuresOfItsRange)
{
    Linked l(3, [](ConvertedScore& c) {
        c.Line(c.s.measure(0), {{60, kHalf}, {64, kHalf}});
        c.Line(c.s.measure(1), {{67, kWhole}});
        c.Line(c.s.measure(2), {{72, kWhole}});
    });
    for (CMidiTrackEvent* event : l.Midi(0)->GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && note->GetPitch() == 60)
            note->ToCopy(true);
    ASSERT_TRUE(l.clipboard.CopyTrack(l.r.Track()));
    ASSERT_EQ(l.clipboard.GetLength(), 240);
    l.part->ToCopyAll(false, true);
    ExpectOneUndoableStep(
        l.r.s, l.r.midi,
        [&] {
            l.PasteAndWrite(360, kMidiPasteReplace);
            EXPECT_EQ(l.clipboard.GetTouchedMeasures(), (std::vector<CMidiMeasure*>{l.Midi(0), l.Midi(1)}));
        },
        false);
    EXPECT_EQ(l.Notes(), (std::vector<NoteRow>{{0, 240, 60}, {240, 120, 64}, {360, 240, 60}, {600, 360, 67},
                                               {960, 480, 72}}));
    EXPECT_EQ(l.r.s.measure(1)->GetVerticalEvents().size(), 2U);
    const CDurationChunk* last = l.r.s.measure(0)->GetVerticalEvents().back()->GetVoiceChunk(0);
    ASSERT_NE(last, nullptr);
    ASSERT_NE(last->GetFirstNote(), nullptr);
    EXPECT_NE(last->GetFirstNote()->GetNextTiedNote(), nullptr) << "the pasted note is tied over the barline";
    EXPECT_TRUE(CScore2Midi::IsOn());
}

// An insert at the start of a linked part whose first measure holds the
// automatic program changes of two voices: moving the second voice's only
// note later takes its program change away and makes it again, and the
// move goes on over the events listed before it without reading the one
// that went.
TEST(MidiClipboardTest, AnInsertAtTheStartMovesTheNotesOfTwoVoicesPastTheirProgramChanges)
{
    Linked l(2, [](ConvertedScore& c) {
        CVerticalEventChunk* first = c.s.AddEvent(c.s.measure(0), 0);
        c.s.AddNote(c.s.AddStem(first, 0, kHalf), ConvertedScore::StaffPitchOf(72));
        c.s.AddNote(c.s.AddStem(first, 1, kWhole), ConvertedScore::StaffPitchOf(48));
        CVerticalEventChunk* second = c.s.AddEvent(c.s.measure(0), 16384);
        c.s.AddNote(c.s.AddStem(second, 0, kHalf), ConvertedScore::StaffPitchOf(76));
        c.Line(c.s.measure(1), {{67, kWhole}});
    });
    int programs = 0;
    for (const CMidiTrackEvent* event : l.Midi(0)->GetEvents())
        programs += dynamic_cast<const CMidiProgramChange*>(event) != nullptr ? 1 : 0;
    ASSERT_EQ(programs, 2) << "one automatic program change for each voice's instrument";
    l.Midi(1)->ToCopyAll(true, true);
    ASSERT_TRUE(l.clipboard.CopyTrack(l.r.Track()));
    l.part->ToCopyAll(false, true);
    ExpectOneUndoableStep(l.r.s, l.r.midi, [&] { l.PasteAndWrite(0, kMidiPasteInsert); }, false);
    EXPECT_EQ(l.Notes(), (std::vector<NoteRow>{{0, 480, 67}, {480, 240, 72}, {480, 480, 48}, {720, 240, 76},
                                               {960, 480, 67}}));
}

// A paste into new tracks of a linked part: the new track brings its staff,
// and the pasted notes are written into it, as one step.
TEST(MidiClipboardTest, APasteIntoANewTrackOfALinkedPartWritesItsNewStaff)
{
    Linked l(2, [](ConvertedScore& c) {
        c.Line(c.s.measure(0), {{60, kHalf}, {64, kHalf}});
        c.Line(c.s.measure(1), {{67, kWhole}});
    });
    l.Midi(0)->ToCopyAll(true, true);
    ASSERT_TRUE(l.clipboard.CopyTrack(l.r.Track()));
    l.part->ToCopyAll(false, true);
    ASSERT_EQ(l.r.s.manager().GetNumOfStaffs(), 1);
    // The score file and both MIDI files (the undone staff's instruments
    // stay in the document's list, unused, and the redone one has new ones).
    ExpectUndoRedoWithMidi(l.r, [&] { l.PasteAndWrite(480, kMidiPasteMix, true); });
    ASSERT_EQ(l.r.s.manager().GetNumOfStaffs(), 2);
    ASSERT_EQ(l.part->GetNumTracks(), 3);
    EXPECT_EQ(l.Notes(), (std::vector<NoteRow>{{0, 240, 60}, {240, 240, 64}, {480, 480, 67}}));
    EXPECT_EQ(NotesOf(l.part->GetTrack(2)), (std::vector<NoteRow>{{480, 240, 60}, {720, 240, 64}}));
    const CMeasure* written = l.r.s.measureOf(1, 1);
    ASSERT_NE(written, nullptr);
    int notes = 0;
    for (CVerticalEventChunk* event : written->GetVerticalEvents())
        if (const CDurationChunk* chunk = event->GetVoiceChunk(0); chunk != nullptr && chunk->GetFirstNote() != nullptr)
            ++notes;
    EXPECT_EQ(notes, 2) << "the new staff's second measure holds the pasted notes";
    EXPECT_TRUE(CScore2Midi::IsOn());
}

// The model's default tempo stands at the start whatever a replacing paste
// cuts there: it is neither removed nor made again beside the one an undo
// brings back.
TEST(MidiClipboardTest, AReplacingPasteAtTheStartKeepsTheDefaultTempo)
{
    Linked l(2, [](ConvertedScore& c) {
        c.Line(c.s.measure(0), {{60, kWhole}});
        c.Line(c.s.measure(1), {{64, kHalf}, {67, kHalf}});
    });
    CMidiTempo* tempo = l.r.midi->GetDefaultTempoEvent();
    ASSERT_NE(tempo, nullptr);
    CMidiTrack* holder = tempo->GetTrack();
    ASSERT_NE(holder, nullptr);
    const auto tempos = [&] {
        int count = 0;
        for (CMidiMeasure* m = holder->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            for (const CMidiTrackEvent* event : m->GetEvents())
                count += dynamic_cast<const CMidiTempo*>(event) != nullptr ? 1 : 0;
        return count;
    };
    ASSERT_EQ(tempos(), 1);
    l.Midi(1)->ToCopyAll(true, true);
    ASSERT_TRUE(l.clipboard.CopyTrack(l.r.Track()));
    l.part->ToCopyAll(false, true);
    ExpectOneUndoableStep(l.r.s, l.r.midi, [&] {
        l.Edit([&] {
            return l.clipboard.Paste(&l.r.s.op(), l.part, 1, 0, holder->GetIndex(), kMidiPasteReplace, false, false);
        });
    }, false);
    EXPECT_EQ(l.r.midi->GetDefaultTempoEvent(), tempo);
    EXPECT_EQ(tempo->GetAbsTime(), 0);
    EXPECT_EQ(tempos(), 1);
    ASSERT_TRUE(l.r.s.undo().Undo());
    EXPECT_EQ(tempos(), 1);
}

TEST(MidiClipboardTest, ACutInALinkedPartLeavesARestInTheNotation)
{
    Linked l(1, [](ConvertedScore& c) { c.Line(c.s.measure(0), {{60, kHalf}, {64, kHalf}}); });
    for (CMidiTrackEvent* event : l.Midi(0)->GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && note->GetPitch() == 64)
            note->ToCopy(true);
    ExpectOneUndoableStep(
        l.r.s, l.r.midi, [&] { l.Edit([&] { return l.clipboard.CutTrack(&l.r.s.op(), l.r.Track()); }); }, false);
    EXPECT_EQ(l.Notes(), (std::vector<NoteRow>{{0, 240, 60}}));
    EXPECT_EQ(l.clipboard.GetLength(), 240);
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

// A measure rewritten from its MIDI twin keeps the MIDI chunks its notation
// holds (here a track name at its start), through undo and redo, also
// when cuts in it are undone and redone in turn.
TEST(MidiClipboardTest, CutsUndoneAndRedoneInTurnKeepAMidiChunkOfTheMeasure)
{
    Linked l(1, [](ConvertedScore& c) {
        c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kQuarter}});
        ASSERT_NE(CMetaEvChunk::CreateText(nullptr, c.s.measure(0), c.s.op().GetNewID(), 3, 0, CString("")),
                  nullptr);
    });
    std::vector<Saves> saves{SaveAll(l.r.s, l.r.midi, false)};
    for (int pitch : {64, 67}) {
        for (CMidiTrackEvent* event : l.Midi(0)->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && note->GetPitch() == pitch)
                note->ToCopy(true);
        l.Edit([&] { return l.clipboard.CutTrack(&l.r.s.op(), l.r.Track()); });
        saves.push_back(SaveAll(l.r.s, l.r.midi, false));
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(l.r.s.undo().Undo());
        EXPECT_EQ(Differences(SaveAll(l.r.s, l.r.midi, false), saves[1]), "") << "undo of the second cut";
        ASSERT_TRUE(l.r.s.undo().Undo());
        EXPECT_EQ(Differences(SaveAll(l.r.s, l.r.midi, false), saves[0]), "") << "undo of the first cut";
        ASSERT_TRUE(l.r.s.undo().Redo());
        EXPECT_EQ(Differences(SaveAll(l.r.s, l.r.midi, false), saves[1]), "") << "redo of the first cut";
        ASSERT_TRUE(l.r.s.undo().Redo());
        EXPECT_EQ(Differences(SaveAll(l.r.s, l.r.midi, false), saves[2]), "") << "redo of the second cut";
    }
}

} // namespace
} // namespace qn::test
