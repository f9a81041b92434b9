// The undoable changes of the MIDI twin: every structural operation and
// atom done, undone and redone, compared by full model dumps; the event
// factory; score-side changes also by whole score saves.
#include "../MIDI/MidiTestSupport.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiEventOperations.h"
#include "MIDI/Model/MidiOperations.h"
#include "MIDI/Model/MidiMetaEvents.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

TEST(MidiOperations, EveryChangeUndoesAndRedoes)
{
    struct Case
    {
        const char* name;
        std::function<void(MidiDocument&, CMidiPart*)> change;
    };
    const Case cases[] = {
        {"insert a system at the front",
         [](MidiDocument& d, CMidiPart* p) { EXPECT_NE(CMidiSystem::OpInsert(&d.op(), p, 0), nullptr); }},
        {"append a system in 3/4",
         [](MidiDocument& d, CMidiPart* p) {
             CMidiSystem* added = CMidiSystem::OpInsert(&d.op(), p, p->GetNumSystems());
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(added->GetNumerator(), 3) << "the signature of the one before";
         }},
        {"remove a system", [](MidiDocument& d, CMidiPart* p) { p->GetSystem(1)->OpRemove(&d.op()); }},
        {"insert a track",
         [](MidiDocument& d, CMidiPart* p) {
             CMidiTrack* track = CMidiTrack::OpInsert(&d.op(), p, 1, CString("Flute"));
             ASSERT_NE(track, nullptr);
             EXPECT_EQ(track->GetNumMeasures(), p->GetNumSystems());
         }},
        {"remove a track", [](MidiDocument& d, CMidiPart* p) { p->GetTrack(1)->OpRemove(&d.op()); }},
        {"insert a measure",
         [](MidiDocument& d, CMidiPart* p) {
             EXPECT_NE(CMidiMeasure::OpInsert(&d.op(), p->GetTrack(2), p->GetSystem(1)), nullptr);
         }},
        {"remove a measure", [](MidiDocument& d, CMidiPart* p) { p->GetSystem(1)->GetMeasure(1)->OpRemove(&d.op()); }},
        {"remove every event of a measure",
         [](MidiDocument& d, CMidiPart* p) {
             CScopedScoreAction action(&d.op(), 44000);
             p->GetSystem(0)->GetMeasure(1)->OpRemoveAllEvents(&d.op());
         }},
        {"remove an event",
         [](MidiDocument& d, CMidiPart* p) {
             // The second event that is not the end of a note.
             std::vector<CMidiTrackEvent*> events;
             for (CMidiTrackEvent* event : p->GetSystem(0)->GetMeasure(1)->GetEvents())
                 if (dynamic_cast<CMidiDurationEndEvent*>(event) == nullptr)
                     events.push_back(event);
             ASSERT_GE(events.size(), 2u);
             events[1]->OpRemove(&d.op());
         }},
        {"change a signature",
         [](MidiDocument& d, CMidiPart* p) { EXPECT_NE(p->GetSystem(1)->OpChangeTimeSignature(&d.op(), 5, 8), nullptr); }},
        {"transpose a track", [](MidiDocument& d, CMidiPart* p) { p->GetTrack(1)->OpTranspose(&d.op(), -5, false); }},
        {"systems up to a time past the end",
         [](MidiDocument& d, CMidiPart* p) {
             CScopedScoreAction action(&d.op(), 44000);
             const long time = p->GetTotalTicks() + 2 * 360 + 10;
             CMidiSystem* reached = p->OpCreateSystemForTime(&d.op(), time, false);
             EXPECT_EQ(p->GetNumSystems(), 6);
             EXPECT_EQ(reached, p->GetLastSystem());
             EXPECT_EQ(reached->GetNumerator(), 3);
             EXPECT_EQ(p->OpRemoveMultiRestFromRange(&d.op(), 360, 10), p->GetSystem(1)) << "no multi-rest to break";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        CMidiPart* part = d.AddPart(3, 2);
        part->GetFirstSystem()->SetSignature(3, 4, 24, 8);
        CMidiMeasure* measure = part->GetSystem(0)->GetMeasure(1);
        d.AddNote(measure, 0, 60);
        d.AddNote(measure, 120, 64);
        d.AddNote(part->GetSystem(1)->GetMeasure(1), 0, 67);
        // A gap for the measure insertion.
        part->GetTrack(2)->RemoveMeasure(part->GetSystem(1)->GetMeasure(2), false, true);
        ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { c.change(d, part); });
        // The redone model undoes once more to the start.
        ASSERT_TRUE(d.undo().Undo());
    }
}

TEST(MidiOperations, RemovingAnEventThenItsTrackUndoesInTurn)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 2);
    d.AddNote(part->GetSystem(0)->GetMeasure(2), 30, 50);
    const std::string start = DumpMidi(*d.midi);
    part->GetSystem(0)->GetMeasure(2)->GetEvent(0)->OpRemove(&d.op());
    const std::string between = DumpMidi(*d.midi);
    part->GetTrack(2)->OpRemove(&d.op());
    EXPECT_EQ(part->GetNumTracks(), 2);
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(DumpMidi(*d.midi), between);
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(DumpMidi(*d.midi), start);
    ASSERT_TRUE(d.undo().Redo());
    ASSERT_TRUE(d.undo().Redo());
    EXPECT_EQ(part->GetNumTracks(), 2);
}

// Two controllers of one moment: the first moved into the next system and
// back by undo is listed first again, and the redo puts it where the move did (a moment's
// events are written to the file in their listed order).
TEST(MidiOperations, AnUndoneMoveGivesTheEventItsPlaceInItsMoment)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    CMidiMeasure* measure = part->GetSystem(0)->GetMeasure(1);
    CMidiControlEvent* first = d.Add(measure, 0, Control(d.midi->GenID(), 7, 100));
    d.Add(measure, 0, Control(d.midi->GenID(), 10, 64));
    ASSERT_EQ(measure->GetEvent(0), first);
    const std::vector<unsigned char> played = CMidiFileWriter(d.midi).WriteToMemory(0);
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] {
        const long next = part->GetSystem(1)->GetStartTime() + 120;
        d.Act([&] { d.op().ExecuteAtom(new COpMidiEventTimeChg(first, next, false)); });
    });
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(measure->GetEvent(0), first);
    EXPECT_EQ(CMidiFileWriter(d.midi).WriteToMemory(0), played);
}

// A controller moved by its time onto a moment of other events of its
// rank follows them, as one made at that moment is listed (as the saved
// file converts again), whether it came from its own system or another:
// the played file then no longer hangs on the move, and a later change of
// the division undone gives the same file back.
TEST(MidiOperations, AnEventMovedOntoAMomentFollowsItsEvents)
{
    for (const bool fromAnotherSystem : {false, true}) {
        SCOPED_TRACE(fromAnotherSystem ? "from the next system" : "from its own system");
        const auto make = [fromAnotherSystem](MidiDocument& d, bool movedThere) {
            CMidiPart* part = d.AddPart(2, 1);
            CMidiMeasure* measure = part->GetSystem(0)->GetMeasure(1);
            d.Add(measure, 0, Control(d.midi->GenID(), 7, 100));
            d.Add(measure, 0, Control(d.midi->GenID(), 10, 64));
            CMidiMeasure* home = fromAnotherSystem ? part->GetSystem(1)->GetMeasure(1) : measure;
            CMidiControlEvent* moved = d.Add(movedThere ? measure : home, movedThere ? 0 : 120,
                                             Control(d.midi->GenID(), 1, 30));
            return moved;
        };
        MidiDocument expected;
        make(expected, true);
        MidiDocument d;
        CMidiControlEvent* moved = make(d, false);
        d.Act([&] { d.op().ExecuteAtom(new COpMidiEventTimeChg(moved, 0, false)); });
        const std::vector<unsigned char> played = CMidiFileWriter(d.midi).WriteToMemory(0);
        EXPECT_EQ(played, CMidiFileWriter(expected.midi).WriteToMemory(0));
        d.Act([&] { d.midi->OpChangeDivision(&d.op(), d.midi->GetDivision() * 2); });
        ASSERT_TRUE(d.undo().Undo());
        EXPECT_EQ(CMidiFileWriter(d.midi).WriteToMemory(0), played);
        ASSERT_TRUE(d.undo().Undo());
        ASSERT_TRUE(d.undo().Redo());
        EXPECT_EQ(CMidiFileWriter(d.midi).WriteToMemory(0), played) << "redone";
    }
}

// A system whose time-signature event was moved into the system before
// keeps its own metre without an event.  A new signature of the system
// before reaches it (another one, or the one it kept), and the undo gives
// it its own metre back; its own new signature of the metre before it
// needs no event, and the undo puts none there either (with the measures'
// lengths and the played file).
TEST(MidiOperations, AnUndoneSignatureGivesASystemThatKeptItsMetreItBack)
{
    struct Case
    {
        const char* name;
        bool itself;  // the system that kept its metre is changed, else the one before
        int numerator, denominator;
    };
    const Case cases[] = {
        {"another metre before it", false, 3, 2},
        {"the metre it kept before it", false, 6, 2},
        {"the metre before it", true, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        CMidiPart* part = d.AddPart(3, 1);
        CMidiSystem* middle = part->GetSystem(1);
        CMidiSystem* last = part->GetSystem(2);
        d.AddNote(last->GetMeasure(1), 0, 60)->SetDurations(240, 240);
        last->SetSignature(6, 2, middle->GetClocks(), middle->GetThirtySeconds());
        CMidiTrackEvent* mark = last->GetSignatureEvent();
        ASSERT_NE(mark, nullptr);
        d.Act([&] { mark->OpChangeTime(&d.op(), middle->GetStartTime()); });
        ASSERT_EQ(last->GetSignatureEvent(), nullptr);
        ASSERT_EQ(last->GetNumerator(), 6) << "the metre stays with the system";
        const std::vector<unsigned char> played = CMidiFileWriter(d.midi).WriteToMemory(0);
        ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] {
            d.Act([&] { (c.itself ? last : middle)->OpChangeTimeSignature(&d.op(), c.numerator, c.denominator); });
            EXPECT_EQ(last->GetNumerator(), c.numerator);
        });
        ASSERT_TRUE(d.undo().Undo());
        EXPECT_EQ(last->GetNumerator(), 6);
        EXPECT_EQ(last->GetDenominator(), 2);
        EXPECT_EQ(last->GetSignatureEvent(), nullptr);
        EXPECT_EQ(middle->GetNumerator(), 4);
        EXPECT_EQ(CMidiFileWriter(d.midi).WriteToMemory(0), played);
    }
}

// A track the track dialog's New Track names is named by a name event:
// the name reaches the file, and a second name event put in and taken out
// again by undo leaves the name as it was.
TEST(MidiOperations, ANewTracksNameIsANameEventOfTheTrack)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    CMidiTrack* track = nullptr;
    d.Act([&] { track = CMidiTrack::OpInsert(&d.op(), part, part->GetNumTracks(), CString("Oboe")); });
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetName(), CString("Oboe"));
    const std::vector<unsigned char> file = CMidiFileWriter(d.midi).WriteToMemory(0);
    const std::string bytes(file.begin(), file.end());
    EXPECT_NE(bytes.find(std::string("\xFF\x03\x04Oboe", 7)), std::string::npos) << "a track-name event";
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] {
        d.Act([&] { CMidiMetaText::OpInsert(&d.op(), CMidiMetaEvent::kTrackName, track->GetFirstMeasure(), 0, CString()); });
    });
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(track->GetName(), CString("Oboe"));
}

TEST(MidiOperations, AnUndoneDeletionGivesTheEventAllItsValuesAndItsPlace)
{
    // Every event class with values that differ from a new event's; each
    // stands between two events of its own moment.
    CMidiInstrument* instrument = nullptr;  // one of the document's list
    struct Case
    {
        const char* name;
        std::function<CMidiTrackEvent*(uint32_t)> make;
    };
    const Case cases[] = {
        {"note",
         [](uint32_t id) {
             auto* note = new CMidiNote(id);
             note->SetPitch(71);
             note->SetVelocities(33, 44, true);
             note->SetDurations(250, 250);
             note->SetVoice(2);
             return note;
         }},
        {"control change",
         [&](uint32_t id) {
             auto* control = new CMidiControlEvent(id);
             control->SetControllerNumber(7);
             control->SetValue(99);
             control->SetInstrument(instrument);
             return control;
         }},
        {"program change",
         [&](uint32_t id) {
             auto* program = new CMidiProgramChange(id);
             program->SetInstrument(instrument);
             return program;
         }},
        {"pitch bend",
         [&](uint32_t id) {
             auto* bend = new CMidiPitchBend(id);
             bend->SetInstrument(instrument);
             return bend;
         }},
        {"key signature",
         [](uint32_t id) {
             auto* key = new CMidiMetaKeySignature(id);
             key->SetKey(-3);
             key->SetTonality(1);
             key->SetMetaData({0xFD, 0x01});
             return key;
         }},
        {"tempo",
         [](uint32_t id) {
             auto* tempo = new CMidiTempo(id);
             tempo->SetTempo(432100);
             tempo->SetTimePos(12345);
             tempo->SetMetaData({0x06, 0x97, 0xE4});
             return tempo;
         }},
        {"text",
         [](uint32_t id) {
             auto* text = new CMidiMetaText(id, 0x01);
             text->SetText(CString("Allegro"));
             return text;
         }},
        {"lyric",
         [](uint32_t id) {
             auto* lyric = new CMidiLyricText(id);
             lyric->SetText(CString("la"));
             return lyric;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        instrument = d.s.doc.GetInstrumentList().MakeInstrument();
        CMidiPart* part = d.AddPart(2, 1);
        // A tempo lives in the tempo track's measure.
        CMidiMeasure* measure = part->GetSystem(1)->GetMeasure(std::string(c.name) == "tempo" ? 0 : 1);
        std::vector<CMidiTrackEvent*> made;
        for (int i = 0; i < 3; ++i) {
            CMidiTrackEvent* event = d.Add(measure, 96, c.make(d.midi->GenID()));
            event->SetDisplayTime(90 + i);
            made.push_back(event);
        }
        ASSERT_EQ(measure->FindEvent(made[1]), 1);
        const std::string before = DumpMidi(*d.midi);
        const uint32_t id = made[1]->GetID();
        ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { made[1]->OpRemove(&d.op()); });
        EXPECT_EQ(measure->GetEventByID(id), nullptr) << "redone";
        ASSERT_TRUE(d.undo().Undo());
        EXPECT_EQ(DumpMidi(*d.midi), before) << "undone after its redo";
        // And the first of its moment comes back first.
        MidiDocument e;
        instrument = e.s.doc.GetInstrumentList().MakeInstrument();
        CMidiMeasure* other = e.AddPart(1, 1)->GetSystem(0)->GetMeasure(1);
        e.AddNote(other, 10, 60);
        CMidiTrackEvent* first = e.Add(other, 96, c.make(e.midi->GenID()));
        e.Add(other, 96, c.make(e.midi->GenID()));
        const std::string start = DumpMidi(*e.midi);
        first->OpRemove(&e.op());
        ASSERT_TRUE(e.undo().Undo());
        EXPECT_EQ(DumpMidi(*e.midi), start);
    }
}

TEST(MidiOperations, TheDefaultTempoComesBackWithItsDeletionsUndo)
{
    MidiDocument d;
    d.midi->SetNewCorrespondingScore(&d.s.score());
    d.AddPart(1, 1);
    d.midi->UpdateDefaultTempoEvent();
    CMidiTempo* tempo = d.midi->GetDefaultTempoEvent();
    ASSERT_NE(tempo, nullptr);
    ASSERT_NE(tempo->GetMeasure(), nullptr);
    const long value = tempo->GetTempo();
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { tempo->OpRemove(&d.op()); });
    EXPECT_EQ(d.midi->GetDefaultTempoEvent(), nullptr) << "redone";
    ASSERT_TRUE(d.undo().Undo());
    ASSERT_NE(d.midi->GetDefaultTempoEvent(), nullptr);
    EXPECT_EQ(d.midi->GetDefaultTempoEvent()->GetTempo(), value);
    EXPECT_EQ(d.midi->GetDefaultTempoEvent()->GetMeasure(), d.midi->GetTempoTrack()->GetFirstMeasure());
}

TEST(MidiOperations, TransposingHoldsPitchesToTheMidiRange)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 1);
    CMidiMeasure* measure = part->GetSystem(0)->GetMeasure(1);
    CMidiNote* high = d.AddNote(measure, 0, 120);
    CMidiNote* low = d.AddNote(measure, 10, 5);
    CMidiNote* tied = d.AddNote(measure, 20, 40);
    tied->SetPrevTiedNote(low);
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { measure->OpTranspose(&d.op(), 12, false); });
    EXPECT_EQ(high->GetPitch(), 127);
    EXPECT_EQ(low->GetPitch(), 17);
    EXPECT_EQ(tied->GetPitch(), 17) << "a tie's continuation follows its first note";
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { measure->OpTranspose(&d.op(), -24, false); });
    EXPECT_EQ(low->GetPitch(), 0);
}

TEST(MidiOperations, TheEventFactoryMakesOnlyKnownKinds)
{
    struct Case
    {
        int status;
        int kind;
        bool made;
        int subtype;
    };
    const Case cases[] = {
        {0x90, 0, true, 0},     {0xB0, 0, true, -1} /* no controller yet */,     {0xC0, 0, true, 0},     {0xFF, 0x51, true, 0x51},
        {0xFF, 0x58, true, 0x58}, {0xFF, 0x59, true, 0x59}, {0xFF, 0x2F, true, 0x2F}, {0xFF, 0x05, true, 0x05},
        {0xFF, 0x07, true, 0x07}, {0x80, 0, false, 0},    {0x00, 0, false, 0},    {0x91, 0, false, 0},
        {0xFF, 0x7F, true, 0x7F}, {0xFF, 0x10, true, 0x10},  // raw data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + "/" + std::to_string(c.kind));
        std::unique_ptr<CMidiTrackEvent> event(COpMidiEventIns::CreateMidiEvent(7, c.status, c.kind));
        ASSERT_EQ(event != nullptr, c.made);
        if (event) {
            EXPECT_EQ(event->GetID(), 7u);
            EXPECT_EQ(event->GetStatus(), c.status);
            EXPECT_EQ(event->GetSubType(), c.subtype);
        }
    }
    MidiDocument d;
    CMidiMeasure* measure = d.AddPart(1, 1)->GetSystem(0)->GetMeasure(1);
    const unsigned int recorded = d.undo().GetUndoStackLength();
    {
        CScopedScoreAction action(&d.op(), 44181);
        EXPECT_FALSE(d.op().ExecuteAtom(new COpMidiEventIns(measure, 4242, 0, 0x80, 0)));
    }
    EXPECT_EQ(measure->GetNumEvents(), 0);
    EXPECT_EQ(d.undo().GetUndoStackLength(), recorded) << "nothing recorded";
}

TEST(MidiOperations, AnAtomWhosePathIsGoneChangesNothing)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    CMidiMeasure* measure = part->GetSystem(1)->GetMeasure(1);
    COpMidiMeasureDel deletion(measure);
    COpMidiMeasureDel tempoDeletion(part->GetSystem(1)->GetMeasure(0));
    COpMidiSystemDel systemDeletion(part->GetSystem(1));
    COpMidiTimeSignatureChg signature(part->GetSystem(1), {7, 8, 24, 8});
    ASSERT_TRUE(deletion.Execute());
    EXPECT_FALSE(deletion.Execute()) << "the measure is gone";
    EXPECT_FALSE(systemDeletion.Execute()) << "the tempo track's measure is still there";
    ASSERT_TRUE(tempoDeletion.Execute());
    ASSERT_TRUE(systemDeletion.Execute());
    EXPECT_FALSE(signature.Execute());
    EXPECT_EQ(part->GetNumSystems(), 1);
    EXPECT_EQ(part->GetSystem(0)->GetNumerator(), 4);
}

TEST(MidiOperations, TheScoreSystemsMultiRestReachesItsTwin)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 0);
    CSystem* score = d.s.system(0);
    part->GetSystem(0)->SetCorrespondingScoreSystem(score);
    ASSERT_EQ(part->GetSystem(0)->GetCorrespondingScoreSystem(), score);
    const std::string before = DumpMidi(*d.midi);
    d.s.ExpectUndoAndRedo([&] { part->GetSystem(0)->OpChangeMultiMeasureRest(&d.op(), 4); });
    EXPECT_EQ(part->GetSystem(0)->GetMultiRest(), 4);
    EXPECT_EQ(part->GetTotalTicks(), 4 * 480);
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(DumpMidi(*d.midi), before);
    EXPECT_TRUE(part->GetSystem(0)->HasScoreMultiRest() == false);
}

// Multi-rest counts of the twin's systems, in order.
std::vector<int> RestCounts(const CMidiPart* part)
{
    std::vector<int> counts;
    for (const CMidiSystem* system = part->GetFirstSystem(); system != nullptr; system = system->GetNextSystem())
        counts.push_back(system->GetMultiRest());
    return counts;
}

TEST(MidiOperations, ARangeBreaksTheMultiRestsItMeetsIntoSingleMeasures)
{
    // Three score systems: rests of 5 and 3 measures and a plain one, one
    // measure 480 ticks; the last case makes the second one no length.
    struct Case
    {
        const char* name;
        long start;
        long length;
        std::vector<int> counts;
        int result;  // the number of the system returned
        bool zeroLength = false;
    };
    const Case cases[] = {
        {"inside the third measure", 2 * 480 + 100, 50, {2, 1, 2, 3, 1}, 1},
        {"at the very start", 0, 10, {1, 4, 3, 1}, 0},
        {"over two measures of a rest", 480 + 10, 480, {1, 1, 1, 2, 3, 1}, 1},
        {"over the end of one rest into the next", 3 * 480 + 10, 3 * 480, {3, 1, 1, 1, 1, 1, 1}, 1},
        {"past the end of the part", 8 * 480 + 10, 2 * 480, {5, 3, 1, 1, 1}, 2},
        {"starting past the end", 9 * 480 + 10, 10, {5, 3, 1, 1}, 3},
        {"a rest of no length", 4 * 480 + 10, 480, {4, 1, 1, 1}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d(3);
        CMidiPart* part = d.AddLinkedPart();
        d.s.system(0)->SetMultiRest(5);
        d.s.system(1)->SetMultiRest(3);
        if (c.zeroLength) {
            part->GetSystem(1)->SetLockToTimeSignature(true);
            part->GetSystem(1)->SetSignature(0, 4, 24, 8);
            part->GetSystem(2)->SetSignature(4, 4, 24, 8);
            for (int t = 0; t < part->GetNumTracks(); ++t)
                part->GetTrack(t)->UpdateEOTFromScore();
        }
        ASSERT_EQ(RestCounts(part), (std::vector<int>{5, 3, 1}));
        const std::string midiBefore = DumpMidi(*d.midi);
        const std::vector<char> scoreBefore = SaveBytes(d.s.score());
        CMidiSystem* result = nullptr;
        d.Act([&] { result = part->OpRemoveMultiRestFromRange(&d.op(), c.start, c.length); });
        EXPECT_EQ(RestCounts(part), c.counts);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetNumber(), c.result);
        // Every system is the twin of the score system of its place, with a
        // measure of the staff in its staff track.
        ASSERT_EQ(part->GetNumSystems(), static_cast<int>(d.s.manager().GetNumOfSystems()));
        for (int i = 0; i < part->GetNumSystems(); ++i) {
            SCOPED_TRACE(i);
            const CMidiSystem* system = part->GetSystem(i);
            EXPECT_EQ(system->GetCorrespondingScoreSystem(), d.s.system(i));
            EXPECT_EQ(system->GetID(), d.s.system(i)->GetID());
            ASSERT_NE(system->GetMeasure(0), nullptr) << "the tempo track";
            ASSERT_NE(system->GetMeasure(1), nullptr);
            EXPECT_EQ(system->GetMeasure(1)->GetCorrespondingScoreObject(), d.s.system(i)->GetMeasure(0));
        }
        const std::string midiAfter = DumpMidi(*d.midi);
        const std::vector<char> scoreAfter = SaveBytes(d.s.score());
        ASSERT_TRUE(d.undo().Undo());
        EXPECT_EQ(DumpMidi(*d.midi), midiBefore) << "undo";
        EXPECT_EQ(SaveBytes(d.s.score()), scoreBefore) << "undo";
        ASSERT_TRUE(d.undo().Redo());
        EXPECT_EQ(DumpMidi(*d.midi), midiAfter) << "redo";
        EXPECT_EQ(SaveBytes(d.s.score()), scoreAfter) << "redo";
        EXPECT_EQ(part->GetSystem(c.result)->GetMeasure(1)->GetCorrespondingScoreObject(),
                  d.s.system(c.result)->GetMeasure(0))
            << "redone twins are linked again";
    }
}

TEST(MidiOperations, BreakingRestsKeepsThePartsLength)
{
    // Only the measures in the range change from rests to single measures.
    for (long start : {0L, 480L + 10, 2 * 480L + 100, 4 * 480L + 470, 6 * 480L - 100}) {
        for (long length : {0L, 10L, 480L, 3 * 480L}) {
            SCOPED_TRACE(std::to_string(start) + "+" + std::to_string(length));
            MidiDocument d(3);
            CMidiPart* part = d.AddLinkedPart();
            d.s.system(0)->SetMultiRest(5);
            d.s.system(1)->SetMultiRest(3);
            d.Act([&] { part->OpRemoveMultiRestFromRange(&d.op(), start, length); });
            EXPECT_EQ(part->GetTotalTicks(), 9 * 480);
            for (const CMidiSystem* system = part->GetFirstSystem(); system != nullptr;
                 system = system->GetNextSystem())
                if (system->GetStartTime() < start + length && system->GetEndTime() > start)
                    EXPECT_EQ(system->GetMultiRest(), 1) << "system " << system->GetNumber() << " meets the range";
        }
    }
}

TEST(MidiOperations, TheScoreSavesTheTwinsVolumes)
{
    MidiDocument d;
    const std::vector<char> plain = SaveBytes(d.s.score());
    d.midi->SetGlobalLock(true);
    d.midi->SetNewCorrespondingScore(&d.s.score());
    EXPECT_FALSE(d.midi->IsGlobalLock()) << "no audio plug-in device here";
    EXPECT_EQ(SaveBytes(d.s.score()), plain) << "the twin took the score's table";
    d.midi->SetLVol(0x1234, 3);
    EXPECT_NE(SaveBytes(d.s.score()), plain);
    EXPECT_EQ(d.midi->GetCorrespondingScore(), &d.s.score());
}

// A default program change plays its instrument's program whatever it
// holds itself: taken out after the instrument's program changed, its
// undo gives it back the program it held, and the instrument keeps its own.
TEST(MidiOperations, AnUndoneDeletionOfADefaultProgramChangeKeepsItsOwnProgram)
{
    MidiDocument d;
    CMidiInstrument* instrument = d.s.doc.GetInstrumentList().MakeInstrument();
    instrument->SetBasicInstrument(32);
    CMidiPart* part = d.AddPart(1, 1);
    auto* change = d.Add(part->GetSystem(0)->GetMeasure(1), 0, new CMidiProgramChange(d.midi->GenID()));
    change->SetInstrument(instrument);
    change->SetDefault(true);
    change->SetInstrumentType(32);
    d.Act([&] { instrument->OpChangeInstrument(&d.op(), 50); });
    ASSERT_EQ(change->GetInstrumentType(), 50);
    const std::vector<unsigned char> played = CMidiFileWriter(d.midi).WriteToMemory(0);
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { change->OpRemove(&d.op()); });
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(instrument->GetBasicInstrument(), 50);
    EXPECT_EQ(CMidiFileWriter(d.midi).WriteToMemory(0), played);
}

// A staffless track is named by its first name event: two of one moment
// taken out with their track and put back by the undo name it as before.
TEST(MidiOperations, AnUndoneTrackDeletionNamesTheTrackByItsFirstNameEvent)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 2);
    CMidiTrack* track = part->GetTrack(1);
    CMidiMeasure* measure = track->GetFirstMeasure();
    d.Add(measure, 0, new CMidiTrackNameText(d.midi->GenID()))->SetText(CString("Bass"));
    d.Add(measure, 0, new CMidiTrackNameText(d.midi->GenID()))->SetText(CString());
    d.AddNote(measure, 0, 40);
    ASSERT_EQ(track->GetName(), CString("Bass"));
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { d.Act([&] { track->OpRemove(&d.op()); }); });
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(part->GetTrack(1)->GetName(), CString("Bass"));
}

// A staffless track is named by its first name event: the first of two
// at one moment moved later (into another system or within its measure)
// leaves the track the other's name, and the move's undo gives it its own
// name back.
TEST(MidiOperations, AMovedNameEventNamesTheTrackByTheFirstNameEventLeft)
{
    struct Case
    {
        const char* name;
        int system;   // where the name event goes
        long offset;  // in that system
    };
    const Case cases[] = {{"into a later system", 1, 120}, {"within its measure", 0, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        CMidiPart* part = d.AddPart(2, 1);
        CMidiTrack* track = part->GetTrack(1);
        CMidiMeasure* measure = track->GetFirstMeasure();
        auto* bass = d.Add(measure, 0, new CMidiTrackNameText(d.midi->GenID()));
        bass->SetText(CString("Bass"));
        d.Add(measure, 0, new CMidiTrackNameText(d.midi->GenID()))->SetText(CString("Low"));
        ASSERT_EQ(track->GetName(), CString("Bass"));
        ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] {
            d.Act([&] { bass->OpChangeTime(&d.op(), part->GetSystem(c.system)->GetStartTime() + c.offset); });
            EXPECT_EQ(track->GetName(), CString("Low"));
        });
        ASSERT_TRUE(d.undo().Undo());
        EXPECT_EQ(track->GetName(), CString("Bass"));
    }
}

} // namespace
} // namespace qn
