#include "Recognition/Raster/ColumnBits.h"

#include "Recognition/Raster/RLE.h"

#include <algorithm>

namespace qn {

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

const uint64_t* ColumnBits::Unpack(int x) const
{
    uint64_t* bits = m_bits.data() + static_cast<size_t>(x) * static_cast<size_t>(m_words);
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

} // namespace qn
