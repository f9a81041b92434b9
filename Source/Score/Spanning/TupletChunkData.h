// A tuplet: the stems and rests it holds play `actual` notes in the time of
// `normal`.  So far the least of it: the two counts and the list of its
// chunks, which each chunk keeps in step with its own list of tuplets.
// Markers, drawing and editing come with the spanning symbols.
#pragma once

#include "Score/ScoreObject.h"

#include <cstdint>
#include <vector>

namespace qn {

class CDurationChunk;
class CMeasureChunk;
class CScoreOperator;
class CVerticalEventChunk;

class CTupletChunkData : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x7475702D;  // 'tup-'

    CTupletChunkData(uint32_t id, int actual, int normal) : CScoreObject(kType, id), m_nActual(actual), m_nNormal(normal) {}
    // Releases its chunks (each forgets the tuplet).
    ~CTupletChunkData() override;

    int GetActual() const { return m_nActual; }
    int GetNormal() const { return m_nNormal; }
    void SetCounts(int actual, int normal)
    {
        m_nActual = actual;
        m_nNormal = normal;
    }
    int GetNumOfStems() const { return static_cast<int>(m_stems.size()); }
    const std::vector<CDurationChunk*>& GetStems() const { return m_stems; }
    // The chunk after the given one, or null.
    CDurationChunk* GetNextStem(const CDurationChunk* chunk) const;

    // Called by the chunk after it updated its own list.
    void AssociateStem(CDurationChunk* chunk);
    void DeassociateStem(const CDurationChunk* chunk);
    // Whether the event holds the tuplet's first (last) chunk.
    bool IsFirst(const CVerticalEventChunk* event) const;
    bool IsLast(const CVerticalEventChunk* event) const;
    // The voice of the tuplet: that of its first chunk, -1 without one.
    int GetVoice(const CDurationChunk* chunk = nullptr) const;
    virtual void ChangeVoice(CScoreOperator*, int) {}

    CMeasureChunk* GetBeginMarker() const { return nullptr; }
    CMeasureChunk* GetEndMarker() const { return nullptr; }

private:
    int m_nActual;
    int m_nNormal;
    std::vector<CDurationChunk*> m_stems;  // not owned
};

} // namespace qn
