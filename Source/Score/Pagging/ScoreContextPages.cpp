// The editing context's pages: the score's laid-out pages drawn at the
// view's zoom, the page queries the view asks, the page steps, and the
// editing services the view calls that are not built yet.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Drawing/ShadowNote.h"
#include "Score/Editor/Selection.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Editor/TextEditor.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <algorithm>
#include <string>

namespace qn {

namespace {

// Application setting: colours on printed pages.
constexpr unsigned int kPrintColorsSetting = 1539;
// Hidden setting: the voice colours (bits 0 and 1: symbols drawn in their
// voice's colour).
constexpr unsigned int kVoiceColoursSetting = 160;

} // namespace

CScoreContext::CScoreContext(CScore* score, CScoreOperator* scoreOperator, CQuillatone4View* view, double zoom)
    : m_pOperator(scoreOperator), m_pView(view), m_fZoom(zoom), m_pSelection(std::make_unique<CSelection>()),
      m_pShadowNote(std::make_unique<CShadowNote>())
{
    m_pScore = score;
    if (const CUndoManager* history = scoreOperator != nullptr ? scoreOperator->GetUndoManager() : nullptr) {
        m_nHistoryStepsSeen = history->GetHistorySteps();
        m_nUndoLengthSeen = history->GetUndoStackLength();
    }
    KeepForgottenChunks();
    Validate_Correct();
}

namespace {

// The page arrangement of a score (stacked without one).
ViewModeType ViewMode(const CScore* score)
{
    return score != nullptr ? score->GetViewMode() : kViewVertical;
}

} // namespace

void CScoreContext::SetZoom(double zoom)
{
    // The next check derives again, at the new zoom; the page images are
    // made again at it.  A pass made at this very zoom for the layout the
    // context holds stands: the window's first show sets the zoom it
    // already has several times, and each pass makes every page's
    // rectangles.
    if (zoom != m_fCalculatedZoom || m_pCalculatedScore != m_pScore || m_pScore == nullptr ||
        m_nCalculatedGeneration != m_nLayoutGeneration || m_nCalculatedPages != GetNumberOfPagesInScore() ||
        m_nCalculatedViewMode != ViewMode(m_pScore))
        m_nLayoutGeneration = 0;
    m_fZoom = zoom;
    RemoveZoomedImages();
    if (m_pHost != nullptr && m_pHost->IsImageDisplay())
        SizeZoomedImages();
}

void CScoreContext::SizeZoomedImages()
{
    if (m_pScore != nullptr)
        m_pScore->CreateEmptyZoomedImages(m_ZoomedImages);
}

void CScoreContext::RemoveZoomedImages()
{
    for (std::vector<CBitmap*>& part : m_ZoomedImages) {
        for (CBitmap*& image : part) {
            if (image == nullptr)
                continue;
            image->DeleteObject();
            delete image;
            image = nullptr;
        }
    }
    m_ZoomedImages.clear();
}

bool CScoreContext::ValidateIfNeeded()
{
    if (m_pScore == nullptr)
        return false;
    if (m_nLayoutGeneration != m_pScore->GetLayoutGeneration())
        Validate_Correct();
    return true;
}

CPart* CScoreContext::GetCurrentPart() const
{
    if (m_pScore == nullptr || m_nCurrentPart < 0 || m_nCurrentPart >= m_pScore->GetPartCount())
        return nullptr;
    return m_pScore->GetPart(m_nCurrentPart);
}

int CScoreContext::GetNumberOfPartsInScore() const
{
    return m_pScore != nullptr ? m_pScore->GetPartCount() : 0;
}

int CScoreContext::GetNumberOfPagesInPart() const
{
    const CPart* part = GetCurrentPart();
    return part != nullptr ? part->GetNumberOfPages() : 0;
}

CScoreDC& CScoreContext::GetPagesDC()
{
    ValidateIfNeeded();
    const unsigned int generation = m_pScore != nullptr ? m_pScore->GetLayoutGeneration() : 0;
    if (m_pPagesDC == nullptr || m_pCalculatedScore != m_pScore || m_nCalculatedGeneration != generation ||
        m_fCalculatedZoom != m_fZoom || m_nCalculatedPages != GetNumberOfPagesInScore() ||
        m_nCalculatedViewMode != ViewMode(m_pScore))
        Recalculate();
    return *m_pPagesDC;
}

thread_local long CScoreContext::s_nPagesWithRectanglesMade = 0;

void CScoreContext::MakeRectangles(int p)
{
    CScoreDC& dc = *m_pPagesDC;
    CENFPage* page = GetPageInScore(p);
    page->CalculateStaffs(&dc);
    page->CreateRectangles();
    const CDCPageInfo* info = dc.GetPageInfo(p);
    page->SetRectanglesFor(m_fZoom, info != nullptr ? info->m_rect : CRect(),
                           m_pScore != nullptr ? m_pScore->GetLayoutGeneration() : 0, this);
    ++s_nPagesWithRectanglesMade;
}

bool CScoreContext::IsPageNearTheShownArea(int p) const
{
    if (m_pView == nullptr)
        return true;
    const CENFPage* page = GetPageInScore(p);
    if (page != nullptr && page == m_pCurrentPage)
        return true;
    for (const int neighbour : {p - 1, p + 1})
        if (neighbour >= 0 && neighbour < GetNumberOfPagesInScore() && GetPageInScore(neighbour) == m_pCurrentPage)
            return true;
    if (m_pHost == nullptr || m_pPagesDC == nullptr)
        return false;
    // A screen's width and height on every side of what the view shows.
    CRect near = m_pHost->GetContextClientRect();
    if (near.Width() <= 0 || near.Height() <= 0)
        return false;
    const CPoint scroll = m_pHost->GetContextScrollPosition();
    near.OffsetRect(scroll.x, scroll.y);
    near.InflateRect(near.Width(), near.Height());
    const CRect rect = m_pPagesDC->GetPageWithShadowRect(p);
    return rect.right >= near.left && rect.left <= near.right && rect.bottom >= near.top && rect.top <= near.bottom;
}

void CScoreContext::PreparePageRectangles(int p)
{
    if (IsPageNearTheShownArea(p)) {
        MakeRectangles(p);
        return;
    }
    CENFPage* page = GetPageInScore(p);
    page->CalculateStaffs(m_pPagesDC.get());
    page->LeaveRectanglesToFirstUse();
    // Nothing stale is left on the page: a pass after an edit that kept it
    // passes it by, as it does a page whose rectangles are made.
    const CDCPageInfo* info = m_pPagesDC->GetPageInfo(p);
    page->SetRectanglesFor(m_fZoom, info != nullptr ? info->m_rect : CRect(),
                           m_pScore != nullptr ? m_pScore->GetLayoutGeneration() : 0, this);
}

void CScoreContext::EnsureRectanglesOfPage(CENFPage* page)
{
    if (page == nullptr || m_pScore == nullptr)
        return;
    if (page->EnsureRectangles())
        ++s_nPagesWithRectanglesMade;
    if (m_pPagesDC == nullptr)
        return;
    const int p = m_pScore->GetPageNum(page);
    const CDCPageInfo* info = p >= 0 ? m_pPagesDC->GetPageInfo(p) : nullptr;
    const CRect place = info != nullptr ? info->m_rect : CRect();
    const unsigned int generation = m_pScore->GetLayoutGeneration();
    if (!page->HasRectanglesFor(m_fZoom, place) || page->GetRectanglesGeneration() != generation)
        page->SetRectanglesFor(m_fZoom, place, generation, this);
}

void CScoreContext::EnsureRectanglesOfChunk(CChunk* chunk)
{
    if (chunk == nullptr || m_pScore == nullptr)
        return;
    CMeasure* measure = CSelection::MeasureOfChunk(chunk);
    if (measure == nullptr)
        if (const auto* duration = dynamic_cast<const CDurationChunk*>(chunk))
            measure = duration->GetParentMeasure();
    if (measure == nullptr)
        if (const auto* note = dynamic_cast<const CNoteBaseChunk*>(chunk))
            measure = note->GetParentMeasure();
    // The layout as it stands: no pass in the middle of the caller's work.
    CENFStaff* staff = nullptr;
    for (int i = 0; measure != nullptr && staff == nullptr && i < m_pScore->GetPartCount(); ++i)
        staff = m_pScore->GetPart(i)->FindENFStaffForMeasure(measure);
    CENFSystem* line = staff != nullptr ? staff->GetENFSystem() : nullptr;
    if (line != nullptr && line->GetPage() != nullptr) {
        EnsureRectanglesOfPage(line->GetPage());
        return;
    }
    for (int p = 0; p < GetNumberOfPagesInScore(); ++p)
        EnsureRectanglesOfPage(GetPageInScore(p));
}

void CScoreContext::SetLastStaffCurrent(CScoreDC& dc)
{
    CENFStaff* last = nullptr;
    for (int p = GetNumberOfPagesInScore(); p-- > 0 && last == nullptr;)
        for (int line = GetPageInScore(p)->GetNumOfSystems(); line-- > 0 && last == nullptr;)
            last = GetPageInScore(p)->GetENFSystem(line)->GetLastStaff();
    if (last != nullptr)
        dc.SetCurrentStaff(last);
}

bool CScoreContext::RecalculateKeptPages()
{
    if (m_pScore == nullptr || m_pPagesDC == nullptr || m_pCalculatedScore != m_pScore ||
        m_fCalculatedZoom != m_fZoom || m_nCalculatedViewMode != ViewMode(m_pScore) ||
        m_pScore->GetPagesKeptFrom() == 0 || m_nCalculatedGeneration != m_pScore->GetPagesKeptFrom() ||
        m_pScore->GetLayoutGeneration() != m_pScore->GetPagesKeptTo())
        return false;
    CScoreDC& dc = *m_pPagesDC;
    const int pages = GetNumberOfPagesInScore();
    const int before = dc.GetPageCount();
    // The pages the last pass registered that are still at the start and
    // at the end of the score's list.
    int front = 0;
    while (front < pages && front < before && dc.GetPageSerial(front) == GetPageInScore(front)->GetSerial())
        ++front;
    int back = 0;
    while (back < pages - front && back < before - front &&
           dc.GetPageSerial(before - 1 - back) == GetPageInScore(pages - 1 - back)->GetSerial())
        ++back;
    dc.ResumeCalculations(front, back);
    for (int p = front; p < pages - back; ++p)
        GetPageInScore(p)->CalculateSelf(&dc);
    if (!dc.AppendKeptPages())
        for (int p = pages - back; p < pages; ++p)
            GetPageInScore(p)->CalculateSelf(&dc);
    dc.FinishCalculations();
    // The staves of pages registered again take their rectangles from the
    // drawing; the other context of the score may have made them already.
    for (int p = 0; p < pages; ++p) {
        const CDCPageInfo* info = dc.GetPageInfo(p);
        if (info == nullptr || !GetPageInScore(p)->HasRectanglesFor(m_fZoom, info->m_rect))
            PreparePageRectangles(p);
    }
    SetLastStaffCurrent(dc);
    m_nCalculatedGeneration = m_pScore->GetLayoutGeneration();
    m_nCalculatedPages = pages;
    return true;
}

void CScoreContext::Recalculate()
{
    if (RecalculateKeptPages())
        return;
    const int pages = GetNumberOfPagesInScore();
    const unsigned int generation = m_pScore != nullptr ? m_pScore->GetLayoutGeneration() : 0;
    // A new drawing context for the new layout: nothing of the last one
    // (pages, staves, fonts at the old zoom) is kept.
    m_pPagesDC.reset();
    m_pPagesStyles = std::make_unique<CETextStyleMgr>(m_pScore != nullptr ? m_pScore->GetTextStyles()
                                                                             : CETextStyleMgr());
    m_pPagesDC = std::make_unique<CScoreDC>(m_pPagesStyles.get());
    m_pShadowNote->m_pDC = m_pPagesDC.get();
    CScoreDC& dc = *m_pPagesDC;
    // The texts are drawn in the fonts the document's settings name.
    dc.SetDocument(m_pScore != nullptr ? m_pScore->GetDocument() : nullptr);
    dc.SetZoom(m_fZoom);
    // Every part's pages, in the score's order: page n of the drawing is
    // page n of the score.
    // Arranged as the score's view mode lays its pages out.
    dc.BeginCalculations(ViewMode(m_pScore));
    for (int p = 0; p < pages; ++p)
        GetPageInScore(p)->CalculateSelf(&dc);
    dc.FinishCalculations();
    // The score window's other pane, laid out at the same zoom for the same
    // layout, made the staves' rectangles of a page already where the page
    // stands at the same place in both drawings (nothing dropped them since).
    // A context's own pass makes them again: it is what a caller asks for
    // after symbols changed within the layout.
    // A view's context before the view has a zoom (its first update comes
    // before it is shown) makes none: nothing of it is drawn or hit yet, and
    // the view's first zoom lays the pages out again.
    const bool unshown = m_pView != nullptr && m_fZoom <= 0.0;
    bool skipped = unshown;
    for (int p = 0; p < pages && !unshown; ++p) {
        const CDCPageInfo* info = dc.GetPageInfo(p);
        const CENFPage* page = GetPageInScore(p);
        if (info != nullptr && page->HasRectanglesFor(m_fZoom, info->m_rect) &&
            page->GetRectanglesGeneration() == generation && page->GetRectanglesMaker() != this) {
            skipped = true;
            continue;
        }
        PreparePageRectangles(p);
    }
    if (skipped)
        SetLastStaffCurrent(dc);
    m_pCalculatedScore = m_pScore;
    m_nCalculatedGeneration = generation;
    m_fCalculatedZoom = m_fZoom;
    m_nCalculatedPages = pages;
    m_nCalculatedViewMode = ViewMode(m_pScore);
}

void CScoreContext::DrawScore(CDC* dc, const CRect* rect)
{
    if (dc == nullptr || IsBusy())
        return;
    CScoreDC& pages = GetPagesDC();
    const int count = std::min(GetNumberOfPagesInScore(), pages.GetPageCount());
    if (count == 0)
        return;
    // Printing, the print preview and the copied picture draw as printed:
    // in black unless "Print colors" is on.
    const bool asPrint = m_bPrinting || dc->IsPrinting() != 0 || m_bPrintPreview || m_bRenderingCopy;
    const bool monochrome = asPrint && !CGProperties::GetBool(kPrintColorsSetting, false);
    pages.BeginPainting(dc, monochrome, asPrint);
    pages.SetColorByVoice((CGProperties::GetHiddenDword(kVoiceColoursSetting, 1) & 3) != 0);
    // The staff lock holds for the whole paint (read when a staff first asks).
    struct PaintLock
    {
        int& state;
        explicit PaintLock(int& s) : state(s) { state = kLockUnread; }
        ~PaintLock() { state = kLockOutsidePaint; }
        PaintLock(const PaintLock&) = delete;
        PaintLock& operator=(const PaintLock&) = delete;
    } lock(m_nStaffLockInPaint);
    for (int p = 0; p < count; ++p) {
        const CRect page = pages.GetPageWithShadowRect(p);
        if (rect != nullptr && (page.right < rect->left || page.left > rect->right || page.bottom < rect->top ||
                                page.top > rect->bottom))
            continue;
        GetPageInScore(p)->Draw(&pages, this, nullptr);
    }
    pages.EndPainting();
    // The editor belongs to the screen: neither printed nor copied.
    if (!asPrint)
        DrawTextEditors(dc);
}

void CScoreContext::DrawImages(CDC* dc, const CRect* rect)
{
    if (dc == nullptr || m_pScore == nullptr || IsBusy())
        return;
    CScoreDC& pages = GetPagesDC();
    // Slots for the images when the view did not ask for them before its
    // first paint of the images (the zoom was set while it showed notes).
    if (m_ZoomedImages.empty())
        SizeZoomedImages();
    pages.BeginPainting(dc, false, false);
    CRect clip = rect != nullptr ? *rect : CRect();
    m_pScore->DrawImagePages(&pages, rect != nullptr ? &clip : nullptr, m_ZoomedImages);
    pages.EndPainting();
}

void CScoreContext::GetWorkspaceDimension(int& width, int& height)
{
    const CScoreDC& pages = GetPagesDC();
    width = pages.Zoomed(pages.GetWorkspaceRight());
    height = pages.Zoomed(pages.GetWorkspaceBottom());
}

int CScoreContext::GetCurrentPageIndexInPart() const
{
    const int index = m_nCurrentPageIndex - GetFirstPageIndexOfPart(m_nCurrentPart);
    return index > 0 ? index : 0;
}

void CScoreContext::SetCurrentPageIndex(int index)
{
    ValidateIfNeeded();
    const int pages = GetNumberOfPagesInPart();
    if (index >= pages)
        index = pages - 1;
    if (index < 0)
        index = 0;
    m_nCurrentPageIndex = GetFirstPageIndexOfPart(m_nCurrentPart) + index;
    Validate_Correct();
}

void CScoreContext::SetCurrentPageIndexInScore(int index)
{
    ValidateIfNeeded();
    const int pages = GetNumberOfPagesInScore();
    m_nCurrentPageIndex = std::clamp(index, 0, std::max(pages - 1, 0));
    Validate_Correct();
}

int CScoreContext::PageIndexAt(const CRect& area)
{
    CScoreDC& pages = GetPagesDC();
    const int count = std::min(GetNumberOfPagesInScore(), pages.GetPageCount());
    int best = -1;
    long long bestShared = 0;
    for (int p = 0; p < count; ++p) {
        const CRect page = pages.GetPageWithShadowRect(p);
        if (area.IsRectEmpty()) {
            if (area.left >= page.left && area.left < page.right && area.top >= page.top && area.top < page.bottom)
                return p;
            continue;
        }
        const long long width = std::min(page.right, area.right) - std::max(page.left, area.left);
        const long long height = std::min(page.bottom, area.bottom) - std::max(page.top, area.top);
        if (width > 0 && height > 0 && width * height > bestShared) {
            bestShared = width * height;
            best = p;
        }
    }
    return best;
}

void CScoreContext::NextPage()
{
    // Not bounded here: the next derivation holds the index within the
    // score's pages.
    m_nLayoutGeneration = 0;
    ++m_nCurrentPageIndex;
    Validate_Correct();
}

void CScoreContext::PrevPage()
{
    if (m_nCurrentPageIndex <= 0)
        return;
    m_nLayoutGeneration = 0;
    --m_nCurrentPageIndex;
    Validate_Correct();
}

bool CScoreContext::IsCurrentPageLast() const
{
    return GetNumberOfPagesInScore() == m_nCurrentPageIndex + 1;
}

CSize CScoreContext::GetCurrentPageDimension() const
{
    const CENFPage* page = GetPageInScore(m_nCurrentPageIndex);
    return page != nullptr ? page->GetDimensions() : CSize(0, 0);
}

CPoint CScoreContext::GetCurrentPageOrigin(bool zoomed)
{
    const CScoreDC& pages = GetPagesDC();
    if (m_nCurrentPageIndex < 0 || m_nCurrentPageIndex >= pages.GetPageCount())
        return CPoint(0, 0);
    return zoomed ? pages.GetPageZoomedOrigin(m_nCurrentPageIndex) : pages.GetPageOrigin(m_nCurrentPageIndex);
}

CPoint CScoreContext::GetCurrentPagePos()
{
    return GetCurrentPageOrigin(true);
}

CString CScoreContext::GetCurrentPageTemplateSizeDescription() const
{
    const CENFPage* page = GetPageInScore(m_nCurrentPageIndex);
    return page != nullptr ? page->GetPageInfo().GetSizeDescription() : CString();
}

// ---------------------------------------------------------------------------
// Editing services of the view

void CScoreContext::MarkShadowNoteOffScreen()
{
    // The picture was painted afresh, without the cursor: its next erase
    // must not draw it (XOR) where it no longer is.
    if (m_pShadowNote != nullptr)
        m_pShadowNote->Init();
}

void CScoreContext::RecreateZoomedImages()
{
    RemoveZoomedImages();
    if (m_pHost != nullptr && m_pHost->IsImageDisplay())
        SizeZoomedImages();
}

void CScoreContext::RecreateAllRectangles()
{
    // Every page's hit rectangles are made again by a new calculation pass;
    // the rectangle under the mouse goes first.
    DropCurrentRect();
    m_pPagesDC.reset();
    GetPagesDC();
}

} // namespace qn
