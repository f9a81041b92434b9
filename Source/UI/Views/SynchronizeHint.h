// The update hint with which the MIDI views of a document scroll in step:
// the MIDI part it concerns and the time to scroll to.
#pragma once

#include "MIDI/Playback/PlayHighlight.h"

#include <cstdint>

namespace qn {

class CSynchronizeHint : public CHint
{
public:
    // The hint's kind among the document's update hints.
    static constexpr int kKind = 11;

    CSynchronizeHint(uint32_t partId, long long time) : m_nTime(time), m_nPartId(partId) {}

    int GetKind() const { return kKind; }
    // Negative: no time to scroll to.
    long long GetTime() const { return m_nTime; }
    uint32_t GetPartId() const { return m_nPartId; }

private:
    long long m_nTime;
    uint32_t m_nPartId;
};

} // namespace qn
