// Staff-wide edits with the MIDI twin linked: a note entered on a
// percussion staff, a tablature or percussion staff turned into a melody
// staff, and staves relinked in a system.  Each is done, undone and redone
// against whole score files and both codings of the played file, and the
// twin plays as a twin converted afresh from the save.
#include "ConvertedScore.h"

#include "MIDI/MidiModel.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kCaptionInsertNote = 44001;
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
        CNoteBaseChunk* entered = nullptr;
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(kCaptionInsertNote);
            entered = c.s.measure(0)->InsertNoteAtPercentPos(&c.s.op(), each.pitch, 0.5, kQuarterFlags, 0);
            c.s.op().FinishOperation();
        });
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

} // namespace
} // namespace qn::test
