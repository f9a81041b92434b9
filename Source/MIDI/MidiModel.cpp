#include "MIDI/MidiModel.h"

#include <algorithm>

namespace qn {

void CMidiNote::GetMusicPitch(int pitch, int& octave, int& step, bool& black)
{
    const int semitone = (pitch % 12 + 12) % 12;
    octave = (pitch - semitone) / 12;
    // From E on the white keys are one semitone closer: close the gap.
    const int key = semitone > 4 ? semitone + 1 : semitone;
    black = key % 2 != 0;
    step = key / 2;
}

CString CMidiNote::GetReadableNoteShort(int pitch)
{
    int octave = 0;
    int step = 0;
    bool black = false;
    GetMusicPitch(pitch, octave, step, black);
    CString name("CDEFGAB"[step]);
    if (black)
        name += '#';
    return name;
}

namespace {

template <typename List>
auto FindByID(const List& list, uint32_t id) -> decltype(&*list.front())
{
    for (const auto& item : list)
        if (item->GetID() == id)
            return &*item;
    return nullptr;
}

} // namespace

CMidiTrackEvent* CMidiMeasure::InsertEvent(std::unique_ptr<CMidiTrackEvent> event)
{
    m_events.push_back(std::move(event));
    return m_events.back().get();
}

CMidiTrackEvent* CMidiMeasure::GetEventByID(uint32_t id) const { return FindByID(m_events, id); }

void CMidiMeasure::OpRemoveAllEvents(CScoreOperator*)
{
    // Front first, as the events came in.
    while (!m_events.empty())
        m_events.erase(m_events.begin());
}

CMidiMeasure* CMidiTrack::GetMeasureByID(uint32_t id) const
{
    for (CMidiMeasure* measure : m_measures)
        if (measure->GetID() == id)
            return measure;
    return nullptr;
}

CMidiMeasure* CMidiSystem::GetMeasureByID(uint32_t id) const { return FindByID(m_measures, id); }

CMidiTrack* CMidiPart::GetTrackByID(uint32_t id) const { return FindByID(m_tracks, id); }
CMidiSystem* CMidiPart::GetSystemByID(uint32_t id) const { return FindByID(m_systems, id); }

CMidiTrack* CMidiPart::GetTrack(int index) const
{
    return index >= 0 && index < GetTrackCount() ? m_tracks[static_cast<size_t>(index)].get() : nullptr;
}

CMidiSystem* CMidiPart::GetSystem(int index) const
{
    return index >= 0 && index < GetSystemCount() ? m_systems[static_cast<size_t>(index)].get() : nullptr;
}

void CMidiPart::LinkNewMeasure(CMidiTrack* track, CMidiSystem* system, uint32_t id)
{
    auto measure = std::make_unique<CMidiMeasure>(id);
    measure->m_pTrack = track;
    measure->m_pSystem = system;
    track->m_measures.push_back(measure.get());
    system->m_measures.push_back(std::move(measure));
}

CMidiTrack* CMidiPart::AddTrack(uint32_t id, const std::vector<uint32_t>& measureIds)
{
    m_tracks.push_back(std::make_unique<CMidiTrack>(id, this));
    CMidiTrack* track = m_tracks.back().get();
    for (size_t i = 0; i < m_systems.size(); ++i)
        LinkNewMeasure(track, m_systems[i].get(), i < measureIds.size() ? measureIds[i] : 0);
    return track;
}

CMidiSystem* CMidiPart::AddSystem(uint32_t id, const std::vector<uint32_t>& measureIds)
{
    m_systems.push_back(std::make_unique<CMidiSystem>(id, this));
    CMidiSystem* system = m_systems.back().get();
    for (size_t i = 0; i < m_tracks.size(); ++i)
        LinkNewMeasure(m_tracks[i].get(), system, i < measureIds.size() ? measureIds[i] : 0);
    return system;
}

CMidiMeasure* CMidiPart::GetMeasure(const CMidiTrack* track, const CMidiSystem* system) const
{
    if (!track || !system)
        return nullptr;
    for (CMidiMeasure* measure : track->m_measures)
        if (measure->GetSystem() == system)
            return measure;
    return nullptr;
}

CMidiPart* CMidi::GetPartByID(uint32_t id) const { return FindByID(m_parts, id); }

CMidiPart* CMidi::AddPart(uint32_t id)
{
    m_parts.push_back(std::make_unique<CMidiPart>(id));
    return m_parts.back().get();
}

// New documents.

CMidiMeasure* CMidiTrack::GetMeasure(int index) const
{
    return index >= 0 && index < GetMeasureCount() ? m_measures[static_cast<size_t>(index)] : nullptr;
}

void CMidiPart::InsertTrack(int index, CMidiTrack* track)
{
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), m_tracks.size());
    m_tracks.insert(m_tracks.begin() + static_cast<std::ptrdiff_t>(at), std::unique_ptr<CMidiTrack>(track));
    track->m_pPart = this;
    for (const auto& system : m_systems)
        LinkNewMeasure(track, system.get(), m_pMidi != nullptr ? m_pMidi->GenID() : 0);
}

CMidiSystem* CMidiPart::AppendNewSystem(bool)
{
    m_systems.push_back(std::make_unique<CMidiSystem>(m_pMidi != nullptr ? m_pMidi->GenID() : 0, this));
    CMidiSystem* system = m_systems.back().get();
    for (const auto& track : m_tracks)
        LinkNewMeasure(track.get(), system, m_pMidi != nullptr ? m_pMidi->GenID() : 0);
    return system;
}

void CMidi::SetNewCorrespondingScore(CScore* score)
{
    m_pScore = score;
}

void CMidi::RecalculateAllParts(bool)
{
    ++m_nRecalculations;
}

CMidiPart* CMidi::InsertNewPart(int index)
{
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), m_parts.size());
    auto it = m_parts.insert(m_parts.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<CMidiPart>(GenID()));
    CMidiPart* part = it->get();
    part->SetMidi(this);
    // Every part starts with its tempo track.
    part->InsertTrack(0, new CMidiTrack(GenID(), part, true));
    return part;
}

CMidiPart* CMidi::GetPart(int index) const
{
    return index >= 0 && index < GetPartCount() ? m_parts[static_cast<size_t>(index)].get() : nullptr;
}

// Playback timing of the least model: the first part's systems laid end to
// end, each as long as its time signature.

namespace {

CMidi::DestructionHook g_midiDestructionHook = nullptr;
// Ticks per quarter note of a system that belongs to no model.
constexpr long kDefaultDivision = 480;

long BeatLength(const CMidiSystem& system, long division)
{
    const long denominator = system.GetDenominator() > 0 ? system.GetDenominator() : 4;
    return std::max(1L, division * 4 / denominator);
}

long MeasureLength(const CMidiSystem& system, long division)
{
    return std::max(1L, BeatLength(system, division) * std::max(1, system.GetNumerator()));
}

} // namespace

long CMidiSystem::GetMeasureBaseDuration() const
{
    const CMidi* midi = m_pPart != nullptr ? m_pPart->GetMidi() : nullptr;
    return MeasureLength(*this, midi != nullptr ? midi->GetDivision() : kDefaultDivision);
}

long CMidiSystem::GetStartTime() const
{
    long start = 0;
    for (int i = 0; m_pPart != nullptr && i < m_pPart->GetSystemCount(); ++i) {
        const CMidiSystem* system = m_pPart->GetSystem(i);
        if (system == this)
            return start;
        start += system->GetMeasureBaseDuration();
    }
    return 0;
}

CMidi::~CMidi()
{
    if (g_midiDestructionHook != nullptr)
        g_midiDestructionHook(this);
}

CMidi::DestructionHook CMidi::SetDestructionHook(DestructionHook hook)
{
    DestructionHook previous = g_midiDestructionHook;
    g_midiDestructionHook = hook;
    return previous;
}

CMidiState* CMidi::CreateState(bool record)
{
    if (!m_bStateCreated) {
        m_bStateCreated = true;
        m_state.SetRecording(record);
    }
    return &m_state;
}

long CMidi::GetPlayStartTime() const
{
    return m_bPlayRangeSet ? m_nPlayStart : 0;
}

long CMidi::GetPlayEndTime() const
{
    if (m_bPlayRangeSet)
        return m_nPlayEnd;
    const CMidiPart* part = GetPart(0);
    return part != nullptr ? GetTimeForMeasureBeat(part->GetSystemCount(), 0, 0) : 0;
}

void CMidi::SetPlayRange(long start, long end)
{
    m_bPlayRangeSet = true;
    m_nPlayStart = start;
    m_nPlayEnd = end;
}

void CMidi::GetMeasureBeatForTime(long time, int& measure, int& beat, int& tick) const
{
    measure = beat = tick = 0;
    const CMidiPart* part = GetPart(0);
    if (part == nullptr || part->GetSystemCount() == 0)
        return;
    long start = 0;
    for (int i = 0; i < part->GetSystemCount(); ++i) {
        const CMidiSystem& system = *part->GetSystem(i);
        const long length = MeasureLength(system, m_nDivision);
        if (time < start + length || i + 1 == part->GetSystemCount()) {
            const long offset = std::max(0L, time - start);
            const long beatLength = BeatLength(system, m_nDivision);
            measure = i;
            beat = static_cast<int>(offset / beatLength);
            tick = static_cast<int>(offset % beatLength);
            return;
        }
        start += length;
    }
}

long CMidi::GetTimeForMeasureBeat(int measure, int beat, int tick) const
{
    const CMidiPart* part = GetPart(0);
    if (part == nullptr || part->GetSystemCount() == 0)
        return 0;
    measure = std::max(0, measure);
    long start = 0;
    const CMidiSystem* system = part->GetSystem(0);
    for (int i = 0; i < measure; ++i) {
        system = part->GetSystem(std::min(i, part->GetSystemCount() - 1));
        start += MeasureLength(*system, m_nDivision);
    }
    system = part->GetSystem(std::min(measure, part->GetSystemCount() - 1));
    return start + beat * BeatLength(*system, m_nDivision) + tick;
}

} // namespace qn
