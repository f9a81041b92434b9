// The selected events of a step that writes a part's notation again from
// its MIDI data: the notes the step makes take the selection of the notes
// they come from, the undo gives the selection back to the notes it
// brings back, and the redo to the notes it makes again.  The events are
// made anew by the notation, so they are known by their place (track,
// notated start, kind and pitch or number), which such a step keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CMidi;
class CMidiPart;
class CMidiTrack;
class CScoreOperator;

class CMidiSelectionKeeper
{
public:
    struct Place
    {
        uint32_t track = 0;
        long start = 0;    // notated, from the song's start
        int status = 0;
        int number = 0;    // the pitch of a note, else the event's subtype
        bool operator==(const Place& other) const
        {
            return track == other.track && start == other.start && status == other.status &&
                   number == other.number;
        }
        bool operator<(const Place& other) const;
    };
    using Places = std::vector<Place>;

    // The selection of the part's tracks, or of one track, as the step begins.
    explicit CMidiSelectionKeeper(CMidiPart* part);
    explicit CMidiSelectionKeeper(CMidiTrack* track);

    // Once the step is written, inside its open action: the events at the
    // kept places are selected again and, when the operator records, the
    // action gets the atoms that select them after its undo and its redo.
    void Keep(CScoreOperator* op) const;

    const Places& GetPlaces() const { return *m_places; }

    // Selects the events of the model at the places (sorted); the others
    // keep their state.
    static void SelectAt(CMidi* midi, const Places& places);

private:
    void Read(const CMidiTrack* track);

    CMidi* m_pMidi = nullptr;
    std::shared_ptr<Places> m_places;
};

} // namespace qn
