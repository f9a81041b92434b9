// The chunks that carry a note value and stand in a voice slot of a
// vertical event: stems and rests.
#pragma once

#include "Score/Chunk.h"
#include "Score/RecogRect.h"

namespace qn {

class CDurationChunk : public CChunk
{
public:
    CDurationChunk(uint32_t type, uint32_t id) : CChunk(type, id) {}

    const CRecogRect& GetRecogRect() const { return m_recogRect; }
    void SetRecogRect(const CRecogRect& rect) { m_recogRect = rect; }

private:
    CRecogRect m_recogRect;
};

} // namespace qn
