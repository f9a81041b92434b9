#include "MIDI/MidiTimerDll.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <cstdio>
#include <string>

namespace qn {

void CMidiTimerDll::MidiMessage(unsigned long message, int device)
{
    char text[64];
    std::snprintf(text, sizeof text, "CMidiTimerDll::MidiMessage(0x%lx, %d)", message, device);
    RecordStandInCall(text);
}

void CMidiTimerDll::AllNotesOff()
{
    RecordStandInCall("CMidiTimerDll::AllNotesOff");
}

unsigned long CMidiTimerDll::TempoScaleMessage(int multiplier, int divisor)
{
    const unsigned long high = static_cast<unsigned long>(multiplier) & 0xFFFUL;
    const unsigned long low = static_cast<unsigned long>(divisor) & 0xFFFUL;
    return (kTempoScaleMessage << 24) | (high << 12) | low;
}

} // namespace qn
