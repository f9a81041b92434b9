#include "Score/Settings/DrumPatternList.h"

#include "IO/ENFLoader.h"
#include "IO/ENFSaver.h"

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
    saver.AddNumber(reinterpret_cast<char*>(&count), 2);
    for (const Entry& entry : m_entries) {
        if (entry.name.empty())
            continue;
        uint32_t first = entry.first;
        uint32_t last = entry.last;
        saver.AddNumber(reinterpret_cast<char*>(&first), 4);
        saver.AddNumber(reinterpret_cast<char*>(&last), 4);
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
        uint16_t count = 0;
        loader.GetNumber(reinterpret_cast<char*>(&count), 2);
        for (uint16_t i = 0; i < count; ++i) {
            Entry entry;
            loader.GetNumber(reinterpret_cast<char*>(&entry.first), 4);
            loader.GetNumber(reinterpret_cast<char*>(&entry.last), 4);
            entry.name = loader.GetString(CEncodingConversion::UTF_8);
            entries.push_back(std::move(entry));
        }
    }
    m_entries = std::move(entries);
}

} // namespace qn
