// What the editor has selected: the chunks gathered from the measures and
// the list of measures selected as a whole.  So far the least of it: the two
// lists, filled by the measures and systems, in the order they came.
#pragma once

#include <vector>

namespace qn {

class CChunk;
class CMeasure;

class CSelection
{
public:
    void AddChunk(CChunk* chunk)
    {
        if (chunk != nullptr)
            m_chunks.push_back(chunk);
    }
    // Appends the measure to the measures selected as a whole.
    void AddMeasure(CMeasure* measure)
    {
        if (measure != nullptr)
            m_measures.push_back(measure);
    }
    const std::vector<CChunk*>& GetChunkList() const { return m_chunks; }
    const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }
    void Clear()
    {
        m_chunks.clear();
        m_measures.clear();
    }

private:
    std::vector<CChunk*> m_chunks;      // not owned
    std::vector<CMeasure*> m_measures;  // not owned
};

} // namespace qn
