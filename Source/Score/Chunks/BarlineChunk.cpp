#include "Score/Chunks/BarlineChunk.h"

#include "IO/ENFNumbers.h"
#include "IO/ScoreObjectList.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"

namespace qn {

namespace {

// Pending rows: the systems before and after, the part, the jump symbols.
enum { kSystemsRow = 0, kPartRow = 1, kJumpsRow = 2, kRows = 3 };

// The first file version with a repeat count.
constexpr unsigned short kFirstVersionWithRepeatCount = 518;

} // namespace

CBarlineChunk::CBarlineChunk(uint32_t id, CPart* part, int type) : CChunk(kType, id), m_pPart(part), m_nType(type) {}

int CBarlineChunk::GetProperty(int param) const
{
    switch (param) {
    case kBarlineParamType:
        return m_nType;
    case kBarlineParamHidden:
        return m_bHidden ? 1 : 0;
    case kBarlineParamBreak:
        return m_nBreak;
    case kBarlineParamRepeatCount:
        return m_nRepeatCount;
    default:
        return 0;
    }
}

void CBarlineChunk::SetPropertyDirect(int param, int value)
{
    switch (param) {
    case kBarlineParamType:
        m_nType = value;
        break;
    case kBarlineParamHidden:
        m_bHidden = value != 0;
        break;
    case kBarlineParamBreak:
        m_nBreak = value;
        break;
    case kBarlineParamRepeatCount:
        m_nRepeatCount = value;
        break;
    default:
        break;
    }
}

void CBarlineChunk::InsertSelfToSystem(CSystem* system, bool asBegin)
{
    if (system == nullptr)
        return;
    system->ChangeBarline(asBegin, this, nullptr);
    if (asBegin)
        m_pSystemAfter = system;
    else
        m_pSystemBefore = system;
}

void CBarlineChunk::RemoveSelfFromSystem(CSystem* system, CScoreObjectList* removed)
{
    if (system == nullptr)
        return;
    if (m_pSystemBefore == system)
        m_pSystemBefore = nullptr;
    if (m_pSystemAfter == system)
        m_pSystemAfter = nullptr;
    if (m_pSystemBefore != nullptr || m_pSystemAfter != nullptr)
        return;
    if (removed != nullptr)
        removed->Add(this);
    delete this;
}

void CBarlineChunk::Save(CENFSaver& saver, bool) const
{
    saver.StartObject(kType, GetID());
    PutENFNumber<int32_t>(saver, m_nType);
    PutENFNumber<uint32_t>(saver, m_pSystemBefore != nullptr ? m_pSystemBefore->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pSystemAfter != nullptr ? m_pSystemAfter->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pPart != nullptr ? m_pPart->GetID() : 0);
    PutENFNumber<uint16_t>(saver, 0);
    PutENFNumber<uint32_t>(saver, m_nEndingMask);
    PutENFNumber<uint8_t>(saver, m_bEndingEnd ? 1 : 0);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nRepeatCount));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nBreak));
    PutENFNumber<uint8_t>(saver, m_bHidden ? 1 : 0);
    saver.FinishObject();
}

void CBarlineChunk::PrepareLoadData()
{
    PrepareLoadRows(kRows);
    PendingIDs()[kSystemsRow].resize(2, 0);
    PendingIDs()[kPartRow].resize(1, 0);
}

void CBarlineChunk::Load(CENFLoader& loader)
{
    PrepareLoadData();
    m_nType = GetENFNumber<int32_t>(loader);
    PendingIDs()[kSystemsRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kSystemsRow][1] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kPartRow][0] = GetENFNumber<uint32_t>(loader);
    loader.LoadIDList(PendingIDs()[kJumpsRow]);
    m_nEndingMask = GetENFNumber<uint32_t>(loader);
    m_bEndingEnd = GetENFNumber<uint8_t>(loader) != 0;
    if (loader.m_version >= kFirstVersionWithRepeatCount)
        m_nRepeatCount = GetENFNumber<uint8_t>(loader);
    m_nBreak = GetENFNumber<uint8_t>(loader);
    m_bHidden = GetENFNumber<uint8_t>(loader) != 0;
}

void CBarlineChunk::ConnectSelfTo(CScoreObject* object)
{
    // The systems take their barlines themselves (CSystem::ConnectSelfTo);
    // the barline keeps its part.
    if (object == nullptr || PendingIDs().size() < kRows)
        return;
    if (object->GetType() == CPart::kType && object->GetID() == PendingIDs()[kPartRow][0])
        m_pPart = static_cast<CPart*>(object);
}

} // namespace qn
