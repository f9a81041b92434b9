// The core's output functions by handle: internal devices through the
// registered procedures, system ports through the framework.
#include "MIDI/Timer/Timer16.h"

#include "Mac/MacMFC/WinApi/WinApiMultimedia.h"

#include <new>

namespace qn {

using namespace timercore;

namespace {

constexpr std::uint32_t kInvalidHandle = 5;

bool IsInternalId(std::int32_t id)
{
    return TimerCore().procs.getNumDevs != nullptr && static_cast<std::uint32_t>(id) < CustomCount();
}

CNativeSoundsDevice* DeviceOf(const MidiOutEntry* h)
{
    return static_cast<CNativeSoundsDevice*>(h->handle);
}

RtMidiOut* PortOf(const MidiOutEntry* h)
{
    return static_cast<RtMidiOut*>(h->handle);
}

} // namespace

std::uint32_t MidiOutGetNumDevs16()
{
    CTimerCoreLock lock;
    return SystemPortCount() + CustomCount();
}

std::uint32_t MidiOutGetDevCapsA16(std::uint32_t id, tagMIDIOUTCAPSA* caps, std::uint32_t size)
{
    CTimerCoreLock lock;
    const std::uint32_t count = CustomCount();
    if (TimerCore().procs.getNumDevs != nullptr && id < count) {
        const CustomMidiOutGetDevCapsAProc proc = TimerCore().procs.getDevCaps;
        return proc != nullptr ? proc(id, caps, size) : MMSYSERR_BADDEVICEID;
    }
    const std::uint32_t port = id - count;
    if (port < SystemPortCount())
        return midiOutGetDevCapsA(port, caps, size);
    return MMSYSERR_BADDEVICEID;
}

std::uint32_t MidiOutOpen16(MidiOutEntry** out, std::int32_t id, std::uint64_t callback, std::uint64_t instance,
                            std::uint32_t flags)
{
    CTimerCoreLock lock;
    if (out == nullptr)
        return MMSYSERR_INVALPARAM;
    auto* entry = new (std::nothrow) MidiOutEntry;
    if (entry == nullptr)
        return MMSYSERR_NOMEM;
    std::uint32_t error = MMSYSERR_NOERROR;
    if (IsInternalId(id)) {
        entry->kind = MidiOutEntry::kInternal;
        CNativeSoundsDevice* device = nullptr;
        const CustomMidiOutOpenProc proc = TimerCore().procs.open;
        error = proc != nullptr ? proc(&device, static_cast<std::uint32_t>(id), callback, instance, flags)
                                : kInvalidHandle;
        entry->handle = device;
    } else if (id == -1) {
        entry->kind = MidiOutEntry::kNone;
    } else {
        entry->kind = MidiOutEntry::kPort;
        RtMidiOut* port = nullptr;
        error = midiOutOpen(&port, static_cast<unsigned int>(id) - CustomCount(), callback, instance, flags);
        entry->handle = port;
    }
    if (error != MMSYSERR_NOERROR) {
        delete entry;
        *out = nullptr;
        return error;
    }
    *out = entry;
    return MMSYSERR_NOERROR;
}

std::uint32_t MidiOutClose16(MidiOutEntry* h)
{
    CTimerCoreLock lock;
    if (h == nullptr)
        return kInvalidHandle;
    std::uint32_t result = MMSYSERR_NOERROR;
    if (h->kind == MidiOutEntry::kInternal) {
        const CustomMidiOutCloseProc proc = TimerCore().procs.close;
        result = proc != nullptr ? proc(DeviceOf(h)) : kInvalidHandle;
    } else if (h->kind == MidiOutEntry::kPort) {
        result = midiOutClose(PortOf(h));
    }
    // The placeholder has nothing to close; its handle is released like
    // any other, so that every successful open can be closed.
    delete h;
    return result;
}

std::uint32_t MidiOutReset16(MidiOutEntry* h)
{
    CTimerCoreLock lock;
    if (h == nullptr || h->kind == MidiOutEntry::kNone)
        return kInvalidHandle;
    if (h->kind == MidiOutEntry::kInternal) {
        const CustomMidiOutResetProc proc = TimerCore().procs.reset;
        return proc != nullptr ? proc(DeviceOf(h)) : kInvalidHandle;
    }
    return midiOutReset(PortOf(h));
}

std::uint32_t MidiOutShortMsg16(MidiOutEntry* h, std::uint32_t word)
{
    CTimerCoreLock lock;
    if (h == nullptr || h->kind == MidiOutEntry::kNone)
        return kInvalidHandle;
    if (h->kind == MidiOutEntry::kInternal) {
        const CustomMidiOutShortMsgProc proc = TimerCore().procs.shortMsg;
        return proc != nullptr ? proc(DeviceOf(h), word) : kInvalidHandle;
    }
    return midiOutShortMsg(PortOf(h), word);
}

std::uint32_t MidiOutGetVolume16(MidiOutEntry* h, std::uint32_t* volume)
{
    CTimerCoreLock lock;
    if (h == nullptr || h->kind == MidiOutEntry::kNone)
        return kInvalidHandle;
    if (h->kind == MidiOutEntry::kInternal) {
        const CustomMidiOutGetVolumeProc proc = TimerCore().procs.getVolume;
        return proc != nullptr ? proc(DeviceOf(h), volume) : kInvalidHandle;
    }
    unsigned int value = 0;
    const std::uint32_t result = midiOutGetVolume(PortOf(h), &value);
    if (result == MMSYSERR_NOERROR && volume != nullptr)
        *volume = value;
    return result;
}

std::uint32_t MidiOutSetVolume16(MidiOutEntry* h, std::uint32_t volume)
{
    CTimerCoreLock lock;
    if (h == nullptr || h->kind == MidiOutEntry::kNone)
        return kInvalidHandle;
    if (h->kind == MidiOutEntry::kInternal) {
        const CustomMidiOutSetVolumeProc proc = TimerCore().procs.setVolume;
        return proc != nullptr ? proc(DeviceOf(h), volume) : kInvalidHandle;
    }
    return midiOutSetVolume(PortOf(h), volume);
}

} // namespace qn
