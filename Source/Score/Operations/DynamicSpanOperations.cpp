#include "Score/Operations/DynamicSpanOperations.h"

#include "Score/Spanning/RelativeDynamicChunkData.h"

namespace qn {

bool COpDynamicsBeginEndPermill::DoIt(CRelativeDynamicChunkData* data, int begin, int end)
{
    if (data == nullptr)
        return false;
    data->SetBeginPermill(begin);
    data->SetEndPermill(end);
    return true;
}

int COpDynamicsBeginEndPermill::GetBegin(const CRelativeDynamicChunkData& data)
{
    return data.GetBeginPermill();
}

int COpDynamicsBeginEndPermill::GetEnd(const CRelativeDynamicChunkData& data)
{
    return data.GetEndPermill();
}

CRelativeDynamicChunkData* COpDynamicsBeginEndPermill::FromData(CLongChunkData* data)
{
    return dynamic_cast<CRelativeDynamicChunkData*>(data);
}

} // namespace qn
