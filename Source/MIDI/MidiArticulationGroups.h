// The note groups that perform a stem's articulation marks: accents,
// staccato and tenuto, mordents, the single-note tremolo and the turn.  The
// stem makes them from its articulation set and owns them.  So far they
// only know their kind and their stem; they change no notes yet.
#pragma once

#include "MIDI/MidiNoteGroup.h"

namespace qn {

class CDurationChunk;

class CMidiArticulationGroup : public CMidiNoteGroup
{
public:
    using CMidiNoteGroup::CMidiNoteGroup;

    CDurationChunk* GetCorrespondingScoreStem() const { return m_pStem; }
    // Links the group to its stem or rest (null unlinks).
    virtual void SetCorrespondingScoreStem(CDurationChunk* stem) { m_pStem = stem; }

private:
    CDurationChunk* m_pStem = nullptr;  // not owned
};

// Sforzato (type 4), sforzando (5), soft accent (6) or accent (7).
class CMidiAccent : public CMidiArticulationGroup
{
public:
    CMidiAccent(uint32_t id, MidiGroupType type) : CMidiArticulationGroup(id, type) {}
};

// Staccato (type 8) or tenuto (type 9).
class CMidiStaccatoTenuto : public CMidiArticulationGroup
{
public:
    CMidiStaccatoTenuto(uint32_t id, bool staccato)
        : CMidiArticulationGroup(id, staccato ? kMidiGroupStaccato : kMidiGroupTenuto)
    {
    }
    bool IsStaccato() const { return GetType() == kMidiGroupStaccato; }
};

// Mordent (type 14) or inverted mordent (type 15).
class CMidiMordent : public CMidiArticulationGroup
{
public:
    CMidiMordent(uint32_t id, bool inverted)
        : CMidiArticulationGroup(id, inverted ? kMidiGroupInvertedMordent : kMidiGroupMordent)
    {
    }
    bool IsInverted() const { return GetType() == kMidiGroupInvertedMordent; }
};

class CMidiTremolo : public CMidiArticulationGroup
{
public:
    explicit CMidiTremolo(uint32_t id) : CMidiArticulationGroup(id, kMidiGroupTremolo) {}
};

class CMidiTurn : public CMidiArticulationGroup
{
public:
    explicit CMidiTurn(uint32_t id) : CMidiArticulationGroup(id, kMidiGroupTurn) {}
};

} // namespace qn
