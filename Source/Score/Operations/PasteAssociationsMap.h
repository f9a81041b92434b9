// What a paste made: the new object of each copied object's identifier, so
// that objects pasted later link to the new ones; and the paste options
// that the clipboard hands to the chunks.  So far the least of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace qn {

class CMeasure;
class CScoreObject;
class CStaff;

class CPasteAssociationsMap
{
public:
    void insert(const std::pair<uint32_t, CScoreObject*>& entry) { m_objects[entry.first] = entry.second; }
    // The new object of a copied identifier, or null.
    CScoreObject* Find(uint32_t copiedId) const
    {
        const auto found = m_objects.find(copiedId);
        return found != m_objects.end() ? found->second : nullptr;
    }
    void Remove(uint32_t copiedId) { m_objects.erase(copiedId); }
    // Records the target of a copied measure from a logical offset on.
    void insertMeasure(int measureId, int offset, CMeasure* target) { m_measures[measureId][offset] = target; }
    // The target recorded for the copied measure at the greatest offset not
    // above the position; null when none.  `entryOffset` (when given)
    // receives that offset (0 the measure's own entry, more for a later one).
    CMeasure* findMeasure(int measureId, int position, int* entryOffset = nullptr) const
    {
        const auto found = m_measures.find(measureId);
        if (found == m_measures.end())
            return nullptr;
        auto entry = found->second.upper_bound(position);
        if (entry == found->second.begin())
            return nullptr;
        --entry;
        if (entryOffset != nullptr)
            *entryOffset = entry->first;
        return entry->second;
    }

    // The target staff of a copied staff's identifier, or null; the first
    // target recorded for a staff stays.
    void insertStaff(uint32_t copiedStaffId, CStaff* target) { m_staves.emplace(copiedStaffId, target); }
    CStaff* findStaff(uint32_t copiedStaffId) const
    {
        const auto found = m_staves.find(copiedStaffId);
        return found != m_staves.end() ? found->second : nullptr;
    }

private:
    std::map<uint32_t, CScoreObject*> m_objects;
    std::map<int, std::map<int, CMeasure*>> m_measures;
    std::map<uint32_t, CStaff*> m_staves;
};

// Paste options: the option flags and the two pitch-mode flags of notes.
struct ClipboardData
{
    static constexpr int kVoiceSlots = 256;

    unsigned m_nFlags = 0;
    // The row of option flags, in their order.
    bool m_bBefore = false;          // insert before (else after) the target; picks the barline copied
    bool m_bInsert = false;          // new systems are inserted (else existing ones are pasted into)
    bool m_bIncludeHidden = false;   // hidden measures are pasted too
    bool m_bSystemLevel = false;     // a paste of systems into a system manager
    bool m_bStructureCopy = false;   // the whole structure: all measures, time signature, all parameters
    bool m_bReplace = false;         // each target measure is emptied first
    // Copied score's template index (voice) -> the target score's; filled
    // by the clipboard's voice merge.
    std::vector<int> m_voiceMap;
    // Per target voice, the staves of that voice the current system paste
    // has used.
    std::array<int, kVoiceSlots> m_voiceUseCounts{};

    // Whether a measure paste carries signatures, clef and layout: without
    // options, for a structure copy, or for an insertion of systems.
    static bool PastesMeasureSetup(const ClipboardData* data)
    {
        return data == nullptr || data->m_bStructureCopy || (data->m_bInsert && data->m_bSystemLevel);
    }
    // The target voice of a copied one; a voice outside the map, or one
    // that maps outside 0..255, maps to 0.
    int MapVoice(int voice) const
    {
        if (voice < 0 || static_cast<std::size_t>(voice) >= m_voiceMap.size())
            return 0;
        const int mapped = m_voiceMap[static_cast<std::size_t>(voice)];
        return mapped >= 0 && mapped < kVoiceSlots ? mapped : 0;
    }
    // The use count of a voice (0 outside 0..255, where nothing is counted).
    int UseCount(int voice) const
    {
        return voice >= 0 && voice < kVoiceSlots ? m_voiceUseCounts[static_cast<std::size_t>(voice)] : 0;
    }
    void CountUse(int voice)
    {
        if (voice >= 0 && voice < kVoiceSlots)
            ++m_voiceUseCounts[static_cast<std::size_t>(voice)];
    }
    bool m_bPitchMode1 = false;
    bool m_bPitchMode2 = false;
    // Text styles of one paste, kept by the clipboard: clipboard style
    // index -> the same style's index in the target score, and the target
    // indexes the pasted texts use (index -> count).  Null outside a paste.
    std::multimap<int, int>* m_pTextStyleMap = nullptr;
    std::multimap<int, int>* m_pUsedTextStyles = nullptr;
};

} // namespace qn
