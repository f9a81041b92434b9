// The undoable changes of MIDI events and instruments: every Op function
// and atom done, undone and redone, compared by full model dumps.
#include "../MIDI/MidiTestSupport.h"

#include "App/MidiViews/MidiEventListBox.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "Dialogs/MidiEvents/NewEventDialog.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "MIDI/Model/MidiOperations.h"

#include <gtest/gtest.h>

#include <string>

namespace qn {
namespace {

using namespace test;

// A part of three 4/4 systems and two tracks holding one event of every
// channel and system kind, on an instrument of channel 2.
struct Events
{
    explicit Events(MidiDocument& d) : part(d.AddPart(3, 2)), track(part->GetTrack(1))
    {
        instrument = d.midi->CreateInstrumentForChannel(2);
        unused = d.midi->CreateInstrumentForChannel(11);
        CMidiMeasure* m = track->GetMeasure(0);
        note = d.AddNote(m, 100, 60);
        note->SetVelocities(80, 80, false);
        note->SetDurations(120, 120);
        note->SetInstrument(instrument);
        control = d.Add(m, 50, new CMidiControlEvent(d.midi->GenID()));
        control->SetControllerNumber(7);
        control->SetValue(100 << 7);
        control->SetInstrument(instrument);
        program = d.Add(m, 0, new CMidiProgramChange(d.midi->GenID()));
        program->SetInstrumentType(12);
        program->SetInstrument(instrument);
        bend = d.Add(m, 200, new CMidiPitchBend(d.midi->GenID()));
        bend->SetBend(-300);
        bend->SetInstrument(instrument);
        pressure = d.Add(m, 210, new CMidiChannelPressure(d.midi->GenID()));
        pressure->SetPressure(30);
        pressure->SetInstrument(instrument);
        key = d.Add(m, 220, new CMidiKeyPressure(d.midi->GenID()));
        key->SetPressure(40);
        key->SetPitch(64);
        key->SetInstrument(instrument);
        sysEx = d.Add(m, 230, new CMidiSysExEvent(d.midi->GenID()));
        sysEx->SetData({0x43, 0x10, 0xF7});
        common = d.Add(m, 240, new CMidiSysCommon(d.midi->GenID(), 0xF2));
        common->SetData({0x10, 0x20});
    }
    CMidiPart* part;
    CMidiTrack* track;
    CMidiInstrument* instrument = nullptr;
    CMidiInstrument* unused = nullptr;
    CMidiNote* note = nullptr;
    CMidiControlEvent* control = nullptr;
    CMidiProgramChange* program = nullptr;
    CMidiPitchBend* bend = nullptr;
    CMidiChannelPressure* pressure = nullptr;
    CMidiKeyPressure* key = nullptr;
    CMidiSysExEvent* sysEx = nullptr;
    CMidiSysCommon* common = nullptr;
};

TEST(MidiEventOperations, EveryChangeUndoesAndRedoes)
{
    struct Case
    {
        const char* name;
        std::function<void(MidiDocument&, Events&)> change;
    };
    const Case cases[] = {
        {"note pitch and velocity", [](MidiDocument& d, Events& e) { e.note->OpChangeNote(&d.op(), 67, 90); }},
        {"note duration across measures",
         [](MidiDocument& d, Events& e) {
             d.Act([&] { e.note->OpChangeDuration(&d.op(), 900); });
             EXPECT_EQ(e.note->GetTotalDuration(kMidiPlayTime), 900);
         }},
        {"note duration past the last system",
         [](MidiDocument& d, Events& e) {
             d.Act([&] { e.note->OpChangeDuration(&d.op(), 3 * 480); });
             EXPECT_EQ(e.part->GetNumSystems(), 4);
         }},
        {"note time into the next measure",
         [](MidiDocument& d, Events& e) {
             d.Act([&] { e.note->OpChangeTime(&d.op(), 600); });
             EXPECT_EQ(e.note->GetMeasure(), e.track->GetMeasure(1));
         }},
        {"note time and duration",
         [](MidiDocument& d, Events& e) { d.Act([&] { e.note->OpChangeTimeAndDuration(&d.op(), 900, 700); }); }},
        {"controller time", [](MidiDocument& d, Events& e) { d.Act([&] { e.control->OpChangeTime(&d.op(), 1000); }); }},
        {"insert a note",
         [](MidiDocument& d, Events& e) {
             CMidiNote* made = CMidiNote::OpInsert(&d.op(), e.track->GetMeasure(1), e.instrument, 30, 600, 72, 99);
             ASSERT_NE(made, nullptr);
             EXPECT_EQ(made->GetTotalDuration(kMidiPlayTime), 600);
         }},
        {"remove a note", [](MidiDocument& d, Events& e) { e.note->OpRemove(&d.op()); }},
        {"remove a long note",
         [](MidiDocument& d, Events& e) {
             d.Act([&] {
                 e.note->OpChangeDuration(&d.op(), 1000);
                 e.note->OpRemove(&d.op());
             });
         }},
        {"note channel", [](MidiDocument& d, Events& e) {
             d.Act([&] { e.note->OpChangeChannel(&d.op(), 11); });
             EXPECT_EQ(e.note->GetInstrument(), e.unused) << "the instrument of the channel";
         }},
        {"note channel without an instrument",
         [](MidiDocument& d, Events& e) {
             // The instrument made for the channel goes again on undo (the
             // dumps list every instrument).
             d.Act([&] { e.note->OpChangeChannel(&d.op(), 13); });
             ASSERT_NE(e.note->GetInstrument(), nullptr);
             EXPECT_EQ(e.note->GetInstrument()->GetChannel(), 13);
         }},
        {"controller value", [](MidiDocument& d, Events& e) { e.control->OpChangeControl(&d.op(), 10, 64); }},
        {"one controller changed twice",
         [](MidiDocument& d, Events& e) {
             d.Act([&] {
                 e.control->OpChangeControl(&d.op(), 7, 20);
                 e.control->OpChangeControl(&d.op(), 7, 30);
             });
         }},
        {"insert a controller",
         [](MidiDocument& d, Events& e) {
             EXPECT_NE(CMidiControlEvent::OpInsert(&d.op(), e.track->GetMeasure(2), e.instrument, 5, 1, 0x2A55), nullptr);
         }},
        {"remove a controller", [](MidiDocument& d, Events& e) { e.control->OpRemove(&d.op()); }},
        {"program", [](MidiDocument& d, Events& e) { e.program->OpChangeInstrumentKind(&d.op(), 33); }},
        {"insert a program change",
         [](MidiDocument& d, Events& e) {
             EXPECT_NE(CMidiProgramChange::OpInsert(&d.op(), e.track->GetMeasure(1), e.instrument, 0, false, 0), nullptr);
         }},
        {"remove a program change", [](MidiDocument& d, Events& e) { e.program->OpRemove(&d.op()); }},
        {"pitch bend", [](MidiDocument& d, Events& e) { e.bend->OpChangeBend(&d.op(), 8191); }},
        {"remove a pitch bend", [](MidiDocument& d, Events& e) { e.bend->OpRemove(&d.op()); }},
        {"insert a pitch bend",
         [](MidiDocument& d, Events& e) {
             EXPECT_NE(CMidiPitchBend::OpInsert(&d.op(), e.track->GetMeasure(0), e.instrument, 7, -8192), nullptr);
         }},
        {"channel pressure", [](MidiDocument& d, Events& e) { e.pressure->OpChangePressure(&d.op(), 90); }},
        {"remove a channel pressure", [](MidiDocument& d, Events& e) { e.pressure->OpRemove(&d.op()); }},
        {"key pressure", [](MidiDocument& d, Events& e) { e.key->OpChangePitch(&d.op(), 70); }},
        {"insert a key pressure",
         [](MidiDocument& d, Events& e) {
             EXPECT_NE(CMidiKeyPressure::OpInsert(&d.op(), e.track->GetMeasure(0), e.instrument, 3, 11, 62), nullptr);
         }},
        {"remove a key pressure", [](MidiDocument& d, Events& e) { e.key->OpRemove(&d.op()); }},
        {"system-exclusive data", [](MidiDocument& d, Events& e) { e.sysEx->OpChangeData(&d.op(), {1, 2, 0xF7}); }},
        {"empty system-exclusive data", [](MidiDocument& d, Events& e) { e.sysEx->OpChangeData(&d.op(), {}); }},
        {"remove a system-exclusive event", [](MidiDocument& d, Events& e) { e.sysEx->OpRemove(&d.op()); }},
        {"insert a system-common event",
         [](MidiDocument& d, Events& e) {
             CMidiSysCommon* made = CMidiSysCommon::OpInsert(&d.op(), 0xF6, e.track->GetMeasure(1), 0, {});
             ASSERT_NE(made, nullptr);
             EXPECT_EQ(made->GetKind(), 0xF6);
         }},
        {"remove a system-common event", [](MidiDocument& d, Events& e) { e.common->OpRemove(&d.op()); }},
        {"instrument program",
         [](MidiDocument& d, Events& e) { e.instrument->OpChangeInstrument(&d.op(), 41); }},
        {"insert an instrument",
         [](MidiDocument& d, Events&) {
             EXPECT_NE(CMidiInstrument::OpInsert(&d.op(), d.midi, 3, 0, 6, false, true), nullptr);
         }},
        {"clear unused instruments",
         [](MidiDocument& d, Events& e) {
             const int before = d.s.doc.GetInstrumentList().GetCount();
             d.s.doc.GetInstrumentList().OpClearUnusedInstruments(&d.op());
             EXPECT_LT(d.s.doc.GetInstrumentList().GetCount(), before);
             EXPECT_TRUE(d.s.doc.GetInstrumentList().Contains(e.instrument)) << "in use";
         }},
        {"division", [](MidiDocument& d, Events&) { d.Act([&] { d.op().ExecuteAtom(new COpMidiDivisionChg(d.midi, 240)); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        Events e(d);
        ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { c.change(d, e); });
        ExpectMidiInvariants(*d.midi);
    }
}

TEST(MidiEventOperations, ADeletedNoteComesBackWhole)
{
    MidiDocument d;
    Events e(d);
    const uint32_t id = e.note->GetID();
    CMidiMeasure* measure = e.note->GetMeasure();
    e.note->OpRemove(&d.op());
    EXPECT_EQ(measure->GetEventByID(id), nullptr);
    ASSERT_TRUE(d.undo().Undo());
    auto* back = dynamic_cast<CMidiNote*>(measure->GetEventByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTime(), 100);
    EXPECT_EQ(back->GetPitch(), 60);
    EXPECT_EQ(back->GetVelocity(), 80);
    EXPECT_EQ(back->GetInstrument(), e.instrument);
    EXPECT_EQ(back->GetTotalDuration(kMidiPlayTime), 120);
}

// A note of no length at the very end of the part belongs to the last
// system: moved away and back (by undo, or by a move to that time) it goes
// into the last measure again and no system is appended beyond the undo.
TEST(MidiEventOperations, ANoteOfNoLengthAtTheEndOfThePartMovesBackIntoTheLastSystem)
{
    MidiDocument d;
    Events e(d);
    CMidiMeasure* last = e.track->GetMeasure(2);
    const long end = e.part->GetTotalTicks();
    CMidiNote* note = d.AddNote(last, last->GetMeasureDuration(), 64);
    note->SetDurations(0, 0);
    note->SetInstrument(e.instrument);
    ASSERT_EQ(note->GetAbsTime(), end);
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { d.Act([&] { note->OpChangeTime(&d.op(), 100); }); });
    EXPECT_EQ(e.part->GetNumSystems(), 3);
    EXPECT_EQ(note->GetMeasure(), e.track->GetMeasure(0)) << "after the redo";
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { d.Act([&] { note->OpChangeTime(&d.op(), end); }); });
    EXPECT_EQ(e.part->GetNumSystems(), 3);
    EXPECT_EQ(note->GetMeasure(), last);
}

// A note of no length at the end of a measure inside the part (as a score
// note beyond its measure's end leaves one) goes back to that end on undo,
// not to the start of the next measure.
TEST(MidiEventOperations, ANoteOfNoLengthThatEndsItsMeasureMovesBackToThatEnd)
{
    MidiDocument d;
    Events e(d);
    CMidiMeasure* first = e.track->GetMeasure(0);
    CMidiNote* note = d.AddNote(first, first->GetMeasureDuration(), 64);
    note->SetDurations(0, 0);
    note->SetInstrument(e.instrument);
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { d.Act([&] { note->OpChangeTime(&d.op(), 300); }); });
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(note->GetMeasure(), first);
    EXPECT_EQ(note->GetTime(), first->GetMeasureDuration());
}

TEST(MidiEventOperations, TwoChangesOfOneControllerUndoInReverse)
{
    MidiDocument d;
    Events e(d);
    d.Act([&] {
        e.control->OpChangeControl(&d.op(), 7, 20);
        e.control->OpChangeControl(&d.op(), 7, 30);
    });
    EXPECT_EQ(e.control->GetValue(), 30);
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(e.control->GetValue(), 100 << 7) << "the first value, not the middle one";
}

TEST(MidiEventOperations, StaffTracksKeepTheirDefaultProgramChangeAndChannelAtoms)
{
    MidiDocument d;
    CMidiPart* part = d.AddLinkedPart();
    CMidiTrack* track = part->GetTrack(1);
    CMidiInstrument* piano = StaffInstrument(d.s.staff(), 0);
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] {
        EXPECT_NE(CMidiNote::OpInsert(&d.op(), track->GetFirstMeasure(), piano, 10, 100, 60, 80), nullptr);
    });
    auto* automatic = dynamic_cast<CMidiProgramChange*>(track->GetFirstMeasure()->GetEvent(0));
    ASSERT_NE(automatic, nullptr);
    EXPECT_TRUE(automatic->IsDefault());
    const unsigned before = d.undo().GetUndoStackLength();
    automatic->OpRemove(&d.op());
    EXPECT_EQ(d.undo().GetUndoStackLength(), before) << "a staff track's default program change stays";

    // The undo of a channel change of an event without instrument leaves
    // it without instrument again; the redo gives the channel's back.
    auto* control = d.Add(track->GetFirstMeasure(), 0, new CMidiControlEvent(d.midi->GenID()));
    COpMidiEventChanChg change(control, 4);
    EXPECT_TRUE(change.Execute());
    ASSERT_NE(control->GetInstrument(), nullptr);
    CMidiInstrument* channel4 = control->GetInstrument();
    EXPECT_EQ(channel4->GetChannel(), 4);
    std::unique_ptr<CAtomOperation> inverse(change.CreateInverted());
    EXPECT_TRUE(inverse->Execute());
    EXPECT_EQ(control->GetInstrument(), nullptr);
    std::unique_ptr<COperation> again(inverse->CreateInverted());
    EXPECT_TRUE(again->Execute());
    EXPECT_EQ(control->GetInstrument(), channel4);
}

TEST(MidiEventOperations, ADeletedInstrumentThatEventsStillUseStays)
{
    MidiDocument d;
    Events e(d);
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    const int count = list.GetCount();
    e.instrument->OpRemove(&d.op());
    EXPECT_EQ(list.GetCount(), count);
    EXPECT_EQ(e.note->GetInstrument(), e.instrument);
}

// The change, undone and redone: the model, its played file and the save
// are those before it, then those after it.
void ExpectFilesUndoAndRedo(MidiDocument& d, const std::function<void()>& change)
{
    const std::string dumpBefore = DumpMidi(*d.midi);
    const MidiFiles before = TakeFiles(d);
    change();
    const std::string dumpAfter = DumpMidi(*d.midi);
    const MidiFiles after = TakeFiles(d);
    ASSERT_NE(dumpAfter, dumpBefore) << "the change changed nothing";
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(DumpMidi(*d.midi), dumpBefore) << "undo";
    EXPECT_TRUE(TakeFiles(d) == before) << "undo: the played file or the save differs";
    ASSERT_TRUE(d.undo().Redo());
    EXPECT_EQ(DumpMidi(*d.midi), dumpAfter) << "redo";
    EXPECT_TRUE(TakeFiles(d) == after) << "redo: the played file or the save differs";
}

// A note of 900 ticks from 100 laid out over three 4/4 measures (380, 480
// and 40), whose measures then grew to 8/4: its pieces now end before their
// barlines, where a new layout of the same length would put fewer.
struct GrownChain
{
    explicit GrownChain(MidiDocument& d) : part(d.AddPart(3, 1)), track(part->GetTrack(1))
    {
        CMidiInstrument* instrument = d.midi->CreateInstrumentForChannel(0);
        note = d.AddNote(track->GetMeasure(0), 100, 60);
        note->SetVelocities(80, 80, false);
        note->SetInstrument(instrument);
        track->SetNoteLength(note, 900);
        part->GetFirstSystem()->SetSignature(8, 4, 24, 8);
    }
    CMidiPart* part;
    CMidiTrack* track;
    CMidiNote* note = nullptr;
};

TEST(MidiEventOperations, ANewLengthOrTimeOfAChainUndoesToThePiecesItHad)
{
    struct Case
    {
        const char* name;
        std::function<void(MidiDocument&, GrownChain&)> change;
    };
    const Case cases[] = {
        {"shortened from its middle piece",
         [](MidiDocument& d, GrownChain& c) {
             CMidiNote* middle = c.note->GetNextTiedNote();
             d.Act([&] { middle->OpChangeDuration(&d.op(), middle->GetDuration()); });
             EXPECT_EQ(middle->GetNextTiedNote(), nullptr) << "the last piece went";
         }},
        {"lengthened from its first note",
         [](MidiDocument& d, GrownChain& c) { d.Act([&] { c.note->OpChangeDuration(&d.op(), 2000); }); }},
        {"shortened within its first measure",
         [](MidiDocument& d, GrownChain& c) { d.Act([&] { c.note->OpChangeDuration(&d.op(), 200); }); }},
        {"deleted from its middle piece",
         [](MidiDocument& d, GrownChain& c) { c.note->GetNextTiedNote()->OpRemove(&d.op()); }},
        {"moved within its first measure",
         [](MidiDocument& d, GrownChain& c) { d.Act([&] { c.note->OpChangeTime(&d.op(), 150); }); }},
        {"moved and lengthened",
         [](MidiDocument& d, GrownChain& c) { d.Act([&] { c.note->OpChangeTimeAndDuration(&d.op(), 300, 1200); }); }},
        {"its middle piece moved",
         [](MidiDocument& d, GrownChain& c) {
             CMidiNote* middle = c.note->GetNextTiedNote();
             d.Act([&] { middle->OpChangeTime(&d.op(), middle->GetAbsTime() + 30); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        GrownChain chain(d);
        ASSERT_EQ(chain.part->GetFirstSystem()->GetNextSystem()->GetNumerator(), 8);
        ASSERT_NE(chain.note->GetNextTiedNote(), nullptr);
        ASSERT_NE(chain.note->GetNextTiedNote()->GetNextTiedNote(), nullptr);
        ExpectFilesUndoAndRedo(d, [&] { c.change(d, chain); });
        ExpectMidiInvariants(*d.midi);
    }
}

// Two notes of one key and moment: the end of the one lengthened and then
// shortened again by undo comes back to its place among the ends there, in
// the played file too.
TEST(MidiEventOperations, AnUndoneLengthPutsTheEndBackAmongTheEndsOfItsMoment)
{
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "the first note's end listed first" : "the second note's end listed first");
        MidiDocument d;
        CMidiPart* part = d.AddPart(3, 1);
        CMidiMeasure* measure = part->GetTrack(1)->GetMeasure(0);
        CMidiInstrument* instrument = d.midi->CreateInstrumentForChannel(0);
        CMidiNote* first = d.AddNote(measure, 100, 60);
        CMidiNote* second = d.AddNote(measure, 100, 60);
        first->SetVelocities(80, 80, false);
        second->SetVelocities(90, 90, false);
        first->SetOffVelocities(64, 64, false);
        second->SetOffVelocities(0, 0, false);
        first->SetInstrument(instrument);
        second->SetInstrument(instrument);
        CMidiNote* earlier = firstEndsFirst ? first : second;
        CMidiNote* later = firstEndsFirst ? second : first;
        earlier->SetDurations(300 - earlier->GetTime(), 300 - earlier->GetTime());
        later->SetDurations(300 - later->GetTime(), 300 - later->GetTime());
        ASSERT_EQ(first->GetEnd()->GetTime(), second->GetEnd()->GetTime());
        for (CMidiNote* lengthened : {first, second}) {
            ExpectFilesUndoAndRedo(d, [&] { d.Act([&] { lengthened->OpChangeDuration(&d.op(), 900); }); });
            ASSERT_TRUE(d.undo().Undo());
        }
    }
}

// The ends of one moment are listed by the key they end: a new pitch or
// channel puts the note's end again among them (so that a later edit that
// places it anew finds it where it was), and its undo puts it back.
TEST(MidiEventOperations, ANewKeyPutsTheEndAgainAmongTheEndsOfItsMoment)
{
    struct Case
    {
        const char* name;
        int otherPitch, otherChannel;  // the note whose end stays
        int pitch, channel;            // the note changed, before the change
        std::function<void(MidiDocument&, CMidiNote*)> change;
    };
    const Case cases[] = {
        {"a new pitch", 38, 0, 0, 0, [](MidiDocument& d, CMidiNote* note) { note->OpChangeNote(&d.op(), 60, 80); }},
        {"a new channel", 60, 3, 60, 0, [](MidiDocument& d, CMidiNote* note) { note->OpChangeChannel(&d.op(), 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        CMidiPart* part = d.AddPart(3, 1);
        CMidiMeasure* measure = part->GetTrack(1)->GetMeasure(0);
        CMidiNote* other = d.AddNote(measure, 100, c.otherPitch);
        CMidiNote* changed = d.AddNote(measure, 150, c.pitch);
        other->SetInstrument(d.midi->CreateInstrumentForChannel(c.otherChannel));
        changed->SetInstrument(d.midi->CreateInstrumentForChannel(c.channel));
        for (CMidiNote* note : {other, changed}) {
            note->SetVelocities(80, 80, false);
            note->SetDurations(300 - note->GetTime(), 300 - note->GetTime());
        }
        const auto ends = [&] {
            std::vector<const CMidiTrackEvent*> owners;
            for (const CMidiTrackEvent* event : measure->GetEvents())
                if (const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(event))
                    owners.push_back(end->GetOwner());
            return owners;
        };
        const std::vector<const CMidiTrackEvent*> before{changed, other};
        const std::vector<const CMidiTrackEvent*> after{other, changed};
        ASSERT_EQ(ends(), before);
        ExpectFilesUndoAndRedo(d, [&] { d.Act([&] { c.change(d, changed); }); });
        EXPECT_EQ(ends(), after) << "after the redo";
        // A new length of the note and its undo give the files back as well.
        ExpectFilesUndoAndRedo(d, [&] { d.Act([&] { changed->OpChangeDuration(&d.op(), 900); }); });
        ASSERT_TRUE(d.undo().Undo());
        EXPECT_EQ(ends(), after);
        ASSERT_TRUE(d.undo().Undo());
        EXPECT_EQ(ends(), before) << "after the change's undo";
    }
}

// Two notes of one key ending at one moment, deleted one after the other
// (or with their track): the undo gives every end its place among the
// ends of that moment again, so the note-offs play in the order they had.
TEST(MidiEventOperations, DeletedNotesOfOneKeyEndingTogetherComeBackInTheirEndsOrder)
{
    enum class Deletion { kListedFirstFirst, kListedFirstLast, kTrack };
    for (const bool firstEndsFirst : {true, false})
        for (const Deletion deletion : {Deletion::kListedFirstFirst, Deletion::kListedFirstLast, Deletion::kTrack}) {
            SCOPED_TRACE(std::string(firstEndsFirst ? "first end listed first" : "second end listed first") +
                         ", deletion " + std::to_string(static_cast<int>(deletion)));
            MidiDocument d;
            CMidiPart* part = d.AddPart(3, 2);
            CMidiTrack* track = part->GetTrack(1);
            CMidiMeasure* measure = track->GetMeasure(0);
            CMidiInstrument* instrument = d.midi->CreateInstrumentForChannel(0);
            CMidiNote* first = d.AddNote(measure, 0, 65);
            CMidiNote* second = d.AddNote(measure, 0, 65);
            first->SetVelocities(80, 80, false);
            second->SetVelocities(85, 85, false);
            first->SetOffVelocities(64, 64, false);
            second->SetOffVelocities(0, 0, false);
            first->SetInstrument(instrument);
            second->SetInstrument(instrument);
            (firstEndsFirst ? first : second)->SetDurations(480, 480);
            (firstEndsFirst ? second : first)->SetDurations(480, 480);
            ASSERT_EQ(first->GetEnd()->GetTime(), second->GetEnd()->GetTime());
            ExpectFilesUndoAndRedo(d, [&] {
                d.Act([&] {
                    if (deletion == Deletion::kTrack) {
                        track->OpRemove(&d.op());
                        return;
                    }
                    CMidiNote* one = deletion == Deletion::kListedFirstFirst ? first : second;
                    CMidiNote* other = one == first ? second : first;
                    one->OpRemove(&d.op());
                    other->OpRemove(&d.op());
                });
            });
        }
}

// A tied piece deleted: the note before it ends where the piece began
// (with a piece left longer than its measure by a shorter time signature,
// or with pieces that end before their barlines after the measures grew,
// where that is as long as the chain was), but a note left past its
// measure's end, which starts after the next measure's start, keeps the
// length of its own piece rather than one less than nothing, so its end
// stays after it; the deletion's undo and the undo of its track's
// deletion give the files back.
TEST(MidiEventOperations, ADeletedTiedPieceCutsTheChainWhereItBegan)
{
    struct Case
    {
        const char* name;
        long start, length;  // in 4/4 measures of 480 ticks
        int changed;         // the system given a new signature afterwards (and those after it)
        int numerator;       // of quarters
        int deleted;         // the piece of the chain deleted
        long kept;           // the note's length then
    };
    const Case cases[] = {
        {"a note past its measure's end", 300, 400, 0, 2, 1, 180},
        {"a piece longer than its measure", 300, 800, 1, 2, 2, 420},
        {"pieces that end before their barlines", 240, 480, 0, 6, 1, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        CMidiPart* part = d.AddPart(3, 1);
        CMidiTrack* track = part->GetTrack(1);
        CMidiNote* note = d.AddNote(track->GetMeasure(0), c.start, 60);
        note->SetVelocities(80, 80, false);
        note->SetInstrument(d.midi->CreateInstrumentForChannel(0));
        ASSERT_TRUE(track->SetNoteLength(note, c.length));
        part->GetSystem(c.changed)->SetSignature(c.numerator, 4, 24, 8);
        CMidiNote* piece = note;
        for (int i = 0; i < c.deleted && piece != nullptr; ++i)
            piece = piece->GetNextTiedNote();
        ASSERT_NE(piece, nullptr);
        ExpectFilesUndoAndRedo(d, [&] { d.Act([&] { piece->OpRemove(&d.op()); }); });
        EXPECT_EQ(note->GetTotalDuration(kMidiPlayTime), c.kept);
        CMidiNote* last = note;
        while (last->GetNextTiedNote() != nullptr)
            last = last->GetNextTiedNote();
        ASSERT_NE(last->GetEnd(), nullptr);
        EXPECT_EQ(last->GetEnd()->GetAbsTime(), note->GetAbsTime() + c.kept) << "the end after the note";
        ExpectFilesUndoAndRedo(d, [&] { d.Act([&] { track->OpRemove(&d.op()); }); });
    }
}

// An end of track moved and moved back by undo goes back into the measure
// it was in, where its time alone would file it elsewhere: left past the
// end of its measure by a shorter time signature (the time falls in a
// later measure), or at the start of a measure (the time alone puts it at
// the end of the measure before).
TEST(MidiEventOperations, AnUndoneMovePutsTheEndOfTrackBackIntoItsMeasure)
{
    struct Case
    {
        const char* name;
        int measure;     // of the track
        long offset;     // in that measure
        bool shortened;  // the first system made 2/4 afterwards
    };
    // At 120 ticks a quarter: measures of 480 ticks, of 240 once shortened.
    const Case cases[] = {
        {"past its measure's end", 0, 300, true},
        {"at a measure's start", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        CMidiPart* part = d.AddPart(3, 1);
        CMidiMeasure* home = part->GetTrack(1)->GetMeasure(c.measure);
        CMidiTrackEvent* end = d.Add(home, c.offset, new CMidiMetaEOT(d.midi->GenID()));
        if (c.shortened) {
            part->GetFirstSystem()->SetSignature(2, 4, 24, 8);
            ASSERT_GT(end->GetTime(), home->GetMeasureDuration());
        }
        ExpectFilesUndoAndRedo(d, [&] { d.Act([&] { end->OpChangeTime(&d.op(), 100); }); });
        ASSERT_TRUE(d.undo().Undo());
        EXPECT_EQ(end->GetMeasure(), home);
        EXPECT_EQ(end->GetTime(), c.offset);
    }
}

// The event list's New of a channel event in a file left without any
// instrument: the instrument it makes for channel 0 transposes by nothing
// of its own, and the redo makes it again so (with its save).
TEST(MidiEventOperations, TheEventListsNewInstrumentComesBackWithRedoAsMade)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 1);
    CInstrumentList* list = d.midi->GetInstrumentList();
    ASSERT_NE(list, nullptr);
    while (list->GetCount() > 0)
        d.Act([&] { list->GetInstrument(0)->OpRemove(&d.op()); });
    CMidiEventListBox box;
    box.SetTrack(part->GetTrack(1));
    box.SetFilter(0x3FF);
    box.SetTimeType(kMidiDisplayTime);
    ScopedModalAnswerer answer([](const ModalRequest& request) -> QVariant {
        if (request.text != QLatin1String("CNewEventDialog"))
            return QVariant();
        return QVariant::fromValue(DialogModalAction([](CDialog* dialog) {
            if (auto* chooser = dynamic_cast<CNewEventDialog*>(dialog)) {
                chooser->m_nEventType = CMidiTrackEvent::kPitchBend;
                chooser->EndDialog(IDOK);
            }
        }));
    });
    ExpectFilesUndoAndRedo(d, [&] { box.OnNew(); });
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetInstrument(0)->GetStoredTransposition(), 0);
}

// The instrument of a staff's voice that no event plays, given a program
// and then taken out of the list: the removal's undo links it to its
// staff voice again, so that the program's undo reaches it.
TEST(MidiEventOperations, AStaffsInstrumentTakenOutAndBackKeepsItsStaffVoice)
{
    MidiDocument d;
    d.AddPart(1, 1);
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    CMidiInstrument* voice = StaffInstrument(d.s.staff(), 0);
    ASSERT_EQ(voice->GetEventCount(), 0);
    const uint32_t id = voice->GetID();
    const std::string dumpBefore = DumpMidi(*d.midi);
    const MidiFiles before = TakeFiles(d);
    d.Act([&] { voice->OpChangeInstrument(&d.op(), 56); });
    const std::string dumpProgram = DumpMidi(*d.midi);
    const MidiFiles program = TakeFiles(d);
    ASSERT_NE(dumpProgram, dumpBefore);
    ExpectFilesUndoAndRedo(d, [&] { d.Act([&] { list.GetInstrumentByID(id)->OpRemove(&d.op()); }); });
    ASSERT_TRUE(d.undo().Undo());
    ASSERT_NE(list.GetInstrumentByID(id), nullptr);
    EXPECT_EQ(StaffInstrument(d.s.staff(), 0), list.GetInstrumentByID(id)) << "the staff plays it again";
    EXPECT_EQ(DumpMidi(*d.midi), dumpProgram);
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(DumpMidi(*d.midi), dumpBefore) << "the program's undo";
    EXPECT_TRUE(TakeFiles(d) == before) << "the program's undo: the played file or the save differs";
    ASSERT_TRUE(d.undo().Redo());
    EXPECT_EQ(DumpMidi(*d.midi), dumpProgram) << "the program's redo";
    EXPECT_TRUE(TakeFiles(d) == program) << "the program's redo: the played file or the save differs";
}

// A note left beyond the end of its measure by a shorter time signature
// keeps a new length whole in its measure: no piece of a negative length,
// none in the next measure, and its deletion leaves no piece behind.
TEST(MidiEventOperations, ANoteBeyondItsMeasureEndKeepsItsLengthWhole)
{
    struct Case
    {
        const char* name;
        std::function<void(MidiDocument&, CMidiNote*)> change;
    };
    const Case cases[] = {
        {"a new length", [](MidiDocument& d, CMidiNote* note) { d.Act([&] { note->OpChangeDuration(&d.op(), 30); }); }},
        {"deleted", [](MidiDocument& d, CMidiNote* note) { note->OpRemove(&d.op()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        CMidiPart* part = d.AddPart(3, 1);
        CMidiTrack* track = part->GetTrack(1);
        CMidiNote* note = d.AddNote(track->GetMeasure(0), 400, 60);
        note->SetVelocities(80, 80, false);
        note->SetInstrument(d.midi->CreateInstrumentForChannel(0));
        note->SetDurations(60, 60);
        part->GetFirstSystem()->SetSignature(2, 4, 24, 8);
        ASSERT_LT(track->GetMeasure(0)->GetMeasureDuration(), note->GetTime());
        const uint32_t id = note->GetID();
        ExpectFilesUndoAndRedo(d, [&] { c.change(d, note); });
        ASSERT_TRUE(d.undo().Undo());
        ASSERT_TRUE(d.undo().Redo());
        for (CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            for (const CMidiTrackEvent* event : m->GetEvents()) {
                if (const auto* left = dynamic_cast<const CMidiNote*>(event)) {
                    EXPECT_EQ(left->GetID(), id) << "a piece was made";
                    EXPECT_EQ(left->GetNextTiedNote(), nullptr);
                    EXPECT_EQ(left->GetDuration(), 30);
                }
            }
        ExpectMidiInvariants(*d.midi);
    }
}

TEST(MidiEventOperations, TheFactoryMakesEveryEventClass)
{
    const std::tuple<int, int, const char*> rows[] = {
        {0x90, 0, "note"},       {0xA0, 0, "key pressure"}, {0xB0, 0, "controller"},
        {0xC0, 0, "program"},    {0xD0, 0, "pressure"},     {0xE0, 0, "bend"},
        {0xF0, 0, "system exclusive"}, {0xF7, 0xF8, "system common"},
    };
    for (const auto& [status, kind, name] : rows) {
        std::unique_ptr<CMidiTrackEvent> made(COpMidiEventIns::CreateMidiEvent(1, status, kind));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->GetStatus(), status) << name;
    }
    std::unique_ptr<CMidiTrackEvent> common(COpMidiEventIns::CreateMidiEvent(1, 0xF7, 0xF8));
    EXPECT_EQ(common->GetSubType(), 0xF8);
    EXPECT_EQ(COpMidiEventIns::CreateMidiEvent(1, 0x80, 0), nullptr);
}

} // namespace
} // namespace qn
