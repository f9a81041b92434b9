// Least bodies of the display, structure, dialog and export commands until
// their own files come.
#include "Quillatone4View.h"

#include "Mac/MacMFC/Window/CmdUI.h"
#include "Quillatone4Doc.h"
#include "Score/Editor/ScoreContext.h"
#include "Score/Structure/Score.h"

namespace qn {

void CQuillatone4View::OnFileSave()
{
    if (m_pScoreContext != nullptr)
        m_pScoreContext->FinishTextEditing(true);
    if (CQuillatone4Doc* doc = GetDocument())
        doc->OnFileSave();
}

void CQuillatone4View::OnUpdateFileSave(CCmdUI*) {}

void CQuillatone4View::OnFileSaveAs()
{
    if (m_pScoreContext != nullptr)
        m_pScoreContext->FinishTextEditing(true);
    if (CQuillatone4Doc* doc = GetDocument())
        doc->OnFileSaveAs();
}

void CQuillatone4View::OnUpdateFileSaveAs(CCmdUI*) {}

void CQuillatone4View::OnFileSaveAsWav() {}

void CQuillatone4View::OnUpdateFileSaveAsWav(CCmdUI*) {}

void CQuillatone4View::OnExportToMP3() {}

void CQuillatone4View::OnUpdateExportToMP3(CCmdUI*) {}

void CQuillatone4View::OnFileSaveAsMusicXML() {}

void CQuillatone4View::OnUpdateFileSaveAsMusicXML(CCmdUI*) {}

void CQuillatone4View::OnHorizontalView() {}

void CQuillatone4View::OnUpdateHorizontalView(CCmdUI* pCmdUI)
{
    CScore* score = GetScore();
    pCmdUI->Enable(1);
    pCmdUI->SetRadio(score != nullptr && score->GetViewMode() == kViewHorizontal ? 1 : 0);
}

void CQuillatone4View::OnVerticalView() {}

void CQuillatone4View::OnUpdateVerticalView(CCmdUI* pCmdUI)
{
    CScore* score = GetScore();
    pCmdUI->Enable(1);
    pCmdUI->SetRadio(score != nullptr && score->GetViewMode() == kViewVertical ? 1 : 0);
}

void CQuillatone4View::OnFacingView() {}

void CQuillatone4View::OnUpdateFacingView(CCmdUI* pCmdUI)
{
    CScore* score = GetScore();
    pCmdUI->Enable(1);
    pCmdUI->SetRadio(score != nullptr && score->GetViewMode() == kViewFacing ? 1 : 0);
}

void CQuillatone4View::OnLongView() {}

void CQuillatone4View::OnUpdateLongView(CCmdUI* pCmdUI)
{
    CScore* score = GetScore();
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(score != nullptr && score->GetViewMode() == kViewLong ? 1 : 0);
}

void CQuillatone4View::OnShowActiveStaff() {}

void CQuillatone4View::OnUpdateShowActiveStaff(CCmdUI*) {}

void CQuillatone4View::OnShowMargins() {}

void CQuillatone4View::OnUpdateShowMargins(CCmdUI*) {}

void CQuillatone4View::OnShowErrors() {}

void CQuillatone4View::OnUpdateShowErrors(CCmdUI*) {}

void CQuillatone4View::OnShowMeasureNumbers() {}

void CQuillatone4View::OnUpdateShowMeasureNumbers(CCmdUI*) {}

void CQuillatone4View::OnRangeShowVoiceName(unsigned int) {}

void CQuillatone4View::OnUpdateRangeShowVoiceName(CCmdUI*) {}

void CQuillatone4View::OnRangeVoiceColors(unsigned int) {}

void CQuillatone4View::OnUpdateRangeVoiceColors(CCmdUI*) {}

void CQuillatone4View::OnVoiceMode() {}

void CQuillatone4View::OnUpdateVoiceMode(CCmdUI*) {}

void CQuillatone4View::OnColorVoice() {}

void CQuillatone4View::OnPlayAsWritten() {}

void CQuillatone4View::OnUpdatePlayAsWritten(CCmdUI*) {}

void CQuillatone4View::OnImageInfo() {}

void CQuillatone4View::OnUpdateImageInfo(CCmdUI*) {}

void CQuillatone4View::OnPaletteSelector() {}

void CQuillatone4View::OnUpdatePaletteSelector(CCmdUI*) {}

void CQuillatone4View::OnPaletteStack() {}

void CQuillatone4View::OnUpdatePaletteStack(CCmdUI*) {}

void CQuillatone4View::OnRangeOpenSymbolSelectorPage(unsigned int) {}

void CQuillatone4View::OnSystemInsertAbove() {}

void CQuillatone4View::OnSystemInsertBelow() {}

void CQuillatone4View::OnSystemRemove() {}

void CQuillatone4View::OnStaffInsertAbove() {}

void CQuillatone4View::OnUpdateStaffInsertAbove(CCmdUI*) {}

void CQuillatone4View::OnStaffInsertBelow() {}

void CQuillatone4View::OnUpdateStaffInsertBelow(CCmdUI*) {}

void CQuillatone4View::OnStaffRemove() {}

void CQuillatone4View::OnUpdateStaffRemove(CCmdUI*) {}

void CQuillatone4View::OnPartInsertAbove() {}

void CQuillatone4View::OnPartInsertBelow() {}

void CQuillatone4View::OnPartDelete() {}

void CQuillatone4View::OnUpdatePartDelete(CCmdUI*) {}

void CQuillatone4View::OnOssiaInsertAbove() {}

void CQuillatone4View::OnOssiaInsertBelow() {}

void CQuillatone4View::OnOssiaRemove() {}

void CQuillatone4View::OnUpdateOssiaRemove(CCmdUI*) {}

void CQuillatone4View::OnBracket_PS(unsigned int) {}

void CQuillatone4View::OnUpdateBracket_PS(CCmdUI*) {}

void CQuillatone4View::OnScoreProperties() {}

void CQuillatone4View::OnBeamNotes() {}

void CQuillatone4View::OnFlipStems() {}

void CQuillatone4View::OnSplitVoices() {}

void CQuillatone4View::OnVerticalAlignment() {}

void CQuillatone4View::OnSwapStems() {}

void CQuillatone4View::OnHalfBeamDirection() {}

void CQuillatone4View::OnDeleteSelectedArticulations() {}

void CQuillatone4View::OnDefaultVoices() {}

void CQuillatone4View::OnUpdateDefaultVoices(CCmdUI*) {}

void CQuillatone4View::OnRangeGraphicalControllers(unsigned int) {}

void CQuillatone4View::OnUpdateRangeGraphicalControllers(CCmdUI*) {}

void CQuillatone4View::OnGrCtDataView(unsigned int) {}

void CQuillatone4View::OnUpdateGrCtDataView(CCmdUI*) {}

void CQuillatone4View::OnRangeGrCtNormalizeVelocity(unsigned int) {}

void CQuillatone4View::OnRangeGrCtNormalizeTempo(unsigned int) {}

void CQuillatone4View::OnRangeGrCtReset(unsigned int) {}

void CQuillatone4View::OnImageAssociate() {}

void CQuillatone4View::OnAutomaticDrumTrack() {}

void CQuillatone4View::OnScoreHeader() {}

void CQuillatone4View::OnMasterPercussionMap() {}

void CQuillatone4View::OnUpdateMasterPercussionMap(CCmdUI*) {}

void CQuillatone4View::OnRelink() {}

void CQuillatone4View::OnSpacing() {}

void CQuillatone4View::OnStaffProperties() {}

void CQuillatone4View::OnStaffPropertiesTAB() {}

void CQuillatone4View::OnGoto() {}

void CQuillatone4View::OnAddEmptyPages() {}

void CQuillatone4View::OnUnifyScore() {}

void CQuillatone4View::OnFormatScore() {}

void CQuillatone4View::OnEditGuchLibrary() {}

} // namespace qn
