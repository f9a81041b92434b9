// The sorted event list of a MIDI measure: events in blocks of a few
// hundred, so that a measure of tens of thousands of events (a long
// recording, a file with one measure) still takes each new event in
// about the time of a search.  Positions are counted over all blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qn {

class CMidiTrackEvent;

class CMeasureEventList
{
public:
    int size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    CMidiTrackEvent* at(int index) const;
    void set(int index, CMidiTrackEvent* event);
    CMidiTrackEvent* front() const { return m_nSize > 0 ? m_blocks.front().front() : nullptr; }
    CMidiTrackEvent* back() const { return m_nSize > 0 ? m_blocks.back().back() : nullptr; }
    // The position of the event, -1 when it is not listed.
    int find(const CMidiTrackEvent* event) const;
    // The same, first looked for among the events `less` ranks equal to it
    // (a search), then, when the list is not in that order just now, along
    // the whole list.
    template <typename Less>
    int find(const CMidiTrackEvent* event, Less less) const;
    // The first position whose event `less(event, listed)` puts after the
    // event; the list must be ordered by `less`.
    template <typename Less>
    int upper_bound(const CMidiTrackEvent* event, Less less) const;
    void insert(int index, CMidiTrackEvent* event);
    void erase(int index);
    void clear();
    // The room the blocks hold for events, used or not.
    std::size_t capacity() const;
    // The events in order.
    std::vector<CMidiTrackEvent*> snapshot() const;
    void assign(const std::vector<CMidiTrackEvent*>& events);
    // False when the list holds no event of the status's kind (control
    // change, program change, pressure, pitch bend, system and meta events
    // are counted; a note may turn from on to off once read, so notes
    // always answer true): a walk along a track skips such measures unread.
    bool MayHold(int status) const;

    // A count raised by every change of the list (set, insert, erase,
    // clear, assign) and by Touch, which the measure calls when one of its
    // events changes a value.  All lists draw their counts from one rising
    // sequence, so that a new list never shows the count of one that went
    // before it (a view compares the count of a measure it finds at an
    // address it saw before).
    std::uint64_t GetChangeCount() const { return m_nChangeCount; }
    void Touch() { m_nChangeCount = NextChangeCount(); }

private:
    static std::uint64_t NextChangeCount();

    // The counted kinds: status 0xA0 to 0xF0 and up (0 for the rest).
    static std::size_t KindOf(int status);
    void Count(const CMidiTrackEvent* event, int delta);

    static constexpr std::size_t kSplitAt = 512;
    static constexpr std::size_t kFirstRoom = 16;
    // The block and the place in it of a position (the end: one past the
    // last block's end).
    void Locate(int index, std::size_t& block, std::size_t& offset) const;
    // The first block whose last event `after` answers true for (the
    // blocks' ends are in order); the number of blocks when none.
    template <typename After>
    std::size_t FirstBlockEndingAfter(After after) const;

    std::vector<std::vector<CMidiTrackEvent*>> m_blocks;
    int m_nSize = 0;
    std::array<int, 7> m_kinds{};
    std::uint64_t m_nChangeCount = NextChangeCount();
};

template <typename After>
std::size_t CMeasureEventList::FirstBlockEndingAfter(After after) const
{
    std::size_t lo = 0;
    std::size_t hi = m_blocks.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (after(m_blocks[mid].back()))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

template <typename Less>
int CMeasureEventList::upper_bound(const CMidiTrackEvent* event, Less less) const
{
    // The first block whose last event comes after the event holds the place.
    const std::size_t lo =
        FirstBlockEndingAfter([&](const CMidiTrackEvent* last) { return less(event, last); });
    if (lo == m_blocks.size())
        return m_nSize;
    int before = 0;
    for (std::size_t i = 0; i < lo; ++i)
        before += static_cast<int>(m_blocks[i].size());
    const std::vector<CMidiTrackEvent*>& block = m_blocks[lo];
    std::size_t a = 0;
    std::size_t b = block.size();
    while (a < b) {
        const std::size_t mid = (a + b) / 2;
        if (less(event, block[mid]))
            b = mid;
        else
            a = mid + 1;
    }
    return before + static_cast<int>(a);
}

template <typename Less>
int CMeasureEventList::find(const CMidiTrackEvent* event, Less less) const
{
    // The first block whose last event does not come before the event.
    const std::size_t lo =
        FirstBlockEndingAfter([&](const CMidiTrackEvent* last) { return !less(last, event); });
    int before = 0;
    for (std::size_t i = 0; i < lo; ++i)
        before += static_cast<int>(m_blocks[i].size());
    for (std::size_t b = lo; b < m_blocks.size(); ++b) {
        const std::vector<CMidiTrackEvent*>& block = m_blocks[b];
        std::size_t a = 0;
        if (b == lo) {
            std::size_t z = block.size();
            while (a < z) {
                const std::size_t mid = (a + z) / 2;
                if (less(block[mid], event))
                    a = mid + 1;
                else
                    z = mid;
            }
        }
        // The end of the run of events equal to it in this block; the run is
        // looked through from both ends by identity alone (new events go
        // after their equals, so a recent one is near the end).
        std::size_t z = a;
        std::size_t hi = block.size();
        while (z < hi) {
            const std::size_t mid = (z + hi) / 2;
            if (less(event, block[mid]))
                hi = mid;
            else
                z = mid + 1;
        }
        for (std::size_t i = a, j = z; i < j; ++i) {
            if (block[i] == event)
                return before + static_cast<int>(i);
            if (block[--j] == event)
                return before + static_cast<int>(j);
        }
        if (z < block.size())
            return find(event);  // the run ends here without it
        before += static_cast<int>(block.size());
    }
    return find(event);
}

} // namespace qn
