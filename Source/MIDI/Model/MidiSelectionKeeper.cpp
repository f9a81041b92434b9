// The selection of a step that writes the notation again, kept by place.
#include "MIDI/Model/MidiSelectionKeeper.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiAtomOperation.h"
#include "Undo/Operation.h"
#include "Undo/ScoreOperator.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>

namespace qn {

namespace {

// The events that keep a selection of their own: not a note's end, not an
// event a marking added.
bool Selectable(const CMidiTrackEvent* event)
{
    return event->GetStatus() != CMidiTrackEvent::kNoteOff && !event->IsAutomatic();
}

CMidiSelectionKeeper::Place PlaceOf(const CMidiTrack* track, const CMidiTrackEvent* event)
{
    const auto* note = dynamic_cast<const CMidiNote*>(event);
    return {track->GetID(), event->GetAbsDisplayTime(), event->GetStatus(),
            note != nullptr ? note->GetPitch() : event->GetSubType()};
}

// Selects the kept places when it runs: placed last in the step, it
// selects after the step's redo; placed first, its inverse selects once
// the undo has given everything else back.
class COpMidiSelectAt : public CMidiAtomOperation
{
public:
    COpMidiSelectAt(CMidi* midi, std::shared_ptr<const CMidiSelectionKeeper::Places> places, bool selects)
        : m_places(std::move(places)), m_bSelects(selects)
    {
        SetMidi(midi);
    }

    bool Execute() override
    {
        if (m_bSelects)
            CMidiSelectionKeeper::SelectAt(GetMidi(), *m_places);
        return true;
    }
    COperation* CreateInverted() override
    {
        auto* inverse = new COpMidiSelectAt(GetMidi(), m_places, !m_bSelects);
        return inverse;
    }

private:
    std::shared_ptr<const CMidiSelectionKeeper::Places> m_places;
    bool m_bSelects;
};

} // namespace

bool CMidiSelectionKeeper::Place::operator<(const Place& other) const
{
    return std::tie(track, start, status, number) < std::tie(other.track, other.start, other.status, other.number);
}

CMidiSelectionKeeper::CMidiSelectionKeeper(CMidiPart* part) : m_places(std::make_shared<Places>())
{
    if (part == nullptr)
        return;
    m_pMidi = part->GetMidi();
    for (int i = 0; i < part->GetNumTracks(); ++i)
        if (const CMidiTrack* track = part->GetTrack(i))
            Read(track);
    std::sort(m_places->begin(), m_places->end());
}

CMidiSelectionKeeper::CMidiSelectionKeeper(CMidiTrack* track) : m_places(std::make_shared<Places>())
{
    if (track == nullptr)
        return;
    m_pMidi = track->GetPart() != nullptr ? track->GetPart()->GetMidi() : nullptr;
    Read(track);
    std::sort(m_places->begin(), m_places->end());
}

void CMidiSelectionKeeper::Read(const CMidiTrack* track)
{
    for (const CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
         measure = measure->GetNextMeasure())
        for (int i = 0; i < measure->GetNumEvents(); ++i) {
            const CMidiTrackEvent* event = measure->GetEvent(i);
            if (!Selectable(event))
                continue;
            // A tie chain is selected as a whole and known by its first note.
            if (const auto* note = dynamic_cast<const CMidiNote*>(event)) {
                if (note->GetPrevTiedNote() == nullptr && note->IsSelected())
                    m_places->push_back(PlaceOf(track, event));
            } else if (event->IsSelected()) {
                m_places->push_back(PlaceOf(track, event));
            }
        }
}

void CMidiSelectionKeeper::SelectAt(CMidi* midi, const Places& places)
{
    if (midi == nullptr || places.empty())
        return;
    for (int p = 0; p < midi->GetNumParts(); ++p) {
        const CMidiPart* part = midi->GetPart(p);
        for (int t = 0; part != nullptr && t < part->GetNumTracks(); ++t) {
            const CMidiTrack* track = part->GetTrack(t);
            if (track == nullptr)
                continue;
            const auto first = std::lower_bound(places.begin(), places.end(), Place{track->GetID(), LONG_MIN, 0, 0});
            if (first == places.end() || first->track != track->GetID())
                continue;
            for (const CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
                 measure = measure->GetNextMeasure())
                for (int i = 0; i < measure->GetNumEvents(); ++i) {
                    CMidiTrackEvent* event = measure->GetEvent(i);
                    if (!Selectable(event))
                        continue;
                    const auto* note = dynamic_cast<const CMidiNote*>(event);
                    if (note != nullptr && note->GetPrevTiedNote() != nullptr)
                        continue;
                    if (std::binary_search(first, places.end(), PlaceOf(track, event)))
                        event->Select();
                }
        }
    }
}

void CMidiSelectionKeeper::Keep(CScoreOperator* op) const
{
    SelectAt(m_pMidi, *m_places);
    if (!OperatorRecords(op) || op->m_pOperation == nullptr || m_pMidi == nullptr || m_places->empty())
        return;
    auto* first = new COpMidiSelectAt(m_pMidi, m_places, false);
    first->SetDocument(op->m_pDocument);
    if (first->GetMidi() == nullptr)
        first->SetMidi(m_pMidi);
    op->m_pOperation->InsertFirst(first);
    op->ExecuteAtom(new COpMidiSelectAt(m_pMidi, m_places, true));
}

} // namespace qn
