// The note groups of a duration chunk besides its articulations: its
// fermata, which slows the tempo while the chunk sounds, and the velocity
// of its notes sent as modulation.  Both hold the MIDI notes of the chunk
// and stay registered in the chunk's MIDI measure and, when that is
// another, in the tempo measure of its system, so that a recalculation of
// either performs them.
#pragma once

#include "MIDI/Twin/MidiNoteGroup.h"

#include <vector>

namespace qn {

class CDurationChunk;
class CMidiControlEvent;
class CMidiTempo;
class CMidiTrack;

class CMidiDurationChunkGroup : public CMidiNoteGroup
{
public:
    using CMidiNoteGroup::CMidiNoteGroup;

    CDurationChunk* GetCorrespondingScoreDurationChunk() const { return m_pChunk; }
    // Links the group to its chunk (null unlinks): a new chunk drops what
    // the group made for the old one and moves the registrations; then the
    // notes are taken again.
    void SetCorrespondingScoreDurationChunk(CDurationChunk* chunk);
    // The MIDI notes of the chunk's notes that lie in a measure.
    void ReassociateNotes();
    // The chunk's MIDI measure and, when another, its system's tempo measure.
    void GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const override;
    void MarkAllForRecalculation() override;
    void MarkMeasureForRecalculation(CMidiMeasure* measure) override;

    // The chunk's id: two fermatas of one moment and length on two staves
    // run in the order of their chunks, not in the order they were made.
    uint32_t GetScoreSymbolID() const override;
    // The MIDI measure of the chunk's measure, or null.
    CMidiMeasure* ChunkMeasure() const;
    // The chunk's offset in its MIDI measure and its clipped tick duration.
    long ChunkTicks(long& offset) const;

protected:
    // Removes the events the group made (under its removing flag).
    virtual void RemoveOwnEvents() = 0;
    // The chunk forgets the group (only when it still points to it).
    virtual void UnlinkFromChunk(CDurationChunk* chunk) = 0;
    virtual void LinkToChunk(CDurationChunk* chunk) = 0;
    void DropChunk();

private:
    void Register(CDurationChunk* chunk, bool on);

    CDurationChunk* m_pChunk = nullptr;  // not owned
};

// A fermata: the chunk plays at its percentage of the tempo in force (a
// begin tempo at its start) and the tempo comes back at its end (an end
// tempo), unless another fermata still holds then.
class CMidiFermata : public CMidiDurationChunkGroup
{
public:
    explicit CMidiFermata(uint32_t id) : CMidiDurationChunkGroup(id, kMidiGroupFermata) {}
    ~CMidiFermata() override;

    void RecalculateGroup(CMidiMeasure* measure) override;
    void RemoveAutomaticEvent(CMidiTrackEvent* event) override;
    // Both tempo events leave their measures.
    void RemoveTempos();
    CMidiTempo* GetBeginTempo() const { return m_pBegin; }
    CMidiTempo* GetEndTempo() const { return m_pEnd; }

    // Absolute start of the chunk and its end (start plus clipped
    // duration); 0 without chunk or MIDI measure.
    long GetAbsStartTime() const override;
    long GetAbsEndTime() const;
    // The held tempo in beats per minute: the percentage of the tempo in
    // force at the start, at least 1; -1 when the fermata does not act.
    long GetEffectiveBPM() const;

    // The group's tempo in `slot` put at the absolute time on the track:
    // reused, moved, made, or (another fermata's tempo already standing at
    // exactly that time) replaced by that one.  The event to write.
    CMidiTempo* PutTempo(CMidiTrack* track, long time, CMidiTempo*& slot, bool atEnd);
    static bool IsFromFermata(const CMidiTrackEvent* tempo);
    // The tempo in force at the time, fermatas' tempos and those of `self`
    // left out.  Of the tempos at one time, whose word stands hangs on who
    // made them, never on the order they were made in: a tempo of the
    // score's own (no group's) first, else that of the group that acts
    // last there.  Null when there is none.
    static const CMidiTempo* GetTempoInForce(const CMidiTrack* track, const CMidiNoteGroup* self, long time);
    // The other fermata of the time's system that holds at the time
    // (start < time < end); of several, the one ending last.
    static CMidiFermata* GetEffectiveFermata(const CMidiTrack* track, const CMidiFermata* fermata, long time);

protected:
    void RemoveOwnEvents() override { RemoveTempos(); }
    void UnlinkFromChunk(CDurationChunk* chunk) override;
    void LinkToChunk(CDurationChunk* chunk) override;

private:
    // The fermata's percentage when it acts, else 0; `ticks` its duration.
    int ActivePercent(long& offset, long& ticks) const;

    // Puts the tempi for the fermata's place and the tempo in force there.
    void Retempo();

    CMidiTempo* m_pBegin = nullptr;  // owned by its measure
    CMidiTempo* m_pEnd = nullptr;    // owned by its measure
    bool m_bRemovingTempos = false;
};

// The velocity of a chord as modulation: one controller 1 event at the
// chunk, valued by the average velocity of its notes.
class CMidiVelocityAsMod : public CMidiDurationChunkGroup
{
public:
    explicit CMidiVelocityAsMod(uint32_t id) : CMidiDurationChunkGroup(id, kMidiGroupVelocityAsMod) {}
    ~CMidiVelocityAsMod() override;

    // The modulation value of a chord: the average velocity a (integer)
    // as a x 16383 / 128, in 64 bits; 0 without velocities.
    static int ModulationValue(const std::vector<int>& velocities);

    void RecalculateGroup(CMidiMeasure* measure) override;
    void RemoveAutomaticEvent(CMidiTrackEvent* event) override;
    void RemoveModWheel();
    CMidiControlEvent* GetModWheel() const { return m_pEvent; }

protected:
    void RemoveOwnEvents() override { RemoveModWheel(); }
    void UnlinkFromChunk(CDurationChunk* chunk) override;
    void LinkToChunk(CDurationChunk* chunk) override;

private:
    CMidiControlEvent* m_pEvent = nullptr;  // owned by its measure
    bool m_bRemovingEvent = false;
};

} // namespace qn
