#include "Score/Pagging/StaveSizes.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"

#include <cstdlib>

namespace qn {

namespace {

constexpr int kImportedPairBytes = 4;

bool Matches(int wanted, int value)
{
    return wanted < 0 || wanted == value;
}

} // namespace

void CStaveSizes::SetDefault(int index)
{
    if (index < 0 || index >= kMaxEntries)
        return;
    m_entries[static_cast<std::size_t>(index)] = Entry{kDefaultLines, kDefaultHeight, kDefaultDistance};
}

int CStaveSizes::AddTemplate()
{
    if (m_nCount >= kMaxEntries)
        return -1;
    SetDefault(m_nCount);
    return m_nCount++;
}

int CStaveSizes::FindTemplate(int lines, int height, int distance) const
{
    for (int i = 0; i < m_nCount; ++i) {
        const Entry& entry = m_entries[static_cast<std::size_t>(i)];
        if (Matches(lines, entry.lines) && Matches(height, entry.height) && Matches(distance, entry.distance))
            return i;
    }
    return -1;
}

int CStaveSizes::AddTemplateExt(int lines, int height, int distance)
{
    if (lines <= 0 || height <= 0 || lines > INT16_MAX || height > INT16_MAX || distance > INT16_MAX)
        return -1;
    const int found = FindTemplate(lines, height, distance < 0 ? -1 : distance);
    if (found >= 0)
        return found;
    if (m_nCount >= kMaxEntries)
        return -1;
    m_entries[static_cast<std::size_t>(m_nCount)] =
        Entry{static_cast<int16_t>(lines), static_cast<int16_t>(height), static_cast<int16_t>(distance)};
    return m_nCount++;
}

int CStaveSizes::LoadTemplate(int, int)
{
    return 1;
}

int CStaveSizes::FindWithClosestHeight(int height, int lines) const
{
    int best = -1;
    long long bestDifference = 0;
    for (int i = 0; i < m_nCount; ++i) {
        const Entry& entry = m_entries[static_cast<std::size_t>(i)];
        if (entry.lines != lines)
            continue;
        const long long difference = std::llabs(static_cast<long long>(entry.height) - height);
        if (best < 0 || difference < bestDifference) {
            best = i;
            bestDifference = difference;
        }
    }
    return best;
}

bool CStaveSizes::IsEqual(const CStaveSizes* other) const
{
    if (other == nullptr || other->m_nCount != m_nCount)
        return false;
    for (int i = 0; i < m_nCount && i < kMaxEntries; ++i) {
        const Entry& a = m_entries[static_cast<std::size_t>(i)];
        const Entry& b = other->m_entries[static_cast<std::size_t>(i)];
        if (a.lines != b.lines || a.height != b.height)
            return false;
    }
    return true;
}

void CStaveSizes::ImportFromENF1x(CENFLoader& loader)
{
    const long long at = loader.m_cursor;
    const int16_t count = GetENFNumber<int16_t>(loader);
    if (count > 0 && static_cast<long long>(count) * kImportedPairBytes > loader.GetReadEnd() - loader.m_cursor)
        throw new CENFException(CENFException::truncated, at);
    std::array<Entry, kMaxEntries> entries{};
    for (int i = 0; i < count; ++i) {
        const int16_t lines = GetENFNumber<int16_t>(loader);
        const int16_t height = GetENFNumber<int16_t>(loader);
        if (i < kMaxEntries)
            entries[static_cast<std::size_t>(i)] = Entry{lines, height, static_cast<int16_t>(height / 4)};
    }
    m_nCount = static_cast<int16_t>(count < 0 ? 0 : count > kMaxEntries ? kMaxEntries : count);
    m_entries = entries;
}

CStaveSizes::Entry CStaveSizes::GetEntry(int index) const
{
    return IsValidIndex(index) ? m_entries[static_cast<std::size_t>(index)] : Entry();
}

} // namespace qn
