// The blocked event list of a MIDI measure: its search by time finds every
// listed event, also where the list is out of time order for a moment (an
// event whose time changed before it is sorted again); it knows which
// kinds of event it holds through every change.
#include "MIDI/Model/MeasureEventList.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Model/MidiTempo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace qn {
namespace {

bool ByTime(const CMidiTrackEvent* a, const CMidiTrackEvent* b)
{
    return a->GetTime() < b->GetTime();
}

TEST(MeasureEventList, TheSearchByTimeFindsWhatTheWalkFinds)
{
    // Enough events for several blocks, many at one time (a large chord).
    std::mt19937 random(7);
    std::vector<std::unique_ptr<CMidiNote>> events;
    CMeasureEventList list;
    for (int i = 0; i < 3000; ++i) {
        auto note = std::make_unique<CMidiNote>(static_cast<uint32_t>(i + 1));
        note->SetTimes(i % 3 == 0 ? 240 : static_cast<long>(random() % 960), 0);
        list.insert(list.upper_bound(note.get(), ByTime), note.get());
        events.push_back(std::move(note));
    }
    for (const auto& event : events)
        ASSERT_EQ(list.find(event.get(), ByTime), list.find(event.get()));

    // Times changed behind the list's back: still found, by the walk.
    events[10]->SetTimes(5000, 0);
    events[11]->SetTimes(-3, 0);
    for (const auto& event : events)
        ASSERT_EQ(list.find(event.get(), ByTime), list.find(event.get()));

    CMidiNote stranger(99999);
    stranger.SetTimes(240, 0);
    EXPECT_EQ(list.find(&stranger, ByTime), -1);
    CMeasureEventList empty;
    EXPECT_EQ(empty.find(&stranger, ByTime), -1);
}

// The kinds a list says it may hold after each change, against what it holds.
TEST(MeasureEventList, ItKnowsTheKindsItHoldsThroughEveryChange)
{
    CMidiNote note(1);
    CMidiMetaKeySignature key(2);
    CMidiControlEvent control(3);
    CMidiProgramChange program(4);
    const std::vector<int> kinds = {CMidiTrackEvent::kMeta, CMidiTrackEvent::kControlChange,
                                    CMidiTrackEvent::kProgramChange};
    const auto holds = [](const CMeasureEventList& list, int status) {
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i)->GetStatus() == status)
                return true;
        return false;
    };
    struct Step
    {
        const char* name;
        std::function<void(CMeasureEventList&)> change;
    };
    const std::vector<Step> steps = {
        {"a note", [&](CMeasureEventList& l) { l.insert(0, &note); }},
        {"a key", [&](CMeasureEventList& l) { l.insert(0, &key); }},
        {"a controller", [&](CMeasureEventList& l) { l.insert(l.size(), &control); }},
        {"the key erased", [&](CMeasureEventList& l) { l.erase(0); }},
        {"the note replaced by a program change", [&](CMeasureEventList& l) { l.set(0, &program); }},
        {"assigned a key and a note", [&](CMeasureEventList& l) { l.assign({&key, &note}); }},
        {"the key replaced by a controller", [&](CMeasureEventList& l) { l.set(0, &control); }},
        {"cleared", [&](CMeasureEventList& l) { l.clear(); }},
    };
    CMeasureEventList list;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(list);
        for (const int status : kinds)
            EXPECT_EQ(list.MayHold(status), holds(list, status)) << std::hex << status;
        EXPECT_EQ(list.MayHold(CMidiTrackEvent::kNoteOn), !list.empty());
    }
}

// Every change of the list, and a touch, gives it a count it never had;
// reading leaves the count.
TEST(MeasureEventList, EveryChangeGivesItANewChangeCount)
{
    CMidiNote a(1);
    CMidiNote b(2);
    CMeasureEventList list;
    const struct
    {
        const char* name;
        std::function<void(CMeasureEventList&)> change;
    } changes[] = {
        {"insert", [&](CMeasureEventList& l) { l.insert(0, &a); }},
        {"insert another", [&](CMeasureEventList& l) { l.insert(1, &b); }},
        {"set", [&](CMeasureEventList& l) { l.set(0, &b); }},
        {"assign", [&](CMeasureEventList& l) { l.assign({&a, &b}); }},
        {"erase", [&](CMeasureEventList& l) { l.erase(0); }},
        {"touch", [](CMeasureEventList& l) { l.Touch(); }},
        {"clear", [](CMeasureEventList& l) { l.clear(); }},
    };
    std::vector<std::uint64_t> seen{list.GetChangeCount()};
    for (const auto& c : changes) {
        c.change(list);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), list.GetChangeCount()), 0) << c.name;
        seen.push_back(list.GetChangeCount());
        (void)list.snapshot();
        (void)list.find(&a);
        EXPECT_EQ(list.GetChangeCount(), seen.back()) << "reading after " << c.name;
    }
    CMeasureEventList other;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), other.GetChangeCount()), 0) << "a new list";
}

// A list's room follows what it holds: a measure of a few events keeps no
// room for a whole block (the twin of a long score has one list a staff's
// measure), and a list of many events still splits into blocks.
TEST(MeasureEventList, ItsRoomFollowsTheEventsItHolds)
{
    std::vector<std::unique_ptr<CMidiNote>> events;
    for (int i = 0; i < 3000; ++i) {
        events.push_back(std::make_unique<CMidiNote>(static_cast<uint32_t>(i + 1)));
        events.back()->SetTimes(i, 0);
    }
    struct Case {
        int events;
        std::size_t most;
    };
    for (const Case& c : {Case{1, 16}, Case{20, 64}, Case{100, 256}, Case{3000, 6000}}) {
        CMeasureEventList list;
        for (int i = 0; i < c.events; ++i)
            list.insert(list.size(), events[static_cast<std::size_t>(i)].get());
        ASSERT_EQ(list.size(), c.events);
        EXPECT_LE(list.capacity(), c.most) << c.events;
        EXPECT_GE(list.capacity(), static_cast<std::size_t>(c.events)) << c.events;
        for (int i = 0; i < c.events; ++i)
            ASSERT_EQ(list.at(i), events[static_cast<std::size_t>(i)].get()) << c.events;
    }
}

} // namespace
} // namespace qn
