#include "MIDI/Twin/MidiRecalculator.h"

#include "MIDI/Model/MidiEventOrder.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiNoteCast.h"
#include "MIDI/Model/MidiStyles.h"
#include "MIDI/Twin/Score2Midi.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qn {

namespace {

// Empties the set at the cost of the measures it may hold: clear() wipes
// the whole bucket array, which stays as large as the largest run made (a
// whole score's), so that every small edit would pay for the score.
void EmptyOf(std::unordered_set<const CMidiMeasure*>& set, const std::vector<CMidiMeasure*>& held)
{
    for (auto it = held.begin(); it != held.end() && !set.empty(); ++it)
        set.erase(*it);
    if (!set.empty())
        set.clear();
}

} // namespace

thread_local int CMidiRecalculator::s_nHolds = 0;
thread_local long CMidiRecalculator::s_nMarksTaken = 0;
thread_local CMidiRecalculator::Deferral* CMidiRecalculator::Deferral::s_pCurrent = nullptr;

CMidiRecalculator::Deferral::Deferral(CMidi* midi) : m_pMidi(midi), m_pOuter(s_pCurrent)
{
    if (m_pMidi == nullptr)
        return;
    ++s_nHolds;
    s_pCurrent = this;
}

CMidiRecalculator::Deferral::~Deferral()
{
    if (m_pMidi == nullptr)
        return;
    s_pCurrent = m_pOuter;
    --s_nHolds;
    m_pMidi->RecalculateAllParts(false);
}

CMidiRecalculator::Deferral::Lifted::Lifted() : m_pDeferral(s_pCurrent)
{
    if (m_pDeferral == nullptr)
        return;
    // The atom is not within its own deferral: one inside it (an atom that
    // runs an action) defers again.
    s_pCurrent = nullptr;
    --s_nHolds;
    m_pDeferral->m_pMidi->RecalculateAllParts(false);
}

CMidiRecalculator::Deferral::Lifted::~Lifted()
{
    if (m_pDeferral == nullptr)
        return;
    ++s_nHolds;
    s_pCurrent = m_pDeferral;
}

bool CMidiRecalculator::AddDirtyMeasure(CMidiMeasure* measure)
{
    if (measure == nullptr || !m_bTakesMarks)
        return false;
    ++s_nMarksTaken;
    if (!m_members.insert(measure).second)
        return false;
    const bool inOrder = m_nSorted == m_dirty.size() &&
                         (m_dirty.empty() || MidiMeasureComparer(m_dirty.back(), measure));
    m_dirty.push_back(measure);
    if (inOrder)
        m_nSorted = m_dirty.size();
    m_new.push_back(measure);
    return true;
}

void CMidiRecalculator::SortDirty() const
{
    if (m_nSorted == m_dirty.size())
        return;
    // Each measure before the measures that order equal, the later marked
    // first: the tail newest first, sorted stably, and taken first where
    // it orders equal to the sorted part.
    const auto split = m_dirty.begin() + static_cast<std::ptrdiff_t>(m_nSorted);
    std::vector<CMidiMeasure*> tail(split, m_dirty.end());
    std::reverse(tail.begin(), tail.end());
    std::stable_sort(tail.begin(), tail.end(), MidiMeasureComparer);
    std::vector<CMidiMeasure*> merged;
    merged.reserve(m_dirty.size());
    std::merge(tail.begin(), tail.end(), m_dirty.begin(), split, std::back_inserter(merged), MidiMeasureComparer);
    m_dirty.swap(merged);
    m_nSorted = m_dirty.size();
}

void CMidiRecalculator::RemoveDirtyMeasure(CMidiMeasure* measure)
{
    m_processing.erase(measure);
    m_neighbours.erase(measure);
    m_spillSources.erase(measure);
    if (m_members.erase(measure) == 0)
        return;
    const auto at = std::find(m_dirty.begin(), m_dirty.end(), measure);
    if (at != m_dirty.end()) {
        if (static_cast<std::size_t>(at - m_dirty.begin()) < m_nSorted)
            --m_nSorted;
        m_dirty.erase(at);
    }
    m_new.erase(std::remove(m_new.begin(), m_new.end(), measure), m_new.end());
}

void CMidiRecalculator::MarkStyleNeighbours(CMidiMeasure* measure)
{
    const CMidiTrack* track = measure->GetTrack();
    if (track == nullptr || m_neighbours.count(measure) != 0 || !track->GetStyles().ReachesNeighbours())
        return;
    for (CMidiMeasure* neighbour : {measure->GetPrevMeasure(), measure->GetNextMeasure()})
        if (AddDirtyMeasure(neighbour))
            m_neighbours.insert(neighbour);
}

std::vector<CMidiMeasure*> CMidiRecalculator::TieChainStarts(const std::vector<CMidiMeasure*>& measures)
{
    const std::unordered_set<const CMidiMeasure*> among(measures.begin(), measures.end());
    std::unordered_set<const CMidiMeasure*> found;
    std::vector<CMidiMeasure*> starts;
    for (const CMidiMeasure* measure : measures)
        for (CMidiTrackEvent* event : measure->GetEvents()) {
            // Only duration events may be notes: the ends, half of the
            // events, are passed over without a cast.
            const auto* note = event->HasDuration() ? AsMidiNote(event) : nullptr;
            if (note == nullptr || note->GetPrevTiedNote() == nullptr)
                continue;
            CMidiMeasure* start = note->GetFirstTiedNote()->GetMeasure();
            if (start != nullptr && start->GetTrack() == measure->GetTrack() && among.count(start) == 0 &&
                found.insert(start).second)
                starts.push_back(start);
        }
    return starts;
}

std::vector<CMidiMeasure*> CMidiRecalculator::TieChainContinuations(const std::vector<CMidiMeasure*>& measures)
{
    const std::unordered_set<const CMidiMeasure*> among(measures.begin(), measures.end());
    std::unordered_set<const CMidiMeasure*> found;
    std::vector<CMidiMeasure*> continuations;
    for (const CMidiMeasure* measure : measures)
        for (CMidiTrackEvent* event : measure->GetEvents()) {
            const auto* note = event->HasDuration() ? AsMidiNote(event) : nullptr;
            // Each chain from the last of its notes in the measure.
            const CMidiNote* next = note != nullptr ? note->GetNextTiedNote() : nullptr;
            if (next == nullptr || next->GetMeasure() == measure)
                continue;
            for (; next != nullptr; next = next->GetNextTiedNote()) {
                CMidiMeasure* in = next->GetMeasure();
                if (in == nullptr || in->GetTrack() != measure->GetTrack())
                    break;
                if (among.count(in) == 0 && found.insert(in).second)
                    continuations.push_back(in);
            }
        }
    return continuations;
}

void CMidiRecalculator::MarkSpillSource(CMidiMeasure* measure)
{
    CMidiMeasure* before = measure->GetPrevMeasure();
    if (before == nullptr || m_spillSources.count(measure) != 0 || m_members.count(before) != 0)
        return;
    const long end = before->GetMeasureDuration();
    for (CMidiTrackEvent* event : before->GetEvents()) {
        const CMidiNote* note = event->HasDuration() ? AsMidiNote(event) : nullptr;
        if (note != nullptr && !note->IsAutomatic() && note->HasNoteGroups() &&
            note->GetTime() + note->GetDuration() >= end) {
            if (AddDirtyMeasure(before))
                m_spillSources.insert(before);
            return;
        }
    }
}

void CMidiRecalculator::MarkEndsOfResizedSystems(const std::vector<CMidiMeasure*>& measures)
{
    // The systems first: the marks join the list of measures.
    std::vector<std::pair<CMidiSystem*, long>> resized;
    for (const CMidiMeasure* measure : measures) {
        CMidiSystem* system = measure->GetSystem();
        if (system == nullptr || (!resized.empty() && resized.back().first == system) ||
            system->IsLockedToTimeSignature())
            continue;
        // The next system still starts where this one ended before.
        const CMidiSystem* next = system->GetNextSystem();
        if (next == nullptr)
            continue;
        const long before = next->GetStartTime() - system->GetStartTime();
        const long now = system->GetMeasureDuration();
        if (before != now)
            resized.emplace_back(system, std::min(before, now));
    }
    if (resized.empty())
        return;
    const std::unordered_set<const CMidiMeasure*> among(measures.begin(), measures.end());
    for (const auto& [system, reach] : resized)
        for (int i = 0; i < system->GetNumMeasures(); ++i) {
            CMidiMeasure* other = system->GetMeasure(i);
            if (other == nullptr || among.count(other) != 0)
                continue;
            for (const CMidiTrackEvent* event : other->GetEvents()) {
                const CMidiNote* note = event->HasDuration() ? AsMidiNote(event) : nullptr;
                if (note != nullptr && note->GetTime() + note->GetDuration() >= reach) {
                    AddDirtyMeasure(other);
                    break;
                }
            }
        }
}

void CMidiRecalculator::MoveSystemStarts(const std::vector<CMidiMeasure*>& measures)
{
    // A system as long as its content: the ones after it start where it
    // ends now, and the tracks end with the last one.  The first unlocked
    // system of the sorted measures is found before any start moves (the
    // move marks measures, which may join the list).
    CMidiSystem* first = nullptr;
    for (CMidiMeasure* measure : measures)
        if (CMidiSystem* system = measure->GetSystem(); system != nullptr && !system->IsLockedToTimeSignature()) {
            first = system;
            break;
        }
    if (first == nullptr)
        return;
    MarkEndsOfResizedSystems(measures);
    first->UpdateStartTime();
    if (CMidiPart* part = first->GetPart())
        part->UpdateEOTsFromScore();
}

void CMidiRecalculator::RecalculateDirtyMeasures(bool withGroups)
{
    // With the conversion switched off (the notation being written from
    // the MIDI measures), setting a measure up again from the score would
    // leave its notes as they are and its groups would act on them a
    // second time: the marks wait for the first run with the conversion on.
    if (m_dirty.empty() || IsHeld() || !CScore2Midi::IsOn())
        return;
    ++m_nRuns;
    // Expansion: what a marked measure marks is expanded in the next pass.
    // With the groups, once it is done, the system starts move (the groups
    // of the systems that move are marked then and expanded with the rest,
    // so that they work from the new starts in this run, not the old ones).
    bool startsDone = !withGroups;
    for (;;) {
        while (!m_new.empty()) {
            std::vector<CMidiMeasure*> batch;
            batch.swap(m_new);
            for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
                CMidiMeasure* measure = *it;
                if (m_members.count(measure) == 0)
                    continue;  // removed meanwhile
                if (withGroups) {
                    measure->MarkGroupsForRecalculation();
                    MarkStyleNeighbours(measure);
                    MarkSpillSource(measure);
                }
                if (CMidiSystem* system = measure->GetSystem())
                    AddDirtyMeasure(system->GetTempoMeasure());
            }
        }
        // Systems may have been renumbered since the measures were marked.
        SortDirty();
        std::stable_sort(m_dirty.begin(), m_dirty.end(), MidiMeasureComparer);
        if (startsDone)
            break;
        startsDone = true;
        MoveSystemStarts(m_dirty);
    }
    if (m_dirty.empty())
        return;
    // Orders found before the run are read again; so are the run's after it.
    CMidiMeasure::StartOrderRun();
    struct RunEnd
    {
        ~RunEnd() { CMidiMeasure::StartOrderRun(); }
    } runEnd;
    // Marks made while the measures are worked on wait for the next run.
    const std::vector<CMidiMeasure*> dirty = std::move(m_dirty);
    m_dirty.clear();
    m_nSorted = 0;
    m_new.clear();
    m_processing.swap(m_members);
    EmptyOf(m_members, {});  // the last run's, emptied at its end
    EmptyOf(m_neighbours, dirty);
    EmptyOf(m_spillSources, dirty);
    if (CMidi* midi = dirty.front()->GetMidi())
        midi->UpdateDefaultTempoEvent();
    CMidiTrack* firstTrack = dirty.front()->GetTrack();
    CMidiPart* part = firstTrack != nullptr ? firstTrack->GetPart() : nullptr;
    if (!withGroups)
        MoveSystemStarts(dirty);
    // The chains that reached into the measures before their set-up: one
    // the edit cut (a note moved off a tie's end) leaves its start with
    // the loudness the cut-off notes gave it.  Kept among the run's
    // measures so that one deleted meanwhile drops out.
    std::vector<CMidiMeasure*> startsBefore;
    if (withGroups) {
        std::vector<CMidiMeasure*> marked;
        for (CMidiMeasure* measure : dirty)
            if (m_processing.count(measure) != 0)
                marked.push_back(measure);
        startsBefore = TieChainStarts(marked);
        m_processing.insert(startsBefore.begin(), startsBefore.end());
    }
    for (CMidiMeasure* measure : dirty) {
        if (m_processing.count(measure) == 0)
            continue;
        measure->SetupTimePosFromScore(false);
        ++m_nMeasureRecalculations;
    }
    if (withGroups) {
        std::vector<CMidiMeasure*> grouped;
        for (CMidiMeasure* measure : dirty)
            if (m_processing.count(measure) != 0)
                grouped.push_back(measure);
        // The groups act on the notes as the score gives them: a start
        // measure is set up again before its groups run, or a group that
        // lengthens its notes (a slur) would lengthen them a second time.
        std::vector<CMidiMeasure*> starts = TieChainStarts(grouped);
        const std::unordered_set<const CMidiMeasure*> among(grouped.begin(), grouped.end());
        for (CMidiMeasure* start : startsBefore)
            if (m_processing.count(start) != 0 && among.count(start) == 0 &&
                std::find(starts.begin(), starts.end(), start) == starts.end())
                starts.push_back(start);
        for (CMidiMeasure* start : starts) {
            start->SetupTimePosFromScore(false);
            ++m_nMeasureRecalculations;
        }
        grouped.insert(grouped.end(), starts.begin(), starts.end());
        // The chains as the set-ups left them (a tie the edit made or gave
        // back reaches into a measure not marked).
        const std::vector<CMidiMeasure*> continuations = TieChainContinuations(grouped);
        for (CMidiMeasure* continuation : continuations) {
            continuation->SetupTimePosFromScore(false);
            ++m_nMeasureRecalculations;
        }
        if (!starts.empty() || !continuations.empty()) {
            grouped.insert(grouped.end(), continuations.begin(), continuations.end());
            std::stable_sort(grouped.begin(), grouped.end(), MidiMeasureComparer);
        }
        for (CMidiMeasure* measure : grouped)
            measure->RecalculateGroups();
    }
    EmptyOf(m_processing, dirty);
    if (part != nullptr)
        part->DropSpentSystemsPastScore();
}

} // namespace qn
