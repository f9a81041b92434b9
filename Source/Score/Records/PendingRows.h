// The rows of identifiers an object keeps while it is loaded (CIDRow, one
// per reference its record holds), until every record is read and connected.
//
// A load makes them for hundreds of thousands of objects, each object's rows
// one block right after the object itself, and lets go of them all once the
// load is connected.  Freed one by one, they left a hole beside nearly every
// loaded object that the allocator can neither hand back (it is smaller than
// a page) nor fill from another thread's arena: 55 MB on a piece of 5,000
// measures.  While a CPendingRowsArena is open on a thread, the rows made on
// it are carved from the arena's own blocks instead; the blocks go back whole
// once the arena is closed and every row carved from it has been let go of,
// whichever thread lets go last.  Rows made with no arena open come from the
// heap.
#pragma once

#include "Score/Records/IDRow.h"

#include <cstddef>
#include <cstdint>

namespace qn {

class CPendingRowsStore;

// Opens an arena on the calling thread for its lifetime; arenas nest.
class CPendingRowsArena
{
public:
    CPendingRowsArena();
    ~CPendingRowsArena();
    CPendingRowsArena(const CPendingRowsArena&) = delete;
    CPendingRowsArena& operator=(const CPendingRowsArena&) = delete;

    // The blocks of every arena taken and not yet given back, and the rooms
    // ever carved from arenas (process-wide).
    static std::size_t BlocksHeld();
    static std::size_t RoomsCarved();

private:
    CPendingRowsStore* m_store;
    CPendingRowsStore* m_outer;
};

// The rows themselves: a vector of CIDRow in what the object needs of one.
// It takes one pointer in its object: the count, the room and the store the
// room was carved from head the rows in their own block.
class CPendingRows
{
public:
    using iterator = CIDRow*;
    using const_iterator = const CIDRow*;

    CPendingRows() = default;
    CPendingRows(const CPendingRows& other);
    CPendingRows(CPendingRows&& other) noexcept;
    CPendingRows& operator=(const CPendingRows& other);
    CPendingRows& operator=(CPendingRows&& other) noexcept;
    ~CPendingRows() { release(); }

    std::size_t size() const { return m_head != nullptr ? m_head->size : 0; }
    bool empty() const { return size() == 0; }
    CIDRow& operator[](std::size_t i) { return Rows()[i]; }
    const CIDRow& operator[](std::size_t i) const { return Rows()[i]; }
    iterator begin() { return Rows(); }
    iterator end() { return Rows() + size(); }
    const_iterator begin() const { return Rows(); }
    const_iterator end() const { return Rows() + size(); }

    // Grows or shrinks to `count` rows; new rows are empty.
    void resize(std::size_t count);
    void clear();
    // Empties the rows and gives their room back.
    void release();
    // Whether the rows were carved from an arena.
    bool InArena() const { return m_head != nullptr && m_head->store != nullptr; }

private:
    struct Head
    {
        std::uint32_t size;
        std::uint32_t capacity;
        CPendingRowsStore* store;  // null: the room came from the heap
    };

    CIDRow* Rows() { return m_head != nullptr ? reinterpret_cast<CIDRow*>(m_head + 1) : nullptr; }
    const CIDRow* Rows() const { return m_head != nullptr ? reinterpret_cast<const CIDRow*>(m_head + 1) : nullptr; }
    std::size_t Capacity() const { return m_head != nullptr ? m_head->capacity : 0; }
    // Room for `count` rows, the rows moved into it.
    void Reallocate(std::size_t count);

    Head* m_head = nullptr;
};

} // namespace qn
