// Joining two systems (deleting the barline between them) when a note of
// the second is drawn on the staff below, whose clef changes at the second
// system's start.  The note's visiting event moves into the joined measure
// with its event and must stand where its event stands, after the clef that
// came along from the second system: the note sounds as before the join,
// and undo and redo give back both the score file and the played files.
#include "ConvertedScore.h"

#include "MIDI/Model/MidiModel.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

namespace qn::test {
namespace {

constexpr unsigned kCaptionDeleteBarline = 44010;

// Two staves in two systems; the lower staff turns to the bass clef at the
// second system's start, and the upper staff's first note there is drawn on
// the lower staff (a quarter, alone or after another note).
struct CrossStaffJoin
{
    explicit CrossStaffJoin(int crossAt)
    {
        c.s.AddStaff();
        c.s.AddClef(c.s.measureOf(1, 1), 0, kClefBass);
        c.s.Settle();
        c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measureOf(0, 0), 0), 0), ConvertedScore::StaffPitchOf(67));
        c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measureOf(1, 0), 0), 0), ConvertedScore::StaffPitchOf(64));
        if (crossAt > 0)
            c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measureOf(0, 1), 0), 0), ConvertedScore::StaffPitchOf(72));
        event = c.s.AddEvent(c.s.measureOf(0, 1), crossAt);
        cross = c.s.AddNote(c.s.AddStem(event, 0), kPitchStaffBelow | 32766);
        c.s.Settle();
        c.s.part().UpdateStaffNameChunks();
        c.Link();
    }

    ConvertedScore c{2};
    CVerticalEventChunk* event = nullptr;
    CNoteChunk* cross = nullptr;
};

TEST(CrossStaffJoinTwin, TheVisitingEventKeepsToItsEventAndItsClefThroughTheJoin)
{
    const struct
    {
        const char* name;
        int crossAt;
    } cases[] = {{"at the second system's start", 0}, {"after another note", 16384}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        CrossStaffJoin j(each.crossAt);
        const int sounding = j.cross->GetMidiPitch(false);
        ASSERT_EQ(j.event->GetClef(kPitchStaffBelow)->GetClefType(), kClefBass);
        ExpectLikeAFreshConversion(j.c, "before");
        ExpectUndoRedoWithMidi(j.c, [&] {
            j.c.s.op().BeginOperation(kCaptionDeleteBarline);
            EXPECT_TRUE(j.c.s.system(0)->GetEndBarline()->Remove(&j.c.s.op(), false, nullptr));
            j.c.s.op().FinishOperation();
        });
        ASSERT_EQ(j.c.s.manager().GetNumOfSystems(), 1u);
        const CVisitingVe* visiting = j.event->GetVisitingVeBelow();
        ASSERT_NE(visiting, nullptr);
        EXPECT_EQ(visiting->GetMeasure(), j.c.s.measureOf(1, 0));
        EXPECT_EQ(visiting->GetLogicalPos(), j.event->GetLogicalPos());
        EXPECT_EQ(j.event->GetClef(kPitchStaffBelow)->GetClefType(), kClefBass);
        EXPECT_EQ(j.cross->GetMidiPitch(false), sounding);
        ASSERT_NE(Twin(j.cross), nullptr);
        EXPECT_EQ(Twin(j.cross)->GetPitch(), sounding);
        ExpectLikeAFreshConversion(j.c, "after redo");
    }
}

} // namespace
} // namespace qn::test
