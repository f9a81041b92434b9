#include "Score/Operations/BeamOperations.h"

#include "Score/Chunks/BeamChunk.h"

namespace qn {

namespace {

constexpr int kJoinBeamPitchEx = 6;

} // namespace

COpBeamPitchEx::COpBeamPitchEx()
{
    m_nJoinKind = kJoinBeamPitchEx;
}

COpBeamPitchEx::COpBeamPitchEx(CBeamChunkData* beam, bool left, int pitchEx) : COpBeamPitchEx()
{
    m_bLeft = left;
    m_nNewPitchEx = pitchEx;
    if (beam != nullptr) {
        SetDataPath(beam);
        m_nOldPitchEx = left ? beam->GetLeftPitchEx() : beam->GetRightPitchEx();
    }
}

COperation* COpBeamPitchEx::CreateInverted()
{
    auto* inverse = new COpBeamPitchEx();
    CopyPathTo(*inverse);
    inverse->m_bLeft = m_bLeft;
    inverse->m_nNewPitchEx = m_nOldPitchEx;
    inverse->m_nOldPitchEx = m_nNewPitchEx;
    return inverse;
}

bool COpBeamPitchEx::Execute()
{
    return DoIt(dynamic_cast<CBeamChunkData*>(FindData()), m_bLeft, m_nNewPitchEx);
}

bool COpBeamPitchEx::DoIt(CBeamChunkData* beam, bool left, int pitchEx)
{
    if (beam == nullptr)
        return false;
    if (left)
        beam->SetLeftPitchExDirect(pitchEx);
    else
        beam->SetRightPitchExDirect(pitchEx);
    return true;
}

bool COpBeamPitchEx::IsJoinableWith(COperation* newer)
{
    auto* change = dynamic_cast<COpBeamPitchEx*>(newer);
    return change != nullptr && IsTheSameKind(change) && change->m_bLeft == m_bLeft;
}

bool COpBeamPitchEx::JoinWith(COperation* newer)
{
    auto* change = dynamic_cast<COpBeamPitchEx*>(newer);
    if (change == nullptr)
        return false;
    m_nNewPitchEx = change->m_nNewPitchEx;
    delete change;
    return true;
}

} // namespace qn
