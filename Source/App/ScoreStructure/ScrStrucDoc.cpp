#include "App/ScoreStructure/ScrStrucDoc.h"

#include "App/Document/Quillatone4Doc.h"

namespace qn {

namespace {
CScore* ScoreOf(const CQuillatone4Doc* doc)
{
    return doc != nullptr ? doc->GetScore() : nullptr;
}
} // namespace

CScore* CScrStrucVoice::GetScoreAnd(int& part, int& staff, int& voice) const
{
    CScore* score = ScoreOf(m_pDoc);
    part = score ? m_nPart : -1;
    staff = score ? m_nStaff : -1;
    voice = score ? m_nVoice : -1;
    return score;
}

CScore* CScrStrucVoice::GetScore() const
{
    return ScoreOf(m_pDoc);
}

bool CScrStrucVoice::IsValid() const
{
    return m_nIndex >= 0 && m_nVoice >= 0 && m_nStaff >= 0 && m_nPart >= 0 && m_pDoc != nullptr &&
           m_nSpare >= 0;
}

CScore* CScrStrucPart::GetScoreAnd(int& part, int& staff, int n) const
{
    part = -1;
    staff = -1;
    if (n >= 0 && n < SourceCount())
        if (CScore* score = ScoreOf(m_docs[static_cast<std::size_t>(n)])) {
            part = m_partIndexes[static_cast<std::size_t>(n)];
            staff = m_staffIndexes[static_cast<std::size_t>(n)];
            return score;
        }
    for (const CScrStrucVoice& voice : m_voices)
        if (CScore* score = voice.GetScore()) {
            part = voice.m_nPart;
            staff = voice.m_nStaff;
            return score;
        }
    return nullptr;
}

CScore* CScrStrucPart::GetScore(int n) const
{
    int part = -1;
    int staff = -1;
    return GetScoreAnd(part, staff, n);
}

CScore* CScrStrucScorePart::GetScoreAnd(int& part, int n) const
{
    part = -1;
    if (n >= 0 && n < static_cast<int>(m_docs.size()))
        if (CScore* score = ScoreOf(m_docs[static_cast<std::size_t>(n)])) {
            part = m_partIndexes[static_cast<std::size_t>(n)];
            return score;
        }
    for (const CScrStrucPart& staff : m_parts) {
        int staffIndex = -1;
        if (CScore* score = staff.GetScoreAnd(part, staffIndex, n))
            return score;
    }
    part = -1;
    return nullptr;
}

CScore* CScrStrucScorePart::GetScore(int n) const
{
    int part = -1;
    return GetScoreAnd(part, n);
}

CScore* CScrStrucDoc::GetScore(int n) const
{
    if (CScore* score = ScoreOf(m_pDoc))
        return score;
    for (const CScrStrucScorePart& scorePart : m_scoreParts) {
        int part = -1;
        if (CScore* score = scorePart.GetScoreAnd(part, n))
            return score;
    }
    return nullptr;
}

} // namespace qn
