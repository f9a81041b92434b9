#include "Score/Operations/TempoOperations.h"

#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"

namespace qn {

// ---------------------------------------------------------------------------
// Tempo marks

COpTempoMarkData::COpTempoMarkData(CTempoMarkChunk* mark, int unit, int dots, int value, bool shown)
    : m_nNewUnit(unit), m_nNewDots(dots), m_nNewValue(value), m_bNewShown(shown)
{
    SetChunkPath(mark);
    if (mark != nullptr) {
        mark->GetData(m_nOldUnit, m_nOldDots, m_nOldValue);
        m_bOldShown = mark->IsShown();
    }
}

COperation* COpTempoMarkData::CreateInverted()
{
    auto* inverse = new COpTempoMarkData();
    CopyPathTo(*inverse);
    inverse->m_nNewUnit = m_nOldUnit;
    inverse->m_nOldUnit = m_nNewUnit;
    inverse->m_nNewDots = m_nOldDots;
    inverse->m_nOldDots = m_nNewDots;
    inverse->m_nNewValue = m_nOldValue;
    inverse->m_nOldValue = m_nNewValue;
    inverse->m_bNewShown = m_bOldShown;
    inverse->m_bOldShown = m_bNewShown;
    return inverse;
}

bool COpTempoMarkData::Execute()
{
    if (!EnsurePointers())
        return false;
    auto* mark = dynamic_cast<CTempoMarkChunk*>(GetChunkPtr(kChunk));
    if (mark == nullptr)
        return false;
    mark->SetData(m_nNewUnit, m_nNewDots, m_nNewValue, m_bNewShown);
    return true;
}

// ---------------------------------------------------------------------------
// Tempo words

COpChangeTempo::COpChangeTempo(CTempoSymbolChunk* symbol, int value) : m_nNew(value)
{
    SetChunkPath(symbol);
    if (symbol != nullptr)
        m_nOld = symbol->GetTempoValue();
}

COperation* COpChangeTempo::CreateInverted()
{
    auto* inverse = new COpChangeTempo();
    CopyPathTo(*inverse);
    inverse->m_nOld = m_nNew;
    inverse->m_nNew = m_nOld;
    return inverse;
}

bool COpChangeTempo::Execute()
{
    if (!EnsurePointers())
        return false;
    auto* symbol = dynamic_cast<CTempoSymbolChunk*>(GetChunkPtr(kChunk));
    if (symbol == nullptr)
        return false;
    symbol->SetValue(m_nNew);
    return true;
}

// ---------------------------------------------------------------------------
// Rubato marks

COpTempoRubatoData::COpTempoRubatoData(CTempoRubatoChunk* mark, int perMille) : m_nNew(perMille)
{
    SetChunkPath(mark);
    if (mark != nullptr)
        mark->GetData(m_nOld);
}

COpTempoRubatoData::COpTempoRubatoData(uint32_t part, uint32_t system, uint32_t staff, uint32_t measure,
                                       uint32_t mark, int perMille, int oldPerMille)
    : m_nNew(perMille), m_nOld(oldPerMille)
{
    m_nIDs = {part, system, staff, measure, mark, 0, 0};
    m_nChunkDepth = 1;
}

COperation* COpTempoRubatoData::CreateInverted()
{
    auto* inverse = new COpTempoRubatoData();
    CopyPathTo(*inverse);
    inverse->m_nNew = m_nOld;
    inverse->m_nOld = m_nNew;
    return inverse;
}

bool COpTempoRubatoData::Execute()
{
    if (!EnsurePointers())
        return false;
    auto* mark = dynamic_cast<CTempoRubatoChunk*>(GetChunkPtr(kChunk));
    if (mark == nullptr)
        return false;
    mark->SetData(m_nNew);
    return true;
}

} // namespace qn
