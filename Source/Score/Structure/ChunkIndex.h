#pragma once

// The index a long measure list keeps of its chunks: for each chunk listed,
// how often it is listed and the place of one occurrence.  One flat table of
// keys and places (open addressing, linear probing, a power-of-two
// capacity, deletion by shifting the entries after it back), so a look-up
// reads one slot and the table grows without a node per chunk.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

namespace qn {

class CMeasureChunk;

class CChunkIndex
{
public:
    using ChunkIterator = std::list<CMeasureChunk*>::iterator;

    CChunkIndex() = default;
    CChunkIndex(const CChunkIndex&) = delete;
    CChunkIndex& operator=(const CChunkIndex&) = delete;

    // Room for `count` chunks without growing.
    void Reserve(std::size_t count);
    // Whether the chunk is listed (the pointer is only compared).
    bool Contains(const CMeasureChunk* chunk) const { return FindSlot(chunk) != kNone; }
    // How often the chunk is listed (0 when it is not).
    int Count(const CMeasureChunk* chunk) const;
    // The place of the chunk when it is listed exactly once.
    bool FindSingle(const CMeasureChunk* chunk, ChunkIterator& at) const;
    // One more occurrence of the chunk; the first one is at `at`.
    void Add(const CMeasureChunk* chunk, ChunkIterator at);
    // Forgets the chunk; returns how often it was listed.
    int Remove(const CMeasureChunk* chunk);
    std::size_t Size() const { return m_nSize; }

private:
    // A key's low bit (chunks are aligned) tells that the chunk is listed
    // more than once; its count is then kept in m_repeats.
    static constexpr std::uintptr_t kRepeated = 1;
    static constexpr std::size_t kNone = ~std::size_t{0};
    static constexpr std::size_t kMinCapacity = 64;

    struct Slot
    {
        std::uintptr_t key = 0;  // 0: empty
        ChunkIterator at;
    };

    static std::uintptr_t KeyOf(const CMeasureChunk* chunk) { return reinterpret_cast<std::uintptr_t>(chunk); }
    std::size_t Home(std::uintptr_t key) const;
    std::size_t FindSlot(const CMeasureChunk* chunk) const;
    void Grow(std::size_t capacity);

    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_nCapacity = 0;  // 0 or a power of two
    unsigned m_nShift = 64;
    std::size_t m_nSize = 0;
    std::unordered_map<std::uintptr_t, int> m_repeats;
};

} // namespace qn
