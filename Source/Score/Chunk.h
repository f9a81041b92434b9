// The base of every symbol of a score.
#pragma once

#include "Score/ScoreObject.h"

namespace qn {

class CChunk : public CScoreObject
{
public:
    CChunk(uint32_t type, uint32_t id) : CScoreObject(type, id) {}
};

} // namespace qn
