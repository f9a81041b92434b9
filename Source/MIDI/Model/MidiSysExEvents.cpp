#include "MIDI/Model/MidiSysExEvents.h"

#include "MIDI/Files/MidiFileHelper.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/MidiChunk.h"
#include "MIDI/Model/MidiOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"

namespace qn {

namespace {

constexpr unsigned kCaptionInsertEvent = 44181;
constexpr unsigned kCaptionDeleteEvent = 44182;

unsigned KindName(int kind)
{
    switch (kind) {
    case 0xF0:
        return 20491;
    case 0xF1:
        return 20493;
    case 0xF2:
        return 20494;
    case 0xF3:
        return 20495;
    case 0xF6:
        return 20481;
    case 0xF7:
        return 20482;
    case 0xF8:
        return 20498;
    case 0xFA:
        return 20500;
    case 0xFB:
        return 20501;
    case 0xFC:
        return 20502;
    case 0xFE:
        return 20504;
    case 0xFF:
        return 20505;
    default:
        return 20496;
    }
}

// The status byte, the length and the bytes of a block; a block of no
// bytes is its status and a length of 0.
bool WriteBlock(CMidiFileHelper* file, unsigned char status, const std::vector<unsigned char>& bytes)
{
    if (file == nullptr || !file->WriteBytes(1, &status) ||
        !file->WriteVariableLength(static_cast<int64_t>(bytes.size())))
        return false;
    return bytes.empty() || file->WriteBytes(static_cast<int64_t>(bytes.size()), bytes.data());
}

} // namespace

CString CMidiSysExEvent::GetKindName() const
{
    return CString::LoadString_(KindName(m_nKind));
}

bool CMidiSysExEvent::Read(int length, CMidiFileHelper* file)
{
    if (length < 0 || file == nullptr || file->GetRemaining() < length)
        return false;
    m_data.assign(static_cast<std::size_t>(length), 0);
    Changed();
    return length == 0 || file->ReadBytes(length, m_data.data());
}

bool CMidiSysExEvent::Write(CMidiFileHelper* file, MidiTimeType)
{
    return WriteBlock(file, kSysEx, m_data);
}

void CMidiSysExEvent::OpChangeData(CScoreOperator* op, const std::vector<unsigned char>& data)
{
    if (op == nullptr || data == m_data)
        return;
    CScopedScoreAction action(op, 44149);
    if (auto* chunk = dynamic_cast<CSysExEvChunk*>(GetCorrespondingScoreObject())) {
        Assign(m_data, data);
        chunk->SetSysExData(op, GetSysExData());
        return;
    }
    op->ExecuteAtom(new COpMidiSysExChg(this, data));
}

CMidiSysExEvent* CMidiSysExEvent::InsertWithData(CScoreOperator* op, CMidiMeasure* measure, long time, int status,
                                                 int kind, const std::vector<unsigned char>& data)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    CScopedScoreAction action(op, kCaptionInsertEvent);
    if (CMeasure* score = measure->GetCorrespondingScoreMeasure()) {
        const CMidiSystem* system = measure->GetSystem();
        const auto position = static_cast<uint32_t>(system != nullptr ? system->GetScoreTimePos(time) : 0);
        std::vector<unsigned char> bytes = data;
        if (status == kSysCommon)
            bytes.insert(bytes.begin(), static_cast<unsigned char>(kind));
        auto* chunk = CSysExEvChunk::Create(op, score, op->GetNewID(), kind, position, bytes);
        CMidiSysExEvent* twin = SysExTwinOf(chunk);
        if (status == kSysCommon && dynamic_cast<CMidiSysCommon*>(twin) == nullptr)
            return nullptr;
        return twin;
    }
    const uint32_t id = op->GetNewID();
    if (!op->ExecuteAtom(new COpMidiEventIns(measure, id, time, status, kind)))
        return nullptr;
    auto* event = dynamic_cast<CMidiSysExEvent*>(measure->GetEventByID(id));
    if (event != nullptr)
        event->OpChangeData(op, data);
    return event;
}

CMidiSysExEvent* CMidiSysExEvent::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time,
                                           const std::vector<unsigned char>& data)
{
    return InsertWithData(op, measure, time, kSysEx, kSysEx, data);
}

CMidiSysExEvent* CMidiSysExEvent::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, measure, time, m_data);
}

void CMidiSysExEvent::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionDeleteEvent);
    if (auto* chunk = dynamic_cast<CSysExEvChunk*>(GetCorrespondingScoreObject())) {
        chunk->Remove(op, nullptr);
        return;
    }
    op->ExecuteAtom(new COpMidiSysExChg(this, m_data));
    CMidiTrackEvent::OpRemove(op);
}

int CMidiSysCommon::GetDataBytes() const
{
    switch (GetKind()) {
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    default:
        return 0;
    }
}

std::vector<unsigned char> CMidiSysCommon::GetSysExData() const
{
    std::vector<unsigned char> bytes;
    bytes.reserve(GetData().size() + 1);
    bytes.push_back(static_cast<unsigned char>(GetKind()));
    bytes.insert(bytes.end(), GetData().begin(), GetData().end());
    return bytes;
}

void CMidiSysCommon::SetSysExData(const std::vector<unsigned char>& data)
{
    Data() = data;
    if (!Data().empty()) {
        SetKind(Data().front());
        Data().erase(Data().begin());
    }
}

bool CMidiSysCommon::Read(int length, CMidiFileHelper* file)
{
    if (!CMidiSysExEvent::Read(length, file))
        return false;
    if (!Data().empty()) {
        SetKind(Data().front());
        Data().erase(Data().begin());
    }
    return true;
}

bool CMidiSysCommon::Write(CMidiFileHelper* file, MidiTimeType)
{
    return WriteBlock(file, kSysCommon, GetSysExData());
}

CMidiSysCommon* CMidiSysCommon::OpInsert(CScoreOperator* op, MidiSysExType kind, CMidiMeasure* measure, long time,
                                         const std::vector<unsigned char>& data)
{
    return dynamic_cast<CMidiSysCommon*>(InsertWithData(op, measure, time, kSysCommon, kind, data));
}

CMidiSysExEvent* CMidiSysCommon::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, GetKind(), measure, time, GetData());
}

} // namespace qn
