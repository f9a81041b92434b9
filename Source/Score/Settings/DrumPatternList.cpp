#include "Score/Settings/DrumPatternList.h"

#include "IO/ENFNumbers.h"

namespace qn {

namespace {

constexpr unsigned short kLastVersionWithSinglePattern = 295;

} // namespace

void CDrumPatternList::Add(const std::string& name, uint32_t first, uint32_t last)
{
    Entry entry;
    entry.name = name;
    entry.first = first;
    entry.last = last;
    m_entries.push_back(std::move(entry));
}

void CDrumPatternList::Save(CENFSaver& saver) const
{
    uint16_t count = 0;
    for (const Entry& entry : m_entries)
        if (!entry.name.empty())
            ++count;
    PutENFNumber<uint16_t>(saver, count);
    for (const Entry& entry : m_entries) {
        if (entry.name.empty())
            continue;
        PutENFNumber<uint32_t>(saver, entry.first);
        PutENFNumber<uint32_t>(saver, entry.last);
        saver.AddString(entry.name, CEncodingConversion::UTF_8);
    }
}

void CDrumPatternList::Load(CENFLoader& loader)
{
    std::vector<Entry> entries;
    if (loader.m_version <= kLastVersionWithSinglePattern) {
        const std::string name = loader.GetString(CEncodingConversion::UTF_8);
        if (!name.empty())
            entries.push_back(Entry{name, 1, kToTheEnd});
    } else {
        const uint16_t count = GetENFNumber<uint16_t>(loader);
        for (uint16_t i = 0; i < count; ++i) {
            Entry entry;
            entry.first = GetENFNumber<uint32_t>(loader);
            entry.last = GetENFNumber<uint32_t>(loader);
            entry.name = loader.GetString(CEncodingConversion::UTF_8);
            entries.push_back(std::move(entry));
        }
    }
    m_entries = std::move(entries);
}

} // namespace qn
