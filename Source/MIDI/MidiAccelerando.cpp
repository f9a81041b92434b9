#include "MIDI/MidiAccelerando.h"

namespace qn {

std::vector<CMidiAccelerando::RampEvent> CMidiAccelerando::Ramp(long t0, long t1, long bpm, int beginPercent,
                                                                int endPercent, long systemStart, long systemEnd)
{
    std::vector<RampEvent> events;
    const long long span = static_cast<long long>(t1) - t0;
    if (span <= 0)
        return events;
    const long long b0 = static_cast<long long>(beginPercent) * bpm / 100;
    const long long b1 = static_cast<long long>(endPercent) * bpm / 100;
    if (span < 10 || b0 == b1)
        return events;
    const long long step = span / 10;
    long long grid = t0;
    if (systemStart > t0)
        grid = systemStart - (systemStart - t0) % step;
    long long tau = grid + step;
    if (tau > t1 || tau > systemEnd)
        return events;
    for (;;) {
        // As written: B0 + (tau - t0) x (B1 - B0) / (span - step), in 64 bits.
        events.push_back({static_cast<long>(tau), static_cast<long>(b0 + (tau - t0) * (b1 - b0) / (span - step))});
        if (tau + step > t1 || tau + step > systemEnd)
            break;
        tau += step;
    }
    if (systemEnd >= t1)
        events.back().bpm = 0;
    return events;
}

} // namespace qn
