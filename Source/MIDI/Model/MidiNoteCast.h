// An event as a note: what dynamic_cast<CMidiNote*> answers, without its
// hierarchy walk for the two kinds a measure holds most, a note and a
// note's end.  For the walks that visit every event of a part.
#pragma once

#include "MIDI/Model/MidiChannelEvent.h"
#include "MIDI/Model/MidiNote.h"

#include <typeinfo>

namespace qn {

inline CMidiNote* AsMidiNote(CMidiTrackEvent* event)
{
    if (event == nullptr)
        return nullptr;
    const std::type_info& type = typeid(*event);
    if (type == typeid(CMidiNote))
        return static_cast<CMidiNote*>(event);
    if (type == typeid(CMidiDurationEndEvent))
        return nullptr;
    return dynamic_cast<CMidiNote*>(event);
}

inline const CMidiNote* AsMidiNote(const CMidiTrackEvent* event)
{
    return AsMidiNote(const_cast<CMidiTrackEvent*>(event));
}

} // namespace qn
