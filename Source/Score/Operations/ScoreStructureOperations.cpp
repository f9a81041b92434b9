#include "Score/Operations/ScoreStructureOperations.h"

namespace qn {

namespace {

void FillPartPath(CScoreAtomOperation::IdPath& ids, uint32_t partId, uint32_t staffId, uint32_t systemId,
                  uint32_t measureId, uint32_t beginBarlineId, uint32_t endBarlineId)
{
    ids[CScoreAtomOperation::kPart] = partId;
    ids[CScoreAtomOperation::kSystem] = systemId;
    ids[CScoreAtomOperation::kStaff] = staffId;
    ids[CScoreAtomOperation::kMeasure] = measureId;
    ids[CScoreAtomOperation::kChunk] = beginBarlineId;
    ids[CScoreAtomOperation::kSubChunk] = endBarlineId;
}

} // namespace

// ---------------------------------------------------------------------------
// Part insertion and deletion

COpPartIns::COpPartIns(int position, uint32_t partId, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                       uint32_t beginBarlineId, uint32_t endBarlineId)
    : m_nPosition(position)
{
    FillPartPath(m_nIDs, partId, staffId, systemId, measureId, beginBarlineId, endBarlineId);
}

COperation* COpPartIns::CreateInverted()
{
    auto* inverse = new COpPartDel(m_nPosition, m_nIDs[kPart], m_nIDs[kStaff], m_nIDs[kSystem], m_nIDs[kMeasure],
                                   m_nIDs[kChunk], m_nIDs[kSubChunk]);
    CopyPathTo(*inverse);
    return inverse;
}

bool COpPartIns::Execute()
{
    return DoIt(m_pScore, m_nPosition, m_nIDs[kPart], m_nIDs[kStaff], m_nIDs[kSystem], m_nIDs[kMeasure],
                m_nIDs[kChunk], m_nIDs[kSubChunk]) != nullptr;
}

CPart* COpPartIns::DoIt(CScore* score, int position, uint32_t partId, uint32_t staffId, uint32_t systemId,
                        uint32_t measureId, uint32_t beginBarlineId, uint32_t endBarlineId)
{
    if (score == nullptr)
        return nullptr;
    return score->InsertPart(position, partId, staffId, systemId, measureId, beginBarlineId, endBarlineId);
}

COpPartDel::COpPartDel(int position, uint32_t partId, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                       uint32_t beginBarlineId, uint32_t endBarlineId)
    : m_nPosition(position)
{
    FillPartPath(m_nIDs, partId, staffId, systemId, measureId, beginBarlineId, endBarlineId);
}

COperation* COpPartDel::CreateInverted()
{
    auto* inverse = new COpPartIns(m_nPosition, m_nIDs[kPart], m_nIDs[kStaff], m_nIDs[kSystem], m_nIDs[kMeasure],
                                   m_nIDs[kChunk], m_nIDs[kSubChunk]);
    CopyPathTo(*inverse);
    return inverse;
}

bool COpPartDel::Execute()
{
    if (m_pScore == nullptr)
        return false;
    // The position alone could name another part once the history and the
    // score disagree: only the part this atom names is removed.
    const CPart* part = m_pScore->GetPart(m_nPosition);
    if (part == nullptr || (m_nIDs[kPart] != 0 && part->GetID() != m_nIDs[kPart]))
        return false;
    return m_pScore->DeletePart(m_nPosition);
}

// ---------------------------------------------------------------------------
// Values of a part

COpPartName::COpPartName(CPart* part, const CString& name) : m_strNewName(name)
{
    SetPart(part);
    if (part != nullptr)
        m_strOldName = part->GetName();
}

COperation* COpPartName::CreateInverted()
{
    auto* inverse = new COpPartName();
    CopyPathTo(*inverse);
    inverse->m_strNewName = m_strOldName;
    inverse->m_strOldName = m_strNewName;
    return inverse;
}

bool COpPartName::Execute()
{
    if (!EnsurePointers())
        return false;
    DoIt(GetPartPtr(), m_strNewName);
    return true;
}

void COpPartName::DoIt(CPart* part, const CString& name)
{
    if (part != nullptr)
        part->SetNameDirect(name);
}

COpPartParam::COpPartParam(CPart* part, CPart::part_param param, int value) : m_nNewValue(value), m_nParam(param)
{
    SetPart(part);
    if (part != nullptr)
        m_nOldValue = part->GetParam(param);
}

COperation* COpPartParam::CreateInverted()
{
    auto* inverse = new COpPartParam();
    CopyPathTo(*inverse);
    inverse->m_nParam = m_nParam;
    inverse->m_nNewValue = m_nOldValue;
    inverse->m_nOldValue = m_nNewValue;
    return inverse;
}

bool COpPartParam::Execute()
{
    if (!EnsurePointers())
        return false;
    DoIt(GetPartPtr(), m_nParam, m_nNewValue);
    return true;
}

void COpPartParam::DoIt(CPart* part, CPart::part_param param, int value)
{
    if (part != nullptr)
        part->SetParamDirect(param, value);
}

COpPartPageTemplates::COpPartPageTemplates(CPart* part, const CPageInfoManager& templates) : m_newTemplates(templates)
{
    SetPart(part);
    if (part != nullptr)
        m_oldTemplates = part->GetPageTemplates();
}

COperation* COpPartPageTemplates::CreateInverted()
{
    auto* inverse = new COpPartPageTemplates();
    CopyPathTo(*inverse);
    inverse->m_newTemplates = m_oldTemplates;
    inverse->m_oldTemplates = m_newTemplates;
    return inverse;
}

bool COpPartPageTemplates::Execute()
{
    if (!EnsurePointers())
        return false;
    DoIt(GetPartPtr(), m_newTemplates);
    return true;
}

void COpPartPageTemplates::DoIt(CPart* part, const CPageInfoManager& templates)
{
    if (part != nullptr)
        part->SetPageTemplatesDirect(templates);
}

// ---------------------------------------------------------------------------
// Values of a measure

COpMeasureParam::COpMeasureParam(CMeasure* measure, CMeasure::measure_param param, int value)
    : m_nParam(param), m_nNewValue(value)
{
    SetMeasure(measure);
    if (measure != nullptr)
        m_nOldValue = measure->GetFavouriteMeasureParam(param);
}

COperation* COpMeasureParam::CreateInverted()
{
    auto* inverse = new COpMeasureParam();
    CopyPathTo(*inverse);
    inverse->m_nParam = m_nParam;
    inverse->m_nNewValue = m_nOldValue;
    inverse->m_nOldValue = m_nNewValue;
    return inverse;
}

bool COpMeasureParam::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(GetMeasurePtr(), m_nParam, m_nNewValue);
}

bool COpMeasureParam::DoIt(CMeasure* measure, CMeasure::measure_param param, int value)
{
    if (measure == nullptr)
        return false;
    measure->SetFavouriteMeasureParamDirect(param, value);
    return true;
}

// ---------------------------------------------------------------------------
// Values of the score

COpScoreDefaultTempo::COpScoreDefaultTempo(CScore* score, ENF_DURATION noteValue, int dots, int value)
    : m_nNewNoteValue(noteValue), m_nNewDots(dots), m_nNewValue(value), m_pTargetScore(score)
{
    if (score != nullptr)
        score->GetDefaultTempo(m_nOldNoteValue, m_nOldDots, m_nOldValue);
}

COperation* COpScoreDefaultTempo::CreateInverted()
{
    return new COpScoreDefaultTempo(m_pTargetScore, m_nOldNoteValue, m_nOldDots, m_nOldValue);
}

bool COpScoreDefaultTempo::Execute()
{
    if (m_pTargetScore == nullptr)
        return false;
    m_pTargetScore->SetDefaultTempoDirect(m_nNewNoteValue, m_nNewDots, m_nNewValue);
    return true;
}

COpScoreParam::COpScoreParam(CScore* score, ScoreParamType param, int value)
    : m_nParam(param), m_nNewValue(value), m_pTargetScore(score)
{
    if (score != nullptr)
        m_nOldValue = score->GetScoreParam(param);
}

COperation* COpScoreParam::CreateInverted()
{
    return new COpScoreParam(m_pTargetScore, m_nParam, m_nOldValue);
}

bool COpScoreParam::Execute()
{
    if (m_pTargetScore == nullptr)
        return false;
    m_pTargetScore->SetScoreParamDirect(m_nParam, m_nNewValue);
    return true;
}

} // namespace qn
