// The controller lanes under a laid-out staff: the velocity bars of its
// chords and the tempo curve of its line, their rectangles, drawing and the
// edits a stroke in them makes.
#include "Score/Pagging/ENFStaff.h"

#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoChange.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ControllerRect.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/LayoutLength.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/DynamicCommonChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Structure/Measure.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

constexpr int kLaneBottom = CTempoRubatoChunk::kLaneBottom;
constexpr int kLaneTop = CTempoRubatoChunk::kLaneTop;
// Pitches of the staff itself carry this tag; the staff bits of a point.
constexpr int kOwnStaffTag = 0x8000000;
constexpr int kStaffTagBits = 0x2F000000;
// A velocity rectangle spans the 4 units left of its chord's symbol; its
// bar stands in the middle.  A tempo rectangle is 5 units wide.
constexpr int kVelocityRectWidth = 4;
constexpr int kVelocityBarOffset = 2;
constexpr int kTempoRectWidth = 5;
// The tempo curve's colours: its steps, and the marker of a tempo mark or
// word from the lane's bottom up to the level of +100 per mille.
constexpr unsigned kTempoStepColour = 0x80FF;
constexpr unsigned kTempoMarkerColour = 0x008092;
constexpr int kTempoMarkerPerMille = 100;

bool IsTempoChunk(uint32_t type)
{
    return type == CTempoMarkChunk::kType || type == CTempoSymbolChunk::kType || type == CTempoRubatoChunk::kType;
}

// The chord's time in its measure: its place less the time its grace
// notes borrow.
long long ChordTime(const CVerticalEventChunk& chord)
{
    return static_cast<long long>(chord.GetTimePos()) - chord.GetAppoggiaturaShift();
}

// The time from the start of `first` to the start of `measure` along the
// staff (the lengths of the measures between); 0 when `measure` does not
// follow `first`.
long long TimeBetween(const CMeasure* first, const CMeasure* measure)
{
    if (first == nullptr || measure == nullptr || measure->GetInternalNumber() <= first->GetInternalNumber())
        return 0;
    long long time = 0;
    for (const CMeasure* each = first; each != nullptr && each != measure; each = each->GetNextMeasure())
        time += each->GetTimeLength();
    return time;
}

CVerticalEventChunk* ChordOf(const CStemChunk* stem)
{
    return stem != nullptr ? stem->GetVe() : nullptr;
}

// The dynamic span a hairpin or crescendo-word piece belongs to, or null.
CDynamicCommonChunkData* DynamicOf(CChunk* chunk)
{
    if (chunk == nullptr ||
        (chunk->GetType() != CHairpinChunkData::kPieceType && chunk->GetType() != CCrescendoChunkData::kPieceType))
        return nullptr;
    auto* piece = dynamic_cast<CLongChunk*>(chunk);
    return piece != nullptr ? dynamic_cast<CDynamicCommonChunkData*>(piece->GetData()) : nullptr;
}

// A lane's rectangles: each gets the staff, or goes back to its pool.
template <typename Rect>
void AdoptLaneRects(CRectManager<Rect>* pool, const std::vector<int>& list, CENFStaff* staff)
{
    for (int index : list)
        pool->Get(index)->SetStaff(staff);
}

template <typename Rect>
void FreeLaneRects(CRectManager<Rect>* pool, std::vector<int>& list)
{
    const std::vector<int> indexes = std::move(list);
    list.clear();
    for (int index : indexes)
        if (Rect* rect = pool != nullptr ? pool->Get(index) : nullptr)
            rect->Free();
}

} // namespace

int CENFStaff::GetPitchExForVelocity(int velocity)
{
    return kLaneBottom + kVelocityStep * velocity;
}

int CENFStaff::GetVelocityForPitchEx(int pitchEx)
{
    const int y = std::clamp(pitchEx & ~kStaffTagBits, kLaneBottom, kLaneTop);
    return std::min((y - kLaneBottom) / kVelocityStep, kMaxVelocity);
}

// --- Rectangles --------------------------------------------------------------

void CENFStaff::CalculateGrctControllersPitchesRectangles()
{
    EnsureRectangles();
    RemoveGrctControllersPitchesRectangles();
    if (m_pVelocityPool == nullptr)
        return;
    for (int index : m_symbolRects) {
        const CStaffRect* symbol = Rect(index);
        CChunk* chunk = symbol != nullptr ? symbol->GetChunk() : nullptr;
        if (chunk == nullptr || chunk->GetType() != CVerticalEventChunk::kType ||
            static_cast<CVerticalEventChunk*>(chunk)->GetNumberNotes() <= 0)
            continue;
        const int x = symbol->m_nLeft;
        const int taken = m_pVelocityPool->TakeFree();
        CVelocityControllerRect* rect = m_pVelocityPool->Get(taken);
        rect->Set(chunk, x - kVelocityRectWidth, kOwnStaffTag | kLaneTop, x, kOwnStaffTag | kLaneBottom,
                  x - kVelocityRectWidth);
        m_velocityRects.insert(m_velocityRects.begin(), taken);
    }
    AdoptLaneRects(m_pVelocityPool, m_velocityRects, this);
    m_bVelocityLaneMade = true;
}

const CVelocityControllerRect* CENFStaff::GetVelocityRectAt(int index) const
{
    return m_pVelocityPool != nullptr ? m_pVelocityPool->Get(index) : nullptr;
}

void CENFStaff::RemoveGrctControllersPitchesRectangles()
{
    FreeLaneRects(m_pVelocityPool, m_velocityRects);
    m_bVelocityLaneMade = false;
}

void CENFStaff::CalculateGrctControllersTempoRectangles()
{
    RemoveGrctControllersTempoRectangles();
    if (m_pTempoPool == nullptr)
        return;
    std::vector<const CENFStaff*> staves;
    if (m_pENFSystem != nullptr)
        for (int i = 0; i < m_pENFSystem->GetNumOfStaffs(); ++i)
            staves.push_back(m_pENFSystem->GetStaff(i));
    else
        staves.push_back(this);
    for (const CENFStaff* staff : staves) {
        if (staff == nullptr)
            continue;
        long long measureX = 0;
        for (CMeasure* measure : staff->m_measures) {
            for (CMeasureChunk* chunk = measure->GetFirstChunk(); chunk != nullptr;
                 chunk = measure->GetNextChunk(chunk)) {
                if (!IsTempoChunk(chunk->GetType()))
                    continue;
                const int x = ClampLayoutLength(measureX + chunk->GetCurrentPos());
                int perMille = 0;
                if (chunk->GetType() == CTempoRubatoChunk::kType)
                    static_cast<const CTempoRubatoChunk*>(chunk)->GetData(perMille);
                const int y = CTempoRubatoChunk::GetPitchForPermill(perMille);
                const int taken = m_pTempoPool->TakeFree();
                m_pTempoPool->Get(taken)->Set(chunk, x, y, x + kTempoRectWidth, y, x);
                // After every rectangle left of x, before those at x or right.
                const auto at = std::find_if(m_tempoRects.begin(), m_tempoRects.end(), [this, x](int other) {
                    return m_pTempoPool->Get(other)->m_nLeft >= x;
                });
                m_tempoRects.insert(at, taken);
            }
            measureX += measure->GetCurrentWidth();
        }
    }
    AdoptLaneRects(m_pTempoPool, m_tempoRects, this);
    m_bTempoLaneMade = true;
}

void CENFStaff::RemoveGrctControllersTempoRectangles()
{
    FreeLaneRects(m_pTempoPool, m_tempoRects);
    m_bTempoLaneMade = false;
}

void CENFStaff::ForgetLaneRectangles()
{
    RemoveGrctControllersPitchesRectangles();
    if (m_pENFSystem == nullptr) {
        RemoveGrctControllersTempoRectangles();
        return;
    }
    for (int i = 0; i < m_pENFSystem->GetNumOfStaffs(); ++i)
        if (CENFStaff* staff = m_pENFSystem->GetStaff(i))
            staff->RemoveGrctControllersTempoRectangles();
}

// --- Velocity heights --------------------------------------------------------

void CENFStaff::CalculateStartEndTimes(const std::vector<CStemChunk*>& stems, long long& start, long long& end)
{
    start = end = 0;
    const CVerticalEventChunk* first = stems.empty() ? nullptr : ChordOf(stems.front());
    const CVerticalEventChunk* last = stems.empty() ? nullptr : ChordOf(stems.back());
    if (first == nullptr || last == nullptr)
        return;
    start = ChordTime(*first);
    end = ChordTime(*last) + TimeBetween(first->GetMeasure(), last->GetMeasure());
}

void CENFStaff::FillTableForDynamicChunks(const std::vector<CStemChunk*>& stems, int beginVelocity, int endVelocity,
                                          std::map<int, int>& heights)
{
    if (beginVelocity == endVelocity || stems.empty())
        return;
    long long start = 0;
    long long end = 0;
    CalculateStartEndTimes(stems, start, end);
    const CVerticalEventChunk* first = ChordOf(stems.front());
    const CMeasure* firstMeasure = first != nullptr ? first->GetMeasure() : nullptr;
    const long long span = std::llabs(static_cast<long long>(endVelocity) - beginVelocity);
    for (const CStemChunk* stem : stems) {
        const CVerticalEventChunk* chord = ChordOf(stem);
        const int index = chord != nullptr ? FindStaffRectForVerticalEvent(chord) : -1;
        if (index < 0 || chord->GetNumberNotes() <= 0)
            continue;
        long long velocity = beginVelocity;
        if (end > start) {
            const long long time = ChordTime(*chord) + TimeBetween(firstMeasure, chord->GetMeasure()) - start;
            const long long step = time * span / (end - start);
            velocity = endVelocity < beginVelocity ? beginVelocity - step : beginVelocity + step;
        }
        // A velocity set on the chord wins over the dynamic's course.
        const int present = chord->GetVelocity();
        const long long shown = present == kDefaultVelocity ? velocity : present;
        heights[index] = ClampLayoutLength(kLaneBottom + kVelocityStep * shown);
    }
}

// --- Drawing -----------------------------------------------------------------

void CENFStaff::DrawVelocityControllers(CScoreDC* dc)
{
    if (dc == nullptr || IsOssia())
        return;
    if (!m_bVelocityLaneMade)
        CalculateGrctControllersPitchesRectangles();
    std::map<int, int> heights;
    for (int index : m_symbolRects) {
        const CStaffRect* rect = Rect(index);
        const CChunk* chunk = rect != nullptr ? rect->GetChunk() : nullptr;
        if (chunk == nullptr || chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* chord = static_cast<const CVerticalEventChunk*>(chunk);
        if (chord->GetNumberNotes() > 0)
            heights[index] = ClampLayoutLength(kLaneBottom + static_cast<long long>(kVelocityStep) * chord->GetVelocity());
    }
    for (int index : m_symbolRects) {
        const CStaffRect* rect = Rect(index);
        if (const CDynamicCommonChunkData* dynamic = DynamicOf(rect != nullptr ? rect->GetChunk() : nullptr))
            FillTableForDynamicChunks(dynamic->GetStems(), dynamic->GetBeginVelocity(), dynamic->GetEndVelocity(),
                                      heights);
    }
    dc->SetCurrentStaff(this);
    dc->SetupDrawingPositionForStaff(this);
    for (const auto& [index, height] : heights)
        dc->DrawVLineForGrctController(Rect(index)->m_nLeft - kVelocityBarOffset, height);
}

void CENFStaff::DrawTempoControllers(CScoreDC* dc, const std::vector<CENFSystemReferenceData>& references,
                                     CENFStaff* previousLineStaff)
{
    if (dc == nullptr || IsOssia())
        return;
    if (!m_bTempoLaneMade)
        CalculateGrctControllersTempoRectangles();
    // The curve ends where the courtesy signatures begin.
    long long endX = 0;
    for (std::size_t i = 0; i < m_measures.size(); ++i)
        endX += m_measures[i]->GetCurrentWidth() - (i < references.size() ? references[i].m_nEndWidth : 0);
    // The level the previous line ended at.
    int level = CTempoRubatoChunk::GetPitchForPermill(0);
    if (previousLineStaff != nullptr && previousLineStaff != this) {
        if (!previousLineStaff->AreTempoRectanglesMade())
            previousLineStaff->CalculateGrctControllersTempoRectangles();
        const std::vector<int>& before = previousLineStaff->m_tempoRects;
        if (!before.empty())
            if (const CTempoControllerRect* last = previousLineStaff->m_pTempoPool->Get(before.back()))
                level = last->m_nTop;
    }
    dc->SetCurrentStaff(this);
    dc->SetupDrawingPositionForStaff(this);
    int previousX = 0;
    for (int index : m_tempoRects) {
        const CTempoControllerRect* rect = m_pTempoPool->Get(index);
        const int x = rect->m_nLeft;
        const int y = rect->m_nTop;
        dc->DrawHLineForGrctController(previousX, x, level);
        dc->DrawVLineForGrctController(x, level, y, kTempoStepColour);
        const auto* chunk = static_cast<const CMeasureChunk*>(rect->GetChunk());
        if (chunk != nullptr &&
            (chunk->GetType() == CTempoSymbolChunk::kType || chunk->GetType() == CTempoMarkChunk::kType)) {
            dc->DrawVLineForGrctController(x, kLaneBottom, CTempoRubatoChunk::GetPitchForPermill(kTempoMarkerPerMille),
                                           kTempoMarkerColour);
            const ITempoChange* tempo = AsTempoChange(chunk);
            CString label;
            label.Format("BPM=%i", tempo != nullptr ? tempo->GetBPM() : 0);
            dc->DrawText(x, kLaneTop, label);
        }
        level = y;
        previousX = x;
    }
    dc->DrawHLineForGrctController(previousX == -1 ? 0 : previousX, ClampLayoutLength(endX), level);
}

// --- Edits -------------------------------------------------------------------

bool CENFStaff::UpdateGrctControllerVerticalEvents(CScoreOperator* op, int xFrom, int yFrom, int xTo, int yTo)
{
    if (xFrom == xTo)
        return false;
    yFrom &= ~kStaffTagBits;
    yTo &= ~kStaffTagBits;
    const int left = std::min(xFrom, xTo);
    const int right = std::max(xFrom, xTo);
    const int yLeft = xFrom < xTo ? yFrom : yTo;
    const int yRight = xFrom < xTo ? yTo : yFrom;
    if (!m_bVelocityLaneMade)
        CalculateGrctControllersPitchesRectangles();
    bool changed = false;
    for (int index : m_velocityRects) {
        const CVelocityControllerRect* rect = m_pVelocityPool->Get(index);
        const long long barX = static_cast<long long>(rect->m_nLeft) + kVelocityBarOffset;
        if (barX < left || barX > right)
            continue;
        const double along = static_cast<double>(barX - left) * (static_cast<double>(yRight) - yLeft) /
                             (static_cast<double>(right) - left);
        const int y = static_cast<int>(std::clamp(yLeft + static_cast<long long>(along),
                                                  static_cast<long long>(kLaneBottom),
                                                  static_cast<long long>(kLaneTop)));
        const int velocity = GetVelocityForPitchEx(y);
        auto* chord = static_cast<CVerticalEventChunk*>(rect->GetChunk());
        if (chord != nullptr && velocity != chord->GetVelocity()) {
            chord->SetVelocity(op, velocity);
            changed = true;
        }
    }
    return changed;
}

CVerticalEventChunk* CENFStaff::FindGrctVelocityControllerVerticalEvent(int x, int y)
{
    for (int index : m_velocityRects) {
        const CVelocityControllerRect* rect = m_pVelocityPool->Get(index);
        if (rect->m_nLeft <= x && x <= rect->m_nRight && rect->m_nTop <= y && y <= rect->m_nBottom)
            return static_cast<CVerticalEventChunk*>(rect->GetChunk());
    }
    return nullptr;
}

bool CENFStaff::UpdateTempoControllerBehindPosX(CScoreOperator* op, int x, int, int bpm)
{
    std::vector<CTempoRubatoChunk*> marks;
    for (CMeasureChunk* chunk = GetNextChunk(nullptr, CTempoRubatoChunk::kType); chunk != nullptr;
         chunk = GetNextChunk(chunk, CTempoRubatoChunk::kType)) {
        auto* mark = static_cast<CTempoRubatoChunk*>(chunk);
        if (GetChunkX(mark) >= x && mark->GetBPM() == bpm)
            marks.push_back(mark);
    }
    for (CTempoRubatoChunk* mark : marks)
        mark->Remove(op, nullptr);
    if (marks.empty())
        return false;
    CalculateGrctControllersTempoRectangles();
    return true;
}

} // namespace qn
