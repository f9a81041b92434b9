#include "Recognition/ColumnCounts.h"

#include "Recognition/RLE.h"

#include <algorithm>

namespace qn {

ColumnCounts::ColumnCounts(const CRLE* rle) : m_rle(rle)
{
    if (m_rle == nullptr || m_rle->colRuns == nullptr)
        return;
    m_width = std::max(m_rle->PageWidth(), 0);
    m_height = std::max(m_rle->PageHeight(), 0);
    m_columns.resize(static_cast<size_t>(m_width));
}

const uint16_t* ColumnCounts::Count(int x) const
{
    std::unique_ptr<uint16_t[]>& slot = m_columns[static_cast<size_t>(x)];
    slot = std::make_unique<uint16_t[]>(static_cast<size_t>(m_height) + 1);
    uint16_t* counts = slot.get();
    const short* record = m_rle->GetColPointer(static_cast<short>(x), m_rle->colRuns);
    if (record == nullptr)
        return counts;
    const short* runs = record + kRunRecordHeader;
    const int pairs = RunPairs(record);
    int y = 0, black = 0;
    for (int p = 0; p < pairs; ++p) {
        const int from = std::min(std::max<int>(runs[2 * p], y), m_height);
        const int to = std::min(std::max<int>(runs[2 * p + 1], from), m_height);
        for (; y < from; ++y)
            counts[y + 1] = static_cast<uint16_t>(black);
        for (; y < to; ++y)
            counts[y + 1] = static_cast<uint16_t>(++black);
    }
    for (; y < m_height; ++y)
        counts[y + 1] = static_cast<uint16_t>(black);
    return counts;
}

} // namespace qn
