#include "App/MidiViews/MidiViewBase.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/MainWindow/MainFrm.h"
#include "App/MidiViews/MidiViews.h"
#include "App/Application/Quillatone4App.h"
#include "MIDI/Playback/Jukebox.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiClipboard.h"
#include "Dialogs/MidiEvents/MidiDialogs.h"
#include "MIDI/Model/MidiHints.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Playback/PlayHighlight.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Structure/Score.h"
#include "UI/Views/SynchronizeHint.h"

#include <QtCore/QObject>
#include <QtGui/QCursor>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiViewBase, CMidiScrView)

bool CMidiViewBase::s_bShuttle = false;
CMidiViewBase::CursorSource CMidiViewBase::s_cursorSource = nullptr;

namespace {

constexpr int kMinMargin = 5;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kPlaybackPen = 0x80A000;
constexpr COLORREF kBeatPen = 0xE08080;
constexpr COLORREF kMeasurePen = 0x0000A0;
constexpr COLORREF kEditMarkPen = 0x0000FF;
constexpr COLORREF kGuidePen = 0x808080;
constexpr unsigned kArrow = 32512;
constexpr unsigned kSizeNWSE = 32642;
constexpr unsigned kSizeNESW = 32643;
constexpr unsigned kSizeWE = 32644;
constexpr unsigned kSizeNS = 32645;
constexpr unsigned kSizeAll = 32646;
constexpr double kClickZoom = 1.5;
constexpr unsigned kDtCenter = 0x1;
constexpr unsigned kDtVCenter = 0x4;
constexpr unsigned kDtSingleLine = 0x20;

unsigned DocumentUpdateHint(long long hint)
{
    return static_cast<unsigned>(hint);
}

CPoint PointerOfWidget(const CMidiViewBase* view)
{
    QWidget* widget = view->GetSafeHwnd();
    if (widget == nullptr)
        return view->GetLastMousePos();
    const QPoint p = widget->mapFromGlobal(QCursor::pos());
    return CPoint(p.x(), p.y());
}

} // namespace

CMidiViewBase::CMidiViewBase()
{
    m_nTopMargin = 20;
    m_nLeftMargin = 50;
}

CMidiViewBase::~CMidiViewBase()
{
    m_pHovered = nullptr;
    m_pPrevHovered = nullptr;
    m_lines.clear();
}

// ---------------------------------------------------------------------------
// Part, title, time type.

void CMidiViewBase::SetDisplayedPart(CMidiPart* part)
{
    m_pDisplayedPart = part;
    UpdateTitle();
    if (auto* frame = dynamic_cast<CMidiFrame*>(GetParentFrame()))
        frame->SyncMidiViewsOnPartTrackChange(this);
}

bool CMidiViewBase::IsSplitModel(const CMidi* midi, const CMidiPart* part)
{
    if (midi == nullptr)
        return false;
    if (midi->m_bFormat1)
        return true;
    // A score's model keeps its tempo in a track 0 of its own too.
    return part != nullptr && part->GetNumTracks(false) > 0 && part->GetTrack(0)->IsTempoTrack();
}

CMidiTrack* CMidiViewBase::DefaultTrackOfPart(const CMidi* midi, const CMidiPart* part)
{
    if (part == nullptr || midi == nullptr || part->GetNumTracks(false) == 0)
        return nullptr;
    if (!IsSplitModel(midi, part))
        return part->GetTrack(0);
    return part->GetNumTracks(false) >= 2 ? part->GetTrack(1) : nullptr;
}

CString CMidiViewBase::TrackDisplayName(const CMidiTrack* track, bool shortForm)
{
    CString text;
    if (track == nullptr)
        return text;
    const CMidi* midi = track->GetMidi();
    const CMidiPart* part = track->GetPart();
    if (!shortForm && midi != nullptr && part != nullptr && midi->GetNumParts() > 1)
        text.Format("Part %2u, Track %2u: %s", static_cast<unsigned>(part->GetPartIndex() + 1),
                    static_cast<unsigned>(track->GetIndex()), track->GetName().GetString());
    else
        text.Format("%u: %s", static_cast<unsigned>(track->GetIndex()), track->GetName().GetString());
    return text;
}

CString CMidiViewBase::PartDisplayName(const CMidiPart* part)
{
    CString name = part != nullptr ? part->GetName() : CString();
    if (part != nullptr && name.IsEmpty())
        name.Format("Part %d", part->GetPartIndex() + 1);
    return name;
}

void CMidiViewBase::UpdateTitle()
{
    if (auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument()))
        document->SetViewTitle(this, m_pDisplayedPart != nullptr ? m_pDisplayedPart->GetName() : CString());
}

void CMidiViewBase::SetTimeType(MidiTimeType type)
{
    if (type == GetTimeType())
        return;
    CMidiScrView::SetTimeType(type);
    if (auto* frame = dynamic_cast<CMidiFrame*>(GetParentFrame()))
        frame->SyncMidiViewsOnTimeTypeChange(this);
}

bool CMidiViewBase::IsDragging() const
{
    return m_bBorderDrag || m_bRubberBand || m_bShuttleDrag;
}

bool CMidiViewBase::IsZoomTool()
{
    const CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    return palettes != nullptr && (palettes->GetModeWord() & CEMFPalettes::kModeZoom) != 0;
}

CScoreOperator* CMidiViewBase::DocumentOperator() const
{
    auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument());
    return document != nullptr ? &document->GetScoreOperator() : nullptr;
}

// ---------------------------------------------------------------------------
// Zoom and margins.

void CMidiViewBase::SetXZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return;
    m_xZoom = std::clamp(zoom, m_xZoomMin, m_xZoomMax);
    SetupScrollSizes();
    CallFrameSyncronize();
}

void CMidiViewBase::SetYZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return;
    m_yZoom = std::clamp(zoom, m_yZoomMin, m_yZoomMax);
}

void CMidiViewBase::Zoom(double x, double y)
{
    SetXZoom(x);
    SetYZoom(y);
    SetupScrollSizes();
    Invalidate();
}

CPoint CMidiViewBase::DataCentre() const
{
    const CRect data = GetDataArea();
    return CPoint(data.left + data.Width() / 2, data.top + data.Height() / 2);
}

void CMidiViewBase::Zoom(double x, double y, CPoint point)
{
    const CPoint logical = ScreenToLogic(point);
    SetXZoom(x);
    SetYZoom(y);
    SetupScrollSizes();
    const CRect data = GetDataArea();
    OnHScroll2(kTrack, std::max(0, Zoomed(logical.x, m_xZoom) - data.Width() / 2));
    OnVScroll2(kTrack, std::max(0, Zoomed(logical.y, m_yZoom) - data.Height() / 2));
    Invalidate();
}

int CMidiViewBase::OnScrollBy(CSize sizeScroll, int bDoScroll)
{
    const int before = GetScrollPosition().x;
    const int result = CMidiScrView::OnScrollBy(sizeScroll, bDoScroll);
    // However the view scrolled (its bar, a zoom, the playback mark), the
    // other pane of the frame scrolls with it.
    if (GetScrollPosition().x != before)
        CallFrameSyncronize();
    return result;
}

void CMidiViewBase::ZoomIn()
{
    CRect client;
    GetClientRect(&client);
    Zoom(2 * m_xZoom, 2 * m_yZoom, client.CenterPoint());
}

void CMidiViewBase::ZoomOut()
{
    CRect client;
    GetClientRect(&client);
    Zoom(0.5 * m_xZoom, 0.5 * m_yZoom, client.CenterPoint());
}

void CMidiViewBase::ZoomToRect(const CRect& band)
{
    const CRect logical = ScreenToLogic(band);
    if (logical.Width() <= 0 || logical.Height() <= 0)
        return;
    CRect client;
    GetClientRect(&client);
    const double x = static_cast<double>(client.Width() - m_nLeftMargin) / logical.Width();
    const double y = static_cast<double>(client.Height() - m_nTopMargin) / logical.Height();
    Zoom(x, y, band.CenterPoint());
}

void CMidiViewBase::SetTopMargin(int margin)
{
    m_nTopMargin = std::max(margin, kMinMargin);
}

void CMidiViewBase::SetLeftMargin(int margin)
{
    m_nLeftMargin = std::max(margin, kMinMargin);
    SetupScrollSizes();
    CallFrameSyncronize();
}

void CMidiViewBase::SetLineHeight(int line, int height)
{
    const int old = GetLineHeight(line);
    const int lines = line - GetFirstLine() + 1;
    if (old <= 0 || lines <= 0)
        return;
    SetYZoom((static_cast<double>(height - old) / lines + old) * m_yZoom / old);
}

void CMidiViewBase::SetupScrollSizes()
{
    m_nTotalTicks = 0;
    if (m_pDisplayedPart != nullptr)
        m_nTotalTicks = m_pDisplayedPart->GetTotalTicks();
    else if (const CMidi* midi = GetMidi())
        m_nTotalTicks = midi->GetTotalTicks();
    long long height = 0;
    for (int line = GetFirstLine(); line < GetLineCount(); ++line)
        height += GetLineHeight(line);
    const CSize total(Zoomed(m_nTotalTicks, m_xZoom), Zoomed(height, m_yZoom));
    const CSize step(std::max(1, static_cast<int>(std::ceil(m_xZoom))),
                     std::max(1, static_cast<int>(std::ceil(GetLineHeight(GetFirstLine()) * m_yZoom * 0.5))));
    SetScrollSizes(total, step);
}

// ---------------------------------------------------------------------------
// Coordinates.

CPoint CMidiViewBase::ScreenToLogic(CPoint client) const
{
    const CPoint scroll = GetScrollPosition();
    return CPoint(static_cast<int>((client.x + scroll.x - m_nLeftMargin) / m_xZoom),
                  static_cast<int>((client.y + scroll.y - m_nTopMargin) / m_yZoom));
}

CRect CMidiViewBase::ScreenToLogic(const CRect& client) const
{
    const CPoint a = ScreenToLogic(CPoint(client.left, client.top));
    const CPoint b = ScreenToLogic(CPoint(client.right, client.bottom));
    return CRect(a.x, a.y, b.x, b.y);
}

CPoint CMidiViewBase::LogicToScreen(CPoint logical) const
{
    const CPoint scroll = GetScrollPosition();
    return CPoint(m_nLeftMargin + Zoomed(logical.x, m_xZoom) - scroll.x,
                  m_nTopMargin + Zoomed(logical.y, m_yZoom) - scroll.y);
}

CRect CMidiViewBase::LogicToScreen(const CRect& logical) const
{
    const CPoint a = LogicToScreen(CPoint(logical.left, logical.top));
    const CPoint b = LogicToScreen(CPoint(logical.right, logical.bottom));
    return CRect(a.x, a.y, b.x, b.y);
}

CRect CMidiViewBase::GetDataArea() const
{
    CRect client;
    GetClientRect(&client);
    return CRect(m_nLeftMargin, m_nTopMargin, std::max(client.right, m_nLeftMargin),
                 std::max(client.bottom, m_nTopMargin));
}

bool CMidiViewBase::InDataArea(CPoint p) const
{
    return p.x >= m_nLeftMargin && p.y >= m_nTopMargin;
}

int CMidiViewBase::GetLineFromScreenPoint(int y) const
{
    const int logical = static_cast<int>((y + GetScrollPosition().y - m_nTopMargin) / m_yZoom);
    for (int line = GetFirstLine(); line < static_cast<int>(m_lines.size()); ++line) {
        if (m_lines[line].empty())
            continue;
        const CRect& r = m_lines[line].front().m_rect;
        if (r.top <= logical && logical <= r.bottom)
            return line;
    }
    return -1;
}

CMidiSystem* CMidiViewBase::GetSystemForXPos(int zoomedX) const
{
    const int first = GetFirstLine();
    if (first < 0 || first >= static_cast<int>(m_lines.size()))
        return nullptr;
    for (const CMidiMeasureRect& column : m_lines[first]) {
        const CRect z = column.GetZoomedRect(m_xZoom, m_yZoom);
        if (z.left <= zoomedX && zoomedX < z.right)
            return column.m_pSystem;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The line lists.

void CMidiViewBase::GenerateRects()
{
    ForgetHovered();
    std::vector<std::vector<CMidiMeasureRect>> previous;
    previous.swap(m_lines);
    if (!m_bKeepUnchangedMeasures || m_pDisplayedPart == nullptr)
        previous.clear();
    if (m_pDisplayedPart == nullptr)
        return;
    const int count = GetLineCount();
    const int first = std::max(GetFirstLine(), 0);
    struct Column
    {
        CMidiSystem* system;
        long long start;
    };
    std::vector<Column> columns;
    long long start = 0;
    for (CMidiSystem* system = m_pDisplayedPart->GetFirstSystem(); system != nullptr;
         system = system->GetNextSystem()) {
        for (int column = 0; column < std::max(1, system->GetMultiRest()); ++column) {
            columns.push_back({system, start});
            start += system->GetMeasureBaseDuration();
        }
    }

    // The rectangles of the build before that still hold: looked for at the
    // same line and column first, then by measure anywhere.  A taken one
    // forgets its measure, so that it is not taken twice.  The others go
    // before anything is made, so that no new piece links to an old one.
    struct Kept
    {
        CMidiMeasureRect* rect = nullptr;
        bool relinkTies = false;
    };
    std::vector<std::vector<Kept>> kept(static_cast<std::size_t>(std::max(count, 0)));
    if (!previous.empty()) {
        for (auto& oldLine : previous)
            for (CMidiMeasureRect& oldRect : oldLine)
                if (oldRect.m_pMeasure == nullptr)
                    oldRect.Clear();
        std::unordered_multimap<const CMidiMeasure*, CMidiMeasureRect*> byMeasure;
        bool indexed = false;
        for (int line = first; line < count; ++line) {
            std::vector<Kept>& keptLine = kept[static_cast<std::size_t>(line)];
            keptLine.assign(columns.size(), Kept{});
            for (std::size_t c = 0; c < columns.size(); ++c) {
                CMidiMeasure* measure = GetMeasureForLine(columns[c].system, line);
                if (measure == nullptr)
                    continue;
                CMidiMeasureRect* candidate = nullptr;
                if (static_cast<std::size_t>(line) < previous.size() && c < previous[line].size() &&
                    previous[line][c].m_pMeasure == measure)
                    candidate = &previous[line][c];
                if (candidate == nullptr) {
                    if (!indexed) {
                        for (auto& oldLine : previous)
                            for (CMidiMeasureRect& oldRect : oldLine)
                                if (oldRect.m_pMeasure != nullptr)
                                    byMeasure.emplace(oldRect.m_pMeasure, &oldRect);
                        indexed = true;
                    }
                    const auto range = byMeasure.equal_range(measure);
                    for (auto it = range.first; it != range.second && candidate == nullptr; ++it)
                        if (it->second->m_pMeasure == measure)
                            candidate = it->second;
                }
                bool relinkTies = false;
                if (candidate != nullptr &&
                    IsMeasureRectCurrent(*candidate, measure, line, static_cast<long>(columns[c].start), relinkTies)) {
                    keptLine[c] = Kept{candidate, relinkTies};
                    candidate->m_pMeasure = nullptr;
                }
            }
        }
        for (auto& oldLine : previous)
            for (CMidiMeasureRect& oldRect : oldLine)
                if (oldRect.m_pMeasure != nullptr)
                    oldRect.Clear();
    }

    m_lines.resize(static_cast<std::size_t>(std::max(count, 0)));
    // Every line has a rectangle a column: made in place, never moved.
    for (int line = first; line < count; ++line)
        m_lines[static_cast<std::size_t>(line)].reserve(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const long width = columns[c].system->GetMeasureBaseDuration();
        long long y = 0;
        for (int line = GetFirstLine(); line < count; ++line) {
            CMidiMeasure* measure = GetMeasureForLine(columns[c].system, line);
            m_lines[line].emplace_back(measure, this);
            CMidiMeasureRect& rect = m_lines[line].back();
            rect.m_pSystem = columns[c].system;
            const int h = GetLineHeight(line);
            rect.m_rect = CRect(static_cast<int>(columns[c].start), static_cast<int>(y),
                                static_cast<int>(columns[c].start + width), static_cast<int>(y + h));
            const Kept old = line >= first && !kept[static_cast<std::size_t>(line)].empty() ? kept[line][c] : Kept{};
            if (old.rect != nullptr) {
                // Only a multi-rest shows an event more than once: the last
                // column is the one its event records.
                rect.TakeRects(*old.rect, columns[c].system->GetMultiRest() > 1);
                OnMeasureRectKept(rect, measure, line, old.relinkTies);
            } else if (measure != nullptr) {
                GenerateMeasureRect(rect, measure, line);
            }
            y += h;
        }
    }
}

// ---------------------------------------------------------------------------
// Painting.

void CMidiViewBase::OnDraw(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    pDC->SetViewportOrg(0, 0);
    DrawInternal(pDC);
    pDC->SetViewportOrg(0, 0);
    DrawSelectionRect(pDC, m_lastPoint);
    DrawPendingFrame(pDC);
    pDC->SetViewportOrg(0, 0);
    pDC->SelectClipRgn(nullptr);
    DrawPlaybackMark(pDC);
}

void CMidiViewBase::DrawInternal(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    long long height = 0;
    for (int line = GetFirstLine(); line < GetLineCount(); ++line)
        height += GetLineHeight(line);
    const int totalWidth = Zoomed(m_nTotalTicks, m_xZoom);
    const int totalHeight = Zoomed(height, m_yZoom);
    const int w = std::max(client.right, m_nLeftMargin + totalWidth);

    dc->FillSolidRect(0, 0, client.Width(), client.Height(), kWhite);
    const int dataBottom = std::min(m_nTopMargin + totalHeight, client.bottom);
    dc->FillSolidRect(m_nLeftMargin, m_nTopMargin, client.right - m_nLeftMargin, dataBottom - m_nTopMargin,
                      m_background);
    dc->FillSolidRect(0, m_nTopMargin, m_nLeftMargin, client.bottom - m_nTopMargin, kWhite);
    dc->FillSolidRect(0, 0, client.right, m_nTopMargin, kWhite);

    CPen frame(0, 2, 0x000000);
    CPen* previous = dc->SelectObject(&frame);
    auto box = [dc](int l, int t, int r, int b) {
        dc->MoveTo(l, t);
        dc->LineTo(r, t);
        dc->LineTo(r, b);
        dc->LineTo(l, b);
        dc->LineTo(l, t);
    };
    box(0, 0, w + 1, m_nTopMargin);
    box(0, 0, m_nLeftMargin, m_nTopMargin + totalHeight + 1);

    ResizeFonts(dc);
    dc->SetViewportOrg(m_nLeftMargin - scroll.x, 0);
    CFont* previousFont = dc->SelectObject(&m_rulerFont);
    DrawSysHeaders(dc);
    dc->SetViewportOrg(0, m_nTopMargin - scroll.y);
    dc->SelectObject(&m_headerFont);
    DrawTrHeaders(dc);
    dc->SelectObject(previousFont);
    dc->SetViewportOrg(0, 0);
    dc->SelectObject(&frame);
    box(0, 0, m_nLeftMargin, m_nTopMargin);
    dc->SelectObject(previous);

    dc->IntersectClipRect(m_nLeftMargin, m_nTopMargin, w + 1, m_nTopMargin + totalHeight + 1);
    dc->SetViewportOrg(m_nLeftMargin - scroll.x, m_nTopMargin - scroll.y);
    DrawSelection(dc);
    DrawNet(dc);
    DrawMeasuresInternal(dc);
    dc->SetViewportOrg(0, 0);
    dc->SelectClipRgn(nullptr);
}

namespace {

// The font of the stock GUI description at the height; nothing when it
// already has it.
void SizeFont(CFont& font, int& current, int height)
{
    if (height == current && font.GetSafeHandle() != nullptr)
        return;
    CFont stock;
    stock.CreateStockObject(DEFAULT_GUI_FONT);
    tagLOGFONTA description = stock.GetLogFontRecord();
    description.lfHeight = height;
    description.lfWidth = 0;
    font.DeleteObject();
    font.CreateFontIndirect(&description);
    current = height;
}

// A pixel height held to the largest point size at the resolution.
int CappedHeight(int height, int dpi)
{
    if (dpi > 0 && MulDiv(height, 72, dpi) > CMidiViewBase::kLargestFontPoints)
        height = MulDiv(CMidiViewBase::kLargestFontPoints, dpi, 72);
    return std::max(height, 1);
}

} // namespace

void CMidiViewBase::ResizeFonts(CDC* dc)
{
    const int dpi = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : 0;
    SizeFont(m_headerFont, m_nHeaderFontHeight,
             CappedHeight(static_cast<int>(GetDefaultLineHeight() * m_yZoom) - 2, dpi));
    SizeFont(m_rulerFont, m_nRulerFontHeight, CappedHeight(m_nTopMargin * 2 / 3, dpi));
}

void CMidiViewBase::DrawSystemHeader(CDC* dc, CMidiSystem*, int x0, int x1, int number)
{
    dc->MoveTo(x1, 0);
    dc->LineTo(x1, m_nTopMargin - 1);
    CRect r(x0 + 1, 1, x1 - 1, m_nTopMargin - 1);
    if (r.Width() < 2)
        return;
    CString text;
    text.Format("%d", number);
    dc->DrawText(text, &r, kDtSingleLine | kDtCenter | kDtVCenter);
}

void CMidiViewBase::DrawSysHeaders(CDC* dc)
{
    const int first = GetFirstLine();
    if (first < 0 || first >= static_cast<int>(m_lines.size()) || m_lines[first].empty())
        return;
    const CRect data = GetDataArea();
    const int from = GetScrollPosition().x;
    const int to = from + data.Width();
    int number = 0;
    int lastLeft = 0;
    int lastRight = 0;
    for (const CMidiMeasureRect& column : m_lines[first]) {
        ++number;
        const CRect z = column.GetZoomedRect(m_xZoom, m_yZoom);
        lastLeft = z.left;
        lastRight = z.right;
        if (z.right < from)
            continue;
        if (z.left > to)
            return;
        DrawSystemHeader(dc, column.m_pSystem, z.left, z.right, number);
    }
    const int width = lastRight - lastLeft;
    for (int x = lastRight; width > 0 && x < to; x += width)
        DrawSystemHeader(dc, nullptr, x, x + width, ++number);
}

void CMidiViewBase::DrawTrHeaders(CDC* dc)
{
    const CRect data = GetDataArea();
    const int from = GetScrollPosition().y;
    const int to = from + data.Height();
    for (int line = GetFirstLine(); line < static_cast<int>(m_lines.size()); ++line) {
        if (m_lines[line].empty())
            continue;
        const CRect z = m_lines[line].front().GetZoomedRect(m_xZoom, m_yZoom);
        if (z.bottom < from)
            continue;
        if (z.top > to)
            break;
        DrawTrackHeader(dc, z.top, z.bottom, line);
    }
}

void CMidiViewBase::DrawNet(CDC* dc)
{
    const CRect data = GetDataArea();
    const CPoint scroll = GetScrollPosition();
    const int right = scroll.x + data.Width();
    const int totalWidth = Zoomed(m_nTotalTicks, m_xZoom);
    long long height = 0;
    for (int line = GetFirstLine(); line < GetLineCount(); ++line)
        height += GetLineHeight(line);
    const int totalHeight = Zoomed(height, m_yZoom);

    CPen frame(0, 2, 0x000000);
    CPen beat(0, 1, kBeatPen);
    CPen measure(0, 1, kMeasurePen);
    CPen mark(0, 1, kEditMarkPen);
    CPen* previous = dc->SelectObject(&frame);
    long long bottom = 0;
    for (int line = GetFirstLine(); line < GetLineCount(); ++line) {
        bottom += GetLineHeight(line);
        const int y = Zoomed(bottom, m_yZoom);
        if (y < scroll.y)
            continue;
        if (y > scroll.y + data.Height())
            break;
        dc->MoveTo(-1, y);
        dc->LineTo(std::max(totalWidth, right), y);
    }
    const int first = GetFirstLine();
    int lastLeft = 0;
    int lastRight = 0;
    long lastBeat = 0;
    auto column = [&](int left, int colRight, long beatTicks) {
        if (beatTicks > 0) {
            dc->SelectObject(&beat);
            for (int k = 1;; ++k) {
                const int x = static_cast<int>(left + k * beatTicks * m_xZoom);
                if (x >= colRight)
                    break;
                dc->MoveTo(x, 0);
                dc->LineTo(x, totalHeight);
            }
        }
        dc->SelectObject(&measure);
        dc->MoveTo(colRight, 0);
        dc->LineTo(colRight, totalHeight);
    };
    if (first >= 0 && first < static_cast<int>(m_lines.size())) {
        for (const CMidiMeasureRect& rect : m_lines[first]) {
            const CRect z = rect.GetZoomedRect(m_xZoom, m_yZoom);
            lastLeft = z.left;
            lastRight = z.right;
            lastBeat = rect.m_pSystem != nullptr ? rect.m_pSystem->GetBeatDuration() : 0;
            if (z.right < scroll.x)
                continue;
            if (z.left > right)
                break;
            column(z.left, z.right, lastBeat);
        }
        const int width = lastRight - lastLeft;
        for (int x = lastRight; width > 0 && x < right; x += width)
            column(x, x + width, lastBeat);
    }
    const CMidi* midi = GetMidi();
    if (midi != nullptr && midi->GetEditMarkTime() >= 0) {
        dc->SelectObject(&mark);
        const int x = Zoomed(midi->GetEditMarkTime(), m_xZoom);
        dc->MoveTo(x, 0);
        dc->LineTo(x, totalHeight);
    }
    dc->SelectObject(previous);
}

void CMidiViewBase::DrawSelection(CDC* dc)
{
    const CRect data = GetDataArea();
    const CPoint scroll = GetScrollPosition();
    for (int line = GetFirstLine(); line < static_cast<int>(m_lines.size()); ++line) {
        if (m_lines[line].empty())
            continue;
        const CRect band = m_lines[line].front().GetZoomedRect(m_xZoom, m_yZoom);
        if (band.bottom < scroll.y)
            continue;
        if (band.top > scroll.y + data.Height())
            break;
        for (const CMidiMeasureRect& rect : m_lines[line]) {
            const CRect z = rect.GetZoomedRect(m_xZoom, m_yZoom);
            if (z.right < scroll.x)
                continue;
            if (z.left > scroll.x + data.Width())
                break;
            if (rect.m_pMeasure == nullptr || !rect.m_pMeasure->IsSelected())
                continue;
            int left = z.left;
            int right = z.right;
            if (rect.m_pMeasure->GetRangeStart() >= 0)
                left = Zoomed(rect.m_rect.left + rect.m_pMeasure->GetRangeStart(), m_xZoom);
            if (rect.m_pMeasure->GetRangeEnd() >= 0)
                right = Zoomed(rect.m_rect.left + rect.m_pMeasure->GetRangeEnd(), m_xZoom);
            dc->FillSolidRect(left, band.top, right - left, band.Height(), kSelectionFill);
        }
    }
}

void CMidiViewBase::DrawMeasuresInternal(CDC* dc)
{
    const CRect data = GetDataArea();
    const CPoint scroll = GetScrollPosition();
    for (int line = GetFirstLine(); line < static_cast<int>(m_lines.size()); ++line) {
        for (CMidiMeasureRect& rect : m_lines[line]) {
            const CRect z = rect.GetZoomedRect(m_xZoom, m_yZoom);
            if (z.bottom < scroll.y || z.right < scroll.x)
                continue;
            if (z.left > scroll.x + data.Width())
                break;
            if (z.top > scroll.y + data.Height())
                break;
            rect.Draw(dc, m_xZoom, m_yZoom);
        }
    }
}

void CMidiViewBase::DrawSelectionRect(CDC* dc, CPoint p)
{
    CRect client;
    GetClientRect(&client);
    if (m_bRubberBand && !m_bNotMoved) {
        CRect band(m_pressPoint.x, m_pressPoint.y, p.x, p.y);
        band.NormalizeRect();
        dc->IntersectClipRect(m_nLeftMargin, m_nTopMargin, client.right, client.bottom);
        dc->Mac_DragRect(&band);
        dc->SelectClipRgn(nullptr);
    } else if (m_bBorderDrag && !m_bNotMoved) {
        CPen guide(0, 1, kGuidePen);
        CPen* previous = dc->SelectObject(&guide);
        if (m_nRowBorder >= 0) {
            dc->MoveTo(0, p.y);
            dc->LineTo(client.right, p.y);
        } else if (m_nColumnBorder >= 0) {
            dc->MoveTo(p.x, 0);
            dc->LineTo(p.x, client.bottom);
        }
        dc->SelectObject(previous);
    }
}

void CMidiViewBase::DrawInvertedFrame(const CRect& oldRect, const CRect& newRect, const CRect& clip, CSize step)
{
    m_frameOld = oldRect;
    m_frameNew = newRect;
    m_frameClip = clip;
    m_frameStep = step;
    m_bFramePending = true;
    if (step.cx != 0 || step.cy != 0) {
        const CPoint scroll = GetScrollPosition();
        SetScrollPosition(CPoint(scroll.x + step.cx, scroll.y + step.cy));
        m_frameNew.OffsetRect(-step.cx, -step.cy);
    }
    Invalidate(0);
}

void CMidiViewBase::DrawInvertedZoomedFrame(const CRect& oldLogic, const CRect& newLogic, CSize step)
{
    CRect client;
    GetClientRect(&client);
    DrawInvertedFrame(oldLogic.IsRectEmpty() ? CRect() : LogicToScreen(oldLogic), LogicToScreen(newLogic),
                      CRect(m_nLeftMargin, m_nTopMargin, client.right, client.bottom), step);
}

void CMidiViewBase::DrawPendingFrame(CDC* dc)
{
    if (!m_bFramePending)
        return;
    dc->IntersectClipRect(m_frameClip.left, m_frameClip.top, m_frameClip.right, m_frameClip.bottom);
    CRect frame = m_frameNew;
    frame.NormalizeRect();
    dc->Mac_DragRect(&frame);
    dc->SelectClipRgn(nullptr);
}

void CMidiViewBase::DrawPlaybackMark(CDC* dc)
{
    if (m_nPlaybackMark < 0)
        return;
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    const int x = m_nLeftMargin + Zoomed(m_nPlaybackMark, m_xZoom) - scroll.x;
    const int totalWidth = Zoomed(m_nTotalTicks, m_xZoom);
    if (x < client.left || x > client.right || x <= m_nLeftMargin || x > m_nLeftMargin + totalWidth)
        return;
    long long height = 0;
    for (int line = GetFirstLine(); line < GetLineCount(); ++line)
        height += GetLineHeight(line);
    CPen pen(0, 1, kPlaybackPen);
    CPen* previous = dc->SelectObject(&pen);
    dc->MoveTo(x, 0);
    dc->LineTo(x, std::min(client.bottom, m_nTopMargin + Zoomed(height, m_yZoom) - 1));
    dc->SelectObject(previous);
}

// ---------------------------------------------------------------------------
// Marks and scrolling.

void CMidiViewBase::SetEditMark(long time)
{
    CMidi* midi = GetMidi();
    if (midi == nullptr)
        return;
    midi->SetEditMarkTime(SnapNote(time, 0));
    if (CQuillatone4Doc* document = midi->GetDocument())
        document->UpdateMidiViews(this, 12, nullptr);
}

void CMidiViewBase::ScrollToTime(long time, bool right, int mode, int margin)
{
    if (mode == 0)
        return;
    CRect client;
    GetClientRect(&client);
    const int x = Zoomed(time, m_xZoom);
    const int dataWidth = client.Width() - m_nLeftMargin;
    int position = 0;
    if (mode == 2)
        position = right ? x - dataWidth + margin : x - margin;
    else
        position = right ? x : x - dataWidth;
    OnHScroll2(kTrack, std::max(0, position));
    Invalidate();
    CallFrameSyncronize();
}

void CMidiViewBase::RedrawPlaybackMark(long time, bool right, int mode)
{
    CRect client;
    GetClientRect(&client);
    if (time >= 0 && mode != 0) {
        const int x = m_nLeftMargin + Zoomed(time, m_xZoom) - GetScrollPosition().x;
        if (x >= client.right || x < m_nLeftMargin)
            ScrollToTime(time, right, mode, client.right / 10);
    }
    m_nPlaybackMark = time;
    Invalidate(0);
}

void CMidiViewBase::CallFrameSyncronize()
{
    if (auto* frame = dynamic_cast<CMidiFrame*>(GetParentFrame()))
        frame->SyncMidiViews(this);
}

// ---------------------------------------------------------------------------
// Hovering.

unsigned CMidiViewBase::GetCursorForFrame(int state)
{
    switch (state) {
    case 1:
    case 4:
        return kSizeWE;
    case 2:
    case 8:
        return kSizeNS;
    case 3:
    case 12:
        return kSizeNWSE;
    case 6:
    case 9:
        return kSizeNESW;
    case 15:
        return kSizeAll;
    default:
        return kArrow;
    }
}

void CMidiViewBase::SetCursor(unsigned id)
{
    m_nCursorId = id;
    if (void* cursor = LoadCursorA(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id))))
        ::qn::SetCursor(cursor, GetSafeHwnd());
}

void CMidiViewBase::ForgetHovered()
{
    m_pHovered = nullptr;
    m_pPrevHovered = nullptr;
    m_nFrameState = kFrameNone;
}

int CMidiViewBase::FrameStateFor(const CMidiRect* rect, CPoint q, int d) const
{
    const CRect r = rect->GetZoomedRect(m_xZoom, m_yZoom);
    int x = q.x;
    int y = q.y;
    if (rect->m_pOwner != nullptr) {
        x -= Zoomed(rect->m_pOwner->m_rect.left, m_xZoom);
        y -= Zoomed(rect->m_pOwner->m_rect.top, m_yZoom);
    }
    if (x < r.left || x > r.right || y < r.top || y > r.bottom)
        return kFrameNone;
    int state = 0;
    if (x <= r.left + d)
        state |= kFrameLeft;
    if (x >= r.right - d)
        state |= kFrameRight;
    if (y <= r.top + d)
        state |= kFrameTop;
    if (y >= r.bottom - d)
        state |= kFrameBottom;
    if (state == 0 || state == 5 || state == 10)
        state = kFrameInside;
    if ((state & kFrameLeft) != 0 && rect->m_pPrev != nullptr)
        state = kFrameInside;
    if ((state & kFrameRight) != 0 && rect->m_pNext != nullptr)
        state = kFrameInside;
    return state;
}

void CMidiViewBase::InvalidateChain(const CMidiRect* rect)
{
    if (rect == nullptr)
        return;
    CRect r = LogicToScreen(rect->GetTiedLogicRect());
    r.InflateRect(2, 2);
    InvalidateRect(&r, 0);
}

void CMidiViewBase::PopupToolTip(const CString& text, bool)
{
    m_toolTip = text;
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr)
        return;
    if (text.IsEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(widget->mapToGlobal(QPoint(m_lastPoint.x, m_lastPoint.y)), QString::fromUtf8(text.GetString()),
                           widget);
}

void CMidiViewBase::HoverAt(CPoint p)
{
    if (IsZoomTool()) {
        m_pHovered = nullptr;
        m_nFrameState = kFrameNone;
        SetCursor(kArrow);
        return;
    }
    const CPoint scroll = GetScrollPosition();
    const CPoint q(p.x + scroll.x - m_nLeftMargin, p.y + scroll.y - m_nTopMargin);
    if (m_pHovered != nullptr)
        m_pHovered->SetSelected(false);
    m_pPrevHovered = m_pHovered;
    m_pHovered = nullptr;
    m_nFrameState = kFrameNone;
    m_nRowBorder = -1;
    m_nColumnBorder = -1;
    unsigned cursor = kArrow;
    const int first = GetFirstLine();
    if (first >= 0 && first < static_cast<int>(m_lines.size())) {
        if (InDataArea(p)) {
            for (int line = first; line < static_cast<int>(m_lines.size()) && m_pHovered == nullptr; ++line) {
                for (const CMidiMeasureRect& column : m_lines[line]) {
                    const CRect z = column.GetZoomedRect(m_xZoom, m_yZoom);
                    if (q.x < z.left || q.x > z.right || q.y < z.top || q.y > z.bottom)
                        continue;
                    CMidiRect* found = column.FindRect(q.x, q.y, m_xZoom, m_yZoom);
                    if (found == nullptr)
                        continue;
                    m_pHovered = found;
                    found->SetSelected(true);
                    const CMidiTrack* track = found->m_pEvent != nullptr ? found->m_pEvent->GetTrack() : nullptr;
                    if (GetTimeType() == kMidiDisplayTime && track != nullptr && track->IsEditable()) {
                        int state = FrameStateFor(found, q, kBorderTolerance);
                        if (state != kFrameInside && (state & (kFrameLeft | kFrameRight)) != 0)
                            state &= ~(kFrameTop | kFrameBottom);
                        m_nFrameState = state;
                        cursor = GetCursorForFrame(state);
                    }
                    break;
                }
            }
        } else {
            auto near = [](int pointer, int edge) { return edge - 2 <= pointer && pointer <= edge + 1; };
            if (near(p.y, m_nTopMargin)) {
                m_nRowBorder = 0;
                cursor = kSizeNS;
            } else if (p.x < m_nLeftMargin && p.y > m_nTopMargin) {
                long long bottom = 0;
                for (int line = first; line < GetLineCount(); ++line) {
                    bottom += GetLineHeight(line);
                    if (near(q.y, Zoomed(bottom, m_yZoom))) {
                        m_nRowBorder = line - first + 1;
                        cursor = kSizeNS;
                        break;
                    }
                }
            }
            if (near(p.x, m_nLeftMargin)) {
                m_nColumnBorder = 0;
                cursor = kSizeWE;
            } else if (p.y < m_nTopMargin && p.x > m_nLeftMargin) {
                int index = 0;
                for (const CMidiMeasureRect& column : m_lines[first]) {
                    ++index;
                    if (near(q.x, Zoomed(column.m_rect.right, m_xZoom))) {
                        m_nColumnBorder = index;
                        cursor = kSizeWE;
                        break;
                    }
                }
            }
        }
    }
    if (m_pHovered != m_pPrevHovered) {
        if (m_pHovered != nullptr)
            PopupToolTip(GetToolTipForRect(m_pHovered), false);
        InvalidateChain(m_pPrevHovered);
        InvalidateChain(m_pHovered);
    }
    SetCursor(cursor);
}

int CMidiViewBase::OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message)
{
    if (m_bBorderDrag)
        return 1;
    if (nHitTest != 1)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    HoverAt(PointerPoint());
    return 1;
}

// ---------------------------------------------------------------------------
// Mouse.

CSize CMidiViewBase::GetScrollOutside(CPoint p) const
{
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    CSize step(0, 0);
    if (p.x <= m_nLeftMargin) {
        if (scroll.x > 0)
            step.cx = std::max((p.x - m_nLeftMargin) / 2, -scroll.x);
    } else if (p.x >= client.right) {
        const int limit = const_cast<CMidiViewBase*>(this)->GetScrollLimit2(0);
        if (scroll.x < limit)
            step.cx = std::min((p.x - client.right) / 2, limit - scroll.x);
    } else if (p.y <= m_nTopMargin) {
        if (scroll.y > 0)
            step.cy = std::max((p.y - m_nTopMargin) / 2, -scroll.y);
    } else if (p.y >= client.bottom) {
        const int limit = const_cast<CMidiViewBase*>(this)->GetScrollLimit2(1);
        if (scroll.y < limit)
            step.cy = std::min((p.y - client.bottom) / 2, limit - scroll.y);
    }
    return step;
}

void CMidiViewBase::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    m_pressPoint = point;
    m_currentPoint = point;
    m_dragStep = CSize(0, 0);
    const bool zoomTool = IsZoomTool();
    if (zoomTool && InDataArea(point)) {
        m_bRubberBand = true;
        m_bNotMoved = true;
        SetCapture();
    } else if (m_nRowBorder >= 0 || m_nColumnBorder >= 0) {
        m_bBorderDrag = true;
        m_bNotMoved = true;
        SetCapture();
    } else if (CMidi* midi = GetMidi(); s_bShuttle && point.x >= m_nLeftMargin && midi != nullptr &&
                                        !CJukebox::IsPlaying()) {
        // Shuttle: the press starts scrubbing playback at the time under it.
        if (!midi->IsShuttle()) {
            midi->StopPlayback();
            midi->StartShuttlePlayback();
        }
        if (CMidiState* state = midi->CreateState(false))
            state->JumpToScoreTime(std::max(0, ScreenToLogic(point).x));
        m_bShuttleDrag = true;
        SetCapture();
    } else if (InDataArea(point) && GetTimeType() == kMidiDisplayTime) {
        m_bRubberBand = true;
        m_bNotMoved = true;
        SetCapture();
    }
    CWnd::OnLButtonDown(nFlags, point);
    if (IsDragging() && !m_bBorderDrag)
        SetTimer(kDragTimer, 30, nullptr);
}

void CMidiViewBase::ClickZoom(CPoint p, double factor)
{
    const CPoint centre = DataCentre();
    if (InRulerBand(p))
        Zoom(m_xZoom * factor, m_yZoom, CPoint(p.x, centre.y));
    else if (InHeaderColumn(p))
        Zoom(m_xZoom, m_yZoom * factor, CPoint(centre.x, p.y));
    else if (InDataArea(p))
        Zoom(m_xZoom * factor, m_yZoom * factor, p);
}

void CMidiViewBase::EndShuttleDrag()
{
    if (!m_bShuttleDrag)
        return;
    m_bShuttleDrag = false;
    CMidi* midi = GetMidi();
    if (midi == nullptr || !midi->IsShuttle())
        return;
    const long time = midi->GetState() != nullptr ? midi->GetState()->GetCurrentScoreTime() : 0;
    midi->StopPlayback();
    if (CMidiState* state = midi->CreateState(false))
        state->JumpToScoreTime(time);
}

void CMidiViewBase::EndBaseDrags()
{
    EndShuttleDrag();
    KillTimer(kDragTimer);
    m_bBorderDrag = false;
    m_bRubberBand = false;
    m_bShuttleDrag = false;
    m_bNotMoved = false;
}

void CMidiViewBase::OnLButtonUp(unsigned int nFlags, CPoint point)
{
    KillTimer(kDragTimer);
    CRect band(m_pressPoint.x, m_pressPoint.y, m_currentPoint.x, m_currentPoint.y);
    band.NormalizeRect();
    const bool zoomTool = IsZoomTool();
    const int first = GetFirstLine();
    bool handled = false;
    if (m_bBorderDrag) {
        handled = true;
        const int dx = point.x - m_pressPoint.x;
        const int dy = point.y - m_pressPoint.y;
        if (m_nRowBorder == 0) {
            SetTopMargin(m_nTopMargin + dy);
            Invalidate();
        } else if (m_nColumnBorder == 0) {
            SetLeftMargin(m_nLeftMargin + dx);
            Invalidate();
        } else if (first >= 0 && first < static_cast<int>(m_lines.size())) {
            const double oldX = m_xZoom;
            const double oldY = m_yZoom;
            if (m_nRowBorder >= 1) {
                const int line = first + m_nRowBorder - 1;
                SetLineHeight(line, GetLineHeight(line) + static_cast<int>(dy / m_yZoom));
            }
            if (m_nColumnBorder >= 1 && m_nColumnBorder <= static_cast<int>(m_lines[first].size())) {
                const CMidiMeasureRect& column = m_lines[first][static_cast<std::size_t>(m_nColumnBorder - 1)];
                const long end = column.m_pSystem != nullptr ? column.m_pSystem->GetEndTime() : column.m_rect.right;
                const double zoomed = Zoomed(column.m_rect.right, m_xZoom) + dx;
                if (end > 0 && zoomed > 0)
                    m_xZoom = zoomed / end;
            }
            const double newX = m_xZoom;
            const double newY = m_yZoom;
            m_xZoom = oldX;
            m_yZoom = oldY;
            Zoom(newX, newY);
        }
    } else if (m_bRubberBand && !m_bNotMoved) {
        handled = true;
        if (zoomTool && band.Width() >= 6 && band.Height() >= 6) {
            ZoomToRect(band);
        } else if (zoomTool) {
            ClickZoom(point, kClickZoom);
        } else if (GetTimeType() == kMidiDisplayTime) {
            SelectRect(band);
            if (CDocument* document = GetDocument())
                document->UpdateAllViews(nullptr, 10, nullptr);
        }
    } else if (zoomTool) {
        handled = true;
        ClickZoom(point, kClickZoom);
    } else if (m_bShuttleDrag) {
        handled = true;
        EndShuttleDrag();
    }
    if (!handled && point.x >= m_nLeftMargin) {
        if (CMidi* midi = GetMidi()) {
            midi->SetEditMarkTime(SnapNote(std::max(0, ScreenToLogic(point).x), 0));
            if (CQuillatone4Doc* document = midi->GetDocument())
                document->UpdateMidiViews(this, 12, nullptr);
            midi->UnselectAll(true);
            if (CDocument* document = GetDocument())
                document->UpdateAllViews(nullptr, 10, nullptr);
        }
    }
    EndBaseDrags();
    ReleaseCapture();
    Invalidate(0);
    CWnd::OnLButtonUp(nFlags, point);
}

void CMidiViewBase::OnCaptureChanged(CWnd* pWnd)
{
    if (IsDragging())
        EndBaseDrags();
    CWnd::OnCaptureChanged(pWnd);
}

void CMidiViewBase::OnRButtonUp(unsigned int nFlags, CPoint point)
{
    if (IsZoomTool()) {
        ClickZoom(point, 1.0 / kClickZoom);
        return;
    }
    CWnd::OnRButtonUp(nFlags, point);
}

void CMidiViewBase::ApplySystemDialog(CMidiSystem* system)
{
    CMidi* midi = GetMidi();
    CScoreOperator* op = DocumentOperator();
    if (system == nullptr || midi == nullptr || op == nullptr)
        return;
    CMidiSystemDialog dialog(system, this);
    if (dialog.DoModal() != IDOK)
        return;
    op->BeginOperation(kCaptionKeySignature);
    system->OpChangeTimeSignature(op, dialog.GetTimeSignatureNum(), dialog.GetTimeSignatureDen());
    if (CMidiMeasure* measure = GetMeasureForLine(system, -1))
        measure->OpChangeKeySignature(op, dialog.GetKeySignature(), dialog.IsMinor());
    else
        system->OpChangeKeySignature(op, dialog.GetKeySignature(), dialog.IsMinor());
    system->OpChangeTempoOnMeasureStart(op, CMidiTempo::BPMToMidiTempo(dialog.GetTempo()));
    if (m_pDisplayedPart != nullptr)
        m_pDisplayedPart->CorrectInstruments(op);
    // The score holds the signatures: its notation is written again from the
    // changed measures, so that later score edits and their undo keep them.
    if (CMidiPart* part = system->GetPart(); part != nullptr && part->GetCorrespondingPart() != nullptr)
        CMidi2Score::ReconvertPart(part, op);
    op->FinishOperation();
    if (m_pDisplayedPart != nullptr)
        m_pDisplayedPart->RearrangeScorePages();
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, 0, nullptr);
}

void CMidiViewBase::LinkTiePieces(CMidiRect* rect, CMidiNote* note) const
{
    for (CMidiNote* prev = note->GetPrevTiedNote(); prev != nullptr; prev = prev->GetPrevTiedNote()) {
        if (auto* piece = dynamic_cast<CMidiRect*>(prev->GetViewRect(this))) {
            if (piece->m_pNext != nullptr)
                piece->m_pNext->m_pPrev = nullptr;
            piece->m_pNext = rect;
            rect->m_pPrev = piece;
            break;
        }
    }
    for (CMidiNote* next = note->GetNextTiedNote(); next != nullptr; next = next->GetNextTiedNote()) {
        if (auto* piece = dynamic_cast<CMidiRect*>(next->GetViewRect(this))) {
            if (piece->m_pPrev != nullptr)
                piece->m_pPrev->m_pNext = nullptr;
            piece->m_pPrev = rect;
            rect->m_pNext = piece;
            break;
        }
    }
}

void CMidiViewBase::StepTrack(CMidiPerTrackView* view, bool next)
{
    CMidi* midi = GetMidi();
    CMidiTrack* track = view->GetDisplayedTrack();
    if (midi == nullptr || track == nullptr)
        return;
    if (CMidiTrack* other = next ? midi->GetNextTrack(track) : midi->GetPrevTrack(track))
        view->SetDisplayedTrack(other);
    OnUpdate(nullptr, 0, nullptr);
}

bool CMidiViewBase::CanStepTrack(const CMidiPerTrackView* view, bool next) const
{
    const CMidi* midi = GetMidi();
    const CMidiTrack* track = view->GetDisplayedTrack();
    return track != nullptr && midi != nullptr &&
           (next ? midi->GetNextTrack(track) : midi->GetPrevTrack(track)) != nullptr;
}

int CMidiViewBase::WheelWithWideSteps(unsigned int nFlags, short zDelta, CPoint pt)
{
    const CSize line = m_lineSize;
    m_lineSize.cx = line.cx * 20;
    const int result = CMidiViewBase::OnMouseWheel(nFlags, zDelta, pt);
    m_lineSize = line;
    return result;
}

void CMidiViewBase::OnLButtonDblClk(unsigned int nFlags, CPoint point)
{
    if (IsZoomTool() || IsDragging())
        return;
    if (point.x < m_nLeftMargin && point.y < m_nTopMargin) {
        OnFileSettings();
        return;
    }
    if (point.x >= m_nLeftMargin && GetTimeType() == kMidiDisplayTime && m_pHovered != nullptr &&
        m_pHovered->m_pEvent != nullptr && m_pHovered->m_pEvent->GetTrack() != nullptr &&
        m_pHovered->m_pEvent->GetTrack()->IsEditable()) {
        const bool triangle = dynamic_cast<CMidiPChRect*>(m_pHovered) != nullptr;
        if (triangle == (point.y < m_nTopMargin)) {
            EditEvent(m_pHovered->m_pEvent, this, nullptr, true);
            return;
        }
    }
    if (InRulerBand(point)) {
        ApplySystemDialog(GetSystemForXPos(point.x + GetScrollPosition().x - m_nLeftMargin));
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CMidiViewBase::OnMouseMove(unsigned int nFlags, CPoint point)
{
    m_lastPoint = point;
    if (m_pDisplayedPart != nullptr) {
        auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame());
        if (CStatusBarMac* bar = frame != nullptr ? frame->GetStatusBar() : nullptr)
            bar->SetPaneText(2, m_pDisplayedPart->GetStringForTime(std::max(0, ScreenToLogic(point).x)), true);
    }
    if (m_bBorderDrag || m_bRubberBand) {
        const CSize step = GetScrollOutside(point);
        if (m_bRubberBand && (step.cx != 0 || step.cy != 0)) {
            const CPoint scroll = GetScrollPosition();
            SetScrollPosition(CPoint(scroll.x + step.cx, scroll.y + step.cy));
            m_pressPoint.x -= step.cx;
            m_pressPoint.y -= step.cy;
        } else if (m_nRowBorder >= 1 || m_nColumnBorder >= 1) {
            point.x -= step.cx;
            point.y -= step.cy;
        }
        m_bNotMoved = false;
        m_currentPoint = point;
        Invalidate(0);
    } else if (m_bShuttleDrag) {
        // Scrubbing past an edge scrolls; playback follows the pointer.
        const CSize step = GetScrollOutside(point);
        if (step.cx != 0 || step.cy != 0) {
            const CPoint scroll = GetScrollPosition();
            SetScrollPosition(CPoint(scroll.x + step.cx, scroll.y + step.cy));
            point.x -= step.cx;
            point.y -= step.cy;
        }
        CMidi* midi = GetMidi();
        if (CMidiState* state = midi != nullptr && midi->IsShuttle() ? midi->GetState() : nullptr)
            state->ShuttleTo(std::max(0, ScreenToLogic(point).x));
    }
    CScrView::OnMouseMove(nFlags, point);
    m_lastPoint = point;
}

void CMidiViewBase::OnTimer(unsigned int nIDEvent)
{
    if (nIDEvent != kDragTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    const CPoint p = s_cursorSource != nullptr ? s_cursorSource(this) : PointerOfWidget(this);
    const CSize step = GetScrollOutside(p);
    if (step.cx != 0 || step.cy != 0)
        OnMouseMove(0, p);
}

void CMidiViewBase::OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    CScrView::OnHScroll(nSBCode, nPos, pScrollBar);
    IPropertiesOwner* settings = CGProperties::getInstance();
    if (m_pDisplayedPart != nullptr && settings != nullptr && settings->GetHiddenPropertyValue_bool(kSynchronizeSetting)) {
        CSynchronizeHint hint(SynchronizePartId(m_pDisplayedPart),
                              static_cast<long long>(GetScrollPosition().x / m_xZoom));
        if (CDocument* document = GetDocument())
            document->UpdateAllViews(this, 11, &hint);
    }
    Invalidate(0);
}

// ---------------------------------------------------------------------------
// Selection and the commit of a drag.

void CMidiViewBase::SelectRect(const CRect& band)
{
    const CPoint scroll = GetScrollPosition();
    CRect zoomed = band;
    zoomed.OffsetRect(scroll.x - m_nLeftMargin, scroll.y - m_nTopMargin);
    long earliest = -1;
    for (int line = GetFirstLine(); line < static_cast<int>(m_lines.size()); ++line) {
        if (m_lines[line].empty())
            continue;
        const CRect extent = m_lines[line].front().GetZoomedRect(m_xZoom, m_yZoom);
        if (extent.top > zoomed.bottom)
            break;
        if (extent.bottom < zoomed.top)
            continue;
        for (const CMidiMeasureRect& column : m_lines[line]) {
            for (const auto& rect : column.GetRects()) {
                if (rect->m_pEvent == nullptr)
                    continue;
                const CRect chain = rect->GetTiedLogicRect();
                CRect z(Zoomed(chain.left, m_xZoom), Zoomed(chain.top, m_yZoom), Zoomed(chain.right, m_xZoom),
                        Zoomed(chain.bottom, m_yZoom));
                CRect common;
                if (!common.IntersectRect(&z, &zoomed))
                    continue;
                rect->m_pEvent->Select();
                const long t = GetTimeType() == kMidiDisplayTime ? rect->m_pEvent->GetAbsDisplayTime()
                                                                  : rect->m_pEvent->GetAbsTime();
                earliest = earliest < 0 ? t : std::min(earliest, t);
            }
        }
    }
    if (earliest < 0)
        earliest = std::max(0, ScreenToLogic(band).left);
    SetEditMark(earliest);
}

bool CMidiViewBase::HandleUserOperation(CMidiTrackEvent* event, unsigned operation, long value)
{
    if (event == nullptr)
        return false;
    auto* note = dynamic_cast<CMidiNote*>(event);
    if (note != nullptr) {
        note = note->GetFirstTiedNote();
        event = note;
    }
    auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument());
    if (document == nullptr)
        return false;
    CScoreOperator* op = &document->GetScoreOperator();
    std::vector<CMidiMeasure*> measures;
    if (note != nullptr)
        CMidi2Score::AddNotesMeasures(note, measures);
    else if (event->GetMeasure() != nullptr)
        measures.push_back(event->GetMeasure());
    CMidiTrack* track = event->GetTrack();
    const bool staffed = track != nullptr && track->GetCorrespondingStaff() != nullptr;
    const MidiTimeType type = GetTimeType();
    const long t0 = type == kMidiDisplayTime ? event->GetAbsDisplayTime() : event->GetAbsTime();
    const long d = note != nullptr ? note->GetTotalDuration(type) : 0;
    bool changed = false;
    if (operation == kCaptionStartTime && value != t0) {
        if (note != nullptr)
            note->OpChangeTimeAndDuration(op, value, t0 + d - value);
        else
            event->OpChangeTime(op, value);
        changed = true;
    } else if (operation == kCaptionDuration && note != nullptr && t0 + d != value) {
        note->OpChangeDuration(op, value - t0);
        changed = true;
    } else if (operation == kCaptionMove && value != t0) {
        if (note != nullptr)
            note->OpChangeTimeAndDuration(op, value, d);
        else
            event->OpChangeTime(op, value);
        changed = true;
    }
    CScore* score = document->GetScore();
    CPart* scorePart = m_pDisplayedPart != nullptr ? m_pDisplayedPart->GetCorrespondingPart() : nullptr;
    if (staffed && changed) {
        if (note != nullptr)
            CMidi2Score::AddNotesMeasures(note, measures);
        else if (event->GetMeasure() != nullptr)
            measures.push_back(event->GetMeasure());
        CMidi2Score::ReconvertMeasures(measures, op);
        if (score != nullptr)
            score->RearrangePages(scorePart);
    } else if (staffed) {
        if (score != nullptr)
            score->RearrangePages(scorePart);
    } else if (changed) {
        event->RepairInstrumentsAfterMove(op);
    }
    return changed;
}

// ---------------------------------------------------------------------------
// Updates.

void CMidiViewBase::OnUpdate(CView*, long long lHint, CObject* pHint)
{
    if (m_pDisplayedPart == nullptr)
        return;
    switch (DocumentUpdateHint(lHint)) {
    case 7: {
        auto* removed = dynamic_cast<CMidiPartRemoveHint*>(pHint);
        if (removed == nullptr || removed->m_pPart != m_pDisplayedPart)
            return;
        ForgetHovered();
        CMidi* midi = GetMidi();
        CMidiPart* next = midi != nullptr ? midi->GetNextPart(m_pDisplayedPart) : nullptr;
        if (next == nullptr && midi != nullptr)
            next = midi->GetPrevPart(m_pDisplayedPart);
        if (next == nullptr) {
            m_lines.clear();
            m_pDisplayedPart = nullptr;
            if (CFrameWnd* frame = GetParentFrame()) {
                QPointer<QWidget> alive(frame->GetSafeHwnd());
                PostTask([frame, alive] {
                    if (!alive.isNull())
                        frame->DestroyWindow();
                });
            }
            return;
        }
        SetDisplayedPart(next);
        [[fallthrough]];
    }
    case 0: {
        SetupScrollSizes();
        CMidiTrackEvent* hovered = m_pHovered != nullptr ? m_pHovered->m_pEvent : nullptr;
        GenerateRects();
        if (hovered != nullptr) {
            if (auto* rect = dynamic_cast<CMidiRect*>(hovered->GetViewRect(this))) {
                m_pHovered = rect;
                rect->SetSelected(true);
            }
        }
        Invalidate(0);
        return;
    }
    case 1: {
        auto* highlight = dynamic_cast<CPlayHighlight*>(pHint);
        CMidiTrackEvent* event = highlight != nullptr ? highlight->GetMainEvent() : nullptr;
        if (event == nullptr || event->GetTrack() == nullptr || event->GetTrack()->GetPart() != m_pDisplayedPart)
            return;
        if (GetTimeType() == kMidiDisplayTime)
            event = event->GetMainEvent();
        if (auto* rect = dynamic_cast<CMidiRect*>(event->GetViewRect(this))) {
            rect->SetSelected(highlight->IsOn());
            InvalidateChain(rect);
        }
        return;
    }
    case 2: {
        auto* time = dynamic_cast<CPlayTimeHint*>(pHint);
        if (time == nullptr)
            return;
        const std::int64_t t = time->GetScoreTime(m_pDisplayedPart);
        if (t >= 0)
            RedrawPlaybackMark(static_cast<long>(t), false, time->m_bShuttle ? 2 : 1);
        Invalidate(0);
        return;
    }
    case 4:
    case 5:
        // The track's events and measures may go: nothing hovered stays.
        if (m_pHovered != nullptr)
            m_pHovered->SetSelected(false);
        ForgetHovered();
        if (DocumentUpdateHint(lHint) == 5)
            GenerateRects();
        Invalidate(0);
        return;
    case 10:
    case 12:
        Invalidate(0);
        return;
    case 8:
    case 9:
        UpdateTitle();
        return;
    case 11: {
        auto* sync = dynamic_cast<CSynchronizeHint*>(pHint);
        if (sync != nullptr && sync->GetTime() >= 0 &&
            m_pDisplayedPart != nullptr && sync->GetPartId() == SynchronizePartId(m_pDisplayedPart))
            ScrollToTime(static_cast<long>(sync->GetTime()), false, 2, 0);
        return;
    }
    case 13: {
        const CMidi* midi = GetMidi();
        if (midi == nullptr || !(midi->IsPlaying() || midi->IsPaused() || midi->IsRecording())) {
            m_nPlaybackMark = -1;
            Invalidate(0);
        }
        return;
    }
    default:
        return;
    }
}

void CMidiViewBase::OnInitialUpdate()
{
    if (CMidi* midi = GetMidi()) {
        // Only the grid: opening a view snaps no notes.
        CMidiScrView::OnNoteSnap(midi->GetNoteSnapCommand());
        if (m_pDisplayedPart == nullptr)
            SetDisplayedPart(midi->GetNextPart(nullptr));
        if (midi->GetCorrespondingScore() == nullptr)
            CMidiScrView::SetTimeType(kMidiDisplayTime);
    }
    CView::OnInitialUpdate();
}

int CMidiViewBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CScrView::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame());
    if (frame != nullptr && frame->GetStatusBar() == nullptr) {
        if (CStatusBarMac* bar = frame->MacCreateStatusBar(10)) {
            for (int pane = 1; pane <= 3; ++pane)
                bar->SetPaneSize(pane, 100);
            for (int pane = 4; pane <= 8; ++pane)
                bar->SetPaneSize(pane, 0);
            bar->SetPaneSize(9, 30);
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Commands.

void CMidiViewBase::OnFileSettings()
{
    if (m_pDisplayedPart == nullptr)
        return;
    CMidiSystem* system = m_pDisplayedPart->GetFirstSystem();
    CMidiMeasure* measure = system != nullptr ? GetMeasureForLine(system, -1) : nullptr;
    FileSettings(m_pDisplayedPart, measure != nullptr ? measure->GetTrack() : nullptr);
}

void CMidiViewBase::OnEditUndo()
{
    ForgetHovered();
    UndoStep(GetDocument(), false);
}

void CMidiViewBase::OnEditRedo()
{
    ForgetHovered();
    UndoStep(GetDocument(), true);
}

void CMidiViewBase::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanStep(GetDocument(), false) ? 1 : 0);
}

void CMidiViewBase::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanStep(GetDocument(), true) ? 1 : 0);
}

void CMidiViewBase::OnEditUndoNarrow()
{
    if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        main->OnToolbarDropDown(57643, this);
}

void CMidiViewBase::OnEditRedoNarrow()
{
    if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        main->OnToolbarDropDown(57644, this);
}

void CMidiViewBase::OnZoom()
{
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    if (palettes == nullptr)
        return;
    if ((palettes->GetModeWord() & CEMFPalettes::kModeZoom) == 0) {
        palettes->StoreMode();
        palettes->Flags(CEMFPalettes::kEditModeMask, CEMFPalettes::kModeZoom);
    } else {
        palettes->RestoreMode();
        if ((palettes->GetModeWord() & CEMFPalettes::kModeZoom) != 0)
            palettes->Flags(CEMFPalettes::kEditModeMask, CEMFPalettes::kModeArrow);
    }
    palettes->RedrawCursor(false, false, false);
    OnSetCursor(this, 1, 0);
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, 0, nullptr);
}

void CMidiViewBase::OnUpdateZoom(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    pCmdUI->SetRadio(IsZoomTool() ? 1 : 0);
}

void CMidiViewBase::OnShuttleOn()
{
    s_bShuttle = !s_bShuttle;
    if (!s_bShuttle && m_nPlaybackMark >= 0) {
        m_nPlaybackMark = -1;
        Invalidate(0);
    }
}

void CMidiViewBase::OnUpdateShuttleOn(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(s_bShuttle ? 1 : 0);
}

void CMidiViewBase::RegisterActions(QNQtActionManager& registry)
{
    using V = CMidiViewBase;
    registry.RegisterAction<V>(22418, [](V* v) { v->OnFileSettings(); });
    registry.RegisterAction<V>(32924, [](V* v) { v->OnShuttleOn(); }, [](V* v, CCmdUI* ui) { v->OnUpdateShuttleOn(ui); });
    registry.RegisterAction<V>(57643, [](V* v) { v->OnEditUndo(); }, [](V* v, CCmdUI* ui) { v->OnUpdateEditUndo(ui); });
    registry.RegisterAction<V>(34110, [](V* v) { v->OnEditUndoNarrow(); });
    registry.RegisterAction<V>(57644, [](V* v) { v->OnEditRedo(); }, [](V* v, CCmdUI* ui) { v->OnUpdateEditRedo(ui); });
    registry.RegisterAction<V>(34111, [](V* v) { v->OnEditRedoNarrow(); });
    registry.RegisterAction<V>(375, [](V* v) { v->OnZoom(); }, [](V* v, CCmdUI* ui) { v->OnUpdateZoom(ui); });
}

void CMidiViewBase::SayProgramChangeNeedsATrack()
{
    AfxMessageBox(QObject::tr("A program change goes into one track: open the track in a piano roll "
                              "(View > Piano Roll) and choose Program Change there.")
                      .toUtf8()
                      .constData(),
                  MB_OK | MB_ICONINFORMATION);
}

} // namespace qn
