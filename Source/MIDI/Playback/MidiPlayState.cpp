#include "MIDI/Playback/MidiPlayState.h"

#include "MIDI/Model/MidiChannelEvent.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Playback/PlayHighlight.h"
#include "MIDI/Timer/MidiTimerDll.h"

#include <algorithm>
#include <limits>

namespace qn {

namespace {

constexpr int kMetaTempo = 81;
constexpr std::uint32_t kCommandResync = 0x96000000;  // 150: the clock goes on at a play time

void* IdToRecord(std::uint64_t id)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

// The key of a note in the note-off table; beyond the table without an
// instrument.
int NoteOffKey(const CMidiNote* note)
{
    const CMidiInstrument* instrument = note->GetInstrument();
    const int channel = instrument != nullptr ? (instrument->GetChannel() & 0xFF) : 255;
    return channel * 128 + note->GetPitch();
}

} // namespace

CMidiPlayState::CMidiPlayState(CMidiState* owner) : m_pOwner(owner)
{
    m_hBuffer = CMidiTimerDll::AllocCircularBuffer(kBufferPlaces);
}

CMidiPlayState::~CMidiPlayState()
{
    if (m_hBuffer != 0)
        CMidiTimerDll::FreeCircularBuffer(m_hBuffer);
}

bool CMidiPlayState::IsFull() const
{
    return m_hBuffer != 0 && CMidiTimerDll::IsBufFull(m_hBuffer) != 0;
}

void* CMidiPlayState::Remember(const CMidiLocation& location)
{
    const std::uint64_t id = m_nNextId++;
    m_buffered.push_back({id, location});
    return IdToRecord(id);
}

void CMidiPlayState::Put(std::int64_t tick, std::uint32_t forward, std::uint32_t backward, void* forwardLocation,
                         void* backwardLocation)
{
    MIDIBUFEVENT record;
    record.tick = tick;
    record.dwForward = forward;
    record.dwBackward = backward;
    record.pForwardLocation = forwardLocation;
    record.pBackwardLocation = backwardLocation;
    CMidiTimerDll::PutEvent(m_hBuffer, &record);
}

void CMidiPlayState::ClearNoteOffTimes()
{
    if (m_pNoteOffTimes != nullptr)
        m_pNoteOffTimes->fill(std::numeric_limits<std::int64_t>::min());
}

void CMidiPlayState::ClearSounding()
{
    CMidi* midi = m_pOwner != nullptr ? m_pOwner->GetMidi() : nullptr;
    m_sounding.assign(static_cast<std::size_t>(midi != nullptr ? midi->GetNumParts() : 0), {});
}

void CMidiPlayState::Reset()
{
    if (m_hBuffer == 0)
        m_hBuffer = CMidiTimerDll::AllocCircularBuffer(kBufferPlaces);
    else
        CMidiTimerDll::ClearCircularBuffer(m_hBuffer);
    DeleteBufferedEvents();
    UnhighlightNotes();
    m_pIterator.reset();
    ClearNoteOffTimes();
}

void CMidiPlayState::DeleteBufferedEvents()
{
    m_buffered.clear();
    for (auto& list : m_sounding)
        list.clear();
}

void CMidiPlayState::UnhighlightNotes()
{
    std::vector<CMidiLocation> highlighted = std::move(m_highlighted);
    m_highlighted.clear();
    const auto& send = GetMidiPlaybackViews().updateAllViews;
    if (!send || m_pOwner == nullptr)
        return;
    for (const CMidiLocation& location : highlighted) {
        CPlayHighlight hint(location, false);
        send(m_pOwner->GetMidi(), 1, &hint);
    }
}

bool CMidiPlayState::IsShuttleForward() const
{
    return m_pIterator == nullptr || m_pIterator->IsForward();
}

void CMidiPlayState::UpdateLocations(bool byScoreTime, std::int64_t tick)
{
    UnhighlightNotes();
    if (m_pOwner == nullptr || m_pOwner->GetMidi() == nullptr)
        return;
    const bool followOrder = !m_pOwner->IsRecording() && !m_pOwner->IsShuttle();
    if (m_pIterator != nullptr && (m_pIterator->GetOrderForPart(0) != nullptr) != followOrder)
        m_pIterator.reset();
    if (m_pIterator == nullptr)
        m_pIterator = std::make_unique<CMidiFlatIterator>(true, m_pOwner->GetMidi(), followOrder);
    if (byScoreTime)
        m_pIterator->ResetScoreTime(kMidiPlayTime, static_cast<long>(tick));
    else
        m_pIterator->Reset(kMidiPlayTime, static_cast<long>(tick));
    m_pIterator->MoveNext();
}

void CMidiPlayState::OnStart()
{
    if (m_pNoteOffTimes == nullptr)
        m_pNoteOffTimes = std::make_unique<std::array<std::int64_t, kNoteOffKeys>>();
    ClearNoteOffTimes();
    if (m_pOwner == nullptr)
        return;
    UpdateLocations(m_pOwner->IsShuttle(), m_pOwner->GetCurrentPlayTime());
    ClearSounding();
    if (m_pOwner->IsShuttle()) {
        m_nShuttlePosition = m_pOwner->GetCurrentPlayTime();
        m_nShuttleLow = std::numeric_limits<std::int64_t>::min();
        m_nShuttleHigh = std::numeric_limits<std::int64_t>::max();
    } else {
        Put(m_pOwner->GetCurrentPlayTime(), 0, 0, nullptr, nullptr);
        if (!FillBuffer())
            m_pOwner->OnBufferEmpty();
    }
    CMidiTimerDll::SetPending_WM_TAKENEVENT(m_hBuffer, 0);
}

void CMidiPlayState::OnStop()
{
    CMidiTimerDll::ClearCircularBuffer(m_hBuffer);
    DeleteBufferedEvents();
    UnhighlightNotes();
    m_pIterator.reset();
}

std::vector<CMidiNote*>* CMidiPlayState::SoundingOf(const CMidiLocation& location)
{
    CMidiPart* part = location.GetPart();
    if (part == nullptr)
        return nullptr;
    const int index = part->GetPartIndex();
    if (index < 0)
        return nullptr;
    if (static_cast<std::size_t>(index) >= m_sounding.size())
        m_sounding.resize(static_cast<std::size_t>(index) + 1);
    return &m_sounding[static_cast<std::size_t>(index)];
}

bool CMidiPlayState::ContinuesTie(CMidiTrackEvent* event) const
{
    auto* note = dynamic_cast<CMidiNote*>(event);
    CMidiNote* previous = note != nullptr ? note->GetPrevTiedNote() : nullptr;
    if (previous == nullptr)
        return false;
    if (previous->GetMeasure() == note->GetMeasure())
        return true;
    CMidiTrackIterator* front = m_pIterator != nullptr ? m_pIterator->Front() : nullptr;
    CMidiMeasure* measure = previous->GetMeasure();
    return front != nullptr && measure != nullptr && measure->GetSystem() != nullptr &&
           measure->GetSystem() == front->GetPrevSystem();
}

bool CMidiPlayState::FillBuffer()
{
    if (m_pOwner == nullptr || m_pOwner->GetMidi() == nullptr || m_pIterator == nullptr)
        return false;
    CMidi* midi = m_pOwner->GetMidi();
    if (m_pIterator->IsAfter() && !DoLoop(m_pIterator->GetCurrentAbsTime(kMidiPlayTime)))
        return false;
    if (IsFull())
        return true;
    bool resume = m_pIterator->IsValid() && m_pIterator->m_Location.m_nMessage > 0;
    for (;;) {
        if (!resume && !m_pIterator->MoveNext())
            return true;
        resume = false;
        CMidiLocation& location = m_pIterator->m_Location;
        CMidiTrackEvent* event = location.GetEvent();
        const std::int64_t t = m_pIterator->GetCurrentAbsTime(kMidiPlayTime);
        const std::int64_t tick = t - m_pOwner->GetPlayTimeOffset();
        const std::int64_t endPlay = m_pOwner->GetEndPlayTime();
        if (endPlay >= 0 && t > endPlay)
            return DoLoop(endPlay);
        if (event == nullptr) {
            // A jump marker: the order goes on in a measure that does not
            // follow the last one.
            ClearNoteOffTimes();
            if (location.GetPart() == nullptr)
                continue;
            if (!TerminatePlayingNotes(tick, location))
                return true;
            Put(tick, 0, 0, Remember(location), nullptr);
            if (IsFull())
                return true;
            continue;
        }
        const int status = event->GetStatus();
        if (endPlay >= 0 && t >= endPlay && status == CMidiTrackEvent::kNoteOn)
            continue;
        if (status == CMidiTrackEvent::kMeta && event->GetSubType() == kMetaTempo) {
            CMidiTrack* track = event->GetTrack();
            if (track == nullptr || track != midi->GetTempoTrack())
                continue;
        }
        if (!event->IsEventVisible(kMidiPlayTime))
            continue;
        if (status == CMidiTrackEvent::kNoteOn && ContinuesTie(event))
            continue;
        const int first = std::max(location.m_nMessage, 1);
        const int count = event->GetNumMessages();
        if (first == 1) {
            if (status == CMidiTrackEvent::kNoteOff) {
                if (first > count || !RemovePlayingNote(location))
                    continue;
            } else if (status == CMidiTrackEvent::kNoteOn) {
                AddPlayingNote(location);
            }
        }
        for (int j = first; j <= count; ++j) {
            if (IsFull()) {
                location.m_nMessage = j;
                return true;
            }
            CMidiLocation entry = location;
            entry.m_nMessage = j;
            Put(tick, event->GetShortMessage(j), 0, Remember(entry), nullptr);
        }
        location.m_nMessage = count + 1;
    }
}

bool CMidiPlayState::TerminatePlayingNotes(std::int64_t tick, const CMidiLocation& marker)
{
    std::vector<CMidiNote*>* sounding = SoundingOf(marker);
    if (sounding == nullptr)
        return true;
    CMidiMeasure* measure = marker.GetPlayingMeasure();
    std::size_t handled = 0;
    bool full = false;
    for (; handled < sounding->size(); ++handled) {
        if (IsFull()) {
            full = true;
            break;
        }
        CMidiNote* note = (*sounding)[handled];
        CMidiDurationEndEvent* end = note->GetTiedEnd();
        if (end == nullptr)
            continue;
        CMidiLocation location;
        location.Set(end, measure, 1);
        void* id = Remember(location);
        Put(tick, end->GetShortMessage(1), end->GetShortMessage(-1), id, id);
    }
    sounding->erase(sounding->begin(), sounding->begin() + static_cast<std::ptrdiff_t>(handled));
    return !full;
}

void CMidiPlayState::AddPlayingNote(const CMidiLocation& location)
{
    auto* note = dynamic_cast<CMidiNote*>(location.GetEvent());
    if (note == nullptr)
        return;
    if (std::vector<CMidiNote*>* sounding = SoundingOf(location))
        sounding->push_back(note->GetFirstTiedNote() != nullptr ? note->GetFirstTiedNote() : note);
    if (m_pNoteOffTimes == nullptr)
        return;
    const int key = NoteOffKey(note);
    CMidiDurationEndEvent* end = note->GetTiedEnd() != nullptr ? note->GetTiedEnd() : note->GetEnd();
    if (key < 0 || key >= kNoteOffKeys || end == nullptr)
        return;
    std::int64_t& entry = (*m_pNoteOffTimes)[static_cast<std::size_t>(key)];
    entry = std::max<std::int64_t>(entry, end->GetAbsTime());
}

bool CMidiPlayState::RemovePlayingNote(const CMidiLocation& location)
{
    auto* end = dynamic_cast<CMidiDurationEndEvent*>(location.GetEvent());
    if (end == nullptr)
        return true;
    auto* note = dynamic_cast<CMidiNote*>(end->GetOwner());
    if (note == nullptr && end->GetChainStart() != nullptr)
        note = end->GetChainStart();
    if (note == nullptr)
        return true;
    CMidiNote* first = note->GetFirstTiedNote() != nullptr ? note->GetFirstTiedNote() : note;
    if (std::vector<CMidiNote*>* sounding = SoundingOf(location))
        sounding->erase(std::remove(sounding->begin(), sounding->end(), first), sounding->end());
    const int key = NoteOffKey(note);
    if (m_pNoteOffTimes == nullptr || key < 0 || key >= kNoteOffKeys)
        return true;
    return end->GetAbsTime() >= (*m_pNoteOffTimes)[static_cast<std::size_t>(key)];
}

bool CMidiPlayState::DoLoop(std::int64_t tick)
{
    if (m_pOwner == nullptr || !m_pOwner->IsLoop())
        return false;
    m_pOwner->UpdateTimesFromScoreTime(m_pOwner->GetStartScoreTime(), false);
    const std::int64_t p = m_pOwner->GetCurrentPlayTime();
    const std::uint32_t word = kCommandResync | (static_cast<std::uint32_t>(p) & 0xFFFFFF);
    Put(tick, word, word, nullptr, nullptr);
    ClearSounding();
    UpdateLocations(false, p);
    ClearNoteOffTimes();
    return true;
}

bool CMidiPlayState::OnBufferEmpty()
{
    if (m_pOwner != nullptr && m_pOwner->IsShuttle())
        return FillShuttleBuffer();
    return FillBuffer() || !m_buffered.empty();
}

void CMidiPlayState::OnEventPlayed(std::uint64_t location, std::uint32_t generation)
{
    // A record of an earlier filling names nothing kept now.
    if (location != 0 && generation == CMidiTimerDll::CBufGetGeneration(m_hBuffer)) {
        auto found = std::find_if(m_buffered.begin(), m_buffered.end(),
                                  [location](const Buffered& entry) { return entry.id == location; });
        if (found != m_buffered.end()) {
            ++found;
            std::list<Buffered> played;
            played.splice(played.begin(), m_buffered, m_buffered.begin(), found);
            for (const Buffered& entry : played)
                if (entry.location.GetEvent() != nullptr)
                    OnEventPlayed(entry.location, entry.location.GetEvent());
        }
    }
    CMidiTimerDll::SetPending_WM_TAKENEVENT(m_hBuffer, 0);
}

void CMidiPlayState::OnEventPlayed(const CMidiLocation& location, CMidiTrackEvent* event)
{
    CMidi* midi = m_pOwner != nullptr ? m_pOwner->GetMidi() : nullptr;
    if (midi == nullptr || event == nullptr)
        return;
    if (CMidiPart* part = location.GetPart()) {
        const int index = part->GetPartIndex();
        auto& times = m_pOwner->m_partScoreTimes;
        const std::int64_t time = location.GetEventTime();
        if (index >= 0 && static_cast<std::size_t>(index) < times.size())
            times[static_cast<std::size_t>(index)] = time;
        if (index == 0 || times.empty() || times.front() < 0)
            m_pOwner->m_nCurrentScoreTime = time;
    }
    const int status = event->GetStatus();
    const int message = location.m_nMessage;
    if ((status == CMidiTrackEvent::kNoteOn || status == CMidiTrackEvent::kNoteOff) && message == 1) {
        const bool on = status == CMidiTrackEvent::kNoteOn;
        if (const auto& send = GetMidiPlaybackViews().updateAllViews) {
            CPlayHighlight hint(location, on);
            send(midi, 1, &hint);
        }
        if (on) {
            m_highlighted.push_back(location);
        } else if (auto* end = dynamic_cast<CMidiDurationEndEvent*>(event)) {
            CMidiTrackEvent* owner = end->GetOwner();
            auto found = std::find_if(m_highlighted.begin(), m_highlighted.end(),
                                      [owner](const CMidiLocation& l) { return l.GetEvent() == owner; });
            if (found != m_highlighted.end())
                m_highlighted.erase(found);
        }
        return;
    }
    if (message != 1)
        return;
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    if (status == CMidiTrackEvent::kControlChange) {
        auto* control = dynamic_cast<CMidiControlEvent*>(event);
        CMidiInstrument* instrument = control != nullptr ? control->GetInstrument() : nullptr;
        if (control == nullptr || instrument == nullptr)
            return;
        const int value = (control->GetValue() >> 7) & 127;
        if (control->GetControllerNumber() == 10 && !instrument->IsPanSet())
            manager->UpdatePan(value, instrument);
        else if (control->GetControllerNumber() == 7 && !instrument->IsVolumeSet())
            manager->UpdateVolume(value, instrument);
    } else if (status == CMidiTrackEvent::kMeta && event->GetSubType() == kMetaTempo) {
        if (auto* tempo = dynamic_cast<CMidiTempo*>(event))
            m_pOwner->OnTempoPlayed(tempo->GetTempo());
    } else if (status == CMidiTrackEvent::kProgramChange) {
        if (auto* change = dynamic_cast<CMidiProgramChange*>(event))
            manager->UpdateInstrument(change->GetInstrumentType(), change->GetInstrument());
    }
}

bool CMidiPlayState::ShuttleTo(std::int64_t t)
{
    t = std::max<std::int64_t>(t, 0);
    if (m_pOwner == nullptr || m_pOwner->GetMidi() == nullptr || m_pIterator == nullptr) {
        m_nShuttlePosition = t;
        return false;
    }
    const std::int64_t old = m_nShuttlePosition;
    const bool forward = t >= old;
    if (t != old && forward != m_pIterator->IsForward()) {
        CMidiTimerDll::ClearCircularBuffer(m_hBuffer);
        m_buffered.clear();
        CMidiPlayback::GetInstance()->GoToTime(old);
        CMidiTimerDll::CBufSetDir(m_hBuffer, forward ? 1 : -1);
        m_pIterator->SetForward(forward);
    }
    m_nShuttleLow = std::min(old, t);
    m_nShuttleHigh = std::max(old, t);
    m_nShuttlePosition = t;
    return FillShuttleBuffer();
}

bool CMidiPlayState::FillShuttleBuffer()
{
    if (m_pOwner == nullptr || m_pOwner->GetMidi() == nullptr || m_pIterator == nullptr || m_pIterator->IsAfter())
        return false;
    if (IsFull())
        return true;
    int put = 0;
    const bool forward = m_pIterator->IsForward();
    bool resume = m_pIterator->IsValid() && m_pIterator->m_Location.m_nMessage != 0;
    for (;;) {
        if (!resume && !m_pIterator->MoveNext())
            break;
        resume = false;
        CMidiLocation& location = m_pIterator->m_Location;
        CMidiTrackEvent* event = location.GetEvent();
        if (event == nullptr)
            continue;
        const std::int64_t t = m_pIterator->GetCurrentAbsTime(kMidiPlayTime);
        if (forward) {
            if (t > m_nShuttleHigh) {
                location.m_nMessage = 1;  // taken up again by the next move
                break;
            }
            if (t < m_nShuttleLow)
                continue;
        } else {
            if (t < m_nShuttleLow) {
                location.m_nMessage = 1;
                break;
            }
            if (t > m_nShuttleHigh)
                continue;
        }
        if (event->GetStatus() == CMidiTrackEvent::kMeta || !event->IsEventVisible(kMidiPlayTime))
            continue;
        if (event->GetStatus() == CMidiTrackEvent::kNoteOn)
            if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && note->GetPrevTiedNote() != nullptr)
                continue;
        const int count = event->GetNumMessages();
        for (int j = std::max(std::abs(location.m_nMessage), 1); j <= count; ++j) {
            if (IsFull()) {
                location.m_nMessage = j;
                return true;
            }
            Put(t, event->GetShortMessage(j), event->GetShortMessage(-j), nullptr, nullptr);
            ++put;
        }
        location.m_nMessage = 0;
    }
    return put > 0;
}

void CMidiPlayState::TrackInserted(CMidiTrack* track)
{
    if (m_pIterator != nullptr)
        m_pIterator->InsertTrack(track);
}

void CMidiPlayState::TrackRemoved(CMidiTrack* track)
{
    const auto ofTrack = [track](const CMidiLocation& l) {
        return l.GetEvent() != nullptr ? l.GetEvent()->GetTrack() == track
                                       : (l.GetMeasure() != nullptr && l.GetMeasure()->GetTrack() == track);
    };
    m_highlighted.erase(std::remove_if(m_highlighted.begin(), m_highlighted.end(), ofTrack), m_highlighted.end());
    if (m_pIterator != nullptr)
        m_pIterator->OnTrackRemoved(track);
    m_buffered.remove_if([&ofTrack](const Buffered& entry) { return ofTrack(entry.location); });
    // Its notes sound no longer through this list.
    for (auto& list : m_sounding)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [track](CMidiNote* note) { return note->GetTrack() == track; }),
                   list.end());
}

void CMidiPlayState::EventRemoved(CMidiTrackEvent* event)
{
    auto found = std::find_if(m_highlighted.begin(), m_highlighted.end(),
                              [event](const CMidiLocation& l) { return l.GetEvent() == event; });
    if (found != m_highlighted.end())
        m_highlighted.erase(found);
    if (m_pIterator != nullptr)
        m_pIterator->OnEventRemoved(event);
    // A lasting event takes its end with it.
    CMidiTrackEvent* end = nullptr;
    if (auto* duration = dynamic_cast<CMidiDurationEvent*>(event))
        end = duration->GetEnd();
    m_buffered.remove_if([event, end](const Buffered& entry) {
        return entry.location.GetEvent() == event || (end != nullptr && entry.location.GetEvent() == end);
    });
    for (auto& list : m_sounding)
        list.erase(std::remove(list.begin(), list.end(), event), list.end());
}

void CMidiPlayState::Detach(CMidi* midi)
{
    if (m_pOwner != nullptr && midi == m_pOwner->GetMidi()) {
        m_pIterator.reset();
        UnhighlightNotes();
    }
}

} // namespace qn
