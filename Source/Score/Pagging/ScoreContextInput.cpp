// The editing context's selection and editing services as the view calls
// them (the mouse is ScoreContextMouse.cpp, the keys ScoreContextKeys.cpp):
// the commands over the selected symbols and measures.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/Clipboard.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/TextEditor.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <string>

namespace qn {

namespace {

constexpr unsigned kCaptionApplyAutoBeams = 44194;
constexpr unsigned kCaptionApplyAutoSpace = 44195;
// "Please use EDIT > Select All. Then apply."
constexpr unsigned kSelectMeasuresFirst = 44196;

// The selection's objects are marked to copy; when they lie in one part,
// the score clipboard (when there is one) copies that part's marked
// objects.  The number of parts holding marked objects.
int CopyMarkedToScoreClipboard(CSelection& selection, CScore& score, CClipboard* clipboard)
{
    selection.GetChunks(CEMFPalettes::GetInstance());
    const int parts = clipboard != nullptr ? clipboard->SelectedToCopy(&score) : score.SelectedPartsToCopy();
    if (parts == 1 && clipboard != nullptr)
        clipboard->Copy(score.GetPartWithSelection(), true, true);
    return parts;
}

} // namespace

CRect CScoreContext::GetDeviceRect(const CStaffRect* rect)
{
    if (rect == nullptr || rect->m_pStaff == nullptr)
        return CRect(0, 0, 0, 0);
    return GetDeviceRect(rect->m_pStaff, rect->m_nLeft, rect->m_nTop, rect->m_nRight, rect->m_nBottom);
}

CRect CScoreContext::GetDeviceRect(CENFStaff* staff, int left, int top, int right, int bottom)
{
    if (staff == nullptr)
        return CRect(0, 0, 0, 0);
    CScoreDC& dc = GetPagesDC();
    dc.SetCurrentStaff(staff);
    const double zoom = m_fZoom > 0.0 ? m_fZoom : 100.0;
    const int origin = staff->GetOriginX();
    // The edges are pitches of the staff itself.
    const auto y = [&dc](int pitchEx) { return dc.GetScaledPosForPitch((pitchEx / 256) | CScoreDC::kSelectorOwn); };
    CRect device(static_cast<int>((origin + left) * zoom / 100.0), y(top), static_cast<int>((origin + right) * zoom / 100.0),
                 y(bottom));
    device.NormalizeRect();
    return device;
}

void CScoreContext::MassPitchChange(int steps, int mode)
{
    ValidateIfNeeded();
    if (m_pOperator == nullptr)
        return;
    CPart* part = GetCurrentPart();
    if (part == nullptr)
        return;
    DropCurrentRect();
    {
        CScopedScoreAction action(m_pOperator, kCaptionShapeDrag);
        part->MassPitchChange(m_pOperator, steps, mode);
    }
    Repaginate();
}

void CScoreContext::ApplyToSelectedMeasures(unsigned caption, bool (CScore::*apply)(CScoreOperator*))
{
    if (m_pScore == nullptr || m_pOperator == nullptr)
        return;
    DropCurrentRect();
    {
        CScopedScoreAction action(m_pOperator, caption);
        // Nothing changed: the measures were not selected.
        if (!(m_pScore->*apply)(m_pOperator))
            AfxMessageBox(kSelectMeasuresFirst, MB_OK);
        m_pScore->RearrangePages(nullptr);
        m_pScore->RearrangePages(nullptr);
    }
}

void CScoreContext::ApplyAutoBeamsToSelectedMeasures()
{
    ApplyToSelectedMeasures(kCaptionApplyAutoBeams, &CScore::ApplyAutoBeamsInSelectedMeasures);
}

void CScoreContext::ApplyAutoSpaceToSelectedMeasures()
{
    ApplyToSelectedMeasures(kCaptionApplyAutoSpace, &CScore::ApplyAutoSpaceInSelectedMeasures);
}

void CScoreContext::CopySelection()
{
    // While a text is edited only its selected text is copied.
    if (m_pTextEditor != nullptr) {
        m_pTextEditor->Copy();
        return;
    }
    if (m_pSelection != nullptr && m_pScore != nullptr) {
        CClipboard* clipboard = m_pHost != nullptr ? m_pHost->GetScoreClipboard() : nullptr;
        const int parts = CopyMarkedToScoreClipboard(*m_pSelection, *m_pScore, clipboard);
        CRect rect = m_pSelection->GetBitmapRect();
        CopyBitmapFromSelection(&rect, parts == 1 ? clipboard : nullptr);
    }
    CancelSelectionRect(true);
    InvalidateView();
}

void CScoreContext::Cut()
{
    // While a text is edited only its selected text is cut.
    if (m_pTextEditor != nullptr) {
        m_pTextEditor->Cut();
        return;
    }
    if (m_pScore == nullptr || m_pOperator == nullptr)
        return;
    KeepForgottenChunks();
    if (m_pSelection != nullptr) {
        CClipboard* clipboard = m_pHost != nullptr ? m_pHost->GetScoreClipboard() : nullptr;
        const int parts = CopyMarkedToScoreClipboard(*m_pSelection, *m_pScore, clipboard);
        // What is cut can be pasted back: a selection that no copy could
        // hold is left in place.
        if (parts > 1) {
            AfxMessageBox(kStringCutOverParts, MB_ICONEXCLAMATION);
            return;
        }
        if (parts == 1 && clipboard != nullptr) {
            CRect rect = m_pSelection->GetBitmapRect();
            CopyBitmapFromSelection(&rect, clipboard);
        }
    }
    const SSelectedMeasures selected = MeasuresSelectedWhole();
    {
        CScopedScoreAction action(m_pOperator, kCaptionDeleteSelection);
        m_pScore->DeleteSelected(m_pOperator);
    }
    KeepMeasuresTheEditUnselected(selected);
    DropCurrentRect();
    m_pTempSelection.reset();
    UpdateSelectionFromRect(true, true);
    m_pScore->RearrangePages(nullptr);
}

void CScoreContext::DeleteSelected()
{
    if (m_pScore == nullptr || m_pOperator == nullptr)
        return;
    KeepForgottenChunks();
    DropCurrentRect();
    const SSelectedMeasures selected = MeasuresSelectedWhole();
    {
        CScopedScoreAction action(m_pOperator, kCaptionDeleteSelection);
        m_pScore->DeleteSelected(m_pOperator);
    }
    KeepMeasuresTheEditUnselected(selected);
    // The band's list names symbols that are gone; the selection keeps its
    // measures and place but no longer the deleted symbols.
    m_pTempSelection.reset();
    if (m_pSelection != nullptr) {
        m_pSelection->ClearChunks();
        m_pSelection->ClearStaffRects();
    }
    CancelSelectionRect(true);
}

void CScoreContext::PasteText()
{
    // The score's own paste is the paste tool's (the view's command).
    if (m_pTextEditor != nullptr)
        m_pTextEditor->Paste();
}

} // namespace qn
