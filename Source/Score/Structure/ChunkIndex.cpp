#include "Score/Structure/ChunkIndex.h"

#include <utility>

namespace qn {

namespace {

// Fibonacci hashing after folding the address's higher bits into its
// lower ones: the product's top bits pick the slot.  Without the fold,
// chunks allocated at some fixed distances from each other (as a run of
// events of one size is) line up into long runs of the table.
std::uint64_t Mix(std::uint64_t key)
{
    key ^= key >> 11;
    return key * 0x9E3779B97F4A7C15ull;
}

} // namespace

std::size_t CChunkIndex::Home(std::uintptr_t key) const
{
    return static_cast<std::size_t>(Mix(static_cast<std::uint64_t>(key)) >> m_nShift);
}

std::size_t CChunkIndex::FindSlot(const CMeasureChunk* chunk) const
{
    if (m_nSize == 0 || chunk == nullptr)
        return kNone;
    const std::uintptr_t key = KeyOf(chunk);
    const std::size_t mask = m_nCapacity - 1;
    for (std::size_t at = Home(key);; at = (at + 1) & mask) {
        const std::uintptr_t held = m_slots[at].key;
        if (held == 0)
            return kNone;
        if ((held & ~kRepeated) == key)
            return at;
    }
}

int CChunkIndex::Count(const CMeasureChunk* chunk) const
{
    const std::size_t at = FindSlot(chunk);
    if (at == kNone)
        return 0;
    if ((m_slots[at].key & kRepeated) == 0)
        return 1;
    return m_repeats.at(KeyOf(chunk));
}

bool CChunkIndex::FindSingle(const CMeasureChunk* chunk, ChunkIterator& at) const
{
    const std::size_t slot = FindSlot(chunk);
    if (slot == kNone || (m_slots[slot].key & kRepeated) != 0)
        return false;
    at = m_slots[slot].at;
    return true;
}

void CChunkIndex::Reserve(std::size_t count)
{
    std::size_t capacity = kMinCapacity;
    while (capacity < count * 2)
        capacity *= 2;
    if (capacity > m_nCapacity)
        Grow(capacity);
}

void CChunkIndex::Grow(std::size_t capacity)
{
    std::unique_ptr<Slot[]> old = std::move(m_slots);
    const std::size_t oldCapacity = m_nCapacity;
    m_slots = std::make_unique<Slot[]>(capacity);
    m_nCapacity = capacity;
    m_nShift = 64;
    for (std::size_t size = capacity; size > 1; size /= 2)
        --m_nShift;
    const std::size_t mask = m_nCapacity - 1;
    for (std::size_t i = 0; i < oldCapacity; ++i) {
        if (old[i].key == 0)
            continue;
        std::size_t at = Home(old[i].key & ~kRepeated);
        while (m_slots[at].key != 0)
            at = (at + 1) & mask;
        m_slots[at] = old[i];
    }
}

void CChunkIndex::Add(const CMeasureChunk* chunk, ChunkIterator at)
{
    const std::uintptr_t key = KeyOf(chunk);
    if (m_nSize != 0) {
        const std::size_t held = FindSlot(chunk);
        if (held != kNone) {
            Slot& slot = m_slots[held];
            if ((slot.key & kRepeated) == 0) {
                slot.key |= kRepeated;
                m_repeats[key] = 2;
            } else {
                ++m_repeats[key];
            }
            return;
        }
    }
    if ((m_nSize + 1) * 2 > m_nCapacity)
        Grow(m_nCapacity == 0 ? kMinCapacity : m_nCapacity * 2);
    const std::size_t mask = m_nCapacity - 1;
    std::size_t slot = Home(key);
    while (m_slots[slot].key != 0)
        slot = (slot + 1) & mask;
    m_slots[slot].key = key;
    m_slots[slot].at = at;
    ++m_nSize;
}

int CChunkIndex::Remove(const CMeasureChunk* chunk)
{
    std::size_t hole = FindSlot(chunk);
    if (hole == kNone)
        return 0;
    int count = 1;
    if ((m_slots[hole].key & kRepeated) != 0) {
        const auto repeat = m_repeats.find(KeyOf(chunk));
        count = repeat->second;
        m_repeats.erase(repeat);
    }
    --m_nSize;
    // The entries after the hole up to the next empty slot move back into
    // it when their home does not lie between the hole and where they are.
    const std::size_t mask = m_nCapacity - 1;
    for (std::size_t next = (hole + 1) & mask; m_slots[next].key != 0; next = (next + 1) & mask) {
        const std::size_t home = Home(m_slots[next].key & ~kRepeated);
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays)
            continue;
        m_slots[hole] = m_slots[next];
        hole = next;
    }
    m_slots[hole] = Slot{};
    return count;
}

} // namespace qn
