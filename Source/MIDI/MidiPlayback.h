// The MIDI playback singleton.  So far the least of it: it is created on
// first need, loads the timer core (records "CMidiPlayback::LoadDLL"; no
// MIDI service is needed), and is deleted at exit; echo, stop, its messages
// and the timer core's notifications record their calls.
#pragma once

#include "MIDI/NativeSounds/NativeSoundsPlayer.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qn {

class CMidi;
class CMidiInstrument;
class CMidiState;
class CMidiTrackEvent;
struct tagMSG;

class CMidiPlayback
{
public:
    // The single instance, null until first needed.
    static CMidiPlayback* m_pInstance;
    // The instance, created when there is none yet.
    static CMidiPlayback* GetInstance();
    // Deletes the instance when it exists.
    static void DeleteInstance();

    CMidiPlayback(const CMidiPlayback&) = delete;
    CMidiPlayback& operator=(const CMidiPlayback&) = delete;
    virtual ~CMidiPlayback();

    // Loads the timer core (the MIDI service may be missing).
    void LoadDLL();
    bool IsDLLLoaded() const { return m_bLoaded; }

    // The output devices chosen, one bit a device; 0 when none.
    int GetDeviceMask() const { return m_nDeviceMask; }
    bool IsPlaying() const { return m_bPlaying; }
    // Stops playback when it plays (records "CMidiPlayback::Stop") and
    // tells the state; the state stays where it is.
    void Stop();
    // Makes the state current (a running playback stops first); null: none.
    void SetState(CMidiState* state);
    CMidiState* GetState() const { return m_pState; }
    // With a state that has its play sub-state: runs (records
    // "CMidiPlayback::Start") and tells the state.
    void Start();
    // Sends messages of an event (first..last; last 0 or -1: to the
    // event's last) or one packed message to the devices; recorded with
    // the packed messages, nothing sounds yet.
    void ShortMessage(CMidiTrackEvent* event, int first, int last, int device);
    void ShortMessage(unsigned int message);
    // Echoes MIDI input to the default output, or stops doing so; without
    // a MIDI service there is nothing to echo (both record their call).
    void StartEcho();
    void StopEcho();
    bool IsEchoing() const { return m_bEcho; }

    // The playback engine's notifications, as window messages.
    static bool IsPlaybackMessage(unsigned int message);
    // Handles a playback notification (1, recorded as
    // "CMidiPlayback::PreTranslateMessage(<message>)"); 0 for any other.
    int PreTranslateMessage(tagMSG* pMsg);

    // The timer core's notifications, run on the GUI thread as tasks it
    // posted; the generation is that of the buffer the task concerns (its
    // filling when the task was posted), 0 without one.  Each records
    // "CMidiPlayback::On<Name>(<wParam>, <lParam>)".
    enum CoreTask
    {
        kPeriodTask,
        kTakenEventTask,
        kBufferEmptyTask,
        kInputTask,
        kEventTimeTask,
        kEventDataTask
    };
    // wParam 0, lParam the current tick.
    virtual void OnPeriod(std::uint64_t wParam, std::int64_t lParam, std::uint32_t generation);
    // wParam the record's tick, lParam its location for the direction.
    virtual void OnTakenEvent(std::uint64_t wParam, std::int64_t lParam, std::uint32_t generation);
    virtual void OnBufferEmpty(std::uint64_t wParam, std::int64_t lParam, std::uint32_t generation);
    virtual void OnInputEvent(std::uint64_t wParam, std::int64_t lParam, std::uint32_t generation);
    // lParam the command's tick.
    virtual void OnEventTime(std::uint64_t wParam, std::int64_t lParam, std::uint32_t generation);
    // wParam 256 (tempo) or 512 (time signature), lParam the value.
    virtual void OnEventData(std::uint64_t wParam, std::int64_t lParam, std::uint32_t generation);

    // What a test puts in place of the devices and the engine.
    void SetDeviceMask(int mask) { m_nDeviceMask = mask; }
    void SetPlaying(bool playing) { m_bPlaying = playing; }
    // Runs in place of PreTranslateMessage's own handling (null: none).
    static void SetMessageHandler(std::function<int(tagMSG*)> handler);

protected:
    CMidiPlayback() = default;

private:
    bool m_bLoaded = false;
    bool m_bPlaying = false;
    bool m_bEcho = false;
    int m_nDeviceMask = 0;
    CMidiState* m_pState = nullptr;
};

// The MIDI instrument manager singleton; so far it realizes no instrument
// on a device channel: its calls are recorded.
class CMidiInstrumentManager
{
public:
    static CMidiInstrumentManager* m_pInstance;
    static CMidiInstrumentManager* GetInstance();
    static void DeleteInstance();

    // Gives devices and channels to the model's instruments (recorded); true.
    bool AssignInstrumentsForMidi(CMidi* midi);
    // The lowest output device of the playback's device mask; without one
    // 0, the built-in synthesizer, which is always there.
    int GetDefaultDevice() const;
    // Whether playback holds the instrument on a device channel (tests put
    // one in place with SetInstrumentRealized).
    bool IsInstrumentRealized(const CMidiInstrument* instrument) const;
    void SetInstrumentRealized(const CMidiInstrument* instrument, bool realized);
    // Values of a realized instrument's device channel (recorded).
    void UpdatePan(int value, CMidiInstrument* instrument);
    void UpdateVolume(int value, CMidiInstrument* instrument);
    void UpdateTransposition(int value, CMidiInstrument* instrument);
    void UpdateInstrument(int value, CMidiInstrument* instrument);

    CMidiInstrumentManager(const CMidiInstrumentManager&) = delete;
    CMidiInstrumentManager& operator=(const CMidiInstrumentManager&) = delete;
    ~CMidiInstrumentManager();

private:
    CMidiInstrumentManager() = default;
    std::vector<const CMidiInstrument*> m_realized;
};

} // namespace qn
