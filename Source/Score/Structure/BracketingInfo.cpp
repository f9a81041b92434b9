#include "Score/Structure/BracketingInfo.h"

#include "Undo/ScoreOperator.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>

namespace qn {

namespace {

constexpr uint32_t kBarlineMember = kBracketingGroupKinds[0].member;

// Entry `n` joins the group of its neighbour `other` for one group kind: the
// neighbour after it (whose begin bit it may take over) when `before`, else
// the one before it (whose end bit it may take over).  An ossia staff never
// takes over the neighbour's mark: next to a group's edge it forms a barline
// group of its own and keeps its brace and grand-staff membership as it was.
void JoinGroup(CBracketingInfoStaff& n, CBracketingInfoStaff& other, const BracketingGroupKind& kind, bool before)
{
    const uint32_t all = kind.member | kind.begin | kind.end;
    if ((other.m_nFlags & kind.member) == 0) {
        n.m_nFlags &= ~all;
        return;
    }
    n.m_nFlags &= ~(kind.begin | kind.end);
    const uint32_t edge = before ? kind.begin : kind.end;
    const bool atEdge = (other.m_nFlags & edge) != 0;
    if (n.IsOssia()) {
        if (!atEdge)
            n.m_nFlags |= kind.member;
        else if (kind.member == kBarlineMember)
            n.m_nFlags |= all;
        return;
    }
    n.m_nFlags |= kind.member;
    if (atEdge) {
        other.m_nFlags &= ~edge;
        n.m_nFlags |= edge;
    }
}

} // namespace

CBracketingInfoStaff::CBracketingInfoStaff(CStaff* staff)
    : m_pStaff(staff), m_nFlags(staff != nullptr ? staff->GetBracketing() : CStaff::kDefaultBracketing)
{
}

bool CBracketingInfoStaff::IsOssia() const
{
    return m_pStaff != nullptr && m_pStaff->IsOssia();
}

CBracketingInfo::CBracketingInfo(CPart* part) : m_pPart(part)
{
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return;
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i)
        m_staves.emplace_back(manager->GetStaffRef(i));
}

CString CBracketingInfo::GetPartName(int i) const
{
    if (i < 0 || i >= GetCount() || GetEntry(i).m_pStaff == nullptr)
        return CString();
    return GetEntry(i).m_pStaff->GetName();
}

void CBracketingInfo::Join(int n, int other, bool before)
{
    for (const BracketingGroupKind& kind : kBracketingGroupKinds)
        JoinGroup(GetEntry(n), GetEntry(other), kind, before);
}

bool CBracketingInfo::InsertStaff(int pos, CStaff* staff, CStaff* ref)
{
    if (pos < 0 || pos > GetCount())
        return false;
    if (ref == nullptr)
        return InsertStaffAtPos(pos, staff);
    const bool after = staff == nullptr || ref->GetIndex() < staff->GetIndex();
    const int neighbour = after ? pos - 1 : pos;  // the index it has before the insertion
    if (neighbour < 0 || neighbour >= GetCount())
        return false;
    InsertStaffAtPos(pos, staff);
    Join(pos, after ? pos - 1 : pos + 1, !after);
    return true;
}

bool CBracketingInfo::InsertStaffAfter(int i, CStaff* staff)
{
    if (i < 0 || i >= GetCount())
        return false;
    InsertStaffAtPos(i + 1, staff);
    Join(i + 1, i, false);
    return true;
}

bool CBracketingInfo::InsertStaffBefore(int i, CStaff* staff)
{
    // The new staff takes index i - 1: there is none before the first.
    if (i < 1 || i > GetCount())
        return false;
    InsertStaffAtPos(i - 1, staff);
    Join(i - 1, i, true);
    return true;
}

bool CBracketingInfo::InsertStaffAtPos(int i, CStaff* staff)
{
    if (i < 0 || i > GetCount())
        return false;
    m_staves.insert(m_staves.begin() + i, CBracketingInfoStaff(staff));
    return true;
}

bool CBracketingInfo::ConnectStaffToNext(int i, uint32_t member, uint32_t begin, uint32_t end)
{
    if (i < 0 || i + 1 >= GetCount())
        return false;
    JoinGroup(GetEntry(i), GetEntry(i + 1), {member, begin, end}, true);
    return true;
}

bool CBracketingInfo::ConnectStaffToPrev(int i, uint32_t member, uint32_t begin, uint32_t end)
{
    if (i < 1 || i >= GetCount())
        return false;
    JoinGroup(GetEntry(i), GetEntry(i - 1), {member, begin, end}, false);
    return true;
}

void CBracketingInfo::Correct()
{
    for (const BracketingGroupKind& kind : kBracketingGroupKinds)
        Correct(kind.member, kind.begin, kind.end);
}

void CBracketingInfo::Correct(uint32_t member, uint32_t begin, uint32_t end)
{
    for (int i = 0; i < GetCount(); ++i) {
        uint32_t& flags = GetEntry(i).m_nFlags;
        if ((flags & member) == 0)
            continue;
        // The previous entry as repaired in this pass, the next as it was.
        const uint32_t* previous = i > 0 ? &GetEntry(i - 1).m_nFlags : nullptr;
        const uint32_t* next = i + 1 < GetCount() ? &GetEntry(i + 1).m_nFlags : nullptr;
        if (previous == nullptr || (*previous & member) == 0 || (*previous & end) != 0)
            flags |= begin;
        if (next == nullptr || (*next & member) == 0 || (*next & begin) != 0)
            flags |= end;
    }
}

void CBracketingInfo::SetBracketing(CScoreOperator* op)
{
    if (op != nullptr)
        op->BeginOperation(kCaptionChangeBracketing);
    for (const CBracketingInfoStaff& entry : m_staves)
        if (entry.m_pStaff != nullptr && entry.m_nFlags != entry.m_pStaff->GetBracketing())
            entry.m_pStaff->SetBracketing(op, entry.m_nFlags);
    if (m_pPart != nullptr && m_pPart->GetSystemManager() != nullptr)
        m_pPart->GetSystemManager()->ChceckPedals();
    if (op != nullptr)
        op->FinishOperation();
}

void CBracketingInfo::ModifyBrackets(unsigned type)
{
    const int count = std::min(GetCount(), kMaxBracketedStaves);
    const BracketingGroupKind* kind = nullptr;
    switch (type) {
    case kBracketClear:
        for (int i = 0; i < count; ++i)
            SetFlags(i, GetFlags(i) & ~0x770u);
        return;
    case kBracketBrace: kind = &kBracketingGroupKinds[1]; break;
    case kBracketGrandStaff: kind = &kBracketingGroupKinds[2]; break;
    default: return;
    }
    for (int i = 0; i < count; ++i) {
        uint32_t flags = (GetFlags(i) & ~(kind->begin | kind->end)) | kind->member;
        if (i == 0)
            flags |= kind->begin;
        if (i == count - 1)
            flags |= kind->end;
        SetFlags(i, flags);
    }
}

} // namespace qn
