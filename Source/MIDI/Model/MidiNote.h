// The note of the MIDI model: a note-on with its pitch, velocities and
// duration, ended by an end event.  Notes that sound as one (tied in the
// score, or a long note the track split at barlines) form a tie chain whose
// last note alone carries the end event; notes a group added to perform a
// written note hang after it in an added-note chain.
#pragma once

#include "MIDI/Model/MidiChannelEvent.h"
#include "Mac/MacMFC/Core/CompactList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CMidiNoteGroup;
class CNoteBaseChunk;

class CMidiNote : public CMidiDurationEvent
{
public:
    explicit CMidiNote(uint32_t id, int status = kNoteOn) : CMidiDurationEvent(id, status, kNoteOff) {}
    // A copy of the other note's pitch, velocities, times, duration and
    // voice; no links, no instrument, no display duration.
    CMidiNote(uint32_t id, const CMidiNote& other);
    CMidiNote(uint32_t id, int pitch, int velocity, long time, long duration);
    // Leaves its chains (the neighbours update their end events) and its
    // instrument.
    ~CMidiNote() override;

    // Names and keys.
    // The key of a pitch: its octave (pitch / 12), the letter step of its
    // white key or of the white key below a black one (0 = C ... 6 = B),
    // and whether the key is black.
    static void GetMusicPitch(int pitch, int& octave, int& step, bool& black);
    // The key of an octave, a step (7: C of the next octave) and an
    // alteration, held to 0..127.
    static int GetMidiPitch(int octave, int step, int alteration);
    // "C-5" for 60, "C#-5" for 61.
    static CString GetReadableNote(int pitch);
    // The key's name without its octave: "C", "C#", ... "B".
    static CString GetReadableNoteShort(int pitch);
    CString GetReadableNote() const { return GetReadableNote(m_nPitch); }
    static int ClampPitch(int pitch) { return pitch < 0 ? 0 : (pitch > 127 ? 127 : pitch); }
    static int ClampVelocity(int velocity) { return ClampPitch(velocity); }

    // Values.
    int GetPitch() const { return m_nPitch; }
    void SetPitch(int pitch) { Assign(m_nPitch, ClampPitch(pitch)); }
    // The pitch plus the instrument's transposition, held to 0..127.
    int GetTransposedPitch() const;
    int GetVelocity() const { return m_nVelocity; }
    int GetDisplayVelocity() const { return m_nDisplayVelocity; }
    int GetOffVelocity() const { return m_nOffVelocity; }
    int GetDisplayOffVelocity() const { return m_nDisplayOffVelocity; }
    // Each held to 0..127; with chain, every note of the tie chain too.
    void SetVelocity(int velocity, bool chain);
    void SetDisplayVelocity(int velocity, bool chain);
    void SetOffVelocity(int velocity, bool chain);
    void SetDisplayOffVelocity(int velocity, bool chain);
    void SetVelocities(int velocity, int displayVelocity, bool chain);
    void SetOffVelocities(int velocity, int displayVelocity, bool chain);
    // The linked score note's voice, else the stored one (-1: none).
    int GetVoice() const;
    void SetVoice(int voice) { Assign(m_nVoice, voice); }
    CNoteBaseChunk* GetCorrespondingScoreNote() const;
    // The first and last score note the reconversion into notation wrote
    // for this note (not owned; null until then).
    CNoteBaseChunk* GetFirstWrittenNote() const { return m_pRare != nullptr ? m_pRare->firstWritten : nullptr; }
    CNoteBaseChunk* GetLastWrittenNote() const { return m_pRare != nullptr ? m_pRare->lastWritten : nullptr; }
    void SetWrittenNotes(CNoteBaseChunk* first, CNoteBaseChunk* last)
    {
        AssignRare(&RareLinks::firstWritten, first);
        AssignRare(&RareLinks::lastWritten, last);
    }

    // Tie chain.
    CMidiNote* GetPrevTiedNote() const { return m_pRare != nullptr ? m_pRare->prevTied : nullptr; }
    CMidiNote* GetNextTiedNote() const { return m_pRare != nullptr ? m_pRare->nextTied : nullptr; }
    void SetPrevTiedNote(CMidiNote* note);
    void SetNextTiedNote(CMidiNote* note);
    CMidiNote* GetFirstTiedNote() const;
    CMidiNote* GetLastTiedNote() const;
    // The notes tied on from this one that no written note stands for (the
    // pieces that carry its length over the barlines, those a group laid out
    // after it), first to last: they sound only through it.
    std::vector<CMidiNote*> GetUnwrittenFollowers() const;
    // The steps the walks to a chain's first and last note took on this
    // thread so far (a test's measure of their work).
    static std::uint64_t TieChainSteps();
    // The end event of the chain's last note, or null.
    CMidiDurationEndEvent* GetTiedEnd() const;
    // The durations of the whole chain (from its first note) added up.
    long GetTotalDuration(MidiTimeType type) const;
    // The durations of this note and the chain's notes after it added up:
    // the length a piece of the chain moves with and is given, and the
    // length its move or new length gives back when it is undone.
    long GetDurationFromHere(MidiTimeType type) const;
    void ShouldHaveEnd(bool& shouldHave, bool& positive) const;

    // Added-note chain.
    CMidiNote* GetPrevAddedNote() const { return m_pRare != nullptr ? m_pRare->prevAdded : nullptr; }
    CMidiNote* GetNextAddedNote() const { return m_pRare != nullptr ? m_pRare->nextAdded : nullptr; }
    void SetPrevAddedNote(CMidiNote* note);
    void SetNextAddedNote(CMidiNote* note);
    // Whether the note holds the record of its tie chain, added-note chain
    // and written notes: only while one of them is set.
    bool HoldsRareLinks() const { return m_pRare != nullptr; }
    CMidiTrackEvent* GetMainEvent() override;
    bool IsHighlighted() const override;
    bool IsSelected() const override;

    // Note groups, in the order the note joined them.  InsertToGroup and
    // RemoveFromGroup: true when the membership changed (the group's list
    // follows).
    void RecalculateAll();
    bool HasNoteGroups() const { return !m_groups.empty(); }
    const CCompactList<CMidiNoteGroup*>& GetNoteGroups() const { return m_groups; }
    bool InsertToGroup(CMidiNoteGroup* group);
    bool RemoveFromGroup(CMidiNoteGroup* group);
    // Whether the group may act on this note (CMidiNoteGroup::ApplyGroup).
    bool ApplyGroup(const CMidiNoteGroup* group) const;
    void MarkAllGroupsForRecalculation();

    // The end event follows the chain's last note.
    void UpdateEndEvent() override;
    // The instrument of every note of both chains.
    void SetInstrument(CMidiInstrument* instrument) override;
    // The instrument of this note alone.
    void SetInstrumentInternal(CMidiInstrument* instrument) { SetInstrumentCounted(instrument, true); }

    // Messages and file coding.
    using CMidiDurationEvent::GetStatus;
    int GetNumMessages() const override { return 1; }
    // Message 1 the note-on; 0 and below the note-off.
    unsigned GetStatus(int message) const override;
    unsigned GetShortMessage(int message) const override;
    bool Read(CMidiFileHelper* file) override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool WriteEnd(CMidiFileHelper* file, MidiTimeType type) override;
    bool IsEventVisible(MidiTimeType type) const override;

    // Undoable changes.
    void OpChangeNote(CScoreOperator* op, int pitch, int velocity);
    void OpChangePitch(CScoreOperator* op, int pitch) { OpChangeNote(op, pitch, m_nVelocity); }
    void OpChangeVelocity(CScoreOperator* op, int velocity) { OpChangeNote(op, m_nPitch, velocity); }
    // The total play duration of the chain from this note.
    void OpChangeDuration(CScoreOperator* op, long total);
    void OpChangeTimeAndDuration(CScoreOperator* op, long absoluteTime, long total);
    static CMidiNote* OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument, long time,
                               long duration, int pitch, int velocity);
    CMidiNote* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time);
    CMidiNote* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time, long duration);
    void OpRemove(CScoreOperator* op) override;
    // Moves the linked staff note into voice v: onto the stem of that voice
    // in its event, else its own stem changes voice when it holds no other
    // note, else onto a new stem of that voice; a stem left empty goes.
    void OpChangeVoice(CScoreOperator* op, int voice) override;

    // 3 the chain's length, 4 the pitch, 5 the velocity.
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamName(int id) const override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    bool GetParamValue(int id, MidiTimeType type, long& value) const override;

private:
    bool WriteMessage(CMidiFileHelper* file, unsigned status, int velocity);

    // What few notes have: the tie chain (a note tied over a barline, most
    // notes of a piece are in none), the added-note chain and the score
    // notes a reconversion wrote.  Made when the first of them is set, let
    // go of when the last is cleared.
    struct RareLinks
    {
        CMidiNote* prevTied = nullptr;
        CMidiNote* nextTied = nullptr;
        CMidiNote* prevAdded = nullptr;
        CMidiNote* nextAdded = nullptr;
        CNoteBaseChunk* firstWritten = nullptr;
        CNoteBaseChunk* lastWritten = nullptr;
        bool IsEmpty() const
        {
            return prevTied == nullptr && nextTied == nullptr && prevAdded == nullptr && nextAdded == nullptr &&
                   firstWritten == nullptr && lastWritten == nullptr;
        }
    };
    RareLinks& TakeRare();
    void DropRareIfEmpty();
    template <typename T>
    void AssignRare(T* RareLinks::*member, T* value)
    {
        if (m_pRare == nullptr && value == nullptr)
            return;
        Assign(TakeRare().*member, value);
        DropRareIfEmpty();
    }

    // The values are held to 0..127; the bytes fill the room the base
    // class leaves at its end.
    std::uint8_t m_nPitch = 0;
    std::uint8_t m_nVelocity = 0;
    std::uint8_t m_nDisplayVelocity = 0;
    std::uint8_t m_nOffVelocity = 0;
    std::uint8_t m_nDisplayOffVelocity = 0;
    int m_nVoice = -1;
    std::unique_ptr<RareLinks> m_pRare;
    CCompactList<CMidiNoteGroup*> m_groups;  // not owned
};

} // namespace qn
