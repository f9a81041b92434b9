// The model's division changed as one undoable step: the events keep their
// ticks, the measures are laid out anew and hold them all, the exported file and the full save come back with undo and go
// forward again with redo.
#include "ConvertedScore.h"
#include "MidiTestSupport.h"

#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiNote.h"
#include "Undo/UndoManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using namespace test;


// The division in the file's header (bytes 12 and 13).
int HeaderDivision(const std::vector<unsigned char>& smf)
{
    return smf.size() < 14 ? -1 : (smf[12] << 8) | smf[13];
}

TEST(DivisionChange, EveryTimeFollowsAndTheStepUndoesToTheSameFiles)
{
    const long kDivisions[] = {240, 60, 480, 7};
    for (const long division : kDivisions) {
        SCOPED_TRACE(division);
        MidiDocument d;
        CMidiPart* part = d.AddPart(2, 1);
        ASSERT_EQ(d.midi->GetDivision(), 120);
        CMidiNote* note = d.AddNote(part->GetTrack(1)->GetMeasure(1), 120, 64);
        note->SetDuration(120);
        const long at = note->GetAbsTime();
        const int systemsBefore = part->GetNumSystems();
        const MidiFiles before = TakeFiles(d);
        const unsigned int steps = d.undo().GetUndoStackLength();
        d.Act([&] { d.midi->OpChangeDivision(&d.op(), division); });
        ASSERT_EQ(d.undo().GetUndoStackLength(), steps + 1);
        EXPECT_EQ(d.midi->GetDivision(), division);
        EXPECT_EQ(note->GetAbsTime(), at);
        EXPECT_EQ(note->GetTotalDuration(kMidiPlayTime), 120);
        EXPECT_GE(part->GetLastSystem()->GetEndTime(), at + 120) << "the measures hold the whole piece";
        const MidiFiles after = TakeFiles(d);
        EXPECT_EQ(HeaderDivision(after.smf), division);
        ASSERT_TRUE(d.undo().Undo());
        EXPECT_EQ(part->GetNumSystems(), systemsBefore);
        EXPECT_TRUE(TakeFiles(d).smf == before.smf) << DumpMidi(*d.midi);
        EXPECT_TRUE(TakeFiles(d).enf == before.enf);
        EXPECT_EQ(HeaderDivision(TakeFiles(d).smf), 120);
        ASSERT_TRUE(d.undo().Redo());
        EXPECT_TRUE(TakeFiles(d) == after);
    }
}

// In a part that follows its score every track's end goes to the end of
// the rescaled last system (it kept its ticks within the last measure, and
// the played file ended inside the piece until a later step moved it).
TEST(DivisionChange, TheEndsOfAScoredPartsTracksFollowTheRescaledSystems)
{
    for (const long division : {480L, 96L}) {
        SCOPED_TRACE(division);
        ConvertedScore c(3);
        for (int system = 0; system < 3; ++system)
            c.Line(c.s.measure(system), {{65, kQuarter}, {71, kQuarter}, {60, kHalf}});
        CMidi& midi = c.Link();
        CMidiPart* part = c.Track()->GetPart();
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44201);  // "Change file settings"
            midi.OpChangeDivision(&c.s.op(), division);
            c.s.op().FinishOperation();
        });
        const long end = part->GetLastSystem()->GetEndTime();
        EXPECT_EQ(end, 3 * 4 * division);
        for (int t = 0; t < part->GetNumTracks(); ++t) {
            const CMidiTrackEvent* eot = part->GetTrack(t)->GetEOT();
            ASSERT_NE(eot, nullptr) << "track " << t;
            EXPECT_EQ(eot->GetAbsTime(), end) << "track " << t;
        }
    }
}

TEST(DivisionChange, TheSameDivisionOrNoneRecordsNothing)
{
    MidiDocument d;
    d.AddPart(1, 1);
    const unsigned int steps = d.undo().GetUndoStackLength();
    for (long division : {120L, 0L, -5L}) {
        SCOPED_TRACE(division);
        d.Act([&] { d.midi->OpChangeDivision(&d.op(), division); });
        EXPECT_EQ(d.undo().GetUndoStackLength(), steps);
        EXPECT_EQ(d.midi->GetDivision(), 120);
    }
    d.midi->OpChangeDivision(nullptr, 240);
    EXPECT_EQ(d.midi->GetDivision(), 120);
}

} // namespace
} // namespace qn
