// A note head of a stem.
#pragma once

#include "Score/Chunk.h"
#include "Score/RecogRect.h"

namespace qn {

class CNoteChunk : public CChunk
{
public:
    static constexpr uint32_t kType = 0x6E6F7465;  // 'note'

    explicit CNoteChunk(uint32_t id, uint32_t type = kType) : CChunk(type, id) {}

    const CRecogRect& GetRecogRect() const { return m_recogRect; }
    void SetRecogRect(const CRecogRect& rect) { m_recogRect = rect; }

private:
    CRecogRect m_recogRect;
};

} // namespace qn
