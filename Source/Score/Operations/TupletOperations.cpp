#include "Score/Operations/TupletOperations.h"

namespace qn {

COpTupletSetData::COpTupletSetData(CTupletChunkData* tuplet, int actual, int normal, const CString& text)
    : m_nNewActual(actual), m_nNewNormal(normal), m_strNewText(text)
{
    SetDataPath(tuplet);
    if (tuplet != nullptr) {
        m_nOldActual = tuplet->GetActual();
        m_nOldNormal = tuplet->GetNormal();
        m_strOldText = tuplet->GetText();
    }
}

COperation* COpTupletSetData::CreateInverted()
{
    auto* inverse = new COpTupletSetData();
    CopyPathTo(*inverse);
    inverse->m_nNewActual = m_nOldActual;
    inverse->m_nOldActual = m_nNewActual;
    inverse->m_nNewNormal = m_nOldNormal;
    inverse->m_nOldNormal = m_nNewNormal;
    inverse->m_strNewText = m_strOldText;
    inverse->m_strOldText = m_strNewText;
    return inverse;
}

bool COpTupletSetData::Execute()
{
    auto* tuplet = dynamic_cast<CTupletChunkData*>(FindData());
    if (tuplet == nullptr)
        return false;
    tuplet->SetData(m_nNewActual, m_nNewNormal, m_strNewText);
    // The numbers time the notes under the bracket, forwards and back alike.
    tuplet->RetimeMeasures();
    return true;
}

COpTupletParam::COpTupletParam(CTupletChunkData* tuplet, CTupletChunkData::tuplet_param param, int value)
    : m_nParam(param), m_nNewValue(value)
{
    SetDataPath(tuplet);
    if (tuplet != nullptr)
        m_nOldValue = tuplet->GetParam(param);
}

COperation* COpTupletParam::CreateInverted()
{
    auto* inverse = new COpTupletParam();
    CopyPathTo(*inverse);
    inverse->m_nParam = m_nParam;
    inverse->m_nNewValue = m_nOldValue;
    inverse->m_nOldValue = m_nNewValue;
    return inverse;
}

bool COpTupletParam::Execute()
{
    return DoIt(dynamic_cast<CTupletChunkData*>(FindData()), m_nParam, m_nNewValue);
}

bool COpTupletParam::DoIt(CTupletChunkData* tuplet, CTupletChunkData::tuplet_param param, int value)
{
    if (tuplet == nullptr)
        return false;
    tuplet->SetParamDirect(param, value);
    return true;
}

} // namespace qn
