#include "Score/Operations/Operation.h"

#include "MIDI/MidiRecalculator.h"
#include "Score/Operations/MidiAtomOperation.h"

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

std::size_t CMultiOperation::JoinKeyHash::operator()(const JoinKey& key) const
{
    std::size_t hash = 0;
    for (const uint32_t value : key)
        hash = (hash ^ value) * 0x100000001B3ULL + 0x9E3779B9U;
    return hash;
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
    std::vector<COperation*>& candidates = m_joinable[operation->GetJoinKey()];
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        if ((*it)->IsJoinableWith(operation)) {
            (*it)->JoinWith(operation);
            (*it)->InvalidatePointers();
            return;
        }
    }
    candidates.push_back(operation);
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
        if (dynamic_cast<CMidiAtomOperation*>(operation) != nullptr) {
            // An atom of the MIDI model finds it as the notation's atoms
            // before it left it, whatever recalculation an undo defers.
            const CMidiRecalculator::Deferral::Lifted lifted;
            operation->Execute();
        } else {
            operation->Execute();
        }
        operation->InvalidatePointers();
    }
    return true;
}

COperation* CMultiOperation::CreateInverted()
{
    CString caption;
    caption.Format("%s - inverted", m_strCaption.GetString());
    auto* inverted = new CMultiOperation(caption);
    for (auto it = m_operations.rbegin(); it != m_operations.rend(); ++it)
        inverted->AddOperation((*it)->CreateInverted());
    return inverted;
}

} // namespace qn
