#include "App/MidiViews/MidiControllersView.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/GrCtControllerCmb.h"
#include "App/MidiViews/MidiFrame.h"
#include "App/MidiViews/MidiPianoRoll.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiHints.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Staff.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>

#include <algorithm>
#include <cmath>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiControllersView, CMidiViewBase)

namespace {

constexpr unsigned kArrow = 32512;
constexpr unsigned kDtRight = 0x2;
constexpr unsigned kDtVCenter = 0x4;
constexpr unsigned kDtSingleLine = 0x20;
constexpr int kHeaderFontHeight = 14;
constexpr int kVoices = 4;

int ClampLane(int y)
{
    return std::clamp(y, 0, 127);
}

long long ZoomedTicks(long long value, double zoom)
{
    return static_cast<long long>(value * zoom);
}

} // namespace

CMidiControllersView::CMidiControllersView()
{
    m_nLeftMargin = 100;
    m_xZoom = 0.25;
    m_yZoom = 1.0;
    m_yZoomMin = 0.01;
    m_background = 0xFFFFFF;
}

CMidiControllersView::~CMidiControllersView()
{
    m_pCombo.reset();
    m_values.clear();
}

int CMidiControllersView::TempoToY(long bpm)
{
    return static_cast<int>(127 - (bpm * 127 - 2540) / 280);
}

long CMidiControllersView::YToTempo(int y)
{
    return (127 - y) * 280L / 127 + 20;
}

int CMidiControllersView::ValueY(int value) const
{
    return m_nLane == kLaneTempo ? TempoToY(value) : 127 - value;
}

void CMidiControllersView::UpdateAllDocumentViews(long long hint)
{
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, hint, nullptr);
}

// ---------------------------------------------------------------------------
// Track, part, lane.

CMidiMeasure* CMidiControllersView::GetMeasureForLine(CMidiSystem* system, int) const
{
    return system != nullptr && m_pDisplayedTrack != nullptr ? system->GetMeasureByTrack(m_pDisplayedTrack) : nullptr;
}

void CMidiControllersView::SetDisplayedPart(CMidiPart* part)
{
    m_pDisplayedTrack = nullptr;
    CMidiViewBase::SetDisplayedPart(part);
    SetDisplayedTrack(DefaultTrackOfPart(GetMidi(), part));
}

void CMidiControllersView::SetDisplayedTrack(CMidiTrack* track)
{
    if (m_bDragging) {
        m_bDragging = false;
        FinishAllOperations();
    }
    m_pDisplayedTrack = track;
    if (track != nullptr && track->GetPart() != m_pDisplayedPart)
        CMidiViewBase::SetDisplayedPart(track->GetPart());
    UpdateTitle();
    if (auto* frame = dynamic_cast<CMidiFrame*>(GetParentFrame()))
        frame->SyncMidiViewsOnPartTrackChange(this);
}

void CMidiControllersView::UpdateTitle()
{
    if (auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument()))
        document->SetViewTitle(this, m_pDisplayedTrack != nullptr ? m_pDisplayedTrack->GetName() : CString());
}

void CMidiControllersView::SetLane(int lane)
{
    if (m_pCombo != nullptr && m_pCombo->GetSafeHwnd() != nullptr)
        m_pCombo->SetCurSel(lane);
    else
        m_nLane = lane;
    OnControllerCmbChange();
}

void CMidiControllersView::OnControllerCmbChange()
{
    if (m_pCombo != nullptr && m_pCombo->GetSafeHwnd() != nullptr)
        m_nLane = std::max(0, m_pCombo->GetCurSel());
    GenerateRects();
    // The header shows the lane's scale: painted with the rest.
    CRect client;
    GetClientRect(&client);
    CRect header(0, 0, m_nLeftMargin, client.bottom);
    InvalidateRect(&header, 0);
    Invalidate(0);
}

void CMidiControllersView::SetTopMargin(int margin)
{
    const int old = m_nTopMargin;
    CMidiViewBase::SetTopMargin(margin);
    if (old != m_nTopMargin)
        AdjustCombo();
}

void CMidiControllersView::SetLeftMargin(int margin)
{
    const int old = m_nLeftMargin;
    CMidiViewBase::SetLeftMargin(margin);
    if (old != m_nLeftMargin)
        AdjustCombo();
}

void CMidiControllersView::AdjustCombo()
{
    if (m_pCombo != nullptr)
        m_pCombo->AdjustControllerCmb(m_nLeftMargin, m_nTopMargin);
}

void CMidiControllersView::SetupScrollSizes()
{
    const CMidi* midi = GetMidi();
    if (midi == nullptr)
        return;
    m_nTotalTicks = m_pDisplayedPart != nullptr ? m_pDisplayedPart->GetTotalTicks() : midi->GetTotalTicks();
    CRect client;
    GetClientRect(&client);
    // The lane fills the view.
    SetYZoom(static_cast<double>(client.Height() - m_nTopMargin) / kLaneHeight);
    SetScrollSizes(CSize(static_cast<int>(ZoomedTicks(m_nTotalTicks, m_xZoom)), static_cast<int>(m_yZoom * kLaneHeight)),
                   CSize(std::max(1, static_cast<int>(std::ceil(m_xZoom))), 1));
}

void CMidiControllersView::OnSize(unsigned int nType, int cx, int cy)
{
    CMidiViewBase::OnSize(nType, cx, cy);
    SetupScrollSizes();
}

// ---------------------------------------------------------------------------
// The lane's rectangles.

void CMidiControllersView::RecreateValues()
{
    m_systemIndex.clear();
    int count = 0;
    if (m_pDisplayedPart != nullptr)
        for (CMidiSystem* system = m_pDisplayedPart->GetFirstSystem(); system != nullptr;
             system = system->GetNextSystem())
            m_systemIndex[system] = count++;
    m_values.assign(static_cast<std::size_t>(count), m_nLane == kLaneTempo ? kEmptyTempo : kEmptyValue);
}

int CMidiControllersView::SystemIndex(const CMidiSystem* system) const
{
    auto it = m_systemIndex.find(system);
    return it != m_systemIndex.end() ? it->second : -1;
}

void CMidiControllersView::GenerateRects()
{
    RecreateValues();
    CMidiViewBase::GenerateRects();
    // A system without events of the lane keeps the value before it.
}

void CMidiControllersView::GenerateMeasureRect(CMidiMeasureRect& rect, CMidiMeasure* measure, int)
{
    rect.Clear();
    CMidiSystem* system = rect.m_pSystem;
    if (measure == nullptr || system == nullptr)
        return;
    const int i = SystemIndex(system);
    if (i < 0)
        return;
    const MidiTimeType type = GetTimeType();
    const long offset = rect.m_rect.left - system->GetStartTime();
    const long duration = system->GetMeasureBaseDuration();
    bool any = false;
    if (m_nLane == kLaneVelocity) {
        for (CMidiTrackEvent* event : measure->GetEvents()) {
            auto* note = dynamic_cast<CMidiNote*>(event);
            if (note == nullptr || !ShowEvent(note) || note->GetPrevTiedNote() != nullptr)
                continue;
            const long x = note->GetTime(type) - offset;
            if (x < 0)
                continue;
            if (x >= duration || note->GetDuration(type) < 1)
                break;
            const int velocity = type == kMidiDisplayTime ? note->GetDisplayVelocity() : note->GetVelocity();
            auto* bar = new CMidiControllerRect(note);
            bar->m_rect = CRect(static_cast<int>(x - 1), 127 - velocity, static_cast<int>(x + 1), kLaneHeight);
            rect.Add(bar);
        }
        return;
    }
    // Tempo changes of the system's tempo measure, or the controller's events.
    std::vector<std::pair<CMidiTrackEvent*, int>> events;
    if (m_nLane == kLaneTempo) {
        if (CMidiMeasure* tempo = system->GetTempoMeasure())
            for (CMidiTrackEvent* event : tempo->GetEvents())
                if (auto* change = dynamic_cast<CMidiTempo*>(event); change != nullptr && ShowEvent(change))
                    events.emplace_back(change, static_cast<int>(change->GetBPM()));
    } else {
        const int controller = GetController();
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* control = dynamic_cast<CMidiControlEvent*>(event);
                control != nullptr && control->GetControllerNumber() == controller && ShowEvent(control))
                events.emplace_back(control, control->GetDisplayValue());
    }
    long previousX = 0;
    int before = 0;
    bool first = true;
    for (const auto& [event, value] : events) {
        const long x = event->GetTime(type) - offset;
        if (x < 0)
            continue;
        if (x > duration)
            break;
        if (first) {
            if (i > 0)
                before = m_values[static_cast<std::size_t>(i - 1)];
            else
                before = m_nLane == kLaneTempo ? kEmptyTempo : value;
        }
        const int y = ValueY(before);
        auto* step = new CMidiControllerRect(event);
        step->m_rect = CRect(static_cast<int>(first ? 0 : previousX), y, static_cast<int>(x), y);
        rect.Add(step);
        m_values[static_cast<std::size_t>(i)] = value;
        before = value;
        previousX = x;
        first = false;
        any = true;
    }
    if (!any && i > 0)
        m_values[static_cast<std::size_t>(i)] = m_values[static_cast<std::size_t>(i - 1)];
}

// ---------------------------------------------------------------------------
// Drawing.

int CMidiControllersView::ScaleStep(int range, int height)
{
    if (height <= 0 || range <= 0)
        return 0;
    const int smallest = static_cast<int>(std::ceil(15.0 * range / height));
    for (int step : {1, 2, 5, 10, 20, 50, 100})
        if (step >= smallest)
            return step;
    return 100;
}

void CMidiControllersView::DrawScale(CDC* dc, int top, int bottom, int minimum, int maximum)
{
    const int h = bottom - top;
    const int range = maximum - minimum;
    // A lane without height (or range) has no scale to draw.
    const int step = ScaleStep(range, h);
    if (step <= 0)
        return;
    int v = ((minimum + step - 1) / step) * step;
    if (minimum < 0)
        v = (minimum / step) * step;
    for (; v < maximum; v += step) {
        const int y = bottom - static_cast<int>(static_cast<double>(v - minimum) / range * h);
        dc->MoveTo(0, y);
        dc->LineTo(m_nLeftMargin - 30, y);
        CString text;
        text.Format("%d", v);
        CRect r(m_nLeftMargin - 30, y - 10, m_nLeftMargin - 5, y + 10);
        dc->DrawText(text, &r, kDtSingleLine | kDtRight | kDtVCenter);
    }
}

void CMidiControllersView::DrawTrackHeader(CDC* dc, int top, int bottom, int)
{
    dc->MoveTo(0, bottom);
    dc->LineTo(m_nLeftMargin, bottom);
    CFont font;
    font.CreateFont(kHeaderFontHeight, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
    CFont* previous = dc->SelectObject(&font);
    if (m_nLane == kLaneTempo)
        DrawScale(dc, top, bottom, kMinTempo, kMaxTempo);
    else
        DrawScale(dc, top, bottom, 0, kLaneHeight);
    dc->SelectObject(previous);
}

void CMidiControllersView::DrawLaneMeasure(CDC* dc, const CMidiMeasureRect& column)
{
    const int left = static_cast<int>(ZoomedTicks(column.m_rect.left, m_xZoom));
    const int right = static_cast<int>(ZoomedTicks(column.m_rect.right, m_xZoom));
    auto px = [&](int x) { return static_cast<int>(x * m_xZoom) + left; };
    auto py = [&](int y) { return static_cast<int>(y * m_yZoom); };
    std::vector<const CMidiRect*> rects;
    for (const auto& rect : column.GetRects())
        rects.push_back(rect.get());
    if (m_nLane == kLaneVelocity) {
        // A 3-pixel line at each note; where several fall on one pixel
        // column one line as tall as the tallest is drawn.
        const int bottom = py(kLaneHeight);
        int x = 0;
        int top = 0;
        bool pending = false;
        for (const CMidiRect* bar : rects) {
            const int barX = px(bar->m_rect.left);
            const int barTop = py(bar->m_rect.top);
            if (pending && barX == x) {
                top = std::min(top, barTop);
                continue;
            }
            if (pending)
                dc->FillSolidRect(x - 1, top, 3, bottom - top, kVelocityPen);
            x = barX;
            top = barTop;
            pending = true;
        }
        if (pending)
            dc->FillSolidRect(x - 1, top, 3, bottom - top, kVelocityPen);
        return;
    }
    const int i = SystemIndex(column.m_pSystem);
    const int current = i >= 0 && i < static_cast<int>(m_values.size()) ? ValueY(m_values[static_cast<std::size_t>(i)])
                                                                        : ValueY(kEmptyValue);
    CPen pen(0, 3, kValuePen);
    CPen* previous = dc->SelectObject(&pen);
    if (rects.empty()) {
        dc->MoveTo(left, py(current));
        dc->LineTo(right, py(current));
    }
    for (std::size_t k = 0; k < rects.size(); ++k) {
        const CRect& r = rects[k]->m_rect;
        dc->MoveTo(px(r.left), py(r.top));
        dc->LineTo(px(r.right), py(r.top));
        if (k + 1 < rects.size()) {
            const CRect& next = rects[k + 1]->m_rect;
            dc->LineTo(px(next.left), py(next.top));
        } else {
            dc->LineTo(px(r.right), py(current));
            dc->LineTo(right, py(current));
        }
    }
    dc->SelectObject(previous);
}

void CMidiControllersView::DrawInternal(CDC* dc)
{
    if (m_lines.empty())
        return;
    CMidiViewBase::DrawInternal(dc);
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    dc->IntersectClipRect(m_nLeftMargin, m_nTopMargin, client.right, client.bottom);
    dc->SetViewportOrg(m_nLeftMargin - scroll.x, m_nTopMargin - scroll.y);
    // Only the columns in sight are drawn.
    const int from = scroll.x;
    const int to = scroll.x + std::max(0, client.Width() - m_nLeftMargin);
    for (const CMidiMeasureRect& column : m_lines[0]) {
        const CRect z = column.GetZoomedRect(m_xZoom, m_yZoom);
        if (z.right < from)
            continue;
        if (z.left > to)
            break;
        if (column.m_pMeasure != nullptr)
            DrawLaneMeasure(dc, column);
    }
    dc->SetViewportOrg(0, 0);
    dc->SelectClipRgn(nullptr);
}

// ---------------------------------------------------------------------------
// Hovering.

void CMidiControllersView::HoverAt(CPoint point)
{
    CMidiViewBase::HoverAt(point);
    // Only the bottom of the ruler band and the right edges of the measure
    // columns can be dragged here.
    if (m_nRowBorder > 0)
        m_nRowBorder = -1;
    if (m_nColumnBorder == 0)
        m_nColumnBorder = -1;
    if (m_nRowBorder < 0 && m_nColumnBorder < 0)
        SetCursor(kArrow);
}

// ---------------------------------------------------------------------------
// Drawing with the mouse.

int CMidiControllersView::ColumnAt(int x) const
{
    if (m_lines.empty())
        return -1;
    const auto& columns = m_lines[0];
    for (std::size_t k = 0; k < columns.size(); ++k)
        if (columns[k].m_rect.left <= x && x < columns[k].m_rect.right)
            return static_cast<int>(k);
    return -1;
}

void CMidiControllersView::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    if (m_pCombo == nullptr)
        return;
    CRect combo;
    if (m_pCombo->GetSafeHwnd() != nullptr) {
        m_pCombo->GetWindowRect(&combo);
        ScreenToClient(&combo);
        if (combo.PtInRect(point)) {
            SetHandlerResult(false);
            return;
        }
    }
    m_lastPoint = point;
    HoverAt(point);
    if (m_nRowBorder >= 0 || m_nColumnBorder >= 0 || GetTimeType() != kMidiDisplayTime) {
        CMidiViewBase::OnLButtonDown(nFlags, point);
        return;
    }
    CScoreOperator* op = DocumentOperator();
    if (m_pDisplayedTrack == nullptr || !m_pDisplayedTrack->IsEditable() || op == nullptr || !InDataArea(point))
        return;
    const CPoint p = ScreenToLogic(point);
    if (m_nLane == kLaneVelocity) {
        op->BeginOperation(kCaptionVelocity);
    } else if (m_nLane == kLaneTempo) {
        op->BeginOperation(kCaptionEditTempo);
        m_nPressValue = p.y;
        InsertTempoSymbol(p);
        UpdateAllDocumentViews(14);
    } else {
        op->BeginOperation(kCaptionControllerValue);
        InsertOtherSymbol(p);
    }
    m_bDragging = true;
    m_dragLast = point;
    SetCapture();
}

void CMidiControllersView::OnMouseMove(unsigned int nFlags, CPoint point)
{
    CMidiViewBase::OnMouseMove(nFlags, point);
    if (!m_bDragging) {
        if (!IsDragging())
            HoverAt(point);
        return;
    }
    const CPoint l = ScreenToLogic(m_dragLast);
    const CPoint c = ScreenToLogic(point);
    if (m_nLane == kLaneVelocity)
        OnVelocityChange(l, c);
    else if (m_nLane == kLaneTempo)
        OnTempoChange(l, c);
    else
        OnOtherControllerChange(l, c);
    m_dragLast = point;
}

void CMidiControllersView::OnLButtonUp(unsigned int nFlags, CPoint point)
{
    if (!m_bDragging) {
        CMidiViewBase::OnLButtonUp(nFlags, point);
        return;
    }
    m_bDragging = false;
    ReleaseCapture();
    // The whole stroke is one undo step.
    FinishAllOperations();
    UpdateAllDocumentViews(0);
}

void CMidiControllersView::OnCaptureChanged(CWnd* pWnd)
{
    if (m_bDragging) {
        m_bDragging = false;
        FinishAllOperations();
    }
    CMidiViewBase::OnCaptureChanged(pWnd);
}

void CMidiControllersView::FinishAllOperations()
{
    CScoreOperator* op = DocumentOperator();
    while (op != nullptr && op->m_nDepth > 0)
        op->FinishOperation();
}

void CMidiControllersView::OnVelocityChange(CPoint l, CPoint c)
{
    CScoreOperator* op = DocumentOperator();
    if (l.x == c.x || op == nullptr)
        return;
    CPoint a = l.x < c.x ? l : c;
    CPoint b = l.x < c.x ? c : l;
    a.y = ClampLane(a.y);
    b.y = ClampLane(b.y);
    const int column = ColumnAt(b.x);
    if (column < 0)
        return;
    CMidiMeasureRect& rect = m_lines[0][static_cast<std::size_t>(column)];
    bool changed = false;
    for (const auto& bar : rect.GetRects()) {
        auto* note = dynamic_cast<CMidiNote*>(bar->m_pEvent);
        const int x = bar->m_rect.left + 1 + rect.m_rect.left;
        if (note == nullptr || x < a.x || x > b.x)
            continue;
        const int v = a.y + static_cast<int>(static_cast<long long>(b.y - a.y) * (x - a.x) / (b.x - a.x));
        const int velocity = CMidiNote::ClampVelocity(127 - v);
        if (velocity != note->GetVelocity()) {
            note->OpChangeVelocity(op, velocity);
            changed = true;
        }
        bar->m_rect.top = v;
    }
    if (changed)
        Invalidate(0);
}

void CMidiControllersView::OnTempoChange(CPoint l, CPoint c)
{
    if (l.x == c.x)
        return;
    if (c.x > l.x) {
        if (!UpdateTempoController(l, c))
            return;
    } else {
        l.y = m_nPressValue;
        c.y = m_nPressValue;
        UpdateTempoController(c, l);
        InsertTempoSymbol(c);
    }
    UpdateAllDocumentViews(14);
    UpdateAllDocumentViews(0);
}

void CMidiControllersView::OnOtherControllerChange(CPoint l, CPoint c)
{
    if (l.x == c.x)
        return;
    const CPoint a = l.x < c.x ? l : c;
    const CPoint b = l.x < c.x ? c : l;
    UpdateOtherController(a, b);
    InsertOtherSymbol(b);
}

void CMidiControllersView::InsertTempoSymbol(CPoint p)
{
    CScoreOperator* op = DocumentOperator();
    p.y = ClampLane(p.y);
    const int column = ColumnAt(p.x);
    if (column < 0 || op == nullptr)
        return;
    const CMidiMeasureRect& rect = m_lines[0][static_cast<std::size_t>(column)];
    CMidiSystem* system = rect.m_pSystem;
    if (system == nullptr || system->GetMultiRest() > 1 || rect.m_pMeasure == nullptr)
        return;
    const long bpm = YToTempo(p.y);
    CMidiTempo* existing = nullptr;
    if (CMidiMeasure* tempo = system->GetTempoMeasure()) {
        for (CMidiTrackEvent* event : tempo->GetEvents()) {
            const long t = event->GetTime(GetTimeType());
            if (t > system->GetMeasureBaseDuration())
                break;
            // A marking's own tempo (a fermata's) is not the lane's to change.
            if (auto* change = dynamic_cast<CMidiTempo*>(event);
                change != nullptr && !change->IsAutomatic() && t + rect.m_rect.left == p.x)
                existing = change;
        }
    }
    if (existing != nullptr)
        existing->OpChangeTempo(op, CMidiTempo::BPMToMidiTempo(bpm));
    else
        CMidiTempo::OpInsert(op, rect.m_pMeasure, p.x - rect.m_rect.left, CMidiTempo::BPMToMidiTempo(bpm));
    UpdateAllDocumentViews(0);
}

CMidiInstrument* CMidiControllersView::InstrumentForController() const
{
    CMidiInstrument* instrument = m_pDisplayedTrack->GetDefaultInstrumentForTrack();
    if (m_pDisplayedTrack->GetCorrespondingStaff() != nullptr)
        if (auto* frame = dynamic_cast<CMidiFrame*>(GetParentFrame()))
            if (auto* roll = dynamic_cast<CMidiPianoRoll*>(frame->GetOtherView(const_cast<CMidiControllersView*>(this))))
                instrument = roll->GetSelectedInstrument();
    return instrument;
}

void CMidiControllersView::InsertOtherSymbol(CPoint p)
{
    CScoreOperator* op = DocumentOperator();
    p.y = ClampLane(p.y);
    const int column = ColumnAt(p.x);
    if (column < 0 || op == nullptr || m_pDisplayedTrack == nullptr)
        return;
    const CMidiMeasureRect& rect = m_lines[0][static_cast<std::size_t>(column)];
    CMidiSystem* system = rect.m_pSystem;
    CMidiMeasure* measure = rect.m_pMeasure;
    if (system == nullptr || measure == nullptr || system->GetMultiRest() > 1 || rect.m_rect.Width() <= 0)
        return;
    const long duration = system->GetMeasureBaseDuration();
    const long t = static_cast<long>(static_cast<double>(p.x - rect.m_rect.left) / rect.m_rect.Width() * duration);
    const int controller = GetController();
    int value = 127 - p.y;
    // Controllers below 32 carry 14 bits: the drawn value is the upper byte.
    if (controller < 32)
        value <<= 7;
    auto write = [&](CMidiInstrument* instrument) {
        for (CMidiTrackEvent* event : measure->GetEvents()) {
            const long at = event->GetTime(GetTimeType());
            if (at > duration)
                break;
            auto* control = dynamic_cast<CMidiControlEvent*>(event);
            if (control != nullptr && !control->IsAutomatic() && control->GetControllerNumber() == controller &&
                at == t && control->GetInstrument() == instrument) {
                control->OpChangeControl(op, controller, value);
                return;
            }
        }
        CMidiControlEvent::OpInsert(op, measure, instrument, t, controller, value);
    };
    if (CMidiInstrument* instrument = InstrumentForController()) {
        write(instrument);
    } else if (CStaff* staff = m_pDisplayedTrack->GetCorrespondingStaff()) {
        for (int voice = 0; voice < kVoices; ++voice)
            if (CMidiInstrument* own = StaffInstrument(staff, voice))
                write(own);
    }
    if (CMidi* midi = GetMidi())
        midi->UpdateInstrumentAssignment();
    UpdateAllDocumentViews(0);
}

bool CMidiControllersView::UpdateTempoController(CPoint a, CPoint b)
{
    return SweepLane(a, b, true);
}

bool CMidiControllersView::UpdateOtherController(CPoint a, CPoint b)
{
    return SweepLane(a, b, false);
}

bool CMidiControllersView::SweepLane(CPoint a, CPoint b, bool tempo)
{
    CScoreOperator* op = DocumentOperator();
    if (m_lines.empty() || m_lines[0].empty() || op == nullptr)
        return false;
    a.y = ClampLane(a.y);
    b.y = ClampLane(b.y);
    const auto& columns = m_lines[0];
    auto timeIn = [](const CMidiMeasureRect& rect, int x) {
        const CMidiSystem* system = rect.m_pSystem;
        const long duration = system != nullptr ? system->GetMeasureBaseDuration() : 0;
        return rect.m_rect.Width() > 0
                   ? static_cast<long>(static_cast<double>(x - rect.m_rect.left) / rect.m_rect.Width() * duration)
                   : 0L;
    };
    int first = ColumnAt(a.x);
    long start = 0;
    if (first < 0) {
        first = 0;
        const CMidiSystem* system = columns.front().m_pSystem;
        start = system != nullptr ? system->GetMeasureBaseDuration() : 0;
    } else {
        start = timeIn(columns[static_cast<std::size_t>(first)], a.x);
    }
    int last = ColumnAt(b.x);
    bool endLimit = true;
    long end = 0;
    if (last < 0) {
        last = static_cast<int>(columns.size()) - 1;
        endLimit = false;
    } else {
        end = timeIn(columns[static_cast<std::size_t>(last)], b.x);
    }
    const int controller = GetController();
    bool removed = false;
    for (int k = first; k <= last; ++k) {
        const CMidiMeasureRect& rect = columns[static_cast<std::size_t>(k)];
        CMidiMeasure* measure = nullptr;
        if (tempo)
            measure = rect.m_pSystem != nullptr ? rect.m_pSystem->GetTempoMeasure() : nullptr;
        else
            measure = rect.m_pMeasure;
        if (measure == nullptr)
            continue;
        for (CMidiTrackEvent* event : measure->GetEvents()) {
            const long t = event->GetTime(GetTimeType());
            bool lane = false;
            if (tempo)
                lane = dynamic_cast<CMidiTempo*>(event) != nullptr;
            else if (auto* control = dynamic_cast<CMidiControlEvent*>(event))
                lane = control->GetControllerNumber() == controller;
            // The events a marking made (a fermata's tempo changes, a
            // pedal's) stay: the marking makes them again.
            if (!lane || event->IsAutomatic())
                continue;
            // The first column keeps what lies before the start (a tempo at
            // the start goes, a controller value at it stays), the last what
            // lies after the end.
            if (k == first && (tempo ? t < start : t <= start))
                continue;
            if (k == last && endLimit && t > end)
                continue;
            event->OpRemove(op);
            removed = true;
        }
    }
    return removed;
}

// ---------------------------------------------------------------------------
// Commands.

void CMidiControllersView::OnNoteSnap(unsigned int id)
{
    if (auto* frame = dynamic_cast<CMidiFrame*>(GetParentFrame())) {
        // The snap grid belongs to the notes above.
        if (CMidiViewBase* other = frame->GetOtherView(this))
            other->OnNoteSnap(id);
        return;
    }
    CMidiScrView::OnNoteSnap(id);
}

void CMidiControllersView::OnNextPage()
{
    StepTrack(this, true);
}

void CMidiControllersView::OnPrevPage()
{
    StepTrack(this, false);
}

void CMidiControllersView::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanStepTrack(this, true));
}

void CMidiControllersView::OnUpdatePrevPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanStepTrack(this, false));
}

void CMidiControllersView::RegisterActions(QNQtActionManager& registry)
{
    using C = CMidiControllersView;
    registry.RegisterAction<C>(32808, [](C* v) { v->OnNextPage(); }, [](C* v, CCmdUI* ui) { v->OnUpdateNextPage(ui); });
    registry.RegisterAction<C>(32807, [](C* v) { v->OnPrevPage(); }, [](C* v, CCmdUI* ui) { v->OnUpdatePrevPage(ui); });
    for (unsigned id = CMidi::kNoteSnapFirst; id <= CMidi::kNoteSnapLast; ++id)
        registry.RegisterAction<C>(
            id, [id](C* v) { v->OnNoteSnap(id); }, [](C* v, CCmdUI* ui) { v->OnUpdateNoteSnap(ui); });
}

// ---------------------------------------------------------------------------
// Life and updates.

void CMidiControllersView::OnUpdate(CView* pSender, long long lHint, CObject* pHint)
{
    if (m_pDisplayedTrack == nullptr)
        return;
    if (lHint == 1 || lHint == 2) {
        CMidiViewBase::OnUpdate(pSender, lHint, pHint);
        return;
    }
    if (lHint == 5 || lHint == 6) {
        UpdateTitle();
        return;
    }
    if (lHint == 4) {
        auto* removed = dynamic_cast<CMidiTrackRemoveHint*>(pHint);
        if (removed == nullptr || removed->m_pTrack != m_pDisplayedTrack)
            return;
        if (m_bDragging) {
            m_bDragging = false;
            FinishAllOperations();
        }
        CMidi* midi = GetMidi();
        CMidiTrack* next = midi != nullptr ? midi->GetNextTrack(m_pDisplayedTrack) : nullptr;
        if (next == nullptr && midi != nullptr)
            next = midi->GetPrevTrack(m_pDisplayedTrack);
        ForgetHovered();
        m_lines.clear();
        m_pDisplayedTrack = nullptr;
        if (next == nullptr) {
            if (CFrameWnd* frame = GetParentFrame()) {
                QPointer<QWidget> alive(frame->GetSafeHwnd());
                PostTask([frame, alive] {
                    if (!alive.isNull())
                        frame->DestroyWindow();
                });
            }
            return;
        }
        SetDisplayedTrack(next);
    }
    AdjustCombo();
    CMidiViewBase::OnUpdate(pSender, lHint, pHint);
}

int CMidiControllersView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMidiViewBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pCombo.reset();
    m_pCombo = std::make_unique<CGrCtControllerCmb>();
    if (m_pCombo->CreateControllerCmb(this, m_nLeftMargin, m_nTopMargin) != 0) {
        m_pCombo->SetCurSel(m_nLane);
        AdjustCombo();
        if (auto* box = qobject_cast<QComboBox*>(m_pCombo->GetSafeHwnd()))
            QObject::connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), box,
                             [this](int) { OnControllerCmbChange(); });
    }
    return 0;
}

void CMidiControllersView::OnDestroy()
{
    if (m_bDragging) {
        m_bDragging = false;
        FinishAllOperations();
    }
    m_pCombo.reset();
    CMidiViewBase::OnDestroy();
}

} // namespace qn
