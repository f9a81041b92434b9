// A small table of staff sizes: each entry is a staff's number of lines, its
// height (top line to bottom line) and its line distance, in the unit of the
// score it came from.  ENF 1.x files store one table and let each staff refer
// to an entry by index; the New Score dialog keeps one for its page-fit test.
#pragma once

#include <array>
#include <cstdint>

namespace qn {

class CENFLoader;

class CStaveSizes
{
public:
    static constexpr int kMaxEntries = 16;
    // The entry SetDefault and AddTemplate give.
    static constexpr int kDefaultLines = 5;
    static constexpr int kDefaultHeight = 100;
    static constexpr int kDefaultDistance = 25;

    struct Entry
    {
        int16_t lines = 0;
        int16_t height = 0;
        int16_t distance = 0;
    };

    // Entry `index` (0 to 15) becomes the default entry; the count stays.
    void SetDefault(int index);
    // Appends a default entry; its index, or -1 when the table is full.
    int AddTemplate();
    // The first entry with these values, a negative argument matching any
    // value in its column; -1 when none.
    int FindTemplate(int lines, int height, int distance) const;
    // The entry with this line count and height (and this line distance,
    // unless it is negative), else an appended one; -1 for a line count or
    // height of 0 or less, or when a new entry does not fit.
    int AddTemplateExt(int lines, int height, int distance);
    // Templates give no sizes of their own: 1, the table unchanged.
    int LoadTemplate(int templateIndex, int paper);
    // Among the entries of `lines` lines, the one whose height is nearest
    // (the earlier on a tie); -1 when no entry has that many lines.
    int FindWithClosestHeight(int height, int lines) const;

    // Same count and the same line counts and heights; line distances do
    // not count.
    bool IsEqual(const CStaveSizes* other) const;
    bool IsNotEqual(const CStaveSizes* other) const { return !IsEqual(other); }
    bool operator==(const CStaveSizes& other) const { return IsEqual(&other); }
    bool operator!=(const CStaveSizes& other) const { return !IsEqual(&other); }

    // The table of an ENF 1.x file: a signed 2-byte count, then count pairs
    // of 2-byte values (line count, height); the line distance is a quarter
    // of the height.  A count of 0 or below reads no pairs.  A count above 16
    // has every pair stepped over and the first 16 kept.  Pairs the data
    // cannot hold are damage (CENFException, truncated) and change nothing.
    void ImportFromENF1x(CENFLoader& loader);

    int GetCount() const { return m_nCount; }
    // Whether the index names a stored entry (0 to count - 1).
    bool IsValidIndex(int index) const { return index >= 0 && index < m_nCount && index < kMaxEntries; }
    // The entry at a valid index; an empty entry otherwise.
    Entry GetEntry(int index) const;

private:
    int16_t m_nCount = 0;
    std::array<Entry, kMaxEntries> m_entries{};
};

} // namespace qn
