// How a note's tie chain lies from one of its notes on: each piece with its
// identifier, measure, times and lengths and the event listed before it, and
// the chain's end event with its place.  A change of the chain's length or
// time lays the chain out from its total length alone; its undo gives the
// chain back as it lay (CMidiTrack::GetChainLayout, SetChainLayout), pieces
// that ended before their barline included (as a measure that grew leaves
// them).
#pragma once

#include <cstdint>
#include <vector>

namespace qn {

struct CMidiChainLayout
{
    struct Piece
    {
        uint32_t id = 0;
        uint32_t measure = 0;   // the measure's identifier
        long time = 0;          // in the measure
        long displayTime = 0;
        long duration = 0;
        long displayDuration = 0;
        uint32_t previous = 0;  // the event listed before it (0: first of its measure)
    };

    // The note first, then the pieces after it; empty when the note is in
    // no measure of a track.
    std::vector<Piece> pieces;
    bool hasEnd = false;
    uint32_t endMeasure = 0;
    long endTime = 0;
    long endDisplayTime = 0;
    uint32_t endPrevious = 0;
    uint32_t chainStart = 0;  // the note the end event names as its chain's start (0: none)
};

} // namespace qn
