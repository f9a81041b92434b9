// Quantisation: starts onto the grid, lengths rounded to the grid, notes
// rounded to nothing removed, and the grids of the snap commands.
#include "ConvertedScore.h"
#include "MidiTestSupport.h"

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/NoteSnapping.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Pagging/ScoreContext.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace qn::test {
namespace {

// Two 4/4 measures in the division (ticks a quarter).
struct Snapped
{
    MidiDocument d;
    CMidiMeasure* measure = nullptr;

    explicit Snapped(long division = 120)
    {
        d.midi->SetDivision(division);
        CMidiPart* part = d.AddPart(2, 1);
        measure = part->GetTrack(1)->GetFirstMeasure();
    }
    CMidiNote* Note(long time, long duration)
    {
        return d.Add(measure, time, new CMidiNote(d.midi->GenID(), 60, 80, time, duration));
    }
    // The notes of the track: absolute time and whole chain's length of each
    // first piece, and the pieces of its chain.
    std::vector<std::tuple<long, long, int>> Chains() const
    {
        std::vector<std::tuple<long, long, int>> chains;
        for (CMidiMeasure* m = measure; m != nullptr; m = m->GetNextMeasure())
            for (CMidiTrackEvent* event : m->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event);
                    note != nullptr && event->GetStatus() == CMidiTrackEvent::kNoteOn &&
                    note->GetPrevTiedNote() == nullptr) {
                    int pieces = 0;
                    for (const CMidiNote* piece = note; piece != nullptr; piece = piece->GetNextTiedNote())
                        ++pieces;
                    chains.emplace_back(note->GetAbsTime(), note->GetTotalDuration(kMidiPlayTime), pieces);
                }
        return chains;
    }
};

// With 120 ticks a quarter and the quarter grid.
TEST(NoteSnappingTest, StartsGoToTheNearestGridPointAndExactlyHalfRoundsDown)
{
    const struct
    {
        long offset;
        long snapped;
    } rows[] = {{59, 0}, {60, 0}, {61, 120}, {120, 120}, {239, 240}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset);
        Snapped s;
        CMidiNote* note = s.Note(row.offset, 100);
        CNoteSnapping snapping;
        snapping.SetRoundingMode(CNoteSnapping::kRoundUp);
        snapping.SnapBeginDurationInMeasure(s.measure, 120, 120);
        EXPECT_EQ(note->GetTime(), row.snapped);
        EXPECT_EQ(note->GetTotalDuration(kMidiPlayTime), 120);
    }
}

TEST(NoteSnappingTest, LengthsRoundAsTheModeSaysAndANoteRoundedToNothingGoes)
{
    const struct
    {
        int mode;
        long duration;
        long rounded;  // 0: the note is removed
    } rows[] = {
        {CNoteSnapping::kRoundUp, 130, 240},     {CNoteSnapping::kRoundNearest, 130, 120},
        {CNoteSnapping::kRoundNearest, 181, 240}, {CNoteSnapping::kRoundNearest, 180, 120},
        {CNoteSnapping::kRoundNearest, 50, 0},   {CNoteSnapping::kRoundUp, 50, 120},
        {CNoteSnapping::kRoundDown, 119, 0},     {CNoteSnapping::kRoundDown, 239, 120},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.duration));
        Snapped s;
        s.Note(0, row.duration);
        CNoteSnapping snapping;
        snapping.SetRoundingMode(row.mode);
        snapping.SnapBeginDurationInMeasure(s.measure, 120, 120);
        CMidiNote* left = nullptr;
        for (CMidiTrackEvent* event : s.measure->GetEvents())
            if (event->GetStatus() == CMidiTrackEvent::kNoteOn)
                left = dynamic_cast<CMidiNote*>(event);
        if (row.rounded == 0) {
            EXPECT_EQ(left, nullptr);
        } else {
            ASSERT_NE(left, nullptr);
            EXPECT_EQ(left->GetTotalDuration(kMidiPlayTime), row.rounded);
        }
    }
}

TEST(NoteSnappingTest, OtherEventsMoveAndOnlySelectedOnesWhenAsked)
{
    Snapped s;
    auto* late = s.d.Add(s.measure, 70, new CMidiControlEvent(s.d.midi->GenID()));
    auto* early = s.d.Add(s.measure, 40, new CMidiControlEvent(s.d.midi->GenID()));
    auto* on = s.d.Add(s.measure, 240, new CMidiControlEvent(s.d.midi->GenID()));
    CMidiNote* note = s.Note(130, 130);
    CNoteSnapping snapping;
    snapping.SetSelectedOnly(true);
    late->Select();
    snapping.SnapBeginDurationInMeasure(s.measure, 120, 120);
    EXPECT_EQ(late->GetTime(), 120);
    EXPECT_EQ(early->GetTime(), 40);
    EXPECT_EQ(note->GetTime(), 130);
    EXPECT_EQ(note->GetTotalDuration(kMidiPlayTime), 130);
    snapping.SetSelectedOnly(false);
    snapping.SnapBeginDurationInMeasure(s.measure, 120, 120);
    EXPECT_EQ(early->GetTime(), 0);
    EXPECT_EQ(on->GetTime(), 240);
}

TEST(NoteSnappingTest, UndoableSnappingComesBackWithUndo)
{
    Snapped s;
    s.Note(61, 130);
    s.d.Add(s.measure, 70, new CMidiControlEvent(s.d.midi->GenID()));
    s.Note(200, 50);
    ExpectMidiUndoAndRedo(*s.d.midi, s.d.undo(), [&] {
        s.d.Act([&] {
            CNoteSnapping snapping;
            snapping.SetOperator(&s.d.op());
            snapping.SnapBeginDurationInMeasure(s.measure, 120, 120);
        });
    });
}

// No grid is finer than a tick: at 24 ticks a quarter the 128th grid
// would be 0, and a grid of 0 changes nothing rather than dividing by it.
TEST(NoteSnappingTest, GridsAreAtLeastOneTick)
{
    MidiDocument d;
    d.midi->SetDivision(24);
    EXPECT_EQ(CNoteSnapping::GetSnapDuration(d.midi, 0), 1);
    EXPECT_EQ(CNoteSnapping::GetSnapDuration(d.midi, 22410), 2);
    EXPECT_EQ(CNoteSnapping::GetSnapDuration(d.midi, 22406), 24);
    d.midi->SetDivision(120);
    const long grids[] = {1, 480, 240, 60, 40, 120, 30, 20, 15, 10};
    for (unsigned i = 0; i < 10; ++i)
        EXPECT_EQ(CNoteSnapping::GetSnapDuration(d.midi, 22401 + i), grids[i]) << 22401 + i;
    EXPECT_EQ(CNoteSnapping::GetSnapDuration(d.midi, 1), 3);
    EXPECT_EQ(CNoteSnapping::GetArythmicNoteDuration(d.midi, 1, 1, kQuarter, 1), 180);
    EXPECT_EQ(CNoteSnapping::GetArythmicNoteDuration(d.midi, 1, 1, kQuarter, 3), 225);
    EXPECT_EQ(CNoteSnapping::GetArythmicNoteDuration(d.midi, 2, 3, kHalf, 1), 240);

    Snapped s;
    CMidiNote* note = s.Note(61, 77);
    CNoteSnapping snapping;
    snapping.SnapBeginDurationInMeasure(s.measure, 0, -5);
    EXPECT_EQ(note->GetTime(), 61);
    EXPECT_EQ(note->GetTotalDuration(kMidiPlayTime), 77);
}

// The edge cases above at 24 ticks a quarter (the quarter grid 24 ticks),
// where the 128th grid would be less than a tick and is one tick.
TEST(NoteSnappingTest, StartsAndLengthsSnapAlikeAtTwentyFourTicksAQuarter)
{
    const struct
    {
        int mode;
        long time;
        long duration;
        long grid;
        long snapped;
        long rounded;  // 0: the note is removed
    } rows[] = {
        {CNoteSnapping::kRoundUp, 11, 20, 24, 0, 24},       {CNoteSnapping::kRoundUp, 12, 20, 24, 0, 24},
        {CNoteSnapping::kRoundUp, 13, 20, 24, 24, 24},      {CNoteSnapping::kRoundUp, 0, 26, 24, 0, 48},
        {CNoteSnapping::kRoundNearest, 0, 26, 24, 0, 24},   {CNoteSnapping::kRoundNearest, 0, 37, 24, 0, 48},
        {CNoteSnapping::kRoundNearest, 0, 12, 24, 0, 0},    {CNoteSnapping::kRoundUp, 0, 10, 24, 0, 24},
        {CNoteSnapping::kRoundDown, 0, 23, 24, 0, 0},       {CNoteSnapping::kRoundNearest, 13, 7, 1, 13, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.time) + "+" + std::to_string(row.duration) +
                     " grid " + std::to_string(row.grid));
        Snapped s(24);
        ASSERT_EQ(s.measure->GetMeasureDuration(), 96);
        s.Note(row.time, row.duration);
        CNoteSnapping snapping;
        snapping.SetRoundingMode(row.mode);
        snapping.SnapBeginDurationInMeasure(s.measure, row.grid, row.grid);
        if (row.rounded == 0) {
            EXPECT_TRUE(s.Chains().empty());
        } else {
            EXPECT_EQ(s.Chains(), (std::vector<std::tuple<long, long, int>>{{row.snapped, row.rounded, 1}}));
        }
    }
    Snapped s(24);
    EXPECT_EQ(CNoteSnapping::GetSnapDuration(s.d.midi, 0), 1);
}

// The later piece of a note tied over the barline is not snapped by itself:
// the chain moves and takes its rounded length from its first piece, with
// the operator and without.  Snapped alone, the piece at the start of the
// second measure would take the chain's length again from there.
TEST(NoteSnappingTest, TheLaterPieceOfANoteTiedOverTheBarlineMovesWithItsFirst)
{
    for (const bool undoable : {false, true}) {
        SCOPED_TRACE(undoable ? "through the operator" : "direct");
        Snapped s;
        s.d.Act([&] { ASSERT_NE(CMidiNote::OpInsert(&s.d.op(), s.measure, nullptr, 400, 200, 60, 80), nullptr); });
        ASSERT_EQ(s.Chains(), (std::vector<std::tuple<long, long, int>>{{400, 200, 2}}));
        CNoteSnapping snapping;
        const auto snap = [&] { snapping.SnapBeginDuration(s.measure->GetTrack(), 120, 120); };
        if (undoable) {
            snapping.SetOperator(&s.d.op());
            ExpectMidiUndoAndRedo(*s.d.midi, s.d.undo(), [&] { s.d.Act(snap); });
        } else {
            snap();
        }
        // 400 goes to 360, 200 ticks (80 more than a step) to 240: 360 to 600.
        EXPECT_EQ(s.Chains(), (std::vector<std::tuple<long, long, int>>{{360, 240, 2}}));
        const CMidiMeasure* second = s.measure->GetNextMeasure();
        ASSERT_NE(second, nullptr);
        const auto* piece = dynamic_cast<const CMidiNote*>(second->GetEvent(0));
        ASSERT_NE(piece, nullptr);
        EXPECT_NE(piece->GetPrevTiedNote(), nullptr);
        EXPECT_EQ(piece->GetTime(), 0);
        EXPECT_EQ(piece->GetDuration(), 120);
    }
}

// A track is snapped through its measures; a null part is nothing.
TEST(NoteSnappingTest, ATrackIsSnappedMeasureByMeasureAndTiedPiecesFollowTheirFirst)
{
    Snapped s;
    CMidiNote* note = s.Note(61, 100);
    CNoteSnapping snapping;
    snapping.SetRoundingMode(CNoteSnapping::kRoundUp);
    snapping.SnapBeginDuration(s.measure->GetTrack(), 120, 120);
    EXPECT_EQ(note->GetTime(), 120);
    EXPECT_EQ(note->GetTotalDuration(kMidiPlayTime), 120);
    snapping.SnapBeginDuration(static_cast<CMidiPart*>(nullptr), 120, 120);
}

// A grid longer than the measure: an event and a note near the first
// measure's end go to the grid point 600 ticks from the start, inside the
// second measure, and stay there; the second measure's grid, counted from
// its own start, does not take them back to its beginning.
TEST(NoteSnappingTest, AnEventSnappedIntoTheNextMeasureIsSnappedOnlyOnce)
{
    Snapped s;
    s.d.Add(s.measure, 400, new CMidiControlEvent(s.d.midi->GenID()));
    s.Note(410, 50);
    CMidiTrack* track = s.measure->GetTrack();
    s.d.Act([&] {
        CNoteSnapping snapping;
        snapping.SetOperator(&s.d.op());
        snapping.SetRoundingMode(CNoteSnapping::kRoundUp);
        snapping.SnapBeginDuration(track, 600, 120);
    });
    std::vector<long> controls;
    for (CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
        for (CMidiTrackEvent* event : m->GetEvents())
            if (dynamic_cast<CMidiControlEvent*>(event) != nullptr)
                controls.push_back(m->GetSystem()->GetStartTime() + event->GetTime());
    EXPECT_EQ(controls, std::vector<long>{600});
    using Chain = std::tuple<long, long, int>;
    EXPECT_EQ(s.Chains(), std::vector<Chain>{Chain(600, 120, 1)});
}

// A note of a two-note tremolo rounded to nothing takes the strokes its
// figure added with it: the snapping goes on with the events still in the
// measure, and the step (written back into the notation, as the snap
// command and a take's end write it) undoes to the saved files.
TEST(NoteSnappingTest, ANoteRoundedToNothingTakesItsTremoloStrokesWithIt)
{
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kHalf}, {64, kHalf}});
    c.Link();
    {
        CScoreContext context(nullptr, &c.s.op(), nullptr);
        context.InsertLongTremolo(notes[0]->GetStem(), 2);
    }
    CMidiMeasure* measure = Twin(notes[0])->GetMeasure();
    ASSERT_GT(qn::test::Played(measure).size(), 3u) << "the strokes are played";
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44198);
        CNoteSnapping snapping;
        snapping.SetOperator(&c.s.op());
        snapping.SetRoundingMode(CNoteSnapping::kRoundNearest);
        snapping.SnapBeginDurationInMeasure(measure, 120, 120);
        CMidi2Score::ReconvertTrack(measure->GetTrack(), &c.s.op());
        c.s.op().FinishOperation();
        for (const CMidiTrackEvent* event : measure->GetEvents())
            if (const auto* note = dynamic_cast<const CMidiNote*>(event)) {
                EXPECT_EQ(note->GetTime() % 120, 0) << note->GetPitch();
                EXPECT_EQ(note->GetDuration() % 120, 0) << note->GetPitch();
            }
    });
}

// The end of a track that follows its score is where the score's last
// system ends.  A take's snapping (to quarters, each track whole, then
// written back into the score) leaves it there: two 7/16 systems end off
// the quarter grid, and the end snapped a quarter on grew the part a
// system the score does not have (a fresh conversion has none, and a
// staff deleted and given back by undo came back without a measure there).
TEST(NoteSnappingTest, TheEndOfATrackThatFollowsItsScoreStaysWhereItsLastSystemEnds)
{
    ConvertedScore c(2);
    for (int system = 0; system < 2; ++system)
        c.Line(c.s.measure(system), {{60, kEighth}, {64, k16th}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    {
        CScopedScoreAction action(&c.s.op(), 44068);
        c.s.system(0)->SetTimeSignature(&c.s.op(), 7, 16);
    }
    CMidiTrack* track = c.Track(0);
    CMidiPart* part = track->GetPart();
    const long grid = CNoteSnapping::GetSnapDuration(c.midi, 22406);
    ASSERT_NE(part->GetLastSystem()->GetEndTime() % grid, 0) << "the part ends off the grid";
    ExpectLikeAFreshConversion(c, "before");
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44198);
        CNoteSnapping snapping;
        snapping.SetOperator(&c.s.op());
        snapping.SnapBeginDuration(track, grid, grid);
        CMidi2Score::ReconvertTrack(track, &c.s.op());
        c.midi->RearrangeScorePages();
    });
    EXPECT_EQ(part->GetNumSystems(), 2);
    EXPECT_EQ(track->GetEOT()->GetAbsTime(), part->GetLastSystem()->GetEndTime());
    ExpectLikeAFreshConversion(c, "after the redo");
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after the undo");
}

// A twin's end of track stands where its score's last system ends: a snap
// of a selection that holds it leaves it there, whether the grid would put
// it earlier in the system or past the part's end (where it made a MIDI
// system the score does not have, which no undo took away).  Score file and
// both MIDI files before, after, on undo and on redo, and the twin like one
// converted afresh from the save at each.
TEST(NoteSnappingTest, ATwinsEndOfTrackStaysAtTheEndOfItsScore)
{
    const struct
    {
        const char* name;
        unsigned command;
        bool notesToo;  // the note selected beside the end of track
    } kCases[] = {
        {"half grid, the note too: into the system", 22403, true},
        {"whole grid, the end alone: past the part's end", 22402, false},
    };
    for (const auto& each : kCases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c;
        c.s.system(0)->SetTimeSignature(nullptr, 3, 4);
        const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kHalf}});
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        CMidiTrack* track = c.Track();
        ASSERT_NE(track->GetEOT(), nullptr);
        const long end = track->GetEOT()->GetAbsTime();
        ASSERT_EQ(end, 360);
        ExpectLikeAFreshConversion(c, "before");
        const auto snap = [&] {
            track->GetEOT()->Select();
            if (each.notesToo)
                Twin(notes[0])->Select();
            c.midi->SetNoteSnap(each.command);
            const long grid = c.midi->GetNoteSnapDuration();
            c.s.op().BeginOperation(44198);
            CNoteSnapping snapping;
            snapping.SetOperator(&c.s.op());
            snapping.SetSelectedOnly(true);
            snapping.SetRoundingMode(CNoteSnapping::kRoundUp);
            snapping.SnapBeginDuration(track, grid, grid);
            CMidi2Score::ReconvertTrack(track, &c.s.op());
            c.s.op().FinishOperation();
        };
        const std::vector<char> enfBefore = SaveBytes(c.s.score());
        const std::vector<SmfBytes> before = SavedFiles(*c.midi);
        snap();
        EXPECT_EQ(c.midi->GetPart(0)->GetNumSystems(), 1);
        EXPECT_EQ(track->GetEOT()->GetAbsTime(), end);
        ExpectLikeAFreshConversion(c, "after");
        const std::vector<char> enfAfter = SaveBytes(c.s.score());
        const std::vector<SmfBytes> after = SavedFiles(*c.midi);
        if (c.s.undo().GetUndoStackLength() > 0) {
            ASSERT_TRUE(c.s.undo().Undo());
            EXPECT_TRUE(SaveBytes(c.s.score()) == enfBefore) << "undo: score file differs";
            EXPECT_TRUE(SavedFiles(*c.midi) == before) << "undo: a MIDI file differs";
            ExpectLikeAFreshConversion(c, "undo");
            ASSERT_TRUE(c.s.undo().Redo());
            EXPECT_TRUE(SaveBytes(c.s.score()) == enfAfter) << "redo: score file differs";
            EXPECT_TRUE(SavedFiles(*c.midi) == after) << "redo: a MIDI file differs";
            ExpectLikeAFreshConversion(c, "redo");
        }
        EXPECT_EQ(MidiModelFaults(*c.midi), "");
    }
}

// In a part of its own (a MIDI file's) the end of track moves, and past the
// last system the systems it needs come with the move, undoably.
TEST(NoteSnappingTest, AnEndOfTrackSnappedPastThePartsEndTakesItsSystemsAlongUndoably)
{
    Snapped s;
    CMidiTrack* track = s.measure->GetTrack();
    CMidiPart* part = track->GetPart();
    track->SetEOT(part->GetTotalTicks() - 200);
    ASSERT_NE(track->GetEOT(), nullptr);
    const int systems = part->GetNumSystems();
    ExpectMidiUndoAndRedo(*s.d.midi, s.d.undo(), [&] {
        s.d.Act([&] { track->GetEOT()->OpChangeTime(&s.d.op(), part->GetTotalTicks() + 100); });
        EXPECT_EQ(part->GetNumSystems(), systems + 1);
    });
    ASSERT_TRUE(s.d.undo().Undo());
    EXPECT_EQ(part->GetNumSystems(), systems);
}

// The notes a trill adds to perform its note are the trill's, made again
// from the note whenever its measure is worked out, and the trilled note
// plays only its first stroke: a snap leaves both to the trill.  A note
// the trill added, moved, was deleted by the trill's next working-out, even
// within the move itself when the note's new end brought a system, while
// the move still held it; the trilled note, measured by its first stroke,
// was rounded to nothing and deleted with its trill's notes.
TEST(NoteSnappingTest, TheNotesATrillAddsAreLeftToTheTrill)
{
    ConvertedScore c;
    CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(), 4000);
    c.s.AddNote(c.s.AddStem(event, 0, kHalf), ConvertedScore::StaffPitchOf(60));
    c.Link();
    CTrillChunkData* trill = TrillOverTheFirstMeasure(c);
    ASSERT_NE(trill, nullptr);
    trill->SetValue(8);
    CMidiMeasure* measure = MeasureTwinOf(c.s.measure());
    const std::vector<std::string> trilled = qn::test::Played(measure);
    ASSERT_GT(trilled.size(), 8u) << "the trill adds its notes";
    int selected = 0;
    for (CMidiTrackEvent* each : measure->GetEvents())
        if (each->IsAutomatic() && each->GetStatus() == CMidiTrackEvent::kNoteOn) {
            each->Select();
            ++selected;
        }
    ASSERT_GT(selected, 0);
    const unsigned recorded = c.s.undo().GetUndoStackLength();
    c.s.op().BeginOperation(44198);
    CNoteSnapping snapping;
    snapping.SetOperator(&c.s.op());
    snapping.SetSelectedOnly(true);
    snapping.SetRoundingMode(CNoteSnapping::kRoundNearest);
    snapping.SnapBeginDuration(measure->GetTrack(), 40, 40);
    c.s.op().FinishOperation();
    EXPECT_EQ(c.s.undo().GetUndoStackLength(), recorded) << "the snap changed the trilled note";
    EXPECT_EQ(qn::test::Played(MeasureTwinOf(c.s.measure())), trilled);
    EXPECT_EQ(MidiModelFaults(*c.midi), "");
}

} // namespace
} // namespace qn::test
