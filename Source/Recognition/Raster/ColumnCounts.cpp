#include "Recognition/Raster/ColumnCounts.h"

#include "Recognition/Raster/RLE.h"

#include <algorithm>

namespace qn {

ColumnCounts::ColumnCounts(const CRLE* rle) : m_rle(rle)
{
    if (m_rle == nullptr || m_rle->colRuns == nullptr)
        return;
    m_width = std::max(m_rle->PageWidth(), 0);
    m_height = std::max(m_rle->PageHeight(), 0);
    m_strips.resize(static_cast<size_t>((m_width + kStrip - 1) / kStrip));
}

const uint16_t* ColumnCounts::Count(int strip) const
{
    std::unique_ptr<uint16_t[]>& slot = m_strips[static_cast<size_t>(strip)];
    slot = std::make_unique<uint16_t[]>((static_cast<size_t>(m_height) + 1) * kStrip);
    uint16_t* counts = slot.get();
    const int first = strip * kStrip;
    for (int c = 0; c < kStrip && first + c < m_width; ++c) {
        const short* record = m_rle->GetColPointer(static_cast<short>(first + c), m_rle->colRuns);
        if (record == nullptr)
            continue;
        uint16_t* column = counts + c;
        const short* runs = record + kRunRecordHeader;
        const int pairs = RunPairs(record);
        int y = 0, black = 0;
        for (int p = 0; p < pairs; ++p) {
            const int from = std::min(std::max<int>(runs[2 * p], y), m_height);
            const int to = std::min(std::max<int>(runs[2 * p + 1], from), m_height);
            for (; y < from; ++y)
                column[static_cast<size_t>(y + 1) * kStrip] = static_cast<uint16_t>(black);
            for (; y < to; ++y)
                column[static_cast<size_t>(y + 1) * kStrip] = static_cast<uint16_t>(++black);
        }
        for (; y < m_height; ++y)
            column[static_cast<size_t>(y + 1) * kStrip] = static_cast<uint16_t>(black);
    }
    return counts;
}

} // namespace qn
