#include "Score/Editor/ScoreContext.h"

#include "Score/Structure/Score.h"

namespace qn {

void CScoreContext::Validate_Correct()
{
    m_pCurrentPage = nullptr;
    m_pCurrentSystem = nullptr;
    m_pCurrentStaff = nullptr;
    m_nLayoutGeneration = m_pScore != nullptr ? m_pScore->GetLayoutGeneration() : 0;
}

} // namespace qn
