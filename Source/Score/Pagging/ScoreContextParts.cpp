// The editing context's parts: the current part is the part of the current
// page, whose index counts the pages of all parts in the score's order.
#include "Score/Pagging/ScoreContext.h"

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

} // namespace qn
