// A dynamic mark (pppp to ffff) in a measure.  So far the least of it: its
// volume, which the notes of the vertical events it governs play at, and
// the list of those events (each event keeps its side of the link).
#pragma once

#include <algorithm>
#include <vector>

namespace qn {

class CVerticalEventChunk;

class CDynaSymbolChunk
{
public:
    explicit CDynaSymbolChunk(int volume) : m_nVolume(volume) {}

    int GetVolume() const { return m_nVolume; }
    void AddVerticalEvent(CVerticalEventChunk* event) { m_events.push_back(event); }
    void RemoveVerticalEvent(CVerticalEventChunk* event)
    {
        m_events.erase(std::remove(m_events.begin(), m_events.end(), event), m_events.end());
    }
    const std::vector<CVerticalEventChunk*>& GetVerticalEvents() const { return m_events; }

private:
    int m_nVolume;
    std::vector<CVerticalEventChunk*> m_events;  // not owned
};

} // namespace qn
