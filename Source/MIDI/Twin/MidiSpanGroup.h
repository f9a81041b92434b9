// The note group of a symbol that spans stems (a dynamic span, a trill
// line, a slur): the MIDI notes of the stems it covers, in playing order,
// registered in the measures where they lie.
#pragma once

#include "MIDI/Twin/MidiNoteGroup.h"

namespace qn {

class CMidiSpanGroup : public CMidiNoteGroup
{
public:
    using CMidiNoteGroup::CMidiNoteGroup;
};

// A span whose figure is made of all its notes at once (a glissando, a
// two-note tremolo): a note that leaves takes the whole figure with it,
// and a mark on one of its measures marks them all.
class CMidiWholeFigureGroup : public CMidiSpanGroup
{
public:
    using CMidiSpanGroup::CMidiSpanGroup;
    bool RemoveNote(CMidiNote* note) override
    {
        const bool removed = CMidiSpanGroup::RemoveNote(note);
        RemoveAddedEvents();
        return removed;
    }
    void MarkMeasureForRecalculation(CMidiMeasure*) override { MarkAllForRecalculation(); }
};

} // namespace qn
