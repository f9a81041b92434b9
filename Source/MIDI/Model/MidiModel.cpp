#include "MIDI/Model/MidiModel.h"

#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Twin/MidiNoteGroup.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Model/MidiStyles.h"

#include "MIDI/Model/MidiChannelEvent.h"
#include "MIDI/Model/MidiContainerOps.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiNoteCast.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Model/NoteSnapping.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/MidiChunk.h"
#include "MIDI/Model/MidiOperations.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/System.h"
#include "MIDI/Playback/MidiState.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <unordered_set>

namespace qn {

// ---------------------------------------------------------------------------
// Event order.

namespace {

bool IsSustain(const CMidiTrackEvent* e)
{
    return e->GetStatus() == CMidiTrackEvent::kControlChange &&
           e->GetSubType() == CMidiTrackEvent::kSustainController;
}

// Program changes, note-offs, the sustain pedal, the other events, end of
// track.  The pedal has a place of its own among the events of its moment,
// so that it stands before the notes it catches however the events were
// made, converted again or given back by an undo.  The end of a note of no
// length stands with its note, so that it never sounds before the note it
// ends.
int SameMomentRank(const CMidiTrackEvent* e)
{
    const int status = e->GetStatus();
    if (status == CMidiTrackEvent::kProgramChange)
        return 0;
    if (status == CMidiTrackEvent::kNoteOff) {
        if (const auto* end = e->AsDurationEnd())
            if (const CMidiDurationEvent* owner = end->GetOwner();
                owner != nullptr && owner->GetMeasure() == end->GetMeasure() && owner->GetTime() == end->GetTime() &&
                owner->GetStatus() != CMidiTrackEvent::kNoteOff)
                return 3;
        return 1;
    }
    if (IsSustain(e))
        return 2;
    if (status == CMidiTrackEvent::kMeta && e->GetSubType() == CMidiTrackEvent::kMetaEndOfTrack)
        return 4;
    return 3;
}

// Where a note's end stands among the ends of its moment: by pitch, then
// channel, whatever order the notes were made or lengthened in, so that
// the same notes always end in the same order.  0 for other events.
unsigned EndOrderKey(const CMidiTrackEvent* e)
{
    const auto* end = e->AsDurationEnd();
    if (end == nullptr || end->GetOwner() == nullptr)
        return 0;
    const unsigned message = end->GetShortMessage(1);
    return ((message >> 8) & 0x7Fu) << 4 | (message & 0x0Fu);
}

// The order of the moment alone (time and rank, the ends of notes by
// pitch): a strict weak order.
struct MomentLess
{
    MidiTimeType type;
    bool operator()(const CMidiTrackEvent* a, const CMidiTrackEvent* b) const
    {
        const long ta = a->GetTime(type);
        const long tb = b->GetTime(type);
        if (ta != tb)
            return ta < tb;
        const int ra = SameMomentRank(a);
        const int rb = SameMomentRank(b);
        if (ra != rb)
            return ra < rb;
        return ra == 1 && EndOrderKey(a) < EndOrderKey(b);
    }
};

bool SameMoment(const CMidiTrackEvent* a, const CMidiTrackEvent* b, MidiTimeType type)
{
    return a->GetTime(type) == b->GetTime(type) && SameMomentRank(a) == SameMomentRank(b);
}

// Sorts stably by moment, then orders the sustain events of each moment
// by value among the places they hold.
void SortEventVector(std::vector<CMidiTrackEvent*>& events, MidiTimeType type, bool sustainRule)
{
    std::stable_sort(events.begin(), events.end(), MomentLess{type});
    if (!sustainRule)
        return;
    for (std::size_t from = 0; from < events.size();) {
        std::size_t to = from + 1;
        while (to < events.size() && SameMoment(events[from], events[to], type))
            ++to;
        std::vector<std::size_t> places;
        std::vector<CMidiTrackEvent*> pedals;
        for (std::size_t i = from; i < to; ++i)
            if (IsSustain(events[i])) {
                places.push_back(i);
                pedals.push_back(events[i]);
            }
        if (pedals.size() > 1) {
            std::stable_sort(pedals.begin(), pedals.end(), [](const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
                return a->GetControlValue() < b->GetControlValue();
            });
            for (std::size_t i = 0; i < places.size(); ++i)
                events[places[i]] = pedals[i];
        }
        from = to;
    }
}

} // namespace

bool MidiTrackEventComparerSameSystem(const CMidiTrackEvent* a, const CMidiTrackEvent* b)
{
    if (MomentLess{kMidiPlayTime}(a, b))
        return true;
    if (!SameMoment(a, b, kMidiPlayTime))
        return false;
    return IsSustain(a) && IsSustain(b) && a->GetControlValue() < b->GetControlValue();
}

bool MidiTrackEventComparerSameSystemByDisplayTime(const CMidiTrackEvent* a, const CMidiTrackEvent* b)
{
    return MomentLess{kMidiDisplayTime}(a, b);
}

// ---------------------------------------------------------------------------
// Events.

CMidiTrackEvent::~CMidiTrackEvent()
{
    // The views' rectangles let go of the event, one at a time from the
    // list: one that hears of it may end what holds another (an edit in
    // the event list ends with its values), which then leaves the list.
    // The list is looked up again each time: the last one to leave lets
    // go of it.
    while (m_viewRects.entries != nullptr && !m_viewRects.entries->empty()) {
        auto& rects = *m_viewRects.entries;
        IMidiViewRect* rect = rects.front().second;
        rects.erase(rects.begin());
        rect->OnEventGone();
    }
    // The group that added the event drops it from its list.
    if (CMidiNoteGroup* group = m_pAddingGroup) {
        m_pAddingGroup = nullptr;
        group->RemoveAutomaticEvent(this);
    }
}

void CMidiTrackEvent::Changed() const
{
    if (m_pMeasure != nullptr)
        m_pMeasure->RaiseChangeCount();
}

long CMidiTrackEvent::GetAbsTime() const
{
    const CMidiSystem* system = m_pMeasure != nullptr ? m_pMeasure->GetSystem() : nullptr;
    return m_nTime + (system != nullptr ? system->GetStartTime() : 0);
}

long CMidiTrackEvent::GetAbsDisplayTime() const
{
    if (m_pMeasure == nullptr)
        return 0;
    const CMidiSystem* system = m_pMeasure->GetSystem();
    return m_nDisplayTime + (system != nullptr ? system->GetStartTime() : 0);
}

CMidiTrack* CMidiTrackEvent::GetTrack() const
{
    return m_pMeasure != nullptr ? m_pMeasure->GetTrack() : nullptr;
}

CMidi* CMidiTrackEvent::GetMidi() const
{
    const CMidiTrack* track = GetTrack();
    return track != nullptr ? track->GetMidi() : nullptr;
}

bool CMidiTrackEvent::InsertSelfToMeasure(CMidiMeasure* measure)
{
    if (measure == nullptr || measure == m_pMeasure)
        return false;
    // Never listed in two measures: the old one lets it go first.
    if (m_pMeasure != nullptr)
        RemoveSelfFromMeasure(m_pMeasure, false);
    m_pMeasure = measure;
    measure->InsertEvent(this);
    return true;
}

bool CMidiTrackEvent::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter)
{
    if (measure == nullptr || measure != m_pMeasure)
        return false;
    m_pMeasure = nullptr;
    measure->RemoveEvent(this, false);
    if (deleteAfter)
        delete this;
    return true;
}

void CMidiTrackEvent::OpChangeTime(CScoreOperator* op, long absoluteTime)
{
    CMidiTrack* track = GetTrack();
    CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    if (op == nullptr || part == nullptr || absoluteTime == GetAbsTime())
        return;
    const bool atEnd = this == track->GetEOT();
    CScopedScoreAction action(op, 44149);
    // The systems up to the time first, undoably (for a note up to its
    // end, which the move would otherwise reach by systems made on the
    // side, beyond the undo); a time beyond those a part may have changes
    // nothing.
    const auto* note = AsMidiNote(this);
    const long reach = note != nullptr ? absoluteTime + note->GetDurationFromHere(kMidiPlayTime) : absoluteTime;
    if (part->OpCreateSystemForTime(op, reach, atEnd || note != nullptr) == nullptr)
        return;
    op->ExecuteAtom(new COpMidiEventTimeChg(this, absoluteTime, atEnd));
    RepairInstrumentsAfterMove(op);
}

CMidiSystem* CMidiTrackEvent::GetScoreTimeAt(long absoluteTime, unsigned& scoreTime) const
{
    const CMidiTrack* track = GetTrack();
    CMidiSystem* system =
        track != nullptr && track->GetPart() != nullptr ? track->GetPart()->GetSystemForTime(absoluteTime, false) : nullptr;
    if (system != nullptr)
        scoreTime = static_cast<unsigned>(system->GetScoreTimePos(absoluteTime - system->GetStartTime()));
    return system;
}

bool CMidiTrackEvent::OpMoveScoreChunk(CScoreOperator* op, long absoluteTime)
{
    // A meta event's chunk stays where it is: the event alone moves.
    auto* chunk = dynamic_cast<CMidiChunk*>(GetCorrespondingScoreObject());
    if (op == nullptr || chunk == nullptr || dynamic_cast<CMetaEvChunk*>(chunk) != nullptr)
        return false;
    if (absoluteTime == GetAbsTime())
        return true;
    unsigned scoreTime = 0;
    CMidiSystem* system = GetScoreTimeAt(absoluteTime, scoreTime);
    if (system == nullptr)
        return false;
    CScopedScoreAction action(op, 44149);
    chunk->SetTimePos(op, system->GetNumber(), scoreTime);
    return true;
}

void CMidiTrackEvent::OpRemove(CScoreOperator* op)
{
    CMidiTrack* track = GetTrack();
    // Removing the end of track itself must not put a new one in its place.
    const bool isEnd = GetStatus() == kMeta && GetSubType() == kMetaEndOfTrack;
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, 44182);
    op->ExecuteAtom(new COpMidiEventDel(this));
    if (track != nullptr && !isEnd)
        track->OpUpdateEOT(op, false);
}

// ---------------------------------------------------------------------------
// Measures.

CMidiMeasure::~CMidiMeasure()
{
    if (m_pTrack != nullptr && m_pTrack->GetPart() != nullptr)
        if (CMidiRecalculator* recalculator = m_pTrack->GetPart()->GetRecalculator())
            recalculator->RemoveDirtyMeasure(this);
    RemoveAllGroups();
    RemoveAllEvents(true);
}

CMeasure* CMidiMeasure::GetCorrespondingScoreMeasure() const
{
    return dynamic_cast<CMeasure*>(GetCorrespondingScoreObject());
}

void CMidiMeasure::ReorderScoreVoices(CScoreOperator* op) const
{
    if (CMeasure* measure = GetCorrespondingScoreMeasure())
        measure->ReorderVoices(op, false, false);
}

void CMidiTrackEvent::ReorderScoreVoices(CScoreOperator* op) const
{
    if (m_pMeasure != nullptr)
        m_pMeasure->ReorderScoreVoices(op);
}

void CMidiMeasure::SetCorrespondingScoreMeasure(CMeasure* measure)
{
    SetCorrespondingScoreObject(measure);
}

thread_local long CMidiMeasure::s_nEventSearches = 0;

int CMidiMeasure::FindEvent(const CMidiTrackEvent* event) const
{
    ++s_nEventSearches;
    // The list is in time order first: the search looks among the events
    // of the event's time (its rank at that time may just have changed).
    return m_events.find(event, [](const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
        return a->GetTime(kMidiPlayTime) < b->GetTime(kMidiPlayTime);
    });
}

void CMidiMeasure::ForEachListedEvent(const std::function<void(CMidiTrackEvent*)>& visit) const
{
    const std::vector<CMidiTrackEvent*> events = m_events.snapshot();
    std::uint64_t seen = m_events.GetChangeCount();
    bool changed = false;
    std::unordered_set<const CMidiTrackEvent*> listed;
    for (CMidiTrackEvent* event : events) {
        if (m_events.GetChangeCount() != seen) {
            const std::vector<CMidiTrackEvent*> now = m_events.snapshot();
            listed.clear();
            listed.insert(now.begin(), now.end());
            seen = m_events.GetChangeCount();
            changed = true;
        }
        if (changed && listed.count(event) == 0)
            continue;
        visit(event);
    }
}

bool CMidiMeasure::InsertEvent(CMidiTrackEvent* event)
{
    if (event == nullptr)
        return false;
    if (event->InsertSelfToMeasure(this))
        return true;
    if (event->m_bListed)
        return true;
    const int at = m_events.upper_bound(event, MomentLess{kMidiPlayTime});
    m_events.insert(at, event);
    event->m_bListed = true;
    NoteListed(event);
    if (IsSustain(event))
        OrderSustainAround(at);
    else if (HasMomentLeaders(event))
        OrderLeadersAround(at);
    CountUsage(event, +1, true);
    return true;
}

void CMidiMeasure::OrderSustainAround(int index)
{
    ReorderMomentAround(index, false);
}

void CMidiMeasure::ReorderMomentAround(int index, bool leaders)
{
    const CMidiTrackEvent* event = m_events.at(index);
    int from = index;
    while (from > 0 && SameMoment(m_events.at(from - 1), event, kMidiPlayTime))
        --from;
    int to = index + 1;
    while (to < m_events.size() && SameMoment(m_events.at(to), event, kMidiPlayTime))
        ++to;
    if (to - from < 2)
        return;
    std::vector<CMidiTrackEvent*> run;
    for (int i = from; i < to; ++i)
        run.push_back(m_events.at(i));
    if (leaders) {
        const auto byRank = [this](const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
            return MomentLeadRank(a) < MomentLeadRank(b);
        };
        if (std::is_sorted(run.begin(), run.end(), byRank))
            return;
        std::stable_sort(run.begin(), run.end(), byRank);
    } else {
        SortEventVector(run, kMidiPlayTime, true);
    }
    for (int i = from; i < to; ++i)
        m_events.set(i, run[static_cast<std::size_t>(i - from)]);
}

bool CMidiMeasure::IsScoredTempoMeasure() const
{
    return m_pTrack != nullptr && m_pTrack->IsTempoTrack() && m_pSystem != nullptr &&
           m_pSystem->GetCorrespondingScoreSystem() != nullptr;
}

bool CMidiMeasure::HasMomentLeaders(const CMidiTrackEvent* event) const
{
    return IsScoredTempoMeasure() || (m_pTrack != nullptr && m_pTrack->IsDrumStartControl(event));
}

int CMidiMeasure::MomentLeadRank(const CMidiTrackEvent* event) const
{
    // The automatic drum track's pan and volume lead the hits of its start,
    // as its fill makes them, whenever they came into the measure.
    if (m_pTrack != nullptr && m_pTrack->IsDrumStartControl(event))
        return 2;
    if (event->GetStatus() != CMidiTrackEvent::kMeta)
        return 3;
    const int kind = event->GetSubType();
    if (kind == CMidiMetaEvent::kKeySignature)
        return 2;
    if (!IsScoredTempoMeasure())
        return 3;
    // As a conversion of the whole piece makes them: the default tempo,
    // then the system's metre, before anything else of the moment.
    if (kind == CMidiMetaEvent::kTimeSignature)
        return 1;
    // The tempo track's name (the model's own, no conversion makes it)
    // leads the rest, whatever was made before or after it at its moment.
    if (kind == CMidiMetaEvent::kTrackName)
        return 2;
    const CMidi* midi = m_pTrack->GetMidi();
    return midi != nullptr && event == midi->GetDefaultTempoEvent() ? 0 : 3;
}

void CMidiMeasure::OrderLeadersAround(int index)
{
    ReorderMomentAround(index, true);
}

void CMidiMeasure::NoteLeft(const CMidiTrackEvent* event)
{
    for (LeftDuringWalk* walk = m_pLeftDuringWalk; walk != nullptr; walk = walk->outer)
        walk->events.insert(event);
}

void CMidiMeasure::NoteListed(const CMidiTrackEvent* event)
{
    for (LeftDuringWalk* walk = m_pLeftDuringWalk; walk != nullptr; walk = walk->outer)
        walk->events.erase(event);
}

bool CMidiMeasure::RemoveEvent(CMidiTrackEvent* event, bool deleteEvent)
{
    if (event == nullptr)
        return false;
    if (event->RemoveSelfFromMeasure(this, deleteEvent))
        return true;
    // The first event is found without a search: a measure that lets go of
    // all its events takes them from the front.
    const int at = !event->m_bListed ? -1 : m_events.front() == event ? 0 : FindEvent(event);
    if (at < 0)
        return true;  // not ours: nothing to take out, nothing to delete
    PlayStateEventRemoved(event);
    m_events.erase(at);
    NoteLeft(event);
    event->m_bListed = false;
    CountUsage(event, -1, true);
    if (deleteEvent)
        delete event;
    return true;
}

void CMidiMeasure::RemoveAllEvents(bool deleteEvents)
{
    RemoveAllGroups();
    while (!m_events.empty()) {
        CMidiTrackEvent* first = m_events.front();
        if (first->m_pMeasure != this)
            first->m_pMeasure = this;  // listed here: the hook must find it here
        first->RemoveSelfFromMeasure(this, deleteEvents);
    }
}

void CMidiMeasure::DeleteAllEventsAtOnce()
{
    RemoveAllGroups();
    const std::vector<CMidiTrackEvent*> events = m_events.snapshot();
    // An end whose note is listed here goes with its note (which deletes
    // it in its own departure); decided while the list still says which
    // events are listed, before any is freed.
    std::vector<CMidiTrackEvent*> going;
    going.reserve(events.size());
    std::vector<bool> isEnd(events.size(), false);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const CMidiDurationEndEvent* end = events[i]->AsDurationEnd();
        isEnd[i] = end != nullptr;
        const CMidiDurationEvent* owner = end != nullptr ? end->GetOwner() : nullptr;
        if (owner == nullptr || owner->GetEnd() != end || owner->GetMeasure() != this || !owner->m_bListed)
            going.push_back(events[i]);
    }
    // The list's bookkeeping for each event as its removal does it (an end
    // counts for no instrument), then the list at once: an event no longer
    // listed leaves without a search.
    for (std::size_t i = 0; i < events.size(); ++i) {
        CMidiTrackEvent* event = events[i];
        event->m_pMeasure = this;  // listed here: its departure must find it here
        PlayStateEventRemoved(event);
        NoteLeft(event);
        if (!isEnd[i])
            CountUsage(event, -1, true);
    }
    m_events.clear();
    for (CMidiTrackEvent* event : events)
        event->m_bListed = false;
    for (CMidiTrackEvent* event : going)
        event->RemoveSelfFromMeasure(this, true);
}

void CMidiMeasure::SortEvents()
{
    std::vector<CMidiTrackEvent*> events = m_events.snapshot();
    SortEventVector(events, kMidiPlayTime, true);
    m_events.assign(events);
}

void CMidiMeasure::SortEventsByDisplayTime()
{
    std::vector<CMidiTrackEvent*> events = m_events.snapshot();
    SortEventVector(events, kMidiDisplayTime, false);
    m_events.assign(events);
}

void CMidiMeasure::SortByTime(MidiTimeType type)
{
    if (type == kMidiDisplayTime)
        SortEventsByDisplayTime();
    else
        SortEvents();
}

void CMidiMeasure::SortEvent(CMidiTrackEvent* event, CMidiTrackEvent* after)
{
    if (event == nullptr || event->m_pMeasure != this)
        return;
    // Listed once at most (every insertion checks the flag).
    if (event->m_bListed)
        if (const int at = FindEvent(event); at >= 0)
            m_events.erase(at);
    event->m_bListed = true;
    NoteListed(event);
    int scan = 0;
    if (after != nullptr) {
        const int afterAt = FindEvent(after);
        if (afterAt < 0) {
            m_events.insert(m_events.size(), event);
            return;
        }
        scan = afterAt + 1;
    }
    while (scan < m_events.size() && MidiTrackEventComparerSameSystem(m_events.at(scan), event))
        ++scan;
    m_events.insert(scan, event);
    if (IsSustain(event))
        OrderSustainAround(scan);
    else if (HasMomentLeaders(event))
        OrderLeadersAround(scan);  // whatever order its events were made or given back in
}

uint32_t CMidiMeasure::GetPrevEventID(const CMidiTrackEvent* event) const
{
    const CMidiTrackEvent* previous = GetPrevEvent(event);
    return previous != nullptr ? previous->GetID() : 0;
}

void CMidiMeasure::PlaceAfter(CMidiTrackEvent* event, uint32_t previousId)
{
    CMidiTrackEvent* previous = previousId != 0 ? GetEventByID(previousId) : nullptr;
    if (event == nullptr || (previousId != 0 && (previous == nullptr || MidiTrackEventComparerSameSystem(event, previous))))
        return;
    SortEvent(event, previous);
}

void CMidiMeasure::PlaceLastOfMoment(CMidiTrackEvent* event)
{
    if (event == nullptr || event->m_pMeasure != this || !event->m_bListed)
        return;
    CMidiTrackEvent* last = nullptr;
    for (int i = 0; i < m_events.size(); ++i)
        if (CMidiTrackEvent* other = m_events.at(i);
            other != event && !MidiTrackEventComparerSameSystem(event, other))
            last = other;
    SortEvent(event, last);
}

CMidiTrackEvent* CMidiMeasure::GetEventByID(uint32_t id) const
{
    for (int i = 0; i < m_events.size(); ++i)
        if (m_events.at(i)->GetID() == id)
            return m_events.at(i);
    return nullptr;
}

CMidiTrackEvent* CMidiMeasure::GetNextEvent(const CMidiTrackEvent* event) const
{
    if (event == nullptr)
        return m_events.front();
    const int at = FindEvent(event);
    return at >= 0 ? m_events.at(at + 1) : nullptr;
}

CMidiTrackEvent* CMidiMeasure::GetPrevEvent(const CMidiTrackEvent* event) const
{
    if (event == nullptr)
        return m_events.back();
    const int at = FindEvent(event);
    return at > 0 ? m_events.at(at - 1) : nullptr;
}

CMidiTrackEvent* CMidiMeasure::GetLastEventForTime(long time, MidiTimeType type) const
{
    CMidiTrackEvent* last = nullptr;
    for (int i = 0; i < m_events.size() && m_events.at(i)->GetTime(type) < time; ++i)
        last = m_events.at(i);
    return last;
}

CMidiTrackEvent* CMidiMeasure::GetNextEventForTime(long time, MidiTimeType type) const
{
    for (int i = 0; i < m_events.size(); ++i)
        if (m_events.at(i)->GetTime(type) >= time)
            return m_events.at(i);
    return nullptr;
}

CMidiTrackEvent* CMidiMeasure::GetNextEventForTime(long time, int status, int subtype) const
{
    for (int i = 0; i < m_events.size(); ++i) {
        CMidiTrackEvent* event = m_events.at(i);
        if (event->GetTime() >= time && event->GetStatus() == status && event->GetSubType() == subtype)
            return event;
    }
    return nullptr;
}

void CMidiMeasure::DetachEvents()
{
    for (CMidiTrackEvent* event : m_events.snapshot())
        event->DetachCorrespondingScoreObject();
}

namespace {

// How many measures, in every MIDI model there is, list a tempo line.
std::atomic<std::size_t> g_tempoLineListings{0};

} // namespace

bool CMidiMeasure::AnyMeasureListsATempoLine()
{
    return g_tempoLineListings.load(std::memory_order_relaxed) != 0;
}

bool CMidiMeasure::AddGroup(CMidiNoteGroup* group)
{
    if (group == nullptr || std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end())
        return false;
    m_groups.insert(m_groups.begin(), group);
    if (group->GetType() == kMidiGroupAccelerando)
        ++g_tempoLineListings;
    group->AddMeasureAssociation(this);
    return true;
}

bool CMidiMeasure::RemoveGroup(CMidiNoteGroup* group)
{
    const auto found = std::find(m_groups.begin(), m_groups.end(), group);
    if (found == m_groups.end())
        return true;
    m_groups.erase(found);
    if (group->GetType() == kMidiGroupAccelerando)
        --g_tempoLineListings;
    group->RemoveMeasureAssociation(this);
    return true;
}

void CMidiMeasure::RemoveAllGroups()
{
    while (!m_groups.empty())
        RemoveGroup(m_groups.front());
}

long CMidiMeasure::GetMeasureDuration() const
{
    return m_pSystem != nullptr ? m_pSystem->GetMeasureDuration() : 0;
}

long CMidiMeasure::GetBeatDuration() const
{
    return m_pSystem != nullptr ? m_pSystem->GetBeatDuration() : 0;
}

void CMidiMeasure::UpdateMinMaxPitch()
{
    if (m_nPitchesAt == GetChangeCount())
        return;
    m_nPitchesAt = GetChangeCount();
    // Every note counts, whatever its length.
    m_nMinPitch = -1;
    m_nMaxPitch = -1;
    for (int i = 0; i < m_events.size(); ++i) {
        const CMidiNote* note = AsMidiNote(m_events.at(i));
        if (note == nullptr)
            continue;
        const int pitch = note->GetPitch();
        if (m_nMinPitch < 0 || pitch < m_nMinPitch)
            m_nMinPitch = pitch;
        if (m_nMaxPitch < 0 || pitch > m_nMaxPitch)
            m_nMaxPitch = pitch;
    }
}

void CMidiMeasure::ResetVoicesFromNotes()
{
    m_voicesUsed.fill(0);
    for (int i = 0; i < m_events.size(); ++i)
        if (const auto* note = AsMidiNote(m_events.at(i))) {
            const int voice = note->GetVoice();
            if (voice >= 0 && voice < 4)
                m_voicesUsed[static_cast<std::size_t>(voice)] = 1;
        }
}

CMidiMeasure* CMidiMeasure::OpInsert(CScoreOperator* op, CMidiTrack* track, CMidiSystem* system)
{
    if (op == nullptr || track == nullptr || system == nullptr)
        return nullptr;
    CScopedScoreAction action(op, 44176);
    op->ExecuteAtom(new COpMidiMeasureIns(track, system, op->GetNewID()));
    track->OpUpdateEOT(op, false);
    return system->GetMeasureByTrack(track);
}

void CMidiMeasure::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, 44177);
    OpRemoveAllEvents(op);
    CMidiTrack* track = m_pTrack;
    op->ExecuteAtom(new COpMidiMeasureDel(this));
    if (track != nullptr)
        track->OpUpdateEOT(op, false);
}

void CMidiMeasure::OpRemoveAllEvents(CScoreOperator* op)
{
    RemoveAllGroups();
    const bool staffTrack = m_pTrack != nullptr && m_pTrack->GetCorrespondingStaff() != nullptr;
    if (staffTrack)
        m_pTrack->RemovePiecesPassingThrough(*this);
    // Each removal may change the list: look for the next one afresh.
    for (;;) {
        CMidiTrackEvent* next = nullptr;
        for (int i = 0; i < m_events.size() && next == nullptr; ++i) {
            CMidiTrackEvent* event = m_events.at(i);
            if (staffTrack && (event == m_pTrack->GetEOT() || event->GetStatus() == CMidiTrackEvent::kProgramChange))
                continue;
            // End events go with their owners (an owner in an earlier
            // measure keeps its end here).
            if (dynamic_cast<CMidiDurationEndEvent*>(event) != nullptr)
                continue;
            next = event;
        }
        if (next == nullptr)
            return;
        if (next->IsAutomatic() || op == nullptr) {
            next->RemoveSelfFromMeasure(this, true);
            continue;
        }
        // The event may be gone after its removal: only its identifier is
        // asked again.
        const uint32_t id = next->GetID();
        next->OpRemove(op);
        if (CMidiTrackEvent* still = GetEventByID(id); still != nullptr && FindEvent(still) >= 0 && still == next)
            still->RemoveSelfFromMeasure(this, true);  // the operator refused: it still goes
    }
}

void CMidiMeasure::OpRemoveSelected(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, 44182);
    for (CMidiTrackEvent* event : m_events.snapshot())
        if (!event->IsAutomatic() && event->GetStatus() != CMidiTrackEvent::kNoteOff && event->IsSelected())
            event->OpRemove(op);
}

void CMidiMeasure::OpTranspose(CScoreOperator* op, int semitones, bool onlySelected)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, 44149);
    std::vector<CMidiNote*> notes;
    for (int i = 0; i < m_events.size(); ++i)
        if (auto* note = AsMidiNote(m_events.at(i));
            note != nullptr && !note->IsAutomatic() && note->GetPrevTiedNote() == nullptr)
            notes.push_back(note);
    for (CMidiNote* note : notes)
        if (!onlySelected || note->IsSelected())
            note->OpChangeNote(op, CMidiNote::ClampPitch(note->GetPitch() + semitones), note->GetVelocity());
}

void CMidiMeasure::HighlightAll(bool self)
{
    if (self)
        Highlight();
    for (int i = 0; i < m_events.size(); ++i)
        m_events.at(i)->Highlight();
}

void CMidiMeasure::UnhighlightAll(bool self)
{
    for (int i = 0; i < m_events.size(); ++i)
        m_events.at(i)->Unhighlight();
    if (self)
        Unhighlight();
}

void CMidiMeasure::SelectRange(long start, long end, unsigned int mask)
{
    if (start < GetMeasureDuration())
        SetRange(start, end);
    else
        SetRange(-1, -1);
    Select();
    const long s = GetRangeStart();
    const long e = GetRangeEnd();
    for (int i = 0; i < m_events.size(); ++i) {
        CMidiTrackEvent* event = m_events.at(i);
        if (s >= 0 && event->GetTime() < s)
            continue;
        if (e >= 0 && event->GetTime() > e)
            break;
        const int status = event->GetStatus();
        if (status >= CMidiTrackEvent::kNoteOff && status < CMidiTrackEvent::kSysEx) {
            const auto* note = AsMidiNote(event);
            const int voice = note != nullptr ? note->GetVoice() : 0;
            if (voice < 0 || voice >= 32 || (mask & (1u << voice)) == 0)
                continue;
        }
        event->Select();
    }
}

void CMidiMeasure::SelectAll(bool self)
{
    SetRange(-1, -1);
    if (self)
        Select();
    for (int i = 0; i < m_events.size(); ++i)
        m_events.at(i)->Select();
}

void CMidiMeasure::UnselectAll(bool self)
{
    SetRange(-1, -1);
    for (int i = 0; i < m_events.size(); ++i)
        m_events.at(i)->Unselect();
    if (self)
        Unselect();
}

void CMidiMeasure::ToCopyAll(bool value, bool self)
{
    for (int i = 0; i < m_events.size(); ++i)
        m_events.at(i)->ToCopy(value);
    if (self)
        ToCopy(value);
}

void CMidiMeasure::SelectedToCopyAll(bool self)
{
    for (int i = 0; i < m_events.size(); ++i)
        m_events.at(i)->SelectedToCopy();
    if (self)
        SelectedToCopy();
}

bool CMidiMeasure::HasToCopy() const
{
    for (int i = 0; i < m_events.size(); ++i)
        if (m_events.at(i)->IsToCopy())
            return true;
    return false;
}

bool CMidiMeasure::HasSelected() const
{
    if (CMidiObject::GetSelectedObjectCount() == 0)
        return false;
    if (IsSelected())
        return true;
    // The events' own flags: a chain's selected note is an event of the
    // same track, found where it stands (asking each note of a long chain
    // for the whole chain would walk it once for every note).
    for (int i = 0; i < m_events.size(); ++i)
        if (m_events.at(i)->IsSelectedItself())
            return true;
    return false;
}

void CMidiMeasure::PlayStateEventRemoved(CMidiTrackEvent* event)
{
    CMidi* midi = m_pTrack != nullptr ? m_pTrack->GetMidi() : nullptr;
    if (midi != nullptr && midi->GetState() != nullptr)
        midi->GetState()->EventRemoved(event);
}

void CMidiMeasure::StopPlaybackOnMidiChange()
{
    if (m_pTrack != nullptr)
        m_pTrack->StopPlaybackOnMidiChange();
}

// ---------------------------------------------------------------------------
// Tracks.

CMidiTrack::~CMidiTrack()
{
    // Its events go without bringing automatic program changes or views
    // up to date.
    m_bDestroying = true;
    // Its measures go below without their track, so they cannot take
    // themselves off the dirty list.
    UnlistDirtyMeasures();
    for (CMidiMeasure* measure = m_pFirstMeasure; measure != nullptr;) {
        CMidiMeasure* next = measure->GetNextMeasure();
        // Its events go while it still knows its track (the end of track
        // and the default tempo tell their owners).
        measure->DeleteAllEventsAtOnce();
        measure->m_pNextItem = measure->m_pPrevItem = nullptr;
        measure->m_pTrack = nullptr;
        delete measure;
        measure = next;
    }
    m_pFirstMeasure = m_pLastMeasure = nullptr;
    m_nMeasures = 0;
}

void CMidiTrack::UnlistDirtyMeasures()
{
    CMidiRecalculator* recalculator = m_pPart != nullptr ? m_pPart->GetRecalculator() : nullptr;
    if (recalculator == nullptr)
        return;
    for (CMidiMeasure* measure = m_pFirstMeasure; measure != nullptr; measure = measure->GetNextMeasure())
        recalculator->RemoveDirtyMeasure(measure);
}

CMidi* CMidiTrack::GetMidi() const
{
    return m_pPart != nullptr ? m_pPart->GetMidi() : nullptr;
}

int CMidiTrack::GetAbsTrackNo() const
{
    return m_nIndex + (m_pPart != nullptr ? m_pPart->GetFirstTrackNumber() : 0);
}

CStaff* CMidiTrack::GetCorrespondingStaff() const
{
    return dynamic_cast<CStaff*>(GetCorrespondingScoreObject());
}

void CMidiTrack::SetCorrespondingStaff(CStaff* staff)
{
    SetCorrespondingScoreObject(staff);
}

void CMidiTrack::LinkMeasureBefore(CMidiMeasure* measure, CMidiMeasure* before)
{
    if (before == nullptr) {
        measure->m_pPrevItem = m_pLastMeasure;
        measure->m_pNextItem = nullptr;
        if (m_pLastMeasure != nullptr)
            m_pLastMeasure->m_pNextItem = measure;
        else
            m_pFirstMeasure = measure;
        m_pLastMeasure = measure;
    } else {
        CMidiMeasure* previous = before->GetPrevMeasure();
        measure->m_pPrevItem = previous;
        measure->m_pNextItem = before;
        before->m_pPrevItem = measure;
        if (previous != nullptr)
            previous->m_pNextItem = measure;
        else
            m_pFirstMeasure = measure;
    }
    ++m_nMeasures;
    measure->m_pTrack = this;
    measure->IncInstrumentUsage();
}

bool CMidiTrack::AppendMeasure(CMidiMeasure* measure, CMidiSystem* system)
{
    if (measure == nullptr || measure->m_pTrack != nullptr)
        return false;
    StopPlaybackOnMidiChange();
    if (system == nullptr) {
        if (m_pPart == nullptr)
            return false;
        system = m_nMeasures < m_pPart->GetNumSystems() ? m_pPart->GetSystem(m_nMeasures)
                                                          : m_pPart->AppendNewSystem(false);
    }
    measure->m_pSystem = system;
    if (system != nullptr)
        system->SetMeasure(m_nIndex, measure);
    LinkMeasureBefore(measure, nullptr);
    UpdateEOTFromScore();
    UpdateDrumTrack(system);
    return true;
}

namespace {

// A track's automatic program changes stand at the start of its first
// measure, and so do the automatic drum track's pan and volume.  When that
// measure goes, or another comes before it, the same events move on, so
// that the instruments keep sounding and an undo meets them again.
void MoveTrackStartEvents(const CMidiTrack& track, CMidiMeasure* from, CMidiMeasure* to)
{
    if (from == nullptr || to == nullptr || from == to)
        return;
    std::vector<CMidiTrackEvent*> moving;
    for (CMidiTrackEvent* event : from->GetEvents()) {
        const auto* change = event->GetStatus() == CMidiTrackEvent::kProgramChange && event->GetTime() == 0
                                 ? dynamic_cast<const CMidiProgramChange*>(event)
                                 : nullptr;
        if ((change != nullptr && change->IsDefault()) || track.IsDrumStartControl(event))
            moving.push_back(event);
    }
    for (CMidiTrackEvent* event : moving) {
        event->RemoveSelfFromMeasure(from, false);
        to->InsertEvent(event);
    }
}

} // namespace

bool CMidiTrack::InsertMeasure(int index, CMidiMeasure* measure, CMidiSystem* system)
{
    if (measure == nullptr || measure->m_pTrack != nullptr)
        return false;
    StopPlaybackOnMidiChange();
    if (index < 0 || index > m_nMeasures)
        return false;
    if (system == nullptr && m_pPart != nullptr)
        system = m_pPart->GetSystem(index);
    measure->m_pSystem = system;
    if (system != nullptr)
        system->SetMeasure(m_nIndex, measure);
    CMidiMeasure* oldFirst = m_pFirstMeasure;
    LinkMeasureBefore(measure, index < m_nMeasures ? GetMeasureAtPos(index) : nullptr);
    if (index == 0 && !m_bDestroying && HasAutoProgramChanges())
        MoveTrackStartEvents(*this, oldFirst, measure);
    UpdateEOTFromScore();
    UpdateDrumTrack(system);
    return true;
}

void CMidiTrack::RemovePiecesPassingThrough(CMidiMeasure& measure)
{
    // A piece here continues a note of an earlier measure; the pieces after
    // it, in later measures, would sound on as notes of their own once it
    // is gone.  They go with it, and the chain's first note, laid out again
    // over the measures that stay, makes what it needs there.
    std::vector<CMidiNote*> tails;
    for (int i = 0; i < measure.GetNumEvents(); ++i) {
        CMidiNote* note = AsMidiNote(measure.GetEvent(i));
        const CMidiNote* before = note != nullptr ? note->GetPrevTiedNote() : nullptr;
        if (before == nullptr || before->GetMeasure() == &measure || note->GetCorrespondingScoreObject() != nullptr)
            continue;
        CMidiNote* next = note->GetNextTiedNote();
        if (next != nullptr && next->GetMeasure() != &measure && next->GetCorrespondingScoreObject() == nullptr)
            tails.push_back(next);
        if (CMidiMeasure* start = note->GetFirstTiedNote()->GetMeasure(); start != nullptr && start != &measure)
            start->MarkForRecalculation(true);
    }
    for (CMidiNote* first : tails) {
        std::vector<CMidiNote*> pieces;
        for (CMidiNote* n = first; n != nullptr && n->GetCorrespondingScoreObject() == nullptr; n = n->GetNextTiedNote())
            pieces.push_back(n);
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            if ((*it)->GetMeasure() != nullptr)
                (*it)->RemoveSelfFromMeasure((*it)->GetMeasure(), true);
            else
                delete *it;
        }
    }
}

bool CMidiTrack::RemoveMeasure(CMidiMeasure* measure, bool, bool deleteMeasure)
{
    if (measure == nullptr)
        return false;
    StopPlaybackOnMidiChange();
    if (measure->m_pTrack != this)
        return false;
    if (measure == m_pFirstMeasure && !m_bDestroying && HasAutoProgramChanges())
        MoveTrackStartEvents(*this, measure, measure->GetNextMeasure());
    // A track that follows its score keeps its end of track, which moves
    // on to the new last measure below, so that an undo meets the same
    // event again.
    CMidiTrackEvent* keptEnd = nullptr;
    if (m_pEOT != nullptr && m_pEOT->GetMeasure() == measure) {
        const bool follows = m_pPart != nullptr && m_pPart->GetCorrespondingPart() != nullptr;
        keptEnd = follows ? m_pEOT : nullptr;
        m_pEOT->RemoveSelfFromMeasure(measure, !follows);
    }
    // The model's default tempo is not the measure's to delete: it goes on
    // at the start of the tempo track's new first measure (below).
    CMidi* midi = GetMidi();
    CMidiTempo* defaultTempo = midi != nullptr ? midi->GetDefaultTempoEvent() : nullptr;
    const bool movesTempo = defaultTempo != nullptr && defaultTempo->GetMeasure() == measure;
    if (movesTempo)
        defaultTempo->RemoveSelfFromMeasure(measure, false);
    if (deleteMeasure) {
        if (m_pPart != nullptr && m_pPart->GetCorrespondingPart() != nullptr)
            RemovePiecesPassingThrough(*measure);
        measure->RemoveAllEvents(true);
    } else {
        measure->DecInstrumentUsage();
    }
    CMidiMeasure* previous = measure->GetPrevMeasure();
    CMidiMeasure* next = measure->GetNextMeasure();
    if (previous != nullptr)
        previous->m_pNextItem = next;
    else
        m_pFirstMeasure = next;
    if (next != nullptr)
        next->m_pPrevItem = previous;
    else
        m_pLastMeasure = previous;
    measure->m_pNextItem = measure->m_pPrevItem = nullptr;
    --m_nMeasures;
    measure->m_pTrack = nullptr;
    // Off the dirty list only now: taking its events and the long notes
    // through it away above marks it again, and once out of the track it
    // can no longer take itself off when it goes.
    if (m_pPart != nullptr && m_pPart->GetRecalculator() != nullptr)
        m_pPart->GetRecalculator()->RemoveDirtyMeasure(measure);
    // The measure leaves its system's slot before the end of track moves:
    // an end placed by time must not land in the measure that goes.
    CMidiSystem* system = measure->m_pSystem;
    if (system != nullptr) {
        const int slot = system->FindMeasure(measure);
        if (slot >= 0)
            system->SetMeasure(slot, nullptr);
    }
    UpdateEOTFromScore();
    if (keptEnd != nullptr && keptEnd->GetMeasure() == nullptr) {
        if (m_pEOT == keptEnd)
            m_pEOT = nullptr;
        delete keptEnd;
    }
    if (movesTempo && !m_bDestroying)
        midi->UpdateDefaultTempoEvent();
    if (deleteMeasure)
        delete measure;
    return true;
}

std::vector<CMidiMeasure*> CMidiTrack::GetMeasures() const
{
    std::vector<CMidiMeasure*> measures;
    measures.reserve(static_cast<std::size_t>(m_nMeasures));
    for (CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        measures.push_back(m);
    return measures;
}

CMidiMeasure* CMidiTrack::GetMeasureAtPos(int pos) const
{
    CMidiMeasure* measure = m_pFirstMeasure;
    for (int i = 0; i < pos && measure != nullptr; ++i)
        measure = measure->GetNextMeasure();
    return measure;
}

int CMidiTrack::FindMeasure(const CMidiMeasure* measure) const
{
    int pos = 0;
    for (const CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure(), ++pos)
        if (m == measure)
            return pos;
    return -1;
}

int CMidiTrack::FindMeasureByID(uint32_t id) const
{
    int pos = 0;
    for (const CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure(), ++pos)
        if (m->GetID() == id)
            return pos;
    return -1;
}

CMidiMeasure* CMidiTrack::GetMeasureByID(uint32_t id) const
{
    for (CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        if (m->GetID() == id)
            return m;
    return nullptr;
}

CMidiMeasure* CMidiTrack::GetMeasureForTime(long time, bool atEnd) const
{
    const CMidiSystem* system = m_pPart != nullptr ? m_pPart->GetSystemForTime(time, atEnd) : nullptr;
    return system != nullptr ? system->GetMeasureByTrack(this) : nullptr;
}

CMidiMeasure* CMidiTrack::GetOrCreateMeasureForTime(long time, bool atEnd)
{
    const CMidiSystem* system = m_pPart != nullptr ? m_pPart->GetOrCreateSystemForTime(time, atEnd) : nullptr;
    return system != nullptr ? system->GetMeasureByTrack(this) : nullptr;
}

CMidiTrackEvent* CMidiTrack::GetNextEvent(const CMidiTrackEvent* event) const
{
    const CMidiMeasure* measure = event != nullptr ? event->GetMeasure() : m_pFirstMeasure;
    if (measure == nullptr || (event != nullptr && measure->GetTrack() != this))
        return nullptr;
    CMidiTrackEvent* next = measure->GetNextEvent(event);
    for (measure = measure->GetNextMeasure(); next == nullptr && measure != nullptr; measure = measure->GetNextMeasure())
        next = measure->GetNextEvent(nullptr);
    return next;
}

CMidiTrackEvent* CMidiTrack::GetPrevEvent(const CMidiTrackEvent* event) const
{
    const CMidiMeasure* measure = event != nullptr ? event->GetMeasure() : m_pLastMeasure;
    if (measure == nullptr || (event != nullptr && measure->GetTrack() != this))
        return nullptr;
    CMidiTrackEvent* previous = measure->GetPrevEvent(event);
    for (measure = measure->GetPrevMeasure(); previous == nullptr && measure != nullptr;
         measure = measure->GetPrevMeasure())
        previous = measure->GetPrevEvent(nullptr);
    return previous;
}

const CMidiMeasure* CMidiTrack::MeasureOfSystem(const CMidiSystem* system, const CMidiMeasure* otherwise) const
{
    const CMidiMeasure* measure = system->GetMeasureByTrack(this);
    return measure != nullptr && measure->GetTrack() == this ? measure : otherwise;
}

CMidiTrackEvent* CMidiTrack::GetLastEventForTime(long time, int status, int subtype) const
{
    const CMidiSystem* system = m_pPart != nullptr ? m_pPart->GetSystemForTime(time, false) : nullptr;
    if (system == nullptr)
        return nullptr;
    // From the system's own measure back, past the measures that hold no
    // event of the kind (a key signature at the start is found from the
    // end of a long track without a look at the events between).
    for (const CMidiMeasure* m = MeasureOfSystem(system, m_pLastMeasure); m != nullptr; m = m->GetPrevMeasure()) {
        if (m->GetSystem() == nullptr || m->GetSystem()->GetNumber() > system->GetNumber() ||
            !m->MayHoldStatus(status))
            continue;
        for (int i = m->GetNumEvents() - 1; i >= 0; --i) {
            CMidiTrackEvent* event = m->GetEvent(i);
            if (event->GetStatus() == status && event->GetSubType() == subtype && event->GetAbsTime() < time)
                return event;
        }
    }
    return nullptr;
}

CMidiTrackEvent* CMidiTrack::GetNextEventForTime(long time, int status, int subtype) const
{
    const CMidiSystem* system = m_pPart != nullptr ? m_pPart->GetSystemForTime(time, false) : nullptr;
    if (system == nullptr)
        return nullptr;
    // The system found is the last to start at or before the time: systems
    // of no length before it that start at the time come first in the track
    // and hold their events at the time (an empty first system that is not
    // locked to its metre keeps the drum track's pan and volume).
    for (const CMidiSystem* before = system->GetPrevSystem();
         before != nullptr && before->GetStartTime() == time && before->GetMeasureDuration() <= 0;
         before = before->GetPrevSystem())
        system = before;
    for (const CMidiMeasure* m = MeasureOfSystem(system, m_pFirstMeasure); m != nullptr; m = m->GetNextMeasure()) {
        if (m->GetSystem() == nullptr || m->GetSystem()->GetNumber() < system->GetNumber() ||
            !m->MayHoldStatus(status))
            continue;
        for (int i = 0; i < m->GetNumEvents(); ++i) {
            CMidiTrackEvent* event = m->GetEvent(i);
            if (event->GetStatus() == status && event->GetSubType() == subtype && event->GetAbsTime() >= time)
                return event;
        }
    }
    return nullptr;
}

CString CMidiTrack::GetName() const
{
    if (const CStaff* staff = GetCorrespondingStaff())
        return staff->GetName();
    return m_strName;
}

void CMidiTrack::SetName(const CString& name)
{
    m_strName = name;
    if (CStaff* staff = GetCorrespondingStaff(); staff != nullptr && staff->GetName() != name)
        staff->SetNameDirect(name);
}

bool CMidiTrack::CanKeepName() const
{
    if (GetCorrespondingStaff() != nullptr)
        return true;
    return !IsAutoDrums() && (m_pPart == nullptr || m_pPart->GetCorrespondingPart() == nullptr);
}

bool CMidiTrack::OpSetName(CScoreOperator* op, const CString& name)
{
    CStaff* staff = GetCorrespondingStaff();
    // A name event put into a staffless track of a score's twin would go
    // with the track's next fill from the score and with the next save.
    if (op == nullptr || !CanKeepName())
        return false;
    // A track without staff is named by its first name event.
    if (staff == nullptr)
        return CMidiTrackNameText::OpRenameTrack(op, this, name);
    staff->SetNameAndNameAbbr(op, name, staff->GetNameAbbr());
    return true;
}

void CMidiTrack::SetEOT(long time)
{
    if (m_pEOT == nullptr) {
        CMidi* midi = GetMidi();
        auto* eot = new CMidiMetaEOT(midi != nullptr ? midi->GenID() : 0);
        if (!MoveEvent(eot, time, true)) {
            delete eot;
            return;
        }
        m_pEOT = eot;
        return;
    }
    MoveEvent(m_pEOT, time, true);
}

void CMidiTrack::UpdateEOTFromScore()
{
    if (m_pPart != nullptr && m_pPart->GetCorrespondingPart() == nullptr)
        return;
    if (m_pLastMeasure == nullptr || m_pLastMeasure->GetSystem() == nullptr)
        return;
    // A last system of no length begins where the one before ends: the
    // time alone would put the end into the one before.  It goes into the
    // last measure itself.
    if (m_pLastMeasure->GetSystem()->GetMeasureDuration() <= 0 && m_pEOT != nullptr &&
        m_pEOT->GetMeasure() != m_pLastMeasure) {
        if (m_pEOT->GetMeasure() != nullptr)
            m_pEOT->RemoveSelfFromMeasure(m_pEOT->GetMeasure(), false);
        m_pEOT->SetTimes(0, 0);
        m_pLastMeasure->InsertEvent(m_pEOT);
        return;
    }
    SetEOT(m_pLastMeasure->GetSystem()->GetEndTime());
}

long CMidiTrack::GetAbsEOTTime() const
{
    for (const CMidiMeasure* m = m_pLastMeasure; m != nullptr; m = m->GetPrevMeasure())
        if (m->GetNumEvents() > 0) {
            const CMidiTrackEvent* last = m->GetEvent(m->GetNumEvents() - 1);
            return std::max(last->GetAbsTime(), last->GetAbsDisplayTime());
        }
    return 0;
}

CMidiTrackEvent* CMidiTrack::OpUpdateEOT(CScoreOperator* op, bool toMeasureEnd)
{
    if (m_pPart == nullptr || m_pPart->GetCorrespondingPart() != nullptr) {
        UpdateEOTFromScore();
        return m_pEOT;
    }
    long time = GetAbsEOTTime();
    CMidiSystem* system = m_pPart->GetSystemForTime(time, true);
    CMidiMeasure* measure = system != nullptr ? system->GetMeasureByTrack(this) : nullptr;
    if (measure == nullptr || op == nullptr)
        return m_pEOT;
    if (toMeasureEnd)
        time = system->GetEndTime();
    // Moving an end of track that is there waits for the undoable time
    // change; a missing one is inserted.
    if (m_pEOT == nullptr) {
        CScopedScoreAction action(op, 44181);
        const uint32_t id = op->GetNewID();
        if (op->ExecuteAtom(new COpMidiEventIns(measure, id, time - system->GetStartTime(), CMidiTrackEvent::kMeta,
                                                CMidiTrackEvent::kMetaEndOfTrack)) &&
            m_pEOT == nullptr)
            m_pEOT = measure->GetEventByID(id);
    }
    return m_pEOT;
}

void CMidiTrack::OnEOTDeleted(CMidiTrackEvent* eot)
{
    if (eot == m_pEOT)
        m_pEOT = nullptr;
}

void CMidiTrack::OnEOTInserted(CMidiTrackEvent* eot)
{
    if (m_pEOT == nullptr)
        m_pEOT = eot;
}

bool CMidiTrack::IsAutoDrums() const
{
    return m_pPart != nullptr && m_pPart->GetAutoDrumTrack() == this;
}

void CMidiTrack::UpdateMinMaxPitch()
{
    m_nMinPitch = -1;
    m_nMaxPitch = -1;
    for (CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure()) {
        m->UpdateMinMaxPitch();
        if (m->GetMinPitch() < 0)
            continue;
        if (m_nMinPitch < 0 || m->GetMinPitch() < m_nMinPitch)
            m_nMinPitch = m->GetMinPitch();
        if (m->GetMaxPitch() > m_nMaxPitch)
            m_nMaxPitch = m->GetMaxPitch();
    }
}

void CMidiTrack::SortByTime(MidiTimeType type)
{
    for (CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        m->SortByTime(type);
}

void CMidiTrack::DetachMeasureEvents()
{
    for (CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        m->DetachEvents();
}

void CMidiTrack::StopPlaybackOnMidiChange()
{
    if (m_pPart != nullptr)
        m_pPart->StopPlaybackOnMidiChange();
}

bool CMidiTrack::HasSelected() const
{
    if (CMidiObject::GetSelectedObjectCount() == 0)
        return false;
    if (IsSelected())
        return true;
    for (const CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        if (m->HasSelected())
            return true;
    return false;
}

CMidiTrack* CMidiTrack::OpInsert(CScoreOperator* op, CMidiPart* part, int index, const CString& name)
{
    if (op == nullptr || part == nullptr)
        return nullptr;
    // A part linked to a score part gets its tracks from new staves, whose
    // twins the score conversion makes: the staff goes where the staff of
    // the track now at the index stands (after the last one otherwise).
    if (CPart* score = part->GetCorrespondingPart()) {
        CSystemManager* manager = score->GetSystemManager();
        if (manager == nullptr)
            return nullptr;
        int position = manager->GetNumOfStaffs();
        if (const CStaff* before = index >= 1 ? manager->GetNoOssiaStaffRef(index - 1) : nullptr)
            if (const unsigned long found = manager->FindStaffPosition(before); found != CSystemManager::kNotFound)
                position = static_cast<int>(found);
        CScopedScoreAction action(op, 44112);
        CStaff* staff = score->CreateNewStaff(op, position, kStaffNormal, nullptr);
        if (staff == nullptr)
            return nullptr;
        staff->SetNameAndNameAbbr(op, name, name);
        return StaffTrackOf(staff);
    }
    CScopedScoreAction action(op, 44170);
    const uint32_t id = op->GetNewID();
    if (!op->ExecuteAtom(new COpMidiTrackIns(part, id, index, name)))
        return nullptr;
    CMidiTrack* track = part->GetTrackByID(id);
    for (CMidiSystem* system = part->GetFirstSystem(); system != nullptr && track != nullptr;
         system = system->GetNextSystem())
        CMidiMeasure::OpInsert(op, track, system);
    // A staffless track is named by its first name event: without one the
    // name would be shown but neither written to the file nor kept when a
    // name event of the track comes and goes.
    if (track != nullptr && !name.IsEmpty())
        CMidiTrackNameText::OpRenameTrack(op, track, name);
    return track;
}

void CMidiTrack::OpRemove(CScoreOperator* op)
{
    if (op == nullptr || GetCorrespondingStaff() != nullptr)
        return;
    CScopedScoreAction action(op, 44171);
    while (m_pLastMeasure != nullptr) {
        const int count = m_nMeasures;
        m_pLastMeasure->OpRemove(op);
        if (m_nMeasures >= count)
            return;  // refused: never loop
    }
    op->ExecuteAtom(new COpMidiTrackDel(this));
}

void CMidiTrack::OpRemoveSelected(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, 44182);
    for (CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        m->OpRemoveSelected(op);
}

void CMidiTrack::OpTranspose(CScoreOperator* op, int semitones, bool onlySelected)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, 44149);
    for (CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        m->OpTranspose(op, semitones, onlySelected);
}

void CMidiTrack::HighlightAll(bool self)
{
    HighlightAllOf(*this, self, GetMeasures());
}

void CMidiTrack::UnhighlightAll(bool self)
{
    UnhighlightAllOf(*this, self, GetMeasures());
}

void CMidiTrack::SelectRange(long start, long end, unsigned int mask)
{
    if (m_pPart != nullptr && start >= m_pPart->GetTotalTicks())
        start = end = -1;
    SetRange(start, end);
    Select();
    for (CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure()) {
        const CMidiSystem* system = m->GetSystem();
        const long s = system != nullptr ? system->GetStartTime() : 0;
        const long e = system != nullptr ? system->GetEndTime() : 0;
        if (start < 0 || start < e) {
            if (end >= 0 && s >= end)
                return;
            m->SelectRange(start < 0 ? -1 : start - s, end < 0 ? -1 : end - s, mask);
        }
    }
}

void CMidiTrack::SelectAll(bool self)
{
    SetRange(-1, -1);
    SelectAllOf(*this, self, GetMeasures());
}

void CMidiTrack::UnselectAll(bool self)
{
    SetRange(-1, -1);
    UnselectAllOf(*this, self, GetMeasures());
}

void CMidiTrack::ToCopyAll(bool value, bool self)
{
    ToCopyAllOf(*this, value, self, GetMeasures());
}

void CMidiTrack::SelectedToCopyAll(bool self)
{
    SelectedToCopyAllOf(*this, self, GetMeasures());
}

} // namespace qn
