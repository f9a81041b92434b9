#include "Score/Chunks/TimeSignatureChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/GridCells.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/BarlineSignatureOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <climits>

namespace qn {

namespace {

constexpr unsigned kCaptionChangeTimeSignature = 44068;
constexpr unsigned kCaptionChangeVisibility = 44115;

// Palette commands of the signatures; 16497 stands for any other.
constexpr unsigned kCommandCommonTime = 16474;
constexpr unsigned kCommandOther = 16497;
struct CommandRow
{
    int numerator;
    int denominator;
    unsigned command;
};
constexpr CommandRow kCommands[] = {
    {4, 0, 16474}, {2, 0, 16475}, {2, 2, 16476}, {2, 4, 16477},
    {3, 4, 16478}, {4, 4, 16479}, {3, 8, 16480}, {6, 8, 16481},
};

bool IsTimeCommand(unsigned command)
{
    return (command >= kCommandCommonTime && command <= 16481) || command == kCommandOther;
}

int ToInt(long long value)
{
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

// Vertical extent of the hit rectangle: one step above the top line to one
// step below the bottom line.
constexpr int kRectTop = 0x08800900;
constexpr int kRectBottom = 0x087FFF00;

} // namespace

CTimeSignatureChunk::CTimeSignatureChunk(uint32_t id) : CChunk(kType, id) {}

CTimeSignatureChunk::CTimeSignatureChunk(int numerator, int denominator) : CChunk(kType, 0)
{
    m_nNumerator = numerator;
    m_nDenominator = denominator;
}

CTimeSignatureChunk::~CTimeSignatureChunk()
{
    // Normally no system is left; a signature deleted with systems still
    // pointing to it (a damaged file's) clears their links.
    ReleaseSystems();
}

void CTimeSignatureChunk::GetNumDenom(int& numerator, int& denominator) const
{
    numerator = m_nNumerator;
    denominator = m_nDenominator != 0 ? m_nDenominator : m_nNumerator;
}

int CTimeSignatureChunk::GetTimeDuration() const
{
    if (m_nDenominator == 0)
        return kWholeNote;
    return ToInt(static_cast<long long>(m_nNumerator) * kWholeNote / m_nDenominator);
}

int CTimeSignatureChunk::GetBeatTimeDuration() const
{
    const int divisor = m_nDenominator != 0 ? m_nDenominator : m_nNumerator;
    if (divisor == 0)
        return kWholeNote;
    return ToInt(static_cast<long long>(kWholeNote) / divisor);
}

void CTimeSignatureChunk::Set(int numerator, int denominator, bool showChange)
{
    m_nNumerator = numerator;
    m_nDenominator = denominator;
    m_bShowChange = showChange;
    ScoreTwin().ConvertSystemSignatures(std::vector<CSystem*>(m_systems));
}

void CTimeSignatureChunk::SetNumDenom(CScoreOperator* op, int numerator, int denominator, bool showChange)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpTimeSignatureChg(this, numerator, denominator, showChange));
    else
        COpTimeSignatureChg::DoIt(this, numerator, denominator, showChange);
}

CTimeSignatureChunk* CTimeSignatureChunk::InsertTimeSignature(CScoreOperator* op, CSystem* system, uint32_t id)
{
    if (system == nullptr)
        return nullptr;
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpTimeSignatureIns(system, id));
    else
        COpTimeSignatureIns::DoIt(system, id);
    return system->GetTimeSignature();
}

void CTimeSignatureChunk::SetHidden(CScoreOperator* op, bool hide)
{
    if (!OperatorRecords(op)) {
        SetHiddenDirect(hide);
        return;
    }
    op->BeginOperation(kCaptionChangeVisibility);
    op->ExecuteAtom(new COpHideTimeSignature(this, hide));
    op->FinishOperation();
}

bool CTimeSignatureChunk::Remove(CScoreOperator* op, CStaffRect*)
{
    if (!OperatorRecords(op)) {
        COpTimeSignatureDel::DoIt(this);
        return true;
    }
    op->BeginOperation(kCaptionChangeTimeSignature);
    // Undo re-creates the signature with its defaults; these give back its
    // values and its visibility.
    op->ExecuteAtom(new COpTimeSignatureChg(this, m_nNumerator, m_nDenominator, m_bShowChange));
    SetHidden(op, false);
    const bool removed = op->ExecuteAtom(new COpTimeSignatureDel(this));
    op->FinishOperation();
    return removed;
}

CTimeSignatureChunk* CTimeSignatureChunk::PasteCopyOfSelfToSystem(CSystem* target, CScoreOperator* op,
                                                                  CPasteAssociationsMap* map, const ClipboardData*)
{
    if (target == nullptr)
        return nullptr;
    CTimeSignatureChunk* signature = target->GetTimeSignature();
    if (signature == nullptr || !signature->IsFirst(target)) {
        CSystemManager* manager = target->GetSystemManager();
        signature = InsertTimeSignature(op, target, NewScoreID(op, manager != nullptr ? &manager->GetIDGenerator() : nullptr));
    }
    if (signature == nullptr)
        return nullptr;
    if (map != nullptr)
        map->insert({GetID(), signature});
    signature->SetNumDenom(op, m_nNumerator, m_nDenominator, m_bShowChange);
    return signature;
}

void CTimeSignatureChunk::AssociateToSystem(CSystem* system, bool sort)
{
    if (system == nullptr)
        return;
    // The signature that held the system leaves it first (deleted when
    // that was its last system).
    CTimeSignatureChunk* old = system->GetTimeSignature();
    if (old != nullptr && old != this) {
        const auto& held = old->GetSystems();
        if (std::find(held.begin(), held.end(), system) != held.end())
            old->DeassociateFromSystem(system, true);
    }
    system->SetTimeSignatureDirect(this);
    if (std::find(m_systems.begin(), m_systems.end(), system) == m_systems.end())
        m_systems.push_back(system);
    if (sort)
        SortSystems();
}

void CTimeSignatureChunk::DeassociateFromSystem(CSystem* system, bool deleteWhenEmpty)
{
    if (system == nullptr)
        return;
    if (system->GetTimeSignature() == this)
        system->SetTimeSignatureDirect(nullptr);
    const auto found = std::find(m_systems.begin(), m_systems.end(), system);
    if (found == m_systems.end())
        return;  // a signature that never held the system keeps its life
    m_systems.erase(found);
    SortSystems();
    if (deleteWhenEmpty && m_bDeleteWhenEmpty && m_systems.empty())
        delete this;
}

void CTimeSignatureChunk::DeassociateFromSystems(const std::unordered_set<CSystem*>& systems)
{
    for (CSystem* system : systems)
        if (system->GetTimeSignature() == this)
            system->SetTimeSignatureDirect(nullptr);
    // What stays keeps its order, as after the same removals one by one.
    if (!RemoveCells(m_systems, systems))
        return;
    SortSystems();
    if (m_bDeleteWhenEmpty && m_systems.empty())
        delete this;
}

void CTimeSignatureChunk::ReleaseSystems()
{
    const std::vector<CSystem*> systems = m_systems;
    m_systems.clear();
    for (CSystem* system : systems)
        if (system->GetTimeSignature() == this)
            system->SetTimeSignatureDirect(nullptr);
}

void CTimeSignatureChunk::SortSystems()
{
    // Systems of a part first, by position; any other after them.  A list
    // in order stays as it is: checking costs less than sorting.
    const auto before = [](const CSystem* a, const CSystem* b) {
        const bool aPlaced = a->GetSystemManager() != nullptr;
        const bool bPlaced = b->GetSystemManager() != nullptr;
        if (aPlaced != bPlaced)
            return aPlaced;
        return a->GetPosition() < b->GetPosition();
    };
    if (!std::is_sorted(m_systems.begin(), m_systems.end(), before))
        std::stable_sort(m_systems.begin(), m_systems.end(), before);
}

IPropertiesOwner* CTimeSignatureChunk::GetDocProperties() const
{
    const CSystem* first = GetFirstSystem();
    return first != nullptr ? first->GetDocProperties() : nullptr;
}

void CTimeSignatureChunk::CalculateChunkRectangles(CStaffRectPool* pool, int x, int unit, std::vector<int>& list,
                                                   unsigned)
{
    if (pool == nullptr)
        return;
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    if (rect == nullptr)
        return;
    rect->Set(this, x, kRectTop, x + 2 * unit, kRectBottom, x);
    AddRect(pool, index);
    list.push_back(index);
}

void CTimeSignatureChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print)
{
    if (rect == nullptr)
        return;
    const bool tablature = rect->m_pStaff != nullptr && rect->m_pStaff->IsTabulature();
    const int centre = static_cast<int>((static_cast<long long>(rect->m_nLeft) + rect->m_nRight) / 2);
    DrawAt(dc, centre, tablature, flags, print);
}

void CTimeSignatureChunk::DrawAt(CScoreDC* dc, int centreX, bool tablature, unsigned flags, bool print)
{
    if (dc == nullptr)
        return;
    constexpr unsigned kSelectedFlag = 0x1;
    constexpr unsigned kOnScreenTablatureFlag = 0x8;
    constexpr unsigned kHiddenFlag = 0x10;
    if (tablature) {
        if ((flags & kOnScreenTablatureFlag) == 0 || print)
            return;
        flags |= kHiddenFlag;
    } else {
        if (IsSelected())
            flags |= kSelectedFlag;
        if (IsHidden())
            flags |= kHiddenFlag;
    }
    dc->SetDefaultColor(flags, -1, 0);
    dc->DrawTimeSignature(centreX, m_nNumerator, m_nDenominator, tablature);
    dc->RestoreColor(1);
}

unsigned CTimeSignatureChunk::GetMainCommand(CStaffRect*)
{
    for (const CommandRow& row : kCommands)
        if (row.numerator == m_nNumerator && row.denominator == m_nDenominator)
            return row.command;
    return kCommandOther;
}

bool CTimeSignatureChunk::NumbersOfCommand(unsigned command, int& numerator, int& denominator)
{
    for (const CommandRow& row : kCommands)
        if (row.command == command) {
            numerator = row.numerator;
            denominator = row.denominator;
            return true;
        }
    return false;
}

bool CTimeSignatureChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & 1) != 0)
        return true;
    if ((mode & 0x10) != 0 && IsTimeCommand(command))
        return true;
    if ((mode & 0x40) != 0 && (command == 0 || IsTimeCommand(command)))
        return true;
    if ((mode & 0x100100) != 0)
        return true;
    return (mode & 0x10) != 0 && (mode & 0x10000) != 0 && command == 0;
}

void CTimeSignatureChunk::Load(CENFLoader& loader)
{
    CChunk::Load(loader);
    m_bDeleteWhenEmpty = false;
    const int32_t numerator = GetENFNumber<int32_t>(loader);
    const int32_t denominator = GetENFNumber<int32_t>(loader);
    const bool numeratorSound = numerator >= 1 && numerator <= kMaxNumerator;
    const bool denominatorSound = denominator == 0 || (denominator >= 1 && denominator <= kMaxDenominator);
    if (numeratorSound && denominatorSound) {
        m_nNumerator = numerator;
        m_nDenominator = denominator;
    } else {
        m_nNumerator = 4;
        m_nDenominator = 4;
    }
    m_bShowChange = GetENFNumber<uint8_t>(loader) != 0;
    SetHiddenDirect(GetENFNumber<uint8_t>(loader) != 0);
}

void CTimeSignatureChunk::OnFinishLoading()
{
    m_bDeleteWhenEmpty = true;
    SortSystems();
}

void CTimeSignatureChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CChunk::SaveContents(saver, copyMode);
    PutENFNumber<int32_t>(saver, m_nNumerator);
    PutENFNumber<int32_t>(saver, m_nDenominator);
    PutENFNumber<uint8_t>(saver, m_bShowChange ? 1 : 0);
    PutENFNumber<uint8_t>(saver, IsHidden() ? 1 : 0);
}

} // namespace qn
