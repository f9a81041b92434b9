#include "MIDI/Files/MidiFileWriter.h"

#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Files/MidiFileHelper.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiIterators.h"
#include "MIDI/Model/MidiTempo.h"

#include <algorithm>
#include <map>

namespace qn {

namespace {

constexpr int64_t kHeaderSize = 14;
constexpr int64_t kChunkHeaderSize = 8;
constexpr int64_t kReserve = 1024;
// The largest division a header word holds as ticks (the top bit set
// would make it a time code).
constexpr long kMaxDivision = 32767;

bool WriteId(CMidiFileHelper& file, const char* id)
{
    return file.WriteBytes(4, reinterpret_cast<const unsigned char*>(id));
}

// An instrument name whose channel prefix the chunk already holds just
// before it, at the same time.
bool PrefixStandsBefore(const CMidiTrackEvent* last, const CMidiTrackEvent* event, long delta)
{
    const auto* name = dynamic_cast<const CMidiInstrumentNameText*>(event);
    const auto* prefix = dynamic_cast<const CMidiMetaNumber*>(last);
    return name != nullptr && name->GetInstrument() != nullptr && prefix != nullptr && delta == 0 &&
           prefix->GetMetaType() == CMidiMetaEvent::kChannelPrefix &&
           prefix->GetValue() == static_cast<unsigned>(name->GetInstrument()->GetChannel() & 0xFF);
}

// A later part's tempo track holds only what the first one carries for the
// whole model (tempi, signatures) unless it is a track of its own, as each
// track of a format-2 file is read into a part of its own.
bool HoldsEventsOfItsOwn(const CMidiTrack* track)
{
    for (const CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
         measure = measure->GetNextMeasure())
        for (int i = 0; i < measure->GetNumEvents(); ++i) {
            const CMidiTrackEvent* event = measure->GetEvent(i);
            if (dynamic_cast<const CMidiMetaEOT*>(event) == nullptr &&
                dynamic_cast<const CMidiTempo*>(event) == nullptr &&
                dynamic_cast<const CMidiTimeSignature*>(event) == nullptr &&
                dynamic_cast<const CMidiMetaKeySignature*>(event) == nullptr)
                return true;
        }
    return false;
}

// A tempo that a later tempo of its measure at the same moment replaces:
// of several tempi at one moment (the default tempo and the mark at a
// score's start) only the last one holds, and only it is written.
bool IsReplacedTempo(const CMidiTrackEvent* event, MidiTimeType timeType)
{
    if (dynamic_cast<const CMidiTempo*>(event) == nullptr)
        return false;
    const CMidiMeasure* measure = event->GetMeasure();
    if (measure == nullptr)
        return false;
    bool after = false;
    for (int i = 0; i < measure->GetNumEvents(); ++i) {
        const CMidiTrackEvent* other = measure->GetEvent(i);
        if (other == event) {
            after = true;
            continue;
        }
        if (after && dynamic_cast<const CMidiTempo*>(other) != nullptr && other->IsEventVisible(timeType) &&
            other->GetTime(timeType) == event->GetTime(timeType))
            return true;
    }
    return false;
}

} // namespace

void CMidiFileWriter::PendingChains::Add(CMidiNote* first)
{
    if (m_places.count(first) == 0)
        m_places.emplace(first, m_order.insert(m_order.end(), first));
}

void CMidiFileWriter::PendingChains::Remove(CMidiNote* first)
{
    const auto found = m_places.find(first);
    if (found == m_places.end())
        return;
    m_order.erase(found->second);
    m_places.erase(found);
}

void CMidiFileWriter::PendingChains::Clear()
{
    m_order.clear();
    m_places.clear();
}

CMidiFileWriter::CMidiFileWriter(CMidi* midi) : m_pMidi(midi) {}

CMidiFileWriter::~CMidiFileWriter() = default;

bool CMidiFileWriter::WriteToMIDIFile(int timeType, const char* path)
{
    if (m_pMidi == nullptr || path == nullptr || *path == '\0')
        return false;
    m_pFile = std::make_unique<CMidiFileHelper>(CString(path));
    m_nTimeType = timeType == kMidiDisplayTime ? kMidiDisplayTime : kMidiPlayTime;
    m_nTotalTrackBytes = 0;
    m_records.clear();
    return WriteMidi() && WriteMidiHeader() && m_pFile->SaveFile(true);
}

std::vector<unsigned char> CMidiFileWriter::WriteToMemory(int timeType)
{
    if (m_pMidi == nullptr)
        return {};
    m_pFile = std::make_unique<CMidiFileHelper>(CString());
    m_nTimeType = timeType == kMidiDisplayTime ? kMidiDisplayTime : kMidiPlayTime;
    m_nTotalTrackBytes = 0;
    m_records.clear();
    if (!WriteMidi() || !WriteMidiHeader())
        return {};
    const unsigned char* data = m_pFile->GetData();
    return std::vector<unsigned char>(data, data + m_pFile->GetLength());
}

bool CMidiFileWriter::WriteMidi()
{
    const long division = m_pMidi->GetDivision();
    if (division < 1 || division > kMaxDivision)
        return false;
    m_pFile->SetPosition(0);
    if (!m_pFile->SpaceAfterPointer(kReserve) || !m_pFile->SetPosition(kHeaderSize))
        return false;
    if (m_nTimeType != kMidiPlayTime)
        m_pMidi->SortByTime(kMidiDisplayTime);
    bool written = true;
    if (m_pMidi->m_bFormat1) {
        const std::vector<CMidiTrack*> tracks = TracksToWrite();
        for (std::size_t index = 0; written && index < tracks.size(); ++index)
            written = WriteTrack(static_cast<int>(index), tracks[index]);
        written = written && WriteTrackHeaders();
    } else {
        written = WriteMidi0();
    }
    if (m_nTimeType != kMidiPlayTime)
        m_pMidi->SortByTime(kMidiPlayTime);
    return written && m_pFile->Realloc(m_nTotalTrackBytes + kHeaderSize);
}

std::vector<CMidiTrack*> CMidiFileWriter::TracksToWrite() const
{
    std::vector<CMidiTrack*> tracks;
    CMidiTrack* tempo = m_pMidi->GetTempoTrack();
    if (tempo == nullptr)
        return tracks;
    tracks.push_back(tempo);
    for (CMidiTrack* track = m_pMidi->GetNextTrack(nullptr); track != nullptr; track = m_pMidi->GetNextTrack(track))
        if (track != tempo && (!track->IsTempoTrack() || HoldsEventsOfItsOwn(track)))
            tracks.push_back(track);
    return tracks;
}

bool CMidiFileWriter::WriteMidiHeader()
{
    CMidiFileHelper& file = *m_pFile;
    file.SetPosition(0);
    return WriteId(file, "MThd") && file.WriteDWORDAsMotorola(6) &&
           file.WriteWORDAsMotorola(m_pMidi->m_bFormat1 ? 1 : 0) &&
           file.WriteWORDAsMotorola(static_cast<uint16_t>(m_records.size())) &&
           file.WriteWORDAsMotorola(static_cast<uint16_t>(m_pMidi->GetDivision()));
}

bool CMidiFileWriter::WriteTrackHeaders()
{
    CMidiFileHelper& file = *m_pFile;
    const int64_t end = file.GetPosition();
    for (const TrackRecord& record : m_records) {
        if (record.length > UINT32_MAX || !file.SetPosition(record.chunkOffset) || !WriteId(file, "MTrk") ||
            !file.WriteDWORDAsMotorola(static_cast<uint32_t>(record.length)))
            return false;
    }
    return file.SetPosition(end);
}

void CMidiFileWriter::StartChunk(int index)
{
    m_records.resize(static_cast<std::size_t>(index) + 1);
    TrackRecord& record = m_records[static_cast<std::size_t>(index)];
    record = TrackRecord{};
    record.chunkOffset = m_pFile->GetPosition();
    m_pFile->SpaceAfterPointer(kReserve);
    m_pFile->SetPosition(record.chunkOffset + kChunkHeaderSize);
}

bool CMidiFileWriter::WriteTrack(int index, CMidiTrack* track)
{
    StartChunk(index);
    PendingChains pending;
    // The whole piece as it plays, whatever systems are selected.
    CMidiTrackIterator iterator(true, track, PlaybackOrderOf(track->GetPart(), false), true);
    iterator.Reset(m_nTimeType, -1);
    long endTime = 0;
    while (iterator.MoveNext()) {
        // The end of track is written once, after everything else.
        if (dynamic_cast<CMidiMetaEOT*>(iterator.m_Location.m_pEvent) != nullptr) {
            endTime = std::max(endTime, iterator.GetCurrentAbsTime(m_nTimeType));
            continue;
        }
        if (!WritePosition(index, iterator, iterator.m_Location, pending))
            return false;
    }
    const long lastTime = m_records[static_cast<std::size_t>(index)].lastTime;
    if (!EndPendingChains(index, pending, lastTime) || !WriteEndOfTrack(index, std::max(endTime, lastTime)))
        return false;
    m_nTotalTrackBytes += m_records[static_cast<std::size_t>(index)].length + kChunkHeaderSize;
    return true;
}

bool CMidiFileWriter::WriteEndOfTrack(int index, long time)
{
    TrackRecord& record = m_records[static_cast<std::size_t>(index)];
    static constexpr unsigned char kEndOfTrack[3] = {0xFF, 0x2F, 0x00};
    const int64_t before = m_pFile->GetPosition();
    if (!m_pFile->WriteVariableLength(std::max(0L, time - record.lastTime)) || !m_pFile->WriteBytes(3, kEndOfTrack))
        return false;
    record.lastTime = std::max(record.lastTime, time);
    record.length += m_pFile->GetPosition() - before;
    record.lastEvent = nullptr;
    return true;
}

bool CMidiFileWriter::WriteMidi0()
{
    const std::vector<CMidiTrack*> tracks = TracksToWrite();
    StartChunk(0);
    std::map<const CMidiPart*, PendingChains> pending;
    CMidiFlatIterator iterator(true, tracks, true, false);
    iterator.Reset(m_nTimeType, -1);
    long endTime = 0;
    while (iterator.MoveNext()) {
        const CMidiLocation& location = iterator.m_Location;
        // One end of track, after everything else.
        if (dynamic_cast<CMidiMetaEOT*>(location.m_pEvent) != nullptr) {
            endTime = std::max(endTime, iterator.GetCurrentAbsTime(m_nTimeType));
            continue;
        }
        if (!WritePosition(0, *iterator.Front(), location, pending[location.GetPart()]))
            return false;
    }
    for (auto& [part, chains] : pending)
        if (!EndPendingChains(0, chains, m_records[0].lastTime))
            return false;
    if (!WriteEndOfTrack(0, std::max(endTime, m_records[0].lastTime)))
        return false;
    m_nTotalTrackBytes += m_records[0].length + kChunkHeaderSize;
    return WriteTrackHeaders();
}

bool CMidiFileWriter::EndPendingChains(int index, PendingChains& pending, long time)
{
    for (CMidiNote* first : pending)
        if (CMidiDurationEndEvent* end = first->GetTiedEnd())
            if (!WriteTrackEvent(index, end, time))
                return false;
    pending.Clear();
    return true;
}

bool CMidiFileWriter::WritePosition(int index, const CMidiTrackIterator& iterator, const CMidiLocation& location,
                                    PendingChains& pending)
{
    const long time = iterator.GetCurrentAbsTime(m_nTimeType);
    CMidiTrackEvent* event = location.m_pEvent;
    if (event == nullptr)
        return EndPendingChains(index, pending, time);
    if (!event->IsEventVisible(m_nTimeType))
        return true;
    if (auto* note = dynamic_cast<CMidiNote*>(event)) {
        // A tie goes on sounding unless a jump came between its notes.
        if (const CMidiNote* previous = note->GetPrevTiedNote()) {
            const CMidiMeasure* measure = previous->GetMeasure();
            if (measure == note->GetMeasure() ||
                (measure != nullptr && measure->GetSystem() != nullptr && measure->GetSystem() == iterator.GetPrevSystem()))
                return true;
        }
        pending.Add(note->GetFirstTiedNote());
    } else if (auto* end = dynamic_cast<CMidiDurationEndEvent*>(event)) {
        if (auto* owner = dynamic_cast<CMidiNote*>(end->GetOwner()))
            pending.Remove(owner->GetFirstTiedNote());
    }
    return WriteTrackEvent(index, event, time);
}

bool CMidiFileWriter::WriteTrackEvent(int index, CMidiTrackEvent* event, long time)
{
    if (event == nullptr || index < 0 || index >= static_cast<int>(m_records.size()))
        return false;
    if (!event->IsEventVisible(m_nTimeType) || IsReplacedTempo(event, m_nTimeType))
        return true;
    TrackRecord& record = m_records[static_cast<std::size_t>(index)];
    const long delta = std::max(0L, time - record.lastTime);
    const int64_t before = m_pFile->GetPosition();
    if (!m_pFile->WriteVariableLength(delta))
        return false;
    // Channel prefixes do not multiply: a name after an equal prefix at its
    // time is written without its own.
    const bool written = PrefixStandsBefore(record.lastEvent, event, delta)
                             ? static_cast<CMidiMetaText*>(event)->CMidiMetaText::Write(m_pFile.get(), m_nTimeType)
                             : event->Write(m_pFile.get(), m_nTimeType);
    if (!written)
        return false;
    record.lastTime = std::max(record.lastTime, time);
    record.length += m_pFile->GetPosition() - before;
    record.lastEvent = event;
    return true;
}

} // namespace qn
