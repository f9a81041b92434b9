// The MIDI model's structure and settings: the snap grid, volumes,
// transposition and play range of the model; a part's tracks and systems;
// system lengths, signatures and keys; the measure chains of tracks; the
// order of a measure's events; the link to score objects.
#include "MidiTestSupport.h"
#include "PlaybackRig.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "MIDI/Model/MidiHints.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "MIDI/Playback/MidiState.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace qn {
namespace {

using namespace test;

// An event of a given status (and meta type) for the order tests.
class KindEvent : public CMidiTrackEvent
{
public:
    KindEvent(uint32_t id, int status, int subtype = 0) : CMidiTrackEvent(id, status), m_nSubType(subtype) {}
    int GetSubType() const override { return m_nSubType; }

private:
    int m_nSubType;
};

// The events of a measure in order, without the end events of its notes.
std::vector<uint32_t> Ids(const CMidiMeasure& measure)
{
    std::vector<uint32_t> ids;
    for (const CMidiTrackEvent* event : measure.GetEvents())
        if (dynamic_cast<const CMidiDurationEndEvent*>(event) == nullptr)
            ids.push_back(event->GetID());
    return ids;
}

TEST(MidiModel, TheSnapGridFollowsItsCommandAndIsNeverBelowOneTick)
{
    MidiDocument d;
    EXPECT_EQ(d.midi->GetNoteSnapCommand(), 22404u) << "a new model";
    EXPECT_EQ(d.midi->GetNoteSnapDuration(), 1);
    struct Case
    {
        unsigned command;
        long division;
        long ticks;
    };
    const Case cases[] = {
        {22401, 120, 1},  {22401, 960, 1},  {22402, 120, 480}, {22404, 120, 60}, {22405, 120, 40},
        {22406, 120, 120}, {22410, 120, 10}, {3, 120, 3},       {30000, 120, 3}, {22411, 120, 3},
        {3, 24, 1},  // the 128th is 0 ticks at division 24: one tick
        {22410, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " at " + std::to_string(c.division));
        d.midi->SetDivision(c.division);
        d.midi->SetNoteSnap(c.command);
        EXPECT_EQ(d.midi->GetNoteSnapCommand(), c.command);
        EXPECT_EQ(d.midi->GetNoteSnapDuration(), c.ticks);
    }
}

TEST(MidiModel, VolumesAndTranspositionStayInTheirRanges)
{
    CMidi midi;
    EXPECT_EQ(midi.GetRVol(0), 0xFFFF);
    for (int outside : {-1, 32, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(outside);
        midi.SetLVol(5, outside);
        midi.SetRVol(5, outside);
        EXPECT_EQ(midi.GetLVol(outside), 0);
        EXPECT_EQ(midi.GetRVol(outside), 0);
    }
    midi.SetLVol(100, 31);
    EXPECT_EQ(midi.GetLVol(31), 100);
    EXPECT_EQ(midi.GetRVol(31), 0xFFFF);
    const std::pair<int, int> cases[] = {{30, 24}, {24, 24}, {-25, -24}, {-24, -24}, {7, 7}, {INT_MIN, -24}};
    for (const auto& [given, kept] : cases) {
        midi.SetTransposition(given);
        EXPECT_EQ(midi.GetTransposition(), kept) << given;
    }
}

TEST(MidiModel, LookupsOutsideTheirRangeAnswerNull)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    CMidiSystem* system = part->GetSystem(0);
    for (int outside : {-1, 2, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(d.midi->GetPart(outside == 2 ? 1 : outside), nullptr);
        EXPECT_EQ(part->GetTrack(outside), nullptr);
        EXPECT_EQ(part->GetSystem(outside), nullptr);
        EXPECT_EQ(system->GetMeasure(outside), nullptr);
        system->SetMeasure(outside, nullptr);  // nothing happens
        EXPECT_EQ(part->GetTrack(1)->GetMeasure(outside < 0 ? outside : 5), nullptr);
    }
    EXPECT_NE(system->GetMeasure(1), nullptr) << "the slots are untouched";
}

TEST(MidiModel, TheTimeOfANoteValueAndItsMillisecondsWithoutADefaultTempo)
{
    CMidi midi;  // never made for a document: no default tempo event
    ASSERT_EQ(midi.GetDefaultTempoEvent(), nullptr);
    EXPECT_EQ(midi.GetMidiTime(kBreve), 960);
    EXPECT_EQ(midi.GetMidiTime(k64th), 7);
    EXPECT_EQ(midi.GetMSTime(120L), 500) << "500000 microseconds a quarter";
    EXPECT_EQ(CMidi::GetMSTime(0L, 120L, 500000L), 0) << "no division: nothing divides by it";
    MidiDocument d;
    ASSERT_NE(d.midi->GetDefaultTempoEvent(), nullptr);
    EXPECT_EQ(d.midi->GetDefaultTempoEvent()->GetBPM(), 100);
    EXPECT_EQ(d.midi->GetMSTime(kQuarter), 600);
}

TEST(MidiModel, PlayRanges)
{
    MidiDocument d;
    EXPECT_EQ(d.midi->GetPlayStartTime(), 0);
    EXPECT_EQ(d.midi->GetPlayEndTime(), 1) << "no parts";
    d.AddPart(8, 1);  // 8 measures of 480 ticks
    struct Case
    {
        const char* name;
        bool whole;
        int first;
        int last;
        long start;
        long end;
    };
    const Case cases[] = {
        {"whole piece", true, 5, 2, 0, 8 * 480 + 1},
        {"forwards", false, 2, 5, 2 * 480, 6 * 480},
        {"backwards", false, 5, 2, 2 * 480, 6 * 480},
        {"beyond the piece", false, 6, 40, 6 * 480, 8 * 480},
        {"before the piece", false, -3, -1, 0, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.midi->m_bWholePiece = c.whole;
        d.midi->m_nPlayRangeFirst = c.first;
        d.midi->m_nPlayRangeLast = c.last;
        EXPECT_EQ(d.midi->GetPlayStartTime(), c.start);
        EXPECT_EQ(d.midi->GetPlayEndTime(), c.end);
    }
    MidiDocument empty;
    empty.midi->InsertNewPart(0);  // a part without systems
    empty.midi->m_bWholePiece = false;
    EXPECT_EQ(empty.midi->GetPlayStartTime(), -1);
    EXPECT_EQ(empty.midi->GetPlayEndTime(), -1);
}

// The hints the document's MIDI views get, with the number of tracks the
// part or track's part had at that moment.
std::vector<std::string>& HintLog()
{
    static std::vector<std::string> log;
    return log;
}

TEST(MidiModel, PartsAndTracksAreAnnouncedToTheViews)
{
    MidiDocument d;
    static const ScoreDocumentLink recording = {
        [](CQuillatone4Doc* document) { return document->GetScore(); },
        [](CQuillatone4Doc* document) { return document->GetMidi(); },
        nullptr,
        nullptr,
        [](CQuillatone4Doc* document) { return &document->GetIdGenerator(); },
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        [](CQuillatone4Doc*, long long code, CObject* object) {
            int tracks = -1;
            if (const auto* part = dynamic_cast<CMidiPartInsertHint*>(object))
                tracks = part->m_pPart->GetNumTracks();
            if (const auto* track = dynamic_cast<CMidiTrackInsertHint*>(object))
                tracks = track->m_pTrack->GetPart()->GetNumTracks();
            HintLog().push_back(std::to_string(code) + ":" + std::to_string(tracks));
        },
    };
    struct Restore
    {
        ~Restore() { CQuillatone4Doc reinstall; }  // a document installs the real link
    } restore;
    SetScoreDocumentLink(&recording);
    HintLog().clear();
    CMidiPart* part = d.midi->InsertNewPart(0);
    EXPECT_EQ(HintLog(), (std::vector<std::string>{"9:0", "6:1"})) << "the part before its tempo track";
    HintLog().clear();
    part->RemoveTrack(part->GetTrack(0), true);
    d.midi->RemovePart(part, true);
    EXPECT_EQ(HintLog(), (std::vector<std::string>{"4:-1", "5:-1", "7:-1", "8:-1"}));
}

TEST(MidiModel, APartlyFilledLastMeasureCountsAsAMeasure)
{
    MidiDocument d;
    d.AddPart(3, 1);
    EXPECT_EQ(d.midi->GetMaxNumSystems(), 3) << "ending on a barline";
    CMidiPart* longer = d.AddPart(3, 1);
    CMidiSystem* tick = longer->AppendNewSystem(true);
    tick->SetSignature(1, 480, 24, 8);  // one tick long at division 120
    ASSERT_EQ(longer->GetTotalTicks(), 3 * 480 + 1);
    EXPECT_EQ(d.midi->GetMaxNumSystems(), 4) << "one tick more";
}

TEST(MidiPart, ClearingLeavesTheTempoTrackAlone)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(3, 2);
    part->ClearPart();
    ASSERT_EQ(part->GetNumTracks(), 1);
    EXPECT_TRUE(part->GetTrack(0)->IsTempoTrack());
    EXPECT_EQ(part->GetTrack(0)->GetIndex(), 0);
    EXPECT_EQ(part->GetNumTracks(true), 0);
    EXPECT_EQ(part->GetNumSystems(), 0);
    EXPECT_EQ(part->GetFirstSystem(), nullptr);
}

TEST(MidiPart, AnInsertedTrackBringsItsMeasuresIntoTheSystems)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(3, 2);
    auto* three = new CMidiTrack(d.midi->GenID(), part);
    for (uint32_t id : {901u, 902u, 903u})
        three->AppendMeasure(new CMidiMeasure(id), part->GetSystem(static_cast<int>(id - 901)));
    ASSERT_TRUE(part->InsertTrack(1, three));
    EXPECT_EQ(part->GetNumSystems(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(part->GetSystem(i)->GetNumMeasures(), 4);
        EXPECT_EQ(part->GetSystem(i)->GetMeasure(1)->GetID(), 901u + static_cast<uint32_t>(i));
    }
    for (int i = 0; i < part->GetNumTracks(); ++i)
        EXPECT_EQ(part->GetTrack(i)->GetIndex(), i);

    // Five measures in a part of three systems: two systems are appended.
    auto* five = new CMidiTrack(d.midi->GenID(), nullptr);
    for (uint32_t id = 1; id <= 5; ++id)
        five->InsertMeasure(five->GetNumMeasures(), new CMidiMeasure(950 + id), nullptr);
    ASSERT_EQ(five->GetNumMeasures(), 5);
    part->InsertTrack(part->GetNumTracks(), five);
    EXPECT_EQ(part->GetNumSystems(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(part->GetSystem(i)->GetNumber(), i);
        EXPECT_EQ(part->GetSystem(i)->GetMeasure(five->GetIndex())->GetID(), 951u + static_cast<uint32_t>(i));
        EXPECT_EQ(five->GetMeasureAtPos(i)->GetSystem(), part->GetSystem(i));
    }
}

TEST(MidiPart, RemovingATrackRenumbersThisPartAndTheNext)
{
    MidiDocument d;
    CMidiPart* first = d.AddPart(1, 3);   // 4 tracks
    CMidiPart* second = d.AddPart(1, 1);  // 2 tracks
    ASSERT_EQ(second->GetFirstTrackNumber(), 4);
    CMidiTrack* last = first->GetTrack(3);
    first->RemoveTrack(first->GetTrack(1), true);
    EXPECT_EQ(last->GetIndex(), 2);
    EXPECT_EQ(last->GetAbsTrackNo(), 2);
    EXPECT_EQ(second->GetFirstTrackNumber(), 3);
    EXPECT_EQ(second->GetTrack(1)->GetAbsTrackNo(), 4);
    EXPECT_EQ(first->GetSystem(0)->GetNumMeasures(), 3);
    EXPECT_EQ(d.midi->GetNextTrack(first->GetTrack(2)), second->GetTempoTrack());
    EXPECT_EQ(d.midi->GetPrevTrack(nullptr), second->GetTrack(1));
}

TEST(MidiPart, SystemsAtBothEndsAndTheSystemOfATime)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(3, 1);
    CMidiSystem* old0 = part->GetSystem(0);
    CMidiSystem* front = part->InsertNewSystem(0, true);
    EXPECT_EQ(part->GetFirstSystem(), front);
    EXPECT_EQ(old0->GetNumber(), 1);
    EXPECT_EQ(part->GetSystem(3)->GetNumber(), 3);
    EXPECT_EQ(old0->GetStartTime(), 480);
    CMidiSystem* back = part->InsertNewSystem(part->GetNumSystems(), false);
    EXPECT_EQ(part->GetLastSystem(), back);
    EXPECT_EQ(back->GetMeasure(0), nullptr) << "no measures asked for, no score part";

    EXPECT_EQ(part->GetSystemForTime(960, false), part->GetSystem(2));
    EXPECT_EQ(part->GetSystemForTime(960, true), part->GetSystem(1));
    EXPECT_EQ(part->GetSystemForTime(-5, false), part->GetSystem(0));
    EXPECT_EQ(part->GetSystemForTime(100000, false), back);

    CMidiPart* growing = d.AddPart(1, 1);
    CMidiSystem* reached = growing->GetOrCreateSystemForTime(480 * 2 + 10, false);
    EXPECT_EQ(growing->GetNumSystems(), 3);
    EXPECT_EQ(reached, growing->GetLastSystem());
    EXPECT_NE(reached->GetMeasure(1), nullptr);
}

// The system of a time is looked for from the one found last and from the
// end of the chain it walks towards: whatever system was found last, the
// answer is the one a walk from the first system gives (the last system
// that starts before the time, or at it unless at its end; the first when
// none does).
TEST(MidiPart, TheSystemOfATimeIsTheSameFromEveryFinger)
{
    MidiDocument d;
    constexpr int kSystems = 12;
    CMidiPart* part = d.AddPart(kSystems, 1);
    const auto walked = [part](long time, bool atEnd) {
        CMidiSystem* found = part->GetFirstSystem();
        for (CMidiSystem* s = found; s != nullptr; s = s->GetNextSystem())
            if (atEnd ? time >= s->GetStartTime() + 1 : time >= s->GetStartTime())
                found = s;
        return found;
    };
    std::vector<long> times{-5, 0, 1, 100000};
    for (int i = 0; i < kSystems; ++i) {
        const long start = part->GetSystem(i)->GetStartTime();
        times.insert(times.end(), {start - 1, start, start + 1, start + 240});
    }
    for (int finger = 0; finger < kSystems; ++finger)
        for (const long time : times)
            for (const bool atEnd : {false, true}) {
                ASSERT_EQ(part->GetSystemForTime(part->GetSystem(finger)->GetStartTime(), false),
                          part->GetSystem(finger));
                EXPECT_EQ(part->GetSystemForTime(time, atEnd), walked(time, atEnd))
                    << "finger " << finger << ", time " << time << (atEnd ? " at its end" : "");
            }
}

// What a track holds, measure by measure: note pitches (with "+" for a tied
// piece), "off", "tempo", "key", "name", "text" and "eot".
std::string Holds(const CMidiTrack* track)
{
    std::string out;
    int index = 0;
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure(), ++index) {
        out += "|" + std::to_string(index) + ":";
        for (const CMidiTrackEvent* e : m->GetEvents()) {
            if (const auto* note = dynamic_cast<const CMidiNote*>(e))
                out += std::to_string(note->GetPitch()) + (note->GetPrevTiedNote() != nullptr ? "+" : "") + " ";
            else if (e->GetStatus() == CMidiTrackEvent::kNoteOff)
                out += "off ";
            else if (dynamic_cast<const CMidiTempo*>(e) != nullptr)
                out += "tempo ";
            else if (dynamic_cast<const CMidiMetaKeySignature*>(e) != nullptr)
                out += "key ";
            else if (dynamic_cast<const CMidiInstrumentNameText*>(e) != nullptr)
                out += "name ";
            else if (dynamic_cast<const CMidiMetaEOT*>(e) != nullptr)
                out += "eot ";
            else if (dynamic_cast<const CMidiMetaEvent*>(e) != nullptr)
                out += "text ";
        }
    }
    return out;
}

// A format-0 file's content, all in the tempo track: drums (channel 10) met
// first, a piano note (channel 1) tied into the second measure, a tempo, a
// key, the drums' instrument name, a marker and the end of track.
struct FormatZero
{
    FormatZero()
    {
        part = d.AddPart(2, 0);
        d.midi->m_bFormat1 = false;
        CMidiTrack* source = part->GetTempoTrack();
        CMidiInstrument* drums = d.midi->CreateInstrumentForChannel(9);
        CMidiInstrument* piano = d.midi->CreateInstrumentForChannel(0);
        CMidiNote* kick = d.AddNote(source->GetMeasure(0), 0, 36);
        kick->SetInstrument(drums);
        source->SetNoteLength(kick, 100);
        const long bar = part->GetSystem(0)->GetMeasureDuration();
        CMidiNote* long_ = d.AddNote(source->GetMeasure(0), bar / 2, 60);
        long_->SetInstrument(piano);
        EXPECT_TRUE(source->SetNoteLength(long_, bar / 2 + bar / 4)) << bar;
        d.Add(source->GetMeasure(1), 0, new CMidiTempo(d.midi->GenID()))->SetTempo(400000);
        d.Add(source->GetMeasure(0), 0, new CMidiMetaKeySignature(d.midi->GenID()))->SetKey(2);
        d.Add(source->GetMeasure(0), 0, new CMidiInstrumentNameText(d.midi->GenID()))->SetInstrument(drums);
        d.Add(source->GetMeasure(1), 10, new CMidiMetaText(d.midi->GenID(), 6))->SetText("B");
        source->SetEOT(part->GetTotalTicks());
    }
    MidiDocument d;
    CMidiPart* part = nullptr;
};

TEST(MidiPart, AFormatZeroTrackIsSplitByChannel)
{
    FormatZero f;
    const std::string before = Holds(f.part->GetTempoTrack());
    EXPECT_EQ(before, "|0:36 key name off 60 |1:60+ tempo text off eot ");
    f.d.midi->SplitMidi0(true);
    EXPECT_TRUE(f.d.midi->m_bFormat1);
    ASSERT_EQ(f.part->GetNumTracks(), 3);
    // Channel 1 before channel 10, whatever came first; the rest to the
    // default track (the first new one); keys in every track.
    EXPECT_EQ(Holds(f.part->GetTrack(0)), "|0:key |1:tempo eot ");
    EXPECT_EQ(Holds(f.part->GetTrack(1)), "|0:key 60 |1:60+ text off eot ");
    EXPECT_EQ(Holds(f.part->GetTrack(2)), "|0:key 36 name off |1:eot ");
    // A model of format 1 is not split again.
    f.d.midi->SplitMidi0(false);
    EXPECT_EQ(f.part->GetNumTracks(), 3);
}

TEST(MidiPart, AFormatZeroTrackIsSplitIntoOneTrack)
{
    FormatZero f;
    f.part->SplitMidi0(false);
    ASSERT_EQ(f.part->GetNumTracks(), 2);
    EXPECT_EQ(Holds(f.part->GetTrack(0)), "|0:key |1:tempo eot ");
    EXPECT_EQ(Holds(f.part->GetTrack(1)), "|0:key 36 name off 60 |1:60+ text off eot ");
}

TEST(MidiSystem, LengthsFollowSignatureAndMultiRests)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(3, 1);
    CMidiSystem* first = part->GetFirstSystem();
    first->SetSignature(3, 4, 24, 8);
    EXPECT_EQ(first->GetMeasureBaseDuration(), 360);
    EXPECT_EQ(part->GetSystem(2)->GetStartTime(), 720) << "3/4 runs on";
    first->SetMultiRest(4);
    EXPECT_EQ(first->GetMeasureDuration(), 1440);
    EXPECT_EQ(part->GetSystem(1)->GetStartTime(), 1440);
    EXPECT_EQ(part->GetSystem(2)->GetStartTime(), 720 + 1080);
    for (int count : {0, -3}) {
        first->SetMultiRest(count);
        EXPECT_EQ(first->GetMultiRest(), 1) << count;
    }
    EXPECT_EQ(part->GetNumSystemsWithRests(), 3);

    // A denominator of 0 never divides: the measure counts as 4/4 and
    // there is no beat.
    part->GetSystem(1)->SetSignature(4, 0, 24, 8);
    EXPECT_EQ(part->GetSystem(1)->GetMeasureBaseDuration(), 480);
    EXPECT_EQ(part->GetSystem(1)->GetBeatDuration(), 0);
    EXPECT_EQ(first->GetScoreTimePos(120), 43008);
    EXPECT_EQ(first->GetMidiOffset(43008), 120);
}

TEST(MidiSystem, ASignatureStopsAtTheNextSystemWithItsOwn)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(5, 1);
    part->GetSystem(3)->SetSignature(2, 4, 24, 8);  // system 4 has its own event
    ASSERT_NE(part->GetSystem(3)->GetSignatureEvent(), nullptr);
    part->GetSystem(1)->SetSignature(3, 4, 24, 8);
    const int expected[] = {4, 3, 3, 2, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(part->GetSystem(i)->GetNumerator(), expected[i]) << "system " << i;
    EXPECT_NE(part->GetSystem(1)->GetSignatureEvent(), nullptr) << "a change is marked where it starts";
    EXPECT_EQ(part->GetSystem(2)->GetSignatureEvent(), nullptr);
    // The first system's own signature set again marks it.
    part->GetSystem(0)->SetSignature(4, 4, 24, 8);
    EXPECT_NE(part->GetSystem(0)->GetSignatureEvent(), nullptr);
}

TEST(MidiSystem, AKeyThatRepeatsThePreviousSystemsIsRemoved)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(3, 1);
    part->GetSystem(1)->SetKeySignature(1, 2, 0);
    part->GetSystem(2)->SetKeySignature(1, -3, 1);
    ASSERT_EQ(part->GetSystem(2)->GetMeasure(1)->GetNumEvents(), 1);
    part->GetSystem(2)->SetKeySignature(1, 2, 0);
    EXPECT_EQ(part->GetSystem(2)->GetMeasure(1)->GetNumEvents(), 0);
    const auto* key = dynamic_cast<CMidiMetaKeySignature*>(part->GetSystem(2)->GetKeySignature(1));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetKey(), 2) << "the earlier key goes on";
    EXPECT_EQ(part->GetSystem(0)->GetKeySignature(1), nullptr);
    EXPECT_EQ(part->GetSystem(0)->GetKeySignature(7), nullptr);
}

TEST(MidiTrack, MeasureChainPositions)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    CMidiTrack* track = part->GetTrack(1);
    auto* refused = new CMidiMeasure(700);
    EXPECT_FALSE(track->InsertMeasure(track->GetNumMeasures() + 1, refused, nullptr));
    EXPECT_FALSE(track->InsertMeasure(-1, refused, nullptr));
    EXPECT_EQ(track->GetNumMeasures(), 2);
    delete refused;
    CMidiMeasure* last = track->GetLastMeasure();
    track->RemoveMeasure(last, false, true);
    auto* appended = new CMidiMeasure(701);
    EXPECT_TRUE(track->InsertMeasure(track->GetNumMeasures(), appended, part->GetSystem(1)));
    EXPECT_EQ(track->GetLastMeasure(), appended);
    EXPECT_EQ(part->GetSystem(1)->GetMeasure(1), appended);
    EXPECT_EQ(track->GetMeasureAtPos(-4), track->GetFirstMeasure());
    EXPECT_EQ(track->GetMeasureAtPos(2), nullptr);
    EXPECT_EQ(track->FindMeasureByID(701), 1);

    // The measure holding the end of track takes it along.
    track->SetEOT(500);
    ASSERT_NE(track->GetEOT(), nullptr);
    EXPECT_EQ(track->GetEOT()->GetMeasure(), appended);
    track->RemoveMeasure(appended, false, true);
    EXPECT_EQ(track->GetEOT(), nullptr);
    EXPECT_EQ(part->GetSystem(1)->GetMeasure(1), nullptr);

    // Appending where the part has no system left appends one.
    CMidiTrack* tempo = part->GetTempoTrack();
    const int systems = part->GetNumSystems();
    tempo->AppendMeasure(new CMidiMeasure(702));
    EXPECT_EQ(part->GetNumSystems(), systems + 1);
}

TEST(MidiMeasure, SameMomentOrder)
{
    struct Case
    {
        const char* name;
        std::vector<std::function<CMidiTrackEvent*()>> inserted;  // in this order, all at time 10
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"program change before a note",
         {[] { return new CMidiNote(1); }, [] { return new CMidiProgramChange(2); }},
         {2, 1}},
        {"note-off before a note-on", {[] { return new CMidiNote(1); }, [] { return new KindEvent(2, 0x80); }}, {2, 1}},
        {"program change before a note-off",
         {[] { return new KindEvent(1, 0x80); }, [] { return new CMidiProgramChange(2); }},
         {2, 1}},
        {"two program changes keep their order",
         {[] { return new CMidiProgramChange(1); }, [] { return new CMidiProgramChange(2); }},
         {1, 2}},
        {"two notes keep their order", {[] { return new CMidiNote(1); }, [] { return new CMidiNote(2); }}, {1, 2}},
        {"end of track after a note-off",
         {[] { return new KindEvent(1, 0xFF, 0x2F); }, [] { return new KindEvent(2, 0x80); }},
         {2, 1}},
        {"pedal release before press", {[] { return Control(1, 64, 127); }, [] { return Control(2, 64, 0); }}, {2, 1}},
        {"a pedal and a volume keep their order",
         {[] { return Control(1, 64, 127); }, [] { return Control(2, 7, 0); }},
         {1, 2}},
        {"pedals by value before a volume",
         {[] { return Control(1, 64, 127); }, [] { return Control(2, 7, 0); }, [] { return Control(3, 64, 0); }},
         {3, 1, 2}},
        {"a pedal before a note made first", {[] { return new CMidiNote(1); }, [] { return Control(2, 64, 127); }}, {2, 1}},
        {"program change, then the pedal, then a note",
         {[] { return Control(1, 64, 0); }, [] { return new CMidiProgramChange(2); }, [] { return new CMidiNote(3); }},
         {2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiMeasure measure(50);
        for (const auto& make : c.inserted) {
            CMidiTrackEvent* event = make();
            event->SetTimes(10, 10);
            measure.InsertEvent(event);
        }
        EXPECT_EQ(Ids(measure), c.expected);
        // A full sort agrees with the places the insertions found.
        measure.SortEvents();
        EXPECT_EQ(Ids(measure), c.expected) << "after a full sort";
    }
}

TEST(MidiMeasure, EventsGoByTimeAndAnEventIsListedOnce)
{
    CMidiMeasure measure(50);
    CMidiMeasure other(51);
    auto* late = new CMidiNote(1);
    late->SetTimes(300, 300);
    auto* early = new CMidiNote(2);
    early->SetTimes(20, 20);
    measure.InsertEvent(late);
    measure.InsertEvent(early);
    EXPECT_EQ(Ids(measure), (std::vector<uint32_t>{2, 1}));
    EXPECT_FALSE(early->InsertSelfToMeasure(&measure)) << "already there";
    measure.InsertEvent(early);
    EXPECT_EQ(Ids(measure).size(), 2u);
    EXPECT_FALSE(early->RemoveSelfFromMeasure(&other, true)) << "not that measure's";
    EXPECT_TRUE(early->InsertSelfToMeasure(&other));
    EXPECT_EQ(Ids(measure).size(), 1u) << "it left its first measure";
    EXPECT_EQ(Ids(other).size(), 1u);
    EXPECT_EQ(early->GetMeasure(), &other);
}

TEST(MidiMeasure, SortEventPlacesOneEvent)
{
    CMidiMeasure measure(50);
    std::vector<CMidiNote*> notes;
    for (uint32_t id = 1; id <= 3; ++id) {
        notes.push_back(new CMidiNote(id));
        notes.back()->SetTimes(100, 100);
        measure.InsertEvent(notes.back());
    }
    measure.SortEvent(notes[2]);
    EXPECT_EQ(Ids(measure), (std::vector<uint32_t>{3, 1, 2})) << "before the notes equal to it";
    notes[0]->SetTimes(400, 400);
    measure.SortEvent(notes[0]);
    EXPECT_EQ(Ids(measure), (std::vector<uint32_t>{3, 2, 1}));
    CMidiNote stranger(9);
    measure.SortEvent(notes[1], &stranger);
    EXPECT_EQ(Ids(measure), (std::vector<uint32_t>{3, 1, 2})) << "after an event not listed: at the end";
}

TEST(MidiMeasure, ThePitchRangeCountsEveryNote)
{
    MidiDocument d;
    CMidiMeasure* measure = d.AddPart(1, 1)->GetSystem(0)->GetMeasure(1);
    EXPECT_EQ(measure->GetMinPitch(), -1);
    d.AddNote(measure, 0, 60);
    d.AddNote(measure, 10, 64)->SetDuration(0);  // no length
    d.AddNote(measure, 20, 30);
    d.AddNote(measure, 30, 90);
    measure->UpdateMinMaxPitch();
    EXPECT_EQ(measure->GetMinPitch(), 30);
    EXPECT_EQ(measure->GetMaxPitch(), 90);
    measure->GetTrack()->UpdateMinMaxPitch();
    EXPECT_EQ(measure->GetTrack()->GetMaxPitch(), 90);
    CMidiMeasure fresh(3);
    for (int voice = 0; voice < 4; ++voice)
        EXPECT_FALSE(fresh.IsVoiceUsed(voice)) << "cleared from the start";
}

TEST(MidiMeasure, SelectionRangesAndFlags)
{
    MidiDocument d;
    CMidiMeasure* measure = d.AddPart(1, 1)->GetSystem(0)->GetMeasure(1);
    CMidiNote* voice0 = d.AddNote(measure, 10, 60);
    CMidiNote* voice1 = d.AddNote(measure, 20, 62);
    voice1->SetVoice(1);
    measure->SelectRange(5000, -1, 0x2);  // past the measure: unbounded
    EXPECT_EQ(measure->GetRangeStart(), -1);
    EXPECT_TRUE(measure->IsSelected());
    EXPECT_FALSE(voice0->IsSelected());
    EXPECT_TRUE(voice1->IsSelected());
    measure->UnselectAll(false);
    EXPECT_TRUE(measure->IsSelected()) << "the container keeps its own flag";
    EXPECT_FALSE(voice1->IsSelected());
    EXPECT_FALSE(voice0->SelectedToCopy());
}

TEST(MidiLink, AnObjectLinkedElsewhereLetsGoFirst)
{
    ChunkScore s;
    CMeasure* first = s.measure(0);
    auto second = std::make_unique<MeasureChunkDouble>(9999);
    auto old = std::make_unique<CMidiMeasure>(1);
    auto fresh = std::make_unique<CMidiMeasure>(2);
    first->SetCorrespondingMidiObject(old.get());
    // The score measure takes a new twin: the old one forgets it.
    first->SetCorrespondingMidiObject(fresh.get());
    EXPECT_EQ(old->GetCorrespondingScoreObject(), nullptr);
    EXPECT_EQ(fresh->GetCorrespondingScoreObject(), first);
    // The twin is given to another score measure from the MIDI side.
    fresh->SetCorrespondingScoreObject(second.get());
    EXPECT_EQ(first->GetCorrespondingMidiObject(), nullptr);
    EXPECT_EQ(second->GetCorrespondingMidiObject(), fresh.get());
    // ... and back from the score side while still linked to the second.
    first->SetCorrespondingMidiObject(fresh.get());
    EXPECT_EQ(second->GetCorrespondingMidiObject(), nullptr);
    // Either side destroyed first leaves the other without a partner.
    fresh.reset();
    EXPECT_EQ(first->GetCorrespondingMidiObject(), nullptr);
    old->SetCorrespondingScoreObject(second.get());
    second.reset();
    EXPECT_EQ(old->GetCorrespondingScoreObject(), nullptr);
}

TEST(MidiState, StructuralChangesStopARunningPlaybackFirst)
{
    struct Case
    {
        const char* name;
        std::function<void(MidiDocument&, CMidiPart*)> change;
    };
    const Case cases[] = {
        {"insert a part", [](MidiDocument& d, CMidiPart*) { d.midi->InsertNewPart(0); }},
        {"remove a part", [](MidiDocument& d, CMidiPart* p) { d.midi->RemovePart(p, true); }},
        {"insert a track", [](MidiDocument& d, CMidiPart* p) { p->AppendTrack(new CMidiTrack(d.midi->GenID(), p)); }},
        {"remove a track", [](MidiDocument&, CMidiPart* p) { p->RemoveTrack(p->GetTrack(1), true); }},
        {"insert a system", [](MidiDocument&, CMidiPart* p) { p->InsertNewSystem(0, true); }},
        {"remove a system",
         [](MidiDocument&, CMidiPart* p) {
             CMidiSystem* system = p->GetSystem(0);
             p->RemoveSystem(system, true);
             delete system;
         }},
        {"change a start time", [](MidiDocument&, CMidiPart* p) { p->GetSystem(0)->SetMultiRest(3); }},
        {"append a measure", [](MidiDocument&, CMidiPart* p) { p->GetTrack(1)->AppendMeasure(new CMidiMeasure(77)); }},
        {"change the division", [](MidiDocument& d, CMidiPart*) { d.midi->ChangeDivision(480); }},
        {"clear the model", [](MidiDocument& d, CMidiPart*) { d.midi->ClearMidi(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackRig rig;
        MidiDocument d;
        CMidiPart* part = d.AddPart(2, 1);
        d.AddNote(part->GetTrack(1)->GetMeasure(1), 0, 60)->SetDuration(100);
        d.midi->StartPlayback();
        ASSERT_TRUE(d.midi->IsPlaying());
        ASSERT_FALSE(d.midi->GetState()->IsAtStart());
        c.change(d, part);
        EXPECT_FALSE(d.midi->IsPlaying());
        EXPECT_TRUE(d.midi->GetState()->IsAtStart()) << "reset to the start of the range";
        CMidiPlayback::GetInstance()->SetState(nullptr);
    }
}

TEST(MidiState, TheDefaultDeviceIsTheLowestOfTheMask)
{
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    const int mask = playback->GetDeviceMask();
    for (const auto& [given, device] : {std::pair<int, int>{0, 0}, {0x4, 2}, {0x6, 1}, {1, 0}}) {
        playback->SetDeviceMask(given);
        EXPECT_EQ(CMidiInstrumentManager::GetInstance()->GetDefaultDevice(), device) << given;
    }
    playback->SetDeviceMask(mask);
}

TEST(MidiState, TheStateEndsWithItsModel)
{
    PlaybackRig rig;
    auto midi = std::make_unique<CMidi>();
    CMidiPart* part = midi->InsertNewPart(0);
    part->AppendNewSystem(true);
    auto* note = new CMidiNote(midi->GenID(), 60, 90, 0, 0);
    part->GetTrack(0)->GetMeasure(0)->InsertEvent(note);
    note->SetDuration(100);
    midi->StartPlayback();
    EXPECT_TRUE(CMidiPlayback::GetInstance()->IsPlaying());
    EXPECT_TRUE(midi->IsPlaying());
    midi.reset();
    EXPECT_EQ(CMidiPlayback::GetInstance()->GetState(), nullptr);
    EXPECT_FALSE(CMidiPlayback::GetInstance()->IsPlaying());
}

} // namespace
} // namespace qn
