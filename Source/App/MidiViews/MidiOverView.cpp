#include "App/MidiViews/MidiOverView.h"
#include "Dialogs/MidiEvents/MidiPasteDialog.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiViews.h"
#include "App/Application/Quillatone4App.h"
#include "Dialogs/Base/TaskDlg.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiClipboard.h"
#include "Dialogs/MidiEvents/MidiDialogs.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiNoteCast.h"
#include "MIDI/Playback/MidiNotePlayer.h"
#include "MIDI/Model/NoteSnapping.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Undo/ScoreOperator.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiOverView, CMidiViewBase)

namespace {

constexpr unsigned kSizeAll = 32646;
constexpr unsigned kDtVCenter = 0x4;
constexpr unsigned kDtSingleLine = 0x20;
constexpr unsigned kDtEndEllipsis = 0x8000;
constexpr unsigned kHorizontalWheel = 0x8000;
constexpr unsigned kCaptionPaste = 44093;
constexpr unsigned kCaptionCut = 44183;
constexpr unsigned kViewTrack0 = 32940;

long long AbsTime(const CMidiTrackEvent* event, MidiTimeType type)
{
    return type == kMidiDisplayTime ? event->GetAbsDisplayTime() : event->GetAbsTime();
}

CMidiClipboard* Clipboard()
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    return app != nullptr ? app->GetMidiClipboard() : nullptr;
}

bool ClipboardEmpty()
{
    const CMidiClipboard* clipboard = Clipboard();
    return clipboard == nullptr || clipboard->IsEmpty();
}

long EditMarkOrZero(const CMidi* midi)
{
    return midi != nullptr ? std::max(0L, midi->GetEditMarkTime()) : 0;
}

} // namespace

CMidiOverView::CMidiOverView()
{
    m_bKeepUnchangedMeasures = true;
    m_xZoom = 0.25;
    m_yZoom = 0.25;
    m_background = kBackground;
}

CMidiOverView::~CMidiOverView()
{
    m_ranges.clear();
}

int CMidiOverView::GetLineCount() const
{
    return m_pDisplayedPart != nullptr ? m_pDisplayedPart->GetNumTracks(false) : 0;
}

CMidiMeasure* CMidiOverView::GetMeasureForLine(CMidiSystem* system, int line) const
{
    return system != nullptr && line >= 0 ? system->GetMeasure(line) : nullptr;
}

CString CMidiOverView::GetToolTipForRect(CMidiRect* rect) const
{
    return rect != nullptr && rect->m_pEvent != nullptr ? rect->m_pEvent->GetEventDescription() : CString();
}

bool CMidiOverView::Editable() const
{
    const CMidiTrackEvent* event = m_pHovered != nullptr ? m_pHovered->m_pEvent : nullptr;
    const CMidiTrack* track = event != nullptr ? event->GetTrack() : nullptr;
    return GetTimeType() == kMidiDisplayTime && dynamic_cast<const CMidiNote*>(event) != nullptr &&
           track != nullptr && track->IsEditable() && !s_bShuttle && !IsDragging() && !IsZoomTool();
}

void CMidiOverView::UpdateAllDocumentViews(long long hint)
{
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, hint, nullptr);
}

// ---------------------------------------------------------------------------
// Part and rows.

void CMidiOverView::SetDisplayedPart(CMidiPart* part)
{
    EndDrag(true);
    CMidiViewBase::SetDisplayedPart(part);
    // An unsplit model holds its music in track 0: that row is always shown.
    if (const CMidi* midi = GetMidi(); midi != nullptr && !IsSplitModel(midi, part) && !m_bShowTrack0) {
        m_bShowTrack0 = true;
        OnUpdate(nullptr, 0, nullptr);
    }
}

void CMidiOverView::SetDisplay0Track(bool show)
{
    if (show == m_bShowTrack0)
        return;
    m_bShowTrack0 = show;
    OnUpdate(nullptr, 0, nullptr);
}

CMidiOverView::TrackRange CMidiOverView::GetTrackRange(int line) const
{
    if (line < 0 || line >= static_cast<int>(m_ranges.size()))
        return TrackRange{};
    return m_ranges[static_cast<std::size_t>(line)];
}

void CMidiOverView::GenerateRects()
{
    if (m_pDisplayedPart == nullptr) {
        ForgetHovered();
        m_lines.clear();
        return;
    }
    const int count = GetLineCount();
    for (int line = GetFirstLine(); line < count; ++line)
        if (CMidiTrack* track = m_pDisplayedPart->GetTrack(line))
            track->UpdateMinMaxPitch();
    m_ranges.resize(static_cast<std::size_t>(std::max(count, 0)));
    // Colours follow settings and instruments: read again each build.
    m_fills.clear();
    const BuildState state{GetTimeType(), m_nMinHalfHeight};
    m_bKeepBars = m_bBuilt && state == m_lastBuild;
    m_lastBuild = state;
    m_bBuilt = true;
    CMidiViewBase::GenerateRects();
}

CMidiOverView::TrackRange CMidiOverView::RangeOf(const CMidiTrack* track)
{
    TrackRange range;
    range.lowest = (track->GetMinPitch() / 12) * 12 - 2;
    range.highest = (track->GetMaxPitch() / 12) * 12 + 14;
    const int span = range.highest - range.lowest;
    range.scale = span > 0 ? static_cast<double>(kRowHeight) / span : kRowHeight / 12.0;
    return range;
}

template <typename BarFunction>
void CMidiOverView::ForEachBar(CMidiMeasure* measure, long left, const TrackRange& range, BarFunction bar) const
{
    const MidiTimeType type = GetTimeType();
    const long offset = left - measure->GetSystem()->GetStartTime();
    const long duration = measure->GetSystem()->GetMeasureBaseDuration();
    const int m = m_nMinHalfHeight;
    const int count = measure->GetNumEvents();
    for (int i = 0; i < count; ++i) {
        CMidiNote* note = AsMidiNote(measure->GetEvent(i));
        if (note == nullptr || !ShowEvent(note))
            continue;
        const long x = note->GetTime(type) - offset;
        if (x < 0)
            continue;
        const long length = note->GetDuration(type);
        if (length <= 0 || x >= duration)
            break;
        const int r = note->GetPitch() - range.lowest;
        int top = kRowHeight - static_cast<int>((r + 1) * range.scale);
        int bottom = kRowHeight - static_cast<int>((r - 1) * range.scale);
        if (bottom - top < 2 * m) {
            top -= m;
            if (top < 0) {
                bottom -= top;
                top = 0;
            }
            bottom += m;
            if (bottom > kRowHeight) {
                top -= bottom - kRowHeight;
                bottom = kRowHeight;
            }
        }
        if (!bar(note, CRect(static_cast<int>(x), top, static_cast<int>(x + length), bottom)))
            return;
    }
}

CMidiMeasureRect::Source CMidiOverView::SourceOf(const CMidiMeasure* measure, long left, const TrackRange& range)
{
    CMidiMeasureRect::Source source;
    const CMidiSystem* system = measure->GetSystem();
    source.changeCount = measure->GetChangeCount();
    source.offset = left - system->GetStartTime();
    source.columnLength = system->GetMeasureBaseDuration();
    source.measureLength = measure->GetMeasureDuration();
    source.lowest = range.lowest;
    source.scale = range.scale;
    return source;
}

COLORREF CMidiOverView::FillOf(const CMidiInstrument* instrument) const
{
    if (instrument == nullptr)
        return CMidiRect::kDefaultFill;
    for (const auto& known : m_fills)
        if (known.first == instrument)
            return known.second;
    const COLORREF fill = instrument->GetColor();
    m_fills.emplace_back(instrument, fill);
    return fill;
}

void CMidiOverView::GenerateMeasureRect(CMidiMeasureRect& rect, CMidiMeasure* measure, int line)
{
    rect.Clear();
    if (measure == nullptr || measure->GetSystem() == nullptr || measure->GetTrack() == nullptr)
        return;
    const TrackRange range = RangeOf(measure->GetTrack());
    if (line >= 0 && line < static_cast<int>(m_ranges.size()))
        m_ranges[static_cast<std::size_t>(line)] = range;
    CMidiMeasureRect::Source source = SourceOf(measure, rect.m_rect.left, range);
    ForEachBar(measure, rect.m_rect.left, range, [this, &rect, &source](CMidiNote* note, const CRect& place) {
        const CMidiInstrument* instrument = note->GetInstrument();
        auto* bar = new CMidiRect(note);
        bar->m_rect = place;
        bar->m_fillColour = FillOf(instrument);
        const auto& fills = source.fills;
        if (std::none_of(fills.begin(), fills.end(), [instrument](const auto& f) { return f.first == instrument; }))
            source.fills.emplace_back(instrument, bar->m_fillColour);
        if (note->GetPrevTiedNote() != nullptr || note->GetNextTiedNote() != nullptr)
            source.tied = true;
        LinkTiePieces(bar, note);
        rect.Add(bar);
        return true;
    });
    rect.m_source = std::move(source);
}

bool CMidiOverView::IsMeasureRectCurrent(const CMidiMeasureRect& previous, CMidiMeasure* measure, int, long left,
                                         bool& relinkTies) const
{
    // Nothing of the measure's events is read: its change count says
    // whether any changed, the rest is the column's, the row's and the
    // instruments'.
    relinkTies = false;
    if (!m_bKeepBars || measure->GetSystem() == nullptr || measure->GetTrack() == nullptr)
        return false;
    const CMidiMeasureRect::Source& was = previous.m_source;
    if (was.changeCount == 0 || !was.SameInputs(SourceOf(measure, left, RangeOf(measure->GetTrack()))))
        return false;
    for (const auto& fill : was.fills)
        if (FillOf(fill.first) != fill.second)
            return false;
    relinkTies = was.tied;
    return true;
}

void CMidiOverView::OnMeasureRectKept(CMidiMeasureRect& rect, CMidiMeasure* measure, int line, bool relinkTies)
{
    if (line >= 0 && line < static_cast<int>(m_ranges.size()))
        m_ranges[static_cast<std::size_t>(line)] = RangeOf(measure->GetTrack());
    if (!relinkTies)
        return;
    // A piece links to its chain as a fresh one would: the links of the
    // build before may lead to pieces made again or gone.
    for (const auto& bar : rect.GetRects()) {
        bar->Unlink();
        LinkTiePieces(bar.get(), static_cast<CMidiNote*>(bar->m_pEvent));
    }
}

void CMidiOverView::DrawTrackHeader(CDC* dc, int top, int bottom, int line)
{
    if (m_pDisplayedPart == nullptr || line < 0 || line >= m_pDisplayedPart->GetNumTracks(false))
        return;
    dc->MoveTo(0, bottom);
    dc->LineTo(m_nLeftMargin - 1, bottom);
    CRect text(0, top, m_nLeftMargin, bottom);
    text.DeflateRect(3, 3);
    const int mode = dc->SetBkMode(1);
    dc->DrawText(TrackDisplayName(m_pDisplayedPart->GetTrack(line), true), &text,
                 kDtSingleLine | kDtVCenter | kDtEndEllipsis);
    dc->SetBkMode(mode);
}

// ---------------------------------------------------------------------------
// Queries that convert between rows and pitches.

CMidiTrack* CMidiOverView::GetOneSelectedTrack() const
{
    if (m_pDisplayedPart == nullptr)
        return nullptr;
    CMidiTrack* found = nullptr;
    for (int line = GetFirstLine(); line < GetLineCount(); ++line) {
        CMidiTrack* track = m_pDisplayedPart->GetTrack(line);
        if (track == nullptr || !track->HasSelected())
            continue;
        if (found != nullptr)
            return nullptr;
        found = track;
    }
    return found;
}

int CMidiOverView::GetPitchFromYPos(int y, int line) const
{
    if (line < 0 || line >= static_cast<int>(m_lines.size()) || m_lines[line].empty())
        return -1;
    const TrackRange range = GetTrackRange(line);
    if (range.scale <= 0)
        return -1;
    const int bottom = m_lines[line].front().m_rect.bottom;
    return CMidiNote::ClampPitch(static_cast<int>((bottom - ScreenToLogic(CPoint(0, y)).y) / range.scale) +
                                 range.lowest);
}

int CMidiOverView::GetYPosFromPitch(int pitch, int line) const
{
    if (line < 0 || line >= static_cast<int>(m_lines.size()) || m_lines[line].empty())
        return 0;
    const TrackRange range = GetTrackRange(line);
    const int bottom = m_lines[line].front().m_rect.bottom;
    return LogicToScreen(CPoint(0, bottom - static_cast<int>((pitch - range.lowest) * range.scale))).y;
}

// ---------------------------------------------------------------------------
// Hovering and gestures.

void CMidiOverView::HoverAt(CPoint point)
{
    CMidiViewBase::HoverAt(point);
    // The overview has no velocity drag: a bar's top or bottom edge moves it.
    if (m_pHovered != nullptr && (m_nFrameState == kFrameTop || m_nFrameState == kFrameBottom)) {
        m_nFrameState = kFrameInside;
        SetCursor(kSizeAll);
    }
}

int CMidiOverView::OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message)
{
    if (m_bDragging || m_bBorderDrag)
        return 1;
    return CMidiViewBase::OnSetCursor(pWnd, nHitTest, message);
}

CRect CMidiOverView::ChainRect() const
{
    auto* rect = m_pDragNote != nullptr ? dynamic_cast<CMidiRect*>(m_pDragNote->GetViewRect(this)) : nullptr;
    return rect != nullptr ? rect->GetTiedLogicRect() : CRect();
}

CMidiTrack* CMidiOverView::HeaderTrack(CPoint point) const
{
    if (m_pDisplayedPart == nullptr || point.x >= m_nLeftMargin || point.y <= m_nTopMargin)
        return nullptr;
    const int line = GetLineFromScreenPoint(point.y);
    if (line < GetFirstLine() || line >= GetLineCount())
        return nullptr;
    return m_pDisplayedPart->GetTrack(line);
}

void CMidiOverView::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    if (!m_bDragging) {
        m_lastPoint = point;
        HoverAt(point);
    }
    if (m_pHovered != nullptr && m_nFrameState != kFrameNone && Editable()) {
        auto* note = dynamic_cast<CMidiNote*>(m_pHovered->m_pEvent)->GetFirstTiedNote();
        if (auto* first = dynamic_cast<CMidiRect*>(note->GetViewRect(this)))
            m_pHovered = first;
        switch (m_nFrameState) {
        case kFrameLeft:
            m_nOperation = kCaptionStartTime;
            break;
        case kFrameRight:
            m_nOperation = kCaptionDuration;
            break;
        case kFrameInside:
            m_nOperation = kCaptionMove;
            break;
        default:
            m_nOperation = 0;
            break;
        }
        m_pressPoint = point;
        m_currentPoint = point;
        const CRect chain = m_pHovered->GetTiedLogicRect();
        const CPoint corner = LogicToScreen(CPoint(chain.left, chain.top));
        m_grabOffset = CPoint(point.x - corner.x, point.y - corner.y);
        if (m_nOperation != 0)
            if (CScoreOperator* op = DocumentOperator())
                op->BeginOperation(m_nOperation);
        m_pDragNote = note;
        m_bDragging = true;
        m_bNotMoved = true;
        m_bFirstMove = true;
        const long long t = AbsTime(note, GetTimeType());
        const long long d = note->GetTotalDuration(GetTimeType());
        if (m_nOperation == kCaptionDuration) {
            m_nInitialTime = m_nCurrentTime = t + d;
            m_nOtherEnd = t;
        } else {
            m_nInitialTime = m_nCurrentTime = t;
            m_nOtherEnd = t + d;
        }
        SetCapture();
        PopupToolTip(CString(), false);
        SetTimer(kDragTimer, 30, nullptr);
        return;
    }
    CMidiViewBase::OnLButtonDown(nFlags, point);
}

void CMidiOverView::OnMouseMove(unsigned int nFlags, CPoint point)
{
    if (m_pDisplayedPart == nullptr) {
        CMidiViewBase::OnMouseMove(nFlags, point);
        return;
    }
    if (m_bDragging && m_pDragNote != nullptr && m_pHovered != nullptr && m_nOperation != 0) {
        m_lastPoint = point;
        const CSize s = GetScrollOutside(point);
        const CPoint moved(point.x - s.cx, point.y - s.cy);
        const long logicalX = ScreenToLogic(moved).x;
        const bool first = m_bFirstMove;
        switch (m_nOperation) {
        case kCaptionStartTime: {
            long long n = std::max(0L, SnapNote(logicalX, static_cast<long>(m_nInitialTime)));
            if (n >= m_nOtherEnd)
                n = m_nCurrentTime;
            CRect oldFrame = ChainRect();
            CRect newFrame = oldFrame;
            oldFrame.left = static_cast<int>(m_nCurrentTime);
            newFrame.left = static_cast<int>(n);
            DrawInvertedZoomedFrame(first ? CRect() : oldFrame, newFrame, s);
            m_nCurrentTime = n;
            break;
        }
        case kCaptionDuration: {
            long long n = SnapNote(logicalX, static_cast<long>(m_nInitialTime));
            if (n <= m_nOtherEnd)
                n = m_nCurrentTime;
            CRect oldFrame = ChainRect();
            CRect newFrame = oldFrame;
            oldFrame.right = static_cast<int>(m_nCurrentTime);
            newFrame.right = static_cast<int>(n);
            DrawInvertedZoomedFrame(first ? CRect() : oldFrame, newFrame, s);
            m_nCurrentTime = n;
            break;
        }
        case kCaptionMove: {
            const int line = m_pDisplayedPart->FindTrack(m_pDragNote->GetTrack());
            const int pitch = GetPitchFromYPos(point.y, line);
            CScoreOperator* op = DocumentOperator();
            if (pitch >= 0 && pitch != m_pDragNote->GetPitch() && op != nullptr) {
                // Only once the pointer is at least as near to the new
                // pitch's place as to its neighbours': no jitter retriggers.
                const int at = std::abs(point.y - GetYPosFromPitch(pitch, line));
                const int above = std::abs(point.y - GetYPosFromPitch(pitch + 1, line));
                const int below = std::abs(point.y - GetYPosFromPitch(pitch - 1, line));
                if (at <= above && at <= below) {
                    m_pDragNote->OpChangePitch(op, pitch);
                    CMidiNotePlayer::PlayNote(pitch, m_pDragNote->GetDisplayDuration() / 2,
                                              m_pDragNote->GetInstrument(), false);
                    UpdateAllDocumentViews(0);
                    if (m_pDragNote == nullptr || m_pDragNote->GetViewRect(this) == nullptr) {
                        EndDrag(true);
                        ReleaseCapture();
                        return;
                    }
                    m_pHovered = dynamic_cast<CMidiRect*>(m_pDragNote->GetViewRect(this));
                    UpdateWindow();
                    m_bNotMoved = true;
                }
            }
            const CRect chain = ChainRect();
            const CPoint grabbed(moved.x - m_grabOffset.x, moved.y - m_grabOffset.y);
            const long long n = std::max(0L, SnapNote(ScreenToLogic(grabbed).x, static_cast<long>(m_nInitialTime)));
            CRect oldFrame = chain;
            oldFrame.OffsetRect(static_cast<int>(m_nCurrentTime) - chain.left, 0);
            CRect newFrame = chain;
            newFrame.OffsetRect(static_cast<int>(n) - chain.left, 0);
            DrawInvertedZoomedFrame(first ? CRect() : oldFrame, newFrame, s);
            m_nCurrentTime = n;
            break;
        }
        default:
            break;
        }
        m_currentPoint = moved;
        m_bNotMoved = false;
        m_bFirstMove = false;
        return;
    }
    if (m_pHovered == nullptr)
        PopupToolTip(CString(), false);
    CMidiViewBase::OnMouseMove(nFlags, point);
    if (!IsDragging())
        HoverAt(point);
}

void CMidiOverView::EndDrag(bool finishOperation)
{
    const bool open = m_bDragging && m_nOperation != 0;
    m_bDragging = false;
    m_pDragNote = nullptr;
    m_bFramePending = false;
    m_nOperation = 0;
    KillTimer(kDragTimer);
    if (open && finishOperation)
        if (CScoreOperator* op = DocumentOperator())
            op->FinishOperation();
}

void CMidiOverView::OnLButtonUp(unsigned int nFlags, CPoint point)
{
    KillTimer(kDragTimer);
    if (m_bDragging && m_pDragNote != nullptr && m_nOperation != 0) {
        CMidiNote* note = m_pDragNote;
        const unsigned operation = m_nOperation;
        if (CMidi* midi = GetMidi())
            midi->UnselectAll(true);
        const bool changed = HandleUserOperation(note, operation, static_cast<long>(m_nCurrentTime));
        m_bDragging = false;
        m_pDragNote = nullptr;
        m_nOperation = 0;
        m_bFramePending = false;
        // The operation begun at the press ends here, as one undo step.
        if (CScoreOperator* op = DocumentOperator())
            op->FinishOperation();
        if (!changed) {
            note->Select();
            if (CMidi* midi = GetMidi())
                midi->SetEditMarkTime(static_cast<long>(AbsTime(note, GetTimeType())));
        }
        ReleaseCapture();
        UpdateAllDocumentViews(0);
        return;
    }
    if (m_bDragging) {
        m_bDragging = false;
        m_pDragNote = nullptr;
    }
    if (!IsDragging() && !IsZoomTool()) {
        if (CMidiTrack* track = HeaderTrack(point)) {
            if (CMidi* midi = GetMidi()) {
                midi->UnselectAll(true);
                track->SelectAll(true);
                UpdateAllDocumentViews(10);
            }
            return;
        }
    }
    CMidiViewBase::OnLButtonUp(nFlags, point);
}

void CMidiOverView::OnLButtonDblClk(unsigned int nFlags, CPoint point)
{
    if (!IsZoomTool() && !IsDragging()) {
        if (CMidiTrack* track = HeaderTrack(point)) {
            track->UnselectAll(true);
            UpdateAllDocumentViews(10);
            if (auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument()))
                document->NewMidiView(0, m_pDisplayedPart, track);
            return;
        }
    }
    CMidiViewBase::OnLButtonDblClk(nFlags, point);
}

void CMidiOverView::OnRButtonUp(unsigned int nFlags, CPoint point)
{
    if (!IsZoomTool() && !IsDragging() && GetDocument() != nullptr) {
        if (CMidiTrack* track = HeaderTrack(point)) {
            CMidiTrackDialog dialog(this);
            dialog.m_pTrack = track;
            dialog.DoModal();
            return;
        }
    }
    CMidiViewBase::OnRButtonUp(nFlags, point);
}

int CMidiOverView::OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt)
{
    if ((nFlags & kHorizontalWheel) == 0)
        return CMidiViewBase::OnMouseWheel(nFlags, zDelta, pt);
    return WheelWithWideSteps(nFlags, zDelta, pt);
}

void CMidiOverView::OnCaptureChanged(CWnd* pWnd)
{
    // A drag that loses the mouse ends with what it has applied.
    if (m_bDragging)
        EndDrag(true);
    CMidiViewBase::OnCaptureChanged(pWnd);
}

void CMidiOverView::SelectRect(const CRect& band)
{
    if (m_pDisplayedPart == nullptr)
        return;
    if (CMidi* midi = GetMidi())
        midi->UnselectAll(true);
    CMidiViewBase::SelectRect(band);
}

// ---------------------------------------------------------------------------
// Commands.

void CMidiOverView::OnViewTrack0()
{
    m_bShowTrack0 = !m_bShowTrack0;
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiOverView::OnUpdateViewTrack0(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bShowTrack0 ? 1 : 0);
    pCmdUI->Enable(IsSplitModel(GetMidi(), m_pDisplayedPart) ? 1 : 0);
}

void CMidiOverView::OnNextPage()
{
    CMidi* midi = GetMidi();
    if (midi == nullptr || m_pDisplayedPart == nullptr)
        return;
    if (CMidiPart* next = midi->GetNextPart(m_pDisplayedPart))
        SetDisplayedPart(next);
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiOverView::OnPrevPage()
{
    CMidi* midi = GetMidi();
    if (midi == nullptr || m_pDisplayedPart == nullptr)
        return;
    if (CMidiPart* previous = midi->GetPrevPart(m_pDisplayedPart))
        SetDisplayedPart(previous);
    OnUpdate(nullptr, 0, nullptr);
}

// Past the first or last part there is nowhere to go: the commands are off.
void CMidiOverView::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    const CMidi* midi = GetMidi();
    pCmdUI->Enable(midi != nullptr && m_pDisplayedPart != nullptr && midi->GetNextPart(m_pDisplayedPart) != nullptr);
}

void CMidiOverView::OnUpdatePrevPage(CCmdUI* pCmdUI)
{
    const CMidi* midi = GetMidi();
    pCmdUI->Enable(midi != nullptr && m_pDisplayedPart != nullptr && midi->GetPrevPart(m_pDisplayedPart) != nullptr);
}

void CMidiOverView::OnDeleteTrack()
{
    CScoreOperator* op = DocumentOperator();
    CMidiTrack* track = GetOneSelectedTrack();
    if (track == nullptr || op == nullptr || !CanDeleteTrack(track))
        return;
    EndDrag(true);
    ForgetHovered();
    m_lines.clear();
    track->OpRemove(op);
    UpdateAllDocumentViews(0);
}

void CMidiOverView::OnUpdateDeleteTrack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanDeleteTrack(GetOneSelectedTrack()));
}

bool CMidiOverView::CanDeleteTrack(const CMidiTrack* track) const
{
    // A staff's track goes with its staff, which the score's commands remove.
    return track != nullptr && m_pDisplayedPart != nullptr && m_pDisplayedPart->CanDeleteTrack(track) &&
           track->GetCorrespondingStaff() == nullptr;
}

int CMidiOverView::PasteTrackIndex() const
{
    const CMidiClipboard* clipboard = Clipboard();
    const int remembered = clipboard != nullptr ? clipboard->GetFirstTrackIndex() : -1;
    return remembered >= 0 ? remembered : GetFirstLine();
}

void CMidiOverView::FinishPartStep(CScoreOperator* op)
{
    CMidiClipboard* clipboard = Clipboard();
    if (m_pDisplayedPart->GetCorrespondingPart() != nullptr && clipboard != nullptr) {
        const std::vector<CMidiMeasure*>& touched = clipboard->GetTouchedMeasures();
        if (!touched.empty()) {
            CMidi2Score::ReconvertMeasures(touched, op);
            m_pDisplayedPart->RearrangeScorePages();
        }
    } else {
        m_pDisplayedPart->CorrectInstruments(op);
    }
    op->FinishOperation();
    UpdateAllDocumentViews(0);
}

bool CMidiOverView::PasteAt(long time, int repetitions, int mode, bool newTracks)
{
    CMidiClipboard* clipboard = Clipboard();
    CScoreOperator* op = DocumentOperator();
    if (m_pDisplayedPart == nullptr || clipboard == nullptr || op == nullptr)
        return false;
    op->BeginOperation(kCaptionPaste);
    if (!clipboard->Paste(op, m_pDisplayedPart, repetitions, time, PasteTrackIndex(),
                          static_cast<MidiPasteMode>(mode), false, newTracks)) {
        op->CancelOperation();
        return false;
    }
    FinishPartStep(op);
    return true;
}

void CMidiOverView::OnEditPastespecial()
{
    if (GetTimeType() != kMidiDisplayTime || m_pDisplayedPart == nullptr)
        return;
    CMidiPasteDialog dialog(m_pDisplayedPart, this);
    dialog.m_nInitialTime = EditMarkOrZero(GetMidi());
    const int index = PasteTrackIndex();
    dialog.m_pTrack = index >= 0 && index < m_pDisplayedPart->GetNumTracks(false) ? m_pDisplayedPart->GetTrack(index)
                                                                                : nullptr;
    dialog.m_nSnapGrid = GetSnapGrid();
    dialog.m_snap = [this](long t, long alternative) { return SnapNote(t, alternative); };
    if (dialog.DoModal() != IDOK)
        return;
    static constexpr int kModes[4] = {kMidiPasteMix, kMidiPasteMix, kMidiPasteReplace, kMidiPasteInsert};
    const int choice = dialog.m_nChoice >= 0 && dialog.m_nChoice < 4 ? dialog.m_nChoice : 1;
    PasteAt(dialog.m_nStart, static_cast<int>(dialog.m_nRepetitions), kModes[choice], choice == 0);
}

void CMidiOverView::OnEditCopy()
{
    CMidiClipboard* clipboard = Clipboard();
    if (m_pDisplayedPart == nullptr || clipboard == nullptr)
        return;
    m_pDisplayedPart->SelectedToCopyAll(true);
    clipboard->CopyPart(m_pDisplayedPart);
}

void CMidiOverView::OnEditPaste()
{
    if (GetTimeType() == kMidiDisplayTime)
        PasteAt(EditMarkOrZero(GetMidi()), 1, kMidiPasteMix, false);
}

void CMidiOverView::RunSelectionStep(bool (CMidiClipboard::*step)(CScoreOperator*, CMidiPart*))
{
    CMidiClipboard* clipboard = Clipboard();
    CScoreOperator* op = DocumentOperator();
    if (GetTimeType() != kMidiDisplayTime || m_pDisplayedPart == nullptr || clipboard == nullptr || op == nullptr)
        return;
    op->BeginOperation(kCaptionCut);
    m_pDisplayedPart->SelectedToCopyAll(true);
    if (!(clipboard->*step)(op, m_pDisplayedPart)) {
        op->CancelOperation();
        return;
    }
    FinishPartStep(op);
}

void CMidiOverView::OnEditCut()
{
    RunSelectionStep(&CMidiClipboard::CutPart);
}

void CMidiOverView::OnEditDelete()
{
    RunSelectionStep(&CMidiClipboard::DeleteFromPart);
}

void CMidiOverView::OnEditSelectAll()
{
    CMidi* midi = GetMidi();
    if (midi == nullptr || m_pDisplayedPart == nullptr)
        return;
    midi->UnselectAll(true);
    m_pDisplayedPart->SelectAll(true);
    UpdateAllDocumentViews(10);
}

void CMidiOverView::OnEditVelocityDuration()
{
    CScoreOperator* op = DocumentOperator();
    if (m_pDisplayedPart == nullptr || op == nullptr)
        return;
    CMidiVelocityDurationDialog dialog(this);
    if (dialog.DoModal() != IDOK || (dialog.m_nVelocity == 100 && dialog.m_nDuration == 100))
        return;
    CMidiVelocityDurationDialog::ApplyToPart(op, m_pDisplayedPart, dialog.m_nVelocity / 100.0,
                                             dialog.m_nDuration / 100.0);
    UpdateAllDocumentViews(0);
}

void CMidiOverView::OnUpdateHasSel(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pDisplayedPart != nullptr && m_pDisplayedPart->HasSelected());
}

void CMidiOverView::OnUpdateHasSelAndTimeType(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetTimeType() == kMidiDisplayTime && m_pDisplayedPart != nullptr &&
                   m_pDisplayedPart->HasSelected());
}

void CMidiOverView::OnUpdateHasClipboard(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!ClipboardEmpty());
}

void CMidiOverView::OnUpdateHasClipboardAndTimeType(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetTimeType() == kMidiDisplayTime && !ClipboardEmpty());
}

void CMidiOverView::OnNoteSnap(unsigned int id)
{
    CMidiScrView::OnNoteSnap(id);
    CScoreOperator* op = DocumentOperator();
    if (m_pDisplayedPart == nullptr || op == nullptr || GetTimeType() != kMidiDisplayTime ||
        !m_pDisplayedPart->HasSelected())
        return;
    const long grid = GetSnapGrid();
    op->BeginOperation(kCaptionSnapNotes);
    CNoteSnapping snapping;
    snapping.SetRoundingMode(CNoteSnapping::kRoundUp);
    snapping.SetTolerance(CNoteSnapping::ToleranceForGrid(grid));
    snapping.SetSelectedOnly(true);
    snapping.SetOperator(op);
    snapping.SnapBeginDuration(m_pDisplayedPart, grid, grid);
    if (m_pDisplayedPart->GetCorrespondingPart() != nullptr) {
        CMidi2Score::ReconvertPart(m_pDisplayedPart, op);
        m_pDisplayedPart->RearrangeScorePages();
        m_pDisplayedPart->RearrangeScorePages();
    } else {
        m_pDisplayedPart->CorrectInstruments(op);
    }
    op->FinishOperation();
    UpdateAllDocumentViews(0);
}

void CMidiOverView::RegisterActions(QNQtActionManager& registry)
{
    using O = CMidiOverView;
    // The overview shows parts, not one track: the Program Change button
    // says where a program change is made.
    registry.RegisterAction<O>(22464, [](O*) { SayProgramChangeNeedsATrack(); });
    registry.RegisterAction<O>(kViewTrack0, [](O* v) { v->OnViewTrack0(); },
                               [](O* v, CCmdUI* ui) { v->OnUpdateViewTrack0(ui); });
    registry.RegisterAction<O>(22457, [](O* v) { v->OnEditPastespecial(); },
                               [](O* v, CCmdUI* ui) { v->OnUpdateHasClipboardAndTimeType(ui); });
    registry.RegisterAction<O>(57634, [](O* v) { v->OnEditCopy(); }, [](O* v, CCmdUI* ui) { v->OnUpdateHasSel(ui); });
    registry.RegisterAction<O>(57637, [](O* v) { v->OnEditPaste(); },
                               [](O* v, CCmdUI* ui) { v->OnUpdateHasClipboardAndTimeType(ui); });
    registry.RegisterAction<O>(57635, [](O* v) { v->OnEditCut(); },
                               [](O* v, CCmdUI* ui) { v->OnUpdateHasSelAndTimeType(ui); });
    registry.RegisterAction<O>(57632, [](O* v) { v->OnEditDelete(); },
                               [](O* v, CCmdUI* ui) { v->OnUpdateHasSelAndTimeType(ui); });
    registry.RegisterAction<O>(57642, [](O* v) { v->OnEditSelectAll(); });
    registry.RegisterAction<O>(22460, [](O* v) { v->OnDeleteTrack(); },
                               [](O* v, CCmdUI* ui) { v->OnUpdateDeleteTrack(ui); });
    registry.RegisterAction<O>(22465, [](O* v) { v->OnEditVelocityDuration(); },
                               [](O* v, CCmdUI* ui) { v->OnUpdateHasSelAndTimeType(ui); });
    for (unsigned id = CMidi::kNoteSnapFirst; id <= CMidi::kNoteSnapLast; ++id)
        registry.RegisterAction<O>(id, [id](O* v) { v->OnNoteSnap(id); });
    registry.RegisterAction<O>(32808, [](O* v) { v->OnNextPage(); }, [](O* v, CCmdUI* ui) { v->OnUpdateNextPage(ui); });
    registry.RegisterAction<O>(32807, [](O* v) { v->OnPrevPage(); }, [](O* v, CCmdUI* ui) { v->OnUpdatePrevPage(ui); });
}

// ---------------------------------------------------------------------------
// Life and updates.

void CMidiOverView::OnUpdate(CView* pSender, long long lHint, CObject* pHint)
{
    if (m_pDisplayedPart == nullptr)
        return;
    if (lHint == 4 || lHint == 7)
        EndDrag(true);
    CMidiViewBase::OnUpdate(pSender, lHint, pHint);
}

int CMidiOverView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMidiViewBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    CTaskDlg::CloseTaskDlg();
    return 0;
}

void CMidiOverView::OnDestroy()
{
    EndDrag(true);
    CMidiViewBase::OnDestroy();
}

} // namespace qn
