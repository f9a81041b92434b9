// A pool of layout entries (hit rectangles, edit handles) addressed by
// index, with a stack of free indexes.  When no index is free the pool
// grows by 1000 entries.  Entries never move, so a reference stays valid
// while the pool grows.  A pool that goes makes every chunk forget the
// entries it still holds (each entry's LeaveChunk).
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

    // Takes a free entry, prepares it (its Initialize) and returns its index.
    int TakeFree()
    {
        if (m_free.empty()) {
            const int first = static_cast<int>(m_entries.size());
            m_entries.resize(m_entries.size() + kGrowth);
            // The lowest new index is taken first.
            for (int index = first + kGrowth - 1; index >= first; --index)
                m_free.push_back(index);
        }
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

private:
    std::deque<T> m_entries;
    std::vector<int> m_free;
};

} // namespace qn
