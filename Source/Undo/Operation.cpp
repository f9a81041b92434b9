#include "Undo/Operation.h"

#include "Undo/EditExtent.h"

#include <algorithm>
#include <cstdint>

namespace qn {

JoinKey COperation::GetJoinKey() const
{
    JoinKey key{};
    key[0] = static_cast<uint32_t>(m_nJoinKind);
    return key;
}

bool CAtomOperation::IsTheSameKind(CAtomOperation* other)
{
    return other && m_nJoinKind != 0 && m_nJoinKind == other->GetJoinKind();
}

CMultiOperation::~CMultiOperation()
{
    for (COperation* operation : m_operations)
        delete operation;
}

COperation* CMultiOperation::GetOperation(int index) const
{
    return index >= 0 && index < GetCount() ? m_operations[static_cast<size_t>(index)] : nullptr;
}

uint32_t CMultiOperation::HashJoinKey(const JoinKey& key)
{
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const uint32_t value : key)
        hash = (hash ^ value) * 0x100000001B3ULL;
    // The low bits pick the slot: every bit of the key reaches them.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    return static_cast<uint32_t>(hash);
}

CMultiOperation::JoinSlot& CMultiOperation::FindJoinSlot(const JoinKey& key, uint32_t hash)
{
    const std::size_t mask = m_joinSlots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        JoinSlot& slot = m_joinSlots[at];
        if (slot.newest < 0)
            return slot;
        if (slot.hash == hash && m_joinChain[static_cast<std::size_t>(slot.newest)].key == key)
            return slot;
    }
}

void CMultiOperation::GrowJoinTable()
{
    std::vector<JoinSlot> old(std::max<std::size_t>(64, m_joinSlots.size() * 2));
    old.swap(m_joinSlots);
    const std::size_t mask = m_joinSlots.size() - 1;
    for (const JoinSlot& slot : old) {
        if (slot.newest < 0)
            continue;
        std::size_t at = slot.hash & mask;
        while (m_joinSlots[at].newest >= 0)
            at = (at + 1) & mask;
        m_joinSlots[at] = slot;
    }
}

void CMultiOperation::AddOperation(COperation* operation)
{
    if (!operation)
        return;
    operation->InvalidatePointers();
    if (operation->GetJoinKind() == 0) {
        m_operations.push_back(operation);
        return;
    }
    // The newest child that the operation continues takes it over, even
    // when unrelated changes were made in between.  A child of another join
    // key never continues it, so only the children of its key are asked.
    if (2 * (m_joinKeys + 1) > m_joinSlots.size())
        GrowJoinTable();
    const JoinKey key = operation->GetJoinKey();
    const uint32_t hash = HashJoinKey(key);
    JoinSlot& slot = FindJoinSlot(key, hash);
    for (int at = slot.newest; at >= 0; at = m_joinChain[static_cast<std::size_t>(at)].older) {
        COperation* candidate = m_joinChain[static_cast<std::size_t>(at)].operation;
        if (candidate->IsJoinableWith(operation)) {
            if (candidate != m_operations.back() && !candidate->JoinsAcrossOtherChanges(operation))
                break;
            candidate->JoinWith(operation);
            candidate->InvalidatePointers();
            return;
        }
    }
    if (slot.newest < 0) {
        slot.hash = hash;
        ++m_joinKeys;
    }
    m_joinChain.push_back({key, operation, slot.newest});
    slot.newest = static_cast<int>(m_joinChain.size() - 1);
    m_operations.push_back(operation);
}

void CMultiOperation::InsertFirst(COperation* operation)
{
    if (!operation)
        return;
    operation->InvalidatePointers();
    m_operations.insert(m_operations.begin(), operation);
}

bool CMultiOperation::Execute()
{
    for (COperation* operation : m_operations) {
        operation->ExecuteAsChild();
        operation->InvalidatePointers();
    }
    return true;
}

void COperation::AddReach(CQuillatone4Doc* /*document*/, CEditExtent& extent)
{
    extent.MakeWhole();
}

void CMultiOperation::AddReach(CQuillatone4Doc* document, CEditExtent& extent)
{
    for (COperation* operation : m_operations)
        AddStepReach(operation, document, extent);
}

void AddStepReach(COperation* operation, CQuillatone4Doc* document, CEditExtent& extent)
{
    if (extent.IsMarkedWhole())
        return;
    if (operation == nullptr)
        extent.MakeWhole();
    else
        operation->AddReach(document, extent);
}

COperation* CMultiOperation::CreateInverted()
{
    CString caption;
    caption.Format("%s - inverted", m_strCaption.GetString());
    auto* inverted = new CMultiOperation(caption);
    inverted->m_operations.reserve(m_operations.size());
    inverted->m_joinChain.reserve(m_joinChain.size());
    // The inverses come with about as many keys as the children: the
    // table is made at that size once, not grown along the way.
    if (m_joinKeys > 0) {
        std::size_t size = 64;
        while (size < 2 * (m_joinKeys + 1))
            size *= 2;
        inverted->m_joinSlots.resize(size);
    }
    for (auto it = m_operations.rbegin(); it != m_operations.rend(); ++it)
        inverted->AddOperation((*it)->CreateInverted());
    return inverted;
}

} // namespace qn
