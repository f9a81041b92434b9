// The page's columns as bit strings, for the searches that count the black
// pixels of the same columns over and over between varying limits: each
// column is unpacked from the run-length image the first time it is asked
// for, after which a count is a few word operations.  The counts are those
// of noteimage::ColumnBlack; the image must not change while the object
// lives.
#pragma once

#include <cstddef>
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
    // 0 off the page.  Inline: the searches ask it millions of times a page.
    int Black(int x, int top, int bottom) const
    {
        top = top > 0 ? top : 0;
        bottom = bottom < m_height ? bottom : m_height;
        if (x < 0 || x >= m_width || bottom <= top)
            return 0;
        const uint64_t* bits = Column(x);
        const int first = top / 64, last = (bottom - 1) / 64;
        if (first == last)
            return Ones(bits[first] & Mask(top % 64, bottom - first * 64));
        int n = Ones(bits[first] & Mask(top % 64, 64));
        for (int w = first + 1; w < last; ++w)
            n += Ones(bits[w]);
        return n + Ones(bits[last] & Mask(0, bottom - last * 64));
    }

private:
    // The bits set in w, counted in parallel: the build targets processors
    // without a population-count instruction, whose library call is slower.
    static int Ones(uint64_t w)
    {
        w = w - ((w >> 1) & 0x5555555555555555ULL);
        w = (w & 0x3333333333333333ULL) + ((w >> 2) & 0x3333333333333333ULL);
        w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return static_cast<int>((w * 0x0101010101010101ULL) >> 56);
    }

    // Bits [from, to) of a word, 0 <= from < to <= 64.
    static uint64_t Mask(int from, int to)
    {
        const uint64_t high = to >= 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
        return high & ~((uint64_t{1} << from) - 1);
    }

    const uint64_t* Column(int x) const
    {
        const size_t i = static_cast<size_t>(x);
        return m_unpacked[i] != 0 ? m_bits.data() + i * static_cast<size_t>(m_words) : Unpack(x);
    }
    const uint64_t* Unpack(int x) const;

    const CRLE* m_rle;
    int m_width = 0, m_height = 0, m_words = 0;
    mutable std::vector<uint64_t> m_bits;   // m_words per column
    mutable std::vector<uint8_t> m_unpacked;
};

} // namespace qn
