// The sustain events of long pedals in a converted score: where they stand
// among the events of their moment, and how the steps on both staves of a
// grand staff follow the events they stand between.
#include "ConvertedScore.h"

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiParams.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/PlacementScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr uint32_t kGrandFirst = 0x301;
constexpr uint32_t kGrandLast = 0x501;

// Sustain events of a measure in playing order: "time:value".
std::vector<std::string> Sustains(const CMidiMeasure* measure)
{
    std::vector<std::string> events;
    for (const CMidiTrackEvent* event : measure->GetEvents())
        if (event->GetStatus() == CMidiTrackEvent::kControlChange &&
            event->GetSubType() == CMidiTrackEvent::kSustainController)
            events.push_back(std::to_string(event->GetTime()) + ":" + std::to_string(event->GetControlValue()));
    return events;
}

// A grand staff of two systems, three quarters on each staff in the first
// system, converted.
struct GrandStaff
{
    GrandStaff() : c(2)
    {
        c.s.AddStaff();
        c.s.staff(0)->SetBracketingDirect(kGrandFirst);
        c.s.staff(1)->SetBracketingDirect(kGrandLast);
        upper = c.Line(c.s.measureOf(0, 0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}});
        c.Line(c.s.measureOf(1, 0), {{48, kQuarter}, {50, kQuarter}, {52, kQuarter}});
        // The staves' name events, as loading the file gives them.
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ExpectLikeAFreshConversion(c, "before the pedal");
    }
    CLongPedalChunkData* AddPedal(int position)
    {
        c.s.op().BeginOperation(CLongPedalChunkData::kCaptionInsert);
        CLongPedalChunkData* pedal = CLongPedalChunkData::CreateLongPedal(
            &c.s.op(), CLongPedalChunkData::kKindLine, c.s.measureOf(0, 0), position, c.s.measureOf(0, 1), 12000);
        c.s.op().FinishOperation();
        return pedal;
    }
    ConvertedScore c;
    std::vector<CNoteChunk*> upper;
};

TEST(PedalTwin, APressStandsBeforeTheNotesOfItsMomentHoweverItWasMade)
{
    GrandStaff g;
    // On the second note's event: its press and the note start together.
    CVerticalEventChunk* second = g.upper[1]->GetStem()->GetVe();
    ASSERT_NE(g.AddPedal(second->GetLogicalPos()), nullptr);
    const CMidiMeasure* twin = MeasureTwinOf(g.c.s.measureOf(0, 0));
    const long at = NoteTwinOf(g.upper[1])->GetTime();
    bool noteSeen = false;
    for (const CMidiTrackEvent* event : twin->GetEvents()) {
        if (event->GetTime() != at)
            continue;
        if (event->GetStatus() == CMidiTrackEvent::kNoteOn) {
            noteSeen = true;
        } else if (event->GetSubType() == CMidiTrackEvent::kSustainController) {
            EXPECT_FALSE(noteSeen) << "a sustain event after a note of its moment";
        }
    }
    EXPECT_TRUE(noteSeen);
    ExpectLikeAFreshConversion(g.c, "after the pedal");
}

TEST(PedalTwin, StepsOnBothStavesFollowTheEventTheyStandBy)
{
    GrandStaff g;
    CVerticalEventChunk* second = g.upper[1]->GetStem()->GetVe();
    CLongPedalChunkData* pedal = g.AddPedal(second->GetLogicalPos() - 1);
    ASSERT_NE(pedal, nullptr);
    ASSERT_EQ(pedal->GetBegin()->GetVisiting().size(), 1u);
    const std::vector<std::string> upperBefore = Sustains(MeasureTwinOf(g.c.s.measureOf(0, 0)));
    const std::vector<std::string> lowerBefore = Sustains(MeasureTwinOf(g.c.s.measureOf(1, 0)));
    ASSERT_FALSE(upperBefore.empty());
    ASSERT_EQ(lowerBefore, upperBefore);
    // The event moves towards the first with the pedal's beginning (as the
    // editor moves an event): the step's time between the events changes.
    ExpectUndoRedoWithMidi(g.c, [&] {
        g.c.s.op().BeginOperation(44000);
        second->MoveTo(&g.c.s.op(), second->GetLogicalPos() / 2);
        g.c.s.op().FinishOperation();
        ExpectLikeAFreshConversion(g.c, "after the move");
    });
    const std::vector<std::string> upperAfter = Sustains(MeasureTwinOf(g.c.s.measureOf(0, 0)));
    EXPECT_NE(upperAfter, upperBefore);
    EXPECT_EQ(Sustains(MeasureTwinOf(g.c.s.measureOf(1, 0))), upperAfter)
        << "the copy on the lower staff stayed where the step was";
    ASSERT_TRUE(g.c.s.undo().Undo());
    EXPECT_EQ(Sustains(MeasureTwinOf(g.c.s.measureOf(1, 0))), lowerBefore);
    ExpectLikeAFreshConversion(g.c, "after the undo");
}

// A step's time lies between the events on either side of it, in the
// proportion of its place between theirs.  A spacing run moves the events
// and then the symbols in a scope where a measure's re-timing has nothing
// new to walk while the order stays; an event that passes a step performs
// the pedal's measures at once.  The moves after it still put the step and
// its copy on the other staff where they play, and undo and redo give back
// each time.
TEST(PedalTwin, AStepAndItsCopyPlayWhereASpacingRunMovesThemAndTheirEvents)
{
    GrandStaff g;
    CVerticalEventChunk* second = g.upper[1]->GetStem()->GetVe();
    CVerticalEventChunk* third = g.upper[2]->GetStem()->GetVe();
    const int at = second->GetLogicalPos();
    CLongPedalChunkData* pedal = g.AddPedal(at / 4);
    ASSERT_NE(pedal, nullptr);
    ASSERT_EQ(pedal->GetBegin()->GetVisiting().size(), 1u);
    const std::vector<std::string> before = Sustains(MeasureTwinOf(g.c.s.measureOf(1, 0)));
    ASSERT_FALSE(before.empty());
    // 's': the pedal's first step, '2' and '3': the second and third events.
    struct Case
    {
        const char* what;
        std::vector<std::pair<char, int>> moves;
    };
    const Case cases[] = {
        {"the step alone", {{'s', at / 2}}},
        {"an event past the step, then the step", {{'2', at / 8}, {'s', at / 2}}},
        {"an event past the step, then the next event", {{'2', at / 8}, {'3', at * 5 / 2}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        ExpectUndoRedoWithMidi(g.c, [&] {
            g.c.s.op().BeginOperation(44000);
            {
                const CPlacementScope placesOnly(g.c.s.system(0));
                for (const auto& [which, position] : each.moves) {
                    if (which == 's')
                        pedal->GetBegin()->MoveTo(&g.c.s.op(), position);
                    else
                        (which == '2' ? second : third)->MoveTo_NoArpeggioMove(&g.c.s.op(), position);
                }
            }
            g.c.s.op().FinishOperation();
            ExpectLikeAFreshConversion(g.c, "after the moves");
        });
        EXPECT_EQ(Sustains(MeasureTwinOf(g.c.s.measureOf(1, 0))),
                  Sustains(MeasureTwinOf(g.c.s.measureOf(0, 0))))
            << "the copy on the lower staff stayed where the step was";
        ASSERT_TRUE(g.c.s.undo().Undo());
        EXPECT_EQ(Sustains(MeasureTwinOf(g.c.s.measureOf(1, 0))), before);
        ExpectLikeAFreshConversion(g.c, "after the undo");
    }
}

// The barline between the first two systems deleted joins their measures:
// a pedal step of the first (a line's, or a mark's as a recording makes
// them) moves into the joined measure's first part, and its copy on the
// other staff of the grand staff goes where the step goes (it was scaled
// once more with that staff's measure).  Both play as in the score opened
// from the file, through undo and redo.
TEST(PedalTwin, StepsAndTheirCopiesPlayWhereAJoinedMeasurePutsThem)
{
    for (const bool line : {true, false}) {
        SCOPED_TRACE(line ? "a pedal line" : "pedal marks");
        ConvertedScore c(3);
        c.s.AddStaff();
        c.s.staff(0)->SetBracketingDirect(kGrandFirst);
        c.s.staff(1)->SetBracketingDirect(kGrandLast);
        c.Line(c.s.measureOf(0, 1), {{67, kHalf}});
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        c.s.op().BeginOperation(CLongPedalChunkData::kCaptionInsert);
        if (line) {
            ASSERT_NE(CLongPedalChunkData::CreateLongPedal(&c.s.op(), CLongPedalChunkData::kKindLine,
                                                           c.s.measureOf(0, 0), 13700, c.s.measureOf(0, 2), 12000),
                      nullptr);
        } else {
            ASSERT_NE(CPedalChunk::Create(&c.s.op(), c.s.measureOf(0, 0), CPedalChunk::kPress, 13700), nullptr);
            ASSERT_NE(CPedalChunk::Create(&c.s.op(), c.s.measureOf(0, 1), CPedalChunk::kRelease, 9000), nullptr);
        }
        c.s.op().FinishOperation();
        ExpectLikeAFreshConversion(c, "before the join");
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44117);
            c.s.system(0)->GetEndBarline()->Remove(&c.s.op(), false, nullptr);
            c.s.op().FinishOperation();
            ExpectLikeAFreshConversion(c, "after the join");
        }, false);
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// A staff of the grand staff taken out of a line (its measure there
// emptied and hidden, as the editor's staff removal does): the pedal of the
// other staff still visits the measure and pedals its track, as in the
// score opened from the file, and the edit's undo and redo give back both
// files.
TEST(PedalTwin, TheOtherStaffsPedalStillVisitsAMeasureEmptiedThroughUndoAndRedo)
{
    GrandStaff g;
    CLongPedalChunkData* pedal = g.AddPedal(g.upper[1]->GetStem()->GetVe()->GetLogicalPos());
    ASSERT_NE(pedal, nullptr);
    CMeasure* lower = g.c.s.measureOf(1, 0);
    const std::vector<std::string> lowerBefore = Sustains(MeasureTwinOf(lower));
    ASSERT_FALSE(lowerBefore.empty());
    ExpectUndoRedoWithMidi(g.c, [&] {
        g.c.s.op().BeginOperation(CStaff::kCaptionDeleteStaff);
        lower->RemoveChunksAndHide(&g.c.s.op(), true);
        g.c.s.op().FinishOperation();
        EXPECT_EQ(pedal->GetBegin()->GetVisiting().size(), 1u);
        EXPECT_EQ(Sustains(MeasureTwinOf(lower)), lowerBefore);
    });
    ASSERT_TRUE(g.c.s.undo().Undo());
    EXPECT_EQ(pedal->GetBegin()->GetVisiting().size(), 1u);
    EXPECT_EQ(Sustains(MeasureTwinOf(lower)), lowerBefore);
    ExpectLikeAFreshConversion(g.c, "after the undo");
}

// An ossia staff made between the two staves of the grand staff parts
// them: the pedal of the upper staff no longer visits the lower one.  The
// undo takes the ossia staff out again, and the pedal visits the lower
// staff and pedals its track as before (it stayed unpedalled).
TEST(PedalTwin, ThePedalVisitsTheLowerStaffAgainWhenAnOssiaBetweenThemIsUndone)
{
    const struct
    {
        const char* name;
        int at;
        STAFF_TYPE kind;
        int model;
    } cases[] = {{"an ossia below the upper staff", 1, kStaffOssiaBelow, 0},
                 {"an ossia above the lower staff", 1, kStaffOssiaAbove, 1}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        GrandStaff g;
        CLongPedalChunkData* pedal = g.AddPedal(g.upper[1]->GetStem()->GetVe()->GetLogicalPos());
        ASSERT_NE(pedal, nullptr);
        CMeasure* lower = g.c.s.measureOf(1, 0);
        const std::vector<std::string> lowerBefore = Sustains(MeasureTwinOf(lower));
        ASSERT_FALSE(lowerBefore.empty());
        ExpectUndoRedoWithMidi(g.c, [&] {
            g.c.s.part().CreateNewStaff(&g.c.s.op(), each.at, each.kind, g.c.s.staff(each.model));
            ExpectLikeAFreshConversion(g.c, "with the ossia staff");
        });
        ASSERT_TRUE(g.c.s.undo().Undo());
        EXPECT_EQ(pedal->GetBegin()->GetVisiting().size(), 1u);
        EXPECT_EQ(Sustains(MeasureTwinOf(lower)), lowerBefore);
        ExpectLikeAFreshConversion(g.c, "after the undo");
    }
}

// A pedal on an ossia staff bracketed with the staff above as a grand
// staff: the ossia plays nothing itself, but the copies of its steps on the
// upper staff play between the ossia's events.  A new value for the ossia's
// first note moves its later events, and the copies play where the steps
// stand now, as in a fresh conversion.  Before, the copies kept the times
// of the events before the change until the measure was converted again.
TEST(PedalTwin, TheCopiesOfAnOssiasStepsFollowItsEventsToTheirNewTimes)
{
    ConvertedScore c(2);
    c.s.AddStaff(kStaffOssiaBelow);
    c.s.staff(0)->SetBracketingDirect(kGrandFirst);
    c.s.staff(1)->SetBracketingDirect(kGrandLast);
    c.Line(c.s.measureOf(0, 0), {{60, kQuarter}, {62, kQuarter}, {64, kHalf}});
    const std::vector<CNoteChunk*> ossia =
        c.Line(c.s.measureOf(1, 0), {{60, kQuarter}, {62, kQuarter}, {64, kHalf}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ASSERT_EQ(MeasureTwinOf(c.s.measureOf(1, 0)), nullptr) << "the ossia got a twin";
    c.s.op().BeginOperation(CLongPedalChunkData::kCaptionInsert);
    CLongPedalChunkData* pedal = CLongPedalChunkData::CreateLongPedal(
        &c.s.op(), CLongPedalChunkData::kKindLine, c.s.measureOf(1, 0), ossia[1]->GetStem()->GetVe()->GetLogicalPos() - 1,
        c.s.measureOf(1, 0), ossia[2]->GetStem()->GetVe()->GetLogicalPos() - 1);
    c.s.op().FinishOperation();
    ASSERT_NE(pedal, nullptr);
    ASSERT_EQ(pedal->GetBegin()->GetVisiting().size(), 1u) << "the step has no copy on the upper staff";
    const CMidiMeasure* upper = MeasureTwinOf(c.s.measureOf(0, 0));
    const std::vector<std::string> before = Sustains(upper);
    ASSERT_FALSE(before.empty());
    ExpectLikeAFreshConversion(c, "with the pedal");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44000);
        ossia[0]->GetStem()->SetDuration(&c.s.op(), kEighth);
        c.s.op().FinishOperation();
        EXPECT_NE(Sustains(upper), before) << "the copies stayed at the old times";
        ExpectLikeAFreshConversion(c, "after the new value");
    });
    ExpectLikeAFreshConversion(c, "after undo and redo");
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Sustains(upper), before);
    ExpectLikeAFreshConversion(c, "after the undo");
}

// The sustain events of a pedal line play where its step stands among the
// notes: the event list offers no time for them, and a time given directly,
// as the list and the event dialog apply it, changes nothing (moved alone,
// the event played apart from its step until the measure's next conversion
// put it back, so that a later edit's undo gave another file).  A later edit
// of the measure then undoes and redoes to the very files, on both staves of
// the grand staff.  (A pedal mark's event moves the mark: the event
// parameters' tests.)
TEST(PedalTwin, ThePedalLinesEventsOfferNoTimeAndANewTimeChangesNothing)
{
    {
        GrandStaff g;
        const int at = g.upper[1]->GetStem()->GetVe()->GetLogicalPos();
        ASSERT_NE(g.AddPedal(at), nullptr);
        ExpectLikeAFreshConversion(g.c, "with the pedal");
        std::vector<CMidiControlEvent*> sustains;
        for (int staff : {0, 1})
            for (CMidiTrackEvent* event : MeasureTwinOf(g.c.s.measureOf(staff, 0))->GetEvents())
                if (auto* control = dynamic_cast<CMidiControlEvent*>(event);
                    control != nullptr && control->GetControllerNumber() == CMidiTrackEvent::kSustainController)
                    sustains.push_back(control);
        ASSERT_GE(sustains.size(), 2u) << "the step and its copy on the lower staff";
        for (CMidiControlEvent* event : sustains) {
            ASSERT_NE(event->GetCorrespondingScoreControl(), nullptr);
            SCOPED_TRACE("the event at " + std::to_string(event->GetAbsTime()));
            EXPECT_EQ(event->GetParam(2), nullptr);
            const std::vector<char> before = SaveBytes(g.c.s.score());
            const SmfBytes played = g.c.Smf(0);
            const SmfBytes shown = g.c.Smf(1);
            const long time = event->GetAbsTime();
            CMidiTimeParam param(event, 2, CString());
            param.SetTimeType(kMidiDisplayTime);
            param.UpdateFromEvent();
            param.SetValue(time + 120);
            g.c.s.op().BeginOperation(44001);
            EXPECT_FALSE(param.UpdateInEvent(&g.c.s.op()));
            g.c.s.op().FinishOperation();
            EXPECT_EQ(event->GetAbsTime(), time);
            EXPECT_TRUE(SaveBytes(g.c.s.score()) == before);
            EXPECT_TRUE(g.c.Smf(0) == played);
            EXPECT_TRUE(g.c.Smf(1) == shown);
            ExpectLikeAFreshConversion(g.c, "after the new time");
        }
        // The last note moves within the measure: the measure is converted
        // again, with the pedal's events where the notation has them.
        CVerticalEventChunk* third = g.upper[2]->GetStem()->GetVe();
        ExpectUndoRedoWithMidi(g.c, [&] {
            g.c.s.op().BeginOperation(44000);
            third->MoveTo(&g.c.s.op(), third->GetLogicalPos() + 1000);
            g.c.s.op().FinishOperation();
            ExpectLikeAFreshConversion(g.c, "after the move");
        }, false);
        ASSERT_TRUE(g.c.s.undo().Undo());
        ExpectLikeAFreshConversion(g.c, "after the undo");
    }
}

// A pedal mark on the lower staff of the grand staff and its copy on the
// upper one, between events that a respacing of the whole part moves.  The
// upper staff's octave line has its measures played again as soon as its
// end has followed its event, before the lower staff is spaced; the copy
// then goes where its mark goes, and both staves' tracks still play the
// pedal where the score opened from the file has it, through undo and redo.
TEST(PedalTwin, AMarksCopyPlaysWhereARespacingMovesItAfterItsStaffsEvents)
{
    GrandStaff g;
    CMeasure* lower = g.c.s.measureOf(1, 0);
    const int between = (g.upper[1]->GetStem()->GetVe()->GetLogicalPos() +
                         g.upper[2]->GetStem()->GetVe()->GetLogicalPos()) / 2;
    const int third = g.upper[2]->GetStem()->GetVe()->GetLogicalPos();
    g.c.s.op().BeginOperation(44000);
    CPedalChunk* mark = CPedalChunk::Create(&g.c.s.op(), lower, CPedalChunk::kRelease, between);
    ASSERT_NE(CAll8ChunkData::Create(&g.c.s.op(), g.c.s.measureOf(0, 0), 0, g.c.s.measureOf(0, 0), third + 1,
                                     CAll8ChunkData::kAlta),
              nullptr);
    g.c.s.op().FinishOperation();
    ASSERT_NE(mark, nullptr);
    ASSERT_EQ(mark->GetVisiting().size(), 1u);
    ExpectLikeAFreshConversion(g.c, "with the mark");
    ExpectUndoRedoWithMidi(g.c, [&] {
        g.c.s.op().BeginOperation(44000);
        g.c.s.part().Repunctuate(&g.c.s.op());
        g.c.s.op().FinishOperation();
        ASSERT_NE(mark->GetLogicalPos(), between) << "the respacing left the mark where it was";
        ExpectLikeAFreshConversion(g.c, "after the respacing");
    });
    ASSERT_TRUE(g.c.s.undo().Undo());
    ExpectLikeAFreshConversion(g.c, "after the undo");
}

// A pedal of a staff whose grand staff is opened and never closed (its
// flags say first of a group, the staff below is no member): the staff
// below gets no copy, as in the score opened from the file.  Grouping both
// staves into a grand staff, as the bracketing menu does, gives it one;
// the undo takes the copy away again, so that the track of the lower
// staff, which has no notes, plays nothing of the pedal: no sustain, no
// program change or release of its instruments.
TEST(PedalTwin, AnUndoneGrandStaffTakesTheCopyOffAStaffThatIsNoMember)
{
    ConvertedScore c(2);
    c.s.AddStaff();
    c.s.staff(0)->SetBracketingDirect(kGrandFirst);
    const std::vector<CNoteChunk*> upper = c.Line(c.s.measureOf(0, 0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    c.s.op().BeginOperation(CLongPedalChunkData::kCaptionInsert);
    CLongPedalChunkData* pedal =
        CLongPedalChunkData::CreateLongPedal(&c.s.op(), CLongPedalChunkData::kKindLine, c.s.measureOf(0, 0),
                                             upper[1]->GetStem()->GetVe()->GetLogicalPos(), c.s.measureOf(0, 1), 12000);
    c.s.op().FinishOperation();
    ASSERT_NE(pedal, nullptr);
    ASSERT_TRUE(pedal->GetBegin()->GetVisiting().empty());
    ExpectLikeAFreshConversion(c, "with the pedal");
    ExpectUndoRedoWithMidi(c, [&] {
        CBracketingInfo info(&c.s.part());
        info.ModifyBrackets(CBracketingInfo::kBracketClear);
        info.ModifyBrackets(CBracketingInfo::kBracketGrandStaff);
        info.SetBracketing(&c.s.op());
        EXPECT_EQ(pedal->GetBegin()->GetVisiting().size(), 1u);
        ExpectLikeAFreshConversion(c, "in the grand staff");
    });
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_TRUE(pedal->GetBegin()->GetVisiting().empty());
    EXPECT_TRUE(Sustains(MeasureTwinOf(c.s.measureOf(1, 0))).empty());
    ExpectLikeAFreshConversion(c, "after the undo");
}

} // namespace
} // namespace qn::test
