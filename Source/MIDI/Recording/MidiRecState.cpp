#include "MIDI/Recording/MidiRecState.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiDev.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "MIDI/Timer/Timer16.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "MIDI/Model/MidiEventOperations.h"
#include "Undo/ScoreOperator.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <utility>

namespace qn {

namespace {

bool Read(unsigned int id)
{
    const IPropertiesOwner* settings = CGProperties::getInstance();
    return settings != nullptr && settings->GetHiddenPropertyValue_bool(id);
}

void Write(unsigned int id, bool value)
{
    if (IPropertiesOwner* settings = CGProperties::getInstance())
        settings->SetHiddenPropertyValue_bool(id, value);
}

// A stored number in [low, high], else the fallback.
int ReadInt(unsigned int id, int low, int high, int fallback)
{
    const IPropertiesOwner* settings = CGProperties::getInstance();
    if (settings == nullptr)
        return fallback;
    const int value = settings->GetHiddenPropertyValue_int(id);
    return value >= low && value <= high ? value : fallback;
}

void WriteInt(unsigned int id, int value)
{
    if (IPropertiesOwner* settings = CGProperties::getInstance())
        settings->SetHiddenPropertyValue_int(id, value);
}

// A switch that is on by default: on without settings.
bool ReadOn(unsigned int id)
{
    const IPropertiesOwner* settings = CGProperties::getInstance();
    return settings == nullptr || settings->GetHiddenPropertyValue_bool(id);
}

} // namespace

bool CMidiRecState::IsMetronomePrimary()
{
    return ReadOn(kMetronomePrimarySetting);
}

void CMidiRecState::SetMetronomePrimary(bool on)
{
    Write(kMetronomePrimarySetting, on);
}

bool CMidiRecState::IsMetronomeSecondary()
{
    return ReadOn(kMetronomeSecondarySetting);
}

void CMidiRecState::SetMetronomeSecondary(bool on)
{
    Write(kMetronomeSecondarySetting, on);
}

int CMidiRecState::GetMetronomePrimaryPitch()
{
    return ReadInt(kMetronomePrimaryPitchSetting, 0, 127, 42);
}

void CMidiRecState::SetMetronomePrimaryPitch(int pitch)
{
    WriteInt(kMetronomePrimaryPitchSetting, pitch);
}

int CMidiRecState::GetMetronomeSecondaryPitch()
{
    return ReadInt(kMetronomeSecondaryPitchSetting, 0, 127, 42);
}

void CMidiRecState::SetMetronomeSecondaryPitch(int pitch)
{
    WriteInt(kMetronomeSecondaryPitchSetting, pitch);
}

int CMidiRecState::GetMetronomePrimaryVolume()
{
    return ReadInt(kMetronomePrimaryVolumeSetting, 0, 127, 120);
}

void CMidiRecState::SetMetronomePrimaryVolume(int volume)
{
    WriteInt(kMetronomePrimaryVolumeSetting, volume);
}

int CMidiRecState::GetMetronomeSecondaryVolume()
{
    return ReadInt(kMetronomeSecondaryVolumeSetting, 0, 127, 90);
}

void CMidiRecState::SetMetronomeSecondaryVolume(int volume)
{
    WriteInt(kMetronomeSecondaryVolumeSetting, volume);
}

int CMidiRecState::GetMetronomeDevice()
{
    return ReadInt(kMetronomeDeviceSetting, 0, 31, 0);
}

void CMidiRecState::SetMetronomeDevice(int slot)
{
    WriteInt(kMetronomeDeviceSetting, slot);
}

int CMidiRecState::GetMetronomeChannel()
{
    return ReadInt(kMetronomeChannelSetting, 0, 15, 9);
}

void CMidiRecState::SetMetronomeChannel(int channel)
{
    WriteInt(kMetronomeChannelSetting, channel);
}

int CMidiRecState::GetLeadInMeasures()
{
    return ReadInt(kLeadInSetting, 0, 16, 2);
}

void CMidiRecState::SetLeadInMeasures(int measures)
{
    WriteInt(kLeadInSetting, measures);
}

int CMidiRecState::GetLeadInMeasures(int type)
{
    return type == kStep || IsSynchroStart() ? 0 : GetLeadInMeasures();
}

std::vector<std::uint32_t> CMidiRecState::MetronomeCommands(int type)
{
    const auto command = [](std::uint32_t code, int value) {
        return code << 24 | (static_cast<std::uint32_t>(value) & 0xFF) << 8;
    };
    return {command(0x8A, GetMetronomeDevice()),          command(0x8B, GetMetronomeChannel()),
            command(0x8C, GetMetronomePrimaryVolume()),   command(0x8D, GetMetronomeSecondaryVolume()),
            command(0x8E, GetMetronomePrimaryPitch()),    command(0x8F, GetMetronomeSecondaryPitch()),
            command(0x90, GetLeadInMeasures(type))};
}

std::uint16_t CMidiRecState::MetronomeTimerFlags()
{
    if (!IsMetronome())
        return 0;
    return static_cast<std::uint16_t>((IsMetronomePrimary() ? 0x2 : 0) | (IsMetronomeSecondary() ? 0x4 : 0));
}

std::int64_t CMidiRecState::GetRecordStartTime(int type) const
{
    return -GetLeadInTime(type, 0);
}

std::int64_t CMidiRecState::GetLeadInTime(int type, std::int64_t start) const
{
    const int measures = GetLeadInMeasures(type);
    const CMidiPart* part = m_tracks.empty() ? nullptr : m_tracks.front().track->GetPart();
    if (measures == 0 || part == nullptr)
        return 0;
    const CMidiSystem* system = part->GetSystemForTime(static_cast<long>(std::max<std::int64_t>(start, 0)), false);
    if (system == nullptr)
        system = part->GetLastSystem();
    return system != nullptr ? static_cast<std::int64_t>(measures) * system->GetMeasureBaseDurationFixed() : 0;
}

bool CMidiRecState::IsEcho()
{
    return Read(kEchoSetting);
}

void CMidiRecState::SetEcho(bool echo)
{
    Write(kEchoSetting, echo);
}

bool CMidiRecState::IsExternalTimer()
{
    return Read(kExternalTimerSetting);
}

void CMidiRecState::SetExternalTimer(bool on)
{
    Write(kExternalTimerSetting, on);
}

bool CMidiRecState::IsMetronome()
{
    return Read(kMetronomeSetting);
}

void CMidiRecState::SetMetronome(bool on)
{
    Write(kMetronomeSetting, on);
}

bool CMidiRecState::IsSynchroStart()
{
    return Read(kSynchroStartSetting);
}

void CMidiRecState::SetSynchroStart(bool on)
{
    Write(kSynchroStartSetting, on);
}

namespace {

constexpr std::uint32_t kBufferSize = 4096;

} // namespace

CMidiRecState::CMidiRecState(CMidiState* owner)
    : m_pOwner(owner), m_hBuffer(CMidiTimerDll::AllocCircularBuffer(kBufferSize))
{
}

CMidiRecState::~CMidiRecState()
{
    HideStepWindow();
    if (m_bOperationOpen && Operator() != nullptr)
        Operator()->FinishOperation();
    // The core must not record into the buffer once it is freed.
    if (m_bStepInput)
        CMidiTimerDll::StopRecord();
    if (m_hBuffer != 0)
        CMidiTimerDll::FreeCircularBuffer(m_hBuffer);
}

void CMidiRecState::ClearInput()
{
    for (auto& channel : m_pending)
        for (auto& pitch : channel)
            pitch.clear();
    for (auto& channel : m_lastControl)
        for (LastControl& control : channel)
            control = {};
    m_instruments.clear();
}

CMidiInstrument* CMidiRecState::InstrumentForInput(CMidiTrack* track, int channel, int device)
{
    CMidi* midi = GetMidi();
    CInstrumentList* list = midi != nullptr ? midi->GetInstrumentList() : nullptr;
    if (list == nullptr || track == nullptr)
        return nullptr;
    const auto key = std::make_tuple(static_cast<const CMidiTrack*>(track), channel, device);
    // Kept by identifier: an instrument an edit took away during the take
    // is chosen again.
    if (const auto found = m_instruments.find(key); found != m_instruments.end())
        if (CMidiInstrument* instrument = list->GetInstrumentByID(found->second))
            return instrument;
    const int voiceOrChannel = std::max(GetRecordingVoiceOrChannel(track), 0);
    CMidiInstrument* instrument = list->OpGetInstrument(Operator(), track, voiceOrChannel, 0, channel == 9);
    if (instrument != nullptr)
        m_instruments[key] = instrument->GetID();
    return instrument;
}

CScoreOperator* CMidiRecState::Operator() const
{
    return m_pGivenOperator != nullptr ? m_pGivenOperator : m_pOwnOperator.get();
}

void CMidiRecState::OnStart(int type)
{
    m_nType = type;
    m_nTakeStart = m_pOwner != nullptr ? std::max<std::int64_t>(m_pOwner->GetCurrentPlayTime(), 0) : 0;
    ClearInput();
    if (m_pGivenOperator == nullptr && m_pOwnOperator == nullptr) {
        CMidi* midi = GetMidi();
        m_pOwnOperator = std::make_unique<CScoreOperator>(
            nullptr, nullptr, midi != nullptr ? GetDocumentIdGenerator(midi->GetDocument()) : nullptr);
    }
    if (m_hBuffer != 0)
        CMidiTimerDll::ClearCircularBuffer(m_hBuffer);
    // A take, real-time or step by step, is one step of the history.
    if (!m_bOperationOpen) {
        Operator()->BeginOperation(type == kStep ? kCaptionRecordStep : kCaptionRecordMidi);
        m_bOperationOpen = true;
    }
    if (type == kStep) {
        m_nStepNumerator = 1;
        m_nStepDenominator = 1;
        m_steps.clear();
        m_bStepMoved = false;
        m_nStepCursor = m_pOwner != nullptr ? std::max<std::int64_t>(m_pOwner->GetCurrentScoreTime(0), 0) : 0;
        ShowStepWindow();
    }
}

namespace {

const CMidiRecState::StepWindowHooks*& StepHooks()
{
    static const CMidiRecState::StepWindowHooks* hooks = nullptr;
    return hooks;
}

} // namespace

void CMidiRecState::SetStepWindowHooks(const StepWindowHooks* hooks)
{
    StepHooks() = hooks;
}

void CMidiRecState::ShowStepWindow()
{
    if (m_pStepWindow == nullptr && StepHooks() != nullptr && StepHooks()->show != nullptr)
        m_pStepWindow = StepHooks()->show();
}

void CMidiRecState::HideStepWindow()
{
    void* window = std::exchange(m_pStepWindow, nullptr);
    if (window != nullptr && StepHooks() != nullptr && StepHooks()->hide != nullptr)
        StepHooks()->hide(window);
}

std::int64_t CMidiRecState::GetStepTicks() const
{
    CMidi* midi = GetMidi();
    const long division = midi != nullptr ? std::max(midi->GetDivision(), 1L) : 480;
    return static_cast<std::int64_t>(m_nStepNumerator) * division / std::max(m_nStepDenominator, 1);
}

namespace {

// The system of the first recording track's part at the time; the last one
// past the part's end.
CMidiSystem* SystemAt(const std::vector<CMidiTrack*>& tracks, std::int64_t time)
{
    CMidiPart* part = !tracks.empty() && tracks.front() != nullptr ? tracks.front()->GetPart() : nullptr;
    if (part == nullptr)
        return nullptr;
    if (CMidiSystem* system = part->GetSystemForTime(static_cast<long>(std::max<std::int64_t>(time, 0)), false))
        return system;
    return part->GetLastSystem();
}

} // namespace

std::int64_t CMidiRecState::MeasureLengthAt(std::int64_t time) const
{
    const CMidiSystem* system = SystemAt(GetRecordingTracks(), time);
    return system != nullptr ? std::max(system->GetMeasureBaseDuration(), 1L) : GetStepTicks() * 4;
}

std::int64_t CMidiRecState::BeatLengthAt(std::int64_t time) const
{
    const CMidiSystem* system = SystemAt(GetRecordingTracks(), time);
    return system != nullptr ? std::max(system->GetBeatDuration(), 1L) : GetStepTicks();
}

void CMidiRecState::MoveStepCursor(std::int64_t time)
{
    time = std::max<std::int64_t>(time, 0);
    if (time == m_nStepCursor)
        return;
    m_nStepCursor = time;
    m_bStepMoved = true;
    if (m_pOwner != nullptr)
        m_pOwner->JumpToScoreTime(time);
}

void CMidiRecState::OnStepRecordingCmd(unsigned int command)
{
    if (m_nType != kStep || m_pOwner == nullptr || !m_pOwner->IsRecording() || command < kFirstStepCommand ||
        command > kLastStepCommand)
        return;
    // The step lengths, a fraction of a quarter note, of 310 to 322.
    static const int kLengths[][2] = {{2, 3}, {2, 6}, {2, 12}, {3, 1}, {3, 2},  {3, 4}, {4, 1},
                                      {2, 1}, {1, 1}, {1, 2},  {1, 4}, {1, 8}, {1, 16}};
    if (command < kTakeBackCommand) {
        m_nStepNumerator = kLengths[command - kFirstStepCommand][0];
        m_nStepDenominator = kLengths[command - kFirstStepCommand][1];
        return;
    }
    switch (command) {
    case kTakeBackCommand: {
        bool held = false;
        for (auto& channel : m_pending)
            for (auto& pitch : channel) {
                held = held || !pitch.empty();
                pitch.clear();
            }
        // The step being entered is cancelled; else the last one taken away.
        if (held || m_steps.empty())
            break;
        const StepNotes last = m_steps.back();
        m_steps.pop_back();
        for (const auto& [track, id] : last.notes) {
            CMidiMeasure* measure = track->GetMeasureForTime(static_cast<long>(last.start), false);
            if (auto* note = measure != nullptr ? dynamic_cast<CMidiNote*>(measure->GetEventByID(id)) : nullptr) {
                note->OpRemove(Operator());
                --m_nRecordedNotes;
            }
        }
        MoveStepCursor(last.start);
        break;
    }
    case 324:
        MoveStepCursor(m_nStepCursor - BeatLengthAt(m_nStepCursor - 1));
        break;
    case 325:
        MoveStepCursor(m_nStepCursor + BeatLengthAt(m_nStepCursor));
        break;
    case 326:
        MoveStepCursor(m_nStepCursor - MeasureLengthAt(m_nStepCursor - 1));
        break;
    default:
        MoveStepCursor(m_nStepCursor + MeasureLengthAt(m_nStepCursor));
        break;
    }
    if (CMidi* midi = GetMidi())
        UpdateDocumentMidiViews(midi->GetDocument(), 0, nullptr);
}

void CMidiRecState::ProcessStepKey(CMidiTrack* track, int channel, int pitch, int velocity, int device, bool down)
{
    std::vector<Pending>& waiting = m_pending[channel][pitch];
    if (down) {
        bool held = false;
        for (const auto& keys : m_pending)
            for (const auto& key : keys)
                held = held || !key.empty();
        if (!held)
            m_bStepMoved = false;
        waiting.push_back({m_nStepCursor, velocity});
        return;
    }
    if (waiting.empty())
        return;
    const Pending start = waiting.back();
    waiting.pop_back();
    // A key held while the cursor moved lasts as far as it moved.
    const std::int64_t length =
        m_bStepMoved && m_nStepCursor > start.start ? m_nStepCursor - start.start : GetStepTicks();
    CMidi* midi = GetMidi();
    CScoreOperator* op = Operator();
    CMidiMeasure* measure = midi != nullptr && op != nullptr && midi->GetInstrumentList() != nullptr
                                ? MeasureForTake(track, start.start, start.start + length)
                                : nullptr;
    if (measure == nullptr) {
        QN_LOG(Warning) << "step recording: no measure of the track at tick " << start.start;
        return;
    }
    CMidiInstrument* instrument = InstrumentForInput(track, channel, device);
    const long offset = static_cast<long>(start.start) - measure->GetSystem()->GetStartTime();
    if (CMidiNote* note = CMidiNote::OpInsert(op, measure, instrument, offset, static_cast<long>(length), pitch,
                                              start.velocity)) {
        ++m_nRecordedNotes;
        if (m_steps.empty() || m_steps.back().start != start.start || m_bStepMoved)
            m_steps.push_back({start.start, {}});
        m_steps.back().notes.emplace_back(track, note->GetID());
    }
    midi->UpdateInstrumentAssignment();
    bool held = false;
    for (const auto& keys : m_pending)
        for (const auto& key : keys)
            held = held || !key.empty();
    if (!held) {
        const bool moved = m_bStepMoved;
        MoveStepCursor(moved ? m_nStepCursor : start.start + length);
        m_bStepMoved = false;
    }
}

CMidiRecState::InstrumentPlaces CMidiRecState::GetInstrumentPlaces() const
{
    InstrumentPlaces places;
    CMidi* midi = GetMidi();
    const CInstrumentList* list = midi != nullptr ? midi->GetInstrumentList() : nullptr;
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        const CMidiInstrument* instrument = list->GetInstrument(i);
        places.emplace_back(instrument->GetID(), instrument->GetDevice(), instrument->GetChannel());
    }
    return places;
}

void CMidiRecState::KeepAssignmentInTake(const InstrumentPlaces& before)
{
    CMidi* midi = GetMidi();
    CInstrumentList* list = midi != nullptr ? midi->GetInstrumentList() : nullptr;
    if (!m_bOperationOpen || list == nullptr || Operator() == nullptr)
        return;
    for (const auto& [id, device, channel] : before) {
        const CMidiInstrument* instrument = list->GetInstrumentByID(id);
        if (instrument == nullptr || (instrument->GetDevice() == device && instrument->GetChannel() == channel))
            continue;
        Operator()->ExecuteAtom(new COpMidiInstrumentPlaceChg(
            midi, id, {device, channel}, {instrument->GetDevice(), instrument->GetChannel()}));
    }
}

std::uint32_t CMidiRecState::InputPortMask()
{
    const auto inputs = static_cast<std::uint32_t>(CMidiInpDev::EnumerateDevices().size());
    return inputs >= 32 ? 0xFFFFFFFFu : (1u << inputs) - 1;
}

bool CMidiRecState::StartStepInput()
{
    if (m_nType != kStep || m_hBuffer == 0)
        return false;
    // No timer period and no play buffer: the core only records.
    m_bStepInput = CMidiTimerDll::StartRecord(0, nullptr, 0, m_hBuffer, 0, 0xFFFFFFFF, 0, InputPortMask()) != 0;
    return m_bStepInput;
}

void CMidiRecState::OnStop()
{
    if (std::exchange(m_bStepInput, false))
        CMidiTimerDll::StopRecord();
    // However the take stopped, its document finishes it (snapping and
    // writing it into the score) while the take's action is still open.
    if (std::exchange(m_bRunning, false))
        if (CMidi* midi = GetMidi())
            TellDocumentRecordingStopped(midi->GetDocument());
    if (m_bOperationOpen) {
        m_bOperationOpen = false;
        Operator()->FinishOperation();
    }
    HideStepWindow();
    m_steps.clear();
    ClearInput();
    if (m_hBuffer != 0)
        CMidiTimerDll::ClearCircularBuffer(m_hBuffer);
}

void CMidiRecState::OnInputEvent()
{
    if (m_hBuffer == 0 || m_pOwner == nullptr)
        return;
    MIDIBUFEVENT record;
    while (CMidiTimerDll::GetEvent(m_hBuffer, &record) == 1) {
        if ((record.dwForward & 0xFF) == 0xFC) {
            CMidiPlayback::GetInstance()->Stop();
            break;
        }
        const std::int64_t time = record.tick + m_pOwner->GetPlayTimeOffset();
        // A step entry places its keys at its cursor, whenever they come.
        if (m_nType == kStep || time >= m_nTakeStart)
            ProcessEvent(time, record.dwForward);
    }
    CMidiTimerDll::SetPending_WM_INPUTEVENT(m_hBuffer, 0);
}

CMidiMeasure* CMidiRecState::MeasureForTake(CMidiTrack* track, std::int64_t scoreTime, std::int64_t endTime)
{
    CScoreOperator* op = Operator();
    CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    if (op == nullptr || part == nullptr)
        return nullptr;
    // Input past the last measure makes the part longer (with the score's
    // systems when it has a score), in the take's action.
    if (part->OpCreateSystemForTime(op, static_cast<long>(scoreTime), false) == nullptr)
        return nullptr;
    if (endTime > scoreTime)
        part->OpCreateSystemForTime(op, static_cast<long>(endTime), true);
    CMidiMeasure* measure = track->GetMeasureForTime(static_cast<long>(scoreTime), false);
    return measure != nullptr && measure->GetSystem() != nullptr ? measure : nullptr;
}

void CMidiRecState::ProcessEvent(std::int64_t playTime, std::uint32_t word)
{
    unsigned status = word & 0xF0;
    if (status < 0x80 || status > 0xE0)
        return;
    const int channel = static_cast<int>(word & 0x0F);
    const int data1 = static_cast<int>((word >> 8) & 0x7F);
    const int data2 = static_cast<int>((word >> 16) & 0x7F);
    if (status == 0x90 && data2 == 0)
        status = 0x80;
    const bool keyed = status == 0x80 || status == 0x90 || status == 0xA0;
    // A key's message goes to the track of its pitch; a message of the
    // whole channel (a controller's number is no pitch) to the first track.
    CMidiTrack* track = keyed ? GetRecordingTrackForPitch(data1)
                              : (m_tracks.empty() ? nullptr : m_tracks.front().track);
    CMidi* midi = GetMidi();
    if (track == nullptr || midi == nullptr)
        return;
    if (m_nType == kStep) {
        // Step entry takes notes only, at the cursor.
        if (status == 0x80 || status == 0x90)
            ProcessStepKey(track, channel, data1, data2, static_cast<int>((word >> 24) & 0x7F), status == 0x90);
        return;
    }
    const int part = std::max(midi->FindPart(track->GetPart()), 0);
    const std::int64_t scoreTime = std::max<std::int64_t>(m_pOwner->GetScoreTimeForPlayTime(part, playTime), 0);
    if (status == 0x90) {
        m_pending[channel][data1].push_back({scoreTime, data2});
        return;
    }
    std::int64_t start = scoreTime;
    int velocity = 0;
    if (status == 0x80) {
        std::vector<Pending>& waiting = m_pending[channel][data1];
        if (waiting.empty())
            return;
        start = waiting.back().start;
        velocity = waiting.back().velocity;
        waiting.pop_back();
    }
    CScoreOperator* op = Operator();
    CInstrumentList* list = midi->GetInstrumentList();
    CMidiMeasure* measure = op != nullptr && list != nullptr ? MeasureForTake(track, start, scoreTime) : nullptr;
    if (measure == nullptr) {
        QN_LOG(Warning) << "recording: no measure of the track at tick " << start << "; the input is dropped";
        return;
    }
    CMidiInstrument* instrument = InstrumentForInput(track, channel, static_cast<int>((word >> 24) & 0x7F));
    const long offset = static_cast<long>(start) - measure->GetSystem()->GetStartTime();
    switch (status) {
    case 0x80: {
        const long duration = static_cast<long>(std::max<std::int64_t>(scoreTime - start, 1));
        if (CMidiNote::OpInsert(op, measure, instrument, offset, duration, data1, velocity) != nullptr)
            ++m_nRecordedNotes;
        break;
    }
    case 0xA0:
        CMidiKeyPressure::OpInsert(op, measure, instrument, static_cast<int>(offset), data2, data1);
        break;
    case 0xD0:
        CMidiChannelPressure::OpInsert(op, measure, instrument, offset, data1);
        break;
    case 0xE0:
        CMidiPitchBend::OpInsert(op, measure, instrument, offset, data1 + data2 * 128 - 8192);
        break;
    case 0xC0:
        if (instrument != nullptr)
            instrument->OpChangeInstrument(op, data1);
        if (track->GetCorrespondingStaff() == nullptr)
            CMidiProgramChange::OpInsert(op, measure, instrument, offset, false, static_cast<unsigned char>(data1));
        break;
    case 0xB0:
        RecordController(track, measure, instrument, start, offset, channel, data1, data2);
        break;
    default:
        break;
    }
    midi->UpdateInstrumentAssignment();
}

void CMidiRecState::RecordController(CMidiTrack* track, CMidiMeasure* measure, CMidiInstrument* instrument,
                                     std::int64_t time, long offset, int channel, int controller, int value)
{
    CScoreOperator* op = Operator();
    // The fine half of a 14-bit controller joins the coarse half sent at
    // the same time.
    if (controller >= 32 && controller < 64) {
        const LastControl& coarse = m_lastControl[channel][controller - 32];
        if (coarse.id != 0 && coarse.track == track && coarse.time == time)
            if (CMidiMeasure* at = track->GetMeasureForTime(static_cast<long>(time), false))
                if (auto* event = dynamic_cast<CMidiControlEvent*>(at->GetEventByID(coarse.id))) {
                    event->OpChangeControl(op, controller - 32, (event->GetValue() & ~0x7F) | value);
                    return;
                }
    }
    const int stored = controller < 32 ? value * 128 : value;
    CMidiControlEvent* event = CMidiControlEvent::OpInsert(op, measure, instrument, offset, controller, stored);
    m_lastControl[channel][controller] = {event != nullptr ? track : nullptr, time,
                                          event != nullptr ? event->GetID() : 0};
}

CMidi* CMidiRecState::GetMidi() const
{
    return m_pOwner != nullptr ? m_pOwner->GetMidi() : nullptr;
}

void CMidiRecState::SetRecordingTracks(const std::vector<CMidiTrack*>& tracks, const std::vector<int>& upperPitches)
{
    m_tracks.clear();
    const std::size_t count = std::min(tracks.size(), upperPitches.size());
    for (std::size_t i = 0; i < count; ++i) {
        CMidiTrack* track = tracks[i];
        if (track == nullptr)
            continue;
        const int value = track->GetCorrespondingStaff() != nullptr ? GetRecordingVoiceForTrack(track)
                                                                    : GetRecordingChannel();
        m_tracks.push_back({track, upperPitches[i], value});
    }
}

std::vector<CMidiTrack*> CMidiRecState::GetRecordingTracks() const
{
    std::vector<CMidiTrack*> tracks;
    for (const Entry& entry : m_tracks)
        tracks.push_back(entry.track);
    return tracks;
}

CMidiTrack* CMidiRecState::GetRecordingTrackForPitch(int pitch) const
{
    for (const Entry& entry : m_tracks)
        if (entry.upperPitch >= pitch)
            return entry.track;
    return m_tracks.empty() ? nullptr : m_tracks.back().track;
}

int CMidiRecState::GetRecordingVoiceOrChannel(const CMidiTrack* track) const
{
    for (const Entry& entry : m_tracks)
        if (entry.track == track)
            return entry.voiceOrChannel;
    return -1;
}

void CMidiRecState::SetRecordingVoiceOrChannel(const CMidiTrack* track, int value)
{
    for (Entry& entry : m_tracks)
        if (entry.track == track)
            entry.voiceOrChannel = value;
}

int CMidiRecState::GetRecordingVoiceForTrack(const CMidiTrack* track)
{
    CStaff* staff = track != nullptr ? track->GetCorrespondingStaff() : nullptr;
    if (staff == nullptr)
        return 0;
    for (int voice = 0; voice < 4; ++voice) {
        const CMidiInstrument* instrument = StaffInstrument(staff, voice);
        if (instrument == nullptr || instrument->GetNoteCount() == 0)
            return voice;
    }
    return 0;
}

int CMidiRecState::GetRecordingChannel() const
{
    CMidi* midi = GetMidi();
    if (midi == nullptr || midi->GetCorrespondingScore() != nullptr)
        return 0;
    const CInstrumentList* list = midi->GetInstrumentList();
    for (int channel = 0; channel < 16; ++channel) {
        if (channel == 9)
            continue;
        bool used = false;
        for (int i = 0; list != nullptr && i < list->GetCount() && !used; ++i)
            used = list->GetInstrument(i)->GetChannel() == channel;
        if (!used)
            return channel;
    }
    return 0;
}

void CMidiRecState::TrackRemoved(const CMidiTrack* track)
{
    const bool had = !m_tracks.empty();
    m_tracks.erase(std::remove_if(m_tracks.begin(), m_tracks.end(),
                                  [track](const Entry& entry) { return entry.track == track; }),
                   m_tracks.end());
    for (auto it = m_instruments.begin(); it != m_instruments.end();)
        it = std::get<0>(it->first) == track ? m_instruments.erase(it) : std::next(it);
    if (!had || !m_tracks.empty() || m_pOwner == nullptr || !m_pOwner->IsRecording())
        return;
    // The track goes inside an edit (possibly nested in the take's own
    // action): the take stops after it, when nothing has given it tracks
    // again meanwhile.
    PostCoreTask([this, alive = std::weak_ptr<int>(m_pAlive)] {
        if (alive.expired() || !m_tracks.empty() || m_pOwner == nullptr || !m_pOwner->IsRecording())
            return;
        CMidiPlayback* playback = CMidiPlayback::m_pInstance;
        if (playback != nullptr && playback->GetState() == m_pOwner) {
            QN_LOG(Info) << "recording: the last recording track was removed; the take stops";
            playback->Stop();
        }
    });
}

} // namespace qn
