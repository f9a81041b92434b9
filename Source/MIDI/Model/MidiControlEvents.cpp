#include "MIDI/Model/MidiControlEvents.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Files/MidiFileHelper.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiInstruments.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/ControlChange.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "MIDI/Model/MidiOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

namespace qn {

namespace {

constexpr unsigned kCaptionInsertEvent = 44181;
constexpr unsigned kCaptionDeleteEvent = 44182;
constexpr unsigned kCaptionChangeController = 44147;
constexpr unsigned kCaptionChangeInstrument = 44144;
constexpr unsigned kCaptionChangeBend = 44148;
constexpr unsigned kCaptionChangePressure = 44145;
constexpr unsigned kCaptionChangeKeyPressure = 44146;
constexpr unsigned kFirstControllerName = 20580;
constexpr int kVolumeController = 7;

bool WriteBytes(CMidiFileHelper* file, std::initializer_list<unsigned> values)
{
    if (file == nullptr)
        return false;
    unsigned char bytes[4] = {};
    int count = 0;
    for (unsigned value : values)
        bytes[count++] = static_cast<unsigned char>(value & 0xFF);
    return file->WriteBytes(count, bytes);
}

int ReadByteOr0(CMidiFileHelper* file)
{
    unsigned char byte = 0;
    if (file != nullptr)
        file->ReadByte(byte);
    return byte;
}

unsigned Data(unsigned first, unsigned second)
{
    return ((first & 0x7F) << 8) | ((second & 0x7F) << 16);
}

// The voice of the instrument on its staff, -1 without one.
int StaffVoice(const CMidiInstrument* instrument)
{
    int voice = -1;
    if (instrument == nullptr || instrument->GetCorrespondingScoreStaff(&voice) == nullptr)
        return -1;
    return voice;
}

// The score measure of a MIDI measure and the score time of an offset.
CMeasure* ScoreMeasureOf(CMidiMeasure* measure)
{
    return measure != nullptr ? measure->GetCorrespondingScoreMeasure() : nullptr;
}

uint32_t ScoreTimeOf(CMidiMeasure* measure, long time)
{
    const CMidiSystem* system = measure->GetSystem();
    return system != nullptr ? static_cast<uint32_t>(system->GetScoreTimePos(time)) : 0;
}

// An empty event of the status inserted undoably at the time, or null.
template <typename Event>
Event* InsertEmpty(CScoreOperator* op, CMidiMeasure* measure, long time, int status, int kind = 0)
{
    const uint32_t id = op->GetNewID();
    if (!op->ExecuteAtom(new COpMidiEventIns(measure, id, time, status, kind)))
        return nullptr;
    return dynamic_cast<Event*>(measure->GetEventByID(id));
}

// The twin the conversion made of a score chunk, as the event class.
template <typename Event>
Event* TwinOf(CScoreSyncObject* chunk)
{
    return chunk != nullptr ? dynamic_cast<Event*>(chunk->GetCorrespondingMidiObject()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Controllers.

void CMidiControlEvent::SetValue(int value)
{
    Assign(m_nValue, value & (IsMSB() ? 0x3FFF : 0x7F));
}

void CMidiControlEvent::SetControl(int controller, int value)
{
    const bool pedal = m_nController == kSustainController || controller == kSustainController;
    const int before = m_nValue;
    const int beforeController = m_nController;
    SetControllerNumber(controller);
    SetValue(value);
    if (CMidiMeasure* measure = GetMeasure();
        measure != nullptr && pedal && (m_nValue != before || m_nController != beforeController))
        measure->SortEvent(this, nullptr);
}

void CMidiControlEvent::SetMSBValue(unsigned char value)
{
    Assign(m_nValue, IsMSB() ? (value & 0x7F) << 7 : 0);
    Assign(m_bFineMessage, false);
}

void CMidiControlEvent::SetLSBValue(unsigned char value)
{
    if (IsMSB()) {
        Assign(m_nValue, (m_nValue & ~0x7F) | (value & 0x7F));
        Assign(m_bFineMessage, true);
    } else {
        Assign(m_nValue, value & 0x7F);
    }
}

int CMidiControlEvent::GetDisplayValue() const
{
    const auto controller = static_cast<unsigned>(m_nController);
    if (controller < 32)
        return (m_nValue >> 7) & 0x7F;
    if (controller < 64)
        return m_nValue & 0x7F;
    return m_nValue;
}

CString CMidiControlEvent::GetControllerName(int controller)
{
    const int clamped = controller < 0 ? 0 : (controller > 127 ? 127 : controller);
    return CString::LoadString_(kFirstControllerName + static_cast<unsigned>(clamped));
}

int CMidiControlEvent::GetVoiceOrChannel() const
{
    if (GetCorrespondingScoreControl() != nullptr)
        return GetCorrespondingScoreControl()->GetControllerVoice(GetScoreControlIndex());
    return GetInstrument() != nullptr ? GetInstrument()->GetChannel() & 0x0F : -1;
}

unsigned CMidiControlEvent::GetShortMessage(int message) const
{
    if (message < 0)
        return 0;
    const unsigned status = GetStatus(message);
    if (message >= 2 && IsMSB())
        return status | Data(static_cast<unsigned>(m_nController + 32), static_cast<unsigned>(m_nValue));
    const unsigned value = IsMSB() ? static_cast<unsigned>(m_nValue >> 7) : static_cast<unsigned>(m_nValue);
    return status | Data(static_cast<unsigned>(m_nController), value);
}

bool CMidiControlEvent::Read(CMidiFileHelper* file)
{
    m_nController = ReadByteOr0(file);
    const int value = ReadByteOr0(file) & 0x7F;
    m_nValue = IsMSB() ? value << 7 : value;
    Changed();
    return true;
}

bool CMidiControlEvent::Write(CMidiFileHelper* file, MidiTimeType)
{
    for (int k = 1; k <= GetNumMessages(); ++k) {
        if (k > 1 && (file == nullptr || !file->WriteVariableLength(0)))
            return false;
        const unsigned message = GetShortMessage(k);
        unsigned value = (message >> 16) & 0x7F;
        if (m_nController == kVolumeController && GetInstrument() != nullptr && GetInstrument()->GetMute())
            value = 0;
        if (!WriteBytes(file, {message & 0xFF, (message >> 8) & 0x7F, value}))
            return false;
    }
    return true;
}

void CMidiControlEvent::OpChangeControl(CScoreOperator* op, int controller, int value)
{
    if (op == nullptr || (controller == m_nController && value == m_nValue))
        return;
    if (GetCorrespondingScoreControl() != nullptr) {
        GetCorrespondingScoreControl()->OpSetValue(op, GetScoreControlIndex(), value);
        return;
    }
    CScopedScoreAction action(op, kCaptionChangeController);
    op->ExecuteAtom(new COpMidiControlChg(this, controller, value));
}

bool CMidiControlEvent::HasMovableScoreControl() const
{
    return dynamic_cast<CMidiChunk*>(GetCorrespondingScoreControl()) != nullptr ||
           dynamic_cast<CPedalBaseChunk*>(GetCorrespondingScoreControl()) != nullptr;
}

bool CMidiControlEvent::OpMoveScoreController(CScoreOperator* op, long absoluteTime)
{
    if (!HasMovableScoreControl())
        return false;
    if (op == nullptr || absoluteTime == GetAbsTime())
        return true;
    unsigned scoreTime = 0;
    CMidiSystem* system = GetScoreTimeAt(absoluteTime, scoreTime);
    if (system == nullptr)
        return false;
    // Within the event's own system the score object keeps its measure
    // (the event may play a repeat of it); another system is found by its
    // score measure.
    const CMidiMeasure* measure = GetMeasure();
    CScopedScoreAction action(op, 44149);
    GetCorrespondingScoreControl()->OpSetMidiTimePos(
        op, measure != nullptr && measure->GetSystem() == system ? kOwnMidiSystem : system->GetNumber(),
        GetScoreControlIndex(), scoreTime);
    return true;
}

CMidiControlEvent* CMidiControlEvent::OpInsert(CScoreOperator* op, CMidiMeasure* measure,
                                               CMidiInstrument* instrument, long time, int controller, int value)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    CScopedScoreAction action(op, kCaptionInsertEvent);
    if (CMeasure* score = ScoreMeasureOf(measure)) {
        auto* chunk = CControlEvChunk::Create(op, score, op->GetNewID(), ScoreTimeOf(measure, time),
                                              StaffVoice(instrument), controller, value);
        return ControlTwinOf(chunk);
    }
    auto* event = InsertEmpty<CMidiControlEvent>(op, measure, time, kControlChange);
    if (event == nullptr)
        return nullptr;
    event->OpChangeInstrument(op, instrument);
    if (controller != -1 || value != 0)
        event->OpChangeControl(op, controller, value);
    return event;
}

CMidiControlEvent* CMidiControlEvent::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, measure, GetInstrument(), time, m_nController, m_nValue);
}

void CMidiControlEvent::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    if (auto* chunk = dynamic_cast<CMidiChunk*>(GetCorrespondingScoreControl())) {
        chunk->Remove(op, nullptr);
        return;
    }
    CScopedScoreAction action(op, kCaptionDeleteEvent);
    op->ExecuteAtom(new COpMidiControlChg(this, m_nController, m_nValue));
    CMidiEvent::OpRemove(op);
}

// ---------------------------------------------------------------------------
// Program changes.

int CMidiProgramChange::GetInstrumentType() const
{
    if (m_bDefault)
        return GetInstrument() != nullptr ? GetInstrument()->GetBasicInstrument() : 0;
    return m_nProgram;
}

void CMidiProgramChange::SetInstrumentType(unsigned char program)
{
    Assign(m_nProgram, program);
    // An instrument that takes its program from its staff's template keeps
    // doing so while the program stays the template's.
    if (m_bDefault && GetInstrument() != nullptr && GetInstrument()->GetBasicInstrument() != program)
        GetInstrument()->SetBasicInstrument(program);
}

int CMidiProgramChange::GetVoiceOrChannel() const
{
    const CMidiInstrument* instrument = GetInstrument();
    if (instrument == nullptr)
        return -1;
    int voice = -1;
    if (instrument->GetCorrespondingScoreStaff(&voice) != nullptr)
        return voice;
    return instrument->GetChannel() & 0x0F;
}

CString CMidiProgramChange::GetEventDescription() const
{
    const CMidiInstrument* instrument = GetInstrument();
    const CInstrumentList* list = instrument != nullptr ? instrument->GetOwnerList() : nullptr;
    if (list == nullptr || instrument->GetPercussion())
        return CString();
    return CMidiInstruments::GetInstrName(GetInstrumentType(), static_cast<INSTR_IDENT>(list->GetInstrumentSet()));
}

unsigned CMidiProgramChange::GetShortMessage(int message) const
{
    const unsigned status = GetStatus(message);
    if (m_bDefault && GetInstrument() == nullptr)
        return status;
    return status | ((static_cast<unsigned>(GetInstrumentType()) & 0x7F) << 8);
}

bool CMidiProgramChange::Read(CMidiFileHelper* file)
{
    unsigned char byte = 0;
    if (file == nullptr || !file->ReadByte(byte))
        return false;
    m_nProgram = byte;
    Changed();
    return true;
}

bool CMidiProgramChange::Write(CMidiFileHelper* file, MidiTimeType)
{
    return WriteBytes(file, {GetStatus(1) & 0xFF, static_cast<unsigned>(GetInstrumentType()) & 0x7F});
}

void CMidiProgramChange::OpChangeInstrumentKind(CScoreOperator* op, int program)
{
    if (op == nullptr || program == GetInstrumentType())
        return;
    CScopedScoreAction action(op, kCaptionChangeInstrument);
    if (!m_bDefault) {
        if (auto* chunk = dynamic_cast<CProgramChangeChunk*>(GetCorrespondingScoreObject()))
            chunk->SetInstrumentType(op, static_cast<unsigned char>(program));
        else
            op->ExecuteAtom(new COpMidiPChChg(this, program, false));
        return;
    }
    if (CMidiInstrument* instrument = GetInstrument())
        instrument->OpChangeInstrument(op, program);
}

void CMidiProgramChange::RepairInstrumentsAfterMove(CScoreOperator* op)
{
    CMidiTrack* track = GetTrack();
    if (CMidiPart* part = track != nullptr ? track->GetPart() : nullptr)
        part->CorrectInstruments(op);
}

CMidiProgramChange* CMidiProgramChange::OpInsert(CScoreOperator* op, CMidiMeasure* measure,
                                                 CMidiInstrument* instrument, long time, bool isDefault,
                                                 unsigned char program)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    CScopedScoreAction action(op, kCaptionInsertEvent);
    if (CMeasure* score = ScoreMeasureOf(measure); score != nullptr && !isDefault) {
        auto* chunk = CProgramChangeChunk::Create(op, score, op->GetNewID(), ScoreTimeOf(measure, time),
                                                  StaffVoice(instrument), program);
        return ProgramChangeTwinOf(chunk);
    }
    auto* event = InsertEmpty<CMidiProgramChange>(op, measure, time, kProgramChange);
    if (event == nullptr)
        return nullptr;
    event->OpChangeInstrument(op, instrument);
    const int basic = instrument != nullptr ? instrument->GetBasicInstrument() : 0;
    op->ExecuteAtom(new COpMidiPChChg(event, basic, isDefault));
    return event;
}

CMidiProgramChange* CMidiProgramChange::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, measure, GetInstrument(), time, ScoreMeasureOf(measure) == nullptr, 0);
}

void CMidiProgramChange::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    if (auto* chunk = dynamic_cast<CProgramChangeChunk*>(GetCorrespondingScoreObject())) {
        CScopedScoreAction action(op, kCaptionDeleteEvent);
        chunk->Remove(op, nullptr);
        return;
    }
    CMidiTrack* track = GetTrack();
    if (m_bDefault && track != nullptr && track->GetCorrespondingStaff() != nullptr)
        return;
    // The deletion keeps the event's own values: a default one's stored
    // program is not its instrument's, which it plays.
    CScopedScoreAction action(op, kCaptionDeleteEvent);
    CMidiEvent::OpRemove(op);
}

// ---------------------------------------------------------------------------
// Pitch bends.

unsigned CMidiPitchBend::GetShortMessage(int message) const
{
    const auto raw = static_cast<unsigned>(m_nBend + 8192);
    return GetStatus(message) | Data(raw & 0x7F, (raw >> 7) & 0x7F);
}

bool CMidiPitchBend::Read(CMidiFileHelper* file)
{
    const int low = ReadByteOr0(file);
    const int high = ReadByteOr0(file);
    m_nBend = low + 128 * high - 8192;
    Changed();
    return true;
}

void CMidiPitchBend::OpChangeBend(CScoreOperator* op, int bend)
{
    if (op == nullptr || bend == m_nBend)
        return;
    CScopedScoreAction action(op, kCaptionChangeBend);
    if (auto* chunk = dynamic_cast<CPitchBendChunk*>(GetCorrespondingScoreObject()))
        chunk->SetBend(op, bend);
    else
        op->ExecuteAtom(new COpMidiPitchBendChg(this, bend));
}

CMidiPitchBend* CMidiPitchBend::OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument,
                                         long time, int bend)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    CScopedScoreAction action(op, kCaptionInsertEvent);
    if (CMeasure* score = ScoreMeasureOf(measure)) {
        auto* chunk = CPitchBendChunk::Create(op, score, op->GetNewID(), ScoreTimeOf(measure, time),
                                              StaffVoice(instrument), bend);
        return PitchBendTwinOf(chunk);
    }
    auto* event = InsertEmpty<CMidiPitchBend>(op, measure, time, kPitchBend);
    if (event == nullptr)
        return nullptr;
    event->OpChangeInstrument(op, instrument);
    event->OpChangeBend(op, bend);
    return event;
}

CMidiPitchBend* CMidiPitchBend::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, measure, GetInstrument(), time, m_nBend);
}

void CMidiPitchBend::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionDeleteEvent);
    if (auto* chunk = dynamic_cast<CPitchBendChunk*>(GetCorrespondingScoreObject())) {
        chunk->Remove(op, nullptr);
        return;
    }
    op->ExecuteAtom(new COpMidiPitchBendChg(this, m_nBend));
    CMidiEvent::OpRemove(op);
}

// ---------------------------------------------------------------------------
// Channel and key pressure.

unsigned CMidiChannelPressure::GetShortMessage(int message) const
{
    return GetStatus(message) | Data(static_cast<unsigned>(m_nPressure), 0);
}

bool CMidiChannelPressure::Read(CMidiFileHelper* file)
{
    m_nPressure = ReadByteOr0(file);
    Changed();
    return true;
}

bool CMidiChannelPressure::Write(CMidiFileHelper* file, MidiTimeType)
{
    return WriteBytes(file, {GetStatus(1) & 0xFF, static_cast<unsigned>(m_nPressure) & 0xFF});
}

void CMidiChannelPressure::OpChangePressure(CScoreOperator* op, int pressure)
{
    if (op == nullptr || pressure == m_nPressure)
        return;
    CScopedScoreAction action(op, kCaptionChangePressure);
    if (auto* chunk = dynamic_cast<CChanPressureChunk*>(GetCorrespondingScoreObject()))
        chunk->SetPressure(op, pressure);
    else
        op->ExecuteAtom(new COpMidiChannelPressureChg(this, pressure));
}

CMidiChannelPressure* CMidiChannelPressure::OpInsert(CScoreOperator* op, CMidiMeasure* measure,
                                                     CMidiInstrument* instrument, long time, int pressure)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    CScopedScoreAction action(op, kCaptionInsertEvent);
    if (CMeasure* score = ScoreMeasureOf(measure)) {
        auto* chunk = CChanPressureChunk::Create(op, score, op->GetNewID(), ScoreTimeOf(measure, time),
                                                 StaffVoice(instrument), pressure);
        return ChanPressureTwinOf(chunk);
    }
    auto* event = InsertEmpty<CMidiChannelPressure>(op, measure, time, kChannelPressure);
    if (event == nullptr)
        return nullptr;
    event->OpChangeInstrument(op, instrument);
    event->OpChangePressure(op, pressure);
    return event;
}

CMidiChannelPressure* CMidiChannelPressure::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, measure, GetInstrument(), time, m_nPressure);
}

void CMidiChannelPressure::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionDeleteEvent);
    if (auto* chunk = dynamic_cast<CChanPressureChunk*>(GetCorrespondingScoreObject());
        chunk != nullptr && GetStatus() == kChannelPressure) {
        chunk->Remove(op, nullptr);
        return;
    }
    op->ExecuteAtom(new COpMidiChannelPressureChg(this, m_nPressure));
    CMidiEvent::OpRemove(op);
}

int CMidiKeyPressure::GetTransposedPitch() const
{
    return m_nPitch + (GetInstrument() != nullptr ? GetInstrument()->GetTransposition() : 0);
}

unsigned CMidiKeyPressure::GetShortMessage(int message) const
{
    return GetStatus(message) | Data(static_cast<unsigned>(m_nPitch), static_cast<unsigned>(GetPressure()));
}

bool CMidiKeyPressure::Read(CMidiFileHelper* file)
{
    SetPitch(ReadByteOr0(file));
    SetPressure(ReadByteOr0(file));
    return true;
}

bool CMidiKeyPressure::Write(CMidiFileHelper* file, MidiTimeType)
{
    const int key = GetTransposedPitch();
    return WriteBytes(file, {GetStatus(1) & 0xFF, static_cast<unsigned>(key < 0 ? 0 : (key > 127 ? 127 : key)),
                             static_cast<unsigned>(GetPressure()) & 0xFF});
}

void CMidiKeyPressure::OpChangePitch(CScoreOperator* op, int pitch)
{
    if (op == nullptr || pitch == m_nPitch)
        return;
    CScopedScoreAction action(op, kCaptionChangeKeyPressure);
    if (auto* chunk = dynamic_cast<CKeyPressureChunk*>(GetCorrespondingScoreObject()))
        chunk->SetKey(op, pitch);
    else
        op->ExecuteAtom(new COpMidiKeyPressureChg(this, GetPressure(), pitch));
}

CMidiKeyPressure* CMidiKeyPressure::OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument,
                                             int time, int pressure, int pitch)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    CScopedScoreAction action(op, kCaptionInsertEvent);
    if (CMeasure* score = ScoreMeasureOf(measure)) {
        auto* chunk = CKeyPressureChunk::Create(op, score, op->GetNewID(), ScoreTimeOf(measure, time),
                                                StaffVoice(instrument), pressure, pitch);
        return KeyPressureTwinOf(chunk);
    }
    auto* event = InsertEmpty<CMidiKeyPressure>(op, measure, time, kKeyPressure);
    if (event == nullptr)
        return nullptr;
    event->OpChangeInstrument(op, instrument);
    event->OpChangePitch(op, pitch);
    event->OpChangePressure(op, pressure);
    return event;
}

CMidiKeyPressure* CMidiKeyPressure::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, measure, GetInstrument(), static_cast<int>(time), GetPressure(), m_nPitch);
}

void CMidiKeyPressure::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionDeleteEvent);
    if (auto* chunk = dynamic_cast<CKeyPressureChunk*>(GetCorrespondingScoreObject())) {
        chunk->Remove(op, nullptr);
        return;
    }
    op->ExecuteAtom(new COpMidiKeyPressureChg(this, GetPressure(), m_nPitch));
    CMidiEvent::OpRemove(op);
}

} // namespace qn
