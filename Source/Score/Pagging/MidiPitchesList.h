// The notes of one vertical event grouped by MIDI pitch: what the
// tablature unification compares between a tablature staff and the
// notation staff above it.  A list may be linked to its partner on the
// other staff once the two are found to match.
#pragma once

#include <list>

namespace qn {

class CNoteBaseChunk;

// The notes of one MIDI pitch (not owned), shortest value first.
class MidiPitchesListEntity
{
public:
    explicit MidiPitchesListEntity(int pitch) : m_nPitch(pitch) {}

    int GetPitch() const { return m_nPitch; }
    const std::list<CNoteBaseChunk*>& GetNotes() const { return m_notes; }
    void AddNote(CNoteBaseChunk* note) { m_notes.push_back(note); }
    // Stable: the shortest value first (the larger duration code), at an
    // equal value the one with fewer dots first.
    void SortNotesByDuration();

private:
    int m_nPitch;
    std::list<CNoteBaseChunk*> m_notes;
};

class MidiPitchesList
{
public:
    // Files the note under its MIDI pitch, appending an entity for a pitch
    // not met before.
    void Add(CNoteBaseChunk* note);
    // Every entity's notes by duration, then the entities by ascending
    // pitch (both stable).
    void Sort();
    // Links the two lists to each other.
    void Link(MidiPitchesList* other);

    MidiPitchesList* GetLinked() const { return m_pLinked; }
    const std::list<MidiPitchesListEntity>& GetEntities() const { return m_entities; }
    bool IsEmpty() const { return m_entities.empty(); }

private:
    MidiPitchesList* m_pLinked = nullptr;  // not owned
    std::list<MidiPitchesListEntity> m_entities;
};

} // namespace qn
