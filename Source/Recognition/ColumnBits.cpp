#include "Recognition/ColumnBits.h"

#include "Recognition/RLE.h"

#include <algorithm>

namespace qn {

namespace {

// The bits set in w, counted in parallel: the build targets processors
// without a population-count instruction, whose library call is slower.
int Ones(uint64_t w)
{
    w = w - ((w >> 1) & 0x5555555555555555ULL);
    w = (w & 0x3333333333333333ULL) + ((w >> 2) & 0x3333333333333333ULL);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((w * 0x0101010101010101ULL) >> 56);
}

// Bits [from, to) of a word, 0 <= from < to <= 64.
uint64_t Mask(int from, int to)
{
    const uint64_t high = to >= 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
    return high & ~((uint64_t{1} << from) - 1);
}

} // namespace

ColumnBits::ColumnBits(const CRLE* rle) : m_rle(rle)
{
    if (m_rle == nullptr || m_rle->colRuns == nullptr)
        return;
    m_width = std::max(m_rle->PageWidth(), 0);
    m_height = std::max(m_rle->PageHeight(), 0);
    m_words = (m_height + 63) / 64;
    m_bits.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_words), 0);
    m_unpacked.assign(static_cast<size_t>(m_width), 0);
}

const uint64_t* ColumnBits::Column(int x) const
{
    uint64_t* bits = m_bits.data() + static_cast<size_t>(x) * static_cast<size_t>(m_words);
    if (m_unpacked[static_cast<size_t>(x)] != 0)
        return bits;
    m_unpacked[static_cast<size_t>(x)] = 1;
    const short* record = m_rle->GetColPointer(static_cast<short>(x), m_rle->colRuns);
    if (record == nullptr)
        return bits;
    const short* runs = record + kRunRecordHeader;
    const int pairs = RunPairs(record);
    for (int p = 0; p < pairs; ++p) {
        int from = std::max<int>(runs[2 * p], 0);
        const int to = std::min<int>(runs[2 * p + 1], m_height);
        while (from < to) {
            const int word = from / 64, bit = from % 64;
            const int end = std::min(to - word * 64, 64);
            bits[word] |= Mask(bit, end);
            from = word * 64 + end;
        }
    }
    return bits;
}

int ColumnBits::Black(int x, int top, int bottom) const
{
    top = std::max(top, 0);
    bottom = std::min(bottom, m_height);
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

} // namespace qn
