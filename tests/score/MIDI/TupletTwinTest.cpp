// The members of a tuplet with the MIDI twin linked.  Respacing a system
// only moves chunks, but what a move changes in the music (an event moved
// past a marker into a tuplet) is timed and played at once, as a fresh
// conversion of the saved score plays it; a rest of a tuplet deleted comes
// back into it with the undo, and a note of a staff without a track moved
// into one is timed at once too.  Undo and redo give back both files.
#include "ConvertedScore.h"

#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kCaptionTuplet = 44081;
constexpr unsigned kCaptionFormatScore = 44000;

// A triplet between two places of the first measure, made as the editor
// makes it; of one voice (-1: as made).
CTupletChunkData* Triplet(ConvertedScore& c, int from, int to, int voice)
{
    CScopedScoreAction action(&c.s.op(), kCaptionTuplet);
    CTupletChunkData* tuplet = CTupletChunkData::Create(&c.s.op(), c.s.measure(), from, c.s.measure(), to);
    if (tuplet == nullptr)
        return nullptr;
    tuplet->SetData(&c.s.op(), 3, 2, CString("3"));
    if (voice >= 0)
        tuplet->ChangeVoice(&c.s.op(), voice);
    return tuplet;
}

// Quarter notes at 0, 8192 and 16384, and a triplet whose begin marker
// stands at the second note's place but after it in the measure: only the
// third note is in it.  The spacing run moves the second note to the right,
// past the marker, and so into the triplet.
TEST(TupletTwin, ANoteMovedIntoATupletIsTimedAndPlayedAtOnce)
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
    ASSERT_NE(Triplet(c, 8192, 20000, -1), nullptr);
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

// A triplet of a quarter, a rest and a quarter, the rest's event shared
// with a note of another voice (so that the event stays when the rest goes):
// the rest's deletion moves the last note to where the rest began, and its
// undo puts the rest back into the triplet, the note back after it.
TEST(TupletTwin, ARestOfATupletComesBackIntoItWithTheUndoOfItsDeletion)
{
    ConvertedScore c;
    CMeasure* measure = c.s.measure();
    std::vector<CVerticalEventChunk*> events;
    for (int i = 0; i < 3; ++i)
        events.push_back(c.s.AddEvent(measure, 4000 + 8192 * i));
    c.s.AddNote(c.s.AddStem(events[0], 0), ConvertedScore::StaffPitchOf(60));
    CRestChunk* rest = c.s.AddRestTo(events[1], 0);
    c.s.AddNote(c.s.AddStem(events[1], 1), ConvertedScore::StaffPitchOf(67));
    c.s.AddNote(c.s.AddStem(events[2], 0), ConvertedScore::StaffPitchOf(64));
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    CTupletChunkData* tuplet = Triplet(c, 1000, 24000, 0);
    ASSERT_NE(tuplet, nullptr);
    ASSERT_EQ(tuplet->GetNumOfStems(), 3);
    ASSERT_EQ(events[2]->GetTimePos(), 2 * 28672);
    ExpectLikeAFreshConversion(c, "with the rest");

    ExpectUndoRedoWithMidi(c, [&] {
        CScoreContext context(nullptr, &c.s.op(), nullptr);
        context.DeleteRest(rest);
    });
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(tuplet->GetNumOfStems(), 3);
    EXPECT_EQ(events[2]->GetTimePos(), 2 * 28672);
    ExpectLikeAFreshConversion(c, "after the deletion's undo");
}

// A tuplet made over three quarters of an ossia staff (which has no track
// of its own) in a system that plays as long as its content: its members
// are timed at once, so the system is two quarters long now and the next
// one starts earlier on every track, as in the score read back from the
// file, not only once the pages are laid out again.  Undo and redo give
// back both files.
TEST(TupletTwin, ANewTupletOnAStaffWithoutATrackTimesItsMembersAtOnce)
{
    ConvertedScore c(2);
    c.s.AddStaff(kStaffOssiaBelow);
    c.s.system(0)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    c.Line(c.s.measureOf(0, 0), {{60, kQuarter}, {62, kQuarter}});
    const std::vector<CNoteChunk*> ossia =
        c.Line(c.s.measureOf(1, 0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}});
    c.Line(c.s.measureOf(0, 1), {{65, kQuarter}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ASSERT_EQ(StaffTrackOf(c.s.staff(1)), nullptr);
    ExpectLikeAFreshConversion(c, "before the tuplet");
    const CMidiSystem* second = MeasureTwinOf(c.s.measureOf(0, 1))->GetSystem();
    const long start = second->GetStartTime();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionTuplet);
        ASSERT_NE(CTupletChunkData::Create(&c.s.op(), c.s.measureOf(1, 0), 0, c.s.measureOf(1, 0),
                                           ossia[2]->GetStem()->GetVe()->GetLogicalPos() + 1),
                  nullptr);
        c.s.op().FinishOperation();
        EXPECT_EQ(ossia[2]->GetStem()->GetTupletCount(), 1);
        EXPECT_LT(second->GetStartTime(), start);
        ExpectLikeAFreshConversion(c, "after the tuplet");
    });
    ExpectLikeAFreshConversion(c, "after undo and redo");
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(second->GetStartTime(), start);
    ExpectLikeAFreshConversion(c, "after undo");
}

// A note of an ossia staff (which has no track of its own) moved past the
// begin marker of a triplet into it, in a system that plays as long as its
// content: the note is a triplet quarter at once, so the ossia, the
// system's longest measure, is shorter and the next system starts earlier
// on every track, as in the score read back from the file.  Before, the
// note stayed out of the triplet until the file was read again.  Undo and
// redo give back both files.
TEST(TupletTwin, AnOssiaNoteMovedIntoATupletIsTimedAtOnce)
{
    ConvertedScore c(2);
    c.s.AddStaff(kStaffOssiaBelow);
    c.s.system(0)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    c.Line(c.s.measureOf(0, 0), {{60, kQuarter}, {62, kQuarter}});
    CMeasure* ossia = c.s.measureOf(1, 0);
    std::vector<CVerticalEventChunk*> events;
    for (const int pitch : {60, 62, 64, 65}) {
        events.push_back(c.s.AddEvent(ossia, 8192 * static_cast<int>(events.size())));
        c.s.AddNote(c.s.AddStem(events.back(), 0), ConvertedScore::StaffPitchOf(pitch));
    }
    c.Line(c.s.measureOf(0, 1), {{65, kQuarter}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ASSERT_EQ(StaffTrackOf(c.s.staff(1)), nullptr);
    CTupletChunkData* tuplet = nullptr;
    {
        CScopedScoreAction action(&c.s.op(), kCaptionTuplet);
        tuplet = CTupletChunkData::Create(&c.s.op(), ossia, 8192, ossia, 20000);
        ASSERT_NE(tuplet, nullptr);
        tuplet->SetData(&c.s.op(), 3, 2, CString("3"));
    }
    ASSERT_EQ(tuplet->GetNumOfStems(), 1);
    ASSERT_EQ(events[3]->GetTimePos(), 2 * 43008 + 28672);
    ExpectLikeAFreshConversion(c, "before the move");
    const CMidiSystem* second = MeasureTwinOf(c.s.measureOf(0, 1))->GetSystem();
    const long start = second->GetStartTime();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionFormatScore);
        events[1]->MoveTo(&c.s.op(), 9000);
        c.s.op().FinishOperation();
        EXPECT_EQ(tuplet->GetNumOfStems(), 2);
        EXPECT_EQ(events[3]->GetTimePos(), 43008 + 2 * 28672);
        EXPECT_LT(second->GetStartTime(), start);
        ExpectLikeAFreshConversion(c, "after the move");
    });
    ExpectLikeAFreshConversion(c, "after undo and redo");
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(tuplet->GetNumOfStems(), 1);
    EXPECT_EQ(second->GetStartTime(), start);
    ExpectLikeAFreshConversion(c, "after undo");
}

} // namespace
} // namespace qn::test
