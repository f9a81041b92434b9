// The note groups that are the twins of the score's symbols: the group
// maker of each kind of symbol (Score/Structure/ScoreTwinLink.h), the group
// a symbol has as its twin, and what the groups do with the notes of the
// stems and events a symbol covers.
#pragma once

#include "MIDI/Twin/MidiNoteGroup.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/TwinObject.h"

namespace qn {

class CMeasure;
class CNoteBaseChunk;
class CStemChunk;
class CVerticalEventChunk;

// A new group of the kind (with no identifier), or null for none.
CMidiNoteGroup* MakeSymbolGroup(IScoreTwinLink::GroupKind kind);

// The symbol's twin as a note group (of the class asked), or null.
template <typename Group = CMidiNoteGroup>
Group* GroupOf(const CScoreSyncObject* symbol)
{
    return symbol != nullptr ? dynamic_cast<Group*>(symbol->GetCorrespondingMidiObject()) : nullptr;
}

// The twins of the stem's notes (of the notes in the event's voices) join
// or leave the group, and the group marks the twin of the stem's (event's)
// measure.
void GroupTakesStem(CMidiNoteGroup* group, const CStemChunk* stem, bool joins);
void GroupTakesEvent(CMidiNoteGroup* group, const CVerticalEventChunk* event, bool joins);

} // namespace qn
