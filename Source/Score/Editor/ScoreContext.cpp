#include "Score/Editor/ScoreContext.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

namespace qn {

CScoreContext::CScoreContext() = default;

CScoreContext::~CScoreContext() = default;

void CScoreContext::Validate_Correct()
{
    m_pCurrentPage = nullptr;
    m_pCurrentSystem = nullptr;
    m_pCurrentStaff = nullptr;
    m_nLayoutGeneration = m_pScore != nullptr ? m_pScore->GetLayoutGeneration() : 0;
    // A context set up by hand (no operator: the drawing tests) keeps no
    // page either.
    if (m_pScore == nullptr || m_pOperator == nullptr)
        return;
    // The context of a view: its part and page by index, held within the
    // score's parts and the part's pages.
    if (m_nCurrentPart >= m_pScore->GetPartCount())
        m_nCurrentPart = 0;
    const CPart* part = GetCurrentPart();
    const int pages = part != nullptr ? part->GetNumberOfPages() : 0;
    if (m_nCurrentPageIndex >= pages)
        m_nCurrentPageIndex = pages > 0 ? pages - 1 : 0;
    if (m_nCurrentPageIndex < 0)
        m_nCurrentPageIndex = 0;
    m_pCurrentPage = pages > 0 ? part->GetPage(m_nCurrentPageIndex) : nullptr;
}

} // namespace qn
