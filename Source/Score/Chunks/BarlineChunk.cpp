#include "Score/Chunks/BarlineChunk.h"

#include "IO/ENFNumbers.h"
#include "IO/ScoreObjectList.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"

namespace qn {

CBarlineChunk::CBarlineChunk(uint32_t id, CPart* part, int type) : CChunk(kType, id), m_pPart(part), m_nType(type) {}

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

namespace {

constexpr unsigned short kFirstVersionWithRepeatCount = 518;
// Pending rows: the two systems, the part, the jumps.
constexpr std::size_t kSystemRow = 0;
constexpr std::size_t kPartRow = 1;
constexpr std::size_t kJumpRow = 2;

} // namespace

int CBarlineChunk::GetProperty(int param) const
{
    switch (param) {
    case kBarlineParamType:
        return m_nType;
    case kBarlineParamHidden:
        return IsHidden() ? 1 : 0;
    case kBarlineParamBreak:
        return m_nBreakMode;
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
        SetHiddenDirect(value != 0);
        break;
    case kBarlineParamBreak:
        m_nBreakMode = value;
        break;
    case kBarlineParamRepeatCount:
        m_nRepeatCount = value;
        break;
    default:
        break;
    }
}

void CBarlineChunk::PrepareLoadData()
{
    CChunk::PrepareLoadData();
    PendingIDs()[kSystemRow].resize(2, 0);
    PendingIDs()[kPartRow].resize(1, 0);
}

uint32_t CBarlineChunk::GetSystemID_Load(bool left) const
{
    if (PendingIDs().size() <= kSystemRow || PendingIDs()[kSystemRow].size() < 2)
        return 0;
    return PendingIDs()[kSystemRow][left ? 0 : 1];
}

void CBarlineChunk::Load(CENFLoader& loader)
{
    CChunk::Load(loader);
    PrepareLoadData();
    m_nType = GetENFNumber<int32_t>(loader);
    PendingIDs()[kSystemRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kSystemRow][1] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kPartRow][0] = GetENFNumber<uint32_t>(loader);
    // Jumps come with their class: their ids are read and kept pending.
    loader.LoadIDList(PendingIDs()[kJumpRow]);
    m_nEndingMask = GetENFNumber<uint32_t>(loader);
    m_bEndingEnd = GetENFNumber<uint8_t>(loader) != 0;
    if (loader.m_version >= kFirstVersionWithRepeatCount)
        m_nRepeatCount = GetENFNumber<uint8_t>(loader);
    m_nBreakMode = GetENFNumber<uint8_t>(loader);
    SetHiddenDirect(GetENFNumber<uint8_t>(loader) != 0);
}

void CBarlineChunk::ConnectSelfTo(CScoreObject* object)
{
    if (object != nullptr && object->GetType() == CPart::kType && PendingIDs().size() > kPartRow &&
        object->GetID() == PendingIDs()[kPartRow][0])
        m_pPart = static_cast<CPart*>(object);
}

void CBarlineChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CChunk::SaveContents(saver, copyMode);
    PutENFNumber<int32_t>(saver, m_nType);
    PutENFNumber<uint32_t>(saver, m_pSystemBefore != nullptr ? m_pSystemBefore->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pSystemAfter != nullptr ? m_pSystemAfter->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pPart != nullptr ? m_pPart->GetID() : 0);
    PutENFNumber<uint16_t>(saver, 0);
    PutENFNumber<uint32_t>(saver, m_nEndingMask);
    PutENFNumber<uint8_t>(saver, m_bEndingEnd ? 1 : 0);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nRepeatCount));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nBreakMode));
    PutENFNumber<uint8_t>(saver, IsHidden() ? 1 : 0);
}

} // namespace qn
