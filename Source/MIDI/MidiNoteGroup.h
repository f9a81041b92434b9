// A note group performs one score marking on the MIDI notes it covers.  So
// far the least of it: its identifier, its group type and the meta type the
// group order reads; the groups keep no notes and perform nothing yet.
#pragma once

#include "MIDI/ScoreSyncObject.h"

#include <cstdint>

namespace qn {

enum MidiGroupType : int
{
    kMidiGroupVelocityAsMod = 0,
    kMidiGroupAccelerando = 1,
    kMidiGroupFermata = 2,
    kMidiGroupCrescendo = 3,
    kMidiGroupSforzato = 4,
    kMidiGroupSforzando = 5,
    kMidiGroupSoftAccent = 6,
    kMidiGroupAccent = 7,
    kMidiGroupStaccato = 8,
    kMidiGroupTenuto = 9,
    kMidiGroupSlur = 10,
    kMidiGroupArpeggio = 11,
    kMidiGroupGlissando = 12,
    kMidiGroupTrill = 13,
    kMidiGroupMordent = 14,
    kMidiGroupInvertedMordent = 15,
    kMidiGroupTremolo = 16,
    kMidiGroupAltTremolo = 17,
    kMidiGroupTurn = 18,
    kMidiGroupStyles = 19,
    kMidiGroupSwing = 20,
    kMidiGroupRandomStyle = 21
};

class CMidiNoteGroup : public CMidiSyncObject
{
public:
    CMidiNoteGroup(uint32_t id, MidiGroupType type) : m_nID(id), m_nType(type) {}

    uint32_t GetID() const { return m_nID; }
    MidiGroupType GetType() const { return m_nType; }
    // 0 for types below 3, 1 below 8, 2 up to 10, 3 for 11, 4 for 12 to 19,
    // 5 from 20 on.
    int GetMetaType() const;
    // Recalculation and the search for its notes from its score chunk (not
    // done yet).
    void MarkAllForRecalculation() {}
    void Reassociate() {}

private:
    uint32_t m_nID;
    MidiGroupType m_nType;
};

// The order in which a chunk keeps its groups: by meta type.
struct MidiGroupComparer
{
    bool operator()(const CMidiNoteGroup* a, const CMidiNoteGroup* b) const
    {
        return a->GetMetaType() < b->GetMetaType();
    }
};

} // namespace qn
