#include "Score/Chunks/MidiChunk.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Chunks/TempoChange.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/MidiChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>

namespace qn {

namespace {

// Vertical extent of the program-change rectangle (extended pitches).
constexpr int kSignTopLow = 0x87FFB00;
constexpr int kSignBottomLow = 0x87FFD00;
constexpr int kSignTop = 0x8800B00;
constexpr int kSignBottom = 0x8800D00;

int CheckedVoice(int voice)
{
    return voice >= -1 && voice <= 3 ? voice : -1;
}

bool LowSign(int voice)
{
    return voice == 2 || voice == 3;
}

// A text meta event's data are its text's bytes, every one (zero bytes
// too), as a MIDI file holds them.
std::vector<unsigned char> TextBytes(const CString& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetString());
    return std::vector<unsigned char>(bytes, bytes + text.GetLength());
}

CString BytesText(const std::vector<unsigned char>& bytes)
{
    if (bytes.empty())
        return CString();
    return CString(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

} // namespace

bool CMidiChunkData::operator==(const CMidiChunkData& other) const
{
    return nKind == other.nKind && nTimePos == other.nTimePos && nVoice == other.nVoice &&
           nSubType == other.nSubType && nValue1 == other.nValue1 && nValue2 == other.nValue2 && data == other.data;
}

// ---------------------------------------------------------------------------
// CMidiChunk

CMidiChunk::CMidiChunk(uint32_t id, uint32_t type, uint32_t subType) : CMeasureChunk(id, type), m_nSubType(subType)
{
}

void CMidiChunk::Load(CENFLoader& loader)
{
    CMeasureChunk::Load(loader);
    m_nSubType = GetENFNumber<uint32_t>(loader);
    m_nTimePos = GetENFNumber<uint32_t>(loader);
    m_nVoice = CheckedVoice(GetENFNumber<int8_t>(loader));
}

void CMidiChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMeasureChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint32_t>(saver, m_nSubType);
    PutENFNumber<uint32_t>(saver, m_nTimePos);
    PutENFNumber<int8_t>(saver, static_cast<int8_t>(m_nVoice));
}

CMidiChunkData CMidiChunk::GetData() const
{
    CMidiChunkData data;
    data.nKind = GetType();
    data.nTimePos = m_nTimePos;
    data.nVoice = m_nVoice;
    data.nSubType = m_nSubType;
    data.nValue1 = m_nValue1;
    data.nValue2 = m_nValue2;
    data.data = m_data;
    return data;
}

void CMidiChunk::SetData(const CMidiChunkData& data)
{
    m_nTimePos = data.nTimePos;
    m_nVoice = CheckedVoice(data.nVoice);
    m_nSubType = data.nSubType;
    m_nValue1 = data.nValue1;
    m_nValue2 = data.nValue2;
    m_data.assign(data.data.begin(), data.data.begin() + static_cast<std::ptrdiff_t>(std::min(data.data.size(), kMaxDataBytes)));
    // The twin follows the new values.
    if (CMeasure* measure = GetMeasure())
        ScoreTwin().ConvertMidiChunk(this, measure);
}

CMidiChunk::~CMidiChunk()
{
    // A twin listed in a MIDI measure is the measure's; one that left its
    // measure with this chunk (a removal the history keeps for its undo)
    // belongs to this chunk alone and goes with it.
    if (GetCorrespondingMidiObject() != nullptr)
        ScoreTwin().DeleteUnplacedTwin(this);
}

CMidiChunkData CMidiChunk::DataWith(uint32_t timePos, int voice, int value1, int value2) const
{
    CMidiChunkData data = GetData();
    data.nTimePos = timePos;
    data.nVoice = voice;
    data.nValue1 = value1;
    data.nValue2 = value2;
    return data;
}

void CMidiChunk::ChangeData(CScoreOperator* op, const CMidiChunkData& data)
{
    if (!OperatorRecords(op)) {
        SetData(data);
        return;
    }
    op->ExecuteAtom(new COpMidiChunkChg(this, data));
}

void CMidiChunk::ChangeVoice(CScoreOperator* op, int voice)
{
    if (voice == m_nVoice)
        return;
    CMidiChunkData data = GetData();
    data.nVoice = voice;
    ChangeData(op, data);
}

void CMidiChunk::SetVoiceDirect(int voice)
{
    m_nVoice = CheckedVoice(voice);
    if (GetCorrespondingMidiObject() != nullptr)
        ScoreTwin().TakeVoiceInstrument(this);
}

void CMidiChunk::SetTimePos(CScoreOperator* op, int system, uint32_t timePos)
{
    // A time in the MIDI system of another measure of the staff: the chunk
    // goes to that measure first (nothing without one).
    if (TakeChunkToMidiSystem(this, op, system) == nullptr || timePos == m_nTimePos)
        return;
    CMidiChunkData data = GetData();
    data.nTimePos = timePos;
    ChangeData(op, data);
}

void CMidiChunk::SetTimePosDirect(uint32_t timePos)
{
    m_nTimePos = timePos;
    CMeasure* measure = GetMeasure();
    SetLogicalPos(measure != nullptr ? measure->GetLogPosForTimePosDirect(static_cast<int>(timePos)) : 0);
}

bool CMidiChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    if (!OperatorRecords(op))
        return CMeasureChunk::Remove(op, rect);
    op->BeginOperation(kCaptionDeleteSymbol);
    op->ExecuteAtom(new COpMidiChunkChg(this, GetData()));
    CMeasureChunk::Remove(op, rect);
    op->FinishOperation();
    return true;
}

CMeasureChunk* CMidiChunk::PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op,
                                           CPasteAssociationsMap* associations, const ClipboardData*, int offset)
{
    int position = offset + GetLogicalPos();
    while (measure != nullptr && position > kLogicalWidth) {
        measure = measure->GetNextMeasure();
        position -= kLogicalWidth;
    }
    if (measure == nullptr || op == nullptr)
        return nullptr;
    const uint32_t timePos = static_cast<uint32_t>(measure->GetTimePosForLogPosDirect(position));
    CMidiChunk* copy = CreateCopy(op, measure, op->GetNewID(), timePos);
    if (copy != nullptr && associations != nullptr)
        associations->insert({GetID(), copy});
    return copy;
}

CMidiChunk* CMidiChunk::CreateChunk(CScoreOperator* op, CMeasure* measure, uint32_t type, uint32_t id,
                                    uint32_t subType, int position, bool alwaysThroughOperator,
                                    const CMidiChunkData& data)
{
    if (measure == nullptr)
        return nullptr;
    if (op == nullptr) {
        if (!COpMeasureChunkIns::DoIt(type, id, measure, position, static_cast<int>(subType)))
            return nullptr;
        auto* chunk = dynamic_cast<CMidiChunk*>(measure->FindChunkByID(id));
        if (chunk != nullptr && chunk->GetType() == type)
            chunk->SetData(data);
        return chunk != nullptr && chunk->GetType() == type ? chunk : nullptr;
    }
    op->BeginOperation(kCaptionInsert);
    auto* atom = new COpMeasureChunkIns(measure, type, position, id, static_cast<int>(subType));
    if (alwaysThroughOperator || OperatorRecords(op))
        op->ExecuteAtom(atom);
    else {
        delete atom;
        COpMeasureChunkIns::DoIt(type, id, measure, position, static_cast<int>(subType));
    }
    auto* chunk = dynamic_cast<CMidiChunk*>(measure->FindChunkByID(id));
    if (chunk == nullptr || chunk->GetType() != type) {
        op->FinishOperation();
        return nullptr;
    }
    chunk->ChangeData(op, data);
    op->FinishOperation();
    return chunk;
}

namespace {

CMidiChunkData NewData(uint32_t type, uint32_t timePos, int voice, uint32_t subType, int value1, int value2,
                       std::vector<unsigned char> bytes = {})
{
    CMidiChunkData data;
    data.nKind = type;
    data.nTimePos = timePos;
    data.nVoice = voice;
    data.nSubType = subType;
    data.nValue1 = value1;
    data.nValue2 = value2;
    data.data = std::move(bytes);
    return data;
}

} // namespace

// ---------------------------------------------------------------------------
// Channel and key pressure

void CChanPressureChunk::SetPressure(CScoreOperator* op, int pressure)
{
    if (pressure != GetValue2())
        ChangeData(op, DataWith(GetTimePos(), GetVoice(), GetValue1(), pressure));
}

void CChanPressureChunk::Load(CENFLoader& loader)
{
    CMidiChunk::Load(loader);
    CMidiChunkData data = GetData();
    data.nValue2 = GetENFNumber<int32_t>(loader);
    SetData(data);
}

void CChanPressureChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMidiChunk::SaveContents(saver, copyMode);
    PutENFNumber<int32_t>(saver, GetValue2());
}

CChanPressureChunk* CChanPressureChunk::Create(CScoreOperator* op, CMeasure* measure, uint32_t id,
                                               uint32_t timePos, int voice, int pressure)
{
    return dynamic_cast<CChanPressureChunk*>(
        CreateChunk(op, measure, kType, id, 0, 0, true, NewData(kType, timePos, voice, 0, 0, pressure)));
}

CMidiChunk* CChanPressureChunk::CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos)
{
    return Create(op, measure, id, timePos, GetVoice(), GetPressure());
}

void CKeyPressureChunk::SetKey(CScoreOperator* op, int key)
{
    if (key != GetValue1())
        ChangeData(op, DataWith(GetTimePos(), GetVoice(), key, GetValue2()));
}

void CKeyPressureChunk::Load(CENFLoader& loader)
{
    CChanPressureChunk::Load(loader);
    CMidiChunkData data = GetData();
    data.nValue1 = GetENFNumber<int32_t>(loader);
    SetData(data);
}

void CKeyPressureChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CChanPressureChunk::SaveContents(saver, copyMode);
    PutENFNumber<int32_t>(saver, GetValue1());
}

CKeyPressureChunk* CKeyPressureChunk::Create(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos,
                                             int voice, int pressure, int key)
{
    return dynamic_cast<CKeyPressureChunk*>(
        CreateChunk(op, measure, kType, id, 0, 0, true, NewData(kType, timePos, voice, 0, key, pressure)));
}

CMidiChunk* CKeyPressureChunk::CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos)
{
    return Create(op, measure, id, timePos, GetVoice(), GetPressure(), GetKey());
}

// ---------------------------------------------------------------------------
// Controller events

void CControlEvChunk::Load(CENFLoader& loader)
{
    CMidiChunk::Load(loader);
    CMidiChunkData data = GetData();
    data.nValue1 = GetENFNumber<int32_t>(loader);
    data.nValue2 = GetENFNumber<int32_t>(loader);
    SetData(data);
}

void CControlEvChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMidiChunk::SaveContents(saver, copyMode);
    PutENFNumber<int32_t>(saver, GetValue1());
    PutENFNumber<int32_t>(saver, GetValue2());
}

void CControlEvChunk::OpSetValue(CScoreOperator* op, int, int value)
{
    if (value != GetValue2())
        ChangeData(op, DataWith(GetTimePos(), GetVoice(), GetValue1(), value));
}

void CControlEvChunk::OpSetMidiTimePos(CScoreOperator* op, int system, int, unsigned time)
{
    SetTimePos(op, system, time);
}

CControlEvChunk* CControlEvChunk::Create(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos,
                                         int voice, int controller, int value)
{
    return dynamic_cast<CControlEvChunk*>(
        CreateChunk(op, measure, kType, id, 0, 0, true, NewData(kType, timePos, voice, 0, controller, value)));
}

CMidiChunk* CControlEvChunk::CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos)
{
    return Create(op, measure, id, timePos, GetVoice(), GetValue1(), GetValue2());
}

// ---------------------------------------------------------------------------
// Pitch bends

void CPitchBendChunk::SetBend(CScoreOperator* op, int bend)
{
    if (bend != GetValue1())
        ChangeData(op, DataWith(GetTimePos(), GetVoice(), bend, GetValue2()));
}

void CPitchBendChunk::Load(CENFLoader& loader)
{
    CMidiChunk::Load(loader);
    CMidiChunkData data = GetData();
    data.nValue1 = GetENFNumber<int32_t>(loader);
    SetData(data);
}

void CPitchBendChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMidiChunk::SaveContents(saver, copyMode);
    PutENFNumber<int32_t>(saver, GetValue1());
}

CPitchBendChunk* CPitchBendChunk::Create(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos,
                                         int voice, int bend)
{
    return dynamic_cast<CPitchBendChunk*>(
        CreateChunk(op, measure, kType, id, 0, 0, true, NewData(kType, timePos, voice, 0, bend, 0)));
}

CMidiChunk* CPitchBendChunk::CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos)
{
    return Create(op, measure, id, timePos, GetVoice(), GetBend());
}

// ---------------------------------------------------------------------------
// Program changes

void CProgramChangeChunk::SetInstrumentType(CScoreOperator* op, unsigned char program)
{
    if (program != GetValue1())
        ChangeData(op, DataWith(GetTimePos(), GetVoice(), program, GetValue2()));
}

void CProgramChangeChunk::Load(CENFLoader& loader)
{
    CMidiChunk::Load(loader);
    CMidiChunkData data = GetData();
    data.nValue1 = GetENFNumber<uint8_t>(loader);
    SetData(data);
}

void CProgramChangeChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMidiChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(GetValue1()));
}

void CProgramChangeChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    if (dc == nullptr || rect == nullptr || dc->IsPrintMode())
        return;
    dc->SetDefaultColor(flags, GetVoice(), 0);
    dc->DrawProgramChangeSign(rect->m_nAnchorX, LowSign(GetVoice()) ? kSignPitchLow : kSignPitch);
    dc->RestoreColor(1);
}

void CProgramChangeChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width,
                                                   std::vector<int>& list, unsigned flags)
{
    if (pool == nullptr)
        return;
    const int centre = xOffset + PositionToX(GetMeasure(), GetLogicalPos());
    const bool low = LowSign(GetVoice());
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    rect->Set(this, centre - width / 2, low ? kSignTopLow : kSignTop, centre + width / 2,
              low ? kSignBottomLow : kSignBottom, centre);
    rect->m_nFlags = flags;
    AddRect(pool, index);
    list.push_back(index);
}

bool CProgramChangeChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned)
{
    if ((mode & kModeDelete) != 0 && (command == 0 || command == kProgramChangeCommand))
        return true;
    return (mode & (kModeSelect | kModeSelectAll)) != 0;
}

CProgramChangeChunk* CProgramChangeChunk::Create(CScoreOperator* op, CMeasure* measure, uint32_t id,
                                                 uint32_t timePos, int voice, unsigned char program)
{
    if (measure == nullptr)
        return nullptr;
    const int position = measure->GetLogPosForTimePos(static_cast<int>(timePos));
    return dynamic_cast<CProgramChangeChunk*>(
        CreateChunk(op, measure, kType, id, 0, position, true, NewData(kType, timePos, voice, 0, program, 0)));
}

CMidiChunk* CProgramChangeChunk::CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos)
{
    return Create(op, measure, id, timePos, GetVoice(), GetInstrumentType());
}

// ---------------------------------------------------------------------------
// Meta events

namespace {

std::vector<unsigned char> LoadBytes(CENFLoader& loader)
{
    return loader.GetBuffer();
}

void SaveBytes(CENFSaver& saver, const std::vector<unsigned char>& bytes)
{
    std::vector<unsigned char> copy(bytes);
    saver.AddBuffer(copy.data(), static_cast<unsigned short>(copy.size()));
}

} // namespace

void CMetaEvChunk::Load(CENFLoader& loader)
{
    CMidiChunk::Load(loader);
    CMidiChunkData data = GetData();
    data.data = LoadBytes(loader);
    SetData(data);
}

void CMetaEvChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMidiChunk::SaveContents(saver, copyMode);
    SaveBytes(saver, GetBytes());
}

CMeasureChunk* CMetaEvChunk::PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op,
                                             CPasteAssociationsMap* associations, const ClipboardData* clipboard,
                                             int offset)
{
    if (GetChunkSubType() == kMetaTrackName)
        return nullptr;
    return CMidiChunk::PasteCopyOfSelf(measure, op, associations, clipboard, offset);
}

void CMetaEvChunk::SetMetaData(CScoreOperator* op, const std::vector<unsigned char>& bytes)
{
    CMidiChunkData data = GetData();
    data.data = bytes;
    ChangeData(op, data);
}

CString CMetaEvChunk::GetTextData() const
{
    return BytesText(GetBytes());
}

void CMetaEvChunk::SetTextData(CScoreOperator* op, const CString& text)
{
    SetMetaData(op, TextBytes(text));
}

void CMetaEvChunk::SetTextDataDirect(const CString& text)
{
    CMidiChunkData data = GetData();
    data.data = TextBytes(text);
    CMidiChunk::SetData(data);
}

CMetaEvChunk* CMetaEvChunk::Create(CScoreOperator* op, CMeasure* measure, uint32_t id, int metaType,
                                   uint32_t timePos, const std::vector<unsigned char>& data)
{
    const auto subType = static_cast<uint32_t>(metaType);
    return dynamic_cast<CMetaEvChunk*>(
        CreateChunk(op, measure, kType, id, subType, 0, false, NewData(kType, timePos, -1, subType, 0, 0, data)));
}

CMetaEvChunk* CMetaEvChunk::CreateText(CScoreOperator* op, CMeasure* measure, uint32_t id, int metaType,
                                       uint32_t timePos, const CString& text)
{
    return Create(op, measure, id, metaType, timePos, TextBytes(text));
}

CMidiChunk* CMetaEvChunk::CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos)
{
    return Create(op, measure, id, GetChunkSubType(), timePos, GetBytes());
}

// ---------------------------------------------------------------------------
// System messages

void CSysExEvChunk::Load(CENFLoader& loader)
{
    CMidiChunk::Load(loader);
    CMidiChunkData data = GetData();
    data.data = LoadBytes(loader);
    SetData(data);
}

void CSysExEvChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMidiChunk::SaveContents(saver, copyMode);
    SaveBytes(saver, GetBytes());
}

void CSysExEvChunk::SetSysExData(CScoreOperator* op, const std::vector<unsigned char>& bytes)
{
    CMidiChunkData data = GetData();
    data.data = bytes;
    ChangeData(op, data);
}

CSysExEvChunk* CSysExEvChunk::Create(CScoreOperator* op, CMeasure* measure, uint32_t id, int subType,
                                     uint32_t timePos, const std::vector<unsigned char>& data)
{
    const auto sub = static_cast<uint32_t>(subType);
    return dynamic_cast<CSysExEvChunk*>(
        CreateChunk(op, measure, kType, id, sub, 0, false, NewData(kType, timePos, -1, sub, 0, 0, data)));
}

CMidiChunk* CSysExEvChunk::CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos)
{
    return Create(op, measure, id, GetChunkSubType(), timePos, GetBytes());
}

} // namespace qn
