// The MIDI playback singleton: the one object through which the GUI thread
// drives the timer core.  It holds the play state of the model being played
// (qn::CMidiState), starts and stops the timer, hands the core's
// notifications (period, taken event, buffer empty, input) to that state,
// sends single messages to the output devices, previews a single note and
// tells its listeners when playback starts and stops.  GUI thread only: the
// timer and input threads reach it through tasks they post.
#pragma once

#include "MIDI/NativeSounds/NativeSoundsPlayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace qn {

class CMidi;
class CMidiDurationEvent;
class CMidiInstrument;
class CMidiState;
class CMidiTrackEvent;
struct tagMSG;

// Told when playback starts (with whether it runs) and when it stops; always
// later, from a posted task, never from inside a start or a stop.
//
// qn::CMidiPlayback (MIDI/Playback/MidiPlayback.h): the singleton that starts and stops the timer for the
// current play state, hands the core's posted notifications (period, taken event, buffer empty, input)
// to it, sends single messages to the instrument manager's device mask (SetMessageObserver lets a test
// see them), previews a duration event (timer 22 ends it) and tells its qn::CMidiPlaybackListeners,
// always from posted tasks that check the listener is still registered. A model without a system is
// refused: its listeners hear a failed start, then the stop.
//
// The timer core asks for more once fewer than half the fill limit (a quarter of the buffer's 4096
// places) are ahead, once per fall below that mark, besides the request of a drained buffer; the low
// request is told apart by its first word (CMidiPlayback::kBufferLowWater), adds what there is and
// never stops the playback, which only a drained buffer with nothing left to put does
// (MidiPlayback.AHeldGuiThreadDelaysNoNoteWhereThe FirstFillingRunsOut: a GUI thread held for a second
// where the first filling runs out delays no note). Before, with the request only when empty, the
// benchmark found one underrun of 85-120 ms in 30 s (Release, shared 8-core machine; 99th percentile
// 2.0-6.0 ms); a trial of the same low mark gave no underrun and a 99th percentile of 1.05 ms.
class CMidiPlaybackListener
{
public:
    virtual ~CMidiPlaybackListener() = default;
    virtual void OnMidiPlaybackStarted(bool success) = 0;
    virtual void OnMidiPlaybackStopped() = 0;
};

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

    // The instrument manager's output devices, one bit a device.
    int GetDeviceMask() const;
    // Gives the mask to the instrument manager; a running timer gets the
    // new mask's channel setup.
    void SetDeviceMask(int mask);
    bool IsPlaying() const { return m_bPlaying; }

    // Starts the current state's playback (nothing without one, or without
    // its play sub-state).  A state whose model has no system is refused:
    // the listeners hear a failed start.
    void Start();
    // When playing: stops the timer and tells the state (it keeps its place).
    void Stop();
    // Makes the state current (a running playback stops first; the old
    // state is let go and deleted when its model is gone); null: none.
    void SetState(CMidiState* state);
    CMidiState* GetState() const { return m_pState; }
    CMidi* GetMidi() const;

    // Starts the timer for normal or shuttle playback at the tick; answers
    // whether playback runs.
    bool SendStart(std::int64_t startTick);
    bool SendStartShuttle(std::int64_t startTick);
    // Stops the timer, silences the outputs, tells the listeners.
    void SendStop();
    // Moves the play clock of a running playback.
    void GoToTime(std::int64_t tick);

    // One packed message to the output devices.
    void ShortMessage(unsigned int message);
    // Messages first, first+step, ... of the event while their magnitude is
    // at most last (last 0 or less: the event's count; first 0: step).
    // Step 1 sends the sounding messages, step -1 those that end them.
    void ShortMessage(CMidiTrackEvent* event, int step, int first, int last);
    // Echoes MIDI input to the output devices, or stops doing so.
    void StartEcho();
    void StopEcho();
    bool IsEchoing() const { return m_bEcho; }

    // Note preview: sounds the event (ending the previous preview); unless
    // held it ends after its duration.
    void PlayDurationEvent(CMidiDurationEvent* event, bool hold);
    void EndDurationEvent(CMidiDurationEvent* event);
    CMidiDurationEvent* GetPreviewEvent() const { return m_pPreviewEvent; }
    // The preview's timer (id 22) ran out.
    void OnTimer(unsigned int id);
    static constexpr unsigned int kPreviewTimer = 22;
    // The preview's length in milliseconds: the model's tempo, else 120
    // ticks a quarter at 500000 microseconds a quarter.
    int PreviewMilliseconds(const CMidiDurationEvent* event) const;

    // Listeners, not owned; the same one may be registered twice.
    void RegisterPlaybackListener(CMidiPlaybackListener* listener);
    // Removes every registration of the listener.
    void UnregisterPlaybackListener(CMidiPlaybackListener* listener);
    bool IsListenerRegistered(const CMidiPlaybackListener* listener) const;

    // The playback engine's notifications, as window messages.
    static bool IsPlaybackMessage(unsigned int message);
    // Handles a playback notification (1); 0 for any other.
    int PreTranslateMessage(tagMSG* pMsg);

    // The timer core's notifications, run on the GUI thread as tasks it
    // posted; the generation is that of the buffer the task concerns (its
    // filling when the task was posted), 0 without one.
    enum CoreTask
    {
        kPeriodTask,
        kTakenEventTask,
        kBufferEmptyTask,
        kInputTask,
        kEventTimeTask,
        kEventDataTask
    };
    // The buffer-empty task's first word when the buffer is only low.
    static constexpr std::uint64_t kBufferLowWater = 1;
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

    // What a test puts in place of the engine: the playing flag.
    void SetPlaying(bool playing) { m_bPlaying = playing; }
    // Runs in place of PreTranslateMessage's own handling (null: none).
    static void SetMessageHandler(std::function<int(tagMSG*)> handler);
    // Sees every word sent to the devices with its mask (tests; null: none).
    static void SetMessageObserver(std::function<void(std::uint32_t word, std::uint32_t mask)> observer);

protected:
    CMidiPlayback();

private:
    void PostToListeners(bool started, bool success);
    void Send(std::uint32_t word, std::uint32_t mask);
    bool StartWith(std::int64_t startTick, bool shuttle);

    bool m_bLoaded = false;
    bool m_bPlaying = false;
    bool m_bEcho = false;
    bool m_bRecordStarted = false;
    CMidiState* m_pState = nullptr;
    std::vector<CMidiPlaybackListener*> m_listeners;
    CMidiDurationEvent* m_pPreviewEvent = nullptr;
    std::unique_ptr<QTimer> m_pPreviewTimer;
};

} // namespace qn
