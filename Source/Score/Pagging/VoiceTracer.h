// Follows the voices of a staff from event to event and proposes, for one
// vertical event, an order of its four voice slots that matches the voice
// layout of its neighbours.  So far the least of it: it proposes none.
#pragma once

namespace qn {

class CVerticalEventChunk;

class CVoiceTracer
{
public:
    // Fills permutation (new slot i takes old slot permutation[i]) and
    // answers true when it proposes an order.
    bool ReorderVoices(CVerticalEventChunk* /*event*/, int /*permutation*/[4]) { return false; }
};

} // namespace qn
