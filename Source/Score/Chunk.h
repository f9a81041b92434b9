// The base of every symbol of a score.
#pragma once

#include "Score/ScoreObject.h"

namespace qn {

class CChunk : public CScoreObject
{
public:
    CChunk(uint32_t type, uint32_t id) : CScoreObject(type, id) {}

    // The sub-object with the identifier (a vertical event's stems and
    // rests, a stem's note heads), or null.
    virtual CChunk* FindSubChunkByID(uint32_t) const { return nullptr; }
};

} // namespace qn
