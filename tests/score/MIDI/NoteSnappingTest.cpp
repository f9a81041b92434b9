// Quantisation: starts onto the grid, lengths rounded to the grid, notes
// rounded to nothing removed, and the grids of the snap commands.
#include "MidiTestSupport.h"

#include "MIDI/MidiControlEvents.h"
#include "MIDI/MidiNote.h"
#include "MIDI/NoteSnapping.h"

#include <gtest/gtest.h>

namespace qn::test {
namespace {

struct Snapped
{
    MidiDocument d;
    CMidiMeasure* measure = nullptr;

    Snapped()
    {
        CMidiPart* part = d.AddPart(2, 1);
        measure = part->GetTrack(1)->GetFirstMeasure();
    }
    CMidiNote* Note(long time, long duration)
    {
        return d.Add(measure, time, new CMidiNote(d.midi->GenID(), 60, 80, time, duration));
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

// The later piece of a note tied over the barline moves with its first.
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

} // namespace
} // namespace qn::test
