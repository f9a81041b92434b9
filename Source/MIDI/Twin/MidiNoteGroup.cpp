#include "MIDI/Twin/MidiNoteGroup.h"

#include "MIDI/Model/MidiEventOrder.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Twin/Score2Midi.h"
#include "Score/ScoreObject.h"

#include <algorithm>

namespace qn {

namespace {

// The note's measure plays again: a note that joins or leaves a marking
// changes how it sounds.  Nothing while its track deletes its measures.
void MarkNoteMeasure(const CMidiNote* note)
{
    CMidiMeasure* measure = note->GetMeasure();
    const CMidiTrack* track = measure != nullptr ? measure->GetTrack() : nullptr;
    if (track != nullptr && !track->IsDestroying())
        measure->MarkForRecalculation(false);
}

} // namespace

CMidiNoteGroup::~CMidiNoteGroup()
{
    RemoveAllNotes();
    RemoveAddedEvents();
    RemoveAllAssociations();
    DetachCorrespondingScoreObject();
}

int CMidiNoteGroup::GetMetaType() const
{
    if (m_nType < kMidiGroupCrescendo)
        return 0;
    if (m_nType < kMidiGroupStaccato)
        return 1;
    if (m_nType <= kMidiGroupSlur)
        return 2;
    if (m_nType == kMidiGroupArpeggio)
        return 3;
    if (m_nType <= kMidiGroupStyles)
        return 4;
    return 5;
}

bool MidiGroupRecalculationOrder(const CMidiNoteGroup* a, const CMidiNoteGroup* b)
{
    if (a->GetType() != b->GetType())
        return a->GetType() < b->GetType();
    if (a->GetAbsStartTime() != b->GetAbsStartTime())
        return a->GetAbsStartTime() < b->GetAbsStartTime();
    // Groups of a kind that start together: the one reaching further acts
    // first, so that the shorter one inside it has the last word; then by
    // their symbols' ids, so that the order never hangs on which symbol
    // was linked first.
    const auto endOf = [](const CMidiNoteGroup* group) {
        return group->GetNotes().empty() ? 0L : group->GetNotes().back()->GetAbsTime();
    };
    if (endOf(a) != endOf(b))
        return endOf(a) > endOf(b);
    return a->GetScoreSymbolID() < b->GetScoreSymbolID();
}

bool MidiGroupPrecedence(const CMidiNoteGroup* a, const CMidiNoteGroup* b)
{
    if (a->GetAbsStartTime() != b->GetAbsStartTime())
        return a->GetAbsStartTime() < b->GetAbsStartTime();
    return MidiGroupRecalculationOrder(a, b);
}

// ---------------------------------------------------------------------------
// Notes

bool CMidiNoteGroup::InsertNote(CMidiNote* note)
{
    if (note == nullptr)
        return false;
    if (note->InsertToGroup(this))
        return true;  // the note's call made the membership
    if (std::find(m_notes.begin(), m_notes.end(), note) != m_notes.end())
        return false;
    CMidiMeasure* measure = note->GetMeasure();
    const bool other = measure != nullptr && HasNotesOnMeasure(measure);
    MarkNoteMeasure(note);
    m_notes.push_back(note);
    if (SortsNotes())
        SortNotes();
    if (measure != nullptr && !other)
        AddMeasureAssociation(measure);
    return false;
}

void CMidiNoteGroup::SortNotes()
{
    std::stable_sort(m_notes.begin(), m_notes.end(),
                     [](const CMidiNote* a, const CMidiNote* b) { return MidiTrackEventComparerSamePart(a, b); });
}

void CMidiNoteGroup::RestoreNoteOrder()
{
    if (SortsNotes())
        SortNotes();
}

bool CMidiNoteGroup::InsertNoteOnly(CMidiNote* note)
{
    if (note == nullptr)
        return false;
    if (note->InsertToGroup(this))
        return true;
    if (std::find(m_notes.begin(), m_notes.end(), note) == m_notes.end())
        m_notes.push_back(note);
    return false;
}

void CMidiNoteGroup::RemoveNoteOnly(CMidiNote* note)
{
    if (note != nullptr && !note->RemoveFromGroup(this))
        EraseNote(note);
}

void CMidiNoteGroup::EraseNote(CMidiNote* note)
{
    m_notes.erase(std::remove(m_notes.begin(), m_notes.end(), note), m_notes.end());
}

bool CMidiNoteGroup::RemoveNote(CMidiNote* note)
{
    if (note == nullptr)
        return true;
    if (note->RemoveFromGroup(this))
        return true;
    EraseNote(note);
    MarkNoteMeasure(note);
    // What the group does to its other notes may follow from this one (a
    // ramp runs from its first note to its last): the group marks what it
    // needs, before the note's measure may leave the group.
    MarkMeasureForRecalculation(note->GetMeasure());
    if (CMidiMeasure* measure = note->GetMeasure()) {
        if (!HasNotesOnMeasure(measure))
            RemoveMeasureAssociation(measure);
    } else {
        RemoveUnusedAssociations();
    }
    return true;
}

bool CMidiNoteGroup::RemoveNoteAndAddedEvents(CMidiNote* note)
{
    CMidiMeasure* measure = note != nullptr ? note->GetMeasure() : nullptr;
    const bool removed = CMidiNoteGroup::RemoveNote(note);
    if (measure != nullptr)
        RemoveAddedEvents(measure);
    return removed;
}

void CMidiNoteGroup::RemoveAllNotes()
{
    while (!m_notes.empty()) {
        CMidiNote* first = m_notes.front();
        RemoveNote(first);
        if (!m_notes.empty() && m_notes.front() == first)
            EraseNote(first);  // never loop on a note that did not leave
    }
}

bool CMidiNoteGroup::HasNotesOnMeasure(const CMidiMeasure* measure) const
{
    return std::any_of(m_notes.begin(), m_notes.end(),
                       [measure](const CMidiNote* note) { return note->GetMeasure() == measure; });
}

void CMidiNoteGroup::GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const
{
    measures.clear();
    for (const CMidiNote* note : m_notes) {
        CMidiMeasure* measure = note->GetMeasure();
        if (measure != nullptr && (measures.empty() || measures.back() != measure))
            measures.push_back(measure);
    }
}

void CMidiNoteGroup::Reassociate()
{
    RemoveUnusedAssociations();
    std::vector<CMidiMeasure*> used;
    GetUsedMeasures(used);
    for (CMidiMeasure* measure : used)
        AddMeasureAssociation(measure);
}

// ---------------------------------------------------------------------------
// Measures

bool CMidiNoteGroup::AddMeasureAssociation(CMidiMeasure* measure)
{
    if (measure == nullptr || std::find(m_measures.begin(), m_measures.end(), measure) != m_measures.end())
        return false;
    m_measures.push_back(measure);
    std::stable_sort(m_measures.begin(), m_measures.end(), MidiMeasureComparer);
    measure->AddGroup(this);
    return true;
}

bool CMidiNoteGroup::RemoveMeasureAssociation(CMidiMeasure* measure)
{
    const auto found = std::find(m_measures.begin(), m_measures.end(), measure);
    if (found == m_measures.end())
        return false;
    m_measures.erase(found);
    measure->RemoveGroup(this);
    return true;
}

void CMidiNoteGroup::RemoveUnusedAssociations()
{
    std::vector<CMidiMeasure*> used;
    GetUsedMeasures(used);
    for (CMidiMeasure* measure : std::vector<CMidiMeasure*>(m_measures))
        if (std::find(used.begin(), used.end(), measure) == used.end())
            RemoveMeasureAssociation(measure);
}

void CMidiNoteGroup::RemoveAllAssociations()
{
    while (!m_measures.empty())
        RemoveMeasureAssociation(m_measures.front());
}

// ---------------------------------------------------------------------------
// Recalculation

void CMidiNoteGroup::MarkAllForRecalculation()
{
    const CMidiMeasure* last = nullptr;
    for (CMidiNote* note : std::vector<CMidiNote*>(m_notes)) {
        CMidiMeasure* measure = note->GetMeasure();
        if (measure != nullptr && measure != last)
            measure->MarkForRecalculation(false);
        last = measure;
    }
}

void CMidiNoteGroup::MarkMeasureForRecalculation(CMidiMeasure* measure)
{
    if (measure != nullptr)
        measure->MarkForRecalculation(false);
}

long CMidiNoteGroup::GetAbsStartTime() const
{
    return m_notes.empty() ? 0 : m_notes.front()->GetAbsTime();
}

uint32_t CMidiNoteGroup::GetScoreSymbolID() const
{
    const auto* symbol = dynamic_cast<const CScoreObject*>(GetCorrespondingScoreObject());
    return symbol != nullptr ? symbol->GetID() : 0u;
}

bool CMidiNoteGroup::ApplyGroup(const CCompactList<CMidiNoteGroup*>& list, const CMidiNoteGroup* group)
{
    if (group == nullptr)
        return false;
    if (group->GetType() < kMidiGroupGlissando || group->GetType() > kMidiGroupStyles)
        return true;
    // The order the note joined its groups hangs on history (which symbol
    // was made, linked or given back by an undo first); their places decide.
    std::vector<const CMidiNoteGroup*> ordered(list.begin(), list.end());
    std::stable_sort(ordered.begin(), ordered.end(), MidiGroupPrecedence);
    for (const CMidiNoteGroup* entry : ordered) {
        if (entry == group)
            return true;
        const int meta = entry->GetMetaType();
        if (meta == 5)
            return false;
        if (meta == 4 && group->GetType() != kMidiGroupGlissando)
            return false;
    }
    return false;
}

void CMidiNoteGroup::ContinueSavedTie(CMidiNote* last, CMidiNote* saved)
{
    if (last == nullptr || saved == nullptr)
        return;
    if (last->GetPitch() == saved->GetPitch() && CScore2Midi::AreNotesSequential(last, saved))
        last->SetNextTiedNote(saved);
    else
        last->SetNextAddedNote(saved);
}

void CMidiNoteGroup::SetPlayLength(CMidiNote* note, long length)
{
    const long shown = note->GetDisplayDuration();
    if (CMidiTrack* track = note->GetTrack())
        track->SetNoteLength(note, length);
    else
        note->SetDuration(length);
    note->SetDisplayDuration(shown);
}

std::vector<CMidiNote*> CMidiNoteGroup::NotesToPerform(const CMidiMeasure* measure) const
{
    std::vector<CMidiNote*> notes;
    for (CMidiNote* note : m_notes)
        if (note->GetMeasure() == measure && note->ApplyGroup(this))
            notes.push_back(note);
    return notes;
}

// ---------------------------------------------------------------------------
// Added items

void CMidiNoteGroup::RemoveAutomaticEvent(CMidiTrackEvent* event)
{
    if (!m_bRemoving)
        m_added.erase(std::remove(m_added.begin(), m_added.end(), event), m_added.end());
}

std::vector<CMidiTrackEvent*> CMidiNoteGroup::AddedIn(const CMidiMeasure* measure) const
{
    std::vector<CMidiTrackEvent*> items;
    for (CMidiTrackEvent* event : m_added)
        if (event->GetMeasure() == measure)
            items.push_back(event);
    return items;
}

void CMidiNoteGroup::ListAdded(CMidiTrackEvent* event)
{
    if (std::find(m_added.begin(), m_added.end(), event) == m_added.end())
        m_added.push_back(event);
    event->SetAddingGroup(this);
}

void CMidiNoteGroup::RemoveAdded(const std::vector<CMidiTrackEvent*>& items, std::size_t keep)
{
    for (std::size_t i = keep; i < items.size(); ++i) {
        CMidiTrackEvent* event = items[i];
        const auto found = std::find(m_added.begin(), m_added.end(), event);
        if (found == m_added.end())
            continue;  // went with an earlier item's chain
        m_added.erase(found);
        // Its tied continuations go with it.
        std::vector<CMidiTrackEvent*> chain{event};
        if (auto* note = dynamic_cast<CMidiNote*>(event)) {
            CMidiNote* last = note;
            for (CMidiNote* next = note->GetNextTiedNote(); next != nullptr && next->GetAddingGroup() == this;
                 next = next->GetNextTiedNote())
                chain.push_back(last = next);
            // A figure's last note carries the continuation another group
            // laid out for the main note (ContinueSavedTie): it goes too,
            // else it would sound on alone; the main note's measure, marked
            // by the note or group leaving, lays it out again.
            CMidiNote* carried = last->GetNextTiedNote() != nullptr ? last->GetNextTiedNote() : last->GetNextAddedNote();
            if (carried != nullptr && carried->IsAutomatic() && carried->GetAddingGroup() != this &&
                carried->GetCorrespondingScoreNote() == nullptr && carried->GetMeasure() != note->GetMeasure())
                for (CMidiNote* next = carried; next != nullptr && next->IsAutomatic(); next = next->GetNextTiedNote())
                    chain.push_back(next);
        }
        m_bRemoving = true;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            CMidiTrackEvent* item = *it;
            m_added.erase(std::remove(m_added.begin(), m_added.end(), item), m_added.end());
            if (item->GetAddingGroup() == this)
                item->SetAddingGroup(nullptr);  // another group's item tells that group as it goes
            if (item->GetMeasure() != nullptr)
                item->RemoveSelfFromMeasure(item->GetMeasure(), true);
            else
                delete item;
        }
        m_bRemoving = false;
    }
}

void CMidiNoteGroup::RemoveAddedEvents()
{
    RemoveAdded(std::vector<CMidiTrackEvent*>(m_added), 0);
}

void CMidiNoteGroup::RemoveAddedEvents(const CMidiMeasure* measure)
{
    RemoveAdded(AddedIn(measure), 0);
}

void CMidiNoteGroup::RemoveEventsFromUnusedMeasures()
{
    std::vector<CMidiMeasure*> used;
    GetUsedMeasures(used);
    std::vector<CMidiTrackEvent*> unused;
    for (CMidiTrackEvent* event : m_added)
        if (std::find(used.begin(), used.end(), event->GetMeasure()) == used.end())
            unused.push_back(event);
    RemoveAdded(unused, 0);
}

CMidiNote* CMidiNoteGroup::MakeFigureNote(CMidiNote* main, const std::vector<CMidiTrackEvent*>& reuse,
                                          std::size_t& index, long time, long length, int pitch)
{
    CMidiMeasure* measure = main->GetMeasure();
    CMidiNote* note = nullptr;
    while (index < reuse.size() && note == nullptr) {
        note = dynamic_cast<CMidiNote*>(reuse[index]);
        if (note == nullptr || std::find(m_added.begin(), m_added.end(), note) == m_added.end())
            note = nullptr;
        ++index;
    }
    if (note == nullptr) {
        CMidi* midi = measure != nullptr ? measure->GetMidi() : nullptr;
        note = new CMidiNote(midi != nullptr ? midi->GenID() : CMidiObject::kNoID, *main);
    }
    // A note kept from the figure before may have been made for the other
    // note of a pair (a tremolo's, whose order can change): it sounds on the
    // instrument of the note it now stands for, as a new one would.
    note->SetInstrumentInternal(main->GetInstrument());
    note->SetPrevTiedNote(nullptr);
    note->SetNextTiedNote(nullptr);
    note->SetPrevAddedNote(nullptr);
    note->SetNextAddedNote(nullptr);
    note->SetPitch(pitch);
    note->SetVelocities(main->GetVelocity(), main->GetDisplayVelocity(), false);
    note->SetOffVelocities(main->GetOffVelocity(), main->GetDisplayOffVelocity(), false);
    note->SetTimes(time, time);
    note->SetDurations(length, length);
    ListAdded(note);
    if (note->GetMeasure() != measure)
        note->InsertSelfToMeasure(measure);
    else
        measure->SortEvent(note);
    note->ForceUpdateEndEvent(time, length);
    return note;
}

CMidiNote* CMidiNoteGroup::MakeFigureNoteAt(CMidiNote* main, const std::vector<CMidiTrackEvent*>& reuse,
                                            std::size_t& index, long absTime, long length, int pitch)
{
    const CMidiMeasure* measure = main->GetMeasure();
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    const long start = system != nullptr ? system->GetStartTime() : 0;
    const long duration = measure != nullptr ? measure->GetMeasureDuration() : 0;
    const long time = absTime - start;
    if (time >= 0 && time + length <= duration)
        return MakeFigureNote(main, reuse, index, time, length, pitch);
    CMidiNote* note = MakeFigureNote(main, reuse, index, std::clamp(time, 0L, std::max(duration - 1, 0L)), 1, pitch);
    if (CMidiTrack* track = note->GetTrack())
        track->MoveNote(note, absTime, length);
    ListContinuations(note);
    return note;
}

void CMidiNoteGroup::ListContinuations(CMidiNote* note)
{
    for (CMidiNote* next = note->GetNextTiedNote(); next != nullptr; next = next->GetNextTiedNote())
        if (next->GetCorrespondingScoreNote() == nullptr)
            ListAdded(next);
}

void CMidiNoteGroup::RemoveAddedContinuations()
{
    std::vector<CMidiTrackEvent*> continuations;
    for (CMidiTrackEvent* event : m_added)
        if (auto* note = dynamic_cast<CMidiNote*>(event))
            if (const CMidiNote* before = note->GetPrevTiedNote(); before != nullptr && before->GetAddingGroup() == this)
                continuations.push_back(note);
    RemoveAdded(continuations, 0);
}

} // namespace qn
