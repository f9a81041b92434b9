// The undoable changes of the MIDI twin: every structural operation and
// atom done, undone and redone, compared by full model dumps; the event
// factory; score-side changes also by whole score saves.
#include "../MIDI/MidiTestSupport.h"

#include "Score/Operations/MidiOperations.h"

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
        {"remove an event", [](MidiDocument& d, CMidiPart* p) { p->GetSystem(0)->GetMeasure(1)->GetEvent(1)->OpRemove(&d.op()); }},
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
    EXPECT_EQ(tied->GetPitch(), 40) << "a tie's continuation follows its first note";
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
        {0x90, 0, true, 0},     {0xB0, 0, true, 0},     {0xC0, 0, true, 0},     {0xFF, 0x51, true, 0x51},
        {0xFF, 0x58, true, 0x58}, {0xFF, 0x59, true, 0x59}, {0xFF, 0x2F, true, 0x2F}, {0xFF, 0x05, true, 0x05},
        {0xFF, 0x07, true, 0x07}, {0x80, 0, false, 0},    {0x00, 0, false, 0},    {0x91, 0, false, 0},
        {0xFF, 0x7F, false, 0},  // no class for the kind yet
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

} // namespace
} // namespace qn
