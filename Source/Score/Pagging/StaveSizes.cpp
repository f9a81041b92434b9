#include "Score/Pagging/StaveSizes.h"

#include "IO/ENFLoader.h"
#include "IO/ENFNumbers.h"

namespace qn {

void CStaveSizes::ImportFromENF1x(CENFLoader& loader)
{
    const long long at = loader.m_cursor;
    const int16_t count = GetENFNumber<int16_t>(loader);
    if (count > kMaxEntries)
        throw new CENFException(CENFException::badCount, at);
    std::array<Entry, kMaxEntries> entries{};
    for (int i = 0; i < count; ++i) {
        entries[static_cast<std::size_t>(i)].first = GetENFNumber<uint16_t>(loader);
        entries[static_cast<std::size_t>(i)].second = GetENFNumber<uint16_t>(loader);
    }
    m_nCount = count;
    m_entries = entries;
}

CStaveSizes::Entry CStaveSizes::GetEntry(int index) const
{
    return IsValidIndex(index) ? m_entries[static_cast<std::size_t>(index)] : Entry();
}

} // namespace qn
