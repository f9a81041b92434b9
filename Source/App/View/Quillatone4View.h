// The score view: the page view of a score document.  It shows the laid-out
// pages of the document's score (or, as the image pane of a split editor
// frame, the scanned page images), draws a ruler along its top and its left
// edge, hands painting to its editing context (qn::CScoreContext), keeps its
// context and the other pane in step with zoom and scrolling, steps from
// page to page and writes the page, paper-size and zoom texts into its
// frame's status bar.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Editor/EMFPalettes.h"
#include "UI/Views/QNRuler.h"
#include "UI/Views/EMFSplitter.h"
#include "Score/Pagging/ScoreContext.h"
#include "UI/Views/ScrollZoomView.h"
#include "UI/Views/ZoomWnd.h"

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

namespace qn {

class CCmdUI;
class CDrumPatternBanner;
class CMidiTrack;
class CPlayHighlight;
class CPointEx;
class CQuillatone4Doc;
class CScore;
class CScoreContext;
class CStatusBarMac;
class QNQtActionManager;

class CQuillatone4View : public CScrollZoomView, public CEMFSplitterPane, public CScoreContextHost,
                         public CZoomWndServer
{
    DECLARE_DYNCREATE(CQuillatone4View)
public:
    // Timers of the view's window (one identifier space with its context's).
    static constexpr unsigned int kAutoSaveTimer = 1;
    static constexpr unsigned int kTextEditorTimer = 3;
    static constexpr unsigned int kFirstDisplayTimer = 5;
    static constexpr unsigned int kBusyRepaintTimer = 6;
    // Update hints.
    static constexpr long long kHintRefresh = 0;
    static constexpr long long kHintPlayHighlight = 1;
    static constexpr long long kHintZoomedImages = 3;
    static constexpr long long kHintTempoRectangles = 14;
    // Status-bar panes the view writes, and their sizes.
    static constexpr int kStatusPanes = 10;
    // The message pane: a hovered command's prompt, else the tool state.
    static constexpr int kPaneMessage = 0;
    static constexpr int kPanePage = 1;
    static constexpr int kPanePosition = 2;
    static constexpr int kPaneSize = 3;
    static constexpr int kPaneZoom = 9;
    // Page-step commands.
    // The ruler band above and left of the page area, in pixels.
    static constexpr int kRulerBand = 20;
    static constexpr unsigned int kNextPageCommand = 32808;
    static constexpr unsigned int kPrevPageCommand = 32807;
    // The background and its colour.
    static constexpr unsigned int kBackgroundColour = 0xCCCCCC;
    static constexpr unsigned int kPleaseWaitString = 63056;
    static constexpr unsigned int kPageFormatString = 24695;
    // Settings: page units (0 inches, 1 centimetres), the panes of a score
    // with page images (0 both, 1 images only, 2 score only), the voice
    // buttons.
    static constexpr unsigned int kPageUnitsSetting = 48;
    static constexpr unsigned int kViewPanesSetting = 8373;

    CQuillatone4View();
    ~CQuillatone4View() override;

    CQuillatone4Doc* GetDocument() const;
    CScore* GetScore() const;
    CScoreContext* GetScoreContext() const { return m_pScoreContext.get(); }

    // Panes: written by the splitter.  Count 2 and index 0 is the image
    // pane.
    int GetPaneIndex() const { return m_nPaneIndex; }
    int GetPaneCount() const { return m_nPaneCount; }
    void SetPane(int index, int count) override
    {
        m_nPaneIndex = index;
        m_nPaneCount = count;
    }
    bool IsImagePane() const { return m_nPaneCount == 2 && m_nPaneIndex == 0; }
    // In the overlay the score pane draws the page images over the score at
    // the given opacity.
    void SetOverlay(bool on, float scanShare) override;
    bool IsOverlay() const { return m_bOverlay; }
    // The splitter the view is a pane of (its parent window), or null.
    CEMFSplitter* GetSplitter() const;
    // A pane scrolls with its own bars.
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    // The other pane of two, or the view itself.
    CQuillatone4View* GetOtherPane() const;
    bool HasTwoPanes() const { return m_nPaneCount == 2; }
    CQNRuler& GetHorizontalRuler() { return m_rulerH; }
    CQNRuler& GetVerticalRuler() { return m_rulerV; }
    CDrumPatternBanner* GetDrumPatternBanner() const { return m_pBanner; }
    // The drawing context of the paint in progress, or null.
    CDC* GetCurrentDC() const { return m_pCurrentDC; }
    void SetSkipOverlays(bool skip) { m_bSkipOverlays = skip; }
    bool IsScrollSyncing() const { return m_bScrollSync; }

    // The frame's status bar, or null; every text the view writes goes
    // through SetStatusText.
    CStatusBarMac* GetStatusBar() const;
    void SetStatusText(int pane, const CString& text);
    // Panes 1 (" Page %d / %d") and 2 (the mouse on the current page in the
    // page units of setting 48).
    void StatusBarPage(int page, int count);
    void StatusBarPosition(const CPointEx& point);
    // The page, paper-size and zoom texts after a full update.
    void UpdateStatusBarTexts();
    // The page format of string 24695 cut to 31 bytes at a character
    // boundary; the English format when the cut lost a conversion.
    static CString PageFormat();
    static CString CutPageFormat(const CString& translated);

    void UpdateRulers();
    bool IsUsingTextInput();

    // Zoom and scrolling (the other pane follows).
    void Zoom(double zoom, CView* pSender, tagPOINT* point) override;
    void ZoomScroll(double zoom, CPoint point, int mode, bool passOn) override;
    void ZoomedScroll(CPoint point, int mode, bool passOn) override;
    CSize GetCurrentPageDimension() override;
    CPoint GetCurrentPageOrigin(bool zoomed) override;
    // Pages narrower than the usable area stand in its middle (the gap
    // before the first page counted on both sides); (0, 0) otherwise and
    // without a score.  Fixed by UpdateScrollSizes.
    CPoint GetContentShift() const override;
    // The scroll sizes from the workspace at the zoom: the workspace and a
    // quarter of the window more, or no sideways range where the pages
    // stand centred.  Nothing without a score context.
    void UpdateScrollSizes();
    double GetUnitSizeInSsdiu() override;
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt) override;

    // --- The command table (Quillatone4ViewRegistry.cpp) --------------------
    // One entry: a command or a range of commands (first to last), its
    // handler (plain, or for a range taking the command id) and its update
    // handler (null: enabled whenever a score view is active).
    struct CommandEntry
    {
        unsigned int first;
        unsigned int last;
        void (CQuillatone4View::*plain)();
        void (CQuillatone4View::*range)(unsigned int);
        void (CQuillatone4View::*update)(CCmdUI*);
    };
    // Every command of the view, in the order of registration.
    static const std::vector<CommandEntry>& CommandTable();
    // The commands whose trigger switches the main window to the
    // note-editor tab.
    static const std::vector<unsigned int>& NoteEditorTabCommands();
    // Registers the table in the registry, then connects the note-editor
    // tab switch.
    static void RegisterActions(QNQtActionManager& registry);
    // Switches the main window's tab bar to the note-editor tab.
    static void ShowNoteEditorTab();

    // --- Mouse, keys and quick commands (Quillatone4ViewInput.cpp) ---------
    // Palette mode bits the view reads and sets (the palettes' own, under
    // the names the view's code uses).
    static constexpr uint32_t kModeShift = CEMFPalettes::kModeShift;
    static constexpr uint32_t kModeInsert = CEMFPalettes::kModeInsert;
    static constexpr uint32_t kModeDelete = CEMFPalettes::kModeDelete;
    static constexpr uint32_t kModeSelect = CEMFPalettes::kModeSelect;
    static constexpr uint32_t kModeVoiceNumber = CEMFPalettes::kModeVoiceNumber;
    static constexpr uint32_t kModeImageZoom = CEMFPalettes::kModeZoom;
    static constexpr uint32_t kModePaste = CEMFPalettes::kModePaste;
    static constexpr uint32_t kModePasteReplace = CEMFPalettes::kModePasteReplace;
    static constexpr uint32_t kModeEditShape = CEMFPalettes::kModeNudge;
    static constexpr uint32_t kModeHidden = CEMFPalettes::kModeHidden;
    static constexpr uint32_t kModeArrow = CEMFPalettes::kModeArrow;
    static constexpr uint32_t kModeHand = CEMFPalettes::kModeHand;
    static constexpr uint32_t kModeAutoSpacing = CEMFPalettes::kModeAutoSpacing;
    static constexpr uint32_t kModeAutoBeaming = CEMFPalettes::kModeAutoBeaming;
    // The context menu of a right click in the arrow mode, and its title.
    static constexpr unsigned int kScorePropertiesMenu = 22502;
    static constexpr unsigned int kScorePropertiesTitle = 24764;
    // Document setting: lyrics shown (0) or not shown (1).
    static constexpr unsigned int kLyricAppearanceSetting = 8247;

    int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    // A click also makes the page under it current.
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnLButtonDblClk(unsigned int nFlags, CPoint point) override;
    void OnRButtonDown(unsigned int nFlags, CPoint point) override;
    void OnRButtonUp(unsigned int nFlags, CPoint point) override;
    void OnRButtonDblClk(unsigned int nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags) override;
    void OnKeyUp(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags) override;
    void OnChar(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags) override;
    // A client point as a page-area point (scroll added, ruler band taken).
    CPoint ToPageArea(const CPoint& client) const;
    // A page-area point as a client point.
    CPoint FromPageArea(const CPoint& pageArea) const;
    // A mouse gesture: remembers the score's fit-to-page flag; at its end a
    // lost fit-to-page shows the magnifier, and the play-range dialog gets
    // the document's MIDI model.
    void BeginScoreModify();
    void FinishScoreModify(bool);
    // Loads the cursor of the active palette command and sets it.
    void RedrawCursor(bool flag);
    // The context menu "Score Properties" at a client point.
    void ShowScoreProperties(const CPoint& point);
    // A ruler drag ended: the context applies it, every view is updated.
    void OnRulerChange(int marker, int position) override;
    void OnCancel();
    void OnQkDot();
    void OnQkTie();
    void OnQkBeam();
    void OnQkSingleCluster();
    void OnImgzoom();
    void OnUpdateImgzoom(CCmdUI* pCmdUI);
    void OnLyricShow();
    void OnLyricHide();
    void OnUpdateLyricShow(CCmdUI* pCmdUI);
    void OnUpdateLyricHide(CCmdUI* pCmdUI);
    void OnApplyAutoBeamsToSelectedMeasures();
    void OnApplyAutoSpaceToSelectedMeasures();
    void OnDocumentSettings();

    // --- Edit modes, tools and clipboard (Quillatone4ViewModes.cpp) --------
    // Application settings: the hint of the hidden-symbols mode, the voice
    // colours.
    static constexpr unsigned int kHiddenHintSetting = 1061;
    static constexpr unsigned int kFirstVoiceColourSetting = 1554;
    void OnRangeEMFPaletteCommands(unsigned int nID);
    void OnUpdateRangeEMFPaletteCommands(CCmdUI* pCmdUI);
    void OnProgramChange();
    void OnUpdateProgramChange(CCmdUI* pCmdUI);
    void OnEmfModeInsert();
    void OnUpdateEmfModeInsert(CCmdUI* pCmdUI);
    void OnEmfModeDelete();
    void OnUpdateEmfModeDelete(CCmdUI* pCmdUI);
    void OnQkDelete();
    void OnEmfModeHidden();
    void OnUpdateEmfModeHidden(CCmdUI* pCmdUI);
    void OnEmfEditShape();
    void OnUpdateEmfEditShape(CCmdUI* pCmdUI);
    void OnEmfSelect();
    void OnUpdateEmfSelect(CCmdUI* pCmdUI);
    void OnEmfArrow();
    void OnUpdateEmfArrow(CCmdUI* pCmdUI);
    void OnEmfHand();
    void OnUpdateEmfHand(CCmdUI* pCmdUI);
    void OnEmfModeAutoBeams();
    void OnUpdateEmfModeAutoBeams(CCmdUI* pCmdUI);
    void OnEmfModeAutoPunctuation();
    void OnUpdateEmfModeAutoPunctuation(CCmdUI* pCmdUI);
    void OnVoiceNum();
    void OnUpdateVoiceNum(CCmdUI* pCmdUI);
    void OnRangeSetVoice(unsigned int nID);
    void OnEditSelectAll();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditPasteReplace();
    void OnEditClear();
    // Undoes (or redoes) that many steps of the document's history, then
    // lays the score out again and refreshes every view; false without a
    // document.
    bool StepHistory(bool undo, int steps);
    void OnEditUndo();
    void OnEditUndoNarrow();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnEditRedo();
    void OnEditRedoNarrow();
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    // Cursor refresh: the palettes' cursor for the context's curve state,
    // then the view's own cursor handler for the client area, and the tool
    // state in the status bar.
    void RefreshCursor();
    // The status bar's message pane says what a click does now, from the
    // palettes' tool state (the one source of the current tool).
    void ShowToolInStatusBar();
    // Every view of the document is updated with hint 0.
    void RefreshAllViews();

    // --- The magnifier (Quillatone4ViewMagnifier.cpp) ----------------------
    static constexpr unsigned int kMagnifierImageCommand = 64776;
    static constexpr unsigned int kMagnifierScoreCommand = 64777;
    static constexpr unsigned int kMagnifierShowCommand = 288;
    // Points the magnifier at a page-area position of this view.
    void SetupZoomWnd(CPoint q);
    // Switches the magnifier's picture; false without a magnifier.
    bool ChangeZoomWndView(unsigned int command);
    void OnRangeChangeZoomWndView(unsigned int nID);
    void OnUpdateRangeChangeZoomWndView(CCmdUI* pCmdUI);
    void OnRangeZoomWnd(unsigned int nID);
    void OnUpdateRangeZoomWnd(CCmdUI* pCmdUI);
    // Paints the magnifier's content on its drawing context; true when it
    // painted.
    bool OnZoomWindowPaint(unsigned long long dc, long long) override;
    int GetZoomImageIndex() const { return m_nZoomImageIndex; }
    // The score picture's zoom: the zoomed bitmap's width against the
    // scanned page's width at its scale; false when that width is 0.
    static bool MagnifierScoreZoom(int bitmapWidth, double scale, int imageWidth, double& zoom);
    // The score picture's drawing origin for the magnifier position p: p at
    // the score zoom over the effective zoom (calibration factor given),
    // less half the client size; false for an effective zoom of 0.
    static bool MagnifierScoreOrigin(const CPoint& p, double factor, double scoreZoom, double effectiveZoom,
                                     const CSize& client, CPoint& origin);

    // --- Prompts at first display (Quillatone4ViewPrompts.cpp) -------------
    // Application settings of the prompts.
    static constexpr unsigned int kShowSummarySetting = 8249;
    static constexpr unsigned int kUnifyAfterRecognitionSetting = 530;
    static constexpr unsigned int kSaveAsAfterRecognitionSetting = 8250;
    static constexpr unsigned int kKeepConsoleOpenSetting = 83;
    // After a recognition: the report, the image editor, the unification
    // and the save prompt; once per document.
    void PostRecogDialogs();
    // Opens the document's MIDI console at the top right of the desktop.
    void ShowConsole(bool show);
    // Timer 5: the prompts, once the view shows a ready document.
    void OnFirstDisplayTimer();

    // Makes the page that fills most of the view current, and shows it in
    // the status bar.
    void FollowPageInView();

    // Page steps.
    void OnNextPage();
    void OnPrevPage();
    void OnUpdateNextPage(CCmdUI* pCmdUI);
    void OnUpdatePrevPage(CCmdUI* pCmdUI);

    // Life, drawing and update.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
    // A new size keeps the scroll range true to where the pages stand.
    void OnSize(unsigned int nType, int cx, int cy) override;
    void OnDraw(CDC* pDC) override;
    int OnEraseBkgnd(CDC*) override { return 1; }
    void OnTimer(unsigned int nIDEvent) override;
    // For a document retrieved from a crash-recovery copy, at its first
    // display: offers to save it under a name, then lets the next copy be
    // offered.
    void RetrievedSave();
    void OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView) override;
    // How often the view was activated (OnActivateView with bActivate set).
    int GetActivationCount() const { return m_activations; }
    void OnClose() override;
    int IsPrintingToPdf() override { return m_bPrintToPdf ? 1 : 0; }

    // Activation, focus and the drawing context for immediate drawing
    // (Quillatone4ViewActivation.cpp).
    // Hidden setting: the colouring of notes (bits 0 and 1: 0 black).
    static constexpr unsigned int kVoiceColoursSetting = 160;
    void OnSetFocus(CWnd* pOldWnd) override;
    // The image pane hands an activation (state 1 or 2) to the other pane.
    void OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized) override;
    // A drawing context of the view prepared as for a paint (the page area's
    // origin) and clipped to the client area right of and below the ruler
    // band; null when the view has no window.  Every one is given back.
    CDC* GetDrawingContext() override;
    void ReleaseDrawingContext(CDC* pDC) override;
    // What the editing context asks of its view.
    bool IsImageDisplay() const override { return IsImagePane(); }
    CRect GetContextClientRect() override;
    CPoint GetContextScrollPosition() override { return GetViewOrigin(); }
    void ZoomedScrollTo(CPoint point, int mode, bool passOn) override { ZoomedScroll(point, mode, passOn); }
    void UpdateAllViews() override;
    // A command's action run now, or after the current event; the main
    // window's palette selector shown.
    void TriggerCommand(unsigned int id) override;
    void PostCommand(unsigned int id) override;
    void ShowPaletteSelector() override;
    // The context's timers are the view's window timers; a repaint later.
    void SetContextTimer(unsigned int id, unsigned int milliseconds) override;
    void KillContextTimer(unsigned int id) override;
    void InvalidateContext() override;
    // The mouse's services: the document's playing state, the status-bar
    // position, zooming to the band or around a point, scrolling both
    // panes, the paint after an auto-scroll step, the cursor, the texts
    // and the application's score clipboard.
    bool IsDocumentPlaying() const override;
    // The eraser on a MIDI chunk (a program change): its event goes as one
    // "Delete midi event" step, the notation written again where needed.
    bool DeleteMidiEvent(CMidiTrackEvent* event, CScoreOperator* op) override;
    void ShowMousePosition(const CPointEx& point) override { StatusBarPosition(point); }
    void ZoomToBand(const CSelectionRect& band, int mode) override { ZoomToRect(band, mode); }
    void ZoomAroundPoint(CPoint logical, double factor) override { ZoomToPoint(logical, factor); }
    int GetContextScrollLimit(int bar) override { return GetScrollLimit2(bar); }
    void ScrollContextTo(int bar, int position) override;
    void PaintNowWithoutOverlays() override;
    void RedrawNoteCursor() override { RedrawCursor(false); }
    void RecalculateContextTexts() override { RecalculateTexts(); }
    CClipboard* GetScoreClipboard() override;
    // The dialogs of the insertion tools (Quillatone4ViewInsertion.cpp):
    // alternative ending, tempo, expression, the piano roll's program
    // change at a time and the MIDI event dialog.
    int EditAlternativeEnding(uint32_t& mask) override;
    int EditTempoMark(int& beatUnit, int& dots, int& beatsPerMinute) override;
    int EditExpression(CString& text) override;
    CMidiTrackEvent* GetProgramChangeForTime(CMidi* midi, CMidiTrack* track, CScoreOperator*& op, long long time,
                                             bool& created);
    void EditMidiEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op, bool allowDelete) override;
    bool EditProgramChangeAt(CQuillatone4Doc* document, int part, int staff, long long time) override;
    // The piano-dynamics hint, posted to run after the current event while
    // hidden setting 8365 is on; its check box turns the setting off.
    void ShowPianoDynamicsHint() override;
    // The auto-tuplet question in a message box with a check box.
    bool AskAutoTuplets(const CString& question, bool& stopAsking) override;
    // The structure commands' services (Quillatone4ViewStructure.cpp): the
    // new-score dialog in its part form, and rulers with a repaint of both
    // panes.
    // The score commands' dialogs (Quillatone4ViewDialogs.cpp).
    int EditScoreHeader(ScoreHeaderValues& values) override;
    int EditAddEmptyPages(AddEmptyPagesValues& values) override;
    int EditFormatScore(FormatScoreValues& values, bool automatic) override;
    int EditPageSettings(PageSettingsValues& values, bool automatic) override;
    int EditUnifyScore(UnifyScoreValues& values) override;
    int EditAutomaticDrumTrack(CScore* score, CDrumPatternList& patterns, CPart*& part) override;
    void RunFitToPage() override { FitToPage(); }
    int ChooseNewPart(CScore* score, CPageInfo& page, CScoreSetup& scoreSetup, CSystemSetup& systemSetup,
                      CPageInfoManager& templates) override;
    void RefreshViewAndRulers() override;
    // The go-to dialog over the request, and a new window of the document
    // for a jump that asks for one (Quillatone4ViewDialogs.cpp).
    int ChooseGoTo(GoToRequest& request) override;
    CScoreContext* OpenNewView() override;
    // The document runs a worker task (its busy flag).
    bool IsContextBusy() const override;
    void SetContextBusy(bool busy) override;
    // The text-style dialog of the edited text (Quillatone4ViewInsertion.cpp).
    int EditTextStyle(int style, bool lyric) override;
    // The property dialogs of the arrow tool and the staff commands, and
    // the busy mark of the context's worker tasks
    // (Quillatone4ViewProperties.cpp).
    int EditDynaChunkProperties(DynaChunkPropValues& values) override;
    int EditTrillProperties(TrillPropValues& values) override;
    int EditArpeggioProperties(ArpeggioPropValues& values) override;
    int EditStemProperties(StemPropValues& values) override;
    int EditKeySignatureProperties(KeySignaturePropValues& values) override;
    int EditTimeSignatureProperties(TimeSignaturePropValues& values) override;
    int EditTupletProperties(TupletPropValues& values) override;
    int EditBarlineProperties(BarlinePropValues& values) override;
    int EditStaffProperties(StaffPropValues& values) override;
    int EditDrumSet(DrumSetValues& values) override;
    int EditMultiMeasureRest(int& count) override;
    bool EditTransposition(CMeasure* measure, int clefType) override;
    void SetContextTaskRunning(bool running) override;
    // Measures every text of the score with a drawing context of the view.
    void RecalculateTexts();
    // Measures a score's texts with a drawing context of the document's
    // first view (a score view's own, any other view's window context);
    // false when the document has no view.
    static bool MeasureTextsOnFirstView(CQuillatone4Doc* document, CScore* score);

    // Display, structure, dialog and export commands (Quillatone4ViewCommands*.cpp)
    // (Quillatone4ViewDisplay.cpp, Quillatone4ViewStructure.cpp,
    // Quillatone4ViewDialogs.cpp, Quillatone4ViewExport.cpp).
    // Display: page layouts, display switches, voice colours, playback
    // reading, image information, the palette selector.
    void OnHorizontalView();
    void OnUpdateHorizontalView(CCmdUI* pCmdUI);
    void OnVerticalView();
    void OnUpdateVerticalView(CCmdUI* pCmdUI);
    void OnFacingView();
    void OnUpdateFacingView(CCmdUI* pCmdUI);
    void OnLongView();
    void OnUpdateLongView(CCmdUI* pCmdUI);
    void OnShowActiveStaff();
    void OnUpdateShowActiveStaff(CCmdUI* pCmdUI);
    void OnShowMargins();
    void OnUpdateShowMargins(CCmdUI* pCmdUI);
    void OnShowErrors();
    void OnUpdateShowErrors(CCmdUI* pCmdUI);
    void OnShowMeasureNumbers();
    void OnUpdateShowMeasureNumbers(CCmdUI* pCmdUI);
    void OnRangeShowVoiceName(unsigned int nID);
    void OnUpdateRangeShowVoiceName(CCmdUI* pCmdUI);
    void OnRangeVoiceColors(unsigned int nID);
    void OnUpdateRangeVoiceColors(CCmdUI* pCmdUI);
    void OnVoiceMode();
    void OnUpdateVoiceMode(CCmdUI* pCmdUI);
    void OnColorVoice() {}
    void OnPlayAsWritten();
    void OnUpdatePlayAsWritten(CCmdUI* pCmdUI);
    void OnImageInfo();
    void OnUpdateImageInfo(CCmdUI* pCmdUI);
    void OnPaletteSelector();
    void OnUpdatePaletteSelector(CCmdUI* pCmdUI);
    void OnPaletteStack();
    void OnUpdatePaletteStack(CCmdUI* pCmdUI);
    void OnRangeOpenSymbolSelectorPage(unsigned int nID);
    // The long view showed the magnifier (both panes note it).
    bool IsLongViewZoom() const { return m_bLongViewZoom; }

    // Structure and notation: systems, staves, parts, ossia staves,
    // brackets, operations on the selection, graphical controllers.
    void OnSystemInsertAbove();
    void OnSystemInsertBelow();
    void OnSystemRemove();
    void OnStaffInsertAbove();
    void OnUpdateStaffInsertAbove(CCmdUI* pCmdUI);
    void OnStaffInsertBelow();
    void OnUpdateStaffInsertBelow(CCmdUI* pCmdUI);
    void OnStaffRemove();
    void OnUpdateStaffRemove(CCmdUI* pCmdUI);
    void OnPartInsertAbove();
    void OnPartInsertBelow();
    void OnPartDelete();
    void OnUpdatePartDelete(CCmdUI* pCmdUI);
    void OnOssiaInsertAbove();
    void OnOssiaInsertBelow();
    void OnOssiaRemove();
    void OnUpdateOssiaRemove(CCmdUI* pCmdUI);
    void OnBracket_PS(unsigned int nID);
    // The bracketing dialog on the current part; OK writes it back as one
    // step and lays the part out again.
    void OnBracketOptions();
    void OnUpdateBracket_PS(CCmdUI* pCmdUI);
    void OnScoreProperties();
    void OnBeamNotes();
    void OnFlipStems();
    void OnSplitVoices();
    void OnVerticalAlignment();
    void OnSwapStems();
    void OnHalfBeamDirection();
    void OnDeleteSelectedArticulations();
    void OnDefaultVoices();
    // The System Manager's instrument templates, without the System Manager.
    void OnInstrumentTemplates();
    void OnUpdateDefaultVoices(CCmdUI*) {}
    void OnRangeGraphicalControllers(unsigned int nID);
    void OnUpdateRangeGraphicalControllers(CCmdUI* pCmdUI);
    void OnGrCtDataView(unsigned int nID);
    void OnUpdateGrCtDataView(CCmdUI* pCmdUI);
    void OnRangeGrCtNormalizeVelocity(unsigned int nID);
    void OnRangeGrCtNormalizeTempo(unsigned int nID);
    void OnRangeGrCtReset(unsigned int nID);
    // The drag anchor: the client point of the last button press.
    CPoint GetDragAnchor() const { return m_dragAnchor; }
    void SetDragAnchor(CPoint point) { m_dragAnchor = point; }

    // Dialogs: images, header, percussion map, part linking, spacing,
    // staff properties, go to, empty pages, unify, format.
    void OnImageAssociate();
    void OnAutomaticDrumTrack();
    void OnScoreHeader();
    // The score's text styles (from style 0, the selection free); the
    // texts are laid out again after a change.
    void OnTextStyles();
    void OnMasterPercussionMap();
    void OnUpdateMasterPercussionMap(CCmdUI* pCmdUI);
    void OnRelink();
    // The System Manager on the current part and system; `forceSuper` opens
    // it on the part's full staff list.
    void OnSystemManager();
    void ShowSystemManagerDlg(bool forceSuper);
    void OnSpacing();
    void OnStaffProperties();
    void OnStaffPropertiesTAB();
    void OnGoto();
    void OnAddEmptyPages();
    void OnUnifyScore();
    void OnTranspose();
    void OnFormatScore();
    // The page layouts of the current part (or of every part) in the
    // Document Page Setup dialog.
    void OnPageSetup();
    void OnEditGuchLibrary() {}
    // Fits the score to the page (the editing context asks for it).
    void FitToPage();

    // Save and export.
    void OnFileSave();
    void OnUpdateFileSave(CCmdUI* pCmdUI);
    void OnFileSaveAs();
    void OnUpdateFileSaveAs(CCmdUI* pCmdUI);
    void OnFileSaveAsMusicXML();
    void OnUpdateFileSaveAsMusicXML(CCmdUI* pCmdUI);
    void OnFileSaveAsWav();
    void OnExportToMP3();
    // Renders the score through the audio plug-in device (an AIFF file);
    // false without the device or when cancelled.
    bool SaveNativeSoundsAsAudioFile(const CString& path);
    // Renders the score with the sound-font synthesizer into path, in the
    // format of type ("wav", "aiff" or "raw"); the file appears only when
    // complete.
    bool ExportToAudio(const CString& path, const char* type);
    // The sound font the exports render with: the default one from the
    // resource folder, or the one a test chose (empty: the default again).
    static CString ExportSoundFont();
    static void SetExportSoundFontForTesting(const CString& path);
    // The name an audio export proposes: the document's path with the
    // extension of its file name replaced, or the document's proposal for
    // a new file.
    CString DefaultExportName(const char* extension) const;

    // Runs a command of this view's own table on this view (not the active
    // one); nothing when the command has no handler of the view.
    bool RunOwnCommand(unsigned int nID);

protected:
    // Shows the drum-pattern banner at the top of the view.
    void ShowDrumPatternBanner();

private:
    int m_activations = 0;
    void DrawPage(CDC* pDC);
    void ShowPlayHighlight(const CPlayHighlight* highlight);
    // Scrolls to the current page's zoomed position: vertically, then
    // horizontally.
    void ScrollToCurrentPage();
    // A guarded scroll passed on to the other pane (mirror) or not.
    void GuardedScroll(bool vertical, bool mirror, unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar);
    // The page area's origin on a drawing context: the ruler band less the
    // view origin (the scroll position alone when printing).
    void SetPageAreaOrigin(CDC* pDC);
    // Measures the score's texts with a drawing context of this view.
    void MeasureTexts(CScore* score);
    // The image pane of two hands the command to the score pane: true when
    // it did.
    bool ForwardToScorePane(void (CQuillatone4View::*handler)());
    // The Spacing dialog on the current system, with the system highlight
    // and the spacing marks shown while it runs.
    void ShowSpacingDlg();
    // The magnifier exists and shows.
    static bool IsMagnifierShown();
    void SetPageLayout(int mode);

    int m_nPaneIndex = 0;
    int m_nPaneCount = 0;
    // How far the pages stand right of the usable area's origin (pages
    // narrower than the window stand in its middle).
    CPoint m_contentShift{0, 0};
    bool m_bOverlay = false;
    float m_fOverlayShare = 0.0f;
    bool m_bScrollSync = false;
    CPoint m_dragAnchor{0, 0};
    CQNRuler m_rulerH{false};
    CQNRuler m_rulerV{true};
    int m_nZoomImageIndex = -1;
    bool m_bLongViewZoom = false;
    bool m_bPrintToPdf = false;
    // The score's fit-to-page flag when the mouse gesture began.
    bool m_bFitToPage = false;
    std::unique_ptr<CScoreContext> m_pScoreContext;
    bool m_bSkipOverlays = false;
    CDC* m_pCurrentDC = nullptr;
    CDrumPatternBanner* m_pBanner = nullptr;
};

} // namespace qn
