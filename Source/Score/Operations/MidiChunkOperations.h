// The undoable change of a MIDI event chunk's data: old and new data kept,
// the chunk found again by its identifier path.
#pragma once

#include "Score/Chunks/MidiChunk.h"
#include "Score/Operations/ScoreAtomOperation.h"

namespace qn {

class COpMidiChunkChg : public CScoreAtomOperation
{
public:
    COpMidiChunkChg(CMidiChunk* chunk, const CMidiChunkData& data);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CMidiChunk* chunk, const CMidiChunkData& data);

private:
    COpMidiChunkChg() = default;

    CMidiChunkData m_old;
    CMidiChunkData m_new;
};

} // namespace qn
