#include "MIDI/Score2Midi.h"

#include "Score/Chunks/DurationChunk.h"

namespace qn {

int CScore2Midi::GetBPMFromScoreTempo(ENF_DURATION noteValue, int dots, int value)
{
    const long long quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    long long length = CDurationChunk::GetLogTimeDur(noteValue, dots < 0 ? 0 : dots);
    if (length == 0)
        length = quarter;
    return static_cast<int>(static_cast<long long>(value) * length / quarter);
}

} // namespace qn
