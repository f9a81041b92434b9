// The score's automatic drum track: drum patterns placed over ranges of
// measures (0-based, the last inclusive; 2147483647 runs to the end); an
// entry without a name is a silence.  A plain value, copied whole.
//
// Block inside the score's record (numbers big-endian): the number of named
// entries (2 bytes), then per named entry its first and last measure
// (4 bytes each) and its name (string, UTF-8).  Files of version 295 and
// older hold a single name instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qn {

class CENFLoader;
class CENFSaver;

class CDrumPatternList
{
public:
    static constexpr uint32_t kToTheEnd = 2147483647;

    struct Entry
    {
        std::string name;  // the pattern's file name; empty: silence
        uint32_t first = 0;
        uint32_t last = kToTheEnd;

        bool operator==(const Entry& other) const
        {
            return name == other.name && first == other.first && last == other.last;
        }
    };

    // True when some entry would play.  Pattern files are not read yet, so
    // no entry has events and nothing plays.
    bool IsUsefull() const { return false; }
    // Removes every entry.
    void RemoveAll() { m_entries.clear(); }
    // Appends an entry placed over the measures.
    void Add(const std::string& name, uint32_t first, uint32_t last);

    const std::vector<Entry>& GetEntries() const { return m_entries; }

    void Save(CENFSaver& saver) const;
    void Load(CENFLoader& loader);

    bool operator==(const CDrumPatternList& other) const { return m_entries == other.m_entries; }
    bool operator!=(const CDrumPatternList& other) const { return !(*this == other); }

private:
    std::vector<Entry> m_entries;
};

} // namespace qn
