#include "Score/Operations/Operation.h"

namespace qn {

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

void CMultiOperation::AddOperation(COperation* operation)
{
    if (!operation)
        return;
    operation->InvalidatePointers();
    if (operation->GetJoinKind() != 0) {
        // The newest child that the operation continues takes it over, even
        // when unrelated changes were made in between.
        for (auto it = m_operations.rbegin(); it != m_operations.rend(); ++it) {
            if ((*it)->IsJoinableWith(operation)) {
                (*it)->JoinWith(operation);
                (*it)->InvalidatePointers();
                return;
            }
        }
    }
    m_operations.push_back(operation);
}

bool CMultiOperation::Execute()
{
    for (COperation* operation : m_operations) {
        operation->Execute();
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
