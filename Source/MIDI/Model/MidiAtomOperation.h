// The base of every atomic change of the MIDI twin: an identifier path (part,
// system, track, measure, event) resolved on every execution.
//
// The twin's atoms: the structural atoms, `MidiOperations.h`: systems,
// tracks, measures and events inserted and deleted (a deleted note's end
// comes back under its own identifier, which other notes' ends may follow), a
// staffless track's name, a system's time signature (its undo gives the later
// systems it reached back their own metres, which a system keeps without an
// event of its own once its time-signature event was moved away, and marks no
// start with an event the change did not mark), a note's pitch and velocity
// (a new pitch puts the note's end again among the ends of its moment, which
// are listed by key; its undo puts it back); the event and instrument atoms,
// `MidiEventOperations.h`: time, time and duration, duration (the undo of
// each gives a staffless note's chain back as it lay, piece by piece, with
// its end event's place), division, channel (a new one puts a note's end
// again among the ends of its moment, as a new pitch does, `CMidiEndPlace`;
// an event moved from a measure's end or from past it in a measure longer
// than its signature, and an end of track from a measure's start, goes back
// into that measure; a moved name event leaves a staffless track the name of
// its first name event), instrument of an event, instruments changed,
// inserted (with a stored transposition of their own, which a redo makes
// again: the event list's New and the piano roll's note make theirs with
// none) and deleted (a staff voice's instrument given back plays its staff
// voice again), the console's values of an instrument no staff keeps,
// controller, program change, pitch bend, pressure and system-exclusive
// values; the event factory `COpMidiEventIns::CreateMidiEvent`, a table that
// gains a row as each event class is built.
#pragma once

#include "Undo/Operation.h"

#include <array>
#include <cstdint>

namespace qn {

class CMidi;
class CMidiMeasure;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;

struct MidiPathPointers
{
    CMidiPart* pPart = nullptr;
    CMidiSystem* pSystem = nullptr;
    CMidiTrack* pTrack = nullptr;
    CMidiMeasure* pMeasure = nullptr;
    CMidiTrackEvent* pEvent = nullptr;
};

class CMidiAtomOperation : public CAtomOperation
{
public:
    enum Level { kPart = 0, kSystem = 1, kTrack = 2, kMeasure = 3, kEvent = 4 };
    static constexpr int kLevels = 5;
    using IdPath = std::array<uint32_t, kLevels>;

    using CAtomOperation::CAtomOperation;

    // The atom runs against the document's MIDI twin.
    void SetDocument(CQuillatone4Doc* document) override;
    // Finds the model as the notation's atoms before it left it, whatever
    // set-up an undo defers: the measures' walks first, then the MIDI
    // measures they mark.
    void ExecuteAsChild() override;
    // A change of the twin moves nothing of the notation's layout.
    void AddReach(CQuillatone4Doc*, CEditExtent&) override {}
    // Same nonzero join kind, a MIDI atom too, and the same identifier path.
    bool IsTheSameKind(CAtomOperation* other) override;
    JoinKey GetJoinKey() const override { return MakeJoinKey(kJoinFamily, m_nIDs); }

    // Fill identifiers only; the pointers are left as they are.
    void SetPart(CMidiPart* part, IdPath& ids, MidiPathPointers& pointers);
    void SetSystem(CMidiSystem* system, IdPath& ids, MidiPathPointers& pointers, bool withPart);
    void SetTrack(CMidiTrack* track, IdPath& ids, MidiPathPointers& pointers);
    void SetMeasure(CMidiMeasure* measure, IdPath& ids, MidiPathPointers& pointers);

    bool FindPointers(CMidi* midi, const IdPath& ids, MidiPathPointers& pointers) const;
    void RemovePointers() { m_pointers = MidiPathPointers(); }

    CMidi* GetMidi() const { return m_pMidi; }
    void SetMidi(CMidi* midi) { m_pMidi = midi; }
    const IdPath& GetIDs() const { return m_nIDs; }
    const MidiPathPointers& GetPointers() const { return m_pointers; }

protected:
    static constexpr uint32_t kJoinFamily = 2;

    IdPath m_nIDs{};
    MidiPathPointers m_pointers;
    CMidi* m_pMidi = nullptr;
    int m_nDepth = 4;  // resolve down to the event
};

} // namespace qn
