#include "Score/Operations/GuitarChordOperations.h"

#include "Score/Structure/Measure.h"

namespace qn {

namespace {

CGuitarChordChunk* Chord(const CScoreAtomOperation& op)
{
    return dynamic_cast<CGuitarChordChunk*>(op.GetChunkPtr(CScoreAtomOperation::kChunk));
}

} // namespace

COpGuitarChordChunkIns::COpGuitarChordChunkIns(CMeasure* measure, uint32_t id, int position) : m_nPosition(position)
{
    SetMeasure(measure);
    m_nIDs[kChunk] = id;
    SetChunkDepth(0);
}

COperation* COpGuitarChordChunkIns::CreateInverted()
{
    auto* inverse = new COpGuitarChordChunkDel();
    CopyPathTo(*inverse);
    inverse->SetChunkDepth(1);
    inverse->m_nPosition = m_nPosition;
    inverse->m_nRank = m_nRank;
    return inverse;
}

bool COpGuitarChordChunkIns::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(GetMeasurePtr(), m_nIDs[kChunk], m_nPosition, m_nRank) != nullptr;
}

CGuitarChordChunk* COpGuitarChordChunkIns::DoIt(CMeasure* measure, uint32_t id, int position, int rank)
{
    if (measure == nullptr || measure->FindChunkByID(id) != nullptr)
        return nullptr;
    auto* chord = new CGuitarChordChunk(id);
    chord->SetLogicalPos(position);
    if (!measure->PlaceAtRank(chord, rank)) {
        delete chord;
        return nullptr;
    }
    return chord;
}

COpGuitarChordChunkDel::COpGuitarChordChunkDel(CGuitarChordChunk* chord)
{
    SetChunkPath(chord);
    if (chord != nullptr) {
        m_nPosition = chord->GetLogicalPos();
        m_nRank = RankOf(chord);
    }
}

COpGuitarChordChunkDel::COpGuitarChordChunkDel(CMeasure* measure, uint32_t id, int position) : m_nPosition(position)
{
    SetMeasure(measure);
    m_nIDs[kChunk] = id;
    SetChunkDepth(1);
    // Only the measure is known: the chord is looked up by identifier.
    InvalidatePointers();
}

COperation* COpGuitarChordChunkDel::CreateInverted()
{
    auto* inverse = new COpGuitarChordChunkIns();
    CopyPathTo(*inverse);
    inverse->SetChunkDepth(0);
    inverse->m_nPosition = m_nPosition;
    inverse->m_nRank = m_nRank;
    return inverse;
}

bool COpGuitarChordChunkDel::Execute()
{
    if (!EnsurePointers())
        return false;
    CGuitarChordChunk* chord = Chord(*this);
    if (chord != nullptr)
        m_nRank = RankOf(chord);
    return DoIt(chord);
}

bool COpGuitarChordChunkDel::DoIt(CGuitarChordChunk* chord)
{
    CMeasure* measure = chord != nullptr ? chord->GetMeasure() : nullptr;
    return measure != nullptr && chord->RemoveSelfFromMeasure(measure, true, nullptr);
}

COpGuitarChordChunkChange::COpGuitarChordChunkChange(CGuitarChordChunk* chord, const CGuitarChunkData& data,
                                                     int displayMode)
    : m_new(data), m_nNewMode(displayMode)
{
    SetChunkPath(chord);
    if (chord != nullptr) {
        m_old = chord->GetChord();
        m_nOldMode = chord->GetDisplayModeByte();
    }
}

COperation* COpGuitarChordChunkChange::CreateInverted()
{
    auto* inverse = new COpGuitarChordChunkChange();
    CopyPathTo(*inverse);
    inverse->m_new = m_old;
    inverse->m_old = m_new;
    inverse->m_nNewMode = m_nOldMode;
    inverse->m_nOldMode = m_nNewMode;
    return inverse;
}

bool COpGuitarChordChunkChange::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(Chord(*this), m_new, m_nNewMode);
}

bool COpGuitarChordChunkChange::DoIt(CGuitarChordChunk* chord, const CGuitarChunkData& data, int displayMode)
{
    if (chord == nullptr)
        return false;
    chord->SetChordDirect(data);
    chord->SetDisplayModeByte(displayMode);
    return true;
}

} // namespace qn
