// The model's division changed as one undoable step: the events keep their
// ticks, the measures are laid out anew and hold them all, the exported file and the full save come back with undo and go
// forward again with redo.
#include "MidiTestSupport.h"

#include "MIDI/MidiFileWriter.h"
#include "MIDI/MidiNote.h"
#include "Score/Operations/UndoManager.h"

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
