#include "Score/Chunks/TempoChange.h"

#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>

namespace qn {

namespace {

// The time of the beat; a note value outside 1 to 9 is a quarter.
long long BeatLength(ENF_DURATION noteValue, int dots)
{
    const long long length = CDurationChunk::GetLogTimeDur(noteValue, dots < 0 ? 0 : dots);
    return length != 0 ? length : CDurationChunk::GetLogTimeDur(kQuarter, 0);
}

CMeasure* StaffMeasureInMidiSystem(const CMeasure* measure, int midiSystem)
{
    const CStaff* staff = measure->GetStaff();
    const CSystemManager* manager = measure->GetSystemManager();
    if (staff == nullptr || manager == nullptr)
        return nullptr;
    const IScoreTwinLink& twins = ScoreTwin();
    for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i) {
        CMeasure* candidate = staff->GetMeasure(static_cast<int>(i));
        if (candidate != nullptr && twins.TwinSystemIndex(candidate) == midiSystem)
            return candidate;
    }
    return nullptr;
}

} // namespace

int TempoBPM(ENF_DURATION noteValue, int dots, int value)
{
    const long long quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    return static_cast<int>(static_cast<long long>(value) * BeatLength(noteValue, dots) / quarter);
}

int TempoValueForBPM(ENF_DURATION noteValue, int dots, long bpm)
{
    constexpr long long kMaxTempo = 65535;
    const long long quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    const long long length = BeatLength(noteValue, dots);
    // Beyond the widest tempo any product would only be clamped again.
    const long long beats = std::clamp<long long>(bpm, 0, kMaxTempo * 16);
    return static_cast<int>(std::min(beats * quarter / length, kMaxTempo));
}

CMeasure* TakeChunkToMidiSystem(CMeasureChunk* chunk, CScoreOperator* op, int midiSystem)
{
    CMeasure* measure = chunk != nullptr ? chunk->GetMeasure() : nullptr;
    if (measure == nullptr)
        return nullptr;
    const int own = midiSystem != kOwnMidiSystem ? ScoreTwin().TwinSystemIndex(measure) : kOwnMidiSystem;
    if (own == IScoreTwinLink::kNoTwin || midiSystem == kOwnMidiSystem || own == midiSystem)
        return measure;
    CMeasure* target = StaffMeasureInMidiSystem(measure, midiSystem);
    if (target == nullptr)
        return nullptr;
    chunk->ChangeMeasure(op, target);
    return chunk->GetMeasure();
}

ITempoChange* AsTempoChange(CMeasureChunk* chunk)
{
    return dynamic_cast<ITempoChange*>(chunk);
}

const ITempoChange* AsTempoChange(const CMeasureChunk* chunk)
{
    return dynamic_cast<const ITempoChange*>(chunk);
}

void MoveTempoChangeToMidiTime(CMeasureChunk* chunk, CScoreOperator* op, int midiSystem, unsigned timePos)
{
    CMeasure* measure = TakeChunkToMidiSystem(chunk, op, midiSystem);
    if (measure == nullptr)
        return;
    int position = measure->GetXPosForTimePos(timePos);
    if (position == chunk->GetLogicalPos())
        return;
    int suggested = position;
    if (!chunk->CanBeMovedTo(position, &suggested))
        position = suggested;
    chunk->MoveTo(op, position);
}

bool TempoToolAccepts(unsigned mode, unsigned command, unsigned flags, unsigned lastCommand)
{
    constexpr unsigned kFirstTempoCommand = 16518;
    constexpr unsigned kATempoCommand = 16562;
    if ((flags & CChunk::kOptionAny) != 0 || (mode & (CChunk::kModeSelect | CChunk::kModeSelectAll)) != 0)
        return true;
    if ((mode & CChunk::kModeDelete) != 0 &&
        (command == 0 || command == kATempoCommand || (command >= kFirstTempoCommand && command <= lastCommand)))
        return true;
    return (mode & CChunk::kModeInsert) != 0 && (mode & CChunk::kModeInsertAny) != 0 && command == 0;
}

void UpdateMidiTempoTwin(CMeasureChunk* chunk)
{
    ScoreTwin().ConvertTempo(chunk);
}

} // namespace qn
