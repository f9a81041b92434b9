#include "Score/Operations/TempoLineOperations.h"

#include "Score/Spanning/TempoChunkData.h"

namespace qn {

COpAccelBeginEndValues::COpAccelBeginEndValues(CTempoChunkData* data, int newBegin, int newEnd)
    : m_nNewBegin(newBegin), m_nNewEnd(newEnd)
{
    SetDataPath(data);
    if (data != nullptr) {
        m_nOldBegin = data->GetBeginValue();
        m_nOldEnd = data->GetEndValue();
    }
}

COpAccelBeginEndValues::COpAccelBeginEndValues(const IdPath& ids, int newBegin, int newEnd, int oldBegin, int oldEnd)
    : m_nNewBegin(newBegin), m_nNewEnd(newEnd), m_nOldBegin(oldBegin), m_nOldEnd(oldEnd)
{
    m_nIDs = ids;
}

COperation* COpAccelBeginEndValues::CreateInverted()
{
    auto* inverse = new COpAccelBeginEndValues(m_nIDs, m_nOldBegin, m_nOldEnd, m_nNewBegin, m_nNewEnd);
    CopyPathTo(*inverse);
    return inverse;
}

bool COpAccelBeginEndValues::Execute()
{
    return DoIt(dynamic_cast<CTempoChunkData*>(FindData()), m_nNewBegin, m_nNewEnd);
}

bool COpAccelBeginEndValues::DoIt(CTempoChunkData* data, int begin, int end)
{
    if (data == nullptr)
        return false;
    data->SetBeginValue(begin);
    data->SetEndValue(end);
    return true;
}

} // namespace qn
