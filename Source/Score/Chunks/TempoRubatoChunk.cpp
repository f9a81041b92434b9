#include "Score/Chunks/TempoRubatoChunk.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/TempoOperations.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qn {

namespace {

constexpr int kLaneSpan = CTempoRubatoChunk::kLaneTop - CTempoRubatoChunk::kLaneBottom;  // 5632
constexpr int kPerMilleSpan = 2 * CTempoRubatoChunk::kMaxPerMille;
// Far beyond any tempo, small enough that no product below overflows.
constexpr long long kBPMLimit = 1000000000LL;

// A chunk's place in its part: the system's position, then the logical one.
using PartPlace = std::pair<int, int>;

PartPlace PlaceOf(const CMeasure* measure, int position)
{
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    return {system != nullptr ? system->GetPosition() : 0, position};
}

bool SetsTempo(const CMeasureChunk* chunk)
{
    return chunk->GetType() == CTempoMarkChunk::kType || chunk->GetType() == CTempoSymbolChunk::kType;
}

} // namespace

CTempoRubatoChunk::CTempoRubatoChunk(uint32_t id) : CMeasureSimplePosChunk(id, kType, kDefaultBasePitch) {}

CTempoRubatoChunk* CTempoRubatoChunk::Create(CScoreOperator* op, CMeasure* measure, int position, uint32_t id,
                                             float perMille)
{
    if (measure == nullptr)
        return nullptr;
    const bool records = OperatorRecords(op);
    if (records)
        op->ExecuteAtom(new COpMeasureChunkIns(measure, kType, position, id, 0));
    else
        COpMeasureChunkIns::DoIt(kType, id, measure, position, 0);
    auto* mark = dynamic_cast<CTempoRubatoChunk*>(measure->FindChunkByID(id));
    if (mark == nullptr)
        return nullptr;
    // The lane gives no more than the range; a value beyond it (or not a
    // number) never reaches the conversion to an integer.
    const float usable = std::isfinite(perMille)
                             ? std::clamp(perMille, static_cast<float>(-kMaxPerMille), static_cast<float>(kMaxPerMille))
                             : 0.0F;
    const int value = static_cast<int>(usable);
    if (records)
        op->ExecuteAtom(new COpTempoRubatoData(mark, value));
    else
        mark->SetData(value);
    return mark;
}

int CTempoRubatoChunk::GetPitchForPermill(int perMille)
{
    const int p = std::clamp(perMille, -kMaxPerMille, kMaxPerMille);
    return kLaneBottom + ((p + kMaxPerMille) * kLaneSpan) / kPerMilleSpan;
}

int CTempoRubatoChunk::GetPermillForPitch(int pitch)
{
    const int y = std::clamp(pitch, kLaneBottom, kLaneTop);
    return ((y - kLaneBottom) * kPerMilleSpan) / kLaneSpan - kMaxPerMille;
}

void CTempoRubatoChunk::SetData(int perMille)
{
    m_nPerMille = perMille;
    UpdateMidiTempoTwin(this);
}

void CTempoRubatoChunk::ChangeData(CScoreOperator* op, int perMille)
{
    if (!OperatorRecords(op)) {
        SetData(perMille);
        return;
    }
    op->BeginOperation(kCaptionProperties);
    op->ExecuteAtom(new COpTempoRubatoData(this, perMille));
    op->FinishOperation();
}

int CTempoRubatoChunk::GetBaseBPM() const
{
    const CMeasure* measure = GetMeasure();
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    const CScore* score = measure != nullptr ? measure->GetScore() : nullptr;
    if (system == nullptr || score == nullptr)
        return kFallbackBPM;
    const PartPlace own = PlaceOf(measure, GetLogicalPos());
    // The latest tempo mark or word strictly before the mark in each staff;
    // of those the latest (the first met of equal places).  An ossia staff
    // is not played: its marks set no tempo in force.
    const CMeasureChunk* best = nullptr;
    PartPlace bestPlace;
    for (int staff = 0; staff < system->GetNumOfMeasures(); ++staff) {
        const CMeasure* last = system->GetMeasure(staff);
        if (last == nullptr || last->IsOssia())
            continue;
        for (const CMeasure* m = last; m != nullptr; m = m->GetPrevMeasure()) {
            if (best != nullptr && PlaceOf(m, 0).first < bestPlace.first)
                break;
            const std::list<CMeasureChunk*>& chunks = m->GetChunks();
            const auto found = std::find_if(chunks.rbegin(), chunks.rend(), [&](const CMeasureChunk* chunk) {
                return SetsTempo(chunk) && PlaceOf(m, chunk->GetLogicalPos()) < own;
            });
            if (found == chunks.rend())
                continue;
            const PartPlace place = PlaceOf(m, (*found)->GetLogicalPos());
            if (best == nullptr || bestPlace < place) {
                best = *found;
                bestPlace = place;
            }
            break;
        }
    }
    const ITempoChange* change = AsTempoChange(best);
    return change != nullptr ? change->GetBPM() : score->GetDefaultTempoBPM();
}

int CTempoRubatoChunk::GetBPM() const
{
    const long long base = GetBaseBPM();
    return static_cast<int>(base + (m_nPerMille * base + 500) / 1000);
}

void CTempoRubatoChunk::OpSetBPM(CScoreOperator* op, long bpm)
{
    if (bpm == GetBPM())
        return;
    const long long base = GetBaseBPM();
    // A base of nothing cannot be bent into a tempo.
    if (base <= 0)
        return;
    const long long wanted = std::clamp<long long>(bpm, -kBPMLimit, kBPMLimit);
    const long long perMille = ((wanted - base) * 1000 - 500) / base;
    ChangeData(op, static_cast<int>(std::clamp<long long>(perMille, -kMaxPerMille, kMaxPerMille)));
}

int CTempoRubatoChunk::GetMidiTimePos() const
{
    return GetTimePosFromPosition();
}

void CTempoRubatoChunk::OpSetMidiTimePos(CScoreOperator* op, int midiSystem, unsigned timePos)
{
    MoveTempoChangeToMidiTime(this, op, midiSystem, timePos);
}

void CTempoRubatoChunk::Load(CENFLoader& loader)
{
    CMeasureSimplePosChunk::Load(loader);
    m_nPerMille = GetENFNumber<int32_t>(loader);
}

void CTempoRubatoChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMeasureSimplePosChunk::SaveContents(saver, copyMode);
    PutENFNumber<int32_t>(saver, m_nPerMille);
}

void CTempoRubatoChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    const CStaffRect* at = rect != nullptr ? rect : GetSingleStaffRect();
    if (dc == nullptr || at == nullptr)
        return;
    dc->SetDefaultColor(flags, -1, 0);
    dc->DrawTempoRubato(at->m_nAnchorX, GetDrawnPitchEx(), m_nPerMille);
    dc->RestoreColor(1);
}

bool CTempoRubatoChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    if (!OperatorRecords(op))
        return CMeasureChunk::Remove(op, rect);
    op->BeginOperation(kCaptionDeleteSymbol);
    op->ExecuteAtom(new COpTempoRubatoData(this, m_nPerMille));
    // The place, a shown chunk and the deletion.
    CMeasureSimplePosChunk::Remove(op, rect);
    op->FinishOperation();
    return true;
}

void CTempoRubatoChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width,
                                                 std::vector<int>& list, unsigned)
{
    AddTempoChunkRectangle(this, GetBasePitchEx(), pool, xOffset, width, list);
}

} // namespace qn
