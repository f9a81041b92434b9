// The page's columns as bit strings, for the searches that count the black
// pixels of the same columns over and over between varying limits: each
// column is unpacked from the run-length image the first time it is asked
// for, after which a count is a few word operations.  The counts are those
// of noteimage::ColumnBlack; the image must not change while the object
// lives.
#pragma once

#include <cstdint>
#include <vector>

namespace qn {

class CRLE;

class ColumnBits
{
public:
    // rle may be null: every count is then 0.
    explicit ColumnBits(const CRLE* rle);

    // Black pixels of column x with top <= y < bottom, clipped to the page;
    // 0 off the page.
    int Black(int x, int top, int bottom) const;

private:
    const uint64_t* Column(int x) const;

    const CRLE* m_rle;
    int m_width = 0, m_height = 0, m_words = 0;
    mutable std::vector<uint64_t> m_bits;   // m_words per column
    mutable std::vector<uint8_t> m_unpacked;
};

} // namespace qn
