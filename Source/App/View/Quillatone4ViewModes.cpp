// The score view: edit modes, palette tools, the voice tool, the clipboard,
// erase, select all, undo and redo.  The tool and mode state is the
// palettes' (one for every view); the editing is the context's and the
// document's undo manager's.
#include "Quillatone4View.h"

#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "MIDI/Model/MidiModel.h"
#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "App/Application/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Operations/ImageAssociationOperation.h"
#include "Score/Editor/Clipboard.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Editor/Selection.h"
#include "Undo/EditExtent.h"
#include "Score/Structure/Score.h"

#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>

#include <cstdint>

namespace qn {

namespace {

// The program-change command shows the state of its palette command.
constexpr unsigned int kProgramChangeTool = 16576;
// The lyric tool, disabled while lyrics are not shown.
constexpr unsigned int kLyricTool = 16530;
// Strings of the hidden-symbols hint: title, text, check box.
constexpr unsigned int kApplicationTitle = 57344;
constexpr unsigned int kHiddenHintText = 132;
constexpr unsigned int kDoNotShowAgain = 30;
// The Set Voice popup and the colouring of notes (bits 0-1 of hidden
// setting 160: 0 black, 1 by voice, 2 by part).
constexpr unsigned int kSetVoiceMenu = 64754;
constexpr unsigned int kFirstVoiceCommand = 64753;
constexpr unsigned int kColourByVoice = 1;
// Delete, as a key.
constexpr unsigned int kKeyDelete = 46;
constexpr unsigned int kUndoCommand = 57643;
constexpr unsigned int kRedoCommand = 57644;

CEMFPalettes& Palettes()
{
    return *CEMFPalettes::GetInstance();
}

uint32_t Mode()
{
    return Palettes().GetModeWord();
}

int VoiceColouring()
{
    return static_cast<int>(CGProperties::GetHiddenDword(CQuillatone4View::kVoiceColoursSetting, 1) & 3);
}

} // namespace

void CQuillatone4View::ShowNoteEditorTab()
{
    CMainFrame* main = CMainFrame::Get();
    if (main != nullptr && main->GetTabBar() != nullptr)
        main->GetTabBar()->SetCurrentTab(CBlueTabBar::kNoteEditor);
}

// ---------------------------------------------------------------------------
// Palette tools

void CQuillatone4View::OnRangeEMFPaletteCommands(unsigned int nID)
{
    CEMFPalettes& palettes = Palettes();
    palettes.ChooseCommand(nID);
    if (m_pScoreContext != nullptr && m_pScoreContext->GetActiveTextEditor() != nullptr)
        m_pScoreContext->FinishTextEditing(true);
    palettes.StoreState();
    palettes.UpdateStackPaletteBar(false);
    ShowNoteEditorTab();
    if (CMainFrame* main = CMainFrame::Get())
        if (CPaletteSelectorDlg* selector = main->GetPaletteSelector())
            selector->SetCurrentPageForCommand(nID);
    RefreshCursor();
}

void CQuillatone4View::OnUpdateRangeEMFPaletteCommands(CCmdUI* pCmdUI)
{
    const uint8_t state = Palettes().GetCommandState(pCmdUI->m_nID);
    const uint8_t both = CEMFPalettes::kChecked | CEMFPalettes::kEnabled;
    pCmdUI->SetCheck((state & both) == both ? 1 : 0);
    bool enabled = (state & CEMFPalettes::kEnabled) != 0;
    CQuillatone4Doc* doc = GetDocument();
    if (pCmdUI->m_nID == kLyricTool && doc != nullptr && doc->GetPropertyValue_int(kLyricAppearanceSetting) == 1)
        enabled = false;
    pCmdUI->Enable(enabled ? 1 : 0);
}

void CQuillatone4View::OnProgramChange()
{
    OnRangeEMFPaletteCommands(kProgramChangeTool);
}

void CQuillatone4View::OnUpdateProgramChange(CCmdUI* pCmdUI)
{
    // The same command state, asked as the palette command.
    const unsigned int id = pCmdUI->m_nID;
    pCmdUI->m_nID = kProgramChangeTool;
    OnUpdateRangeEMFPaletteCommands(pCmdUI);
    pCmdUI->m_nID = id;
}

// ---------------------------------------------------------------------------
// Edit modes

// Sets one mode of the mode mask, then the cursor and every view.
static void SetMode(CQuillatone4View* view, uint32_t mode)
{
    Palettes().Flags(CEMFPalettes::kEditModeMask, mode);
    view->RefreshCursor();
    view->RefreshAllViews();
}

// A toggle that remembers the mode before it: off again, the mode saved
// in the top palette state comes back (insert when that was this mode).
static void ToggleMode(CQuillatone4View* view, uint32_t mode)
{
    CEMFPalettes& palettes = Palettes();
    if ((palettes.GetModeWord() & mode) != 0) {
        palettes.RestoreMode();
        if ((palettes.GetModeWord() & mode) != 0)
            palettes.Flags(CEMFPalettes::kEditModeMask, CQuillatone4View::kModeInsert);
    } else {
        palettes.StoreMode();
        palettes.Flags(CEMFPalettes::kEditModeMask, mode);
    }
    view->RefreshCursor();
    view->RefreshAllViews();
}

static void RadioOnBit(CCmdUI* pCmdUI, uint32_t bit)
{
    pCmdUI->SetRadio((Mode() & bit) != 0 ? 1 : 0);
}

static void CheckOnBit(CCmdUI* pCmdUI, uint32_t bit)
{
    pCmdUI->SetCheck((Mode() & bit) != 0 ? 1 : 0);
}

void CQuillatone4View::OnEmfModeInsert()
{
    Palettes().EnterInsertMode();
    RefreshCursor();
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateEmfModeInsert(CCmdUI* pCmdUI)
{
    RadioOnBit(pCmdUI, kModeInsert);
}

void CQuillatone4View::OnEmfModeDelete()
{
    SetMode(this, kModeDelete);
}

void CQuillatone4View::OnUpdateEmfModeDelete(CCmdUI* pCmdUI)
{
    RadioOnBit(pCmdUI, kModeDelete);
}

void CQuillatone4View::OnEmfArrow()
{
    SetMode(this, kModeArrow);
}

void CQuillatone4View::OnUpdateEmfArrow(CCmdUI* pCmdUI)
{
    RadioOnBit(pCmdUI, kModeArrow);
}

void CQuillatone4View::OnEmfHand()
{
    SetMode(this, kModeHand);
}

void CQuillatone4View::OnUpdateEmfHand(CCmdUI* pCmdUI)
{
    RadioOnBit(pCmdUI, kModeHand);
}

void CQuillatone4View::OnEmfEditShape()
{
    ToggleMode(this, kModeEditShape);
}

void CQuillatone4View::OnUpdateEmfEditShape(CCmdUI* pCmdUI)
{
    RadioOnBit(pCmdUI, kModeEditShape);
}

void CQuillatone4View::OnEmfSelect()
{
    ToggleMode(this, kModeSelect);
}

void CQuillatone4View::OnUpdateEmfSelect(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    RadioOnBit(pCmdUI, kModeSelect);
}

void CQuillatone4View::OnQkDelete()
{
    CEMFPalettes& palettes = Palettes();
    if ((palettes.GetModeWord() & kModeDelete) != 0) {
        // Delete by group then takes every kind of symbol; pressed again,
        // the tool comes back.
        if (palettes.GetActiveCommand() != 0) {
            palettes.StoreState();
            palettes.UncheckAll(1);
        } else {
            palettes.RestoreState();
        }
    } else {
        OnEmfModeDelete();
    }
    RefreshCursor();
    RefreshAllViews();
}

void CQuillatone4View::OnEmfModeHidden()
{
    CEMFPalettes& palettes = Palettes();
    palettes.Flags(kModeHidden, (palettes.GetModeWord() ^ kModeHidden) & kModeHidden);
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    if ((palettes.GetModeWord() & kModeHidden) != 0 && app != nullptr &&
        app->GetPropertyValue_bool(kHiddenHintSetting)) {
        CCheckedMessageBox box(this);
        box.DoMessageBox(kApplicationTitle, kHiddenHintText, kDoNotShowAgain, MB_ICONINFORMATION, 0);
        app->SetPropertyValue_bool(kHiddenHintSetting, box.GetCheck() == 0);
    }
    RefreshCursor();
    if (CScore* score = GetScore())
        score->RearrangePages(nullptr);
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateEmfModeHidden(CCmdUI* pCmdUI)
{
    RadioOnBit(pCmdUI, kModeHidden);
}

void CQuillatone4View::OnEmfModeAutoBeams()
{
    Palettes().Flags(kModeAutoBeaming, (Mode() ^ kModeAutoBeaming) & kModeAutoBeaming);
}

void CQuillatone4View::OnUpdateEmfModeAutoBeams(CCmdUI* pCmdUI)
{
    CheckOnBit(pCmdUI, kModeAutoBeaming);
}

void CQuillatone4View::OnEmfModeAutoPunctuation()
{
    Palettes().Flags(kModeAutoSpacing, (Mode() ^ kModeAutoSpacing) & kModeAutoSpacing);
}

void CQuillatone4View::OnUpdateEmfModeAutoPunctuation(CCmdUI* pCmdUI)
{
    CheckOnBit(pCmdUI, kModeAutoSpacing);
}

// ---------------------------------------------------------------------------
// Voices

void CQuillatone4View::OnVoiceNum()
{
    if ((Mode() & kModeVoiceNumber) == 0) {
        Palettes().Flags(CEMFPalettes::kEditModeMask, kModeVoiceNumber);
        RefreshCursor();
    }
    QNQtActionManager::Get().UpdateCommandUI();
    if (CWinApp* app = AfxGetApp())
        app->OnIdle(0);

    CMenu menu;
    if (!menu.LoadMenu(kSetVoiceMenu))
        return;
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    const QList<QAction*> items = menu.actions();
    for (int i = 0; i < 4 && i < items.size(); ++i) {
        const unsigned int colour =
            app != nullptr ? static_cast<unsigned int>(app->GetPropertyValue_int(kFirstVoiceColourSetting + i)) : 0;
        QPixmap swatch(16, 16);
        swatch.fill(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        items[i]->setIcon(QIcon(swatch));
    }
    CRect button = CMainFrame::Get() != nullptr ? CMainFrame::Get()->GetVoiceColorButtonRect() : CRect(0, 0, 0, 0);
    menu.TrackPopupMenu(0, button.left, button.bottom, this);
    menu.DestroyMenu();
}

void CQuillatone4View::OnUpdateVoiceNum(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck((Mode() & kModeVoiceNumber) != 0 ? 1 : 0);
    pCmdUI->Enable(VoiceColouring() == static_cast<int>(kColourByVoice) ? 1 : 0);
}

void CQuillatone4View::OnRangeSetVoice(unsigned int nID)
{
    // 64754 to 64758: voices 1 to 5 (the fifth has no menu item).
    const int voice = static_cast<int>(nID - kFirstVoiceCommand);
    if (m_pScoreContext != nullptr)
        m_pScoreContext->SetCurrentVoice(voice);
    if (CMainFrame* main = CMainFrame::Get())
        main->SetVoiceMode(voice, VoiceColouring() != 0);
}

// ---------------------------------------------------------------------------
// Selection and clipboard

void CQuillatone4View::OnEditSelectAll()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->SelectAllInCurrPart(-1, -1, -1);
    m_pScoreContext->SetSelectionBitmapRectToWholeCurrentPage();
    if (CSelection* selection = m_pScoreContext->GetSelection())
        selection->Select();
    RefreshAllViews();
}

void CQuillatone4View::OnEditCopy()
{
    if (m_pScoreContext != nullptr)
        m_pScoreContext->CopySelection();
}

void CQuillatone4View::OnEditCut()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->Cut();
    RefreshAllViews();
}

// Paste and paste-and-replace: into the text being edited, else the paste
// tool (the paste happens at the next click into the score).
static void Paste(CQuillatone4View* view, uint32_t tool)
{
    CScoreContext* context = view->GetScoreContext();
    if (context == nullptr)
        return;
    if (context->GetActiveTextEditor() != nullptr) {
        context->PasteText();
    } else {
        CQuillatone4App* app = CQuillatone4App::GetInstance();
        if (app != nullptr && app->GetClipboard() != nullptr)
            app->GetClipboard()->SetShowDialog(true);
        if ((Mode() & tool) == 0) {
            Palettes().Flags(CEMFPalettes::kEditModeMask, tool);
            view->RefreshCursor();
        }
    }
    view->RefreshAllViews();
}

void CQuillatone4View::OnEditPaste()
{
    Paste(this, kModePaste);
}

void CQuillatone4View::OnEditPasteReplace()
{
    Paste(this, kModePasteReplace);
}

void CQuillatone4View::OnEditClear()
{
    if (m_pScoreContext == nullptr)
        return;
    if (m_pScoreContext->ProcessKey(kKeyDelete, 0)) {
        Invalidate(1);
        return;
    }
    m_pScoreContext->DeleteSelected();
    if (CScore* score = GetScore())
        score->RearrangePages(nullptr);
    RefreshAllViews();
}

// ---------------------------------------------------------------------------
// Undo and redo

// After steps of the history: the systems they changed (or the whole
// score) measured, set up and laid out again, the MIDI measures that
// marked performed (here, not in the next edit, which would otherwise pay
// for them), every view refreshed.
static void AfterHistoryStep(CQuillatone4View* view, const CEditExtent& extent)
{
    CScore* score = view->GetScore();
    if (score != nullptr) {
        CDC* dc = view->GetDrawingContext();
        score->RearrangePagesAfterHistoryStep(extent, dc);
        if (dc != nullptr)
            view->ReleaseDrawingContext(dc);
        if (CQuillatone4Doc* doc = view->GetDocument())
            if (CMidi* midi = doc->GetMidi())
                midi->RecalculateAllParts(false);
    }
    view->RefreshAllViews();
}

bool CQuillatone4View::StepHistory(bool undo, int steps)
{
    CQuillatone4Doc* doc = GetDocument();
    if (doc == nullptr)
        return false;
    CUndoManager& history = doc->GetUndoManager();
    // A step that gives the pages other scans has the image pane's
    // pictures made again.
    CScore* score = GetScore();
    const COpImageAssociation::Associations scans =
        score != nullptr ? CurrentAssociations(*score) : COpImageAssociation::Associations();
    CEditExtent extent;
    for (int i = 0; i < steps; ++i) {
        if (!(undo ? history.Undo() : history.Redo()))
            break;
        extent.Merge(history.GetLastStepExtent());
    }
    AfterHistoryStep(this, extent);
    if (score != nullptr && GetScore() == score && CurrentAssociations(*score) != scans)
        doc->UpdateAllViews(nullptr, kHintZoomedImages, nullptr);
    return true;
}

void CQuillatone4View::OnEditUndo()
{
    StepHistory(true, 1);
}

void CQuillatone4View::OnEditRedo()
{
    StepHistory(false, 1);
}

void CQuillatone4View::OnEditUndoNarrow()
{
    if (CMainFrame* main = CMainFrame::Get())
        main->OnToolbarDropDown(kUndoCommand, this);
}

void CQuillatone4View::OnEditRedoNarrow()
{
    if (CMainFrame* main = CMainFrame::Get())
        main->OnToolbarDropDown(kRedoCommand, this);
}

void CQuillatone4View::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    CQuillatone4Doc* doc = GetDocument();
    pCmdUI->Enable(doc != nullptr && doc->GetUndoManager().CanUndo() ? 1 : 0);
}

void CQuillatone4View::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    CQuillatone4Doc* doc = GetDocument();
    pCmdUI->Enable(doc != nullptr && doc->GetUndoManager().CanRedo() ? 1 : 0);
}

} // namespace qn
