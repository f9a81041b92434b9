// The x offsets that a laid-out line gives each of its measures: where the
// clef, key and time zones start, the repeat-barline part, the extent of the
// beginning barline, the ending barline, and the courtesy time and key
// signatures at the line end (page units, from the measure's left edge; the
// courtesy offsets are taken back from the system's right edge).  So far
// the least of it: the values, which the layout fills.
#pragma once

namespace qn {

class CENFSystemReferenceData
{
public:
    int m_nClefOffset = 0;
    int m_nKeyOffset = 0;
    int m_nTimeOffset = 0;
    int m_nRepeatOffset = 0;
    int m_nBeginBarlineExtent = 0;
    int m_nEndBarlineOffset = 0;
    int m_nCourtesyTimeOffset = 0;
    int m_nCourtesyKeyOffset = 0;
};

} // namespace qn
