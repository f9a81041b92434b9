// The staff-size table of the page layout: a count and at most 16 entries of
// two 16-bit values, the second of which the ENF 1.x import takes as a
// staff's height in pixels.  The least form so far: the 1.x import's reader
// and the lookups it needs (the page layout dialogs will add the rest).
#pragma once

#include <array>
#include <cstdint>

namespace qn {

class CENFLoader;

class CStaveSizes
{
public:
    static constexpr int kMaxEntries = 16;

    struct Entry
    {
        uint16_t first = 0;
        uint16_t second = 0;
    };

    // The table of an ENF 1.x file: a signed 2-byte count, then count pairs
    // of 2-byte values.  A count of 0 or below reads no pairs; a count above
    // 16 does not fit the table and is damage (CENFException, badCount).
    void ImportFromENF1x(CENFLoader& loader);

    int GetCount() const { return m_nCount; }
    // Whether the index names a stored entry (0 to count - 1).
    bool IsValidIndex(int index) const { return index >= 0 && index < m_nCount && index < kMaxEntries; }
    // The entry at a valid index; a default entry otherwise.
    Entry GetEntry(int index) const;

private:
    int16_t m_nCount = 0;
    std::array<Entry, kMaxEntries> m_entries{};
};

} // namespace qn
