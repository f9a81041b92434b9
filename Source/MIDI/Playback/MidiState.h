// The play state of a document's MIDI model: the range to play, the play
// and score times reached (also per part), the current tempo and system,
// the shuttle and loop modes, and the start, stop, jumps and notifications
// of its playback.  Play time runs along part 0's playing order (repeats and
// jumps laid out in sequence); score time along the model's measures; in
// shuttle mode, and for a part without an order, they are equal.  The model
// owns its state; the playback object points at the one that plays.  GUI
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CMidi;
class CMidiPart;
class CMidiPlayback;
class CMidiPlayState;
class CMidiRecState;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;

// qn::CMidiState (MIDI/Playback/MidiState.h): a model's play position: the range (model play range, or the
// selection), play and score times per part (play time along part 0's playing order, PlaybackOrderOf),
// the tempo (the user's is forced: sent with -1 and kept across jumps), the current system, jumps,
// measure steps and the shuttle. Tests and the stand-in views may force its flags (SetPlaying,
// SetPaused).
class CMidiState
{
public:
    explicit CMidiState(CMidi* midi = nullptr);
    virtual ~CMidiState();
    CMidiState(const CMidiState&) = delete;
    CMidiState& operator=(const CMidiState&) = delete;

    CMidi* GetMidi() const { return m_pMidi; }
    // The play sub-state, made when there is none.
    void CreatePlayState();
    bool HasPlayState() const { return m_pPlayState != nullptr; }
    CMidiPlayState* GetPlayState() const { return m_pPlayState.get(); }
    // The record sub-state, made when there is none: it keeps the tracks
    // of a take (MIDI input is not recorded yet).
    void CreateRecState();
    CMidiRecState* GetRecState() const { return m_pRecState.get(); }

    // Ends the state's tie to its model: the model forgets it, playback of
    // it stops, and the state is deleted.
    void Detach(CMidi* midi);
    // The playback object lets it go: deleted when its model is gone.
    void Detach(CMidiPlayback* playback);
    // The model's structure changes under a running playback.
    void EventRemoved(CMidiTrackEvent* event);
    void TrackInserted(CMidiTrack* track);
    void TrackRemoved(CMidiTrack* track);

    // Queries.
    // This state is the playback object's current one and it runs (or a
    // test set it playing).
    bool IsStarted() const;
    bool IsPlaying() const { return IsStarted(); }
    bool IsRecording() const { return m_bRecording; }
    // Neither playing nor at the start of its range (or set paused).
    bool IsPaused() const { return m_bPaused || (!IsStarted() && !m_bReset); }
    bool IsAtStart() const { return m_bReset; }
    bool IsShuttle() const { return m_bShuttle; }
    void SetShuttle(bool shuttle) { m_bShuttle = shuttle; }
    bool IsLoop() const { return m_bLoop; }

    long GetCurrentScoreTime() const { return static_cast<long>(m_nCurrentScoreTime); }
    std::int64_t GetCurrentScoreTime(int part) const;
    std::int64_t GetCurrentPlayTime() const { return m_nCurrentPlayTime; }
    // While a take counts in, the ticks of its count-in still to come (0
    // otherwise).  The timer runs from the count-in's start, before the
    // take's, so the play time is earlier than the take meanwhile.
    std::int64_t GetCountInLeft() const;
    // The play time to show: the take's start during its count-in (where
    // it will record), else the current play time.
    std::int64_t GetShownPlayTime() const;
    std::int64_t GetPlayTimeOffset() const { return m_nPlayTimeOffset; }
    std::int64_t GetStartScoreTime() const { return m_nStartScoreTime; }
    std::int64_t GetEndScoreTime() const { return m_nEndScoreTime; }
    std::int64_t GetEndPlayTime() const { return m_nEndPlayTime; }
    const std::vector<std::int64_t>& GetPartScoreTimes() const { return m_partScoreTimes; }
    CMidiSystem* GetCurrentSystem() const { return m_pCurrentSystem; }
    int GetMeasuresPastLastSystem() const { return m_nMeasuresPast; }
    // The earliest start of a system with a selected score measure; -1.
    std::int64_t GetSelectionStart() const;

    // Time conversions for one part.
    std::int64_t GetFirstPlayTimeForScoreTime(int part, std::int64_t scoreTime) const;
    std::int64_t GetScoreTimeForPlayTime(int part, std::int64_t playTime) const;
    std::int64_t GetPlayEndTime(int part) const;

    // Tempo: microseconds per quarter; forced when the user set it.
    long GetCurrentTempo() const { return m_nCurrentTempo; }
    bool IsTempoForced() const { return m_bTempoForced; }
    void ResetCurrentTempo();
    void SetCurrentTempo(long microsecondsPerQuarter);
    void SetCurrentTempoBPM(int beatsPerMinute);
    // The tempo to the timer core: forced at once, else from the play time.
    void SendTempoMsg();
    // Playback took the tempo of a tempo event.
    void OnTempoPlayed(long microsecondsPerQuarter);

    // Commands.
    // Back to the start of the play range (or the selection).
    void Reset();
    // Division, tempo, transposition and instruments to the timer core.
    void InitMidiState();
    void ResetMidiState();
    void UpdateTimesFromPlayTime(std::int64_t playTime, bool withEnds);
    void UpdateTimesFromScoreTime(std::int64_t scoreTime, bool withEnds);
    void JumpToPlayTime(std::int64_t playTime);
    // Never before the start of the range.
    void JumpToScoreTime(std::int64_t scoreTime);
    // Moves by whole measures (negative: back).
    void JumpMeasures(int count);
    void ShuttleTo(std::int64_t tick);

    // From the playback object.
    void OnStart();
    void OnStop();
    void OnPeriod(std::int64_t tick);
    void OnPeriodInternal(std::int64_t scoreTime);
    // `lowWater`: the buffer still holds events; more is added if there is
    // more, and nothing stops when there is none.
    void OnBufferEmpty(bool lowWater = false);
    // The location names a buffered entry of the buffer's filling
    // `generation`; a stale one matches nothing.
    void OnEventPlayed(std::int64_t tick, std::uint64_t location, std::uint32_t generation);
    void OnInputEvent();

    // What tests and the stand-in transport put in place of a running
    // engine: started, recording and paused flags, the score time reached.
    void SetPlaying(bool playing) { m_bForcedPlaying = playing; }
    void SetRecording(bool recording) { m_bRecording = recording; }
    void SetPaused(bool paused) { m_bPaused = paused; }
    void SetCurrentScoreTime(long time) { m_nCurrentScoreTime = time; }

private:
    friend class CMidiPlayState;

    // The system of part 0 holding the score time, searched from the
    // current one; null when the model has none.
    CMidiSystem* FindSystemForTime(std::int64_t scoreTime) const;
    std::unique_ptr<class CPlaybackOrder> OrderOf(int part) const;
    void TellConsoles(long long code) const;
    void SendPlayTimeHint(bool playing, bool toMidiViewsOnly);

    CMidi* m_pMidi;
    std::unique_ptr<CMidiPlayState> m_pPlayState;
    std::unique_ptr<CMidiRecState> m_pRecState;
    std::int64_t m_nStartScoreTime = -1;
    std::int64_t m_nEndScoreTime = -1;
    std::int64_t m_nEndPlayTime = -1;
    std::int64_t m_nCurrentScoreTime = -1;
    std::vector<std::int64_t> m_partScoreTimes;
    std::vector<std::int64_t> m_partEndTimes;
    std::int64_t m_nCurrentPlayTime = -1;
    std::int64_t m_nPlayTimeOffset = 0;
    bool m_bReset = true;
    bool m_bLoop = false;
    bool m_bShuttle = false;
    bool m_bRecording = false;
    long m_nCurrentTempo = 500000;
    bool m_bTempoForced = false;
    CMidiSystem* m_pCurrentSystem = nullptr;
    int m_nMeasuresPast = 0;
    bool m_bForcedPlaying = false;
    bool m_bPaused = false;
};

} // namespace qn
