// The pitch lists the tablature unification compares: per measure of a
// staff, per vertical event, the notes grouped by MIDI pitch.
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/MidiPitchesList.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

namespace qn {

MidiPitchesList CVerticalEventChunk::GenerateMidiPitchesList() const
{
    MidiPitchesList list;
    for (const CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            for (CNoteBaseChunk* note = chunk->GetFirstNote(); note != nullptr; note = chunk->GetNextNote(note))
                list.Add(note);
    list.Sort();
    return list;
}

void CMeasure::GeneratePitchesList(std::list<MidiPitchesList>& list) const
{
    for (const CMeasureChunk* chunk : m_chunks)
        if (chunk->GetType() == CVerticalEventChunk::kType)
            list.push_back(static_cast<const CVerticalEventChunk*>(chunk)->GenerateMidiPitchesList());
}

void CStaff::GeneratePitchesList(std::vector<std::list<MidiPitchesList>>& lists) const
{
    lists.resize(m_measures.size());
    for (std::size_t i = 0; i < m_measures.size(); ++i)
        if (m_measures[i] != nullptr)
            m_measures[i]->GeneratePitchesList(lists[i]);
}

} // namespace qn
