#include "MIDI/Model/MidiIterators.h"

#include "MIDI/Model/MidiChannelEvent.h"

#include "Score/Pagging/PlaybackOrder.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <set>

namespace qn {

CPlaybackOrder* PlaybackOrderOf(const CMidiPart* part, bool followSelection)
{
    if (part == nullptr)
        return nullptr;
    std::unique_ptr<CPlaybackOrder> order(part->GetPlaybackOrder(followSelection));
    if (order == nullptr || order->IsEmpty())
        return nullptr;
    // A score system without a twin in this part (the part is not, or not
    // yet, the score's performance) would be played as nothing.
    for (int i = 0; i < order->GetSize(); ++i) {
        const CSystem* score = order->GetAt(i).system;
        auto* system = score != nullptr ? dynamic_cast<CMidiSystem*>(score->GetCorrespondingMidiObject()) : nullptr;
        if (system == nullptr || system->GetPart() != part)
            return nullptr;
    }
    return order.release();
}

// ---------------------------------------------------------------------------
// Locations.

bool CMidiLocation::Set(CMidiTrackEvent* event, int message)
{
    m_pMeasure = nullptr;
    m_pEvent = event;
    m_nMessage = message;
    return event != nullptr;
}

bool CMidiLocation::Set(const CMidiLocation& other)
{
    *this = other;
    return m_pMeasure != nullptr || m_pEvent != nullptr;
}

bool CMidiLocation::Set(CMidiTrackEvent* event, CMidiMeasure* measure, int message)
{
    m_pEvent = event;
    m_nMessage = message;
    if (event != nullptr) {
        m_pMeasure = measure != event->GetMeasure() ? measure : nullptr;
        return true;
    }
    m_pMeasure = measure;
    return measure != nullptr;
}

CMidiMeasure* CMidiLocation::GetPlayingMeasure() const
{
    if (m_pMeasure != nullptr)
        return m_pMeasure;
    return m_pEvent != nullptr ? m_pEvent->GetMeasure() : nullptr;
}

long CMidiLocation::GetEventTime() const
{
    if (m_pMeasure != nullptr) {
        const CMidiSystem* system = m_pMeasure->GetSystem();
        const long start = system != nullptr ? system->GetStartTime() : 0;
        return start + (m_pEvent != nullptr ? m_pEvent->GetTime() : 0);
    }
    return m_pEvent != nullptr ? m_pEvent->GetAbsTime() : 0;
}

CMidiPart* CMidiLocation::GetPart() const
{
    const CMidiMeasure* measure = m_pMeasure != nullptr ? m_pMeasure : (m_pEvent != nullptr ? m_pEvent->GetMeasure() : nullptr);
    const CMidiTrack* track = measure != nullptr ? measure->GetTrack() : nullptr;
    return track != nullptr ? track->GetPart() : nullptr;
}

// ---------------------------------------------------------------------------
// Track iterator.

CMidiTrackIterator::CMidiTrackIterator(bool forward, CMidiTrack* track, CPlaybackOrder* order, bool ownsOrder)
    : m_pTrack(track), m_pOrder(order), m_bOwnsOrder(ownsOrder), m_bForward(forward)
{
}

CMidiTrackIterator::~CMidiTrackIterator()
{
    if (m_bOwnsOrder)
        delete m_pOrder;
}

CMidiSystem* CMidiTrackIterator::GetEntrySystem(int index) const
{
    if (m_pOrder == nullptr || index < 0 || index >= m_pOrder->GetSize())
        return nullptr;
    const CSystem* score = m_pOrder->GetAt(index).system;
    auto* system = score != nullptr ? dynamic_cast<CMidiSystem*>(score->GetCorrespondingMidiObject()) : nullptr;
    if (system == nullptr || m_pTrack == nullptr || system->GetPart() != m_pTrack->GetPart())
        return nullptr;
    return system;
}

long CMidiTrackIterator::GetTimeForEntry(int index) const
{
    return m_pOrder != nullptr ? m_pOrder->GetTimeForSystem(index) : 0;
}

int CMidiTrackIterator::FindEntryForTime(long time) const
{
    return time < 0 || m_pOrder == nullptr ? -1 : m_pOrder->FindSystemForTime(time);
}

CMidiMeasure* CMidiTrackIterator::GetMeasureForSystem(CMidiSystem* system) const
{
    if (system == nullptr)
        return nullptr;
    CMidiMeasure* own = system->GetMeasureByTrack(m_pTrack);
    for (CMidiMeasure* m = own; m != nullptr; m = m->GetPrevMeasure())
        if (!m->IsRepeatLast())
            return m;
    return own;
}

int CMidiTrackIterator::CursorIndex() const
{
    if (m_pMeasure == nullptr)
        return 0;
    const int count = m_pMeasure->GetNumEvents();
    if (m_pCursorEvent == nullptr)
        return count;
    if (m_nCursor < count && m_pMeasure->GetEvent(m_nCursor) == m_pCursorEvent)
        return m_nCursor;
    const int found = m_pMeasure->FindEvent(m_pCursorEvent);
    return found >= 0 ? found : std::min(m_nCursor, count);
}

void CMidiTrackIterator::SetCursor(int index)
{
    const int count = m_pMeasure != nullptr ? m_pMeasure->GetNumEvents() : 0;
    m_nCursor = std::clamp(index, 0, count);
    m_pCursorEvent = m_nCursor < count ? m_pMeasure->GetEvent(m_nCursor) : nullptr;
}

void CMidiTrackIterator::SetLocationAt(int index, int message)
{
    SetCursor(index);
    CMidiMeasure* own = m_pSystem != nullptr ? m_pSystem->GetMeasureByTrack(m_pTrack) : m_pMeasure;
    m_Location.Set(m_pCursorEvent, own, message);
}

void CMidiTrackIterator::StartState()
{
    m_pMeasure = nullptr;
    m_pSystem = nullptr;
    m_Location = CMidiLocation();
    m_nPlayOffset = 0;
    m_nOrderIndex = -1;
    SetCursor(0);
}

void CMidiTrackIterator::EndWalk()
{
    m_bBefore = false;
    m_pMeasure = nullptr;
    m_Location = CMidiLocation();
    m_nPlayOffset = 0;
}

void CMidiTrackIterator::Reset(MidiTimeType type, long time)
{
    m_bBefore = true;
    m_bJumpPending = false;
    m_pSystem = nullptr;
    if (time < 0 || m_pTrack == nullptr || m_pTrack->GetPart() == nullptr) {
        StartState();
        return;
    }
    if (m_pOrder != nullptr) {
        m_nOrderIndex = FindEntryForTime(m_bForward ? time : time - 1);
        m_pSystem = GetEntrySystem(m_nOrderIndex);
        if (m_pSystem == nullptr) {
            StartState();
            return;
        }
        m_nPlayOffset = GetTimeForEntry(m_nOrderIndex);
    } else {
        m_pSystem = m_pTrack->GetPart()->GetSystemForTime(time, m_bForward);
        if (m_pSystem == nullptr) {
            StartState();
            return;
        }
        m_nPlayOffset = m_pSystem->GetStartTime();
    }
    ResetFromSystem(type, time - m_nPlayOffset);
}

void CMidiTrackIterator::ResetScoreTime(MidiTimeType type, long time)
{
    m_bBefore = true;
    m_bJumpPending = false;
    m_pSystem = nullptr;
    CMidiPart* part = m_pTrack != nullptr ? m_pTrack->GetPart() : nullptr;
    CMidiSystem* system = time >= 0 && part != nullptr ? part->GetSystemForTime(time, m_bForward) : nullptr;
    if (system == nullptr) {
        StartState();
        return;
    }
    if (m_pOrder == nullptr) {
        m_pSystem = system;
        m_nPlayOffset = system->GetStartTime();
        ResetFromSystem(type, time - system->GetStartTime());
        return;
    }
    const CSystem* score = system->GetCorrespondingScoreSystem();
    m_nOrderIndex = score != nullptr ? m_pOrder->FindNearestSystem(score, m_bForward, !m_bForward) : -1;
    m_pSystem = GetEntrySystem(m_nOrderIndex);
    if (m_pSystem == nullptr) {
        StartState();
        return;
    }
    m_nPlayOffset = GetTimeForEntry(m_nOrderIndex);
    ResetFromSystem(type, time - m_pSystem->GetStartTime());
}

void CMidiTrackIterator::ResetDir(bool forward, MidiTimeType type, long time)
{
    SetForward(forward);
    m_bForward = forward;
    Reset(type, time);
}

void CMidiTrackIterator::ResetDirScoreTime(bool forward, MidiTimeType type, long time)
{
    SetForward(forward);
    m_bForward = forward;
    ResetScoreTime(type, time);
}

void CMidiTrackIterator::ResetFromSystem(MidiTimeType type, long offset)
{
    if (m_pSystem == nullptr) {
        m_pMeasure = nullptr;
        return;
    }
    m_pMeasure = GetMeasureForSystem(m_pSystem);
    if (m_pMeasure == nullptr)
        return;
    const CMidiTrackEvent* found = m_bForward ? m_pMeasure->GetLastEventForTime(offset, type)
                                              : m_pMeasure->GetNextEventForTime(offset, type);
    if (found != nullptr) {
        const int index = m_pMeasure->FindEvent(found);
        SetLocationAt(index >= 0 ? index : m_pMeasure->GetNumEvents(), m_bForward ? 1 : -1);
        return;
    }
    m_Location = CMidiLocation();
    if (m_pMeasure->GetNumEvents() == 0) {
        SetCursor(0);
        return;
    }
    // The next step enters this system from the neighbouring one.
    CMidiSystem* neighbour = nullptr;
    if (m_pOrder != nullptr) {
        const int index = m_bForward ? m_nOrderIndex - 1 : m_nOrderIndex + 1;
        if (index >= 0 && index < m_pOrder->GetSize()) {
            m_nOrderIndex = index;
            neighbour = GetEntrySystem(index);
        }
    } else {
        neighbour = m_bForward ? m_pSystem->GetPrevSystem() : m_pSystem->GetNextSystem();
    }
    if (neighbour == nullptr) {
        m_pSystem = nullptr;
        m_pMeasure = nullptr;
        if (m_pOrder != nullptr)
            m_nOrderIndex = -1;
        return;
    }
    m_pSystem = neighbour;
    m_nPlayOffset = m_pOrder != nullptr ? GetTimeForEntry(m_nOrderIndex) : neighbour->GetStartTime();
    m_pMeasure = GetMeasureForSystem(neighbour);
    SetCursor(m_bForward && m_pMeasure != nullptr ? m_pMeasure->GetNumEvents() : 0);
}

void CMidiTrackIterator::SetForward(bool forward)
{
    if (forward == m_bForward)
        return;
    if (m_bBefore) {
        m_bBefore = false;
        m_Location = CMidiLocation();
    } else if (m_Location.IsEmpty()) {
        m_bBefore = true;
        m_Location = CMidiLocation();
    }
    m_bForward = forward;
}

bool CMidiTrackIterator::MoveNext()
{
    return m_bForward ? MoveNextEvent() : MovePrevEvent();
}

bool CMidiTrackIterator::MoveNextEvent()
{
    if (m_pMeasure == nullptr)
        return m_bBefore ? MoveNextMeasure() : false;
    m_bBefore = false;
    int index = CursorIndex();
    if (index >= m_pMeasure->GetNumEvents())
        return MoveNextMeasure();
    if (!m_bJumpPending)
        ++index;
    m_bJumpPending = false;
    if (index >= m_pMeasure->GetNumEvents()) {
        SetCursor(index);
        return MoveNextMeasure();
    }
    SetLocationAt(index, 1);
    return true;
}

bool CMidiTrackIterator::MovePrevEvent()
{
    if (m_pMeasure == nullptr)
        return m_bBefore ? MovePrevMeasure() : false;
    m_bJumpPending = false;
    m_bBefore = false;
    const int index = CursorIndex();
    if (index <= 0)
        return MovePrevMeasure();
    SetLocationAt(index - 1, -1);
    return true;
}

int CMidiTrackIterator::EnterSystem(bool forward)
{
    m_bBefore = false;
    m_pMeasure = m_pSystem != nullptr ? GetMeasureForSystem(m_pSystem) : nullptr;
    if (m_pMeasure == nullptr) {
        m_pSystem = nullptr;
        EndWalk();
        return 0;
    }
    if (m_bJumpPending) {
        // The marker of a jump; the next step takes the measure's first
        // event going forward, its last going backward.
        SetCursor(forward ? 0 : m_pMeasure->GetNumEvents());
        m_Location.Set(nullptr, m_pSystem->GetMeasureByTrack(m_pTrack), 1);
        return 1;
    }
    if (m_pMeasure->GetNumEvents() == 0)
        return -1;
    SetLocationAt(forward ? 0 : m_pMeasure->GetNumEvents() - 1, 1);
    return 1;
}

bool CMidiTrackIterator::MoveNextMeasure()
{
    if ((m_pMeasure == nullptr || m_pSystem == nullptr) && !m_bBefore)
        return false;
    m_bJumpPending = false;
    for (;;) {
        CMidiSystem* previous = m_pSystem;
        const bool placed = m_pMeasure != nullptr && m_pSystem != nullptr;
        if (previous != nullptr)
            m_nPlayOffset += previous->GetMeasureDuration();
        if (m_pOrder != nullptr) {
            if (placed) {
                ++m_nOrderIndex;
            } else {
                m_nOrderIndex = 0;
                m_nPlayOffset = GetTimeForEntry(0);
            }
            m_pSystem = GetEntrySystem(m_nOrderIndex);
            if (previous != nullptr && m_pSystem != nullptr && previous->GetNextSystem() != m_pSystem)
                m_bJumpPending = true;
        } else if (placed) {
            m_pSystem = m_pSystem->GetNextSystem();
        } else {
            m_pSystem = m_pTrack != nullptr && m_pTrack->GetPart() != nullptr ? m_pTrack->GetPart()->GetFirstSystem()
                                                                               : nullptr;
            m_nPlayOffset = m_pSystem != nullptr ? m_pSystem->GetStartTime() : 0;
        }
        if (const int entered = EnterSystem(true); entered >= 0)
            return entered != 0;
    }
}

bool CMidiTrackIterator::MovePrevMeasure()
{
    if ((m_pMeasure == nullptr || m_pSystem == nullptr) && !m_bBefore)
        return false;
    m_bJumpPending = false;
    for (;;) {
        CMidiSystem* previous = m_pSystem;
        const bool fresh = m_pMeasure == nullptr || m_pSystem == nullptr;
        if (m_pOrder != nullptr) {
            if (fresh) {
                m_nOrderIndex = m_pOrder->GetSize() - 1;
                m_nPlayOffset = GetTimeForEntry(m_nOrderIndex);
            } else {
                --m_nOrderIndex;
            }
            m_pSystem = GetEntrySystem(m_nOrderIndex);
            if (m_pSystem != nullptr && !fresh)
                m_nPlayOffset -= m_pSystem->GetMeasureDuration();
            if (previous != nullptr && m_pSystem != nullptr && previous->GetPrevSystem() != m_pSystem)
                m_bJumpPending = true;
        } else if (!fresh) {
            m_pSystem = m_pSystem->GetPrevSystem();
            if (m_pSystem != nullptr)
                m_nPlayOffset -= m_pSystem->GetMeasureDuration();
        } else {
            m_pSystem = m_pTrack != nullptr && m_pTrack->GetPart() != nullptr ? m_pTrack->GetPart()->GetLastSystem()
                                                                               : nullptr;
            m_nPlayOffset = m_pSystem != nullptr ? m_pSystem->GetStartTime() : 0;
        }
        if (const int entered = EnterSystem(false); entered >= 0)
            return entered != 0;
    }
}

CMidiSystem* CMidiTrackIterator::GetPrevSystemInternal() const
{
    if (m_pOrder != nullptr)
        return m_nOrderIndex > 0 ? GetEntrySystem(m_nOrderIndex - 1) : nullptr;
    return m_pSystem != nullptr ? m_pSystem->GetPrevSystem() : nullptr;
}

CMidiSystem* CMidiTrackIterator::GetNextSystemInternal() const
{
    if (m_pOrder != nullptr)
        return GetEntrySystem(m_nOrderIndex + 1);
    return m_pSystem != nullptr ? m_pSystem->GetNextSystem() : nullptr;
}

CMidiSystem* CMidiTrackIterator::GetPrevSystem() const
{
    return m_bForward ? GetPrevSystemInternal() : GetNextSystemInternal();
}

CMidiSystem* CMidiTrackIterator::GetNextSystem() const
{
    return m_bForward ? GetNextSystemInternal() : GetPrevSystemInternal();
}

long CMidiTrackIterator::GetCurrentAbsTime(MidiTimeType type) const
{
    if (m_bBefore)
        return m_bForward ? LONG_MIN : LONG_MAX;
    if (m_Location.m_pEvent != nullptr)
        return m_Location.m_pEvent->GetTime(type) + m_nPlayOffset;
    if (m_Location.m_pMeasure != nullptr)
        return m_bForward || m_pSystem == nullptr ? m_nPlayOffset : m_nPlayOffset + m_pSystem->GetMeasureDuration();
    return m_bForward ? LONG_MAX : LONG_MIN;
}

// ---------------------------------------------------------------------------
// Flat iterator.

CMidiFlatIterator::CMidiFlatIterator(bool forward, bool ownsOrders) : m_bOwnsOrders(ownsOrders), m_bForward(forward)
{
}

CMidiFlatIterator::CMidiFlatIterator(bool forward, CMidi* midi, bool followOrders)
    : m_bOwnsOrders(true), m_bForward(forward)
{
    if (midi == nullptr)
        return;
    m_orders.assign(static_cast<std::size_t>(midi->GetNumParts()), nullptr);
    for (int p = 0; p < midi->GetNumParts(); ++p) {
        CMidiPart* part = midi->GetPart(p);
        CPlaybackOrder* order = followOrders ? PlaybackOrderOf(part) : nullptr;
        m_orders[static_cast<std::size_t>(p)] = order;
        for (int t = 0; t < part->GetNumTracks(); ++t)
            AddTrack(part->GetTrack(t), order);
    }
}

CMidiFlatIterator::CMidiFlatIterator(bool forward, CMidiPart* part, CPlaybackOrder* order, bool ownsOrder)
    : m_bOwnsOrders(ownsOrder), m_bForward(forward)
{
    if (part == nullptr)
        return;
    SetOrder(part->GetPartIndex(), order);
    for (int t = 0; t < part->GetNumTracks(); ++t)
        AddTrack(part->GetTrack(t), order);
}

CMidiFlatIterator::CMidiFlatIterator(bool forward, const std::vector<CMidiTrack*>& tracks, bool followOrders,
                                     bool followSelection)
    : m_bOwnsOrders(true), m_bForward(forward)
{
    for (CMidiTrack* track : tracks) {
        if (track == nullptr || track->GetPart() == nullptr)
            continue;
        const int index = track->GetPart()->GetPartIndex();
        if (static_cast<int>(m_orders.size()) <= index)
            m_orders.resize(static_cast<std::size_t>(index) + 1, nullptr);
        if (followOrders && m_orders[static_cast<std::size_t>(index)] == nullptr)
            m_orders[static_cast<std::size_t>(index)] = PlaybackOrderOf(track->GetPart(), followSelection);
        AddTrack(track, m_orders[static_cast<std::size_t>(index)]);
    }
}

CMidiFlatIterator::CMidiFlatIterator(bool forward, const std::vector<CMidiTrack*>& tracks, CPlaybackOrder* order,
                                     bool ownsOrder)
    : m_bOwnsOrders(ownsOrder), m_bForward(forward)
{
    for (CMidiTrack* track : tracks) {
        if (track == nullptr || track->GetPart() == nullptr)
            continue;
        SetOrder(track->GetPart()->GetPartIndex(), order);
        AddTrack(track, order);
    }
}

CMidiFlatIterator::~CMidiFlatIterator()
{
    for (CMidiTrackIterator* iterator : m_iterators)
        delete iterator;
    if (m_bOwnsOrders) {
        // An order held in several slots goes once.
        const std::set<CPlaybackOrder*> orders(m_orders.begin(), m_orders.end());
        for (CPlaybackOrder* order : orders)
            delete order;
    }
}

void CMidiFlatIterator::SetOrder(int partIndex, CPlaybackOrder* order)
{
    if (partIndex < 0)
        return;
    if (static_cast<int>(m_orders.size()) <= partIndex)
        m_orders.resize(static_cast<std::size_t>(partIndex) + 1, nullptr);
    m_orders[static_cast<std::size_t>(partIndex)] = order;
}

void CMidiFlatIterator::AddTrack(CMidiTrack* track, CPlaybackOrder* order)
{
    if (track != nullptr)
        m_iterators.push_back(new CMidiTrackIterator(m_bForward, track, order, false));
}

CMidiTrackIterator* CMidiFlatIterator::Front() const
{
    if (m_iterators.empty())
        return nullptr;
    return m_bForward ? m_iterators.front() : m_iterators.back();
}

bool CMidiFlatIterator::Precedes(const CMidiTrackIterator* a, const CMidiTrackIterator* b, MidiTimeType type)
{
    const long ta = a->GetCurrentAbsTime(type);
    const long tb = b->GetCurrentAbsTime(type);
    if (ta != tb)
        return ta < tb;
    const CMidiPart* pa = a->GetTrack() != nullptr ? a->GetTrack()->GetPart() : nullptr;
    const CMidiPart* pb = b->GetTrack() != nullptr ? b->GetTrack()->GetPart() : nullptr;
    if (pa != nullptr && pa == pb && a->IsValid() && b->IsValid()) {
        if (a->GetOrder() != nullptr) {
            const int ib = b->GetOrder() != nullptr ? b->GetOrderIndex() : -1;
            if (a->GetOrderIndex() != ib)
                return a->GetOrderIndex() < ib;
        } else if (a->GetCurrentSystem() != nullptr && b->GetCurrentSystem() != nullptr &&
                   a->GetCurrentSystem()->GetNumber() != b->GetCurrentSystem()->GetNumber()) {
            return a->GetCurrentSystem()->GetNumber() < b->GetCurrentSystem()->GetNumber();
        }
        const bool ma = a->m_Location.IsMarker();
        const bool mb = b->m_Location.IsMarker();
        if (ma != mb)
            return ma;
    }
    const int na = a->GetTrack() != nullptr ? a->GetTrack()->GetAbsTrackNo() : 0;
    const int nb = b->GetTrack() != nullptr ? b->GetTrack()->GetAbsTrackNo() : 0;
    return na < nb;
}

void CMidiFlatIterator::Sort()
{
    const MidiTimeType type = m_nTimeType;
    std::stable_sort(m_iterators.begin(), m_iterators.end(),
                     [type](const CMidiTrackIterator* a, const CMidiTrackIterator* b) { return Precedes(a, b, type); });
}

void CMidiFlatIterator::CopyFront()
{
    if (const CMidiTrackIterator* front = Front())
        m_Location = front->m_Location;
}

void CMidiFlatIterator::ResetEach(MidiTimeType type, bool forward,
                                  const std::function<void(CMidiTrackIterator*)>& reset)
{
    m_nTimeType = type;
    for (CMidiTrackIterator* iterator : m_iterators)
        reset(iterator);
    m_bForward = forward;
    Sort();
    CopyFront();
}

void CMidiFlatIterator::Reset(MidiTimeType type, long time)
{
    ResetEach(type, m_bForward, [&](CMidiTrackIterator* i) { i->Reset(type, time); });
}

void CMidiFlatIterator::ResetDir(bool forward, MidiTimeType type, long time)
{
    ResetEach(type, forward, [&](CMidiTrackIterator* i) { i->ResetDir(forward, type, time); });
}

void CMidiFlatIterator::ResetScoreTime(MidiTimeType type, long time)
{
    ResetEach(type, m_bForward, [&](CMidiTrackIterator* i) { i->ResetScoreTime(type, time); });
}

void CMidiFlatIterator::ResetDirScoreTime(bool forward, MidiTimeType type, long time)
{
    ResetEach(type, forward, [&](CMidiTrackIterator* i) { i->ResetDirScoreTime(forward, type, time); });
}

namespace {

long TimeOfPart(const CMidiTrackIterator* iterator, const std::vector<long>& times)
{
    const CMidiPart* part = iterator->GetTrack() != nullptr ? iterator->GetTrack()->GetPart() : nullptr;
    const std::size_t index = part != nullptr ? static_cast<std::size_t>(part->GetPartIndex()) : 0;
    return index < times.size() ? times[index] : (times.empty() ? -1 : times[0]);
}

} // namespace

void CMidiFlatIterator::Reset(MidiTimeType type, const std::vector<long>& times)
{
    ResetEach(type, m_bForward, [&](CMidiTrackIterator* i) { i->Reset(type, TimeOfPart(i, times)); });
}

void CMidiFlatIterator::ResetScoreTime(MidiTimeType type, const std::vector<long>& times)
{
    ResetEach(type, m_bForward, [&](CMidiTrackIterator* i) { i->ResetScoreTime(type, TimeOfPart(i, times)); });
}

void CMidiFlatIterator::ReplaceFront()
{
    // The others stay in merge order: the front's place is found by halving
    // (a walk along them all made every step cost as many comparisons as
    // there are tracks), behind every one that precedes it.
    const MidiTimeType type = m_nTimeType;
    if (m_iterators.size() < 2)
        return;
    if (m_bForward) {
        CMidiTrackIterator* front = m_iterators.front();
        const auto ahead = [&](const CMidiTrackIterator* other) { return Precedes(other, front, type); };
        const auto place = std::partition_point(m_iterators.begin() + 1, m_iterators.end(), ahead);
        std::rotate(m_iterators.begin(), m_iterators.begin() + 1, place);
    } else {
        CMidiTrackIterator* front = m_iterators.back();
        const auto ahead = [&](const CMidiTrackIterator* other) { return !Precedes(front, other, type); };
        const auto place = std::partition_point(m_iterators.begin(), m_iterators.end() - 1, ahead);
        std::rotate(place, m_iterators.end() - 1, m_iterators.end());
    }
}

bool CMidiFlatIterator::MoveNext()
{
    if (m_iterators.empty())
        return false;
    do {
        Front()->MoveNext();
        ReplaceFront();
    } while (Front()->IsBefore());
    CopyFront();
    CMidiTrackIterator* front = Front();
    if (m_Location.m_pEvent == nullptr && !front->IsAfter()) {
        // One marker per part: the part's other tracks pass theirs.
        const CMidiPart* part = front->GetTrack() != nullptr ? front->GetTrack()->GetPart() : nullptr;
        bool passed = false;
        for (CMidiTrackIterator* other : m_iterators)
            if (other != front && other->GetTrack() != nullptr && other->GetTrack()->GetPart() == part) {
                other->MoveNext();
                passed = true;
            }
        // The others are in order still when no other track of the part moved.
        if (!passed)
            return !front->IsAfter();
        const MidiTimeType type = m_nTimeType;
        const auto less = [type](const CMidiTrackIterator* a, const CMidiTrackIterator* b) {
            return Precedes(a, b, type);
        };
        if (m_bForward)
            std::stable_sort(m_iterators.begin() + 1, m_iterators.end(), less);
        else
            std::stable_sort(m_iterators.begin(), m_iterators.end() - 1, less);
    }
    return !front->IsAfter();
}

void CMidiFlatIterator::SetForward(bool forward)
{
    if (forward == m_bForward)
        return;
    const CMidiTrackIterator* front = Front();
    for (CMidiTrackIterator* iterator : m_iterators) {
        iterator->SetForward(forward);
        if (iterator != front)
            iterator->MoveNext();
    }
    m_bForward = forward;
    std::reverse(m_iterators.begin(), m_iterators.end());
    const MidiTimeType type = m_nTimeType;
    std::stable_sort(m_iterators.begin(), m_iterators.end(),
                     [type](const CMidiTrackIterator* a, const CMidiTrackIterator* b) {
                         return a->GetCurrentAbsTime(type) < b->GetCurrentAbsTime(type);
                     });
}

void CMidiFlatIterator::InsertTrack(CMidiTrack* track)
{
    if (track == nullptr || track->GetPart() == nullptr)
        return;
    const int index = track->GetPart()->GetPartIndex();
    if (static_cast<int>(m_orders.size()) <= index)
        m_orders.resize(static_cast<std::size_t>(index) + 1, nullptr);
    if (m_orders[static_cast<std::size_t>(index)] == nullptr && m_bOwnsOrders)
        m_orders[static_cast<std::size_t>(index)] = PlaybackOrderOf(track->GetPart());
    InsertIterator(new CMidiTrackIterator(m_bForward, track, m_orders[static_cast<std::size_t>(index)], false));
}

void CMidiFlatIterator::InsertIterator(CMidiTrackIterator* iterator)
{
    if (iterator == nullptr)
        return;
    const long now = m_iterators.empty() ? -1 : GetCurrentPlayTime();
    m_iterators.push_back(iterator);
    iterator->Reset(m_nTimeType, now == LONG_MIN || now == LONG_MAX ? -1 : now);
    Sort();
    if (!Front()->IsValid())
        MoveNext();
    CopyFront();
}

void CMidiFlatIterator::OnTrackRemoved(CMidiTrack* track)
{
    const auto it = std::find_if(m_iterators.begin(), m_iterators.end(),
                                 [track](const CMidiTrackIterator* i) { return i->GetTrack() == track; });
    if (it == m_iterators.end())
        return;
    delete *it;
    m_iterators.erase(it);
    if (m_iterators.empty()) {
        m_Location = CMidiLocation();
        return;
    }
    if (!Front()->IsValid())
        MoveNext();
    CopyFront();
}

void CMidiFlatIterator::OnEventRemoved(CMidiTrackEvent* event)
{
    if (event == nullptr || m_iterators.empty())
        return;
    // A lasting event takes its end event with it: no iterator may stay on either.
    const auto* lasting = dynamic_cast<const CMidiDurationEvent*>(event);
    const CMidiTrackEvent* end = lasting != nullptr ? lasting->GetEnd() : nullptr;
    for (CMidiTrackIterator* iterator : m_iterators)
        while (iterator->m_Location.m_pEvent != nullptr &&
               (iterator->m_Location.m_pEvent == event || iterator->m_Location.m_pEvent == end))
            iterator->MoveNext();
    Sort();
    if (!Front()->IsValid())
        MoveNext();
    CopyFront();
}

CMidiSystem* CMidiFlatIterator::GetCurrentSystem() const
{
    const CMidiTrackIterator* front = Front();
    return front != nullptr ? front->GetCurrentSystem() : nullptr;
}

long CMidiFlatIterator::GetCurrentAbsTime(MidiTimeType type) const
{
    const CMidiTrackIterator* front = Front();
    if (front == nullptr)
        return m_bForward ? LONG_MAX : LONG_MIN;
    return front->GetCurrentAbsTime(type);
}

bool CMidiFlatIterator::IsBefore() const
{
    const CMidiTrackIterator* front = Front();
    return front != nullptr && front->IsBefore();
}

bool CMidiFlatIterator::IsAfter() const
{
    const CMidiTrackIterator* front = Front();
    return front == nullptr || front->IsAfter();
}

} // namespace qn
