// The editable values of the events, by number: what each kind of event
// hands out, the names and texts of its values, and how a changed value is
// written back as one undoable action.  Values out of their range are
// refused with nothing changed (the bounded parameters clamp what is typed;
// a plain number given directly is checked here).
#include "MIDI/Model/MidiChannelEvent.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiParams.h"
#include "MIDI/Model/MidiSysExEvents.h"
#include "MIDI/Model/MidiTempo.h"
#include "Score/Chunks/MidiChunk.h"
#include "Undo/ScoreOperator.h"

#include <algorithm>
#include <functional>

namespace qn {

namespace {

// Numbers of the values.
constexpr int kParamStatus = 0;
constexpr int kParamChannel = 1;
constexpr int kParamTime = 2;
constexpr int kParamDuration = 3;
constexpr int kParamPitch = 4;
constexpr int kParamP1 = 5;
constexpr int kParamP2 = 6;
constexpr int kParamP3 = 7;
constexpr int kParamP4 = 8;
constexpr int kParamP5 = 9;

// Names (string table).
constexpr unsigned kNameStatus = 20708;
constexpr unsigned kNameTime = 20709;
constexpr unsigned kNameDuration = 20710;
constexpr unsigned kNameChannel = 20711;
constexpr unsigned kNameP1 = 20712;
constexpr unsigned kNamePitch = 20718;
constexpr unsigned kNameVoice = 25005;
constexpr unsigned kNamePressure = 25006;
constexpr unsigned kNameMSB = 25007;
constexpr unsigned kNameLSB = 25008;
constexpr unsigned kNameValue = 25009;
constexpr unsigned kNameVelocity = 25010;
constexpr unsigned kNameInstrument = 25011;
constexpr unsigned kNamePitchBend = 25012;
constexpr unsigned kNameKey = 25013;
constexpr unsigned kNameTonality = 25014;
constexpr unsigned kNameHours = 25015;
constexpr unsigned kNameTempo = 25020;
constexpr unsigned kNameSysExData = 25021;
constexpr unsigned kNameNumerator = 25022;
constexpr unsigned kNameMetaValue = 25026;

// Captions of the actions.
constexpr unsigned kCaptionMidiPitch = 137;
constexpr unsigned kCaptionTimeSignature = 44068;
constexpr unsigned kCaptionKeySignature = 44069;
constexpr unsigned kCaptionVoice = 44095;
constexpr unsigned kCaptionTempo = 44111;
constexpr unsigned kCaptionText = 44126;
constexpr unsigned kCaptionChannel = 44140;
constexpr unsigned kCaptionVelocity = 44143;
constexpr unsigned kCaptionInstrument = 44144;
constexpr unsigned kCaptionChannelPressure = 44145;
constexpr unsigned kCaptionKeyPressure = 44146;
constexpr unsigned kCaptionController = 44147;
constexpr unsigned kCaptionBend = 44148;
constexpr unsigned kCaptionEvent = 44149;
constexpr unsigned kCaptionSMPTE = 44150;
constexpr unsigned kCaptionStartTime = 44152;
constexpr unsigned kCaptionNoteDuration = 44153;

constexpr unsigned kVelocityDisplaySetting = 1283;
constexpr long kMaxTempoValue = 60000000;

CString Name(unsigned id)
{
    return CString::LoadString_(id);
}

CString Number(long value)
{
    CString text;
    text.Format("%ld", value);
    return text;
}

// The value of a numeric parameter (false for any other kind).
bool NumericValue(const CMidiParam* param, long& value)
{
    const auto* numeric = dynamic_cast<const CMidiNumericParam*>(param);
    if (numeric == nullptr)
        return false;
    value = numeric->GetValue();
    return true;
}

// A numeric value within the bounds.
bool NumericValueIn(const CMidiParam* param, long minimum, long maximum, long& value)
{
    return NumericValue(param, value) && value >= minimum && value <= maximum;
}

// A numeric value within the bounds applied inside one action of the
// caption; false, nothing done, for any other value or without operator.
bool ApplyNumber(CScoreOperator* op, const CMidiParam* param, long minimum, long maximum, unsigned caption,
                 const std::function<void(long)>& apply)
{
    long value = 0;
    if (op == nullptr || !NumericValueIn(param, minimum, maximum, value))
        return false;
    CScopedScoreAction action(op, caption);
    apply(value);
    return true;
}

bool IsTimeParam(const CMidiParam* param)
{
    return dynamic_cast<const CMidiTimeParam*>(param) != nullptr &&
           dynamic_cast<const CMidiDurationParam*>(param) == nullptr;
}

// A parameter read from its event, ready for GetString or a control.
template <typename Param>
std::unique_ptr<CMidiParam> Made(std::unique_ptr<Param> param)
{
    param->UpdateFromEvent();
    return param;
}

// The text a parameter of the event shows for the time type.
CString TextOf(std::unique_ptr<CMidiParam> param, MidiTimeType type)
{
    if (param == nullptr)
        return CString();
    param->SetTimeType(type);
    param->UpdateFromEvent();
    return param->GetString();
}

// Whether the event's system has a score system.
bool SystemIsLinked(const CMidiTrackEvent* event)
{
    const CMidiMeasure* measure = event->GetMeasure();
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    return system != nullptr && system->GetCorrespondingScoreSystem() != nullptr;
}

int Modulo(long value, int base)
{
    const long rest = value % base;
    return static_cast<int>(rest < 0 ? rest + base : rest);
}

} // namespace

// ---------------------------------------------------------------------------
// Every event: its kind and its time

CString CMidiTrackEvent::GetEventName(int status)
{
    switch (status) {
    case kNoteOff:
        return Name(20485);
    case kNoteOn:
        return Name(20484);
    case kKeyPressure:
        return Name(20486);
    case kControlChange:
        return Name(20487);
    case kProgramChange:
        return Name(20488);
    case kChannelPressure:
        return Name(20489);
    case kPitchBend:
        return Name(20490);
    case kSysEx:
    case kSysCommon:
        return Name(20491);
    case kMeta:
        return Name(20492);
    default:
        return CString();
    }
}

CString CMidiTrackEvent::GetParamName(int id) const
{
    switch (id) {
    case kParamStatus:
        return Name(kNameStatus);
    case kParamChannel:
        return Name(m_pMeasure != nullptr && m_pMeasure->GetCorrespondingScoreMeasure() != nullptr ? kNameVoice
                                                                                                   : kNameChannel);
    case kParamTime:
        return Name(kNameTime);
    case kParamDuration:
        return Name(kNameDuration);
    case kParamPitch:
        return Name(kNamePitch);
    case kParamP1:
    case kParamP2:
    case kParamP3:
    case kParamP4:
    case kParamP5:
        return Name(kNameP1 + static_cast<unsigned>(id - kParamP1));
    default:
        return CString();
    }
}

std::unique_ptr<CMidiParam> CMidiTrackEvent::GetParam(int id)
{
    if (id != kParamTime || m_pMeasure == nullptr)
        return nullptr;
    return Made(std::make_unique<CMidiTimeParam>(this, kParamTime, CString()));
}

CString CMidiTrackEvent::GetParamString(int id, MidiTimeType type) const
{
    if (id == kParamStatus)
        return GetEventName(m_nStatus);
    if (id == kParamTime && m_pMeasure != nullptr)
        return TextOf(std::make_unique<CMidiTimeParam>(const_cast<CMidiTrackEvent*>(this), kParamTime, CString()),
                      type);
    return CString();
}

bool CMidiTrackEvent::GetParamValue(int id, MidiTimeType type, long& value) const
{
    if (id != kParamTime || m_pMeasure == nullptr)
        return false;
    value = type == kMidiDisplayTime ? GetAbsDisplayTime() : GetAbsTime();
    return true;
}

bool CMidiTrackEvent::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (op == nullptr || param == nullptr || param->GetIndex() != kParamTime || !IsTimeParam(param) ||
        m_pMeasure == nullptr)
        return false;
    const long time = static_cast<CMidiTimeParam*>(param)->GetValue();
    CScopedScoreAction action(op, kCaptionStartTime);
    if (OpMoveScoreChunk(op, time))
        return true;
    OpChangeTime(op, time);
    if (m_pMeasure != nullptr && m_pMeasure->GetCorrespondingScoreMeasure() == nullptr)
        RepairInstrumentsAfterMove(op);
    return true;
}

// ---------------------------------------------------------------------------
// Channel events: the voice or channel

std::unique_ptr<CMidiParam> CMidiEvent::GetParam(int id)
{
    if (id == kParamChannel)
        return Made(std::make_unique<CMidiChannelParam>(this, kParamChannel, CString()));
    return CMidiTrackEvent::GetParam(id);
}

CString CMidiEvent::GetParamString(int id, MidiTimeType type) const
{
    if (id == kParamChannel)
        return Number(GetVoiceOrChannel() + 1);
    return CMidiTrackEvent::GetParamString(id, type);
}

bool CMidiEvent::GetParamValue(int id, MidiTimeType type, long& value) const
{
    if (id == kParamChannel) {
        value = GetVoiceOrChannel();
        return true;
    }
    return CMidiTrackEvent::GetParamValue(id, type, value);
}

bool CMidiEvent::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param != nullptr && param->GetIndex() == kParamChannel)
        return SetVoiceOrChannel(op, param, GetCorrespondingScoreObject() != nullptr);
    return CMidiTrackEvent::SetParam(op, param);
}

bool CMidiEvent::SetVoiceOrChannel(CScoreOperator* op, CMidiParam* param, bool linked)
{
    long value = 0;
    if (op == nullptr || !NumericValue(param, value))
        return false;
    if (linked) {
        CScopedScoreAction action(op, kCaptionVoice);
        OpChangeVoice(op, Modulo(value, 4));
        ReorderScoreVoices(op);
    } else {
        CScopedScoreAction action(op, kCaptionChannel);
        OpChangeChannel(op, Modulo(value, 16));
    }
    return true;
}

CString CMidiDurationEvent::GetParamString(int id, MidiTimeType type) const
{
    if (id != kParamDuration)
        return CMidiEvent::GetParamString(id, type);
    const CMidiMeasure* measure = GetMeasure();
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (system == nullptr)
        return CString();
    int measures = 0;
    int beats = 0;
    int ticks = 0;
    system->GetMeasureBeatDuration(GetTime(), GetDuration(type), measures, beats, &ticks);
    CString text;
    text.Format("%d:%d:%04d", measures, beats, ticks);
    return text;
}

bool CMidiDurationEndEvent::SetParam(CScoreOperator* op, CMidiParam* param)
{
    auto* owner = dynamic_cast<CMidiNote*>(m_pOwner);
    if (param == nullptr || owner == nullptr)
        return false;
    CMidiNote* first = owner->GetFirstTiedNote();
    if (first == nullptr)
        first = owner;
    if (param->GetIndex() != kParamTime)
        return first->SetParam(op, param);
    if (!IsTimeParam(param) || first->GetMeasure() == nullptr)
        return false;
    const long end = static_cast<CMidiTimeParam*>(param)->GetValue();
    const long start = param->GetTimeType() == kMidiDisplayTime ? first->GetAbsDisplayTime() : first->GetAbsTime();
    CMidiDurationParam duration(first, kParamDuration, CString());
    duration.SetTimeType(param->GetTimeType());
    duration.SetValue(std::max(0L, end - start));
    return first->SetParam(op, &duration);
}

// ---------------------------------------------------------------------------
// Notes

std::unique_ptr<CMidiParam> CMidiNote::GetParam(int id)
{
    switch (id) {
    case kParamDuration:
        return Made(std::make_unique<CMidiDurationParam>(this, kParamDuration, CString()));
    case kParamPitch:
        return Made(std::make_unique<CMidiPitchParam>(this, kParamPitch, CString()));
    case kParamP1:
        return Made(std::make_unique<CMidiNumericBoundParam>(this, kParamP1, CString(), m_nDisplayVelocity, 0, 127,
                                                              kVelocityDisplaySetting));
    default:
        return CMidiEvent::GetParam(id);
    }
}

CString CMidiNote::GetParamName(int id) const
{
    return id == kParamP1 ? Name(kNameVelocity) : CMidiEvent::GetParamName(id);
}

CString CMidiNote::GetParamString(int id, MidiTimeType type) const
{
    auto* self = const_cast<CMidiNote*>(this);
    switch (id) {
    case kParamDuration:
        return TextOf(std::make_unique<CMidiDurationParam>(self, kParamDuration, CString()), type);
    case kParamPitch:
        return GetReadableNote(m_nPitch);
    case kParamP1: {
        CMidiNumericBoundParam velocity(self, kParamP1, CString(),
                                        type == kMidiDisplayTime ? m_nDisplayVelocity : m_nVelocity, 0, 127,
                                        kVelocityDisplaySetting);
        return velocity.GetString();
    }
    default:
        return CMidiDurationEvent::GetParamString(id, type);
    }
}

bool CMidiNote::GetParamValue(int id, MidiTimeType type, long& value) const
{
    switch (id) {
    case kParamDuration:
        // A piece of a chain: its length and that of the pieces after it,
        // so that its time and length end where the chain ends.
        value = GetDurationFromHere(type);
        return true;
    case kParamPitch:
        value = m_nPitch;
        return true;
    case kParamP1:
        value = type == kMidiDisplayTime ? m_nDisplayVelocity : m_nVelocity;
        return true;
    default:
        return CMidiDurationEvent::GetParamValue(id, type, value);
    }
}

bool CMidiNote::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param == nullptr)
        return false;
    const int id = param->GetIndex();
    if (id < kParamDuration || id > kParamP1)
        return CMidiDurationEvent::SetParam(op, param);
    long value = 0;
    if (op == nullptr || !NumericValue(param, value))
        return false;
    switch (id) {
    case kParamP1:
        return ApplyNumber(op, param, 0, 127, kCaptionVelocity,
                           [&](long velocity) { OpChangeNote(op, m_nPitch, static_cast<int>(velocity)); });
    case kParamPitch:
        return ApplyNumber(op, param, 0, 127, kCaptionMidiPitch,
                           [&](long pitch) { OpChangeNote(op, static_cast<int>(pitch), m_nVelocity); });
    default: {
        if (value < 0)
            return false;
        if (GetMeasure() == nullptr)
            return true;
        CScopedScoreAction action(op, kCaptionNoteDuration);
        OpChangeDuration(op, value);
        if (GetCorrespondingScoreNote() == nullptr)
            RepairInstrumentsAfterMove(op);
        return true;
    }
    }
}

// ---------------------------------------------------------------------------
// Controllers, programs, bends and pressure

namespace {

// A pedal mark's or a pedal step's events play where the mark stands among
// the notes of its measure: their time is the notation's, not the user's
// to edit (a new time of the event alone would be lost, or would come back,
// at the measure's next conversion).
} // namespace

int CMidiControlEvent::GetParamCount() const
{
    return IsMSB() ? 7 : 6;
}

std::unique_ptr<CMidiParam> CMidiControlEvent::GetParam(int id)
{
    if (id == kParamP1 || (id == kParamP2 && IsMSB())) {
        long value = 0;
        GetParamValue(id, kMidiPlayTime, value);
        return Made(std::make_unique<CMidiNumericBoundParam>(this, id, CString(), value, 0, 127));
    }
    if (id == kParamTime && GetCorrespondingScoreControl() != nullptr && !HasMovableScoreControl())
        return nullptr;
    return CMidiEvent::GetParam(id);
}

CString CMidiControlEvent::GetParamName(int id) const
{
    if (id == kParamP1)
        return Name(IsMSB() ? kNameMSB : kNameValue);
    if (id == kParamP2)
        return Name(kNameLSB);
    return CMidiEvent::GetParamName(id);
}

CString CMidiControlEvent::GetParamString(int id, MidiTimeType type) const
{
    long value = 0;
    if ((id == kParamP1 || id == kParamP2) && GetParamValue(id, type, value))
        return Number(value);
    if (id == kParamStatus)
        return GetControllerName(m_nController);
    return CMidiEvent::GetParamString(id, type);
}

bool CMidiControlEvent::GetParamValue(int id, MidiTimeType type, long& value) const
{
    if (id == kParamP1) {
        value = IsMSB() ? (m_nValue >> 7) & 0x7F : m_nValue & 0x7F;
        return true;
    }
    if (id == kParamP2) {
        value = m_nValue & 0x7F;
        return true;
    }
    return CMidiEvent::GetParamValue(id, type, value);
}

bool CMidiControlEvent::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param == nullptr)
        return false;
    const int id = param->GetIndex();
    if (id == kParamChannel)
        return SetVoiceOrChannel(op, param, GetCorrespondingScoreControl() != nullptr);
    if (id == kParamTime && GetCorrespondingScoreControl() != nullptr && !HasMovableScoreControl())
        return false;
    if (id == kParamTime && op != nullptr && IsTimeParam(param) && GetMeasure() != nullptr &&
        HasMovableScoreControl()) {
        CScopedScoreAction action(op, kCaptionStartTime);
        return OpMoveScoreController(op, static_cast<CMidiTimeParam*>(param)->GetValue());
    }
    if (id != kParamP1 && id != kParamP2)
        return CMidiEvent::SetParam(op, param);
    long part = 0;
    if (op == nullptr || !NumericValueIn(param, 0, 127, part))
        return false;
    int value = static_cast<int>(part);
    if (IsMSB())
        value = id == kParamP1 ? (value << 7) | (m_nValue & 0x7F) : (m_nValue & 0x3F80) | value;
    CScopedScoreAction action(op, kCaptionController);
    OpChangeControl(op, m_nController, value);
    return true;
}

namespace {

// A default program change of a model linked to a score follows its
// instrument: neither its channel nor its time is the user's to edit.
bool IsFixedProgramChange(const CMidiProgramChange& change)
{
    const CMidi* midi = change.GetMidi();
    return change.IsDefault() && midi != nullptr && midi->GetCorrespondingScore() != nullptr;
}

} // namespace

std::unique_ptr<CMidiParam> CMidiProgramChange::GetParam(int id)
{
    if (id == kParamP1)
        return Made(std::make_unique<CMidiInstrumentParam>(this, kParamP1, CString()));
    if ((id == kParamChannel || id == kParamTime) && IsFixedProgramChange(*this))
        return nullptr;
    return CMidiEvent::GetParam(id);
}

CString CMidiProgramChange::GetParamName(int id) const
{
    return id == kParamP1 ? Name(kNameInstrument) : CMidiEvent::GetParamName(id);
}

// The program's name where the instrument list names it, else its number.
CString CMidiProgramChange::GetParamString(int id, MidiTimeType type) const
{
    if (id != kParamP1)
        return CMidiEvent::GetParamString(id, type);
    const CString name = GetEventDescription();
    return name.IsEmpty() ? Number(GetInstrumentType()) : name;
}

bool CMidiProgramChange::GetParamValue(int id, MidiTimeType type, long& value) const
{
    if (id == kParamP1) {
        value = GetInstrumentType();
        return true;
    }
    return CMidiEvent::GetParamValue(id, type, value);
}

bool CMidiProgramChange::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param == nullptr)
        return false;
    const int id = param->GetIndex();
    if ((id == kParamChannel || id == kParamTime) && IsFixedProgramChange(*this))
        return false;
    if (id != kParamP1)
        return CMidiEvent::SetParam(op, param);
    return ApplyNumber(op, param, 0, 127, kCaptionInstrument,
                       [&](long program) { OpChangeInstrumentKind(op, static_cast<int>(program)); });
}

std::unique_ptr<CMidiParam> CMidiPitchBend::GetParam(int id)
{
    if (id == kParamP1)
        return Made(std::make_unique<CMidiNumericBoundParam>(this, kParamP1, CString(), m_nBend, -8192, 8191));
    return CMidiEvent::GetParam(id);
}

CString CMidiPitchBend::GetParamName(int id) const
{
    return id == kParamP1 ? Name(kNamePitchBend) : CMidiEvent::GetParamName(id);
}

CString CMidiPitchBend::GetParamString(int id, MidiTimeType type) const
{
    return id == kParamP1 ? Number(m_nBend) : CMidiEvent::GetParamString(id, type);
}

bool CMidiPitchBend::GetParamValue(int id, MidiTimeType type, long& value) const
{
    if (id == kParamP1) {
        value = m_nBend;
        return true;
    }
    return CMidiEvent::GetParamValue(id, type, value);
}

bool CMidiPitchBend::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param == nullptr || param->GetIndex() != kParamP1)
        return CMidiEvent::SetParam(op, param);
    return ApplyNumber(op, param, -8192, 8191, kCaptionBend,
                       [&](long bend) { OpChangeBend(op, static_cast<int>(bend)); });
}

std::unique_ptr<CMidiParam> CMidiChannelPressure::GetParam(int id)
{
    if (id == kParamP1)
        return Made(std::make_unique<CMidiNumericBoundParam>(this, kParamP1, CString(), m_nPressure, 0, 127));
    return CMidiEvent::GetParam(id);
}

CString CMidiChannelPressure::GetParamName(int id) const
{
    return id == kParamP1 ? Name(kNamePressure) : CMidiEvent::GetParamName(id);
}

CString CMidiChannelPressure::GetParamString(int id, MidiTimeType type) const
{
    return id == kParamP1 ? Number(m_nPressure) : CMidiEvent::GetParamString(id, type);
}

bool CMidiChannelPressure::GetParamValue(int id, MidiTimeType type, long& value) const
{
    if (id == kParamP1) {
        value = m_nPressure;
        return true;
    }
    return CMidiEvent::GetParamValue(id, type, value);
}

bool CMidiChannelPressure::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param == nullptr || param->GetIndex() != kParamP1)
        return CMidiEvent::SetParam(op, param);
    return ApplyNumber(op, param, 0, 127, GetStatus() == kKeyPressure ? kCaptionKeyPressure : kCaptionChannelPressure,
                       [&](long pressure) { OpChangePressure(op, static_cast<int>(pressure)); });
}

std::unique_ptr<CMidiParam> CMidiKeyPressure::GetParam(int id)
{
    if (id == kParamPitch)
        return Made(std::make_unique<CMidiPitchParam>(this, kParamPitch, CString()));
    return CMidiChannelPressure::GetParam(id);
}

CString CMidiKeyPressure::GetParamName(int id) const
{
    return CMidiChannelPressure::GetParamName(id);
}

CString CMidiKeyPressure::GetParamString(int id, MidiTimeType type) const
{
    return id == kParamPitch ? CMidiNote::GetReadableNote(m_nPitch) : CMidiChannelPressure::GetParamString(id, type);
}

bool CMidiKeyPressure::GetParamValue(int id, MidiTimeType type, long& value) const
{
    if (id == kParamPitch) {
        value = m_nPitch;
        return true;
    }
    return CMidiChannelPressure::GetParamValue(id, type, value);
}

bool CMidiKeyPressure::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param == nullptr || param->GetIndex() != kParamPitch)
        return CMidiChannelPressure::SetParam(op, param);
    return ApplyNumber(op, param, 0, 127, kCaptionKeyPressure,
                       [&](long pitch) { OpChangePitch(op, static_cast<int>(pitch)); });
}

// ---------------------------------------------------------------------------
// System-exclusive and system-common messages

namespace {

std::unique_ptr<CMidiParam> BytesParam(CMidiTrackEvent* event, int id, const std::vector<unsigned char>& bytes)
{
    auto param = std::make_unique<CMidiHexDataParam>(event, id, CString());
    param->SetValue(static_cast<int>(bytes.size()), bytes.data());
    param->UpdateFromEvent();
    return param;
}

CString BytesText(const std::vector<unsigned char>& bytes)
{
    CMidiHexDataParam param(nullptr, kParamP1, CString());
    param.SetValue(static_cast<int>(bytes.size()), bytes.data());
    return param.GetString();
}

const CMidiHexDataParam* AsBytes(const CMidiParam* param)
{
    return dynamic_cast<const CMidiHexDataParam*>(param);
}

} // namespace

std::unique_ptr<CMidiParam> CMidiSysExEvent::GetParam(int id)
{
    return id == kParamP1 ? BytesParam(this, id, m_data) : CMidiTrackEvent::GetParam(id);
}

CString CMidiSysExEvent::GetParamName(int id) const
{
    return id == kParamP1 ? Name(kNameSysExData) : CMidiTrackEvent::GetParamName(id);
}

CString CMidiSysExEvent::GetParamString(int id, MidiTimeType type) const
{
    if (id == kParamP1)
        return BytesText(m_data);
    if (id == kParamStatus)
        return GetKindName();
    return CMidiTrackEvent::GetParamString(id, type);
}

bool CMidiSysExEvent::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param == nullptr || param->GetIndex() != kParamP1)
        return CMidiTrackEvent::SetParam(op, param);
    const CMidiHexDataParam* bytes = AsBytes(param);
    if (op == nullptr || bytes == nullptr)
        return false;
    CScopedScoreAction action(op, kCaptionEvent);
    OpChangeData(op, bytes->GetBytes());
    return true;
}

// ---------------------------------------------------------------------------
// Meta events

CString CMidiMetaEvent::GetParamName(int id) const
{
    return id >= kParamP1 ? Name(kNameMetaValue) : CMidiTrackEvent::GetParamName(id);
}

CString CMidiMetaEvent::GetParamString(int id, MidiTimeType type) const
{
    return id == kParamStatus ? GetMetaEventName(m_nMetaType) : CMidiTrackEvent::GetParamString(id, type);
}

std::unique_ptr<CMidiParam> CMidiMetaData::GetParam(int id)
{
    return id == kParamP1 ? BytesParam(this, id, m_data) : CMidiMetaEvent::GetParam(id);
}

CString CMidiMetaData::GetParamString(int id, MidiTimeType type) const
{
    return id == kParamP1 && !m_data.empty() ? BytesText(m_data) : CMidiMetaEvent::GetParamString(id, type);
}

bool CMidiMetaData::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param == nullptr || param->GetIndex() != kParamP1)
        return CMidiMetaEvent::SetParam(op, param);
    const CMidiHexDataParam* bytes = AsBytes(param);
    if (op == nullptr || bytes == nullptr)
        return false;
    CScopedScoreAction action(op, kCaptionEvent);
    OpChangeData(op, bytes->GetBytes());
    return true;
}

std::unique_ptr<CMidiParam> CMidiMetaNumber::GetParam(int id)
{
    if (id == kParamP1)
        return Made(std::make_unique<CMidiNumericParam>(this, kParamP1, CString(), static_cast<long>(m_nValue)));
    return CMidiMetaEvent::GetParam(id);
}

CString CMidiMetaNumber::GetParamString(int id, MidiTimeType type) const
{
    return id == kParamP1 ? Number(static_cast<long>(m_nValue)) : CMidiMetaEvent::GetParamString(id, type);
}

bool CMidiMetaNumber::GetParamValue(int id, MidiTimeType type, long& value) const
{
    if (id == kParamP1) {
        value = static_cast<long>(m_nValue);
        return true;
    }
    return CMidiMetaEvent::GetParamValue(id, type, value);
}

// The number must fit the record's bytes.
bool CMidiMetaNumber::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param == nullptr || param->GetIndex() != kParamP1)
        return CMidiMetaEvent::SetParam(op, param);
    const int bytes = std::min(std::max(m_nLength, 0), 4);
    const long largest = bytes >= 4 ? 0xFFFFFFFFL : (1L << (8 * bytes)) - 1;
    return ApplyNumber(op, param, 0, largest, kCaptionEvent,
                       [&](long value) { OpChangeValue(op, static_cast<unsigned>(value)); });
}

namespace {

struct SMPTEField
{
    unsigned char CMidiMetaSMPTEOffset::*byte;
    long maximum;
};

// Parameters 5 to 9.
const SMPTEField kSMPTEFields[] = {{&CMidiMetaSMPTEOffset::hours, 127},
                                   {&CMidiMetaSMPTEOffset::minutes, 59},
                                   {&CMidiMetaSMPTEOffset::seconds, 59},
                                   {&CMidiMetaSMPTEOffset::frames, 29},
                                   {&CMidiMetaSMPTEOffset::fractions, 99}};

const SMPTEField* SMPTEFieldOf(int id)
{
    return id >= kParamP1 && id <= kParamP5 ? &kSMPTEFields[id - kParamP1] : nullptr;
}

} // namespace

int CMidiMetaSMPTE::GetParamCount() const
{
    return 10;
}

std::unique_ptr<CMidiParam> CMidiMetaSMPTE::GetParam(int id)
{
    if (const SMPTEField* field = SMPTEFieldOf(id))
        return Made(std::make_unique<CMidiNumericBoundParam>(this, id, CString(), m_offset.*(field->byte), 0,
                                                              field->maximum));
    return CMidiMetaEvent::GetParam(id);
}

CString CMidiMetaSMPTE::GetParamName(int id) const
{
    return SMPTEFieldOf(id) != nullptr ? Name(kNameHours + static_cast<unsigned>(id - kParamP1))
                                       : CMidiMetaEvent::GetParamName(id);
}

CString CMidiMetaSMPTE::GetParamString(int id, MidiTimeType type) const
{
    if (const SMPTEField* field = SMPTEFieldOf(id))
        return Number(m_offset.*(field->byte));
    return CMidiMetaEvent::GetParamString(id, type);
}

bool CMidiMetaSMPTE::GetParamValue(int id, MidiTimeType type, long& value) const
{
    if (const SMPTEField* field = SMPTEFieldOf(id)) {
        value = m_offset.*(field->byte);
        return true;
    }
    return CMidiMetaEvent::GetParamValue(id, type, value);
}

bool CMidiMetaSMPTE::SetParam(CScoreOperator* op, CMidiParam* param)
{
    const SMPTEField* field = param != nullptr ? SMPTEFieldOf(param->GetIndex()) : nullptr;
    if (field == nullptr)
        return CMidiMetaEvent::SetParam(op, param);
    return ApplyNumber(op, param, 0, field->maximum, kCaptionSMPTE, [&](long value) {
        CMidiMetaSMPTEOffset offset = m_offset;
        offset.*(field->byte) = static_cast<unsigned char>(value);
        OpChangeOffset(op, offset);
    });
}

namespace {

// The name of a staff's track stands where the staff puts it, at the start
// of its first measure: its time is not the user's to edit.
bool IsFixedTrackName(const CMidiMetaText& text)
{
    const CMidiTrack* track = dynamic_cast<const CMidiTrackNameText*>(&text) != nullptr ? text.GetTrack() : nullptr;
    return track != nullptr && track->GetCorrespondingStaff() != nullptr;
}

} // namespace

std::unique_ptr<CMidiParam> CMidiMetaText::GetParam(int id)
{
    if (id == kParamTime && IsFixedTrackName(*this))
        return nullptr;
    if (id == kParamP1)
        return std::make_unique<CMidiStringParam>(this, kParamP1, CString(), GetText());
    return CMidiMetaEvent::GetParam(id);
}

CString CMidiMetaText::GetParamString(int id, MidiTimeType type) const
{
    return id == kParamP1 ? GetText() : CMidiMetaEvent::GetParamString(id, type);
}

// An unchanged text records nothing and answers false.
bool CMidiMetaText::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param != nullptr && param->GetIndex() == kParamTime && IsFixedTrackName(*this))
        return false;
    if (param == nullptr || param->GetIndex() != kParamP1)
        return CMidiMetaEvent::SetParam(op, param);
    const auto* text = dynamic_cast<const CMidiStringParam*>(param);
    if (op == nullptr || text == nullptr)
        return false;
    const CString value = text->GetString();
    if (value == GetText())
        return false;
    CScopedScoreAction action(op, kCaptionText);
    OpChangeText(op, value);
    return true;
}

std::unique_ptr<CMidiParam> CMidiLyricText::GetParam(int id)
{
    if (id == kParamTime && GetCorrespondingVE() != nullptr)
        return nullptr;
    return CMidiMetaText::GetParam(id);
}

// ---------------------------------------------------------------------------
// Tempo, time and key signatures

namespace {

// The model's default tempo stands at the start of the piece its score
// plays: its time is not the user's to edit.
bool IsFixedTempo(const CMidiTempo& tempo)
{
    const CMidi* midi = tempo.GetMidi();
    return midi != nullptr && midi->GetCorrespondingScore() != nullptr && midi->GetDefaultTempoEvent() == &tempo;
}

} // namespace

std::unique_ptr<CMidiParam> CMidiTempo::GetParam(int id)
{
    if (id == kParamTime && IsFixedTempo(*this))
        return nullptr;
    if (id == kParamP1)
        return Made(std::make_unique<CMidiNumericBoundParam>(this, kParamP1, CString(), GetBPM(), 1, kMaxTempo));
    return CMidiMetaEvent::GetParam(id);
}

CString CMidiTempo::GetParamName(int id) const
{
    return id == kParamP1 ? Name(kNameTempo) : CMidiMetaEvent::GetParamName(id);
}

CString CMidiTempo::GetParamString(int id, MidiTimeType type) const
{
    return id == kParamP1 ? Number(GetBPM()) : CMidiMetaEvent::GetParamString(id, type);
}

bool CMidiTempo::GetParamValue(int id, MidiTimeType type, long& value) const
{
    if (id == kParamP1) {
        value = GetBPM();
        return true;
    }
    return CMidiMetaEvent::GetParamValue(id, type, value);
}

bool CMidiTempo::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param != nullptr && param->GetIndex() == kParamTime && IsFixedTempo(*this))
        return false;
    if (param == nullptr || param->GetIndex() != kParamP1)
        return CMidiMetaEvent::SetParam(op, param);
    return ApplyNumber(op, param, 1, kMaxTempoValue, kCaptionTempo,
                       [&](long bpm) { OpChangeTempo(op, kMaxTempoValue / bpm); });
}

int CMidiTimeSignature::GetParamCount() const
{
    return 9;
}

std::unique_ptr<CMidiParam> CMidiTimeSignature::GetParam(int id)
{
    const CMidiTimeSignatureData signature = GetSignature();
    switch (id) {
    case kParamP1:
        return Made(std::make_unique<CMidiMetrumNumerator>(this, id, CString()));
    case kParamP2:
        return Made(std::make_unique<CMidiMetrumDenominator>(this, id, CString()));
    case kParamP3:
        return Made(std::make_unique<CMidiNumericBoundParam>(this, id, CString(), signature.m_nClocks, 0, 255));
    case kParamP4:
        return Made(
            std::make_unique<CMidiNumericBoundParam>(this, id, CString(), signature.m_nThirtySeconds, 0, 255));
    case kParamTime:
        if (SystemIsLinked(this))
            return nullptr;
        return CMidiMetaEvent::GetParam(id);
    default:
        return CMidiMetaEvent::GetParam(id);
    }
}

CString CMidiTimeSignature::GetParamName(int id) const
{
    if (id >= kParamP1 && id <= kParamP4)
        return Name(kNameNumerator + static_cast<unsigned>(id - kParamP1));
    return CMidiMetaEvent::GetParamName(id);
}

CString CMidiTimeSignature::GetParamString(int id, MidiTimeType type) const
{
    long value = 0;
    if (id >= kParamP1 && id <= kParamP4 && GetParamValue(id, type, value))
        return Number(value);
    return CMidiMetaEvent::GetParamString(id, type);
}

bool CMidiTimeSignature::GetParamValue(int id, MidiTimeType type, long& value) const
{
    const CMidiTimeSignatureData signature = GetSignature();
    switch (id) {
    case kParamP1:
        value = signature.m_nNumerator;
        return true;
    case kParamP2:
        value = signature.m_nDenominator;
        return true;
    case kParamP3:
        value = signature.m_nClocks;
        return true;
    case kParamP4:
        value = signature.m_nThirtySeconds;
        return true;
    default:
        return CMidiMetaEvent::GetParamValue(id, type, value);
    }
}

// Numerators 1 to 32, denominators the powers of two up to 64, clocks and
// 32nds a byte each.
bool CMidiTimeSignature::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param == nullptr)
        return false;
    const int id = param->GetIndex();
    if (id == kParamTime && SystemIsLinked(this))
        return false;
    if (id < kParamP1 || id > kParamP4)
        return CMidiMetaEvent::SetParam(op, param);
    long value = 0;
    if (op == nullptr || !NumericValue(param, value))
        return false;
    CMidiTimeSignatureData signature = GetSignature();
    switch (id) {
    case kParamP1:
        if (value < 1 || value > 32)
            return false;
        signature.m_nNumerator = static_cast<int>(value);
        break;
    case kParamP2:
        if (value < 1 || value > 64 || (value & (value - 1)) != 0)
            return false;
        signature.m_nDenominator = static_cast<int>(value);
        break;
    case kParamP3:
        if (value < 0 || value > 255)
            return false;
        signature.m_nClocks = static_cast<int>(value);
        break;
    default:
        if (value < 0 || value > 255)
            return false;
        signature.m_nThirtySeconds = static_cast<int>(value);
        break;
    }
    CScopedScoreAction action(op, kCaptionTimeSignature);
    OpChangeSignature(op, signature);
    return true;
}

int CMidiMetaKeySignature::GetParamCount() const
{
    return 7;
}

std::unique_ptr<CMidiParam> CMidiMetaKeySignature::GetParam(int id)
{
    switch (id) {
    case kParamP1:
        return Made(std::make_unique<CMidiKeySignatureParam>(this, id, CString()));
    case kParamP2:
        if (TonalityIn(GetMeasure(), kMinor) != kMinor)
            return nullptr;
        return Made(std::make_unique<CMidiTonalityParam>(this, id, CString()));
    case kParamTime:
        if (SystemIsLinked(this))
            return nullptr;
        return CMidiMetaEvent::GetParam(id);
    default:
        return CMidiMetaEvent::GetParam(id);
    }
}

CString CMidiMetaKeySignature::GetParamName(int id) const
{
    if (id == kParamP1)
        return Name(kNameKey);
    if (id == kParamP2)
        return Name(kNameTonality);
    return CMidiMetaEvent::GetParamName(id);
}

CString CMidiMetaKeySignature::GetParamString(int id, MidiTimeType type) const
{
    if (id == kParamP1)
        return CMidiKeySignatureParam::TextOf(m_nKey);
    if (id == kParamP2)
        return TextOf(std::make_unique<CMidiTonalityParam>(const_cast<CMidiMetaKeySignature*>(this), id, CString()),
                      type);
    return CMidiMetaEvent::GetParamString(id, type);
}

bool CMidiMetaKeySignature::GetParamValue(int id, MidiTimeType type, long& value) const
{
    if (id == kParamP1) {
        value = m_nKey;
        return true;
    }
    if (id == kParamP2) {
        value = m_nTonality;
        return true;
    }
    return CMidiMetaEvent::GetParamValue(id, type, value);
}

bool CMidiMetaKeySignature::SetParam(CScoreOperator* op, CMidiParam* param)
{
    if (param == nullptr)
        return false;
    const int id = param->GetIndex();
    if ((id == kParamTime && SystemIsLinked(this)) || (id == kParamP2 && TonalityIn(GetMeasure(), kMinor) != kMinor))
        return false;
    if (id != kParamP1 && id != kParamP2)
        return CMidiMetaEvent::SetParam(op, param);
    long value = 0;
    if (op == nullptr || !(id == kParamP1 ? NumericValueIn(param, -7, 7, value) : NumericValueIn(param, 0, 1, value)))
        return false;
    CScopedScoreAction action(op, kCaptionKeySignature);
    if (id == kParamP1)
        OpChangeKey(op, static_cast<int>(value));
    else
        OpChangeTonality(op, static_cast<int>(value));
    return true;
}

} // namespace qn
