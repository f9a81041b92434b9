#include "Score/Pagging/ScoreContext.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Drawing/ShadowNote.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Editor/TextEditor.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

namespace qn {

CScoreContext::CScoreContext() : m_pShadowNote(std::make_unique<CShadowNote>()) {}

CScoreContext::~CScoreContext()
{
    RemoveZoomedImages();
}

bool CScoreContext::Validate_Correct()
{
    if (m_pScore == nullptr)
        return false;
    const int pages = GetNumberOfPagesInScore();
    if (m_nCurrentPageIndex >= pages)
        m_nCurrentPageIndex = pages - 1;
    if (m_nCurrentPageIndex < 0) {
        // No page at all: nothing to derive.  The objects of the last
        // layout are gone with it, so no pointer to them stays.
        m_nCurrentPageIndex = 0;
        m_pCurrentPage = nullptr;
        m_pCurrentSystem = nullptr;
        m_pCurrentStaff = nullptr;
        m_pCurRect = nullptr;
        m_pShadowStaff = nullptr;
        if (m_nCurrentPart >= m_pScore->GetPartCount() || m_nCurrentPart < 0)
            m_nCurrentPart = 0;
        return false;
    }

    m_pCurrentPage = GetPageInScore(m_nCurrentPageIndex);
    for (int part = 0; part < m_pScore->GetPartCount(); ++part)
        if (m_pScore->GetPart(part) == m_pCurrentPage->GetPart())
            m_nCurrentPart = part;

    // The rectangle under the mouse is let go while its symbol is still
    // the one it was made for.
    DropCurrentRect();

    const int lines = m_pCurrentPage->GetNumOfSystems();
    if (lines == 0) {
        // The line and staff of an older layout may be gone: none is kept.
        m_pCurrentSystem = nullptr;
        m_pCurrentStaff = nullptr;
        m_pShadowStaff = nullptr;
        return false;
    }
    if (m_nCurSystemIdx >= lines)
        m_nCurSystemIdx = lines - 1;
    if (m_nCurSystemIdx < 0)
        m_nCurSystemIdx = 0;
    m_pCurrentSystem = m_pCurrentPage->GetENFSystem(m_nCurSystemIdx);

    const int staves = m_pCurrentSystem->GetNumOfStaffs();
    if (m_nCurStaffIdx >= staves)
        m_nCurStaffIdx = staves - 1;
    m_pCurrentStaff = m_nCurStaffIdx >= 0 && m_nCurStaffIdx < staves ? m_pCurrentSystem->GetStaff(m_nCurStaffIdx)
                                                                      : nullptr;
    m_pShadowStaff = nullptr;

    Recalculate();
    m_nLayoutGeneration = m_pScore->GetLayoutGeneration();
    return true;
}

} // namespace qn
