// The recording state of MIDI input.  So far the least of it: the settings
// it keeps (echo 1429, external timer 1430, metronome 1431, synchro start
// 1440, all hidden application settings); no input is recorded yet.
#pragma once

namespace qn {

class CMidiRecState
{
public:
    static constexpr unsigned int kEchoSetting = 1429;
    static constexpr unsigned int kExternalTimerSetting = 1430;
    static constexpr unsigned int kMetronomeSetting = 1431;
    static constexpr unsigned int kSynchroStartSetting = 1440;

    // Each reads or writes its setting of the application; without
    // settings a read gives false and a write does nothing.
    static bool IsEcho();
    static void SetEcho(bool echo);
    static bool IsExternalTimer();
    static void SetExternalTimer(bool on);
    static bool IsMetronome();
    static void SetMetronome(bool on);
    static bool IsSynchroStart();
    static void SetSynchroStart(bool on);
};

} // namespace qn
