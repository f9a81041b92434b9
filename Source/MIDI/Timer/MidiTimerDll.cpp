#include "MIDI/Timer/MidiTimerDll.h"

#include "MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "MIDI/Timer/TimerLock.h"

#include "Mac/MacMFC/Core/CriticalSection.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacOthers/System/MacMIDIMgr.h"

namespace qn {

CCriticalSection* CMidiTimerDll::sm_section = nullptr;
CMidiTimerDll MidiDLL;

CMidiTimerDll::~CMidiTimerDll()
{
    if (this != &MidiDLL)
        return;
    delete CMacMIDIMgr::sm_manager;
}

bool CMidiTimerDll::LoadTimerLibrary(QWidget* window)
{
    if (CMacMIDIMgr::sm_manager == nullptr) {
        auto* manager = new CMacMIDIMgr;
        if (!manager->Initialize()) {
            static bool logged = false;
            if (!logged) {
                logged = true;
                QN_LOG(Warning) << "the system's MIDI service is not available: no MIDI ports; "
                                   "playback goes to the internal sound devices";
            }
        }
    }
    return LoadDLL(nullptr, window);
}

bool CMidiTimerDll::LoadDLL(void*, QWidget* window)
{
    if (sm_section == nullptr)
        sm_section = new CCriticalSection;
    return InitializeDll(window) == 1;
}

std::uint32_t CMidiTimerDll::InitializeDll(QWidget* window)
{
    RegisterCustomMidiOutGetNumDevsProc(&CNativeSoundsPlayer::MidiOutGetNumDevs);
    RegisterCustomMidiOutGetDevCapsAProc(&CNativeSoundsPlayer::MidiOutGetDevCaps);
    RegisterCustomMidiOutOpenProc(&CNativeSoundsPlayer::MidiOutOpen);
    RegisterCustomMidiOutCloseProc(&CNativeSoundsPlayer::MidiOutClose);
    RegisterCustomMidiOutResetProc(&CNativeSoundsPlayer::MidiOutReset);
    RegisterCustomMidiOutShortMsgProc(&CNativeSoundsPlayer::MidiOutShortMsg);
    RegisterCustomMidiOutGetVolumeProc(&CNativeSoundsPlayer::MidiOutGetVolume);
    RegisterCustomMidiOutSetVolumeProc(&CNativeSoundsPlayer::MidiOutSetVolume);
    return InitializeDll16(window);
}

bool CMidiTimerDll::UnloadDLL(void*)
{
    if (sm_section == nullptr)
        return false;
    // Nothing may run on the timer or input threads once the lock is gone:
    // the timer is killed (which waits for a running pass) and the ports
    // are closed while the lock is still there.
    {
        CTimerCoreLock lock;
        StopTimer16();
        StopRecord16();
        StopEcho16();
        DisableSound16();
    }
    CCriticalSection* section = sm_section;
    sm_section = nullptr;
    delete section;
    return BeforeFreeDll16() == 1;
}

std::uint32_t CMidiTimerDll::BeforeFreeDll()
{
    return BeforeFreeDll16();
}

std::uint32_t CMidiTimerDll::EnterCriticalSection()
{
    return MidiTimerDllEnterCriticalSection();
}

void CMidiTimerDll::ExitCriticalSection()
{
    MidiTimerDllExitCriticalSection();
}

std::uint32_t CMidiTimerDll::TryEnterCriticalSection()
{
    return MidiTimerDllTryEnterCriticalSection();
}

namespace {

// How many times this thread holds the core's lock.
thread_local int t_lockDepth = 0;

} // namespace

bool CMidiTimerDll::IsCriticalSectionHeld()
{
    return t_lockDepth > 0;
}

void CMidiTimerDll::PrepareDevices(std::uint32_t mask)
{
    // The plug-in device makes its units before the core opens it under
    // its lock, where no event loop may run; a caller inside the lock
    // leaves the waiting to the opening.
    constexpr int kPluginDevice = CNativeSoundsPlayer::kAudioPluginDevice;
    const std::uint32_t bit = 1u << (kPluginDevice + 1);   // slot s opens device s - 1
    if (sm_section == nullptr || (mask & bit) == 0 || IsCriticalSectionHeld() || (OpenSoundMask16() & bit) != 0)
        return;   // (without the lock the core opens nothing)
    CNativeSoundsPlayer::PrepareDevice(kPluginDevice);
}

std::uint32_t CMidiTimerDll::SetTimerData(std::uint32_t period, std::uint32_t msPerStave, std::uint32_t msPerBeat,
                                          std::uint32_t msPerClock, std::int64_t startTick, QWidget* window,
                                          BufferHandle buffer, std::uint16_t flags, std::uint32_t mask)
{
    PrepareDevices(mask);
    return SetTimerData16(period, msPerStave, msPerBeat, msPerClock, startTick, window, buffer, flags, mask);
}

std::uint32_t CMidiTimerDll::StartTimer(std::uint32_t period, std::uint32_t msPerStave, std::uint32_t msPerBeat,
                                        std::uint32_t msPerClock, std::int64_t startTick, QWidget* window,
                                        BufferHandle buffer, std::uint16_t flags, std::uint32_t mask)
{
    PrepareDevices(mask);
    return StartTimer16(period, msPerStave, msPerBeat, msPerClock, startTick, window, buffer, flags, mask);
}

void CMidiTimerDll::StopTimer() { StopTimer16(); }
void CMidiTimerDll::EnableSound(std::uint32_t mask)
{
    PrepareDevices(mask);
    EnableSound16(mask);
}
std::uint32_t CMidiTimerDll::GetOpenSoundMask() { return OpenSoundMask16(); }
void CMidiTimerDll::DisableSound() { DisableSound16(); }
void CMidiTimerDll::StartNote(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint32_t d) { StartNote16(a, b, c, d); }
void CMidiTimerDll::StopNote(std::uint8_t a, std::uint8_t b, int c) { StopNote16(a, b, c); }
void CMidiTimerDll::AllNotesOff() { AllNotesOff16(); }
void CMidiTimerDll::MidiMessage(std::uint32_t word, std::uint32_t param) { MidiMessage16(word, param); }

void CMidiTimerDll::GoToTime(std::int64_t tick, QWidget* window, BufferHandle buffer, int reset)
{
    GoToTime16(tick, window, buffer, reset);
}

std::uint32_t CMidiTimerDll::StartRecord(std::uint32_t period, QWidget* window, BufferHandle play,
                                         BufferHandle record, std::int64_t startTick, std::int64_t endTick, int wait,
                                         std::uint32_t mask)
{
    return StartRecord16(period, window, play, record, startTick, endTick, wait, mask);
}

void CMidiTimerDll::StopRecord() { StopRecord16(); }
bool CMidiTimerDll::StartEcho(std::uint32_t inputMask, std::uint32_t outputMask) { return StartEcho16(inputMask, outputMask) == 1; }
bool CMidiTimerDll::StopEcho() { return StopEcho16() == 1; }

BufferHandle CMidiTimerDll::AllocCircularBuffer(std::uint32_t capacity) { return AllocCircularBuffer16(capacity); }
void CMidiTimerDll::ClearCircularBuffer(BufferHandle h) { ClearCircularBuffer16(h); }
void CMidiTimerDll::FreeCircularBuffer(BufferHandle h) { FreeCircularBuffer16(h); }
int CMidiTimerDll::IsBufFull(BufferHandle h) { return IsBufFull16(h); }
int CMidiTimerDll::IsBufEmpty(BufferHandle h) { return IsBufEmpty16(h); }
void CMidiTimerDll::PutEvent(BufferHandle h, const MIDIBUFEVENT* e) { PutEvent16(h, e); }
int CMidiTimerDll::GetEvent(BufferHandle h, MIDIBUFEVENT* e) { return GetEvent16(h, e); }
std::uint32_t CMidiTimerDll::GetNextTime(BufferHandle h, MIDIBUFEVENT* e) { return GetNextTime16(h, e); }
std::uint32_t CMidiTimerDll::GetLastPutTime(BufferHandle h) { return GetLastPutTime16(h); }
MIDIBUFEVENT* CMidiTimerDll::GetLastPutEvent(BufferHandle h, MIDIBUFEVENT* e) { return GetLastPutEvent16(h, e); }
void CMidiTimerDll::ChangeDir(BufferHandle h) { ChangeDir16(h); }
std::int64_t CMidiTimerDll::CBufGetDir(BufferHandle h) { return CBufGetDir16(h); }
void CMidiTimerDll::CBufSetDir(BufferHandle h, std::int64_t d) { CBufSetDir16(h, d); }
std::uint32_t CMidiTimerDll::CBufGetGeneration(BufferHandle h) { return CBufGetGeneration16(h); }
int CMidiTimerDll::IsPending_WM_BUFFEREMPTY(BufferHandle h) { return IsPending_WM_BUFFEREMPTY16(h); }
int CMidiTimerDll::IsPending_WM_PERIOD(BufferHandle h) { return IsPending_WM_PERIOD16(h); }
int CMidiTimerDll::IsPending_WM_TAKENEVENT(BufferHandle h) { return IsPending_WM_TAKENEVENT16(h); }
int CMidiTimerDll::IsPending_WM_INPUTEVENT(BufferHandle h) { return IsPending_WM_INPUTEVENT16(h); }
void CMidiTimerDll::SetPending_WM_BUFFEREMPTY(BufferHandle h, int p) { SetPending_WM_BUFFEREMPTY16(h, p); }
void CMidiTimerDll::SetPending_WM_PERIOD(BufferHandle h, int p) { SetPending_WM_PERIOD16(h, p); }
void CMidiTimerDll::SetPending_WM_TAKENEVENT(BufferHandle h, int up) { SetPending_WM_TAKENEVENT16(h, up); }
void CMidiTimerDll::SetPending_WM_INPUTEVENT(BufferHandle h, int p) { SetPending_WM_INPUTEVENT16(h, p); }

std::uint32_t CMidiTimerDll::MidiOutGetNumDevs() { return MidiOutGetNumDevs16(); }
std::uint32_t CMidiTimerDll::MidiOutGetDevCapsA(std::uint32_t id, tagMIDIOUTCAPSA* caps, std::uint32_t size)
{
    return MidiOutGetDevCapsA16(id, caps, size);
}
std::uint32_t CMidiTimerDll::MidiOutOpen(MidiOutEntry** out, std::int32_t id, std::uint64_t callback,
                                         std::uint64_t instance, std::uint32_t flags)
{
    return MidiOutOpen16(out, id, callback, instance, flags);
}
std::uint32_t CMidiTimerDll::MidiOutClose(MidiOutEntry* h) { return MidiOutClose16(h); }
std::uint32_t CMidiTimerDll::MidiOutReset(MidiOutEntry* h) { return MidiOutReset16(h); }
std::uint32_t CMidiTimerDll::MidiOutShortMsg(MidiOutEntry* h, std::uint32_t w) { return MidiOutShortMsg16(h, w); }
std::uint32_t CMidiTimerDll::MidiOutGetVolume(MidiOutEntry* h, std::uint32_t* v) { return MidiOutGetVolume16(h, v); }
std::uint32_t CMidiTimerDll::MidiOutSetVolume(MidiOutEntry* h, std::uint32_t v) { return MidiOutSetVolume16(h, v); }

namespace {

template <typename Proc>
void Register(Proc CustomMidiOutProcs::*slot, Proc proc)
{
    CTimerCoreLock lock; // without a lock (before loading) nothing else runs
    TimerCore().procs.*slot = proc;
}

} // namespace

void CMidiTimerDll::RegisterCustomMidiOutGetNumDevsProc(CustomMidiOutGetNumDevsProc p) { Register(&CustomMidiOutProcs::getNumDevs, p); }
void CMidiTimerDll::RegisterCustomMidiOutGetDevCapsAProc(CustomMidiOutGetDevCapsAProc p) { Register(&CustomMidiOutProcs::getDevCaps, p); }
void CMidiTimerDll::RegisterCustomMidiOutOpenProc(CustomMidiOutOpenProc p) { Register(&CustomMidiOutProcs::open, p); }
void CMidiTimerDll::RegisterCustomMidiOutCloseProc(CustomMidiOutCloseProc p) { Register(&CustomMidiOutProcs::close, p); }
void CMidiTimerDll::RegisterCustomMidiOutResetProc(CustomMidiOutResetProc p) { Register(&CustomMidiOutProcs::reset, p); }
void CMidiTimerDll::RegisterCustomMidiOutShortMsgProc(CustomMidiOutShortMsgProc p) { Register(&CustomMidiOutProcs::shortMsg, p); }
void CMidiTimerDll::RegisterCustomMidiOutGetVolumeProc(CustomMidiOutGetVolumeProc p) { Register(&CustomMidiOutProcs::getVolume, p); }
void CMidiTimerDll::RegisterCustomMidiOutSetVolumeProc(CustomMidiOutSetVolumeProc p) { Register(&CustomMidiOutProcs::setVolume, p); }

std::uint32_t CMidiTimerDll::FormatDevChan(int dev, int chan)
{
    return (static_cast<std::uint32_t>(dev) & 0x7F) << 4 | (static_cast<std::uint32_t>(chan) & 0xF);
}

std::uint32_t CMidiTimerDll::FormatMidiDevChanMessage(std::uint32_t cmd, std::uint32_t devchan, std::uint32_t value)
{
    return cmd << 24 | ((devchan << 12) & 0xFFF000) | (value & 0xFFF);
}

std::uint32_t CMidiTimerDll::FormatMidiMessage(std::uint32_t cmd, int dev, int chan, std::uint32_t value)
{
    return cmd << 24 | FormatDevChan(dev, chan) << 12 | (value & 0xFFF);
}

std::uint32_t CMidiTimerDll::FormatMidiDeviceMessage(std::uint32_t cmd, int dev, std::uint32_t value)
{
    return cmd << 24 | (static_cast<std::uint32_t>(dev) & 0x7F) << 16 | (value & 0xFFFF);
}

std::uint32_t CMidiTimerDll::FormatMidiGeneralMessage(std::uint32_t cmd, std::uint32_t value)
{
    return cmd << 24 | (value & 0xFFFFFF);
}

std::uint32_t CMidiTimerDll::FromatChangeDevChanMessage(std::uint32_t from, std::uint32_t to)
{
    return 0x9C000000u | ((from << 12) & 0xFFF000) | (to & 0xFFF);
}

std::uint32_t CMidiTimerDll::FormatFlagsMessage(std::uint32_t cmd, std::uint32_t flags)
{
    return cmd << 24 | (flags & 0xFFFF) << 8;
}

void CMidiTimerDll::ChangeTimerFlags(std::uint32_t mask, std::uint32_t flags)
{
    MidiMessage(0x91000000u | (mask & 0xFFFF) << 8, 0);
    MidiMessage(0x92000000u | (flags & 0xFFFF) << 8, 0);
}

void CMidiTimerDll::ChangeEchoDevChan(int dev, int chan)
{
    MidiMessage(0x97000000u | FormatDevChan(dev, chan) << 12, 0);
}

std::uint32_t CMidiTimerDll::TempoScaleMessage(int multiplier, int divisor)
{
    const std::uint32_t high = static_cast<std::uint32_t>(multiplier) & 0xFFF;
    const std::uint32_t low = static_cast<std::uint32_t>(divisor) & 0xFFF;
    return kTempoScaleMessage << 24 | high << 12 | low;
}

} // namespace qn

extern "C" {

unsigned int MidiTimerDllEnterCriticalSection()
{
    qn::CCriticalSection* section = qn::CMidiTimerDll::sm_section;
    if (section == nullptr)
        return 0;
    section->Lock();
    ++qn::t_lockDepth;
    return 1;
}

void MidiTimerDllExitCriticalSection()
{
    if (qn::CCriticalSection* section = qn::CMidiTimerDll::sm_section) {
        if (qn::t_lockDepth > 0)
            --qn::t_lockDepth;
        section->Unlock();
    }
}

unsigned int MidiTimerDllTryEnterCriticalSection()
{
    qn::CCriticalSection* section = qn::CMidiTimerDll::sm_section;
    if (section == nullptr || !section->TryLock())
        return 0;
    ++qn::t_lockDepth;
    return 1;
}
}
