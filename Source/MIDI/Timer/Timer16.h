// The timer core of MIDI playback: the open output devices, the per-channel
// note bookkeeping, tempo, metronome and the play clock, and the timer pass
// that sends what has fallen due from the play buffer.  Free functions and
// one state record; every operation holds the core's lock for its whole
// run (without a lock, before loading and after unloading, it does nothing),
// and the timer pass only tries it.
#pragma once

#include "MIDI/Timer/CircularBuffer16.h"

#include <cstdint>
#include <functional>

class QWidget;
class RtMidiIn;

namespace qn {

struct tagMIDIOUTCAPSA;

class CNativeSoundsDevice;

// The eight procedures through which internal sound devices look like
// MIDI output ports (null until registered).
using CustomMidiOutGetNumDevsProc = std::uint32_t (*)();
using CustomMidiOutGetDevCapsAProc = std::uint32_t (*)(std::uint32_t id, tagMIDIOUTCAPSA* caps,
                                                       std::uint32_t size);
using CustomMidiOutOpenProc = std::uint32_t (*)(CNativeSoundsDevice** out, std::uint32_t id,
                                                std::uint64_t callback, std::uint64_t instance,
                                                std::uint32_t flags);
using CustomMidiOutCloseProc = std::uint32_t (*)(CNativeSoundsDevice* device);
using CustomMidiOutResetProc = std::uint32_t (*)(CNativeSoundsDevice* device);
using CustomMidiOutShortMsgProc = std::uint32_t (*)(CNativeSoundsDevice* device, std::uint32_t word);
using CustomMidiOutGetVolumeProc = std::uint32_t (*)(CNativeSoundsDevice* device, std::uint32_t* volume);
using CustomMidiOutSetVolumeProc = std::uint32_t (*)(CNativeSoundsDevice* device, std::uint32_t volume);

struct CustomMidiOutProcs
{
    CustomMidiOutGetNumDevsProc getNumDevs = nullptr;
    CustomMidiOutGetDevCapsAProc getDevCaps = nullptr;
    CustomMidiOutOpenProc open = nullptr;
    CustomMidiOutCloseProc close = nullptr;
    CustomMidiOutResetProc reset = nullptr;
    CustomMidiOutShortMsgProc shortMsg = nullptr;
    CustomMidiOutGetVolumeProc getVolume = nullptr;
    CustomMidiOutSetVolumeProc setVolume = nullptr;
};

// An output: an output slot's entry, and the handle of the per-handle
// output functions.
struct MidiOutEntry
{
    enum Kind : std::int32_t
    {
        kNone = 0,     // the "Internal Playback" placeholder: nothing behind it
        kPort = 1,     // a system MIDI port (RtMidiOut*)
        kInternal = 2  // an internal sound device (CNativeSoundsDevice*)
    };
    std::int32_t kind = kNone;
    void* handle = nullptr;
};

// What the core asks of the platform: its millisecond clock, the periodic
// timer, the timer's period range and the GUI thread's task queue.  Tests
// put their own in place; an empty member means the framework's own.
struct TimerCoreServices
{
    using TimerCallback = void (*)(unsigned long long id, unsigned int message, unsigned int user,
                                   unsigned int param1, unsigned int param2);
    std::function<std::int64_t()> clock;
    std::function<std::uint64_t(std::uint32_t period, TimerCallback callback, std::uint32_t user)> setEvent;
    std::function<std::uint32_t(std::uint64_t timer)> killEvent;
    std::function<bool(std::uint32_t* minPeriod, std::uint32_t* maxPeriod)> periodRange;
    std::function<void(std::function<void()>)> post;
    // MIDI input ports; empty: the framework's (which lists none).
    using InputProc = void (*)(RtMidiIn* port, unsigned short kind, unsigned int instance, unsigned int param1,
                               unsigned int param2);
    std::function<unsigned int()> inputCount;
    std::function<unsigned int(RtMidiIn** port, unsigned int index, InputProc proc, unsigned int instance)> inputOpen;
    std::function<void(RtMidiIn* port)> inputStart;
    std::function<void(RtMidiIn* port)> inputClose; // stops, resets and closes
};
void SetTimerCoreServices(TimerCoreServices services);
TimerCoreServices GetTimerCoreServices();

constexpr int kSlots = 32;
constexpr int kChannels = 16;
constexpr std::uint32_t kNoEventTime = 0xFFFFFFFF;
constexpr std::uint32_t kRebaseMarker = 0x80000000;
constexpr unsigned int kCurrentTime = 0x7FFFFFFF;

struct DevVolRecord
{
    std::uint32_t savedVolume = 0xFFFFFFFF;
    std::uint16_t left = 0xFFFF;
    std::uint16_t right = 0xFFFF;
    std::int32_t scale = -1;
};

// The core's state.  Names follow the fields they hold; times are play
// milliseconds unless named ticks.
struct CTimerCore
{
    // Output.
    bool devOutUsed[kSlots] = {};
    MidiOutEntry DevOut[kSlots];
    std::int32_t bSoundEnabled = 0;
    std::uint32_t dwSoundMask = 0;
    std::uint16_t wNumDevices = 0;
    std::uint32_t ChanNotesOn[kSlots * kChannels][4] = {};
    std::uint8_t ChanNumOn[kSlots * kChannels] = {};
    std::uint8_t ChanFlags[kSlots * kChannels] = {};
    std::int8_t ChanTrans[kSlots * kChannels] = {};
    std::int8_t GlobTrans = 0;
    DevVolRecord DevVol[kSlots];
    CustomMidiOutProcs procs;

    // Tempo and position.
    std::uint16_t wTicksPerSecond = 96;
    std::uint16_t wTicksPerNote = 96;
    std::uint32_t dwMicrosPerNote = 1000;
    std::uint32_t dwFermata = 1;
    std::uint32_t dwTempoMul = 1;
    std::uint32_t dwTempoDiv = 1;
    std::int32_t isSMPTE = 0;
    std::int32_t bSkipTempo = 0;
    std::int64_t LTS_Stamp0 = 0;
    std::int64_t LTS_Log0 = 0;
    std::int64_t STL_Stamp0 = 0;
    std::int64_t STL_Log0 = 0;
    std::uint16_t wTimeSignNumer = 4;
    std::uint16_t wTimeSignDenom = 4;
    std::uint16_t wTicksPerStave = 96;
    std::uint32_t dwMsPerStave = 0;
    std::uint32_t dwMsPerBeat = 0;
    std::int64_t liTimeOfNextStave = 0;
    std::int64_t liTimeOfNextBeat = 0;
    std::int64_t liTimeOfLastMetro = -1000;

    // Clock and timer.
    std::int32_t timerstatus16 = 0;
    std::uint32_t dwPeriod = 0;
    std::uint64_t hTimer = 0;
    std::uint16_t wTimerFlags = 0;
    std::int32_t bExternClock = 0;
    std::int32_t bMetrOn = 0;
    std::int32_t bEchoOn = 0;
    std::int64_t liStartTick = 0;
    std::uint32_t dwMsPerClock = 0;
    QWidget* hWndNotify = nullptr;
    BufferHandle hPlayBuffer = 0;
    std::int64_t liTimePlayOffset = 0;
    std::int64_t liTimePrev = 0;
    std::int64_t liTimeNow = 0;
    std::int64_t liTickNow = 0;
    std::int64_t liLastPeriodTick = 0;
    std::uint8_t bInTimerProc = 0;
    std::uint16_t wTimerFlagsToBeChanged = 0;

    // Metronome.
    std::uint32_t nMetrDevice = 0;
    std::uint8_t bMetrChannel = 9;
    std::uint8_t bMetrPriVol = 120;
    std::uint8_t bMetrSecVol = 90;
    std::uint8_t bMetrPriPitch = 42;
    std::uint8_t bMetrSecPitch = 42;
    std::uint8_t bMetrLeadIn = 2;
    std::int32_t bMetrHiPlaying = 0;
    std::int32_t bMetrLoPlaying = 0;
    std::uint32_t dwHiHat = 0;
    std::uint32_t dwLoHat = 0;
    std::uint32_t dwHiOff = 0;
    std::uint32_t dwLoOff = 0;

    // Input, recording and echo.
    std::int32_t bRecording = 0;
    BufferHandle hRecBuffer = 0;
    RtMidiIn* DevIn[kSlots] = {};
    std::uint16_t wNumInputs = 0;
    std::uint32_t dwInputMask = 0;
    std::int64_t liRecStartTime = 0;
    std::int64_t liRecEndTime = 0x7FFFFFFF;
    std::int32_t bWaitFirstInput = 1;
    std::int64_t liTimeRecOffset = 0;
    std::int64_t liTimePlayDiffRec = 0;
    std::int64_t liExternClockTime = 0;
    std::int32_t bExternClockOn = 0;
    std::uint8_t bEchoDev = 0xFF;
    std::uint8_t bEchoChan = 0xFF;
    std::uint32_t echoOutputDevices = 0;
    std::uint32_t echoStoredInputDevices = 0;
    std::uint32_t echoStoredOutputDevices = 0;
    std::uint32_t dwRecPeriod = 0;

    // Values refused once are logged once.
    bool loggedBadRate = false;
    bool loggedBadSignature = false;
    bool loggedBadTempo = false;
};

// The one state of the core.  Tests read it with the lock held.
CTimerCore& TimerCore();
// Back to the state of a program start (tests): slots forgotten without
// closing, tables and tempo at their start values; the procedures stay.
void ResetTimerCoreForTest();

// Holds the core's lock for a scope; false when there is no lock.
class CTimerCoreLock
{
public:
    CTimerCoreLock();
    ~CTimerCoreLock();
    CTimerCoreLock(const CTimerCoreLock&) = delete;
    CTimerCoreLock& operator=(const CTimerCoreLock&) = delete;
    explicit operator bool() const { return m_locked; }

private:
    bool m_locked;
};

// Conversions between ticks and play milliseconds at the current tempo.
std::int64_t MsOfTick(std::int64_t tick);
std::int64_t TickOfMs(std::int64_t ms);
// The platform's millisecond clock (or the test's).
std::int64_t PlatformClockNow();
// The play clock's source: the external clock while it drives the core,
// else the platform's.
std::int64_t CoreClockNow();
void PostCoreTask(std::function<void()> task);

// Lifecycle, sound and timer.
std::uint32_t InitializeDll16(QWidget* window);
void EnableSound16(std::uint32_t mask);
void DisableSound16();
// The slots whose output devices are open now, one bit a slot.
std::uint32_t OpenSoundMask16();
void AllNotesOff16();
std::uint32_t StartTimer16(std::uint32_t period, std::uint32_t msPerStave, std::uint32_t msPerBeat,
                           std::uint32_t msPerClock, std::int64_t startTick, QWidget* window, BufferHandle buffer,
                           std::uint16_t flags, std::uint32_t mask);
std::uint32_t SetTimerData16(std::uint32_t period, std::uint32_t msPerStave, std::uint32_t msPerBeat,
                             std::uint32_t msPerClock, std::int64_t startTick, QWidget* window,
                             BufferHandle buffer, std::uint16_t flags, std::uint32_t mask);
void StopTimer16();
void GoToTime16(std::int64_t tick, QWidget* window, BufferHandle buffer, int reset);
void TimerProc16(unsigned long long id, unsigned int message, unsigned int user, unsigned int param1,
                 unsigned int param2);
void StartNote16(std::uint8_t, std::uint8_t, std::uint8_t, std::uint32_t);
void StopNote16(std::uint8_t, std::uint8_t, int);
std::uint32_t BeforeFreeDll16();

// Commands and direct short messages.
void MidiMessage16(std::uint32_t word, std::uint32_t param);

// Input, recording and echo.
std::uint32_t StartRecord16(std::uint32_t period, QWidget* window, BufferHandle play, BufferHandle record,
                            std::int64_t startTick, std::int64_t endTick, int wait, std::uint32_t mask);
void StopRecord16();
std::uint32_t StartEcho16(std::uint32_t inputMask, std::uint32_t outputMask);
std::uint32_t StopEcho16();
void midiInputHandler(RtMidiIn* port, unsigned short kind, unsigned int instance, unsigned int param1,
                      unsigned int param2);
void midiInputEchoHandler(RtMidiIn* port, unsigned short kind, unsigned int instance, unsigned int param1,
                          unsigned int param2);

// Per-handle output functions.
std::uint32_t MidiOutGetNumDevs16();
std::uint32_t MidiOutGetDevCapsA16(std::uint32_t id, tagMIDIOUTCAPSA* caps, std::uint32_t size);
std::uint32_t MidiOutOpen16(MidiOutEntry** out, std::int32_t id, std::uint64_t callback, std::uint64_t instance,
                            std::uint32_t flags);
std::uint32_t MidiOutClose16(MidiOutEntry* handle);
std::uint32_t MidiOutReset16(MidiOutEntry* handle);
std::uint32_t MidiOutShortMsg16(MidiOutEntry* handle, std::uint32_t word);
std::uint32_t MidiOutGetVolume16(MidiOutEntry* handle, std::uint32_t* volume);
std::uint32_t MidiOutSetVolume16(MidiOutEntry* handle, std::uint32_t volume);

// Shared by the parts of the core (lock held).
namespace timercore {
void SendToSlot(int slot, std::uint32_t word);
bool SlotOpen(int slot);
bool OpenSlot(int slot);
void CloseDevice16(int slot);
void DeviceNotesOff16(int slot);
void ResetChannels();
void RebuildMetronomeWords();
void SilenceClick(bool high, bool low);
void ZeroTempoStamps();
std::uint32_t CustomCount();
std::uint32_t SystemPortCount();
std::uint32_t ApplyVolumeScale(int slot);
void PostHandler(int which, std::uint64_t wParam, std::int64_t lParam, std::uint32_t generation);
} // namespace timercore

} // namespace qn
