// Undoable insertion, change and deletion of chord symbols.
#pragma once

#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Operations/ScoreAtomOperation.h"

namespace qn {

// A new chord symbol (6 strings, 5 frets) with the identifier, in the measure.
class COpGuitarChordChunkIns : public CScoreAtomOperation
{
public:
    COpGuitarChordChunkIns(CMeasure* measure, uint32_t id, int position);

    COperation* CreateInverted() override;
    // False when the measure already holds a chunk with the identifier.
    bool Execute() override;
    // Files the chord after `rank` of the chunks at the position (negative:
    // after all of them).
    static CGuitarChordChunk* DoIt(CMeasure* measure, uint32_t id, int position, int rank = -1);

private:
    friend class COpGuitarChordChunkDel;
    COpGuitarChordChunkIns() = default;

    int m_nPosition = 0;
    int m_nRank = -1;  // among the chunks at the position; -1: last
};

class COpGuitarChordChunkDel : public CScoreAtomOperation
{
public:
    explicit COpGuitarChordChunkDel(CGuitarChordChunk* chord);
    // The chord with the identifier in the measure, found when executed.
    COpGuitarChordChunkDel(CMeasure* measure, uint32_t id, int position);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CGuitarChordChunk* chord);

private:
    friend class COpGuitarChordChunkIns;
    COpGuitarChordChunkDel() = default;

    int m_nPosition = 0;
    int m_nRank = -1;
};

// The chord record and the display-mode byte.
class COpGuitarChordChunkChange : public CScoreAtomOperation
{
public:
    COpGuitarChordChunkChange(CGuitarChordChunk* chord, const CGuitarChunkData& data, int displayMode);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CGuitarChordChunk* chord, const CGuitarChunkData& data, int displayMode);

private:
    COpGuitarChordChunkChange() = default;

    CGuitarChunkData m_new;
    CGuitarChunkData m_old;
    int m_nNewMode = 0;
    int m_nOldMode = 0;
};

} // namespace qn
