// Which kinds of chunk a measure or system holds: a count per type code
// (compared as unsigned), empty when made.  The measure and system code
// fills it: each chunk adds one to its code, and 'kysg' and 'tmsg' are added
// where a key or time signature begins.
#pragma once

#include <cstdint>
#include <map>

namespace qn {

class CExistanceMap
{
public:
    void Add(uint32_t type, int count = 1) { m_counts[type] += count; }
    // The count of the code, 0 when it was never added.
    int GetCount(uint32_t type) const
    {
        const auto found = m_counts.find(type);
        return found != m_counts.end() ? found->second : 0;
    }
    bool Contains(uint32_t type) const { return GetCount(type) != 0; }
    bool IsEmpty() const { return m_counts.empty(); }
    void Clear() { m_counts.clear(); }
    const std::map<uint32_t, int>& GetCounts() const { return m_counts; }

private:
    std::map<uint32_t, int> m_counts;
};

} // namespace qn
