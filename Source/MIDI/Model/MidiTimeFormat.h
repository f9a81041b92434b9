// The form MIDI times and lengths are shown and typed in: plain ticks when
// the hidden setting 1282 is 1, else measure, beat and tick.
#pragma once

namespace qn {

bool MidiTimesInTicks();

} // namespace qn
