#include "Score/Pagging/ScoreContext.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/Selection.h"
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
    // The context of a view: its page by its index among the score's pages
    // (all parts in order), held within them; the part is the page's.
    const int pages = GetNumberOfPagesInScore();
    if (m_nCurrentPageIndex >= pages)
        m_nCurrentPageIndex = pages - 1;
    if (m_nCurrentPageIndex < 0)
        m_nCurrentPageIndex = 0;
    for (int part = 0; part < m_pScore->GetPartCount(); ++part) {
        const int first = GetFirstPageIndexOfPart(part);
        const int count = m_pScore->GetPart(part)->GetNumberOfPages();
        if (m_nCurrentPageIndex >= first && m_nCurrentPageIndex < first + count) {
            m_nCurrentPart = part;
            m_pCurrentPage = m_pScore->GetPart(part)->GetPage(m_nCurrentPageIndex - first);
            return;
        }
    }
    // No page at all: the part is held within the score's parts.
    if (m_nCurrentPart >= m_pScore->GetPartCount() || m_nCurrentPart < 0)
        m_nCurrentPart = 0;
}

} // namespace qn
