#include "Mac/MacMFC/WinApi/WinApiMultimedia.h"

#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace qn {

namespace {

// The timers timeSetEvent made and timeKillEvent has not yet deleted, so that
// an identifier that names no timer is refused instead of deleted.
std::mutex g_timersMutex;
std::unordered_set<CMultimediaTimer*>& LiveTimers()
{
    static std::unordered_set<CMultimediaTimer*> timers;
    return timers;
}

// Takes the timer out of the live set; null when it was not there.
CMultimediaTimer* TakeTimer(unsigned long long id)
{
    auto* timer = reinterpret_cast<CMultimediaTimer*>(static_cast<std::uintptr_t>(id));
    std::lock_guard<std::mutex> lock(g_timersMutex);
    return LiveTimers().erase(timer) == 1 ? timer : nullptr;
}

} // namespace

unsigned long long timeSetEvent(unsigned int delay, unsigned int resolution, LPTIMECALLBACK callback,
                                unsigned long long user, unsigned int flags)
{
    auto* timer = new CMultimediaTimer;
    const unsigned long long id = timer->Id();
    {
        // Registered before it starts: its first callback may kill it, so
        // once started the timer is not touched here again.
        std::lock_guard<std::mutex> lock(g_timersMutex);
        LiveTimers().insert(timer);
    }
    if (timer->SetEvent(delay, resolution, callback, user, flags))
        return id;
    delete TakeTimer(id);
    return 0;
}

unsigned int timeKillEvent(unsigned long long id)
{
    CMultimediaTimer* timer = TakeTimer(id);
    if (timer == nullptr)
        return MMSYSERR_INVALPARAM;
    delete timer;
    return MMSYSERR_NOERROR;
}

unsigned int timeGetDevCaps(timecaps_tag* caps, unsigned int)
{
    if (caps == nullptr)
        return TIMERR_NOCANDO;
    // The timer thread sleeps to an absolute time and keeps 1 ms periods.
    caps->wPeriodMin = 1;
    caps->wPeriodMax = 0xFFFFFFFF;
    return TIMERR_NOERROR;
}

unsigned int timeBeginPeriod(unsigned int)
{
    return TIMERR_NOERROR;
}

unsigned int timeEndPeriod(unsigned int)
{
    return TIMERR_NOERROR;
}

unsigned int midiOutGetNumDevs()
{
    return CMacMIDIMgr::OutGetNumDevs();
}

unsigned int midiInGetNumDevs()
{
    return CMacMIDIMgr::InGetNumDevs();
}

unsigned int midiOutGetDevCapsA(unsigned int port, tagMIDIOUTCAPSA* caps, unsigned int size)
{
    return CMacMIDIMgr::OutGetDevCaps(port, caps, size);
}

unsigned int midiInGetDevCaps(unsigned int port, tagMIDIINCAPSA* caps, unsigned int size)
{
    return CMacMIDIMgr::InGetDevCaps(port, caps, size);
}

unsigned int midiOutOpen(RtMidiOut** output, unsigned int port, unsigned long long callback,
                         unsigned long long instance, unsigned int flags)
{
    CMacMIDIMgr* manager = CMacMIDIMgr::sm_manager;
    return manager != nullptr ? manager->OutOpen(output, port, callback, instance, flags) : MMSYSERR_ERROR;
}

unsigned int midiOutClose(RtMidiOut* output)
{
    CMacMIDIMgr* manager = CMacMIDIMgr::sm_manager;
    return manager != nullptr ? manager->OutClose(output) : MMSYSERR_ERROR;
}

unsigned int midiOutShortMsg(RtMidiOut* output, unsigned int message)
{
    CMacMIDIMgr* manager = CMacMIDIMgr::sm_manager;
    return manager != nullptr ? manager->OutShortMsg(output, message) : MMSYSERR_ERROR;
}

unsigned int midiOutReset(RtMidiOut* output)
{
    CMacMIDIMgr* manager = CMacMIDIMgr::sm_manager;
    return manager != nullptr ? manager->OutReset(output) : MMSYSERR_ERROR;
}

unsigned int midiOutGetVolume(RtMidiOut* output, unsigned int* volume)
{
    CMacMIDIMgr* manager = CMacMIDIMgr::sm_manager;
    return manager != nullptr ? manager->OutGetVolume(output, volume) : MMSYSERR_ERROR;
}

unsigned int midiOutSetVolume(RtMidiOut* output, unsigned int volume)
{
    CMacMIDIMgr* manager = CMacMIDIMgr::sm_manager;
    return manager != nullptr ? manager->OutSetVolume(output, volume) : MMSYSERR_ERROR;
}

unsigned int midiInOpen(RtMidiIn** input, unsigned int port, unsigned long long callback,
                        unsigned long long instance, unsigned int flags)
{
    CMacMIDIMgr* manager = CMacMIDIMgr::sm_manager;
    if (manager == nullptr)
        return MMSYSERR_ERROR;
    auto* procedure = reinterpret_cast<MidiInProc>(static_cast<std::uintptr_t>(callback));
    return manager->InOpen(input, port, procedure, instance, flags);
}

unsigned int midiInClose(RtMidiIn* input)
{
    CMacMIDIMgr* manager = CMacMIDIMgr::sm_manager;
    return manager != nullptr ? manager->InClose(input) : MMSYSERR_ERROR;
}

unsigned int midiInStart(RtMidiIn* input)
{
    CMacMIDIMgr* manager = CMacMIDIMgr::sm_manager;
    return manager != nullptr ? manager->InStart(input) : MMSYSERR_ERROR;
}

unsigned int midiInStop(RtMidiIn* input)
{
    CMacMIDIMgr* manager = CMacMIDIMgr::sm_manager;
    return manager != nullptr ? manager->InStop(input) : MMSYSERR_ERROR;
}

unsigned int midiInReset(RtMidiIn* input)
{
    CMacMIDIMgr* manager = CMacMIDIMgr::sm_manager;
    return manager != nullptr ? manager->InReset(input) : MMSYSERR_ERROR;
}

} // namespace qn
