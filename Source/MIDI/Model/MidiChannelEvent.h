// The bases of the channel voice events: a channel event plays on an
// instrument (whose device and channel fill its messages and whose counts
// include it), a duration event lasts and owns the end event that stands
// in its measure's list where its sound stops.
#pragma once

#include "MIDI/Model/MidiModel.h"

namespace qn {

class CMidiDurationEndEvent;
class CMidiFileHelper;
class CMidiInstrument;

// The channel events (MIDI/Model/MidiChannelEvent.h: an instrument's device and channel in every message,
// the instrument's and the track's counts; duration events owning their end events), notes with tie
// and added-note chains whose last note holds the end event (MIDI/Model/MidiNote.h; a track going away
// moves no end events, so that closing a long chain takes work linear in its length), controllers,
// program changes, pitch bends and pressure (MIDI/Model/MidiControlEvents.h), system-exclusive and system-
// common messages, with or without data bytes (MIDI/Model/MidiSysExEvents.h), each with its coding and
// undoable changes.
class CMidiEvent : public CMidiTrackEvent
{
public:
    CMidiEvent(uint32_t id, int status) : CMidiTrackEvent(id, status) {}
    // Gives the instrument up (its counts and the track's usage drop).
    ~CMidiEvent() override;

    using CMidiTrackEvent::GetStatus;
    CMidiInstrument* GetInstrument() const { return m_pInstrument; }
    // Counts the event out of the old instrument and into the new one
    // (and the track's usage when the event is in a measure), then lets
    // the model bring its instrument assignment up to date.
    virtual void SetInstrument(CMidiInstrument* instrument);
    // The instrument of a message sent once and never placed: not counted.
    void SetMessageInstrument(CMidiInstrument* instrument)
    {
        Assign(m_pInstrument, instrument);
        m_bCounted = false;
    }
    // The instrument's device in the top byte, the status with the
    // instrument's channel in the low byte; the status alone without one.
    unsigned GetStatus(int message) const override;
    // The voice of a score twin that has one (0..3), else the instrument's
    // channel; -1 without an instrument.
    virtual int GetVoiceOrChannel() const;
    // The data bytes after the status of the event's file message.
    virtual bool Read(CMidiFileHelper* file) = 0;
    // Every short message with its status byte; a delta time 0 before the
    // second and later ones.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;

    // Undoable changes.
    virtual void OpChangeVoice(CScoreOperator* op, int voice);
    // The event takes the instrument of the channel (one is made when the
    // model has none there).
    virtual void OpChangeChannel(CScoreOperator* op, int channel);
    virtual void OpChangeInstrument(CScoreOperator* op, CMidiInstrument* instrument);
    void RepairInstrumentsAfterMove(CScoreOperator* op) override;
    // Records the loss of the instrument first, so that the undo gives it
    // back, then removes the event.

    // 1: the voice (score twin) or channel, as a number from 1.
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    bool GetParamValue(int id, MidiTimeType type, long& value) const override;

    void OpRemove(CScoreOperator* op) override;

protected:
    // Parameter 1 applied: the voice of a linked event (then the score's
    // voices reordered), else the channel; false for a value that is no number.
    bool SetVoiceOrChannel(CScoreOperator* op, CMidiParam* param, bool linked);
    // Counts only: the old instrument and the track lose one event, the
    // new ones gain one (notes count as notes too).
    void SetInstrumentCounted(CMidiInstrument* instrument, bool note);
    static void UpdateModelAssignment(CMidi* midi);

private:
    // The flag first: it fills the room the base class leaves at its end.
    bool m_bCounted = true;
    CMidiInstrument* m_pInstrument = nullptr;
};

// An event that lasts: its end event is in a measure exactly while the
// event is in one and its duration is not negative, at the event's time
// plus its duration.
class CMidiDurationEvent : public CMidiEvent
{
public:
    CMidiDurationEvent(uint32_t id, int status, int endStatus) : CMidiEvent(id, status), m_nEndStatus(endStatus) {}
    // Destroys its end event.
    ~CMidiDurationEvent() override;

    bool HasDuration() const override { return true; }
    int GetEndStatus() const { return m_nEndStatus; }
    CMidiDurationEndEvent* GetEnd() const { return m_pEnd; }
    long GetDuration() const { return m_nDuration; }
    long GetDisplayDuration() const { return m_nDisplayDuration; }
    long GetDuration(MidiTimeType type) const { return type == kMidiDisplayTime ? m_nDisplayDuration : m_nDuration; }

    // Attaches the end event (owner, times, place after this event).
    void SetEnd(CMidiDurationEndEvent* end);
    // A new end event owned by this one, neither placed nor stored.
    CMidiDurationEndEvent* CreateEnd();
    // Destroys the end event and clears the field.
    void RemoveEnd();
    virtual void UpdateEndEvent();
    void ForceUpdateEndEvent(long time, long duration);
    // Puts the end event again among the events of its moment, its times
    // unchanged (after its key changed: the ends of a moment are listed by
    // key).
    void PlaceEndAgain();
    virtual bool SetDuration(long duration);
    virtual bool SetDisplayDuration(long duration);
    bool SetDurations(long duration, long displayDuration)
    {
        SetDuration(duration);
        SetDisplayDuration(displayDuration);
        return true;
    }
    bool SetTime(long time) override;
    bool SetDisplayTime(long time) override;
    bool InsertSelfToMeasure(CMidiMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter) override;
    // The end (note-off) message.
    virtual bool WriteEnd(CMidiFileHelper* file, MidiTimeType type) = 0;

    // 3: the length as measures, beats and ticks from the event's time.
    CString GetParamString(int id, MidiTimeType type) const override;

protected:
    // Gives the end event its times and puts it after this event.
    void PlaceEnd(CMidiDurationEndEvent* end);
    // Takes the end event out of its measure and deletes it (not the field).
    static void DestroyEnd(CMidiDurationEndEvent* end);
    void ClearEndField() { Assign(m_pEnd, nullptr); }
    void SetEndField(CMidiDurationEndEvent* end) { Assign(m_pEnd, end); }

private:
    CMidiDurationEndEvent* m_pEnd = nullptr;
    long m_nDuration = 0;
    long m_nDisplayDuration = 0;
    // Last, so that a note's small values fill the room after it.
    int m_nEndStatus;
};

// The moment a duration event's sound stops, listed in a measure like any
// event; made, moved and destroyed only through its owner.
class CMidiDurationEndEvent : public CMidiTrackEvent
{
public:
    CMidiDurationEndEvent(uint32_t id, CMidiDurationEvent* owner, int status);
    // Clears its owner's field when it points here.
    ~CMidiDurationEndEvent() override;

    using CMidiTrackEvent::GetStatus;
    const CMidiDurationEndEvent* AsDurationEnd() const override { return this; }
    CMidiDurationEvent* GetOwner() const { return m_pOwner; }
    void SetOwner(CMidiDurationEvent* owner) { Assign(m_pOwner, owner); }
    // The first note of a chain the track split a long note into, when the
    // end event moved onto the chain's last piece.
    CMidiNote* GetChainStart() const { return m_pChainStart; }
    void SetChainStart(CMidiNote* note) { Assign(m_pChainStart, note); }
    // The identifier of the end it stands for again, when the undo of its
    // owner's deletion makes it anew.
    void TakeIdentifier(uint32_t id) { SetID(id); }

    int GetNumMessages() const override;
    unsigned GetStatus(int message) const override;
    unsigned GetShortMessage(int message) const override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool IsEventVisible(MidiTimeType type) const override;
    // An end event comes and goes with its owner: removing it alone would
    // leave a note that never ends, so nothing is done.
    void OpRemove(CScoreOperator*) override {}

    // Edits act on the first note of the chain; a new time here is a new
    // end of the whole chain.
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

private:
    CMidiDurationEvent* m_pOwner;
    CMidiNote* m_pChainStart = nullptr;
};

} // namespace qn
