// The score view's command table: every command of a score window that the
// view handles, in the order of registration, and the switch to the
// note-editor tab after the editing commands.
#include "Quillatone4View.h"

#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <QtCore/QObject>

namespace qn {

namespace {

using V = CQuillatone4View;

// A command with a plain handler, with or without update handler.
V::CommandEntry Cmd(unsigned int id, void (V::*handler)(), void (V::*update)(CCmdUI*) = nullptr)
{
    return V::CommandEntry{id, id, handler, nullptr, update};
}

// Commands first to last, each handed its own id.
V::CommandEntry Range(unsigned int first, unsigned int last, void (V::*handler)(unsigned int),
                      void (V::*update)(CCmdUI*) = nullptr)
{
    return V::CommandEntry{first, last, nullptr, handler, update};
}

} // namespace

const std::vector<V::CommandEntry>& CQuillatone4View::CommandTable()
{
    static const std::vector<CommandEntry> table = {
        Cmd(57603, &V::OnFileSave, &V::OnUpdateFileSave),
        Cmd(57604, &V::OnFileSaveAs, &V::OnUpdateFileSaveAs),
        Range(63580, 63585, &V::OnRangeShowVoiceName, &V::OnUpdateRangeShowVoiceName),
        Cmd(64349, &V::OnPaletteSelector, &V::OnUpdatePaletteSelector),
        Cmd(64703, &V::OnPaletteStack, &V::OnUpdatePaletteStack),
        Range(64759, 64772, &V::OnRangeOpenSymbolSelectorPage),
        Range(16400, 16578, &V::OnRangeEMFPaletteCommands, &V::OnUpdateRangeEMFPaletteCommands),
        Cmd(kNextPageCommand, &V::OnNextPage, &V::OnUpdateNextPage),
        Cmd(kPrevPageCommand, &V::OnPrevPage, &V::OnUpdatePrevPage),
        Range(64776, 64776, &V::OnRangeChangeZoomWndView, &V::OnUpdateRangeChangeZoomWndView),
        Range(64777, 64777, &V::OnRangeChangeZoomWndView, &V::OnUpdateRangeChangeZoomWndView),
        Range(285, 285, &V::OnRangeZoomWnd, &V::OnUpdateRangeZoomWnd),
        Range(286, 286, &V::OnRangeZoomWnd, &V::OnUpdateRangeZoomWnd),
        Range(287, 287, &V::OnRangeZoomWnd, &V::OnUpdateRangeZoomWnd),
        Range(288, 288, &V::OnRangeZoomWnd, &V::OnUpdateRangeZoomWnd),
        Cmd(33159, &V::OnEmfModeHidden, &V::OnUpdateEmfModeHidden),
        Cmd(32834, &V::OnEmfModeInsert, &V::OnUpdateEmfModeInsert),
        Cmd(32845, &V::OnEmfModeInsert),
        Cmd(32848, &V::OnQkDot),
        Cmd(32849, &V::OnQkTie),
        Cmd(32850, &V::OnQkBeam),
        Cmd(32879, &V::OnQkSingleCluster),
        Cmd(32836, &V::OnEmfModeDelete, &V::OnUpdateEmfModeDelete),
        Cmd(32878, &V::OnQkDelete),
        Cmd(32957, &V::OnEmfEditShape, &V::OnUpdateEmfEditShape),
        Cmd(32855, &V::OnEmfSelect, &V::OnUpdateEmfSelect),
        Cmd(33186, &V::OnEmfArrow, &V::OnUpdateEmfArrow),
        Cmd(33207, &V::OnEmfHand, &V::OnUpdateEmfHand),
        Cmd(32918, &V::OnShowActiveStaff, &V::OnUpdateShowActiveStaff),
        Cmd(64310, &V::OnShowMargins, &V::OnUpdateShowMargins),
        Cmd(32960, &V::OnShowErrors, &V::OnUpdateShowErrors),
        Cmd(63506, &V::OnEmfModeAutoBeams, &V::OnUpdateEmfModeAutoBeams),
        Cmd(63505, &V::OnEmfModeAutoPunctuation, &V::OnUpdateEmfModeAutoPunctuation),
        Cmd(902, &V::OnLongView, &V::OnUpdateLongView),
        Cmd(904, &V::OnHorizontalView, &V::OnUpdateHorizontalView),
        Cmd(905, &V::OnVerticalView, &V::OnUpdateVerticalView),
        Cmd(903, &V::OnFacingView, &V::OnUpdateFacingView),
        Cmd(32830, &V::OnSystemInsertBelow),
        Cmd(32827, &V::OnSystemInsertAbove),
        Cmd(32833, &V::OnSystemRemove),
        Cmd(57642, &V::OnEditSelectAll),
        Cmd(32921, &V::OnStaffRemove, &V::OnUpdateStaffRemove),
        Cmd(64774, &V::OnStaffInsertAbove, &V::OnUpdateStaffInsertAbove),
        Cmd(64775, &V::OnStaffInsertBelow, &V::OnUpdateStaffInsertBelow),
        Cmd(32828, &V::OnPartInsertAbove),
        Cmd(32829, &V::OnPartInsertBelow),
        Cmd(32831, &V::OnPartDelete, &V::OnUpdatePartDelete),
        Cmd(33213, &V::OnOssiaInsertAbove),
        Cmd(33214, &V::OnOssiaInsertBelow),
        Cmd(33215, &V::OnOssiaRemove, &V::OnUpdateOssiaRemove),
        Cmd(57634, &V::OnEditCopy),
        Cmd(57635, &V::OnEditCut),
        Cmd(57637, &V::OnEditPaste),
        Cmd(57639, &V::OnEditPasteReplace),
        Cmd(32815, &V::OnImageInfo, &V::OnUpdateImageInfo),
        Range(32980, 32983, &V::OnRangeGraphicalControllers, &V::OnUpdateRangeGraphicalControllers),
        Range(32988, 32988, &V::OnGrCtDataView, &V::OnUpdateGrCtDataView),
        Range(32989, 32989, &V::OnGrCtDataView, &V::OnUpdateGrCtDataView),
        Cmd(63546, &V::OnApplyAutoBeamsToSelectedMeasures),
        Cmd(63545, &V::OnApplyAutoSpaceToSelectedMeasures),
        Cmd(32770, &V::OnPlayAsWritten, &V::OnUpdatePlayAsWritten),
        Cmd(35025, &V::OnSpacing),
        Cmd(35027, &V::OnStaffProperties),
        Cmd(33225, &V::OnStaffPropertiesTAB),
        Cmd(32939, &V::OnRelink),
        Cmd(32819, &V::OnSystemManager),
        Cmd(32945, &V::OnBracketOptions),
        Range(32951, 32953, &V::OnBracket_PS, &V::OnUpdateBracket_PS),
        Cmd(32776, &V::OnBeamNotes),
        Cmd(32837, &V::OnFlipStems),
        Cmd(32936, &V::OnSplitVoices),
        Cmd(32901, &V::OnVerticalAlignment),
        Cmd(63502, &V::OnSwapStems),
        Cmd(63547, &V::OnHalfBeamDirection),
        Cmd(32900, &V::OnDeleteSelectedArticulations),
        Cmd(32888, &V::OnScoreHeader),
        Cmd(36500, &V::OnTextStyles),
        Cmd(22446, &V::OnMasterPercussionMap, &V::OnUpdateMasterPercussionMap),
        Cmd(32876, &V::OnGoto),
        Cmd(32853, &V::OnUnifyScore),
        Cmd(32851, &V::OnTranspose),
        Cmd(32947, &V::OnFormatScore),
        Cmd(33190, &V::OnPageSetup),
        Cmd(33174, &V::OnAutomaticDrumTrack),
        Cmd(906, &V::OnAddEmptyPages),
        Cmd(57643, &V::OnEditUndo, &V::OnUpdateEditUndo),
        Cmd(34110, &V::OnEditUndoNarrow, &V::OnUpdateEditUndo),
        Cmd(57644, &V::OnEditRedo, &V::OnUpdateEditRedo),
        Cmd(34111, &V::OnEditRedoNarrow, &V::OnUpdateEditRedo),
        Cmd(375, &V::OnImgzoom, &V::OnUpdateImgzoom),
        Cmd(57632, &V::OnEditClear),
        Cmd(149, &V::OnEditGuchLibrary),
        Cmd(32892, &V::OnDefaultVoices, &V::OnUpdateDefaultVoices),
        Cmd(36501, &V::OnInstrumentTemplates),
        Cmd(32839, &V::OnVoiceNum, &V::OnUpdateVoiceNum),
        Cmd(33189, &V::OnVoiceMode, &V::OnUpdateVoiceMode),
        Cmd(32933, &V::OnColorVoice),
        Range(64754, 64758, &V::OnRangeSetVoice),
        Range(115, 117, &V::OnRangeVoiceColors, &V::OnUpdateRangeVoiceColors),
        Cmd(32814, &V::OnImageAssociate),
        Cmd(2, &V::OnCancel),
        Range(32991, 32991, &V::OnRangeGrCtReset),
        Range(32992, 32992, &V::OnRangeGrCtReset),
        Range(33140, 33143, &V::OnRangeGrCtNormalizeVelocity),
        Range(33144, 33147, &V::OnRangeGrCtNormalizeTempo),
        Cmd(63543, &V::OnLyricShow, &V::OnUpdateLyricShow),
        Cmd(63544, &V::OnLyricHide, &V::OnUpdateLyricHide),
        Cmd(35024, &V::OnDocumentSettings),
        Cmd(32925, &V::OnFileSaveAsMusicXML, &V::OnUpdateFileSaveAsMusicXML),
        Cmd(63591, &V::OnShowMeasureNumbers, &V::OnUpdateShowMeasureNumbers),
        Cmd(32821, &V::OnScoreProperties),
        Cmd(22464, &V::OnProgramChange, &V::OnUpdateProgramChange),
    };
    return table;
}

const std::vector<unsigned int>& CQuillatone4View::NoteEditorTabCommands()
{
    static const std::vector<unsigned int> commands = {32850, 32776, 32845, 32848, 63547, 32900, 32936, 16456,
                                                       63502, 32855, 32837, 32853, 32849, 32878, 32901, 32879};
    return commands;
}

void CQuillatone4View::RegisterActions(QNQtActionManager& registry)
{
    // A null update handler gives the registry's default (enabled).
    for (const CommandEntry& entry : CommandTable()) {
        for (unsigned int id = entry.first; id <= entry.last; ++id) {
            if (entry.range != nullptr)
                registry.RegisterAction<V>(id, [range = entry.range, id](V* view) { (view->*range)(id); },
                                           entry.update);
            else
                registry.RegisterAction<V>(id, entry.plain, entry.update);
        }
    }
    // After the command's own dispatch and the refresh of command states
    // (connected when the action was made), whichever target ran it.
    for (unsigned int id : NoteEditorTabCommands())
        if (QNQtAction* action = registry.GetAction(id))
            QObject::connect(action, &QAction::triggered, action, [] { CQuillatone4View::ShowNoteEditorTab(); });
}

} // namespace qn
