// The blocked event list of a MIDI measure: its search by time finds every
// listed event, also where the list is out of time order for a moment (an
// event whose time changed before it is sorted again).
#include "MIDI/MeasureEventList.h"
#include "MIDI/MidiEvents.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace qn
