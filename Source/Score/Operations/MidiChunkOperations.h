// The undoable change of a MIDI event chunk's data: old and new data kept,
// the chunk found again by its identifier path.  A new time moves the
// chunk's MIDI twins; undone, each goes back after the event it followed
// among the events of its moment.
#pragma once

#include "Score/Chunks/MidiChunk.h"
#include "Score/Operations/ScoreAtomOperation.h"

#include <cstdint>
#include <optional>
#include <vector>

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
    // For each twin, the identifier of the event listed before it: before
    // the last execution moved them, and where an inverse puts them back.
    std::vector<uint32_t> m_placesBefore;
    std::optional<std::vector<uint32_t>> m_placesAfter;
};

} // namespace qn
