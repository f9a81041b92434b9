// A pool of layout entries (hit rectangles, edit handles, lane rectangles,
// property markers) addressed by index, with a stack of free indexes.
// Reserve grows the pool; when no index is free TakeFree grows it by 1000
// entries.  The new indexes go on the stack in rising order, so the highest
// new one is handed out first (999 from a fresh pool of 1000, then 998 ...;
// 1999 after the first growth).  Entries never move, so an entry's index
// and any reference to it stay valid while the pool grows; holders still
// keep indexes.  A pool none of whose entries is taken may let go of their
// storage (after a long score's every page let go of its rectangles).  A pool that goes makes every chunk forget the entries it
// still holds (each entry's LeaveChunk).
#pragma once

#include <deque>
#include <vector>

namespace qn {

template <typename T>
class CRectManager
{
public:
    static constexpr int kGrowth = 1000;

    CRectManager() = default;
    ~CRectManager()
    {
        for (T& entry : m_entries)
            entry.LeaveChunk();
    }
    CRectManager(const CRectManager&) = delete;
    CRectManager& operator=(const CRectManager&) = delete;

    // Grows the pool to `capacity` entries; nothing below the capacity.
    void Reserve(int capacity)
    {
        const int first = GetSize();
        if (capacity <= first)
            return;
        m_entries.resize(static_cast<std::size_t>(capacity));
        for (int index = first; index < capacity; ++index)
            m_free.push_back(index);
    }

    // Takes the free index on top of the stack, prepares its entry (its
    // Initialize) and returns the index.
    int TakeFree()
    {
        if (m_free.empty())
            Reserve(GetSize() + kGrowth);
        const int index = m_free.back();
        m_free.pop_back();
        m_entries[static_cast<std::size_t>(index)].Initialize(this, index);
        return index;
    }
    // Puts the index back on the free stack (its entry's Free calls this).
    void Release(int index)
    {
        if (Get(index) != nullptr)
            m_free.push_back(index);
    }

    // The entry, or null for an index outside the pool.
    T* Get(int index)
    {
        return index >= 0 && static_cast<std::size_t>(index) < m_entries.size()
                   ? &m_entries[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    int GetSize() const { return static_cast<int>(m_entries.size()); }
    int GetFreeCount() const { return static_cast<int>(m_free.size()); }

    // While no entry is taken, lets go of the storage of every entry and
    // begins again as a new pool of kGrowth entries; false, with nothing
    // changed, while any entry is taken.
    bool ReleaseStorageIfUnused()
    {
        if (m_free.size() != m_entries.size())
            return false;
        std::deque<T>().swap(m_entries);
        std::vector<int>().swap(m_free);
        Reserve(kGrowth);
        return true;
    }

private:
    std::deque<T> m_entries;
    std::vector<int> m_free;
};

} // namespace qn
