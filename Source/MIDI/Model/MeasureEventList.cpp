#include "MIDI/Model/MeasureEventList.h"

#include "MIDI/Model/MidiModel.h"

#include <atomic>

namespace qn {

std::uint64_t CMeasureEventList::NextChangeCount()
{
    // Relaxed: the counts only need to differ, not to order anything.
    static std::atomic<std::uint64_t> s_count{0};
    return s_count.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::size_t CMeasureEventList::KindOf(int status)
{
    if (status < 0xA0)
        return 0;
    return status >= 0xF0 ? 6 : static_cast<std::size_t>((status >> 4) - 0x9);
}

void CMeasureEventList::Count(const CMidiTrackEvent* event, int delta)
{
    if (event != nullptr)
        m_kinds[KindOf(event->GetStatus())] += delta;
}

bool CMeasureEventList::MayHold(int status) const
{
    const std::size_t kind = KindOf(status);
    return kind == 0 ? m_nSize > 0 : m_kinds[kind] > 0;
}

void CMeasureEventList::Locate(int index, std::size_t& block, std::size_t& offset) const
{
    block = 0;
    offset = 0;
    int remaining = index;
    for (; block < m_blocks.size(); ++block) {
        const int length = static_cast<int>(m_blocks[block].size());
        if (remaining < length) {
            offset = static_cast<std::size_t>(remaining);
            return;
        }
        remaining -= length;
    }
    // The end: after the last event of the last block.
    if (!m_blocks.empty()) {
        block = m_blocks.size() - 1;
        offset = m_blocks.back().size();
    }
}

CMidiTrackEvent* CMeasureEventList::at(int index) const
{
    if (index < 0 || index >= m_nSize)
        return nullptr;
    std::size_t block = 0;
    std::size_t offset = 0;
    Locate(index, block, offset);
    return m_blocks[block][offset];
}

void CMeasureEventList::set(int index, CMidiTrackEvent* event)
{
    if (index < 0 || index >= m_nSize)
        return;
    std::size_t block = 0;
    std::size_t offset = 0;
    Locate(index, block, offset);
    Count(m_blocks[block][offset], -1);
    m_blocks[block][offset] = event;
    Count(event, +1);
    Touch();
}

int CMeasureEventList::find(const CMidiTrackEvent* event) const
{
    int position = 0;
    for (const auto& block : m_blocks)
        for (const CMidiTrackEvent* listed : block) {
            if (listed == event)
                return position;
            ++position;
        }
    return -1;
}

void CMeasureEventList::insert(int index, CMidiTrackEvent* event)
{
    if (index < 0)
        index = 0;
    if (index > m_nSize)
        index = m_nSize;
    // A first block grows as its events come: most measures hold a few
    // dozen, and room for a whole block in each would take 4 KB a measure.
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kFirstRoom);
    }
    std::size_t block = 0;
    std::size_t offset = 0;
    Locate(index, block, offset);
    std::vector<CMidiTrackEvent*>& target = m_blocks[block];
    target.insert(target.begin() + static_cast<std::ptrdiff_t>(offset), event);
    ++m_nSize;
    Count(event, +1);
    Touch();
    if (target.size() >= 2 * kSplitAt) {
        std::vector<CMidiTrackEvent*> upper(target.begin() + static_cast<std::ptrdiff_t>(kSplitAt), target.end());
        target.resize(kSplitAt);
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(upper));
    }
}

void CMeasureEventList::erase(int index)
{
    if (index < 0 || index >= m_nSize)
        return;
    std::size_t block = 0;
    std::size_t offset = 0;
    Locate(index, block, offset);
    std::vector<CMidiTrackEvent*>& target = m_blocks[block];
    Count(target[offset], -1);
    target.erase(target.begin() + static_cast<std::ptrdiff_t>(offset));
    --m_nSize;
    Touch();
    if (target.empty())
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(block));
}

void CMeasureEventList::clear()
{
    m_blocks.clear();
    m_nSize = 0;
    m_kinds.fill(0);
    Touch();
}

std::size_t CMeasureEventList::capacity() const
{
    std::size_t room = 0;
    for (const auto& block : m_blocks)
        room += block.capacity();
    return room;
}

std::vector<CMidiTrackEvent*> CMeasureEventList::snapshot() const
{
    std::vector<CMidiTrackEvent*> events;
    events.reserve(static_cast<std::size_t>(m_nSize));
    for (const auto& block : m_blocks)
        events.insert(events.end(), block.begin(), block.end());
    return events;
}

void CMeasureEventList::assign(const std::vector<CMidiTrackEvent*>& events)
{
    m_blocks.clear();
    for (std::size_t from = 0; from < events.size(); from += kSplitAt) {
        const std::size_t to = from + kSplitAt < events.size() ? from + kSplitAt : events.size();
        m_blocks.emplace_back(events.begin() + static_cast<std::ptrdiff_t>(from),
                              events.begin() + static_cast<std::ptrdiff_t>(to));
    }
    m_nSize = static_cast<int>(events.size());
    m_kinds.fill(0);
    for (const CMidiTrackEvent* event : events)
        Count(event, +1);
    Touch();
}

} // namespace qn
