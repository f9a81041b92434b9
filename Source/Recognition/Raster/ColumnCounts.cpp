#include "Recognition/Raster/ColumnCounts.h"

#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <memory>

namespace qn {

ColumnCounts::ColumnCounts(const CRLE* rle) : m_rle(rle)
{
    if (m_rle == nullptr || m_rle->colRuns == nullptr)
        return;
    m_width = std::max(m_rle->PageWidth(), 0);
    m_height = std::max(m_rle->PageHeight(), 0);
    m_stripCount = static_cast<size_t>((m_width + kStrip - 1) / kStrip);
    m_strips = std::make_unique<std::atomic<uint16_t*>[]>(m_stripCount);
    for (size_t i = 0; i < m_stripCount; ++i)
        m_strips[i].store(nullptr, std::memory_order_relaxed);
}

ColumnCounts::~ColumnCounts()
{
    for (size_t i = 0; i < m_stripCount; ++i)
        delete[] m_strips[i].load(std::memory_order_relaxed);
}

const uint16_t* ColumnCounts::Count(int strip) const
{
    auto made = std::make_unique<uint16_t[]>((static_cast<size_t>(m_height) + 1) * kStrip);
    uint16_t* counts = made.get();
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
    // Another thread may have counted the same strip meanwhile: its counts
    // are these.
    uint16_t* expected = nullptr;
    if (m_strips[static_cast<size_t>(strip)].compare_exchange_strong(expected, counts, std::memory_order_acq_rel))
        return made.release();
    return expected;
}

} // namespace qn
