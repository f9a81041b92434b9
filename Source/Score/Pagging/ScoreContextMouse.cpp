// The editing context's mouse and timers: a press is routed by the palettes'
// mode word to inserting, deleting, shape dragging, voice changing,
// selecting, pasting, zooming, properties or hiding; a drag keeps one edit
// of the score operator open from press to release; the rubber bands
// scroll the view when they leave it; the note cursor follows the mouse.
// Every entry records its call (qn::RecordStandInCall), so that whoever
// watches the view's forwarding sees it.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/Chunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Drawing/ShadowNote.h"
#include "Score/Editor/Clipboard.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Editor/TextEditor.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/SpanningTools.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

namespace qn {

namespace {

// The end of a band dragged to pt, in the host's client points, with the
// client area; beyond it the view scrolls on every turn of the event loop
// (timer 2, killed first so that a move inside stops it).
CPoint FollowBandEnd(CScoreContextHost* host, const CPointEx& pt, CRect& client)
{
    const CPoint scroll = host != nullptr ? host->GetContextScrollPosition() : CPoint(0, 0);
    client = host != nullptr ? host->GetContextClientRect() : CRect(0, 0, 0, 0);
    const CPoint clientPt(pt.m_device.x - scroll.x, pt.m_device.y - scroll.y);
    if (host != nullptr) {
        host->KillContextTimer(CScoreContext::kAutoScrollTimer);
        if (clientPt.x < client.left || clientPt.x > client.right || clientPt.y <= client.top ||
            clientPt.y > client.bottom - 2)
            host->SetContextTimer(CScoreContext::kAutoScrollTimer, 0);
    }
    return clientPt;
}

std::string Point(const CPoint& q)
{
    return std::to_string(q.x) + ", " + std::to_string(q.y);
}

void Record(const std::string& call)
{
    RecordStandInCall("CScoreContext::" + call);
}

// The key flags of a mouse event, and the left button of a move.
constexpr unsigned int kShiftKey = 0x4;
constexpr unsigned int kControlKey = 0x8;
constexpr unsigned int kMetaKey = 0x4000;
constexpr unsigned int kLeftButton = 0x1;
// The note values of the palettes, double whole to 128th.
constexpr unsigned int kFirstNoteValue = 16400;
constexpr unsigned int kLastNoteValue = 16408;
// A shape point's cross-staff bits.
constexpr int kCrossStaffBits = 0x2F000000;
// The thumb-track scroll request.
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;
// The staff pitches the magnifier maps between: the bottom line and four
// lines up.
constexpr int kZoomLowPitch = 0x88000;
constexpr int kZoomHighPitch = 0x88008;

CEMFPalettes& Palettes()
{
    return *CEMFPalettes::GetInstance();
}

bool HasMode(uint32_t mode)
{
    return (Palettes().GetModeWord() & mode) != 0;
}

unsigned ToolMode()
{
    return Palettes().GetModeWord() & CEMFPalettes::kEditModeMask;
}

// The spanning symbols a band in insert mode makes, in the order they are
// made: a single command armed, or one of a range checked.
enum class Spanning { Slur, Arpeggio, Hairpin, Crescendo, Tempo, Tuplet, Ottava, Trill, Pedal };

struct SpanningTool
{
    Spanning kind;
    unsigned int first;
    unsigned int last;
    bool range;  // a range checked; otherwise each command armed
};

namespace st = spanningtools;

constexpr SpanningTool kSpanningTools[] = {
    {Spanning::Slur, st::kSlurCommand, st::kSlurCommand, false},
    {Spanning::Arpeggio, st::kArpeggioCommand, st::kArpeggioCommand, false},
    {Spanning::Hairpin, st::kHairpinTools[0].command, st::kHairpinTools[1].command, true},
    {Spanning::Crescendo, st::kWordsTools[0].command, st::kWordsTools[1].command, true},
    {Spanning::Tempo, st::kTempoTools[0].command, st::kTempoTools[1].command, false},
    {Spanning::Tempo, st::kTempoTools[2].command, st::kTempoTools[2].command, false},
    {Spanning::Tuplet, st::kRhythmicGroups[0].command, st::kCustomGroupCommand, true},
    {Spanning::Tuplet, st::kRhythmicGroups[5].command, st::kRhythmicGroups[5].command, false},
    {Spanning::Ottava, st::kOttavaTools[0].command, st::kOttavaTools[1].command, true},
    {Spanning::Trill, st::kTrillCommand, st::kTrillCommand, false},
    {Spanning::Pedal, st::kPedalTools[1].command, st::kPedalTools[0].command, false},
};

// The tempo lines' band takes the symbols of the current staff only.
bool TempoToolArmed()
{
    for (const st::ToolRow& row : st::kTempoTools)
        if (CEMFPalettes::GetInstance()->IsCommandOn(row.command))
            return true;
    return false;
}

// The command of the tool row that is on, 0 when none.
unsigned int CommandOn(const SpanningTool& tool)
{
    if (tool.range)
        return Palettes().IsCommandActive(tool.first, tool.last);
    for (unsigned int command = tool.first; command <= tool.last; ++command)
        if (Palettes().IsCommandOn(command))
            return command;
    return 0;
}

// Every staff of every line of every page of the part.
template <typename Visit>
void ForEveryLine(CPart* part, Visit visit)
{
    if (part == nullptr)
        return;
    for (int p = 0; p < part->GetNumberOfPages(); ++p) {
        CENFPage* page = part->GetPage(p);
        for (int l = 0; page != nullptr && l < page->GetNumOfSystems(); ++l)
            if (CENFSystem* line = page->GetENFSystem(l))
                visit(line);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Small services

bool CScoreContext::IsPlaying() const
{
    return m_pHost != nullptr && m_pHost->IsDocumentPlaying();
}

void CScoreContext::SetShadowNoteState(int state)
{
    // The state counts the erasures to skip: after a press nothing has been
    // drawn to take away, after a release the repaints wiped the cursor.
    m_pShadowNote->m_nEraseSkip = state;
    if (state == kShadowNoteAfterPress)
        m_pShadowNote->m_bVisible = false;
}

void CScoreContext::DeleteSelectionRect()
{
    for (CSelection* selection : {m_pSelection.get(), m_pTempSelection.get()})
        if (selection != nullptr && selection->GetSelectionRect() == m_pSelectionRect.get())
            selection->SetSelectionRect(nullptr);
    m_pSelectionRect.reset();
}

void CScoreContext::StartBand(const CPointEx& pt)
{
    if (m_pSelectionRect == nullptr)
        m_pSelectionRect = std::make_unique<CSelectionRect>();
    m_pSelectionRect->SetSelBegin(pt);
}

void CScoreContext::ReorderPartVoices(CPart* part)
{
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return;
    // Each measure of the first system goes on along its staff.
    for (CMeasure* measure = manager->GetFirstMeasure(false); measure != nullptr;
         measure = measure->GetDownMeasure(false))
        measure->ReorderVoices(m_pOperator, false, false);
}

// ---------------------------------------------------------------------------
// Presses

bool CScoreContext::LButtonClick(const CPoint& q, unsigned int flags)
{
    Record("LButtonClick(" + Point(q) + ", " + std::to_string(flags) + ")");
    if (m_pScore == nullptr || IsBusy())
        return false;
    if (m_pTextEditor != nullptr) {
        // A click in the text places the caret; elsewhere it ends the
        // editing.
        if (!m_pTextEditor->OnClick(q, true))
            FinishTextEditing(true);
        return true;
    }
    // The hand tool's drag is the view's own: the press picks nothing and
    // asks for no repaint (a refresh would reset the scroll range under
    // the drag).
    if (HasMode(CEMFPalettes::kModeHand))
        return false;
    const bool plain = (flags & (kControlKey | kMetaKey)) == 0;
    const bool symbolPick = (flags & kShiftKey) == 0 && !plain && !IsInPrintPreview();
    CPointEx pt(q, m_fZoom > 0.0 ? m_fZoom : 100.0);
    if (m_pHost != nullptr)
        m_pHost->ShowMousePosition(pt);
    FindActivePage(pt);
    FindActiveOnPage(pt, false, symbolPick ? 1u : 0u);
    if (m_pCurrentStaff == nullptr)
        return true;
    m_nMouseMode = 0;
    SetShadowNoteState(kShadowNoteAfterPress);

    // A shown lane takes the press: the stroke draws into it.
    const bool laneTools = !HasMode(CEMFPalettes::kModeZoom) && !HasMode(CEMFPalettes::kModeHand);
    if (m_bVelocityShown && laneTools) {
        BeginVelocityStroke(pt);
        return true;
    }
    if (m_bTempoShown && laneTools) {
        BeginTempoStroke(pt);
        return true;
    }
    if (symbolPick) {
        GetSymbolFromPoint(pt);
        return true;
    }

    const bool playing = IsPlaying();
    if (HasMode(CEMFPalettes::kModeInsert) && !playing)
        InsertButtonClick(pt, true);
    if (HasMode(CEMFPalettes::kModeDelete) && !playing)
        DeleteButtonClick(pt);
    if (HasMode(CEMFPalettes::kModeNudge) && !playing)
        BeginShapeDrag(pt, plain);
    if (HasMode(CEMFPalettes::kModeVoiceNumber))
        ChangeVoiceButtonClick(pt);
    if (HasMode(CEMFPalettes::kModeSelect) && !IsInPrintPreview()) {
        // A press always starts a new selection.
        m_nMouseMode = kMouseSelectBand;
        ValidateIfNeeded();
        if (CPart* part = GetCurrentPart())
            part->ClearSelection();
        m_pTempSelection.reset();
        UpdateSelectionFromRect(true, false);
        StartBand(pt);
    }
    for (const bool replace : {false, true}) {
        if (!HasMode(replace ? CEMFPalettes::kModePasteReplace : CEMFPalettes::kModePaste) || playing)
            continue;
        CChunk* symbol = m_pCurRect != nullptr ? m_pCurRect->GetChunk() : nullptr;
        if (symbol != nullptr)
            Paste(symbol, replace);
        else
            Paste(pt, replace);
    }
    if (HasMode(CEMFPalettes::kModeZoom)) {
        m_nMouseMode = kMouseZoomBand;
        StartBand(pt);
    } else {
        ValidateIfNeeded();
        if (CPart* part = GetCurrentPart())
            part->UnhighlightAll();
    }
    const bool hidden = HasMode(CEMFPalettes::kModeHidden);
    if (HasMode(CEMFPalettes::kModeArrow) && hidden && PropertiesButtonClick(pt))
        return true;
    if (HasMode(CEMFPalettes::kModeInsert) && hidden)
        HideSelectedSymbol(pt);
    if (HasMode(CEMFPalettes::kModeArrow) && !hidden)
        PropertiesButtonClick(pt);
    return true;
}

void CScoreContext::BeginShapeDrag(const CPointEx& pt, bool plain)
{
    CEditShapePoint* point = m_pCurrentStaff->FindEditShapePoint(pt.m_device);
    // The highlight goes without a redraw: the handles are drawn instead.
    if (m_pCurRect != nullptr)
        m_pCurRect->Unhighlight();
    m_pCurRect = nullptr;
    if (point == nullptr || m_pOperator == nullptr)
        return;
    m_DragShapeKey = point->GetKey();
    m_DragAnchor = pt;
    m_nMouseMode = plain ? kMouseShapeDrag : kMouseShapeDragAllStaves;
    point->BeginDraging();
    m_pOperator->BeginOperation(kCaptionShapeDrag);
    UpdateView();
}

void CScoreContext::RButtonClick(const CPoint& q, unsigned int flags)
{
    Record("RButtonClick(" + Point(q) + ", " + std::to_string(flags) + ")");
    if (m_pScore == nullptr || IsBusy() || m_pTextEditor != nullptr)
        return;
    CPointEx pt(q, m_fZoom > 0.0 ? m_fZoom : 100.0);
    if (m_pHost != nullptr)
        m_pHost->ShowMousePosition(pt);
    FindActivePage(pt);
    FindActiveOnPage(pt, false, 0);
    if (m_pCurrentStaff == nullptr || m_bVelocityShown || m_bTempoShown)
        return;
    m_nMouseMode = 0;
    SetShadowNoteState(kShadowNoteAfterPress);
    if (HasMode(CEMFPalettes::kModeInsert) && !IsPlaying())
        InsertButtonClick(pt, false);
    if (HasMode(CEMFPalettes::kModeZoom))
        m_nMouseMode = kMouseZoomOut;
    if (HasMode(CEMFPalettes::kModeSelect) && !IsInPrintPreview()) {
        m_nMouseMode = kMouseMeasureBand;
        ValidateIfNeeded();
        CPart* part = GetCurrentPart();
        if (part != nullptr)
            part->ClearSelection();
        StartBand(pt);
        m_pTempSelection.reset();
        UpdateSelectionFromRect(false, true);
        UpdateView();
        if (m_pHost != nullptr)
            m_pHost->SetContextTimer(kMeasureBandTimer, kMeasureBandPeriod);
    }
}

// ---------------------------------------------------------------------------
// Releases

void CScoreContext::LButtonUp(const CPoint& q)
{
    Record("LButtonUp(" + Point(q) + ")");
    if (m_pScore == nullptr || IsBusy())
        return;
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    switch (m_nMouseMode) {
    case kMouseSelectBand:
    case kMouseSpanningBand:
        // What the band holds becomes the selection, marked selected.
        UpdateSelectionFromRect(true, false);
        if (m_nMouseMode == kMouseSpanningBand) {
            if (!IsPlaying() && HasMode(CEMFPalettes::kModeInsert) && m_pSelection != nullptr)
                InsertSpanningSymbols();
            // The band goes, the selection stays.
            DeleteSelectionRect();
            CancelSelectionRect(true);
            break;
        }
        if (m_pSelection != nullptr)
            m_pSelection->Select();
        ValidateIfNeeded();
        DeleteSelectionRect();
        m_nMouseMode = 0;
        SetShadowNoteState(kShadowNoteAfterPress);
        if (part != nullptr)
            part->UnhighlightAll();
        // The selection is drawn and the band taken away now: the press's
        // repaint may have come before the release.
        UpdateView();
        break;
    case kMouseZoomBand:
        if (m_pSelectionRect != nullptr && m_pHost != nullptr)
            m_pHost->ZoomToBand(*m_pSelectionRect, 0);
        ValidateIfNeeded();
        DeleteSelectionRect();
        m_nMouseMode = 0;
        SetShadowNoteState(kShadowNoteAfterPress);
        break;
    case kMouseShapeDrag:
    case kMouseShapeDragAllStaves:
        if (!IsPlaying() && m_pOperator != nullptr && m_pOperator->m_nDepth > 0) {
            // The layout is made again: no rectangle of the old one stays.
            m_pCurRect = nullptr;
            RearrangePages();
            ValidateIfNeeded();
            if (m_pCurrentSystem != nullptr)
                m_pCurrentSystem->StoreWidths(m_pOperator);
            ReorderPartVoices(part);
            if (part != nullptr)
                part->UnhighlightAll();
            m_pOperator->FinishOperation();
            ValidateIfNeeded();
        }
        break;
    case kMouseVelocityLane:
    case kMouseTempoLane:
        EndLaneStroke();
        break;
    default:
        break;
    }
    if (m_pHost != nullptr)
        m_pHost->KillContextTimer(kAutoScrollTimer);
    m_nMouseMode = 0;
    SetShadowNoteState(kShadowNoteAfterRelease);
    FinishAllOperations();
}

void CScoreContext::InsertSpanningSymbols()
{
    CSelection* selection = m_pSelection.get();
    const bool hidden = HasMode(CEMFPalettes::kModeHidden);
    for (const SpanningTool& tool : kSpanningTools) {
        const unsigned int command = CommandOn(tool);
        if (command == 0)
            continue;
        const int id = static_cast<int>(command);
        switch (tool.kind) {
        case Spanning::Slur: InsertSlur(selection, hidden); break;
        case Spanning::Arpeggio: InsertArpeggio(selection, hidden); break;
        case Spanning::Hairpin: InsertDynamicHarpin(selection, id, hidden); break;
        case Spanning::Crescendo: InsertDynamic(selection, id, hidden); break;
        case Spanning::Tempo: InsertTempo(selection, id, hidden); break;
        case Spanning::Tuplet:
            InsertRythmicGroup(selection, id, CEMFPalettes::m_aCustoms[3], CEMFPalettes::m_aCustoms[4], hidden);
            break;
        case Spanning::Ottava: InsertAll8(selection, id, hidden); break;
        case Spanning::Trill: InsertTrill(selection, hidden); break;
        case Spanning::Pedal: InsertLongPedal(selection, id, hidden); break;
        }
        // An insertion may have taken the selection's symbols.
        selection = m_pSelection.get();
        if (selection == nullptr)
            break;
    }
}

void CScoreContext::RButtonUp(const CPoint& q)
{
    Record("RButtonUp(" + Point(q) + ")");
    if (m_pScore == nullptr || IsBusy())
        return;
    ValidateIfNeeded();
    // A right click in the text opens its text-style dialog; elsewhere it
    // ends the editing.
    if (m_pTextEditor != nullptr)
        EditTextStyleOfEditor(q);
    const double zoom = m_fZoom > 0.0 ? m_fZoom : 100.0;
    if (m_nMouseMode == kMouseZoomOut && m_pHost != nullptr)
        m_pHost->ZoomAroundPoint(CPointEx(q, zoom).m_logical, kZoomOutFactor);
    if (m_nMouseMode == kMouseSelectBand || m_nMouseMode == kMouseMeasureBand) {
        if (m_pSelection == nullptr)
            m_pSelection = std::make_unique<CSelection>();
        m_pSelection->Clear();
        m_pSelection->SetSelectionRect(m_pSelectionRect.get());
        UpdateSelectionFromRect(false, true);
        if (m_pSelection != nullptr)
            m_pSelection->Select();
        ValidateIfNeeded();
        DeleteSelectionRect();
        m_nMouseMode = 0;
        SetShadowNoteState(kShadowNoteAfterPress);
        if (CPart* part = GetCurrentPart())
            part->UnhighlightAll();
    }
    if (m_pHost != nullptr) {
        m_pHost->KillContextTimer(kAutoScrollTimer);
        m_pHost->KillContextTimer(kMeasureBandTimer);
    }
    UpdateView();
    m_nMouseMode = 0;
    SetShadowNoteState(kShadowNoteAfterRelease);
    FinishAllOperations();
}

// ---------------------------------------------------------------------------
// Moves

bool CScoreContext::MouseMove(const CPoint& q, unsigned int flags)
{
    Record("MouseMove(" + Point(q) + ", " + std::to_string(flags) + ")");
    if (m_pScore == nullptr || IsBusy())
        return false;
    if (m_pTextEditor != nullptr) {
        m_pTextEditor->OnMouseMove(q, flags);
        return (flags & kLeftButton) != 0;
    }
    const bool symbolPick = (flags & (kControlKey | kMetaKey)) != 0 && !IsInPrintPreview();
    ValidateIfNeeded();
    CPointEx pt(q, m_fZoom > 0.0 ? m_fZoom : 100.0);
    if (m_pHost != nullptr)
        m_pHost->ShowMousePosition(pt);
    m_pShadowNote->m_bVisible = false;
    EraseAndDrawShadowNote(q);

    if ((m_nMouseMode == kMouseShapeDrag || m_nMouseMode == kMouseShapeDragAllStaves) && !IsPlaying()) {
        if (DragShapePoint(pt, q))
            return m_nMouseMode == kMouseShapeDrag;
        // The point is not there, or it vanished and the drag ended as a
        // release.
        m_DragAnchor = pt;
        return false;
    }
    switch (m_nMouseMode) {
    case 0: {
        m_DragAnchor = pt;
        const bool pageChanged = FindActivePage(pt);
        const bool staffChanged = FindActiveOnPage(pt, false, symbolPick ? 1u : 0u);
        CheckUpDownCursor(pt);
        return pageChanged || staffChanged;
    }
    case kMouseSelectBand:
    case kMouseMeasureBand:
    case kMouseSpanningBand:
        DragBand(pt, symbolPick);
        return false;
    case kMouseZoomBand: {
        CRect client;
        const CPoint clientPt = FollowBandEnd(m_pHost, pt, client);
        m_DragAnchor = pt;
        DrawSelectionRectangle(clientPt, pt, client);
        return false;
    }
    case kMouseVelocityLane:
        return ContinueVelocityStroke(pt);
    case kMouseTempoLane:
        return ContinueTempoStroke(pt);
    default:
        m_DragAnchor = pt;
        return false;
    }
}

bool CScoreContext::DragShapePoint(const CPointEx& pt, const CPoint& q)
{
    CEditShapePoint* point = m_pCurrentStaff != nullptr ? m_pCurrentStaff->FindEditShapePoint(m_DragShapeKey) : nullptr;
    if (point == nullptr)
        return false;
    CScoreDC& dc = GetPagesDC();
    dc.SetCurrentStaff(m_pCurrentStaff);
    const int pitch = dc.GetStaffPitchExNumber(pt.m_device.y, false, point->m_nPitchEx & kCrossStaffBits);
    CPart* part = GetCurrentPart();
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    // The rectangles are made again below: none of them stays current.
    m_pCurRect = nullptr;
    if (m_nMouseMode == kMouseShapeDrag) {
        point->MovePointTo(pt.m_logical.x, pitch, m_pOperator);
        if (manager != nullptr)
            manager->RecalculateLongSymbols();
        if (m_pCurrentSystem != nullptr)
            m_pCurrentSystem->CreateRectangles(false);
        if (m_pCurrentStaff->FindEditShapePoint(m_DragShapeKey) != nullptr) {
            m_DragAnchor = pt;
            return true;
        }
        // The point is gone (its symbol changed under the move).
        LButtonUp(q);
        return false;
    }
    // The same point on every staff of the part.
    const auto moveType = static_cast<ESMoveType>(std::get<1>(m_DragShapeKey));
    const int subIndex = std::get<2>(m_DragShapeKey);
    ForEveryLine(part, [](CENFSystem* line) { line->CreateRectangles(false); });
    ForEveryLine(part, [&](CENFSystem* line) {
        for (int k = 0; k < line->GetNumOfStaffs(); ++k) {
            CENFStaff* staff = line->GetStaff(k);
            if (staff == nullptr)
                continue;
            staff->CalculateEditShapePoints();
            if (CEditShapePoint* each = staff->FindEditShapePoint(moveType, subIndex))
                each->MovePointTo(pt.m_logical.x, pitch, m_pOperator);
        }
    });
    if (manager != nullptr)
        manager->RecalculateLongSymbols();
    ForEveryLine(part, [](CENFSystem* line) { line->RecreateRectangles(); });
    if (m_pCurrentSystem != nullptr)
        m_pCurrentSystem->CreateRectangles(false);
    m_DragAnchor = pt;
    return true;
}

void CScoreContext::DragBand(const CPointEx& pt, bool symbolPick)
{
    CRect client;
    const CPoint clientPt = FollowBandEnd(m_pHost, pt, client);
    m_DragAnchor = pt;
    if (m_pTempSelection == nullptr)
        m_pTempSelection = std::make_unique<CSelection>();
    auto inside = std::make_unique<CSelection>();
    inside->SetSelectionRect(m_pSelectionRect.get());
    const int mode = static_cast<int>(ToolMode());
    const unsigned int command = Palettes().GetActiveCommand();
    const bool staffOnly = m_nMouseMode == kMouseSpanningBand && TempoToolArmed();
    if (staffOnly) {
        FindSelectedRectsOnCurrStaff(inside.get(), mode, command);
    } else if (m_nMouseMode == kMouseMeasureBand) {
        FindSelectedMeasuresInPart(inside.get());
        if (m_pHost != nullptr)
            m_pHost->SetContextTimer(kMeasureBandTimer, kMeasureBandPeriod);
    } else {
        FindSelectedRectsInPart(inside.get(), mode, command, symbolPick ? 1u : 0u);
    }
    std::unique_ptr<CSelection> left = m_pTempSelection->Substract(inside.get());
    left->Highlight(this, 0);
    inside->Highlight(this, 1);
    m_pTempSelection = std::move(inside);
    DrawSelectionRectangle(clientPt, pt, client);
}

void CScoreContext::MouseLeave()
{
    Record("MouseLeave");
    if (m_pScore == nullptr || IsBusy())
        return;
    ValidateIfNeeded();
    if (m_pCurRect != nullptr)
        Hilight(m_pCurRect, 0, true);
    MouseMove(CPoint(-1, -1), 0);
}

// ---------------------------------------------------------------------------
// The note cursor

void CScoreContext::CheckUpDownCursor(const CPointEx& pt)
{
    if (HasMode(CEMFPalettes::kModeZoom) || HasMode(CEMFPalettes::kModeHand))
        return;
    ValidateIfNeeded();
    if (m_pCurrentStaff == nullptr)
        return;
    CScoreDC& dc = GetPagesDC();
    dc.SetCurrentStaff(m_pCurrentStaff);
    const bool above = dc.GetStaffPitchNumber(pt.m_device.y, false, CScoreDC::kSelectorOwn) > kCursorFlipPitch;
    const uint32_t before = Palettes().GetModeWord();
    const bool down = ((before & CEMFPalettes::kModeFlip) != 0) != above;
    Palettes().Flags(CEMFPalettes::kModeFlipCursor, down ? CEMFPalettes::kModeFlipCursor : 0);
    if (Palettes().GetModeWord() != before && m_pHost != nullptr)
        m_pHost->RedrawNoteCursor();
}

void CScoreContext::EraseAndDrawShadowNote(const CPoint& point)
{
    Record("EraseAndDrawShadowNote(" + Point(point) + ")");
    if (m_pScore == nullptr || IsBusy())
        return;
    ValidateIfNeeded();
    m_pShadowNote->m_bVisible = false;
    const CEMFPalettes& palettes = Palettes();
    const bool clusterArmed = palettes.IsCommandOn(kClusterCommand);
    if (!HasMode(kInsertMode) || m_bVelocityShown || m_bTempoShown ||
        (palettes.IsCommandActive(kFirstNoteValue, kLastNoteValue) == 0 && !clusterArmed))
        return;
    bool visible = point.x >= 0 && point.y >= 0;
    const double zoom = m_fZoom > 0.0 ? m_fZoom : 100.0;
    CPointEx pt(point, zoom);
    if (m_pCurrentStaff == nullptr)
        return;
    CScoreDC& dc = GetPagesDC();
    dc.SetCurrentStaff(m_pCurrentStaff);
    if (m_pCurRect != nullptr && m_pCurRect->GetChunk() != nullptr) {
        // The cursor snaps to the symbol under the mouse.
        pt.m_logical.x = m_pCurRect->m_nLeft + m_pCurrentStaff->GetOriginX() - kShadowNoteSnap;
        pt.m_device = CPoint(static_cast<int>(pt.m_logical.x * zoom / 100.0),
                             static_cast<int>(pt.m_logical.y * zoom / 100.0));
    } else if (clusterArmed) {
        visible = false;
        SetShadowNoteState(kShadowNoteAfterPress);
    }
    const CRect staff = m_pCurrentStaff->GetRect();
    if (pt.m_logical.x < staff.left || pt.m_logical.x > staff.right)
        visible = false;
    m_pShadowNote->m_bVisible = visible;
    if (!visible)
        return;
    m_pShadowNote->m_curDevice = pt.m_device;
    m_pShadowNote->m_curLogical = pt.m_logical;
    if (CDC* device = GetDrawingContext()) {
        m_pShadowNote->EraseAndDraw(device, m_pCurrentStaff->GetOriginX(), m_pCurrentStaff,
                                    m_pCurrentStaff->IsTabulature());
        ReleaseDC(device);
    }
    m_pShadowNote->m_lastDevice = pt.m_device;
    m_pShadowNote->m_lastLogical = pt.m_logical;
}

// ---------------------------------------------------------------------------
// Timers

void CScoreContext::Timer(unsigned int id)
{
    Record("Timer(" + std::to_string(id) + ")");
    if (IsBusy())
        return;
    switch (id) {
    case kTextEditorTimer:
        // The caret blinks.
        if (m_pTextEditor != nullptr && m_pHost != nullptr)
            m_pHost->InvalidateContext();
        break;
    case kTabNoteTimer:
        StopEditingTabulatureNote();
        break;
    case kMeasureBandTimer:
        UpdateView();
        if (m_pHost != nullptr)
            m_pHost->KillContextTimer(kMeasureBandTimer);
        break;
    case kAutoScrollTimer:
        AutoScroll();
        break;
    default:
        break;
    }
}

void CScoreContext::AutoScroll()
{
    if (m_pHost == nullptr)
        return;
    const CRect client = m_pHost->GetContextClientRect();
    const CPoint scroll = m_pHost->GetContextScrollPosition();
    const CPoint c(m_DragAnchor.m_device.x - scroll.x, m_DragAnchor.m_device.y - scroll.y);
    CPoint anchor = m_DragAnchor.m_device;
    bool scrolled = false;
    // Half the distance beyond the edge; the anchor moves by what the view
    // really scrolled (it stops at its limits).
    const auto step = [&](int bar, int distance) {
        const CPoint before = m_pHost->GetContextScrollPosition();
        const int from = bar == kHorizontal ? before.x : before.y;
        m_pHost->ScrollContextTo(bar, from + distance / 2);
        const CPoint after = m_pHost->GetContextScrollPosition();
        if (bar == kHorizontal)
            anchor.x += after.x - before.x;
        else
            anchor.y += after.y - before.y;
        scrolled = true;
    };
    if (c.x < client.left && scroll.x != 0)
        step(kHorizontal, c.x - client.left);
    if (c.x > client.right && scroll.x < m_pHost->GetContextScrollLimit(kHorizontal))
        step(kHorizontal, c.x - client.right);
    if (c.y < client.top && scroll.y != 0)
        step(kVertical, c.y - client.top);
    if (c.y > client.bottom && scroll.y < m_pHost->GetContextScrollLimit(kVertical))
        step(kVertical, c.y - client.bottom);
    if (!scrolled)
        return;
    m_DragAnchor = CPointEx(anchor, m_fZoom > 0.0 ? m_fZoom : 100.0);
    m_pHost->PaintNowWithoutOverlays();
    DrawSelectionRectangle(c, m_DragAnchor, client);
}

void CScoreContext::StopEditingTabulatureNote()
{
    if (m_pEditedTabNote != nullptr)
        if (CTabulatureNoteChunk* note = GetEditedTabNote())
            note->SetTypingStateDirect(0);
    m_pEditedTabNote = nullptr;
    if (m_pHost != nullptr) {
        m_pHost->KillContextTimer(kTabNoteTimer);
        m_pHost->InvalidateContext();
    }
}

// ---------------------------------------------------------------------------
// The magnifier

CPoint CScoreContext::GetPosForZoomWnd(const CPoint& q, int& index)
{
    Record("GetPosForZoomWnd(" + Point(q) + ")");
    index = -1;
    if (m_pScore == nullptr)
        return q;
    ValidateIfNeeded();
    const CPointEx pt(q, m_fZoom > 0.0 ? m_fZoom : 100.0);
    CMeasure* measure = nullptr;
    int position = 0;
    if (m_pCurrentStaff == nullptr ||
        !m_pCurrentStaff->FindMeasureForScreenX(pt.m_logical.x, measure, position, true) || measure == nullptr)
        return q;
    const CRecogRect& area = measure->GetRecogRect();
    const long long width = measure->GetCurrentWidth();
    CScoreDC& dc = GetPagesDC();
    dc.SetCurrentStaff(m_pCurrentStaff);
    const long long yLow = dc.GetScaledPosForPitch(kZoomLowPitch);
    const long long yHigh = dc.GetScaledPosForPitch(kZoomHighPitch);
    // A measure recognized on no page, without width, or a staff without
    // height maps nowhere.
    if (area.m_nPage < 0 || width <= 0 || yLow == yHigh)
        return q;
    const CRect& r = area.m_rect;
    const long long x = r.left + position * static_cast<long long>(r.right - r.left) / width;
    const long long y = r.bottom - (yLow - q.y) * static_cast<long long>(r.bottom - r.top) / (yLow - yHigh);
    index = area.m_nPage;
    return CPoint(static_cast<int>(std::clamp<long long>(x, INT_MIN, INT_MAX)),
                  static_cast<int>(std::clamp<long long>(y, INT_MIN, INT_MAX)));
}

// ---------------------------------------------------------------------------
// Voices

void CScoreContext::ChangeVoiceButtonClick(CPointEx& pt)
{
    (void)pt;
    ValidateIfNeeded();
    if (IsInPrintPreview() || m_pCurRect == nullptr || m_pOperator == nullptr)
        return;
    CChunk* symbol = m_pCurRect->GetChunk();
    if (symbol == nullptr || !m_pCurRect->IsOperationRealizable(ToolMode(), Palettes().GetActiveCommand(), 0))
        return;
    {
        CScopedScoreAction action(m_pOperator, kCaptionChangeVoice);
        symbol->ChangeVoice(m_pOperator, m_nCurrentVoice - 1);
        if (symbol->GetType() == CStemChunk::kType || symbol->GetType() == CRestChunk::kType)
            if (CMeasure* measure = static_cast<CDurationChunk*>(symbol)->GetParentMeasure())
                measure->ReorderVoicesAfterEdit(m_pOperator);
    }
    // The layout is made again: no rectangle of the old one stays.
    m_pCurRect = nullptr;
    if (CPart* part = GetCurrentPart())
        if (CSystemManager* manager = part->GetSystemManager())
            manager->SetupTimePositions();
    RearrangePages();
    ValidateIfNeeded();
}

void CScoreContext::DefaultVoices()
{
    Record("DefaultVoices");
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    if (part == nullptr || m_pOperator == nullptr)
        return;
    const SSelectedMeasures selected = MeasuresSelectedWhole();
    {
        CScopedScoreAction action(m_pOperator, kCaptionDefaultVoices);
        part->DefaultVoices(m_pOperator);
        ReorderPartVoices(part);
    }
    KeepMeasuresTheEditUnselected(selected);
    CancelSelectionRect(true);
}

// ---------------------------------------------------------------------------
// Paste and properties

void CScoreContext::Paste(CChunk* at, bool replace)
{
    if (IsInPrintPreview() || at == nullptr || m_pOperator == nullptr)
        return;
    CClipboard* clipboard = m_pHost != nullptr ? m_pHost->GetScoreClipboard() : nullptr;
    // A score another program copied comes first; damaged, nothing is pasted.
    if (clipboard != nullptr && !clipboard->LoadFromSystemClipboard())
        return;
    if (at->GetType() == CVerticalEventChunk::kType) {
        auto* event = static_cast<CVerticalEventChunk*>(at);
        CMeasure* measure = event->GetMeasure();
        CSystemManager* manager =
            measure != nullptr && measure->GetStaff() != nullptr ? measure->GetStaff()->GetSystemManager() : nullptr;
        CScopedScoreAction action(m_pOperator, kCaptionPaste);
        if (clipboard != nullptr && measure != nullptr)
            clipboard->Paste(measure, static_cast<unsigned long>(std::max(event->GetLogicalPos(), 0)), m_pOperator,
                             replace);
        if (manager != nullptr)
            manager->RemoveIncompleteSymbols(m_pOperator);
    } else if (at->GetType() == CBarlineChunk::kType) {
        auto* barline = static_cast<CBarlineChunk*>(at);
        CSystem* system = barline->GetSystemAfter();
        unsigned long index = 0;
        CSystemManager* manager = nullptr;
        if (system != nullptr && system->GetSystemManager() != nullptr) {
            manager = system->GetSystemManager();
            index = manager->FindSystemPosition(system);
        } else if ((system = barline->GetSystemBefore()) != nullptr && system->GetSystemManager() != nullptr) {
            manager = system->GetSystemManager();
            index = manager->FindSystemPosition(system) + 1;
        } else {
            return;
        }
        if (clipboard != nullptr)
            clipboard->Paste(manager, index, m_pOperator, replace);
    }
    AfterPaste();
}

void CScoreContext::Paste(CPointEx pt, bool replace)
{
    if (IsInPrintPreview() || m_pCurrentStaff == nullptr || m_pOperator == nullptr)
        return;
    CMeasure* measure = nullptr;
    int local = 0;
    int position = 0;
    // A measure without inside width has no place to paste at.
    if (!m_pCurrentStaff->FindMeasureForScreenX(pt.m_logical.x, measure, local, false) || measure == nullptr ||
        !measure->GetLogicalPosForCurrentX(local, position))
        return;
    CClipboard* clipboard = m_pHost != nullptr ? m_pHost->GetScoreClipboard() : nullptr;
    // A score another program copied comes first; damaged, nothing is pasted.
    if (clipboard != nullptr && !clipboard->LoadFromSystemClipboard())
        return;
    {
        CScopedScoreAction action(m_pOperator, kCaptionPaste);
        if (clipboard != nullptr)
            clipboard->Paste(measure, static_cast<unsigned long>(std::max(position, 0)), m_pOperator, replace);
    }
    AfterPaste();
}

void CScoreContext::AfterPaste()
{
    // The layout is made again: no rectangle of the old one stays.
    m_pCurRect = nullptr;
    if (m_pHost != nullptr)
        m_pHost->RecalculateContextTexts();
    RearrangePages();
    ValidateIfNeeded();
    RearrangePages();
    ValidateIfNeeded();
}

} // namespace qn
