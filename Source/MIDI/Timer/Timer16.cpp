#include "MIDI/Timer/Timer16.h"

#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Timer/TimerLock.h"

#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiMultimedia.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <mutex>
#include <utility>

namespace qn {

namespace {

CTimerCore g_core;

std::mutex& ServicesMutex()
{
    static std::mutex mutex;
    return mutex;
}

TimerCoreServices& Services()
{
    static TimerCoreServices services;
    return services;
}

// A copy of the services, so that a call never runs under the services'
// own mutex.
TimerCoreServices CurrentServices()
{
    std::lock_guard<std::mutex> lock(ServicesMutex());
    return Services();
}

} // namespace

void SetTimerCoreServices(TimerCoreServices services)
{
    std::lock_guard<std::mutex> lock(ServicesMutex());
    Services() = std::move(services);
}

TimerCoreServices GetTimerCoreServices()
{
    return CurrentServices();
}

CTimerCore& TimerCore()
{
    return g_core;
}

void ResetTimerCoreForTest()
{
    CTimerCoreLock lock;
    const CustomMidiOutProcs procs = g_core.procs;
    g_core.~CTimerCore();
    new (&g_core) CTimerCore;
    g_core.procs = procs;
    timercore::RebuildMetronomeWords();
}

CTimerCoreLock::CTimerCoreLock() : m_locked(MidiTimerDllEnterCriticalSection() != 0)
{
}

CTimerCoreLock::~CTimerCoreLock()
{
    if (m_locked)
        MidiTimerDllExitCriticalSection();
}

std::int64_t MsOfTick(std::int64_t tick)
{
    const std::int64_t rate = g_core.wTicksPerSecond;
    if (rate == 0)
        return g_core.LTS_Stamp0;
    return g_core.LTS_Stamp0 + (tick - g_core.LTS_Log0) * 1000 / rate;
}

std::int64_t TickOfMs(std::int64_t ms)
{
    return ((ms - g_core.STL_Stamp0) * g_core.wTicksPerSecond + 500) / 1000 + g_core.STL_Log0;
}

std::int64_t CoreClockNow()
{
    return g_core.bExternClock ? g_core.liExternClockTime : PlatformClockNow();
}

std::int64_t PlatformClockNow()
{
    {
        std::lock_guard<std::mutex> lock(ServicesMutex());
        if (Services().clock)
            return Services().clock();
    }
    return static_cast<std::int64_t>(timeGetTime());
}

void PostCoreTask(std::function<void()> task)
{
    std::function<void(std::function<void()>)> post;
    {
        std::lock_guard<std::mutex> lock(ServicesMutex());
        post = Services().post;
    }
    if (post)
        post(std::move(task));
    else
        PostTask(std::move(task));
}

namespace timercore {

std::uint32_t CustomCount()
{
    return g_core.procs.getNumDevs != nullptr ? g_core.procs.getNumDevs() : 0;
}

std::uint32_t SystemPortCount()
{
    return midiOutGetNumDevs();
}

bool SlotOpen(int slot)
{
    return slot >= 0 && slot < kSlots && g_core.devOutUsed[slot];
}

void SendToSlot(int slot, std::uint32_t word)
{
    if (!SlotOpen(slot))
        return;
    const MidiOutEntry& e = g_core.DevOut[slot];
    if (e.kind == MidiOutEntry::kInternal) {
        if (g_core.procs.shortMsg != nullptr)
            g_core.procs.shortMsg(static_cast<CNativeSoundsDevice*>(e.handle), word);
    } else if (e.kind == MidiOutEntry::kPort) {
        midiOutShortMsg(static_cast<RtMidiOut*>(e.handle), word);
    }
}

bool OpenSlot(int slot)
{
    if (slot < 0 || slot >= kSlots || g_core.devOutUsed[slot])
        return false;
    const std::int32_t id = slot - 1;
    MidiOutEntry entry;
    std::uint32_t error = MMSYSERR_NOERROR;
    const std::uint32_t count = CustomCount();
    if (g_core.procs.getNumDevs != nullptr && static_cast<std::uint32_t>(id) < count) {
        entry.kind = MidiOutEntry::kInternal;
        CNativeSoundsDevice* device = nullptr;
        error = g_core.procs.open != nullptr ? g_core.procs.open(&device, static_cast<std::uint32_t>(id), 0, 0, 0)
                                             : MMSYSERR_NOTSUPPORTED;
        entry.handle = device;
    } else if (id == -1) {
        entry.kind = MidiOutEntry::kNone;
    } else {
        entry.kind = MidiOutEntry::kPort;
        RtMidiOut* port = nullptr;
        error = midiOutOpen(&port, static_cast<unsigned int>(id) - count, 0, 0, CALLBACK_NULL);
        entry.handle = port;
    }
    if (error != MMSYSERR_NOERROR)
        return false;
    g_core.DevOut[slot] = entry;
    g_core.devOutUsed[slot] = true;
    return true;
}

void DeviceNotesOff16(int slot)
{
    if (!SlotOpen(slot))
        return;
    for (int c = 0; c < kChannels; ++c) {
        const int index = slot * kChannels + c;
        SendToSlot(slot, 0x40B0u | static_cast<std::uint32_t>(c));
        if (g_core.ChanNumOn[index] != 0) {
            for (std::uint32_t j = 0; j < 4; ++j)
                for (std::uint32_t b = 0; b < 32; ++b)
                    if ((g_core.ChanNotesOn[index][j] & (1u << b)) != 0)
                        SendToSlot(slot, 0x80u | static_cast<std::uint32_t>(c) | ((32 * j + b) << 8));
            std::memset(g_core.ChanNotesOn[index], 0, sizeof g_core.ChanNotesOn[index]);
            g_core.ChanNumOn[index] = 0;
        }
        SendToSlot(slot, 0x78B0u | static_cast<std::uint32_t>(c));
        SendToSlot(slot, 0x7BB0u | static_cast<std::uint32_t>(c));
    }
}

void CloseDevice16(int slot)
{
    if (!SlotOpen(slot))
        return;
    if (static_cast<std::uint32_t>(slot) == g_core.nMetrDevice) {
        if (g_core.bMetrLoPlaying)
            SendToSlot(slot, g_core.dwLoOff);
        else if (g_core.bMetrHiPlaying)
            SendToSlot(slot, g_core.dwHiOff);
        g_core.bMetrLoPlaying = g_core.bMetrHiPlaying = 0;
    }
    DeviceNotesOff16(slot);
    const MidiOutEntry e = g_core.DevOut[slot];
    const std::uint32_t saved = g_core.DevVol[slot].savedVolume;
    if (e.kind == MidiOutEntry::kPort) {
        auto* port = static_cast<RtMidiOut*>(e.handle);
        if (saved != 0)
            midiOutSetVolume(port, saved);
        midiOutReset(port);
        midiOutClose(port);
    } else if (e.kind == MidiOutEntry::kInternal) {
        auto* device = static_cast<CNativeSoundsDevice*>(e.handle);
        if (saved != 0 && g_core.procs.setVolume != nullptr)
            g_core.procs.setVolume(device, saved);
        if (g_core.procs.reset != nullptr)
            g_core.procs.reset(device);
        if (g_core.procs.close != nullptr)
            g_core.procs.close(device);
    }
    g_core.devOutUsed[slot] = false;
    g_core.DevOut[slot] = MidiOutEntry{};
}

void ResetChannels()
{
    std::memset(g_core.ChanNumOn, 0, sizeof g_core.ChanNumOn);
    std::memset(g_core.ChanNotesOn, 0, sizeof g_core.ChanNotesOn);
    std::memset(g_core.ChanFlags, 0, sizeof g_core.ChanFlags);
    std::memset(g_core.ChanTrans, 0, sizeof g_core.ChanTrans);
    for (DevVolRecord& v : g_core.DevVol)
        v = DevVolRecord{};
    g_core.GlobTrans = 0;
    g_core.bSkipTempo = 0;
}

void RebuildMetronomeWords()
{
    // Kept to a channel and data bytes, so that a setting out of range
    // cannot make a click word another message.
    const std::uint32_t channel = g_core.bMetrChannel & 0x0Fu;
    const std::uint32_t priPitch = g_core.bMetrPriPitch & 0x7Fu;
    const std::uint32_t secPitch = g_core.bMetrSecPitch & 0x7Fu;
    g_core.dwHiHat = 0x90u | channel | (priPitch << 8) | ((g_core.bMetrPriVol & 0x7Fu) << 16);
    g_core.dwLoHat = 0x90u | channel | (secPitch << 8) | ((g_core.bMetrSecVol & 0x7Fu) << 16);
    g_core.dwHiOff = 0x80u | channel | (priPitch << 8);
    g_core.dwLoOff = 0x80u | channel | (secPitch << 8);
}

void SilenceClick(bool high, bool low)
{
    const std::uint32_t slot = g_core.nMetrDevice;
    if (slot > 31 || !SlotOpen(static_cast<int>(slot)))
        return;
    if (high && low) {
        if (g_core.bMetrLoPlaying)
            SendToSlot(static_cast<int>(slot), g_core.dwLoOff);
        else if (g_core.bMetrHiPlaying)
            SendToSlot(static_cast<int>(slot), g_core.dwHiOff);
        g_core.bMetrLoPlaying = g_core.bMetrHiPlaying = 0;
    } else if (high) {
        if (g_core.bMetrHiPlaying)
            SendToSlot(static_cast<int>(slot), g_core.dwHiOff);
        g_core.bMetrHiPlaying = 0;
    } else if (low) {
        if (g_core.bMetrLoPlaying)
            SendToSlot(static_cast<int>(slot), g_core.dwLoOff);
        g_core.bMetrLoPlaying = 0;
    }
}

void ZeroTempoStamps()
{
    g_core.LTS_Stamp0 = g_core.LTS_Log0 = g_core.STL_Stamp0 = g_core.STL_Log0 = 0;
}

std::uint32_t ApplyVolumeScale(int slot)
{
    DevVolRecord& v = g_core.DevVol[slot];
    const std::uint32_t most = std::max(v.left, v.right);
    v.scale = most == 0xFFFF ? -1 : static_cast<std::int32_t>(most * 100 / 65535);
    return 0;
}

void PostHandler(int which, std::uint64_t wParam, std::int64_t lParam, std::uint32_t generation)
{
    PostCoreTask([which, wParam, lParam, generation] {
        CMidiPlayback* playback = CMidiPlayback::m_pInstance;
        if (playback == nullptr)
            return;
        switch (which) {
        case CMidiPlayback::kPeriodTask:
            playback->OnPeriod(wParam, lParam, generation);
            break;
        case CMidiPlayback::kTakenEventTask:
            playback->OnTakenEvent(wParam, lParam, generation);
            break;
        case CMidiPlayback::kBufferEmptyTask:
            playback->OnBufferEmpty(wParam, lParam, generation);
            break;
        case CMidiPlayback::kInputTask:
            playback->OnInputEvent(wParam, lParam, generation);
            break;
        case CMidiPlayback::kEventTimeTask:
            playback->OnEventTime(wParam, lParam, generation);
            break;
        case CMidiPlayback::kEventDataTask:
            playback->OnEventData(wParam, lParam, generation);
            break;
        default:
            break;
        }
    });
}

} // namespace timercore

using namespace timercore;

namespace {

// Asks the device of an open slot for its volume and sets the requested one;
// where it cannot, the core scales velocities instead.
void SetUpVolume(int slot)
{
    DevVolRecord& v = g_core.DevVol[slot];
    const MidiOutEntry& e = g_core.DevOut[slot];
    const std::uint32_t requested = std::uint32_t(v.left) | (std::uint32_t(v.right) << 16);
    std::uint32_t volume = 0;
    bool set = false;
    if (e.kind == MidiOutEntry::kPort) {
        auto* port = static_cast<RtMidiOut*>(e.handle);
        if (midiOutGetVolume(port, &volume) == MMSYSERR_NOERROR)
            v.savedVolume = volume;
        set = midiOutSetVolume(port, requested) == MMSYSERR_NOERROR;
    } else if (e.kind == MidiOutEntry::kInternal) {
        auto* device = static_cast<CNativeSoundsDevice*>(e.handle);
        if (g_core.procs.getVolume != nullptr && g_core.procs.getVolume(device, &volume) == MMSYSERR_NOERROR)
            v.savedVolume = volume;
        set = g_core.procs.setVolume != nullptr && g_core.procs.setVolume(device, requested) == MMSYSERR_NOERROR;
    }
    if (set)
        v.scale = -2;
    else
        ApplyVolumeScale(slot);
}

void StoreTimerSettings(std::uint32_t period, std::uint32_t msPerStave, std::uint32_t msPerBeat,
                        std::uint32_t msPerClock, std::int64_t startTick, QWidget* window, std::uint16_t flags,
                        std::uint32_t mask)
{
    g_core.hWndNotify = window;
    g_core.dwPeriod = period;
    g_core.dwMsPerStave = msPerStave;
    g_core.dwMsPerBeat = msPerBeat;
    g_core.dwMsPerClock = msPerClock;
    g_core.liStartTick = startTick;
    g_core.wTimerFlags = flags;
    g_core.dwSoundMask = mask;
    g_core.bExternClock = (flags & 0x1) != 0;
    g_core.bMetrOn = (flags & 0x6) != 0;
    g_core.bMetrHiPlaying = g_core.bMetrLoPlaying = 0;
    RebuildMetronomeWords();
}

std::uint64_t SetEvent(std::uint32_t period, std::uint32_t user)
{
    const TimerCoreServices services = CurrentServices();
    if (services.setEvent)
        return services.setEvent(period, &TimerProc16, user);
    return timeSetEvent(period, 0, &TimerProc16, user, TIME_PERIODIC);
}

void KillEvent(std::uint64_t timer)
{
    const TimerCoreServices services = CurrentServices();
    if (services.killEvent)
        services.killEvent(timer);
    else
        timeKillEvent(timer);
}

void PeriodRange(std::uint32_t* minPeriod, std::uint32_t* maxPeriod)
{
    const TimerCoreServices services = CurrentServices();
    if (services.periodRange && services.periodRange(minPeriod, maxPeriod))
        return;
    TIMECAPS caps{1, 0xFFFFFFFF};
    if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) {
        *minPeriod = caps.wPeriodMin;
        *maxPeriod = caps.wPeriodMax;
    } else {
        *minPeriod = 1;
        *maxPeriod = 0xFFFFFFFF;
    }
}

// Moves a bar or beat grid point to the first one at or after u, keeping
// its phase; a grid of length 0 stays where it is.
void AlignGrid(std::int64_t* next, std::int64_t length, std::int64_t u)
{
    if (length <= 0)
        return;
    if (*next < u)
        *next += length * ((u - *next) / length + 1);
    if (*next - length > u)
        *next = (*next - u) % length + u;
}

// Plays one short message of the play buffer: transposition, velocity
// scale, note bookkeeping and channel flags.
void PlayBufferedMessage(std::uint32_t w)
{
    const std::uint32_t slot = (w >> 24) & 0x7F;
    if (slot >= kSlots)
        return;
    const std::uint32_t channel = w & 0x0F;
    const int index = static_cast<int>(slot * kChannels + channel);
    if ((w & 0xE0) == 0x80) {
        const std::uint32_t key = (w >> 8) & 0xFF;
        if (key == 0)
            return;
        const int transposition = int(g_core.GlobTrans) + int(g_core.ChanTrans[index]);
        const int moved = static_cast<int>(key) + transposition;
        if (moved < 0 || moved > 127)
            return; // no key of the bitmap, and no data byte of a message
        w = (w & ~0xFF00u) | (static_cast<std::uint32_t>(moved) << 8);
        const std::int32_t scale = g_core.DevVol[slot].scale;
        if (scale >= 0) {
            const std::uint32_t velocity = (w >> 16) & 0xFF;
            const std::uint32_t scaled = std::min<std::uint32_t>(velocity * std::uint32_t(scale) / 100, 127);
            w = (w & ~0xFF0000u) | (scaled << 16);
        }
        std::uint32_t& word = g_core.ChanNotesOn[index][moved / 32];
        const std::uint32_t bit = 1u << (moved % 32);
        if ((w & 0x10) != 0) {
            if ((word & bit) == 0)
                ++g_core.ChanNumOn[index];
            word |= bit;
        } else {
            if ((word & bit) != 0)
                --g_core.ChanNumOn[index];
            word &= ~bit;
        }
    }
    if (!SlotOpen(static_cast<int>(slot)))
        return;
    const std::uint8_t flags = g_core.ChanFlags[index];
    if (((flags & 0x01) != 0 && (w & 0xF0) == 0xC0) || ((flags & 0x02) != 0 && (w & 0xFFF0) == 0x07B0) ||
        ((flags & 0x04) != 0 && (w & 0xFFF0) == 0x0AB0) || (flags & 0x80) != 0)
        return;
    SendToSlot(static_cast<int>(slot), w);
}

} // namespace

std::uint32_t InitializeDll16(QWidget* window)
{
    CTimerCoreLock lock;
    if (!lock)
        return 0;
    DisableSound16();
    AllNotesOff16();
    ResetChannels();
    g_core.wNumInputs = static_cast<std::uint16_t>(std::min<unsigned int>(midiInGetNumDevs(), kSlots));
    g_core.hWndNotify = window;
    RebuildMetronomeWords();
    return 1;
}

void EnableSound16(std::uint32_t mask)
{
    CTimerCoreLock lock;
    if (!lock)
        return;
    g_core.dwSoundMask = mask;
    int first = -1;
    std::uint32_t rest = mask;
    int s = 0;
    for (; rest != 0 && s < kSlots; ++s) {
        const std::uint32_t bit = 1u << s;
        rest &= ~bit;
        if ((mask & bit) == 0) {
            if (SlotOpen(s))
                CloseDevice16(s);
            continue;
        }
        if (!SlotOpen(s))
            OpenSlot(s);
        if (SlotOpen(s)) {
            if (first < 0)
                first = s;
            if (g_core.DevVol[s].scale < 0)
                SetUpVolume(s);
        }
    }
    g_core.wNumDevices = static_cast<std::uint16_t>(s);
    if (first >= 0) {
        if (g_core.nMetrDevice > 31 || !SlotOpen(static_cast<int>(g_core.nMetrDevice)))
            g_core.nMetrDevice = static_cast<std::uint32_t>(first);
        if (g_core.bEchoDev != 0xFF && (g_core.bEchoDev > 31 || !SlotOpen(g_core.bEchoDev)))
            g_core.bEchoDev = static_cast<std::uint8_t>(first);
    }
    g_core.bSoundEnabled = 1;
    g_core.bMetrHiPlaying = g_core.bMetrLoPlaying = 0;
    RebuildMetronomeWords();
}

std::uint32_t OpenSoundMask16()
{
    CTimerCoreLock lock;
    if (!lock)
        return 0;
    std::uint32_t open = 0;
    for (int s = 0; s < kSlots; ++s)
        if (SlotOpen(s))
            open |= 1u << s;
    return open;
}

void DisableSound16()
{
    CTimerCoreLock lock;
    if (!lock)
        return;
    for (int s = 0; s < kSlots; ++s)
        CloseDevice16(s);
    g_core.bSoundEnabled = 0;
    g_core.dwSoundMask = 0;
}

void AllNotesOff16()
{
    CTimerCoreLock lock;
    if (!lock || !g_core.bSoundEnabled)
        return;
    for (int s = 0; s < g_core.wNumDevices && s < kSlots; ++s)
        DeviceNotesOff16(s);
}

std::uint32_t StartTimer16(std::uint32_t period, std::uint32_t msPerStave, std::uint32_t msPerBeat,
                           std::uint32_t msPerClock, std::int64_t startTick, QWidget* window, BufferHandle buffer,
                           std::uint16_t flags, std::uint32_t mask)
{
    CTimerCoreLock lock;
    if (!lock)
        return 0;
    if (g_core.timerstatus16) {
        KillEvent(g_core.hTimer);
        g_core.timerstatus16 = 0;
        g_core.hTimer = 0;
    }
    if (period == 0)
        return static_cast<std::uint32_t>(g_core.timerstatus16);
    std::uint32_t minPeriod = 1;
    std::uint32_t maxPeriod = 0xFFFFFFFF;
    PeriodRange(&minPeriod, &maxPeriod);
    period = std::min(std::max(period, minPeriod), maxPeriod);
    ZeroTempoStamps();
    EnableSound16(mask);
    StoreTimerSettings(period, msPerStave, msPerBeat, msPerClock, startTick, window, flags, mask);
    g_core.hPlayBuffer = buffer;
    if (CBufGetDir16(buffer) != 0)
        CBufSetDir16(buffer, 1);
    // No period or taken-event notification can still be queued here: the
    // tasks carry no message that could be looked for.
    SetPending_WM_PERIOD16(buffer, 0);
    SetPending_WM_TAKENEVENT16(buffer, 0);
    const std::int64_t t0 = MsOfTick(startTick);
    g_core.liTimeOfNextBeat = g_core.liTimeOfNextStave = t0;
    g_core.liTimePlayOffset = CoreClockNow();
    const std::uint32_t next = GetNextTime16(buffer, nullptr);
    // With nothing in the buffer the play time starts at the start tick.
    const std::int64_t u = next == kNoEventTime ? t0 : static_cast<std::int64_t>(next);
    g_core.liTimePlayOffset -= u;
    g_core.liTimePrev = 0;
    if (g_core.bMetrLeadIn == 0) {
        AlignGrid(&g_core.liTimeOfNextStave, msPerStave, u);
        AlignGrid(&g_core.liTimeOfNextBeat, msPerBeat, u);
    }
    if (g_core.bExternClock) {
        g_core.timerstatus16 = 1;
        return 1;
    }
    timeBeginPeriod(period);
    // The lock stays held: a pass that came before the play clock below is
    // set is skipped (it only tries the lock).
    const std::uint64_t timer = SetEvent(period, kCurrentTime);
    g_core.hTimer = timer;
    if (timer != 0) {
        g_core.timerstatus16 = 1;
        // The play clock starts now that the timer runs, at the first event's
        // time one period on, when the first pass is due: the thread's start
        // does not make the first note later than those after it.
        g_core.liTimePlayOffset = CoreClockNow() + static_cast<std::int64_t>(period) - u;
    }
    return static_cast<std::uint32_t>(g_core.timerstatus16);
}

std::uint32_t SetTimerData16(std::uint32_t period, std::uint32_t msPerStave, std::uint32_t msPerBeat,
                             std::uint32_t msPerClock, std::int64_t startTick, QWidget* window,
                             BufferHandle buffer, std::uint16_t flags, std::uint32_t mask)
{
    CTimerCoreLock lock;
    if (!lock)
        return 0;
    EnableSound16(mask);
    StoreTimerSettings(period, msPerStave, msPerBeat, msPerClock, startTick, window, flags, mask);
    g_core.bEchoOn = (flags & 0x40) != 0;
    g_core.liTimePrev = startTick;
    g_core.hPlayBuffer = buffer;
    return 1;
}

void StopTimer16()
{
    CTimerCoreLock lock;
    if (!lock || !g_core.timerstatus16)
        return;
    KillEvent(g_core.hTimer);
    timeEndPeriod(g_core.dwPeriod);
    g_core.timerstatus16 = 0;
    g_core.hTimer = 0;
}

void GoToTime16(std::int64_t tick, QWidget* window, BufferHandle buffer, int reset)
{
    CTimerCoreLock lock;
    if (!lock)
        return;
    g_core.hWndNotify = window;
    g_core.hPlayBuffer = buffer;
    if (reset) {
        g_core.liTimePrev = 0;
        ZeroTempoStamps();
    }
    TimerProc16(0, 0, static_cast<unsigned int>(MsOfTick(tick)), 0, 0);
}

void TimerProc16(unsigned long long id, unsigned int, unsigned int user, unsigned int, unsigned int)
{
    if (MidiTimerDllTryEnterCriticalSection() == 0)
        return;
    if (g_core.bInTimerProc) {
        MidiTimerDllExitCriticalSection();
        return;
    }
    g_core.bInTimerProc = 1;
    CTimerCore& c = g_core;
    const BufferHandle buffer = c.hPlayBuffer;
    CIRCBUFFER* b = BufferOf(buffer);
    auto direction = [b] { return b != nullptr ? b->direction : 0; };

    if (user == kCurrentTime) {
        c.liTimeNow = CoreClockNow() - c.liTimePlayOffset;
    } else {
        c.liTimeNow = static_cast<std::int64_t>(user);
        c.liTimePlayOffset = CoreClockNow() - c.liTimeNow;
    }
    c.liTickNow = TickOfMs(c.liTimeNow);
    if (b != nullptr && !b->bPendingPeriod &&
        (std::llabs(c.liLastPeriodTick - c.liTickNow) > 1 || std::llabs(c.liTimePrev - c.liTimeNow) >= 2)) {
        c.liLastPeriodTick = c.liTickNow;
        b->bPendingPeriod = 1;
        PostHandler(CMidiPlayback::kPeriodTask, 0, c.liTickNow, b->generation);
    }
    c.liTimePrev = c.liTimeNow;
    std::int64_t dir = direction();
    std::int64_t st = dir * c.liTimeNow;

    if (c.bRecording && c.liTimeNow > c.liRecEndTime)
        midiInputHandler(nullptr, MIM_DATA, 0, 0xFC, static_cast<std::uint32_t>(c.liRecEndTime + c.liTimeRecOffset));

    if (id != 0 && st > dir * c.liTimeOfNextBeat && std::llabs(c.liTimePrev - c.liTimeOfLastMetro) >= 5) {
        const int slot = static_cast<int>(c.nMetrDevice);
        const bool metronomeSlot = c.nMetrDevice <= 31 && SlotOpen(slot);
        if (st > dir * c.liTimeOfNextStave) {
            c.liTimeOfNextBeat = c.liTimeOfNextStave + c.dwMsPerBeat;
            c.liTimeOfNextStave += c.dwMsPerStave;
            if (c.bSoundEnabled && c.bMetrOn && metronomeSlot) {
                if (c.bMetrLoPlaying)
                    SendToSlot(slot, c.dwLoOff);
                else if (c.bMetrHiPlaying)
                    SendToSlot(slot, c.dwHiOff);
                c.bMetrHiPlaying = c.bMetrLoPlaying = 0;
                if ((c.wTimerFlags & 0x2) != 0) {
                    SendToSlot(slot, c.dwHiHat);
                    c.bMetrHiPlaying = 1;
                } else {
                    SendToSlot(slot, c.dwLoHat);
                    c.bMetrLoPlaying = 1;
                }
                c.liTimeOfLastMetro = c.liTimePrev;
            }
        } else {
            c.liTimeOfNextBeat += c.dwMsPerBeat;
            if (c.bSoundEnabled && (c.wTimerFlags & 0x4) != 0 && metronomeSlot) {
                if (c.bMetrLoPlaying)
                    SendToSlot(slot, c.dwLoOff);
                else if (c.bMetrHiPlaying)
                    SendToSlot(slot, c.dwHiOff);
                c.bMetrHiPlaying = 0;
                SendToSlot(slot, c.dwLoHat);
                c.bMetrLoPlaying = 1;
                c.liTimeOfLastMetro = c.liTimePrev;
            }
        }
    }

    while (b != nullptr && (dir = direction()) != 0) {
        MIDIBUFEVENT record;
        const std::uint32_t t = GetNextTime16(buffer, &record);
        if (t == kNoEventTime) {
            const std::uint32_t count = dir > 0 ? b->dwForwardCount : b->dwBackwardCount;
            if (count < b->dwLimit && !b->bPendingBufferEmpty) {
                b->bPendingBufferEmpty = 1;
                PostHandler(CMidiPlayback::kBufferEmptyTask, 0, 0, b->generation);
            }
            break;
        }
        // More is asked for while half the fill limit is still ahead, so
        // that a GUI thread busy for a while does not leave the buffer dry
        // (the request's first word tells it from an empty buffer's).
        {
            const std::uint32_t ahead = dir > 0 ? b->dwForwardCount : b->dwBackwardCount;
            if (ahead >= b->dwLimit / 2) {
                b->bLowWaterAsked = 0;
            } else if (!b->bLowWaterAsked && !b->bPendingBufferEmpty) {
                b->bLowWaterAsked = 1;
                b->bPendingBufferEmpty = 1;
                PostHandler(CMidiPlayback::kBufferEmptyTask, CMidiPlayback::kBufferLowWater, 0, b->generation);
            }
        }
        const std::uint32_t w = dir > 0 ? record.dwForward : record.dwBackward;
        if (w == kRebaseMarker) {
            GetEvent16(buffer, nullptr);
            const std::int64_t due = MsOfTick(record.tick);
            c.liTimePlayOffset += c.liTimeNow - due;
            c.liTimeNow = due;
            c.liTimePrev = 0;
            b->direction = 1;
            ZeroTempoStamps();
        } else {
            if (id != 0 && st < dir * static_cast<std::int64_t>(t))
                break;
            GetEvent16(buffer, nullptr);
            SetPending_WM_TAKENEVENT16(buffer, 1);
            PostHandler(CMidiPlayback::kTakenEventTask, static_cast<std::uint64_t>(record.tick),
                        static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(
                            dir > 0 ? record.pForwardLocation : record.pBackwardLocation)),
                        b->generation);
            if ((w & 0x80000000u) != 0) {
                const std::int64_t offset = c.liTimePlayOffset;
                MidiMessage16(w, static_cast<std::uint32_t>(record.tick));
                if (c.liTimePlayOffset != offset) {
                    c.liTimeNow = CoreClockNow() - c.liTimePlayOffset;
                    c.liTimePrev = c.liTimeNow;
                    st = direction() * c.liTimeNow;
                }
            } else if (c.bSoundEnabled) {
                PlayBufferedMessage(w);
            }
        }
        if (id == 0)
            continue;
        if (st < direction() * static_cast<std::int64_t>(t))
            break;
    }

    c.bInTimerProc = 0;
    MidiTimerDllExitCriticalSection();
}

void StartNote16(std::uint8_t, std::uint8_t, std::uint8_t, std::uint32_t)
{
}

void StopNote16(std::uint8_t, std::uint8_t, int)
{
}

std::uint32_t BeforeFreeDll16()
{
    return 0;
}

} // namespace qn
