// An allocator for the nodes of a linked container (std::list): the nodes,
// all of one size, are carved out of blocks that grow with the container and
// go back to a free list of their own, so that a list of hundreds of
// thousands of entries (a long score's objects) costs a few dozen heap
// blocks instead of one per entry, and its entries lie next to each other.
// The blocks are freed when the container and every copy of its allocator
// are gone.  Requests of another size or of several elements go to the heap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace qn {

// The blocks and free list behind one container's allocators.
class CNodePool
{
public:
    CNodePool() = default;
    CNodePool(const CNodePool&) = delete;
    CNodePool& operator=(const CNodePool&) = delete;

    // The pool serves the first size it is asked for (rounded up to the
    // alignment and to a link's size); null for any other.
    void* Allocate(std::size_t size, std::size_t alignment)
    {
        const std::size_t slot = Slot(size, alignment);
        if (m_slot == 0)
            m_slot = slot;
        else if (slot != m_slot)
            return nullptr;
        if (m_free == nullptr)
            Grow();
        Link* node = m_free;
        m_free = node->next;
        return node;
    }
    bool Serves(std::size_t size, std::size_t alignment) const { return m_slot != 0 && Slot(size, alignment) == m_slot; }
    void Deallocate(void* node)
    {
        auto* link = static_cast<Link*>(node);
        link->next = m_free;
        m_free = link;
    }

private:
    struct Link
    {
        Link* next;
    };
    static constexpr std::size_t kFirstBlock = 64;
    static constexpr std::size_t kLargestBlock = 16384;

    static std::size_t Slot(std::size_t size, std::size_t alignment)
    {
        const std::size_t align = std::max(alignment, alignof(Link));
        return (std::max(size, sizeof(Link)) + align - 1) / align * align;
    }
    void Grow()
    {
        m_blockCount = m_blocks.empty() ? kFirstBlock : std::min(kLargestBlock, 2 * m_blockCount);
        m_blocks.emplace_back(new char[m_blockCount * m_slot]);
        char* bytes = m_blocks.back().get();
        // Handed out first to last, so that a list built in one go lies in
        // order.
        for (std::size_t i = m_blockCount; i-- > 0;)
            Deallocate(bytes + i * m_slot);
    }

    std::size_t m_slot = 0;
    std::size_t m_blockCount = 0;
    Link* m_free = nullptr;
    std::vector<std::unique_ptr<char[]>> m_blocks;
};

template <typename T>
class CNodePoolAllocator
{
public:
    using value_type = T;

    CNodePoolAllocator() : m_pool(std::make_shared<CNodePool>()) {}
    // Copies (and moves, which copy) share the pool: a container moved from
    // still allocates from it.
    CNodePoolAllocator(const CNodePoolAllocator&) = default;
    template <typename U>
    CNodePoolAllocator(const CNodePoolAllocator<U>& other) noexcept : m_pool(other.m_pool)
    {
    }

    T* allocate(std::size_t count)
    {
        if (count == 1 && alignof(T) <= alignof(std::max_align_t))
            if (void* node = m_pool->Allocate(sizeof(T), alignof(T)))
                return static_cast<T*>(node);
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if (count == 1 && alignof(T) <= alignof(std::max_align_t) && m_pool->Serves(sizeof(T), alignof(T)))
            m_pool->Deallocate(pointer);
        else
            ::operator delete(pointer);
    }

    template <typename U>
    bool operator==(const CNodePoolAllocator<U>& other) const noexcept
    {
        return m_pool == other.m_pool;
    }
    template <typename U>
    bool operator!=(const CNodePoolAllocator<U>& other) const noexcept
    {
        return m_pool != other.m_pool;
    }

private:
    template <typename U>
    friend class CNodePoolAllocator;
    std::shared_ptr<CNodePool> m_pool;
};

} // namespace qn
