// Walks of the MIDI model in time order.  A track iterator walks one track,
// forward or backward, in model order or along a part's playback order
// (repeats and jumps unrolled: a repeated passage is visited again at a
// later play time, and every place where the order leaves the model's
// sequence of systems is reported as a marker).  A flat iterator merges
// several track iterators into one stream with fixed tie-breaks.
//
// Every walk: construct, Reset (a negative time: before the first
// element), then MoveNext until it answers false, reading the location and
// GetCurrentAbsTime after each step.  Removing an event or a track during
// a walk is reported first (OnEventRemoved, OnTrackRemoved).
#pragma once

#include "MIDI/Model/MidiModel.h"

#include <functional>
#include <vector>

namespace qn {

class CPlaybackOrder;

// The order the part is walked in, for the caller to own: the part's
// playback order (a selection of systems followed when asked) when every
// score system in it has its twin in the part, else null (model order).
CPlaybackOrder* PlaybackOrderOf(const CMidiPart* part, bool followSelection = true);

// A position: an event (with the measure it plays in when that is not its
// own), a marker (a measure and no event), or empty.
//
// The iterators that walk the model in time order (MIDI/Model/MidiIterators.h: qn::CMidiTrackIterator,
// qn::CMidiFlatIterator, qn::CMidiLocation)
class CMidiLocation
{
public:
    CMidiLocation() = default;
    CMidiLocation(CMidiTrackEvent* event, int message) : m_pEvent(event), m_nMessage(message) {}

    bool Set(CMidiTrackEvent* event, int message);
    bool Set(const CMidiLocation& other);
    // The measure is kept only when it is not the event's own.
    bool Set(CMidiTrackEvent* event, CMidiMeasure* measure, int message);

    CMidiMeasure* GetMeasure() const { return m_pMeasure; }
    CMidiTrackEvent* GetEvent() const { return m_pEvent; }
    bool IsMarker() const { return m_pEvent == nullptr && m_pMeasure != nullptr; }
    bool IsEmpty() const { return m_pEvent == nullptr && m_pMeasure == nullptr; }
    CMidiMeasure* GetPlayingMeasure() const;
    // The model time of the position (the playing measure's system start
    // plus the event's play offset).
    long GetEventTime() const;
    CMidiPart* GetPart() const;

    CMidiMeasure* m_pMeasure = nullptr;
    CMidiTrackEvent* m_pEvent = nullptr;
    // The next short message to send, from 1; 0 nothing pending, -1 after
    // a backward step.
    int m_nMessage = 0;
};

class IMidiIterator
{
public:
    virtual ~IMidiIterator() = default;
    virtual void Reset(MidiTimeType type, long time) = 0;
    virtual void ResetDir(bool forward, MidiTimeType type, long time) = 0;
    // True when the iterator stands on an element afterwards.
    virtual bool MoveNext() = 0;
    virtual CMidiSystem* GetCurrentSystem() const = 0;
    virtual long GetCurrentPlayTime() const { return GetCurrentAbsTime(kMidiPlayTime); }
    virtual long GetCurrentAbsTime(MidiTimeType type) const = 0;
    virtual bool IsBefore() const = 0;
    virtual bool IsAfter() const = 0;
    virtual bool IsValid() const { return !IsBefore() && !IsAfter(); }
    virtual bool IsForward() const = 0;

    CMidiLocation m_Location;
};

class CMidiTrackIterator : public IMidiIterator
{
public:
    // Direction, track, playback order (null: model order), whether the
    // iterator deletes the order.
    CMidiTrackIterator(bool forward, CMidiTrack* track, CPlaybackOrder* order, bool ownsOrder);
    ~CMidiTrackIterator() override;
    CMidiTrackIterator(const CMidiTrackIterator&) = delete;
    CMidiTrackIterator& operator=(const CMidiTrackIterator&) = delete;

    // Before the first element at or after the play time going forward,
    // before the last one earlier than it going backward.
    void Reset(MidiTimeType type, long time) override;
    void ResetDir(bool forward, MidiTimeType type, long time) override;
    // The same for a model time (with an order: the first pass of its system).
    void ResetScoreTime(MidiTimeType type, long time);
    void ResetDirScoreTime(bool forward, MidiTimeType type, long time);
    // Changes direction without moving.
    void SetForward(bool forward);
    bool MoveNext() override;

    CMidiTrack* GetTrack() const { return m_pTrack; }
    CPlaybackOrder* GetOrder() const { return m_pOrder; }
    int GetOrderIndex() const { return m_nOrderIndex; }
    CMidiSystem* GetCurrentSystem() const override { return m_pSystem; }
    // The systems before and after the current one in iteration order.
    CMidiSystem* GetPrevSystem() const;
    CMidiSystem* GetNextSystem() const;
    // The same in playing order whatever the direction.
    CMidiSystem* GetPrevSystemInternal() const;
    CMidiSystem* GetNextSystemInternal() const;
    // The measure whose events play for the track in the system (a measure
    // repeating the previous one plays the nearest earlier one's).
    CMidiMeasure* GetMeasureForSystem(CMidiSystem* system) const;
    long GetCurrentAbsTime(MidiTimeType type) const override;
    bool IsBefore() const override { return m_bBefore; }
    bool IsAfter() const override { return !m_bBefore && m_Location.IsEmpty(); }
    bool IsForward() const override { return m_bForward; }

    // The order's entries: the MIDI system of an entry of this track's part
    // (null without one) and the play time an entry starts at.
    CMidiSystem* GetEntrySystem(int index) const;
    long GetTimeForEntry(int index) const;

private:
    bool MoveNextEvent();
    bool MovePrevEvent();
    bool MoveNextMeasure();
    bool MovePrevMeasure();
    // Enters the system just chosen: 1 on its marker or an event, 0 at the
    // end of the walk, -1 when its measure is empty (the step goes on).
    int EnterSystem(bool forward);
    void ResetFromSystem(MidiTimeType type, long offset);
    void StartState();
    void EndWalk();
    int FindEntryForTime(long time) const;
    // The cursor's index, found again when the list changed under it.
    int CursorIndex() const;
    void SetCursor(int index);
    void SetLocationAt(int index, int message);

    CMidiTrack* m_pTrack;
    CPlaybackOrder* m_pOrder;
    bool m_bOwnsOrder;
    bool m_bJumpPending = false;
    int m_nOrderIndex = -1;
    CMidiSystem* m_pSystem = nullptr;
    CMidiMeasure* m_pMeasure = nullptr;
    int m_nCursor = 0;                       // index in the measure's list; its size: the end
    CMidiTrackEvent* m_pCursorEvent = nullptr;  // the event there (null at the end)
    bool m_bBefore = true;
    bool m_bForward;
    long m_nPlayOffset = 0;
};

class CMidiFlatIterator : public IMidiIterator
{
public:
    CMidiFlatIterator(bool forward, bool ownsOrders);
    // Every track of the model, following the parts' playback orders when asked.
    CMidiFlatIterator(bool forward, CMidi* midi, bool followOrders);
    CMidiFlatIterator(bool forward, CMidiPart* part, CPlaybackOrder* order, bool ownsOrder);
    // The tracks given, following their parts' playback orders when asked
    // (with `followSelection` false the whole order, as a file is written).
    CMidiFlatIterator(bool forward, const std::vector<CMidiTrack*>& tracks, bool followOrders,
                      bool followSelection = true);
    CMidiFlatIterator(bool forward, const std::vector<CMidiTrack*>& tracks, CPlaybackOrder* order, bool ownsOrder);
    ~CMidiFlatIterator() override;
    CMidiFlatIterator(const CMidiFlatIterator&) = delete;
    CMidiFlatIterator& operator=(const CMidiFlatIterator&) = delete;

    // The track iterator whose element the flat one stands on, or null.
    CMidiTrackIterator* Front() const;
    void Sort();
    void Reset(MidiTimeType type, long time) override;
    void ResetDir(bool forward, MidiTimeType type, long time) override;
    void ResetScoreTime(MidiTimeType type, long time);
    void ResetDirScoreTime(bool forward, MidiTimeType type, long time);
    // One time per part index.
    void Reset(MidiTimeType type, const std::vector<long>& times);
    void ResetScoreTime(MidiTimeType type, const std::vector<long>& times);
    bool MoveNext() override;
    void SetForward(bool forward);
    void InsertTrack(CMidiTrack* track);
    void InsertIterator(CMidiTrackIterator* iterator);
    void OnTrackRemoved(CMidiTrack* track);
    // Before the event leaves its measure: iterators on it (or on the end
    // event a lasting one takes with it) step on.
    void OnEventRemoved(CMidiTrackEvent* event);
    CPlaybackOrder* GetOrderForPart(int index) const { return m_orders[static_cast<std::size_t>(index)]; }

    CMidiSystem* GetCurrentSystem() const override;
    long GetCurrentAbsTime(MidiTimeType type) const override;
    bool IsBefore() const override;
    bool IsAfter() const override;
    bool IsForward() const override { return m_bForward; }

    // The merge order: time, then within a part order entry or system and
    // markers first, then the absolute track number.
    static bool Precedes(const CMidiTrackIterator* a, const CMidiTrackIterator* b, MidiTimeType type);

private:
    void AddTrack(CMidiTrack* track, CPlaybackOrder* order);
    void SetOrder(int partIndex, CPlaybackOrder* order);
    // Resets every track iterator, then takes the direction and sorts.
    void ResetEach(MidiTimeType type, bool forward, const std::function<void(CMidiTrackIterator*)>& reset);
    void CopyFront();
    // The front moved to its place after a step.
    void ReplaceFront();

    std::vector<CMidiTrackIterator*> m_iterators;  // owned, in merge order
    MidiTimeType m_nTimeType = kMidiPlayTime;
    std::vector<CPlaybackOrder*> m_orders;
    bool m_bOwnsOrders;
    bool m_bForward;
};

} // namespace qn
