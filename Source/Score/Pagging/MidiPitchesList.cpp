#include "Score/Pagging/MidiPitchesList.h"

#include "Score/Chunks/NoteChunk.h"

namespace qn {

void MidiPitchesListEntity::SortNotesByDuration()
{
    m_notes.sort([](const CNoteBaseChunk* a, const CNoteBaseChunk* b) {
        if (a->GetDuration() != b->GetDuration())
            return a->GetDuration() > b->GetDuration();
        return a->GetDurationDots() < b->GetDurationDots();
    });
}

void MidiPitchesList::Add(CNoteBaseChunk* note)
{
    if (note == nullptr)
        return;
    const int pitch = note->GetMidiPitch(false);
    for (MidiPitchesListEntity& entity : m_entities)
        if (entity.GetPitch() == pitch) {
            entity.AddNote(note);
            return;
        }
    m_entities.emplace_back(pitch);
    m_entities.back().AddNote(note);
}

void MidiPitchesList::Sort()
{
    for (MidiPitchesListEntity& entity : m_entities)
        entity.SortNotesByDuration();
    m_entities.sort([](const MidiPitchesListEntity& a, const MidiPitchesListEntity& b) {
        return a.GetPitch() < b.GetPitch();
    });
}

void MidiPitchesList::Link(MidiPitchesList* other)
{
    m_pLinked = other;
    if (other != nullptr)
        other->m_pLinked = this;
}

} // namespace qn
