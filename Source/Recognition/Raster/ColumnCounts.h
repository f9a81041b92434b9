// The page's columns as running counts of their black pixels, for the
// searches that count the same columns between many limits, a few rows at a
// time: each column is counted out of the run-length image the first time
// it is asked for (a 16-bit count per row), after which a count is two
// reads.  The counts are those of noteimage::ColumnBlack; the image must
// not change while the object lives.  Running counts rather than the bit
// strings of ColumnBits: the first-beam pass asks every column of a page
// once or twice about short bands, where unpacking a whole page of bits up
// front costs more than it saves (a dense Letter page's entry takes about a
// quarter longer through ColumnBits).
//
// The counts are kept by strips of 32 columns, row after row (one row of a
// strip fills a cache line): a band or a head asks neighbouring columns at
// about the same rows, which then lie side by side.  A strip is counted
// whole the first time one of its columns is asked for; threads sharing the
// page may ask at once (a strip two count together is kept once, the same
// counts either way).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace qn {

class CRLE;

class ColumnCounts
{
public:
    // rle may be null: every count is then 0.
    explicit ColumnCounts(const CRLE* rle);
    ~ColumnCounts();
    ColumnCounts(const ColumnCounts&) = delete;
    ColumnCounts& operator=(const ColumnCounts&) = delete;

    // Black pixels of column x with top <= y < bottom, clipped to the page;
    // 0 off the page.
    int Black(int x, int top, int bottom) const
    {
        top = top < 0 ? 0 : top;
        bottom = bottom > m_height ? m_height : bottom;
        if (x < 0 || x >= m_width || bottom <= top)
            return 0;
        const uint16_t* strip = m_strips[static_cast<size_t>(x / kStrip)].load(std::memory_order_acquire);
        if (strip == nullptr)
            strip = Count(x / kStrip);
        const int c = x % kStrip;
        return strip[static_cast<size_t>(bottom) * kStrip + c] - strip[static_cast<size_t>(top) * kStrip + c];
    }

private:
    static constexpr int kStrip = 32;

    const uint16_t* Count(int strip) const;

    const CRLE* m_rle;
    int m_width = 0, m_height = 0;
    // Per strip, for each row 0..height, the black pixels above it in each
    // of the strip's columns; null until asked.
    size_t m_stripCount = 0;
    std::unique_ptr<std::atomic<uint16_t*>[]> m_strips;
};

} // namespace qn
