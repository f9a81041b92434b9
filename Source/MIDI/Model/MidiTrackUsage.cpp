// A track's instrument usage, its automatic program changes and its
// instrument lookups.
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiNoteCast.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

namespace qn {

namespace {

constexpr long long kNoteUsageHint = 19;
constexpr unsigned kCaptionInsertAutoProgram = 44172;
constexpr unsigned kCaptionRemoveAutoProgram = 44173;
constexpr unsigned kCaptionChangeChannel = 44140;

CMidiProgramChange* AsProgramChange(CMidiTrackEvent* event)
{
    return event != nullptr && event->GetStatus() == CMidiTrackEvent::kProgramChange
               ? dynamic_cast<CMidiProgramChange*>(event)
               : nullptr;
}

const CMidiProgramChange* AsProgramChange(const CMidiTrackEvent* event)
{
    return AsProgramChange(const_cast<CMidiTrackEvent*>(event));
}

bool PlaysOn(const CMidiInstrument* instrument, int channel, int device)
{
    return instrument != nullptr && (instrument->GetChannel() & 0xFF) == (channel & 0xFF) &&
           instrument->GetDevice() == device;
}

} // namespace

// ---------------------------------------------------------------------------
// Measures counting their events.

void CMidiMeasure::CountUsage(CMidiTrackEvent* event, int delta, bool restCounted)
{
    // Most events counted are notes: those are channel events without a cast.
    CMidiNote* asNote = AsMidiNote(event);
    CMidiEvent* channel = asNote != nullptr ? asNote : dynamic_cast<CMidiEvent*>(event);
    if (m_pTrack == nullptr || channel == nullptr || channel->GetInstrument() == nullptr)
        return;
    const bool note = event->GetStatus() == CMidiTrackEvent::kNoteOn && asNote != nullptr;
    CMidiInstrument* instrument = channel->GetInstrument();
    const CMidiTrackEvent* arriving = restCounted ? event : nullptr;
    if (delta > 0) {
        if (note)
            m_pTrack->IncNoteUsage(instrument, arriving);
        else
            m_pTrack->IncUsage(instrument, arriving);
    } else {
        if (note)
            m_pTrack->DecNoteUsage(instrument);
        else
            m_pTrack->DecUsage(instrument);
    }
}

void CMidiMeasure::IncInstrumentUsage()
{
    ForEachListedEvent([this](CMidiTrackEvent* event) { CountUsage(event, +1, false); });
}

void CMidiMeasure::DecInstrumentUsage()
{
    // The track may delete the automatic program change of an instrument
    // whose last other event leaves: an event of the copy that is no
    // longer listed is passed over.
    ForEachListedEvent([this](CMidiTrackEvent* event) { CountUsage(event, -1, false); });
}

// ---------------------------------------------------------------------------
// Usage tables.

void CMidiTrack::IncUsage(CMidiInstrument* instrument, const CMidiTrackEvent* arriving)
{
    if (instrument == nullptr)
        return;
    auto it = std::find_if(m_usage.begin(), m_usage.end(), [instrument](const Usage& u) { return u.instrument == instrument; });
    if (it == m_usage.end()) {
        m_usage.push_back({instrument, 0, 0});
        it = m_usage.end() - 1;
    }
    if (++it->events != 1 || m_bDestroying)
        return;
    if (arriving == nullptr) {
        InsertAutoProgramChangeFromScore(instrument);
        return;
    }
    // The arriving event is the instrument's only one in the track: it is
    // its automatic program change, or the track has none of it yet.
    if (!HasAutoProgramChanges() || m_pFirstMeasure == nullptr)
        return;
    const CMidiProgramChange* change = AsProgramChange(arriving);
    if (change == nullptr || !change->IsDefault() || change->GetInstrument() != instrument)
        MakeAutoProgramChange(instrument);
}

void CMidiTrack::DecUsage(CMidiInstrument* instrument)
{
    auto it = std::find_if(m_usage.begin(), m_usage.end(), [instrument](const Usage& u) { return u.instrument == instrument; });
    if (it == m_usage.end())
        return;
    if (it->events > 0)
        --it->events;
    const int count = it->events;
    if (it->events <= 0 && it->notes <= 0)
        m_usage.erase(it);
    if (count <= 1 && !m_bDestroying)
        RemoveAutoProgramChangeFromScore(instrument);
}

void CMidiTrack::IncNoteUsage(CMidiInstrument* instrument, const CMidiTrackEvent* arriving)
{
    if (instrument == nullptr)
        return;
    IncUsage(instrument, arriving);
    auto it = std::find_if(m_usage.begin(), m_usage.end(), [instrument](const Usage& u) { return u.instrument == instrument; });
    if (it != m_usage.end() && ++it->notes == 1)
        SendNoteUsageHint();
}

void CMidiTrack::DecNoteUsage(CMidiInstrument* instrument)
{
    DecUsage(instrument);
    auto it = std::find_if(m_usage.begin(), m_usage.end(), [instrument](const Usage& u) { return u.instrument == instrument; });
    if (it == m_usage.end() || it->notes <= 0)
        return;
    if (--it->notes <= 0) {
        if (it->events <= 0)
            m_usage.erase(it);
        SendNoteUsageHint();
    }
}

int CMidiTrack::GetInstrumentUsage(const CMidiInstrument* instrument) const
{
    for (const Usage& u : m_usage)
        if (u.instrument == instrument)
            return u.events;
    return 0;
}

int CMidiTrack::GetInstrumentNoteUsage(const CMidiInstrument* instrument) const
{
    for (const Usage& u : m_usage)
        if (u.instrument == instrument)
            return u.notes;
    return 0;
}

std::vector<CMidiInstrument*> CMidiTrack::GetUsedInstruments() const
{
    std::vector<CMidiInstrument*> used;
    for (const Usage& u : m_usage)
        if (u.events > 0)
            used.push_back(u.instrument);
    return used;
}

void CMidiTrack::SendNoteUsageHint()
{
    if (m_bDestroying)
        return;
    const CMidi* midi = GetMidi();
    if (midi != nullptr && midi->GetDocument() != nullptr)
        UpdateDocumentMidiViews(midi->GetDocument(), kNoteUsageHint, nullptr);
}

// ---------------------------------------------------------------------------
// Automatic program changes.

bool CMidiTrack::HasAutoProgramChanges() const
{
    return GetCorrespondingStaff() != nullptr || IsAutoDrums();
}

CMidiTrackEvent* CMidiTrack::InsertAutoProgramChangeFromScore(CMidiInstrument* instrument)
{
    if (!HasAutoProgramChanges() || m_pFirstMeasure == nullptr || instrument == nullptr)
        return nullptr;
    for (const CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        for (int i = 0; i < m->GetNumEvents(); ++i)
            if (CMidiProgramChange* change = AsProgramChange(m->GetEvent(i)))
                if (change->IsDefault() && change->GetInstrument() == instrument)
                    return change;
    return MakeAutoProgramChange(instrument);
}

CMidiTrackEvent* CMidiTrack::MakeAutoProgramChange(CMidiInstrument* instrument)
{
    CMidi* midi = GetMidi();
    const uint32_t id = midi != nullptr ? midi->ReuseID(CMidi::kReuseAutoProgram, GetID(), instrument->GetID()) : 0;
    auto* change = new CMidiProgramChange(id);
    change->SetTimes(0, 0);
    change->SetDefault(true);
    m_pFirstMeasure->InsertEvent(change);
    change->SetInstrument(instrument);
    PlaceAutoProgramChange(change);
    return change;
}

// An instrument's automatic program change goes after those of the
// instruments ranked before it and before those of the later ones: the
// voices of the track's staff by voice, then other instruments in the order
// they first had one.  An instrument leaving use and coming back (a note
// moved to another voice and back, an undo) finds the order at the start as
// it was, and so does a staff made again by an undo, whose voices have new
// instruments that its notes may bring back in another order.
void CMidiTrack::PlaceAutoProgramChange(CMidiProgramChange* change)
{
    CMidiMeasure* first = change->GetMeasure();
    if (first == nullptr || change->GetInstrument() == nullptr)
        return;
    const uint32_t id = change->GetInstrument()->GetID();
    if (std::find(m_autoProgramOrder.begin(), m_autoProgramOrder.end(), id) == m_autoProgramOrder.end())
        m_autoProgramOrder.push_back(id);
    const CStaff* staff = GetCorrespondingStaff();
    const auto voices = static_cast<std::ptrdiff_t>(CStaff::kVoices);
    const auto last = voices + static_cast<std::ptrdiff_t>(m_autoProgramOrder.size());
    const auto rank = [&](const CMidiProgramChange* other) {
        const CMidiInstrument* instrument = other->GetInstrument();
        if (instrument == nullptr)
            return last;
        int voice = -1;
        if (staff != nullptr && instrument->GetCorrespondingScoreStaff(&voice) == staff && voice >= 0 &&
            voice < CStaff::kVoices)
            return static_cast<std::ptrdiff_t>(voice);
        return voices + (std::find(m_autoProgramOrder.begin(), m_autoProgramOrder.end(), instrument->GetID()) -
                         m_autoProgramOrder.begin());
    };
    const std::ptrdiff_t own = rank(change);
    CMidiTrackEvent* after = nullptr;  // the last one of an earlier instrument
    CMidiTrackEvent* beforeLater = nullptr;  // the event before the first one of a later instrument
    CMidiTrackEvent* previous = nullptr;
    bool laterFound = false;
    for (CMidiTrackEvent* event : first->GetEvents()) {
        if (event == change)
            continue;
        CMidiProgramChange* other = AsProgramChange(event);
        if (other != nullptr && other->IsDefault() && other->GetTime() == 0) {
            const std::ptrdiff_t its = rank(other);
            if (its < own)
                after = other;
            else if (its < last && !laterFound) {
                laterFound = true;
                beforeLater = previous;
            }
        }
        previous = event;
    }
    if (after != nullptr)
        first->SortEvent(change, after);
    else if (laterFound)
        first->SortEvent(change, beforeLater);
}

void CMidiTrack::RemoveAutoProgramChangeFromScore(CMidiInstrument* instrument)
{
    if (!HasAutoProgramChanges())
        return;
    for (CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        for (int i = 0; i < m->GetNumEvents(); ++i)
            if (CMidiProgramChange* change = AsProgramChange(m->GetEvent(i)))
                if (change->IsDefault() && change->GetInstrument() == instrument) {
                    change->RemoveSelfFromMeasure(m, true);
                    return;
                }
}

CMidiTrackEvent* CMidiTrack::OpInsertAutoProgramChange(CScoreOperator* op, CMidiInstrument* instrument, long time)
{
    CMidiSystem* system = m_pPart != nullptr ? m_pPart->GetSystemForTime(time, false) : nullptr;
    CMidiMeasure* measure = system != nullptr ? system->GetMeasureByTrack(this) : nullptr;
    if (measure == nullptr || op == nullptr)
        return nullptr;
    for (CMidiTrackEvent* event = GetNextEvent(nullptr); event != nullptr && event->GetAbsTime() <= time;
         event = GetNextEvent(event))
        if (CMidiProgramChange* change = AsProgramChange(event); change != nullptr && change->GetInstrument() == instrument)
            return change;
    CScopedScoreAction action(op, kCaptionInsertAutoProgram);
    return CMidiProgramChange::OpInsert(op, measure, instrument, time - system->GetStartTime(), true, 0);
}

void CMidiTrack::OpRemoveAutoProgramChange(CScoreOperator* op, CMidiInstrument* instrument)
{
    if (op == nullptr || GetInstrumentUsage(instrument) != 1)
        return;
    for (CMidiTrackEvent* event = GetNextEvent(nullptr); event != nullptr; event = GetNextEvent(event))
        if (CMidiProgramChange* change = AsProgramChange(event); change != nullptr && change->GetInstrument() == instrument) {
            CScopedScoreAction action(op, kCaptionRemoveAutoProgram);
            change->OpRemove(op);
            return;
        }
}

// ---------------------------------------------------------------------------
// Instrument lookups.

CMidiInstrument* CMidiTrack::GetDefaultInstrumentForTrack()
{
    for (const CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        for (int i = 0; i < m->GetNumEvents(); ++i)
            if (CMidiProgramChange* change = AsProgramChange(m->GetEvent(i)))
                return change->GetInstrument();
    for (const CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        for (int i = 0; i < m->GetNumEvents(); ++i)
            if (auto* note = AsMidiNote(m->GetEvent(i)))
                return note->GetInstrument();
    if (CStaff* staff = GetCorrespondingStaff())
        return StaffInstrument(staff, 0, nullptr);
    return m_usage.empty() ? nullptr : m_usage.front().instrument;
}

CMidiInstrument* CMidiTrack::GetInstrumentForTrack(long time)
{
    if (GetCorrespondingStaff() != nullptr)
        return GetDefaultInstrumentForTrack();
    CMidiProgramChange* change = AsProgramChange(GetLastEventForTime(time + 1, CMidiTrackEvent::kProgramChange, 0));
    return change != nullptr ? change->GetInstrument() : nullptr;
}

CMidiTrackEvent* CMidiTrack::GetLastProgramForTime(long time, int channel, int device) const
{
    for (const CMidiMeasure* m = m_pLastMeasure; m != nullptr; m = m->GetPrevMeasure()) {
        const CMidiSystem* system = m->GetSystem();
        if (system == nullptr || system->GetStartTime() > time)
            continue;
        for (int i = m->GetNumEvents() - 1; i >= 0; --i) {
            CMidiProgramChange* change = AsProgramChange(m->GetEvent(i));
            if (change != nullptr && change->GetAbsTime() <= time && PlaysOn(change->GetInstrument(), channel, device))
                return change;
        }
    }
    return nullptr;
}

CMidiInstrument* CMidiTrack::GetLastInstrumentForTime(long time, int channel, int device) const
{
    const auto* change = dynamic_cast<const CMidiProgramChange*>(GetLastProgramForTime(time, channel, device));
    return change != nullptr ? change->GetInstrument() : nullptr;
}

void CMidiTrack::CorrectInstruments(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionChangeChannel);
    std::map<std::pair<int, int>, CMidiInstrument*> inForce;
    std::vector<CMidiTrackEvent*> events;
    for (const CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        for (CMidiTrackEvent* event : m->GetEvents())
            events.push_back(event);
    for (CMidiTrackEvent* event : events) {
        auto* channelEvent = dynamic_cast<CMidiEvent*>(event);
        CMidiInstrument* instrument = channelEvent != nullptr ? channelEvent->GetInstrument() : nullptr;
        if (instrument == nullptr)
            continue;
        const std::pair<int, int> key{instrument->GetDevice(), instrument->GetChannel()};
        if (AsProgramChange(event) != nullptr) {
            inForce[key] = instrument;
            continue;
        }
        CMidiInstrument* wanted = inForce.count(key) != 0 ? inForce[key] : nullptr;
        if (wanted == nullptr && m_pPart != nullptr)
            wanted = m_pPart->GetLastInstrumentForEvent(event, instrument->GetChannel(), instrument->GetDevice());
        if (wanted == nullptr)
            wanted = GetCorrespondingStaff() != nullptr ? GetDefaultInstrumentForTrack()
                                                        : GetInstrumentForTrack(event->GetAbsTime());
        if (wanted != nullptr && wanted != instrument)
            channelEvent->OpChangeInstrument(op, wanted);
    }
}

CMidiInstrument* CMidiPart::GetLastInstrumentForEvent(const CMidiTrackEvent* event, int channel, int device) const
{
    if (event == nullptr)
        return nullptr;
    const long time = event->GetAbsTime();
    if (const CMidiTrack* own = event->GetTrack())
        if (CMidiInstrument* found = own->GetLastInstrumentForTime(time, channel, device))
            return found;
    const CMidiProgramChange* latest = nullptr;
    for (const CMidiTrack* track : m_tracks) {
        const auto* change = dynamic_cast<const CMidiProgramChange*>(track->GetLastProgramForTime(time, channel, device));
        if (change != nullptr && (latest == nullptr || change->GetAbsTime() > latest->GetAbsTime()))
            latest = change;
    }
    return latest != nullptr ? latest->GetInstrument() : nullptr;
}

void CMidiPart::CorrectInstruments(CScoreOperator* op)
{
    for (CMidiTrack* track : m_tracks)
        track->CorrectInstruments(op);
}

} // namespace qn
