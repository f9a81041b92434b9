// Copies the rhythm of a notation staff onto the tablature staff below it
// where their events match by pitch: note values and dots, the second
// voice, beams and tuplets.
//
// Events are compared by pitch class (MIDI pitch modulo 12): lists of one
// or two pitches match when an outer pitch class of one equals an outer
// pitch class of the other; otherwise both need the same number of pitches
// n, of which at most n / 3 may differ in class.  A measure pairs its
// events in order forward (one event of the longer side may be stepped
// over once), then backward from the end; it matches with all but one
// pair forward, or with all but two and at least half of them in all.  A
// staff unifies when more than half of its measures match; then every
// measure whose unpaired tablature events are two at most takes the
// notation's rhythm for each paired event.
//
// The changes are direct (never through the score operator): the pass
// runs inside the recognition's clean-up, which records nothing.
//
// A short-lived object: one pair of staves, one Unify.  It owns its pitch
// lists; links made by the checks stay in them and steer the copying.
//
// Run after recognition (CSystemManager::PostRecogGuessTABDurations) for a
// tablature staff under a notation staff, over the pitch lists
// (qn::MidiPitchesList, MidiPitchesList.h, built by
// qn::CStaff::GeneratePitchesList).
#pragma once

#include "Score/Pagging/MidiPitchesList.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

namespace qn {

class CBeamChunkData;
class CMeasure;
class CStaff;
class CTupletChunkData;

class CUnifyTABDurations
{
public:
    CUnifyTABDurations() = default;
    CUnifyTABDurations(const CUnifyTABDurations&) = delete;
    CUnifyTABDurations& operator=(const CUnifyTABDurations&) = delete;

    // Event level: links the pair and answers true when they match; a list
    // already linked never matches again.
    static bool CheckCompatybility(MidiPitchesList& tablature, MidiPitchesList& notation);
    // Measure level: pairs the events (linking those that match).
    static bool CheckCompatybility(std::list<MidiPitchesList>& tablature, std::list<MidiPitchesList>& notation);
    // Builds both staves' lists; true when more than half of the tablature
    // staff's measures match.
    bool CheckForUnify(CStaff* tablature, CStaff* notation);
    // The whole run (the check first, when the lists are not built yet);
    // true when it unified.
    bool Unify(CStaff* tablature, CStaff* notation);
    // Copies the rhythm of the linked events of measure `index`; the second
    // measure is not read.
    void UnifyMeasure(CMeasure* tablatureMeasure, CMeasure* secondMeasure, int index);

    // Per measure slot of each staff, one pitch list per vertical event.
    const std::vector<std::list<MidiPitchesList>>& GetTablatureLists() const { return m_tablature; }
    const std::vector<std::list<MidiPitchesList>>& GetNotationLists() const { return m_notation; }

private:
    std::vector<std::list<MidiPitchesList>> m_tablature;
    std::vector<std::list<MidiPitchesList>> m_notation;
    std::map<uint32_t, CBeamChunkData*> m_beams;      // notation beam id -> tablature beam (not owned)
    std::map<uint32_t, CTupletChunkData*> m_tuplets;  // notation tuplet id -> tablature tuplet (not owned)
    bool m_bListsBuilt = false;
};

} // namespace qn
