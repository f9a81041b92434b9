// The objects of a load by identifier, as the connection of its records
// looks them up.
//
// A load of a long score enters hundreds of thousands of objects: a node map
// took some 40 bytes an object, in a block each, and lived beside the
// objects' identifier rows while they were connected.  The table is one
// sorted array of identifier and object (16 bytes an object).  A score
// file's records carry the identifiers the save numbered in record order,
// so they mostly run without gaps: a look-up first tries the place the
// identifier would have in a table without gaps, and searches only when the
// entry there is another one.  The identifiers stay untrusted: any values,
// in any order, with gaps, are found or not found as in any map.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace qn {

class CScoreObject;

class CIDTable
{
public:
    using Entry = std::pair<unsigned, CScoreObject*>;

    CIDTable() = default;
    // The entries in order of entry: of two with one identifier the later
    // one stays.
    CIDTable(std::initializer_list<Entry> entries);

    // Takes the entries in order of entry (replacing what the table held);
    // of two with one identifier the later one stays.
    void Assign(std::vector<Entry> entries);
    void clear() { m_entries.clear(); }

    // The object entered under the identifier, or null.
    CScoreObject* Find(unsigned id) const;
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // The bytes the entries take.
    std::size_t Bytes() const { return m_entries.capacity() * sizeof(Entry); }

private:
    std::vector<Entry> m_entries;  // by identifier, each identifier once
};

} // namespace qn
