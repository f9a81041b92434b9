// The MIDI twin of a score: the model (qn::CMidi) owns its parts; a part
// owns a chain of systems and a vector of tracks (track 0 the tempo track);
// a track owns a chain of measures, one per system; a measure owns its
// events, kept in time order.  A system keeps, per track index, that
// track's measure in it, so every measure is reached along its track and
// across its system.
//
// Times are ticks (64-bit); an event's time is an offset from the start of
// its system, a system's start time is absolute.  Structural changes stop
// a running playback of the model first (StopPlaybackOnMidiChange).
// Functions named Op... change the model undoably through the score
// operator; the others change it directly.
#pragma once

#include "MIDI/Model/MeasureEventList.h"
#include "MIDI/Model/MidiChainLayout.h"
#include "MIDI/Model/ScoreSyncObject.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/NoteValues.h"

#include <array>
#include <functional>
#include <map>
#include <tuple>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qn {

class CDrumData;
class CInstrumentList;
class CMidi;
class CMidiDurationEndEvent;
class CMidiFileHelper;
class CMidiInstrument;
class CMidiNote;
class CMidiMeasure;
class CMidiNoteGroup;
class CMidiParam;
class CMidiPart;
class CMidiProgramChange;
class CMidiRecalculator;
class CMidiState;
class CMidiStyle;
class CMidiStylesGroup;
class CMidiSystem;
class CMidiTempo;
class CMidiTrack;
class CMeasure;
class CPart;
class CPlaybackOrder;
class CQuillatone4Doc;
class CScore;
class CScoreIdGenerator;
class CScoreOperator;
class CStaff;
class CSystem;
enum MidiGroupType : int;

// Which of an event's two time sets a caller means.
enum MidiTimeType : int { kMidiPlayTime = 0, kMidiDisplayTime = 1 };

// A rectangle by which a view shows an event: the event keeps one per view
// and tells each when it goes, so that no view keeps a pointer to it.
//
// The MIDI model (MIDI/Model/MidiModel.h: qn::CMidi with division, default tempo, transposition, device
// volumes, note-snap grid (MIDI/Model/NoteSnapping.h), play range and transport; parts with their chain of
// systems and vector of tracks, track 0 the tempo track; systems with signature, start time, multi-
// rest count and lock, one measure slot per track; tracks with their chain of measures; measures with
// their events kept in one order (MidiTrackEventComparerSameSystem: time, then program change, note-
// off, the other events, end of track, sustain pedals among themselves by value, the note-offs of one
// moment by pitch and channel, however their notes were made or lengthened; at the start of a moment a
// key signature leads, and in the tempo track's measure of a score system the piece's default tempo,
// the metre and the key lead in that order, whatever order they were set or given back in, and in the
// automatic drum track its pan and volume lead the hits of its start; new events go after the equal
// ones, in blocks, MIDI/Model/MeasureEventList.h, which counts the kinds of event it holds and keeps a
// change count that every change of the list and of its events' values raises
// (CMidiMeasure::GetChangeCount: each event setter ends in CMidiTrackEvent::Changed, a new score twin
// and a new metre count too; counts come from one rising sequence, so a new measure never shows an old
// one's, and a measure reads its pitch range again only after a change): a track's search for the last
// or next event of a kind starts at the system's own measure and passes the measures without one
// unread (a system's key signature is first looked for among its own measure's events, so that a
// system of no length, which ends where it starts, keeps its own; the next event at a time is looked
// for from the first of the systems of no length that start there, so that the console's pan and
// volume at time 0 change the drum track's own ones in an empty first system); a part looks for the
// system of a time from the one it found last and, step for step, from the end of the chain it walks
// towards); the event base qn::CMidiTrackEvent; the Op functions that change the structure undoably)
//
// Moving events and notes, long notes split into tie chains at the barlines, division changes
// (MIDI/Model/MidiTrackMoves.cpp; a scored part's ends of track go to the end of its rescaled last system,
// into its last measure when that system has no length (it begins where the one before ends); a note
// at the very end of the part belongs to the last system, and an event's time change undone or done
// again puts an event that ended its measure back at that measure's end; a part grows to at most
// CMidi::kMaxSystems systems, farther times are refused with nothing changed, and pieces and automatic
// program changes made again by undo and redo keep their identifiers, CMidi::ReuseID; a note that
// starts beyond its measure's end, as a shorter time signature leaves it, keeps a new length whole,
// and when the piece tied on from it is deleted it keeps its own piece's length (CMidiNote::OpRemove;
// a note before any other deleted piece ends where that piece began, and its chain is laid out anew
// without the piece even where its pieces, ending before their barlines after the measures grew, are
// as long together as that); how a chain lies, each piece with its measure, times, lengths and place,
// and its end event's place, is recorded and given back whole, MIDI/Model/MidiChainLayout.h, which the undo
// of a new length uses for a chain whose pieces end before their barlines after a measure grew)
//
// The MIDI model (MIDI/Model/MidiModel.h): the conversion from the score (qn::CScore2Midi),
// with the MIDI twin linked: the random undo run (QN_UNDO_MIDI=1) of the note edits
// (note+,note-,pitch,midi,tie-,insert-tie) is registered
// (RandomUndo.NoteEditsOfTheMidiTwinUndoAndRedoToTheSavedFiles, seeds 1 to 3), and with dynamic marks
// among them (RandomUndo.NoteAndDynamicsEditsOfTheMidiTwinUndoAndRedoToTheSavedFiles: a new vertical
// event takes the mark in force where it stands), and with new values and dots
// (RandomUndo.NoteValueEditsOfTheMidiTwinUndoAndRedoToTheSavedFiles: a new value re-times its measure
// and its twin at once; a chain tied across voices plays on its first note's instrument; seeds 1 to 40
// of the note kinds with value clean), and the run of every kind
// (RandomUndo.EditsOfTheMidiTwinUndoAndRedoToTheSavedFiles) with runs of every marking against a fresh
// conversion (RandomUndo.*AsAFreshConversion; continuations a slur or tenuto laid out go when their
// note is set up again, is tied on, or loses the figure that carried them) and of system deletions
// among tablature edits (a deleted measure's clefs go after its events, the clef beginning a deleted
// first system and the staves' names go on in the next):
class IMidiViewRect
{
public:
    virtual void OnEventGone() = 0;

protected:
    ~IMidiViewRect() = default;
};

// The base of every event a measure holds.
class CMidiTrackEvent : public CMidiObject
{
public:
    // The status byte without channel.
    enum MidiEventType : int
    {
        kNoteOff = 0x80,
        kNoteOn = 0x90,
        kKeyPressure = 0xA0,
        kControlChange = 0xB0,
        kProgramChange = 0xC0,
        kChannelPressure = 0xD0,
        kPitchBend = 0xE0,
        kSysEx = 0xF0,
        kSysCommon = 0xF7,
        kMeta = 0xFF
    };
    static constexpr int kMetaEndOfTrack = 0x2F;
    static constexpr int kSustainController = 64;

    explicit CMidiTrackEvent(uint32_t id, int status = 0) : CMidiObject(id), m_nStatus(status) {}
    ~CMidiTrackEvent() override;

    int GetStatus() const { return m_nStatus; }
    // The meta type, the controller number or the system message's kind; 0
    // for other events.
    virtual int GetSubType() const { return 0; }
    virtual bool HasDuration() const { return false; }
    // The event as a duration event's end, or null: what a dynamic_cast
    // gives, cheaply, for the orders that ask it of every event.
    virtual const CMidiDurationEndEvent* AsDurationEnd() const { return nullptr; }
    virtual CMidiTrackEvent* GetMainEvent() { return this; }
    // The value the sustain order reads of a control event (0 otherwise).
    virtual int GetControlValue() const { return 0; }

    long GetTime() const { return m_nTime; }
    long GetDisplayTime() const { return m_nDisplayTime; }
    virtual bool SetTime(long time)
    {
        Assign(m_nTime, time);
        return true;
    }
    virtual bool SetDisplayTime(long time)
    {
        Assign(m_nDisplayTime, time);
        return true;
    }
    bool SetTimes(long time, long displayTime)
    {
        SetTime(time);
        SetDisplayTime(displayTime);
        return true;
    }
    long GetTime(MidiTimeType type) const { return type == kMidiDisplayTime ? m_nDisplayTime : m_nTime; }
    // Time plus the start of the measure's system (the time alone without
    // a measure).
    long GetAbsTime() const;
    // Display time plus the start of the measure's system; 0 without a measure.
    long GetAbsDisplayTime() const;

    // The note group that added the event to perform a marking, or null.
    CMidiNoteGroup* GetAddingGroup() const { return m_pAddingGroup; }
    void SetAddingGroup(CMidiNoteGroup* group) { Assign(m_pAddingGroup, group); }
    bool IsAutomatic() const { return m_pAddingGroup != nullptr; }

    CMidiMeasure* GetMeasure() const { return m_pMeasure; }
    // Whether the event stands in its measure's list.
    bool IsListed() const { return m_bListed; }
    CMidiTrack* GetTrack() const;
    CMidi* GetMidi() const;

    // Moving the event into a measure: false when it is already there.  An
    // event in another measure leaves that one first.
    virtual bool InsertSelfToMeasure(CMidiMeasure* measure);
    // Taking it out of its measure (and deleting it when asked): false when
    // the measure is not the event's.
    virtual bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter);

    // The undoable removal: the event is deleted through a recorded atom and
    // its track brings its end of track up to date.
    virtual void OpRemove(CScoreOperator* op);
    // The undoable move to an absolute time (nothing when it is there).
    virtual void OpChangeTime(CScoreOperator* op, long absoluteTime);
    // The part's system at an absolute time and the score time in its
    // score system that stands for it; null when the part has none there.
    CMidiSystem* GetScoreTimeAt(long absoluteTime, unsigned& scoreTime) const;
    // A new time typed for an event whose twin is a MIDI chunk of the score
    // (not a meta event's): the chunk moves (into the staff's measure of
    // another system when the time lies there) and the conversion brings the
    // event after it. False, with nothing done, for any other event.
    bool OpMoveScoreChunk(CScoreOperator* op, long absoluteTime);
    // Lets the event follow the instrument in effect at its new place.
    virtual void RepairInstrumentsAfterMove(CScoreOperator*) {}
    // Asks the event's measure to reorder the voices of its score twin.
    void ReorderScoreVoices(CScoreOperator* op) const;

    // Messages and file coding.
    // The status word of a message (the channel events add their device
    // and channel); the status alone here.
    virtual unsigned GetStatus(int) const { return static_cast<unsigned>(m_nStatus); }
    virtual int GetNumMessages() const { return 0; }
    // A packed short message: status in bits 0..7, data bytes above.
    virtual unsigned GetShortMessage(int) const { return 0; }
    // The event's bytes after its delta time; false when the buffer cannot
    // take them.
    virtual bool Write(CMidiFileHelper*, MidiTimeType) { return true; }
    virtual bool IsEventVisible(MidiTimeType) const { return true; }

    // The rectangles views show the event by, one per view key (the view).
    IMidiViewRect* GetViewRect(const void* key) const;
    // Replaces the key's rectangle.
    void SetViewRect(const void* key, IMidiViewRect* rect);
    // Forgets the key's rectangle when it is `rect`.
    void RemoveViewRect(const void* key, const IMidiViewRect* rect);
    // A text for a tooltip: the kind, the time and the kind's own values.
    virtual CString GetEventDescription() const;

    // Editable values by number (the event list's columns): 0 the kind, 1
    // the channel or voice, 2 the time, 3 the duration, 4 the pitch, 5 and
    // on the kind's own values.  GetParam makes the editing object of one
    // (null: the event offers none); SetParam applies a changed one
    // undoably, as one action (false: refused, nothing changed).
    virtual int GetParamCount() const { return 6; }
    virtual std::unique_ptr<CMidiParam> GetParam(int id);
    virtual CString GetParamName(int id) const;
    virtual CString GetParamString(int id, MidiTimeType type) const;
    virtual bool SetParam(CScoreOperator* op, CMidiParam* param);
    // The exact number a numeric value holds for the time type (its text
    // may be rounded, as a percentage is); false for the other values.
    virtual bool GetParamValue(int id, MidiTimeType type, long& value) const;
    // The name of a kind of event by its status byte (empty for none).
    static CString GetEventName(int status);

protected:
    void SetStatus(int status) { Assign(m_nStatus, status); }
    // Every change of a value the event holds raises its measure's change
    // count (CMidiMeasure::GetChangeCount), by which views know the measure
    // unchanged without reading it: each setter ends here.
    void Changed() const;
    // Its score twin is read for some values (a note's voice, a grace
    // note's visibility): a new twin is a change too.
    void OnScoreLinkChanged() override { Changed(); }
    template <typename T, typename V>
    void Assign(T& field, const V& value)
    {
        if (field == value)
            return;
        field = value;
        Changed();
    }

private:
    friend class CMidiMeasure;
    // The members are ordered for the size of the many events of a long
    // piece: the flag fills the base's last bytes, the status leaves room
    // at the end for the derived events' small members.
    bool m_bListed = false;  // in its measure's list
    long m_nTime = 0;
    long m_nDisplayTime = 0;
    CMidiNoteGroup* m_pAddingGroup = nullptr;
    CMidiMeasure* m_pMeasure = nullptr;
    // The views' rectangles of this event, made with the first one a view
    // gives it (most events are never shown in a MIDI view); a copy of an
    // event starts with none.
    struct ViewRects
    {
        using Entries = std::vector<std::pair<const void*, IMidiViewRect*>>;
        ViewRects() = default;
        ViewRects(const ViewRects&) {}
        ViewRects& operator=(const ViewRects&) { return *this; }
        std::unique_ptr<Entries> entries;
    };
    ViewRects m_viewRects;
    int m_nStatus;
};

// The order of the events of one measure: by time, then, at one moment,
// program changes, note-offs, the other events, end-of-track events last;
// sustain-pedal events among themselves by value (release before press).
// Equal events keep their order.
bool MidiTrackEventComparerSameSystem(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
bool MidiTrackEventComparerSameSystemByDisplayTime(const CMidiTrackEvent* a, const CMidiTrackEvent* b);

// One track's events in one system.
class CMidiMeasure : public CMidiRangeSelectionObject, private ILinkedItem
{
public:
    explicit CMidiMeasure(uint32_t id) : CMidiRangeSelectionObject(id) {}
    // Deletes its events; the track takes the measure out of its chain first.
    ~CMidiMeasure() override;

    CMidiTrack* GetTrack() const { return m_pTrack; }
    CMidiSystem* GetSystem() const { return m_pSystem; }
    // The model of the measure's track, or null.
    CMidi* GetMidi() const;
    CMidiMeasure* GetNextMeasure() const { return static_cast<CMidiMeasure*>(m_pNextItem); }
    CMidiMeasure* GetPrevMeasure() const { return static_cast<CMidiMeasure*>(m_pPrevItem); }
    CMeasure* GetCorrespondingScoreMeasure() const;
    void SetCorrespondingScoreMeasure(CMeasure* measure);

    // Events.
    // Takes the event (the measure owns it) and places it after the events
    // equal to it; true.
    bool InsertEvent(CMidiTrackEvent* event);
    // Takes the event out (and deletes it when asked); true.
    bool RemoveEvent(CMidiTrackEvent* event, bool deleteEvent);
    void RemoveAllEvents(bool deleteEvents);
    // Deletes every event of a measure whose track goes: the list is let go
    // of at once, each event still takes its own steps of departure (the
    // end of track, the track's name, the default tempo tell their owners;
    // a note takes its end with it), none is searched for in the list.
    void DeleteAllEventsAtOnce();
    void SortEvents();
    void SortEventsByDisplayTime();
    void SortByTime(MidiTimeType type);
    // Places one event again after its time changed: before the events
    // equal to it, scanning from after `after` when given (appended when
    // `after` is not listed).
    void SortEvent(CMidiTrackEvent* event, CMidiTrackEvent* after = nullptr);
    // Puts the event after the one of the identifier among the events of
    // its moment (0: first of its moment); it stays where it is when that
    // event is gone or no longer before it.
    void PlaceAfter(CMidiTrackEvent* event, uint32_t previousId);
    // Puts a listed event after the other events of its moment, where an
    // event put into the measure goes (InsertEvent), so that where it
    // stands does not hang on the measure it came from.
    void PlaceLastOfMoment(CMidiTrackEvent* event);
    // A measure of a format-0 file's single track hands its events to the
    // tracks that take them: channel events (and instrument names) to the
    // track of their channel (none moves when that entry is null; channels
    // past the vector go to the default track), tempo, time and key
    // signatures to the tempo track (a key then set in every track of the
    // system), the end of track stays, the rest to the default track.
    void SplitMidi0(const std::vector<CMidiTrack*>& channels, CMidiTrack* defaultTrack);
    int GetNumEvents() const { return m_events.size(); }
    CMidiTrackEvent* GetEvent(int index) const { return m_events.at(index); }
    int FindEvent(const CMidiTrackEvent* event) const;
    // The searches for an event in its measure's list made so far on this
    // thread (a count the tests read).
    static long GetEventSearches() { return s_nEventSearches; }
    // Calls `visit` with each event listed now, in order, while the calls
    // may free events of the measure: an event no longer listed when its
    // turn comes is passed over, told by its address (a freed event is
    // never read).  Unchanged lists cost no lookup.
    void ForEachListedEvent(const std::function<void(CMidiTrackEvent*)>& visit) const;
    CMidiTrackEvent* GetEventByID(uint32_t id) const;
    CMidiTrackEvent* GetNextEvent(const CMidiTrackEvent* event) const;
    CMidiTrackEvent* GetPrevEvent(const CMidiTrackEvent* event) const;
    // The identifier of the event listed before it (0: it comes first).
    uint32_t GetPrevEventID(const CMidiTrackEvent* event) const;
    // The last event before the time, the first at or after it.
    CMidiTrackEvent* GetLastEventForTime(long time, MidiTimeType type = kMidiPlayTime) const;
    CMidiTrackEvent* GetNextEventForTime(long time, MidiTimeType type = kMidiPlayTime) const;
    CMidiTrackEvent* GetNextEventForTime(long time, int status, int subtype) const;
    // False when the measure holds no event of the status's kind (see
    // CMeasureEventList::MayHold).
    bool MayHoldStatus(int status) const { return m_events.MayHold(status); }
    void DetachEvents();
    // The events in order (a copy: walks that change the measure use it).
    std::vector<CMidiTrackEvent*> GetEvents() const { return m_events.snapshot(); }
    // Raised by every change of the measure's events: one taken or given
    // up, the order changed, any value of one set (its setters raise it,
    // CMidiTrackEvent::Changed).  Counts rise along one sequence shared by
    // all measures, so a measure made where a deleted one was starts with a
    // count that one never had.
    std::uint64_t GetChangeCount() const { return m_events.GetChangeCount(); }
    void RaiseChangeCount() { m_events.Touch(); }

    // Groups acting on the measure's notes (not owned).
    // Whether any measure of any model lists a tempo line: a system that
    // moves looks for the lines reaching it only then.
    static bool AnyMeasureListsATempoLine();
    bool AddGroup(CMidiNoteGroup* group);
    bool RemoveGroup(CMidiNoteGroup* group);
    // Every group lets go of the measure.
    void RemoveAllGroups();
    int GetNumGroups() const { return static_cast<int>(m_groups.size()); }
    const std::vector<CMidiNoteGroup*>& GetGroups() const { return m_groups; }

    // Recalculation of the measure's events from its score twin.
    // Marks the measure dirty in its part's recalculator; with `withGroups`
    // its track's styles and its groups mark the measures they need too.
    void MarkForRecalculation(bool withGroups);
    // The groups' part of the mark (the recalculator's expansion).
    void MarkGroupsForRecalculation();
    // Marks the measure and recalculates its part's dirty measures.
    void RecalculateAll(bool withGroups);
    // Recalculates its part's dirty measures (this one only when marked).
    void RecalculateMarked(bool withGroups);
    // Every event with a score twin (not one a group added, not an end)
    // is converted again from its score symbol; then the events are sorted.
    void SetupTimePosFromScore(bool);
    // Performs the groups registered here, by type and start time.
    void RecalculateGroups();
    // The events of each moment that the score made in the score's order,
    // the events the groups added after them; true when the order changed.
    bool PutMomentsInScoreOrder();
    // The events sorted (SortEvents) and their moments put in the score's
    // order.  Within one recalculation run, a measure that this left as it
    // found it, and that has not changed since, is not ordered again: the
    // order reads its own events and its score measure only, and neither
    // has moved (a measure whose order reads other measures' events, a
    // note's end or an added note's chain, is ordered every time).
    void PutEventsInOrder();
    // A recalculation run starts or ends: orders found before are read
    // again.
    static void StartOrderRun();

    // Time: the system's lengths and conversions.
    long GetMeasureDuration() const;
    long GetBeatDuration() const;

    // Notes and voices.
    // The lowest and highest pitch of the measure's notes, -1 without notes
    // (read again only when the measure changed since).
    void UpdateMinMaxPitch();
    int GetMinPitch() const { return m_nMinPitch; }
    int GetMaxPitch() const { return m_nMaxPitch; }
    void ResetVoicesFromNotes();
    bool IsVoiceUsed(int voice) const { return voice >= 0 && voice < 4 && m_voicesUsed[static_cast<size_t>(voice)] != 0; }
    bool IsRepeatLast() const { return m_bRepeatLast; }
    void SetRepeatLastMeasureDirect(bool repeat)
    {
        if (repeat != m_bRepeatLast)
            RaiseChangeCount();
        m_bRepeatLast = repeat;
    }

    // Drum patterns: the measure's events (its track's end excepted) give
    // way to the pattern's hits for the score measures the system stands
    // for, cut at the measure's end, on the percussion instrument; the
    // track's first measure keeps (or gets) the instrument's pan and
    // volume.  A null pattern leaves the measure empty.
    void UpdateDrumTrack(CDrumData* pattern);

    // Undoable operations.
    // A new measure of the track in the system; returns it.
    static CMidiMeasure* OpInsert(CScoreOperator* op, CMidiTrack* track, CMidiSystem* system);
    void OpRemove(CScoreOperator* op);
    // Removes every event undoably (automatic events directly); in a
    // staff-linked track the end of track stays.
    void OpRemoveAllEvents(CScoreOperator* op);
    void OpRemoveSelected(CScoreOperator* op);
    // A linked measure has its score twin reorder its voices.
    void ReorderScoreVoices(CScoreOperator* op) const;
    // Every first note of a tie (only the selected ones when asked) moves
    // by the semitones, held to 0..127.
    void OpTranspose(CScoreOperator* op, int semitones, bool onlySelected);
    // The key signature at the measure's start: the one there changes, or
    // one is inserted (key: sharps positive, flats negative).
    void OpChangeKeySignature(CScoreOperator* op, int key, bool minor);

    // Selection.
    void HighlightAll(bool self) override;
    void UnhighlightAll(bool self) override;
    void SelectRange(long start, long end, unsigned int mask) override;
    void SelectAll(bool self) override;
    void UnselectAll(bool self) override;
    void ToCopyAll(bool value, bool self) override;
    void SelectedToCopyAll(bool self) override;
    bool HasToCopy() const;
    // The measure, or one of its events by the event's own flag, is
    // selected (a tied note whose chain is selected in another measure of
    // the track is not counted here: the track's answer is the same).
    // Without a selected object anywhere, answered at once.
    bool HasSelected() const;

    // Reports the event's removal to the model's play state.
    void PlayStateEventRemoved(CMidiTrackEvent* event);
    void StopPlaybackOnMidiChange();

    // The measure's channel events counted into (out of) its track's
    // instrument usage; the walk out takes a copy of the list, since the
    // track may delete an automatic program change of this measure.
    void IncInstrumentUsage();
    void DecInstrumentUsage();

private:
    friend class CMidiTrack;
    friend class CMidiPart;
    // One event counted into (+1) or out of (-1) the track's usage;
    // `restCounted`: every other event of the track is counted already.
    void CountUsage(CMidiTrackEvent* event, int delta, bool restCounted);
    // Places a sustain event among the sustain events of its moment by value.
    void OrderSustainAround(int index);
    // Where an event stands among the events that lead its moment: in the
    // tempo track's measure of a score system the piece's default tempo (0),
    // the metre (1) and the key (2), elsewhere the key (2), and in the
    // automatic drum track its pan and volume (2); 3 for the rest.
    int MomentLeadRank(const CMidiTrackEvent* event) const;
    // Whether the measure is the tempo track's measure of a score system.
    bool IsScoredTempoMeasure() const;
    // Whether the event's moment is put in the leaders' order when the event
    // comes into the measure: in such a tempo measure, and for the drum
    // track's pan and volume.
    bool HasMomentLeaders(const CMidiTrackEvent* event) const;
    // The leaders of the moment at the index first, in their order; the
    // rest keep theirs.
    void OrderLeadersAround(int index);
    // The events of the moment at the index put in order: the leaders
    // first, or the moment's own order (its sustain events by value).
    void ReorderMomentAround(int index, bool leaders);

    static thread_local long s_nEventSearches;

    CMidiTrack* m_pTrack = nullptr;
    CMidiSystem* m_pSystem = nullptr;
    CMeasureEventList m_events;
    // The events that left the list (and did not come back) while a walk
    // over a copy of it runs, of every walk under way on the measure, so
    // that the walks read none that is gone.
    struct LeftDuringWalk
    {
        std::unordered_set<const CMidiTrackEvent*> events;
        LeftDuringWalk* outer = nullptr;
    };
    LeftDuringWalk* m_pLeftDuringWalk = nullptr;
    void NoteLeft(const CMidiTrackEvent* event);
    void NoteListed(const CMidiTrackEvent* event);
    std::vector<CMidiNoteGroup*> m_groups;
    int m_nMinPitch = -1;
    int m_nMaxPitch = -1;
    // The change count the pitches were found at (0: never).
    std::uint64_t m_nPitchesAt = 0;
    // The change count and run the events were last found in order at
    // (PutEventsInOrder; 0: never).
    std::uint64_t m_nInOrderAt = 0;
    std::uint64_t m_nInOrderRun = 0;
    // False when the order of the events reads another measure's.
    bool OrderReadsOwnEventsOnly() const;
    bool m_bRepeatLast = false;
    std::array<int, 4> m_voicesUsed{};
};

// The track of one staff, or the tempo track of its part.
class CMidiTrack : public CMidiRangeSelectionObject
{
public:
    CMidiTrack(uint32_t id, CMidiPart* part, bool tempoTrack = false);
    // Deletes its measures and its end-of-track event.
    ~CMidiTrack() override;

    CMidiPart* GetPart() const { return m_pPart; }
    CMidi* GetMidi() const;
    bool IsTempoTrack() const { return m_bTempoTrack; }
    // While the track deletes its measures and events.
    bool IsDestroying() const { return m_bDestroying; }
    bool IsEditable() const { return m_bEditable; }
    void SetEditable(bool editable) { m_bEditable = editable; }
    // The index in the part (-1 until inserted) and among all the model's tracks.
    int GetIndex() const { return m_nIndex; }
    int GetAbsTrackNo() const;
    CStaff* GetCorrespondingStaff() const;
    void SetCorrespondingStaff(CStaff* staff);

    // The measure chain.
    // Appends the measure in the system (null: the part's system at the
    // chain's end, appended when the part has none there).
    bool AppendMeasure(CMidiMeasure* measure, CMidiSystem* system = nullptr);
    // Inserts at a chain position 0..count (null system: the part's system there).
    bool InsertMeasure(int index, CMidiMeasure* measure, CMidiSystem* system = nullptr);
    // Takes the measure out of the chain (and deletes it when asked); false
    // for a measure of another track.
    bool RemoveMeasure(CMidiMeasure* measure, bool, bool deleteMeasure);
    CMidiMeasure* GetFirstMeasure() const { return m_pFirstMeasure; }
    CMidiMeasure* GetLastMeasure() const { return m_pLastMeasure; }
    int GetNumMeasures() const { return m_nMeasures; }
    // The measures in chain order (a copy).
    std::vector<CMidiMeasure*> GetMeasures() const;
    // The measure at a chain position (negative: the first), null past the end.
    CMidiMeasure* GetMeasureAtPos(int pos) const;
    int FindMeasure(const CMidiMeasure* measure) const;
    int FindMeasureByID(uint32_t id) const;
    CMidiMeasure* GetMeasureByID(uint32_t id) const;
    CMidiMeasure* GetMeasureForTime(long time, bool atEnd) const;
    CMidiMeasure* GetOrCreateMeasureForTime(long time, bool atEnd);
    // The same undoably: systems appended through the part, a measure made
    // in the system when the track has none there; null without a part or
    // beyond the systems a part may have.
    CMidiMeasure* OpCreateMeasureForTime(CScoreOperator* op, long time, bool atEnd);

    // Events across measures.
    CMidiTrackEvent* GetNextEvent(const CMidiTrackEvent* event) const;
    CMidiTrackEvent* GetPrevEvent(const CMidiTrackEvent* event) const;
    // The last event of the kind (status, subtype) before the absolute time.
    CMidiTrackEvent* GetLastEventForTime(long time, int status, int subtype) const;
    // The event of the kind exactly at the absolute play time, or null.
    CMidiTrackEvent* GetEventForTime(long time, int status, int subtype) const;
    CMidiTrackEvent* GetNextEventForTime(long time, int status, int subtype) const;

    // Names.
    CString GetName() const;
    const CString& GetOrgName() const { return m_strName; }
    void SetName(const CString& name);
    // Whether a new name would be kept: the track of a staff keeps it in
    // the staff, a track of a model without score in its name event.  The
    // other tracks of a score's twin (the tempo track, the automatic drum
    // track) are made from the score, which holds no name for them.
    bool CanKeepName() const;
    // Renames the track through the operator: its staff (the abbreviation
    // stays), or, without one, its first name event.  False without an
    // operator, for a track that cannot keep a name (see CanKeepName) or,
    // staffless, without a measure.
    bool OpSetName(CScoreOperator* op, const CString& name);

    // End of track.
    CMidiTrackEvent* GetEOT() const { return m_pEOT; }
    void SetEOT(long time);
    void UpdateEOTFromScore();
    CMidiTrackEvent* OpUpdateEOT(CScoreOperator* op, bool toMeasureEnd);
    void OnEOTDeleted(CMidiTrackEvent* eot);
    void OnEOTInserted(CMidiTrackEvent* eot);
    // The later of play and display time of the last event; 0 without events.
    long GetAbsEOTTime() const;
    // Moving events and notes.
    // Puts the event at the absolute time, in the measure of that time
    // (systems are appended up to it); false when nothing changed, and
    // false with the event back where it was when no measure can take it.
    bool MoveEvent(CMidiTrackEvent* event, long time, bool atEnd);
    // The note at the time with the chain's total play length (negative:
    // the present one); false, the note back in place, without a measure.
    bool MoveNote(CMidiNote* note, long time, long totalLength);
    void MoveNotePreserveTies(CMidiNote* note, long time);
    // The total play length of the chain from the note: split at the
    // measure ends into tied notes, which share the first note's end
    // event.  False, nothing changed, when the end lies beyond the last
    // system the part may have.
    bool SetNoteLength(CMidiNote* note, long length);
    // How the note's chain lies from the note on (empty pieces when the
    // note is in no measure of this track).
    CMidiChainLayout GetChainLayout(const CMidiNote* note) const;
    // Lays the chain from the note out as the layout recorded it: the
    // pieces in their measures with their identifiers, times, lengths and
    // places (missing ones made again, surplus ones removed), the end event
    // at its place.  False, nothing changed, when the layout is not the
    // note's or one of its measures is no longer in this track.
    bool SetChainLayout(CMidiNote* note, const CMidiChainLayout& layout);
    // Re-places the events after the model's division changed.
    void ChangeDivision(long oldDivision, long newDivision);
    // Each event at the absolute time given, in the measures the part has
    // now (systems appended up to it); a note (the first of its chain) is
    // laid out again with its chain's play length even where it stays, and
    // leaves a system that became too short to hold its time.
    void PlaceAgain(const std::vector<std::pair<CMidiTrackEvent*, long>>& placed);
    // Every measure of the chain hands its events on (CMidiMeasure::SplitMidi0).
    void SplitMidi0(const std::vector<CMidiTrack*>& channels, CMidiTrack* defaultTrack);
    // While the track lays a note's chain out, its notes leave their end
    // events where they are.
    bool IsLayingOut() const;

    // Instrument usage: per instrument, the events (notes included) and
    // the notes of the track that play on it.  `arriving` is the event just
    // counted in when every other event of the track's measures is counted
    // already (null when that is not known): the first event of an
    // instrument is then the only one, and no walk of the track is needed
    // for the instrument's automatic program change.
    void IncUsage(CMidiInstrument* instrument, const CMidiTrackEvent* arriving = nullptr);
    void DecUsage(CMidiInstrument* instrument);
    void IncNoteUsage(CMidiInstrument* instrument, const CMidiTrackEvent* arriving = nullptr);
    void DecNoteUsage(CMidiInstrument* instrument);
    int GetInstrumentUsage(const CMidiInstrument* instrument) const;
    int GetInstrumentNoteUsage(const CMidiInstrument* instrument) const;
    // The instruments with a positive event count, in the table's order.
    std::vector<CMidiInstrument*> GetUsedInstruments() const;
    // The automatic program change of the instrument on a staff's track or
    // the automatic drum track (made at time 0 of the first measure when
    // missing, in its instrument's place among the others: the order in
    // which the track's instruments first had one); null elsewhere.
    CMidiTrackEvent* InsertAutoProgramChangeFromScore(CMidiInstrument* instrument);
    void RemoveAutoProgramChangeFromScore(CMidiInstrument* instrument);
    CMidiTrackEvent* OpInsertAutoProgramChange(CScoreOperator* op, CMidiInstrument* instrument, long time);
    void OpRemoveAutoProgramChange(CScoreOperator* op, CMidiInstrument* instrument);
    CMidiInstrument* GetDefaultInstrumentForTrack();
    CMidiInstrument* GetInstrumentForTrack(long time);
    // The last program change at or before the time on the device's channel.
    CMidiTrackEvent* GetLastProgramForTime(long time, int channel, int device) const;
    CMidiInstrument* GetLastInstrumentForTime(long time, int channel, int device) const;
    // Every event follows the program change in effect on its channel.
    void CorrectInstruments(CScoreOperator* op);

    // Positions, as the part counts them.
    void GetMeasureBeatForTime(long time, int& measure, int& beat, int* tick) const;
    long GetTimeForMeasureBeat(int measure, int beat, int tick) const;

    // Recalculation of all the track's measures from the score.
    void RecalculateAll(bool withGroups);
    bool IsAutoDrums() const;
    // The automatic drum track fills its measures from the system on with
    // the score's drum patterns, each over its range of measures.
    void UpdateDrumTrack(CMidiSystem* system);
    // The pan and volume at the start of the automatic drum track that play
    // on the instrument take its values (nothing recorded).
    void UpdateDrumControls(const CMidiInstrument* instrument);
    // Whether the event is a pan or volume at the start of a measure of the
    // automatic drum track (its first measure holds one of each).
    bool IsDrumStartControl(const CMidiTrackEvent* event) const;

    // Playback styles: the tempo track and the automatic drum track take
    // none; a change marks every measure and recalculates the part.
    CMidiStylesGroup& GetStyles() const { return *m_pStyles; }
    void AddStyle(CMidiStyle* style);
    void RemoveStyle(MidiGroupType type);

    // The lowest and highest pitch of the track's notes, -1 without notes.
    void UpdateMinMaxPitch();
    int GetMinPitch() const { return m_nMinPitch; }
    int GetMaxPitch() const { return m_nMaxPitch; }
    void SortByTime(MidiTimeType type);
    void DetachMeasureEvents();
    void StopPlaybackOnMidiChange();
    bool HasSelected() const;

    // Undoable operations.
    // A new track at the index; in a part linked to a score part, a new
    // staff named `name` in the place of the staff of the track now at the
    // index (after the last staff when there is none), whose twin the track is.
    static CMidiTrack* OpInsert(CScoreOperator* op, CMidiPart* part, int index, const CString& name);
    void OpRemove(CScoreOperator* op);
    void OpRemoveSelected(CScoreOperator* op);
    void OpTranspose(CScoreOperator* op, int semitones, bool onlySelected);

    // Selection.
    void HighlightAll(bool self) override;
    void UnhighlightAll(bool self) override;
    void SelectRange(long start, long end, unsigned int mask) override;
    void SelectAll(bool self) override;
    void UnselectAll(bool self) override;
    void ToCopyAll(bool value, bool self) override;
    void SelectedToCopyAll(bool self) override;

    // Builders of the tests and the least conversion: the measure count and
    // the measure at a position.
    int GetMeasureCount() const { return m_nMeasures; }
    CMidiMeasure* GetMeasure(int index) const { return index >= 0 ? GetMeasureAtPos(index) : nullptr; }

private:
    // The track's measure in the system; `otherwise` when it has none there.
    const CMidiMeasure* MeasureOfSystem(const CMidiSystem* system, const CMidiMeasure* otherwise) const;
    friend class CMidiPart;
    friend class CMidiMeasure;
    void LinkMeasureBefore(CMidiMeasure* measure, CMidiMeasure* before);
    // Takes its measures off its part's dirty list: a track that leaves its
    // part, or goes, leaves no measure there to be recalculated after it.
    void UnlistDirtyMeasures();
    // Places a note that left its measure into the measure of the time.
    bool PlaceNoteAt(CMidiNote* note, long time, CMidiMeasure* home, long homeTime);
    // MoveNote past its check for a note already in place: the note in the
    // system that holds the time, laid out with the chain's length.
    bool PlaceNote(CMidiNote* note, long time, long totalLength);
    void SendNoteUsageHint();
    // Of a measure that goes, in a track that follows its score: the later
    // pieces of the long notes that pass through it (they are laid out
    // again from the chains' first notes, whose measures it marks).
    void RemovePiecesPassingThrough(CMidiMeasure& measure);
    bool HasAutoProgramChanges() const;
    void PlaceAutoProgramChange(CMidiProgramChange* change);
    // The automatic program change made for the instrument at time 0 of the
    // first measure, in its place among the others.
    CMidiTrackEvent* MakeAutoProgramChange(CMidiInstrument* instrument);

    struct Usage
    {
        CMidiInstrument* instrument;
        int events;
        int notes;
    };
    std::vector<Usage> m_usage;
    // The identifiers of the instruments in the order their automatic
    // program changes were first made (kept when one goes, so that it
    // comes back in its place).
    std::vector<uint32_t> m_autoProgramOrder;
    std::unique_ptr<CMidiStylesGroup> m_pStyles;
    bool m_bDestroying = false;
    bool m_bLayingOut = false;

    CMidiMeasure* m_pFirstMeasure = nullptr;
    CMidiMeasure* m_pLastMeasure = nullptr;
    int m_nMeasures = 0;
    CMidiPart* m_pPart;
    CMidiTrackEvent* m_pEOT = nullptr;
    CString m_strName;
    int m_nMinPitch = -1;
    int m_nMaxPitch = -1;
    bool m_bTempoTrack = false;
    bool m_bEditable = true;
    int m_nIndex = -1;
};

// A time signature as undoable operations pass it.
struct CMidiTimeSignatureData
{
    int m_nNumerator = 4;
    int m_nDenominator = 4;
    int m_nClocks = 120;
    int m_nThirtySeconds = 8;
    bool operator==(const CMidiTimeSignatureData& o) const
    {
        return m_nNumerator == o.m_nNumerator && m_nDenominator == o.m_nDenominator && m_nClocks == o.m_nClocks &&
               m_nThirtySeconds == o.m_nThirtySeconds;
    }
    bool operator!=(const CMidiTimeSignatureData& o) const { return !(*this == o); }
};

// The metre a later system had when a new signature of an earlier one
// reached it (a system keeps its own metre without an event of its own
// once its time-signature event was moved away).
struct CMidiSystemSignature
{
    uint32_t systemId = 0;
    CMidiTimeSignatureData signature;
};

class CMidiSystem : public CMidiObject, private ILinkedItem
{
public:
    // A system with one empty measure slot per track of the part.
    CMidiSystem(uint32_t id, CMidiPart* part);
    ~CMidiSystem() override = default;

    CMidiPart* GetPart() const { return m_pPart; }
    CMidiSystem* GetPrevSystem() const { return static_cast<CMidiSystem*>(m_pPrevItem); }
    CMidiSystem* GetNextSystem() const { return static_cast<CMidiSystem*>(m_pNextItem); }
    // The position in the part's chain from 0; -1 until inserted.
    int GetNumber() const { return m_nNumber; }
    CSystem* GetCorrespondingScoreSystem() const;
    void SetCorrespondingScoreSystem(CSystem* system);
    // The measure of the track's staff in the score twin, or null.
    CMeasure* GetScoreMeasureOfTrack(const CMidiTrack* track) const;

    // Measures, one slot per track.  Outside the slots: null, nothing.
    int GetNumMeasures() const { return static_cast<int>(m_measures.size()); }
    CMidiMeasure* GetMeasure(int index) const;
    void SetMeasure(int index, CMidiMeasure* measure);
    int FindMeasure(const CMidiMeasure* measure) const;
    CMidiMeasure* GetMeasureByTrack(const CMidiTrack* track) const;
    CMidiMeasure* GetMeasureByTrackID(uint32_t id) const;
    CMidiMeasure* GetMeasureByID(uint32_t id) const;
    CMidiMeasure* GetUpMeasure(const CMidiMeasure* measure) const;
    CMidiMeasure* GetDownMeasure(const CMidiMeasure* measure) const;
    CMidiMeasure* GetTempoMeasure() const { return GetMeasure(0); }
    void InsertTrack(int index);
    void RemoveTrack(int index);

    // Times and lengths.
    void UpdateStartTime();
    long GetStartTime() const { return m_nStartTime; }
    long GetEndTime() const;
    // One measure: the score's longest measure for an unlocked system with
    // a score twin, else the time signature's (a denominator of 0 counts as 4).
    long GetMeasureBaseDuration() const;
    long GetMeasureBaseDurationFixed() const;
    // All of the system: one measure times the multi-rest count.
    long GetMeasureDuration() const;
    long GetMeasureDuration(long division) const;
    long GetBeatDuration() const;
    // Beat and tick of a time from the start of a measure.
    int GetBeatForTime(long time, int* tick) const;
    // The measures, beats and ticks of a duration that starts in this system.
    void GetMeasureBeatDuration(long time, long duration, int& measures, int& beats, int* ticks) const;
    long GetTimeForMeasureBeatDuration(long time, int measures, int beats, int ticks) const;
    bool HasSameSignature(const CMidiSystem* other) const
    {
        return other != nullptr && GetSignature() == other->GetSignature();
    }
    long GetMidiOffset(unsigned scoreTime) const;
    long GetMidiDuration(unsigned scoreDuration) const { return GetMidiOffset(scoreDuration); }
    long GetScoreTimePos(long ticks) const;

    // The time signature of this system and the following ones up to the
    // next one that has its own time-signature event.
    // A time-signature event marks where a signature starts; the one this
    // makes, if any, is returned (taking eventId when not 0).
    void SetSignature(int numerator, int denominator, int clocks, int thirtySeconds)
    {
        ApplySignature({numerator, denominator, clocks, thirtySeconds}, 0);
    }
    void SetSignature(const CMidiTimeSignatureData& data) { ApplySignature(data, 0); }
    // `overwritten` takes the metres of the later systems reached that
    // differed from this one's.
    CMidiTrackEvent* ApplySignature(const CMidiTimeSignatureData& data, uint32_t eventId,
                                    std::vector<CMidiSystemSignature>* overwritten = nullptr);
    // The signature alone, over the same systems, with no event made.
    void SpreadSignature(const CMidiTimeSignatureData& data,
                         std::vector<CMidiSystemSignature>* overwritten = nullptr);
    // The later systems get back the metres a new signature of this one
    // overwrote.
    void GiveBackSignatures(const std::vector<CMidiSystemSignature>& signatures);
    CMidiTimeSignatureData GetSignature() const
    {
        return {m_nNumerator, m_nDenominator, m_nClocks, m_nThirtySeconds};
    }
    int GetNumerator() const { return m_nNumerator; }
    int GetDenominator() const { return m_nDenominator; }
    int GetClocks() const { return m_nClocks; }
    int GetThirtySeconds() const { return m_nThirtySeconds; }
    // The first time-signature event of the tempo-track measure, or null.
    CMidiTrackEvent* GetSignatureEvent() const;
    CMidiTrackEvent* OpChangeTimeSignature(CScoreOperator* op, const CMidiTimeSignatureData& data);
    CMidiTrackEvent* OpChangeTimeSignature(CScoreOperator* op, int numerator, int denominator);
    // The key signature of the tempo track's measure at the system's start.
    void OpChangeKeySignature(CScoreOperator* op, int key, bool minor);
    // The tempo (microseconds a quarter) at the system's start: the tempo
    // event there changes, or one is inserted.
    void OpChangeTempoOnMeasureStart(CScoreOperator* op, long tempo);
    // Takes the tempo track's own meta events (those no conversion makes:
    // its name, a key, a marker, a text) out of this system as recorded
    // edits, before the score removes the system: the system its undo gives
    // back is converted afresh, and would come back without them.
    void OpRemoveTempoTrackOwnEvents(CScoreOperator* op);
    void SetLockToTimeSignature(bool lock);
    bool IsLockedToTimeSignature() const { return m_bLock; }

    // Key signatures of a track at this system.
    CMidiTrackEvent* GetKeySignature(int trackIndex) const;
    void SetKeySignature(int trackIndex, int key, int tonality);
    void RemoveKeySignature(int trackIndex);

    // Multi-measure rests: the number of measures the system covers (at least 1).
    void SetMultiRest(int count);
    int GetMultiRest() const { return m_nMultiRest; }
    bool HasScoreMultiRest() const;
    void OpChangeMultiMeasureRest(CScoreOperator* op, int count);
    void OpRemoveMultiMeasureRest(CScoreOperator* op);

    // Undoable insertion and removal.
    static CMidiSystem* OpInsert(CScoreOperator* op, CMidiPart* part, int position);
    void OpRemove(CScoreOperator* op);

private:
    friend class CMidiPart;
    long GetDivision() const;

    CMidiPart* m_pPart;
    std::vector<CMidiMeasure*> m_measures;  // not owned: the tracks own them
    long m_nStartTime = 0;
    int m_nNumerator = 4;
    int m_nDenominator = 4;
    int m_nClocks = 120;
    int m_nThirtySeconds = 8;
    int m_nMultiRest = 1;
    bool m_bLock = true;
    int m_nNumber = -1;
};

class CMidiPart : public CMidiRangeSelectionObject
{
public:
    CMidiPart(uint32_t id, CMidi* midi);
    ~CMidiPart() override;

    CMidi* GetMidi() const { return m_pMidi; }
    void SetMidi(CMidi* midi) { m_pMidi = midi; }
    int GetPartIndex() const { return m_nPartIndex; }
    int GetFirstTrackNumber() const { return m_nFirstTrackNumber; }
    CPart* GetCorrespondingPart() const;
    void SetCorrespondingPart(CPart* part);
    CString GetName() const;
    void SetName(const CString& name);

    // Deletes every track and system and makes the tempo track again.
    void ClearPart();

    // Tracks.  Outside 0..count-1: null.
    int GetNumTracks(bool withoutTempoTrack = false) const;
    CMidiTrack* GetTrack(int index) const;
    CMidiTrack* GetTempoTrack() const { return GetTrack(0); }
    int FindTrack(const CMidiTrack* track) const;
    CMidiTrack* GetTrackByID(uint32_t id) const;
    int FindTrackByID(uint32_t id) const;
    // Takes the track: a slot in every system, filled with the track's own
    // measures in order; systems appended for measures left over.
    bool InsertTrack(int index, CMidiTrack* track);
    bool AppendTrack(CMidiTrack* track) { return InsertTrack(GetNumTracks(), track); }
    void RemoveTrack(CMidiTrack* track, bool deleteTrack);
    CMidiTrack* GetAutoDrumTrack() const { return m_pAutoDrumTrack; }
    // False for a track of another part, the tempo track, the automatic
    // drum track and the last staff's track of a part linked to the score.
    bool CanDeleteTrack(const CMidiTrack* track) const;
    // The linked score part lays its pages out again; nothing without one.
    void RearrangeScorePages();
    // Every track ends where the system of its last measure ends (after a
    // system's length or a later start changed).
    void UpdateEOTsFromScore();
    // With a score: the systems past its last one that no longer hold what
    // sounds on past its end (the continuation of a note or an event of the
    // score) go, as a fresh conversion of the score would not make them.
    void DropSpentSystemsPastScore();
    // The automatic drum track, made (after the staves' tracks, not
    // editable, with a measure per system) when missing, and filled.
    CMidiTrack* AddAutoDrumTrack();
    void UpdateAutoDrumTrack();
    // The part's dirty measures.
    CMidiRecalculator* GetRecalculator() const { return m_pRecalculator.get(); }
    // Playback styles, passed on to every track (a new track copies them).
    CMidiStylesGroup& GetStyles() const { return *m_pStyles; }
    void AddStyle(CMidiStyle* style);
    void RemoveStyle(MidiGroupType type);

    // Systems.
    int GetNumSystems() const { return m_nSystems; }
    CMidiSystem* GetFirstSystem() const { return m_pFirstSystem; }
    CMidiSystem* GetLastSystem() const { return m_pLastSystem; }
    CMidiSystem* GetSystem(int index) const;
    int FindSystem(const CMidiSystem* system) const;
    CMidiSystem* GetSystemByID(uint32_t id) const;
    int FindSystemByID(uint32_t id) const;
    // A new system at a position 0..count; with createMeasures (and for
    // the tracks without staff of a linked part) a new measure per track.
    CMidiSystem* InsertNewSystem(uint32_t id, int position, bool createMeasures);
    CMidiSystem* InsertNewSystem(int position, bool createMeasures);
    // A new system at a position 0..count with no measure in any track.
    CMidiSystem* InsertEmptySystem(uint32_t id, int position);
    CMidiSystem* AppendNewSystem(bool createMeasures);
    // Takes the system out of the chain (the caller deletes it); with
    // removeAll every measure of it goes, else only those without twin.
    void RemoveSystem(CMidiSystem* system, bool removeAll);
    void UpdateSystemStartTimes();
    CMidiSystem* GetSystemForTime(long time, bool atEnd) const;
    // Appends systems up to the time; null (nothing appended) when that
    // would take the part past CMidi::kMaxSystems systems.
    CMidiSystem* GetOrCreateSystemForTime(long time, bool atEnd);
    // With a score whose last system has no length (played as long as its
    // content, and empty): that system, which holds whatever sounds on past
    // the score's end, as a conversion of the score leaves it; null
    // otherwise.  No system past the score's end follows it.
    CMidiSystem* GetLastScoreSystemOfNoLength() const;
    bool WithinSystemLimit(long time, bool atEnd) const;
    int GetNumSystemsWithRests() const;
    int GetSystemNumberWithRests(const CMidiSystem* system) const;
    long GetTotalTicks() const;
    // The order the part plays in, for the caller to own: the score
    // systems with selected measures (the first run of them) straight
    // through once, else (or when the selection is not to be followed) the
    // score part's order with repeats, endings and jumps unrolled; null
    // without a score part.
    CPlaybackOrder* GetPlaybackOrder(bool followSelection = true) const;

    // Measures, beats and ticks (0-based), continuing past the end at the
    // last system's measure length.
    void GetMeasureBeatForTime(long time, int& measure, int& beat, int* tick) const;
    long GetTimeForMeasureBeat(int measure, int beat, int tick) const;
    // Texts: ticks when hidden setting 1282 is 1, else "measure:beat:tick"
    // counted from 1 (the tick in four digits).
    CString GetStringForTime(long time) const;
    CString GetStringForTime(int measure, int beat, int tick) const;
    // The time of a text; -1 when it cannot be read or a part is negative.
    long GetTimeForString(const CString& text) const;
    long GetTimeForString(const CString& text, int& measure, int& beat, int* tick) const;

    // The instrument of the last program change for the event on the
    // device's channel: in the event's track up to it, else the latest of
    // any track of the part.
    CMidiInstrument* GetLastInstrumentForEvent(const CMidiTrackEvent* event, int channel, int device) const;
    void CorrectInstruments(CScoreOperator* op);

    void StopPlaybackOnMidiChange();
    void SortByTime(MidiTimeType type);
    void DetachTrackEvents();
    // Moves what a format-0 file left in the tempo track into tracks of
    // their own: one per channel used (after the tempo track, in channel
    // order), or with `perChannel` false one track for everything.
    void SplitMidi0(bool perChannel);
    bool HasSelected() const;

    // Undoable operations.
    CMidiSystem* OpCreateSystemForTime(CScoreOperator* op, long time, bool atEnd);
    CMidiSystem* OpRemoveMultiRestFromRange(CScoreOperator* op, long start, long length);

    // Selection.
    void HighlightAll(bool self) override;
    void UnhighlightAll(bool self) override;
    void SelectRange(long start, long end, unsigned int mask) override;
    void SelectAll(bool self) override;
    void UnselectAll(bool self) override;
    void ToCopyAll(bool value, bool self) override;
    void SelectedToCopyAll(bool self) override;

    // Builders with given identifiers (the tests and the least conversion):
    // a track appended with a measure per system, and a system appended with
    // a measure per track, the measures taking the identifiers in order.
    CMidiTrack* AddTrack(uint32_t id, const std::vector<uint32_t>& measureIds);
    CMidiTrack* InsertTrackWithMeasures(int index, uint32_t id, const std::vector<uint32_t>& measureIds);
    CMidiSystem* AddSystem(uint32_t id, const std::vector<uint32_t>& measureIds);
    int GetTrackCount() const { return GetNumTracks(); }
    int GetSystemCount() const { return GetNumSystems(); }
    CMidiMeasure* GetMeasure(const CMidiTrack* track, const CMidiSystem* system) const
    {
        return system != nullptr ? system->GetMeasureByTrack(track) : nullptr;
    }

private:
    friend class CMidi;
    // Gives the parts from this one on their first track numbers.
    void RenumberFirstTracks();
    uint32_t NewID() const;

    CMidi* m_pMidi;
    CString m_strName;
    CMidiSystem* m_pFirstSystem = nullptr;
    CMidiSystem* m_pLastSystem = nullptr;
    // The system GetSystemForTime found last (cleared when a system leaves).
    mutable CMidiSystem* m_pTimeFinger = nullptr;
    // The system GetSystemByID found last (cleared when a system leaves):
    // edits walk the part system by system.
    mutable CMidiSystem* m_pIdFinger = nullptr;
    int m_nSystems = 0;
    std::vector<CMidiTrack*> m_tracks;  // owned
    CMidiTrack* m_pAutoDrumTrack = nullptr;
    std::unique_ptr<CMidiRecalculator> m_pRecalculator;
    std::unique_ptr<CMidiStylesGroup> m_pStyles;
    int m_nPartIndex = 0;
    int m_nFirstTrackNumber = 0;
};

class CMidi : public CMidiRangeSelectionObject
{
public:
    static constexpr long kDefaultDivision = 120;
    static constexpr long kDefaultTempo = 500000;  // microseconds per quarter
    static constexpr unsigned kNoteSnapFirst = 22401;
    static constexpr unsigned kNoteSnapLast = 22410;
    static constexpr int kVolumeSlots = 32;
    static constexpr int kFullVolume = 0xFFFF;

    CMidi();
    // Tells the destruction hook first (see SetDestructionHook).
    ~CMidi() override;
    CMidi(const CMidi&) = delete;
    CMidi& operator=(const CMidi&) = delete;
    // Called with every MIDI model being destroyed, before it goes, so
    // that higher layers holding it let go; returns the former hook.
    using DestructionHook = void (*)(CMidi* midi);
    static DestructionHook SetDestructionHook(DestructionHook hook);

    // The document's twin.
    void CreateMidi(CQuillatone4Doc* document);
    // Links the model to the score and builds it again (the conversion
    // from the score is still the least one).
    void SetNewCorrespondingScore(CScore* score);
    CScore* GetCorrespondingScore() const;
    void ClearMidi();
    void RearrangeScorePages();

    // Parts.  Outside 0..count-1: null.
    int GetNumParts() const { return static_cast<int>(m_parts.size()); }
    int GetPartCount() const { return GetNumParts(); }
    CMidiPart* GetPart(int index) const;
    int FindPart(const CMidiPart* part) const;
    CMidiPart* GetPartByID(uint32_t id) const;
    bool InsertPart(int index, CMidiPart* part);
    CMidiPart* InsertNewPart(int index);
    void RemovePart(CMidiPart* part, bool deletePart);
    // Appends an empty part (no tempo track) with the identifier.
    CMidiPart* AddPart(uint32_t id);
    CMidiPart* GetPrevPart(const CMidiPart* part) const;
    CMidiPart* GetNextPart(const CMidiPart* part) const;
    // Only the part (none for null) has an automatic drum track; returns it.
    CMidiTrack* SetAutoDrumTrack(CMidiPart* part);
    void UpdateAutoDrumTrack();
    // The automatic drum track's pan and volume on the instrument follow
    // the instrument's (CMidiTrack::UpdateDrumControls).
    void UpdateAutoDrumControls(const CMidiInstrument* instrument);
    CMidiTrack* GetPrevTrack(const CMidiTrack* track) const;
    CMidiTrack* GetNextTrack(const CMidiTrack* track) const;
    // After a format-0 file: every part splits its tempo track
    // (CMidiPart::SplitMidi0) and the model is of format 1; nothing when it
    // is of format 1 already.
    void SplitMidi0(bool perChannel);
    void SortByTime(MidiTimeType type);
    // Every part's marked measures (with `force`, every measure) set up
    // again, run after run until the runs leave none marked (a few runs at
    // most).
    void RecalculateAllParts(bool force);
    // Every measure of every part waits for the next recalculation (what
    // the whole piece plays relative to changed: its default tempo).
    void MarkAllForRecalculation();
    int GetRecalculationCount() const { return m_nRecalculations; }
    // Playback styles: the model's group and every part's (and so every
    // track's) hold the style; OnStyleChanged recalculates every part after
    // a style's settings changed.
    CMidiStylesGroup& GetStyles() const { return *m_pStyles; }
    void AddStyle(CMidiStyle* style);
    void RemoveStyle(MidiGroupType type);
    void OnStyleChanged();
    void DetachPartEvents();
    // Lets go of every link between the model and the score (the model's,
    // its parts', systems', tracks', measures', events' and groups'): a score
    // being destroyed calls it first, so that its objects leave without
    // converting or recalculating anything.
    void UnlinkScore();

    // Document services.
    CQuillatone4Doc* GetDocument() const { return m_pDocument; }
    CScoreIdGenerator* GetIDGen() const;
    // The next identifier of the document's one counter; 0 without document.
    uint32_t GenID();
    void SetGlobalLock(bool lock) { m_bGlobalLock = lock; }
    bool IsGlobalLock() const { return m_bGlobalLock; }
    void SetCopyright(const CString& text) { m_strCopyright = text; }
    const CString& GetCopyright() const { return m_strCopyright; }
    void SetName(const CString& name) { m_strName = name; }
    const CString& GetName() const { return m_strName; }

    // Division and times.
    long GetDivision() const { return m_nDivision; }
    void SetDivision(long division) { m_nDivision = division; }
    void ChangeDivision(long division);
    // The undoable change of the division inside the caller's step; the
    // events keep their ticks.  A model without score first gets the
    // systems its parts' length needs at the new division.  Nothing for the
    // current division or one below 1.
    void OpChangeDivision(CScoreOperator* op, long division);
    long GetMidiTime(ENF_DURATION value) const { return GetMidiTime(m_nDivision, value); }
    static long GetMidiTime(long division, ENF_DURATION value);
    // Milliseconds at the default tempo (500000 us a quarter without one).
    int GetMSTime(long ticks) const;
    int GetMSTime(ENF_DURATION value) const { return GetMSTime(GetMidiTime(value)); }
    static int GetMSTime(long division, long ticks, long tempo);
    long GetTotalTicks() const;
    int GetMaxNumSystems() const;
    long GetTimeForMeasureBeat(int measure, int beat, int tick) const;
    void GetMeasureBeatForTime(long time, int& measure, int& beat, int* tick = nullptr) const;
    CString GetStringForTime(long time) const;
    CString GetStringForTime(int measure, int beat, int tick) const;
    long GetTimeForString(const CString& text) const;
    long GetTimeForString(const CString& text, int& measure, int& beat, int* tick) const;
    // The most systems a part grows to when a time or a length asks for
    // more: a far time answers false instead.
    static constexpr int kMaxSystems = 100000;

    // Instruments.
    // The document's instrument list (null without document).
    CInstrumentList* GetInstrumentList() const;
    bool UpdateInstrumentAssignment();
    // The first instrument of the list on the channel (any device).
    CMidiInstrument* GetInstrumentForChannel(int channel);
    // A locked instrument on the channel of the default device.
    CMidiInstrument* CreateInstrumentForChannel(int channel);
    // The identifier the model gave the k-th object of a kind it makes on
    // behalf of an owner (a piece of a split note, an automatic program
    // change), so that undo and redo make it again under the same one.
    uint32_t ReuseID(int kind, uint32_t owner, uint32_t index);
    enum ReusedKind : int { kReuseNotePiece = 1, kReuseAutoProgram = 2 };

    // Tempo.
    void UpdateDefaultTempoEvent();
    void OnDefaultTempoDeleted() { m_pDefaultTempo = nullptr; }
    // The undo of the default tempo's deletion gives the model its event back.
    void OnDefaultTempoRestored(CMidiTempo* tempo)
    {
        if (m_pDefaultTempo == nullptr)
            m_pDefaultTempo = tempo;
    }
    CMidiTempo* GetDefaultTempoEvent() const { return m_pDefaultTempo; }
    // The tempo the music starts at: the earliest tempo event of the first
    // part's first system (where a file's tempo or a score's first tempo
    // mark stands), else the default tempo.
    const CMidiTempo* GetStartingTempo() const;
    CMidiTrack* GetTempoTrack() const;
    CMidiTrackEvent* GetLastTempoForTime(long time) const;
    // The tempo in force at the score time (microseconds per quarter): that
    // of the last tempo event at or before it, else the default tempo.
    long GetTempoInForce(long time) const;
    // The tempo the music is heard at from the score time on: the one in
    // force by the end of the first moment of notes at or after it (a tempo
    // mark standing a little after the notes it is written over counts).
    long GetTempoHeardFrom(long time) const;
    CMidiTrackEvent* GetNextTempoForTime(long time) const;

    // Settings.
    void SetNoteSnap(unsigned command);
    unsigned GetNoteSnapCommand() const { return m_nNoteSnapCommand; }
    long GetNoteSnapDuration() const { return m_nNoteSnapDuration; }
    void SetEditMarkTime(long time) { m_nEditMarkTime = time; }
    long GetEditMarkTime() const { return m_nEditMarkTime; }
    // The volumes of output devices 0..31 (0 outside; setting outside does nothing).
    int GetLVol(int device) const;
    int GetRVol(int device) const;
    void SetLVol(int value, int device);
    void SetRVol(int value, int device);
    // Semitones, held to -24..24.
    void SetTransposition(int semitones);
    int GetTransposition() const { return m_nTransposition; }

    // The play range: from the start of the first measure to the end of the
    // last (0-based, either order); the whole piece while the flag is set.
    long GetPlayStartTime() const;
    long GetPlayEndTime() const;
    int m_nPlayRangeFirst = 0;
    int m_nPlayRangeLast = 0;
    bool m_bWholePiece = true;
    bool m_bLoop = false;

    // The play/record state (made on demand) and the transport.
    CMidiState* CreateState(bool record);
    void RemoveState();
    CMidiState* GetState() const { return m_pState; }
    bool IsPlaying() const;
    bool IsRecording() const;
    bool IsPaused() const;
    bool IsShuttle() const;
    void StartPlayback();
    void StartShuttlePlayback();
    void PausePlayback();
    void StopPlayback();
    void StartRecording(int kind);
    // Stops and resets a running playback (not a recording) before the
    // model's structure changes.
    void StopPlaybackOnMidiChange();

    // Selection.
    void HighlightAll(bool self) override;
    void UnhighlightAll(bool self) override;
    void SelectRange(long start, long end, unsigned int mask) override;
    void SelectAll(bool self) override;
    void UnselectAll(bool self) override;
    void ToCopyAll(bool value, bool self) override;
    void SelectedToCopyAll(bool self) override;

    // Standard MIDI Files.
    // Set for format 1, clear for format 0: the format a plain save writes.
    bool m_bFormat1 = false;

private:
    void StartPlaybackWithShuttle(bool shuttle);
    void RenumberParts(int from);
    void DeleteAllParts();

    CQuillatone4Doc* m_pDocument = nullptr;
    bool m_bGlobalLock = false;
    CString m_strCopyright;
    CString m_strName;
    long m_nDivision = kDefaultDivision;
    std::vector<CMidiPart*> m_parts;  // owned
    std::unique_ptr<CMidiStylesGroup> m_pStyles;
    CMidiTempo* m_pDefaultTempo = nullptr;
    CMidiState* m_pState = nullptr;
    std::array<int, kVolumeSlots> m_leftVolumes;
    std::array<int, kVolumeSlots> m_rightVolumes;
    int m_nTransposition = 0;
    long m_nNoteSnapDuration = 1;
    unsigned m_nNoteSnapCommand = 22404;
    long m_nEditMarkTime = -1;
    int m_nRecalculations = 0;
    std::map<std::tuple<int, uint32_t, uint32_t>, uint32_t> m_reusedIds;
};

} // namespace qn
