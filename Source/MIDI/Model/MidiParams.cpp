#include "MIDI/Model/MidiParams.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiChannelEvent.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiInstruments.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Model/MidiTimeFormat.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Properties/GProperties.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace qn {

namespace {

constexpr unsigned kVoiceColorSetting = 1554;
constexpr unsigned kMajorName = 44141;
constexpr unsigned kMinorName = 44142;

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

CString Number(long value)
{
    CString text;
    text.Format("%ld", value);
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// The base

CMidiParam::CMidiParam(CMidiTrackEvent* event, int index, const CString& name)
    : m_nIndex(index), m_strName(name), m_pEvent(event)
{
    if (m_pEvent != nullptr)
        m_pEvent->SetViewRect(this, this);
}

CMidiParam::CMidiParam(CMidiTrackEvent* event, int index, unsigned nameId)
    : CMidiParam(event, index, CString::LoadString_(nameId))
{
}

CMidiParam::~CMidiParam()
{
    if (m_pEvent != nullptr)
        m_pEvent->RemoveViewRect(this, this);
}

bool CMidiParam::UpdateFromControl(CWnd*)
{
    return true;
}

bool CMidiParam::UpdateInEvent(CScoreOperator* op)
{
    if (m_pEvent == nullptr || !HasChanged())
        return false;
    // What a marking of the score made (a tremolo's or a trill's notes, a
    // fermata's tempo) is made again from the marking: a change would be
    // lost at the next recalculation, so it is refused.
    const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(m_pEvent);
    const CMidiTrackEvent* made = end != nullptr && end->GetOwner() != nullptr ? end->GetOwner() : m_pEvent;
    if (made->IsAutomatic())
        return false;
    const bool changed = m_pEvent->SetParam(op, this);
    UpdateFromEvent();
    return changed;
}

CString CMidiParam::EventText() const
{
    return m_pEvent != nullptr ? m_pEvent->GetParamString(m_nIndex, m_timeType) : CString();
}

// ---------------------------------------------------------------------------
// Numbers

CMidiNumericParam::CMidiNumericParam(CMidiTrackEvent* event, int index, const CString& name, long value, int radix)
    : CMidiParam(event, index, name), m_nValue(value), m_nReference(value),
      m_nRadix(radix >= 2 && radix <= 36 ? radix : 10)
{
}

CMidiNumericParam::CMidiNumericParam(CMidiTrackEvent* event, int index, unsigned nameId, long value, int radix)
    : CMidiNumericParam(event, index, CString::LoadString_(nameId), value, radix)
{
}

bool CMidiNumericParam::ReadNumber(const char* text, int radix, long& value, const char*& end)
{
    const char* at = text;
    while (IsBlank(*at))
        ++at;
    bool negative = false;
    if (*at == '+' || *at == '-')
        negative = *at++ == '-';
    if (DigitValue(*at) >= radix) {
        value = 0;
        end = text;
        return false;
    }
    long number = 0;
    for (; DigitValue(*at) < radix; ++at) {
        const int digit = DigitValue(*at);
        number = number > (LONG_MAX - digit) / radix ? LONG_MAX : number * radix + digit;
    }
    value = negative ? -number : number;
    end = at;
    return true;
}

CString CMidiNumericParam::GetAllowedChars() const
{
    CString allowed("+-0123456789");
    for (int digit = 10; digit < m_nRadix; ++digit) {
        allowed += static_cast<char>('a' + digit - 10);
        allowed += static_cast<char>('A' + digit - 10);
    }
    return allowed;
}

CString CMidiNumericParam::GetString() const
{
    return Number(m_nValue);
}

// A number other than 0 is taken however the text goes on ("12ab" is
// 12); a 0 only when the text ends there or a blank follows; an empty
// text is 0.
bool CMidiNumericParam::ParsePlain(const CString& text, long& value) const
{
    const char* begin = text.GetString();
    const char* end = begin;
    const bool read = ReadNumber(begin, m_nRadix, value, end);
    if (read && value != 0)
        return true;
    const char* rest = begin;
    while (IsBlank(*rest))
        ++rest;
    if (*rest == '\0') {
        value = 0;
        return true;
    }
    value = 0;
    return read && (*end == '\0' || IsBlank(*end));
}

bool CMidiNumericParam::IsValid(const CString& text) const
{
    long value = 0;
    return ParsePlain(text, value);
}

bool CMidiNumericParam::Set(const CString& text)
{
    long value = 0;
    if (!ParsePlain(text, value))
        return false;
    SetValue(value);
    return true;
}

MidiParamControl CMidiNumericParam::GetControlKind() const
{
    return GetRows().empty() ? MidiParamControl::Edit : MidiParamControl::List;
}

bool CMidiNumericParam::UpdateFromControl(CWnd* control)
{
    if (auto* combo = dynamic_cast<CComboBox*>(control)) {
        const int row = combo->GetCurSel();
        if (row < 0)
            return false;
        SetFromSelection(row);
        return true;
    }
    if (auto* edit = dynamic_cast<CEdit*>(control)) {
        CString text;
        edit->GetWindowText(text);
        return Set(text);
    }
    return false;
}

// The event's exact number where it has one (a text may be a rounded
// percentage), else its text.
void CMidiNumericParam::UpdateFromEvent()
{
    long value = 0;
    if (GetEvent() != nullptr && GetEvent()->GetParamValue(GetIndex(), GetTimeType(), value)) {
        SetValue(value);
        MakeReference();
        return;
    }
    if (Set(EventText()))
        MakeReference();
}

// ---------------------------------------------------------------------------
// Bounded numbers

CMidiNumericBoundParam::CMidiNumericBoundParam(CMidiTrackEvent* event, int index, const CString& name, long value,
                                               long minimum, long maximum, unsigned displaySetting)
    : CMidiNumericParam(event, index, name, value), m_nMinimum(std::min(minimum, maximum)),
      m_nMaximum(std::max(minimum, maximum)), m_nDisplaySetting(displaySetting)
{
    SetValue(value);
    MakeReference();
}

CMidiNumericBoundParam::CMidiNumericBoundParam(CMidiTrackEvent* event, int index, unsigned nameId, long value,
                                               long minimum, long maximum, unsigned displaySetting)
    : CMidiNumericBoundParam(event, index, CString::LoadString_(nameId), value, minimum, maximum, displaySetting)
{
}

bool CMidiNumericBoundParam::ShowsPercent() const
{
    return m_nDisplaySetting != 0 && CGProperties::GetHiddenInt(m_nDisplaySetting, 0) == 0 && m_nMaximum > m_nMinimum;
}

CString CMidiNumericBoundParam::GetString() const
{
    if (!ShowsPercent())
        return CMidiNumericParam::GetString();
    const long span = m_nMaximum - m_nMinimum;
    const long percent = ((GetValue() - m_nMinimum) * 200 + span) / (2 * span);  // half up
    CString text;
    text.Format("%ld %%", percent);
    return text;
}

bool CMidiNumericBoundParam::IsValid(const CString& text) const
{
    return CMidiNumericParam::IsValid(text);
}

bool CMidiNumericBoundParam::Set(const CString& text)
{
    long value = 0;
    if (!ParsePlain(text, value))
        return false;
    if (ShowsPercent()) {
        // A percentage far out of range must not overflow on its way to the bounds.
        const long percent = std::max(-1000L, std::min(value, 1000L));
        value = m_nMinimum + (m_nMaximum - m_nMinimum) * percent / 100;
    }
    SetValue(value);
    return true;
}

void CMidiNumericBoundParam::SetValue(long value)
{
    CMidiNumericParam::SetValue(std::max(m_nMinimum, std::min(value, m_nMaximum)));
}

// ---------------------------------------------------------------------------
// Times and durations

CMidiTimeParam::CMidiTimeParam(CMidiTrackEvent* event, int index, const CString& name)
    : CMidiNumericParam(event, index, name)
{
    CMidiNumericParam::SetValue(ValueOfEvent());
    MakeReference();
}

bool CMidiTimeParam::ShowsTicks()
{
    return MidiTimesInTicks();
}

CString CMidiTimeParam::GetAllowedChars() const
{
    return ShowsTicks() ? CString("0123456789") : CString("0123456789:");
}

long CMidiTimeParam::ValueOfEvent() const
{
    const CMidiTrackEvent* event = GetEvent();
    if (event == nullptr)
        return GetValue();
    return GetTimeType() == kMidiDisplayTime ? event->GetAbsDisplayTime() : event->GetAbsTime();
}

CString CMidiTimeParam::GetString() const
{
    const CMidi* midi = GetEvent() != nullptr ? GetEvent()->GetMidi() : nullptr;
    if (midi == nullptr || ShowsTicks())
        return CMidiNumericParam::GetString();
    return midi->GetStringForTime(GetValue());
}

bool CMidiTimeParam::ReadMeasureBeatTick(const CString& text, int defaults[3], long parts[3])
{
    for (int i = 0; i < 3; ++i)
        parts[i] = defaults[i];
    const char* at = text.GetString();
    while (IsBlank(*at))
        ++at;
    if (*at == '\0')
        return true;
    for (int i = 0; i < 3; ++i) {
        const char* end = at;
        if (!ReadNumber(at, 10, parts[i], end))
            return false;
        at = end;
        while (IsBlank(*at))
            ++at;
        if (*at == '\0')
            return true;
        if (*at != ':' || i == 2)
            return false;
        ++at;
    }
    return true;
}

bool CMidiTimeParam::IsValid(const CString& text) const
{
    if (ShowsTicks())
        return CMidiNumericParam::IsValid(text);
    int defaults[3] = {1, 1, 0};
    long parts[3];
    return ReadMeasureBeatTick(text, defaults, parts) && parts[0] > 0 && parts[1] > 0 && parts[2] >= 0;
}

bool CMidiTimeParam::Set(const CString& text)
{
    if (ShowsTicks())
        return CMidiNumericParam::Set(text);
    const CMidi* midi = GetEvent() != nullptr ? GetEvent()->GetMidi() : nullptr;
    int defaults[3] = {1, 1, 0};
    long parts[3];
    if (midi == nullptr || !ReadMeasureBeatTick(text, defaults, parts) || parts[0] <= 0 || parts[1] <= 0 ||
        parts[2] < 0 || parts[0] > INT_MAX || parts[1] > INT_MAX || parts[2] > INT_MAX)
        return false;
    SetValue(midi->GetTimeForMeasureBeat(static_cast<int>(parts[0] - 1), static_cast<int>(parts[1] - 1),
                                         static_cast<int>(parts[2])));
    return true;
}

void CMidiTimeParam::UpdateFromEvent()
{
    if (GetEvent() == nullptr)
        return;
    SetValue(ValueOfEvent());
    MakeReference();
}

CMidiDurationParam::CMidiDurationParam(CMidiTrackEvent* event, int index, const CString& name)
    : CMidiTimeParam(event, index, name)
{
    CMidiNumericParam::SetValue(ValueOfEvent());
    MakeReference();
}

CMidiNote* CMidiDurationParam::Note() const
{
    return dynamic_cast<CMidiNote*>(GetEvent());
}

long CMidiDurationParam::ValueOfEvent() const
{
    const CMidiNote* note = Note();
    return note != nullptr ? note->GetDurationFromHere(GetTimeType()) : GetValue();
}

long CMidiDurationParam::NoteTime() const
{
    const CMidiNote* note = Note();
    return note != nullptr ? note->GetTime(GetTimeType()) : 0;
}

CString CMidiDurationParam::GetString() const
{
    const CMidiNote* note = Note();
    const CMidiSystem* system = note != nullptr && note->GetMeasure() != nullptr ? note->GetMeasure()->GetSystem()
                                                                                 : nullptr;
    if (system == nullptr || ShowsTicks())
        return CMidiNumericParam::GetString();
    int measures = 0;
    int beats = 0;
    int ticks = 0;
    system->GetMeasureBeatDuration(NoteTime(), GetValue(), measures, beats, &ticks);
    CString text;
    text.Format("%d:%d:%04d", measures, beats, ticks);
    return text;
}

// In measure form every part counts from 0 and a missing one is 0: "1" is
// one measure.
bool CMidiDurationParam::IsValid(const CString& text) const
{
    if (ShowsTicks())
        return CMidiNumericParam::IsValid(text);
    int defaults[3] = {0, 0, 0};
    long parts[3];
    return ReadMeasureBeatTick(text, defaults, parts) && parts[0] >= 0 && parts[1] >= 0 && parts[2] >= 0;
}

bool CMidiDurationParam::Set(const CString& text)
{
    if (ShowsTicks())
        return CMidiNumericParam::Set(text);
    const CMidiNote* note = Note();
    const CMidiSystem* system = note != nullptr && note->GetMeasure() != nullptr ? note->GetMeasure()->GetSystem()
                                                                                 : nullptr;
    int defaults[3] = {0, 0, 0};
    long parts[3];
    if (system == nullptr || !ReadMeasureBeatTick(text, defaults, parts) || parts[0] < 0 || parts[1] < 0 ||
        parts[2] < 0 || parts[0] > INT_MAX || parts[1] > INT_MAX || parts[2] > INT_MAX)
        return false;
    SetValue(system->GetTimeForMeasureBeatDuration(NoteTime(), static_cast<int>(parts[0]),
                                                   static_cast<int>(parts[1]), static_cast<int>(parts[2])));
    return true;
}

// ---------------------------------------------------------------------------
// Values with a list

CMidiPitchParam::CMidiPitchParam(CMidiTrackEvent* event, int index, const CString& name)
    : CMidiNumericBoundParam(event, index, name, 60, 0, 127)
{
}

CString CMidiPitchParam::GetString() const
{
    return Number(GetValue());
}

void CMidiPitchParam::UpdateFromEvent()
{
    if (const auto* note = dynamic_cast<const CMidiNote*>(GetEvent())) {
        SetValue(note->GetPitch());
        MakeReference();
    } else if (const auto* pressure = dynamic_cast<const CMidiKeyPressure*>(GetEvent())) {
        SetValue(pressure->GetPitch());
        MakeReference();
    }
}

std::vector<CString> CMidiPitchParam::GetRows() const
{
    std::vector<CString> rows;
    for (int pitch = 127; pitch >= 0; --pitch)
        rows.push_back(CMidiNote::GetReadableNote(pitch));
    return rows;
}

namespace {

bool TrackHasStaff(const CMidiTrackEvent* event)
{
    const CMidiTrack* track = event != nullptr ? event->GetTrack() : nullptr;
    return track != nullptr && track->GetCorrespondingStaff() != nullptr;
}

} // namespace

CMidiChannelParam::CMidiChannelParam(CMidiTrackEvent* event, int index, const CString& name)
    : CMidiNumericBoundParam(event, index, name, 0, 0, TrackHasStaff(event) ? 3 : 15),
      m_bVoice(TrackHasStaff(event))
{
}

CString CMidiChannelParam::GetString() const
{
    return Number(GetValue());
}

void CMidiChannelParam::UpdateFromEvent()
{
    if (const auto* event = dynamic_cast<const CMidiEvent*>(GetEvent())) {
        SetValue(event->GetVoiceOrChannel());
        MakeReference();
    }
}

std::vector<CString> CMidiChannelParam::GetRows() const
{
    std::vector<CString> rows;
    for (long value = GetMinimum(); value <= GetMaximum(); ++value) {
        CString row;
        row.Format(" %2u", static_cast<unsigned>(value + 1));
        rows.push_back(row);
    }
    return rows;
}

// The voices' colours are settings, the channels' the instrument
// manager's.
std::vector<unsigned> CMidiChannelParam::GetRowColors() const
{
    std::vector<unsigned> colors;
    for (long value = GetMinimum(); value <= GetMaximum(); ++value)
        colors.push_back(m_bVoice ? CGProperties::GetDword(kVoiceColorSetting + static_cast<unsigned>(value), 0)
                                  : CMidiInstrumentManager::GetChannelColor(static_cast<int>(value)));
    return colors;
}

CMidiInstrumentParam::CMidiInstrumentParam(CMidiTrackEvent* event, int index, const CString& name)
    : CMidiNumericBoundParam(event, index, name, 0, 0, 127)
{
}

CString CMidiInstrumentParam::GetString() const
{
    return Number(GetValue());
}

void CMidiInstrumentParam::UpdateFromEvent()
{
    if (const auto* change = dynamic_cast<const CMidiProgramChange*>(GetEvent())) {
        SetValue(change->GetInstrumentType());
    } else if (const auto* event = dynamic_cast<const CMidiEvent*>(GetEvent())) {
        SetValue(event->GetInstrument() != nullptr ? event->GetInstrument()->GetBasicInstrument() : 0);
    } else {
        return;
    }
    MakeReference();
}

std::vector<CString> CMidiInstrumentParam::GetRows() const
{
    const CMidi* midi = GetEvent() != nullptr ? GetEvent()->GetMidi() : nullptr;
    const CInstrumentList* list = midi != nullptr ? midi->GetInstrumentList() : nullptr;
    const auto set = static_cast<INSTR_IDENT>(list != nullptr ? list->GetInstrumentSet() : 0);
    std::vector<CString> rows;
    for (int program = 0; program < 128; ++program)
        rows.push_back(CMidiInstruments::GetInstrName(program, set));
    return rows;
}

CMidiKeySignatureParam::CMidiKeySignatureParam(CMidiTrackEvent* event, int index, const CString& name)
    : CMidiNumericBoundParam(event, index, name, 0, -7, 7)
{
}

CString CMidiKeySignatureParam::TextOf(long key)
{
    if (key == 0)
        return CString("C");
    CString text;
    text.Format(key < 0 ? "%ld b" : "%ld #", key < 0 ? -key : key);
    return text;
}

CString CMidiKeySignatureParam::GetString() const
{
    return TextOf(GetValue());
}

// The forms the parameter shows ("3 b", "C", "2 #") and plain numbers
// (negative for flats).
bool CMidiKeySignatureParam::Parse(const CString& text, long& key) const
{
    const char* at = text.GetString();
    while (IsBlank(*at))
        ++at;
    if ((*at == 'C' || *at == 'c') && at[1] == '\0') {
        key = 0;
        return true;
    }
    const char* end = at;
    if (!ReadNumber(at, 10, key, end))
        return false;
    while (IsBlank(*end))
        ++end;
    if (*end == 'b' && key > 0)
        key = -key;
    else if (*end != '\0' && *end != '#')
        return false;
    return true;
}

bool CMidiKeySignatureParam::IsValid(const CString& text) const
{
    long key = 0;
    return Parse(text, key);
}

bool CMidiKeySignatureParam::Set(const CString& text)
{
    long key = 0;
    if (!Parse(text, key))
        return false;
    SetValue(key);
    return true;
}

void CMidiKeySignatureParam::UpdateFromEvent()
{
    if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(GetEvent())) {
        SetValue(key->GetKey());
        MakeReference();
    }
}

std::vector<CString> CMidiKeySignatureParam::GetRows() const
{
    std::vector<CString> rows;
    for (long key = -7; key <= 7; ++key)
        rows.push_back(TextOf(key));
    return rows;
}

CMidiTonalityParam::CMidiTonalityParam(CMidiTrackEvent* event, int index, const CString& name)
    : CMidiNumericBoundParam(event, index, name, 0, 0, 1)
{
}

CString CMidiTonalityParam::GetString() const
{
    return CString::LoadString_(GetValue() == 0 ? kMajorName : kMinorName);
}

bool CMidiTonalityParam::Parse(const CString& text, long& value) const
{
    if (text == CString::LoadString_(kMajorName)) {
        value = 0;
        return true;
    }
    if (text == CString::LoadString_(kMinorName)) {
        value = 1;
        return true;
    }
    return ParsePlain(text, value);
}

bool CMidiTonalityParam::IsValid(const CString& text) const
{
    long value = 0;
    return Parse(text, value);
}

bool CMidiTonalityParam::Set(const CString& text)
{
    long value = 0;
    if (!Parse(text, value))
        return false;
    SetValue(value);
    return true;
}

void CMidiTonalityParam::UpdateFromEvent()
{
    if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(GetEvent())) {
        SetValue(key->GetTonality());
        MakeReference();
    }
}

std::vector<CString> CMidiTonalityParam::GetRows() const
{
    return {CString::LoadString_(kMajorName), CString::LoadString_(kMinorName)};
}

namespace {

// The signature of the system the event stands in, else the event's own.
CMidiTimeSignatureData SignatureOf(const CMidiTrackEvent* event)
{
    if (event != nullptr && event->GetMeasure() != nullptr && event->GetMeasure()->GetSystem() != nullptr)
        return event->GetMeasure()->GetSystem()->GetSignature();
    if (const auto* signature = dynamic_cast<const CMidiTimeSignature*>(event))
        return signature->GetSignature();
    return {};
}

} // namespace

CMidiMetrumNumerator::CMidiMetrumNumerator(CMidiTrackEvent* event, int index, const CString& name)
    : CMidiNumericBoundParam(event, index, name, 4, 1, 32)
{
}

CString CMidiMetrumNumerator::GetString() const
{
    return Number(GetValue());
}

void CMidiMetrumNumerator::UpdateFromEvent()
{
    if (dynamic_cast<const CMidiTimeSignature*>(GetEvent()) != nullptr) {
        SetValue(SignatureOf(GetEvent()).m_nNumerator);
        MakeReference();
    }
}

std::vector<CString> CMidiMetrumNumerator::GetRows() const
{
    std::vector<CString> rows;
    for (long value = 1; value <= 32; ++value)
        rows.push_back(Number(value));
    return rows;
}

CMidiMetrumDenominator::CMidiMetrumDenominator(CMidiTrackEvent* event, int index, const CString& name)
    : CMidiNumericBoundParam(event, index, name, 4, 1, 64)
{
}

CString CMidiMetrumDenominator::GetString() const
{
    return Number(GetValue());
}

// Only a power of two can be a denominator.
bool CMidiMetrumDenominator::IsValid(const CString& text) const
{
    long value = 0;
    return ParsePlain(text, value) && value >= 1 && value <= 64 && (value & (value - 1)) == 0;
}

bool CMidiMetrumDenominator::Set(const CString& text)
{
    if (!IsValid(text))
        return false;
    return CMidiNumericBoundParam::Set(text);
}

void CMidiMetrumDenominator::UpdateFromEvent()
{
    if (dynamic_cast<const CMidiTimeSignature*>(GetEvent()) != nullptr) {
        SetValue(SignatureOf(GetEvent()).m_nDenominator);
        MakeReference();
    }
}

std::vector<CString> CMidiMetrumDenominator::GetRows() const
{
    std::vector<CString> rows;
    for (long value = 1; value <= 64; value *= 2)
        rows.push_back(Number(value));
    return rows;
}

void CMidiMetrumDenominator::SetFromSelection(int row)
{
    if (row >= 0 && row <= 6)
        SetValue(1L << row);
}

int CMidiMetrumDenominator::GetSelection() const
{
    int row = 0;
    while (row < 6 && (1L << row) < GetValue())
        ++row;
    return row;
}

// ---------------------------------------------------------------------------
// Text

CMidiStringParam::CMidiStringParam(CMidiTrackEvent* event, int index, const CString& name, const CString& text,
                                   int maxLength)
    : CMidiParam(event, index, name), m_strText(text), m_strReference(text), m_nMaxLength(maxLength)
{
}

bool CMidiStringParam::Set(const CString& text)
{
    if (m_nMaxLength < 0 || text.GetLength() <= m_nMaxLength) {
        m_strText = text;
        return true;
    }
    // Cut between characters, never inside one.
    int length = m_nMaxLength;
    const char* bytes = text.GetString();
    while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
        --length;
    m_strText = text.Left(length);
    return true;
}

bool CMidiStringParam::HasChanged() const
{
    return m_strText.GetLength() != m_strReference.GetLength() ||
           std::memcmp(m_strText.GetString(), m_strReference.GetString(),
                       static_cast<std::size_t>(m_strText.GetLength())) != 0;
}

void CMidiStringParam::UpdateFromEvent()
{
    if (GetEvent() == nullptr)
        return;
    Set(EventText());
    m_strReference = m_strText;
}

// ---------------------------------------------------------------------------
// Bytes

CMidiHexDataParam::CMidiHexDataParam(CMidiTrackEvent* event, int index, const CString& name)
    : CMidiParam(event, index, name)
{
}

CString CMidiHexDataParam::GetString() const
{
    CString text;
    for (unsigned char byte : m_bytes) {
        CString pair;
        pair.Format("%02X ", byte);
        text += pair;
    }
    return text;
}

bool CMidiHexDataParam::IsValid(const CString& text) const
{
    int digits = 0;
    for (const char* at = text.GetString(); *at != '\0'; ++at) {
        if (*at == ' ') {
            digits = 0;
            continue;
        }
        if (!((*at >= '0' && *at <= '9') || (*at >= 'A' && *at <= 'F')) || ++digits > 2)
            return false;
    }
    return true;
}

bool CMidiHexDataParam::Set(const CString& text)
{
    if (!IsValid(text))
        return false;
    m_bytes.clear();
    int value = -1;
    for (const char* at = text.GetString();; ++at) {
        if (*at == ' ' || *at == '\0') {
            if (value >= 0)
                m_bytes.push_back(static_cast<unsigned char>(value));
            value = -1;
            if (*at == '\0')
                break;
            continue;
        }
        value = (value < 0 ? 0 : value * 16) + DigitValue(*at);
    }
    return true;
}

void CMidiHexDataParam::UpdateFromEvent()
{
    if (GetEvent() == nullptr)
        return;
    Set(EventText());
    m_reference = m_bytes;
}

void CMidiHexDataParam::SetValue(int length, const unsigned char* data)
{
    m_bytes.clear();
    if (length > 0 && data != nullptr)
        m_bytes.assign(data, data + length);
}

} // namespace qn
