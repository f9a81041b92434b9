#include "Score/Pagging/ENFStaff.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/Chunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/ControllerRect.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/LayoutLength.h"
#include "Score/Pagging/TextStacking.h"
#include "Score/Spanning/OssiaChunkData.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace qn {

namespace {

// Application setting: colours on printed pages.
constexpr int kPrintColoursSetting = 1539;
// Document property: lyrics shown and printed (0) or not.
constexpr int kShowLyricsProperty = 8247;
// Colour flags of a row.
constexpr unsigned kColourActive = 0x8;
constexpr unsigned kColourPrintBlack = 0x80;
constexpr unsigned kColourNudge = 0x1000;
constexpr unsigned kColourHiddenSymbols = 0x2000;
// Handles answer within this many device pixels on both axes.
constexpr int kHandleReach = 3;
// A press this fraction of a staff space or nearer to a stem's drawn line
// lies on that line.
constexpr int kStemLineReachPerSpace = 6;

const CENFSystemReferenceData& ReferenceAt(const std::vector<CENFSystemReferenceData>& references, std::size_t i)
{
    static const CENFSystemReferenceData kEmpty;
    return i < references.size() ? references[i] : kEmpty;
}

bool Overlaps(const CStaffRect& rect, const CENFOssiaEnds& zone)
{
    const auto inside = [&zone](int x) { return zone.m_nBegin <= x && x <= zone.m_nEnd; };
    return inside(rect.m_nLeft) || inside(rect.m_nRight) || (rect.m_nLeft <= zone.m_nBegin && zone.m_nEnd <= rect.m_nRight);
}

} // namespace

CENFStaff::CENFStaff(CStaff* staff, CENFSystem* line, CRectManager<CStaffRect>* rects,
                     CRectManager<CEditShapePoint>* handles, CRectManager<CVelocityControllerRect>* velocities,
                     CRectManager<CTempoControllerRect>* tempos)
    : m_pRectPool(rects),
      m_bTabulature(staff != nullptr && staff->IsTabulature()),
      m_pScoreStaff(staff),
      m_pENFSystem(line),
      m_pHandlePool(handles),
      m_pVelocityPool(velocities),
      m_pTempoPool(tempos),
      m_nGroupFlags((staff != nullptr ? staff->GetBracketing() : 0u) | 0x1u)
{
    m_nWidth = 1;
}

CENFStaff::~CENFStaff()
{
    // The line's other rows may be gone already: only this row's lanes go.
    m_pENFSystem = nullptr;
    // The chunks keep no room for rectangles of a layout that went: the
    // row that takes its place, if any, makes them when it is drawn.
    RemoveChunkRectangles(false, true);
    RemoveEditShapePoints();
    RemoveControllerRects();
}

bool CENFStaff::IsTabulature() const
{
    return m_pScoreStaff != nullptr ? m_pScoreStaff->IsTabulature() : m_bTabulature;
}

bool CENFStaff::IsOssia() const
{
    return m_pScoreStaff != nullptr && m_pScoreStaff->IsOssia();
}

bool CENFStaff::IsPercussionStaff() const
{
    return m_pScoreStaff != nullptr && m_pScoreStaff->IsPercussionStaff();
}

int CENFStaff::Number() const
{
    return m_pScoreStaff != nullptr ? m_pScoreStaff->GetIndex() : -1;
}

int CENFStaff::NumberNoOssia() const
{
    return m_pScoreStaff != nullptr ? m_pScoreStaff->GetNumberNoOssia() : -1;
}

CRect CENFStaff::GetRect() const
{
    return CRect(m_nOriginX, m_nRectTop, ClampLayoutLength(static_cast<long long>(m_nOriginX) + m_nWidth),
                 m_nRectBottom);
}

int CENFStaff::GetReachLeft() const
{
    long long left = m_nOriginX;
    for (int index : m_symbolRects)
        if (const CStaffRect* rect = Rect(index))
            left = std::min(left, static_cast<long long>(m_nOriginX) + rect->m_nLeft);
    return ClampLayoutLength(left);
}

bool CENFStaff::ReachesX(int x) const
{
    return x >= GetReachLeft() && x <= GetReachRight();
}

int CENFStaff::GetReachRight() const
{
    long long right = static_cast<long long>(m_nOriginX) + m_nWidth;
    for (int index : m_symbolRects)
        if (const CStaffRect* rect = Rect(index))
            right = std::max(right, static_cast<long long>(m_nOriginX) + rect->m_nRight);
    return ClampLayoutLength(right);
}

// --- Building ----------------------------------------------------------------

void CENFStaff::AddMesureRef(CMeasure* measure)
{
    if (measure == nullptr)
        return;
    const int bottom = measure->GetBottomLinePitch();
    const int top = ClampLayoutLength(bottom + 2LL * (measure->GetNumStaffLines() - 1));
    if (m_measures.empty()) {
        m_pFirstMeasure = measure;
        m_nTopDistance = measure->GetFavouriteMeasureParam(CMeasure::kTopDistance);
        m_nBottomDistance = measure->GetFavouriteMeasureParam(CMeasure::kBottomDistance);
        const int distance = measure->GetFavouriteMeasureParam(CMeasure::kLineDistance);
        m_nLineDistance = distance < 1 ? 1 : distance;
        m_nLyricBasePos = measure->GetFavouriteMeasureParam(CMeasure::kVerticalBase);
        m_nTopPitch = top;
        m_nBottomPitch = bottom;
    } else {
        m_nTopPitch = std::max(m_nTopPitch, top);
        m_nBottomPitch = std::min(m_nBottomPitch, bottom);
    }
    m_measures.push_back(measure);
    m_pLastMeasure = measure;
    measure->SetCurrentLineDistance(m_nLineDistance);
}

void CENFStaff::FinishAddingMeasures()
{
    if (static_cast<long long>(m_nTopPitch) - m_nBottomPitch <= 4) {
        m_nBottomPitch = 0x8000;
        m_nTopPitch = 0x8008;
    }
}

int CENFStaff::GetHeight() const
{
    return ClampLayoutLength(static_cast<long long>(m_nTopPitch - m_nBottomPitch) * m_nLineDistance / 2);
}

// --- Layout passes -----------------------------------------------------------

void CENFStaff::CalculateSelf(CScoreDC* dc)
{
    if (dc == nullptr)
        return;
    CENFSystem* line = m_pENFSystem;
    const int count = line != nullptr ? line->GetNumOfStaffs() : 1;
    const bool first = line == nullptr || line->GetStaff(0) == this;
    const bool last = line == nullptr || line->GetStaff(count - 1) == this;
    dc->CalculateStaff(Number(), this, line != nullptr ? line->GetLeftIndent() : 0, m_nTopDistance, m_nLineDistance,
                       m_nBottomDistance, count, (m_nGroupFlags & 0x2) == 0, (m_nGroupFlags & 0x4) == 0, first,
                       last, IsOssia(), m_ossiaZones, m_nTopPitch, m_nBottomPitch);
}

void CENFStaff::SetupRect(CScoreDC* dc)
{
    if (dc == nullptr)
        return;
    // The staff's own left edge, whatever x the pass before left current:
    // a rectangles pass outside painting (after a lyric is typed, for a
    // page's events) places the rectangles, hit tests and editors from it.
    const int savedX = dc->GetCurrentX();
    dc->SetCurrentStaff(this);
    dc->SetupDrawingPositionForStaff(this);
    m_nOriginX = dc->GetCurrentX();
    dc->SetCurrentX(savedX);
    // The width is the laid-out measures' too: a click that comes between a
    // validation and the next paint finds the staff under it.
    m_nWidth = 0;
    for (const CMeasure* measure : m_measures)
        m_nWidth = ClampLayoutLength(static_cast<long long>(m_nWidth) + measure->GetCurrentWidth());
    const std::pair<int, int> place = dc->SetCurrentStaff(this);
    const CDCStaffInfo* info = dc->GetStaffInfo(place.first, place.second);
    const long long zoom = static_cast<long long>(dc->GetZoom());
    if (info == nullptr || zoom < 1)
        return;  // no device rows to convert at a zoom below 1 %
    const long long top = info->m_nTop;
    const long long bottom =
        top + static_cast<long long>((m_nTopPitch - m_nBottomPitch) / 2) * info->m_nLineDistance;
    m_nRectTop = ClampLayoutLength(top * 100 / zoom);
    m_nRectBottom = ClampLayoutLength(bottom * 100 / zoom);
}

void CENFStaff::CalculateChunkRectangles(const std::vector<CENFSystemReferenceData>& references, bool lyricsOnly)
{
    RemoveChunkRectangles(lyricsOnly);
    CENFSystem* line = m_pENFSystem;
    const bool firstStaff = line == nullptr || line->GetStaff(0) == this;
    bool showLyrics = true;
    if (lyricsOnly && !m_measures.empty()) {
        const IPropertiesOwner* properties = m_measures.front()->GetDocProperties();
        showLyrics = properties == nullptr || properties->GetPropertyValue_int(kShowLyricsProperty) == 0;
    }
    std::vector<int> symbols;
    std::vector<int> barlines;
    std::vector<int> lyrics;
    long long x = 0;
    for (std::size_t i = 0; i < m_measures.size(); ++i) {
        CMeasure* measure = m_measures[i];
        const CENFSystemReferenceData& reference = ReferenceAt(references, i);
        const bool last = i + 1 == m_measures.size();
        const int at = ClampLayoutLength(x);
        if (!lyricsOnly) {
            if (i == 0)
                measure->CalculateBarlineRect(m_pRectPool, true, at, m_nLineDistance, symbols, barlines, firstStaff,
                                              true, false, reference);
            measure->CalculateChunksRectangles(m_pRectPool, at, m_nLineDistance, symbols, lyrics, i == 0, last,
                                               reference);
        } else if (showLyrics) {
            measure->CalculateLyricRectangles(m_pRectPool, at, m_nLineDistance, lyrics);
        }
        x += measure->GetCurrentWidth();
        if (!lyricsOnly)
            measure->CalculateBarlineRect(m_pRectPool, false, ClampLayoutLength(x - reference.m_nEndWidth),
                                          m_nLineDistance, symbols, barlines, firstStaff, false, last, reference);
    }
    if (!lyricsOnly) {
        StackTextSymbols(m_pRectPool, symbols);
        for (int index : symbols)
            AddSymbolRect(index);
        for (int index : barlines)
            AddBarlineRect(index);
    }
    for (int index : lyrics)
        AddLyricRect(index);
    if (IsOssia()) {
        CalculateOssiaZones();
        RemoveOssiaInvisibleRectangles();
    }
    if (!lyricsOnly)
        m_bRectanglesMade = true;
}

bool CENFStaff::EnsureRectangles()
{
    // Rectangles listed are the row's: only a row that lists none is made.
    if (m_bRectanglesMade || !m_symbolRects.empty() || !m_barlineRects.empty())
        return false;
    static const std::vector<CENFSystemReferenceData> kNone;
    CalculateChunkRectangles(m_pENFSystem != nullptr ? m_pENFSystem->GetReferences() : kNone, false);
    RemoveEditShapePoints();
    return true;
}

void CENFStaff::CalculateOssiaZones()
{
    m_ossiaZones.clear();
    for (int index : m_symbolRects) {
        const CStaffRect* rect = Rect(index);
        if (rect == nullptr || rect->GetChunk() == nullptr || rect->GetChunk()->GetType() != COssiaChunkData::kPieceType)
            continue;
        const auto* piece = dynamic_cast<const CLongChunk*>(rect->GetChunk());
        const uint32_t id = piece != nullptr && piece->GetData() != nullptr ? piece->GetData()->GetID() : 0u;
        m_ossiaZones.insert(m_ossiaZones.begin(), CENFOssiaEnds{rect->m_nLeft, rect->m_nRight, id});
    }
}

void CENFStaff::RemoveOssiaInvisibleRectangles()
{
    const std::vector<int> symbols = m_symbolRects;
    for (int index : symbols) {
        CStaffRect* rect = Rect(index);
        if (rect == nullptr)
            continue;
        if (rect->GetChunk() != nullptr && rect->GetChunk()->GetType() == COssiaChunkData::kPieceType)
            continue;
        const bool shown = std::any_of(m_ossiaZones.begin(), m_ossiaZones.end(),
                                       [rect](const CENFOssiaEnds& zone) { return Overlaps(*rect, zone); });
        if (!shown)
            rect->Free();
    }
}

void CENFStaff::CalculateEditShapePoints()
{
    EnsureRectangles();
    RemoveEditShapePoints();
    std::vector<int> handles;
    for (const std::vector<int>* list : {&m_symbolRects, &m_barlineRects}) {
        const std::vector<int> indexes = *list;
        for (int index : indexes)
            if (CStaffRect* rect = Rect(index))
                rect->CalculateEditShapePoints(m_pHandlePool, handles);
    }
    if (!m_lyricRects.empty())
        if (CStaffRect* rect = Rect(m_lyricRects.front()))
            if (rect->GetChunk() != nullptr && rect->GetChunk()->GetType() == CVerticalEventChunk::kType)
                static_cast<CVerticalEventChunk*>(rect->GetChunk())
                    ->CreateLyricEditShapePoints(m_pHandlePool, handles, rect);
    for (int index : handles)
        AddEditShapePoint(index);
    m_bHandlesMade = true;
}

void CENFStaff::EnsureEditShapePoints()
{
    if (!m_bHandlesMade)
        CalculateEditShapePoints();
}

// --- Lists -------------------------------------------------------------------

CStaffRect* CENFStaff::Rect(int index) const
{
    return m_pRectPool != nullptr ? m_pRectPool->Get(index) : nullptr;
}

void CENFStaff::AddSymbolRect(int index)
{
    CStaffRect* rect = Rect(index);
    if (rect == nullptr)
        return;
    rect->m_pStaff = this;
    rect->m_bListed = true;
    // Smallest area first; an equal area goes after those listed.
    const long long area = rect->GetCappedArea();
    const auto at = std::upper_bound(m_symbolRects.begin(), m_symbolRects.end(), area, [this](long long value, int other) {
        const CStaffRect* listed = Rect(other);
        return value < (listed != nullptr ? listed->GetCappedArea() : 0);
    });
    m_symbolRects.insert(at, index);
    m_noteReach.known = false;
}

void CENFStaff::AddBarlineRect(int index)
{
    if (CStaffRect* rect = Rect(index)) {
        rect->m_pStaff = this;
        rect->m_bListed = true;
        m_barlineRects.push_back(index);
    }
}

void CENFStaff::AddLyricRect(int index)
{
    if (CStaffRect* rect = Rect(index)) {
        rect->m_pStaff = this;
        rect->m_bListed = true;
        m_lyricRects.push_back(index);
    }
}

void CENFStaff::AddEditShapePoint(int index)
{
    CEditShapePoint* handle = m_pHandlePool != nullptr ? m_pHandlePool->Get(index) : nullptr;
    if (handle == nullptr)
        return;
    handle->m_pStaff = this;
    handle->m_bListed = true;
    m_editShapePoints.push_back(index);
}

void CENFStaff::FreeRectList(std::vector<int>& list, bool releaseChunkRoom)
{
    const std::vector<int> indexes = std::move(list);
    list.clear();
    m_noteReach.known = false;
    for (int index : indexes) {
        CStaffRect* rect = Rect(index);
        if (rect == nullptr || rect->GetPool() == nullptr)
            continue;
        CChunk* chunk = rect->GetChunk();
        rect->m_bListed = false;
        rect->m_pStaff = nullptr;
        rect->Free();
        if (releaseChunkRoom && chunk != nullptr)
            chunk->ReleaseRectRoomIfEmpty();
    }
}

void CENFStaff::RemoveChunkRectangles(bool lyricsOnly, bool releaseChunkRoom)
{
    if (!lyricsOnly) {
        ForgetLaneRectangles();
        FreeRectList(m_symbolRects, releaseChunkRoom);
        FreeRectList(m_barlineRects, releaseChunkRoom);
        m_bRectanglesMade = false;
    }
    FreeRectList(m_lyricRects, releaseChunkRoom);
}

void CENFStaff::RemoveEditShapePoints()
{
    const std::vector<int> indexes = std::move(m_editShapePoints);
    m_editShapePoints.clear();
    for (int index : indexes) {
        CEditShapePoint* handle = m_pHandlePool != nullptr ? m_pHandlePool->Get(index) : nullptr;
        if (handle == nullptr)
            continue;
        handle->m_bListed = false;
        handle->m_pStaff = nullptr;
        handle->Free();
    }
    m_bHandlesMade = false;
}

void CENFStaff::RemoveControllerRects()
{
    RemoveGrctControllersPitchesRectangles();
    RemoveGrctControllersTempoRectangles();
}

void CENFStaff::RemoveAllRectsForChunk(CChunk* chunk)
{
    const std::vector<int> symbols = m_symbolRects;
    for (int index : symbols)
        if (CStaffRect* rect = Rect(index); rect != nullptr && rect->GetChunk() == chunk)
            rect->Free();
}

void CENFStaff::RemoveRect(int index)
{
    for (std::vector<int>* list : {&m_lyricRects, &m_barlineRects, &m_symbolRects}) {
        const auto found = std::find(list->begin(), list->end(), index);
        if (found != list->end()) {
            list->erase(found);
            // A symbol that lets go of its rectangle may be gone.
            if (list == &m_symbolRects) {
                ForgetLaneRectangles();
                m_noteReach.known = false;
            }
            return;
        }
    }
}

void CENFStaff::RemoveEditShapePoint(int index)
{
    const auto found = std::find(m_editShapePoints.begin(), m_editShapePoints.end(), index);
    if (found != m_editShapePoints.end())
        m_editShapePoints.erase(found);
}

// --- Searches ----------------------------------------------------------------

bool CENFStaff::FindStaffRect(int x, int pitch, unsigned mode, unsigned command, unsigned flags, CStaffRect*& out)
{
    out = nullptr;
    EnsureRectangles();
    const int local = ClampLayoutLength(static_cast<long long>(x) - m_nOriginX);
    const long long pitchEx = static_cast<long long>(pitch) * 256;
    for (const std::vector<int>* list : {&m_symbolRects, &m_barlineRects})
        for (int index : *list) {
            CStaffRect* rect = Rect(index);
            if (out == nullptr && rect != nullptr && rect->Contains(local, pitchEx) &&
                rect->IsOperationRealizable(mode, command, flags))
                out = rect;
        }
    if (out == nullptr)
        return false;
    // In a tight row the columns of neighbouring events overlap: the point
    // belongs to the event whose head, or else whose stem, lies under it, or
    // else whose head stands over or under it.
    if (out->GetChunk() != nullptr && out->GetChunk()->GetType() == CVerticalEventChunk::kType)
        if (CStaffRect* column = ColumnOfPartAt(local, pitchEx, mode, command, flags))
            out = column;
    return true;
}

bool CENFStaff::HasNoteOrStemAt(int x, int pitch, bool headsOnly) const
{
    const int local = ClampLayoutLength(static_cast<long long>(x) - m_nOriginX);
    const long long pitchEx = static_cast<long long>(pitch) * 256;
    // Only what stays on this staff's band: a stem that leaves it for the
    // staff below or above bounds no height on this staff's scale.
    const auto own = [](int edge) {
        const int band = edge & kPitchExBandMask;
        return band == 0 || band == kPitchExOwnStaff;
    };
    for (int index : m_symbolRects) {
        const CStaffRect* rect = Rect(index);
        if (rect == nullptr || !own(rect->m_nTop) || !own(rect->m_nBottom) || !rect->Contains(local, pitchEx))
            continue;
        if (dynamic_cast<const CNoteChunk*>(rect->GetChunk()) != nullptr ||
            (!headsOnly && dynamic_cast<const CStemChunk*>(rect->GetChunk()) != nullptr))
            return true;
    }
    return false;
}

bool CENFStaff::HasNoteOrStemAt(int x, int pitch, const CScoreDC& dc, int deviceY, bool headsOnly) const
{
    if (!headsOnly && HasNoteOrStemAt(x, pitch))
        return true;
    const int local = ClampLayoutLength(static_cast<long long>(x) - m_nOriginX);
    const auto banded = [](int edge) { return (edge & kPitchExBandMask) == 0 ? edge | kPitchExOwnStaff : edge; };
    for (int index : m_symbolRects) {
        const CStaffRect* rect = Rect(index);
        if (rect == nullptr || local < rect->m_nLeft || local > rect->m_nRight)
            continue;
        const int top = banded(rect->m_nTop);
        const int bottom = banded(rect->m_nBottom);
        if ((top & kPitchExBandMask) == kPitchExOwnStaff && (bottom & kPitchExBandMask) == kPitchExOwnStaff)
            continue;
        if (dynamic_cast<const CNoteChunk*>(rect->GetChunk()) == nullptr &&
            (headsOnly || dynamic_cast<const CStemChunk*>(rect->GetChunk()) == nullptr))
            continue;
        const int y1 = dc.GetScaledPosForPitchEx(top);
        const int y2 = dc.GetScaledPosForPitchEx(bottom);
        if (std::min(y1, y2) <= deviceY && deviceY <= std::max(y1, y2))
            return true;
    }
    return false;
}

const CENFStaff::NoteReach& CENFStaff::GetNoteReach() const
{
    if (m_noteReach.known)
        return m_noteReach;
    NoteReach reach;
    reach.known = true;
    // An edge's band (a height without one is the own staff's), and its
    // height within the band, which runs down the page as it falls.
    const auto take = [&reach](int edge) {
        const int bits = edge & kPitchExBandMask;
        const int b = bits == kPitchExStaffBelow ? 0 : bits == kPitchExStaffAbove ? 2 : 1;
        static constexpr int kBands[3] = {kPitchExStaffBelow, kPitchExOwnStaff, kPitchExStaffAbove};
        const int height = kBands[b] | (edge & 0x00FFFFFF);
        if (!reach.banded[b]) {
            reach.banded[b] = true;
            reach.highest[b] = reach.lowest[b] = height;
        } else {
            reach.highest[b] = std::max(reach.highest[b], height);
            reach.lowest[b] = std::min(reach.lowest[b], height);
        }
    };
    for (int index : m_symbolRects) {
        const CStaffRect* rect = Rect(index);
        if (rect == nullptr || (dynamic_cast<const CNoteChunk*>(rect->GetChunk()) == nullptr &&
                                dynamic_cast<const CStemChunk*>(rect->GetChunk()) == nullptr))
            continue;
        reach.left = reach.any ? std::min(reach.left, rect->m_nLeft) : rect->m_nLeft;
        reach.right = reach.any ? std::max(reach.right, rect->m_nRight) : rect->m_nRight;
        reach.any = true;
        take(rect->m_nTop);
        take(rect->m_nBottom);
    }
    m_noteReach = reach;
    return m_noteReach;
}

bool CENFStaff::MayHaveNoteOrStemAt(int x, int deviceY, CScoreDC& dc)
{
    const NoteReach& reach = GetNoteReach();
    if (!reach.any)
        return false;
    const long long local = static_cast<long long>(x) - m_nOriginX;
    if (local < static_cast<long long>(reach.left) - 1 || local > static_cast<long long>(reach.right) + 1)
        return false;
    // Every edge as drawn lies between the highest and lowest edges of its
    // band; a head or stem, within one band or across two, lies between its
    // edges.
    dc.SetCurrentStaff(this);
    long long top = 0;
    long long bottom = 0;
    bool first = true;
    for (int b = 0; b < 3; ++b) {
        if (!reach.banded[b])
            continue;
        for (const int height : {reach.highest[b], reach.lowest[b]}) {
            const long long y = dc.GetScaledPosForPitchEx(height);
            top = first ? y : std::min(top, y);
            bottom = first ? y : std::max(bottom, y);
            first = false;
        }
    }
    // A point's height is taken to the nearest step.
    const long long margin = std::max(dc.GetScaledLineDistance(), 1) + 1LL;
    return top - margin <= deviceY && deviceY <= bottom + margin;
}

CStaffRect* CENFStaff::ColumnOfPartAt(int local, long long pitchEx, unsigned mode, unsigned command, unsigned flags)
{
    // The event of a head or a stem, with the x of the part's axis: a
    // head's middle, a stem's drawn line.
    struct Part
    {
        const CVerticalEventChunk* event = nullptr;
        long long axis2 = 0;  // twice the axis x
    };
    const auto partOf = [](const CStaffRect& rect) -> Part {
        if (const auto* note = dynamic_cast<const CNoteChunk*>(rect.GetChunk())) {
            const CStemChunk* stem = note->GetStem();
            return {stem != nullptr ? stem->GetVe() : nullptr, static_cast<long long>(rect.m_nLeft) + rect.m_nRight};
        }
        if (const auto* stem = dynamic_cast<const CStemChunk*>(rect.GetChunk()))
            return {stem->GetVe(), 2LL * rect.m_nAnchorX};
        return {};
    };
    // The heads and stems whose column holds the point's x: in a tight row
    // a head may cover another event's stem, several heads overlap, or a
    // stem's reach spans the heads of its neighbours, and a press on a
    // drawn stem line, on a head's middle or under it means that part.
    // Where no head holds the point, a press over or under a stem's end on
    // the line it draws means that stem, as one over or under a head means
    // the head (a stem drawn on the staff above or below leaves only its
    // line's x on this one).  The part whose axis lies nearest the point
    // in x decides, then the one nearest in height; on a tie one under the
    // point before one over or under it, a head before a stem.
    const long long lineReach = std::max(1, m_nLineDistance / kStemLineReachPerSpace);
    bool onHead = false;
    for (int index : m_symbolRects)
        if (const CStaffRect* part = Rect(index); part != nullptr && part->Contains(local, pitchEx) &&
                                                  dynamic_cast<const CNoteChunk*>(part->GetChunk()) != nullptr)
            onHead = true;
    CStaffRect* best = nullptr;
    long long nearestX = 0;
    long long nearestHeight = 0;
    int bestRank = 0;
    for (int index : m_symbolRects) {
        const CStaffRect* part = Rect(index);
        if (part == nullptr || local < part->m_nLeft || local > part->m_nRight)
            continue;
        const Part found = partOf(*part);
        if (found.event == nullptr)
            continue;
        const bool head = dynamic_cast<const CNoteChunk*>(part->GetChunk()) != nullptr;
        const long long height = part->HeightAwayFrom(pitchEx);
        const long long x = std::llabs(2LL * local - found.axis2);
        // A stem counts where it lies under the point, or on its line's
        // continuation where no head holds the point.
        if (!head && height != 0 && (onHead || x > 2 * lineReach))
            continue;
        CStaffRect* column = Rect(FindStaffRectForVerticalEvent(found.event));
        if (column == nullptr || !column->Contains(local, pitchEx) ||
            !column->IsOperationRealizable(mode, command, flags))
            continue;
        const int rank = height != 0 ? 2 : head ? 0 : 1;
        if (best == nullptr || std::tie(x, height, rank) < std::tie(nearestX, nearestHeight, bestRank)) {
            best = column;
            nearestX = x;
            nearestHeight = height;
            bestRank = rank;
        }
    }
    return best;
}

int CENFStaff::FindStaffRectForLyricVE(const CVerticalEventChunk* event) const
{
    for (int index : m_lyricRects)
        if (const CStaffRect* rect = Rect(index); rect != nullptr && rect->GetChunk() == event)
            return index;
    return -1;
}

int CENFStaff::FindStaffRectForVerticalEvent(const CVerticalEventChunk* event) const
{
    for (int index : m_symbolRects)
        if (const CStaffRect* rect = Rect(index); rect != nullptr && rect->GetChunk() != nullptr &&
                                                  rect->GetChunk()->GetType() == CVerticalEventChunk::kType &&
                                                  rect->GetChunk() == event)
            return index;
    return -1;
}

CEditShapePoint* CENFStaff::FindEditShapePoint(const CPoint& device)
{
    EnsureEditShapePoints();
    for (int index : m_editShapePoints) {
        CEditShapePoint* handle = m_pHandlePool != nullptr ? m_pHandlePool->Get(index) : nullptr;
        if (handle != nullptr && std::llabs(static_cast<long long>(handle->m_nDeviceX) - device.x) <= kHandleReach &&
            std::llabs(static_cast<long long>(handle->m_nDeviceY) - device.y) <= kHandleReach)
            return handle;
    }
    return nullptr;
}

CEditShapePoint* CENFStaff::FindEditShapePoint(const EditShapeKey& key)
{
    EnsureEditShapePoints();
    for (int index : m_editShapePoints) {
        CEditShapePoint* handle = m_pHandlePool != nullptr ? m_pHandlePool->Get(index) : nullptr;
        if (handle != nullptr && handle->GetKey() == key)
            return handle;
    }
    return nullptr;
}

CEditShapePoint* CENFStaff::FindEditShapePoint(ESMoveType moveType, int subIndex)
{
    EnsureEditShapePoints();
    for (int index : m_editShapePoints) {
        CEditShapePoint* handle = m_pHandlePool != nullptr ? m_pHandlePool->Get(index) : nullptr;
        if (handle != nullptr && handle->m_nMoveType == moveType && handle->GetSubIndex() == subIndex)
            return handle;
    }
    return nullptr;
}

int CENFStaff::FindMeasure(const CMeasure* measure) const
{
    const auto found = std::find(m_measures.begin(), m_measures.end(), measure);
    return found != m_measures.end() ? static_cast<int>(found - m_measures.begin()) : -1;
}

CMeasure* CENFStaff::FindMeasure(int x, int* local, bool clamp) const
{
    if (m_measures.empty())
        return nullptr;
    long long start = 0;
    for (CMeasure* measure : m_measures) {
        const long long width = measure->GetCurrentWidth();
        if (start <= x && x < start + width) {
            if (local != nullptr)
                *local = ClampLayoutLength(x - start);
            return measure;
        }
        start += width;
    }
    if (!clamp)
        return nullptr;
    if (x < 0) {
        if (local != nullptr)
            *local = x;
        return m_measures.front();
    }
    const long long lastStart = start - m_measures.back()->GetCurrentWidth();
    if (local != nullptr)
        *local = ClampLayoutLength(x - lastStart);
    return m_measures.back();
}

bool CENFStaff::FindMeasureForScreenX(int x, CMeasure*& measure, int& local, bool clamp) const
{
    measure = FindMeasure(ClampLayoutLength(static_cast<long long>(x) - m_nOriginX), &local, clamp);
    return measure != nullptr;
}

bool CENFStaff::MeasureStart(const CMeasure* measure, long long& start) const
{
    start = 0;
    if (measure == nullptr)
        return false;
    if (m_measures.empty()) {
        start = measure->GetXOffset();
        return true;
    }
    const int at = FindMeasure(measure);
    if (at < 0)
        return false;
    for (int i = 0; i < at; ++i)
        start += m_measures[static_cast<std::size_t>(i)]->GetCurrentWidth();
    return true;
}

bool CENFStaff::GetLocalPosInMeasure(const CMeasure* measure, int absoluteX, int* local) const
{
    long long start = 0;
    if (local == nullptr || !MeasureStart(measure, start))
        return false;
    *local = ClampLayoutLength(static_cast<long long>(absoluteX) - m_nOriginX - start);
    return true;
}

int CENFStaff::GetMeasureX(const CMeasure* measure) const
{
    long long start = 0;
    if (!MeasureStart(measure, start))
        return measure != nullptr ? measure->GetXOffset() : 0;
    return ClampLayoutLength(start);
}

int CENFStaff::GetChunkX(const CMeasureChunk* chunk) const
{
    if (chunk == nullptr)
        return 0;
    return ClampLayoutLength(static_cast<long long>(chunk->GetCurrentPos()) + GetMeasureX(chunk->GetMeasure()));
}

CMeasure* CENFStaff::GetNextMeasure(const CMeasure* measure) const
{
    if (measure == nullptr)
        return m_measures.empty() ? nullptr : m_measures.front();
    const int at = FindMeasure(measure);
    return at >= 0 && static_cast<std::size_t>(at) + 1 < m_measures.size() ? m_measures[static_cast<std::size_t>(at) + 1]
                                                                             : nullptr;
}

CMeasure* CENFStaff::GetPrevMeasure(const CMeasure* measure) const
{
    if (measure == nullptr)
        return m_measures.empty() ? nullptr : m_measures.front();
    const int at = FindMeasure(measure);
    return at > 0 ? m_measures[static_cast<std::size_t>(at) - 1] : nullptr;
}

CMeasureChunk* CENFStaff::GetNextChunk(const CMeasureChunk* chunk, uint32_t kinds) const
{
    int at = chunk != nullptr ? FindMeasure(chunk->GetMeasure()) : 0;
    if (at < 0)
        return nullptr;
    for (std::size_t i = static_cast<std::size_t>(at); i < m_measures.size(); ++i) {
        const CMeasureChunk* from = i == static_cast<std::size_t>(at) ? chunk : nullptr;
        if (CMeasureChunk* next = m_measures[i]->GetNextChunk(from, kinds))
            return next;
    }
    return nullptr;
}

CMeasureChunk* CENFStaff::GetPrevChunk(const CMeasureChunk* chunk, uint32_t kinds) const
{
    int at = chunk != nullptr ? FindMeasure(chunk->GetMeasure()) : static_cast<int>(m_measures.size()) - 1;
    if (at < 0)
        return nullptr;
    for (int i = at; i >= 0; --i) {
        const CMeasureChunk* from = i == at ? chunk : nullptr;
        if (CMeasureChunk* previous = m_measures[static_cast<std::size_t>(i)]->GetPrevChunk(from, kinds))
            return previous;
    }
    return nullptr;
}

CVerticalEventChunk* CENFStaff::FindFirstVeInStaff() const
{
    for (CMeasure* measure : m_measures)
        if (CMeasureChunk* chunk = measure->GetFirstChunk(CVerticalEventChunk::kType))
            return static_cast<CVerticalEventChunk*>(chunk);
    return nullptr;
}

uint32_t CENFStaff::IsPointInOssia(int x) const
{
    for (const CENFOssiaEnds& zone : m_ossiaZones)
        if (zone.m_nBegin <= x && x <= zone.m_nEnd)
            return zone.m_nOssiaID;
    return 0;
}

bool CENFStaff::ContainsVoice(int voice) const
{
    return std::any_of(m_measures.begin(), m_measures.end(),
                       [voice](const CMeasure* measure) { return measure->ContainsVoice(voice); });
}

bool CENFStaff::HasLyric() const
{
    return m_bHasLyric || std::any_of(m_measures.begin(), m_measures.end(),
                                      [](const CMeasure* measure) { return measure->GetNumLyricLines() > 0; });
}

int CENFStaff::GetNumLyricLines() const
{
    int lines = 0;
    for (const CMeasure* measure : m_measures)
        lines = std::max(lines, measure->GetNumLyricLines());
    return lines;
}

int CENFStaff::GetClefSize(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_measures.size()
               ? m_measures[static_cast<std::size_t>(index)]->GetClefSize(m_nLineDistance)
               : 0;
}

int CENFStaff::GetKeySize(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_measures.size()
               ? m_measures[static_cast<std::size_t>(index)]->GetKeySize(m_nLineDistance, index == 0)
               : 0;
}

// --- Drawing -----------------------------------------------------------------

unsigned CENFStaff::GetColourFlags(CScoreDC* dc, CScoreContext* context) const
{
    const bool printing = dc != nullptr && dc->IsPrintMode();
    if (context == nullptr || context->IsInPrintPreview() || context->IsPrinting() || printing)
        return CGProperties::GetBool(kPrintColoursSetting, false) ? kColourActive : kColourPrintBlack;
    unsigned flags = context->DrawStaffAsActive(this) ? kColourActive : 0u;
    if (context->IsInNudgeMode())
        flags |= kColourNudge;
    if (context->IsInHiddenSymbolsMode())
        flags |= kColourHiddenSymbols;
    return flags;
}

void CENFStaff::Draw(CScoreDC* dc, CScoreContext* context, const CRect*)
{
    if (dc == nullptr)
        return;
    const int savedX = dc->GetCurrentX();
    dc->SetCurrentStaff(this);
    dc->SetupDrawingPositionForStaff(this);
    if (EnsureRectangles())
        dc->SetOssiaDataForStaff(m_ossiaZones);
    SetupRect(dc);
    const bool ossia = IsOssia();
    if (ossia)
        dc->SetupOssiaDrawingRegion(m_ossiaZones);
    if (context != nullptr && context->IsInNudgeMode() && context->GetCurrentStaff() == this) {
        EnsureEditShapePoints();
        const std::vector<int> handles = m_editShapePoints;
        for (int index : handles)
            if (CEditShapePoint* handle = m_pHandlePool != nullptr ? m_pHandlePool->Get(index) : nullptr;
                handle != nullptr && handle->GetPair() != nullptr)
                dc->DrawEditShapePointConnection(handle);
    }
    dc->SetDefaultColor(GetColourFlags(dc, context), -1, 0);
    const int start = dc->GetCurrentX();
    m_nWidth = 0;
    for (std::size_t i = 0; i < m_measures.size(); ++i) {
        CMeasure* measure = m_measures[i];
        measure->Draw(dc, GetColourFlags(dc, context), this, false);
        const int width = measure->GetCurrentWidth();
        dc->SetCurrentX(ClampLayoutLength(static_cast<long long>(dc->GetCurrentX()) + width));
        m_nWidth = ClampLayoutLength(static_cast<long long>(m_nWidth) + width);
    }
    // Ledger lines stand at their rectangles' x in the row.
    dc->SetCurrentX(start);
    for (CMeasure* measure : m_measures)
        measure->DrawLedgerLines(dc);
    dc->SetCurrentX(savedX);
    dc->RestoreColor(1);
    if (ossia)
        dc->FinishOssiaDrawing();
}

void CENFStaff::DrawObjects(CScoreDC* dc, CScoreContext* context, const CRect* clip)
{
    if (dc == nullptr)
        return;
    dc->SetCurrentStaff(this);
    dc->SetupDrawingPositionForStaff(this);
    const unsigned flags = GetColourFlags(dc, context);
    // A chunk's drawing may rebuild rectangles: walk a copy.
    const std::vector<int> symbols = m_symbolRects;
    for (int index : symbols)
        if (CStaffRect* rect = Rect(index); rect != nullptr && rect->GetPool() != nullptr)
            rect->Draw(dc, flags, clip, false);
}

void CENFStaff::DrawBarlines(CScoreDC* dc, const CRect* clip)
{
    if (dc == nullptr)
        return;
    dc->SetCurrentStaff(this);
    dc->SetupDrawingPositionForStaff(this);
    const unsigned flags = clip != nullptr ? kColourActive : kColourPrintBlack;
    const std::vector<int> barlines = m_barlineRects;
    for (int index : barlines)
        if (CStaffRect* rect = Rect(index); rect != nullptr && rect->GetPool() != nullptr)
            rect->Draw(dc, flags, clip, false);
}

void CENFStaff::DrawLyric(CScoreDC* dc)
{
    if (dc == nullptr)
        return;
    dc->SetCurrentStaff(this);
    dc->SetupDrawingPositionForStaff(this);
    const std::vector<int> lyrics = m_lyricRects;
    for (std::size_t i = 0; i < lyrics.size(); ++i) {
        CStaffRect* rect = Rect(lyrics[i]);
        if (rect == nullptr)
            continue;
        CStaffRect* previous = i > 0 ? Rect(lyrics[i - 1]) : nullptr;
        CStaffRect* next = i + 1 < lyrics.size() ? Rect(lyrics[i + 1]) : nullptr;
        rect->DrawLyric(dc, previous, next);
    }
}

void CENFStaff::DrawEditShapePoints(CScoreDC* dc)
{
    if (dc == nullptr)
        return;
    dc->SetCurrentStaff(this);
    dc->SetupDrawingPositionForStaff(this);
    const std::vector<int> handles = m_editShapePoints;
    for (int index : handles)
        if (CEditShapePoint* handle = m_pHandlePool != nullptr ? m_pHandlePool->Get(index) : nullptr)
            dc->DrawEditShapePoint(handle);
}

CMeasure* CENFStaff::FindMeasureOnLines(int x, int pitch) const
{
    CMeasure* measure = nullptr;
    int local = 0;
    if (!FindMeasureForScreenX(x, measure, local, false) || measure == nullptr)
        return nullptr;
    const int step = pitch & 0xFFFF;
    return step >= m_nBottomPitch - 1 && step <= m_nTopPitch + 1 ? measure : nullptr;
}

} // namespace qn
