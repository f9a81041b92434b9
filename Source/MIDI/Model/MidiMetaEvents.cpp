#include "MIDI/Model/MidiMetaEvents.h"

#include "MIDI/Files/MidiFileHelper.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "MIDI/Model/MidiMetaOperations.h"
#include "MIDI/Model/MidiOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/StaffValueOperations.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <algorithm>

namespace qn {

namespace {

constexpr unsigned kCaptionChangeEvent = 44149;
constexpr unsigned kCaptionInsertEvent = 44181;
constexpr unsigned kCaptionDeleteEvent = 44182;
constexpr unsigned kCaptionChangeText = 44126;

// The names of the listed meta types (string table), the rest "# Undefined".
struct MetaName
{
    int type;
    unsigned stringId;
};
constexpr MetaName kMetaNames[] = {
    {0x00, 20506}, {0x01, 20507}, {0x02, 20508}, {0x03, 20509}, {0x04, 20510}, {0x05, 20511},
    {0x06, 20512}, {0x07, 20513}, {0x08, 20542}, {0x09, 20541}, {0x20, 20514}, {0x21, 20540},
    {0x2F, 20515}, {0x51, 20516}, {0x54, 20517}, {0x58, 20518}, {0x59, 20519}, {0x7F, 20520},
};
constexpr unsigned kUndefinedMetaName = 20521;

// The track of a measure and whether it mirrors a staff.
bool HasStaff(const CMidiTrack* track)
{
    return track != nullptr && track->GetCorrespondingStaff() != nullptr;
}

// The first track-name event of the track, passing over `except`.
const CMidiTrackNameText* FirstTrackName(const CMidiTrack* track, const CMidiTrackEvent* except)
{
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
        for (int i = 0; i < m->GetNumEvents(); ++i)
            if (const auto* name = dynamic_cast<const CMidiTrackNameText*>(m->GetEvent(i)); name != nullptr && name != except)
                return name;
    return nullptr;
}

// A staffless track is named by its first track-name event.
void UpdateTrackName(CMidiTrack* track, const CMidiTrackEvent* except)
{
    // A track taking its measures down has no name left to keep.
    if (track == nullptr || track->IsDestroying() || HasStaff(track))
        return;
    if (const CMidiTrackNameText* first = FirstTrackName(track, except))
        track->SetName(first->GetStoredText());
}

// A value changed: nothing for an equal one; a linked event takes it and
// hands its data bytes to its chunk, which records the change; an unlinked
// one changes through the atom.
template <typename Atom, typename Event, typename Value>
void ChangeValue(CScoreOperator* op, Event* event, Value& field, const Value& value)
{
    if (op == nullptr || field == value)
        return;
    CScopedScoreAction action(op, kCaptionChangeEvent);
    if (event->GetCorrespondingScoreMeta() != nullptr) {
        field = value;
        event->OpUpdateScoreChunk(op);
        return;
    }
    op->ExecuteAtom(new Atom(event, value));
}

// An event of the type with the temporary's value: through a score chunk
// where the measure has one, else inserted and given the value by `change`.
template <typename Event, typename Change>
Event* InsertWithValue(CScoreOperator* op, int metaType, CMidiMeasure* measure, long time, const Event& temporary,
                       const Change& change)
{
    if (CMidiMetaEvent::CanInsertScoreChunk(measure))
        return dynamic_cast<Event*>(CMidiMetaEvent::OpInsert(op, metaType, measure, time, temporary.GetMetaData()));
    auto* event = dynamic_cast<Event*>(CMidiMetaEvent::InsertUnlinked(op, measure, time, metaType));
    if (event != nullptr)
        change(event);
    return event;
}

} // namespace

// ---------------------------------------------------------------------------
// The base.

bool CMidiMetaEvent::WriteHead(CMidiFileHelper* file, int64_t length) const
{
    const unsigned char head[2] = {0xFF, static_cast<unsigned char>(m_nMetaType)};
    return file != nullptr && file->WriteBytes(2, head) && file->WriteVariableLength(length);
}

std::vector<unsigned char> CMidiMetaEvent::GetMetaData() const
{
    CMidiFileHelper buffer(0, nullptr);
    if (!const_cast<CMidiMetaEvent*>(this)->Write(&buffer, kMidiPlayTime) || !buffer.SetPosition(2))
        return {};
    uint32_t length = 0;
    if (!buffer.ReadVariableLength(length))
        return {};
    const int64_t count = std::min<int64_t>(length, buffer.GetRemaining());
    std::vector<unsigned char> data(static_cast<std::size_t>(count));
    if (count > 0)
        buffer.ReadBytes(count, data.data());
    return data;
}

void CMidiMetaEvent::SetMetaData(const std::vector<unsigned char>& data)
{
    CMidiFileHelper buffer(static_cast<int64_t>(data.size()), data.empty() ? nullptr : data.data());
    Read(static_cast<int>(data.size()), &buffer);
}

CMetaEvChunk* CMidiMetaEvent::GetCorrespondingScoreMeta() const
{
    return dynamic_cast<CMetaEvChunk*>(GetCorrespondingScoreObject());
}

void CMidiMetaEvent::SetCorrespondingScoreMeta(CMetaEvChunk* chunk)
{
    SetCorrespondingScoreObject(chunk);
}

void CMidiMetaEvent::OpUpdateScoreChunk(CScoreOperator* op)
{
    if (CMetaEvChunk* chunk = GetCorrespondingScoreMeta())
        chunk->SetMetaData(op, GetMetaData());
}

CString CMidiMetaEvent::GetMetaEventName(int metaType)
{
    for (const MetaName& row : kMetaNames)
        if (row.type == metaType)
            return CString::LoadString_(row.stringId);
    return CString::LoadString_(kUndefinedMetaName);
}

CMidiMetaEvent* CMidiMetaEvent::Create(uint32_t id, int metaType)
{
    switch (metaType) {
    case kSequenceNumber:
    case kChannelPrefix:
    case kPortPrefix:
        return new CMidiMetaNumber(id, -1, metaType);
    case kText:
    case kMarker:
    case kCuePoint:
    case kProgramName:
    case kDeviceName:
        return new CMidiMetaText(id, metaType);
    case kCopyright:
        return new CMidiCopyrightText(id);
    case kTrackName:
        return new CMidiTrackNameText(id);
    case kInstrumentName:
        return new CMidiInstrumentNameText(id);
    case kLyric:
        return new CMidiLyricText(id);
    case kEndOfTrack:
        return new CMidiMetaEOT(id);
    case kTempo:
        return new CMidiTempo(id);
    case kSMPTEOffset:
        return new CMidiMetaSMPTE(id);
    case kTimeSignature:
        return new CMidiTimeSignature(id);
    case kKeySignature:
        return new CMidiMetaKeySignature(id);
    default:
        return new CMidiMetaData(id, metaType & 0xFF);
    }
}

bool CMidiMetaEvent::CanInsertScoreChunk(const CMidiMeasure* measure)
{
    return measure != nullptr && measure->GetCorrespondingScoreMeasure() != nullptr &&
           measure->GetSystem() != nullptr && measure->GetSystem()->GetCorrespondingScoreSystem() != nullptr;
}

CMidiMetaEvent* CMidiMetaEvent::OpInsert(CScoreOperator* op, int metaType, CMidiMeasure* measure, long time,
                                         const std::vector<unsigned char>& data)
{
    CMeasure* score = measure != nullptr ? measure->GetCorrespondingScoreMeasure() : nullptr;
    if (op == nullptr || score == nullptr)
        return nullptr;
    const uint32_t id = op->GetNewID();
    const CMidiSystem* system = measure->GetSystem();
    const auto position = static_cast<uint32_t>(system != nullptr ? system->GetScoreTimePos(time) : 0);
    CMetaEvChunk* chunk = nullptr;
    {
        CScopedScoreAction action(op, kCaptionInsertEvent);
        chunk = CMetaEvChunk::Create(op, score, id, metaType, position, data);
    }
    return MetaTwinOf(chunk);
}

CMidiTrackEvent* CMidiMetaEvent::InsertUnlinked(CScoreOperator* op, CMidiMeasure* measure, long time, int metaType,
                                                bool clearRepeat, bool updateEOT)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    // Tempi and time signatures live in their system's tempo measure.
    if (metaType == kTempo || metaType == kTimeSignature)
        if (CMidiMeasure* tempo = measure->GetSystem() != nullptr ? measure->GetSystem()->GetTempoMeasure() : nullptr)
            measure = tempo;
    CScopedScoreAction action(op, kCaptionInsertEvent);
    if (clearRepeat)
        measure->SetRepeatLastMeasureDirect(false);
    const uint32_t id = op->GetNewID();
    if (!op->ExecuteAtom(new COpMidiEventIns(measure, id, time, kMeta, metaType)))
        return nullptr;
    if (updateEOT)
        if (CMidiTrack* track = measure->GetTrack())
            track->OpUpdateEOT(op, false);
    return measure->GetEventByID(id);
}

void CMidiMetaEvent::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionDeleteEvent);
    if (CMetaEvChunk* chunk = GetCorrespondingScoreMeta()) {
        chunk->Remove(op, nullptr);
        return;
    }
    CMidiTrackEvent::OpRemove(op);
}

// ---------------------------------------------------------------------------
// Raw data.

bool CMidiMetaData::Write(CMidiFileHelper* file, MidiTimeType)
{
    if (!WriteHead(file, static_cast<int64_t>(m_data.size())))
        return false;
    return m_data.empty() || file->WriteBytes(static_cast<int64_t>(m_data.size()), m_data.data());
}

bool CMidiMetaData::Read(int length, CMidiFileHelper* file)
{
    if (length < 0 || file == nullptr || file->GetRemaining() < length)
        return false;
    std::vector<unsigned char> data(static_cast<std::size_t>(length));
    if (length > 0 && !file->ReadBytes(length, data.data()))
        return false;
    m_data = std::move(data);
    Changed();
    return true;
}

void CMidiMetaData::OpChangeData(CScoreOperator* op, const std::vector<unsigned char>& data)
{
    ChangeValue<COpMidiMetaDataChg>(op, this, m_data, data);
}

CMidiMetaData* CMidiMetaData::OpInsert(CScoreOperator* op, int metaType, CMidiMeasure* measure, long time,
                                       const std::vector<unsigned char>& data)
{
    CMidiMetaData temporary(0, metaType);
    temporary.SetData(data);
    return InsertWithValue(op, metaType, measure, time, temporary, [&](CMidiMetaData* e) { e->OpChangeData(op, data); });
}

CMidiMetaEvent* CMidiMetaData::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, GetMetaType(), measure, time, m_data);
}

void CMidiMetaData::OpRemove(CScoreOperator* op)
{
    CMidiMetaEvent::OpRemove(op);
}

CMidiMetaEvent* CMidiMetaData::Clone() const
{
    auto* clone = CloneBase(new CMidiMetaData(GetID(), GetMetaType()));
    clone->m_data = m_data;
    return clone;
}

// ---------------------------------------------------------------------------
// End of track.

bool CMidiMetaEOT::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter)
{
    CMidiTrack* track = measure != nullptr && measure == GetMeasure() ? measure->GetTrack() : nullptr;
    if (deleteAfter && track != nullptr)
        track->OnEOTDeleted(this);
    return CMidiMetaEvent::RemoveSelfFromMeasure(measure, deleteAfter);
}

bool CMidiMetaEOT::InsertSelfToMeasure(CMidiMeasure* measure)
{
    if (!CMidiMetaEvent::InsertSelfToMeasure(measure))
        return false;
    if (CMidiTrack* track = measure->GetTrack(); track != nullptr && track->GetEOT() == nullptr)
        track->OnEOTInserted(this);
    return true;
}

bool CMidiMetaEOT::Write(CMidiFileHelper* file, MidiTimeType)
{
    return WriteHead(file, 0);
}

CMidiMetaEOT* CMidiMetaEOT::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return dynamic_cast<CMidiMetaEOT*>(InsertUnlinked(op, measure, time, kEndOfTrack, false, false));
}

void CMidiMetaEOT::OpChangeTime(CScoreOperator* op, long absoluteTime)
{
    if (op == nullptr || absoluteTime == GetAbsTime())
        return;
    CMidiTrack* track = GetTrack();
    CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    // A score's twin ends where the score's last system ends, and its track
    // puts the end there whenever the score changes: moved, it would play
    // another length than the score's, and moved past the last system it
    // would make a MIDI system the score does not have.
    if (part != nullptr && part->GetCorrespondingPart() != nullptr)
        return;
    // Past the last system, the systems up to the time come first and
    // undoably: the move alone would append them beyond the undo.
    if (part != nullptr && part->OpCreateSystemForTime(op, absoluteTime, true) == nullptr)
        return;
    op->ExecuteAtom(new COpMidiEventTimeChg(this, absoluteTime, true));
}

void CMidiMetaEOT::OpRemove(CScoreOperator* op)
{
    if (op != nullptr)
        op->ExecuteAtom(new COpMidiEventDel(this));
}

CMidiMetaEvent* CMidiMetaEOT::Clone() const
{
    return CloneBase(new CMidiMetaEOT(GetID()));
}

// ---------------------------------------------------------------------------
// Numbers.

int CMidiMetaNumber::DefaultLength(int metaType)
{
    if (metaType == kChannelPrefix || metaType == kPortPrefix)
        return 1;
    return metaType == kSequenceNumber ? 2 : 4;
}

CMidiMetaNumber::CMidiMetaNumber(uint32_t id, int byteLength, MidiMetaEventType type)
    : CMidiMetaEvent(id, type), m_nLength(byteLength > 0 ? std::min(byteLength, 4) : DefaultLength(type))
{
}

bool CMidiMetaNumber::Write(CMidiFileHelper* file, MidiTimeType)
{
    if (!WriteHead(file, m_nLength))
        return false;
    unsigned char bytes[4] = {};
    for (int i = 0; i < m_nLength; ++i)
        bytes[i] = static_cast<unsigned char>(m_nValue >> (8 * (m_nLength - 1 - i)));
    return file->WriteBytes(m_nLength, bytes);
}

bool CMidiMetaNumber::Read(int length, CMidiFileHelper* file)
{
    unsigned char bytes[4] = {};
    if (file == nullptr || length < m_nLength || file->GetRemaining() < m_nLength ||
        !file->ReadBytes(m_nLength, bytes))
        return false;
    unsigned value = 0;
    for (int i = 0; i < m_nLength; ++i)
        value = value << 8 | bytes[i];
    Assign(m_nValue, value);
    return true;
}

void CMidiMetaNumber::OpChangeValue(CScoreOperator* op, unsigned value)
{
    ChangeValue<COpMidiMetaNumberChg>(op, this, m_nValue, value);
}

CMidiMetaNumber* CMidiMetaNumber::OpInsert(CScoreOperator* op, MidiMetaEventType type, CMidiMeasure* measure,
                                           long time, unsigned value)
{
    CMidiMetaNumber temporary(0, -1, type);
    temporary.SetValue(value);
    return InsertWithValue(op, type, measure, time, temporary, [&](CMidiMetaNumber* e) { e->OpChangeValue(op, value); });
}

CMidiMetaEvent* CMidiMetaNumber::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, GetMetaType(), measure, time, m_nValue);
}

void CMidiMetaNumber::OpRemove(CScoreOperator* op)
{
    CMidiMetaEvent::OpRemove(op);
}

CMidiMetaEvent* CMidiMetaNumber::Clone() const
{
    auto* clone = CloneBase(new CMidiMetaNumber(GetID(), m_nLength, GetMetaType()));
    clone->m_nValue = m_nValue;
    return clone;
}

// ---------------------------------------------------------------------------
// SMPTE offset.

bool CMidiMetaSMPTE::Write(CMidiFileHelper* file, MidiTimeType)
{
    const unsigned char bytes[5] = {m_offset.hours, m_offset.minutes, m_offset.seconds, m_offset.frames,
                                    m_offset.fractions};
    return WriteHead(file, 5) && file->WriteBytes(5, bytes);
}

bool CMidiMetaSMPTE::Read(int length, CMidiFileHelper* file)
{
    unsigned char bytes[5] = {};
    if (file == nullptr || length < 5 || !file->ReadBytes(5, bytes))
        return false;
    SetOffset({bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]});
    return true;
}

void CMidiMetaSMPTE::OpChangeOffset(CScoreOperator* op, CMidiMetaSMPTEOffset offset)
{
    ChangeValue<COpMidiSMPTEChg>(op, this, m_offset, offset);
}

CMidiMetaSMPTE* CMidiMetaSMPTE::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time,
                                         CMidiMetaSMPTEOffset offset)
{
    CMidiMetaSMPTE temporary(0);
    temporary.SetOffset(offset);
    return InsertWithValue(op, kSMPTEOffset, measure, time, temporary,
                           [&](CMidiMetaSMPTE* e) { e->OpChangeOffset(op, offset); });
}

CMidiMetaEvent* CMidiMetaSMPTE::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, measure, time, m_offset);
}

void CMidiMetaSMPTE::OpRemove(CScoreOperator* op)
{
    CMidiMetaEvent::OpRemove(op);
}

CMidiMetaEvent* CMidiMetaSMPTE::Clone() const
{
    auto* clone = CloneBase(new CMidiMetaSMPTE(GetID()));
    clone->m_offset = m_offset;
    return clone;
}

// ---------------------------------------------------------------------------
// Texts.

bool CMidiMetaText::Write(CMidiFileHelper* file, MidiTimeType)
{
    const CString text = GetText();
    return WriteHead(file, text.GetLength()) && (text.IsEmpty() || file->WriteString(text));
}

bool CMidiMetaText::ReadText(int length, CMidiFileHelper* file, CString& text) const
{
    if (length < 0 || file == nullptr)
        return false;
    text = file->ReadString(length);
    return true;
}

bool CMidiMetaText::Read(int length, CMidiFileHelper* file)
{
    CString text;
    if (!ReadText(length, file, text))
        return false;
    SetText(text);
    return true;
}

void CMidiMetaText::ChangeStoredText(CScoreOperator* op, const CString& text)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionChangeEvent);
    if (GetCorrespondingScoreMeta() != nullptr) {
        SetText(text);
        OpUpdateScoreChunk(op);
        return;
    }
    op->ExecuteAtom(new COpMidiTextChg(this, text));
}

void CMidiMetaText::OpChangeText(CScoreOperator* op, const CString& text)
{
    ChangeStoredText(op, text);
}

CMidiMetaText* CMidiMetaText::OpInsert(CScoreOperator* op, int metaType, CMidiMeasure* measure, long time,
                                       const CString& text)
{
    CMidiMetaText temporary(0, metaType);
    temporary.SetText(text);
    return InsertWithValue(op, metaType, measure, time, temporary, [&](CMidiMetaText* e) { e->OpChangeText(op, text); });
}

CMidiMetaEvent* CMidiMetaText::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, GetMetaType(), measure, time, GetText());
}

void CMidiMetaText::OpRemove(CScoreOperator* op)
{
    CMidiMetaEvent::OpRemove(op);
}

CMidiMetaEvent* CMidiMetaText::Clone() const
{
    auto* clone = CloneBase(new CMidiMetaText(GetID(), GetMetaType()));
    clone->SetText(GetText());
    return clone;
}

CMidiMetaEvent* CMidiCopyrightText::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return dynamic_cast<CMidiCopyrightText*>(CMidiMetaText::OpInsert(op, kCopyright, measure, time, GetText()));
}

CMidiMetaEvent* CMidiCopyrightText::Clone() const
{
    auto* clone = CloneBase(new CMidiCopyrightText(GetID()));
    clone->SetText(GetText());
    return clone;
}

// ---------------------------------------------------------------------------
// Track names.

CString CMidiTrackNameText::GetText() const
{
    const CMidiTrack* track = GetTrack();
    return HasStaff(track) ? track->GetName() : GetStoredText();
}

void CMidiTrackNameText::SetText(CString text)
{
    CMidiMetaText::SetText(text);
    CMidiTrack* track = GetTrack();
    // A staff's track is named by its staff, whose name changes through
    // its own recorded edits (a new text of the event makes one): a name
    // event converted from the score, one more pasted into the track or
    // one brought back by an undo leaves the staff's name as it is.
    if (track == nullptr || HasStaff(track))
        return;
    // Only the first name event of a staffless track names it.
    for (const CMidiTrackEvent* e = track->GetPrevEvent(this); e != nullptr; e = track->GetPrevEvent(e))
        if (e->GetStatus() == kMeta && e->GetSubType() == kTrackName)
            return;
    track->SetName(text);
}

bool CMidiTrackNameText::InsertSelfToMeasure(CMidiMeasure* measure)
{
    if (!CMidiMetaText::InsertSelfToMeasure(measure))
        return false;
    UpdateTrackName(measure->GetTrack(), nullptr);
    return true;
}

bool CMidiTrackNameText::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter)
{
    if (measure == nullptr || measure != GetMeasure())
        return false;
    if (deleteAfter)
        UpdateTrackName(measure->GetTrack(), this);
    return CMidiMetaText::RemoveSelfFromMeasure(measure, deleteAfter);
}

void CMidiTrackNameText::OnPlacedInMoment()
{
    UpdateTrackName(GetTrack(), nullptr);
}

void CMidiTrackNameText::OpChangeText(CScoreOperator* op, const CString& text)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionChangeEvent);
    const CMidiTrack* track = GetTrack();
    if (HasStaff(track))
        op->ExecuteAtom(new COpStaffNameAbbr(track->GetCorrespondingStaff(), text, text));
    ChangeStoredText(op, text);
}

CMidiMetaEvent* CMidiTrackNameText::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return dynamic_cast<CMidiTrackNameText*>(CMidiMetaText::OpInsert(op, kTrackName, measure, time, GetText()));
}

bool CMidiTrackNameText::OpRenameTrack(CScoreOperator* op, CMidiTrack* track, const CString& name)
{
    if (op == nullptr || track == nullptr || HasStaff(track))
        return false;
    CMidiMeasure* first = track->GetFirstMeasure();
    auto* named = const_cast<CMidiTrackNameText*>(FirstTrackName(track, nullptr));
    if (named == nullptr && first == nullptr)
        return false;
    CScopedScoreAction action(op, kCaptionChangeEvent);
    if (named != nullptr) {
        named->OpChangeText(op, name);
        return true;
    }
    const long start = first->GetSystem() != nullptr ? first->GetSystem()->GetStartTime() : 0;
    return CMidiMetaText::OpInsert(op, kTrackName, first, start, name) != nullptr;
}

CMidiMetaEvent* CMidiTrackNameText::Clone() const
{
    auto* clone = CloneBase(new CMidiTrackNameText(GetID()));
    clone->CMidiMetaText::SetText(GetText());
    return clone;
}

// ---------------------------------------------------------------------------
// Instrument names.

CString CMidiInstrumentNameText::GetText() const
{
    return m_pInstrument != nullptr ? m_pInstrument->GetName() : GetStoredText();
}

void CMidiInstrumentNameText::SetText(CString text)
{
    if (m_pInstrument != nullptr)
        m_pInstrument->SetName(text);
    CMidiMetaText::SetText(text);
}

bool CMidiInstrumentNameText::Write(CMidiFileHelper* file, MidiTimeType type)
{
    if (m_pInstrument != nullptr) {
        // The channel prefix at the same time, just before the name.
        const unsigned char prefix[5] = {0xFF, kChannelPrefix, 0x01,
                                         static_cast<unsigned char>(m_pInstrument->GetChannel()), 0x00};
        if (file == nullptr || !file->WriteBytes(5, prefix))
            return false;
    }
    return CMidiMetaText::Write(file, type);
}

std::vector<unsigned char> CMidiInstrumentNameText::GetMetaData() const
{
    const CString text = GetText();
    return std::vector<unsigned char>(text.GetString(), text.GetString() + text.GetLength());
}

void CMidiInstrumentNameText::OpChangeInstrument(CScoreOperator* op, CMidiInstrument* instrument)
{
    if (instrument == m_pInstrument)
        return;
    if (op == nullptr) {
        COpMidiTextInstrChg::DoIt(this, instrument);
        return;
    }
    op->ExecuteAtom(new COpMidiTextInstrChg(this, instrument));
}

CMidiInstrumentNameText* CMidiInstrumentNameText::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time,
                                                           CMidiInstrument* instrument)
{
    auto* event = dynamic_cast<CMidiInstrumentNameText*>(InsertUnlinked(op, measure, time, kInstrumentName));
    if (event != nullptr)
        event->OpChangeInstrument(op, instrument);
    return event;
}

CMidiMetaEvent* CMidiInstrumentNameText::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    auto* event = OpInsert(op, measure, time, m_pInstrument);
    if (event != nullptr && m_pInstrument == nullptr)
        event->OpChangeText(op, GetText());
    return event;
}

void CMidiInstrumentNameText::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionDeleteEvent);
    OpChangeInstrument(op, nullptr);
    CMidiMetaEvent::OpRemove(op);
}

CMidiMetaEvent* CMidiInstrumentNameText::Clone() const
{
    auto* clone = CloneBase(new CMidiInstrumentNameText(GetID()));
    clone->CMidiMetaText::SetText(GetStoredText());
    clone->m_pInstrument = m_pInstrument;
    return clone;
}

// ---------------------------------------------------------------------------
// Lyrics.

CVerticalEventChunk* CMidiLyricText::GetCorrespondingVE() const
{
    return dynamic_cast<CVerticalEventChunk*>(GetCorrespondingScoreObject());
}

void CMidiLyricText::SetCorrespondingVE(CVerticalEventChunk* event)
{
    SetCorrespondingScoreObject(event);
}

CString CMidiLyricText::GetClearText() const
{
    const CString& stored = GetStoredText();
    if (stored.IsEmpty())
        return CString("_");
    const CString text = GetText();
    return text.GetLength() > 1 ? CString(text.GetString(), text.GetLength() - 1) : text;
}

char CMidiLyricText::GetConnectorChar() const
{
    const CString& stored = GetStoredText();
    return stored.IsEmpty() || stored.GetString()[stored.GetLength() - 1] == ' ' ? ' ' : '-';
}

CMidiSyllabe CMidiLyricText::GetSyllabe() const
{
    const CVerticalEventChunk* event = GetCorrespondingVE();
    if (event == nullptr)
        return CMidiSyllabe(GetTime(), 0, GetClearText(), GetConnectorChar(), 0);
    // The syllable lasts as long as the longest note or rest of its event.
    const CMidiMeasure* measure = GetMeasure();
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    const long duration =
        system != nullptr ? system->GetMidiDuration(static_cast<unsigned>(std::max(event->GetMaxTimeDur(true), 0))) : 0;
    return CMidiSyllabe(GetTime(), duration, event->GetLyric(0));
}

void CMidiLyricText::OpChangeText(CScoreOperator* op, const CString& text)
{
    CVerticalEventChunk* event = GetCorrespondingVE();
    if (op == nullptr || event == nullptr) {
        CMidiMetaText::OpChangeText(op, text);
        return;
    }
    CScopedScoreAction action(op, kCaptionChangeText);
    const bool wordEnds = !text.IsEmpty() && text.GetString()[text.GetLength() - 1] == ' ';
    op->ExecuteAtom(new COpVeLyric(event, 0, CLyricSyllabe(text.IsEmpty() ? CString("_") : text, wordEnds ? ' ' : '-', 0)));
}

CMidiLyricText* CMidiLyricText::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time, const CString& text)
{
    auto* event = dynamic_cast<CMidiLyricText*>(InsertUnlinked(op, measure, time, kLyric));
    if (event != nullptr)
        event->OpChangeText(op, text);
    return event;
}

CMidiLyricText* CMidiLyricText::OpInsertToNearestVE(CScoreOperator* op, CMidiMeasure* measure, long time,
                                                    const CString& text)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    CMeasure* score = measure->GetCorrespondingScoreMeasure();
    const CMidiSystem* system = measure->GetSystem();
    if (score == nullptr || system == nullptr)
        return OpInsert(op, measure, time, text);
    CVerticalEventChunk* event = nullptr;
    {
        CScopedScoreAction action(op, kCaptionInsertEvent);
        const int position = score->GetXPosForTimePos(static_cast<unsigned>(std::max(system->GetScoreTimePos(time), 0L)));
        event = score->FindClosestVerticalEvent(position, 0);
        if (event == nullptr) {
            // An empty measure: the syllable gets an event of its own, a
            // whole rest.
            event = CVerticalEventChunk::Create(op, score, position);
            if (event != nullptr)
                CRestChunk::Create(op, event, 0, static_cast<ENF_DURATION>(2));
        }
        if (event == nullptr)
            return nullptr;
        CMidiLyricText temporary(0);
        temporary.CMidiMetaText::SetText(text);
        event->SetLyricLine(op, 0, temporary.GetSyllabe());
    }
    return LyricTwinOf(event);
}

CMidiMetaEvent* CMidiLyricText::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, measure, time, GetText());
}

CMidiMetaEvent* CMidiLyricText::Clone() const
{
    auto* clone = CloneBase(new CMidiLyricText(GetID()));
    clone->SetText(GetText());
    return clone;
}

CMidiLyricText* LyricTwinOf(const CVerticalEventChunk* event)
{
    return event != nullptr ? dynamic_cast<CMidiLyricText*>(event->GetCorrespondingMidiObject()) : nullptr;
}

} // namespace qn
