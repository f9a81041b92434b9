// The note groups of a duration chunk besides its articulations: its
// fermata and the velocity of its notes as modulation.  So far the least of
// them: the link to their chunk; they change no notes yet.
#pragma once

#include "MIDI/MidiNoteGroup.h"

#include <vector>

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
    // The modulation value of a chord: the average velocity a (integer)
    // as a x 16383 / 128, in 64 bits; 0 without velocities.
    static int ModulationValue(const std::vector<int>& velocities)
    {
        if (velocities.empty())
            return 0;
        long long sum = 0;
        for (int velocity : velocities)
            sum += velocity;
        const long long average = sum / static_cast<long long>(velocities.size());
        return static_cast<int>(average * 16383 / 128);
    }

    CDurationChunk* GetCorrespondingScoreDurationChunk() const { return m_pChunk; }
    void SetCorrespondingScoreDurationChunk(CDurationChunk* chunk) { m_pChunk = chunk; }

private:
    CDurationChunk* m_pChunk = nullptr;  // not owned
};

} // namespace qn
