// The editing context's moves from part to part, page to page and line to
// line, the scrolling that shows the current line or staff, and the
// questions the view, its status bar and the layout drawing ask about the
// current page and the editor's modes.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <climits>

namespace qn {

namespace {

// Application setting: the current staff alone is drawn in the active
// colour.
constexpr int kShowActiveStaffSetting = 65;
// Modes of the palettes' mode word.
constexpr uint32_t kModeZoom = 0x800;
constexpr uint32_t kModeNudge = 0x8000;
constexpr uint32_t kModeHiddenSymbols = 0x10000;
constexpr uint32_t kModeProperties = 0x100000;
constexpr uint32_t kModeHand = 0x200000;
// The scroll mode of a move to a line (the point becomes the top left).
constexpr int kScrollToTopLeft = 2;
constexpr int kGoToPart = 0;
constexpr int kGoToPage = 1;
constexpr int kGoToMeasure = 2;
constexpr int kVoiceUsageRows = CSystemManager::kVoiceUsageRows;

bool ModeBit(uint32_t bits)
{
    return (CEMFPalettes::GetInstance()->GetModeWord() & bits) != 0;
}

int Scaled(int value, double zoom)
{
    return static_cast<int>(value * zoom / 100.0);
}

} // namespace

// ---------------------------------------------------------------------------
// Re-deriving the current line and staff

void CScoreContext::Revalidate(bool force)
{
    if (m_pScore == nullptr)
        return;
    if (force || m_nLayoutGeneration != m_pScore->GetLayoutGeneration()) {
        Validate_Correct();
        // No pointer into an older layout stays.
        m_pCurRect = nullptr;
    }
    if (m_pCurrentSystem == nullptr && m_pCurrentPage != nullptr)
        DeriveLineAndStaff();
}

void CScoreContext::DeriveLineAndStaff()
{
    m_pCurrentSystem = nullptr;
    m_pCurrentStaff = nullptr;
    const int lines = m_pCurrentPage != nullptr ? m_pCurrentPage->GetNumOfSystems() : 0;
    // A page without lines keeps no line index that a later step could
    // run past.
    m_nCurSystemIdx = std::clamp(m_nCurSystemIdx, 0, std::max(lines - 1, 0));
    if (lines == 0)
        return;
    m_pCurrentSystem = m_pCurrentPage->GetENFSystem(m_nCurSystemIdx);
    const int staves = m_pCurrentSystem != nullptr ? m_pCurrentSystem->GetNumOfStaffs() : 0;
    m_nCurStaffIdx = std::clamp(m_nCurStaffIdx, 0, std::max(staves - 1, 0));
    if (staves > 0)
        m_pCurrentStaff = m_pCurrentSystem->GetStaff(m_nCurStaffIdx);
}

// ---------------------------------------------------------------------------
// Moves

bool CScoreContext::HasNextPart() const
{
    return m_pScore != nullptr && m_nCurrentPart + 1 < m_pScore->GetPartCount();
}

bool CScoreContext::HasPrevPart() const
{
    return m_nCurrentPart > 0;
}

bool CScoreContext::HasNextPage()
{
    Revalidate(false);
    return HasNextPart() || GetCurrentPageIndexInPart() + 1 < GetNumberOfPagesInPart();
}

bool CScoreContext::HasPrevPage()
{
    Revalidate(false);
    return HasPrevPart() || GetCurrentPageIndexInPart() > 0;
}

bool CScoreContext::HasNextSystem()
{
    Revalidate(false);
    const int lines = m_pCurrentPage != nullptr ? m_pCurrentPage->GetNumOfSystems() : 0;
    return HasNextPage() || m_nCurSystemIdx + 1 < lines;
}

bool CScoreContext::HasPrevSystem()
{
    Revalidate(false);
    return HasPrevPage() || m_nCurSystemIdx > 0;
}

void CScoreContext::ChangeToNextSystem()
{
    if (!HasNextSystem())
        return;
    const int lines = m_pCurrentPage != nullptr ? m_pCurrentPage->GetNumOfSystems() : 0;
    if (m_nCurSystemIdx + 1 >= lines) {
        ++m_nCurrentPageIndex;
        m_nCurSystemIdx = 0;
    } else {
        ++m_nCurSystemIdx;
    }
    MoveToCurrent();
}

void CScoreContext::ChangeToPrevSystem()
{
    if (!HasPrevSystem())
        return;
    if (m_nCurSystemIdx <= 0) {
        // The previous page's last line (the derivation lowers the index).
        --m_nCurrentPageIndex;
        m_nCurSystemIdx = INT_MAX;
    } else {
        --m_nCurSystemIdx;
    }
    MoveToCurrent();
}

void CScoreContext::ChangeToNextPage()
{
    Revalidate(false);
    if (IsCurrentPageLast())
        return;
    MoveToPage(m_nCurrentPageIndex + 1);
}

void CScoreContext::ChangeToPrevPage()
{
    Revalidate(false);
    if (m_nCurrentPageIndex <= 0)
        return;
    MoveToPage(m_nCurrentPageIndex - 1);
}

void CScoreContext::ChangeToNextPart()
{
    Revalidate(false);
    if (!HasNextPart())
        return;
    // The page after the current part's last page: the next part's first.
    MoveToPage(GetFirstPageIndexOfPart(m_nCurrentPart + 1));
}

void CScoreContext::ChangeToPrevPart()
{
    Revalidate(false);
    if (!HasPrevPart())
        return;
    // The page before the current part's first page: the previous part's
    // last.
    MoveToPage(GetFirstPageIndexOfPart(m_nCurrentPart) - 1);
}

void CScoreContext::GoTo()
{
    Revalidate(false);
    const CPart* part = GetCurrentPart();
    if (m_pHost == nullptr || part == nullptr)
        return;
    const CSystemManager* manager = part->GetSystemManager();
    GoToRequest request;
    request.maximum[kGoToPart] = GetNumberOfPartsInScore();
    request.maximum[kGoToPage] = GetNumberOfPagesInScore();
    request.minimum[kGoToMeasure] = manager != nullptr ? manager->GetFirstMeasureNumber() : 1;
    request.maximum[kGoToMeasure] = manager != nullptr ? manager->GetLastMeasureNumber() : 1;
    request.value[kGoToPart] = m_nCurrentPart + 1;
    request.value[kGoToPage] = m_nCurrentPageIndex + 1;
    const CSystem* first = m_pCurrentSystem != nullptr ? m_pCurrentSystem->GetFirstSystem() : nullptr;
    request.value[kGoToMeasure] = first != nullptr ? first->GetBeginingBarlineNumber() : request.minimum[kGoToMeasure];
    if (m_pHost->ChooseGoTo(request) != 1)
        return;
    CScoreContext* target = this;
    if (request.newView)
        if (CScoreContext* other = m_pHost->OpenNewView())
            target = other;
    const int kind = std::clamp(request.kind, kGoToPart, kGoToMeasure);
    target->GoTo(kind, request.value[kind]);
}

void CScoreContext::GoTo(int kind, int number)
{
    Revalidate(false);
    switch (kind) {
    case kGoToMeasure: {
        const CPart* part = GetCurrentPart();
        if (part == nullptr)
            return;
        for (int p = 0; p < part->GetNumberOfPages(); ++p) {
            const CENFPage* page = part->GetPage(p);
            if (CENFSystem* line = page->FindMeasureByNumber(number)) {
                m_nCurSystemIdx = page->GetNumOfSystem(line);
                m_nCurrentPageIndex = GetFirstPageIndexOfPart(m_nCurrentPart) + p;
                MoveToCurrent();
                return;
            }
        }
        // No line of the part shows the measure: nothing moves.
        return;
    }
    case kGoToPage:
        if (number < 1 || number > GetNumberOfPagesInScore())
            return;
        MoveToPage(number - 1);
        return;
    case kGoToPart:
        if (number < 1 || number > GetNumberOfPartsInScore())
            return;
        MoveToPage(GetFirstPageIndexOfPart(number - 1));
        return;
    default:
        return;
    }
}

void CScoreContext::MoveToPage(int pageIndex)
{
    m_nCurrentPageIndex = pageIndex;
    m_nCurSystemIdx = 0;
    MoveToCurrent();
}

void CScoreContext::MoveToCurrent()
{
    // Derived at once whatever the score's layout counter says, so that a
    // move is never lost.
    Revalidate(true);
    ShowCurrentSystem(0, nullptr);
}

// ---------------------------------------------------------------------------
// Scrolling to the current line or staff

void CScoreContext::ShowCurrentSystem(int x, const CRect* visible)
{
    ShowCurrentLine(x, visible, false);
}

void CScoreContext::ShowCurrentStaff(int x, const CRect* visible)
{
    // Only within a shown area.
    if (visible != nullptr)
        ShowCurrentLine(x, visible, true);
}

void CScoreContext::ShowCurrentLine(int x, const CRect* visible, bool staffFirst)
{
    Revalidate(false);
    if (m_pCurrentSystem == nullptr || m_pCurrentSystem->GetNumOfStaffs() == 0)
        return;
    CENFStaff* firstStaff = m_pCurrentSystem->GetFirstStaff();
    CENFStaff* lastStaff = m_pCurrentSystem->GetLastStaff();
    if (firstStaff == nullptr || lastStaff == nullptr)
        return;
    CScoreDC& dc = GetPagesDC();
    const double zoom = m_fZoom;
    const CPoint first = dc.GetStaffPos(firstStaff);
    const CPoint last = dc.GetStaffPos(lastStaff);
    const int lastHeight = dc.GetStaffHeight(lastStaff);
    const int bottom = last.y + 2 * lastHeight;

    CPoint target(first.x + Scaled(x, zoom), first.y);
    if (visible == nullptr) {
        ScrollViewTo(target);
        return;
    }
    const int height = visible->Height();
    CENFStaff* current = m_pCurrentStaff != nullptr ? m_pCurrentStaff : firstStaff;
    target.x += Scaled(current->m_nOriginX, zoom) - visible->Width() / 10;
    if (visible->left < target.x && target.x < visible->right)
        target.x = visible->left;
    // The reference: the line's first staff, or the current staff when the
    // whole line does not fit (the current staff goes to the top).
    int reference = first.y;
    if (staffFirst && bottom - first.y >= height)
        reference = dc.GetStaffPos(current).y;
    if (reference >= visible->top && bottom <= visible->bottom)
        target.y = visible->top;
    else if (height > bottom - reference)
        target.y = reference - (height - (bottom - reference)) / 6;
    else
        target.y = reference;
    if (target.x == visible->left && target.y == visible->top)
        return;
    ScrollViewTo(target);
}

void CScoreContext::ScrollViewTo(const CPoint& point)
{
    if (m_pHost != nullptr)
        m_pHost->ZoomedScrollTo(point, kScrollToTopLeft, true);
}

void CScoreContext::ShowStaffRect(const CStaffRect* rect, bool samePartOnly, const CRect* visible, bool wholeSystem)
{
    Revalidate(false);
    CENFStaff* staff = rect != nullptr ? rect->m_pStaff : nullptr;
    CENFSystem* line = staff != nullptr ? staff->GetENFSystem() : nullptr;
    CENFPage* page = line != nullptr ? line->GetPage() : nullptr;
    const int pageIndex = PageIndexInScore(page);
    if (pageIndex < 0)
        return;
    if (samePartOnly && page->GetPart() != GetCurrentPart())
        return;
    m_nCurrentPageIndex = pageIndex;
    m_nCurSystemIdx = page->GetNumOfSystem(line);
    m_nCurStaffIdx = line->GetNumOfStaff(staff);
    Revalidate(true);
    if (wholeSystem)
        ShowCurrentSystem(rect->m_nLeft, visible);
    else
        ShowCurrentStaff(rect->m_nLeft, visible);
}

void CScoreContext::ShowStaffRect(const CStaffRect* rect, bool samePartOnly, bool wholeSystem)
{
    if (m_pHost == nullptr) {
        ShowStaffRect(rect, samePartOnly, nullptr, wholeSystem);
        return;
    }
    CRect visible = m_pHost->GetContextClientRect();
    const CPoint scroll = m_pHost->GetContextScrollPosition();
    visible.OffsetRect(scroll.x, scroll.y);
    ShowStaffRect(rect, samePartOnly, &visible, wholeSystem);
}

void CScoreContext::SetCurrentFromRect(CStaffRect* rect)
{
    CENFStaff* staff = rect != nullptr ? rect->m_pStaff : nullptr;
    CENFSystem* line = staff != nullptr ? staff->GetENFSystem() : nullptr;
    CENFPage* page = line != nullptr ? line->GetPage() : nullptr;
    const int pageIndex = PageIndexInScore(page);
    if (pageIndex < 0)
        return;
    m_pCurRect = rect;
    m_pCurrentStaff = staff;
    m_pCurrentSystem = line;
    m_pCurrentPage = page;
    m_nCurStaffIdx = line->GetNumOfStaff(staff);
    m_nCurSystemIdx = page->GetNumOfSystem(line);
    m_nCurrentPageIndex = pageIndex;
}

int CScoreContext::PageIndexInScore(const CENFPage* page) const
{
    if (page == nullptr)
        return -1;
    const int pages = GetNumberOfPagesInScore();
    for (int p = 0; p < pages; ++p)
        if (GetPageInScore(p) == page)
            return p;
    return -1;
}

// ---------------------------------------------------------------------------
// View queries

CENFPage* CScoreContext::GetCurrentPageTemplate()
{
    Revalidate(false);
    return m_pCurrentPage;
}

std::string CScoreContext::GetCurrentPageTemplateName()
{
    Revalidate(false);
    return m_pCurrentPage != nullptr ? m_pCurrentPage->GetTemplateName() : std::string("?");
}

void CScoreContext::GetVoiceUsageInPart(int (*table)[4])
{
    if (table == nullptr)
        return;
    std::fill(&table[0][0], &table[0][0] + kVoiceUsageRows * 4, 0);
    Revalidate(false);
    const CPart* part = GetCurrentPart();
    if (part != nullptr && part->GetSystemManager() != nullptr)
        part->GetSystemManager()->GetVoiceUsage(table);
}

void CScoreContext::GetVoiceUsageInSystem(int (*table)[4])
{
    if (table == nullptr)
        return;
    std::fill(&table[0][0], &table[0][0] + kVoiceUsageRows * 4, 0);
    Revalidate(false);
    if (m_pCurrentSystem == nullptr)
        return;
    // Row k: the line's k-th staff, over the systems the line shows.
    const int staves = std::min(m_pCurrentSystem->GetNumOfStaffs(), kVoiceUsageRows);
    for (int k = 0; k < staves; ++k) {
        const CENFStaff* shown = m_pCurrentSystem->GetStaff(k);
        const CStaff* staff = shown != nullptr ? shown->GetStaff() : nullptr;
        if (staff == nullptr)
            continue;
        for (int s = 0; s < m_pCurrentSystem->GetNumOfSystems(); ++s) {
            const CSystem* system = m_pCurrentSystem->GetSystem(s);
            const CMeasure* measure = system != nullptr ? staff->GetMeasure(system->GetPosition()) : nullptr;
            if (measure == nullptr)
                continue;
            for (int voice = 0; voice < CStaff::kVoices; ++voice)
                if (measure->ContainsVoice(voice))
                    table[k][voice] = 1;
        }
    }
}

bool CScoreContext::IsInPrintPreview() const
{
    return m_bPrintPreview || (m_pHost != nullptr && m_pHost->IsInPrintPreview());
}

bool CScoreContext::IsInPropertiesMode() const
{
    return ModeBit(kModeProperties);
}

bool CScoreContext::IsInNudgeMode() const
{
    return ModeBit(kModeNudge);
}

bool CScoreContext::IsInHiddenSymbolsMode() const
{
    return ModeBit(kModeHiddenSymbols);
}

bool CScoreContext::DrawStaffAsActive(const CENFStaff* staff)
{
    if (IsInPrintPreview() || m_bRenderingCopy)
        return true;
    if (m_bTempoShown || m_bVelocityShown)
        return false;
    bool locked = false;
    if (m_nStaffLockInPaint == kLockOutsidePaint) {
        locked = CEMFPalettes::GetInstance()->IsActiveStaffLocked();
    } else {
        if (m_nStaffLockInPaint == kLockUnread)
            m_nStaffLockInPaint = CEMFPalettes::GetInstance()->IsActiveStaffLocked() ? 1 : 0;
        locked = m_nStaffLockInPaint == 1;
    }
    if (locked && staff != m_pCurrentStaff)
        return false;
    if (!CGProperties::GetBool(kShowActiveStaffSetting, false))
        return true;
    if (m_bShowHighlight) {
        Revalidate(false);
        return m_pCurrentSystem != nullptr && staff != nullptr && staff->GetENFSystem() == m_pCurrentSystem;
    }
    if (ModeBit(kModeHand | kModeZoom))
        return true;
    if (m_pScore != nullptr && ScoreTwin().IsPlaying(m_pScore->GetDocument()))
        return true;
    return staff == m_pCurrentStaff;
}

void CScoreContext::UpdateView()
{
    if (m_pHost != nullptr)
        m_pHost->UpdateAllViews();
}

} // namespace qn
