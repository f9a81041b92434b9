#include "Score/Operations/MeasureSymbolOperations.h"

#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <algorithm>

namespace qn {

namespace {

CClefChunk* AsClef(CChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == CClefChunk::kType ? static_cast<CClefChunk*>(chunk) : nullptr;
}


} // namespace

// ---------------------------------------------------------------------------
// Clef type

COpClefChg::COpClefChg(CClefChunk* clef, ClefType type) : m_nNewType(type)
{
    SetChunkPath(clef);
    if (clef != nullptr)
        m_nOldType = clef->GetClefType();
}

COperation* COpClefChg::CreateInverted()
{
    auto* inverse = new COpClefChg();
    CopyPathTo(*inverse);
    inverse->m_nOldType = m_nNewType;
    inverse->m_nNewType = m_nOldType;
    return inverse;
}

bool COpClefChg::Execute()
{
    if (!EnsurePointers())
        return false;
    CClefChunk* clef = AsClef(GetChunkPtr());
    if (clef == nullptr)
        return false;
    DoIt(clef, m_nNewType);
    return true;
}

void COpClefChg::DoIt(CClefChunk* clef, ClefType type)
{
    if (clef == nullptr)
        return;
    clef->SetClefTypeDirect(type);
    if (CStaff* staff = clef->GetStaff())
        staff->RecalculateClefInfo();
}

// ---------------------------------------------------------------------------
// Tablature string pitch

COpClefTabStringPitch::COpClefTabStringPitch(CClefChunk* clef, int string, int pitch)
    : m_nString(string), m_nNewPitch(pitch)
{
    SetChunkPath(clef);
    if (clef == nullptr)
        return;
    const std::vector<int>& pitches = clef->GetStringPitches();
    m_nOldCount = static_cast<int>(pitches.size());
    m_nOldPitch = string >= 0 && string < m_nOldCount ? pitches[static_cast<std::size_t>(string)] : 0;
    m_nNewCount = string >= 0 && string < CClefChunk::kMaxStrings ? std::max(m_nOldCount, string + 1) : m_nOldCount;
}

COperation* COpClefTabStringPitch::CreateInverted()
{
    auto* inverse = new COpClefTabStringPitch();
    CopyPathTo(*inverse);
    inverse->m_nString = m_nString;
    inverse->m_nNewPitch = m_nOldPitch;
    inverse->m_nOldPitch = m_nNewPitch;
    inverse->m_nNewCount = m_nOldCount;
    inverse->m_nOldCount = m_nNewCount;
    return inverse;
}

bool COpClefTabStringPitch::Execute()
{
    if (!EnsurePointers())
        return false;
    CClefChunk* clef = AsClef(GetChunkPtr());
    if (clef == nullptr)
        return false;
    DoIt(clef, m_nString, m_nNewPitch);
    clef->TruncateStringPitches(m_nNewCount);
    return true;
}

void COpClefTabStringPitch::DoIt(CClefChunk* clef, int string, int pitch)
{
    if (clef != nullptr)
        clef->SetMidiPitchForTabulatureStringDirect(string, pitch);
}

// ---------------------------------------------------------------------------
// Clef insertion and deletion

COpClefIns::COpClefIns(CMeasure* measure, int position, uint32_t id) : m_nPosition(position)
{
    SetMeasure(measure);
    m_nIDs[kChunk] = id;
    SetChunkDepth(0);
}

COperation* COpClefIns::CreateInverted()
{
    auto* inverse = new COpClefDel();
    CopyPathTo(*inverse);
    inverse->SetChunkDepth(1);
    inverse->m_nPosition = m_nPosition;
    inverse->m_nRank = m_nRank;
    return inverse;
}

bool COpClefIns::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(GetMeasurePtr(), m_nPosition, m_nIDs[kChunk], m_nRank) != nullptr;
}

CClefChunk* COpClefIns::DoIt(CMeasure* measure, int position, uint32_t id, int rank)
{
    if (measure == nullptr || measure->FindChunkByID(id) != nullptr)
        return nullptr;
    auto* clef = new CClefChunk(id);
    clef->SetLogicalPos(position);
    if (!measure->PlaceAtRank(clef, rank)) {
        delete clef;
        return nullptr;
    }
    return clef;
}

COpClefDel::COpClefDel(CClefChunk* clef)
{
    SetChunkPath(clef);
    if (clef != nullptr) {
        m_nPosition = clef->GetLogicalPos();
        m_nRank = RankOf(clef);
    }
}

COperation* COpClefDel::CreateInverted()
{
    auto* inverse = new COpClefIns();
    CopyPathTo(*inverse);
    inverse->SetChunkDepth(0);
    inverse->m_nPosition = m_nPosition;
    inverse->m_nRank = m_nRank;
    return inverse;
}

bool COpClefDel::Execute()
{
    if (!EnsurePointers())
        return false;
    CClefChunk* clef = AsClef(GetChunkPtr());
    if (clef != nullptr)
        m_nRank = RankOf(clef);
    return DoIt(clef);
}

bool COpClefDel::DoIt(CClefChunk* clef)
{
    CMeasure* measure = clef != nullptr ? clef->GetMeasure() : nullptr;
    return measure != nullptr && clef->RemoveSelfFromMeasure(measure, true, nullptr);
}

// ---------------------------------------------------------------------------
// Dynamic marks

COpDynamicsSymbolVolume::COpDynamicsSymbolVolume(CDynaSymbolChunk* mark, int volume) : m_nNew(volume)
{
    SetChunkPath(mark);
    if (mark != nullptr)
        m_nOld = mark->GetVolume();
}

COperation* COpDynamicsSymbolVolume::CreateInverted()
{
    auto* inverse = new COpDynamicsSymbolVolume();
    CopyPathTo(*inverse);
    inverse->m_nOld = m_nNew;
    inverse->m_nNew = m_nOld;
    return inverse;
}

bool COpDynamicsSymbolVolume::Execute()
{
    if (!EnsurePointers())
        return false;
    auto* mark = dynamic_cast<CDynaSymbolChunk*>(GetChunkPtr(kChunk));
    if (mark == nullptr)
        return false;
    mark->SetVolume(m_nNew);
    return true;
}

} // namespace qn
