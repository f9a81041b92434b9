// The order of events at one moment, of events of a part, instruments and
// measures; times as measures, beats and ticks and as texts.
#include "MidiTestSupport.h"

#include "../Chunks/ChunkTestSupport.h"
#include "MIDI/Model/MidiEventOrder.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qn {
namespace {

using namespace test;

// The ids of a measure's events in order.
std::vector<uint32_t> Order(const CMidiMeasure* measure)
{
    std::vector<uint32_t> ids;
    for (const CMidiTrackEvent* event : measure->GetEvents())
        ids.push_back(event->GetID());
    return ids;
}

// Notes of some length, so that their end events stand later.
CMidiTrackEvent* NoteOn(uint32_t id)
{
    auto* note = new CMidiNote(id);
    note->SetDuration(10);
    return note;
}

CMidiTrackEvent* NoteOff(uint32_t id)
{
    auto* note = new CMidiNote(id, CMidiTrackEvent::kNoteOff);
    note->SetDuration(10);
    return note;
}

TEST(MidiEventOrder, EventsOfOneMomentKeepTheirRulesInEitherInputOrder)
{
    struct Case
    {
        const char* name;
        std::function<CMidiTrackEvent*()> first;
        std::function<CMidiTrackEvent*()> second;
        uint32_t expectedFirst;
    };
    const Case cases[] = {
        {"note-off before note-on", [] { return NoteOn(1); }, [] { return NoteOff(2); }, 2},
        {"program change before note-on", [] { return NoteOn(1); }, [] { return new CMidiProgramChange(2); }, 2},
        {"program change before note-off", [] { return NoteOff(1); }, [] { return new CMidiProgramChange(2); }, 2},
        {"end of track after note-off", [] { return new CMidiMetaEOT(1); }, [] { return NoteOff(2); }, 2},
        {"pedal release before press", [] { return Control(1, 64, 127); }, [] { return Control(2, 64, 0); }, 2},
    };
    for (const Case& c : cases)
        for (bool swap : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (swap ? " swapped" : ""));
            MidiDocument d;
            CMidiMeasure* m = d.AddPart(1, 1)->GetTrack(1)->GetFirstMeasure();
            CMidiTrackEvent* a = c.first();
            CMidiTrackEvent* b = c.second();
            d.Add(m, 100, swap ? b : a);
            d.Add(m, 100, swap ? a : b);
            EXPECT_EQ(Order(m).front(), c.expectedFirst);
            m->SortEvents();
            EXPECT_EQ(Order(m).front(), c.expectedFirst) << "after a sort";
        }
}

TEST(MidiEventOrder, EqualEventsKeepTheirOrder)
{
    MidiDocument d;
    CMidiMeasure* m = d.AddPart(1, 1)->GetTrack(1)->GetFirstMeasure();
    d.Add(m, 0, new CMidiProgramChange(7));
    d.Add(m, 0, new CMidiProgramChange(3));
    d.Add(m, 0, Control(9, 64, 127));
    d.Add(m, 0, Control(8, 7, 0));
    m->SortEvents();
    EXPECT_EQ(Order(m), (std::vector<uint32_t>{7, 3, 9, 8}))
        << "two program changes, and a pedal press and a volume, stay as they came";
}

TEST(MidiEventOrder, PartsInstrumentsAndMeasures)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 3);
    CMidiNote* late = d.AddNote(part->GetTrack(1)->GetMeasure(1), 0, 60);
    CMidiNote* early = d.AddNote(part->GetTrack(2)->GetMeasure(0), 400, 72);
    EXPECT_TRUE(MidiTrackEventComparerSamePart(early, late)) << "system number first";
    EXPECT_FALSE(MidiTrackEventComparerSamePart(late, early));
    EXPECT_TRUE(MidiTrackEventComparerSamePart(early, nullptr)) << "a missing event comes last";
    EXPECT_FALSE(MidiTrackEventComparerSamePart(nullptr, early));
    EXPECT_TRUE(MidiNoteByPitchSorter(late, early)) << "pitch first";

    const CMidiMeasure* track1 = part->GetTrack(1)->GetMeasure(0);
    const CMidiMeasure* track3 = part->GetTrack(3)->GetMeasure(0);
    EXPECT_TRUE(MidiMeasureComparer(track3, track1)) << "higher track first within a system";
    EXPECT_TRUE(MidiMeasureComparer(track1, part->GetTrack(1)->GetMeasure(1)));
    EXPECT_FALSE(MidiMeasureComparer(part->GetTrack(3)->GetMeasure(1), track1));

    CMidiInstrument linked;
    linked.SetCorrespondingScoreStaffDirect(d.s.staff(), 1);
    CMidiInstrument two;
    two.SetChannel(2);
    CMidiInstrument nine;
    nine.SetChannel(9);
    EXPECT_TRUE(MidiInstrumentComparer(&linked, &two));
    EXPECT_FALSE(MidiInstrumentComparer(&two, &linked));
    EXPECT_TRUE(MidiInstrumentComparer(&two, &nine));
    nine.SetDevice(-1);
    EXPECT_TRUE(MidiInstrumentComparer(&nine, &two)) << "the device before the channel";
    linked.SetCorrespondingScoreStaffDirect(nullptr, -1);
}

// A 4/4 part at division 120 (measures of 480, beats of 120).
struct Positions : ::testing::Test
{
    void SetUp() override
    {
        part = d.AddPart(3, 1);
        owner.InitializeHiddenProperties(false);
        owner.CreateItem_int(1282, false, 0);
    }
    void Ticks(bool on) { owner.SetHiddenPropertyValue_int(1282, on ? 1 : 0); }
    IPropertiesOwner owner;
    ScopedGlobalOwner global{&owner};
    MidiDocument d;
    CMidiPart* part = nullptr;
};

TEST_F(Positions, TimesBecomeMeasuresBeatsAndTicksAndBack)
{
    int measure = -1;
    int beat = -1;
    int tick = -1;
    part->GetMeasureBeatForTime(1000, measure, beat, &tick);
    EXPECT_EQ(measure, 2);
    EXPECT_EQ(beat, 0);
    EXPECT_EQ(tick, 40);
    EXPECT_STREQ(part->GetStringForTime(1000L).GetString(), "3:1:0040");
    EXPECT_EQ(part->GetTimeForString(CString("3:1:40")), 1000);
    EXPECT_EQ(part->GetTimeForString(CString("2:0:0")), -1) << "beats count from 1";
    EXPECT_EQ(part->GetTimeForString(CString("1:1")), 0) << "no tick is tick 0";
    EXPECT_EQ(d.midi->GetTimeForString(CString("3:1:40")), 1000) << "the model asks its first part";
    Ticks(true);
    EXPECT_STREQ(part->GetStringForTime(1000L).GetString(), "1000");
    EXPECT_STREQ(part->GetStringForTime(2, 0, 40).GetString(), "1000");
    const std::pair<const char*, long> texts[] = {{"1000", 1000}, {"abc", -1}, {"", 0}, {"12ab", 12}, {"  7", 7},
                                                  {"0", 0},       {"0x", -1}};
    for (const auto& [text, time] : texts)
        EXPECT_EQ(part->GetTimeForString(CString(text)), time) << text;
}

TEST_F(Positions, BeatsCarryIntoMeasuresAndTimesGoOnPastTheEnd)
{
    EXPECT_EQ(part->GetTimeForMeasureBeat(1, 5, 0), 1080);
    EXPECT_EQ(part->GetTimeForMeasureBeat(0, 5, 0), 600) << "the first measure does not carry";
    EXPECT_EQ(part->GetTimeForMeasureBeat(10, 0, 0), 4800) << "past the last system";
    EXPECT_EQ(part->GetTimeForMeasureBeat(-1, 0, 0), 0);
    int measure = 0;
    int beat = 0;
    int tick = 0;
    part->GetMeasureBeatForTime(4800 + 130, measure, beat, &tick);
    EXPECT_EQ(measure, 10);
    EXPECT_EQ(beat, 1);
    EXPECT_EQ(tick, 10);
}

TEST_F(Positions, AFarMeasureCostsNoMoreThanANearOne)
{
    const auto start = std::chrono::steady_clock::now();
    const long time = part->GetTimeForString(CString("999999999:1:0"));
    EXPECT_EQ(time, 999999998L * 480);
    EXPECT_EQ(part->GetTimeForMeasureBeat(0, 1999999999, 0), 1999999999L * 120) << "64-bit times";
    int measure = 0;
    int beat = 0;
    part->GetMeasureBeatForTime(time, measure, beat, nullptr);
    EXPECT_EQ(measure, 999999998);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(Positions, ZeroSignaturesNeitherLoopNorDivide)
{
    part->GetSystem(1)->SetSignature(0, 0, 24, 8);
    part->UpdateSystemStartTimes();
    EXPECT_EQ(part->GetSystem(1)->GetBeatDuration(), 0);
    EXPECT_EQ(part->GetTimeForMeasureBeat(1, 7, 3), 480 + 3) << "no beat length, no carry";
    int measure = 0;
    int beat = 0;
    int tick = 0;
    part->GetMeasureBeatForTime(480 + 50, measure, beat, &tick);
    EXPECT_EQ(beat, 0);
    int measures = 0;
    part->GetSystem(1)->GetMeasureBeatDuration(0, 500, measures, beat, &tick);
    EXPECT_EQ(tick, 500);
}

TEST_F(Positions, MultiRestsSixEightAndChangingSignatures)
{
    part->GetSystem(0)->SetMultiRest(5);
    part->UpdateSystemStartTimes();
    int measure = 0;
    int beat = 0;
    int tick = 0;
    part->GetMeasureBeatForTime(3 * 480 + 10, measure, beat, &tick);
    EXPECT_EQ(measure, 3);
    EXPECT_EQ(beat, 0);
    EXPECT_EQ(tick, 10);
    part->GetSystem(0)->SetMultiRest(1);

    part->GetSystem(0)->SetSignature(6, 8, 24, 8);
    EXPECT_EQ(part->GetSystem(0)->GetBeatDuration(), 60);
    EXPECT_EQ(part->GetSystem(0)->GetBeatForTime(6 * 60 - 1, &tick), 5) << "six beats";

    // 4/4, then 3/4 systems.
    part->GetSystem(0)->SetSignature(4, 4, 24, 8);
    part->GetSystem(1)->SetSignature(3, 4, 24, 8);
    part->UpdateSystemStartTimes();
    int measures = 0;
    part->GetSystem(0)->GetMeasureBeatDuration(0, 480 + 360 + 100, measures, beat, &tick);
    EXPECT_EQ(measures, 2);
    EXPECT_EQ(beat, 0);
    EXPECT_EQ(tick, 100);
    EXPECT_EQ(part->GetSystem(0)->GetTimeForMeasureBeatDuration(0, 2, 0, 100), 480 + 360 + 100);
    part->GetSystem(0)->GetMeasureBeatDuration(0, 350, measures, beat, &tick);
    EXPECT_EQ(measures, 0);
    EXPECT_EQ(beat, 2);
    EXPECT_EQ(tick, 110);
}

} // namespace
} // namespace qn
