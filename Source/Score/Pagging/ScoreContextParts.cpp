// The editing context's parts: the current part is the part of the current
// page, whose index counts the pages of all parts in the score's order; the
// moves from part to part.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

namespace qn {

int CScoreContext::GetNumberOfPagesInScore() const
{
    return m_pScore != nullptr ? GetFirstPageIndexOfPart(m_pScore->GetPartCount()) : 0;
}

int CScoreContext::GetFirstPageIndexOfPart(int part) const
{
    if (m_pScore == nullptr)
        return 0;
    int first = 0;
    for (int p = 0; p < part && p < m_pScore->GetPartCount(); ++p)
        first += m_pScore->GetPart(p)->GetNumberOfPages();
    return first;
}

CENFPage* CScoreContext::GetPageInScore(int index) const
{
    if (m_pScore == nullptr || index < 0)
        return nullptr;
    for (int part = 0; part < m_pScore->GetPartCount(); ++part) {
        const CPart* each = m_pScore->GetPart(part);
        if (index < each->GetNumberOfPages())
            return each->GetPage(index);
        index -= each->GetNumberOfPages();
    }
    return nullptr;
}

bool CScoreContext::HasNextPart() const
{
    return m_pScore != nullptr && m_nCurrentPart + 1 < m_pScore->GetPartCount();
}

bool CScoreContext::HasPrevPart() const
{
    return m_nCurrentPart > 0;
}

void CScoreContext::ChangeToNextPart()
{
    ValidateIfNeeded();
    if (!HasNextPart())
        return;
    // The page after the current part's last page: the next part's first.
    m_nCurrentPageIndex = GetFirstPageIndexOfPart(m_nCurrentPart + 1);
    Validate_Correct();
    RecordStandInCall("CScoreContext::ShowCurrentSystem(0)");
}

void CScoreContext::ChangeToPrevPart()
{
    ValidateIfNeeded();
    if (!HasPrevPart())
        return;
    // The page before the current part's first page: the previous part's
    // last.
    m_nCurrentPageIndex = GetFirstPageIndexOfPart(m_nCurrentPart) - 1;
    Validate_Correct();
    RecordStandInCall("CScoreContext::ShowCurrentSystem(0)");
}

} // namespace qn
