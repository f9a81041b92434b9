// The editing context's state: highlighting the rectangle under the mouse,
// the note cursor, the copied picture of a selection, the page under a
// point and the operations a drag left open.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/WinApi/WinApiClipboard.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Drawing/ShadowNote.h"
#include "Score/Editor/Clipboard.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/HighlightedObjects.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <algorithm>
#include <cstring>
#include <new>

namespace qn {

namespace {

// Application setting: the current staff's symbols in the active colour.
constexpr unsigned int kShowActiveStaffSetting = 65;
// Drawn in the background colour: wipes a symbol's image.
constexpr unsigned int kDrawErase = 0x20;
// Passes of the background colour that take a highlight away.
constexpr int kErasePasses = 10;

} // namespace

void CScoreContext::Hilight(CStaffRect* rect, int on, bool activeStaffOnly)
{
    if (m_hilights.size() >= kHilightLog)
        m_hilights.erase(m_hilights.begin(), m_hilights.begin() + static_cast<long>(kHilightLog / 2));
    m_hilights.push_back({rect, on != 0, activeStaffOnly});
    if (rect == nullptr)
        return;
    if (on != 0)
        rect->Highlight();
    else
        rect->Unhighlight();

    CDC* dc = GetDrawingContext();
    if (dc == nullptr)
        return;
    // The layout as last calculated: no re-derivation in the middle of a
    // derivation.
    if (m_pPagesDC != nullptr) {
        EraseShadowNote();
        CScoreDC& pages = *m_pPagesDC;
        pages.BeginPainting(dc, false, false);
        CENFStaff* staff =
            activeStaffOnly && CGProperties::GetBool(kShowActiveStaffSetting, false) ? m_pCurrentStaff : nullptr;
        if (on == 0)
            for (int pass = 0; pass < kErasePasses; ++pass)
                rect->DrawAll(&pages, staff, kDrawErase, false);
        rect->DrawAll(&pages, staff, 0, false);
        pages.EndPainting();
        DrawShadowNote();
    }
    ReleaseDC(dc);
}

void CScoreContext::Hilight(CMeasure* measure, int on)
{
    EraseShadowNote();
    if (measure == nullptr)
        return;
    if (on != 0)
        CHighlightedObjects::HighlightMeasure(measure);
    else
        measure->UnhighlightMeasure();
}

void CScoreContext::HilightCurrent()
{
    if (m_pCurRect != nullptr)
        Hilight(m_pCurRect, 1, true);
}

void CScoreContext::DropCurrentRect()
{
    if (m_pCurRect != nullptr && m_pCurRect->GetChunk() != nullptr)
        Hilight(m_pCurRect, 0, true);
    m_pCurRect = nullptr;
}

CENFStaff* CScoreContext::FindENFStaffForMeasure(CMeasure* measure)
{
    ValidateIfNeeded();
    const CPart* part = GetCurrentPart();
    return part != nullptr && measure != nullptr ? part->FindENFStaffForMeasure(measure) : nullptr;
}

void CScoreContext::DeleteTemporarySelection()
{
    m_pTempSelection.reset();
}

CDC* CScoreContext::GetDrawingContext()
{
    return m_pHost != nullptr ? m_pHost->GetDrawingContext() : nullptr;
}

void CScoreContext::ReleaseDC(CDC* dc)
{
    if (m_pHost != nullptr && dc != nullptr)
        m_pHost->ReleaseDrawingContext(dc);
}

void CScoreContext::EraseShadowNote()
{
    CENFStaff* staff = m_pShadowStaff != nullptr ? m_pShadowStaff : m_pCurrentStaff;
    if (staff == nullptr || !m_pShadowNote->m_bVisible || m_pPagesDC == nullptr)
        return;
    CDC* dc = GetDrawingContext();
    if (dc == nullptr)
        return;
    m_pShadowNote->EraseFromLastPos(dc, staff->GetOriginX(), staff, staff->IsTabulature());
    ReleaseDC(dc);
}

void CScoreContext::DrawShadowNote()
{
    CENFStaff* staff = m_pCurrentStaff;
    if (staff == nullptr || !m_pShadowNote->m_bVisible || m_pPagesDC == nullptr)
        return;
    CDC* dc = GetDrawingContext();
    if (dc == nullptr)
        return;
    m_pShadowNote->DrawOnCurrPos(dc, staff->GetOriginX(), staff, staff->IsTabulature());
    ReleaseDC(dc);
    m_pShadowStaff = staff;
}

void CScoreContext::ShowCopyRefused()
{
    AfxMessageBox("The picture of the selection is too large to copy.", MB_ICONERROR);
}

bool CScoreContext::CopyBitmapFromSelection(CRect* rect, CClipboard* withScore)
{
    if (rect == nullptr)
        return false;
    const int left = std::min(rect->left, rect->right);
    const int right = std::max(rect->left, rect->right);
    const int top = std::min(rect->top, rect->bottom);
    const int bottom = std::max(rect->top, rect->bottom);
    // Sizes in 64 bits: a wide rectangle overflows no int.
    const long long width = static_cast<long long>(right) - left;
    const long long height = static_cast<long long>(bottom) - top;
    // The cap is tested before the product: two sides of the int range
    // multiply past 64 bits.
    const bool overCap = width > 0 && height > kMaxCopyPixels / width;
    const long long pixels = overCap ? 0 : width * height;
    if (overCap || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        ShowCopyRefused();
        return false;
    }
    QImage image;
    if (pixels > 0) {
        CDC dc;
        bool made = false;
        try {
            made = dc.Mac_CreateOffscreenDC(static_cast<int>(width), static_cast<int>(height));
        } catch (const std::bad_alloc&) {
            made = false;
        }
        if (!made) {
            ShowCopyRefused();
            return false;
        }
        // Fully transparent where nothing is drawn.
        std::memset(dc.Mac_GetOffscreenPixels(), 0, static_cast<std::size_t>(pixels) * 4);
        dc.SetViewportOrg(-left, -top);
        CRect clip(left, top, right, bottom);
        m_bRenderingCopy = true;
        DrawScore(&dc, &clip);
        m_bRenderingCopy = false;
        image = QImage(dc.Mac_GetOffscreenPixels(), static_cast<int>(width), static_cast<int>(height),
                       static_cast<int>(width) * 4, QImage::Format_ARGB32_Premultiplied)
                    .copy();
        m_lastCopy = image;
    } else {
        m_lastCopy = QImage();
    }
    QPixmap picture = QPixmap::fromImage(image);
    // The picture and the score go in one package: a second put would
    // replace the first.
    if (withScore != nullptr && withScore->PutOnSystemClipboard(&picture))
        return true;
    if (OpenClipboard(nullptr) != 0) {
        EmptyClipboard();
        SetClipboardData(CF_DIB, &picture);
        CloseClipboard();
    }
    return true;
}

bool CScoreContext::FindActivePage(CPointEx& pt)
{
    const CENFPage* before = m_pCurrentPage;
    // Off the paper at its side the point belongs to the page beside it,
    // where a system laid out past the paper's edge draws its symbols.
    CScoreDC& dc = GetPagesDC();
    int page = dc.FindPageForPoint(pt.GetLogicalPoint());
    const bool onPaper = page >= 0;
    // Off every paper no paper covers what a line draws past its own
    // paper's side or bottom: a note head or stem drawn there belongs to
    // its page, the later page's on top, whichever paper lies beside the
    // point.  Only pages whose heads and stems reach the point are searched:
    // over the grey a move costs a few comparisons a staff.
    for (int p = onPaper ? -1 : GetNumberOfPagesInScore() - 1; p >= 0 && page < 0; --p) {
        CENFStaff* staff = nullptr;
        CENFSystem* line = nullptr;
        if (const CENFPage* each = GetPageInScore(p);
            each != nullptr && each->MayHaveNoteAt(pt, &dc) && each->FindStaffWithNoteAt(pt, &dc, staff, line))
            page = p;
    }
    if (page < 0)
        page = dc.FindPageBesidePoint(pt.GetLogicalPoint());
    // The next page is drawn after this one: a line of it laid out above
    // its paper's top draws its notes over this page's paper, and a point
    // on one of them belongs to that page (off every paper the search above
    // has looked at every page's).
    if (onPaper && page + 1 < GetNumberOfPagesInScore()) {
        CENFStaff* staff = nullptr;
        CENFSystem* line = nullptr;
        if (const CENFPage* next = GetPageInScore(page + 1);
            next != nullptr && next->FindStaffWithNoteAt(pt, &dc, staff, line))
            ++page;
    }
    if (page >= 0 && page != m_nCurrentPageIndex) {
        m_nCurrentPageIndex = page;
        m_nLayoutGeneration = 0;
        if (m_pScore != nullptr && m_pScore->GetLayoutGeneration() != 0)
            Validate_Correct();
    }
    return m_pCurrentPage != before;
}

void CScoreContext::FinishAllOperations()
{
    if (m_pOperator == nullptr)
        return;
    while (m_pOperator->m_nDepth > 0)
        m_pOperator->FinishOperation();
}

} // namespace qn
