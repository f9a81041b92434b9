#include "Score/Operations/TempoLineOperations.h"

#include "Score/Spanning/TempoChunkData.h"

namespace qn {

bool COpAccelBeginEndValues::DoIt(CTempoChunkData* data, int begin, int end)
{
    if (data == nullptr)
        return false;
    data->SetBeginValue(begin);
    data->SetEndValue(end);
    return true;
}

int COpAccelBeginEndValues::GetBegin(const CTempoChunkData& data)
{
    return data.GetBeginValue();
}

int COpAccelBeginEndValues::GetEnd(const CTempoChunkData& data)
{
    return data.GetEndValue();
}

CTempoChunkData* COpAccelBeginEndValues::FromData(CLongChunkData* data)
{
    return dynamic_cast<CTempoChunkData*>(data);
}

} // namespace qn
