#include "Score/Operations/DynamicSpanOperations.h"

#include "Score/Spanning/RelativeDynamicChunkData.h"

namespace qn {

COpDynamicsBeginEndPermill::COpDynamicsBeginEndPermill(CRelativeDynamicChunkData* data, int newBegin, int newEnd)
    : m_nNewBegin(newBegin), m_nNewEnd(newEnd)
{
    SetDataPath(data);
    if (data != nullptr) {
        m_nOldBegin = data->GetBeginPermill();
        m_nOldEnd = data->GetEndPermill();
    }
}

COpDynamicsBeginEndPermill::COpDynamicsBeginEndPermill(const IdPath& ids, int newBegin, int newEnd, int oldBegin,
                                                       int oldEnd)
    : m_nNewBegin(newBegin), m_nNewEnd(newEnd), m_nOldBegin(oldBegin), m_nOldEnd(oldEnd)
{
    m_nIDs = ids;
}

COperation* COpDynamicsBeginEndPermill::CreateInverted()
{
    auto* inverse = new COpDynamicsBeginEndPermill(m_nIDs, m_nOldBegin, m_nOldEnd, m_nNewBegin, m_nNewEnd);
    CopyPathTo(*inverse);
    return inverse;
}

bool COpDynamicsBeginEndPermill::Execute()
{
    return DoIt(dynamic_cast<CRelativeDynamicChunkData*>(FindData()), m_nNewBegin, m_nNewEnd);
}

bool COpDynamicsBeginEndPermill::DoIt(CRelativeDynamicChunkData* data, int begin, int end)
{
    if (data == nullptr)
        return false;
    data->SetBeginPermill(begin);
    data->SetEndPermill(end);
    return true;
}

} // namespace qn
