// The editing context of a score view: which page, line and staff are
// current, which hit rectangle is under the mouse, which editor modes are
// on; it paints the notation, keeps the highlight of the rectangle under
// the mouse and the note cursor, and finds what lies under a point.  It
// reaches its view only through CScoreContextHost (the score knows no
// views).
//
// The editing context opens it (ScoreContextText.cpp): on a hit text or
// rehearsal mark (the chunk is not drawn meanwhile), at a point for a new text
// or rehearsal mark, and on a lyric syllable (the event's edited line is not
// drawn meanwhile): FinishTextEditing stores the text (a new text inserted by
// InsertText/InsertRehearsal, an edited one changed or removed when emptied,
// an unchanged one records nothing; a syllable stored when changed). The chunk
// under edit is remembered by its identifier and found again from the score,
// never through a kept rectangle: an undo or a new layout during the editing
// leaves nothing dangling. The keys (ScoreContextKeys.cpp,
// ProcessKey/ProcessChar): the fret of a tablature note under entry (digits,
// Backspace, Delete; Enter, Escape and Space end the entry and reach the
// view), the editor's keys (every key is taken while a text is edited), and
// the lyric keys (Up/Down lines 1 to 10, Left/Right at the ends, Backspace at
// the start, space, '-', '_' and tab, Enter and Shift+Enter). Enter on line 10
// does nothing, as Down; every lyric move is one step "Set lyric",
// Shift+Enter's stored syllable and new line included. The right button on the
// text opens the text-style dialog through the host (EditTextStyle; the editor
// is parked, drawn without caret, meanwhile). Every GUI entry of the context
// (paint, timers, mouse, keys) does nothing while the host reports a worker
// task (IsContextBusy: the document's busy flag).
//
// qn::CScoreContext (ScoreContext.h, the view's pages in
// ScoreContextPages.cpp, state in ScoreContextState.cpp, hit testing and
// selection in ScoreContextHitTest.cpp): built are the re-derivation of page,
// line and staff from their indexes (Validate_Correct, indexes only lowered,
// the layout recalculated on every derivation), the page steps and
// FindActivePage, the printing colour rule and voice colours of DrawScore,
// Hilight (ten erase passes then a plain draw, on a drawing context borrowed
// through qn::CScoreContextHost, which the score view implements; the calls
// are also kept, the last 4096, for GetHilights), HilightCurrent,
// CopyBitmapFromSelection (64-bit size, refused above 128 megapixels or
// without memory), FinishAllOperations, FindActiveOnPage (Caps Lock, lanes,
// Cluster), GetAutoUnhilightRect, the selection builders and searches,
// CancelSelectionRect and the rubber band's steps, and the note cursor
// qn::CShadowNote (Score/Drawing/ShadowNote.h), the symbol pick
// GetSymbolFromPoint (Control+click; it runs and posts commands through the
// host's TriggerCommand and PostCommand, which the score view passes to the
// command actions), the band's drawing step through
// CSelectionRect::GetDrawRects (a Qt painter cannot take a frame back: the
// view's next paint covers it), and the scanned page images at the zoom
// (DrawImages, RemoveZoomedImages, RecreateZoomedImages).
//
// The note, rest and stem entry (ScoreContextEntry.cpp) and the deletion and
// hiding (ScoreContextDeletion.cpp) are built; DeleteMidiChunk reaches the
// MIDI model through the host's DeleteMidiEvent. An entered, changed or
// deleted note, rest or stem (and a voice changed by the mouse) orders the
// voices with CMeasure::ReorderVoicesAfterEdit: down the staff only as far as
// the order changes, so a note entered early in a long score does not walk to
// the staff's end.
//
// The spanning symbols over a selection (ScoreContextSpanning.cpp: slurs,
// hairpins, crescendo words, tempo lines, tuplets, ottava lines, trills, pedal
// lines and arpeggio chains, with InsertLongSymbolBegEnd, CreateChunkManager
// and AutoTuplets; tool commands, captions and height rules in
// SpanningTools.h) are built; the piano-dynamics hint and the auto-tuplet
// question reach the view through the host's ShowPianoDynamicsHint (the view
// posts a task that shows the checked message box while hidden setting 8365 is
// on) and AskAutoTuplets (a checked Yes/No box); without a view no hint is
// shown and the answer is No.
//
// The mouse and the view's timers (ScoreContextMouse.cpp) are built: a press
// is routed by the palettes' mode word (insert, delete, shape drag, voice
// number, select, paste, paste-replace, zoom, properties, hidden) and
// Control/Meta (symbol pick) and ignored for edits while the document plays
// (CScoreContextHost::IsDocumentPlaying): a shape drag keeps one edit "Edit
// object's shape and position" open from press to release, and every release
// closes what is still open; the release of a spanning tool's band makes the
// spanning symbols of the armed tools; the bands auto-scroll through timer 2
// (0 ms, one step per turn of the event loop) in both panes (ScrollContextTo),
// timer 4 refreshes the measure band, timer 7 ends fret typing; zoom by band
// and out (ZoomToBand, ZoomAroundPoint), the note cursor's flip bit, the
// magnifier's mapping (GetPosForZoomWnd), the voice tool, default voices and
// the paste tools' places.
//
// Every mouse entry still records its call. The controller lanes
// (ScoreContextLanes.cpp): the lane mode and the strokes of codes 10 and 11,
// each one undo step ("Change velocity", "Edit tempo").
//
// The arrow tool's click and the symbol property commands
// (ScoreContextProperties.cpp: PropertiesButtonClick, the value dialog of
// slurs, crescendos, hairpins, dynamics, accelerandos and tempo words, the
// trill, tempo-mark, arpeggio, stem, signature, tuplet, barline, MIDI-chunk
// and multi-measure rest dialogs, StaffProperties and MasterPercussionMap with
// their worker tasks behind the progress dialog) are built: each dialog goes
// through the host with a plain record of its values (PropertyDialogValues.h,
// on which the dialogs are built), each edit is one undo step under its
// caption, the user's defaults live in the global properties
// (PropertyDefaults.h: the dynamics' volumes, tempo words, lines, arpeggio and
// stem pages): a dynamic's volume stays a MIDI velocity (at most 127) whatever
// the preference page allows; the staff tasks run only while no other worker
// task of the document runs and mark the document busy through the host
// (SetContextTaskRunning).
//
// The grand-staff copies of dynamics, crescendos and hairpins are found by
// GrandStaffPartners.h, for the deletion and the property commands alike. Its
// current page is an index among the score's pages (all parts), the current
// part is that page's part (ScoreContextParts.cpp).
//
// Its navigation and view queries (ScoreContextNavigation.cpp) move from line
// to line, page to page and part to part (Has.../ChangeTo...; page moves cross
// parts; a move past the ends does nothing), jump by part, page or measure
// (GoTo(kind, number); a number naming nothing moves nothing), and scroll the
// view to the current line or staff (ShowCurrentSystem, ShowCurrentStaff,
// ShowStaffRect) through the view's side of the context
// (qn::CScoreContextHost, which the view implements: drawing context, visible
// area, print preview, zoomed scroll, updating the views, commands; the
// context knows no view); they answer the page template, the voice usage
// tables (at most 100 staves), the palettes' modes and which staves are drawn
// active (DrawStaffAsActive).
//
// GoTo() asks the view for the go-to dialog
// (qn::CScoreContextHost::ChooseGoTo, qn::GoToRequest) and, for a new window,
// for that window's context (OpenNewView).
//
// The input services the score view calls (ScoreContextInput.cpp) are built
// (MassPitchChange, DeleteSelected, the automatic beams and spacing, Cut and
// CopySelection through the score clipboard, the text editor's cut, copy and
// paste while a text is edited), and the rulers' markers (UpdateRulers fills
// the two rulers' marker lists) with their drags (OnRulerChange: one step
// "Change position"; the indent changes run as a worker task behind the
// progress dialog, the document busy meanwhile through the host's
// SetContextBusy). ProcessKey and ProcessChar record their calls too, for
// whoever watches the view's forwarding; RearrangePages lays out the current
// part.
//
// The insertion dispatch of the editing context (ScoreContextInsertion.cpp:
// InsertButtonClick over one table of tool families,
// CScoreContext::InsertionFamilies; ScoreContextInsertionSymbols.cpp:
// barlines, endings, clefs, signatures, jumps, simple symbols, metronome
// marks, expressions, program changes, pedal steps, ties, repeat-last and
// multi-measure rests, fermatas) is built. Its text and lyric starts
// (StartTextEditing, both forms, and StartLyricEditing) open the text editor
// (Score/Editor/TextEditor.h); a click with the guitar chord tool enters C
// major (InsertGuitarChord, "Insert guitar chord"), and a click on a chord
// steps its root up a letter, a right click down (ChangeGuitarChord).
//
// The dialogs it opens go through qn::CScoreContextHost
// (EditAlternativeEnding, EditTempoMark, EditExpression,
// EditProgramChangeAt, EditMidiEvent; a context without a view gets
// Cancel; a dynamic asks for ShowPianoDynamicsHint), which the score view
// implements (App/View/Quillatone4ViewInsertion.cpp): the alternative ending's
// passes with qn::CAltEndRepDlg (Dialogs/SymbolProperties/AltEndRepDlg.h), the
// tempo dialog qn::CTempoDlg (Dialogs/SymbolProperties/TempoDlg.h), the
// expression dialog qn::CExpressionDlg and the text editor's text styles
// (qn::CTextStyleDlgInterface, ProcessTextStyleDlg(style, lyric): the chosen
// style, negative when cancelled); each answers through the modal seam, its
// text the class name: the property dialogs of the arrow tool and the staff
// commands (App/View/Quillatone4ViewProperties.cpp runs them over the
// context's value records, PropertyDialogValues.h): the built dialogs of
// Dialogs/SymbolProperties/ (qn::CDynaChunkPropDlg, qn::CTrillPropDlg,
// qn::CArpeggioPropDlg, qn::CStemPropDlg, qn::CKeySignaturePropertiesDlg,
// qn::CTimeSignaturePropertiesDlg, qn::CTupletPropertiesDlg,
// qn::CBarlinePropertiesDlg, one header each), the staff properties dialog
// qn::CStaffPropDlg, qn::CDrumSetDlg (Dialogs/Instruments/DrumSetDlg.h) and
// qn::CBracketDlg (Dialogs/Structure/BracketDlg.h: ModifyBrackets changes the
// bracketing record it is given, recorded; no form). The time signature's
// dialog gets the common-time and cut-time signs as 4 and 2 over 0; the stem
// dialog the ornament whose accidentals it offers (ornament) and whether the
// note is selected; the barline dialog may split the line at a barline inside
// it (qn::CENFSystem::SplitSystem, at the summed widths of the line's systems
// before it); the multi-measure rest count goes to the palettes'
// qn::CPalCustomRestDlg; the program change tool asks the twin link where
// the measure's twin stands (ScoreTwin().SystemSpanOfTwin) and the view
// finds the staff's track and runs qn::CMidiPianoRoll::GetProgramChangeForTime
// (App/MidiViews/MidiViews.h: the least MIDI model holds no program changes,
// so it opens "Insert midi event" on the document's operator and gives none,
// which the caller cancels), qn::CMidiView::EditEvent (no form: answered
// through the modal seam, caption "CMidiEventDialog"; OK finishes the given
// operation, Cancel cancels it, 2016 deletes) and qn::CMidiView::DeleteEvent
// (records its call, deletes nothing).
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Editor/PointEx.h"
#include "Score/Editor/Selection.h"
#include "Score/Pagging/PropertyDialogValues.h"
#include "Score/Pagging/RulerMarker.h"
#include "Score/Pagging/ScoreCommandValues.h"

#include <QtGui/QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qn {

enum AutoTupletsGroup : int;
class CChunk;
class CClipboard;
class CChunkListManager;
class CDC;
class CDurString;
class CStaff;
class CDurationChunk;
class CETextStyleMgr;
class CLongChunkData;
class CNoteChunk;
class CRestChunk;
class CStemChunk;
class CTabulatureNoteChunk;
class CTabulatureStemChunk;
class CTextData;
class CTextEditor;
class CVerticalEventChunk;
class CENFPage;
class CPart;
class CProgressInterface;
class CDrumPatternList;
class CQuillatone4Doc;
class CQuillatone4View;
class CRect;
class CScoreDC;
class CScoreOperator;
class COperation;
class CUndoManager;
class CBitmap;
class CSelection;
class CENFStaff;
class CENFSystem;
class CMeasure;
class CScore;
class CStaffRect;
class CMeasure;
class CSelectionRect;
class CShadowNote;
class CBarlineChunk;
class CDurationChunk;
class CGuitarChordChunk;
class CMidiChunk;
class CMidiTrackEvent;
class CNoteChunk;
class CRestChunk;
class CStemChunk;
class CTabulatureStemChunk;
class CExpressionChunk;
class CMeasureChunk;
class CMidi;
class CPageInfo;
class CScoreContext;
class CPageInfoManager;
class CScoreSetup;
class CSystemSetup;
class CDynamicCommonChunk;
class CProgressInterface;
class CStaffPropRect;
class CSystem;
using LongChunkSubType = int;

// What the go-to dialog is asked over and answers, by kind (0 score part,
// 1 page, 2 measure): the numbers allowed, the numbers proposed (after OK:
// chosen), the kind chosen and whether the jump opens a new window.
struct GoToRequest
{
    static constexpr int kKinds = 3;
    int minimum[kKinds] = {1, 1, 1};
    int maximum[kKinds] = {1, 1, 1};
    int value[kKinds] = {1, 1, 1};
    int kind = 2;
    bool newView = false;
};

// What the editing context asks of the view that owns it.  A context
// without a host (tests of the score alone) draws nothing immediately.
class CScoreContextHost
{
public:
    virtual ~CScoreContextHost() = default;
    // A device context over the view's page area for immediate drawing
    // (null: none now), and its release.
    virtual CDC* GetDrawingContext() = 0;
    virtual void ReleaseDrawingContext(CDC* dc) = 0;
    // The view shows the scanned pages and no notation.
    virtual bool IsImageDisplay() const { return false; }
    // The view's client area and scroll position (page-area pixels).
    virtual CRect GetContextClientRect() { return CRect(0, 0, 0, 0); }
    virtual CPoint GetContextScrollPosition() { return CPoint(0, 0); }
    // Runs a command at once (a palette tool's action) or after the
    // current event.
    virtual void TriggerCommand(unsigned int id) { (void)id; }
    virtual void PostCommand(unsigned int id) { (void)id; }
    // Shows the main window's palette selector.
    virtual void ShowPaletteSelector() {}
    // The view shows its print preview.
    virtual bool IsInPrintPreview() const { return false; }
    // Scrolls so that the zoomed pixel point becomes the top left (scroll
    // mode as the view's `ZoomedScroll` takes it).
    virtual void ZoomedScrollTo(CPoint point, int mode, bool passOn)
    {
        (void)point;
        (void)mode;
        (void)passOn;
    }
    // Updates every view of the context's document.
    virtual void UpdateAllViews() {}
    // The view's window timer of the id (set again: restarted) and its
    // end; a repaint of the whole view later.
    virtual void SetContextTimer(unsigned int id, unsigned int milliseconds)
    {
        (void)id;
        (void)milliseconds;
    }
    virtual void KillContextTimer(unsigned int id) { (void)id; }
    virtual void InvalidateContext() {}
    // Deletes an event of the document's MIDI model with its score twin as
    // one undo step; false when the view has no document or MIDI model.
    virtual bool DeleteMidiEvent(CMidiTrackEvent* event, CScoreOperator* op)
    {
        (void)event;
        (void)op;
        return false;
    }

    // What the mouse and the view's timers ask of the view.
    // The document's MIDI twin plays: the score takes no edits by mouse.
    virtual bool IsDocumentPlaying() const { return false; }
    // The status bar shows the mouse's place on the page.
    virtual void ShowMousePosition(const CPointEx& point) { (void)point; }
    // Zooms so that the rubber band fills the view (mode as the view's
    // `ZoomToRect` takes it), or by a factor around a layout point.
    virtual void ZoomToBand(const CSelectionRect& band, int mode)
    {
        (void)band;
        (void)mode;
    }
    virtual void ZoomAroundPoint(CPoint logical, double factor)
    {
        (void)logical;
        (void)factor;
    }
    // The farthest scroll position of an axis (0 horizontal, 1 vertical),
    // and a scroll of that axis to a position in this view and in the
    // other pane of a split view.
    virtual int GetContextScrollLimit(int bar)
    {
        (void)bar;
        return 0;
    }
    virtual void ScrollContextTo(int bar, int position)
    {
        (void)bar;
        (void)position;
    }
    // Paints what scrolling uncovered at once, without the editor's
    // overlays.
    virtual void PaintNowWithoutOverlays() {}
    // Shows the mouse cursor the palettes' mode word asks for now.
    virtual void RedrawNoteCursor() {}
    // Measures the score's texts again (after a paste).
    virtual void RecalculateContextTexts() {}
    // The application's score clipboard (null: nothing to paste).
    virtual CClipboard* GetScoreClipboard() { return nullptr; }
    // The dialogs of the insertion tools.  Each gives the dialog's end
    // code (1 OK, 2 Cancel) and, after OK, its values; without a view
    // every dialog is cancelled and nothing changes.
    // The alternative-ending dialog on the mask of passes (bit i: pass
    // i + 1).
    virtual int EditAlternativeEnding(uint32_t& mask)
    {
        (void)mask;
        return 2;
    }
    // The tempo dialog on a metronome mark's beat unit (a note value), its
    // dots and the beats per minute.
    virtual int EditTempoMark(int& beatUnit, int& dots, int& beatsPerMinute)
    {
        (void)beatUnit;
        (void)dots;
        (void)beatsPerMinute;
        return 2;
    }
    // The expression dialog on the text.
    virtual int EditExpression(CString& text)
    {
        (void)text;
        return 2;
    }
    // The MIDI event editor on the program change in force at the time
    // (ticks) on the track of the part's staff (by their numbers) in the
    // document's MIDI model, the change made when there is none, as one
    // step; false when nothing was edited (no such track, or cancelled
    // before anything was made).
    virtual bool EditProgramChangeAt(CQuillatone4Doc* document, int part, int staff, long long time)
    {
        (void)document;
        (void)part;
        (void)staff;
        (void)time;
        return false;
    }
    // The MIDI event editor on the event; its change is recorded in the
    // operator's open operation (`allowDelete`: the editor offers to delete
    // the event).
    virtual void EditMidiEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op, bool allowDelete)
    {
        (void)midi;
        (void)event;
        (void)op;
        (void)allowDelete;
    }
    // After a dynamic was entered: the hint that a piano part needs it on
    // both staves, shown after the current event while the user wants it.
    virtual void ShowPianoDynamicsHint() {}
    // The new-score dialog in its part form over the score: 1 (OK) with the
    // new part's page, setups and page templates, else 2 (cancelled, the
    // values untouched).  Without a view: cancelled.
    virtual int ChooseNewPart(CScore* score, CPageInfo& page, CScoreSetup& scoreSetup, CSystemSetup& systemSetup,
                              CPageInfoManager& templates)
    {
        (void)score;
        (void)page;
        (void)scoreSetup;
        (void)systemSetup;
        (void)templates;
        return 2;
    }
    // The go-to dialog over the request: 1 (OK) with its kind, numbers and
    // new-window choice, else 2 (the request as it was).  Without a view:
    // cancelled.
    virtual int ChooseGoTo(GoToRequest& request)
    {
        (void)request;
        return 2;
    }
    // A new window of the view's document; the editing context of its
    // score view (null when none was made).
    virtual CScoreContext* OpenNewView() { return nullptr; }
    // The view brings its rulers up to date and repaints, and so does the
    // other pane of a split view.
    virtual void RefreshViewAndRulers() { InvalidateContext(); }
    // Asks whether the tuplet just repeated goes to every similar group of
    // the document (true: yes); `stopAsking` becomes true when the user
    // wants no more such questions in the document.  Without a view: no.
    virtual bool AskAutoTuplets(const CString& question, bool& stopAsking)
    {
        (void)question;
        (void)stopAsking;
        return false;
    }

    // What the keys and the text editor ask of the view.
    // A worker task of the document runs: the context takes no paint,
    // timer, mouse or key event meanwhile.
    virtual bool IsContextBusy() const { return false; }
    // Marks the document busy while a long score change runs as a worker
    // task (the view then draws a wait message), and clears the mark.
    virtual void SetContextBusy(bool busy) { (void)busy; }

    // The dialogs of the score-level commands.  Each gives the dialog's end
    // code (1 OK, 2 Cancel, 10 the dialog's fit-to-page button) and, after
    // OK, its values; without a view every dialog is cancelled.
    virtual int EditScoreHeader(ScoreHeaderValues& values)
    {
        (void)values;
        return 2;
    }
    virtual int EditAddEmptyPages(AddEmptyPagesValues& values)
    {
        (void)values;
        return 2;
    }
    // The format dialog, shown; with `automatic` made without showing,
    // letting it choose its optimal scale (1; 2 when it cannot be made).
    virtual int EditFormatScore(FormatScoreValues& values, bool automatic)
    {
        (void)values;
        (void)automatic;
        return 2;
    }
    // The automatic drum pattern dialog over the score's pattern list and
    // drum part.  Its two buttons that start a document of their own (2125
    // modify the drum track, 2126 a new pattern) are the application's and
    // handled there.
    virtual int EditAutomaticDrumTrack(CScore* score, CDrumPatternList& patterns, CPart*& part)
    {
        (void)score;
        (void)patterns;
        (void)part;
        return 2;
    }
    // The document page-setup dialog over the values; with `automatic`
    // made without showing, centring the recognized page on the paper (1;
    // 2 when it cannot be made).  Ends with 1 (OK), 20900 (Apply, which
    // closes it), 10 (fit to page) or another code for Cancel.
    virtual int EditPageSettings(PageSettingsValues& values, bool automatic)
    {
        (void)values;
        (void)automatic;
        return 2;
    }
    // The unify dialog; 1 on OK.  Its check box counts on every end.
    virtual int EditUnifyScore(UnifyScoreValues& values)
    {
        (void)values;
        return 2;
    }
    // The view's fit-to-page command (a dialog's fit-to-page button).
    virtual void RunFitToPage() {}
    // The text-style dialog on the style of the text being edited (lyric:
    // a lyric syllable's); the chosen style, negative when cancelled.
    // Style changes made in the dialog are recorded by the operator.
    virtual int EditTextStyle(int style, bool lyric)
    {
        (void)style;
        (void)lyric;
        return -1;
    }

    // The property dialogs of the arrow tool (PropertyDialogValues.h).  Each
    // gives the dialog's end code (1 OK, 2 Cancel; the staff dialog also
    // 2014, open the staff spacing) and, after OK, its values; without a
    // view every dialog is cancelled and nothing changes.
    virtual int EditDynaChunkProperties(DynaChunkPropValues& values) { return Cancelled(values); }
    virtual int EditTrillProperties(TrillPropValues& values) { return Cancelled(values); }
    virtual int EditArpeggioProperties(ArpeggioPropValues& values) { return Cancelled(values); }
    virtual int EditStemProperties(StemPropValues& values) { return Cancelled(values); }
    virtual int EditKeySignatureProperties(KeySignaturePropValues& values) { return Cancelled(values); }
    virtual int EditTimeSignatureProperties(TimeSignaturePropValues& values) { return Cancelled(values); }
    virtual int EditTupletProperties(TupletPropValues& values) { return Cancelled(values); }
    virtual int EditBarlineProperties(BarlinePropValues& values) { return Cancelled(values); }
    virtual int EditStaffProperties(StaffPropValues& values) { return Cancelled(values); }
    virtual int EditDrumSet(DrumSetValues& values) { return Cancelled(values); }
    // The custom multi-measure rest dialog on the count of measures.
    virtual int EditMultiMeasureRest(int& count) { return Cancelled(count); }
    // The transposition dialog over the current part, carried out on OK;
    // on a clef (its measure and type given) it opens on its staff, from
    // that measure to the next clef change, to write it under another clef.
    // Whether the score changed; without a view nothing opens.
    virtual bool EditTransposition(CMeasure* measure, int clefType)
    {
        (void)measure;
        (void)clefType;
        return false;
    }
    // A worker task of the context starts (true) or has ended (false): the
    // view marks its document busy (IsContextBusy answers true meanwhile)
    // and keeps the command states from refreshing.
    virtual void SetContextTaskRunning(bool running) { (void)running; }

private:
    template <typename Values>
    static int Cancelled(Values&)
    {
        return 2;
    }
};

class CScoreContext
{
public:
    struct HilightCall
    {
        const CStaffRect* rect;
        bool on;
        bool activeStaffOnly;
    };

    CScoreContext();
    virtual ~CScoreContext();
    CScoreContext(const CScoreContext&) = delete;
    CScoreContext& operator=(const CScoreContext&) = delete;

    bool IsPrinting() const { return m_bPrinting; }
    // A picture of the selection is being drawn for the clipboard.
    bool IsRenderingCopy() const { return m_bRenderingCopy; }
    CENFStaff* GetCurrentStaff() const { return m_pCurrentStaff; }

    // Highlights (on) or clears the highlight of a rectangle and redraws
    // its symbol at once on the view: in the active colour only on the
    // current staff when activeStaffOnly and "Show active staff" is on.
    // Clearing draws the symbol ten times in the background colour before
    // drawing it plainly, so that no fringe of the highlight stays around
    // smoothed glyphs.  The calls are kept (the last kHilightLog) for
    // whoever watches the view's highlights.
    virtual void Hilight(CStaffRect* rect, int on, bool activeStaffOnly);
    const std::vector<HilightCall>& GetHilights() const { return m_hilights; }
    static constexpr std::size_t kHilightLog = 4096;
    // Erases the note cursor, then marks (on) or unmarks the measure
    // highlighted; the next paint shows it.
    void Hilight(CMeasure* measure, int on);

    bool m_bPrinting = false;
    // The print preview of a context without a view (a view answers itself).
    bool m_bPrintPreview = false;
    CENFStaff* m_pCurrentStaff = nullptr;

    // Pages and lines: the current page and line, the layout generation
    // they were derived under, and the line's editing aids.
    CENFPage* GetCurrentPage() const { return m_pCurrentPage; }
    CENFSystem* GetCurrentSystem() const { return m_pCurrentSystem; }
    // The score's layout generation when the current page, line and staff
    // were derived.
    unsigned int GetLayoutGeneration() const { return m_nLayoutGeneration; }
    // Derives them again after a layout change from their indexes, which
    // are only lowered (a lost page, line or staff moves the position to
    // the last remaining one), recalculates the layout, takes the score's
    // generation and drops the rectangle under the mouse.  False when the
    // score has no page (nothing changes) or the page has no line (line,
    // staff and rectangle stay).
    bool Validate_Correct();
    bool ShowsSystemHighlight() const { return m_bShowHighlight; }
    bool ShowsSpacing() const { return m_bShowSpacing; }

    CScore* m_pScore = nullptr;
    CENFPage* m_pCurrentPage = nullptr;
    CENFSystem* m_pCurrentSystem = nullptr;
    unsigned int m_nLayoutGeneration = 0;
    bool m_bShowHighlight = false;
    bool m_bShowSpacing = false;

    // --- State, drawing and navigation (ScoreContextState.cpp) ---------------
    void SetHost(CScoreContextHost* host) { m_pHost = host; }
    CScoreContextHost* GetHost() const { return m_pHost; }
    // Re-validates, then the laid-out staff of the current part that shows
    // the measure (null when none).
    CENFStaff* FindENFStaffForMeasure(CMeasure* measure);
    void DeleteTemporarySelection();
    // The host's drawing context pair (null without a host).
    CDC* GetDrawingContext();
    void ReleaseDC(CDC* dc);
    // Renders the notation inside a device rectangle into a picture on the
    // clipboard (transparent background; monochrome unless "Print colors"
    // is on).  Nothing for a null rectangle; a picture larger than
    // kMaxCopyPixels, or one whose memory cannot be had, is refused with a
    // message and nothing reaches the clipboard.  False when refused.
    // With a score clipboard that holds material, its score goes with the
    // picture in one package (the package replaces the clipboard's content).
    bool CopyBitmapFromSelection(CRect* rect, CClipboard* withScore = nullptr);
    static constexpr long long kMaxCopyPixels = 128LL * 1024 * 1024;
    // Tells the user that the picture is too large (or memory is short).
    virtual void ShowCopyRefused();
    // The last picture put on the clipboard (null image for none).
    const QImage& GetLastCopy() const { return m_lastCopy; }
    QImage m_lastCopy;
    // The page under the logical point becomes current; off every paper
    // the page whose note head or stem is drawn there (a line hanging past
    // its paper's side or bottom), the later page's on top, else the page
    // beside it; true when the current page object changed.
    bool FindActivePage(CPointEx& pt);
    // Closes every operation a drag left open.
    void FinishAllOperations();
    // Erases the note cursor from its last position on the current staff.
    void EraseShadowNote();
    // Draws the note cursor at its current position on the current staff.
    void DrawShadowNote();
    CShadowNote* GetShadowNote() const { return m_pShadowNote.get(); }

    // The current page among the score's pages (all parts in order), the
    // line among the page's lines, the staff among the line's staves.
    int m_nCurrentPageIndex = 0;
    int m_nCurSystemIdx = 0;
    int m_nCurStaffIdx = 0;
    // The hit rectangle under the mouse, shown highlighted; null when none.
    CStaffRect* m_pCurRect = nullptr;
    // True only while CopyBitmapFromSelection renders (drawing as printing).
    bool m_bRenderingCopy = false;
    // While the pages are painted: whether the active staff is locked, read
    // once for the paint (the Caps Lock's state is asked of the window
    // system, a round trip to its server, and every staff and measure asks);
    // kLockUnread before the first staff asks, kLockOutsidePaint between paints.
    static constexpr int kLockOutsidePaint = -1;
    static constexpr int kLockUnread = -2;
    int m_nStaffLockInPaint = kLockOutsidePaint;
    // What the pressed mouse button is doing; 0 when nothing.
    int m_nMouseMode = 0;

    // --- Hit testing and selection (ScoreContextHitTest.cpp) -----------------
    // The staff and the hit rectangle under the point become current and
    // the rectangle highlighted; true when the current staff changed.
    bool FindActiveOnPage(const CPointEx& pt, bool closest, unsigned filter);
    // False when in insert mode with Cluster armed: the highlight then stays
    // when the mouse leaves the rectangle.
    static bool GetAutoUnhilightRect();
    // Symbol pick: the palette tool that makes the symbol under the mouse
    // (the current rectangle's) becomes the active one, with the numbers of
    // a custom tuplet or time signature and the symbol's companion commands
    // posted after it; over no symbol, a repeated measure gives its tool and
    // a multi-measure rest gives its tool with its length.  Shows the
    // palette selector unless setting 8377 is on.
    void GetSymbolFromPoint(CPointEx& pt);
    // The rubber band (or a search made while dragging) becomes the
    // selection.
    void UpdateSelectionFromRect(bool rects, bool measures);
    CSelection* SelectAllMeasuresInCurrPart(int firstSystem, int lastSystem, int staff);
    CSelection* SelectAllMeasuresInCurrentStaff(int firstSystem, int lastSystem);
    CSelection* GetPartSelection(int firstSystem, int lastSystem, int staff);
    // A copy of the whole current part's selection whatever the arguments;
    // the caller owns it (null when empty).
    CSelection* GetPartSelectionCopy(int firstSystem, int lastSystem, int staff);
    // A copy of the selection (caller owns), null when there is none.
    CSelection* GetSelectionCopy();
    // Searches that fill a caller's selection.
    void FindSelectedRectsInPart(CSelection* sel, int mode, unsigned command, unsigned filter);
    void FindSelectedRectsOnPage(CSelection* sel, int mode, unsigned command, unsigned filter);
    void FindSelectedRectsOnCurrStaff(CSelection* sel, int mode, unsigned command);
    // The measures of the current part that the rubber band touches,
    // completed to the whole block of systems and staves they span.
    void FindSelectedMeasuresInPart(CSelection* sel);
    void FindSelectedChunksInPart(CSelection* sel);
    void FindAllChunksInPart(CSelection* sel, int firstSystem, int lastSystem, int staff);
    void FindAllMeasuresInPart(CSelection* sel, int firstSystem, int lastSystem, int staff);
    // One drawing step of the rubber band on the context's drawing context.
    void DrawSelectionRectangle(CScoreDC* dc, CRect clip, CPoint scroll);
    // The band's end follows the mouse, kept inside the client area.
    void DrawSelectionRectangle(CPoint clientPt, CPointEx pt, CRect client);
    CSelection* GetTempSelection() const { return m_pTempSelection.get(); }
    CSelectionRect* GetSelectionRect() const { return m_pSelectionRect.get(); }
    void SetSelectionRect(std::unique_ptr<CSelectionRect> rect);
    void SetTempSelection(std::unique_ptr<CSelection> selection);
    // The palette command of Cluster and the insert-mode bit.
    static constexpr unsigned int kClusterCommand = 16409;
    static constexpr unsigned int kInsertMode = 0x10;

    // --- The view's pages: drawing, page queries and page steps -------------
    // The editing context of a score view: the first page of the score (the
    // first part's) is current, its pages laid out at the zoom given (a view
    // passes the zoom it shows, so that its first pass is the one it keeps).
    // The view is kept, not called.
    CScoreContext(CScore* score, CScoreOperator* scoreOperator, CQuillatone4View* view, double zoom = 0.0);
    CScoreOperator* GetScoreOperator() const { return m_pOperator; }
    CQuillatone4View* GetView() const { return m_pView; }
    // The zoom value the pages are drawn at (a layout length u is
    // u * zoom / 100 pixels).
    void SetZoom(double zoom);
    double GetZoom() const { return m_fZoom; }
    // Validate_Correct when the score's layout generation is not the one
    // last seen; false only when there is nothing to derive from (no
    // score).
    bool ValidateIfNeeded();
    // Paints the laid-out pages of every part, in the score's order, at the
    // zoom through the page drawing, each page that meets `rect` (workspace
    // pixels; null: all), on `dc` whose origin is the workspace's top left.
    void DrawScore(CDC* dc, const CRect* rect);
    // The scanned page images in place of the pages, each page's image
    // made once at the zoom and kept until the zoom or the images change
    // (`rect`: workspace pixels; null: all).
    void DrawImages(CDC* dc, const CRect* rect);
    // Deletes the kept page images: every part's slots go.
    void RemoveZoomedImages();
    // The kept page images, a list of slots per part (null: not made yet).
    const std::vector<std::vector<CBitmap*>>& GetZoomedImages() const { return m_ZoomedImages; }
    // The pages of the score as the drawing places them (page n of the
    // drawing is page n of the score's pages, all parts in order): their
    // rectangles at the current zoom.  Laid out again when the layout or the
    // zoom changed.
    CScoreDC& GetPagesDC();
    // The workspace: all pages with their gaps, in zoomed pixels.
    void GetWorkspaceDimension(int& width, int& height);
    CPart* GetCurrentPart() const;
    int GetCurrentPartIndexInScore() const { return m_nCurrentPart; }
    int GetNumberOfPartsInScore() const;
    int GetCurrentPageIndexInPart() const;
    int GetNumberOfPagesInPart() const;
    // Makes a page of the current part current (held within its pages).
    void SetCurrentPageIndex(int index);
    // Makes a page of the score current (all parts in order; held within
    // the score's pages).
    void SetCurrentPageIndexInScore(int index);
    // The score page whose rectangle (zoomed workspace pixels) shares the
    // most with `area`, or contains `area`'s top left for an empty area;
    // -1 for none.
    int PageIndexAt(const CRect& area);
    // Steps one page forward (not past the score's last) or back (not below
    // the first); a step crosses from one part into the next.
    void NextPage();
    void PrevPage();
    // The current page is the last page of the score.
    bool IsCurrentPageLast() const;
    // The current page's size in layout units; (0, 0) without a page.
    CSize GetCurrentPageDimension() const;
    // The current page's top left in the workspace, zoomed or in layout
    // units; (0, 0) without a page.
    CPoint GetCurrentPageOrigin(bool zoomed);
    CPoint GetCurrentPagePos();
    // The paper size of the current page's template ("" without a page).
    CString GetCurrentPageTemplateSizeDescription() const;

    // Editing services the view calls.  After a full repaint the note
    // cursor is off the picture (MarkShadowNoteOffScreen): its next erase is
    // skipped.
    void HilightCurrent();
    void ActivateSelectionRect(bool on);
    void DrawSelectionRectangle();
    void UpdateSelectionFromChunks();
    // After undo or redo steps (from any view): the symbols and the
    // measures selected as a whole they gave back that the selection listed
    // before they went are selected again, and so are the measures a Delete
    // or Cut unselected but left in the score once it is undone (its redo
    // unselects them again); the list is made again from the symbols' and
    // measures' selection; true when it was.  A new edit while measures are
    // selected as a whole makes the list again too: the symbols it wrote
    // into them are selected.
    bool FollowHistorySteps();
    void MarkShadowNoteOffScreen();
    void RecreateZoomedImages();
    void RecreateAllRectangles();
    // A view's layout pass makes no staff's hit rectangles: a page makes
    // them when it is drawn or searched, and whoever reads a symbol's
    // rectangles outside drawing asks for them here.  The page's staves that have none
    // make them, and the page then remembers them made for this context's
    // zoom and place (a pass after an edit keeps them).
    void EnsureRectanglesOfPage(CENFPage* page);
    // The rectangles of the page whose line lays out the chunk's measure
    // (of every page when the measure is on none).
    void EnsureRectanglesOfChunk(CChunk* chunk);
    // The tablature note whose fret is typed (null: none).
    void* GetTabNoteInEntry() const { return GetEditedTabNote(); }
    int GetCurrentVoice() const { return m_nCurrentVoice; }
    // The voice new symbols go to (1 to 5, as the view sets it).
    void SetCurrentVoice(int voice) { m_nCurrentVoice = voice; }

    // --- Input and selection services the view calls ------------------------
    // Positions are page-area positions.
    bool HasSelectionRect() const { return m_pSelectionRect != nullptr; }
    void CancelSelectionRect(bool clearSelection);
    // The hit rectangle in zoomed page-area pixels (empty without a staff).
    CRect GetDeviceRect(const CStaffRect* rect);
    // The same for the edges of a rectangle of the staff in its own terms
    // (x from the staff's origin, extended pitches of the staff), such as a
    // controller lane's.
    CRect GetDeviceRect(CENFStaff* staff, int left, int top, int right, int bottom);
    // Where the last move (or the press) was.
    const CPointEx& GetDragAnchor() const { return m_DragAnchor; }
    // Moves the pitches of the selection by steps (one undoable edit).
    void MassPitchChange(int steps, int mode);
    // --- Mouse, drag and timers (ScoreContextMouse.cpp) ----------------------
    // The view's mouse events and timers.  Every entry records its call
    // (qn::RecordStandInCall) for whoever watches the view's forwarding.
    // A press is routed by the palettes' mode word: insert, delete, shape
    // drag (nudge), voice number, select, paste, paste-replace, zoom,
    // properties and hidden, several of them for one press when their
    // bits are set together; Control or Meta without Shift picks the tool
    // of the symbol under the mouse.  While the document plays, presses
    // that would edit the score are ignored.  Always true.
    bool LButtonClick(const CPoint& q, unsigned int flags);
    // Ends what the left press started (band selection, spanning symbols
    // over the band, zoom to the band, the shape drag's or a lane stroke's
    // one undo step); at last every edit still open is closed.
    void LButtonUp(const CPoint& q);
    // Right press: the right-button insertion, zoom out (on release), the
    // band of whole measures in select mode.
    void RButtonClick(const CPoint& q, unsigned int flags);
    void RButtonUp(const CPoint& q);
    // A move: true when the view has to repaint (without a button: the
    // page or staff under the mouse changed; in a one-staff shape drag:
    // the point moved; in a lane stroke: the lane changed).
    bool MouseMove(const CPoint& q, unsigned int flags);
    // The mouse left the view: the symbol under it is no longer
    // highlighted.
    void MouseLeave();
    // The flip bit 0x2 of the mode word: the note cursor's stem points
    // down above staff pitch kCursorFlipPitch (the flip bit 0x1 reverses
    // it); the view redraws its cursor when the bit changed.
    void CheckUpDownCursor(const CPointEx& pt);
    static constexpr int kCursorFlipPitch = 0x88003;
    // Moves the note cursor under the mouse (snapped to the symbol under it,
    // kShadowNoteSnap units left of its rectangle).
    void EraseAndDrawShadowNote(const CPoint& point);
    static constexpr int kShadowNoteSnap = 4;
    // The cursor's state after a press (hidden until the mouse moves) and
    // after a release (the release's repaints wipe it).
    static constexpr int kShadowNoteAfterPress = 1;
    static constexpr int kShadowNoteAfterRelease = 3;
    // The view's timers the context starts and handles; others are ignored.
    void Timer(unsigned int id);
    static constexpr unsigned int kAutoScrollTimer = 2;
    static constexpr unsigned int kMeasureBandTimer = 4;
    static constexpr unsigned int kMeasureBandPeriod = 50;
    // Ends the typing of a fret (as timer 7 does).
    void StopEditingTabulatureNote();
    // The point on the scanned page image that shows the notation under q
    // and that image's index; q itself and -1 when there is none.
    CPoint GetPosForZoomWnd(const CPoint& q, int& index);
    // The voice tool's click: the symbol under the mouse goes to the
    // current voice (one undo step "Change voice").
    void ChangeVoiceButtonClick(CPointEx& pt);
    // The paste tools' clicks: on a vertical event or a barline, or at a
    // point of a measure.
    void Paste(CChunk* at, bool replace);
    void Paste(CPointEx pt, bool replace);
    // The arrow tool's click: the property dialog of the symbol under the
    // mouse, of the staff whose property marker is there, or of the line's
    // multi-measure rest (ScoreContextProperties.cpp).  True when a dialog
    // of a symbol or staff was run.
    bool PropertiesButtonClick(CPointEx& pt);
    // The key of the shape point being dragged.
    using ShapePointKey = std::tuple<uint32_t, int, int>;
    const ShapePointKey& GetDragShapeKey() const { return m_DragShapeKey; }
    // Mouse-mode codes.
    static constexpr int kMouseSelectBand = 2;
    static constexpr int kMouseMeasureBand = 3;
    static constexpr int kMouseSpanningBand = 5;
    static constexpr int kMouseZoomBand = 6;
    static constexpr int kMouseZoomOut = 7;
    static constexpr int kMouseShapeDrag = 8;
    static constexpr int kMouseShapeDragAllStaves = 9;
    static constexpr unsigned int kCaptionShapeDrag = 44090;
    static constexpr unsigned int kCaptionPaste = 44093;
    static constexpr unsigned int kCaptionChangeVoice = 44095;
    static constexpr unsigned int kCaptionDefaultVoices = 44100;
    // The factor of a right click in zoom mode.
    static constexpr double kZoomOutFactor = 0.7071067811865475;

    // The velocity or the tempo curve is shown.
    bool IsVelocityShown() const { return m_bVelocityShown; }
    bool IsTempoShown() const { return m_bTempoShown; }
    void ApplyAutoBeamsToSelectedMeasures();
    void ApplyAutoSpaceToSelectedMeasures();
    // The selection becomes all symbols of the current part in the range
    // (-1: no limit); null when there are none.
    CSelection* SelectAllInCurrPart(int first, int last, int staff);
    void SetSelectionBitmapRectToWholeCurrentPage();
    // The selection; null when there is none.
    CSelection* GetSelection() { return m_pSelection.get(); }
    // Copy: the selection goes to the score clipboard (when it lies in one
    // part) and, with its picture, to the system clipboard.  Cut copies the
    // same way, then deletes the selection as one step; a selection over
    // two parts is not cut (nothing could be pasted back).
    void CopySelection();
    void Cut();
    // The string row of the refused Cut.
    static constexpr unsigned int kStringCutOverParts = 169;
    static constexpr unsigned int kCaptionDeleteSelection = 44043;
    void DeleteSelected();
    void PasteText();

    // --- Parts: the part of the current page is current ----------------------
    // The current page's index among the score's pages (all parts in order).
    int GetCurrentPageIndex() const { return m_nCurrentPageIndex; }
    // The number of pages of all parts.
    int GetNumberOfPagesInScore() const;
    // The score index of the first page of a part (the pages of the parts
    // before it); the score's page count for a part past the end.
    int GetFirstPageIndexOfPart(int part) const;
    // The page of the score at an index (all parts in order), or null.
    CENFPage* GetPageInScore(int index) const;


    // --- Commands of the view: structure, notation, graphical controllers
    // and dialogs (ScoreContextCommands.cpp).  Each structure and selection
    // command is one undoable step under its caption.  The dialogs not
    // built yet record their call (qn::RecordStandInCall) and change
    // nothing.

    // Structure around the current position.  A new system next to the
    // current line (as wide as the page, so that it forms a line of its
    // own; above, it takes over the line's starting signatures).
    void InsertSystemBelow();
    void InsertSystemAbove();
    // Removes the systems of the current line; the part's last system is
    // emptied instead, so that the part keeps one.
    void RemoveSystem();
    // An ordinary staff above or below the current one in the current line
    // (a staff of the part hidden there is shown again).
    void InsertStaffAbove();
    void InsertStaffBelow();
    // The current staff with its ossia staves goes from its line.
    void RemoveStaff();
    // The line shows more than one ordinary staff.
    bool CanRemoveStaff();
    // Below four ordinary staves always; from four on only where the
    // neighbouring staff of the part is hidden in the current line.
    bool CanStaffInsertAbove();
    bool CanStaffInsertBelow();
    // A new part from the new-score dialog's part form, before or after the
    // current one or at an index; it becomes current with its first page.
    // A cancelled dialog changes nothing but the position is derived again.
    void InsertPartAbove();
    void InsertPartBelow();
    void InsertPart(int index);
    // Removes the current part ("Delete part") when the score has more than
    // one; the part before it (or the first) becomes current.
    void DeletePart();
    bool CanDeletePart() const;
    // A point in zoomed pixels of the scrolled page area: an ossia over the
    // measure under it on a new (or reused) ossia staff, or the removal of
    // the ossia under it (its staff goes with the last one).  Nothing
    // happens without a staff and measure (ossia) under the point.
    void InsertOssia(const CPoint& point, bool above);
    void RemoveOssia(const CPoint& point);
    // The current staff is an ossia staff.
    bool CanRemoveOssia();
    // Commands over the selected symbols of the current part, each one step.
    void BeamNotes();
    // True when a stem was flipped (false: nothing was selected).
    bool FlipStems();
    void SplitVoices();
    void VerticalAlignment();
    void SwapStems();
    void HalfBeamDirection();
    void DeleteSelectedArticulations();
    // The guitar chords take the place of the selected one ("Align symbols").
    void AlignChordsToSelected();
    // The view brings its rulers up to date and repaints (both panes).
    void InvalidateView();

    // --- Score commands and rulers (ScoreContextScoreCommands.cpp) -----------
    // The ruler markers' identifiers; a staff marker adds the staff's index
    // in the current line (its low byte).
    enum RulerMarkerId : int {
        kRulerLeftIndent = 256,
        kRulerRightIndent = 512,
        kRulerStaffNames = 768,
        kRulerTopOffset = 1024,
        kRulerStaffTop = 1280,
        kRulerStaffBottomLine = 1536,
        kRulerStaffBottomSpace = 1792,
        kRulerTopMargin = 2048,
        kRulerBottomMargin = 2304,
        kRulerTitle = 2560,
        kRulerComposer = 2816,
        kRulerLeftMargin = 3072,
        kRulerRightMargin = 3328,
    };
    static constexpr unsigned kCaptionChangePosition = 44134;
    // The markers of the vertical and the horizontal ruler, replaced: while
    // editing the current line's indents, staff-name position, top offset
    // and staves and the page's title and composer lines; in print preview
    // of a part laid out to fit its pages, the page margins.  Nothing (not
    // even clearing) while the view shows the scanned pages.
    void UpdateRulers(CRulerMarkers& vertical, CRulerMarkers& horizontal);
    // A marker dragged to a position (layout units from the page's top
    // left): one undoable edit "Change position".  An identifier that names
    // no marker, or a staff the current line no longer has, changes nothing.
    void OnRulerChange(int identifier, int position);
    // What a marker's drag changes; the caller opens the edit.
    void ChangeLeftIdent(int position);
    void ChangeRightIdent(int position);
    void ChangeStaffLinePos(int position);
    void ChangeSystemTopOffset(int position);
    void ChangeStaffTopPos(int staff, int position);
    void ChangeStaffSize(int staff, int position);
    void ChangeStaffBottomSpace(int staff, int position);
    void ChangeFitToPage_TopMargin(int position);
    void ChangeFitToPage_BottomMargin(int position);
    void ChangeFitToPage_LeftMargin(int position);
    void ChangeFitToPage_RightMargin(int position);
    void ChangeTitlePos(int position);
    void ChangeComposerPos(int position);
    // The worker steps of the indent changes (the progress may be null).
    void ChangeLeftIdentProc(CProgressInterface* progress, int position);
    void ChangeRightIdentProc(CProgressInterface* progress, int position);
    // A manual layout change ends the score's link to the scanned pages'
    // layout (score parameter 0), as an undoable change when it was set.
    void BreakTiffSynchro();
    // The bracketing menu: 32951 "None" removes the braces and grand
    // staves, 32952 "Brace" and 32953 "Grand Staff" group every staff of
    // the part, each as one edit; and whether the current staff is so
    // grouped (the menu's radio mark).
    static constexpr unsigned kBracketNoneCommand = 32951;
    static constexpr unsigned kBracketBraceCommand = 32952;
    static constexpr unsigned kBracketGrandStaffCommand = 32953;
    void EditBracketing_PS(unsigned int id);
    bool HasBracket_PS(unsigned int id);
    // The score header: title, composer, part name, header flags and the
    // title and composer styles' fonts, one edit "Change header"; the part
    // is laid out again even when the dialog is cancelled.
    void EditScoreHeader();
    // The automatic drum track's patterns, one edit on OK.
    void EditAutomaticDrumTrack();
    // Empty lines appended to the part (one edit "Add empty pages").
    void AddEmptyPages();
    // The format dialog, then (unless cancelled) the chosen changes as one
    // edit "Format score" run as a worker task.  With `automatic` the
    // dialog is not shown and chooses its optimal scale.
    void FormatScore(bool automatic);
    // The dialog step of FormatScore on the filled values: true when the
    // formatting is to run.
    bool ProcessFormatScore(FormatScoreValues& values, bool automatic);
    void FormatScoreProc(CProgressInterface* progress, const FormatScoreValues& values);
    // The values the format dialog opens with, from the current position.
    FormatScoreValues FormatScoreStart();
    static constexpr unsigned kCaptionChangeHeader = 44103;
    static constexpr unsigned kCaptionDrumTrack = 44156;
    static constexpr unsigned kCaptionAddEmptyPages = 44165;
    static constexpr unsigned kCaptionFormatScore = 44166;
    void DefaultVoices();

    // The controller lanes (ScoreContextLanes.cpp): one mode byte, the
    // display mode in the low four bits (0 invisible, 1 background, 2
    // foreground, 3 foreground transparent) and the data kind in the high
    // four (0x10 velocity, 0x20 tempo, 0 none).
    static constexpr unsigned char kGrCtVelocity = 0x10;
    static constexpr unsigned char kGrCtTempo = 0x20;
    unsigned char GrCtGetMode() const { return m_nGrCtMode & 0x0F; }
    unsigned char GrCtGetData() const { return m_nGrCtMode & 0xF0; }
    // The display mode; a foreground one (2, 3) keeps the palettes' state
    // and puts every tool and mode away, so that none acts while the user
    // draws in a lane; the others bring the kept state back.  The cursor
    // is redrawn either way.
    void GrCtSetMode(unsigned char mode);
    bool GrCtIsInvisible() const { return GrCtGetMode() == 0; }
    bool GrCtIsBackground() const { return GrCtGetMode() == 1; }
    bool GrCtIsForeground() const { return GrCtGetMode() == 2; }
    bool GrCtIsForegroundTransparent() const { return GrCtGetMode() == 3; }
    bool GrCtIsForegroundAny() const { return GrCtIsForeground() || GrCtIsForegroundTransparent(); }
    bool GrCtIsVelocity() const { return GrCtGetData() == kGrCtVelocity; }
    bool GrCtIsTempo() const { return GrCtGetData() == kGrCtTempo; }
    bool GrCtCanVelocity() const { return !GrCtIsVelocity(); }
    bool GrCtCanTempo() const { return !GrCtIsTempo(); }
    void GrCtSetVelocity() { SetGrCtData(kGrCtVelocity); }
    void GrCtSetTempo() { SetGrCtData(kGrCtTempo); }
    void GrCtUnsetVelocity() { SetGrCtData(0); }
    void GrCtUnsetTempo() { SetGrCtData(0); }
    // The lane flags: the data is of that kind and the mode not invisible.
    bool ComputeVelocityShown() const { return GrCtIsVelocity() && !GrCtIsInvisible(); }
    bool ComputeTempoShown() const { return GrCtIsTempo() && !GrCtIsInvisible(); }
    // The lanes shown (the view sets them from the mode).  While one is,
    // no symbol is hit, the note cursor is not shown, the right button
    // does nothing and the left button draws in the lane.
    bool m_bVelocityShown = false;
    bool m_bTempoShown = false;
    bool IsGrCtVisible() const { return m_bVelocityShown || m_bTempoShown; }
    bool ShouldShowGrCtCursor() const { return IsGrCtVisible(); }
    // A press in the tempo lane at the page x and extended pitch: one
    // hidden rubato mark of the height's per mille at that place of the
    // current staff's measure (none outside the lane's heights or at a
    // measure's very start or end); the tempos are carried forward and the
    // current line makes its rectangles again.
    void InsertTempoRubatoForTempoController(int x, int pitchEx);
    // A stroke in the tempo lane from row x x0 (left out) to x1 (taken in),
    // either way: the rubato marks of the current staff in it go and every
    // note or rest in it gets one hidden mark of the height's per mille;
    // true when anything changed.
    bool UpdateTempoRubatoForTempoController(int x0, int pitchEx, int x1);
    // Every line of the current page makes its rectangles again (the tempo
    // lane shows tempos changed elsewhere).
    void RecreateSystemRectanglesForTempoController();
    // The lanes' mouse codes and the captions of their strokes.
    static constexpr int kMouseVelocityLane = 10;
    static constexpr int kMouseTempoLane = 11;
    static constexpr unsigned kCaptionChangeVelocity = 44130;
    static constexpr unsigned kCaptionEditTempo = 63503;
    // The curves of the whole score; true when the score changed.
    bool NormalizeVelocity(double factor);
    bool NormalizeTempo(double factor);
    bool ClearVelocity();
    bool ClearTempo();

    // Asks the host where to jump (the go-to dialog, proposing the current
    // part, page and line) and jumps there, in a new window when asked.
    void GoTo();
    // The unify dialog (starting on the first measure's keys when a part
    // has more than five staves), then the current part unified as one
    // edit "Unify Score" run as a worker task; setting 530 follows the
    // dialog's check box whatever it ended with.  True when the score may
    // have changed: the unification ran, or the layout was laid out again
    // before the dialog; a dialog cancelled over a laid-out score leaves
    // the views as they are.
    bool UnifyScore();
    void UnifyScoreProc(CProgressInterface* progress, const UnifyScoreValues& values);
    // The page-setup dialog over the current part's templates, then one
    // edit "Page settings" giving them to the part or to every part, run
    // as a worker task, and the score re-paginated.  With `automatic` (fit
    // to page) only a part with recognized-page templates in template mode
    // 0 is set up, without showing the dialog.  False only after Apply.
    bool PageSettings(bool automatic);
    void PageSettingsProc(CProgressInterface* progress, const PageSettingsValues& values);
    static constexpr unsigned kCaptionPageSettings = 44135;
    static constexpr int kPageSettingsApply = 20900;
    static constexpr unsigned kUnifyAfterRecognitionSetting = 530;
    // Re-paginates the current part.
    void RearrangePages();
    // The same after an edit of the current line (and of the systems the
    // edit set up again): only the pages from the edit on are made again,
    // as far as they come out as before.
    void RearrangePagesAfterEdit();

    // Symbol property commands (ScoreContextProperties.cpp).  Each runs the
    // dialog of the hit symbol (the current rectangle's) through the host,
    // filled from the symbol and the user's defaults (global properties),
    // and applies the result to the symbol, or with the dialog's
    // apply-to-all to every symbol of its kind in the score, as one undo
    // step under the command's caption.  A cancelled dialog changes nothing
    // and keeps the defaults.
    void SlurProperties();
    void CrescendoProperties();
    void HairpinProperties();
    // What a crescendo or hairpin dialog reads and writes: the global
    // properties of the user's start and end (percent), the factory start
    // and end, and the string ids of the apply-to-all text and the title.
    struct CrescendoPropertiesData
    {
        int32_t startProperty;
        int32_t endProperty;
        int32_t factoryStart;
        int32_t factoryEnd;
        int32_t applyToAllText;
        int32_t title;
    };
    void CommonCrescendoProperties(CDynamicCommonChunk* piece, const CrescendoPropertiesData& data);
    void DynaSymbolProperties();
    void TrillProperties();
    void AccelerandoProperties();
    void TempoSymbolProperties();
    void TempoMarkProperties();
    void ArpeggioProperties();
    void NoteProperties();
    void KeySignatureProperties();
    void TimeSignatureProperties();
    void TupletProperties();
    void BarlineProperties();
    void MidiProperties();
    void MultiMeasureRestProperties(CSystem* system);
    // The staff dialog of a staff's property marker (tablatureOnly: the
    // tablature form); OK runs the change as a worker task behind the
    // progress dialog, one undo step "Staff properties".  The point form
    // (the view's command, a page-area point) makes the staff under the
    // point current first.  Nothing while a worker task runs.
    void StaffProperties(CStaffPropRect* rect, bool tablatureOnly);
    void StaffProperties(const tagPOINT& point, bool tablatureOnly);
    // The drum-set dialog on the part's first percussion staff; OK gives
    // every percussion staff of the part its kit and lines (a worker task,
    // one undo step per staff).  Nothing while a worker task runs.
    void MasterPercussionMap();
    // The worker sides of the two staff tasks and their plain entries
    // (which return 0).
    void _StaffPropertiesProc(CProgressInterface* progress);
    void _MasterPercussionMapProc(CProgressInterface* progress);
    // Forwarders to the score's apply-to-all edits; the crescendo, hairpin
    // and accelerando forms act only for their sub-types (1 and 2; 3, 4
    // and 9).
    void ChangeAllSlursProp(int value, bool on);
    void ChangeAllCrescendosProp(int begin, int end, LongChunkSubType subType);
    void ChangeAllHarpinsProp(int begin, int end, LongChunkSubType subType);
    void ChangeAllDynamicSymbolsVolumes(int volume, int type);
    void ChangeAllTrillsProp(int value);
    void ChangeAllAccelDescelValues(int begin, int end, LongChunkSubType subType);
    void ChangeAllTempos(int value, int type);
    // Captions of the property commands.
    static constexpr unsigned kCaptionDynamicsProperties = 44104;
    static constexpr unsigned kCaptionSlurProperties = 44105;
    static constexpr unsigned kCaptionTrillProperties = 44107;
    static constexpr unsigned kCaptionAccelerandoProperties = 44108;
    static constexpr unsigned kCaptionDynamicSymbolProperties = 44109;
    static constexpr unsigned kCaptionTempoProperties = 44111;
    static constexpr unsigned kCaptionTempoMarkProperties = 44116;
    static constexpr unsigned kCaptionStaffProperties = 44151;
    static constexpr unsigned kCaptionArpeggioProperties = 44163;
    static constexpr unsigned kCaptionProperties = 44164;
    // The staff dialog's end code that opens the staff spacing, and the
    // spacing command it posts.
    static constexpr int kStaffDialogSpacing = 2014;
    static constexpr unsigned kSpacingCommand = 35025;

private:
    // The staff task's rectangle and dialog values while it runs.
    struct StaffTask;
    std::shared_ptr<StaffTask> m_pStaffTask;
    // Runs the worker behind the progress dialog (message 268) with the
    // document marked busy; false (nothing run) while another task runs.
    bool RunContextTask(int (*entry)(CProgressInterface*, void*));
    // After a property change: the part laid out again and re-derived.
    void AfterPropertyChange(bool timePositions);
    // A clef's properties: the transposition by clef from its measure.
    void ClefProperties();
    // A plain text's properties: the text-style dialog on its style; the
    // style chosen (and the dialog's own style changes) one undo step.
    void TextProperties();

public:
    // "Transpose": the transposition dialog over the current part (the
    // selection's measures when there is one).
    void Transpose();

    // Deletion and hiding (ScoreContextDeletion.cpp)
    // A left click in delete mode: the palettes' tool and the symbol under
    // the hit rectangle choose what goes (the symbol or a part of it, a
    // barline with the join of its two lines, a repeat-last or multi-rest
    // marking under the click).  Every change is an undo step; the hit
    // rectangle is let go whenever its symbol (or its stem, note or
    // barline) may be gone.
    void DeleteButtonClick(CPointEx& point);
    // Toggles the hidden state of the symbol under the hit rectangle (one
    // undo step "Change chunk visibility"); the point is not used.
    void HideSelectedSymbol(CPointEx& point);
    // A stem (rest) with its event when it was the event's last; the
    // measure's voices reordered, beams and spacing renewed when on.
    void DeleteStem(CStemChunk* stem);
    void DeleteTabulatureStem(CTabulatureStemChunk* stem);
    void DeleteRest(CRestChunk* rest);
    // A notehead; its stem too when it was the last.
    void DeleteNoteHead(CNoteChunk* note);
    // The articulation of the tool's kind; on a selected stem every
    // articulation of every selected stem.
    void DelStemArticulation(CStemChunk* stem, unsigned command);
    void DeleteLongTremolo(CStemChunk* stem);
    void DelFermata(CDurationChunk* symbol);
    // Removes the barline under the rectangle and joins the two systems;
    // at the end of a line the user confirms first.
    void DeleteBarline(CStaffRect* rect);
    void DeleteBarlineAltRepeat(CBarlineChunk* barline);
    void DeleteBarlineAltRepeatEnd(CBarlineChunk* barline);
    void DeleteTie(CNoteChunk* note);
    void DeleteMultiTie(CStemChunk* stem);
    void DeleteGuitarChord(CGuitarChordChunk* chord);
    void DeleteMidiChunk(CMidiChunk* chunk);
    // At a logical x and staff pitch of the current staff (on or next to
    // its lines): the measure's repeat-last marking, the system's
    // multi-measure rest.
    void RemoveRepeatLastMeasure(int x, int pitch);
    void RemoveMultiMeasureRest(int x, int pitch);
    // The message's identifier that asks before a line-end barline goes.
    static constexpr unsigned kBarlineAtLineEndQuestion = 54055;
    // The image of the current page: its file and its page index in the
    // file (from 0); false when it has none.
    bool GetCurrentPageImage(CString& path, int& image) const;
    bool HasCurrentPageImage() const;
    void SetShowsSystemHighlight(bool on) { m_bShowHighlight = on; }
    void SetShowsSpacing(bool on) { m_bShowSpacing = on; }

    // Note, rest and stem entry (ScoreContextEntry.cpp)
    // Each call is one undoable step (ChangeSelectedStems and
    // ChangeSelectedRest: one per symbol) under its caption; a call that
    // changes nothing records nothing.  Pitches are staff pitches (low 16
    // bits the step, 0x8000 the bottom line); x is a layout x on the page,
    // on the current staff.  Dots are limited to 0 to 6.  With the
    // palettes' auto-beam mode the measure regenerates its automatic beams
    // and with auto-spacing its system is spaced again.
    //
    // A new vertical event at x with a stem and its note (grace notes and
    // tablature stems are placed a little left of x, so that the note
    // head, not its left edge, lies under the click), a rest, or a
    // tablature stem; `voice` is the slot of a tablature stem or rest in a
    // tablature event (0 left click, 1 right click).  Nothing without a
    // measure under x or in a measure without inside width; a click at or
    // before the start of the inside places the event at position 1.
    void CreateVEAndStem(int x, ENF_DURATION duration, int pitch, int dots, bool flip, GraceType grace, bool hidden);
    void CreateVEAndTabulatureStem(int x, ENF_DURATION duration, int pitch, int dots, bool voice);
    void CreateVEAndRest(int x, ENF_DURATION duration, int pitch, int dots, bool hidden, bool voice);
    // A stem (in the first free voice; nothing when all four are used),
    // tablature stem or rest in an existing event.  A new stem points down
    // for a note above the middle line, inverted by the palettes' flip
    // mode and by `flip`; a grace stem is half as long.  The Right and
    // Left Beam modifiers beam it with the next or previous stem and then
    // give way to each other; Middle Beam joins both.
    void InsertStem(CVerticalEventChunk* event, ENF_DURATION duration, int pitch, int dots, bool flip, bool hidden);
    void InsertTabulatureStem(CVerticalEventChunk* event, ENF_DURATION duration, int pitch, int dots, bool voice);
    void InsertRest(CVerticalEventChunk* event, ENF_DURATION duration, int pitch, int dots, bool hidden, bool voice);
    // A click on a stem: `flip` turns it over; the same value where it has
    // no note adds a chord note; otherwise value, dots and hidden state
    // are set (a beamed stem leaves its beam).  The Selected forms apply
    // it to every selected stem (rest) of the current part, each as its
    // own step.
    void ChangeStem(CStemChunk* stem, ENF_DURATION duration, int pitch, int dots, bool flip, bool hidden);
    void ChangeSelectedStems(ENF_DURATION duration, int dots, bool flip, bool hidden);
    void ChangeTabulatureStem(CTabulatureStemChunk* stem, ENF_DURATION duration, int dots);
    void ChangeRest(CRestChunk* rest, ENF_DURATION duration, int dots, bool hidden);
    void ChangeSelectedRest(ENF_DURATION duration, int dots, bool hidden);
    // A note head on the stem (the notehead-shape modifiers give its
    // shape), played once when made.
    void InsertNoteHead(CStemChunk* stem, int pitch);
    // A note on the tablature stem's string of the pitch; its fret is
    // then typed.
    void InsertTabulatureNote(CTabulatureStemChunk* stem, int pitch);
    // The note whose fret is typed from now on (`first`: a note just
    // made); the one typed before is let go.  Global setting 70 gives the
    // seconds until the typing ends by itself (timer 7; 0: never).
    void StartEditingTabulatureNote(CTabulatureNoteChunk* note, bool first);
    // The note whose fret is typed, found again by its identifiers (null
    // when an undo or a deletion took it away: nothing of it is touched).
    CTabulatureNoteChunk* GetEditedTabNote() const;
    static constexpr unsigned int kTabNoteTimer = 7;
    static constexpr unsigned int kTabNoteTimeoutSetting = 70;
    // The articulation of the palette command (above the notes when
    // `upper`) on the stem, or on every selected stem when it is selected.
    void AddStemArticulation(CStemChunk* stem, unsigned int command, bool upper);
    // A two-stem tremolo of the strokes from the stem to the next stem of
    // its voice (or the strokes of the one it has); nothing without a
    // partner.
    void InsertLongTremolo(CStemChunk* stem, int strokes);
    // Adds delta dots (the count stays within 0 to 6).
    void ChangeNumDots(CDurationChunk* symbol, int delta);
    // The accidental code (0x80 sharp, 0xC0 double sharp, 0x20 flat, 0x30
    // double flat, 0x08 natural, + 0x04 in parentheses) on the note.
    void ChangeAccidental(CNoteChunk* note, unsigned char code);
    // The articulation code of a palette command (1 for a command that is
    // not an articulation).
    static int ArticulationForCommand(unsigned int command);
    // After a change of the measure: its automatic beams made again (when
    // `beams` and the automatic-beam mode is on) and its system re-spaced
    // (automatic-spacing mode).
    static void AfterEdit(CScoreOperator* op, CMeasure* measure, bool beams);

    // The insertion dispatch (ScoreContextInsertion.cpp,
    // ScoreContextInsertionSymbols.cpp)
    // A click in insert mode (left, or right: leftButton false) becomes the
    // insertion or change the palettes' tools ask for at the clicked place.
    // Each member below opens its own undo step under its caption; a click
    // that does not fit (no measure under x, a measure without inside
    // width, a cancelled dialog, a symbol of another kind) changes nothing
    // and records nothing.  x is a layout x on the page, on the current
    // staff.
    void InsertButtonClick(CPointEx& point, bool leftButton);
    // Why a text editor is open: a new text (1), an edited text or
    // fingering (2), lyric line 1 to 10 (3 to 12), a new rehearsal mark
    // (14), an edited text or rehearsal mark (15).
    enum EditingReason : int {
        kEditingNone = 0,
        kEditingNewText = 1,
        kEditingText = 2,
        kEditingFirstLyric = 3,
        kEditingNewRehearsal = 14,
        kEditingRehearsal = 15,
    };
    // Barlines: a new barline of the type (BarlineType) splits the line's
    // system at x; a barline changes type (at the end of a line a plain,
    // double or final barline that follows a left repeat keeps the repeat:
    // 4, 7 or 8).
    void InsertBarline(int x, int type, bool unused);
    void ChangeBarline(CBarlineChunk* barline, int type, bool atSystemEnd);
    // An alternative ending starts at the barline (the passes chosen in
    // the dialog), or ends there.
    void InsertBarlineAltRepeat(CBarlineChunk* barline);
    void InsertBarlineAltRepeatEnd(CBarlineChunk* barline);
    // A clef of the tool (16447 to 16455) at x, or the hit clef changed;
    // none on a percussion staff unless a clef is hit.
    void InsertClef(int x, int command, bool hidden, CStaffRect* hit);
    // The time signature of the tool (16474 to 16481 from their table,
    // 16497 the numbers given) from the system under x on.
    void InsertTimeSignature(int x, int command, int numerator, int denominator, bool hidden);
    // The key of the tool (16482 C major, 16483 to 16489 one to seven
    // sharps, 16490 to 16496 one to seven flats) from the measure under x
    // on; none on a percussion or tablature staff.
    void InsertKeySignature(int x, int command, bool hidden);
    // The jump symbol of the tool on the barline.
    void InsertJumpSymbol(CBarlineChunk* barline, int command, bool hidden);
    // A dynamic, tempo word, pedal mark, rehearsal number or breath mark
    // (16508 to 16562) at x and the height pitchEx; a hit symbol of that
    // family is replaced in its place.  A dynamic gets its copy in the
    // other staff of a grand staff unless document setting 8388 is on, and
    // the view shows the piano hint after the click.
    void InsertSimpleSymbol(unsigned command, int x, int pitchEx, bool hidden, CStaffRect* hit);
    // A metronome mark from the tempo dialog.
    void InsertTempoMark(int x, bool hidden);
    // An expression from the expression dialog, new at x or the existing
    // one changed.
    void InsertExpression(int x, int unused, CExpressionChunk* existing);
    // The program change at x on the current staff's MIDI track, in the
    // MIDI event editor; nothing beyond the MIDI model's tracks.
    void ProgramChange(int x);
    // A step of the hit long pedal at x.
    void InsertLongPedalStep(CStaffRect* hit, int x);
    // A tie from the note to the next note of its pitch (below the notes
    // for a note on the middle line or lower; `flip` the other side), a
    // tie from every note of the stem that can take one.
    void InsertTie(CNoteChunk* note, bool hidden, bool flip);
    void InsertMultiTie(CStemChunk* stem, bool flip);
    // The measure under x (not in the first system) repeats the one
    // before; the system under x becomes a rest of `measures` measures.
    void InsertRepeatLastMeasure(int x);
    void InsertMultiMeasureRest(int x, int measures);
    // A fermata above (below) the symbol.
    void AddFermata(CDurationChunk* symbol, bool below);
    // A new chord symbol, C major, at the layout x of the current staff
    // (clamped to it) and the height pitchEx, hidden or not: one undo step
    // "Insert guitar chord"; nothing without a measure.
    void InsertGuitarChord(int x, int pitchEx, bool hidden);
    // The chord's root letter `steps` letters up (down), round from B to C,
    // its sharp or flat dropped, and its hidden state: one undo step
    // "Change guitar chord".
    void ChangeGuitarChord(CGuitarChordChunk* chord, int steps, bool hidden, bool down);
    // A new free text (rehearsal mark) of the text at the layout x of the
    // current staff (clamped to it) and the height pitchEx: one undo step
    // "Insert text" ("Insert rehearsal number"); nothing without a measure.
    void InsertText(int x, int pitchEx, const CTextData& text);
    void InsertRehearsal(int x, int pitchEx, const CTextData& text);
    static constexpr unsigned kCaptionInsertText = 44125;
    static constexpr unsigned kCaptionInsertRehearsal = 44039;
    // The member forms of the insertions above on a measure of the model
    // (the click forms find the measure under x and call them; they need
    // no laid-out page).  Each is one undo step; `position` is a logical
    // position in the measure.
    void InsertClefIn(CMeasure* measure, int position, int command, bool hidden);
    void InsertTimeSignatureIn(CMeasure* measure, int command, int numerator, int denominator, bool hidden);
    void InsertKeySignatureIn(CMeasure* measure, int command, bool hidden);
    // The measure and, on the other staves of its grand staff, the measures
    // of the same column: the measures a key change is written in.
    static std::vector<CMeasure*> KeyMeasuresOf(CMeasure* measure);
    // The new symbol; null when the command makes none or it could not be
    // placed.
    CMeasureChunk* InsertSimpleSymbolIn(CMeasure* measure, int position, unsigned command, int pitchEx,
                                        bool hidden);
    void RepeatLastMeasureIn(CMeasure* measure);
    // The tool families of the click, in the order the click tries them:
    // a family acts when a command of one of its ranges is checked or one
    // of its single commands is on.
    struct InsertionFamily
    {
        const char* name;
        std::vector<std::pair<unsigned, unsigned>> checked;
        std::vector<unsigned> on;
    };
    static const std::vector<InsertionFamily>& InsertionFamilies();
    // Document setting: dynamics go to the active staff only.
    static constexpr unsigned kDynamicsActiveStaffOnlySetting = 8388;

private:
    // The click's steps, family by family (ScoreContextInsertion.cpp).
    friend class CInsertionClick;

public:

    // Spanning symbols over a selection (ScoreContextSpanning.cpp)
    // Each takes the symbols of the selection on the current staff (the
    // arpeggio: on every staff of the part) and makes one undo step; with
    // too few of them (or a command it does not know) nothing happens.  A
    // symbol begins one unit before the first symbol it covers and ends one
    // after the last; a band dragged upward puts it below the notes.  The
    // part is laid out again afterwards.
    void InsertSlur(CSelection* sel, bool hidden);
    // An arpeggio on the first selected chord of each staff, from the
    // topmost staff with selected notes down, linked into one; the chain
    // ends at a staff without selected notes.
    void InsertArpeggio(CSelection* sel, bool unused);
    // Hairpins and crescendo words: on a grand staff also on the other
    // staff unless document property 8388 is on; then the piano hint.
    void InsertDynamicHarpin(CSelection* sel, int command, bool hidden);
    void InsertDynamic(CSelection* sel, int command, bool hidden);
    void InsertTempo(CSelection* sel, int command, bool hidden);
    // A tuplet of the command's numbers (num and den for the custom group)
    // over stems and rests of one measure; the same group applied twice in
    // a row to the same rhythm offers to apply it throughout.
    void InsertRythmicGroup(CSelection* sel, int command, int num, int den, bool hidden);
    void InsertAll8(CSelection* sel, int command, bool hidden);
    void InsertTrill(CSelection* sel, bool hidden);
    // A pedal line between the band's two ends on the current staff, at the
    // lower of their heights; nothing when an end lies outside every
    // measure or in a measure without inside width.
    void InsertLongPedal(CSelection* sel, int command, bool hidden);

    // Building blocks of the spanning symbols.
    // The data of the code on the begin measure's staff with its two
    // markers, each with a new identifier, inside the caller's step; null
    // (nothing left) when a step fails, the marker codes are not the
    // data's own or the two measures lie on different staves.
    CLongChunkData* InsertLongSymbolBegEnd(uint32_t type, uint32_t beginType, uint32_t endType,
                                           CMeasure* beginMeasure, int beginPos, CMeasure* endMeasure, int endPos,
                                           int subType);
    // Fills the manager with the selection's chunks of its kind on the
    // staff (each chunk once) and sorts them; false unless the selection
    // has chunks and at least `minimum` of them are taken and kept.
    static bool CreateChunkManager(CSelection* sel, CStaff* staff, CChunkListManager& manager, int minimum);
    // Offers to apply a tuplet of the pattern's rhythm throughout the
    // score (document property 8253 on); a ticked check box turns the
    // offer off for the document.  tupletCount 2 to 15.
    void AutoTuplets(const CDurString& pattern, int tupletCount, int normal, const std::string& text,
                     AutoTupletsGroup group);
    // The rhythmic group applied last (empty text and command 0 at first).
    struct LastTuplet
    {
        std::string text;  // the duration text of its rhythm
        int command = 0;
        int num = 0;
        int den = 0;
    };
    const LastTuplet& GetLastTuplet() const { return m_lastTuplet; }
    // The identifiers of the auto-tuplet question's texts.
    static constexpr unsigned kAutoTupletsQuestion = 25100;
    static constexpr unsigned kAutoTupletsTitle = 25130;
    static constexpr unsigned kAutoTupletsCheck = 25131;

private:
    // One spanning symbol of a kind over the selection's stems or events
    // (the common shape of slurs, hairpins, words, lines and trills).
    CLongChunkData* InsertSpanOverSelection(CSelection* sel, int kindIndex, int subType, unsigned caption,
                                            bool hidden);
    // The band that made the selection (the selection's, else the
    // context's); null when none.
    CSelectionRect* BandOf(const CSelection* sel) const;
    // After a spanning edit: the staff checks its spanning symbols (when
    // given), the part is laid out again and the position re-derived.
    void AfterSpanningEdit(CStaff* check);
    LastTuplet m_lastTuplet;

public:

    // Text editing and the keys (ScoreContextText.cpp, ScoreContextKeys.cpp)
    // One in-place text editor at a time edits a free text, rehearsal mark,
    // fingering or lyric syllable; the insertion tools and the lyric keys
    // open it, FinishTextEditing stores its text.
    // An editor on the hit text chunk (the chunk is not drawn meanwhile),
    // which takes the click at once.
    void StartTextEditing(const CPointEx& point, CStaffRect* rect, EditingReason reason);
    // An editor for a new text at the point, on the staff closest to it (a
    // new rehearsal mark: reason 14, in the rehearsal-mark style); nothing
    // off every staff.
    void StartTextEditing(const CPointEx& point, EditingReason reason);
    // An editor on the syllable of lyric line reason - 3 of the rectangle's
    // vertical event (reasons 3 to 12 only).
    void StartLyricEditing(CStaffRect* rect, EditingReason reason);
    // Ends the editing: a new text is inserted when not empty, an edited
    // text changed (removed when emptied), a syllable stored when the
    // editor changed it; the part is laid out again when `rearrange`.
    // Nothing without an editor.
    void FinishTextEditing(bool rearrange);
    CTextEditor* GetActiveTextEditor() const { return m_pTextEditor.get(); }
    // The editor while its text-style dialog is open (then not active).
    CTextEditor* GetParkedTextEditor() const { return m_pParkedTextEditor.get(); }
    int GetEditingReason() const { return m_nEditingReason; }
    static constexpr int kEditingLastLyric = 12;
    static bool IsLyricReason(int reason) { return reason >= kEditingFirstLyric && reason <= kEditingLastLyric; }
    // One key press (a virtual-key code) and one byte of the UTF-8 text of
    // a typed character (sign-extended); true when taken, so that the view
    // does not handle it.  The fret of a tablature note under entry, the
    // text editor and the lyric keys (Up and Down change the line, Left and
    // Right at the ends, Backspace at the start, space, '-', '_' and tab
    // move to the neighbouring syllables; Enter goes to the next line's
    // first syllable, Shift+Enter opens that line first).  `flags` is not
    // read.  While a worker task runs nothing is taken.
    bool ProcessKey(unsigned int key, unsigned int flags);
    bool ProcessChar(unsigned int character, unsigned int flags);
    static constexpr unsigned kCaptionSetLyric = 44129;
    // The host's timer that blinks the editor's caret.
    static constexpr unsigned int kTextEditorTimer = 3;
    // A worker task of the document runs (the host says so).
    bool IsBusy() const;

private:
    // The editor drawn on the view's paint (the parked one without caret).
    void DrawTextEditors(CDC* dc);
    // The right button's click on the editor: the text-style dialog.
    void EditTextStyleOfEditor(const CPoint& q);
    // The text chunk or vertical event of the model with the identifier
    // (any part, any staff); null when there is none.
    CChunk* FindMeasureChunkByID(uint32_t id) const;
    // The chunk under edit, found again by its identifier.
    CChunk* GetEditedChunk() const;
    // Before an editor opens on the rectangle's chunk: an editor still open
    // ends, the layout is brought up to date, and the rectangle becomes the
    // chunk's own again (a new layout makes new rectangles; the old one may
    // be another chunk's by then).  The chunk, or null when it is not of
    // the kind or has no rectangle.
    template <typename Chunk>
    Chunk* FreshRect(CStaffRect*& rect);
    // Lyric keys (ScoreContextKeys.cpp).
    void MoveToNeighbourSyllable(bool next);
    void BackspaceAtSyllableStart();
    void EnterOnLyricLine(bool shift);
    void SeparatorOnLyricLine(char separator);
    // The current line's hit rectangles made again (the rectangle under the
    // mouse is let go first).
    void RebuildCurrentSystemRects();
    // The event's hit rectangle, made with those of its page when it has none.
    CStaffRect* EnsureHitRect(CVerticalEventChunk* event);
    // The event's rectangle becomes current and shown, and lyric editing
    // goes on there; with `atEnd` the caret goes to the syllable's end.
    void ContinueLyricAt(CVerticalEventChunk* event, int reason, bool atEnd);
    std::unique_ptr<CTextEditor> m_pTextEditor;
    std::unique_ptr<CTextEditor> m_pParkedTextEditor;
    int m_nEditingReason = 0;
    // The text chunk or vertical event under edit (0: a new text).
    uint32_t m_nEditedChunkID = 0;

public:

    // Navigation and view queries (ScoreContextNavigation.cpp)
    // Moves from part to part, page to page and line to line, each ending
    // with the layout re-derived and the current line scrolled into view;
    // a move past the first or last does nothing.  The Has queries tell
    // beforehand.  Page moves cross from one part into the next.
    bool HasNextPart() const;
    bool HasPrevPart() const;
    bool HasNextPage();
    bool HasPrevPage();
    bool HasNextSystem();
    bool HasPrevSystem();
    void ChangeToNextSystem();
    void ChangeToPrevSystem();
    void ChangeToNextPage();
    void ChangeToPrevPage();
    // To the next part's first page, or the previous part's last page.
    void ChangeToNextPart();
    void ChangeToPrevPart();
    // Jumps to a part (kind 0, numbered from 1), a page of the score (1,
    // from 1) or the line showing a measure number of the current part (2);
    // a number naming nothing moves nothing.
    void GoTo(int kind, int number);
    // Scroll the view so that the current line (staff) is seen: `x` is a
    // layout x within the staff, `visible` the shown area in scrolled
    // pixels (null: scroll to the line's top left).
    void ShowCurrentSystem(int x, const CRect* visible);
    void ShowCurrentStaff(int x, const CRect* visible);
    // Makes the rectangle's staff current (nothing when `samePartOnly` and
    // it lies in another part) and shows its line or staff.
    void ShowStaffRect(const CStaffRect* rect, bool samePartOnly, const CRect* visible, bool wholeSystem);
    void ShowStaffRect(const CStaffRect* rect, bool samePartOnly, bool wholeSystem);
    // The rectangle, its staff, line and page become current, without
    // re-deriving anything (the part stays).
    void SetCurrentFromRect(CStaffRect* rect);
    int GetCurrentSystemIndex() const { return m_nCurSystemIdx; }
    int GetCurrentStaffIndex() const { return m_nCurStaffIdx; }
    CStaffRect* GetCurrentRect() const { return m_pCurRect; }
    // The current page (re-derived), its template's name ("?" without a
    // page).
    CENFPage* GetCurrentPageTemplate();
    std::string GetCurrentPageTemplateName();
    // Which of the four voices each staff holds (rows of the first 100
    // staves, cleared first): of the whole part, or of the current line.
    void GetVoiceUsageInPart(int (*table)[4]);
    void GetVoiceUsageInSystem(int (*table)[4]);
    bool IsInPrintPreview() const;
    // The palettes' modes: the arrow tool (staff-property markers shown),
    // nudging (edit handles shown and movable), hidden symbols shown.
    bool IsInPropertiesMode() const;
    bool IsInNudgeMode() const;
    bool IsInHiddenSymbolsMode() const;
    // Whether the layout draws the staff in the active colour.
    bool DrawStaffAsActive(const CENFStaff* staff);
    // Every view of the document shows the score again.
    void UpdateView();

private:
    // Re-derives (always when `force`, else when the layout changed; the
    // rectangle under the mouse is then let go), and takes the line and
    // staff of their indexes on the current page when that left none.
    void Revalidate(bool force);
    void DeriveLineAndStaff();
    // The end of every move: re-derived, the current line shown.
    void MoveToCurrent();
    // A move to the first line of a page of the score.
    void MoveToPage(int pageIndex);
    void ShowCurrentLine(int x, const CRect* visible, bool staffFirst);
    void ScrollViewTo(const CPoint& point);
    // The page's index among the score's pages; -1 when not there.
    int PageIndexInScore(const CENFPage* page) const;
    // (end of navigation and view queries)

    // Structure and selection helpers (ScoreContextCommands.cpp).
    // The current part laid out again, then re-derived.
    void Repaginate();
    // The selection, the band's selection and the rectangle under the mouse
    // go (after structure edits that remove what they name).
    void ForgetSelection();
    void InsertSystemNextToLine(bool above);
    void InsertStaffNextToCurrent(bool below);
    bool CanStaffInsert(bool below);
    // The part's first page, line and staff become current (derived later).
    void MakePartCurrent(int index);
    // Derived again and the current line scrolled into view.
    void AfterPartChange();
    // The page and staff under a point of the scrolled page area become
    // current; the current staff (null for none), the point with its
    // logical position.
    CENFStaff* FindStaffForOssia(const CPoint& point, CPointEx& where);
    // Opens the caption (after or before re-deriving), runs the command on
    // the current part and closes; the command's answer (false without a
    // part).
    bool RunOnSelection(unsigned caption, bool validateFirst, const std::function<bool(CPart&)>& command);
    // Runs the score's command on the selected measures under the caption;
    // when nothing changed the user is told to select the measures.
    void ApplyToSelectedMeasures(unsigned caption, bool (CScore::*apply)(CScoreOperator*));
    // A stand-in operation: records "CScoreContext::<name>".
    static void RecordCommand(const std::string& name);
    // The lanes' mouse (ScoreContextLanes.cpp): the presses open the
    // stroke's edit, each move draws into the lane (true: repaint), the
    // release closes the edit.
    void BeginVelocityStroke(const CPointEx& pt);
    void BeginTempoStroke(const CPointEx& pt);
    bool ContinueVelocityStroke(const CPointEx& pt);
    bool ContinueTempoStroke(const CPointEx& pt);
    void EndLaneStroke();
    // The extended pitch (tagged as the staff's own) of a device y on the
    // current staff.
    int LanePitchEx(int deviceY);
    void SetGrCtData(unsigned char data) { m_nGrCtMode = static_cast<unsigned char>((m_nGrCtMode & 0x0F) | data); }
    unsigned char m_nGrCtMode = 0;
    // Runs a long score change as a worker task behind the progress
    // dialog: the document is busy and the command states are not
    // refreshed meanwhile.
    void RunLongScoreChange(const std::function<void(CProgressInterface*)>& work);
    // The edits of a staff marker: the staff of the current line at the
    // index (null for an index the line no longer has).
    CENFStaff* RulerStaff(int index);

public:
private:
    CScoreOperator* m_pOperator = nullptr;
    CQuillatone4View* m_pView = nullptr;
    double m_fZoom = 0.0;
    // The current part follows from the current page, whose index counts
    // the pages of all parts in order.
    int m_nCurrentPart = 0;
    int m_nCurrentVoice = 1;
    std::unique_ptr<CSelection> m_pSelection;
    // The pages' drawing context and what it was calculated for.
    std::unique_ptr<CETextStyleMgr> m_pPagesStyles;
    std::unique_ptr<CScoreDC> m_pPagesDC;
    const CScore* m_pCalculatedScore = nullptr;
    unsigned int m_nCalculatedGeneration = 0;
    double m_fCalculatedZoom = -1.0;
    int m_nCalculatedPages = -1;
    int m_nCalculatedViewMode = -1;

private:
    std::vector<HilightCall> m_hilights;
    // The page images at the zoom, owned here (image display only).
    std::vector<std::vector<CBitmap*>> m_ZoomedImages;
    CScoreContextHost* m_pHost = nullptr;
    std::unique_ptr<CSelection> m_pTempSelection;
    // What finds the listed symbols and measures that were destroyed (an
    // edit, an undo or a redo took them away) again, which the selections
    // add to.
    std::shared_ptr<CSelection::ForgottenChunks> m_pForgottenChunks = std::make_shared<CSelection::ForgottenChunks>();
    unsigned int m_nHistoryStepsSeen = 0;
    // The last edit of the history the list was made after (a new one that
    // writes into measures selected as a whole makes it again).
    const COperation* m_pLastEditSeen = nullptr;
    unsigned int m_nEditLengthSeen = 0;
    // The selections keep their destroyed symbols' identifiers for this
    // context.
    void KeepForgottenChunks();
    // The measures selected as a whole and the symbols that an edit which
    // unselects what it acts on (a Delete, a Cut, the commands on the
    // selection) left in the score but unselected, with the edit's place in
    // the history: its undo selects them again, its redo unselects them as
    // the edit did.  Dropped once the history stands elsewhere below the
    // edit or the edit is no longer in it.
    struct SUnselectedByEdit
    {
        std::vector<uint32_t> measures;
        std::vector<CSelection::SRecall> chunks;  // sorted
        const COperation* edit = nullptr;  // compared, never followed
        unsigned int before = 0;           // the undo list's length before the edit
    };
    std::vector<SUnselectedByEdit> m_unselectedByEdits;
    // The undo list's length as the last history step left it.
    unsigned int m_nUndoLengthSeen = 0;
    // Before an edit that unselects what it takes: the measures selected as
    // a whole that the selections list, the selected symbols they list, and
    // the undo list's length.
    struct SSelectedMeasures
    {
        std::vector<const CMeasure*> measures;  // not followed after the edit
        std::vector<CSelection::SRecall> chunks;  // sorted
        unsigned int undoLength = 0;
    };
    SSelectedMeasures MeasuresSelectedWhole() const;
    // After it: those of the measures and symbols it left in the score
    // unselected are kept with the edit.
    void KeepMeasuresTheEditUnselected(const SSelectedMeasures& before);
    // Selects or unselects the kept measures as the step to where the
    // history stands asks.
    void FollowEditsUnselectedMeasures(const CUndoManager& history, CPart* part);
    std::unique_ptr<CSelectionRect> m_pSelectionRect;
    std::unique_ptr<CShadowNote> m_pShadowNote;
    // The press point, then the last point a move handled.
    CPointEx m_DragAnchor;
    // The shape point a drag moves (ScoreContextMouse.cpp).
    ShapePointKey m_DragShapeKey{0u, 0, 0};
    // Mouse helpers (ScoreContextMouse.cpp).
    bool IsPlaying() const;
    void SetShadowNoteState(int state);
    // The rubber band goes; no selection keeps a pointer to it.
    void DeleteSelectionRect();
    void StartBand(const CPointEx& pt);
    // The nudge tool's press on a shape point of the current staff.
    void BeginShapeDrag(const CPointEx& pt, bool plain);
    // One move of the shape drag; false when the drag ended (its point
    // vanished) or found nothing to move.
    bool DragShapePoint(const CPointEx& pt, const CPoint& q);
    // The band's move: auto-scroll when outside, the symbols or measures
    // inside it highlighted.
    void DragBand(const CPointEx& pt, bool symbolPick);
    // The spanning symbols the armed tools make over the selection.
    void InsertSpanningSymbols();
    void AutoScroll();
    // Reorders the voices of every measure of the part, staff by staff.
    void ReorderPartVoices(CPart* part);
    // The view's refresh after a paste.
    void AfterPaste();
    // The laid-out staff the note cursor was last drawn on.
    CENFStaff* m_pShadowStaff = nullptr;
    // Makes the calculation pass on the drawing context; used by
    // Validate_Correct and GetPagesDC.
    void Recalculate();
    // The pass again after a pagination that kept pages, when this context
    // drew the layout just before it: only the pages made again are
    // registered, and only pages whose staves' rectangles no context made
    // for this zoom and place take them again.  False when the last pass
    // was of another layout, zoom or view mode (nothing done).
    bool RecalculateKeptPages();
    // The staves' rectangles of page p of the drawing, made for it.
    void MakeRectangles(int p);
    // Page p of the drawing in a pass: its staves take their places from the
    // drawing and make their rectangles when the page is near what the view
    // shows; the other pages' let go of theirs, made again on the page's
    // first drawing or search (the view paints only what it shows).  A
    // context without a view, which nothing paints (an export, a tool),
    // makes every page's.
    void PreparePageRectangles(int p);
    // The page is the current page or one beside it, or lies within a
    // screen of the view's shown area; every page for a context without a
    // view.
    bool IsPageNearTheShownArea(int p) const;
    // The drawing's current staff as a whole pass leaves it (the last staff
    // of the score's pages), for a pass that made some pages' staves' no
    // rectangles.
    void SetLastStaffCurrent(CScoreDC& dc);
    // Pages whose staves made their rectangles, on this thread (tests count
    // the work of an edit and of an open).
    static thread_local long s_nPagesWithRectanglesMade;
public:
    static long GetPagesWithRectanglesMade() { return s_nPagesWithRectanglesMade; }
private:
    // Empty slots for every part's scanned pages, when the view shows them.
    void SizeZoomedImages();
    // Hilight(rect, 0, true) when the rectangle is current and highlighted,
    // then no current rectangle.
    void DropCurrentRect();

    // Entry helpers (ScoreContextEntry.cpp).
    // A new event in the current staff's measure under x (shifted left by
    // `shift`) under the caption; null (the caption's action left empty)
    // when there is no place for it.
    CVerticalEventChunk* CreateVEAt(int x, int shift);
    // After an entry in the measure: automatic beams (when `beams`) and
    // spacing as the palettes' modes say.
    void AfterEntry(CMeasure* measure, bool beams) { AfterEdit(m_pOperator, measure, beams); }

    // The beam modifiers on a stem just entered or changed.
    void ApplyBeamTools(CStemChunk* stem);
    // Lets go of the rectangle under the mouse when it shows the chunk, so
    // that no pointer to a removed symbol stays.
    void ForgetRectOf(const CChunk* chunk);
    // The same for a piece of the spanning symbol.
    void ForgetRectOf(const CLongChunkData* data);
    // The note whose fret is typed and its identifiers (event, stem,
    // note), by which it is found again before it is used.
    mutable CTabulatureNoteChunk* m_pEditedTabNote = nullptr;
    uint32_t m_editedTabNoteIDs[3] = {0, 0, 0};
};

} // namespace qn
