#include "Score/Operations/TextOperations.h"

#include "Score/Chunks/TextChunk.h"

namespace qn {

COpTextChangeData::COpTextChangeData(CTextChunk* text, const CTextData& data) : m_newData(data)
{
    SetChunkPath(text);
    if (text != nullptr)
        m_oldData = text->GetData();
}

COperation* COpTextChangeData::CreateInverted()
{
    auto* inverse = new COpTextChangeData();
    CopyPathTo(*inverse);
    inverse->m_newData = m_oldData;
    inverse->m_oldData = m_newData;
    return inverse;
}

bool COpTextChangeData::Execute()
{
    if (!EnsurePointers())
        return false;
    auto* text = dynamic_cast<CTextChunk*>(GetChunkPtr());
    if (text == nullptr)
        return false;
    DoIt(text, m_newData);
    return true;
}

void COpTextChangeData::DoIt(CTextChunk* text, const CTextData& data)
{
    if (text != nullptr)
        text->SetDataDirect(data);
}

} // namespace qn
