#include "Score/Operations/ArpeggioOperations.h"

#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

namespace qn {

namespace {

CArpeggioChunk* AsArpeggio(CChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == CArpeggioChunk::kType ? static_cast<CArpeggioChunk*>(chunk)
                                                                          : nullptr;
}

// The path of an arpeggio through its vertical event.
void SetArpeggioPath(CScoreAtomOperation& op, CArpeggioChunk* arpeggio)
{
    op.SetChunkPath(arpeggio != nullptr ? arpeggio->GetVe() : nullptr);
    op.SetChunk(CScoreAtomOperation::kSubChunk, arpeggio);
    op.SetChunkDepth(2);
}

} // namespace

// ---------------------------------------------------------------------------
// Insertion and deletion

COpArpeggioIns::COpArpeggioIns(CVerticalEventChunk* ve, uint32_t id, int type) : m_nType(type)
{
    SetChunkPath(ve);
    m_nIDs[kSubChunk] = id;
}

COperation* COpArpeggioIns::CreateInverted()
{
    auto* inverse = new COpArpeggioDel();
    CopyPathTo(*inverse);
    inverse->SetChunkDepth(2);
    inverse->m_nType = m_nType;
    return inverse;
}

bool COpArpeggioIns::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(dynamic_cast<CVerticalEventChunk*>(GetChunkPtr()), m_nIDs[kSubChunk], m_nType) != nullptr;
}

CArpeggioChunk* COpArpeggioIns::DoIt(CVerticalEventChunk* ve, uint32_t id, int type)
{
    if (ve == nullptr || ve->GetArpeggio() != nullptr || id == 0)
        return nullptr;
    auto* arpeggio = new CArpeggioChunk(id, type);
    if (!arpeggio->InsertSelfToVe(ve)) {
        delete arpeggio;
        return nullptr;
    }
    return arpeggio;
}

COpArpeggioDel::COpArpeggioDel(CArpeggioChunk* arpeggio)
{
    SetArpeggioPath(*this, arpeggio);
    if (arpeggio != nullptr)
        m_nType = arpeggio->GetArpeggioType();
}

COperation* COpArpeggioDel::CreateInverted()
{
    auto* inverse = new COpArpeggioIns();
    CopyPathTo(*inverse);
    inverse->SetChunkDepth(1);
    inverse->m_nType = m_nType;
    return inverse;
}

bool COpArpeggioDel::Execute()
{
    if (!EnsurePointers())
        return false;
    CArpeggioChunk* arpeggio = AsArpeggio(GetChunkPtr(kSubChunk));
    if (arpeggio == nullptr)
        return false;
    arpeggio->RemoveSelf(true);
    return true;
}

// ---------------------------------------------------------------------------
// Pitches and spread

COpArpeggioChangePitches::COpArpeggioChangePitches(CArpeggioChunk* arpeggio, int top, int bottom)
    : m_nNewTop(top), m_nNewBottom(bottom)
{
    SetArpeggioPath(*this, arpeggio);
    if (arpeggio != nullptr) {
        m_nOldTop = arpeggio->GetTopPitch();
        m_nOldBottom = arpeggio->GetBottomPitch();
    }
}

COperation* COpArpeggioChangePitches::CreateInverted()
{
    auto* inverse = new COpArpeggioChangePitches();
    CopyPathTo(*inverse);
    inverse->m_nNewTop = m_nOldTop;
    inverse->m_nOldTop = m_nNewTop;
    inverse->m_nNewBottom = m_nOldBottom;
    inverse->m_nOldBottom = m_nNewBottom;
    return inverse;
}

bool COpArpeggioChangePitches::Execute()
{
    if (!EnsurePointers())
        return false;
    CArpeggioChunk* arpeggio = AsArpeggio(GetChunkPtr(kSubChunk));
    if (arpeggio == nullptr)
        return false;
    arpeggio->SetPitchesDirect(m_nNewTop, m_nNewBottom);
    return true;
}

COpArpeggioProperty::COpArpeggioProperty(CArpeggioChunk* arpeggio, int spread) : m_nNew(spread)
{
    SetArpeggioPath(*this, arpeggio);
    if (arpeggio != nullptr)
        m_nOld = arpeggio->GetSpread();
}

COperation* COpArpeggioProperty::CreateInverted()
{
    auto* inverse = new COpArpeggioProperty();
    CopyPathTo(*inverse);
    inverse->m_nNew = m_nOld;
    inverse->m_nOld = m_nNew;
    return inverse;
}

bool COpArpeggioProperty::Execute()
{
    if (!EnsurePointers())
        return false;
    CArpeggioChunk* arpeggio = AsArpeggio(GetChunkPtr(kSubChunk));
    if (arpeggio == nullptr)
        return false;
    arpeggio->SetDurationPropertyDirect(m_nNew);
    return true;
}

// ---------------------------------------------------------------------------
// Links

COpArpeggioConnect::COpArpeggioConnect(CArpeggioChunk* upper, CArpeggioChunk* lower, bool connect)
    : m_bConnect(connect)
{
    SetArpeggioPath(*this, upper);
    CVerticalEventChunk* ve = lower != nullptr ? lower->GetVe() : nullptr;
    SetMeasure(ve != nullptr ? ve->GetMeasure() : nullptr, m_nLowerIDs, m_pLowerPointers);
    m_nLowerIDs[kChunk] = ve != nullptr ? ve->GetID() : 0;
    m_pLowerPointers[kChunk] = ve;
    m_nLowerIDs[kSubChunk] = lower != nullptr ? lower->GetID() : 0;
    m_pLowerPointers[kSubChunk] = lower;
}

COperation* COpArpeggioConnect::CreateInverted()
{
    auto* inverse = new COpArpeggioConnect();
    CopyPathTo(*inverse);
    inverse->m_nLowerIDs = m_nLowerIDs;
    inverse->m_bConnect = !m_bConnect;
    return inverse;
}

void COpArpeggioConnect::InvalidatePointers()
{
    CScoreAtomOperation::InvalidatePointers();
    m_pLowerPointers.fill(nullptr);
}

bool COpArpeggioConnect::Execute()
{
    // The lower path is resolved again whenever the own one is.
    const bool fresh = ArePointersValid() && m_pLowerPointers[kSubChunk] != nullptr;
    if (!EnsurePointers())
        return false;
    if (!fresh) {
        m_pLowerPointers.fill(nullptr);
        if (!FindPointers(GetScore(), m_nLowerIDs, m_pLowerPointers))
            return false;
    }
    CArpeggioChunk* upper = AsArpeggio(GetChunkPtr(kSubChunk));
    CArpeggioChunk* lower = AsArpeggio(static_cast<CChunk*>(m_pLowerPointers[kSubChunk]));
    if (upper == nullptr || lower == nullptr || m_nIDs[kPart] != m_nLowerIDs[kPart] ||
        m_nIDs[kSystem] != m_nLowerIDs[kSystem])
        return false;
    if (!m_bConnect)
        return upper->GetDown() == lower && upper->ConnectDownToDirect(nullptr, true);
    return CArpeggioChunk::CanChain(upper, lower) && upper->ConnectDownToDirect(lower, true);
}

} // namespace qn
