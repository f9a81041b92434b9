#include "Score/Chunks/BarlineChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ScoreObjectList.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Operations/BarlineSignatureOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/LayoutProperties.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <utility>

namespace qn {

CBarlineChunk::CBarlineChunk(uint32_t id, CPart* part, int type) : CChunk(kType, id), m_pPart(part), m_nType(type) {}

CBarlineChunk::~CBarlineChunk()
{
    while (!m_jumps.empty())
        m_jumps.back()->RemoveSelf(true);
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
    if (removed == nullptr) {
        delete this;
        return;
    }
    // The jumps go on the list after the barline, each freed once by it.
    const std::vector<CJumpChunk*> jumps = m_jumps;
    removed->AddRemoved(this);
    for (CJumpChunk* jump : jumps) {
        jump->RemoveSelf(false);
        removed->AddRemoved(jump);
    }
}

void CBarlineChunk::SetProperty(CScoreOperator* op, int param, int value)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpBarlineParam(this, param, value));
    else
        COpBarlineParam::DoIt(this, param, value);
}

void CBarlineChunk::SetAltRepeatNum(CScoreOperator* op, uint32_t mask)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpBarlineAltRepeatNum(this, mask));
    else
        COpBarlineAltRepeatNum::DoIt(this, mask);
    SetupAltBarlineType(op);
}

void CBarlineChunk::SetAltRepeatEnd(CScoreOperator* op, bool end)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpBarlineAltRepeatEnd(this, end));
    else
        COpBarlineAltRepeatEnd::DoIt(this, end);
    SetupAltBarlineType(op);
}

int CBarlineChunk::GetAltBarlineType(int type, uint32_t mask, bool end)
{
    if (!end)
        return mask == 0 ? type : kBarlineSingle;
    if (mask != 0)
        return kBarlineEndRepeat;
    return type == kBarlineSingle || type == kBarlineDouble ? kBarlineFinal : type;
}

void CBarlineChunk::SetupAltBarlineType(CScoreOperator* op)
{
    const int type = GetAltBarlineType(m_nType, m_nEndingMask, m_bEndingEnd);
    if (type != m_nType)
        SetProperty(op, kBarlineParamType, type);
}

uint32_t CBarlineChunk::GetAltRepeatEndNum(CBarlineChunk** begin) const
{
    if (begin != nullptr)
        *begin = nullptr;
    std::set<const CSystem*> seen;
    for (const CSystem* system = m_pSystemBefore; system != nullptr && seen.insert(system).second;
         system = system->GetPrevSystem()) {
        CBarlineChunk* barline = system->GetBegBarline();
        if (barline == nullptr)
            break;
        if (barline->m_nEndingMask != 0) {
            if (begin != nullptr)
                *begin = barline;
            return barline->m_nEndingMask;
        }
        if (barline->m_bEndingEnd)
            break;
    }
    return 0;
}

CBarlineChunk* CBarlineChunk::FindAltRepeatEnd() const
{
    std::set<const CSystem*> seen;
    for (const CSystem* system = m_pSystemAfter; system != nullptr && seen.insert(system).second;
         system = system->GetNextSystem()) {
        CBarlineChunk* barline = system->GetEndBarline();
        if (barline == nullptr)
            break;
        if (barline->m_bEndingEnd)
            return barline;
        if (barline->m_nEndingMask != 0)
            break;
    }
    return nullptr;
}

void CBarlineChunk::AddDataFromBarline(const CBarlineChunk* other)
{
    if (other == nullptr || other == this)
        return;
    m_nEndingMask |= other->m_nEndingMask;
    m_nRepeatCount = std::max(m_nRepeatCount, other->m_nRepeatCount);
    m_bEndingEnd = m_bEndingEnd || other->m_bEndingEnd;
    const std::vector<CJumpChunk*> jumps = other->m_jumps;
    for (CJumpChunk* jump : jumps)
        jump->InsertSelfToBarline(this);
}

void CBarlineChunk::PasteCopyOfSelfToBarlineChunk(CBarlineChunk* target, CScoreOperator* op, CPasteAssociationsMap*,
                                                  const ClipboardData*)
{
    if (target == nullptr || target == this)
        return;
    target->SetProperty(op, kBarlineParamType, m_nType);
    target->SetAltRepeatEnd(op, m_bEndingEnd);
    target->SetAltRepeatNum(op, m_nEndingMask);
    const std::vector<CJumpChunk*> jumps = m_jumps;
    for (CJumpChunk* jump : jumps)
        jump->PasteCopyOfSelfToBarlineChunk(target, op, nullptr, nullptr);
}

std::string CBarlineChunk::GetEndingText(uint32_t mask)
{
    std::string text;
    for (int bit = 0; bit < 32; ++bit)
        if ((mask & (1u << bit)) != 0)
            text += " " + std::to_string(bit + 1) + ".";
    return text;
}

int CBarlineChunk::GetDrawnType(int type, bool atLineStart, bool atLineEnd)
{
    if (atLineEnd) {
        switch (type) {
        case kBarlineBeginRepeat:
            return kBarlineSingle;
        case kBarlineDoubleRepeat:
            return kBarlineEndRepeat;
        case kBarlineBeginRepeatAfterDouble:
            return kBarlineDouble;
        case kBarlineBeginRepeatAfterFinal:
            return kBarlineFinal;
        default:
            return type;
        }
    }
    if (atLineStart && type >= kBarlineDouble && type <= kBarlineBeginRepeatAfterFinal)
        return kBarlineSingle;
    return type;
}

bool CBarlineChunk::HasLineStartRepeat(int type)
{
    return type == kBarlineBeginRepeat || type == kBarlineDoubleRepeat || type == kBarlineBeginRepeatAfterDouble ||
           type == kBarlineBeginRepeatAfterFinal;
}

namespace {

constexpr unsigned kNumberFirstMeasureProperty = 8241;
constexpr unsigned kMeasureNumbersProperty = 8243;
constexpr int kNumbersAtLineStarts = 1;
constexpr int kNumbersEverywhere = 2;

} // namespace

int CBarlineChunk::GetShownNumber(bool numberFirst, int mode, bool firstInLine, bool lastInLine,
                                  bool lineStartRepeat) const
{
    if (lineStartRepeat || m_nNumber <= 0 || m_nEndingMask != 0)
        return 0;
    if (m_pSystemBefore == nullptr && !numberFirst)
        return 0;
    if (mode == kNumbersAtLineStarts)
        return firstInLine ? m_nNumber : 0;
    if (mode == kNumbersEverywhere)
        return lastInLine ? 0 : m_nNumber;
    return 0;
}

int CBarlineChunk::GetShownNumber(bool firstInLine, bool lastInLine, bool lineStartRepeat) const
{
    bool numberFirst = true;
    int mode = kNumbersEverywhere;
    if (const IPropertiesOwner* properties = m_pPart != nullptr ? m_pPart->GetDocProperties() : nullptr) {
        numberFirst = LayoutFlag(properties, kNumberFirstMeasureProperty, numberFirst);
        const int shown = properties->GetPropertyValue_int(kMeasureNumbersProperty);
        if (shown >= 0)
            mode = shown;
    }
    return GetShownNumber(numberFirst, mode, firstInLine, lastInLine, lineStartRepeat);
}

unsigned CBarlineChunk::GetMainCommand(CStaffRect*)
{
    switch (m_nType) {
    case kBarlineDouble:
        return 16457;
    case kBarlineFinal:
        return 16458;
    case kBarlineBeginRepeat:
    case kBarlineBeginRepeatAfterDouble:
    case kBarlineBeginRepeatAfterFinal:
        return 16459;
    case kBarlineEndRepeat:
        return 16460;
    case kBarlineDoubleRepeat:
        return 16461;
    default:
        return 16456;
    }
}

bool CBarlineChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & 1) != 0)
        return true;
    if ((mode & 0x40) != 0) {
        if (command == 0 || (command >= 16456 && command <= 16461))
            return m_pSystemBefore != nullptr && m_pSystemAfter != nullptr;
        if (command == 16468)
            return m_nEndingMask != 0;
        if (command == 16469)
            return m_bEndingEnd;
    }
    if ((mode & 0x10) != 0 && ((command >= 16456 && command <= 16472) || command == 16559 || command == 16560))
        return true;
    if ((mode & (0x1000 | 0x2000 | 0x100000)) != 0)
        return true;
    return (mode & 0x10) != 0 && (mode & 0x10000) != 0 && command == 0;
}

bool CBarlineChunk::Remove(CScoreOperator* op, bool keepPositions, CStaffRect*)
{
    CSystem* left = m_pSystemBefore;
    CSystem* right = m_pSystemAfter;
    if (left == nullptr || right == nullptr)
        return false;
    CScopedScoreAction action(op);
    PrepareRemoval(op);
    const int64_t width = static_cast<int64_t>(left->GetFavouriteWidth()) + right->GetFavouriteWidth();
    left->JoinSystemWith(right, op, keepPositions);
    left->Resize(op, static_cast<int>(std::clamp<int64_t>(width, 1, INT_MAX)));
    // The barline goes with the right system: nothing of it is used after.
    right->Remove(op);
    return true;
}

void CBarlineChunk::PrepareRemoval(CScoreOperator* op)
{
    RemoveJumpSymbols(op);
    if (m_bEndingEnd)
        SetAltRepeatEnd(op, false);
    if (m_nEndingMask != 0)
        SetAltRepeatNum(op, 0);
    if (m_nRepeatCount != kNewRepeatCount)
        SetProperty(op, kBarlineParamRepeatCount, kNewRepeatCount);
    // Undo re-creates the barline as a new one: its other values are set
    // to a new barline's first, so that undoing these gives them back.
    if (!OperatorRecords(op))
        return;
    for (const auto& [param, value] : {std::pair{kBarlineParamType, static_cast<int>(kBarlineSingle)},
                                       std::pair{kBarlineParamHidden, 0}, std::pair{kBarlineParamBreak, 0}})
        if (GetProperty(param) != value)
            SetProperty(op, param, value);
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

void CBarlineChunk::SetConnectionData(uint32_t partId, uint32_t leftSystemId, uint32_t rightSystemId)
{
    PrepareLoadData();
    PendingIDs()[kPartRow][0] = partId;
    if (leftSystemId != 0)
        PendingIDs()[kSystemRow][0] = leftSystemId;
    if (rightSystemId != 0)
        PendingIDs()[kSystemRow][1] = rightSystemId;
}

void CBarlineChunk::AddJumpSymbolId(uint32_t id)
{
    if (PendingIDs().size() <= kJumpRow || PendingIDs()[kSystemRow].size() < 2)
        PrepareLoadData();
    PendingIDs()[kJumpRow].push_back(id);
}

void CBarlineChunk::Load(CENFLoader& loader)
{
    CChunk::Load(loader);
    PrepareLoadData();
    m_nType = GetENFNumber<int32_t>(loader);
    PendingIDs()[kSystemRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kSystemRow][1] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kPartRow][0] = GetENFNumber<uint32_t>(loader);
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
    if (object != nullptr && object->GetType() == CJumpChunk::kType) {
        ConnectJump(static_cast<CJumpChunk*>(object));
        return;
    }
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
    saver.AddIDListCount(m_jumps.size());
    for (const CJumpChunk* jump : m_jumps)
        PutENFNumber<uint32_t>(saver, jump->GetID());
    PutENFNumber<uint32_t>(saver, m_nEndingMask);
    PutENFNumber<uint8_t>(saver, m_bEndingEnd ? 1 : 0);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nRepeatCount));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nBreakMode));
    PutENFNumber<uint8_t>(saver, IsHidden() ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Jump symbols

void CBarlineChunk::AddJumpSymbol(CJumpChunk* jump)
{
    InsertJumpSymbol(jump, -1);
}

void CBarlineChunk::InsertJumpSymbol(CJumpChunk* jump, int index)
{
    if (jump == nullptr)
        return;
    if (index < 0 || index > GetJumpCount())
        index = GetJumpCount();
    m_jumps.insert(m_jumps.begin() + index, jump);
}

int CBarlineChunk::GetJumpIndex(const CJumpChunk* jump) const
{
    const auto found = std::find(m_jumps.begin(), m_jumps.end(), jump);
    return found != m_jumps.end() ? static_cast<int>(found - m_jumps.begin()) : -1;
}

void CBarlineChunk::RemoveJumpSymbol(CJumpChunk* jump)
{
    m_jumps.erase(std::remove(m_jumps.begin(), m_jumps.end(), jump), m_jumps.end());
}

CJumpChunk* CBarlineChunk::GetJumpById(uint32_t id) const
{
    for (CJumpChunk* jump : m_jumps)
        if (jump->GetID() == id)
            return jump;
    return nullptr;
}

CJumpChunk* CBarlineChunk::GetJumpSymbol(int index) const
{
    return index >= 0 && index < GetJumpCount() ? m_jumps[static_cast<std::size_t>(index)] : nullptr;
}

void CBarlineChunk::RemoveJumpSymbols(CScoreOperator* op)
{
    const std::vector<CJumpChunk*> jumps = m_jumps;
    for (CJumpChunk* jump : jumps)
        jump->Remove(op, nullptr);
}

void CBarlineChunk::CalculateJumpsRectangles(CStaffRectPool* pool, int x, std::vector<int>& list, int lineDistance,
                                             bool lineStart, bool lineEnd)
{
    for (CJumpChunk* jump : m_jumps)
        jump->CalculateRectangles(pool, x, list, lineDistance, lineStart, lineEnd);
}

void CBarlineChunk::ConnectJump(CJumpChunk* jump)
{
    if (jump == nullptr || jump->GetBarline() != nullptr || jump->GetParentID_Load() != GetID() ||
        !IsOnList(static_cast<int>(kJumpRow), jump->GetID()))
        return;
    jump->InsertSelfToBarline(this);
}

void CBarlineChunk::SaveSubChunks(CENFSaver& saver, bool copyMode)
{
    for (CJumpChunk* jump : m_jumps)
        jump->Save(saver, copyMode);
}

void CBarlineChunk::AddToList(CScoreObjectList& list)
{
    for (CJumpChunk* jump : m_jumps)
        list.Add(jump);
    list.Add(this);
}

} // namespace qn
