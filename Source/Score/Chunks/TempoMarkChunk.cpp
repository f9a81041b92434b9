#include "Score/Chunks/TempoMarkChunk.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/TempoChange.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/TempoOperations.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"

#include <algorithm>

namespace qn {

namespace {

constexpr unsigned short kFirstVersionWithShownFlag = 522;
constexpr int kQuarterTime = 16384;
constexpr int kRectangleHeight = 1536;

} // namespace

void AddTempoChunkRectangle(CMeasureChunk* chunk, int basePitchEx, CStaffRectPool* pool, int xOffset, int width,
                            std::vector<int>& list)
{
    if (chunk == nullptr || pool == nullptr)
        return;
    const int x = xOffset + chunk->GetCurrentPos();
    const int index = pool->TakeFree();
    pool->Get(index)->Set(chunk, x - width / 2, basePitchEx + kRectangleHeight, x + 8 * width, basePitchEx, x);
    chunk->AddRect(pool, index);
    list.push_back(index);
}

CTempoMarkChunk::CTempoMarkChunk(uint32_t id) : CMeasureSimplePosChunk(id, kType, kDefaultBasePitch) {}

CTempoMarkChunk* CTempoMarkChunk::Create(CScoreOperator* op, CMeasure* measure, int position, uint32_t id)
{
    if (measure == nullptr)
        return nullptr;
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpMeasureChunkIns(measure, kType, position, id, 0));
    else
        COpMeasureChunkIns::DoIt(kType, id, measure, position, 0);
    return dynamic_cast<CTempoMarkChunk*>(measure->FindChunkByID(id));
}

int CTempoMarkChunk::UsableUnit(int unit)
{
    return unit == 0 ? 0 : std::clamp(unit, static_cast<int>(kBreve), static_cast<int>(k128th));
}

int CTempoMarkChunk::UsableDots(int dots)
{
    return std::clamp(dots, 0, CDurationChunk::kMaxDots);
}

long long CTempoMarkChunk::GetAbsBaseTime(int unit, int dots)
{
    const auto usable = static_cast<ENF_DURATION>(UsableUnit(unit) == 0 ? kQuarter : UsableUnit(unit));
    // Note times divide exactly to the quarter of 16384, dots included.
    return static_cast<long long>(CDurationChunk::GetLogTimeDur(usable, UsableDots(dots))) * kQuarterTime /
           CDurationChunk::GetLogTimeDur(kQuarter, 0);
}

void CTempoMarkChunk::SetData(int unit, int dots, int value, bool shown)
{
    m_nUnit = UsableUnit(unit);
    m_nDots = UsableDots(dots);
    m_nValue = std::clamp(value, 0, 0xFFFF);
    m_bShown = shown;
    UpdateMidiTempoTwin(this);
}

void CTempoMarkChunk::GetData(int& unit, int& dots, int& value) const
{
    unit = m_nUnit;
    dots = m_nDots;
    value = m_nValue;
}

void CTempoMarkChunk::ChangeData(CScoreOperator* op, int unit, int dots, int value)
{
    if (!OperatorRecords(op)) {
        SetData(unit, dots, value, m_bShown);
        return;
    }
    op->BeginOperation(kCaptionProperties);
    op->ExecuteAtom(new COpTempoMarkData(this, unit, dots, value, m_bShown));
    op->FinishOperation();
}

int CTempoMarkChunk::GetBPM() const
{
    const auto unit = static_cast<ENF_DURATION>(m_nUnit == 0 ? kQuarter : m_nUnit);
    return TempoBPM(unit, m_nDots, m_nValue);
}

void CTempoMarkChunk::OpSetBPM(CScoreOperator* op, long bpm)
{
    const auto unit = static_cast<ENF_DURATION>(m_nUnit == 0 ? kQuarter : m_nUnit);
    ChangeData(op, m_nUnit, m_nDots, TempoValueForBPM(unit, m_nDots, bpm));
}

int CTempoMarkChunk::GetMidiTimePos() const
{
    return GetTimePosFromPosition();
}

void CTempoMarkChunk::OpSetMidiTimePos(CScoreOperator* op, int midiSystem, unsigned timePos)
{
    MoveTempoChangeToMidiTime(this, op, midiSystem, timePos);
}

void CTempoMarkChunk::Load(CENFLoader& loader)
{
    CMeasureSimplePosChunk::Load(loader);
    m_nUnit = UsableUnit(GetENFNumber<uint8_t>(loader));
    m_nDots = UsableDots(GetENFNumber<uint8_t>(loader));
    m_nValue = GetENFNumber<uint16_t>(loader);
    // Older files keep the hidden flag only here.
    SetHiddenDirect(GetENFNumber<uint8_t>(loader) != 0);
    m_bShown = loader.m_version < kFirstVersionWithShownFlag || GetENFNumber<uint8_t>(loader) != 0;
}

void CTempoMarkChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMeasureSimplePosChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nUnit));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nDots));
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_nValue));
    PutENFNumber<uint8_t>(saver, IsHidden() ? 1 : 0);
    PutENFNumber<uint8_t>(saver, m_bShown ? 1 : 0);
}

void CTempoMarkChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool)
{
    if (m_bShown)
        DrawAtSingleRect(dc, flags, [&](int x) { dc->DrawTempoMark(x, GetDrawnPitchEx(), m_nUnit, m_nDots, m_nValue); });
}

bool CTempoMarkChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    if (!OperatorRecords(op))
        return CMeasureChunk::Remove(op, rect);
    op->BeginOperation(kCaptionRemove);
    op->BeginOperation(kCaptionProperties);
    op->ExecuteAtom(new COpTempoMarkData(this, m_nUnit, m_nDots, m_nValue, m_bShown));
    op->FinishOperation();
    // The place, a shown chunk and the deletion.
    CMeasureSimplePosChunk::Remove(op, rect);
    op->FinishOperation();
    return true;
}

bool CTempoMarkChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    // The tools of the words and the metronome mark's own.
    return TempoToolAccepts(mode, command, flags, kCommand);
}

void CTempoMarkChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                               unsigned)
{
    if (m_bShown)
        AddTempoChunkRectangle(this, GetBasePitchEx(), pool, xOffset, width, list);
}

} // namespace qn
