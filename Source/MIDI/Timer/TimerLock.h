// The core's view of the global lock that qn::CMidiTimerDll owns: blocking,
// trying and releasing; each answers 0 (and does nothing) while no lock
// exists.
#pragma once

extern "C" {
unsigned int MidiTimerDllEnterCriticalSection();
void MidiTimerDllExitCriticalSection();
unsigned int MidiTimerDllTryEnterCriticalSection();
}
