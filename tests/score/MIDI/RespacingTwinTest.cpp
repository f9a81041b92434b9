// Respacing a system with the MIDI twin linked: the spacing run only moves
// chunks, but what a move changes in the music (an event moved past a
// marker into a spanning symbol) is timed and played at once, as a fresh
// conversion of the saved score plays it, and undo and redo give back both
// files.
#include "ConvertedScore.h"

#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kCaptionTuplet = 44081;
constexpr unsigned kCaptionFormatScore = 44000;

// Quarter notes at 0, 8192 and 16384, and a triplet whose begin marker
// stands at the second note's place but after it in the measure: only the
// third note is in it.  The spacing run moves the second note to the right,
// past the marker, and so into the triplet.
TEST(RespacingTwin, ANoteMovedIntoATupletIsTimedAndPlayedAtOnce)
{
    ConvertedScore c;
    CMeasure* measure = c.s.measure();
    std::vector<CVerticalEventChunk*> events;
    for (int i = 0; i < 3; ++i) {
        events.push_back(c.s.AddEvent(measure, 8192 * i));
        c.s.AddNote(c.s.AddStem(events.back(), 0), ConvertedScore::StaffPitchOf(60 + 2 * i));
    }
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    c.s.op().BeginOperation(kCaptionTuplet);
    CTupletChunkData* tuplet = CTupletChunkData::Create(&c.s.op(), measure, 8192, measure, 20000);
    ASSERT_NE(tuplet, nullptr);
    tuplet->SetData(&c.s.op(), 3, 2, CString("3"));
    c.s.op().FinishOperation();
    ASSERT_EQ(events[2]->GetTimePos(), 2 * 43008);
    ExpectLikeAFreshConversion(c, "before the spacing");

    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionFormatScore);
        c.s.system(0)->Punctuate(&c.s.op());
        c.s.op().FinishOperation();
        ASSERT_GT(events[1]->GetLogicalPos(), 8192) << "the spacing run left the second note before the marker";
        // The second note is a triplet quarter now, and the third follows it.
        EXPECT_EQ(events[2]->GetTimePos(), 43008 + 28672);
        ExpectLikeAFreshConversion(c, "after the spacing");
    });
    EXPECT_EQ(events[2]->GetTimePos(), 43008 + 28672);
    ExpectLikeAFreshConversion(c, "after the spacing's redo");
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(events[2]->GetTimePos(), 2 * 43008);
    ExpectLikeAFreshConversion(c, "after the spacing's undo");
}

} // namespace
} // namespace qn::test
