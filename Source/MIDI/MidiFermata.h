// The note groups of a duration chunk besides its articulations: its
// fermata and the velocity of its notes as modulation.  So far the least of
// them: the link to their chunk; they change no notes yet.
#pragma once

#include "MIDI/MidiNoteGroup.h"

namespace qn {

class CDurationChunk;

class CMidiFermata : public CMidiNoteGroup
{
public:
    explicit CMidiFermata(uint32_t id) : CMidiNoteGroup(id, kMidiGroupFermata) {}

    CDurationChunk* GetCorrespondingScoreDurationChunk() const { return m_pChunk; }
    void SetCorrespondingScoreDurationChunk(CDurationChunk* chunk) { m_pChunk = chunk; }

private:
    CDurationChunk* m_pChunk = nullptr;  // not owned
};

class CMidiVelocityAsMod : public CMidiNoteGroup
{
public:
    explicit CMidiVelocityAsMod(uint32_t id) : CMidiNoteGroup(id, kMidiGroupVelocityAsMod) {}

    CDurationChunk* GetCorrespondingScoreDurationChunk() const { return m_pChunk; }
    void SetCorrespondingScoreDurationChunk(CDurationChunk* chunk) { m_pChunk = chunk; }

private:
    CDurationChunk* m_pChunk = nullptr;  // not owned
};

} // namespace qn
