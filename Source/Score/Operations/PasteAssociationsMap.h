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
    // The measure that received the copied measure (grid pastes come later).
    CMeasure* findMeasure(int, int) const { return nullptr; }

private:
    std::map<uint32_t, CScoreObject*> m_objects;
};

// Paste options: the option flags and the two pitch-mode flags of notes.
struct ClipboardData
{
    unsigned m_nFlags = 0;
    bool m_bPitchMode1 = false;
    bool m_bPitchMode2 = false;
};

} // namespace qn
