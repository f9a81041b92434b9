// Changes of one property over every chunk of a kind in the measure:
// velocities, tempos, dynamics, arpeggios, stems and rests, noteheads,
// pitches; and the measure's own horizontal spacing.  Every change goes
// through the chunks' own undoable operations.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/PunctuationArranger.h"
#include "Score/Structure/MeasureChunkLists.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

constexpr int kClearedVelocity = 85;
constexpr int kLowestVelocity = 0;
constexpr int kHighestVelocity = 127;
constexpr int kLowestTempo = 30;
constexpr int kHighestTempo = 200;

// An event without notes has no velocity of its own.
std::vector<CVerticalEventChunk*> EventsWithNotes(const CMeasure& measure)
{
    std::vector<CVerticalEventChunk*> events = ChunksOfClass<CVerticalEventChunk>(measure);
    events.erase(std::remove_if(events.begin(), events.end(),
                                [](const CVerticalEventChunk* event) { return event->GetNumberNotes() == 0; }),
                 events.end());
    return events;
}

// Moves every value toward the middle of their range by the fraction:
// v + (int)((mid - v) * x + 0.5), truncated toward zero, then clamped.
// The new values, or none when nothing is to change.
std::vector<int> PullTowardMiddle(const std::vector<int>& values, double x, int lowest, int highest)
{
    if (!(x > 0.0 && x < 1.0) || values.empty())
        return {};
    int minimum = highest;
    int maximum = lowest;
    for (int value : values) {
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
    if (minimum >= maximum)
        return {};
    const int middle = (minimum + maximum) / 2;
    std::vector<int> pulled;
    pulled.reserve(values.size());
    for (int value : values) {
        const int moved = value + static_cast<int>((middle - value) * x + 0.5);
        pulled.push_back(std::clamp(moved, lowest, highest));
    }
    return pulled;
}

} // namespace

bool CMeasure::NormalizeVelocity(CScoreOperator* op, double x)
{
    const std::vector<CVerticalEventChunk*> events = EventsWithNotes(*this);
    std::vector<int> velocities;
    for (const CVerticalEventChunk* event : events)
        velocities.push_back(event->GetVelocity());
    const std::vector<int> pulled = PullTowardMiddle(velocities, x, kLowestVelocity, kHighestVelocity);
    bool changed = false;
    for (std::size_t i = 0; i < pulled.size(); ++i)
        if (pulled[i] != velocities[i]) {
            events[i]->SetVelocity(op, pulled[i]);
            changed = true;
        }
    return changed;
}

bool CMeasure::ClearVelocity(CScoreOperator* op)
{
    bool changed = false;
    for (CVerticalEventChunk* event : EventsWithNotes(*this))
        if (event->GetBaseVelocity() != kClearedVelocity) {
            event->SetBaseVelocity(op, kClearedVelocity);
            changed = true;
        }
    return changed;
}

bool CMeasure::NormalizeTempo(CScoreOperator* op, double x)
{
    const std::vector<CTempoMarkChunk*> marks = ChunksOfClass<CTempoMarkChunk>(*this);
    std::vector<int> tempos;
    for (const CTempoMarkChunk* mark : marks)
        tempos.push_back(mark->GetBPM());
    const std::vector<int> pulled = PullTowardMiddle(tempos, x, kLowestTempo, kHighestTempo);
    bool changed = false;
    for (std::size_t i = 0; i < pulled.size(); ++i)
        if (pulled[i] != tempos[i]) {
            marks[i]->OpSetBPM(op, pulled[i]);
            changed = true;
        }
    return changed;
}

bool CMeasure::ClearTempo(CScoreOperator* op)
{
    bool removed = false;
    for (CTempoRubatoChunk* mark : ChunksOfClass<CTempoRubatoChunk>(*this))
        if (Contains(mark)) {
            mark->Remove(op, nullptr);
            removed = true;
        }
    return removed;
}

void CMeasure::ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind)
{
    for (CDynaSymbolChunk* mark : ChunksOfClass<CDynaSymbolChunk>(*this))
        if (mark->GetKind() == kind)
            mark->ChangeVolume(op, volume);
}

void CMeasure::ChangeAllTempos(CScoreOperator* op, int value, int kind)
{
    for (CTempoSymbolChunk* word : ChunksOfClass<CTempoSymbolChunk>(*this))
        if (word->GetKind() == kind)
            word->ChangeValue(op, value);
}

void CMeasure::ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char property)
{
    for (CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*this))
        if (auto* arpeggio = dynamic_cast<CArpeggioChunk*>(event->GetArpeggio()))
            arpeggio->SetDurationProperty(op, property);
}

void CMeasure::ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests)
{
    for (CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*this))
        for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice) {
            CDurationChunk* chunk = event->GetVoiceChunk(voice);
            if (chunk == nullptr)
                continue;
            if ((rests && chunk->GetType() == CRestChunk::kType) || (stems && chunk->GetType() == CStemChunk::kType))
                chunk->SetProperty(op, param, value);
        }
}

void CMeasure::MassSetNoteheads(CScoreOperator* op, CNoteChunk* model, int head)
{
    for (CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*this))
        event->MassSetNoteheads(op, model, head);
}

void CMeasure::SetNoteheadsInSelected(CScoreOperator* op, int head)
{
    for (CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*this))
        event->SetNoteheadsInSelected(op, head);
}

void CMeasure::MassPitchChange(CScoreOperator* op, int steps, int staffChange)
{
    for (CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*this))
        event->MassPitchChange(op, steps, staffChange);
}

void CMeasure::RecalculateAllVEs()
{
    for (CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*this))
        event->ManageStemPositions();
}

void CMeasure::Punctuate(CScoreOperator* op)
{
    if (m_pSystem == nullptr)
        return;
    m_pSystem->SetupTimePositions();
    const int staff = m_pSystem->FindMeasure(this);
    CPunctuationArranger(m_pSystem, op, false, staff, staff).Punctuate();
}

} // namespace qn
