// The MIDI twin of a score: parts of systems and tracks, a measure per track
// and system, events in measures.  So far the least of it: the objects with
// their identifiers, their owners and the lookups by identifier, and the
// calls the score's chunks make on their twins, which do nothing yet.
#pragma once

#include "MIDI/MidiState.h"
#include "MIDI/ScoreSyncObject.h"
#include "Mac/MacMFC/Core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CDrumData;
class CMidi;
class CMidiMeasure;
class CQuillatone4Doc;
class CScore;
class CScoreOperator;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;

// An event kept in a measure of a track; the twin of a score chunk.
class CMidiTrackEvent : public CMidiSyncObject
{
public:
    explicit CMidiTrackEvent(uint32_t id) : m_nID(id) {}
    ~CMidiTrackEvent() override = default;
    CMidiTrackEvent(const CMidiTrackEvent&) = delete;
    CMidiTrackEvent& operator=(const CMidiTrackEvent&) = delete;

    uint32_t GetID() const { return m_nID; }
    // Moving the event into or out of a measure (not yet done).
    virtual void InsertSelfToMeasure(CMidiMeasure*) {}
    virtual void RemoveSelfFromMeasure(CMidiMeasure*, bool) {}

private:
    uint32_t m_nID;
};

// A note event: the twin of a score note head.
class CMidiNote : public CMidiTrackEvent
{
public:
    explicit CMidiNote(uint32_t id) : CMidiTrackEvent(id) {}

    // The key of a pitch: its octave (pitch / 12, rounded down), the letter
    // step of its white key or of the white key below a black one (0 = C
    // ... 6 = B), and whether the key is black.
    static void GetMusicPitch(int pitch, int& octave, int& step, bool& black);
    // The key's name without its octave: "C", "C#", ... "B".
    static CString GetReadableNoteShort(int pitch);

    int GetPitch() const { return m_nPitch; }
    void SetPitch(int pitch) { m_nPitch = pitch; }
    int GetVelocity() const { return m_nOnVelocity; }
    void SetVelocities(int on, int off, bool)
    {
        m_nOnVelocity = on;
        m_nOffVelocity = off;
    }
    int GetLength() const { return m_nLength; }
    void RecalculateAll() {}
    bool HasNoteGroups() const { return false; }
    void MarkAllGroupsForRecalculation() {}

private:
    int m_nPitch = 60;
    int m_nOnVelocity = 85;
    int m_nOffVelocity = 85;
    int m_nLength = 0;
};

// A lyric text event: the twin of a vertical event.
class CMidiLyricText : public CMidiTrackEvent
{
public:
    explicit CMidiLyricText(uint32_t id) : CMidiTrackEvent(id) {}

    const CString& GetText() const { return m_strText; }
    void SetText(const CString& text) { m_strText = text; }

private:
    CString m_strText;
};

class CMidiMeasure : public CMidiSyncObject
{
public:
    explicit CMidiMeasure(uint32_t id) : m_nID(id) {}

    // Recalculation of the measure's events from its score twin.
    void MarkForRecalculation(bool) {}
    void RecalculateAll(bool) {}

    uint32_t GetID() const { return m_nID; }
    CMidiTrack* GetTrack() const { return m_pTrack; }
    CMidiSystem* GetSystem() const { return m_pSystem; }
    // Takes the event; the least model keeps events in insertion order.
    CMidiTrackEvent* InsertEvent(std::unique_ptr<CMidiTrackEvent> event);
    CMidiTrackEvent* GetEventByID(uint32_t id) const;
    // Removal of every event and note group of the measure, and the
    // repeat-last flag its score measure mirrors here.  The least model has
    // no MIDI atoms yet: the events, twins that the conversion makes again
    // from the score, go at once whatever the operator.
    void OpRemoveAllEvents(CScoreOperator* op);
    int GetNumEvents() const { return static_cast<int>(m_events.size()); }
    bool IsRepeatLast() const { return m_bRepeatLast; }
    void SetRepeatLastMeasureDirect(bool repeat) { m_bRepeatLast = repeat; }

    // Drum patterns.
    // Fills the measure with the pattern's hits (null empties it); so far
    // it keeps the pattern it was given.
    void UpdateDrumTrack(CDrumData* pattern) { m_pDrumPattern = pattern; }
    CDrumData* GetDrumPattern() const { return m_pDrumPattern; }

private:
    friend class CMidiPart;
    uint32_t m_nID;
    CMidiTrack* m_pTrack = nullptr;
    CMidiSystem* m_pSystem = nullptr;
    std::vector<std::unique_ptr<CMidiTrackEvent>> m_events;
    bool m_bRepeatLast = false;
    CDrumData* m_pDrumPattern = nullptr;
};

// The track of one staff; its score twin is the staff.
class CMidiTrack : public CMidiSyncObject
{
public:
    CMidiTrack(uint32_t id, CMidiPart* part) : m_nID(id), m_pPart(part) {}
    // A track not yet in its part; the tempo track carries the tempo map.
    CMidiTrack(uint32_t id, CMidiPart* part, bool tempoTrack) : m_nID(id), m_pPart(part), m_bTempoTrack(tempoTrack)
    {
    }

    uint32_t GetID() const { return m_nID; }
    CMidiPart* GetPart() const { return m_pPart; }
    // The track's measure with the identifier, in any system, or null.
    CMidiMeasure* GetMeasureByID(uint32_t id) const;

    // Recalculation of the track's events from its score twin.
    void RecalculateAll(bool) {}

    // New documents.
    bool IsTempoTrack() const { return m_bTempoTrack; }
    int GetMeasureCount() const { return static_cast<int>(m_measures.size()); }
    CMidiMeasure* GetMeasure(int index) const;

private:
    friend class CMidiPart;
    uint32_t m_nID;
    CMidiPart* m_pPart;
    std::vector<CMidiMeasure*> m_measures;  // one per system, owned by the systems
    bool m_bTempoTrack = false;
};

class CMidiSystem
{
public:
    CMidiSystem(uint32_t id, CMidiPart* part) : m_nID(id), m_pPart(part) {}

    uint32_t GetID() const { return m_nID; }
    CMidiPart* GetPart() const { return m_pPart; }
    CMidiMeasure* GetMeasureByID(uint32_t id) const;

    // New documents.
    // The time signature: numerator over denominator, MIDI clocks per
    // metronome click and thirty-seconds per quarter.
    void SetSignature(int numerator, int denominator, int clocks, int thirtySeconds)
    {
        m_nNumerator = numerator;
        m_nDenominator = denominator;
        m_nClocks = clocks;
        m_nThirtySeconds = thirtySeconds;
    }
    int GetNumerator() const { return m_nNumerator; }
    int GetDenominator() const { return m_nDenominator; }
    int GetClocks() const { return m_nClocks; }
    int GetThirtySeconds() const { return m_nThirtySeconds; }
    // The length of the system's measures in ticks (its time signature at
    // the model's division; 480 a quarter without a model), and the time
    // they start at: the lengths of the part's systems before it.
    long GetMeasureBaseDuration() const;
    long GetStartTime() const;

private:
    friend class CMidiPart;
    uint32_t m_nID;
    CMidiPart* m_pPart;
    std::vector<std::unique_ptr<CMidiMeasure>> m_measures;  // one per track
    int m_nNumerator = 4;
    int m_nDenominator = 4;
    int m_nClocks = 24;
    int m_nThirtySeconds = 8;
};

class CMidiPart
{
public:
    explicit CMidiPart(uint32_t id) : m_nID(id) {}

    uint32_t GetID() const { return m_nID; }
    CMidiTrack* GetTrackByID(uint32_t id) const;
    CMidiSystem* GetSystemByID(uint32_t id) const;
    int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
    int GetSystemCount() const { return static_cast<int>(m_systems.size()); }
    CMidiTrack* GetTrack(int index) const;
    CMidiSystem* GetSystem(int index) const;
    // Appends a track with a measure in every system; the measures take the
    // identifiers from measureIds, one per system in order.
    CMidiTrack* AddTrack(uint32_t id, const std::vector<uint32_t>& measureIds);
    // Appends a system with a measure for every track (identifiers as above).
    CMidiSystem* AddSystem(uint32_t id, const std::vector<uint32_t>& measureIds);
    // The measure of the track in the system.
    CMidiMeasure* GetMeasure(const CMidiTrack* track, const CMidiSystem* system) const;

    // New documents.
    // Takes the track, inserted at the index (clamped to the end), with a
    // new measure in every system.
    void InsertTrack(int index, CMidiTrack* track);
    // Appends a system with a new measure for every track; identifiers
    // come from the part's MIDI twin when it has one.
    CMidiSystem* AppendNewSystem(bool recalculate);
    void SetMidi(CMidi* midi) { m_pMidi = midi; }
    CMidi* GetMidi() const { return m_pMidi; }

private:
    // A new measure of the track in the system, owned by the system.
    static void LinkNewMeasure(CMidiTrack* track, CMidiSystem* system, uint32_t id);

    uint32_t m_nID;
    std::vector<std::unique_ptr<CMidiTrack>> m_tracks;
    std::vector<std::unique_ptr<CMidiSystem>> m_systems;
    CMidi* m_pMidi = nullptr;
};

class CMidi
{
public:
    CMidi() = default;
    // Tells the destruction hook first (see SetDestructionHook).
    ~CMidi();
    CMidi(const CMidi&) = delete;
    CMidi& operator=(const CMidi&) = delete;
    // Called with every MIDI model being destroyed, before it goes, so
    // that higher layers holding it let go; returns the former hook.
    using DestructionHook = void (*)(CMidi* midi);
    static DestructionHook SetDestructionHook(DestructionHook hook);

    CMidiPart* GetPartByID(uint32_t id) const;
    CMidiPart* AddPart(uint32_t id);
    int GetPartCount() const { return static_cast<int>(m_parts.size()); }

    // The document's twin.  So far building it from the score, recalculating
    // and the global instrument lock only keep what they are told.
    void CreateMidi(CQuillatone4Doc* document) { m_pDocument = document; }
    CQuillatone4Doc* GetDocument() const { return m_pDocument; }
    void SetNewCorrespondingScore(CScore* score);
    CScore* GetCorrespondingScore() const { return m_pScore; }
    void RecalculateAllParts(bool force);
    int GetRecalculationCount() const { return m_nRecalculations; }
    // A new part with a fresh identifier at the index (clamped to the end),
    // holding its tempo track.
    CMidiPart* InsertNewPart(int index);
    CMidiPart* GetPart(int index) const;
    int GetNumParts() const { return GetPartCount(); }
    // A fresh identifier for an object of the twin.
    uint32_t GenID() { return m_nNextID++; }
    void SetGlobalLock(bool lock) { m_bGlobalLock = lock; }
    bool IsGlobalLock() const { return m_bGlobalLock; }

    // Whether the model plays or records.
    CMidiState& GetMidiState() { return m_state; }

    // Playback: the least of it until the playback engine exists.
    // The playback state, made on first use (record: for recording); the
    // state, or null before one was made.
    CMidiState* CreateState(bool record);
    CMidiState* GetState() { return m_bStateCreated ? &m_state : nullptr; }
    bool IsPlaying() const { return m_state.IsPlaying(); }
    bool IsPaused() const { return m_state.IsPaused(); }
    // Ticks per quarter note.
    long GetDivision() const { return m_nDivision; }
    // The play range: from the start of the first measure to the end of the
    // last one of the first part unless SetPlayRange gave one.
    long GetPlayStartTime() const;
    long GetPlayEndTime() const;
    void SetPlayRange(long start, long end);
    // The 0-based measure, beat and tick of a time in the first part's
    // measures (0, 0, 0 without parts; times past the end fall in the last
    // measure).
    void GetMeasureBeatForTime(long time, int& measure, int& beat, int& tick) const;
    // The time of a 0-based measure, beat and tick; measures past the end
    // continue at the last measure's length.
    long GetTimeForMeasureBeat(int measure, int beat, int tick) const;

    // Standard MIDI Files.
    // Set for format 1, clear for format 0: the format a plain save writes.
    bool m_bFormat1 = false;

private:
    std::vector<std::unique_ptr<CMidiPart>> m_parts;
    CQuillatone4Doc* m_pDocument = nullptr;
    CScore* m_pScore = nullptr;
    uint32_t m_nNextID = 1;
    int m_nRecalculations = 0;
    bool m_bGlobalLock = false;
    CMidiState m_state;
    bool m_bStateCreated = false;
    long m_nDivision = 480;
    bool m_bPlayRangeSet = false;
    long m_nPlayStart = 0;
    long m_nPlayEnd = 0;
};

} // namespace qn
