// The chunks that carry a note value and stand in a voice slot of a
// vertical event: stems and rests.
#pragma once

#include "Score/Chunk.h"
#include "Score/RecogRect.h"

namespace qn {

// Note values: the plain length of value v is 344064 >> (v - 1) time units
// (172032 to the whole note).
enum ENF_DURATION : int
{
    kBreve = 1,
    kWhole = 2,
    kHalf = 3,
    kQuarter = 4,
    kEighth = 5,
    k16th = 6,
    k32nd = 7,
    k64th = 8,
    k128th = 9
};

class CDurationChunk : public CChunk
{
public:
    CDurationChunk(uint32_t type, uint32_t id) : CChunk(type, id) {}

    // The length of a note value with dots in time units: each dot adds half
    // of what the previous addition added.  0 for a value outside 1 to 9.
    static long long GetLogTimeDur(ENF_DURATION value, int dots)
    {
        if (value < kBreve || value > k128th)
            return 0;
        long long addition = 344064LL >> (value - 1);
        long long length = addition;
        for (int dot = 0; dot < dots && addition > 0; ++dot) {
            addition /= 2;
            length += addition;
        }
        return length;
    }

    const CRecogRect& GetRecogRect() const { return m_recogRect; }
    void SetRecogRect(const CRecogRect& rect) { m_recogRect = rect; }

private:
    CRecogRect m_recogRect;
};

} // namespace qn
