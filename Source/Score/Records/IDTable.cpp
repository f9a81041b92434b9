#include "Score/Records/IDTable.h"

#include <algorithm>
#include <iterator>

namespace qn {

CIDTable::CIDTable(std::initializer_list<Entry> entries)
{
    Assign(std::vector<Entry>(entries));
}

void CIDTable::Assign(std::vector<Entry> entries)
{
    // Entries in order of identifier, those of one identifier in order of
    // entry; the last of each run is the one kept.
    const auto byId = [](const Entry& a, const Entry& b) { return a.first < b.first; };
    if (!std::is_sorted(entries.begin(), entries.end(), byId))
        std::stable_sort(entries.begin(), entries.end(), byId);
    auto out = entries.begin();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const auto next = std::next(it);
        if (next != entries.end() && next->first == it->first)
            continue;
        *out++ = *it;
    }
    entries.erase(out, entries.end());
    entries.shrink_to_fit();
    m_entries = std::move(entries);
}

CScoreObject* CIDTable::Find(unsigned id) const
{
    if (m_entries.empty() || id < m_entries.front().first || id > m_entries.back().first)
        return nullptr;
    // Where the identifier would be in a table without gaps.
    const std::size_t guess = id - m_entries.front().first;
    if (guess < m_entries.size() && m_entries[guess].first == id)
        return m_entries[guess].second;
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                        [](const Entry& entry, unsigned value) { return entry.first < value; });
    return found != m_entries.end() && found->first == id ? found->second : nullptr;
}

} // namespace qn
