// What a paste made: the new object of each copied object's identifier, so
// that objects pasted later link to the new ones; and the paste options
// and scratch tables that the clipboard hands to the pastes of its objects.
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
    virtual ~CPasteAssociationsMap() = default;

    // Records the new object of a copied identifier; the first object
    // recorded for an identifier stays.  Measures are not recorded here
    // (insertMeasure places them by position).
    void insert(const std::pair<uint32_t, CScoreObject*>& entry);
    // The new object of a copied identifier, or null.
    CScoreObject* Find(uint32_t copiedId) const
    {
        const auto found = m_objects.find(copiedId);
        return found != m_objects.end() ? found->second : nullptr;
    }
    void Remove(uint32_t copiedId) { m_objects.erase(copiedId); }
    // Records the target of a copied measure from a logical offset on; the
    // first target recorded for a (measure, offset) pair stays.
    void insertMeasure(int measureId, int offset, CMeasure* target) { m_measures[measureId].emplace(offset, target); }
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

    // Forgets everything: each paste starts with an empty map.
    void clear()
    {
        m_objects.clear();
        m_measures.clear();
        m_staves.clear();
    }
    bool empty() const { return m_objects.empty() && m_measures.empty() && m_staves.empty(); }

private:
    std::map<uint32_t, CScoreObject*> m_objects;
    std::map<int, std::map<int, CMeasure*>> m_measures;
    std::map<uint32_t, CStaff*> m_staves;
};

// The options and scratch tables of one paste.  The clipboard keeps one
// instance, so the options go on from one paste to the next.
struct ClipboardData
{
    static constexpr int kVoiceSlots = 256;

    // With m_bInsert: the inserted systems go before (else after) the
    // barline of the place of insertion, whose barline they take.
    bool m_bBefore = false;
    // New systems are inserted for the pasted ones (else the existing
    // systems are pasted into).
    bool m_bInsert = false;
    // Hidden measures are pasted too.
    bool m_bHiddenMeasures = false;
    // A paste of systems (clear for a paste into a measure): with m_bInsert
    // clefs, key signatures and the time signature come along.
    bool m_bWithSignatures = false;
    // The whole structure of a staff: all measures, signatures, barlines
    // and system parameters.
    bool m_bWholeStructure = false;
    // With m_bWholeStructure: existing target systems take the widths of
    // the copied ones.
    bool m_bResizeSystems = false;
    // Each target measure is emptied first.
    bool m_bReplace = false;
    // Copied score's template index (voice) -> the target score's; filled
    // by the clipboard's voice merge (-1 where the target has no room).
    std::vector<int> m_voiceMap;
    // Per target voice, the staves of that voice the current system paste
    // has used; non-zero after a paste for the voices the pasted staves use.
    std::array<int, kVoiceSlots> m_voiceUseCounts{};

    // Whether a measure paste carries signatures, clef and layout: without
    // options, for a structure copy, or for an insertion of systems.
    static bool PastesMeasureSetup(const ClipboardData* data)
    {
        return data == nullptr || data->m_bWholeStructure || (data->m_bInsert && data->m_bWithSignatures);
    }
    // Whether a pasted note keeps its note name and accidental (its
    // playback pitch worked out again for the target clef): only in a paste
    // into measures, not with systems or a whole structure.
    static bool KeepsWrittenPitch(const ClipboardData* data)
    {
        return data != nullptr && !data->m_bWithSignatures && !data->m_bWholeStructure;
    }
    // The target voice of a copied one; a voice outside the map, or one
    // that maps outside 0..255 (no room in the target's table), maps to 0.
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
    // Text styles of one paste: copied style index -> the same style's index
    // in the target score, and the target indexes the pasted texts use (as
    // keys).  The paste entry owns both; null outside a paste.
    std::multimap<int, int>* m_pTextStyleMap = nullptr;
    std::multimap<int, int>* m_pUsedTextStyles = nullptr;
};

} // namespace qn
