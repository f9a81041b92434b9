// The score view's structure and notation commands: systems, staves, parts,
// ossia staves and brackets around the current position, operations on the
// selection, and the graphical controllers.  The editing context makes each
// change as one undoable step; the view redraws.
#include "Quillatone4View.h"

#include "Score/Structure/BracketingInfo.h"

#include "Dialogs/Structure/BracketDlg.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Dialogs/NewScore/NewEmfDlg.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/MainWindow/MainFrm.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Score.h"

#include <QtCore/QObject>

#include <algorithm>

namespace qn {

namespace {

constexpr unsigned int kFirstGrCtModeCommand = 32980;
constexpr unsigned int kGrCtInvisibleCommand = 32980;
constexpr unsigned int kGrCtLineViewCommand = 32983;
constexpr unsigned int kVelocityCurveCommand = 32988;
constexpr unsigned int kResetVelocityCommand = 32991;
constexpr unsigned int kFirstNormalizeVelocityCommand = 33140;
constexpr unsigned int kFirstNormalizeTempoCommand = 33144;
// The palette mode word: the stem flip of note entry, and hidden-symbols mode.
constexpr uint32_t kStemFlipBits = 0x3;
constexpr uint32_t kHiddenSymbolsBit = 0x10000;
constexpr unsigned int kShiftKey = 16;

// The wait cursor for the life of the object.
class ScopedWaitCursor
{
public:
    explicit ScopedWaitCursor(CCmdTarget* target) : m_target(target) { m_target->BeginWaitCursor(); }
    ~ScopedWaitCursor() { m_target->EndWaitCursor(); }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

private:
    CCmdTarget* m_target;
};

// Lays out every part again.
void RearrangeAll(CScore* score)
{
    if (score != nullptr)
        score->RearrangePages(nullptr);
}

} // namespace

void CQuillatone4View::OnSystemInsertAbove()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->InsertSystemAbove();
    RearrangeAll(GetScore());
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnSystemInsertBelow()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->InsertSystemBelow();
    RearrangeAll(GetScore());
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnSystemRemove()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->RemoveSystem();
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnStaffInsertAbove()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->InsertStaffAbove();
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateStaffInsertAbove(CCmdUI* pCmdUI)
{
    if (m_pScoreContext != nullptr)
        pCmdUI->Enable(m_pScoreContext->CanStaffInsertAbove());
}

void CQuillatone4View::OnStaffInsertBelow()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->InsertStaffBelow();
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateStaffInsertBelow(CCmdUI* pCmdUI)
{
    if (m_pScoreContext != nullptr)
        pCmdUI->Enable(m_pScoreContext->CanStaffInsertBelow());
}

void CQuillatone4View::OnStaffRemove()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->RemoveStaff();
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateStaffRemove(CCmdUI* pCmdUI)
{
    if (m_pScoreContext != nullptr)
        pCmdUI->Enable(m_pScoreContext->CanRemoveStaff());
}

void CQuillatone4View::OnPartInsertAbove()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->InsertPartAbove();
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnPartInsertBelow()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->InsertPartBelow();
    Invalidate(1);
    RefreshAllViews();
}

int CQuillatone4View::ChooseNewPart(CScore* score, CPageInfo& page, CScoreSetup& scoreSetup,
                                    CSystemSetup& systemSetup, CPageInfoManager& templates)
{
    CNewEmfDlg dialog;
    const int result = dialog.DoPartModal(score);
    if (result == IDOK) {
        page = dialog.m_PageInfo;
        scoreSetup = dialog.m_ScoreSetup;
        systemSetup = dialog.m_SystemSetup;
        templates = dialog.m_PageTemplates;
    }
    return result;
}

void CQuillatone4View::RefreshViewAndRulers()
{
    UpdateRulers();
    Invalidate(1);
    if (HasTwoPanes()) {
        CQuillatone4View* other = GetOtherPane();
        if (other != nullptr && other != this) {
            other->UpdateRulers();
            other->Invalidate(1);
        }
    }
}

void CQuillatone4View::OnPartDelete()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->DeletePart();
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnUpdatePartDelete(CCmdUI* pCmdUI)
{
    if (m_pScoreContext != nullptr)
        pCmdUI->Enable(m_pScoreContext->CanDeletePart());
}

namespace {

// The drag anchor in the scrolled page area: plus the scroll position, less
// the ruler band.
CPoint AnchorInPageArea(const CPoint& anchor, const CPoint& scroll, int rulerLeft, int rulerTop)
{
    return CPoint(anchor.x + scroll.x - rulerLeft, anchor.y + scroll.y - rulerTop);
}

} // namespace

void CQuillatone4View::OnOssiaInsertAbove()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->InsertOssia(AnchorInPageArea(m_dragAnchor, GetViewOrigin(), m_nLeftMargin, m_nTopMargin),
                                 true);
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnOssiaInsertBelow()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->InsertOssia(AnchorInPageArea(m_dragAnchor, GetViewOrigin(), m_nLeftMargin, m_nTopMargin),
                                 false);
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnOssiaRemove()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->RemoveOssia(AnchorInPageArea(m_dragAnchor, GetViewOrigin(), m_nLeftMargin, m_nTopMargin));
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateOssiaRemove(CCmdUI* pCmdUI)
{
    if (m_pScoreContext != nullptr)
        pCmdUI->Enable(m_pScoreContext->CanRemoveOssia());
}

void CQuillatone4View::OnBracket_PS(unsigned int nID)
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->EditBracketing_PS(nID);
    RefreshAllViews();
}

void CQuillatone4View::OnBracketOptions()
{
    if (m_pScoreContext == nullptr)
        return;
    CPart* part = m_pScoreContext->GetCurrentPart();
    CQuillatone4Doc* document = GetDocument();
    if (part == nullptr || document == nullptr)
        return;
    CBracketingInfo info(part);
    CBracketDlg dialog(&info, this);
    if (dialog.DoModal() != IDOK)
        return;
    info.SetBracketing(&document->GetScoreOperator());
    m_pScoreContext->RearrangePages();
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateBracket_PS(CCmdUI* pCmdUI)
{
    if (m_pScoreContext != nullptr)
        pCmdUI->SetRadio(m_pScoreContext->HasBracket_PS(pCmdUI->m_nID));
}

void CQuillatone4View::OnScoreProperties()
{
    CPoint point(0, 0);
    GetCursorPos(&point);
    ScreenToClient(&point);
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    point.x = std::max(0, std::min(point.x, client.Width() - 1));
    point.y = std::max(0, std::min(point.y, client.Height() - 1));
    ShowScoreProperties(point);
}

void CQuillatone4View::OnBeamNotes()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->BeamNotes();
    RefreshAllViews();
}

void CQuillatone4View::OnFlipStems()
{
    if (m_pScoreContext == nullptr)
        return;
    if (m_pScoreContext->FlipStems()) {
        RearrangeAll(GetScore());
    } else {
        // Nothing to flip: the stem direction of note entry flips instead.
        CEMFPalettes* palettes = CEMFPalettes::GetInstance();
        const uint32_t flipped = ~palettes->GetModeWord() & kStemFlipBits;
        palettes->Flags(kStemFlipBits, flipped);
        RefreshCursor();
    }
    RefreshAllViews();
}

void CQuillatone4View::OnSplitVoices()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->SplitVoices();
    RearrangeAll(GetScore());
    RefreshAllViews();
}

void CQuillatone4View::OnVerticalAlignment()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->VerticalAlignment();
    RearrangeAll(GetScore());
    RefreshAllViews();
}

void CQuillatone4View::OnSwapStems()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->SwapStems();
    RearrangeAll(GetScore());
    RefreshAllViews();
}

void CQuillatone4View::OnHalfBeamDirection()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->HalfBeamDirection();
    RearrangeAll(GetScore());
    RefreshAllViews();
}

void CQuillatone4View::OnDeleteSelectedArticulations()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->DeleteSelectedArticulations();
    RearrangeAll(GetScore());
    RefreshAllViews();
}

void CQuillatone4View::OnDefaultVoices()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->DefaultVoices();
    Invalidate(1);
}

void CQuillatone4View::OnRangeGraphicalControllers(unsigned int nID)
{
    if (m_pScoreContext == nullptr || nID < kFirstGrCtModeCommand || nID > kGrCtLineViewCommand)
        return;
    const auto mode = static_cast<unsigned char>(nID - kFirstGrCtModeCommand);
    if (mode != m_pScoreContext->GrCtGetMode())
        m_pScoreContext->GrCtSetMode(mode);
}

void CQuillatone4View::OnUpdateRangeGraphicalControllers(CCmdUI* pCmdUI)
{
    if (m_pScoreContext != nullptr)
        pCmdUI->SetRadio(m_pScoreContext->GrCtGetMode() == pCmdUI->m_nID - kFirstGrCtModeCommand);
}

void CQuillatone4View::OnGrCtDataView(unsigned int nID)
{
    if (IsImagePane()) {
        if (CQuillatone4View* other = GetOtherPane(); other != nullptr && other != this)
            other->OnGrCtDataView(nID);
        return;
    }
    if (m_pScoreContext == nullptr)
        return;
    const bool velocity = nID == kVelocityCurveCommand;
    if (!velocity)
        OnKeyUp(kShiftKey, 0, 0);
    const bool other = velocity ? m_pScoreContext->GrCtCanVelocity() : m_pScoreContext->GrCtCanTempo();
    if (other) {
        if (velocity)
            m_pScoreContext->GrCtSetVelocity();
        else
            m_pScoreContext->GrCtSetTempo();
        if (m_pScoreContext->GrCtIsInvisible())
            OnRangeGraphicalControllers(kGrCtLineViewCommand);
    } else {
        OnRangeGraphicalControllers(m_pScoreContext->GrCtIsForegroundTransparent() ? kGrCtInvisibleCommand
                                                                                   : kGrCtLineViewCommand);
    }
    // Hidden-symbols mode is on exactly while the velocity curve shows.
    m_pScoreContext->m_bVelocityShown = m_pScoreContext->ComputeVelocityShown();
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    const bool hidden = (palettes->GetModeWord() & kHiddenSymbolsBit) != 0;
    if (hidden != m_pScoreContext->m_bVelocityShown) {
        palettes->Flags(kHiddenSymbolsBit, hidden ? 0 : kHiddenSymbolsBit);
        RearrangeAll(GetScore());
        Invalidate(1);
    }
    m_pScoreContext->m_bTempoShown = m_pScoreContext->ComputeTempoShown();
    RefreshAllViews();
    RefreshCursor();
}

void CQuillatone4View::OnUpdateGrCtDataView(CCmdUI* pCmdUI)
{
    if (m_pScoreContext == nullptr)
        return;
    if (pCmdUI->m_nID == kVelocityCurveCommand) {
        m_pScoreContext->m_bVelocityShown = m_pScoreContext->ComputeVelocityShown();
        pCmdUI->SetRadio(m_pScoreContext->m_bVelocityShown);
    } else {
        m_pScoreContext->m_bTempoShown = m_pScoreContext->ComputeTempoShown();
        pCmdUI->SetRadio(m_pScoreContext->m_bTempoShown);
    }
}

void CQuillatone4View::OnRangeGrCtNormalizeVelocity(unsigned int nID)
{
    if (m_pScoreContext == nullptr || nID < kFirstNormalizeVelocityCommand || nID > kFirstNormalizeVelocityCommand + 3)
        return;
    const double factor = 0.2 * static_cast<double>(nID - kFirstNormalizeVelocityCommand + 1);
    ScopedWaitCursor wait(this);
    if (m_pScoreContext->NormalizeVelocity(factor))
        RefreshAllViews();
}

void CQuillatone4View::OnRangeGrCtNormalizeTempo(unsigned int nID)
{
    if (m_pScoreContext == nullptr || nID < kFirstNormalizeTempoCommand || nID > kFirstNormalizeTempoCommand + 3)
        return;
    const double factor = 0.2 * static_cast<double>(nID - kFirstNormalizeTempoCommand + 1);
    ScopedWaitCursor wait(this);
    if (m_pScoreContext->NormalizeTempo(factor)) {
        m_pScoreContext->RecreateSystemRectanglesForTempoController();
        RefreshAllViews();
    }
}

void CQuillatone4View::OnRangeGrCtReset(unsigned int nID)
{
    if (m_pScoreContext == nullptr)
        return;
    ScopedWaitCursor wait(this);
    const bool velocity = nID == kResetVelocityCommand;
    const bool changed = velocity ? m_pScoreContext->ClearVelocity() : m_pScoreContext->ClearTempo();
    if (changed) {
        RefreshAllViews();
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            frame->ShowPrompt(velocity ? QObject::tr("The notes play at the velocities of their dynamics again.")
                                       : QObject::tr("The score plays at the tempo of its marks again."));
        return;
    }
    // Nothing of the score's own to take back: the user is told so.
    AfxMessageBox((velocity ? QObject::tr("The score has no velocities of its own to reset: its notes already play "
                                          "at the velocities of their dynamics.")
                            : QObject::tr("The score has no tempo changes of its own to reset: it already plays at "
                                          "the tempo of its marks."))
                      .toUtf8()
                      .constData(),
                  MB_OK | MB_ICONINFORMATION);
}

} // namespace qn
