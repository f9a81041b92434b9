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

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    CIDRow& operator[](std::size_t i) { return m_rows[i]; }
    const CIDRow& operator[](std::size_t i) const { return m_rows[i]; }
    iterator begin() { return m_rows; }
    iterator end() { return m_rows + m_size; }
    const_iterator begin() const { return m_rows; }
    const_iterator end() const { return m_rows + m_size; }

    // New rows are empty; a shorter shape keeps the first rows.
    void resize(std::size_t count);
    void clear();
    // Empties the rows and gives their room back.
    void release();
    // True when the rows' room was carved from an arena.
    bool InArena() const { return m_store != nullptr; }

private:
    // Room for `count` rows with the rows held moved into it.
    void Reallocate(std::size_t count);
    void Steal(CPendingRows& other) noexcept;

    CIDRow* m_rows = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
    CPendingRowsStore* m_store = nullptr;
};

} // namespace qn
