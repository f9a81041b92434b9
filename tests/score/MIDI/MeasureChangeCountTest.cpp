// The change count of a MIDI measure: every change of one of its events
// raises it (taken, given up, reordered, any value set, directly, through
// an undo atom, or by the recalculation from the score), a value set to
// what it was leaves it, and a new measure never starts with the count of
// one that was.
#include "ConvertedScore.h"
#include "MidiTestSupport.h"

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiSysExEvents.h"
#include "MIDI/Model/MidiTempo.h"
#include "Score/Chunks/NoteChunk.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace qn::test {
namespace {

// One track of three measures: in the first a note tied into the second, a
// controller, a program change, a pitch bend, channel and key pressure, a
// system-exclusive event and a marker text; the tempo track's first measure
// has a tempo and a key signature.
struct Events
{
    explicit Events(MidiDocument& d) : d(d)
    {
        CMidiPart* part = d.AddPart(3, 1);
        track = part->GetTrack(1);
        tempoTrack = part->GetTempoTrack();
        piano = d.midi->CreateInstrumentForChannel(0);
        flute = d.midi->CreateInstrumentForChannel(1);
        first = track->GetMeasure(0);
        second = track->GetMeasure(1);
        third = track->GetMeasure(2);
        tempoMeasure = tempoTrack->GetMeasure(0);
        note = d.AddNote(first, 0, 60);
        note->SetInstrument(piano);
        note->SetDurations(120, 120);
        tiedFrom = d.AddNote(first, 240, 62);
        tiedTo = d.AddNote(second, 0, 62);
        tiedFrom->SetNextTiedNote(tiedTo);
        control = d.Add(first, 10, Control(d.midi->GenID(), 7, 64));
        control->SetInstrument(piano);
        program = d.Add(first, 0, new CMidiProgramChange(d.midi->GenID()));
        program->SetInstrument(piano);
        bend = d.Add(first, 20, new CMidiPitchBend(d.midi->GenID()));
        pressure = d.Add(first, 30, new CMidiChannelPressure(d.midi->GenID()));
        key = d.Add(first, 40, new CMidiKeyPressure(d.midi->GenID()));
        sysEx = d.Add(first, 50, new CMidiSysExEvent(d.midi->GenID()));
        sysEx->SetData({1, 2, 0xF7});
        marker = d.Add(first, 60, new CMidiMetaText(d.midi->GenID(), CMidiMetaEvent::kMarker));
        marker->SetText("A");
        tempo = d.Add(tempoMeasure, 0, new CMidiTempo(d.midi->GenID()));
        keySignature = d.Add(tempoMeasure, 0, new CMidiMetaKeySignature(d.midi->GenID()));
    }

    MidiDocument& d;
    CMidiTrack* track = nullptr;
    CMidiTrack* tempoTrack = nullptr;
    CMidiInstrument* piano = nullptr;
    CMidiInstrument* flute = nullptr;
    CMidiMeasure* first = nullptr;
    CMidiMeasure* second = nullptr;
    CMidiMeasure* third = nullptr;
    CMidiMeasure* tempoMeasure = nullptr;
    CMidiNote* note = nullptr;
    CMidiNote* tiedFrom = nullptr;
    CMidiNote* tiedTo = nullptr;
    CMidiControlEvent* control = nullptr;
    CMidiProgramChange* program = nullptr;
    CMidiPitchBend* bend = nullptr;
    CMidiChannelPressure* pressure = nullptr;
    CMidiKeyPressure* key = nullptr;
    CMidiSysExEvent* sysEx = nullptr;
    CMidiMetaText* marker = nullptr;
    CMidiTempo* tempo = nullptr;
    CMidiMetaKeySignature* keySignature = nullptr;
};

using Pick = CMidiMeasure* Events::*;

struct Case
{
    const char* name;
    std::function<void(Events&)> change;
    std::vector<Pick> raised;  // the measures whose count rises; the others' stays
};

TEST(MeasureChangeCount, EveryChangeOfAnEventRaisesTheCountOfItsMeasuresOnly)
{
    const Pick kAll[] = {&Events::first, &Events::second, &Events::third, &Events::tempoMeasure};
    const Case cases[] = {
        {"an event taken", [](Events& e) { e.d.AddNote(e.third, 0, 70); }, {&Events::third}},
        {"an event given up", [](Events& e) { e.first->RemoveEvent(e.marker, true); }, {&Events::first}},
        {"an event moved to another measure",
         [](Events& e) { e.marker->InsertSelfToMeasure(e.third); },
         {&Events::first, &Events::third}},
        {"a pitch", [](Events& e) { e.note->SetPitch(61); }, {&Events::first}},
        {"a play time", [](Events& e) { e.note->SetTime(5); }, {&Events::first}},
        {"a display time", [](Events& e) { e.note->SetDisplayTime(5); }, {&Events::first}},
        {"a duration", [](Events& e) { e.note->SetDuration(200); }, {&Events::first}},
        {"a display duration", [](Events& e) { e.note->SetDisplayDuration(200); }, {&Events::first}},
        {"a velocity along a tie chain",
         [](Events& e) { e.tiedFrom->SetVelocity(20, true); },
         {&Events::first, &Events::second}},
        {"a display velocity", [](Events& e) { e.note->SetDisplayVelocity(20, false); }, {&Events::first}},
        {"an off velocity", [](Events& e) { e.note->SetOffVelocity(20, false); }, {&Events::first}},
        {"a display off velocity", [](Events& e) { e.note->SetDisplayOffVelocity(20, false); }, {&Events::first}},
        {"a voice", [](Events& e) { e.note->SetVoice(2); }, {&Events::first}},
        {"an instrument", [](Events& e) { e.note->SetInstrument(e.flute); }, {&Events::first}},
        {"a tie undone", [](Events& e) { e.tiedFrom->SetNextTiedNote(nullptr); }, {&Events::first, &Events::second}},
        {"a tied note deleted",
         [](Events& e) { e.second->RemoveEvent(e.tiedTo, true); },
         {&Events::first, &Events::second}},
        {"a tie made", [](Events& e) { e.note->SetNextTiedNote(e.d.AddNote(e.third, 0, 60)); },
         {&Events::first, &Events::third}},
        {"an added note linked",
         [](Events& e) { e.note->SetNextAddedNote(e.tiedTo); },
         {&Events::first, &Events::second}},
        {"a controller number", [](Events& e) { e.control->SetControllerNumber(10); }, {&Events::first}},
        {"a controller value", [](Events& e) { e.control->SetValue(3); }, {&Events::first}},
        {"a controller's upper byte", [](Events& e) { e.control->SetMSBValue(3); }, {&Events::first}},
        {"a controller's lower byte", [](Events& e) { e.control->SetLSBValue(3); }, {&Events::first}},
        {"a program", [](Events& e) { e.program->SetInstrumentType(40); }, {&Events::first}},
        {"a program's default flag", [](Events& e) { e.program->SetDefault(true); }, {&Events::first}},
        {"a pitch bend", [](Events& e) { e.bend->SetBend(100); }, {&Events::first}},
        {"a channel pressure", [](Events& e) { e.pressure->SetPressure(9); }, {&Events::first}},
        {"a key pressure's key", [](Events& e) { e.key->SetPitch(9); }, {&Events::first}},
        {"system-exclusive bytes", [](Events& e) { e.sysEx->SetData({5, 0xF7}); }, {&Events::first}},
        {"a text", [](Events& e) { e.marker->SetText("B"); }, {&Events::first}},
        {"a tempo", [](Events& e) { e.tempo->SetTempo(400000); }, {&Events::tempoMeasure}},
        {"a key signature", [](Events& e) { e.keySignature->SetKey(3); }, {&Events::tempoMeasure}},
        {"a metre", [](Events& e) { e.first->GetSystem()->SetSignature(3, 4, 24, 8); },
         {&Events::first, &Events::tempoMeasure, &Events::second, &Events::third}},
        {"the same pitch again", [](Events& e) { e.note->SetPitch(60); }, {}},
        {"the same velocity again", [](Events& e) { e.note->SetVelocity(e.note->GetVelocity(), false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        Events e(d);
        std::vector<std::uint64_t> before;
        for (Pick pick : kAll)
            before.push_back((e.*pick)->GetChangeCount());
        c.change(e);
        for (std::size_t i = 0; i < std::size(kAll); ++i) {
            const bool raised = std::find(c.raised.begin(), c.raised.end(), kAll[i]) != c.raised.end();
            if (raised)
                EXPECT_GT((e.*kAll[i])->GetChangeCount(), before[i]) << "measure " << i << " rises";
            else
                EXPECT_EQ((e.*kAll[i])->GetChangeCount(), before[i]) << "measure " << i << " stays";
        }
    }
}

TEST(MeasureChangeCount, TheRemovalOfEveryEventRaisesTheCountOfAMeasureThatHadSome)
{
    MidiDocument d;
    Events e(d);
    const std::uint64_t before = e.first->GetChangeCount();
    e.first->RemoveAllEvents(true);
    EXPECT_GT(e.first->GetChangeCount(), before);
}

// An undoable change, its undo and its redo each raise the count.
TEST(MeasureChangeCount, TheUndoAtomsRaiseTheCountOnDoUndoAndRedo)
{
    const std::function<void(MidiDocument&, Events&)> changes[] = {
        [](MidiDocument& d, Events& e) { d.Act([&] { e.note->OpChangePitch(&d.op(), 70); }); },
        [](MidiDocument& d, Events& e) { d.Act([&] { e.note->OpChangeVelocity(&d.op(), 9); }); },
        [](MidiDocument& d, Events& e) { d.Act([&] { e.note->OpChangeTime(&d.op(), 30); }); },
        [](MidiDocument& d, Events& e) { d.Act([&] { e.note->OpRemove(&d.op()); }); },
        [](MidiDocument& d, Events& e) { e.control->OpChangeControl(&d.op(), 7, 20); },
        [](MidiDocument& d, Events& e) { e.program->OpChangeInstrumentKind(&d.op(), 33); },
        [](MidiDocument& d, Events& e) { e.bend->OpChangeBend(&d.op(), 8191); },
        [](MidiDocument& d, Events& e) { e.pressure->OpChangePressure(&d.op(), 90); },
        [](MidiDocument& d, Events& e) { e.sysEx->OpChangeData(&d.op(), {7, 0xF7}); },
    };
    int index = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(index++);
        MidiDocument d;
        Events e(d);
        std::uint64_t count = e.first->GetChangeCount();
        change(d, e);
        EXPECT_GT(e.first->GetChangeCount(), count) << "do";
        count = e.first->GetChangeCount();
        ASSERT_TRUE(d.undo().Undo());
        EXPECT_GT(e.first->GetChangeCount(), count) << "undo";
        count = e.first->GetChangeCount();
        ASSERT_TRUE(d.undo().Redo());
        EXPECT_GT(e.first->GetChangeCount(), count) << "redo";
    }
}

// A note of the score changed: the recalculation of its twin raises the
// count of the twin's measure, and leaves the other measure's.
TEST(MeasureChangeCount, TheRecalculationFromTheScoreRaisesTheCountOfTheMeasureItChanges)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}});
    c.Line(c.s.measure(1), {{64, kQuarter}});
    c.Link();
    CMidiMeasure* changed = Twin(notes[1])->GetMeasure();
    CMidiMeasure* other = c.Track()->GetMeasure(1);
    ASSERT_NE(changed, other);
    const std::uint64_t changedBefore = changed->GetChangeCount();
    const std::uint64_t otherBefore = other->GetChangeCount();
    c.s.op().BeginOperation(44002);
    notes[1]->SetPitch(&c.s.op(), ConvertedScore::StaffPitchOf(65), true);
    c.s.op().FinishOperation();
    ASSERT_EQ(Twin(notes[1])->GetPitch(), 65);
    EXPECT_GT(Twin(notes[1])->GetMeasure()->GetChangeCount(), changedBefore);
    EXPECT_EQ(other->GetChangeCount(), otherBefore);
    const std::uint64_t afterChange = Twin(notes[1])->GetMeasure()->GetChangeCount();
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_GT(Twin(notes[1])->GetMeasure()->GetChangeCount(), afterChange) << "undo";
}

// A new measure (which may take the address of a deleted one) starts with
// a count no measure had before.
TEST(MeasureChangeCount, ANewMeasureStartsWithACountNoMeasureHadBefore)
{
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 50; ++i) {
        auto* measure = new CMidiMeasure(static_cast<uint32_t>(i + 1));
        EXPECT_TRUE(seen.insert(measure->GetChangeCount()).second) << i;
        delete measure;
    }
}

// The lowest and highest pitch follow a change of the measure read once.
TEST(MeasureChangeCount, TheMeasuresPitchRangeFollowsEveryChange)
{
    MidiDocument d;
    Events e(d);
    e.first->UpdateMinMaxPitch();
    EXPECT_EQ(e.first->GetMinPitch(), 60);
    EXPECT_EQ(e.first->GetMaxPitch(), 62);
    e.note->SetPitch(30);
    e.first->UpdateMinMaxPitch();
    EXPECT_EQ(e.first->GetMinPitch(), 30);
    e.first->RemoveEvent(e.note, true);
    e.first->UpdateMinMaxPitch();
    EXPECT_EQ(e.first->GetMinPitch(), 62);
    e.track->UpdateMinMaxPitch();
    EXPECT_EQ(e.track->GetMinPitch(), 62);
    EXPECT_EQ(e.track->GetMaxPitch(), 62);
}

} // namespace
} // namespace qn::test
