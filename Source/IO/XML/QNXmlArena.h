// The memory of an XML tree's nodes: blocks carved in order, all let go of at
// once with the tree.  A reader that builds one tree after another (a long
// file read a measure at a time) shares one CQNXmlBlockStore among them,
// which keeps the blocks a tree let go of for the next one: after its first
// trees the reading takes no more heap for its nodes, and what the caller
// makes of each tree is not scattered among the holes of the trees let go of.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace qn {

// Blocks of one size, kept when given back (up to a bound) and handed out
// again before any new one is made.
class CQNXmlBlockStore
{
public:
    static constexpr std::size_t kBlockSize = 16 * 1024;
    // The blocks kept for the next tree at most (1 MB); the rest go back to
    // the heap.
    static constexpr std::size_t kMaxKept = 64;

    CQNXmlBlockStore() = default;
    ~CQNXmlBlockStore();

    CQNXmlBlockStore(const CQNXmlBlockStore&) = delete;
    CQNXmlBlockStore& operator=(const CQNXmlBlockStore&) = delete;

    // A block of kBlockSize bytes: a kept one, else a new one.
    void* Take();
    void GiveBack(void* block);

    std::size_t GetKeptCount() const { return m_kept.size(); }
    // The blocks made from the heap so far.
    std::size_t GetMadeCount() const { return m_nMade; }

private:
    std::vector<void*> m_kept;
    std::size_t m_nMade = 0;
};

// One tree's node memory.  Without a store its blocks come from the heap and
// go back to it.
class CQNXmlArena
{
public:
    // What one allocation may take at most, and the alignment of each.
    static constexpr std::size_t kAlignment = alignof(std::max_align_t);
    static constexpr std::size_t kMaxAllocation = CQNXmlBlockStore::kBlockSize - kAlignment;

    explicit CQNXmlArena(std::shared_ptr<CQNXmlBlockStore> store = nullptr);
    ~CQNXmlArena();

    CQNXmlArena(const CQNXmlArena&) = delete;
    CQNXmlArena& operator=(const CQNXmlArena&) = delete;

    // Room for `bytes` (at most kMaxAllocation), aligned to kAlignment.
    void* Allocate(std::size_t bytes);
    // Every block goes (to the store, else to the heap); what was carved
    // from them must no longer be used.
    void Clear();

    std::size_t GetBlockCount() const { return m_nBlocks; }

private:
    std::shared_ptr<CQNXmlBlockStore> m_pStore;
    // The blocks in a chain through their first bytes, the newest first.
    void* m_pBlocks = nullptr;
    std::size_t m_nBlocks = 0;
    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
};

} // namespace qn
