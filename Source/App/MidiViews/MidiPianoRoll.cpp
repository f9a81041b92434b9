#include "App/MidiViews/MidiPianoRoll.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiViews.h"
#include "App/Application/Quillatone4App.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiClipboard.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiHints.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiNotePlayer.h"
#include "MIDI/Model/NoteSnapping.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Staff.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiPianoRoll, CMidiViewBase)

namespace {

constexpr int kAllRows = CMidiPianoRoll::kRows * CMidiPianoRoll::kRowHeight;  // 32768
constexpr int kRowCentreOfPitch0 = 32640;
constexpr unsigned kSizeAll = 32646;
constexpr unsigned kSizeNS = 32645;
constexpr unsigned kArrow = 32512;
constexpr unsigned kDtRight = 0x2;
constexpr unsigned kDtVCenter = 0x4;
constexpr unsigned kDtSingleLine = 0x20;
constexpr unsigned kDtEndEllipsis = 0x8000;
constexpr unsigned kHorizontalWheel = 0x8000;

bool IsBlack(int pitch)
{
    int octave = 0;
    int step = 0;
    bool black = false;
    CMidiNote::GetMusicPitch(pitch, octave, step, black);
    return black;
}

long long AbsTime(const CMidiTrackEvent* event, MidiTimeType type)
{
    return type == kMidiDisplayTime ? event->GetAbsDisplayTime() : event->GetAbsTime();
}

} // namespace

CMidiPianoRoll::CMidiPianoRoll()
{
    m_nLeftMargin = 100;
    m_xZoom = 0.25;
    m_yZoom = 0.1;
    m_yZoomMin = 0.02;
}

CMidiPianoRoll::~CMidiPianoRoll()
{
    if (auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument())) {
        if (document->GetRecordView() == this || document->GetSecondRecordView() == this) {
            document->SetRecordView(nullptr);
            document->SetSecondRecordView(nullptr, document->GetSplitPitch());
        }
    }
    m_programLane.clear();
}

bool CMidiPianoRoll::Editable() const
{
    return GetTimeType() == kMidiDisplayTime && m_pDisplayedTrack != nullptr && m_pDisplayedTrack->IsEditable() &&
           !IsZoomTool() && !s_bShuttle && !IsDragging();
}

void CMidiPianoRoll::UpdateAllDocumentViews(long long hint)
{
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, hint, nullptr);
}

// ---------------------------------------------------------------------------
// Track and part.

CMidiMeasure* CMidiPianoRoll::GetMeasureForLine(CMidiSystem* system, int) const
{
    return system != nullptr && m_pDisplayedTrack != nullptr ? system->GetMeasureByTrack(m_pDisplayedTrack) : nullptr;
}

CString CMidiPianoRoll::GetToolTipForRect(CMidiRect* rect) const
{
    return rect != nullptr && rect->m_pEvent != nullptr ? rect->m_pEvent->GetEventDescription() : CString();
}

void CMidiPianoRoll::SetDisplayedPart(CMidiPart* part)
{
    m_pDisplayedTrack = nullptr;
    CMidiViewBase::SetDisplayedPart(part);
    // A part whose first track is the tempo track shows its first track of
    // notes.
    SetDisplayedTrack(DefaultTrackOfPart(GetMidi(), part));
}

void CMidiPianoRoll::SetDisplayedTrack(CMidiTrack* track)
{
    if (track != nullptr && track == m_pDisplayedTrack)
        return;
    EndDrag(true);
    m_pDisplayedTrack = nullptr;
    if (track != nullptr && track->GetPart() != m_pDisplayedPart)
        CMidiViewBase::SetDisplayedPart(track->GetPart());
    m_pDisplayedTrack = track;
    UpdateTitle();
    if (auto* frame = dynamic_cast<CMidiFrame*>(GetParentFrame()))
        frame->SyncMidiViewsOnPartTrackChange(this);
    AutoViewSetup();
}

void CMidiPianoRoll::UpdateTitle()
{
    if (auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument()))
        document->SetViewTitle(this, m_pDisplayedTrack != nullptr ? m_pDisplayedTrack->GetName() : CString());
}

void CMidiPianoRoll::AutoViewSetup()
{
    if (m_pDisplayedTrack == nullptr)
        return;
    m_pDisplayedTrack->UpdateMinMaxPitch();
    int lowest = m_pDisplayedTrack->GetMinPitch();
    int highest = m_pDisplayedTrack->GetMaxPitch();
    if (lowest < 0 || highest < 0) {
        lowest = 48;
        highest = 72;
    }
    const int rows = highest - lowest + 2;
    const int units = rows > kRows ? kAllRows : rows * kRowHeight;
    const CRect data = GetDataArea();
    if (data.Height() > 0 && units > 0)
        Zoom(m_xZoom, static_cast<double>(data.Height()) / units, DataCentre());
    else
        SetupScrollSizes();
    OnVScroll2(kTrack, std::max(0, static_cast<int>((127 - highest - 0.5) * kRowHeight * m_yZoom)));
    OnUpdate(nullptr, 0, nullptr);
}

// ---------------------------------------------------------------------------
// Rectangles.

void CMidiPianoRoll::GenerateRects()
{
    ForgetHovered();
    m_lines.clear();
    m_programLane.clear();
    if (m_pDisplayedPart == nullptr || m_pDisplayedTrack == nullptr)
        return;
    m_lines.resize(1);
    double t = 0;
    for (CMidiSystem* system = m_pDisplayedPart->GetFirstSystem(); system != nullptr;
         system = system->GetNextSystem()) {
        const int count = system->GetMultiRest();
        CMidiMeasure* measure = system->GetMeasureByTrack(m_pDisplayedTrack);
        for (int i = 0; i < count; ++i) {
            const double end = t + system->GetMeasureBaseDuration();
            m_lines[0].emplace_back(measure, this);
            CMidiMeasureRect& notes = m_lines[0].back();
            notes.m_rect = CRect(static_cast<int>(t), 0, static_cast<int>(end), kAllRows);
            notes.m_pSystem = system;
            notes.m_nOutlineAll = 1;
            m_programLane.emplace_back(measure, this);
            CMidiMeasureRect& changes = m_programLane.back();
            changes.m_rect = CRect(static_cast<int>(t), 0, static_cast<int>(end), kRowHeight);
            changes.m_pSystem = system;
            changes.m_nOutlineAll = 1;
            if (measure != nullptr)
                GenerateMeasureRect(notes, changes, measure);
            t = end;
        }
    }
}

void CMidiPianoRoll::GenerateMeasureRect(CMidiMeasureRect& notes, CMidiMeasureRect& changes, CMidiMeasure* measure)
{
    notes.Clear();
    changes.Clear();
    if (measure == nullptr || measure->GetSystem() == nullptr)
        return;
    const MidiTimeType type = GetTimeType();
    const long offset = notes.m_rect.left - measure->GetSystem()->GetStartTime();
    const long duration = measure->GetSystem()->GetMeasureBaseDuration();
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        const long x = event->GetTime(type) - offset;
        if (auto* change = dynamic_cast<CMidiProgramChange*>(event)) {
            if (x < 0)
                continue;
            if (x >= duration)
                break;
            auto* rect = new CMidiPChRect(change);
            rect->m_rect = CRect(static_cast<int>(x), 0, static_cast<int>(x), kRowHeight);
            if (change->GetInstrument() != nullptr)
                rect->m_fillColour = change->GetInstrument()->GetColor();
            changes.Add(rect);
            continue;
        }
        auto* note = dynamic_cast<CMidiNote*>(event);
        if (note == nullptr || !ShowEvent(note) || x < 0)
            continue;
        const long length = note->GetDuration(type);
        if (length <= 0)
            continue;
        if (x >= duration)
            break;
        const int velocity = type == kMidiDisplayTime ? note->GetDisplayVelocity() : note->GetVelocity();
        const int height = std::max(2 * m_nMinHalfHeight, static_cast<int>(velocity * 256.0 / 127));
        const int centre = kRowCentreOfPitch0 - note->GetPitch() * kRowHeight;
        auto* rect = new CMidiRect(note);
        rect->m_rect = CRect(static_cast<int>(x), centre - height / 2, static_cast<int>(x + length), centre + height / 2);
        if (note->GetInstrument() != nullptr)
            rect->m_fillColour = note->GetInstrument()->GetColor();
        LinkTiePieces(rect, note);
        notes.Add(rect);
    }
}

// ---------------------------------------------------------------------------
// Drawing.

void CMidiPianoRoll::DrawTrHeaders(CDC* dc)
{
    if (m_lines.empty())
        return;
    const CRect data = GetDataArea();
    const int from = GetScrollPosition().y;
    const int to = from + data.Height();
    for (int line = 0; line < GetLineCount(); ++line) {
        const int top = Zoomed(static_cast<long long>(line) * kRowHeight, m_yZoom);
        const int bottom = Zoomed(static_cast<long long>(line + 1) * kRowHeight, m_yZoom);
        if (bottom < from)
            continue;
        if (top > to)
            break;
        DrawTrackHeader(dc, top, bottom, line);
    }
}

void CMidiPianoRoll::DrawTrackHeader(CDC* dc, int top, int bottom, int line)
{
    const int pitch = 127 - line;
    int octave = 0;
    int step = 0;
    bool black = false;
    CMidiNote::GetMusicPitch(pitch, octave, step, black);
    CPen pen(0, 2, 0x000000);
    CPen* previous = dc->SelectObject(&pen);
    if (black) {
        const int middle = (top + bottom) / 2;
        dc->MoveTo(0, middle);
        dc->LineTo(m_nLeftMargin, middle);
        dc->FillSolidRect(0, top, m_nLeftMargin * 3 / 4, bottom - top, 0x000000);
    } else {
        if (pitch > 0 && !IsBlack(pitch - 1)) {
            dc->MoveTo(0, bottom);
            dc->LineTo(m_nLeftMargin, bottom);
        }
        if (pitch < 127 && !IsBlack(pitch + 1)) {
            dc->MoveTo(0, top);
            dc->LineTo(m_nLeftMargin, top);
        }
    }
    dc->SelectObject(previous);
    dc->MoveTo(m_nLeftMargin - 1, top);
    dc->LineTo(m_nLeftMargin - 1, bottom);
    if (step == 0) {
        CRect text(3, top + 3, m_nLeftMargin - 3 - 5, bottom - 3 - 2);
        const int mode = dc->SetBkMode(1);
        dc->DrawText(CMidiNote::GetReadableNote(pitch), &text, kDtSingleLine | kDtRight | kDtVCenter | kDtEndEllipsis);
        dc->SetBkMode(mode);
    }
}

void CMidiPianoRoll::DrawSelection(CDC* dc)
{
    if (m_lines.empty())
        return;
    const CRect data = GetDataArea();
    const CPoint scroll = GetScrollPosition();
    CRect client;
    GetClientRect(&client);
    for (const CMidiMeasureRect& rect : m_lines[0]) {
        const CRect z = rect.GetZoomedRect(m_xZoom, m_yZoom);
        if (z.right < scroll.x)
            continue;
        if (z.left > scroll.x + data.Width())
            break;
        if (rect.m_pMeasure == nullptr || !rect.m_pMeasure->IsSelected())
            continue;
        const long start = rect.m_pMeasure->GetRangeStart();
        const long end = rect.m_pMeasure->GetRangeEnd();
        const int left = start < 0 ? z.left : Zoomed(rect.m_rect.left + start, m_xZoom);
        const int right = end < 0 ? z.right : Zoomed(rect.m_rect.left + end, m_xZoom);
        dc->FillSolidRect(left, scroll.y, right - left, client.Height(), kSelectionFill);
    }
}

void CMidiPianoRoll::DrawMeasuresInternal(CDC* dc)
{
    if (m_lines.empty())
        return;
    const CRect data = GetDataArea();
    const CPoint scroll = GetScrollPosition();
    for (CMidiMeasureRect& rect : m_lines[0]) {
        const CRect z = rect.GetZoomedRect(m_xZoom, m_yZoom);
        if (z.right < scroll.x)
            continue;
        if (z.left > scroll.x + data.Width())
            break;
        rect.Draw(dc, m_xZoom, m_yZoom);
    }
}

void CMidiPianoRoll::DrawInternal(CDC* dc)
{
    CMidiViewBase::DrawInternal(dc);
    const CPoint scroll = GetScrollPosition();
    dc->SetViewportOrg(0, 0);
    dc->SelectClipRgn(nullptr);
    dc->IntersectClipRect(m_nLeftMargin, 0, m_nLeftMargin + Zoomed(m_nTotalTicks, m_xZoom) + 1,
                          m_nTopMargin + Zoomed(kAllRows, m_yZoom) + 1);
    dc->SetViewportOrg(m_nLeftMargin - scroll.x, static_cast<int>(m_nTopMargin * 0.5));
    DrawProgramChanges(dc);
    dc->SetViewportOrg(0, 0);
    dc->SelectClipRgn(nullptr);
}

void CMidiPianoRoll::DrawProgramChanges(CDC* dc)
{
    if (m_programLane.empty())
        return;
    const CRect data = GetDataArea();
    const CPoint scroll = GetScrollPosition();
    for (CMidiMeasureRect& rect : m_programLane) {
        const CRect z = rect.GetZoomedRect(m_xZoom, 1.0);
        if (z.right < scroll.x)
            continue;
        if (z.left > scroll.x + data.Width())
            break;
        rect.Draw(dc, m_xZoom, LaneScale());
    }
}

// ---------------------------------------------------------------------------
// Hovering.

CRect CMidiPianoRoll::GetClientPChRect(const CMidiPChRect* rect) const
{
    if (rect == nullptr)
        return CRect();
    CRect r = rect->GetZoomedLogicRect(m_xZoom, LaneScale());
    r.OffsetRect(m_nLeftMargin - GetScrollPosition().x, static_cast<int>(m_nTopMargin * 0.5));
    return r;
}

void CMidiPianoRoll::HoverAt(CPoint p)
{
    CMidiViewBase::HoverAt(p);
    if (IsZoomTool())
        return;
    const CPoint scroll = GetScrollPosition();
    const CPoint q(p.x + scroll.x - m_nLeftMargin, p.y + scroll.y - m_nTopMargin);
    if (auto* previous = dynamic_cast<CMidiPChRect*>(m_pPrevHovered)) {
        CRect r = GetClientPChRect(previous);
        r.left = std::max(r.left, m_nLeftMargin);
        InvalidateRect(&r, 0);
    }
    if (p.x < m_nLeftMargin && p.y > m_nTopMargin && p.x > m_nLeftMargin * 3 / 4) {
        const int i = m_nRowBorder;
        if (i > 0) {
            if ((128 - i <= 127 && IsBlack(128 - i)) || (127 - i >= 0 && IsBlack(127 - i))) {
                m_nRowBorder = -1;
                SetCursor(kArrow);
            }
        } else {
            for (int row = 1; row <= kRows; ++row) {
                if (!IsBlack(128 - row))
                    continue;
                const double middle = row * kRowHeight * m_yZoom - Zoomed(128, m_yZoom);
                if (std::abs(middle - q.y) < 2) {
                    m_nRowBorder = row;
                    SetCursor(kSizeNS);
                    break;
                }
            }
        }
    } else if (p.x >= m_nLeftMargin && m_pHovered == nullptr && p.y < m_nTopMargin &&
               GetTimeType() == kMidiDisplayTime && !m_programLane.empty()) {
        const int yy = p.y - static_cast<int>(m_nTopMargin * 0.5);
        const double scale = LaneScale();
        CMidiPChRect* found = nullptr;
        for (const CMidiMeasureRect& lane : m_programLane) {
            const CRect z = lane.GetZoomedRect(m_xZoom, scale);
            if (q.x < z.left - z.Height() || q.x > z.right + z.Height() || yy < z.top || yy > z.bottom)
                continue;
            for (const auto& rect : lane.GetRects())
                if (auto* triangle = dynamic_cast<CMidiPChRect*>(rect.get());
                    triangle != nullptr && triangle->PtInTriangle(q.x, yy, m_xZoom, scale))
                    found = triangle;
        }
        if (found != nullptr) {
            m_pHovered = found;
            found->SetSelected(true);
            const CMidiTrack* track = found->m_pEvent != nullptr ? found->m_pEvent->GetTrack() : nullptr;
            if (track != nullptr && track->IsEditable()) {
                m_nFrameState = kFrameInside;
                SetCursor(kSizeAll);
            }
            PopupToolTip(GetToolTipForRect(found), false);
            CRect r = GetClientPChRect(found);
            r.left = std::max(r.left, m_nLeftMargin);
            InvalidateRect(&r, 0);
        }
    }
}

int CMidiPianoRoll::OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message)
{
    if (m_bDragging || m_bBorderDrag)
        return 1;
    return CMidiViewBase::OnSetCursor(pWnd, nHitTest, message);
}

// ---------------------------------------------------------------------------
// Keys.

int CMidiPianoRoll::PitchAt(CPoint client) const
{
    return CMidiNote::ClampPitch(127 - ScreenToLogic(client).y / kRowHeight);
}

int CMidiPianoRoll::GetPitchFromYPos(int y) const
{
    return 127 - ScreenToLogic(CPoint(0, y)).y / kRowHeight;
}

void CMidiPianoRoll::PlayKeyPitch(CPoint point)
{
    const int y = ScreenToLogic(point).y;
    if (y + 255 < 0 || y + 255 > 33022 || point.x > m_nLeftMargin)
        return;
    const int row = y / kRowHeight;
    int pitch = 127 - row;
    if (point.x > m_nLeftMargin * 3 / 4 && IsBlack(CMidiNote::ClampPitch(pitch)))
        pitch = y <= row * kRowHeight + 128 ? 128 - row : 126 - row;
    pitch = CMidiNote::ClampPitch(pitch);
    if (pitch == m_nLastPreviewPitch)
        return;
    m_nLastPreviewPitch = pitch;
    CMidiInstrument* instrument =
        m_pDisplayedTrack != nullptr ? m_pDisplayedTrack->GetDefaultInstrumentForTrack() : nullptr;
    CMidiNotePlayer::PlayNote(pitch, kPreviewVelocityTicks, instrument, true);
}

CMidiInstrument* CMidiPianoRoll::GetSelectedInstrument() const
{
    CMidi* midi = GetMidi();
    CInstrumentList* list = midi != nullptr ? midi->GetInstrumentList() : nullptr;
    if (m_pDisplayedTrack == nullptr || list == nullptr)
        return nullptr;
    return list->OpGetInstrument(DocumentOperator(), m_pDisplayedTrack, GetSelectedVoiceOrChannel(), 0, false);
}

// ---------------------------------------------------------------------------
// Gestures.

CRect CMidiPianoRoll::ChainRect() const
{
    auto* rect = m_pDragEvent != nullptr ? dynamic_cast<CMidiRect*>(m_pDragEvent->GetViewRect(this)) : nullptr;
    return rect != nullptr ? rect->GetTiedLogicRect() : CRect();
}

void CMidiPianoRoll::BeginNoteDrag(CPoint point)
{
    auto* note = dynamic_cast<CMidiNote*>(m_pHovered->m_pEvent);
    if (note == nullptr)
        return;
    note = note->GetFirstTiedNote();
    if (auto* first = dynamic_cast<CMidiRect*>(note->GetViewRect(this)))
        m_pHovered = first;
    switch (m_nFrameState) {
    case kFrameLeft:
        m_nOperation = kCaptionStartTime;
        break;
    case kFrameTop:
    case kFrameBottom:
        m_nOperation = kCaptionVelocity;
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
    m_pDragEvent = note;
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
}

void CMidiPianoRoll::BeginProgramChangeDrag(CPoint point)
{
    auto* triangle = dynamic_cast<CMidiPChRect*>(m_pHovered);
    m_nOperation = kCaptionStartTime;
    if (CScoreOperator* op = DocumentOperator())
        op->BeginOperation(m_nOperation);
    const CRect r = GetClientPChRect(triangle);
    m_grabOffset = CPoint(point.x - r.left, point.y - r.top);
    m_pressPoint = point;
    m_currentPoint = point;
    m_pDragEvent = triangle->m_pEvent;
    m_pDragNote = nullptr;
    m_nInitialTime = m_nCurrentTime = m_nOtherEnd = AbsTime(m_pDragEvent, GetTimeType());
    m_bDragging = true;
    m_bNotMoved = true;
    m_bFirstMove = true;
    SetCapture();
    PopupToolTip(CString(), false);
    SetTimer(kDragTimer, 30, nullptr);
}

void CMidiPianoRoll::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    if (!m_bDragging) {
        m_lastPoint = point;
        HoverAt(point);
    }
    const bool zoomTool = IsZoomTool();
    if (!zoomTool && point.x < m_nLeftMargin && point.y > m_nTopMargin && m_nRowBorder < 0 && m_nColumnBorder < 0) {
        m_bKeyPreview = true;
        m_nLastPreviewPitch = -1;
        SetCapture();
        PlayKeyPitch(point);
        return;
    }
    auto* triangle = dynamic_cast<CMidiPChRect*>(m_pHovered);
    if (!zoomTool && m_pHovered != nullptr && triangle == nullptr && m_nFrameState != kFrameNone && Editable()) {
        BeginNoteDrag(point);
        return;
    }
    if (!zoomTool && triangle != nullptr && m_nFrameState == kFrameInside && Editable() &&
        triangle->m_pEvent != nullptr) {
        auto* change = dynamic_cast<CMidiProgramChange*>(triangle->m_pEvent);
        auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument());
        if (change != nullptr && change->IsDefault() && document != nullptr && document->HasScore()) {
            if (CMidi* midi = GetMidi()) {
                midi->UnselectAll(true);
                change->Select();
                midi->SetEditMarkTime(change->GetAbsTime());
            }
            UpdateAllDocumentViews(10);
        } else {
            BeginProgramChangeDrag(point);
            return;
        }
    }
    CMidiViewBase::OnLButtonDown(nFlags, point);
}

void CMidiPianoRoll::OnMouseMove(unsigned int nFlags, CPoint point)
{
    if (m_pDisplayedTrack == nullptr) {
        CMidiViewBase::OnMouseMove(nFlags, point);
        return;
    }
    CWnd::Update();
    const bool adding = m_bDragging && m_nOperation == kCaptionAddNote;
    if (m_bDragging && m_nOperation != 0 && (adding || (m_pDragEvent != nullptr && m_pHovered != nullptr))) {
        m_lastPoint = point;
        const CSize s = GetScrollOutside(point);
        const CPoint moved(point.x - s.cx, point.y - s.cy);
        CScoreOperator* op = DocumentOperator();
        const long logicalX = ScreenToLogic(moved).x;
        const bool first = m_bFirstMove;
        CPoint reference = moved;
        switch (m_nOperation) {
        case kCaptionVelocity: {
            int dv = static_cast<int>((m_pressPoint.y - point.y) / m_yZoom);
            if (m_nFrameState == kFrameBottom)
                dv = -dv;
            const int current =
                GetTimeType() == kMidiDisplayTime ? m_pDragNote->GetDisplayVelocity() : m_pDragNote->GetVelocity();
            const int sum = current + dv;
            const int velocity = CMidiNote::ClampVelocity(sum);
            if (velocity == sum)
                m_pressPoint = point;
            if (velocity != current && op != nullptr) {
                m_pDragNote->OpChangeVelocity(op, velocity);
                UpdateAllDocumentViews(0);
            }
            reference = point;
            break;
        }
        case kCaptionStartTime: {
            long long n = std::max(0L, SnapNote(logicalX, static_cast<long>(m_nInitialTime)));
            if (m_pDragNote != nullptr) {
                if (n >= m_nOtherEnd)
                    n = m_nCurrentTime;
                CRect oldFrame = ChainRect();
                CRect newFrame = oldFrame;
                oldFrame.left = static_cast<int>(m_nCurrentTime);
                newFrame.left = static_cast<int>(n);
                DrawInvertedZoomedFrame(first ? CRect() : oldFrame, newFrame, s);
            } else {
                auto* triangle = dynamic_cast<CMidiPChRect*>(m_pHovered);
                CRect r = GetClientPChRect(triangle);
                const int half = r.Width() / 2;
                auto centred = [&](long long time) {
                    const int x = LogicToScreen(CPoint(static_cast<int>(time), 0)).x;
                    return CRect(x - half, r.top, x + half, r.bottom);
                };
                CRect client;
                GetClientRect(&client);
                DrawInvertedFrame(first ? CRect() : centred(m_nCurrentTime), centred(n),
                                  CRect(m_nLeftMargin, 0, client.right, client.bottom), s);
            }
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
            const int pitch = PitchAt(point);
            if (pitch != m_pDragNote->GetPitch() && op != nullptr) {
                m_pDragNote->OpChangePitch(op, pitch);
                CMidiNotePlayer::PlayNote(pitch, m_pDragNote->GetDisplayDuration() / 2, m_pDragNote->GetInstrument(),
                                          false);
                UpdateAllDocumentViews(0);
                if (m_pHovered == nullptr) {
                    EndDrag(true);
                    return;
                }
                UpdateWindow();
                m_bNotMoved = true;
            }
            const CRect chain = ChainRect();
            const CPoint grabbed(moved.x - m_grabOffset.x, moved.y - m_grabOffset.y);
            const long long n =
                std::max(0L, SnapNote(ScreenToLogic(grabbed).x, static_cast<long>(m_nInitialTime)));
            CRect oldFrame = chain;
            oldFrame.OffsetRect(static_cast<int>(m_nCurrentTime) - chain.left, 0);
            CRect newFrame = chain;
            newFrame.OffsetRect(static_cast<int>(n) - chain.left, 0);
            DrawInvertedZoomedFrame(first ? CRect() : oldFrame, newFrame, s);
            m_nCurrentTime = n;
            break;
        }
        case kCaptionAddNote: {
            const CRect oldFrame(static_cast<int>(std::min(m_nInitialTime, m_nCurrentTime)),
                                 (127 - m_nNewPitch) * kRowHeight,
                                 static_cast<int>(std::max(m_nInitialTime, m_nCurrentTime)),
                                 (128 - m_nNewPitch) * kRowHeight);
            m_nNewPitch = PitchAt(moved);
            const long long n = std::max(0L, SnapNote(logicalX, static_cast<long>(m_nInitialTime)));
            const CRect newFrame(static_cast<int>(std::min(m_nInitialTime, n)), (127 - m_nNewPitch) * kRowHeight,
                                 static_cast<int>(std::max(m_nInitialTime, n)), (128 - m_nNewPitch) * kRowHeight);
            DrawInvertedZoomedFrame(first ? CRect() : oldFrame, newFrame, s);
            m_nCurrentTime = n;
            break;
        }
        default:
            break;
        }
        m_currentPoint = reference;
        m_bNotMoved = false;
        m_bFirstMove = false;
        return;
    }
    if (m_bKeyPreview) {
        m_lastPoint = point;
        PlayKeyPitch(point);
        return;
    }
    if (m_pHovered == nullptr)
        PopupToolTip(CString(), false);
    CMidiViewBase::OnMouseMove(nFlags, point);
    if (!IsDragging())
        HoverAt(point);
}

void CMidiPianoRoll::EndDrag(bool finishOperation)
{
    const bool open = m_bDragging && m_nOperation != 0 && m_nOperation != kCaptionAddNote;
    m_bDragging = false;
    m_pDragNote = nullptr;
    m_pDragEvent = nullptr;
    m_bFramePending = false;
    const unsigned operation = m_nOperation;
    m_nOperation = 0;
    KillTimer(kDragTimer);
    if (open && finishOperation && operation != 0)
        if (CScoreOperator* op = DocumentOperator())
            op->FinishOperation();
    if (m_bKeyPreview) {
        m_bKeyPreview = false;
        CMidiNotePlayer::StopNote();
    }
}

void CMidiPianoRoll::OnLButtonUp(unsigned int nFlags, CPoint point)
{
    KillTimer(kDragTimer);
    if (m_bDragging && m_pDragEvent != nullptr && m_nOperation != 0 && m_nOperation != kCaptionAddNote) {
        CMidiTrackEvent* event = m_pDragEvent;
        const unsigned operation = m_nOperation;
        if (CMidi* midi = GetMidi())
            midi->UnselectAll(true);
        const bool changed = HandleUserOperation(event, operation, static_cast<long>(m_nCurrentTime));
        // The operation begun at the press ends here, as one undo step.
        m_bDragging = false;
        m_pDragNote = nullptr;
        m_pDragEvent = nullptr;
        m_nOperation = 0;
        m_bFramePending = false;
        if (CScoreOperator* op = DocumentOperator())
            op->FinishOperation();
        if (!changed) {
            event->Select();
            if (CMidi* midi = GetMidi())
                midi->SetEditMarkTime(static_cast<long>(AbsTime(event, GetTimeType())));
        }
        ReleaseCapture();
        UpdateAllDocumentViews(0);
        return;
    }
    if (m_bDragging && m_nOperation == 0) {
        m_bDragging = false;
        m_pDragNote = nullptr;
        m_pDragEvent = nullptr;
    }
    if (m_bKeyPreview) {
        m_bKeyPreview = false;
        CMidiNotePlayer::StopNote();
        ReleaseCapture();
        return;
    }
    CMidiViewBase::OnLButtonUp(nFlags, point);
}

void CMidiPianoRoll::OnRButtonDown(unsigned int nFlags, CPoint point)
{
    if (!m_bDragging) {
        m_lastPoint = point;
        HoverAt(point);
    }
    if (m_pHovered == nullptr && Editable() && InDataArea(point)) {
        const CPoint logical = ScreenToLogic(point);
        m_nInitialTime = m_nCurrentTime = std::max(0L, SnapNote(logical.x, 0));
        m_nNewPitch = CMidiNote::ClampPitch(127 - logical.y / kRowHeight);
        m_nOperation = kCaptionAddNote;
        m_pressPoint = point;
        m_currentPoint = point;
        m_grabOffset = CPoint(0, 0);
        m_pDragEvent = nullptr;
        m_pDragNote = nullptr;
        m_bDragging = true;
        m_bNotMoved = true;
        m_bFirstMove = true;
        m_nOtherEnd = 0;
        SetCapture();
        PopupToolTip(CString(), false);
        SetTimer(kDragTimer, 30, nullptr);
        return;
    }
    CWnd::OnRButtonDown(nFlags, point);
}

void CMidiPianoRoll::OnRButtonUp(unsigned int nFlags, CPoint point)
{
    KillTimer(kDragTimer);
    if (!(m_bDragging && m_pDragNote == nullptr && m_nOperation == kCaptionAddNote)) {
        CMidiViewBase::OnRButtonUp(nFlags, point);
        return;
    }
    const long start = static_cast<long>(std::min(m_nInitialTime, m_nCurrentTime));
    const long end = static_cast<long>(std::max(m_nInitialTime, m_nCurrentTime));
    const int pitch = m_nNewPitch;
    m_bFramePending = false;
    m_bDragging = false;
    m_pDragEvent = nullptr;
    m_pDragNote = nullptr;
    m_nOperation = 0;
    ReleaseCapture();
    InsertNote(start, end, pitch);
    Invalidate(0);
}

CMidiNote* CMidiPianoRoll::InsertNote(long start, long end, int pitch)
{
    CMidi* midi = GetMidi();
    CScoreOperator* op = DocumentOperator();
    CMidiTrack* track = m_pDisplayedTrack;
    if (end - start <= 0 || midi == nullptr || op == nullptr || track == nullptr || !track->IsEditable())
        return nullptr;
    midi->UnselectAll(true);
    op->BeginOperation(kCaptionAddNote);
    track->OpCreateMeasureForTime(op, end, true);
    CMidiMeasure* measure = track->GetMeasureForTime(start, false);
    if (measure == nullptr)
        measure = track->OpCreateMeasureForTime(op, start, false);
    CMidiInstrument* instrument = track->GetInstrumentForTrack(start);
    if (measure != nullptr && instrument == nullptr) {
        const CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
        instrument = CMidiInstrument::OpInsert(op, midi, 0, manager != nullptr ? manager->GetDefaultDevice() : 0, 0,
                                               false, true, 0);
    }
    CMidiNote* note = measure != nullptr && instrument != nullptr
                          ? CMidiNote::OpInsert(op, measure, instrument, start - measure->GetSystem()->GetStartTime(),
                                                end - start, pitch, kAddVelocity)
                          : nullptr;
    if (note == nullptr) {
        op->CancelOperation();
        UpdateAllDocumentViews(0);
        return nullptr;
    }
    if (track->GetCorrespondingStaff() != nullptr) {
        std::vector<CMidiMeasure*> measures;
        CMidi2Score::AddNotesMeasures(note, measures);
        CMidi2Score::ReconvertMeasures(measures, op);
        midi->RearrangeScorePages();
        midi->RearrangeScorePages();
        op->FinishOperation();
    } else {
        op->FinishOperation();
        note->Select();
    }
    UpdateAllDocumentViews(0);
    return note;
}

void CMidiPianoRoll::OnCaptureChanged(CWnd* pWnd)
{
    // A drag that loses the mouse ends with what it has applied.
    if (m_bDragging || m_bKeyPreview)
        EndDrag(true);
    CMidiViewBase::OnCaptureChanged(pWnd);
}

int CMidiPianoRoll::OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt)
{
    if ((nFlags & kHorizontalWheel) == 0)
        return CMidiViewBase::OnMouseWheel(nFlags, zDelta, pt);
    return WheelWithWideSteps(nFlags, zDelta, pt);
}

void CMidiPianoRoll::SelectRect(const CRect& band)
{
    if (m_pDisplayedTrack == nullptr)
        return;
    CMidi* midi = GetMidi();
    if (midi != nullptr)
        midi->UnselectAll(true);
    if (m_lines.empty() || m_lines[0].empty())
        return;
    const CPoint scroll = GetScrollPosition();
    CRect zoomed = band;
    zoomed.OffsetRect(scroll.x - m_nLeftMargin, scroll.y - m_nTopMargin);
    long earliest = -1;
    for (const CMidiMeasureRect& column : m_lines[0]) {
        for (const auto& rect : column.GetRects()) {
            if (rect->m_pEvent == nullptr)
                continue;
            const CRect chain = rect->GetTiedLogicRect();
            const CRect z(Zoomed(chain.left, m_xZoom), Zoomed(chain.top, m_yZoom), Zoomed(chain.right, m_xZoom),
                          Zoomed(chain.bottom, m_yZoom));
            CRect common;
            if (!common.IntersectRect(&z, &zoomed))
                continue;
            rect->m_pEvent->Select();
            const long t = static_cast<long>(AbsTime(rect->m_pEvent, GetTimeType()));
            earliest = earliest < 0 ? t : std::min(earliest, t);
        }
    }
    if (earliest < 0)
        earliest = std::max(0, ScreenToLogic(band).left);
    SetEditMark(earliest);
}

// ---------------------------------------------------------------------------
// Program changes.

CMidiTrackEvent* CMidiPianoRoll::GetProgramChangeForTime(CMidi* midi, CMidiTrack* track, int voice,
                                                          CScoreOperator*& op, long long time, bool* created)
{
    if (midi == nullptr || track == nullptr)
        return nullptr;
    op = nullptr;
    if (created != nullptr)
        *created = false;
    if (CMidiTrackEvent* found = track->GetEventForTime(static_cast<long>(time), CMidiTrackEvent::kProgramChange, 0)) {
        if (created != nullptr)
            *created = false;
        return found;
    }
    CQuillatone4Doc* document = midi->GetDocument();
    if (document == nullptr)
        return nullptr;
    op = &document->GetScoreOperator();
    op->BeginOperation(kCaptionInsertEvent);
    CMidiMeasure* measure = track->OpCreateMeasureForTime(op, static_cast<long>(time), false);
    if (measure == nullptr)
        return nullptr;
    CMidiInstrument* instrument = nullptr;
    CStaff* staff = track->GetCorrespondingStaff();
    if (staff != nullptr) {
        instrument = StaffInstrument(staff, voice % 4);
    } else {
        const CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
        instrument = CMidiInstrument::OpInsert(op, midi, 0, manager != nullptr ? manager->GetDefaultDevice() : 0, voice,
                                               false, true);
    }
    CMidiProgramChange* last = nullptr;
    for (CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr && e->GetAbsDisplayTime() <= time;
         e = track->GetNextEvent(e)) {
        if (auto* change = dynamic_cast<CMidiProgramChange*>(e)) {
            last = change;
            if (change->GetInstrument() != nullptr)
                instrument = change->GetInstrument();
        }
    }
    const int program = last != nullptr ? last->GetInstrumentType() : 0;
    CMidiProgramChange* change =
        CMidiProgramChange::OpInsert(op, measure, instrument, static_cast<long>(time) - measure->GetSystem()->GetStartTime(),
                                     staff == nullptr, static_cast<unsigned char>(program));
    if (change != nullptr && created != nullptr)
        *created = true;
    return change;
}

// ---------------------------------------------------------------------------
// Commands.

void CMidiPianoRoll::OnNoteSnap(unsigned int id)
{
    CMidiScrView::OnNoteSnap(id);
    CMidi* midi = GetMidi();
    CScoreOperator* op = DocumentOperator();
    if (m_pDisplayedTrack == nullptr || midi == nullptr || op == nullptr || GetTimeType() != kMidiDisplayTime ||
        !m_pDisplayedTrack->HasSelected())
        return;
    SnapSelectedNotes(op, m_pDisplayedTrack, GetSnapGrid(), true);
    UpdateAllDocumentViews(0);
}

void CMidiPianoRoll::OnNextPage()
{
    StepTrack(this, true);
}

void CMidiPianoRoll::OnPrevPage()
{
    StepTrack(this, false);
}

void CMidiPianoRoll::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanStepTrack(this, true));
}

void CMidiPianoRoll::OnUpdatePrevPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanStepTrack(this, false));
}

void CMidiPianoRoll::OnRecord()
{
    auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument());
    if (document == nullptr)
        return;
    if (document->GetRecordView() == this || document->GetSecondRecordView() == this) {
        document->SetRecordView(nullptr);
        document->SetSecondRecordView(nullptr, document->GetSplitPitch());
    } else {
        document->SetRecordView(this);
        document->SetSecondRecordView(nullptr, document->GetSplitPitch());
    }
}

void CMidiPianoRoll::OnUpdateRecord(CCmdUI* pCmdUI)
{
    auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument());
    pCmdUI->Enable(document != nullptr && document->HasMidi() && document->CanRecord());
    pCmdUI->SetCheck(document != nullptr && m_pDisplayedTrack != nullptr &&
                     (document->GetRecordView() == this || document->GetSecondRecordView() == this));
}

void CMidiPianoRoll::OnDeleteTrack()
{
    CScoreOperator* op = DocumentOperator();
    if (m_pDisplayedTrack == nullptr || op == nullptr || m_pDisplayedPart == nullptr ||
        !m_pDisplayedPart->CanDeleteTrack(m_pDisplayedTrack))
        return;
    CMidiTrack* track = m_pDisplayedTrack;
    EndDrag(true);
    ForgetHovered();
    m_lines.clear();
    m_programLane.clear();
    m_pDisplayedTrack = nullptr;
    track->OpRemove(op);
    UpdateAllDocumentViews(0);
    PostFrameClose(GetParentFrame());
}

void CMidiPianoRoll::OnUpdateDeleteTrack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pDisplayedPart != nullptr && m_pDisplayedTrack != nullptr &&
                   m_pDisplayedPart->CanDeleteTrack(m_pDisplayedTrack));
}

namespace {

long EditMarkOrZero(const CMidi* midi)
{
    return midi != nullptr ? std::max(0L, midi->GetEditMarkTime()) : 0;
}

bool ClipboardEmpty()
{
    return CMidiView::IsMidiClipboardEmpty();
}

} // namespace

void CMidiPianoRoll::OnEditPastespecial()
{
    if (GetTimeType() == kMidiDisplayTime)
        OnPasteSpecial(EditMarkOrZero(GetMidi()), this);
}

void CMidiPianoRoll::OnEditCopy()
{
    CopyTrackToClipboard();
}

void CMidiPianoRoll::OnEditPaste()
{
    if (GetTimeType() == kMidiDisplayTime)
        OnPaste(EditMarkOrZero(GetMidi()));
}

void CMidiPianoRoll::OnEditCut()
{
    if (GetTimeType() == kMidiDisplayTime)
        OnCut();
}

void CMidiPianoRoll::OnEditDelete()
{
    if (GetTimeType() == kMidiDisplayTime)
        OnDelete();
}

void CMidiPianoRoll::OnEditSelectAll()
{
    CMidi* midi = GetMidi();
    if (midi == nullptr || m_pDisplayedTrack == nullptr)
        return;
    midi->UnselectAll(true);
    m_pDisplayedTrack->SelectAll(true);
    UpdateAllDocumentViews(10);
}

void CMidiPianoRoll::OnEditProgramChange()
{
    CMidi* midi = GetMidi();
    if (midi == nullptr)
        return;
    // A program change goes into one track at the edit mark: the user is
    // told what is missing.
    if (m_pDisplayedTrack == nullptr) {
        SayProgramChangeNeedsATrack();
        return;
    }
    if (GetTimeType() != kMidiDisplayTime) {
        AfxMessageBox(QObject::tr("A program change is placed in the written time: turn View > Show Actual "
                                  "Playback off to insert one.")
                          .toUtf8()
                          .constData(),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    CScoreOperator* op = nullptr;
    bool created = false;
    CMidiTrackEvent* change = GetProgramChangeForTime(midi, m_pDisplayedTrack, GetSelectedVoiceOrChannel(), op,
                                                      EditMarkOrZero(midi), &created);
    if (change != nullptr)
        EditEvent(change, this, op, true);
    else if (op != nullptr)
        op->CancelOperation();
}

void CMidiPianoRoll::OnUpdateEditProgramChange(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(0);
}

void CMidiPianoRoll::OnEditVelocityDuration()
{
    OnVelocityDuration(this);
}

void CMidiPianoRoll::OnUpdateHasSel(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pDisplayedTrack != nullptr && m_pDisplayedTrack->HasSelected());
}

void CMidiPianoRoll::OnUpdateHasSelAndTimeType(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetTimeType() == kMidiDisplayTime && m_pDisplayedTrack != nullptr &&
                   m_pDisplayedTrack->HasSelected());
}

void CMidiPianoRoll::OnUpdateHasClipboard(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!ClipboardEmpty());
}

void CMidiPianoRoll::OnUpdateHasClipboardAndTimeType(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetTimeType() == kMidiDisplayTime && !ClipboardEmpty());
}

void CMidiPianoRoll::RegisterActions(QNQtActionManager& registry)
{
    using P = CMidiPianoRoll;
    registry.RegisterAction<P>(32808, [](P* v) { v->OnNextPage(); }, [](P* v, CCmdUI* ui) { v->OnUpdateNextPage(ui); });
    registry.RegisterAction<P>(32807, [](P* v) { v->OnPrevPage(); }, [](P* v, CCmdUI* ui) { v->OnUpdatePrevPage(ui); });
    registry.RegisterAction<P>(22457, [](P* v) { v->OnEditPastespecial(); },
                               [](P* v, CCmdUI* ui) { v->OnUpdateHasClipboardAndTimeType(ui); });
    registry.RegisterAction<P>(57634, [](P* v) { v->OnEditCopy(); }, [](P* v, CCmdUI* ui) { v->OnUpdateHasSel(ui); });
    registry.RegisterAction<P>(57637, [](P* v) { v->OnEditPaste(); },
                               [](P* v, CCmdUI* ui) { v->OnUpdateHasClipboardAndTimeType(ui); });
    registry.RegisterAction<P>(57635, [](P* v) { v->OnEditCut(); },
                               [](P* v, CCmdUI* ui) { v->OnUpdateHasSelAndTimeType(ui); });
    registry.RegisterAction<P>(57632, [](P* v) { v->OnEditDelete(); },
                               [](P* v, CCmdUI* ui) { v->OnUpdateHasSelAndTimeType(ui); });
    registry.RegisterAction<P>(57642, [](P* v) { v->OnEditSelectAll(); });
    registry.RegisterAction<P>(22460, [](P* v) { v->OnDeleteTrack(); },
                               [](P* v, CCmdUI* ui) { v->OnUpdateDeleteTrack(ui); });
    registry.RegisterAction<P>(22464, [](P* v) { v->OnEditProgramChange(); },
                               [](P* v, CCmdUI* ui) { v->OnUpdateEditProgramChange(ui); });
    registry.RegisterAction<P>(22465, [](P* v) { v->OnEditVelocityDuration(); },
                               [](P* v, CCmdUI* ui) { v->OnUpdateHasSelAndTimeType(ui); });
    for (unsigned id = CMidi::kNoteSnapFirst; id <= CMidi::kNoteSnapLast; ++id)
        registry.RegisterAction<P>(
            id, [id](P* v) { v->OnNoteSnap(id); }, [](P* v, CCmdUI* ui) { v->OnUpdateNoteSnap(ui); });
    registry.RegisterAction<P>(22442, [](P* v) { v->OnRecord(); }, [](P* v, CCmdUI* ui) { v->OnUpdateRecord(ui); });
}

// ---------------------------------------------------------------------------
// Life and updates.

void CMidiPianoRoll::OnUpdate(CView* pSender, long long lHint, CObject* pHint)
{
    if (m_pDisplayedTrack == nullptr)
        return;
    if (lHint == 5 || lHint == 6) {
        UpdateTitle();
        if (lHint == 5)
            CMidiViewBase::OnUpdate(pSender, lHint, pHint);
        return;
    }
    if (lHint == 4) {
        auto* removed = dynamic_cast<CMidiTrackRemoveHint*>(pHint);
        if (removed != nullptr && removed->m_pTrack == m_pDisplayedTrack) {
            EndDrag(true);
            CMidi* midi = GetMidi();
            CMidiTrack* next = midi != nullptr ? midi->GetNextTrack(m_pDisplayedTrack) : nullptr;
            if (next == nullptr && midi != nullptr)
                next = midi->GetPrevTrack(m_pDisplayedTrack);
            ForgetHovered();
            m_lines.clear();
            m_programLane.clear();
            if (next == nullptr) {
                m_pDisplayedTrack = nullptr;
                PostFrameClose(GetParentFrame());
                return;
            }
            m_pDisplayedTrack = nullptr;
            SetDisplayedTrack(next);
        }
    }
    CMidiViewBase::OnUpdate(pSender, lHint, pHint);
}

void CMidiPianoRoll::OnInitialUpdate()
{
    CMidiViewBase::OnInitialUpdate();
    AutoViewSetup();
}

int CMidiPianoRoll::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMidiViewBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetTopMargin(m_nTopMargin);
    return 0;
}

void CMidiPianoRoll::OnDestroy()
{
    EndDrag(true);
    CMidiViewBase::OnDestroy();
}

} // namespace qn
