// Visiting vertical events: the stand-ins of an event in the staff above or
// below, made on demand, and the accidental state of each staff run
// through its own and its visiting events.
#include "ChunkTestSupport.h"
#include "../Structure/StructureTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/VisitingVe.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

int CountVisiting(const CMeasure* measure)
{
    int count = 0;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == CVisitingVe::kType)
            ++count;
    return count;
}

// The cells of a state that differ from the empty state.
int Altered(const CAccidentalModifiers& state)
{
    int count = 0;
    for (int letter = 0; letter < CAccidentalModifiers::kOctaves * CAccidentalModifiers::kSteps; ++letter)
        if (state.Get(letter) != 0)
            ++count;
    return count;
}

// Three staves in one system, as the chain tests use them.
struct ThreeStaffScore
{
    ThreeStaffScore()
    {
        built.AddStaff();
        built.AddStaff();
    }
    CMeasure* top() { return built.measureOf(0); }
    CMeasure* middle() { return built.measureOf(1); }
    CMeasure* bottom() { return built.measureOf(2); }
    ChunkScore built;
};

TEST(VisitingEvent, OneVisitingEventPerBandMadeOnDemand)
{
    ThreeStaffScore s;
    CVerticalEventChunk* event = s.built.AddEvent(s.middle(), 9000);
    EXPECT_EQ(CountVisiting(s.top()), 0);
    EXPECT_EQ(event->GetVisitingVe(kPitchOwnStaff), nullptr);

    CClefChunk* above = event->GetClef(kPitchStaffAbove);
    ASSERT_NE(above, nullptr);
    CVisitingVe* visiting = event->GetVisitingVeAbove();
    ASSERT_NE(visiting, nullptr);
    EXPECT_EQ(visiting->GetOwner(), event);
    EXPECT_EQ(visiting->GetBand(), kPitchStaffAbove);
    EXPECT_EQ(visiting->GetMeasure(), s.top());
    EXPECT_EQ(visiting->GetLogicalPos(), 9000);
    EXPECT_EQ(visiting->GetType(), 0x7669737Eu);

    // Asked again: the same one.
    EXPECT_EQ(event->GetClef(kPitchStaffAbove), above);
    event->GetAccidentalModifiers(kPitchStaffAbove);
    EXPECT_EQ(event->GetVisitingVe(kPitchStaffAbove), visiting);
    EXPECT_EQ(CountVisiting(s.top()), 1);
    EXPECT_EQ(CountVisiting(s.bottom()), 0);

    event->GetClef(kPitchStaffBelow);
    ASSERT_NE(event->GetVisitingVeBelow(), nullptr);
    EXPECT_EQ(event->GetVisitingVeBelow()->GetMeasure(), s.bottom());
    EXPECT_EQ(CountVisiting(s.bottom()), 1);
}

TEST(VisitingEvent, TheTopAndBottomStavesFallBackToTheEventsOwnState)
{
    ThreeStaffScore s;
    CVerticalEventChunk* top = s.built.AddEvent(s.top(), 9000);
    CVerticalEventChunk* bottom = s.built.AddEvent(s.bottom(), 9000);
    EXPECT_EQ(top->GetClef(kPitchStaffAbove), top->GetClef());
    EXPECT_EQ(&top->GetAccidentalModifiers(kPitchStaffAbove), &top->GetAccidentalModifiersAfter());
    EXPECT_EQ(top->GetVisitingVeAbove(), nullptr);
    EXPECT_EQ(bottom->GetClef(kPitchStaffBelow), bottom->GetClef());
    EXPECT_EQ(bottom->GetVisitingVeBelow(), nullptr);
    // An event without a measure has no neighbours either.
    CVerticalEventChunk loose(999);
    EXPECT_EQ(loose.GetClef(kPitchStaffAbove), &gVirtualClef);
    EXPECT_EQ(loose.GetVisitingVe(kPitchStaffAbove), nullptr);
}

TEST(VisitingEvent, TheVisitingEventTakesTheClefOfTheStaffWhereItStands)
{
    ChunkScore built;
    built.AddStaff();
    CMeasure* upper = built.measureOf(0);
    CMeasure* lower = built.measureOf(1);
    CClefChunk* change = CClefChunk::InsertClef(nullptr, upper, 6000, built.NewID());
    ASSERT_NE(change, nullptr);
    change->SetClefTypeDirect(kClefPercussion);
    CVerticalEventChunk* early = built.AddEvent(lower, 3000);
    CVerticalEventChunk* late = built.AddEvent(lower, 9000);
    built.Settle();
    EXPECT_NE(early->GetClef(kPitchStaffAbove), change);
    EXPECT_EQ(late->GetClef(kPitchStaffAbove), change);
    EXPECT_EQ(late->GetClef(), late->GetClef(kPitchOwnStaff));
}

// The chain: the upper staff runs through its own events and through the
// visiting events of the lower staff's cross-staff notes.
struct ChainCase
{
    const char* what;
    int crossPitch;  // the lower chord's second note
    bool upperChanges;
};

TEST(VisitingEvent, ACrossStaffSharpChangesOnlyTheStaffWhereItIsDrawn)
{
    const ChainCase cases[] = {
        {"sharp drawn above", 0x208004, true},
        {"sharp on the own staff", 0x088004, false},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkScore built;
        built.AddStaff();
        CMeasure* upper = built.measureOf(0);
        CMeasure* lower = built.measureOf(1);
        CVerticalEventChunk* upperFirst = built.AddEvent(upper, 1000);
        built.AddNote(built.AddStem(upperFirst, 0), 0x88002);
        CVerticalEventChunk* upperLater = built.AddEvent(upper, 20000);
        built.AddNote(built.AddStem(upperLater, 0), 0x88002);
        CVerticalEventChunk* cross = built.AddEvent(lower, 10000);
        CStemChunk* chord = built.AddStem(cross, 0);
        built.AddNote(chord, 0x88000);
        built.AddNote(chord, c.crossPitch, kAccidentalSharp);
        CVerticalEventChunk* lowerLater = built.AddEvent(lower, 20000);
        built.AddNote(built.AddStem(lowerLater, 0), 0x88002);
        built.Settle();

        EXPECT_EQ(CountVisiting(upper), c.upperChanges ? 1 : 0);
        EXPECT_EQ(Altered(upperFirst->GetAccidentalModifiersBefore()), 0);
        EXPECT_EQ(Altered(upperLater->GetAccidentalModifiersBefore()), c.upperChanges ? 1 : 0);
        EXPECT_EQ(Altered(lowerLater->GetAccidentalModifiersBefore()), c.upperChanges ? 0 : 1);
        EXPECT_EQ(Altered(cross->GetAccidentalModifiersBefore()), 0);
        if (c.upperChanges) {
            const CVisitingVe* visiting = cross->GetVisitingVeAbove();
            ASSERT_NE(visiting, nullptr);
            EXPECT_EQ(Altered(visiting->GetAccidentalModifiersBefore()), 0);
            EXPECT_EQ(visiting->GetAccidentalModifiersAfter(), upperLater->GetAccidentalModifiersBefore());
            EXPECT_EQ(&cross->GetAccidentalModifiers(kPitchStaffAbove), &visiting->GetAccidentalModifiersAfter());
        }
    }
}

// Two staves: a chord of the lower staff at 10000 with a note drawn on the
// upper staff, and an upper staff's event after it at 20000.
struct CrossStaffNote
{
    explicit CrossStaffNote(unsigned char accidental)
    {
        built.AddStaff();
        later = built.AddEvent(upper(), 20000);
        built.AddNote(built.AddStem(later, 0), 0x88002);
        cross = built.AddEvent(lower(), 10000);
        note = built.AddNote(built.AddStem(cross, 0), 0x208004, accidental);
        built.Settle();
    }
    CMeasure* upper() { return built.measureOf(0); }
    CMeasure* lower() { return built.measureOf(1); }

    ChunkScore built;
    CVerticalEventChunk* later = nullptr;
    CVerticalEventChunk* cross = nullptr;
    CNoteChunk* note = nullptr;
};

TEST(VisitingEvent, TheChainFollowsAnEditOfTheCrossStaffNote)
{
    CrossStaffNote s(kAccidentalNone);
    EXPECT_EQ(Altered(s.later->GetAccidentalModifiersBefore()), 0);

    s.built.ExpectUndoAndRedo([&] { s.note->ChangeAccidental(&s.built.op(), kAccidentalSharp); });
    EXPECT_EQ(Altered(s.later->GetAccidentalModifiersBefore()), 1) << "after redo";
    ASSERT_TRUE(s.built.undo().Undo());
    EXPECT_EQ(Altered(s.later->GetAccidentalModifiersBefore()), 0);
}

TEST(VisitingEvent, AVisitingEventWhoseOwnerIsGoneForwardsNothingAndLeavesBeforeTheNextSetUp)
{
    CrossStaffNote s(kAccidentalSharp);
    CMeasure* upper = s.upper();
    CVerticalEventChunk* later = s.later;
    CVisitingVe* visiting = s.cross->GetVisitingVeAbove();
    ASSERT_NE(visiting, nullptr);
    ASSERT_EQ(Altered(later->GetAccidentalModifiersBefore()), 1);

    // The owner goes without leaving its measure first (as when its own
    // measure is destroyed): the visiting event is left alone.
    delete s.cross;
    EXPECT_EQ(visiting->GetOwner(), nullptr);
    CAccidentalModifiers running;
    running.Set(30, 1);
    visiting->SetupAccidentalModifiers(running);
    EXPECT_EQ(Altered(running), 1) << "an orphan forwards nothing";

    upper->SetupClefAndSignaturesinVEs();
    EXPECT_EQ(CountVisiting(upper), 0);
    EXPECT_EQ(Altered(later->GetAccidentalModifiersBefore()), 0);
}

TEST(VisitingEvent, DeletingTheOwnerTakesItsVisitingEventsAlongAndUndoMakesThemAgain)
{
    ThreeStaffScore s;
    CVerticalEventChunk* cross = s.built.AddEvent(s.middle(), 10000);
    CStemChunk* chord = s.built.AddStem(cross, 0);
    s.built.AddNote(chord, 0x208004, kAccidentalSharp);
    s.built.AddNote(chord, 0x018004, kAccidentalFlat);
    s.built.Settle();
    ASSERT_EQ(CountVisiting(s.top()), 1);
    ASSERT_EQ(CountVisiting(s.bottom()), 1);
    const uint32_t id = cross->GetID();

    s.built.ExpectUndoAndRedo([&] { cross->Remove(&s.built.op(), nullptr); });
    // Redone: the event is gone with its visiting events.
    EXPECT_EQ(s.middle()->FindChunkByID(id), nullptr);
    EXPECT_EQ(CountVisiting(s.top()), 0);
    EXPECT_EQ(CountVisiting(s.bottom()), 0);
    ASSERT_TRUE(s.built.undo().Undo());
    auto* back = dynamic_cast<CVerticalEventChunk*>(s.middle()->FindChunkByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->GetVisitingVeAbove(), nullptr);
    EXPECT_NE(back->GetVisitingVeBelow(), nullptr);
    EXPECT_EQ(CountVisiting(s.top()), 1);
    EXPECT_EQ(CountVisiting(s.bottom()), 1);
}

TEST(VisitingEvent, RemovingAVisitingEventRecordsNothing)
{
    ChunkScore built;
    built.AddStaff();
    CVerticalEventChunk* event = built.AddEvent(built.measureOf(1), 10000);
    CVisitingVe* visiting = event->GetVisitingVe(kPitchStaffAbove);
    ASSERT_NE(visiting, nullptr);
    const unsigned int recorded = built.undo().GetUndoStackLength();
    EXPECT_TRUE(visiting->Remove(&built.op(), nullptr));
    EXPECT_EQ(built.undo().GetUndoStackLength(), recorded);
    EXPECT_EQ(CountVisiting(built.measureOf(0)), 0);
    EXPECT_EQ(event->GetVisitingVeAbove(), nullptr);
}

TEST(VisitingEvent, VisitingEventsAreNotSavedAndAMeasureWithOnlyOneIsEmpty)
{
    ChunkScore built;
    built.AddStaff();
    CVerticalEventChunk* event = built.AddEvent(built.measureOf(1), 10000);
    built.AddNote(built.AddStem(event, 0), 0x88004);
    built.Settle();
    const std::vector<char> before = SaveBytes(built.score());
    ASSERT_NE(event->GetVisitingVe(kPitchStaffAbove), nullptr);
    EXPECT_TRUE(built.measureOf(0)->IsEmpty());
    EXPECT_EQ(SaveBytes(built.score()), before);
}

TEST(VisitingEvent, LedgerLinesAndMidiPitchesComeFromTheOwner)
{
    ChunkScore built;
    built.AddStaff();
    CVerticalEventChunk* event = built.AddEvent(built.measureOf(0), 10000);
    CStemChunk* chord = built.AddStem(event, 0);
    built.AddNote(chord, 0x88004);
    built.AddNote(chord, 0x017FF0);  // far below the staff below
    built.Settle();
    CVisitingVe* visiting = event->GetVisitingVeBelow();
    ASSERT_NE(visiting, nullptr);
    NoteMidiPitchList own;
    NoteMidiPitchList forwarded;
    event->CreateNoteMidiPitchList(own);
    visiting->CreateNoteMidiPitchList(forwarded);
    EXPECT_EQ(forwarded, own);
    EXPECT_EQ(forwarded.size(), 2u);

    CStaffRectPool pool;
    std::vector<int> list;
    event->CalculateChunkRectangles(&pool, 0, 800, list, 0);
    RecordingDC direct;
    event->DrawLedgerLines(&direct, 1);
    RecordingDC through;
    visiting->DrawLedgerLines(&through, 0);  // its own band decides
    EXPECT_EQ(through.calls, direct.calls);
    EXPECT_FALSE(through.calls.empty());
}

// Both staves have notes drawn on the other: the first set-up of each
// makes a visiting event in the other's measure while that one may be
// setting up; the states come out as a second set-up leaves them.
TEST(VisitingEvent, CrossNotesBothWaysSettleInOnePass)
{
    ChunkScore built;
    built.AddStaff();
    CMeasure* upper = built.measureOf(0);
    CMeasure* lower = built.measureOf(1);
    for (int position : {2000, 8000, 14000, 20000}) {
        CStemChunk* down = built.AddStem(built.AddEvent(upper, position), 0);
        built.AddNote(down, 0x88004);
        built.AddNote(down, 0x018000 + position / 2000, position == 8000 ? kAccidentalSharp : kAccidentalNone);
        CStemChunk* up = built.AddStem(built.AddEvent(lower, position + 3000), 0);
        built.AddNote(up, 0x88002);
        built.AddNote(up, 0x208000 + position / 2000, position == 2000 ? kAccidentalFlat : kAccidentalNone);
    }
    built.Settle();
    EXPECT_EQ(CountVisiting(upper), 4);
    EXPECT_EQ(CountVisiting(lower), 4);

    auto states = [](CMeasure* measure) {
        std::vector<CAccidentalModifiers> all;
        for (const CMeasureChunk* chunk : measure->GetChunks())
            if (const auto* event = dynamic_cast<const CVeBaseChunk*>(chunk))
                all.push_back(event->GetAccidentalModifiersAfter());
        return all;
    };
    const auto upperStates = states(upper);
    const auto lowerStates = states(lower);
    EXPECT_EQ(Altered(upperStates.back()), 1);
    EXPECT_EQ(Altered(lowerStates.back()), 1);
    upper->SetupClefAndSignaturesinVEs();
    lower->SetupClefAndSignaturesinVEs();
    EXPECT_EQ(states(upper), upperStates);
    EXPECT_EQ(states(lower), lowerStates);
    EXPECT_EQ(CountVisiting(upper), 4);
}

// Placing the events of a measure sets each up again, which makes the
// visiting events its cross-staff notes need, whose set-up makes visiting
// events back in this measure: the walk over its events goes on unharmed.
TEST(VisitingEvent, ArrangingAMeasureWhileVisitingEventsComeIntoItKeepsEveryEvent)
{
    ChunkScore built;
    built.AddStaff();
    CMeasure* upper = built.measureOf(0);
    CMeasure* lower = built.measureOf(1);
    for (int position : {2000, 18000}) {
        CStemChunk* down = built.AddStem(built.AddEvent(upper, position), 0, kHalf);
        built.AddNote(down, 0x018004);
        CStemChunk* up = built.AddStem(built.AddEvent(lower, position + 3000), 0, kHalf);
        built.AddNote(up, 0x208004, kAccidentalSharp);
    }
    built.Settle();
    for (CMeasure* measure : {upper, lower})
        for (CMeasureChunk* chunk : std::vector<CMeasureChunk*>(measure->GetChunks().begin(), measure->GetChunks().end()))
            if (chunk->GetType() == CVisitingVe::kType)
                chunk->Remove(nullptr, nullptr);
    ASSERT_EQ(CountVisiting(upper) + CountVisiting(lower), 0);

    lower->ArrangeVerticalEvents();
    EXPECT_EQ(CountVisiting(upper), 2);
    EXPECT_EQ(CountVisiting(lower), 2);
    int events = 0;
    int previous = -1;
    for (const CMeasureChunk* chunk : lower->GetChunks()) {
        events += chunk->GetType() == CVerticalEventChunk::kType ? 1 : 0;
        EXPECT_GE(chunk->GetLogicalPos(), previous) << "sorted";
        previous = chunk->GetLogicalPos();
    }
    EXPECT_EQ(events, 2);
    const auto* last = dynamic_cast<const CVerticalEventChunk*>(upper->GetLastChunk(CVerticalEventChunk::kType));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Altered(last->GetAccidentalModifiersBefore()), 1);
}

// A sharp on the lower staff, then at one later moment a note of the upper
// staff drawn on the lower one with a natural and the lower staff's own
// note of that letter with a sharp in parentheses (a reminder, which
// alters nothing that runs on).  What the lower note spells depends only
// on the score, not on the order the edits left the lower measure's list
// in: the lower event moved first and the upper one after it leaves the
// visiting copy listed before the lower event, where a loaded file lists
// it after.  The spelling after the moves is the one it had and the one a
// load of the save gives, and undoing the moves gives the first save back.
TEST(VisitingEvent, AMomentsOwnAndVisitingAccidentalsSpellAsALoadedFileDoes)
{
    ChunkScore built;
    built.AddStaff();
    CMeasure* upper = built.measureOf(0);
    CMeasure* lower = built.measureOf(1);
    built.AddNote(built.AddStem(built.AddEvent(lower, 0), 0), 0x88005, kAccidentalSharp);
    CVerticalEventChunk* high = built.AddEvent(upper, 5000);
    built.AddNote(built.AddStem(high, 0), 0x18005, kAccidentalNatural);
    CVerticalEventChunk* own = built.AddEvent(lower, 5000);
    CNoteChunk* reminded = built.AddNote(built.AddStem(own, 0), 0x88005, kAccidentalSharp | kAccidentalParenthesis);
    built.Settle();
    // The music accidental a load of the save spells the lower note with.
    const auto spelledOnLoad = [](const std::vector<char>& bytes) {
        CQuillatone4Doc doc;
        EXPECT_TRUE(LoadScore(doc, bytes).loaded);
        CMeasure* measure = doc.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(1);
        const CMeasureChunk* last = measure->GetLastChunk(CVerticalEventChunk::kType);
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(last))
            if (CDurationChunk* stem = event->GetVoices().front())
                if (auto* note = dynamic_cast<CNoteChunk*>(stem->GetFirstNote()))
                    return note->GetMusicAccidental();
        ADD_FAILURE() << "no note on the lower staff";
        return -100;
    };
    const int spelled = reminded->GetMusicAccidental();
    ASSERT_EQ(spelledOnLoad(SaveBytes(built.score())), spelled) << "before the moves";
    built.ExpectUndoAndRedo([&] {
        built.op().BeginOperation(44072);
        own->MoveTo(&built.op(), 6000);
        high->MoveTo(&built.op(), 6000);
        built.op().FinishOperation();
    });
    EXPECT_EQ(reminded->GetMusicAccidental(), spelled) << "after the moves";
    EXPECT_EQ(spelledOnLoad(SaveBytes(built.score())), spelled) << "after the moves";
}

} // namespace
} // namespace qn
