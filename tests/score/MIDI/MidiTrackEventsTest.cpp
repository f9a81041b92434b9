// A track's instrument usage and automatic program changes, its instrument
// lookups, and moving events and notes: long notes split at barlines,
// far times refused, division changes.
#include "MidiTestSupport.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "App/MidiViews/MidiViews.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

std::vector<const CMidiProgramChange*> ProgramChanges(const CMidiTrack* track)
{
    std::vector<const CMidiProgramChange*> found;
    for (const CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr; e = track->GetNextEvent(e))
        if (const auto* change = dynamic_cast<const CMidiProgramChange*>(e))
            found.push_back(change);
    return found;
}

// A MIDI view that counts the instrument hints (19) it is given.
class InstrumentHintCounter : public CMidiScrView
{
public:
    void OnUpdate(CView*, long long lHint, CObject*) override { count += lHint == 19 ? 1 : 0; }
    // The hints since the last call.
    int Take()
    {
        const int taken = count;
        count = 0;
        return taken;
    }
    int count = 0;
};

TEST(MidiTrackUsage, AStaffsTrackKeepsOneAutomaticProgramChangePerInstrument)
{
    MidiDocument d(2);
    CMidiPart* part = d.AddLinkedPart();
    CMidiTrack* track = part->GetTrack(1);
    InstrumentHintCounter view;
    d.s.doc.m_bAutoDelete = 0;  // its last view going closes no document
    d.s.doc.AddView(&view);
    struct Detach
    {
        CDocument& doc;
        CView& view;
        ~Detach() { doc.RemoveView(&view); }
    } detach{d.s.doc, view};
    CMidiInstrument* piano = StaffInstrument(d.s.staff(), 0);
    CMidiInstrument* flute = StaffInstrument(d.s.staff(), 1);
    view.Take();

    CMidiNote* first = d.AddNote(track->GetMeasure(1), 10, 60);
    first->SetInstrument(piano);
    EXPECT_EQ(track->GetInstrumentUsage(piano), 2) << "the note and its program change";
    EXPECT_EQ(track->GetInstrumentNoteUsage(piano), 1);
    ASSERT_EQ(ProgramChanges(track).size(), 1u);
    const CMidiProgramChange* automatic = ProgramChanges(track).front();
    EXPECT_TRUE(automatic->IsDefault());
    EXPECT_EQ(automatic->GetMeasure(), track->GetFirstMeasure());
    EXPECT_EQ(automatic->GetTime(), 0);
    EXPECT_EQ(view.Take(), 1);

    CMidiNote* second = d.AddNote(track->GetMeasure(0), 0, 62);
    second->SetInstrument(piano);
    EXPECT_EQ(view.Take(), 0) << "a further note of the instrument";
    d.AddNote(track->GetMeasure(0), 5, 64)->SetInstrument(flute);
    EXPECT_EQ(ProgramChanges(track).size(), 2u) << "a second instrument, a second one";
    for (const CMidiProgramChange* change : ProgramChanges(track))
        EXPECT_EQ(change->GetAbsTime(), 0);
    view.Take();

    first->RemoveSelfFromMeasure(first->GetMeasure(), true);
    EXPECT_EQ(ProgramChanges(track).size(), 2u);
    second->RemoveSelfFromMeasure(second->GetMeasure(), true);
    EXPECT_EQ(ProgramChanges(track).size(), 1u) << "only the flute's is left";
    EXPECT_EQ(track->GetInstrumentUsage(piano), 0);
    EXPECT_EQ(view.Take(), 1);
}

TEST(MidiTrackUsage, ATrackWithoutStaffHasNoAutomaticProgramChanges)
{
    MidiDocument d;
    CMidiTrack* track = d.AddPart(1, 1)->GetTrack(1);
    CMidiInstrument* instrument = d.midi->CreateInstrumentForChannel(2);
    d.AddNote(track->GetFirstMeasure(), 0, 60)->SetInstrument(instrument);
    EXPECT_EQ(track->GetInstrumentUsage(instrument), 1);
    EXPECT_TRUE(ProgramChanges(track).empty());
}

TEST(MidiTrackUsage, AMeasureLeavingItsTrackMayTakeAnAutomaticProgramChangeWithIt)
{
    MidiDocument d(2);
    CMidiPart* part = d.AddLinkedPart();
    CMidiTrack* track = part->GetTrack(1);
    CMidiInstrument* piano = StaffInstrument(d.s.staff(), 0);
    CMidiMeasure* first = track->GetFirstMeasure();
    d.AddNote(first, 10, 60)->SetInstrument(piano);
    ASSERT_EQ(first->GetNumEvents(), 3) << "note, its end and the program change";
    // The walk over the leaving measure meets the program change it has
    // already deleted.
    first->DecInstrumentUsage();
    EXPECT_EQ(track->GetInstrumentUsage(piano), 0);
    first->IncInstrumentUsage();
}


// The automatic program changes of the instruments of a staff's voices
// stand at the start in one order: an instrument that leaves use and comes
// back (a note moved to another voice and back, or an undo bringing it
// back) takes its old place again, not the last one, so that the played
// file's program changes at 0 come in the same order as before.
TEST(MidiTrackUsage, AnInstrumentComingBackIntoUseTakesItsOldPlaceAmongTheProgramChanges)
{
    MidiDocument d(2);
    CMidiPart* part = d.AddLinkedPart();
    CMidiTrack* track = part->GetTrack(1);
    CMidiInstrument* voices[] = {StaffInstrument(d.s.staff(), 0), StaffInstrument(d.s.staff(), 1),
                                 StaffInstrument(d.s.staff(), 2)};
    for (CMidiInstrument* instrument : voices)
        ASSERT_NE(instrument, nullptr);
    CMidiNote* notes[3] = {};
    for (int v = 0; v < 3; ++v) {
        notes[v] = d.AddNote(track->GetMeasure(1), 10 * v, 60 + v);
        notes[v]->SetInstrument(voices[v]);
    }
    const auto order = [&] {
        std::vector<const CMidiInstrument*> instruments;
        for (const CMidiProgramChange* change : ProgramChanges(track))
            instruments.push_back(change->GetInstrument());
        return instruments;
    };
    const std::vector<const CMidiInstrument*> before = order();
    ASSERT_EQ(before, (std::vector<const CMidiInstrument*>{voices[0], voices[1], voices[2]}));
    for (int v : {0, 1, 2}) {
        SCOPED_TRACE("voice " + std::to_string(v));
        notes[v]->SetInstrument(voices[(v + 1) % 3]);
        EXPECT_EQ(ProgramChanges(track).size(), 2u) << "the instrument left use";
        notes[v]->SetInstrument(voices[v]);
        EXPECT_EQ(order(), before);
    }
    // Two leaving, the later one coming back first.
    notes[0]->SetInstrument(voices[2]);
    notes[1]->SetInstrument(voices[2]);
    notes[1]->SetInstrument(voices[1]);
    notes[0]->SetInstrument(voices[0]);
    EXPECT_EQ(order(), before);
}
TEST(MidiTrackUsage, LookupsAndCorrections)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    CMidiTrack* track = part->GetTrack(1);
    CMidiInstrument* three = d.midi->CreateInstrumentForChannel(3);
    CMidiInstrument* four = d.midi->CreateInstrumentForChannel(4);
    auto* early = d.Add(track->GetMeasure(0), 10, new CMidiProgramChange(d.midi->GenID()));
    early->SetInstrument(three);
    auto* later = d.Add(track->GetMeasure(1), 10, new CMidiProgramChange(d.midi->GenID()));
    later->SetInstrument(four);
    EXPECT_EQ(track->GetLastProgramForTime(900, 3, 0), early) << "another channel's later one is passed over";
    EXPECT_EQ(track->GetLastInstrumentForTime(900, 4, 0), four);
    EXPECT_EQ(track->GetLastProgramForTime(5, 3, 0), nullptr);
    EXPECT_EQ(track->GetInstrumentForTrack(900), four);
    EXPECT_EQ(track->GetDefaultInstrumentForTrack(), three);

    const unsigned before = d.undo().GetUndoStackLength();
    track->CorrectInstruments(&d.op());
    EXPECT_EQ(d.undo().GetUndoStackLength(), before) << "nothing to correct, nothing recorded";
}

struct LongNotes : ::testing::Test
{
    LongNotes() : part(d.AddPart(3, 1)), track(part->GetTrack(1)) {}
    // The pieces of a chain: (system number, offset, duration).
    static std::vector<std::tuple<int, long, long>> Pieces(const CMidiNote* note)
    {
        std::vector<std::tuple<int, long, long>> pieces;
        for (const CMidiNote* n = note->GetFirstTiedNote(); n != nullptr; n = n->GetNextTiedNote())
            pieces.emplace_back(n->GetMeasure()->GetSystem()->GetNumber(), n->GetTime(), n->GetDuration());
        return pieces;
    }
    MidiDocument d;
    CMidiPart* part;
    CMidiTrack* track;
};

TEST_F(LongNotes, ANoteIsSplitAtTheBarlinesAndJoinedAgain)
{
    using Pieces3 = std::vector<std::tuple<int, long, long>>;
    CMidiNote* note = d.AddNote(track->GetMeasure(0), 400, 60);
    ASSERT_TRUE(track->SetNoteLength(note, 300));
    EXPECT_EQ(Pieces(note), (Pieces3{{0, 400, 80}, {1, 0, 220}}));
    const CMidiDurationEndEvent* end = note->GetTiedEnd();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->GetMeasure(), track->GetMeasure(1));
    EXPECT_EQ(end->GetTime(), 220);
    EXPECT_EQ(end->GetChainStart(), note);

    ASSERT_TRUE(track->SetNoteLength(note, 1000));
    EXPECT_EQ(Pieces(note), (Pieces3{{0, 400, 80}, {1, 0, 480}, {2, 0, 440}}));
    ASSERT_TRUE(track->SetNoteLength(note, 50));
    EXPECT_EQ(Pieces(note), (Pieces3{{0, 400, 50}}));
    EXPECT_EQ(note->GetEnd(), end) << "the end event came back to the first note";
    EXPECT_EQ(end->GetMeasure(), track->GetMeasure(0));
    EXPECT_EQ(track->GetMeasure(1)->GetNumEvents(), 0);
    ASSERT_TRUE(track->SetNoteLength(note, 80));
    EXPECT_EQ(Pieces(note), (Pieces3{{0, 400, 80}})) << "ending exactly at the barline, one note";
}

TEST_F(LongNotes, FarTimesAreRefusedWithoutMakingSystems)
{
    CMidiNote* note = d.AddNote(track->GetMeasure(0), 0, 60);
    note->SetDuration(10);
    EXPECT_FALSE(track->SetNoteLength(note, 480L * 2000000));
    EXPECT_EQ(part->GetNumSystems(), 3);
    EXPECT_EQ(note->GetDuration(), 10);
    EXPECT_FALSE(track->MoveEvent(note, 480L * 2000000, false));
    EXPECT_EQ(note->GetMeasure(), track->GetMeasure(0)) << "the note stays where it was";
    auto* control = d.Add(track->GetMeasure(0), 5, new CMidiControlEvent(d.midi->GenID()));
    EXPECT_FALSE(track->MoveEvent(control, 480L * 2000000, false));
    EXPECT_EQ(control->GetMeasure(), track->GetMeasure(0));
    EXPECT_EQ(control->GetTime(), 5);
    EXPECT_EQ(part->GetOrCreateSystemForTime(480L * 2000000, false), nullptr);
    EXPECT_EQ(part->GetNumSystems(), 3);
}

TEST_F(LongNotes, MovingToTheEndOfTheLastSystem)
{
    auto* control = d.Add(track->GetMeasure(0), 5, new CMidiControlEvent(d.midi->GenID()));
    ASSERT_TRUE(track->MoveEvent(control, 3 * 480, true));
    EXPECT_EQ(control->GetMeasure(), track->GetMeasure(2));
    EXPECT_EQ(control->GetTime(), 480);
    EXPECT_TRUE(track->MoveEvent(control, 3 * 480, true)) << "already there";
    EXPECT_EQ(part->GetNumSystems(), 3);
    auto* other = d.Add(track->GetMeasure(0), 6, new CMidiControlEvent(d.midi->GenID()));
    ASSERT_TRUE(track->MoveEvent(other, 3 * 480, false));
    EXPECT_EQ(part->GetNumSystems(), 4);
    EXPECT_EQ(other->GetMeasure(), track->GetMeasure(3));
    EXPECT_EQ(other->GetTime(), 0);
}

TEST_F(LongNotes, ADivisionChangeKeepsTheTicks)
{
    CMidiNote* note = d.AddNote(track->GetMeasure(1), 0, 60);
    note->SetDuration(100);
    auto* control = d.Add(track->GetMeasure(1), 0, new CMidiControlEvent(d.midi->GenID()));
    d.midi->ChangeDivision(240);
    EXPECT_EQ(note->GetMeasure(), track->GetMeasure(0));
    EXPECT_EQ(note->GetTime(), 480);
    EXPECT_EQ(note->GetAbsTime(), 480);
    EXPECT_EQ(control->GetMeasure(), track->GetMeasure(0));
    EXPECT_EQ(control->GetTime(), 480);
    EXPECT_EQ(note->GetTotalDuration(kMidiPlayTime), 100);
}


TEST_F(LongNotes, EndEventsGoOnlyWithTheirNotes)
{
    // A note ending in the next measure; that measure emptied through the
    // undoable road comes back whole, and an end event alone is never
    // removed (its note would never end).
    CMidiNote* note = d.AddNote(track->GetMeasure(0), 400, 60);
    ASSERT_TRUE(track->SetNoteLength(note, 300));
    ASSERT_TRUE(track->SetNoteLength(d.AddNote(track->GetMeasure(1), 240, 64), 100));
    CMidiDurationEndEvent* end = note->GetTiedEnd();
    ASSERT_NE(end, nullptr);

    const std::string before = DumpMidi(*d.midi);
    d.Act([&] { end->OpRemove(&d.op()); });
    EXPECT_EQ(DumpMidi(*d.midi), before);
    EXPECT_EQ(note->GetTiedEnd(), end);

    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { d.Act([&] { track->GetMeasure(1)->OpRemoveAllEvents(&d.op()); }); });
    EXPECT_EQ(track->GetMeasure(1)->GetNumEvents(), 0);
    // The tied note before the measure keeps its pitch and ends at the barline.
    EXPECT_EQ(note->GetPitch(), 60);
    EXPECT_EQ(note->GetNextTiedNote(), nullptr);
    EXPECT_EQ(note->GetTotalDuration(kMidiPlayTime), 80);
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(DumpMidi(*d.midi), before);
}

} // namespace
} // namespace qn
