// The play sub-state of a qn::CMidiState: walks the model in playing order
// with a merged iterator over all tracks and fills the timer core's event
// buffer, keeping for every buffered record the model location it plays.
// A record names its location by a stable id, checked against the buffer's
// filling (generation) when the timer reports it played: after a removal, a
// clear or a stop a report matches nothing and reads no freed entry.  It
// also keeps the sounding notes (ended at jumps; a late note-off must not
// cut a later note of the same pitch), the highlighted notes and the window
// of a shuttle movement.  GUI thread only.
#pragma once

#include "MIDI/Model/MidiIterators.h"
#include "MIDI/Timer/CircularBuffer16.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace qn {

class CMidiNote;
class CMidiState;

// qn::CMidiPlayState (MIDI/Playback/MidiPlayState.h): fills the buffer from a flat iterator in playing
// order: a record names its location by a stable id, matched only against the buffer's current
// generation, so a report queued before a removal, a clear or a stop matches nothing; sounding notes
// are ended at a jump; an earlier end of a pitch inside a later note of the same channel is not sent;
// no note starts at the range's end.
class CMidiPlayState
{
public:
    static constexpr std::uint32_t kBufferPlaces = 4096;
    static constexpr int kNoteOffKeys = 2048;

    explicit CMidiPlayState(CMidiState* owner);
    ~CMidiPlayState();
    CMidiPlayState(const CMidiPlayState&) = delete;
    CMidiPlayState& operator=(const CMidiPlayState&) = delete;

    BufferHandle GetBuffer() const { return m_hBuffer; }

    // Clears the buffer, the buffered locations, the highlights, the
    // iterator and the note-off times.
    void Reset();
    // Positions the iterator at the owner's play time and fills the buffer
    // (a shuttle buffers nothing yet).
    void OnStart();
    void OnStop();
    // False when nothing more can ever be buffered.
    bool FillBuffer();
    // Whether a record was put (or the buffer is full).
    bool FillShuttleBuffer();
    // At the end of the pass: back to the range's start when looping.
    bool DoLoop(std::int64_t tick);
    bool ShuttleTo(std::int64_t tick);
    // Refills; false when playback ran out.
    bool OnBufferEmpty();
    // The timer played the record naming the location id of the filling.
    void OnEventPlayed(std::uint64_t location, std::uint32_t generation);
    bool IsShuttleForward() const;

    void DeleteBufferedEvents();
    void UnhighlightNotes();
    void UpdateLocations(bool byScoreTime, std::int64_t tick);
    void TrackInserted(CMidiTrack* track);
    void TrackRemoved(CMidiTrack* track);
    void EventRemoved(CMidiTrackEvent* event);
    void Detach(CMidi* midi);

    // What tests read.
    std::size_t GetBufferedCount() const { return m_buffered.size(); }
    const std::vector<CMidiLocation>& GetHighlighted() const { return m_highlighted; }
    std::int64_t GetShuttlePosition() const { return m_nShuttlePosition; }
    CMidiFlatIterator* GetIterator() const { return m_pIterator.get(); }

private:
    struct Buffered
    {
        std::uint64_t id;
        CMidiLocation location;
    };

    bool IsFull() const;
    // Appends the location as a buffered entry; its id for the record.
    void* Remember(const CMidiLocation& location);
    void Put(std::int64_t tick, std::uint32_t forward, std::uint32_t backward, void* forwardLocation,
             void* backwardLocation);
    bool TerminatePlayingNotes(std::int64_t tick, const CMidiLocation& marker);
    void AddPlayingNote(const CMidiLocation& location);
    bool RemovePlayingNote(const CMidiLocation& location);
    std::vector<CMidiNote*>* SoundingOf(const CMidiLocation& location);
    void ClearNoteOffTimes();
    void ClearSounding();
    void OnEventPlayed(const CMidiLocation& location, CMidiTrackEvent* event);
    // Whether a tied note only continues the note before it (which sounds on).
    bool ContinuesTie(CMidiTrackEvent* event) const;

    CMidiState* m_pOwner;
    BufferHandle m_hBuffer = 0;
    std::list<Buffered> m_buffered;
    std::uint64_t m_nNextId = 1;
    std::vector<CMidiLocation> m_highlighted;
    std::unique_ptr<CMidiFlatIterator> m_pIterator;
    std::vector<std::vector<CMidiNote*>> m_sounding;
    std::int64_t m_nShuttlePosition = 0;
    std::int64_t m_nShuttleLow = 0;
    std::int64_t m_nShuttleHigh = 0;
    std::unique_ptr<std::array<std::int64_t, kNoteOffKeys>> m_pNoteOffTimes;
};

} // namespace qn
