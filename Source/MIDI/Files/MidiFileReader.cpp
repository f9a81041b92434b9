#include "MIDI/Files/MidiFileReader.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Files/MidiFileHelper.h"
#include "MIDI/Model/MidiInstrument.h"

#include "Mac/MacMFC/IO/FileNames.h"

#include <QtCore/QFile>
#include <QtCore/QObject>

#include <sys/stat.h>

#include <algorithm>

namespace qn {

namespace {

constexpr unsigned kNoFileString = 24668;
constexpr unsigned kNotMidiString = 24674;
constexpr unsigned kTrackHeaderString = 310;
constexpr unsigned kStatusByteString = 311;
constexpr unsigned kUnexpectedEndString = 312;
constexpr unsigned kTrackDroppedString = 316;

constexpr uint32_t Id(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8 | static_cast<unsigned char>(d);
}

constexpr int kPercussionChannel = 9;
// The largest division a header word holds as ticks.
constexpr long kMaxDivision = 32767;

CString Text(const char* text)
{
    return CString(QObject::tr(text));
}

// Ticks per quarter of a time-code division (its top bit set): frames per
// second times ticks per frame, a quarter lasting the default half second.
long SMPTEDivision(uint16_t word)
{
    const int frames = -static_cast<signed char>(word >> 8);
    const int ticks = word & 0xFF;
    return std::min<long>(static_cast<long>(frames) * ticks / 2, kMaxDivision);
}

} // namespace

CMidiFileReader::CMidiFileReader(const CString& path) : m_strPath(path) {}

CMidiFileReader::~CMidiFileReader() = default;

bool CMidiFileReader::Fail(unsigned stringId, const TrackReadState* state)
{
    return Fail(CString::LoadString_(stringId), state);
}

bool CMidiFileReader::Fail(const CString& text, const TrackReadState* state)
{
    m_strError = text;
    if (state != nullptr && state->data != nullptr)
        m_nPosition = static_cast<long>(state->base + state->data->GetPosition());
    return false;
}

bool CMidiFileReader::ReadFromDisk(CMidi* midi)
{
    m_strError = CString();
    m_nPosition = 0;
    // The name is bytes as the file system keeps them, not always UTF-8.
    struct stat info {};
    const char* path = m_strPath.GetString();
    QFile file;
    if (midi == nullptr || ::stat(path, &info) != 0 || !S_ISREG(info.st_mode) || !OpenFileForReading(file, path)) {
        m_strError.LoadStringA(kNoFileString);
        return false;
    }
    if (info.st_size > CMidiFileHelper::kMaxFileSize) {
        m_strError = Text("The file is too large");
        return false;
    }
    // No further than the cap, whatever the file grew to since.
    const QByteArray data = file.read(CMidiFileHelper::kMaxFileSize + 1);
    return ReadFromMemory(midi, reinterpret_cast<const unsigned char*>(data.constData()), data.size());
}

bool CMidiFileReader::ReadFromMemory(CMidi* midi, const unsigned char* data, int64_t size)
{
    m_strError = CString();
    m_strWarning = CString();
    m_nPosition = 0;
    if (midi == nullptr || data == nullptr || size <= 7 || size > CMidiFileHelper::kMaxFileSize) {
        if (size > CMidiFileHelper::kMaxFileSize)
            m_strError = Text("The file is too large");
        else
            m_strError.LoadStringA(kNoFileString);
        return false;
    }
    CMidiFileHelper file(size, data);
    unsigned char magic[4] = {};
    file.ReadBytes(4, magic);
    if (std::equal(magic, magic + 4, "RIFF")) {
        // The wrapper's lengths are little-endian; sub-chunks are not padded.
        file.ReadIntelDWORD();
        unsigned char form[4] = {};
        if (!file.ReadBytes(4, form) || !std::equal(form, form + 4, "RMID")) {
            m_nPosition = static_cast<long>(file.GetPosition());
            return false;
        }
        bool found = false;
        int64_t skip = 0;
        while (!found && file.GetRemaining() - skip >= 8) {
            file.SetPosition(file.GetPosition() + skip);
            unsigned char name[4] = {};
            file.ReadBytes(4, name);
            skip = file.ReadIntelDWORD();
            found = std::equal(name, name + 4, "data");
        }
        if (!found) {
            m_nPosition = static_cast<long>(file.GetPosition());
            return false;
        }
    } else {
        file.SetPosition(0);
    }
    if (ReadMidiData(midi, file))
        return true;
    midi->ClearMidi();
    return false;
}

bool CMidiFileReader::ReadMidiData(CMidi* midi, CMidiFileHelper& file)
{
    m_pMidi = midi;
    midi->ClearMidi();
    m_tracks.clear();
    m_states.clear();
    m_stateOfTrack.clear();
    m_channels = {};
    const int64_t start = file.GetPosition();
    int64_t headerLength = 0;
    uint16_t format = 0;
    uint16_t count = 0;
    uint16_t division = 0;
    if (!file.ReadChunkHeader(Id('M', 'T', 'h', 'd'), headerLength) || static_cast<int32_t>(headerLength) < 6 ||
        !file.ReadMotorolaWORD(format) || !file.ReadMotorolaWORD(count) || !file.ReadMotorolaWORD(division)) {
        m_nPosition = static_cast<long>(start);
        return Fail(kNotMidiString, nullptr);
    }
    m_nFormat = format;
    m_nTracks = count;
    m_bSMPTE = (division & 0x8000) != 0;
    m_nDivision = m_bSMPTE ? SMPTEDivision(division) : division;
    m_nPosition = static_cast<long>(file.GetPosition());
    if (m_nDivision <= 0)
        return Fail(Text("The MIDI file gives no ticks per quarter note."), nullptr);
    midi->SetDivision(m_nDivision);
    if (count == 0)
        return true;
    if (count > kMaxTrackChunks) {
        CString text;
        text.Format(QObject::tr("The MIDI file has more than %d tracks.").toUtf8().constData(), kMaxTrackChunks);
        return Fail(text, nullptr);
    }
    if (!MakeTracks(format, count))
        return false;
    // A longer header's extra bytes are skipped.
    const int64_t headerEnd = std::min(start + 8 + headerLength, file.GetLength());
    file.SetPosition(headerEnd);
    if (!ReadTrackHeaders(file))
        return false;
    return ReadTracks();
}

bool CMidiFileReader::MakeTracks(int format, int count)
{
    CMidiPart* part = m_pMidi->InsertNewPart(0);
    if (part == nullptr || part->GetTempoTrack() == nullptr)
        return false;
    m_tracks.push_back(part->GetTempoTrack());
    for (int i = 1; i < count; ++i) {
        if (format < 2) {
            auto* track = new CMidiTrack(m_pMidi->GenID(), part);
            if (!part->AppendTrack(track)) {
                delete track;
                return false;
            }
            m_tracks.push_back(track);
        } else {
            CMidiPart* own = m_pMidi->InsertNewPart(m_pMidi->GetNumParts());
            if (own == nullptr || own->GetTempoTrack() == nullptr)
                return false;
            m_tracks.push_back(own->GetTempoTrack());
        }
    }
    // Format 0 is one merged track; the others keep their tracks.
    m_pMidi->m_bFormat1 = format != 0;
    return true;
}

bool CMidiFileReader::ReadTrackHeaders(CMidiFileHelper& file)
{
    for (CMidiTrack* track : m_tracks) {
        int64_t length = 0;
        m_nPosition = static_cast<long>(file.GetPosition());
        if (!file.ReadChunkHeader(Id('M', 'T', 'r', 'k'), length))
            return Fail(kTrackHeaderString, nullptr);
        // A chunk ends where its length says, or where the file does.
        const int64_t size = std::min(length, file.GetRemaining());
        auto state = std::make_unique<TrackReadState>();
        state->track = track;
        state->base = file.GetPosition();
        state->data = std::make_unique<CMidiFileHelper>(size, file.GetData() + file.GetPosition());
        if (size > 0) {
            uint32_t delta = 0;
            if (!state->data->ReadVariableLength(delta))
                return Fail(kUnexpectedEndString, state.get());
            state->time = delta;
        }
        file.SetPosition(file.GetPosition() + size);
        m_stateOfTrack[track] = state.get();
        m_states.push_back(std::move(state));
    }
    return true;
}

bool CMidiFileReader::ReadTracks()
{
    std::vector<TrackReadState*> list;
    for (const auto& state : m_states)
        if (state->data->GetRemaining() > 0)
            list.push_back(state.get());
    std::stable_sort(list.begin(), list.end(), TRSComparer);
    while (!list.empty()) {
        TrackReadState& state = *list.front();
        if (state.overflow) {
            DropTrack(state);
            list.erase(list.begin());
            continue;
        }
        const Step step = ReadTrackEvent(state);
        if (step == Step::kFailed)
            return false;
        if (step == Step::kDropTrack) {
            DropTrack(state);
            list.erase(list.begin());
            continue;
        }
        if (state.ended || state.data->GetRemaining() <= 0) {
            // A track without end of track ends its notes at its last event.
            if (!state.ended)
                EndOpenNotes(state, state.lastEventTime);
            list.erase(list.begin());
            continue;
        }
        // The track goes on while its next event is not later than any
        // other's; else it goes before the first one at or after its time.
        if (list.size() > 1 && list[1]->time < state.time) {
            TrackReadState* moved = list.front();
            const auto at = std::lower_bound(list.begin() + 1, list.end(), moved, TRSComparer);
            std::rotate(list.begin(), list.begin() + 1, at);
        }
    }
    return true;
}

void CMidiFileReader::DropTrack(TrackReadState& state)
{
    m_strWarning.LoadStringA(kTrackDroppedString);
    EndOpenNotes(state, state.lastEventTime);
}

bool CMidiFileReader::ReadLength(TrackReadState& state, uint32_t& length)
{
    if (!state.data->ReadVariableLength(length) || static_cast<int64_t>(length) > state.data->GetRemaining())
        return Fail(kUnexpectedEndString, &state);
    return true;
}

CMidiFileReader::Step CMidiFileReader::ReadTrackEvent(TrackReadState& state)
{
    CMidiFileHelper& data = *state.data;
    unsigned char status = 0;
    if (!data.ReadByte(status)) {
        Fail(kUnexpectedEndString, &state);
        return Step::kFailed;
    }
    if (status < 0x80) {
        if (state.runningStatus == 0) {
            data.SetPosition(data.GetPosition() - 1);
            Fail(kStatusByteString, &state);
            return Step::kFailed;
        }
        data.SetPosition(data.GetPosition() - 1);
        status = state.runningStatus;
    } else if (status < 0xF0) {
        state.runningStatus = status;
    }
    Step step = Step::kOk;
    if (status < 0xF0) {
        step = ReadVoiceEvent(state, status);
        if (step == Step::kOk)
            state.lastChannel = status & 0x0F;
    } else if (status == 0xF0 || status == 0xF7) {
        step = ReadSysExEvent(state, status);
    } else if (status == 0xFF) {
        unsigned char type = 0;
        if (!data.ReadByte(type)) {
            Fail(kUnexpectedEndString, &state);
            return Step::kFailed;
        }
        step = ReadMetaEvent(state, type);
    } else {
        data.SetPosition(data.GetPosition() - 1);
        Fail(kStatusByteString, &state);
        return Step::kFailed;
    }
    if (step != Step::kOk)
        return step;
    state.lastEventTime = state.time;
    if (state.ended || data.GetRemaining() <= 0)
        return step;
    uint32_t delta = 0;
    if (!data.ReadVariableLength(delta)) {
        Fail(kUnexpectedEndString, &state);
        return Step::kFailed;
    }
    long next = 0;
    if (__builtin_add_overflow(state.time, static_cast<long>(delta), &next))
        state.overflow = true;
    else
        state.time = next;
    return Step::kOk;
}

CMidiFileReader::Step CMidiFileReader::ReadVoiceEvent(TrackReadState& state, unsigned char status)
{
    const int channel = status & 0x0F;
    const uint32_t id = m_pMidi->GenID();
    CMidiEvent* event = nullptr;
    switch (status & 0xF0) {
    case 0x80:
        event = new CMidiNote(id, CMidiTrackEvent::kNoteOff);
        break;
    case 0x90:
        event = new CMidiNote(id, CMidiTrackEvent::kNoteOn);
        break;
    case 0xA0:
        event = new CMidiKeyPressure(id);
        break;
    case 0xB0:
        event = new CMidiControlEvent(id);
        break;
    case 0xC0:
        event = new CMidiProgramChange(id);
        break;
    case 0xD0:
        event = new CMidiChannelPressure(id);
        break;
    default:
        event = new CMidiPitchBend(id);
        break;
    }
    CMidiInstrument* instrument = GetInstrument(channel);
    // An instrument made for this very event takes its first program as
    // its own rather than starting another.
    const bool fresh = instrument != nullptr && !instrument->HasSpecialInstrument();
    if (fresh)
        instrument->SetBasicInstrument(0);
    // The instrument is given only to an event that stays (it counts it).
    if (!event->Read(state.data.get())) {
        delete event;
        Fail(kUnexpectedEndString, &state);
        return Step::kFailed;
    }
    const long time = state.time;
    ChannelState& channelState = m_channels[static_cast<std::size_t>(channel)];
    if (auto* change = dynamic_cast<CMidiProgramChange*>(event)) {
        const int program = change->GetStoredProgram();
        if (instrument != nullptr && !fresh && instrument->GetBasicInstrument() != program) {
            channelState.instrument = nullptr;
            instrument = GetInstrument(channel);
        }
        if (instrument != nullptr)
            instrument->SetBasicInstrument(program);
        change->SetDefault(true);
    } else if (auto* control = dynamic_cast<CMidiControlEvent*>(event)) {
        const int number = control->GetControllerNumber();
        if (number < 32) {
            channelState.coarse[static_cast<std::size_t>(number)] = control;
        } else if (number < 64) {
            CMidiControlEvent*& coarse = channelState.coarse[static_cast<std::size_t>(number - 32)];
            // Joined with the coarse half of its track at its time, which
            // then writes it back as a message of its own.
            if (coarse != nullptr && coarse->GetAbsTime() == time && coarse->GetTrack() == state.track) {
                coarse->SetLSBValue(static_cast<unsigned char>(control->GetValue() & 0x7F));
                coarse = nullptr;
                delete control;
                return Step::kOk;
            }
        }
    } else if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && note->GetStatus() == CMidiTrackEvent::kNoteOff) {
        // The latest open note of the channel and pitch of this track, else
        // of another track of this part: a note-off ends a note of its own
        // track before one that another track began on the same key.
        std::vector<CMidiNote*>& open = channelState.open[static_cast<std::size_t>(note->GetPitch() & 0x7F)];
        const CMidiPart* part = state.track->GetPart();
        const auto ownTrack = std::find_if(open.rbegin(), open.rend(),
                                           [&state](const CMidiNote* on) { return on->GetTrack() == state.track; });
        for (auto it = ownTrack != open.rend() ? ownTrack : open.rbegin(); it != open.rend(); ++it) {
            CMidiNote* on = *it;
            if (on->GetTrack() == nullptr || on->GetTrack()->GetPart() != part)
                continue;
            open.erase(std::next(it).base());
            on->SetOffVelocity(note->GetVelocity(), false);
            if (GetMeasureForTime(time, state) == nullptr) {
                delete note;
                return Step::kDropTrack;
            }
            on->GetTrack()->SetNoteLength(on, time - on->GetAbsTime());
            break;
        }
        delete note;
        return Step::kOk;
    }
    event->SetInstrument(instrument);
    if (!AddEventLogic(time, state, event)) {
        delete event;
        return Step::kDropTrack;
    }
    if (auto* note = dynamic_cast<CMidiNote*>(event))
        channelState.open[static_cast<std::size_t>(note->GetPitch() & 0x7F)].push_back(note);
    return Step::kOk;
}

CMidiFileReader::Step CMidiFileReader::ReadMetaEvent(TrackReadState& state, unsigned char type)
{
    CMidiFileHelper& data = *state.data;
    uint32_t length = 0;
    if (!ReadLength(state, length))
        return Step::kFailed;
    const int64_t start = data.GetPosition();
    const long time = state.time;
    const auto skipRest = [&] { data.SetPosition(start + length); };
    if (type == CMidiMetaEvent::kEndOfTrack) {
        EndOpenNotes(state, time);
        if (GetMeasureForTime(time, state) == nullptr)
            return Step::kDropTrack;
        state.track->SetEOT(time);
        state.ended = true;
        skipRest();
        return Step::kOk;
    }
    // A time-code file's quarter lasts the default tempo's half second.
    if (m_bSMPTE && type == CMidiMetaEvent::kTempo) {
        skipRest();
        return Step::kOk;
    }
    CMidiMetaEvent* event = CMidiMetaEvent::Create(m_pMidi->GenID(), type);
    if (!AddEventLogic(time, state, event)) {
        delete event;
        return Step::kDropTrack;
    }
    if (auto* name = dynamic_cast<CMidiInstrumentNameText*>(event); name != nullptr && state.lastChannel <= 15)
        name->SetInstrument(GetInstrument(state.lastChannel));
    if (length > 0 && !event->Read(static_cast<int>(length), &data)) {
        const bool signature = dynamic_cast<CMidiTimeSignature*>(event) != nullptr;
        event->RemoveSelfFromMeasure(event->GetMeasure(), true);
        if (signature && length >= 4) {
            data.SetPosition(start);
            Fail(Text("Wrong MIDI time signature"), &state);
            return Step::kFailed;
        }
        // A record too short for its kind is dropped.
        skipRest();
        return Step::kOk;
    }
    // A signature whose measure lasts no tick at this division measures nothing.
    if (dynamic_cast<CMidiTimeSignature*>(event) != nullptr) {
        const CMidiSystem* system = event->GetMeasure() != nullptr ? event->GetMeasure()->GetSystem() : nullptr;
        if (system != nullptr && system->GetMeasureBaseDurationFixed() <= 0) {
            data.SetPosition(start);
            Fail(Text("Wrong MIDI time signature"), &state);
            return Step::kFailed;
        }
    }
    if (auto* number = dynamic_cast<CMidiMetaNumber*>(event); number != nullptr && type == CMidiMetaEvent::kChannelPrefix)
        state.lastChannel = static_cast<unsigned char>(number->GetValue() & 0xFF);
    skipRest();
    return Step::kOk;
}

CMidiFileReader::Step CMidiFileReader::ReadSysExEvent(TrackReadState& state, unsigned char status)
{
    CMidiFileHelper& data = *state.data;
    uint32_t length = 0;
    if (!ReadLength(state, length))
        return Step::kFailed;
    const int64_t start = data.GetPosition();
    const uint32_t id = m_pMidi->GenID();
    CMidiSysExEvent* event = status == 0xF0 ? new CMidiSysExEvent(id) : new CMidiSysCommon(id, 0);
    if (!AddEventLogic(state.time, state, event)) {
        delete event;
        return Step::kDropTrack;
    }
    if (!event->Read(static_cast<int>(length), &data))
        event->RemoveSelfFromMeasure(event->GetMeasure(), true);
    data.SetPosition(start + length);
    return Step::kOk;
}

CMidiMeasure* CMidiFileReader::GetMeasureForTime(long time, TrackReadState& state)
{
    CMidiPart* part = state.track->GetPart();
    CMidiSystem* system = state.system != nullptr ? state.system : part->GetFirstSystem();
    while (system != nullptr && system->GetStartTime() + system->GetMeasureDuration() <= time)
        system = system->GetNextSystem();
    if (system == nullptr) {
        // Systems one after another up to the time, each in the signature
        // of the one before, never past the most a part may have.
        const CMidiSystem* last = part->GetLastSystem();
        const long length = last != nullptr ? last->GetMeasureDuration() : m_nDivision * 4;
        const long end = last != nullptr ? last->GetStartTime() + length : 0;
        if (length <= 0)
            return nullptr;
        const long needed = (time - end) / length + 1;
        if (needed > CMidi::kMaxSystems - part->GetNumSystems() ||
            (part->GetNumSystems() + needed) * part->GetNumTracks() > kMaxMeasures)
            return nullptr;
        for (long i = 0; i < needed; ++i) {
            const CMidiSystem* previous = part->GetLastSystem();
            CMidiSystem* added = part->AppendNewSystem(true);
            if (added == nullptr)
                return nullptr;
            if (previous != nullptr)
                added->SetSignature(previous->GetSignature());
        }
        system = part->GetLastSystem();
        while (system != nullptr && system->GetStartTime() > time)
            system = system->GetPrevSystem();
        if (system == nullptr)
            return nullptr;
    }
    state.system = system;
    return system->GetMeasureByTrack(state.track);
}

bool CMidiFileReader::SignatureOfLength(long ticks, const CMidiTimeSignatureData& in, CMidiTimeSignatureData& out) const
{
    // In the measure's own beat where that counts it, else in the first
    // shorter power of two that does (a record holds up to 2^7 and 255).
    const long whole = 4L * m_nDivision;
    if (ticks <= 0 || whole <= 0)
        return false;
    for (int denominator = std::max(in.m_nDenominator, 1); denominator <= (1 << CMidiTimeSignature::kMaxExponent);
         denominator *= 2) {
        if (ticks * denominator % whole != 0)
            continue;
        const long numerator = ticks * denominator / whole;
        if (numerator < 1 || numerator > 255)
            return false;
        out = in;
        out.m_nNumerator = static_cast<int>(numerator);
        out.m_nDenominator = denominator;
        return true;
    }
    return false;
}

bool CMidiFileReader::AddEventLogic(long time, TrackReadState& state, CMidiTrackEvent* event)
{
    CMidiMeasure* measure = GetMeasureForTime(time, state);
    if (measure == nullptr)
        return false;
    CMidiSystem* system = measure->GetSystem();
    long offset = time - system->GetStartTime();
    const bool signature =
        event->GetStatus() == CMidiTrackEvent::kMeta && event->GetSubType() == CMidiMetaEvent::kTimeSignature;
    CMidiTimeSignatureData cut;
    if (signature && offset > 0 && SignatureOfLength(offset, system->GetSignature(), cut)) {
        // A time signature inside a measure ends the measure where it
        // stands, the measure as long as it has lasted; the new one starts
        // at its tick, and no time is lost or added.
        system->SetSignature(cut);
        measure = GetMeasureForTime(time, state);
        if (measure == nullptr)
            return false;
        offset = time - measure->GetSystem()->GetStartTime();
    } else if (signature && offset > system->GetMeasureDuration() / 2) {
        // One at a tick no signature's measure ends on: late in a measure
        // it starts the next one.
        measure = GetMeasureForTime(system->GetStartTime() + system->GetMeasureDuration(), state);
        if (measure == nullptr)
            return false;
        offset = 0;
    }
    event->SetTimes(offset, offset);
    measure->InsertEvent(event);
    return true;
}

CMidiInstrument* CMidiFileReader::GetInstrument(int channel)
{
    if (channel < 0 || channel > 15)
        return nullptr;
    ChannelState& state = m_channels[static_cast<std::size_t>(channel)];
    if (state.instrument == nullptr) {
        CInstrumentList* list = m_pMidi->GetInstrumentList();
        if (list == nullptr)
            return nullptr;
        CMidiInstrument* instrument = list->MakeInstrument();
        instrument->SetDevice(0);
        instrument->SetChannel(channel);
        instrument->SetTransposition(0);
        instrument->SetLock(true);
        instrument->SetPercussion(channel == kPercussionChannel);
        instrument->SetBasicInstrument(CMidiInstrument::kNoProgram);
        state.instrument = instrument;
    }
    return state.instrument;
}

void CMidiFileReader::EndOpenNotes(TrackReadState& state, long time)
{
    for (ChannelState& channel : m_channels)
        for (std::vector<CMidiNote*>& open : channel.open) {
            for (CMidiNote* note : open) {
                if (note->GetTrack() != state.track)
                    continue;
                note->SetOffVelocity(note->GetVelocity(), false);
                if (GetMeasureForTime(time, state) != nullptr)
                    state.track->SetNoteLength(note, time - note->GetAbsTime());
            }
            open.erase(std::remove_if(open.begin(), open.end(),
                                      [&](const CMidiNote* note) { return note->GetTrack() == state.track; }),
                       open.end());
        }
}

} // namespace qn
