// What a paste made: the new object of each copied object's identifier, so
// that objects pasted later link to the new ones; and the paste options
// that the clipboard hands to the chunks.  So far the least of them.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace qn {

class CMeasure;
class CScoreObject;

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

private:
    std::map<uint32_t, CScoreObject*> m_objects;
    std::map<int, std::map<int, CMeasure*>> m_measures;
};

// Paste options: the option flags and the two pitch-mode flags of notes.
struct ClipboardData
{
    unsigned m_nFlags = 0;
    bool m_bPitchMode1 = false;
    bool m_bPitchMode2 = false;
    // Text styles of one paste, kept by the clipboard: clipboard style
    // index -> the same style's index in the target score, and the target
    // indexes the pasted texts use (index -> count).  Null outside a paste.
    std::multimap<int, int>* m_pTextStyleMap = nullptr;
    std::multimap<int, int>* m_pUsedTextStyles = nullptr;
};

} // namespace qn
