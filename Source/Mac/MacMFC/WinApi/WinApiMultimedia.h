// Win32-named functions of the multimedia timer and the MIDI ports.  A timer
// identifier is the address of its CMultimediaTimer; a MIDI port handle is
// the manager's RtMidiOut or RtMidiIn object.
#pragma once

#include "Mac/MacOthers/System/MacMIDIMgr.h"
#include "Mac/MacOthers/System/MultimediaTimer.h"

namespace qn {

// --- Multimedia timer ------------------------------------------------------

enum : unsigned int
{
    TIME_ONESHOT = 0,
    TIME_PERIODIC = 1,
    TIMERR_NOERROR = 0,
    TIMERR_NOCANDO = 97
};

struct timecaps_tag
{
    unsigned int wPeriodMin;
    unsigned int wPeriodMax;
};
using TIMECAPS = timecaps_tag;

using LPTIMECALLBACK = CMultimediaTimer::Callback;

// Starts a timer that calls callback every delay milliseconds on a thread of
// its own; only TIME_PERIODIC is offered.  The identifier, or 0 on failure.
unsigned long long timeSetEvent(unsigned int delay, unsigned int resolution, LPTIMECALLBACK callback,
                                unsigned long long user, unsigned int flags);
// Stops and deletes the timer; allowed from inside its own callback.  11 for
// 0 or an identifier that names no running timer.
unsigned int timeKillEvent(unsigned long long id);
// Fills 1 ms and 0xFFFFFFFF; TIMERR_NOCANDO for a null record.
unsigned int timeGetDevCaps(timecaps_tag* caps, unsigned int size);
unsigned int timeBeginPeriod(unsigned int period);
unsigned int timeEndPeriod(unsigned int period);

// --- MIDI ports (1 for every call that needs the manager before it exists) --

unsigned int midiOutGetNumDevs();
unsigned int midiInGetNumDevs();
unsigned int midiOutGetDevCapsA(unsigned int port, tagMIDIOUTCAPSA* caps, unsigned int size);
unsigned int midiInGetDevCaps(unsigned int port, tagMIDIINCAPSA* caps, unsigned int size);

unsigned int midiOutOpen(RtMidiOut** output, unsigned int port, unsigned long long callback,
                         unsigned long long instance, unsigned int flags);
unsigned int midiOutClose(RtMidiOut* output);
unsigned int midiOutShortMsg(RtMidiOut* output, unsigned int message);
unsigned int midiOutReset(RtMidiOut* output);
unsigned int midiOutGetVolume(RtMidiOut* output, unsigned int* volume);
unsigned int midiOutSetVolume(RtMidiOut* output, unsigned int volume);

// callback is a MidiInProc and flags CALLBACK_FUNCTION.
unsigned int midiInOpen(RtMidiIn** input, unsigned int port, unsigned long long callback,
                        unsigned long long instance, unsigned int flags);
unsigned int midiInClose(RtMidiIn* input);
unsigned int midiInStart(RtMidiIn* input);
unsigned int midiInStop(RtMidiIn* input);
unsigned int midiInReset(RtMidiIn* input);

} // namespace qn
