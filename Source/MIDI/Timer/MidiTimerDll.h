// The class face of the timer core: loading and unloading, the global lock
// of the MIDI engine (sm_section), the timer, the event buffers, commands
// and the output devices, each forwarded to the core function of the same
// name; and the encoders of the core's command words.
#pragma once

#include "MIDI/Timer/Timer16.h"

#include <cstdint>

class QWidget;

namespace qn {

struct tagMIDIOUTCAPSA;

class CCriticalSection;

class CMidiTimerDll
{
public:
    CMidiTimerDll() = default;
    // At program exit: deletes the framework's MIDI manager if it exists.
    ~CMidiTimerDll();

    // The engine's one recursive lock; null before loading and after unloading.
    static CCriticalSection* sm_section;

    // The command that scales the playback tempo (157): the multiplier in
    // bits 12 to 23 and the divisor in bits 0 to 11.
    static constexpr std::uint32_t kTempoScaleMessage = 0x9D;
    // As the parameter of a command: change now; of a short message: every
    // device.
    static constexpr int kAllDevices = -1;

    // Makes the framework's MIDI manager when there is none (a manager that
    // cannot reach the MIDI service is kept, with no ports, and said once in
    // the log), then loads the core.  Playback never needs the MIDI service:
    // true whenever the core loaded.
    static bool LoadTimerLibrary(QWidget* window);
    // Creates the lock, registers the internal sound devices' eight
    // procedures and resets the core; true.
    static bool LoadDLL(void* library, QWidget* window);
    static std::uint32_t InitializeDll(QWidget* window);
    // Stops the timer, recording and echo, closes every output and deletes
    // the lock.  Always false (the core reports nothing to free).
    static bool UnloadDLL(void* library);
    static std::uint32_t BeforeFreeDll();

    static std::uint32_t EnterCriticalSection();
    static void ExitCriticalSection();
    static std::uint32_t TryEnterCriticalSection();
    // Whether the calling thread holds the lock now.
    static bool IsCriticalSectionHeld();

    // Timer and sound.
    static std::uint32_t SetTimerData(std::uint32_t period, std::uint32_t msPerStave, std::uint32_t msPerBeat,
                                      std::uint32_t msPerClock, std::int64_t startTick, QWidget* window,
                                      BufferHandle buffer, std::uint16_t flags, std::uint32_t mask);
    static std::uint32_t StartTimer(std::uint32_t period, std::uint32_t msPerStave, std::uint32_t msPerBeat,
                                    std::uint32_t msPerClock, std::int64_t startTick, QWidget* window,
                                    BufferHandle buffer, std::uint16_t flags, std::uint32_t mask);
    static void StopTimer();
    static void EnableSound(std::uint32_t mask);
    // The slots whose output devices are open, one bit a slot: 0 while
    // playback plays to no device at all.
    static std::uint32_t GetOpenSoundMask();
    static void DisableSound();
    static void StartNote(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint32_t d);
    static void StopNote(std::uint8_t a, std::uint8_t b, int c);
    // Silences every note on every open output.
    static void AllNotesOff();
    // A short message (bit 31 clear; the parameter a device mask) or a
    // command (bit 31 set; the parameter a tick where the command takes one).
    static void MidiMessage(std::uint32_t word, std::uint32_t param);
    static void GoToTime(std::int64_t tick, QWidget* window, BufferHandle buffer, int reset);
    static std::uint32_t StartRecord(std::uint32_t period, QWidget* window, BufferHandle play, BufferHandle record,
                                     std::int64_t startTick, std::int64_t endTick, int wait, std::uint32_t mask);
    static void StopRecord();
    static bool StartEcho(std::uint32_t inputMask, std::uint32_t outputMask);
    static bool StopEcho();

    // Event buffers.
    static BufferHandle AllocCircularBuffer(std::uint32_t capacity);
    static void ClearCircularBuffer(BufferHandle handle);
    static void FreeCircularBuffer(BufferHandle handle);
    static int IsBufFull(BufferHandle handle);
    static int IsBufEmpty(BufferHandle handle);
    static void PutEvent(BufferHandle handle, const MIDIBUFEVENT* event);
    static int GetEvent(BufferHandle handle, MIDIBUFEVENT* out);
    static std::uint32_t GetNextTime(BufferHandle handle, MIDIBUFEVENT* out);
    static std::uint32_t GetLastPutTime(BufferHandle handle);
    static MIDIBUFEVENT* GetLastPutEvent(BufferHandle handle, MIDIBUFEVENT* out);
    static void ChangeDir(BufferHandle handle);
    static std::int64_t CBufGetDir(BufferHandle handle);
    static void CBufSetDir(BufferHandle handle, std::int64_t direction);
    // The buffer's filling: what tasks posted for its records carry.
    static std::uint32_t CBufGetGeneration(BufferHandle handle);
    static int IsPending_WM_BUFFEREMPTY(BufferHandle handle);
    static int IsPending_WM_PERIOD(BufferHandle handle);
    static int IsPending_WM_TAKENEVENT(BufferHandle handle);
    static int IsPending_WM_INPUTEVENT(BufferHandle handle);
    static void SetPending_WM_BUFFEREMPTY(BufferHandle handle, int pending);
    static void SetPending_WM_PERIOD(BufferHandle handle, int pending);
    static void SetPending_WM_TAKENEVENT(BufferHandle handle, int up);
    static void SetPending_WM_INPUTEVENT(BufferHandle handle, int pending);

    // Output devices by handle.
    static std::uint32_t MidiOutGetNumDevs();
    static std::uint32_t MidiOutGetDevCapsA(std::uint32_t id, tagMIDIOUTCAPSA* caps, std::uint32_t size);
    static std::uint32_t MidiOutOpen(MidiOutEntry** out, std::int32_t id, std::uint64_t callback,
                                     std::uint64_t instance, std::uint32_t flags);
    static std::uint32_t MidiOutClose(MidiOutEntry* handle);
    static std::uint32_t MidiOutReset(MidiOutEntry* handle);
    static std::uint32_t MidiOutShortMsg(MidiOutEntry* handle, std::uint32_t word);
    static std::uint32_t MidiOutGetVolume(MidiOutEntry* handle, std::uint32_t* volume);
    static std::uint32_t MidiOutSetVolume(MidiOutEntry* handle, std::uint32_t volume);

    static void RegisterCustomMidiOutGetNumDevsProc(CustomMidiOutGetNumDevsProc proc);
    static void RegisterCustomMidiOutGetDevCapsAProc(CustomMidiOutGetDevCapsAProc proc);
    static void RegisterCustomMidiOutOpenProc(CustomMidiOutOpenProc proc);
    static void RegisterCustomMidiOutCloseProc(CustomMidiOutCloseProc proc);
    static void RegisterCustomMidiOutResetProc(CustomMidiOutResetProc proc);
    static void RegisterCustomMidiOutShortMsgProc(CustomMidiOutShortMsgProc proc);
    static void RegisterCustomMidiOutGetVolumeProc(CustomMidiOutGetVolumeProc proc);
    static void RegisterCustomMidiOutSetVolumeProc(CustomMidiOutSetVolumeProc proc);

    // Encoders of command words.
    static std::uint32_t FormatDevChan(int dev, int chan);
    static std::uint32_t FormatMidiDevChanMessage(std::uint32_t cmd, std::uint32_t devchan, std::uint32_t value);
    static std::uint32_t FormatMidiMessage(std::uint32_t cmd, int dev, int chan, std::uint32_t value);
    static std::uint32_t FormatMidiDeviceMessage(std::uint32_t cmd, int dev, std::uint32_t value);
    static std::uint32_t FormatMidiGeneralMessage(std::uint32_t cmd, std::uint32_t value);
    static std::uint32_t FromatChangeDevChanMessage(std::uint32_t from, std::uint32_t to);
    static std::uint32_t FormatFlagsMessage(std::uint32_t cmd, std::uint32_t flags);
    static void ChangeTimerFlags(std::uint32_t mask, std::uint32_t flags);
    static void ChangeEchoDevChan(int dev, int chan);

    // The tempo-factor command of a multiplier and a divisor, each cut to
    // 12 bits, and its two values.
    static std::uint32_t TempoScaleMessage(int multiplier, int divisor);
    static int TempoMultiplierOf(std::uint32_t message) { return static_cast<int>((message >> 12) & 0xFFF); }
    static int TempoDivisorOf(std::uint32_t message) { return static_cast<int>(message & 0xFFF); }

private:
    // Before the core opens devices under its lock: a device of the mask
    // that is not open yet and makes things ahead does so now (the plug-in
    // device, whose waiting shows the splash).
    static void PrepareDevices(std::uint32_t mask);
};

extern CMidiTimerDll MidiDLL;

} // namespace qn
