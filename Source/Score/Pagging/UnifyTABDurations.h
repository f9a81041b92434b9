// Copies the rhythm of a notation staff onto the tablature staff below it
// where their events match by pitch.  So far the least of it: the pitch
// lists of both staves are built, nothing is matched or changed.
#pragma once

#include "Score/Pagging/MidiPitchesList.h"

#include <list>
#include <vector>

namespace qn {

class CStaff;

class CUnifyTABDurations
{
public:
    CUnifyTABDurations() = default;

    // Copies note durations from the notation staff onto the tablature
    // staff where their pitches match; true when it unified.  Not there
    // yet: the lists are built and the staves stay as they are (false).
    bool Unify(CStaff* tablature, CStaff* notation);

    // Per measure slot of each staff, one pitch list per vertical event.
    const std::vector<std::list<MidiPitchesList>>& GetTablatureLists() const { return m_tablature; }
    const std::vector<std::list<MidiPitchesList>>& GetNotationLists() const { return m_notation; }

private:
    std::vector<std::list<MidiPitchesList>> m_tablature;
    std::vector<std::list<MidiPitchesList>> m_notation;
    bool m_bListsBuilt = false;
};

} // namespace qn
