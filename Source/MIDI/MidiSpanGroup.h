// The note group of a symbol that spans stems (a dynamic span, a trill
// line): the MIDI notes of the stems it covers, in the symbol's order.  So
// far the least of it: the note list and the measures it would mark; it
// performs nothing yet.
#pragma once

#include "MIDI/MidiNoteGroup.h"

#include <algorithm>
#include <vector>

namespace qn {

class CMidiMeasure;
class CMidiNote;

class CMidiSpanGroup : public CMidiNoteGroup
{
public:
    using CMidiNoteGroup::CMidiNoteGroup;

    void InsertNote(CMidiNote* note)
    {
        if (note != nullptr)
            m_notes.push_back(note);
    }
    void RemoveNote(CMidiNote* note) { m_notes.erase(std::remove(m_notes.begin(), m_notes.end(), note), m_notes.end()); }
    void RemoveAllNotes() { m_notes.clear(); }
    const std::vector<CMidiNote*>& GetNotes() const { return m_notes; }
    // The measure (null: none) is to be performed again (not done yet).
    void MarkMeasureForRecalculation(CMidiMeasure*) {}

private:
    std::vector<CMidiNote*> m_notes;  // not owned
};

} // namespace qn
