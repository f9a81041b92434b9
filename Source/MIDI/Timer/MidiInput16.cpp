// MIDI input of the timer core: recording into the record buffer, the
// external clock, echo of input to output slots, and thru.
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Timer/Timer16.h"
#include "MIDI/Timer/TimerInput.h"

#include "Mac/MacMFC/WinApi/WinApiMultimedia.h"

#include <algorithm>
#include <cstdint>

namespace qn {

using namespace timercore;

namespace {

unsigned int InputCount()
{
    const TimerCoreServices services = GetTimerCoreServices();
    return services.inputCount ? services.inputCount() : midiInGetNumDevs();
}

bool OpenInput(unsigned int index, TimerCoreServices::InputProc proc)
{
    CTimerCore& c = TimerCore();
    const TimerCoreServices services = GetTimerCoreServices();
    RtMidiIn* port = nullptr;
    unsigned int error = 0;
    if (services.inputOpen)
        error = services.inputOpen(&port, index, proc, index);
    else
        error = midiInOpen(&port, index, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(proc)),
                           index, CALLBACK_FUNCTION);
    if (error != MMSYSERR_NOERROR || port == nullptr) {
        c.DevIn[index] = nullptr;
        return false;
    }
    c.DevIn[index] = port;
    if (services.inputStart)
        services.inputStart(port);
    else
        midiInStart(port);
    return true;
}

void CloseInput(unsigned int index)
{
    CTimerCore& c = TimerCore();
    RtMidiIn* port = c.DevIn[index];
    if (port == nullptr)
        return;
    c.DevIn[index] = nullptr;
    const TimerCoreServices services = GetTimerCoreServices();
    if (services.inputClose) {
        services.inputClose(port);
        return;
    }
    midiInStop(port);
    midiInReset(port);
    midiInClose(port);
}

// The highest slot that names a device, plus one, within the table.
int DeviceSlotEnd()
{
    return static_cast<int>(std::min<std::uint32_t>(SystemPortCount() + CustomCount() + 1, kSlots));
}

void Thru(std::uint32_t message)
{
    const std::uint32_t mask = TimerCore().echoOutputDevices;
    if (mask == 0)
        return;
    const int end = DeviceSlotEnd();
    for (int s = 0; s < end; ++s)
        if ((mask & (1u << s)) != 0)
            SendToSlot(s, message);
}

// One callback of the recording procedure; fromPort says whether the
// message is data of a port (the core's own calls carry none).
void HandleInput(bool fromPort, std::uint32_t portNumber, unsigned short kind, std::uint32_t p1, std::uint32_t p2)
{
    CTimerCoreLock lock;
    if (!lock)
        return;
    CTimerCore& c = TimerCore();
    Thru(p1);
    if (kind == MIM_OPEN) {
        c.liTimePlayDiffRec = c.bExternClock ? c.liExternClockTime : PlatformClockNow();
        return;
    }
    if (kind != MIM_DATA)
        return;
    const std::uint32_t status = p1 & 0xFF;
    if ((p1 & 0xF0) == 0xF0) {
        if (c.bExternClock) {
            if (status == 0xF8 && c.bExternClockOn) {
                TimerProc16(1, 0, kCurrentTime, 0, 0);
                c.liExternClockTime += c.dwMsPerClock;
            } else if (status == 0xFA) {
                c.bExternClockOn = 1;
                c.liExternClockTime = 0;
                c.liTimePlayDiffRec = 0;
            } else if (status == 0xFB) {
                c.bExternClockOn = 1;
            } else if (status == 0xFC) {
                c.bExternClockOn = 0;
            }
        }
        if (status != 0xFC)
            return;
    }
    if (c.bWaitFirstInput) {
        EnableSound16(c.dwSoundMask);
        if (c.dwPeriod != 0)
            StartTimer16(c.dwPeriod, c.dwMsPerStave, c.dwMsPerBeat, c.dwMsPerClock, c.liStartTick, c.hWndNotify,
                         c.hPlayBuffer, c.wTimerFlags, c.dwSoundMask);
        c.liTimeRecOffset = c.bExternClock ? c.liExternClockTime : std::int64_t(p2) - c.liRecStartTime;
        c.bWaitFirstInput = 0;
    }
    c.liTimePlayOffset = c.liTimeRecOffset + c.liTimePlayDiffRec;
    if (!fromPort)
        return;
    std::int64_t t = (c.bExternClock ? c.liExternClockTime : std::int64_t(p2)) - c.liTimeRecOffset;
    std::uint32_t word = p1 | ((portNumber & 0x7F) << 24);
    if (t > c.liRecEndTime) {
        t = c.liRecEndTime;
        word = 0xFC;
    }
    if (c.bSoundEnabled && c.bEchoOn) {
        std::uint32_t echoed = p1 & 0xFFFFFF;
        if (status >= 0x80 && status <= 0xEF && c.bEchoChan != 0xFF)
            echoed = (echoed & ~0x0Fu) | (c.bEchoChan & 0x0Fu);
        if (c.bEchoDev != 0xFF) {
            SendToSlot(c.bEchoDev, echoed); // an empty or out-of-table slot sends nothing
        } else {
            for (int s = 0; s < c.wNumDevices && s < kSlots; ++s)
                SendToSlot(s, echoed);
        }
    }
    MIDIBUFEVENT record;
    record.tick = TickOfMs(t);
    record.dwForward = record.dwBackward = word;
    PutEvent16(c.hRecBuffer, &record);
    if (CIRCBUFFER* b = BufferOf(c.hRecBuffer); b != nullptr && !b->bPendingInput) {
        b->bPendingInput = 1;
        PostHandler(CMidiPlayback::kInputTask, 0, 0, b->generation);
    }
}

} // namespace

void InjectInput(std::uint32_t message, std::uint32_t inputTime)
{
    HandleInput(true, 0, MIM_DATA, message, inputTime);
}

void midiInputHandler(RtMidiIn* port, unsigned short kind, unsigned int instance, unsigned int param1,
                      unsigned int param2)
{
    HandleInput(port != nullptr, instance, kind, param1, param2);
}

void midiInputEchoHandler(RtMidiIn*, unsigned short, unsigned int, unsigned int param1, unsigned int)
{
    CTimerCoreLock lock;
    if (lock)
        Thru(param1);
}

std::uint32_t StartRecord16(std::uint32_t period, QWidget* window, BufferHandle play, BufferHandle record,
                            std::int64_t startTick, std::int64_t endTick, int wait, std::uint32_t mask)
{
    CTimerCoreLock lock;
    if (!lock)
        return 0;
    CTimerCore& c = TimerCore();
    StopRecord16();
    if (c.echoOutputDevices != 0) {
        StopEcho16();
        c.echoOutputDevices = c.echoStoredOutputDevices;
    } else {
        c.echoStoredInputDevices = c.echoStoredOutputDevices = 0;
    }
    // The tempo stamps start again here, as the timer's do when it starts:
    // the take's start and end are measured on that same scale (a take from
    // a later time, or its count-in, would else start elsewhere).
    ZeroTempoStamps();
    const std::int64_t start = startTick == 0xFFFFFFFF ? 0 : MsOfTick(startTick);
    std::int64_t end = endTick;
    if (endTick == 0xFFFFFFFF)
        end = 0x7FFFFFFF;
    else if (endTick <= 0x7FFFFFFE)
        end = MsOfTick(endTick);
    c.dwPeriod = period;
    c.hWndNotify = window;
    c.hPlayBuffer = play;
    c.hRecBuffer = record;
    c.liRecStartTime = start;
    c.liRecEndTime = end;
    c.bWaitFirstInput = wait;
    c.dwInputMask = mask;
    c.liTimePrev = 0;
    SetPending_WM_PERIOD16(record, 0);
    SetPending_WM_TAKENEVENT16(record, 0);
    c.liTimePlayOffset = c.liTimeRecOffset = -start;
    c.liTimePlayDiffRec = 0;
    if (mask != 0) {
        for (unsigned int i = 0; i < c.wNumInputs && i < kSlots; ++i)
            if ((mask & (1u << i)) != 0 && OpenInput(i, &midiInputHandler))
                c.bRecording = 1;
    } else {
        HandleInput(false, 0, MIM_OPEN, 0, static_cast<std::uint32_t>(PlatformClockNow()));
        c.bRecording = 1;
    }
    if (c.bRecording && wait == 0 && !c.bExternClock) {
        c.bWaitFirstInput = 1;
        HandleInput(false, 0, MIM_DATA, 0, 0);
    }
    return static_cast<std::uint32_t>(c.bRecording);
}

void StopRecord16()
{
    CTimerCoreLock lock;
    if (!lock)
        return;
    CTimerCore& c = TimerCore();
    if (c.bRecording) {
        for (unsigned int i = 0; i < c.wNumInputs && i < kSlots; ++i)
            CloseInput(i);
        c.bRecording = 0;
    }
    c.bExternClockOn = 0;
    if (c.echoOutputDevices != 0)
        StartEcho16(c.echoStoredInputDevices, c.echoStoredOutputDevices);
}

std::uint32_t StartEcho16(std::uint32_t inputMask, std::uint32_t outputMask)
{
    CTimerCoreLock lock;
    if (!lock)
        return 0;
    CTimerCore& c = TimerCore();
    if (!c.bRecording) {
        const unsigned int inputs = std::min<unsigned int>(InputCount(), kSlots - 1);
        for (unsigned int i = 0; i < inputs; ++i)
            if ((inputMask & (1u << (i + 1))) != 0 && c.DevIn[i] == nullptr)
                OpenInput(i, &midiInputEchoHandler);
    }
    const int end = DeviceSlotEnd();
    for (int s = 0; s < end; ++s)
        if ((outputMask & (1u << s)) != 0 && !SlotOpen(s) && !OpenSlot(s))
            return 0;
    c.echoOutputDevices = c.echoStoredOutputDevices = outputMask;
    c.echoStoredInputDevices = inputMask;
    return 1;
}

std::uint32_t StopEcho16()
{
    CTimerCoreLock lock;
    if (!lock)
        return 0;
    CTimerCore& c = TimerCore();
    if (c.bRecording) {
        c.echoOutputDevices = c.echoStoredInputDevices = c.echoStoredOutputDevices = 0;
        return 1;
    }
    for (unsigned int i = 0; i < kSlots; ++i)
        CloseInput(i);
    const int end = DeviceSlotEnd();
    for (int s = 0; s < end; ++s) {
        if (!SlotOpen(s))
            continue;
        const MidiOutEntry e = c.DevOut[s];
        if (e.kind == MidiOutEntry::kPort)
            midiOutClose(static_cast<RtMidiOut*>(e.handle));
        else if (e.kind == MidiOutEntry::kInternal && c.procs.close != nullptr)
            c.procs.close(static_cast<CNativeSoundsDevice*>(e.handle));
        c.devOutUsed[s] = false;
        c.DevOut[s] = MidiOutEntry{};
    }
    c.echoOutputDevices = 0;
    return 1;
}

} // namespace qn
