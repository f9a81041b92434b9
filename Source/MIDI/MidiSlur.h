// The note group of a slur (group type 10): in playback it lengthens the
// notes under the slur by the slur's percentage.  So far the least of it:
// it keeps the notes it is given and the measures marked for
// recalculation; it performs nothing yet.
#pragma once

#include "MIDI/MidiNoteGroup.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qn {

class CMidiMeasure;
class CMidiNote;

class CMidiSlur : public CMidiNoteGroup
{
public:
    explicit CMidiSlur(uint32_t id) : CMidiNoteGroup(id, kMidiGroupSlur) {}

    void InsertNote(CMidiNote* note) { m_notes.push_back(note); }
    void RemoveNote(CMidiNote* note) { m_notes.erase(std::remove(m_notes.begin(), m_notes.end(), note), m_notes.end()); }
    void RemoveAllNotes() { m_notes.clear(); }
    const std::vector<CMidiNote*>& GetNotes() const { return m_notes; }
    // Schedules the measure (null: nothing) for recalculation: not yet.
    void MarkMeasureForRecalculation(CMidiMeasure*) {}

private:
    std::vector<CMidiNote*> m_notes;  // not owned
};

} // namespace qn
