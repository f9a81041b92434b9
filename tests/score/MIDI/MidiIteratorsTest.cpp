// The track and flat iterators: a repeat played A B A B C both ways with
// one marker per part at the jump, resets to a time, a measure repeating
// the one before, the merge order across parts, and events and tracks
// removed and inserted during a walk.
#include "MidiTestSupport.h"

#include "MIDI/Model/MidiIterators.h"
#include "MIDI/Twin/PlaybackOrderTwins.h"
#include "Score/Pagging/PlaybackOrder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// Steps to the next note or marker, passing over ends of notes and tracks.
bool NextNote(IMidiIterator& iterator)
{
    while (iterator.MoveNext()) {
        const CMidiLocation& at = iterator.m_Location;
        if (at.IsMarker() || dynamic_cast<const CMidiNote*>(at.m_pEvent) != nullptr)
            return true;
    }
    return false;
}

int PitchAt(const IMidiIterator& iterator)
{
    const auto* note = dynamic_cast<const CMidiNote*>(iterator.m_Location.m_pEvent);
    return note != nullptr ? note->GetPitch() : -1;
}

// "time:pitch" for a note, "time:marker" for a marker.
std::vector<std::string> Walk(IMidiIterator& iterator)
{
    std::vector<std::string> seen;
    while (NextNote(iterator)) {
        const std::string what = iterator.m_Location.IsMarker() ? "marker" : std::to_string(PitchAt(iterator));
        seen.push_back(std::to_string(iterator.GetCurrentPlayTime()) + ":" + what);
    }
    return seen;
}

// Three systems of the score, their MIDI twins with two notes each in the
// staff's track: pitch 60 + 10 * system + 0 or 1.
struct Repeat
{
    Repeat() : d(3)
    {
        part = d.AddLinkedPart();
        track = part->GetTrack(1);
        for (int s = 0; s < 3; ++s)
            for (int n = 0; n < 2; ++n)
                d.AddNote(track->GetMeasure(s), n * 240, 60 + 10 * s + n);
        for (int index : {0, 1, 0, 1, 2}) {
            PlaybackOrderData entry;
            entry.index = index;
            entry.system = d.s.system(index);
            order.Add(entry);
        }
    }
    MidiDocument d;
    CMidiPart* part = nullptr;
    CMidiTrack* track = nullptr;
    CPlaybackOrder order;
};

TEST(MidiIterators, RepeatForwardAndBackward)
{
    Repeat r;
    ASSERT_EQ(r.part->GetNumTracks(), 2);
    CMidiFlatIterator forward(true, r.part, &r.order, false);
    forward.Reset(kMidiPlayTime, -1);
    EXPECT_EQ(Walk(forward), (std::vector<std::string>{"0:60", "240:61", "480:70", "720:71", "960:marker", "960:60",
                                                       "1200:61", "1440:70", "1680:71", "1920:80", "2160:81"}));
    CMidiFlatIterator backward(false, r.part, &r.order, false);
    backward.Reset(kMidiPlayTime, 2400);
    EXPECT_EQ(Walk(backward), (std::vector<std::string>{"2160:81", "1920:80", "1680:71", "1440:70", "1200:61",
                                                        "960:60", "960:marker", "720:71", "480:70", "240:61", "0:60"}));
    // Without an order, model order.
    CMidiTrackIterator plain(true, r.track, nullptr, false);
    plain.Reset(kMidiPlayTime, -1);
    EXPECT_EQ(Walk(plain), (std::vector<std::string>{"0:60", "240:61", "480:70", "720:71", "960:80", "1200:81"}));
}

// The play times of an order's entries, from the lengths of their MIDI
// twins; an entry without system lasts nothing and gives way to the next.
TEST(MidiIterators, TimesOfAPlaybackOrder)
{
    Repeat r;
    const long bar = r.part->GetSystem(0)->GetMeasureDuration();
    ASSERT_GT(bar, 0);
    PlaybackOrderData none;
    r.order.Add(none);
    r.order.Add(r.order.GetAt(4));
    // Entries: 0 1 0 1 2 (none) 2.
    struct Case { int index; long start; };
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{2, 2 * bar}, Case{5, 5 * bar}, Case{6, 5 * bar},
                          Case{7, 6 * bar}, Case{40, 6 * bar}})
        EXPECT_EQ(r.order.GetTimeForSystem(c.index), c.start) << c.index;
    EXPECT_EQ(r.order.GetTotalTime(), 6 * bar);
    struct Find { long time; int index; };
    for (const Find& f : {Find{-5, 0}, Find{0, 0}, Find{bar - 1, 0}, Find{bar, 1}, Find{5 * bar, 6},
                          Find{6 * bar, 6}, Find{100 * bar, 6}})
        EXPECT_EQ(r.order.FindSystemForTime(f.time), f.index) << f.time;
    EXPECT_EQ(GetMidiSystem(r.order, 5), nullptr);
    EXPECT_EQ(GetMidiSystem(r.order, 6), r.part->GetSystem(2));
    EXPECT_EQ(CPlaybackOrder().FindSystemForTime(0), -1);
    EXPECT_EQ(CPlaybackOrder().GetTimeForSystem(3), 0);
}

TEST(MidiIterators, ResetsToATime)
{
    Repeat r;
    CMidiTrackIterator forward(true, r.track, &r.order, false);
    forward.Reset(kMidiPlayTime, 240);  // an event's own time comes first
    EXPECT_EQ(Walk(forward).front(), "240:61");
    forward.Reset(kMidiPlayTime, 960);  // the start of an entry reached by a jump: its marker
    EXPECT_EQ(Walk(forward).front(), "960:marker");
    forward.Reset(kMidiPlayTime, 2401);  // after the last event
    EXPECT_FALSE(forward.MoveNext());
    CMidiTrackIterator backward(false, r.track, &r.order, false);
    backward.Reset(kMidiPlayTime, 240);  // the last event strictly before
    EXPECT_EQ(Walk(backward).front(), "0:60");
    // A model time with an order: the first pass of its system.
    CMidiTrackIterator score(true, r.track, &r.order, false);
    score.ResetScoreTime(kMidiPlayTime, 480);
    EXPECT_EQ(Walk(score).front(), "480:70");
}

TEST(MidiIterators, AMeasureRepeatingThePreviousOne)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(3, 1);
    CMidiTrack* track = part->GetTrack(1);
    d.AddNote(track->GetMeasure(0), 100, 50);
    track->GetMeasure(1)->SetRepeatLastMeasureDirect(true);
    track->GetMeasure(2)->SetRepeatLastMeasureDirect(true);
    CMidiTrackIterator it(true, track, nullptr, false);
    it.Reset(kMidiPlayTime, -1);
    std::vector<std::string> seen;
    while (NextNote(it)) {
        seen.push_back(std::to_string(it.GetCurrentPlayTime()));
        if (seen.size() == 2) {
            EXPECT_EQ(it.m_Location.GetPlayingMeasure(), track->GetMeasure(1));
            EXPECT_EQ(it.m_Location.GetEventTime(), 580);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"100", "580", "1060"}));
}

TEST(MidiIterators, MergeOrderAcrossParts)
{
    MidiDocument d;
    CMidiPart* first = d.AddPart(1, 1);
    CMidiPart* second = d.AddPart(1, 1);
    d.AddNote(second->GetTrack(1)->GetMeasure(0), 10, 2);
    d.AddNote(first->GetTrack(1)->GetMeasure(0), 10, 1);
    CMidiFlatIterator forward(true, d.midi, false);
    forward.Reset(kMidiPlayTime, -1);
    EXPECT_EQ(Walk(forward), (std::vector<std::string>{"10:1", "10:2"}));
    CMidiFlatIterator backward(false, d.midi, false);
    backward.Reset(kMidiPlayTime, 480);
    EXPECT_EQ(Walk(backward), (std::vector<std::string>{"10:2", "10:1"}));
    CMidiFlatIterator none(true, false);
    EXPECT_FALSE(none.MoveNext());
    EXPECT_TRUE(none.IsAfter());
    EXPECT_FALSE(none.IsBefore());
    EXPECT_EQ(none.GetCurrentSystem(), nullptr);
    EXPECT_EQ(none.GetCurrentAbsTime(kMidiPlayTime), LONG_MAX);
}

TEST(MidiIterators, RemovalsAndInsertionsDuringAWalk)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 3);
    CMidiTrack* one = part->GetTrack(1);
    CMidiTrack* two = part->GetTrack(2);
    CMidiTrack* three = part->GetTrack(3);
    for (CMidiNote* note : {d.AddNote(one->GetMeasure(0), 0, 1), d.AddNote(one->GetMeasure(0), 200, 3),
                            d.AddNote(two->GetMeasure(0), 150, 4)})
        note->GetTrack()->SetNoteLength(note, 50);
    CMidiNote* doomed = d.AddNote(one->GetMeasure(0), 100, 2);
    one->SetNoteLength(doomed, 50);
    CMidiFlatIterator it(true, std::vector<CMidiTrack*>{part->GetTempoTrack(), one, two}, false);
    it.Reset(kMidiPlayTime, -1);
    ASSERT_TRUE(NextNote(it));
    ASSERT_TRUE(NextNote(it));
    ASSERT_EQ(it.m_Location.m_pEvent, doomed);
    // Told first, then taken out (with its end): the walk goes on at the
    // next element.
    it.OnEventRemoved(doomed);
    doomed->RemoveSelfFromMeasure(doomed->GetMeasure(), true);
    EXPECT_EQ(PitchAt(it), 4);
    EXPECT_EQ(Walk(it), (std::vector<std::string>{"200:3"}));
    // The front's track removed: the next element of the others.
    it.Reset(kMidiPlayTime, -1);
    ASSERT_TRUE(NextNote(it));
    ASSERT_TRUE(NextNote(it));
    EXPECT_EQ(PitchAt(it), 4);
    it.OnTrackRemoved(two);
    if (PitchAt(it) < 0)
        NextNote(it);
    EXPECT_EQ(PitchAt(it), 3);
    // A track inserted joins at the current time.
    d.AddNote(three->GetMeasure(0), 50, 5);
    d.AddNote(three->GetMeasure(1), 10, 6);
    it.InsertTrack(three);
    EXPECT_EQ(Walk(it), (std::vector<std::string>{"490:6"}));
}

} // namespace
} // namespace qn::test
